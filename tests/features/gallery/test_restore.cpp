// Photographs restored end to end through the exported entries: init,
// process, paste, release-memory, uninit, on stand-in networks whose
// restoration output each test chooses (one colour, two halves, the network
// input itself, runs that fail). Memory tracing is on in every test, and
// each ends with the final leak check of its uninit.
//
// What the pixels must be follows from the pipeline's rules: the network's
// output turned back to the photograph's orientation, resized to the paste
// box at output scale (the resize bytes come from the kernel itself, called
// through the pipeline's kernel header), stored as RGBA with opaque alpha,
// and laid into the output photograph with a feathered border of 5% of the
// paste box's width, inside which the patch is copied as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "FaceSamples.h"
#include "GalleryFixture.h"
#include "MemoryTexts.h"
#include "common/utils/PipelineKernels.h"
#include "features/GalleryTexts.h"
#include "features/gfpgan/GFPGANTexts.h"

namespace gallery_test {
namespace {

using Bytes = std::vector<uint8_t>;
using vrel_test::formatText;

constexpr int kModelSide = 1024;
constexpr size_t kModelBytes = static_cast<size_t>(kModelSide) * kModelSide * 3;
constexpr uint32_t kProcessCancelId = 2;

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kFill = {30, 140, 220};

// ---- references -------------------------------------------------------------

// A square RGB image of side d in the photograph's stored orientation, from
// its upright picture: stored pixel (x, y) lies upright at (x, y) for 0,
// (d-1-y, x) for 90, (d-1-x, d-1-y) for 180 and (y, d-1-x) for 270.
Bytes storedFromUprightImage(const Bytes& upright, int d, int orientation) {
  Bytes stored(upright.size());
  for (int y = 0; y < d; ++y) {
    for (int x = 0; x < d; ++x) {
      const Point u = uprightFromStored(x, y, orientation, d, d);
      std::memcpy(&stored[3 * (static_cast<size_t>(y) * d + x)],
                  &upright[3 * (static_cast<size_t>(u.y) * d + u.x)], 3);
    }
  }
  return stored;
}

// The RGBA patch a face of patch size W x H gets from an n x n RGB network
// result that covers its paste box whole: resized by the area kernel (a copy
// at equal sizes), opaque alpha.
Bytes patchFrom(const Bytes& rgb, int n, int W, int H) {
  Bytes resized(static_cast<size_t>(3) * W * H);
  EXPECT_EQ(vrel::kernels::resizeRgbArea(rgb.data(), resized.data(), n, n, W, H, 3 * n, 3 * W),
            SDK_SUCCESS);
  Bytes rgba(static_cast<size_t>(4) * W * H);
  for (size_t i = 0; i < static_cast<size_t>(W) * H; ++i) {
    std::memcpy(&rgba[4 * i], &resized[3 * i], 3);
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

// Where a face's patch goes in the output photograph: its origin at the
// scaled paste box, its size, and the feather border from the unscaled
// paste-box width.
struct PatchPlace {
  int x, y, w, h, border;
  const uint8_t* patch;
};

PatchPlace placeOf(const sFaceVRELGalleryOutFace& face, float scale) {
  return PatchPlace{static_cast<int>(scale * static_cast<float>(face.pasteBox.x)),
                    static_cast<int>(scale * static_cast<float>(face.pasteBox.y)),
                    face.pasteRegionW,
                    face.pasteRegionH,
                    static_cast<int>(face.pasteBox.w * 0.05),
                    face.patch};
}

std::vector<PatchPlace> placesOf(const sFaceVRELGalleryOutParam& record,
                                 const std::vector<int>& faces) {
  std::vector<PatchPlace> places;
  for (int i : faces) places.push_back(placeOf(record.faces[i], record.scale));
  return places;
}

std::string pixelText(const uint8_t* p) {
  return formatText("(%d, %d, %d, %d)", p[0], p[1], p[2], p[3]);
}

// The first pixel where the output photograph is not the input with the
// patches laid in, described; empty when there is none. Inside a patch's
// feathered border the patch pixel is copied; on the border each byte lies
// between the input's and the patch's; everywhere else the input stays.
std::string pasteMismatch(Photograph& input, Photograph& output,
                          const std::vector<PatchPlace>& places) {
  const Image& image = *input.image();
  const uint32_t stride = image.plane[0].stride;
  for (int y = 0; y < static_cast<int>(image.height); ++y) {
    for (int x = 0; x < static_cast<int>(image.width); ++x) {
      const uint8_t* in = &input.bytes()[y * stride + 4 * x];
      const uint8_t* out = &output.bytes()[y * stride + 4 * x];
      const auto where = [&](const std::string& what) {
        return formatText("pixel (%d, %d): output %s, input %s, ", x, y, pixelText(out).c_str(),
                          pixelText(in).c_str()) +
               what;
      };
      const PatchPlace* place = nullptr;
      for (const PatchPlace& p : places) {
        if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) place = &p;
      }
      if (place == nullptr) {
        if (std::memcmp(in, out, 4) != 0) return where("outside every patch");
        continue;
      }
      const int r = y - place->y;
      const int c = x - place->x;
      const uint8_t* patch = place->patch + 4 * (static_cast<size_t>(r) * place->w + c);
      const int b = place->border;
      const bool inner = r >= b && r < place->h - b && c >= b && c < place->w - b;
      for (int k = 0; k < 4; ++k) {
        const bool fits =
            inner ? out[k] == patch[k]
                  : out[k] >= std::min(in[k], patch[k]) && out[k] <= std::max(in[k], patch[k]);
        if (!fits) {
          return where(formatText("patch %s %s", pixelText(patch).c_str(),
                                  inner ? "inside the border" : "on the border"));
        }
      }
    }
  }
  return "";
}

// The first byte where two images differ, described; empty when equal.
std::string firstDifference(const Bytes& actual, const Bytes& expected) {
  if (actual.size() != expected.size()) {
    return formatText("%zu bytes, expected %zu", actual.size(), expected.size());
  }
  const auto at = std::mismatch(actual.begin(), actual.end(), expected.begin());
  if (at.first == actual.end()) return "";
  return formatText("byte %td: %d, expected %d", at.first - actual.begin(), *at.first, *at.second);
}

Bytes patchBytes(const sFaceVRELGalleryOutFace& face) {
  if (face.patch == nullptr) return {};
  return Bytes(face.patch,
               face.patch + static_cast<size_t>(4) * face.pasteRegionW * face.pasteRegionH);
}

Bytes filledPatch(Rgb colour, int W, int H) {
  Bytes rgba(static_cast<size_t>(4) * W * H);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = 255;
  }
  return rgba;
}

bool boxHolds(const sFaceVRELFaceRect& box, int32_t x, int32_t y) {
  return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

// Whether the paste box covers all eight points of the host face.
bool boxHoldsFace(const sFaceVRELFaceRect& box, const sFaceVRELGalleryInFace& face) {
  for (int i = 0; i < 16; i += 2) {
    if (!boxHolds(box, face.landmarks[i], face.landmarks[i + 1])) return false;
  }
  return true;
}

int requestCancel(void* handle) {
  uint8_t one = 1;
  uint32_t id = kProcessCancelId;
  return vrelSetParamGallery(handle, &one, &id);
}

// ---- fixture ----------------------------------------------------------------

class RestoreTest : public LeakCheckedHandleTest {
 protected:
  // Installs a restoration model with this body (and another blur grader,
  // when one is given), then initialises the handle with memory tracing on.
  void start(const std::string& restoreBody, const vrel_test::StandinModel* blur = nullptr) {
    vrel_test::writeModel(models, vrel_test::kRestoreModel.fileName, restoreBody);
    if (blur != nullptr) vrel_test::writeModel(models, *blur);
    ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kDebugEnableProperty, "1"));
    ASSERT_NO_FATAL_FAILURE(initHandle());
    ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
    // Init took the debug property's value as the log mask.
    tesk::LogPrintf::setLogStatus(kLogMask);
    restoreSession = control.latestSession(vrel_test::kRestoreModel.fileName);
    ASSERT_GT(restoreSession, 0);
  }

