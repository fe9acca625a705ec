// Model files of the pipeline's three networks for the stand-in runtime (its
// text format: znet_standin.h), under the base names the pipeline loads them
// by and with the tensor sizes each network expects. The stand-in finds a
// model by its base name in the folder named by ZNET_STANDIN_MODEL_DIR, so a
// test writes the files into a temporary folder and points the variable at it.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "features/ModelFiles.h"
#include "support/temp_folder.h"
#include "znet_standin.h"

namespace vrel_test {

struct StandinModel {
  const char* fileName;
  const char* body;  // the lines after the header
};

// Blur grading: one input of 262144 bytes, four grade outputs.
constexpr StandinModel kBlurModel = {vrel::models::kBlurDetectModelFile,
                                     "input 0 262144\n"
                                     "output 0 9 pattern 0\n"
                                     "output 1 1 pattern 0\n"
                                     "output 2 5 pattern 0\n"
                                     "output 3 1 pattern 0\n"};
// Segmentation: one input of 196608 bytes, one 65536-byte mask.
constexpr StandinModel kSegmentModel = {vrel::models::kFaceSegModelFile,
                                        "input 0 196608\n"
                                        "output 0 65536 pattern 255\n"};
// Restoration: one input and one output of 3145728 bytes; the output is the
// input.
constexpr StandinModel kRestoreModel = {vrel::models::kGfpganModelFile,
                                        "input 0 3145728\n"
                                        "output 0 3145728 copy 0\n"};

// In the order the handle loads them.
constexpr StandinModel kPipelineModels[] = {kBlurModel, kSegmentModel, kRestoreModel};

inline std::string modelText(const StandinModel& model) {
  return std::string(ZNET_STANDIN_MODEL_HEADER) + "\n" + model.body;
}

inline void writeModel(const TempFolder& folder, const StandinModel& model) {
  const std::string text = modelText(model);
  folder.write(model.fileName, std::vector<unsigned char>(text.begin(), text.end()));
}

// Writes every model but the one named `leftOut` (null: all three) and makes
// the folder the stand-in's model folder. False when the variable cannot be
// set.
inline bool installPipelineModels(const TempFolder& folder, const char* leftOut = nullptr) {
  for (const StandinModel& model : kPipelineModels) {
    if (leftOut == nullptr || std::string(leftOut) != model.fileName) writeModel(folder, model);
  }
  return ::setenv(ZNET_STANDIN_MODEL_DIR_ENV, folder.path().c_str(), 1) == 0;
}

}  // namespace vrel_test
