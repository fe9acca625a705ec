// Stage one's face masks through the handle, on a stand-in segmentation
// network whose mask is one colour channel of its input, so each test paints
// the mask it wants into the photograph: which faces get a mask (paste boxes
// that share pixels, not only an edge), the threshold and softening the mask
// gets, its turn back to the photograph's orientation, where a failure stops,
// and two overlapping faces restored and pasted through their masks. Memory
// tracing is on, and every test ends with uninit's final check finding
// nothing left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "FaceSamples.h"
#include "GalleryFixture.h"
#include "MemoryTexts.h"
#include "features/faceseg/FaceSegTexts.h"
#include "features/strategy/SegmentMasksTexts.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;
using Boxes = std::vector<sFaceVRELFaceRect>;
using Messages = std::vector<std::string>;
namespace texts = vrel::segmentmasks;

constexpr int kPhotoW = 600;
constexpr int kPhotoH = 500;
constexpr int kSide = kFaceMaskSide;
// hasMask of an entry getSegmentMask has not looked at.
constexpr uint8_t kUnset = 0x5a;
// Two overlapping 256 x 256 paste boxes; a box of the mask's own size is cut
// without resampling, so its mask shows the painted pixels one to one.
constexpr sFaceVRELFaceRect kLeftBox{100, 80, 256, 256};
constexpr sFaceVRELFaceRect kRightBox{300, 80, 256, 256};

// A face list as the blur-level filter leaves it, one face per paste box,
// each mask holding the guard and hasMask unset.
std::unique_ptr<sFaceInfo> faceList(const Boxes& boxes, int orientation = 0) {
  auto list = std::make_unique<sFaceInfo>();
  std::memset(list.get(), 0, sizeof(sFaceInfo));
  list->faceNum = static_cast<int32_t>(boxes.size());
  list->orientation = orientation;
  for (size_t i = 0; i < boxes.size(); ++i) {
    sSingleFaceInfo& face = list->faces[i];
    face.id = static_cast<int32_t>(i);
    face.pasteBox = boxes[i];
    face.cropBox = boxes[i];
    std::memset(face.mask, vrel_test::kGuard, sizeof(face.mask));
    face.hasMask = kUnset;
  }
  return list;
}

bool maskUntouched(const sSingleFaceInfo& face) {
  return std::all_of(std::begin(face.mask), std::end(face.mask),
                     [](uint8_t b) { return b == vrel_test::kGuard; });
}

uint8_t maskAt(const sSingleFaceInfo& face, int row, int column) {
  return face.mask[static_cast<size_t>(row) * kSide + column];
}

// The mask positions in rows and columns [top, bottom] x [left, right] whose
// value is not `value`, as text; empty when there is none.
std::string maskOtherThan(const sSingleFaceInfo& face, int top, int bottom, int left, int right,
                          uint8_t value) {
  std::string found;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (maskAt(face, r, c) != value && found.size() < 200) {
        found += formatText("(%d,%d)=%d ", r, c, maskAt(face, r, c));
      }
    }
  }
  return found;
}

// Channel `channel` of every stored pixel in [x0, x1) x [y0, y1) set to
// `value`.
void paintChannel(Photograph& photo, int x0, int y0, int x1, int y1, uint8_t value,
                  int channel = 0) {
  const uint32_t stride = photo.image()->plane[0].stride;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) photo.bytes()[y * stride + 4 * x + channel] = value;
  }
}

class SegmentMaskTest : public LeakCheckedHandleTest {
 protected:
  // Installs the segmentation model with this body, then initialises the
  // handle with memory tracing on.
  void start(const std::string& segmentBody = vrel_test::segmentChannelBody(0)) {
    vrel_test::writeModel(models, vrel_test::kSegmentModel.fileName, segmentBody);
    ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kDebugEnableProperty, "1"));
    ASSERT_NO_FATAL_FAILURE(initHandle());
    ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
    tesk::LogPrintf::setLogStatus(kLogMask);
    gallery = static_cast<VRELFaceGallery*>(handle);
    segmentSession = control.latestSession(vrel_test::kSegmentModel.fileName);
    ASSERT_GT(segmentSession, 0);
  }

  // Runs of the segmentation session so far, failed ones included.
  int segmentRuns() const { return runsOf(segmentSession); }

  VRELFaceGallery* gallery = nullptr;
  int segmentSession = 0;
};