  int restoreRuns() const { return runsOf(restoreSession); }

  // The photograph processed to its end with `faceNum` faces chosen, all of
  // them restored in one call: its results record, or null (and a failure).
  const sFaceVRELGalleryOutParam* restored(HostRequest& request, Photograph& photograph,
                                           int faceNum) {
    const sFaceVRELGalleryOutParam* record = processToEnd(request, photograph);
    if (record == nullptr) return nullptr;
    EXPECT_EQ(request.in.processedFaceNum, faceNum);
    EXPECT_EQ(request.in.allFaceProcessed, 1);
    EXPECT_EQ(gl_processState.load(), SDK_SUCCESS);
    EXPECT_EQ(record->faceNum, faceNum);
    return record->faceNum == faceNum ? record : nullptr;
  }

  int paste(HostRequest& request, Photograph& input, Photograph& output) {
    return vrelPasteImageGallery(handle, input.image(), output.image(), request.results());
  }

  // While the hook is set, each restoration run copies the network input as
  // the crop step left it (before the pre-blur) into `crops`.
  void keepCrops() {
    control.setRunHook([this](int session, int) {
      if (session == restoreSession) {
        crops.emplace_back(gl_procParam[0].mModelInput, gl_procParam[0].mModelInput + kModelBytes);
      }
    });
  }

