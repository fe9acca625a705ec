// The first face filter: which host faces it keeps by size (both camera
// modes), area share, yaw ratio and occlusion, at each bound from both sides;
// the entries it makes, with their traced buffers; its DEBUG line per face;
// and the list utilities beside it. The whole test program (this file and the
// blur-level filter's) runs with memory tracing on, so every buffer an entry
// holds can be looked up with its size and the final leak check covers all.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "LogTexts.h"
#include "MemoryTexts.h"
#include "Properties.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "algocore/log_format.h"
#include "common/utils/FaceSelection.h"
#include "common/utils/FaceSelectionTexts.h"
#include "selection_test_support.h"
#include "support/log_capture.h"
#include "support/traced_process.h"


namespace {

using tesk::AlgorithmMemory;
using vrel_test::formatText;
using vrel_test::LogLine;
using vrel_test::MaskedLogCapture;

constexpr int kAllLevels = 0x0f;

// Tracing on for the whole test program; the leak check runs last.
const ::testing::Environment* const gTraced =
    ::testing::AddGlobalTestEnvironment(new vrel_test::TracedProcess);

// A photograph as the filter sees it: only its size is read.
Image photographOf(uint32_t width, uint32_t height) {
  Image image{};
  image.width = width;
  image.height = height;
  image.format = 8;
  return image;
}

// A face that passes every test in a 1000 x 1000 photograph at zoom 1: a
// 100 x 100 box, frontal points (point 7 halfway between 5 and 6: yaw ratio
// 1), no occlusion.
sFaceVRELGalleryInFace frontalFace(int hostId) {
  sFaceVRELGalleryInFace face{};
  face.id = hostId;
  face.rect = sFaceVRELFaceRect{300, 300, 100, 100};
  const int32_t points[16] = {320, 330, 380, 330, 350, 360, 330, 380,
                              370, 380, 300, 340, 400, 340, 350, 360};
  std::memcpy(face.landmarks, points, sizeof(points));
  face.yaw = 5.0f;
  face.roll = 2.0f;
  face.pitch = -3.0f;
  face.landmarkNum = 296;
  return face;
}

// Points 5, 6 and 7 on one row at columns c5, c6 and c7.
void setYawColumns(sFaceVRELGalleryInFace* face, int c5, int c6, int c7) {
  face->landmarks[10] = c5;
  face->landmarks[12] = c6;
  face->landmarks[14] = c7;
}

// The host's records of one photograph; the face array is exactly as long as
// its faces, so a read past the last record's flags leaves the allocation.
struct HostPhotograph {
  explicit HostPhotograph(std::vector<sFaceVRELGalleryInFace> hostFaces, int cameraMode = 0,
                          float zoom = 1.0f)
      : faces(std::move(hostFaces)) {
    faces.shrink_to_fit();
    in.faceNum = static_cast<int32_t>(faces.size());
    in.faces = faces.data();
    in.orientation = 0;
    in.iso = 400;
    in.cameraMode = cameraMode;
    in.zoomValue = zoom;
  }
  std::vector<sFaceVRELGalleryInFace> faces;
  sFaceVRELGalleryInParam in{};
};

// A logged text without its call-site head.
std::string messageOf(const std::string& text) {
  LogLine parsed;
  if (!vrel_test::readLogLine(text, "%s", &parsed)) return "unreadable: " + text;
  return parsed.fields[0];
}

// The figures of one face's DEBUG line that the tests read.
struct FaceLine {
  int index, hostId;
  int sizeOk, srOk;
  std::string yawRatio;  // as printed
  int angleOk, occlusionOk;
};

class FirstFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AlgorithmMemory::tracing());
    memoryBefore = AlgorithmMemory::getInternalMemSize();
  }
  void TearDown() override {
    selection_test::releaseList(list.get());
    EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), memoryBefore);
  }

  void filter(HostPhotograph& host, uint32_t width = 1000, uint32_t height = 1000) {
    selection_test::releaseList(list.get());
    log.clear();
    Image photograph = photographOf(width, height);
    filter_face_info_gallery(&photograph, &host.in, list.get(), 60, 1536);
  }

  // The DEBUG lines of the last run.
  std::vector<LogLine> faceLines() const {
    return selection_test::linesReading(log, vrel::kFirstFilterFaceFormat);
  }

  // Face k's DEBUG line of the last run.
  FaceLine faceLine(size_t k) const {
    const std::vector<LogLine> lines = faceLines();
    EXPECT_LT(k, lines.size());
    if (k >= lines.size()) return FaceLine{};
    const std::vector<std::string>& f = lines[k].fields;
    auto number = [&](size_t i) { return std::stoi(f[i]); };
    return FaceLine{number(0), number(1), number(5), number(7), f[12], number(11), number(16)};
  }

  std::unique_ptr<sFaceInfo> list = std::make_unique<sFaceInfo>();
  MaskedLogCapture log{kAllLevels};
  int64_t memoryBefore = 0;
};

