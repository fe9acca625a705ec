// Model preparation of one face through the handle: the processing record's
// fields, the upright crop into the network input at each orientation, the
// small-face blend rule at its thresholds, the aligned crop of rolled faces,
// and the refusals of the four steps with their lines. Stage one
// is not under test here: the tests lay out the results record and the
// handle's face list as stage one leaves them. Memory tracing is on, and
// every test ends with uninit's final check finding nothing left.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "MemoryTexts.h"
#include "common/utils/FaceAlignmentTexts.h"
#include "common/utils/FaceCrop.h"
#include "common/utils/FaceCropTexts.h"
#include "features/strategy/FaceRoiWarpTexts.h"
#include "features/strategy/ModelPreTexts.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;
using Messages = std::vector<std::string>;
namespace texts = vrel::modelpre;
namespace warp = vrel::facewarp;

// Both sides leave room for the 1024 x 1024 crop box the orientation tests place at (30, 20): it
// ends at column 1054 of 1100 and row 1044 of 1060. A smaller photograph would turn those tests
// into refusals, since a box past the edge is an invalid argument.
constexpr int kPhotoW = 1100;
constexpr int kPhotoH = 1060;
// Sixteen bytes of padding follow the 4400 bytes of pixels in a row, so a row lies 4416 bytes
// after the one above. A crop that took width times four for the stride would drift by four pixels
// per row and fail the comparisons.
constexpr int kPhotoStride = 4 * kPhotoW + 16;
constexpr int kModelSide = 1024;
// Three bytes per pixel give 3,145,728, which is less than the whole network input buffer. The
// bytes from this offset on must keep the guard after a crop at the 1024 side. The cast comes
// first so that the product is computed in size_t.
constexpr size_t kModelCropBytes = static_cast<size_t>(kModelSide) * kModelSide * 3;
// Below the 15 degrees at which a face is aligned, so a face with this roll is cut straight into
// the network input unless a test sets another roll.
constexpr float kUprightRoll = 5.0f;
// Differs from the alphas the small-face cases expect, which run from 0.2 to about 0.494, so an
// entry the rule left alone can be told from one it changed. One half is exact in single
// precision, which allows EXPECT_EQ.
constexpr float kListAlpha = 0.5f;
// Fits the smallest photograph used here, 200 x 150, and is square, so its width can stand for the
// crop side.
constexpr sFaceVRELFaceRect kSmallCrop{0, 0, 64, 64};
// The template on the 1536 canvas with the model input centred, and the
// 1024 square around the nose tip, lifted by 160 (to two decimals).
constexpr float kTemplate[10] = {641.96f, 735.89f, 893.81f, 736.39f, 769.27f,
                                 884.04f, 658.52f, 998.82f, 882.18f, 998.30f};
// Worked from the nose tip, the third template point: 769.27 - 512 is 257.27 for the left edge and
// 884.04 - 512 - 160 is 212.04 for the top. Adding 1024 to each gives the other corner.
constexpr float kStandardBox[4] = {257.27f, 212.04f, 1281.27f, 1236.04f};
// More results than the small-face rule's crowd of 14.
constexpr int kCrowd = 15;

// Slot 0 is the one the valid calls here pass as their thread index. The reference is to the
// global record itself, so what a test sets through it is what the next step reads, and it stays
// changed until something else writes it.
sFaceVRELProcParam& proc() { return gl_procParam[0]; }

// The network input from byte `from` on still holds the guard.
bool modelInputUnwrittenFrom(size_t from) {
  // Relies on SetUp having filled the buffer with the guard. From 0 it shows that nothing was
  // written; from the crop's byte count it shows that the crop did not run past its end.
  for (size_t i = from; i < kModelBufferBytes; ++i) {
    if (proc().mModelInput[i] != vrel_test::kGuard) return false;
  }
  return true;
}

// What getFaceRoi_RGBA makes of the box at the model size: the crop the
// network input must hold.
std::vector<uint8_t> expectedCrop(Photograph& photo, const sFaceVRELFaceRect& box, int side,
                                  int orientation) {
  // The side is the caller's, so the same helper serves the 1024 crop and the 1536 one. The crop
  // is packed, with no padding between rows, as the network input is.
  std::vector<uint8_t> crop(static_cast<size_t>(side) * side * 3);
  // An EXPECT is needed here because an ASSERT returns without a value, which does not compile in
  // a function that returns one. If the crop fails, the zero-filled vector is still returned and
  // the test carries on with a recorded failure.
  EXPECT_EQ(getFaceRoi_RGBA(photo.image(), crop.data(), nullptr, box, side, side, 4, orientation,
                            "reference"),
            SDK_SUCCESS);
  return crop;
}

// Compares just the crop's own length, which must not exceed the buffer. What lies behind the crop
// is left to modelInputUnwrittenFrom, so tests of a partial fill call both.
bool modelInputHolds(const std::vector<uint8_t>& crop) {
  return std::memcmp(proc().mModelInput, crop.data(), crop.size()) == 0;
}

// The network input holds the canvas's 1024 x 1024 standard box, whose
// corner lies at (257, 212).
bool modelInputIsStandardBox() {
  // The two images have different row lengths, 4608 bytes on the canvas and 3072 in the network
  // input, so they cannot be compared in one block.
  const size_t canvasRow = static_cast<size_t>(kCanvasSize) * 3;
  const size_t modelRow = static_cast<size_t>(kModelSide) * 3;
  for (size_t y = 0; y < static_cast<size_t>(kModelSide); ++y) {
    // The box corner (257.27, 212.04) is cut down to whole pixels. Row 0 of the network input is
    // therefore matched with the canvas from byte 212 x 4608 + 257 x 3 = 977,667, and the last row
    // with canvas row 1235, columns 257 to 1280, which is still inside the 1536 square.
    if (std::memcmp(proc().mModelInput + y * modelRow,
                    proc().mWarpRGBU8 + (212 + y) * canvasRow + 257 * 3, modelRow) != 0) {
      return false;
    }
  }
  return true;
}