  int restoreSession = 0;
  std::vector<Bytes> crops;
};

// Three faces of one size side by side in a 600 x 600 photograph; their
// paste boxes (162 pixels wide) do not touch, so none needs a mask.
void putThreeFaces(HostRequest& request) {
  for (int k = 0; k < 3; ++k) request.faces[k] = frontalFace(61 + k, 100 + 200 * k, 300, 4);
  request.in.scale = 1.0f;
}

// ---- tests ------------------------------------------------------------------

TEST_F(RestoreTest, FillColourIsPastedInsideTheFeatheredBorderAndTheRestStaysAsInput) {
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::restoreFillBody(kFill.r, kFill.g, kFill.b)));
  Photograph input(600, 600, 2400);
  Photograph output(600, 600, 2400, 0, 2);
  const Bytes inputBytes = input.bytes();
  HostRequest request(1);
  request.faces[0] = frontalFace(41, 300, 300, 5);
  request.in.scale = 1.0f;

  const sFaceVRELGalleryOutParam* record = restored(request, input, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(request.faces[0].processed, 1);
  EXPECT_EQ(record->processCanceled, 0);
  EXPECT_EQ(restoreRuns(), 1);
  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kProcessExitFormat, 1)));
  const sFaceVRELGalleryOutFace& face = record->faces[0];
  // Eye-to-mouth height 55 of 600 rows: size factor 3.544, a box of 194
  // around the centre (300, 303) lifted by 121; the odd left edge 203 is
  // made even.
  EXPECT_EQ(face.pasteBox.x, 204);
  EXPECT_EQ(face.pasteBox.y, 182);
  EXPECT_EQ(face.pasteBox.w, 194);
  EXPECT_EQ(face.pasteBox.h, 194);
  EXPECT_EQ(face.isWarp, 0);
  EXPECT_EQ(face.channel, 4);
  ASSERT_EQ(face.pasteRegionW, 194);
  ASSERT_EQ(face.pasteRegionH, 194);
  EXPECT_EQ(firstDifference(patchBytes(face), filledPatch(kFill, 194, 194)), "");
  EXPECT_EQ(firstDifference(input.bytes(), inputBytes), "");  // processing never writes it

  ASSERT_EQ(paste(request, input, output), SDK_SUCCESS);
  EXPECT_EQ(face.pasted, 1);
  EXPECT_EQ(record->allFacePasted, 1);
  EXPECT_EQ(pasteMismatch(input, output, placesOf(*record, {0})), "");
  // The border's outer ring keeps the input: its weight is 0 there.
  const size_t corner = 4 * (static_cast<size_t>(182) * 600 + 204);
  EXPECT_EQ(std::memcmp(&output.bytes()[corner], &inputBytes[corner], 4), 0);
  finishPhotograph(request);
}

