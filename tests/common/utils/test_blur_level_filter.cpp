// The blur-level and quality filter: the alpha each examined face gets from
// the light's rating, its paste box's share and its blur level, at each bound
// from both sides and in each camera mode; which faces reach the final list,
// with fresh traced copies of their buffers; its INFO line per face; and the
// area sort and sigmoid beside it. Memory tracing is on for the whole test
// program (see test_first_filter.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "LogTexts.h"
#include "MemoryTexts.h"
#include "algocore/log_format.h"
#include "common/utils/FaceSelection.h"
#include "common/utils/FaceSelectionTexts.h"
#include "selection_test_support.h"
#include "support/log_capture.h"


namespace {

using tesk::AlgorithmMemory;
using vrel_test::formatText;
using vrel_test::LogLine;
using vrel_test::MaskedLogCapture;

constexpr int kAllLevels = 0x0f;
constexpr int kSide = 1000;  // the photograph: 1000 x 1000

// The light of one capture.
struct Light {
  int iso;
  float exposureTime;
  int cameraMode;
  float zoom;
};
constexpr Light kDim{100, 0.01f, 0, 1.0f};  // rating log10(1) = 0

class BlurLevelFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AlgorithmMemory::tracing());
    memoryBefore = AlgorithmMemory::getInternalMemSize();
    for (int k = 0; k < 16; ++k) {
      points[k] = 100 + k;
      pointsCopy[k] = 200 + k;
    }
    for (size_t k = 0; k < flags.size(); ++k) flags[k] = static_cast<uint8_t>(k % 3);
  }
  void TearDown() override {
    selection_test::releaseList(list.get());
    EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), memoryBefore);
  }

  // Appends a graded sub entry with that paste box and blur level; its
  // buffers are the test's own (the filter only reads them).
  sSingleFaceInfo& addSubFace(int pasteW, int pasteH, int blurLevel, int id = -1) {
    sSingleFaceInfo& face = sub->faces[sub->faceNum];
    face.id = id < 0 ? sub->faceNum : id;
    face.pasteBox = sFaceVRELFaceRect{10, 20, pasteW, pasteH};
    face.blurLevel = blurLevel;
    face.blendmode = 0;
    face.alpha = 0.77f;  // as blur grading left it
    face.landmarkNum = 296;
    face.landmarks = points;
    face.landmarksCopy = pointsCopy;
    face.occlusionFlags = flags.data();
    ++sub->faceNum;
    return face;
  }

  // The sub list carries the capture's ISO.
  void filter(const Light& light, int maxFaces = kMaxFaceNum) {
    selection_test::releaseList(list.get());
    log.clear();
    sub->iso = light.iso;
    filter_face_info_blur_level_gallery(sub.get(), list.get(), kSide, kSide, maxFaces,
                                        light.exposureTime, light.cameraMode, light.zoom);
  }

  // The fields of the INFO lines of the last run, one vector per line.
  std::vector<std::vector<std::string>> faceLines() const {
    std::vector<std::vector<std::string>> found;
    for (const LogLine& line : selection_test::linesReading(log, vrel::kBlurLevelFaceFormat)) {
      EXPECT_EQ(line.level, tesk::kLogLevelInfo);
      EXPECT_EQ(line.function, "filter_face_info_blur_level_gallery");
      found.push_back(line.fields);
    }
    return found;
  }

  int32_t points[16] = {};
  int32_t pointsCopy[16] = {};
  std::vector<uint8_t> flags = std::vector<uint8_t>(296);
  std::unique_ptr<sFaceInfo> sub = std::make_unique<sFaceInfo>();
  std::unique_ptr<sFaceInfo> list = std::make_unique<sFaceInfo>();
  MaskedLogCapture log{kAllLevels};
  int64_t memoryBefore = 0;
};

// ---- alpha, blend mode and the choice ----------------------------------------------

struct AlphaCase {
  const char* what;
  Light light;
  int pasteW, pasteH;
  int blurLevel;
  float alpha;
  int blendmode;
  bool kept;
  const char* quality;  // as the INFO line prints it
};