// ---- size and area share ------------------------------------------------------

struct SizeCase {
  const char* what;
  int cameraMode;
  float zoom;
  int w, h;
  uint32_t photoW, photoH;
  int sizeOk, srOk;
};

TEST_F(FirstFilterTest, SizeAndAreaShareAtEachBoundInBothCameraModes) {
  const SizeCase cases[] = {
      // Camera mode 0: area ratio from 0.0005, above 0.0015 unless zoom > 0.8.
      {"mode 0, ratio 0.0005", 0, 1.0f, 25, 20, 1000, 1000, 1, 1},
      {"mode 0, ratio 0.000499", 0, 1.0f, 499, 1, 1000, 1000, 0, 1},
      {"mode 0, zoom 1, ratio 0.001", 0, 1.0f, 40, 25, 1000, 1000, 1, 1},
      {"mode 0, zoom 0.5, ratio 0.001", 0, 0.5f, 25, 20, 1000, 1000, 0, 1},
      {"mode 0, zoom 0.5, ratio 0.0015 held in single precision", 0, 0.5f, 30, 25, 1000, 1000, 1,
       1},
      {"mode 0, zoom 0.5, ratio 0.001498", 0, 0.5f, 7, 107, 1000, 1000, 0, 1},
      {"mode 0, zoom 0.8 held in single precision", 0, 0.8f, 20, 20, 1000, 1000, 1, 1},
      {"mode 0, zoom 0.79", 0, 0.79f, 20, 20, 1000, 1000, 0, 1},
      // The canvas takes sides up to 1536 pixels.
      {"mode 0, width 1536", 0, 1.0f, 1536, 200, 8000, 6000, 1, 1},
      {"mode 0, width 1537", 0, 1.0f, 1537, 200, 8000, 6000, 0, 1},
      {"mode 0, height 1536", 0, 1.0f, 200, 1536, 8000, 6000, 1, 1},
      {"mode 0, height 1537", 0, 1.0f, 200, 1537, 8000, 6000, 0, 1},
      {"mode 1, width 1536", 1, 1.0f, 1536, 200, 8000, 6000, 1, 1},
      {"mode 1, width 1537", 1, 1.0f, 1537, 200, 8000, 6000, 0, 1},
      {"mode 1, height 1537", 1, 1.0f, 200, 1537, 8000, 6000, 0, 1},
      // Camera mode 1: area ratio from 0.001, whatever the zoom.
      {"mode 1, ratio 0.001", 1, 1.0f, 40, 25, 1000, 1000, 1, 1},
      {"mode 1, ratio 0.000999", 1, 1.0f, 27, 37, 1000, 1000, 0, 1},
      {"mode 1, zoom 0.5, ratio 0.001", 1, 0.5f, 25, 20, 1000, 1000, 1, 1},
      // Area share below 0.1 of the photograph (of the zoomed one in mode 1).
      {"share 0.1 held in single precision", 0, 1.0f, 500, 200, 1000, 1000, 1, 0},
      {"share 0.099999", 0, 1.0f, 271, 369, 1000, 1000, 1, 1},
      {"mode 0, zoom 2, a fifth of the photograph", 0, 2.0f, 500, 400, 1000, 1000, 1, 0},
      {"mode 1, zoom 2, a fifth of the photograph", 1, 2.0f, 500, 400, 1000, 1000, 1, 1},
      {"mode 1, zoom 2, share 0.4 / 4", 1, 2.0f, 400, 1000, 1000, 1000, 1, 0},
      {"mode 1, zoom 0, share 0.09 undivided", 1, 0.0f, 300, 300, 1000, 1000, 1, 1},
      {"mode 1, zoom 0, share 0.12 undivided", 1, 0.0f, 400, 300, 1000, 1000, 1, 0},
      // Other camera modes let nothing through.
      {"mode 2", 2, 1.0f, 100, 100, 1000, 1000, 0, 1},
      {"mode -1", -1, 1.0f, 100, 100, 1000, 1000, 0, 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    sFaceVRELGalleryInFace face = frontalFace(7);
    face.rect.w = c.w;
    face.rect.h = c.h;
    HostPhotograph host({face}, c.cameraMode, c.zoom);
    filter(host, c.photoW, c.photoH);
    const FaceLine line = faceLine(0);
    EXPECT_EQ(line.sizeOk, c.sizeOk);
    EXPECT_EQ(line.srOk, c.srOk);
    EXPECT_EQ(list->faceNum, c.sizeOk != 0 && c.srOk != 0 ? 1 : 0);
  }
}

// ---- yaw ratio ------------------------------------------------------------------

TEST_F(FirstFilterTest, YawRatioFrom033To3Passes) {
  struct YawCase {
    int c5, c6, c7;
    const char* yawRatio;
    int angleOk;
  } const cases[] = {
      {100, 500, 400, "3.0", 1},  // 300 / 100
      {99, 500, 400, "3.0", 0},   // 301 / 100
      {300, 433, 333, "0.3", 1},  // 33 / 100 held in single precision
      {300, 429, 332, "0.3", 0},  // 32 / 97
  };
  for (const YawCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c5 << " " << c.c6 << " " << c.c7);
    sFaceVRELGalleryInFace face = frontalFace(7);
    setYawColumns(&face, c.c5, c.c6, c.c7);
    HostPhotograph host({face});
    filter(host);
    const FaceLine line = faceLine(0);
    EXPECT_EQ(line.yawRatio, c.yawRatio);
    EXPECT_EQ(line.angleOk, c.angleOk);
    EXPECT_EQ(list->faceNum, c.angleOk);
  }
}