// Blend mode 1 comes from the blur-level filter for the blurriest grade,
// with alpha 0.3 (a = 38): the patch is the network output (here the
// pre-blurred crop itself) blended with the unblurred crop, and no blurred
// copy is fused in afterwards. Alpha 0 with blend mode 1 cannot be reached
// through the handle: the filter's alpha is at least 0.3 and the small-face
// rule's at least 0.2. A paste box of 256 at scale 4 gives a 1024 x 1024
// patch, which the resize leaves as it is.
TEST_F(RestoreTest, BlendModeOneMixesTheNetworkOutputWithTheUnblurredCrop) {
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::kRestoreModel.body, &vrel_test::kBlurriestBlurModel));
  keepCrops();
  Photograph input(700, 644, 2800);
  HostRequest request(1);
  // Eye-to-mouth height 77 of 644 rows: size factor 3.329, box 256.
  request.faces[0] = frontalFace(41, 350, 322, 7);
  request.in.scale = 4.0f;

  const sFaceVRELGalleryOutParam* record = restored(request, input, 1);
  ASSERT_NE(record, nullptr);
  const sSingleFaceInfo& entry = static_cast<VRELFaceGallery*>(handle)->faceInfo().faces[0];
  EXPECT_EQ(entry.blendmode, 1);
  EXPECT_EQ(entry.alpha, 0.3f);
  const sFaceVRELGalleryOutFace& face = record->faces[0];
  EXPECT_EQ(face.pasteBox.w, 256);
  EXPECT_EQ(face.pasteBox.h, 256);
  ASSERT_EQ(face.pasteRegionW, kModelSide);
  ASSERT_EQ(face.pasteRegionH, kModelSide);

  ASSERT_EQ(crops.size(), 1u);
  Bytes blurred;
  ASSERT_TRUE(control.lastInput(restoreSession, 0, &blurred));
  ASSERT_EQ(blurred.size(), kModelBytes);
  ASSERT_FALSE(blurred == crops[0]);  // the network saw the pre-blurred crop
  const int a = 38;                   // trunc(0.3 x 128)
  Bytes mixed(kModelBytes);
  for (size_t i = 0; i < kModelBytes; ++i) {
    mixed[i] = static_cast<uint8_t>((a * blurred[i] + (128 - a) * crops[0][i] + 64) >> 7);
  }
  EXPECT_EQ(firstDifference(patchBytes(face), patchFrom(mixed, kModelSide, kModelSide, kModelSide)),
            "");
  finishPhotograph(request);
}

// The photograph is stored turned by its orientation: its face, upright at
// (200, 250), is recorded at the turned place, and the photograph is one
// colour left of the face's upright centre line and another right of it. The
// network sees the crop upright; its output (one colour on its left half,
// another on its right) comes back turned into the stored orientation, and
// the patch lands on the face.
class RestoreTurnedTest : public RestoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreTurnedTest, FaceIsCroppedUprightAndPastedBackTurnedOnItsPlace) {
  const int orientation = GetParam();
  constexpr int kSide = 600;
  constexpr int kHalf = kModelSide / 2;
  constexpr Rgb kLeftOut = {250, 20, 20};
  constexpr Rgb kRightOut = {20, 20, 250};
  constexpr uint8_t kLeftIn[4] = {200, 180, 40, 255};
  constexpr uint8_t kRightIn[4] = {40, 90, 160, 255};
  constexpr int kCentreX = 200;