// Shared fixture: SetUp leaves a live handle, allocated record buffers and a guarded network
// input; selectFaces then stands in for stage one, and prepare runs the preparation. A test that
// calls a single step directly must fill the record fields that step reads, because only the
// preparation writes them.
class ModelPreTest : public TracedHandleTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone. Without the wrapper this
    // one would go on to use a handle that may not exist.
    ASSERT_NO_FATAL_FAILURE(TracedHandleTest::SetUp());
    gallery = static_cast<VRELFaceGallery*>(handle);
    // The record's buffers come from this call, so it has to precede both the null check and the
    // guard fill. TearDown gives them back with releaseProcParamMem.
    initProcParamMem();
    ASSERT_NE(proc().mModelInput, nullptr);
    // Fills the whole buffer, not just the 1024 crop's part, so that a write behind the crop shows
    // as well.
    std::memset(proc().mModelInput, vrel_test::kGuard, kModelBufferBytes);
  }

  void TearDown() override {
    // The order matters: the buffers go back before the handle is released, because the check at
    // that release looks for memory still held. The log is cleared in between so that the two
    // expectations judge the release's own lines.
    releaseProcParamMem();
    log.clear();
    releaseHandle();
    // The success line is looked for at error level, the level the release logs it at, so finding
    // an error-level line here is no sign of failure.
    EXPECT_TRUE(log.has(tesk::kLogLevelError, tesk::kReleaseOkLine));
    EXPECT_FALSE(log.has(tesk::kLogLevelError, tesk::kLeakLine));
    // Names GalleryTest directly, so a TearDown in TracedHandleTest would be passed over. The
    // handle has already been released above.
    GalleryTest::TearDown();
  }

  // The handle's face list, which stage one fills.
  sFaceInfo& faceList() { return const_cast<sFaceInfo&>(gallery->faceInfo()); }

  // Stage one's outcome for `count` selected faces, each with face box
  // `rect`: the results record and the face list, result face i from host
  // record i, every host face upright.
  void selectFaces(HostRequest& request, int count, sFaceVRELFaceRect rect) {
    // Must come first, because the results record written in the loop is checked to exist only
    // after this call. The count may not exceed the host's faces, since result face i is mapped to
    // host record i.
    initGalleryParam(&request.param, count);
    ASSERT_NE(request.results(), nullptr);
    sFaceInfo& list = faceList();
    list.faceNum = count;
    // Copies the request's orientation, so a test that wants another one has to set it before
    // calling selectFaces.
    list.orientation = request.in.orientation;
    for (int i = 0; i < count; ++i) {
      sSingleFaceInfo& face = list.faces[i];
      face.id = i;
      face.rect = rect;
      // Alpha and blend mode are the two fields the small-face rule may overwrite; these start
      // values are what the tests expect back when it does not apply.
      face.alpha = kListAlpha;
      face.blendmode = 0;
      face.occlusion = 0;
      request.results()->faces[i].id = i;
    }
    // Covers the host faces that were not selected too, so a test may pair a result face with any
    // host record. It also overwrites earlier values: a test that needs a different roll must set
    // it afterwards.
    for (sFaceVRELGalleryInFace& host : request.faces) host.roll = kUprightRoll;
  }

  int prepare(Photograph& photo, HostRequest& request, int faceIdx, int hostIdx,
              sFaceVRELFaceRect crop) {
    // The crop box arrives by value and the paste box is a copy of it, so both pointers aim at
    // locals and the caller's box stays as it was, even when it is a shared constant.
    sFaceVRELFaceRect paste = crop;
    return gallery->vrelModelPre(photo.image(), faceIdx, hostIdx, &request.param, &crop, &paste, 0);
  }

  // A typed view of the base fixture's handle, not a second owner. It is valid from SetUp until
  // releaseHandle.
  VRELFaceGallery* gallery = nullptr;
};

// ---- the record and the crop ------------------------------------------------------

TEST_F(ModelPreTest, FillsTheRecordAndCropsTheFace) {
  // Three host faces and two results make the indices distinct: the call uses result face 1 and
  // host record 2, so taking the wrong index or the wrong list gives different values.
  Photograph photo(kPhotoW, kPhotoH, kPhotoStride);
  HostRequest request(3);
  ASSERT_NO_FATAL_FAILURE(selectFaces(request, 2, {0, 0, 200, 100}));
  // Result face 1 comes from host record 2; result face 0 is another face.
  faceList().faces[0].rect = {0, 0, 10, 10};
  // Occlusion and the mask flag are set to 1 so that the settings line has to show values other
  // than the zeros stage one left.
  faceList().faces[1].occlusion = 1;
  request.results()->faces[1].hasMask = 1;
  const sFaceVRELGalleryInFace& host = request.faces[2];
  // The sides differ on purpose. The crop side expected below is 980, so a record that took the
  // width would hold 1000. The box ends at (1030, 1000), inside the photograph.
  const sFaceVRELFaceRect crop{30, 20, 1000, 980};
  log.clear();
  ASSERT_EQ(prepare(photo, request, 1, 2, crop), SDK_SUCCESS);

  // The points must be those of host record 2, which shows that the host index, not the face
  // index, chooses them.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(proc().srcLandmarks[i], static_cast<float>(host.landmarks[i])) << i;
  }
  EXPECT_EQ(proc().isWarp, 0);
  EXPECT_EQ(proc().cropSize, 980);
  EXPECT_EQ(proc().canvasSize, 1536);
  EXPECT_EQ(proc().mModelIndex, 1);
  EXPECT_EQ(proc().mModelSize, kModelSide);
  EXPECT_EQ(proc().channels, 3);
  // The expected constants are rounded to two decimals and so may be off by 0.005; the tolerance
  // adds a little for single-precision error.
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(proc().dstLandmarks[i], kTemplate[i], 0.006) << i;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(proc().mStandardBox_xyxy[i], kStandardBox[i], 0.006) << i;
  }
  // Checks the record's own corners against each other, where the rounding of the constants plays
  // no part, so the tolerance can be tighter than above.
  EXPECT_NEAR(proc().mStandardBox_xyxy[2] - proc().mStandardBox_xyxy[0], 1024.0f, 0.001);
  EXPECT_NEAR(proc().mStandardBox_xyxy[3] - proc().mStandardBox_xyxy[1], 1024.0f, 0.001);
  // Two faces are no crowd: the fusion setting stays.
  EXPECT_EQ(faceList().faces[1].alpha, kListAlpha);
  EXPECT_EQ(faceList().faces[1].blendmode, 0);

  // 200 x 100 of 1100 x 1060 is 0.017153.
  EXPECT_EQ(log.messages(tesk::kLogLevelInfo),
            (Messages{formatText(texts::kFaceFormat, 1, host.id, host.rect.w, host.rect.h, 0.01715,
                                 5.0, 3.5, 10.5),
                      formatText(texts::kSettingsFormat, 1, 2, 0, 1, 0.5, 1, 0, 1, 0),
                      formatText(texts::kUnwarpModelFormat, 1, 8),
                      formatText(texts::kUnwarpCropFormat, static_cast<void*>(proc().mModelInput),
                                 crop.x, crop.y, crop.w, crop.h, kModelSide, 0),
                      formatText(vrel::facecrop::kCropRequestFormat, texts::kUnwarpCropTag, crop.x,
                                 crop.y, crop.w, crop.h, kModelSide, kModelSide, 4, 0)}));
  EXPECT_TRUE(log.messages(tesk::kLogLevelError).empty());
  // Built after the log has been read. The reference crop goes through the library too, and lines
  // it may log must not enter the exact list compared above.
  EXPECT_TRUE(modelInputHolds(expectedCrop(photo, crop, kModelSide, 0)));
  EXPECT_TRUE(modelInputUnwrittenFrom(kModelCropBytes));
}