struct AngleCase {
  const char* what;
  int orientation;
  std::initializer_list<std::pair<int, int>> values;  // (index in landmarks, value)
  float yawRatio;
};

// Eight points inside a 1000 x 800 photograph; points 5, 7 and 6 at (100,
// 200), (400, 600) and (500, 700): their columns give 3, their rows 4.
void angleCasePoints(const AngleCase& c, int32_t (&points)[16]) {
  const int32_t base[16] = {400, 300, 600, 300, 500, 400, 420, 500,
                            580, 500, 100, 200, 500, 700, 400, 600};
  std::memcpy(points, base, sizeof(base));
  for (const auto& [index, value] : c.values) points[index] = value;
}

TEST(CheckAngle, UprightColumnByOrientationAndTheBorderTest) {
  const AngleCase cases[] = {
      {"0: columns", 0, {}, 3.0f},
      {"90: rows from the bottom", 90, {}, 4.0f},
      {"180: columns from the right", 180, {}, 3.0f},
      {"270: rows", 270, {}, 4.0f},
      {"other orientations count as 0", 45, {}, 3.0f},
      // Points 6 and 7 in one upright column: the sign of the small divisor
      // tells which way the photograph is read.
      {"0, 6 over 7", 0, {{12, 400}}, 300.0f / 0.000001f},
      {"180, 6 over 7", 180, {{12, 400}}, -300.0f / 0.000001f},
      {"90, 6 beside 7", 90, {{13, 600}}, -400.0f / 0.000001f},
      {"270, 6 beside 7", 270, {{13, 600}}, 400.0f / 0.000001f},
      // A point on or beyond the border: 100.
      {"x 0", 0, {{0, 0}}, 100.0f},
      {"y 0", 0, {{7, 0}}, 100.0f},
      {"x at the width", 0, {{14, 1000}}, 100.0f},
      {"y at the height", 0, {{5, 800}}, 100.0f},
      {"x negative", 90, {{2, -5}}, 100.0f},
      {"y at the height, 90", 90, {{9, 800}}, 100.0f},
      {"last pixel", 0, {{2, 999}, {3, 799}}, 3.0f},
      {"first pixel inside", 0, {{8, 1}, {9, 1}}, 3.0f},
      {"last pixel, 90", 90, {{2, 999}, {3, 799}}, 4.0f},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t points[16];
    angleCasePoints(c, points);
    float yawRatio = -1.0f;
    check_angle(points, c.orientation, 1000, 800, &yawRatio);
    EXPECT_FLOAT_EQ(yawRatio, c.yawRatio);
  }
}