  Bytes row(3 * kModelSide);
  for (int x = 0; x < kModelSide; ++x) {
    const Rgb& c = x < kHalf ? kLeftOut : kRightOut;
    row[3 * x] = c.r;
    row[3 * x + 1] = c.g;
    row[3 * x + 2] = c.b;
  }
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::restorePatternBody(row)));
  keepCrops();

  Photograph input(kSide, kSide, 4 * kSide);
  Photograph output(kSide, kSide, 4 * kSide, 0, 2);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The pixel's upright column.
      const Point u = uprightFromStored(x, y, orientation, kSide, kSide);
      std::memcpy(&input.bytes()[4 * (static_cast<size_t>(y) * kSide + x)],
                  u.x < kCentreX ? kLeftIn : kRightIn, 4);
    }
  }
  HostRequest request(1);
  request.faces[0] = turnedFace(frontalFace(41, kCentreX, 250, 5), orientation, kSide, kSide);
  request.in.orientation = orientation;
  request.in.scale = 1.0f;

  const sFaceVRELGalleryOutParam* record = restored(request, input, 1);
  ASSERT_NE(record, nullptr);
  const sFaceVRELGalleryOutFace& face = record->faces[0];
  EXPECT_TRUE(boxHoldsFace(face.pasteBox, request.faces[0]))
      << face.pasteBox.x << "," << face.pasteBox.y << "," << face.pasteBox.w << ","
      << face.pasteBox.h;

  // The crop is upright: the first colour on its left, the second on its
  // right, top and bottom alike.
  ASSERT_EQ(crops.size(), 1u);
  for (int y : {100, 512, 923}) {
    EXPECT_EQ(std::memcmp(&crops[0][3 * (static_cast<size_t>(y) * kModelSide + 100)], kLeftIn, 3),
              0)
        << "row " << y;
    EXPECT_EQ(std::memcmp(&crops[0][3 * (static_cast<size_t>(y) * kModelSide + 923)], kRightIn, 3),
              0)
        << "row " << y;
  }

  Bytes upright;
  for (int y = 0; y < kModelSide; ++y) upright.insert(upright.end(), row.begin(), row.end());
  const Bytes expected = patchFrom(storedFromUprightImage(upright, kModelSide, orientation),
                                   kModelSide, face.pasteRegionW, face.pasteRegionH);
  EXPECT_EQ(face.pasteRegionW, face.pasteBox.w);
  EXPECT_EQ(face.pasteRegionH, face.pasteBox.h);
  EXPECT_EQ(firstDifference(patchBytes(face), expected), "");

  ASSERT_EQ(paste(request, input, output), SDK_SUCCESS);
  EXPECT_EQ(pasteMismatch(input, output, placesOf(*record, {0})), "");
  finishPhotograph(request);
}

INSTANTIATE_TEST_SUITE_P(Orientations, RestoreTurnedTest, ::testing::Values(0, 90, 180, 270),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Turned" + std::to_string(info.param);
                         });

// Camera mode 1: the faces are restored in the half-size copy, their records
// halved, and the patches at scale 2 are pasted into the full-size output,
// which paste fills by copying the input.
TEST_F(RestoreTest, CameraModeOneRestoresAtHalfSizeAndPastesAtScaleTwo) {
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::restoreFillBody(kFill.r, kFill.g, kFill.b)));
  Photograph input(600, 600, 2400);
  Photograph output(600, 600, 2400, 0, 2);
  HostRequest request(1);
  request.faces[0] = frontalFace(41, 300, 300, 6);
  request.in.cameraMode = 1;
  request.in.scale = 2.0f;

  const sFaceVRELGalleryOutParam* record = restored(request, input, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->cameraMode, 1);
  EXPECT_EQ(record->scale, 2.0f);
  // The host's record, halved, then marked restored.
  sFaceVRELGalleryInFace half = frontalFace(41, 150, 150, 3);
  half.processed = 1;
  EXPECT_TRUE(sameFace(request.faces[0], half));
  const sFaceVRELGalleryOutFace& face = record->faces[0];
  // The box is found in the half-size photograph.
  EXPECT_TRUE(boxHoldsFace(face.pasteBox, half));
  EXPECT_LE(face.pasteBox.x + face.pasteBox.w, 298);
  EXPECT_LE(face.pasteBox.y + face.pasteBox.h, 298);
  ASSERT_EQ(face.pasteRegionW, 2 * face.pasteBox.w);
  ASSERT_EQ(face.pasteRegionH, 2 * face.pasteBox.h);
  EXPECT_EQ(
      firstDifference(patchBytes(face), filledPatch(kFill, face.pasteRegionW, face.pasteRegionH)),
      "");

  ASSERT_EQ(paste(request, input, output), SDK_SUCCESS);
  EXPECT_EQ(pasteMismatch(input, output, placesOf(*record, {0})), "");
  finishPhotograph(request);
}