TEST_F(BlurLevelFilterTest, AlphaByLightShareAndBlurLevel) {
  const AlphaCase cases[] = {
      // Rating 0: every face below 0.16 of the photograph, alpha 1.
      {"dim, share 0.005", kDim, 50, 100, 0, 1.0f, 0, true, "0.00"},
      {"dim, share 0.16 held in single precision", kDim, 400, 400, 0, 1.0f, 0, true, "0.00"},
      {"dim, share 0.1604", kDim, 401, 400, 0, 1.0f, 0, false, "0.00"},
      {"no exposure: rating -inf", {100, 0.0f, 0, 1.0f}, 50, 100, 0, 1.0f, 0, true, "-inf"},
      // Up to 2.8, above 2.0: faces up to 0.01 are dropped.
      {"rating 2.0, share 0.005", {1000, 0.1f, 0, 1.0f}, 50, 100, 0, 1.0f, 0, true, "2.00"},
      {"rating 2.004, share 0.005", {1010, 0.1f, 0, 1.0f}, 50, 100, 0, 0.0f, 0, false, "2.00"},
      {"rating 2.5, share 0.005", {3162, 0.1f, 0, 1.0f}, 50, 100, 0, 0.0f, 0, false, "2.50"},
      {"rating 2.5, share 0.01", {3162, 0.1f, 0, 1.0f}, 100, 100, 0, 0.0f, 0, false, "2.50"},
      {"rating 2.5, share 0.0101", {3162, 0.1f, 0, 1.0f}, 101, 100, 0, 1.0f, 0, true, "2.50"},
      {"rating 2.5, share 0.02", {3162, 0.1f, 0, 1.0f}, 200, 100, 0, 1.0f, 0, true, "2.50"},
      {"rating 2.7993, share 0.02", {6300, 0.1f, 0, 1.0f}, 200, 100, 0, 1.0f, 0, true, "2.80"},
      // Above 2.8 only faces above 0.025 (a single-precision bound) stay.
      {"rating 2.8007, share 0.02", {6320, 0.1f, 0, 1.0f}, 200, 100, 0, 0.0f, 0, false, "2.80"},
      {"rating 2.8007, share 0.025", {6320, 0.1f, 0, 1.0f}, 250, 100, 0, 0.0f, 0, false, "2.80"},
      {"rating 2.8007, share 0.0251", {6320, 0.1f, 0, 1.0f}, 251, 100, 0, 1.0f, 0, true, "2.80"},
      {"rating 3, share 0.02", {10000, 0.1f, 0, 1.0f}, 200, 100, 0, 0.0f, 0, false, "3.00"},
      {"rating 3, share 0.03", {10000, 0.1f, 0, 1.0f}, 300, 100, 0, 1.0f, 0, true, "3.00"},
      // Zoom below 1 doubles the figure in camera mode 0; camera mode 1
      // triples it; other modes rate 1.
      {"zoom 0.5: 2 x 50", {500, 0.1f, 0, 0.5f}, 50, 100, 0, 1.0f, 0, true, "2.00"},
      {"zoom 0.5: 2 x 50.5", {505, 0.1f, 0, 0.5f}, 50, 100, 0, 0.0f, 0, false, "2.00"},
      {"mode 1: 3 x 33.3", {333, 0.1f, 1, 1.0f}, 50, 100, 0, 1.0f, 0, true, "2.00"},
      {"mode 1: 3 x 33.4", {334, 0.1f, 1, 1.0f}, 50, 100, 0, 0.0f, 0, false, "2.00"},
      {"mode 2 rates 1", {100000, 1.0f, 2, 1.0f}, 50, 100, 0, 1.0f, 0, true, "1.00"},
      // Camera mode 1 measures against the zoomed photograph; zoom 0 is none.
      {"mode 1, zoom 2: 0.25 / 4", {100, 0.01f, 1, 2.0f}, 500, 500, 0, 1.0f, 0, true, "0.48"},
      {"mode 1, zoom 2: 0.36 / 4", {100, 0.01f, 1, 2.0f}, 600, 600, 0, 1.0f, 0, true, "0.48"},
      {"mode 1, zoom 2: 0.648 / 4", {100, 0.01f, 1, 2.0f}, 810, 800, 0, 1.0f, 0, false, "0.48"},
      {"mode 0, zoom 2: 0.25", {100, 0.01f, 0, 2.0f}, 500, 500, 0, 1.0f, 0, false, "0.00"},
      {"mode 2, zoom 2: 0.25", {100, 0.01f, 2, 2.0f}, 500, 500, 0, 1.0f, 0, false, "1.00"},
      {"mode 1, zoom 0: 0.09", {100, 0.01f, 1, 0.0f}, 300, 300, 0, 1.0f, 0, true, "0.48"},
      // Above blur level 500: blend mode 1, alpha from 0.5 down to 0.3.
      {"blur 500", kDim, 200, 100, 500, 1.0f, 0, true, "0.00"},
      {"blur 501", kDim, 200, 100, 501, 0.4983333f, 1, true, "0.00"},
      {"blur 560", kDim, 200, 100, 560, 0.4f, 1, true, "0.00"},
      {"blur 600", kDim, 200, 100, 600, 0.3333333f, 1, true, "0.00"},
      {"blur 620", kDim, 200, 100, 620, 0.3f, 1, true, "0.00"},
      {"blur 800", kDim, 200, 100, 800, 0.3f, 1, true, "0.00"},
      {"blur 600 keeps a face the light drops", {10000, 0.1f, 0, 1.0f}, 50, 100, 600,
       0.3333333f, 1, true, "3.00"},
      {"blur 600 does not keep a face of 0.25", kDim, 500, 500, 600, 0.3333333f, 1, false, "0.00"},
  };
  for (const AlphaCase& c : cases) {
    SCOPED_TRACE(c.what);
    sub->faceNum = 0;
    sSingleFaceInfo& face = addSubFace(c.pasteW, c.pasteH, c.blurLevel, 9);
    filter(c.light);

    EXPECT_NEAR(face.alpha, c.alpha, 1e-6);
    EXPECT_EQ(face.blendmode, c.blendmode);
    ASSERT_EQ(list->faceNum, c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(list->faces[0].alpha, face.alpha);
      EXPECT_EQ(list->faces[0].blendmode, c.blendmode);
    }
    const auto lines = faceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0], c.quality);
  }
}

