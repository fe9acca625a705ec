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

// ---- Variants ---------------------------------------------------------------
// A test writes a variant over its pipeline model (same file name) before
// init; the model is read when its session is made.

// Writes `body` (the lines after the header) as the model file `fileName`.
inline void writeModel(const TempFolder& folder, const char* fileName, const std::string& body) {
  writeModel(folder, StandinModel{fileName, body.c_str()});
}

// Blur grading whose blur classes all but vanish beside the last one: blur
// level 800, the blurriest grade.
constexpr StandinModel kBlurriestBlurModel = {vrel::models::kBlurDetectModelFile,
                                              "input 0 262144\n"
                                              "output 0 9 pattern 0 0 0 0 0 0 0 0 255\n"
                                              "output 1 1 pattern 0\n"
                                              "output 2 5 pattern 0\n"
                                              "output 3 1 pattern 0\n"};

// Segmentation bodies with the pipeline's tensor sizes. The mask one channel
// (0: R, 1: G, 2: B) of the network input, so a test paints the mask it wants
// into that channel of the photograph:
inline std::string segmentChannelBody(int channel) {
  return "input 0 196608\noutput 0 65536 channel 0 3 " + std::to_string(channel) + "\n";
}

// That mask, and run `fromRun` and every later run of the session failing
// with `code`:
inline std::string segmentFailingBody(int channel, int fromRun, int code) {
  return segmentChannelBody(channel) + "fail run " + std::to_string(fromRun) + " " +
         std::to_string(code) + "\n";
}

// Restoration bodies with the pipeline's tensor sizes. The output one colour
// (r, g, b) at every pixel:
inline std::string restoreFillBody(int r, int g, int b) {
  return "input 0 3145728\noutput 0 3145728 rgb " + std::to_string(r) + " " + std::to_string(g) +
         " " + std::to_string(b) + "\n";
}

// The output `bytes` repeated cyclically (one row of the 1024 x 1024 RGB
// output, for instance, makes every row the same):
inline std::string restorePatternBody(const std::vector<unsigned char>& bytes) {
  std::string body = "input 0 3145728\noutput 0 3145728 pattern";
  for (unsigned char b : bytes) body += " " + std::to_string(b);
  return body + "\n";
}

// The output the input, and run `fromRun` and every later run of the session
// failing with `code`:
inline std::string restoreFailingBody(int fromRun, int code) {
  return std::string(kRestoreModel.body) + "fail run " + std::to_string(fromRun) + " " +
         std::to_string(code) + "\n";
}

}  // namespace vrel_test