TEST(CheckAngle, DenseFormTakesPoints0NAnd36WithoutBorderTest) {
  struct DenseCase {
    const char* what;
    int landmarkNum, orientation;
    float yawRatio;
  } const cases[] = {
      {"296: point 114", 296, 0, 3.0f},
      {"285: point 111", 285, 0, 0.25f},
      {"296, 270: rows", 296, 270, 4.0f},
      {"285, 90: rows from the bottom", 285, 90, 1.0f / 3},
      {"another count writes nothing", 290, 0, -7.0f},
  };
  for (const DenseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Exactly landmarkNum points each way; point 0 on the border.
    std::vector<int32_t> xs(static_cast<size_t>(c.landmarkNum), 0);
    std::vector<int32_t> ys(static_cast<size_t>(c.landmarkNum), 0);
    xs[0] = 0, xs[36] = 500, xs[111] = 100, xs[114] = 375;
    ys[0] = 100, ys[36] = 500, ys[111] = 200, ys[114] = 420;
    float yawRatio = -7.0f;
    check_angle(xs.data(), ys.data(), c.landmarkNum, c.orientation, 1000, 800, &yawRatio);
    EXPECT_FLOAT_EQ(yawRatio, c.yawRatio);
  }
}

// ---- occlusion --------------------------------------------------------------------

TEST_F(FirstFilterTest, OcclusionOfTheOutlineAndTheKeyPointsOfEachCount) {
  struct OcclusionCase {
    const char* what;
    int landmarkNum;
    std::vector<std::pair<int, uint8_t>> flags;  // (index, raw value)
    float outline, keyPoint;
    int kept;
  };
  auto run = [](int first, int last) {
    std::vector<std::pair<int, uint8_t>> flags;
    for (int k = first; k <= last; ++k) flags.emplace_back(k, 1);
    return flags;
  };
  const OcclusionCase cases[] = {
      {"18 outline flags", 296, run(0, 17), 18.0f / 37, 0.0f, 1},
      {"19 outline flags", 296, run(0, 18), 19.0f / 37, 0.0f, 0},
      {"flag 37 is not outline", 296, run(19, 37), 18.0f / 37, 0.0f, 1},
      {"raw bytes add up", 296, {{0, 19}}, 19.0f / 37, 0.0f, 0},
      {"285: 183, 184", 285, {{183, 1}, {184, 1}}, 0.0f, 0.4f, 1},
      {"285: 183, 184, 185", 285, {{183, 1}, {184, 1}, {185, 1}}, 0.0f, 0.6f, 0},
      {"285: 111, 203", 285, {{111, 1}, {203, 1}}, 0.0f, 0.4f, 1},
      {"285: a byte sum of 256 wraps to 0", 285, {{111, 200}, {183, 56}}, 0.0f, 0.0f, 1},
      {"296: 285's points do not count", 296, {{183, 1}, {184, 1}, {185, 1}}, 0.0f, 0.0f, 1},
      {"296: 114, 176, 180", 296, {{114, 1}, {176, 1}, {180, 1}}, 0.0f, 0.6f, 0},
      {"296: 194, 212", 296, {{194, 1}, {212, 1}}, 0.0f, 0.4f, 1},
      {"other count: flag 0 five times", 290, {{0, 1}}, 1.0f / 37, 1.0f, 0},
      {"other count: 285's points do not count", 290, {{183, 1}, {184, 1}, {185, 1}}, 0.0f,
       0.0f, 1},
  };
  for (const OcclusionCase& c : cases) {
    SCOPED_TRACE(c.what);
    sFaceVRELGalleryInFace face = frontalFace(7);
    face.landmarkNum = c.landmarkNum;
    for (const auto& [index, value] : c.flags) face.occlusionFlags[index] = value;
    float outline = -1.0f;
    float keyPoint = -1.0f;
    check_occulusion(face.occlusionFlags, face.landmarkNum, &outline, &keyPoint);
    EXPECT_FLOAT_EQ(outline, c.outline);
    EXPECT_FLOAT_EQ(keyPoint, c.keyPoint);

    HostPhotograph host({face});
    filter(host);
    EXPECT_EQ(faceLine(0).occlusionOk, c.kept);
    EXPECT_EQ(list->faceNum, c.kept);
  }
}