TEST_F(BlurLevelFilterTest, BlendModeAlreadySetIsKept) {
  sSingleFaceInfo& face = addSubFace(200, 100, 100);
  face.blendmode = 1;
  filter(kDim);
  EXPECT_EQ(face.blendmode, 1);
  EXPECT_EQ(face.alpha, 1.0f);
  ASSERT_EQ(list->faceNum, 1);
  EXPECT_EQ(list->faces[0].blendmode, 1);
}

// ---- the final list ------------------------------------------------------------------

TEST_F(BlurLevelFilterTest, KeptEntriesCarryTheirFieldsAndFreshTracedCopies) {
  sSingleFaceInfo& first = addSubFace(200, 100, 640, 7);
  first.rect = sFaceVRELFaceRect{11, 12, 13, 14};
  first.yaw = 1.5f;
  first.roll = -17.0f;
  first.pitch = 2.25f;
  first.landmarkNum = 285;
  first.cropBox = sFaceVRELFaceRect{5, 6, 70, 80};
  addSubFace(401, 400, 0, 3);  // too large
  sSingleFaceInfo& last = addSubFace(300, 100, 0, 5);
  sub->orientation = 270;
  list->orientation = 90;
  list->iso = 1;
  filter(kDim);

  ASSERT_EQ(list->faceNum, 2);
  EXPECT_EQ(list->orientation, 270);
  EXPECT_EQ(list->iso, 100);
  const sSingleFaceInfo& kept = list->faces[0];
  EXPECT_EQ(kept.id, 7);
  EXPECT_EQ(std::memcmp(&kept.rect, &first.rect, sizeof(kept.rect)), 0);
  EXPECT_EQ(kept.yaw, 1.5f);
  EXPECT_EQ(kept.roll, -17.0f);
  EXPECT_EQ(kept.pitch, 2.25f);
  EXPECT_EQ(kept.landmarkNum, 285);
  EXPECT_EQ(kept.blurLevel, 640);
  EXPECT_EQ(kept.blendmode, 1);
  EXPECT_EQ(kept.alpha, 0.3f);
  EXPECT_EQ(std::memcmp(&kept.cropBox, &first.cropBox, sizeof(kept.cropBox)), 0);
  EXPECT_EQ(std::memcmp(&kept.pasteBox, &first.pasteBox, sizeof(kept.pasteBox)), 0);
  EXPECT_EQ(list->faces[1].id, 5);
  EXPECT_EQ(list->faces[1].pasteBox.w, last.pasteBox.w);

  // Buffers of its own, traced, with the sub entry's contents.
  EXPECT_NE(kept.landmarks, first.landmarks);
  EXPECT_NE(kept.occlusionFlags, first.occlusionFlags);
  EXPECT_EQ(AlgorithmMemory::mapFind(kept.landmarks), 64u);
  EXPECT_EQ(AlgorithmMemory::mapFind(kept.landmarksCopy), 64u);
  EXPECT_EQ(AlgorithmMemory::mapFind(kept.occlusionFlags), 285u);
  EXPECT_EQ(std::memcmp(kept.landmarks, points, sizeof(points)), 0);
  EXPECT_EQ(std::memcmp(kept.landmarksCopy, pointsCopy, sizeof(pointsCopy)), 0);
  EXPECT_EQ(std::memcmp(kept.occlusionFlags, flags.data(), 285), 0);

  // Every examined sub entry carries its alpha, kept or not.
  EXPECT_EQ(sub->faces[1].alpha, 1.0f);
}

