// One photograph of a benchmark case through the library's exported entries,
// a stage at a time, as a host drives it: init, process, paste,
// release-memory, uninit. The process call is cancelled from inside stage
// one's first network run and then resumed, which is how a host resumes a
// cancelled photograph; the two calls hold stage one and stage two apart.
#pragma once

#include <string>
#include <vector>

#include "ImageDefine.h"
#include "ZnetStandinControl.h"
#include "common/utils/GalleryHostRecords.h"
#include "pipeline_bench_cases.h"
#include "support/temp_folder.h"

namespace pipeline_bench {

// Writes the three stand-in models of the gallery tests (the blur grader that
// lets every face through, a segmentation model, the restoration model whose
// output is its input) into `folder` and points the stand-in at it.
bool installModels(const vrel_test::TempFolder& folder);

// The run hook both benchmark programs give the stand-in: while the cycle's
// stage one runs, a network run raises the process cancel flag.
void installRunHook(znet_standin::StandinControl& control);

class PhotographCycle {
 public:
  // Prepares the photograph (seeded noise), the output photograph and the
  // host's records of the case's faces.
  explicit PhotographCycle(const std::string& caseName);
  ~PhotographCycle();
  PhotographCycle(const PhotographCycle&) = delete;
  PhotographCycle& operator=(const PhotographCycle&) = delete;

  // Runs one stage of the case; 0 or the status of the entry that failed.
  // Preparing was done by the constructor.
  int run(Stage stage);
  // After uninit: the host's records as for a new photograph.
  void startOver();
  // What is wrong after `stage` for a measurement of the case: empty when
  // stage one chose every face and restored none, stage two restored them all
  // (each with a mask when the case's paste boxes overlap, else without) and
  // paste pasted them all.
  std::string problemAfter(Stage stage) const;

 private:
  int halfSizeCopy();

  std::string mCaseName;
  const PhotographSetting& mSetting;
  std::vector<sFaceVRELGalleryInFace> mFaces;
  std::vector<uint8_t> mInputBytes;
  std::vector<uint8_t> mOutputBytes;
  Image mInput{};
  Image mOutput{};
  sFaceVRELGalleryInParam mIn{};
  sFaceVRELGalleryParam mParam{};
  void* mHandle = nullptr;
};

}  // namespace pipeline_bench
