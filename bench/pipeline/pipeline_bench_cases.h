// The photographs of the pipeline benchmark and the stages it measures. Each
// case is one photograph of seeded noise with its faces, processed through
// every stage, or the half-size copy that camera mode 1 makes of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "common/utils/GalleryHostRecords.h"

namespace pipeline_bench {

// How a case's photograph is stored and processed: its size as stored, the
// orientation by which it is turned upright, the camera mode and the output
// scale, and whether its faces' paste boxes overlap (then each face gets a
// mask; otherwise none may). The output photograph has the photograph's size:
// at scale 1 the paste resizes the photograph into it, in camera mode 1 it
// copies it and the patches of the half-size copy are pasted at scale 2.
struct PhotographSetting {
  const char* caseName;
  int width;
  int height;
  int orientation;
  int cameraMode;
  float scale;
  bool masks;
};

// The cases in the order they are measured and printed.
// clang-format off
constexpr PhotographSetting kPhotographSettings[] = {
    {"faces_1", 4032, 3024, 0, 0, 1.0f, false},
    {"faces_4", 4032, 3024, 0, 0, 1.0f, false},
    {"faces_10", 4032, 3024, 0, 0, 1.0f, false},
    {"faces_1_rolled_30", 4032, 3024, 0, 0, 1.0f, false},
    {"faces_2_overlapping", 4032, 3024, 0, 0, 1.0f, true},
    {"camera_mode_1", 4032, 3024, 0, 1, 2.0f, false},
    {"orientation_90", 3024, 4032, 90, 0, 1.0f, false},
    {"camera_mode_1_half_size", 4032, 3024, 0, 1, 1.0f, false},
};
// clang-format on

// The case that measures camera mode 1's half-size copy of the photograph
// alone (the last row above).
constexpr char kHalfSizeCase[] = "camera_mode_1_half_size";

// Where the faces of every case lie: one row per face, the rows of a case
// together, in the order the host lists them. A face is the sample face of
// the gallery tests at `hundredths` / 100 of its size, rolled by `roll`
// degrees, placed in the photograph turned upright (4032 x 3024 in every
// case) and turned with it into the stored photograph. Upright and at 250
// (a 500-pixel face box, an eye-to-mouth height of 275) its paste box is 976
// in a photograph 3024 high; the library's paste box is about 1.9 times the
// face box, and its centre lies 70 to 125 pixels above the face's.
//
// faces_4 and faces_10 place each paste box in the middle of a cell of the
// photograph, none overlapping another: 2 x 2 cells of 2016 x 1512 for four
// faces; for ten, 4 x 3 cells of 1008 x 1008, of which the last row uses the
// middle two. faces_1_rolled_30 is faces_1's face rolled by 30 degrees and
// enlarged to keep its upright eye-to-mouth height, and with it the paste box
// of 976 (the aligned crop around it is 1.6 times larger);
// faces_2_overlapping two such upright faces whose paste boxes share a
// stripe 64 pixels wide; camera_mode_1 faces_1's face, halved with the
// photograph (paste box 488, a 976 patch at scale 2); orientation_90 a face of
// paste box 976 x 974 in a photograph stored 3024 x 4032 (the box size
// follows the stored height, so the face is a little smaller than faces_1's).
struct FacePlace {
  const char* caseName;
  int32_t centreX;
  int32_t centreY;
  int32_t hundredths;
  float roll;
};

// clang-format off
constexpr FacePlace kFaceLayout[] = {
    {"faces_1", 2016, 1620, 250, 0.0f},
    {"faces_4", 1008, 826, 150, 0.0f},
    {"faces_4", 3024, 845, 200, 0.0f},
    {"faces_4", 1008, 2375, 250, 0.0f},
    {"faces_4", 3024, 2391, 300, 0.0f},
    {"faces_10", 504, 574, 150, 0.0f},
    {"faces_10", 1512, 579, 160, 0.0f},
    {"faces_10", 2520, 582, 170, 0.0f},
    {"faces_10", 3528, 586, 180, 0.0f},
    {"faces_10", 504, 1598, 190, 0.0f},
    {"faces_10", 1512, 1601, 200, 0.0f},
    {"faces_10", 2520, 1605, 210, 0.0f},
    {"faces_10", 3528, 1608, 220, 0.0f},
    {"faces_10", 1512, 2620, 230, 0.0f},
    {"faces_10", 2520, 2624, 240, 0.0f},
    {"faces_1_rolled_30", 2016, 1620, 289, 30.0f},
    {"faces_2_overlapping", 1560, 1620, 250, 0.0f},
    {"faces_2_overlapping", 2472, 1620, 250, 0.0f},
    {"camera_mode_1", 2016, 1620, 250, 0.0f},
    {"orientation_90", 2016, 1620, 236, 0.0f},
};
// clang-format on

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

// Every case, in table order.
inline std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const PhotographSetting& setting : kPhotographSettings) names.emplace_back(setting.caseName);
  return names;
}

inline bool isHalfSizeCase(const std::string& name) { return name == kHalfSizeCase; }

// The setting of a case; the first row's for a name no row has.
inline const PhotographSetting& settingOf(const std::string& caseName) {
  const auto found = std::find_if(
      std::begin(kPhotographSettings), std::end(kPhotographSettings),
      [&caseName](const PhotographSetting& setting) { return caseName == setting.caseName; });
  return found != std::end(kPhotographSettings) ? *found : kPhotographSettings[0];
}

// The stages a case passes, in order.
inline std::vector<Stage> stagesOf(const std::string& caseName) {
  if (isHalfSizeCase(caseName)) {
    return std::vector<Stage>(std::begin(kHalfSizeStages), std::end(kHalfSizeStages));
  }
  return std::vector<Stage>(std::begin(kPhotographStages), std::end(kPhotographStages));
}

// The host face records of a case in its stored photograph (none for the
// half-size case).
std::vector<sFaceVRELGalleryInFace> facesOf(const std::string& caseName);

}  // namespace pipeline_bench