// ---- the entries, the line and the list's capacity ---------------------------------

TEST_F(FirstFilterTest, EntryTakesHostPositionFieldsAndTracedCopies) {
  sFaceVRELGalleryInFace small = frontalFace(50);
  small.rect.w = 4;
  sFaceVRELGalleryInFace turned = frontalFace(51);
  setYawColumns(&turned, 100, 500, 450);
  sFaceVRELGalleryInFace kept = frontalFace(52);
  kept.rect = sFaceVRELFaceRect{310, 290, 120, 110};
  kept.yaw = -12.5f;
  kept.roll = 16.0f;
  kept.pitch = 4.25f;
  kept.landmarkNum = 285;
  for (int k = 0; k < kHostOcclusionFlagCount; ++k) kept.occlusionFlags[k] = k % 7 == 0 ? 1 : 0;
  HostPhotograph host({small, turned, kept});
  host.in.orientation = 180;
  host.in.iso = 1600;

  // What the list held before: its header is started afresh, the other
  // fields of the entry stay as they were.
  list->faceNum = 4;
  list->orientation = 90;
  list->iso = 1;
  sSingleFaceInfo& entry = list->faces[0];
  entry.blurLevel = 77;
  entry.cropBox = sFaceVRELFaceRect{1, 2, 3, 4};
  entry.hasMask = 1;
  entry.occlusion = 1;
  filter(host);

  ASSERT_EQ(list->faceNum, 1);
  EXPECT_EQ(list->orientation, 180);
  EXPECT_EQ(list->iso, 1600);
  EXPECT_EQ(entry.id, 2);
  EXPECT_EQ(std::memcmp(&entry.rect, &kept.rect, sizeof(entry.rect)), 0);
  EXPECT_EQ(entry.yaw, -12.5f);
  EXPECT_EQ(entry.roll, 16.0f);
  EXPECT_EQ(entry.pitch, 4.25f);
  EXPECT_EQ(entry.landmarkNum, 285);
  EXPECT_EQ(entry.alpha, 0.5f);
  EXPECT_EQ(entry.blendmode, 0);
  EXPECT_EQ(entry.blurLevel, 77);
  EXPECT_EQ(entry.cropBox.w, 3);
  EXPECT_EQ(entry.hasMask, 1);
  EXPECT_EQ(entry.occlusion, 1);

  ASSERT_NE(entry.landmarks, nullptr);
  ASSERT_NE(entry.landmarksCopy, nullptr);
  ASSERT_NE(entry.occlusionFlags, nullptr);
  EXPECT_NE(entry.landmarks, entry.landmarksCopy);
  EXPECT_EQ(AlgorithmMemory::mapFind(entry.landmarks), 64u);
  EXPECT_EQ(AlgorithmMemory::mapFind(entry.landmarksCopy), 64u);
  EXPECT_EQ(AlgorithmMemory::mapFind(entry.occlusionFlags), 285u);
  EXPECT_EQ(std::memcmp(entry.landmarks, kept.landmarks, 64), 0);
  EXPECT_EQ(std::memcmp(entry.landmarksCopy, kept.landmarks, 64), 0);
  EXPECT_EQ(std::memcmp(entry.occlusionFlags, kept.occlusionFlags, 285), 0);
}