TEST_F(BlurLevelFilterTest, OnlyTheFirstMaximumEntriesAreExamined) {
  for (int k = 0; k < 12; ++k) addSubFace(100, 100, 0);
  sub->faces[4].pasteBox.w = 500;  // dropped, but examined
  sub->faces[4].pasteBox.h = 500;
  filter(kDim, 10);

  ASSERT_EQ(list->faceNum, 9);
  const int ids[] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(list->faces[i].id, ids[i]);
  const auto lines = faceLines();
  ASSERT_EQ(lines.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(lines[k][1], std::to_string(k));
    EXPECT_EQ(sub->faces[k].alpha, 1.0f);
  }
  EXPECT_EQ(sub->faces[10].alpha, 0.77f);
  EXPECT_EQ(sub->faces[11].alpha, 0.77f);
}

TEST_F(BlurLevelFilterTest, NothingToExamineLeavesAnEmptyListWithTheHeader) {
  sub->orientation = 180;
  filter({800, 0.01f, 0, 1.0f});
  EXPECT_EQ(list->faceNum, 0);
  EXPECT_EQ(list->orientation, 180);
  EXPECT_EQ(list->iso, 800);

  addSubFace(100, 100, 0);
  filter(kDim, 0);
  EXPECT_EQ(list->faceNum, 0);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(BlurLevelFilterTest, AFaceWhoseBufferCannotBeHadIsLeftOut) {
  addSubFace(100, 100, 0, 0);
  addSubFace(100, 100, 0, 1).landmarkNum = 0;  // a flag buffer of no bytes
  addSubFace(100, 100, 0, 2);
  filter(kDim);

  ASSERT_EQ(list->faceNum, 2);
  EXPECT_EQ(list->faces[0].id, 0);
  EXPECT_EQ(list->faces[1].id, 2);
  EXPECT_EQ(log.count(formatText(tesk::kMallocSizeFormat, 0ul)), 1u);
  // The two point buffers taken for it were given back: TearDown finds the
  // traced bytes as they were once the kept entries are freed.
}

// A kept face copies as many flags as its count claims, but never more than
// the host record carries, which is all its sub entry holds; the count
// itself is carried as claimed.
TEST_F(BlurLevelFilterTest, AKeptFaceCopiesNoMoreFlagsThanTheRecordCarries) {
  struct FlagCase {
    int landmarkNum;
    unsigned long heldBytes;
  } const cases[] = {{285, 285}, {296, 296}, {297, 296}, {400, 296}, {INT_MAX, 296}};
  for (const FlagCase& c : cases) addSubFace(100, 100, 0).landmarkNum = c.landmarkNum;
  flags.shrink_to_fit();  // a read past the sub entries' 296 flags leaves the allocation
  const int64_t peakBefore = AlgorithmMemory::getInternalMemMaxSize();
  filter(kDim);

  ASSERT_EQ(list->faceNum, 5);
  int64_t held = 0;
  for (int i = 0; i < 5; ++i) {
    const sSingleFaceInfo& kept = list->faces[i];
    SCOPED_TRACE(cases[i].landmarkNum);
    EXPECT_EQ(kept.landmarkNum, cases[i].landmarkNum);
    EXPECT_EQ(AlgorithmMemory::mapFind(kept.occlusionFlags), cases[i].heldBytes);
    EXPECT_EQ(std::memcmp(kept.occlusionFlags, flags.data(), cases[i].heldBytes), 0);
    held += static_cast<int64_t>(64 + 64 + cases[i].heldBytes);
  }
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize() - memoryBefore, held);
  EXPECT_LE(AlgorithmMemory::getInternalMemMaxSize(), std::max(peakBefore, memoryBefore + held));
}