// A host may fill only the record's width and height and plane 0's stride
// and data. Such a photograph is graded, cropped, masked, restored and pasted
// exactly like the same photograph with the plane's width, height, scanline
// and size filled, in either camera mode. The two faces overlap, so both get
// a mask (the R channel of the segmentation crop), and the one-colour patches
// are blended through them with the output's pixels.
TEST_F(RestoreTest, PhotographWithoutPlaneSizesIsRestoredLikeOneWithThem) {
  vrel_test::writeModel(models, vrel_test::kSegmentModel.fileName,
                        vrel_test::segmentChannelBody(0));
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::restoreFillBody(kFill.r, kFill.g, kFill.b)));
  const int blurSession = control.latestSession(vrel_test::kBlurModel.fileName);
  const int segmentSession = control.latestSession(vrel_test::kSegmentModel.fileName);
  struct Outcome {
    std::vector<sFaceVRELFaceRect> boxes;
    std::vector<Bytes> masks;
    Bytes blurInput, segmentInput, restoreInput, output;
  };
  const auto restore = [&](int cameraMode, bool planeSizes) {
    Outcome outcome;
    Photograph input(600, 600, 2400, 0, 7);
    Photograph output(600, 600, 2400, 0, 8);
    if (!planeSizes) {
      input.dropPlaneSizes();
      output.dropPlaneSizes();
    }
    HostRequest request(2);
    request.faces[0] = frontalFace(1, 240, 300, 6);
    request.faces[1] = frontalFace(2, 360, 300, 6);
    request.in.cameraMode = cameraMode;
    request.in.scale = cameraMode == 1 ? 2.0f : 1.0f;
    const sFaceVRELGalleryOutParam* record = restored(request, input, 2);
    if (record == nullptr) return outcome;
    for (int i = 0; i < 2; ++i) {
      const sFaceVRELGalleryOutFace& face = record->faces[i];
      EXPECT_EQ(face.hasMask, 1) << "face " << i;
      outcome.boxes.push_back(face.pasteBox);
      outcome.masks.emplace_back(face.mask, face.mask + kFaceMaskBytes);
    }
    EXPECT_TRUE(control.lastInput(blurSession, 0, &outcome.blurInput));
    EXPECT_TRUE(control.lastInput(segmentSession, 0, &outcome.segmentInput));
    EXPECT_TRUE(control.lastInput(restoreSession, 0, &outcome.restoreInput));
    EXPECT_EQ(paste(request, input, output), SDK_SUCCESS);
    EXPECT_EQ(record->faces[0].pasted, 1);
    EXPECT_EQ(record->faces[1].pasted, 1);
    outcome.output = output.bytes();
    finishPhotograph(request);
    return outcome;
  };
  for (int cameraMode : {0, 1}) {
    SCOPED_TRACE(cameraMode);
    const Outcome filled = restore(cameraMode, true);
    const Outcome bare = restore(cameraMode, false);
    ASSERT_EQ(filled.boxes.size(), 2u);
    ASSERT_EQ(bare.boxes.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(std::memcmp(&bare.boxes[i], &filled.boxes[i], sizeof(sFaceVRELFaceRect)), 0);
      EXPECT_EQ(firstDifference(bare.masks[i], filled.masks[i]), "");
    }
    EXPECT_EQ(firstDifference(bare.blurInput, filled.blurInput), "");
    EXPECT_EQ(firstDifference(bare.segmentInput, filled.segmentInput), "");
    EXPECT_EQ(firstDifference(bare.restoreInput, filled.restoreInput), "");
    EXPECT_EQ(firstDifference(bare.output, filled.output), "");
  }
}