TEST_F(FirstFilterTest, EveryFaceIsTestedAndLoggedAtDebug) {
  // The first face fails the size, angle and occlusion tests; its line
  // still carries every figure.
  sFaceVRELGalleryInFace refused = frontalFace(40);
  refused.rect.w = 499;
  refused.rect.h = 1;
  refused.landmarks[0] = 0;
  for (int k = 0; k < 19; ++k) refused.occlusionFlags[k] = 1;
  sFaceVRELGalleryInFace passing = frontalFace(41);
  passing.rect.w = 25;
  passing.rect.h = 20;
  HostPhotograph host({refused, passing});
  filter(host);

  const std::vector<LogLine> lines = faceLines();
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(log.size(), 2u);
  for (const LogLine& line : lines) {
    EXPECT_EQ(line.level, tesk::kLogLevelDebug);
    EXPECT_EQ(line.file, "FirstFaceFilter.cpp");
    EXPECT_EQ(line.function, "filter_face_info_gallery");
  }
  EXPECT_EQ(messageOf(log.lines()[0]),
            formatText(vrel::kFirstFilterFaceFormat, 0, 40, 499, 1, 0.000499, 0, 0.000499, 1, 2.0,
                       5.0, -3.0, 0, 100.0, 0, 19.0 / 37, 0.0, 0));
  EXPECT_EQ(messageOf(log.lines()[1]),
            formatText(vrel::kFirstFilterFaceFormat, 1, 41, 25, 20, 0.0005, 1, 0.0005, 1, 2.0, 5.0,
                       -3.0, 1, 1.0, 1, 0.0, 0.0, 1));
  ASSERT_EQ(list->faceNum, 1);
  EXPECT_EQ(list->faces[0].id, 1);

  // Without the debug bit nothing is written.
  vrel_test::ScopedLogMask quiet(0x7);
  filter(host);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(list->faceNum, 1);
}

TEST_F(FirstFilterTest, FortyPassingFacesGiveTheFirstThirty) {
  std::vector<sFaceVRELGalleryInFace> faces;
  for (int k = 0; k < 40; ++k) faces.push_back(frontalFace(1000 + k));
  HostPhotograph host(faces);
  filter(host);

  ASSERT_EQ(list->faceNum, kMaxFaceNum);
  for (int i = 0; i < kMaxFaceNum; ++i) EXPECT_EQ(list->faces[i].id, i);
  const std::vector<LogLine> lines = faceLines();
  ASSERT_EQ(lines.size(), 40u);
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(faceLine(k).index, static_cast<int>(k));
    EXPECT_EQ(faceLine(k).hostId, 1000 + static_cast<int>(k));
  }
}

TEST_F(FirstFilterTest, LandmarkCountsOutsideTheRecordNeverReadPastItsFlags) {
  sFaceVRELGalleryInFace none = frontalFace(1);
  none.landmarkNum = 0;
  sFaceVRELGalleryInFace negative = frontalFace(2);
  negative.landmarkNum = -5;
  sFaceVRELGalleryInFace large = frontalFace(4);
  large.landmarkNum = 400;
  sFaceVRELGalleryInFace huge = frontalFace(5);
  huge.landmarkNum = INT_MAX;
  for (sFaceVRELGalleryInFace* face : {&large, &huge}) {
    for (int k = 0; k < kHostOcclusionFlagCount; ++k) {
      face->occlusionFlags[k] = k >= 40 && k % 5 == 0 ? 1 : 0;
    }
  }
  // The huge count is the last record: a read past its flags would leave the
  // host's face array.
  HostPhotograph host({frontalFace(0), none, negative, frontalFace(3), large, huge});
  const int64_t peakBefore = AlgorithmMemory::getInternalMemMaxSize();
  filter(host);

  // A face whose flag buffer cannot be had (a count of 0 or less) is left
  // out, with nothing held for it; the allocator reports the refusal.
  ASSERT_EQ(list->faceNum, 4);
  EXPECT_EQ(list->faces[0].id, 0);
  EXPECT_EQ(list->faces[1].id, 3);
  EXPECT_EQ(list->faces[2].id, 4);
  EXPECT_EQ(list->faces[3].id, 5);
  EXPECT_EQ(log.count(formatText(tesk::kMallocSizeFormat, 0ul)), 2u);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(faceLine(k).occlusionOk, 1);

  // A count above the record's flags is carried as claimed, but its buffer
  // holds the record's 296 flags and no more; at no moment was more taken
  // than the four entries hold at the end.
  for (const sSingleFaceInfo* entry : {&list->faces[2], &list->faces[3]}) {
    EXPECT_EQ(entry->landmarkNum, entry->id == 4 ? 400 : INT_MAX);
    EXPECT_EQ(AlgorithmMemory::mapFind(entry->occlusionFlags),
              static_cast<unsigned long>(kHostOcclusionFlagCount));
    EXPECT_EQ(std::memcmp(entry->occlusionFlags, large.occlusionFlags, kHostOcclusionFlagCount), 0);
  }
  const int64_t held = 4 * (64 + 64 + kHostOcclusionFlagCount);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize() - memoryBefore, held);
  EXPECT_LE(AlgorithmMemory::getInternalMemMaxSize(), std::max(peakBefore, memoryBefore + held));
}