TEST_F(BlurLevelFilterTest, InfoLineOfAFace) {
  addSubFace(200, 100, 600, 7);
  filter({10000, 0.1f, 0, 1.0f});
  ASSERT_EQ(log.size(), 1u);
  LogLine parsed;
  ASSERT_TRUE(vrel_test::readLogLine(log.lines()[0], "%s", &parsed));
  EXPECT_EQ(parsed.level, tesk::kLogLevelInfo);
  EXPECT_EQ(parsed.file, "BlurLevelFilter.cpp");
  EXPECT_EQ(parsed.fields[0],
            formatText(vrel::kBlurLevelFaceFormat, 3.0, 0, 7, 0.02, 1, 600, 1, 0.33, 1));
}

// ---- utilities -------------------------------------------------------------------------

TEST(SortByArea, LargerFirstExchangingWholeEntries) {
  struct SortCase {
    const char* what;
    std::vector<int> areas;     // paste box widths, height 1
    std::vector<int> orderIds;  // ids afterwards
  } const cases[] = {
      {"1, 3, 2", {1, 3, 2}, {1, 2, 0}},
      {"equal areas are not exchanged", {2, 2, 3}, {2, 1, 0}},
      {"already ordered", {5, 4, 4}, {0, 1, 2}},
      {"empty", {}, {}},
  };
  auto list = std::make_unique<sFaceInfo>();
  int32_t buffers[3][16] = {};
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.what);
    list->faceNum = static_cast<int32_t>(c.areas.size());
    for (size_t i = 0; i < c.areas.size(); ++i) {
      list->faces[i].id = static_cast<int32_t>(i);
      list->faces[i].pasteBox = sFaceVRELFaceRect{0, 0, c.areas[i], 1};
      list->faces[i].landmarks = buffers[i];
    }
    sort_faceroi_by_area(list.get());
    for (size_t i = 0; i < c.orderIds.size(); ++i) {
      const int id = c.orderIds[i];
      EXPECT_EQ(list->faces[i].id, id);
      EXPECT_EQ(list->faces[i].pasteBox.w, c.areas[static_cast<size_t>(id)]);
      EXPECT_EQ(list->faces[i].landmarks, buffers[id]);
    }
  }
}

TEST(Sigmoid, SteepLogistic) {
  EXPECT_EQ(sigmoid(0.0f), 0.5f);
  EXPECT_NEAR(sigmoid(1.0f), 0.9933071f, 1e-6);
  EXPECT_NEAR(sigmoid(-1.0f), 0.0066929f, 1e-6);
  EXPECT_NEAR(sigmoid(0.2f), 0.7310586f, 1e-6);
  EXPECT_EQ(sigmoid(-100.0f), 0.0f);
  EXPECT_EQ(sigmoid(100.0f), 1.0f);
}

}  // namespace
