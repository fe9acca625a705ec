// The photographs of the pipeline benchmark and the stages it measures. One
// photograph of 4032 x 3024 RGBA pixels, processed at full size (camera mode
// 0, output scale 1) with the faces of one case, and the half-size copy that
// camera mode 1 makes of the same photograph.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "common/utils/GalleryHostRecords.h"

namespace pipeline_bench {

constexpr int kPhotoWidth = 4032;
constexpr int kPhotoHeight = 3024;
constexpr int kPhotoStride = 4 * kPhotoWidth;

// Where the faces of every case lie: one row per face, the rows of a case
// together, in the order the host lists them. A face is the frontal sample
// face of the gallery tests (upright, roll 0, landmarks inside its box) at
// `tenths` / 10 of its size: 15 gives a 300-pixel face box and an
// eye-to-mouth height of 165, 30 a 600-pixel box. The library's paste box is
// about 1.9 times the face box and its centre lies 70 to 125 pixels above the
// face's, so each face is placed for its paste box to fill the middle of a
// cell of the photograph: 2 x 2 cells of 2016 x 1512 for four faces; for ten,
// 4 x 3 cells of 1008 x 1008, of which the last row uses the middle two. No
// two paste boxes overlap, so no face needs a mask; a case with overlapping
// faces is more rows here.
struct FacePlace {
  const char* caseName;
  int32_t centreX;
  int32_t centreY;
  int32_t tenths;
};

// clang-format off
constexpr FacePlace kFaceLayout[] = {
    {"faces_1", 2016, 1620, 25},
    {"faces_4", 1008, 826, 15},
    {"faces_4", 3024, 845, 20},
    {"faces_4", 1008, 2375, 25},
    {"faces_4", 3024, 2391, 30},
    {"faces_10", 504, 574, 15},
    {"faces_10", 1512, 579, 16},
    {"faces_10", 2520, 582, 17},
    {"faces_10", 3528, 586, 18},
    {"faces_10", 504, 1598, 19},
    {"faces_10", 1512, 1601, 20},
    {"faces_10", 2520, 1605, 21},
    {"faces_10", 3528, 1608, 22},
    {"faces_10", 1512, 2620, 23},
    {"faces_10", 2520, 2624, 24},
};
// clang-format on

// The case that measures camera mode 1's half-size copy of the photograph.
constexpr char kHalfSizeCase[] = "camera_mode_1_half_size";

// The stages, in the order a photograph passes them. A run stops after one
// of them; the work of a stage is the count of the run that stops after it
// minus the count of the run that stops before it.
enum class Stage {
  kPrepare,   // photograph, host records and model files; nothing of the library
  kInit,      // vrelFaceInitGallery: the runtime opened, the three models loaded
  kStageOne,  // a process call cancelled during stage one: selection, blur grading, masks
  kStageTwo,  // the resuming process call: every face restored
  kPaste,     // vrelPasteImageGallery into the output photograph
  kRelease,   // vrelReleaseMemoryGallery
  kUninit,    // vrelUninitGallery
  kHalfSize,  // camera mode 1: the half-size copy made and released again
};

inline const char* stageName(Stage stage) {
  switch (stage) {
    case Stage::kPrepare:
      return "prepare";
    case Stage::kInit:
      return "init";
    case Stage::kStageOne:
      return "stage_one";
    case Stage::kStageTwo:
      return "stage_two";
    case Stage::kPaste:
      return "paste";
    case Stage::kRelease:
      return "release";
    case Stage::kUninit:
      return "uninit";
    case Stage::kHalfSize:
      return "half_size";
  }
  return "?";
}

constexpr Stage kPhotographStages[] = {Stage::kPrepare,  Stage::kInit,  Stage::kStageOne,
                                       Stage::kStageTwo, Stage::kPaste, Stage::kRelease,
                                       Stage::kUninit};
constexpr Stage kHalfSizeStages[] = {Stage::kPrepare, Stage::kHalfSize};

// Every stage, in the order of the enumeration.
constexpr Stage kAllStages[] = {Stage::kPrepare,  Stage::kInit,    Stage::kStageOne,
                                Stage::kStageTwo, Stage::kPaste,   Stage::kRelease,
                                Stage::kUninit,   Stage::kHalfSize};

inline bool stageNamed(const std::string& name, Stage* stage) {
  for (Stage candidate : kAllStages) {
    if (name == stageName(candidate)) {
      *stage = candidate;
      return true;
    }
  }
  return false;
}

// The face cases in table order, then the half-size case.
inline std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const FacePlace& place : kFaceLayout) {
    if (names.empty() || names.back() != place.caseName) names.emplace_back(place.caseName);
  }
  names.emplace_back(kHalfSizeCase);
  return names;
}

inline bool isHalfSizeCase(const std::string& name) { return name == kHalfSizeCase; }

// The stages a case passes, in order.
inline std::vector<Stage> stagesOf(const std::string& caseName) {
  if (isHalfSizeCase(caseName)) {
    return std::vector<Stage>(std::begin(kHalfSizeStages), std::end(kHalfSizeStages));
  }
  return std::vector<Stage>(std::begin(kPhotographStages), std::end(kPhotographStages));
}

// The host face records of a case (none for the half-size case).
std::vector<sFaceVRELGalleryInFace> facesOf(const std::string& caseName);

}  // namespace pipeline_bench