TEST_F(FirstFilterTest, NoFacesOrNoRecordsGiveAnEmptyList) {
  HostPhotograph host({});
  host.in.orientation = 270;
  list->faceNum = 3;  // entries without buffers
  filter(host);
  EXPECT_EQ(list->faceNum, 0);
  EXPECT_EQ(list->orientation, 270);
  EXPECT_EQ(list->iso, 400);
  EXPECT_EQ(log.size(), 0u);

  HostPhotograph unset({frontalFace(0)});
  unset.in.faces = nullptr;
  filter(unset);
  EXPECT_EQ(list->faceNum, 0);
}

// ---- list utilities ------------------------------------------------------------------

TEST(OcclusionMarks, APasteBoxCoveredByAnAtLeastAsLargeOne) {
  struct MarkCase {
    const char* what;
    std::vector<sFaceVRELFaceRect> boxes;
    std::vector<uint8_t> marks;
  } const cases[] = {
      {"the smaller of two", {{0, 0, 100, 100}, {50, 0, 50, 50}}, {0, 1}},
      {"touching edges", {{0, 0, 100, 100}, {0, 100, 100, 50}}, {0, 0}},
      {"one row in common", {{0, 0, 100, 100}, {0, 99, 100, 50}}, {0, 1}},
      {"0.16 of the larger width", {{0, 0, 100, 100}, {84, 0, 50, 50}}, {0, 1}},
      {"0.14 of the larger width", {{0, 0, 100, 100}, {86, 0, 50, 50}}, {0, 0}},
      {"measured on the other box", {{0, 0, 200, 100}, {172, 0, 40, 40}}, {0, 0}},
      {"equal areas cover each other", {{0, 0, 100, 100}, {10, 10, 100, 100}}, {1, 1}},
      {"apart", {{0, 0, 100, 100}, {300, 0, 100, 100}}, {0, 0}},
      {"a lone face is cleared", {{0, 0, 100, 100}}, {0}},
  };
  auto list = std::make_unique<sFaceInfo>();
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    list->faceNum = static_cast<int32_t>(c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      list->faces[i].pasteBox = c.boxes[i];
      list->faces[i].occlusion = 1;
    }
    get_occlusion_face(list.get());
    for (size_t i = 0; i < c.marks.size(); ++i) EXPECT_EQ(list->faces[i].occlusion, c.marks[i]);
  }
}

TEST(SafeEvenCheck, OddUpToEvenThenBoundedLowWinning) {
  struct EvenCase {
    int value, low, high, result;
  } const cases[] = {
      {7, 0, 100, 8},      {6, 0, 100, 6},   {-3, -10, 10, 0}, {-4, -10, 10, -4},
      {9, 0, 8, 8},        {1, 4, 10, 4},    {5, 10, 4, 10},   {0, 0, 0, 0},
      {INT_MAX, 0, 100, 100},
  };
  for (const EvenCase& c : cases) {
    EXPECT_EQ(safe_even_check(c.value, c.low, c.high), c.result)
        << c.value << " in [" << c.low << ", " << c.high << "]";
  }
}

}  // namespace