// A cancel requested from inside the first face's network run stops the call
// after that face; the same param again resumes without stage one and
// restores the other two.
TEST_F(RestoreTest, CancelDuringAFaceStopsAfterItAndTheSameParamResumes) {
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::restoreFillBody(kFill.r, kFill.g, kFill.b)));
  int requests = 0;
  control.setRunHook([&](int session, int run) {
    if (session == restoreSession && run == 1) {
      EXPECT_EQ(requestCancel(handle), SDK_SUCCESS);
      ++requests;
    }
  });
  Photograph input(600, 600, 2400);
  Photograph output(600, 600, 2400, 0, 2);
  HostRequest request(3);
  putThreeFaces(request);

  ASSERT_EQ(process(request, input), SDK_SUCCESS);
  EXPECT_EQ(requests, 1);
  const sFaceVRELGalleryOutParam* record = request.results();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, 3);
  EXPECT_EQ(request.in.faceInfoReady, 1);
  EXPECT_EQ(request.in.processedFaceNum, 1);
  EXPECT_EQ(request.in.allFaceProcessed, 0);
  EXPECT_EQ(record->processCanceled, 1);
  EXPECT_EQ(gl_processCancel.load(), 1);
  EXPECT_EQ(restoreRuns(), 1);
  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kProcessSuspendFormat, 1)));
  EXPECT_NE(record->faces[0].patch, nullptr);
  EXPECT_EQ(record->faces[1].patch, nullptr);
  EXPECT_EQ(record->faces[2].patch, nullptr);
  EXPECT_EQ(request.faces[0].processed, 1);
  EXPECT_EQ(request.faces[1].processed, 0);
  const uint8_t* firstPatch = record->faces[0].patch;
  const int blurRuns = runsOf(control.latestSession(vrel_test::kBlurModel.fileName));
  EXPECT_EQ(blurRuns, 3);

  ASSERT_EQ(process(request, input), SDK_SUCCESS);
  EXPECT_EQ(requests, 1);
  ASSERT_EQ(request.results(), record);
  EXPECT_EQ(request.in.processedFaceNum, 3);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(record->processCanceled, 0);
  EXPECT_EQ(gl_processCancel.load(), 0);
  EXPECT_EQ(restoreRuns(), 3);
  EXPECT_EQ(runsOf(control.latestSession(vrel_test::kBlurModel.fileName)), blurRuns);
  EXPECT_EQ(record->faces[0].patch, firstPatch);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(request.faces[k].processed, 1);
    EXPECT_EQ(firstDifference(
                  patchBytes(record->faces[k]),
                  filledPatch(kFill, record->faces[k].pasteRegionW, record->faces[k].pasteRegionH)),
              "");
  }

  ASSERT_EQ(paste(request, input, output), SDK_SUCCESS);
  EXPECT_EQ(pasteMismatch(input, output, placesOf(*record, {0, 1, 2})), "");
  finishPhotograph(request);
}

// The network failing from its second run on: the first call restores face
// 0 and stops at face 1 with the failure in the process state; a retry
// tries face 1 again (and only it) and stops there again. The photograph's
// results so far paste face 0, and the paste stops at face 1, which has no
// patch. (A retry that restores face 1 would need the runtime to run again,
// and the stand-in fails every run of the session from the first failing
// one on.)
TEST_F(RestoreTest, FailingNetworkStopsAtItsFaceAndARetryTriesThatFaceAgain) {
  constexpr int kRunFailure = 7;
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::restoreFailingBody(2, kRunFailure)));
  Photograph input(600, 600, 2400);
  Photograph output(600, 600, 2400, 0, 2);
  HostRequest request(3);
  putThreeFaces(request);

  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    log.clear();
    ASSERT_EQ(process(request, input), SDK_SUCCESS);
    const sFaceVRELGalleryOutParam* record = request.results();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->faceNum, 3);
    EXPECT_EQ(request.in.processedFaceNum, 1);
    EXPECT_EQ(request.in.allFaceProcessed, 0);
    EXPECT_EQ(record->processCanceled, 0);
    EXPECT_EQ(gl_processState.load(), SDK_PROCESS_ERROR);
    EXPECT_EQ(restoreRuns(), call + 1);
    EXPECT_TRUE(log.has(tesk::kLogLevelError, vrel::gfpgan::kInferFailedLine));
    EXPECT_TRUE(log.has(tesk::kLogLevelDebug,
                        formatText(vrel::kModelInferFailedFormat, 1, SDK_PROCESS_ERROR)));
    EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kProcessSuspendFormat, 1)));
    EXPECT_NE(record->faces[0].patch, nullptr);
    EXPECT_EQ(record->faces[1].patch, nullptr);
    EXPECT_EQ(record->faces[2].patch, nullptr);
    EXPECT_EQ(request.faces[1].processed, 0);
  }

  const sFaceVRELGalleryOutParam* record = request.results();
  EXPECT_EQ(paste(request, input, output), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(record->faces[0].pasted, 1);
  EXPECT_EQ(record->faces[1].pasted, 0);
  EXPECT_EQ(record->allFacePasted, 0);
  EXPECT_EQ(pasteMismatch(input, output, placesOf(*record, {0})), "");
  finishPhotograph(request);
}