// ---- which faces get a mask -------------------------------------------------

struct Overlap {
  const char* name;
  Boxes boxes;
  std::vector<int> masked;  // hasMask of each face afterwards
};

void PrintTo(const Overlap& c, std::ostream* out) { *out << c.name; }

std::vector<Overlap> overlaps() {
  return {
      {"OneFace", {{100, 100, 200, 200}}, {0}},
      {"SharedVerticalEdge", {{100, 100, 100, 100}, {200, 100, 100, 100}}, {0, 0}},
      {"SharedHorizontalEdge", {{100, 100, 100, 100}, {100, 200, 100, 100}}, {0, 0}},
      {"TouchingCorners", {{100, 100, 100, 100}, {200, 200, 100, 100}}, {0, 0}},
      {"OverlapAcrossInOnePixel", {{100, 100, 100, 100}, {199, 100, 100, 100}}, {1, 1}},
      {"OverlapDownInOnePixel", {{100, 100, 100, 100}, {150, 199, 100, 100}}, {1, 1}},
      {"SideBySideAtDifferentHeights", {{100, 100, 100, 100}, {150, 250, 100, 100}}, {0, 0}},
      {"OneInsideTheOther", {{100, 100, 300, 300}, {150, 150, 50, 50}}, {1, 1}},
      // Face 0 overlaps faces 1 and 2, which do not overlap each other; face
      // 3 stands apart.
      {"OneOverlapsTwo",
       {{200, 100, 200, 100}, {100, 150, 120, 100}, {380, 150, 100, 100}, {50, 350, 100, 100}},
       {1, 1, 1, 0}},
  };
}

class SegmentMaskOverlap : public SegmentMaskTest, public ::testing::WithParamInterface<Overlap> {};