class ModelPreOrientation : public ModelPreTest, public ::testing::WithParamInterface<int> {};

// A 1024 x 1024 crop box is cut without resizing, so the network input holds
// the photograph's own pixels turned upright: its first pixel is the stored
// box's top-left corner for 0, bottom-left for 90, bottom-right for 180 and
// top-right for 270.
TEST_P(ModelPreOrientation, NetworkInputIsTheCropBoxUpright) {
  // Clockwise order of the corners follows from the parameter. For 90 and the box at (30, 20) the
  // network input's first pixel is the stored pixel in column 30, row 20 + 1023 = 1043.
  const int orientation = GetParam();
  Photograph photo(kPhotoW, kPhotoH, kPhotoStride);
  HostRequest request(1);
  // Set before selectFaces, which copies it into the face list. Set later, the request and the
  // list would disagree.
  request.in.orientation = orientation;
  ASSERT_NO_FATAL_FAILURE(selectFaces(request, 1, {0, 0, 200, 200}));
  const sFaceVRELFaceRect crop{30, 20, kModelSide, kModelSide};
  ASSERT_EQ(prepare(photo, request, 0, 0, crop), SDK_SUCCESS);

  const int last = kModelSide - 1;
  const int cornerX = crop.x + (orientation == 180 || orientation == 270 ? last : 0);
  const int cornerY = crop.y + (orientation == 90 || orientation == 180 ? last : 0);
  // For 90 degrees the offset is 1043 x 4416 + 4 x 30 = 4,606,008. The stride counts bytes and
  // includes the padding, while the column is scaled by the four bytes of a stored pixel.
  const uint8_t* corner = &photo.bytes()[static_cast<size_t>(cornerY) * kPhotoStride + 4 * cornerX];
  // Checks three of the pixel's four bytes: the network input keeps the first three in their
  // stored order and has no fourth. This check does not depend on the library's crop function,
  // unlike the full comparison at the end.
  EXPECT_EQ(std::memcmp(proc().mModelInput, corner, 3), 0);
  if (orientation == 0) {
    for (int y = 0; y < kModelSide; ++y) {
      const uint8_t* row = &photo.bytes()[static_cast<size_t>(crop.y + y) * kPhotoStride];
      for (int x = 0; x < kModelSide; ++x) {
        // An ASSERT, so a wrong crop stops at its first differing pixel instead of reporting up to
        // a million of them.
        ASSERT_EQ(std::memcmp(&proc().mModelInput[(static_cast<size_t>(y) * kModelSide + x) * 3],
                              row + 4 * (crop.x + x), 3),
                  0)
            << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(modelInputHolds(expectedCrop(photo, crop, kModelSide, orientation)));
  EXPECT_TRUE(modelInputUnwrittenFrom(kModelCropBytes));
}

// The four quarter turns; the value is both what the request carries and what the expected corner
// is chosen by.
INSTANTIATE_TEST_SUITE_P(Orientations, ModelPreOrientation, ::testing::Values(0, 90, 180, 270));

// ---- faces that need aligning -------------------------------------------------------

struct RollCase {
  // Becomes the end of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  float roll;
  bool aligned;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }

class ModelPreRoll : public ModelPreTest, public ::testing::WithParamInterface<RollCase> {};

// A rolled face is cut at the crop side into the crop buffer and aligned on
// the canvas, whose standard box becomes the network input; any other face
// is cut straight into the network input.
TEST_P(ModelPreRoll, FromFifteenDegreesTheFaceIsAligned) {
  const RollCase& c = GetParam();
  Photograph photo(400, 300, 1600);
  HostRequest request(1);
  ASSERT_NO_FATAL_FAILURE(selectFaces(request, 1, {0, 0, 100, 100}));
  // Has to follow selectFaces, which sets the rolls of the request's faces to 5 degrees.
  request.faces[0].roll = c.roll;
  log.clear();
  ASSERT_EQ(prepare(photo, request, 0, 0, kSmallCrop), SDK_SUCCESS);
  EXPECT_EQ(proc().isWarp, c.aligned ? 1 : 0);
  EXPECT_EQ(proc().cropSize, kSmallCrop.w);
  EXPECT_EQ(proc().mModelSize, kModelSide);
  EXPECT_TRUE(log.messages(tesk::kLogLevelError).empty());
  const sFaceVRELFaceRect& box = kSmallCrop;
  EXPECT_EQ(log.has(tesk::kLogLevelDebug, formatText(warp::kCropRequestFormat, 0, 0, 0, box.x,
                                                     box.y, box.w, box.h, box.w, box.w, 0)),
            c.aligned);
  // The two paths exclude each other in the log: the straight cut leaves its crop line once, and
  // the aligned path must not leave it at all.
  EXPECT_EQ(log.countReading(texts::kUnwarpCropFormat), c.aligned ? 0u : 1u);
  if (c.aligned) {
    EXPECT_TRUE(log.has(tesk::kLogLevelInfo,
                        formatText(vrel::facecrop::kCropRequestFormat, warp::kCropTag, box.x,
                                   box.y, box.w, box.h, box.w, box.w, 4, 0)));
    // Read from the record after the call, since the aligned path computes these points during it.
    // The log line holds whole numbers, hence the casts, which cut off the fraction.
    const float* p = proc().cropLandmarks;
    EXPECT_TRUE(log.has(tesk::kLogLevelInfo,
                        formatText(warp::kCropPointsFormat, static_cast<int>(p[0]),
                                   static_cast<int>(p[1]), static_cast<int>(p[2]),
                                   static_cast<int>(p[3]), static_cast<int>(p[4]),
                                   static_cast<int>(p[5]), static_cast<int>(p[6]),
                                   static_cast<int>(p[7]), static_cast<int>(p[8]),
                                   static_cast<int>(p[9]))));
    // The template's points in the log are cut, not rounded: 641.96 appears as 641 and 735.89 as
    // 735.
    EXPECT_TRUE(log.has(tesk::kLogLevelInfo,
                        formatText(warp::kTemplatePointsFormat, 641, 735, 893, 736, 769, 884, 658,
                                   998, 882, 998)));
    EXPECT_EQ(log.countReading(warp::kMatrixFormat), 1u);
    EXPECT_TRUE(modelInputIsStandardBox());
  } else {
    EXPECT_TRUE(modelInputHolds(expectedCrop(photo, kSmallCrop, kModelSide, 0)));
  }
}

// The threshold includes 15 itself and works on the size of the angle: 15 and -15 are aligned,
// 14.99 and -14.99 are not. An upside-down face at 180 counts as rolled as well.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ModelPreRoll,
    ::testing::Values(RollCase{"Plus15", 15.0f, true}, RollCase{"Minus15", -15.0f, true},
                      RollCase{"Plus14_99", 14.99f, false}, RollCase{"Minus14_99", -14.99f, false},
                      RollCase{"Level", 0.0f, false}, RollCase{"UpsideDown", 180.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the small-face rule ---------------------------------------------------------------

// s x 0.006 - 0.40000004 with single-precision constants, exact in double
// and rounded once: what one fused multiply-add gives.
float linearAlpha(int side) {
  // For side 120 this is 0.72 - 0.4, about 0.32. The cases compare with EXPECT_EQ, so the last bit
  // matters: rounding the product to float before subtracting could give a neighbouring value.
  return static_cast<float>(side * static_cast<double>(0.006f) - static_cast<double>(0.40000004f));
}

struct SmallFaceCase {
  const char* name;
  // Used for the host's faces as well as the results, so the crowd size is the same in both lists.
  int results;
  // The shorter side decides the blend: the 130 x 100 case expects the alpha of side 100. The
  // product of both gives the area ratio.
  int faceW, faceH;
  int photoW, photoH;
  int cameraMode;
  // Enters the area ratio only in camera mode 1, where a zoom of 2 divides it by 2 x 2. A zoom of
  // 0 leaves the ratio unchanged.
  float zoom;
  bool blended;
  float alpha;           // when blended
  bool large;            // the area ratio is a tenth or more
  const char* areaText;  // the logged area ratio; null: not checked
  bool planeSizes = true;  // false: plane 0 gives no width, height or size
};

void PrintTo(const SmallFaceCase& c, std::ostream* os) { *os << c.name; }

constexpr int kWide = kPhotoW, kHigh = kPhotoH;

// Taken together, the rows pin three conditions for blending: more than 14 results, a shorter side
// below 150 and an area ratio below a tenth. Below side 100 alpha stays at 0.2, where the linear
// formula would give about 0.194 for side 99. Side150 covers about 0.039 of the photograph, so its
// side alone rules it out, while RatioATenth has side 100 and is ruled out by its area.
std::vector<SmallFaceCase> smallFaceCases() {
  return {
      {"Side99", kCrowd, 99, 120, kWide, kHigh, 0, 1.0f, true, 0.2f, false, nullptr},
      {"Side100", kCrowd, 130, 100, kWide, kHigh, 0, 1.0f, true, linearAlpha(100), false, nullptr},
      {"Side120", kCrowd, 120, 120, kWide, kHigh, 0, 1.0f, true, linearAlpha(120), false, nullptr},
      {"Side149", kCrowd, 149, 149, kWide, kHigh, 0, 1.0f, true, linearAlpha(149), false, nullptr},
      {"Side150", kCrowd, 150, 300, kWide, kHigh, 0, 1.0f, false, 0.0f, false, nullptr},
      {"FourteenFaces", 14, 99, 99, kWide, kHigh, 0, 1.0f, false, 0.0f, false, nullptr},
      {"ThirtyFaces", 30, 40, 60, kWide, kHigh, 0, 1.0f, true, 0.2f, false, nullptr},
      // 9999 and 10000 of 100000 pixels.
      {"RatioJustBelowATenth", kCrowd, 101, 99, 400, 250, 0, 1.0f, true, 0.2f, false, "0.09999"},
      {"RatioATenth", kCrowd, 100, 100, 400, 250, 0, 1.0f, false, 0.0f, true, "0.10000"},
      // The photograph's size is its record's, whatever its plane gives.
      {"RatioWithoutPlaneSizes", kCrowd, 101, 99, 400, 250, 0, 1.0f, true, 0.2f, false, "0.09999",
       false},
      // 20000 of 100000 pixels, a quarter of it in camera mode 1 at zoom 2.
      {"CameraModeOneZoomTwo", kCrowd, 200, 100, 400, 250, 1, 2.0f, true, linearAlpha(100), false,
       "0.05000"},
      {"CameraModeOneZoomZero", kCrowd, 200, 100, 400, 250, 1, 0.0f, false, 0.0f, true, "0.20000"},
      {"CameraModeZeroIgnoresZoom", kCrowd, 200, 100, 400, 250, 0, 2.0f, false, 0.0f, true,
       "0.20000"},
  };
}

class ModelPreSmallFace : public ModelPreTest,
                          public ::testing::WithParamInterface<SmallFaceCase> {};

TEST_P(ModelPreSmallFace, BlendsSmallFacesOfCrowdedPhotographs) {
  const SmallFaceCase& c = GetParam();
  Photograph photo(c.photoW, c.photoH, 4 * c.photoW);
  // Removes the plane's own sizes before the call, so a ratio computed from them could not come
  // out as the expected text.
  if (!c.planeSizes) photo.dropPlaneSizes();
  HostRequest request(c.results);
  request.in.cameraMode = c.cameraMode;
  request.in.zoomValue = c.zoom;
  ASSERT_NO_FATAL_FAILURE(selectFaces(request, c.results, {0, 0, c.faceW, c.faceH}));
  log.clear();
  ASSERT_EQ(prepare(photo, request, 0, 0, kSmallCrop), SDK_SUCCESS);

  const sSingleFaceInfo& face = faceList().faces[0];
  EXPECT_EQ(face.blendmode, c.blended ? 1 : 0);
  // Exact equality on floats is intended: an untouched alpha is the stored one half, and a blended
  // one must match the fused result bit for bit.
  EXPECT_EQ(face.alpha, c.blended ? c.alpha : kListAlpha);
  EXPECT_EQ(log.has(tesk::kLogLevelInfo, texts::kLargeFaceOption), c.large);
  std::vector<std::string> fields;
  // An ASSERT, because the fields are indexed next and would be missing if no such line had been
  // logged.
  ASSERT_TRUE(log.lastFields(texts::kFaceFormat, &fields));
  if (c.areaText != nullptr) {
    EXPECT_EQ(fields[4], c.areaText);
  }
  ASSERT_TRUE(log.lastFields(texts::kSettingsFormat, &fields));
  // The settings line must show the alpha after the rule has run, so it is compared with the list
  // entry as it stands now. Field 6 is the blend mode.
  EXPECT_EQ(fields[4], formatText("%.2f", static_cast<double>(face.alpha)));
  EXPECT_EQ(fields[6], c.blended ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ModelPreSmallFace, ::testing::ValuesIn(smallFaceCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Ties the helper to a number worked by hand, because the cases above take their expected alpha
// from it and would share a mistake in it.
TEST(SmallFaceAlpha, LinearAlphaOfSide120IsAboutPoint32) {
  EXPECT_NEAR(linearAlpha(120), 0.32f, 1e-6f);
}

// ---- refusals ------------------------------------------------------------------------------

// The four preparation steps, which share one parameter list.
enum class Step { Pre, Roi, Unwarp, Warp };

// The arguments of one call, valid until a case breaks one: copies of the
// photograph's record and of the host's in-param, so a case may change them.
struct Call {
  Image image{};
  sFaceVRELGalleryInParam in{};
  sFaceVRELGalleryParam param{};
  // Zero-filled, so pointing the parameter's outParam here gives a results record that exists but
  // holds no face.
  sFaceVRELGalleryOutParam noFaces{};
  sFaceVRELFaceRect cropBox = kSmallCrop;
  // These pointers start null, and the test aims them at this object's own members. A copy of the
  // struct would still point into the original, so the call is passed on by reference.
  Image* photograph = nullptr;
  sFaceVRELGalleryParam* paramPointer = nullptr;
  sFaceVRELFaceRect* cropBoxPointer = nullptr;
  // Points at the handle's real list, not a copy, so a case that shortens it changes what the step
  // sees.
  sFaceInfo* list = nullptr;
  int faceIdx = 0, hostIdx = 0, threadId = 0;
};

// Built from the call after the case has broken it, so the line carries the null pointer or the
// bad index exactly as the step received it.
std::string refusedLine(const Call& c) {
  return formatText(texts::kArgumentsRefusedFormat, static_cast<void*>(c.paramPointer),
                    static_cast<void*>(c.cropBoxPointer), c.faceIdx, c.hostIdx, c.threadId);
}

// The parameter is unused; it is there so that the function fits the table's line type.
std::string cropFailedLine(const Call&) {
  return formatText(texts::kUnwarpCropFailedFormat, "SDK_INVALID_ARGUMENT_ERR");
}

std::string warpCropFailedLine(const Call&) {
  return formatText(warp::kCropFailedFormat, "SDK_INVALID_ARGUMENT_ERR");
}

// The similarity's refusal names the points as the crop holds them.
std::string degenerateLine(const Call&) {
  // The crop points are written while the step runs, so this text is right only when built after
  // the call.
  const float* s = proc().cropLandmarks;
  const float* d = proc().dstLandmarks;
  return formatText(vrel::alignment::kDegeneratePointsFormat, s[0], s[1], s[2], s[3], s[4], s[5],
                    s[6], s[7], s[8], s[9], d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8],
                    d[9]);
}

std::string warpRefusedLine(const Call&) {
  // Reads the buffer pointers from the record as the case left them. It has to run before the test
  // puts the saved pointers back, or a buffer taken away would be printed as present.
  const sFaceVRELProcParam& p = proc();
  return formatText(warp::kWarpRefusedFormat, static_cast<void*>(p.mCropRGBU8),
                    static_cast<void*>(p.mWarpRGBU8), p.cropSize, p.canvasSize);
}

std::string boxRefusedLine(const Call&) {
  const sFaceVRELProcParam& p = proc();
  return formatText(warp::kBoxRefusedFormat, static_cast<void*>(p.mWarpRGBU8),
                    static_cast<void*>(p.mModelInput),
                    static_cast<double>(p.mStandardBox_xyxy[0]),
                    static_cast<double>(p.mStandardBox_xyxy[1]), p.mModelSize, p.canvasSize);
}

struct Refusal {
  const char* name;
  Step step;
  // May change the call, the handle's list or the global record; it runs after the valid values
  // are in place and before the record is saved for comparison.
  std::function<void(Call&)> breakCall;
  int status;
  // Also decides how strict the log check is: at error level the line must be the sole error, at
  // debug level there must be no error at all.
  const char* level;
  std::function<std::string(const Call&)> line;
  bool recordUntouched;  // false: the record is prepared before the crop fails
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

std::function<std::string(const Call&)> fixed(std::string text) {
  // The text is captured by value, because the table outlives the temporary strings it is built
  // from.
  return [text](const Call&) { return text; };
}

void nullPhotograph(Call& c) { c.photograph = nullptr; }
void twoPlaneFormat(Call& c) { c.image.format = kTwoPlaneFormat; }
void nullParam(Call& c) { c.paramPointer = nullptr; }
void nullInParam(Call& c) { c.param.inParam = nullptr; }
void nullCropBox(Call& c) { c.cropBoxPointer = nullptr; }
void secondSlot(Call& c) { c.threadId = 1; }
void negativeSlot(Call& c) { c.threadId = -1; }
// One column too far: for a photograph 200 wide the box starts at 137 and would end at 201.
void pastRightEdge(Call& c) { c.cropBox = {static_cast<int>(c.image.width) - 63, 0, 64, 64}; }

// A record as the preparation leaves it for a face rolled by 30 degrees in
// the 64 x 64 crop box: its five points, the template and the standard box
// on the 1536 canvas, the crop side.
void alignable(Call&) {
  // The warp step is called directly here, so nothing has filled the record. These values let it
  // run through, which means that a refusal comes from the one thing a case breaks afterwards.
  constexpr float kRolledPoints[10] = {14, 22, 39, 8, 35, 32, 25, 47, 45, 35};
  sFaceVRELProcParam& p = proc();
  std::memcpy(p.srcLandmarks, kRolledPoints, sizeof(kRolledPoints));
  std::memcpy(p.dstLandmarks, kTemplate, sizeof(kTemplate));
  std::memcpy(p.mStandardBox_xyxy, kStandardBox, sizeof(kStandardBox));
  p.cropSize = kSmallCrop.w;
  p.canvasSize = kCanvasSize;
}

// The aligned record with one thing broken.
std::function<void(Call&)> alignableBut(std::function<void(sFaceVRELProcParam&)> breakRecord) {
  return [breakRecord](Call& c) {
    // The order is essential: filling the record after the break would overwrite the broken field
    // and the call would succeed.
    alignable(c);
    breakRecord(proc());
  };
}

constexpr Step kPre = Step::Pre;
constexpr Step kRoi = Step::Roi;
constexpr Step kUnwarp = Step::Unwarp;
constexpr Step kWarp = Step::Warp;

int runStep(VRELFaceGallery& gallery, Step step, Call& c) {
  switch (step) {
    case Step::Pre:
      // The crop box pointer serves as the paste box too, so a null crop box case passes null for
      // both.
      return gallery.vrelModelPre(c.photograph, c.faceIdx, c.hostIdx, c.paramPointer,
                                  c.cropBoxPointer, c.cropBoxPointer, c.threadId);
    case Step::Roi:
      return gallery.getfaceRoi(c.photograph, c.faceIdx, c.hostIdx, c.paramPointer,
                                c.cropBoxPointer, c.cropBoxPointer, c.threadId);
    case Step::Warp:
      return gallery.getFaceRoi_warp(c.photograph, c.faceIdx, c.hostIdx, c.paramPointer,
                                     c.cropBoxPointer, c.cropBoxPointer, c.threadId);
    // Leaves the switch for the call below it, so the function ends in a return whatever the step.
    case Step::Unwarp:
      break;
  }
  return gallery.getFaceRoi_unwarp(c.photograph, c.faceIdx, c.hostIdx, c.paramPointer,
                                   c.cropBoxPointer, c.cropBoxPointer, c.threadId);
}

// The size limits are tried right at their edge: a crop side of 4729 needs 67,090,323 bytes and
// would still fit, 4730 does not, and 1537 is the first model side past its buffer. The
// not-a-number box matters because ordered comparisons with it are false, so a check written as
// "outside the range" would let it through.
std::vector<Refusal> refusals() {
  const char* E = tesk::kLogLevelError;
  // Wrong formats and missing faces are reported at this level, so those cases also expect an
  // empty error log.
  const char* D = tesk::kLogLevelDebug;
  constexpr int kArg = SDK_INVALID_ARGUMENT_ERR;
  return {
      {"PreNullPhotograph", kPre, nullPhotograph, SDK_IMAGE_BASE_ERR, E,
       fixed(texts::kNullPhotograph), true},
      {"PreTwoPlaneFormat", kPre, twoPlaneFormat, SDK_IMAGE_FORMAT_ERR, D,
       fixed(formatText(texts::kWrongFormatFormat, kTwoPlaneFormat)), true},
      {"PreNoResultFace", kPre, [](Call& c) { c.param.outParam = &c.noFaces; },
       SDK_INVALID_FACEINFO_ERR, D, fixed(texts::kNoFace), true},
      {"PreNullParam", kPre, nullParam, SDK_INVALID_FACEINFO_ERR, D, fixed(texts::kNoFace), true},
      {"PreNullInParam", kPre, nullInParam, kArg, E, refusedLine, true},
      {"PreNullCropBox", kPre, nullCropBox, kArg, E, refusedLine, true},
      {"PreFaceIndexPastTheResults", kPre, [](Call& c) { c.faceIdx = kCrowd; }, kArg, E,
       refusedLine, true},
      {"PreNegativeFaceIndex", kPre, [](Call& c) { c.faceIdx = -1; }, kArg, E, refusedLine, true},
      {"PreFaceIndexPastTheList", kPre,
       [](Call& c) {
         // Index 1 is still within the 15 results, so the shortened list is the only limit it
         // breaks.
         c.list->faceNum = 1;
         c.faceIdx = 1;
       },
       kArg, E, refusedLine, true},
      {"PreHostIndexPastTheHostFaces", kPre, [](Call& c) { c.hostIdx = c.in.faceNum; }, kArg, E,
       refusedLine, true},
      {"PreSecondThreadSlot", kPre, secondSlot, kArg, E, refusedLine, true},
      {"PreCropBoxPastTheRightEdge", kPre, pastRightEdge, kArg, E, cropFailedLine, false},
      {"RoiNullPhotograph", kRoi, nullPhotograph, SDK_IMAGE_BASE_ERR, E,
       fixed(texts::kRoiNullPhotograph), true},
      {"RoiTwoPlaneFormat", kRoi, twoPlaneFormat, SDK_IMAGE_FORMAT_ERR, D,
       fixed(formatText(texts::kRoiWrongFormatFormat, kTwoPlaneFormat)), true},
      {"RoiNegativeThreadSlot", kRoi, negativeSlot, kArg, E, refusedLine, true},
      {"RoiCropBoxPastTheRightEdge", kRoi, pastRightEdge, kArg, E, cropFailedLine, true},
      {"UnwarpNullPhotograph", kUnwarp, nullPhotograph, SDK_IMAGE_BASE_ERR, E,
       fixed(texts::kUnwarpNullPhotograph), true},
      {"UnwarpTwoPlaneFormat", kUnwarp, twoPlaneFormat, SDK_IMAGE_FORMAT_ERR, D,
       fixed(formatText(texts::kUnwarpWrongFormatFormat, kTwoPlaneFormat)), true},
      {"UnwarpNullParam", kUnwarp, nullParam, kArg, E, refusedLine, true},
      {"UnwarpNullInParam", kUnwarp, nullInParam, kArg, E, refusedLine, true},
      {"UnwarpNullCropBox", kUnwarp, nullCropBox, kArg, E, refusedLine, true},
      {"UnwarpSecondThreadSlot", kUnwarp, secondSlot, kArg, E, refusedLine, true},
      {"UnwarpNoNetworkInput", kUnwarp, [](Call&) { proc().mModelInput = nullptr; },
       SDK_MEMORY_ALLOCATE_ERR, E, fixed(texts::kUnwarpNoModelInput), true},
      {"UnwarpModelSizePastTheBuffer", kUnwarp, [](Call&) { proc().mModelSize = 1537; }, kArg, E,
       fixed(formatText(texts::kUnwarpModelSizeFormat, 1537, kModelBufferBytes)), true},
      {"UnwarpModelSizeZero", kUnwarp, [](Call&) { proc().mModelSize = 0; }, kArg, E,
       fixed(formatText(texts::kUnwarpModelSizeFormat, 0, kModelBufferBytes)), true},
      {"UnwarpCropBoxPastTheRightEdge", kUnwarp, pastRightEdge, kArg, E, cropFailedLine, true},
      {"WarpNullPhotograph", kWarp, nullPhotograph, SDK_IMAGE_BASE_ERR, E,
       fixed(warp::kNullPhotograph), true},
      {"WarpTwoPlaneFormat", kWarp, twoPlaneFormat, SDK_IMAGE_FORMAT_ERR, D,
       fixed(formatText(warp::kWrongFormatFormat, kTwoPlaneFormat)), true},
      {"WarpNullParam", kWarp, nullParam, kArg, E, refusedLine, true},
      {"WarpNullInParam", kWarp, nullInParam, kArg, E, refusedLine, true},
      {"WarpNullCropBox", kWarp, nullCropBox, kArg, E, refusedLine, true},
      {"WarpSecondThreadSlot", kWarp, secondSlot, kArg, E, refusedLine, true},
      // 4730 x 4730 x 3 bytes are more than the crop buffer's 67,108,864.
      {"WarpCropSidePastTheBuffer", kWarp,
       alignableBut([](sFaceVRELProcParam& p) { p.cropSize = 4730; }), kArg, E,
       fixed(formatText(warp::kCropSizeFormat, 4730, kCropBufferBytes)), true},
      {"WarpCropSideZero", kWarp, alignableBut([](sFaceVRELProcParam& p) { p.cropSize = 0; }),
       kArg, E, fixed(formatText(warp::kCropSizeFormat, 0, kCropBufferBytes)), true},
      {"WarpNoCropBuffer", kWarp,
       alignableBut([](sFaceVRELProcParam& p) { p.mCropRGBU8 = nullptr; }), kArg, E,
       warpCropFailedLine, true},
      {"WarpCropBoxPastTheRightEdge", kWarp,
       [](Call& c) {
         // alignable goes first to give the step a usable record; the edge of the photograph is
         // then the one thing wrong.
         alignable(c);
         pastRightEdge(c);
       },
       kArg, E, warpCropFailedLine, true},
      {"WarpAllPointsInOnePlace", kWarp,
       alignableBut([](sFaceVRELProcParam& p) {
         // Ten equal coordinates put the five points at (30, 30). Without any spread they fix
         // neither scale nor angle, so no similarity can be solved.
         for (float& v : p.srcLandmarks) v = 30.0f;
       }),
       kArg, E, degenerateLine, false},
      {"WarpNoCanvas", kWarp, alignableBut([](sFaceVRELProcParam& p) { p.mWarpRGBU8 = nullptr; }),
       kArg, E, warpRefusedLine, false},
      {"WarpCanvasPastItsBuffer", kWarp,
       alignableBut([](sFaceVRELProcParam& p) { p.canvasSize = kCanvasSize + 1; }), kArg, E,
       warpRefusedLine, false},
      {"WarpCanvasSideZero", kWarp, alignableBut([](sFaceVRELProcParam& p) { p.canvasSize = 0; }),
       kArg, E, warpRefusedLine, false},
      {"WarpStandardBoxLeftOfTheCanvas", kWarp,
       alignableBut([](sFaceVRELProcParam& p) { p.mStandardBox_xyxy[0] = -1.0f; }), kArg, E,
       boxRefusedLine, false},
      // From column 513 on, 1024 columns reach past the canvas's 1536.
      {"WarpStandardBoxPastTheRightEdge", kWarp,
       alignableBut([](sFaceVRELProcParam& p) { p.mStandardBox_xyxy[0] = 513.0f; }), kArg, E,
       boxRefusedLine, false},
      {"WarpStandardBoxNotANumber", kWarp,
       alignableBut([](sFaceVRELProcParam& p) { p.mStandardBox_xyxy[1] = NAN; }), kArg, E,
       boxRefusedLine, false},
      {"WarpModelSideAboveTheCanvas", kWarp,
       alignableBut([](sFaceVRELProcParam& p) {
         // Moving the corner to the origin takes the box's position out of play, leaving the side
         // of 1537 on a canvas of 1536 as the reason for the refusal.
         p.mStandardBox_xyxy[0] = 0.0f;
         p.mStandardBox_xyxy[1] = 0.0f;
         p.mModelSize = kCanvasSize + 1;
       }),
       kArg, E, boxRefusedLine, false},
      {"WarpNoNetworkInput", kWarp,
       alignableBut([](sFaceVRELProcParam& p) { p.mModelInput = nullptr; }), kArg, E,
       boxRefusedLine, false},
  };
}

class ModelPreRefusal : public ModelPreTest, public ::testing::WithParamInterface<Refusal> {
 protected:
  // Values that no preparation writes, so that a write shows; the slot,
  // alignment flag and model size those steps read are valid.
  static void scribbleRecord() {
    // The fields differ from what the preparation would store: canvas side 7 instead of 1536,
    // channels 9 instead of 3. Slot 2 is one the crop still accepts, although the preparation
    // writes 1.
    sFaceVRELProcParam& p = proc();
    for (float& v : p.srcLandmarks) v = -1.0f;
    for (float& v : p.dstLandmarks) v = -1.0f;
    for (float& v : p.mStandardBox_xyxy) v = -1.0f;
    p.cropSize = -3;
    p.isWarp = 0;
    p.canvasSize = 7;
    p.mModelIndex = 2;
    p.mModelSize = kModelSide;
    p.channels = 9;
  }
};

TEST_P(ModelPreRefusal, ReturnsItsStatusAfterItsLine) {
  const Refusal& c = GetParam();
  Photograph photo(200, 150, 800);
  HostRequest request(kCrowd);
  // A crowd of small faces: the blend rule would change the list entry.
  ASSERT_NO_FATAL_FAILURE(selectFaces(request, kCrowd, {0, 0, 30, 30}));
  // Runs before the case breaks the call, so that values a case puts into the record are not
  // scribbled over.
  scribbleRecord();
  // Cases may take the record's buffers away; they are put back after the
  // call.
  sFaceVRELProcParam& p = proc();
  // Saved because later checks read the network input and TearDown releases these buffers; a
  // pointer left null would break the first and lose the memory for the second.
  uint8_t* const buffers[4] = {p.mModelInput, p.mModelOutput, p.mCropRGBU8, p.mWarpRGBU8};

  Call call;
  // Copies the record, not the pixels: the planes still belong to the photograph, which therefore
  // has to live through the call.
  call.image = *photo.image();
  call.in = request.in;
  call.param = request.param;
  // The copied parameter still holds the request's pointer. Without this line a case that changes
  // the call's in-param would have no effect on the step.
  call.param.inParam = &call.in;
  call.photograph = &call.image;
  call.paramPointer = &call.param;
  call.cropBoxPointer = &call.cropBox;
  call.list = &faceList();
  // Differs from the face index 0, so a line that swapped the two indices would not match.
  call.hostIdx = 1;
  c.breakCall(call);
  uint8_t recordBefore[sizeof(sFaceVRELProcParam)];
  // Taken after the case's own changes, so the comparison shows just what the step wrote. The
  // bytes are compared raw, which covers the whole record, including fields no case names.
  std::memcpy(recordBefore, &proc(), sizeof(recordBefore));
  log.clear();
  EXPECT_EQ(runStep(*gallery, c.step, call), c.status);
  if (c.recordUntouched) {
    EXPECT_EQ(std::memcmp(&proc(), &recordBefore, sizeof(recordBefore)), 0);
    // Untouched means the blend rule did not run: 15 faces of side 30 on this photograph, an area
    // ratio of 0.03, would otherwise have set alpha to 0.2.
    EXPECT_EQ(faceList().faces[0].alpha, kListAlpha);
    EXPECT_EQ(faceList().faces[0].blendmode, 0);
  }
  // Has to stand between the call and the restoring of the pointers, since several lines print the
  // record as the step saw it.
  const std::string line = c.line(call);
  p.mModelInput = buffers[0];
  p.mModelOutput = buffers[1];
  p.mCropRGBU8 = buffers[2];
  p.mWarpRGBU8 = buffers[3];

  EXPECT_TRUE(log.has(c.level, line)) << line;
  if (std::string(c.level) == tesk::kLogLevelError) {
    // The whole error list is compared, so a second error line after the refusal fails the test as
    // well.
    EXPECT_EQ(log.messages(tesk::kLogLevelError), Messages{line});
  } else {
    EXPECT_TRUE(log.messages(tesk::kLogLevelError).empty());
  }
  // Comes after the pointers are back, because some cases set the network input's pointer to null.
  // A refused call must not have written a byte there.
  EXPECT_TRUE(modelInputUnwrittenFrom(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelPreRefusal, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the model slot and the buffer's limit ---------------------------------------------------

TEST_F(ModelPreTest, ModelSlotAboveTwoSkipsTheCrop) {
  Photograph photo(200, 150, 800);
  HostRequest request(1);
  ASSERT_NO_FATAL_FAILURE(selectFaces(request, 1, {0, 0, 60, 60}));
  sFaceVRELFaceRect crop = kSmallCrop;
  // getfaceRoi is called without the preparation before it, so the model side, slot and alignment
  // flag are set by hand.
  proc().mModelSize = kModelSide;
  // Tries both values of the flag, since it chooses between the straight and the aligned crop and
  // slot 3 has to skip either one with success, no log line and no write.
  for (const uint8_t isWarp : {0, 1}) {
    proc().isWarp = isWarp;
    proc().mModelIndex = 3;
    log.clear();
    EXPECT_EQ(gallery->getfaceRoi(photo.image(), 0, 0, &request.param, &crop, &crop, 0),
              SDK_SUCCESS);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(modelInputUnwrittenFrom(0));
  }
  // Slot 2 is still cropped.
  proc().isWarp = 0;
  // The highest slot that still crops. The loop above ended with the alignment flag at 1, so that
  // is reset first to get the straight cut.
  proc().mModelIndex = 2;
  EXPECT_EQ(gallery->getfaceRoi(photo.image(), 0, 0, &request.param, &crop, &crop, 0), SDK_SUCCESS);
  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(texts::kUnwarpModelFormat, 2, 8)));
  EXPECT_TRUE(modelInputHolds(expectedCrop(photo, crop, kModelSide, 0)));
}

TEST_F(ModelPreTest, ModelSideOf1536FillsTheWholeNetworkInput) {
  Photograph photo(200, 150, 800);
  HostRequest request(1);
  ASSERT_NO_FATAL_FAILURE(selectFaces(request, 1, {0, 0, 60, 60}));
  sFaceVRELFaceRect crop = kSmallCrop;
  proc().mModelSize = kCanvasSize;
  // 1536 x 1536 x 3 is 7,077,888 bytes, exactly the buffer's size, so the limit itself is allowed.
  // The refusal cases cover 1537, one step beyond.
  ASSERT_TRUE(rgbSquareFits(kCanvasSize, kModelBufferBytes));
  EXPECT_EQ(gallery->getFaceRoi_unwarp(photo.image(), 0, 0, &request.param, &crop, &crop, 0),
            SDK_SUCCESS);
  const std::vector<uint8_t> expected = expectedCrop(photo, crop, kCanvasSize, 0);
  // An ASSERT, because the comparison after it reads as many bytes of the network input as the
  // crop holds. Equal sizes also mean that it covers the buffer to its last byte.
  ASSERT_EQ(expected.size(), kModelBufferBytes);
  EXPECT_TRUE(modelInputHolds(expected));
}

}  // namespace
}  // namespace gallery_test