// Two photographs in a row, release-memory between them: the second gets a
// results record of its own, and its output holds its own faces only. Its
// first host face is too small to restore, so each result face reads the
// host record it came from, one place further on.
TEST_F(RestoreTest, TwoPhotographsInARowEachGetTheirOwnFaces) {
  ASSERT_NO_FATAL_FAILURE(start(vrel_test::restoreFillBody(kFill.r, kFill.g, kFill.b)));
  auto* gallery = static_cast<VRELFaceGallery*>(handle);

  Photograph first(600, 600, 2400, 0, 1);
  Photograph firstOutput(600, 600, 2400, 0, 2);
  HostRequest one(1);
  one.faces[0] = frontalFace(41, 300, 300, 5);
  one.in.scale = 1.0f;
  const sFaceVRELGalleryOutParam* firstRecord = restored(one, first, 1);
  ASSERT_NE(firstRecord, nullptr);
  ASSERT_EQ(paste(one, first, firstOutput), SDK_SUCCESS);
  EXPECT_EQ(pasteMismatch(first, firstOutput, placesOf(*firstRecord, {0})), "");
  finishPhotograph(one);
  EXPECT_EQ(gl_outGalleryParam, nullptr);
  EXPECT_EQ(gallery->faceInfo().faceNum, 0);
  EXPECT_EQ(gallery->subFaceInfo().faceNum, 0);

  Photograph second(600, 600, 2400, 0, 3);
  Photograph secondOutput(600, 600, 2400, 0, 4);
  HostRequest two(3);
  two.faces[0] = frontalFace(50, 300, 80, 4);
  two.faces[0].rect.w = two.faces[0].rect.h = 10;  // below the smallest share
  two.faces[1] = frontalFace(51, 150, 300, 4);
  two.faces[2] = frontalFace(52, 450, 400, 4);
  two.in.scale = 1.0f;
  const sFaceVRELGalleryOutParam* secondRecord = restored(two, second, 2);
  ASSERT_NE(secondRecord, nullptr);
  EXPECT_EQ(two.faces[0].processed, 0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const sFaceVRELGalleryOutFace& face = secondRecord->faces[i];
    EXPECT_EQ(face.id, i + 1);
    EXPECT_EQ(face.hostId, 51 + i);
    EXPECT_EQ(two.faces[i + 1].processed, 1);
    EXPECT_TRUE(boxHoldsFace(face.pasteBox, two.faces[i + 1]));
    // Stage two found the same box again from the host record.
    EXPECT_EQ(face.pasteRegionW, face.pasteBox.w);
    EXPECT_EQ(face.pasteRegionH, face.pasteBox.h);
  }
  EXPECT_EQ(restoreRuns(), 3);
  ASSERT_EQ(paste(two, second, secondOutput), SDK_SUCCESS);
  EXPECT_EQ(pasteMismatch(second, secondOutput, placesOf(*secondRecord, {0, 1})), "");
  finishPhotograph(two);
}

}  // namespace
}  // namespace gallery_test