TEST_P(SegmentMaskOverlap, OnlyFacesSharingPixelsGetAMaskEachOnce) {
  const Overlap& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::kSegmentModel.body));
  Photograph photo(kPhotoW, kPhotoH, 4 * kPhotoW);
  auto list = faceList(c.boxes);

  ASSERT_EQ(gallery->getSegmentMask(photo.image(), list.get()), SDK_SUCCESS);
  int masks = 0;
  for (size_t i = 0; i < c.boxes.size(); ++i) {
    const sSingleFaceInfo& face = list->faces[i];
    EXPECT_EQ(face.hasMask, c.masked[i]) << "face " << i;
    if (c.masked[i] == 1) {
      ++masks;
      // The stand-in's mask is 255 throughout: softened, whole in the middle.
      EXPECT_EQ(maskAt(face, kSide / 2, kSide / 2), 255) << "face " << i;
      EXPECT_EQ(maskAt(face, 0, 0), 0) << "face " << i;
    } else {
      EXPECT_TRUE(maskUntouched(face)) << "face " << i;
    }
  }
  // One run per masked face; a photograph with one face never runs it.
  EXPECT_EQ(segmentRuns(), masks);
  EXPECT_EQ(log.countReading(texts::kCropLine), static_cast<size_t>(masks));
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentMaskOverlap, ::testing::ValuesIn(overlaps()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what a mask holds ------------------------------------------------------

TEST_F(SegmentMaskTest, RawValueAbove128IsFaceAndTheMaskIsSoftened) {
  ASSERT_NO_FATAL_FAILURE(start());
  Photograph photo(kPhotoW, kPhotoH, 4 * kPhotoW);
  // The left face's box: a raw 129 on its left half, 128 on its right half.
  const int split = kLeftBox.x + kSide / 2;
  paintChannel(photo, kLeftBox.x, kLeftBox.y, split, kLeftBox.y + kSide, 129);
  paintChannel(photo, split, kLeftBox.y, kLeftBox.x + kSide, kLeftBox.y + kSide, 128);
  auto list = faceList({kLeftBox, kRightBox});

  ASSERT_EQ(gallery->getSegmentMask(photo.image(), list.get()), SDK_SUCCESS);
  const sSingleFaceInfo& face = list->faces[0];
  ASSERT_EQ(face.hasMask, 1);
  // 255 wherever the two blurs (14 pixels each way) see only the face half
  // inside the 16-pixel frame, 0 wherever they see only the background half.
  EXPECT_EQ(maskOtherThan(face, 30, kSide - 31, 30, kSide / 2 - 15, 255), "");
  EXPECT_EQ(maskOtherThan(face, 0, kSide - 1, kSide / 2 + 14, kSide - 1, 0), "");
  EXPECT_EQ(maskOtherThan(face, 0, 1, 0, kSide - 1, 0), "");
  EXPECT_EQ(maskOtherThan(face, kSide - 2, kSide - 1, 0, kSide - 1, 0), "");
  EXPECT_EQ(maskOtherThan(face, 0, kSide - 1, 0, 1, 0), "");
  // The fade: rising across the frame's edge and the half's edge.
  EXPECT_GT(maskAt(face, kSide / 2, 2), 0);
  EXPECT_LT(maskAt(face, kSide / 2, 29), 255);
  EXPECT_GT(maskAt(face, kSide / 2, kSide / 2 + 13), 0);
  EXPECT_LT(maskAt(face, kSide / 2, kSide / 2 - 14), 255);
}

// A mark painted on the upper left quarter of the stored box ends on the
// upper left quarter of the mask at every orientation: the crop turned the
// box upright for the network, and the mask is turned back (90: a quarter
// turn counter-clockwise, 270: clockwise).
class SegmentMaskTurn : public SegmentMaskTest, public ::testing::WithParamInterface<int> {};

TEST_P(SegmentMaskTurn, MaskIsInThePhotographsOwnOrientation) {
  const int orientation = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  Photograph photo(kPhotoW, kPhotoH, 4 * kPhotoW);
  paintChannel(photo, 0, 0, kPhotoW, kPhotoH, 0);
  paintChannel(photo, kLeftBox.x + 20, kLeftBox.y + 20, kLeftBox.x + 121, kLeftBox.y + 121, 255);
  // The marked face last, so that the network's last input is its crop.
  auto list = faceList({kRightBox, kLeftBox}, orientation);

  ASSERT_EQ(gallery->getSegmentMask(photo.image(), list.get()), SDK_SUCCESS);
  const sSingleFaceInfo& face = list->faces[1];
  ASSERT_EQ(face.hasMask, 1);
  EXPECT_EQ(maskOtherThan(face, 34, 106, 34, 106, 255), "");
  EXPECT_EQ(maskAt(face, 70, 185), 0);   // upper right
  EXPECT_EQ(maskAt(face, 185, 70), 0);   // lower left
  EXPECT_EQ(maskAt(face, 185, 185), 0);  // lower right

  // The network saw the box upright, the mark at its upright place.
  std::vector<uint8_t> crop;
  ASSERT_TRUE(control.lastInput(segmentSession, 0, &crop));
  ASSERT_EQ(crop.size(), static_cast<size_t>(3) * kSide * kSide);
  const auto redAt = [&](int x, int y) {
    const Point u = uprightFromStored(x, y, orientation, kSide, kSide);
    return crop[3 * (static_cast<size_t>(u.y) * kSide + u.x)];
  };
  EXPECT_EQ(redAt(70, 70), 255);
  EXPECT_EQ(redAt(185, 70), 0);
  EXPECT_EQ(redAt(70, 185), 0);
}

INSTANTIATE_TEST_SUITE_P(Orientations, SegmentMaskTurn, ::testing::Values(0, 90, 180, 270));

// ---- failures ---------------------------------------------------------------

struct Failure {
  const char* name;
  std::string segmentBody;
  ImageFormatType format;
  Boxes boxes;
  int status;
  std::vector<int> masked;  // hasMask afterwards, kUnset for a face left as it was
  Messages errors;
  int runs;
};

void PrintTo(const Failure& c, std::ostream* out) { *out << c.name; }

std::vector<Failure> failures() {
  const std::string body = vrel_test::segmentChannelBody(0);
  const sFaceVRELFaceRect a{50, 50, 100, 100};
  const sFaceVRELFaceRect b{120, 50, 100, 100};  // overlaps a
  const sFaceVRELFaceRect outside{200, 50, 450, 100};  // overlaps b, past the right edge
  const sFaceVRELFaceRect c{500, 100, 50, 50};   // overlaps outside only
  const sFaceVRELFaceRect apart{50, 300, 100, 100};
  return {
      {"FormatOfAFaceToMask", body, kTwoPlaneFormat, {a, b}, SDK_ERR_UNSUPPORT, {kUnset, kUnset},
       {formatText(texts::kWrongFormatFormat, 5)}, 0},
      // The format matters only once a face needs a mask.
      {"FormatWithoutOverlap", body, kTwoPlaneFormat, {a, apart}, SDK_SUCCESS, {0, 0}, {}, 0},
      {"CropOfTheThirdFace", body, kRgbaFormat, {a, b, outside, c}, SDK_INVALID_ARGUMENT_ERR,
       {1, 1, kUnset, kUnset},
       {formatText(texts::kCropFailedFormat, "SDK_INVALID_ARGUMENT_ERR")}, 2},
      {"NetworkOnTheSecondFace", vrel_test::segmentFailingBody(0, 2, 7), kRgbaFormat,
       {a, b, {60, 60, 100, 100}}, SDK_PROCESS_ERROR, {1, kUnset, kUnset},
       {vrel::faceseg::kRunFailedLine, formatText(texts::kNetworkFailedFormat, "SDK_PROCESS_ERROR")},
       2},
  };
}

class SegmentMaskFailure : public SegmentMaskTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(SegmentMaskFailure, FirstFailureStopsTheListAndKeepsTheMasksBeforeIt) {
  const Failure& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(c.segmentBody));
  Photograph photo(kPhotoW, kPhotoH, 4 * kPhotoW);
  paintChannel(photo, 0, 0, kPhotoW, kPhotoH, 255);
  photo.image()->format = c.format;
  auto list = faceList(c.boxes);
  log.clear();

  EXPECT_EQ(gallery->getSegmentMask(photo.image(), list.get()), c.status);
  EXPECT_EQ(log.messages(tesk::kLogLevelError), c.errors);
  EXPECT_EQ(segmentRuns(), c.runs);
  for (size_t i = 0; i < c.boxes.size(); ++i) {
    const sSingleFaceInfo& face = list->faces[i];
    EXPECT_EQ(face.hasMask, c.masked[i]) << "face " << i;
    if (c.masked[i] == 1) {
      EXPECT_EQ(maskAt(face, kSide / 2, kSide / 2), 255) << "face " << i;
    } else {
      EXPECT_TRUE(maskUntouched(face)) << "face " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentMaskFailure, ::testing::ValuesIn(failures()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegmentMaskTest, EmptyListReturnsAtOnceWithoutLookingAtThePhotograph) {
  ASSERT_NO_FATAL_FAILURE(start());
  Photograph photo(kPhotoW, kPhotoH, 4 * kPhotoW);
  photo.image()->format = kTwoPlaneFormat;
  const size_t journal = control.journal().size();
  for (int faceNum : {0, -1}) {
    auto list = faceList({kLeftBox, kRightBox});
    list->faceNum = faceNum;
    const auto before = std::make_unique<sFaceInfo>(*list);
    log.clear();
    EXPECT_EQ(gallery->getSegmentMask(photo.image(), list.get()), SDK_SUCCESS) << faceNum;
    EXPECT_EQ(gallery->getSegmentMask(nullptr, list.get()), SDK_SUCCESS) << faceNum;
    EXPECT_EQ(std::memcmp(list.get(), before.get(), sizeof(sFaceInfo)), 0) << faceNum;
    EXPECT_EQ(log.lines(), std::vector<std::string>{}) << faceNum;
  }
  EXPECT_EQ(control.journal().size(), journal);
}

// ---- end to end -------------------------------------------------------------

// Two faces whose paste boxes share a stripe: the photograph's R channel
// marks each face's own part as face and the shared stripe as background, so
// each restored patch (one colour) is laid in over its own part only and the
// stripe keeps the photograph, where without masks the first patch would
// cover it.
TEST_F(SegmentMaskTest, OverlappingFacesArePastedThroughTheirMasks) {
  constexpr uint8_t kFill[4] = {30, 140, 220, 255};
  constexpr int kStripeLeft = 272;
  constexpr int kStripeRight = 328;
  vrel_test::writeModel(models, vrel_test::kRestoreModel.fileName,
                        vrel_test::restoreFillBody(kFill[0], kFill[1], kFill[2]));
  ASSERT_NO_FATAL_FAILURE(start());
  Photograph input(kPhotoW, kPhotoH, 4 * kPhotoW);
  Photograph output(kPhotoW, kPhotoH, 4 * kPhotoW, 0, 2);
  paintChannel(input, 0, 0, kPhotoW, kPhotoH, 200);
  paintChannel(input, kStripeLeft, 0, kStripeRight, kPhotoH, 60);
  HostRequest request(2);
  request.faces[0] = frontalFace(1, 250, 250, 4);
  request.faces[1] = frontalFace(2, 350, 250, 4);
  request.in.scale = 1.0f;

  const sFaceVRELGalleryOutParam* record = processToEnd(request, input);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, 2);
  EXPECT_EQ(segmentRuns(), 2);
  const sFaceVRELGalleryOutFace& left = record->faces[0];
  const sFaceVRELGalleryOutFace& right = record->faces[1];
  EXPECT_EQ(left.hasMask, 1);
  EXPECT_EQ(right.hasMask, 1);
  // The boxes the stripe was painted for: 156 x 158, overlapping in
  // [272, 328).
  const sFaceVRELFaceRect leftBox{172, 154, 156, 158};
  const sFaceVRELFaceRect rightBox{272, 154, 156, 158};
  ASSERT_EQ(std::memcmp(&left.pasteBox, &leftBox, sizeof(leftBox)), 0);
  ASSERT_EQ(std::memcmp(&right.pasteBox, &rightBox, sizeof(rightBox)), 0);

  ASSERT_EQ(vrelPasteImageGallery(handle, input.image(), output.image(), request.results()),
            SDK_SUCCESS);
  const auto pixel = [](Photograph& photo, int x, int y) {
    return &photo.bytes()[4 * (static_cast<size_t>(y) * kPhotoW + x)];
  };
  // Counts of pixels against expectation: the patch colour where a mask is
  // whole (a mask pixel is 255 30 mask pixels, about 18 photograph pixels,
  // inside its frame and the stripe's edge), the photograph where both masks
  // are 0 (the stripe less the 14-mask-pixel fade of each side) and outside
  // both boxes.
  int wrongFill = 0;
  int wrongKept = 0;
  for (int y = 0; y < kPhotoH; ++y) {
    for (int x = 0; x < kPhotoW; ++x) {
      const bool inRows = y >= 176 && y <= 290;
      const bool filled = inRows && ((x >= 195 && x <= 258) || (x >= 340 && x <= 405));
      const bool kept = (x >= 285 && x <= 315) || x < leftBox.x ||
                        x >= rightBox.x + rightBox.w || y < leftBox.y ||
                        y >= leftBox.y + leftBox.h;
      if (filled && std::memcmp(pixel(output, x, y), kFill, 4) != 0) ++wrongFill;
      if (kept && std::memcmp(pixel(output, x, y), pixel(input, x, y), 4) != 0) ++wrongKept;
    }
  }
  EXPECT_EQ(wrongFill, 0);
  EXPECT_EQ(wrongKept, 0);
  finishPhotograph(request);
}

}  // namespace
}  // namespace gallery_test
