// The face paste: where one face's patch lands and how far its border is
// feathered, the mask blend (made aside, so the stored patch never changes),
// every refusal with its code, the order and marks of a photograph's faces,
// the cancel flag, and the whole paste entry with its camera-mode fills. The
// results records are built here as processing leaves them, with traced
// patches; memory tracing is on and every test ends with the final leak check.
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ALGONativeGalloc.h"
#include "GalleryFixture.h"
#include "MemoryTexts.h"
#include "features/GalleryTexts.h"
#include "features/strategy/PasteFace.h"
#include "features/strategy/PasteTexts.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;
using Bytes = std::vector<uint8_t>;

constexpr int kRgba = 4;
const uint8_t kBlack[4] = {0, 0, 0, 0};
constexpr uint8_t kPatchValue = 200;

// A paste-box width whose feather border is 0: the patch is copied as it is.
constexpr int kUnfeatheredWidth = 19;

// (64 x + 64 y + 64) >> 7: the blend under a mask byte of 128.
uint8_t evenBlend(uint8_t x, uint8_t y) {
  return static_cast<uint8_t>((64 * x + 64 * y + 64) >> 7);
}

// Where row 0 of a photograph's pixels starts in its bytes and the step to the
// next row (negative for a plane whose rows run upward from the last one).
struct RowLayout {
  ptrdiff_t row0;
  ptrdiff_t stride;
};

RowLayout topDown(int stride) { return {0, stride}; }

// The photograph's bytes with the w x h patch (packed four-byte pixels) copied
// with its top-left pixel at (x, y), clipped at the right and bottom edges.
Bytes withPatchCopied(Bytes photo, int imageW, int imageH, RowLayout rows, const Bytes& patch,
                      int w, int h, int x, int y) {
  for (int r = 0; r < h && y + r < imageH; ++r) {
    for (int c = 0; c < w && x + c < imageW; ++c) {
      std::memcpy(&photo[rows.row0 + (y + r) * rows.stride + kRgba * (x + c)],
                  &patch[(static_cast<size_t>(r) * w + c) * kRgba], kRgba);
    }
  }
  return photo;
}

const uint8_t* pixelAt(const Bytes& bytes, int stride, int x, int y) {
  return &bytes[static_cast<size_t>(y) * stride + kRgba * x];
}

// Whether the bytes outside the w x h region at (x, y) are those of `before`.
bool outsideUnchanged(const Bytes& before, const Bytes& after, int stride, int x, int y, int w,
                      int h) {
  for (size_t i = 0; i < before.size(); ++i) {
    const int row = static_cast<int>(i / stride);
    const int col = static_cast<int>(i % stride) / kRgba;
    const bool inside = row >= y && row < y + h && col >= x && col < x + w &&
                        static_cast<int>(i % stride) < kRgba * (x + w);
    if (!inside && before[i] != after[i]) return false;
  }
  return true;
}

// A results record as stage one makes it current: `count` zeroed faces, the
// scale and camera mode of the photograph. Freed with its patches by
// release-memory or uninit.
sFaceVRELGalleryOutParam* newRecord(int count, float scale = 1.0f, int cameraMode = 1) {
  sFaceVRELGalleryInParam in{};
  in.scale = scale;
  in.cameraMode = cameraMode;
  sFaceVRELGalleryParam param{&in, nullptr};
  initGalleryParam(&param, count);
  return param.outParam;
}

// Face i gets its paste box and, as post-processing leaves it, a traced
// w x h patch of four-byte pixels holding `patch`.
void setFace(sFaceVRELGalleryOutParam* record, int i, sFaceVRELFaceRect box, int w, int h,
             const Bytes& patch) {
  sFaceVRELGalleryOutFace& face = record->faces[i];
  face.pasteBox = box;
  face.pasteRegionW = w;
  face.pasteRegionH = h;
  face.channel = kRgba;
  face.patch =
      static_cast<uint8_t*>(tesk::Native::malloc(patch.size(), "test_paste.cpp", __LINE__));
  ASSERT_NE(face.patch, nullptr);
  std::memcpy(face.patch, patch.data(), patch.size());
}

Bytes patchOf(const sFaceVRELGalleryOutFace& face) {
  return Bytes(face.patch, face.patch + static_cast<size_t>(face.pasteRegionW) *
                                            face.pasteRegionH * face.channel);
}

Bytes uniformPatch(int w, int h, uint8_t value) {
  return Bytes(static_cast<size_t>(w) * h * kRgba, value);
}

Bytes noisePatch(int w, int h, uint32_t seed) {
  return vrel_test::noise(static_cast<size_t>(w) * h * kRgba, seed);
}

void fillMask(sFaceVRELGalleryOutFace& face, const std::function<uint8_t(int row, int col)>& at) {
  face.hasMask = 1;
  for (int r = 0; r < kFaceMaskSide; ++r) {
    for (int c = 0; c < kFaceMaskSide; ++c) face.mask[r * kFaceMaskSide + c] = at(r, c);
  }
}

// The fixture: a handle on the stand-in runtime with memory tracing on from
// its init; the handle's uninit at the end must find nothing left.
class PasteTest : public TracedHandleTest {
 protected:
  void TearDown() override {
    log.clear();
    releaseHandle();
    EXPECT_TRUE(log.has(tesk::kLogLevelError, tesk::kReleaseOkLine));
    EXPECT_FALSE(log.has(tesk::kLogLevelError, tesk::kLeakLine));
    GalleryTest::TearDown();
  }

  int pasteGallery(Image* image, void* record) {
    return static_cast<VRELFaceGallery*>(handle)->pasteGallery(image, record);
  }

  // The face indices of the face lines, in the order they were written.
  std::vector<std::string> pastedInOrder() const {
    std::vector<std::string> order;
    vrel_test::LogLine parsed;
    for (const std::string& text : log.lines()) {
      if (vrel_test::readLogLine(text, vrel::paste::kPasteFaceFormat, &parsed)) {
        order.push_back(parsed.fields[0]);
      }
    }
    return order;
  }
};

// ---- where a face lands ------------------------------------------------------

enum class Rows { Stored, PackedByZeroStride, BottomUp };

struct PlaceCase {
  const char* name;
  float scale;
  sFaceVRELFaceRect box;
  int w, h;      // patch size
  Rows rows;
  int expected;  // status
  int x, y;      // where the patch lands
};

TEST_F(PasteTest, FaceLandsAtTheScaledBoxOriginClippedAtTheRightAndBottomEdges) {
  constexpr int kW = 40, kH = 30, kPadded = 176, kPacked = kW * kRgba;
  const int u = kUnfeatheredWidth;
  const PlaceCase cases[] = {
      {"scale 2, box at (10, 7)", 2.0f, {10, 7, u, u}, 12, 10, Rows::Stored, SDK_SUCCESS, 20, 14},
      {"scale 1.5 truncates", 1.5f, {7, 5, u, u}, 6, 4, Rows::Stored, SDK_SUCCESS, 10, 7},
      {"X one less than the width", 1.0f, {39, 3, u, u}, 6, 5, Rows::Stored, SDK_SUCCESS, 39, 3},
      {"Y one less than the height", 1.0f, {3, 29, u, u}, 6, 5, Rows::Stored, SDK_SUCCESS, 3, 29},
      {"scaled X one less than the width", 2.0f, {19, 0, u, u}, 6, 5, Rows::Stored, SDK_SUCCESS,
       38, 0},
      {"X at the width", 1.0f, {40, 3, u, u}, 6, 5, Rows::Stored, SDK_INVALID_ARGUMENT_ERR, 0, 0},
      {"scaled X at the width", 2.0f, {20, 3, u, u}, 6, 5, Rows::Stored, SDK_INVALID_ARGUMENT_ERR,
       0, 0},
      {"Y at the height", 1.0f, {3, 30, u, u}, 6, 5, Rows::Stored, SDK_INVALID_ARGUMENT_ERR, 0, 0},
      {"X left of the photograph", 1.0f, {-1, 3, u, u}, 6, 5, Rows::Stored,
       SDK_INVALID_ARGUMENT_ERR, 0, 0},
      {"Y above the photograph", 1.0f, {3, -1, u, u}, 6, 5, Rows::Stored,
       SDK_INVALID_ARGUMENT_ERR, 0, 0},
      {"stride 0: packed rows", 1.0f, {5, 6, u, u}, 6, 5, Rows::PackedByZeroStride, SDK_SUCCESS,
       5, 6},
      {"negative stride: rows upward from the last", 1.0f, {5, 6, u, u}, 6, 5, Rows::BottomUp,
       SDK_SUCCESS, 5, 6},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int stride = c.rows == Rows::Stored ? kPadded : kPacked;
    Photograph photo(kW, kH, stride, 0, 3);
    RowLayout layout = topDown(stride);
    if (c.rows == Rows::PackedByZeroStride) photo.image()->plane[0].stride = 0;
    if (c.rows == Rows::BottomUp) {
      photo.image()->plane[0].stride = static_cast<uint32_t>(-kPacked);
      layout = {static_cast<ptrdiff_t>(kH - 1) * kPacked, -kPacked};
    }
    sFaceVRELGalleryOutParam* record = newRecord(1, c.scale);
    const Bytes patch = noisePatch(c.w, c.h, 5);
    ASSERT_NO_FATAL_FAILURE(setFace(record, 0, c.box, c.w, c.h, patch));
    const Bytes before = photo.bytes();
    gl_pasteState.store(-1);

    EXPECT_EQ(pasteFaceRoi_rgba(photo.image(), 0, record, 0), c.expected);
    EXPECT_EQ(gl_pasteState.load(), c.expected);
    if (c.expected == SDK_SUCCESS) {
      EXPECT_EQ(photo.bytes(), withPatchCopied(before, kW, kH, layout, patch, c.w, c.h, c.x, c.y));
    } else {
      EXPECT_EQ(photo.bytes(), before);
    }
    EXPECT_EQ(patchOf(record->faces[0]), patch);
  }
}

TEST_F(PasteTest, FaceLineNamesTheFaceAndItsDestination) {
  Photograph photo(60, 40, 240);
  sFaceVRELGalleryOutParam* record = newRecord(2, 2.0f);
  ASSERT_NO_FATAL_FAILURE(setFace(record, 1, {10, 7, 19, 19}, 12, 10, noisePatch(12, 10, 2)));
  record->faces[1].hasMask = 1;
  std::memset(record->faces[1].mask, 255, sizeof(record->faces[1].mask));
  log.clear();
  EXPECT_EQ(pasteFaceRoi_rgba(photo.image(), 1, record, 0), SDK_SUCCESS);
  EXPECT_EQ(log.messages(tesk::kLogLevelDebug),
            std::vector<std::string>{formatText(vrel::paste::kPasteFaceFormat, 1, 2, 4, 2.0, 1,
                                                12, 10, 20, 14, 12, 10)});
}

// ---- the feather border --------------------------------------------------------

struct BorderCase {
  int boxW;      // unscaled paste-box width
  int w, h;      // patch size
  int expected;  // status
  int border;    // pixels, when pasted
};

TEST_F(PasteTest, BorderIsFivePercentOfThePasteBoxWidthAndAtMostHalfThePatch) {
  const BorderCase cases[] = {
      {19, 30, 20, SDK_SUCCESS, 0},  {20, 30, 20, SDK_SUCCESS, 1},
      {39, 30, 20, SDK_SUCCESS, 1},  {40, 30, 20, SDK_SUCCESS, 2},
      {100, 30, 20, SDK_SUCCESS, 5}, {100, 10, 10, SDK_SUCCESS, 5},
      {100, 9, 10, SDK_INVALID_ARGUMENT_ERR, 0}, {100, 10, 9, SDK_INVALID_ARGUMENT_ERR, 0},
      {100, 8, 8, SDK_INVALID_ARGUMENT_ERR, 0},  {19, 1, 1, SDK_SUCCESS, 0},
  };
  constexpr int kW = 60, kH = 40, kStride = 256, kX = 5, kY = 6;
  for (const BorderCase& c : cases) {
    SCOPED_TRACE("box width " + std::to_string(c.boxW) + ", patch " + std::to_string(c.w) + "x" +
                 std::to_string(c.h));
    Photograph photo(kW, kH, kStride);
    photo.fillPixels(kBlack);
    sFaceVRELGalleryOutParam* record = newRecord(1);
    ASSERT_NO_FATAL_FAILURE(
        setFace(record, 0, {kX, kY, c.boxW, 50}, c.w, c.h, uniformPatch(c.w, c.h, kPatchValue)));
    const Bytes before = photo.bytes();

    ASSERT_EQ(pasteFaceRoi_rgba(photo.image(), 0, record, 0), c.expected);
    const Bytes& after = photo.bytes();
    EXPECT_TRUE(outsideUnchanged(before, after, kStride, kX, kY, c.w, c.h));
    if (c.expected != SDK_SUCCESS) {
      EXPECT_EQ(after, before);
      continue;
    }
    // Inside the border the patch is copied; nearer the edges it is blended
    // (weights below 256 of 256), and the outer row and column keep the
    // photograph (weight 0). The row H - b and the column W - b take the
    // factor b / b, whose single-precision product may fall either side of 1.
    const int b = c.border;
    for (int r = 0; r < c.h; ++r) {
      for (int col = 0; col < c.w; ++col) {
        if (b > 0 && (r == c.h - b || col == c.w - b)) continue;
        const uint8_t value = pixelAt(after, kStride, kX + col, kY + r)[0];
        const bool interior = r >= b && r < c.h - b && col >= b && col < c.w - b;
        EXPECT_EQ(value == kPatchValue, interior) << "row " << r << " column " << col;
        if (b > 0 && (r == 0 || col == 0)) {
          EXPECT_EQ(value, 0) << "row " << r << " column " << col;
        }
      }
    }
    if (b == 5 && c.w > 2 * b) {
      // Row 1 of a middle column: weight trunc(1 * 256 / 5) = 51 of 256.
      const uint8_t* p = pixelAt(after, kStride, kX + b, kY + 1);
      EXPECT_EQ(p[0], (51 * kPatchValue + 128) >> 8);
      EXPECT_EQ(p[3], (51 * kPatchValue + 128) >> 8);
    }
  }
}

// ---- refusals --------------------------------------------------------------------

// A spoilt face or photograph and what the paste answers without a mask and
// with one (kPasted: the paste is made, so no refusal to check).
constexpr int kPasted = 0;
using Spoil = std::function<void(sFaceVRELGalleryOutFace&, Image&)>;
struct Refusal {
  const char* name;
  Spoil spoil;
  int plain;
  int masked;
};

TEST_F(PasteTest, EveryRefusalLeavesThePhotographAndThePatchAsTheyWere) {
  constexpr int kBad = SDK_INVALID_ARGUMENT_ERR;
  constexpr int kNoScratch = SDK_MEMORY_ALLOCATE_ERR;
  const std::vector<Refusal> refusals = {
      {"no patch", [](sFaceVRELGalleryOutFace& f, Image&) { f.patch = nullptr; }, kBad, kBad},
      {"three bytes a pixel", [](sFaceVRELGalleryOutFace& f, Image&) { f.channel = 3; }, kBad,
       kBad},
      // Rows of 0 bytes read as packed four-byte rows; the mask blend finds
      // no plane for the photograph's pixels.
      {"0 bytes a pixel", [](sFaceVRELGalleryOutFace& f, Image&) { f.channel = 0; }, kPasted,
       kNoScratch},
      {"patch width 0", [](sFaceVRELGalleryOutFace& f, Image&) { f.pasteRegionW = 0; }, kBad,
       kNoScratch},
      {"patch height 0", [](sFaceVRELGalleryOutFace& f, Image&) { f.pasteRegionH = 0; }, kBad,
       kNoScratch},
      // With a mask the blend, not the photograph, is laid in.
      {"the patch is the photograph",
       [](sFaceVRELGalleryOutFace& f, Image& i) { f.patch = i.plane[0].data; }, kBad, kPasted},
      {"no photograph pixels",
       [](sFaceVRELGalleryOutFace&, Image& i) { i.plane[0].data = nullptr; }, kBad, kBad},
      {"photograph width 0", [](sFaceVRELGalleryOutFace&, Image& i) { i.width = 0; }, kBad, kBad},
      {"photograph height 0", [](sFaceVRELGalleryOutFace&, Image& i) { i.height = 0; }, kBad,
       kBad},
      {"photograph stride below a row",
       [](sFaceVRELGalleryOutFace&, Image& i) { i.plane[0].stride = 4 * i.width - 4; }, kBad,
       kBad},
  };
  for (const Refusal& c : refusals) {
    for (bool masked : {false, true}) {
      const int expected = masked ? c.masked : c.plain;
      if (expected == kPasted) continue;
      SCOPED_TRACE(std::string(c.name) + (masked ? ", masked" : ""));
      Photograph photo(40, 30, 176, 0, 7);
      const Image image = *photo.image();
      sFaceVRELGalleryOutParam* record = newRecord(1);
      const Bytes patch = noisePatch(8, 8, 9);
      ASSERT_NO_FATAL_FAILURE(setFace(record, 0, {5, 5, kUnfeatheredWidth, 8}, 8, 8, patch));
      sFaceVRELGalleryOutFace& face = record->faces[0];
      if (masked) fillMask(face, [](int, int) { return 128; });
      uint8_t* const owned = face.patch;
      c.spoil(face, *photo.image());
      const Bytes before = photo.bytes();
      log.clear();
      gl_pasteState.store(-1);

      EXPECT_EQ(pasteFaceRoi_rgba(photo.image(), 0, record, 0), expected);
      EXPECT_EQ(gl_pasteState.load(), expected);
      EXPECT_EQ(photo.bytes(), before);
      EXPECT_EQ(std::memcmp(owned, patch.data(), patch.size()), 0);
      if (expected == kNoScratch) {
        // Only the traced allocator reports it.
        EXPECT_EQ(log.messages(tesk::kLogLevelError),
                  std::vector<std::string>{formatText(tesk::kMallocSizeFormat, 0ul)});
      }
      face.patch = owned;
      *photo.image() = image;
    }
  }
}

TEST_F(PasteTest, NoImageNoRecordOrAnIndexOutsideTheRecordIsRefused) {
  Photograph photo(40, 30, 160);
  sFaceVRELGalleryOutParam* record = newRecord(2);
  const Bytes before = photo.bytes();
  struct Call {
    Image* image;
    int faceIdx;
    sFaceVRELGalleryOutParam* record;
  };
  for (const Call& call : {Call{photo.image(), -1, record}, Call{photo.image(), 2, record},
                           Call{photo.image(), 0, nullptr}, Call{nullptr, 0, record}}) {
    SCOPED_TRACE(call.faceIdx);
    log.clear();
    gl_pasteState.store(-1);
    EXPECT_EQ(pasteFaceRoi_rgba(call.image, call.faceIdx, call.record, 0),
              SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(gl_pasteState.load(), SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(log.messages(tesk::kLogLevelDebug),
              std::vector<std::string>{formatText(
                  vrel::paste::kNoSuchFaceFormat, call.faceIdx, static_cast<void*>(call.image),
                  static_cast<void*>(call.record), call.record != nullptr ? 2 : 0)});
  }
  EXPECT_EQ(photo.bytes(), before);
}

// ---- the mask blend --------------------------------------------------------------

TEST_F(PasteTest, MaskOf255KeepsThePatch0TakesThePhotographAnd128BlendsEvenly) {
  // A 256 x 256 patch takes the mask as it is; columns in three bands.
  constexpr int kSide = kFaceMaskSide, kStride = kSide * kRgba;
  auto band = [](int col) -> uint8_t { return col < 85 ? 255 : col < 170 ? 0 : 128; };
  Photograph photo(kSide, kSide, kStride, 0, 21);
  sFaceVRELGalleryOutParam* record = newRecord(1);
  const Bytes patch = noisePatch(kSide, kSide, 22);
  ASSERT_NO_FATAL_FAILURE(setFace(record, 0, {0, 0, kUnfeatheredWidth, 19}, kSide, kSide, patch));
  fillMask(record->faces[0], [&](int, int col) { return band(col); });
  const Bytes before = photo.bytes();

  ASSERT_EQ(pasteFaceRoi_rgba(photo.image(), 0, record, 0), SDK_SUCCESS);
  EXPECT_EQ(gl_pasteState.load(), SDK_SUCCESS);
  int wrong = 0;
  for (int r = 0; r < kSide; ++r) {
    for (int col = 0; col < kSide; ++col) {
      const size_t at = static_cast<size_t>(r) * kStride + kRgba * col;
      const size_t p = (static_cast<size_t>(r) * kSide + col) * kRgba;
      for (int ch = 0; ch < kRgba; ++ch) {
        const uint8_t expected = band(col) == 255 ? patch[p + ch]
                                 : band(col) == 0 ? before[at + ch]
                                                  : evenBlend(patch[p + ch], before[at + ch]);
        wrong += photo.bytes()[at + ch] != expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(patchOf(record->faces[0]), patch);
}

TEST_F(PasteTest, MaskIsBroughtToThePatchSize) {
  // Top half face, bottom half background; the patch is 64 x 32.
  constexpr int kW = 64, kH = 32, kStride = 320;
  Photograph photo(80, 40, kStride, 0, 31);
  sFaceVRELGalleryOutParam* record = newRecord(1);
  const Bytes patch = noisePatch(kW, kH, 32);
  ASSERT_NO_FATAL_FAILURE(setFace(record, 0, {0, 0, kUnfeatheredWidth, 19}, kW, kH, patch));
  fillMask(record->faces[0], [](int row, int) { return row < kFaceMaskSide / 2 ? 255 : 0; });
  const Bytes before = photo.bytes();

  ASSERT_EQ(pasteFaceRoi_rgba(photo.image(), 0, record, 0), SDK_SUCCESS);
  for (int r = 0; r < kH; ++r) {
    if (r == kH / 2 - 1 || r == kH / 2) continue;  // where the mask's edge falls
    const bool face = r < kH / 2;
    SCOPED_TRACE(r);
    const uint8_t* got = pixelAt(photo.bytes(), kStride, 0, r);
    const uint8_t* expected = face ? &patch[static_cast<size_t>(r) * kW * kRgba]
                                   : pixelAt(before, kStride, 0, r);
    EXPECT_EQ(std::memcmp(got, expected, kW * kRgba), 0);
  }
}

TEST_F(PasteTest, MaskedFaceWhoseRegionLeavesThePhotographIsPastedUnblended) {
  // The region hangs over the right edge, so the photograph's pixels under it
  // cannot be copied: the patch goes in as restored, clipped like any other.
  auto pasteAtTheEdge = [&](bool masked, Bytes* out) {
    Photograph photo(40, 30, 176, 0, 41);
    sFaceVRELGalleryOutParam* record = newRecord(1);
    const Bytes patch = noisePatch(6, 5, 42);
    ASSERT_NO_FATAL_FAILURE(setFace(record, 0, {37, 3, kUnfeatheredWidth, 19}, 6, 5, patch));
    // Mask 0 everywhere: a blend would give back the photograph.
    if (masked) fillMask(record->faces[0], [](int, int) { return 0; });
    const Bytes before = photo.bytes();
    EXPECT_EQ(pasteFaceRoi_rgba(photo.image(), 0, record, 0), SDK_SUCCESS);
    EXPECT_EQ(gl_pasteState.load(), SDK_SUCCESS);
    EXPECT_NE(photo.bytes(), before);
    EXPECT_EQ(patchOf(record->faces[0]), patch);
    *out = photo.bytes();
  };
  Bytes masked, plain;
  ASSERT_NO_FATAL_FAILURE(pasteAtTheEdge(true, &masked));
  ASSERT_NO_FATAL_FAILURE(pasteAtTheEdge(false, &plain));
  EXPECT_EQ(masked, plain);
}

// ---- a photograph's faces -------------------------------------------------------

TEST_F(PasteTest, PasteGalleryRefusesMissingRecordOrImageAndAWrongFormat) {
  Photograph photo(40, 30, 160);
  sFaceVRELGalleryOutParam* record = newRecord(1);
  ASSERT_NO_FATAL_FAILURE(setFace(record, 0, {1, 1, 10, 10}, 5, 5, noisePatch(5, 5, 1)));
  Photograph twoPlane(40, 30, 160);
  twoPlane.image()->format = kTwoPlaneFormat;
  struct Check {
    Image* image;
    sFaceVRELGalleryOutParam* record;
    int expected;
    std::string line;
  };
  const Check checks[] = {
      {nullptr, nullptr, SDK_INVALID_ARGUMENT_ERR,
       formatText(vrel::kPasteNullOutParamFormat, static_cast<void*>(nullptr))},
      {nullptr, record, SDK_IMAGE_BASE_ERR,
       formatText(vrel::kPasteNullImageFormat, static_cast<void*>(nullptr))},
      {twoPlane.image(), record, SDK_IMAGE_FORMAT_ERR,
       formatText(vrel::kPasteWrongFormatFormat, kTwoPlaneFormat)},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.line);
    const Bytes before = twoPlane.bytes();
    log.clear();
    gl_pasteState.store(7);
    EXPECT_EQ(pasteGallery(c.image, c.record), c.expected);
    EXPECT_EQ(log.messages(tesk::kLogLevelDebug), std::vector<std::string>{c.line});
    EXPECT_EQ(gl_pasteState.load(), 7);
    EXPECT_EQ(twoPlane.bytes(), before);
    EXPECT_EQ(record->faces[0].pasted, 0);
  }
}

TEST_F(PasteTest, PasteGalleryWithoutFacesPastesNothing) {
  Photograph photo(40, 30, 160);
  const Bytes before = photo.bytes();
  sFaceVRELGalleryOutParam* empty = newRecord(0);
  log.clear();
  EXPECT_EQ(pasteGallery(photo.image(), empty), SDK_SUCCESS);
  EXPECT_TRUE(log.has(tesk::kLogLevelDebug,
                      formatText(vrel::kPasteNoFaceFormat, 0, static_cast<void*>(nullptr))));

  // A face count without a face array.
  sFaceVRELGalleryOutParam* record = newRecord(2);
  sFaceVRELGalleryOutFace* faces = record->faces;
  record->faces = nullptr;
  log.clear();
  EXPECT_EQ(pasteGallery(photo.image(), record), SDK_SUCCESS);
  EXPECT_TRUE(log.has(tesk::kLogLevelDebug,
                      formatText(vrel::kPasteNoFaceFormat, 2, static_cast<void*>(nullptr))));
  record->faces = faces;
  EXPECT_EQ(photo.bytes(), before);
  EXPECT_EQ(record->allFacePasted, 0);
}

// Areas 100, 400 and 100; faces 1 and 2 overlap, face 0 overlaps face 1.
sFaceVRELGalleryOutParam* threeOverlappingFaces() {
  sFaceVRELGalleryOutParam* record = newRecord(3);
  setFace(record, 0, {0, 0, 10, 10}, 10, 10, uniformPatch(10, 10, 10));
  setFace(record, 1, {0, 0, 20, 20}, 20, 20, uniformPatch(20, 20, 20));
  setFace(record, 2, {5, 5, 10, 10}, 10, 10, uniformPatch(10, 10, 30));
  return record;
}

TEST_F(PasteTest, LargestFaceGoesFirstEqualAreasKeepTheirOrderAndAllFacesAreMarked) {
  Photograph photo(40, 30, 160);
  photo.fillPixels(kBlack);
  sFaceVRELGalleryOutParam* record = threeOverlappingFaces();
  ASSERT_FALSE(HasFatalFailure());
  log.clear();
  gl_pasteState.store(7);

  EXPECT_EQ(pasteGallery(photo.image(), record), SDK_SUCCESS);
  EXPECT_EQ(pastedInOrder(), (std::vector<std::string>{"1", "0", "2"}));
  // Later faces lie over earlier ones.
  EXPECT_EQ(pixelAt(photo.bytes(), 160, 2, 2)[0], 10);
  EXPECT_EQ(pixelAt(photo.bytes(), 160, 5, 5)[0], 30);
  EXPECT_EQ(pixelAt(photo.bytes(), 160, 17, 17)[0], 20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(record->faces[i].pasted, 1) << i;
  EXPECT_EQ(record->allFacePasted, 1);
  EXPECT_EQ(gl_pasteState.load(), SDK_SUCCESS);

  // Once every face is pasted the record pastes nothing more.
  const Bytes pasted = photo.bytes();
  photo.fillPixels(kBlack);
  const Bytes black = photo.bytes();
  log.clear();
  EXPECT_EQ(pasteGallery(photo.image(), record), SDK_SUCCESS);
  EXPECT_TRUE(log.has(tesk::kLogLevelDebug, formatText(vrel::kPasteAllDoneFormat, 1)));
  EXPECT_TRUE(pastedInOrder().empty());
  EXPECT_EQ(photo.bytes(), black);
  EXPECT_NE(pasted, black);
}

TEST_F(PasteTest, FailingFaceStopsThePasteAndTheRecordIsNotAllPasted) {
  Photograph photo(40, 30, 160);
  photo.fillPixels(kBlack);
  sFaceVRELGalleryOutParam* record = threeOverlappingFaces();
  ASSERT_FALSE(HasFatalFailure());
  record->faces[0].pasteRegionW = 0;  // second in the order
  const Bytes before = photo.bytes();
  log.clear();

  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    EXPECT_EQ(pasteGallery(photo.image(), record), SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(gl_pasteState.load(), SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(record->faces[1].pasted, 1);
    EXPECT_EQ(record->faces[0].pasted, 0);
    EXPECT_EQ(record->faces[2].pasted, 0);
    EXPECT_EQ(record->allFacePasted, 0);
  }
  // Each call pasted face 1 and stopped at face 0.
  EXPECT_EQ(pastedInOrder(), (std::vector<std::string>{"1", "0", "1", "0"}));
  EXPECT_EQ(log.countReading(vrel::kPasteFaceFailedFormat), 2u);
  EXPECT_TRUE(log.has(tesk::kLogLevelDebug,
                      formatText(vrel::kPasteFaceFailedFormat, 0, SDK_INVALID_ARGUMENT_ERR)));
  EXPECT_EQ(pixelAt(photo.bytes(), 160, 5, 5)[0], 20);
  EXPECT_TRUE(outsideUnchanged(before, photo.bytes(), 160, 0, 0, 20, 20));
}

TEST_F(PasteTest, CancelFlagBeforeThePasteLeavesPhotographAndMarksAlone) {
  Photograph photo(40, 30, 160);
  sFaceVRELGalleryOutParam* record = threeOverlappingFaces();
  ASSERT_FALSE(HasFatalFailure());
  const Bytes before = photo.bytes();
  gl_pasteCancel.store(1);
  gl_pasteState.store(7);
  log.clear();

  EXPECT_EQ(pasteGallery(photo.image(), record), SDK_SUCCESS);
  EXPECT_EQ(photo.bytes(), before);
  EXPECT_TRUE(pastedInOrder().empty());
  // Only the two lines about the image and the record.
  EXPECT_EQ(log.countReading(vrel::kPasteImageFormat), 1u);
  EXPECT_EQ(log.countReading(vrel::kPasteParamFormat), 1u);
  EXPECT_EQ(log.lines().size(), 2u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(record->faces[i].pasted, 0) << i;
  EXPECT_EQ(record->allFacePasted, 0);

  // The flag stays until the host clears it; then the faces go in.
  EXPECT_EQ(pasteGallery(photo.image(), record), SDK_SUCCESS);
  EXPECT_EQ(photo.bytes(), before);
  gl_pasteCancel.store(0);
  EXPECT_EQ(pasteGallery(photo.image(), record), SDK_SUCCESS);
  EXPECT_EQ(record->allFacePasted, 1);
  EXPECT_NE(photo.bytes(), before);
}

// ---- the paste entry --------------------------------------------------------------

// Images whose planes give no width, height, scanline or size (hosts may
// fill only the record's sizes and the plane's stride) are filled and pasted
// by the records' sizes, masked blend included, just the same.
TEST_F(PasteTest, EntryFillsTheOutputPastesEveryFaceAndPastesAgainTheSame) {
  constexpr int kW = 48, kH = 40, kInStride = 200, kOutStride = 224;
  for (const auto& [cameraMode, planeSizes] :
       {std::pair{0, true}, std::pair{1, true}, std::pair{0, false}, std::pair{1, false}}) {
    SCOPED_TRACE(testing::Message() << "camera mode " << cameraMode
                                    << (planeSizes ? "" : ", no plane sizes"));
    const auto describe = [planeSizes](Photograph& photo) {
      if (!planeSizes) photo.dropPlaneSizes();
    };
    Photograph input(kW, kH, kInStride, 0, 51);
    describe(input);
    sFaceVRELGalleryOutParam* record = newRecord(2, 1.0f, cameraMode);
    const Bytes plain = noisePatch(12, 12, 52);
    const Bytes masked = noisePatch(16, 16, 53);
    ASSERT_NO_FATAL_FAILURE(setFace(record, 0, {4, 4, kUnfeatheredWidth, 19}, 12, 12, plain));
    ASSERT_NO_FATAL_FAILURE(setFace(record, 1, {24, 20, kUnfeatheredWidth, 19}, 16, 16, masked));
    fillMask(record->faces[1], [](int, int) { return 128; });

    // The input's rows in the output (same size: both fills copy them), the
    // output's padding kept, then the two faces.
    Photograph output(kW, kH, kOutStride, 0, 54);
    describe(output);
    Bytes expected = output.bytes();
    for (int y = 0; y < kH; ++y) {
      std::memcpy(&expected[y * kOutStride], &input.bytes()[y * kInStride], kW * kRgba);
    }
    const Bytes filled = expected;
    expected = withPatchCopied(expected, kW, kH, topDown(kOutStride), plain, 12, 12, 4, 4);
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16 * kRgba; ++c) {
        uint8_t& out = expected[(20 + r) * kOutStride + 24 * kRgba + c];
        out = evenBlend(masked[r * 16 * kRgba + c], out);
      }
    }

    EXPECT_EQ(vrelPasteImageGallery(handle, input.image(), output.image(), record), SDK_SUCCESS);
    EXPECT_EQ(output.bytes(), expected);
    EXPECT_EQ(record->allFacePasted, 1);
    EXPECT_EQ(patchOf(record->faces[0]), plain);
    EXPECT_EQ(patchOf(record->faces[1]), masked);

    // A host pasting the record again into a fresh output gets the same.
    record->allFacePasted = 0;
    record->faces[0].pasted = record->faces[1].pasted = 0;
    Photograph again(kW, kH, kOutStride, 0, 54);
    describe(again);
    EXPECT_EQ(vrelPasteImageGallery(handle, input.image(), again.image(), record), SDK_SUCCESS);
    EXPECT_EQ(again.bytes(), expected);

    // Without clearing the marks the entry only fills the output.
    Photograph third(kW, kH, kOutStride, 0, 54);
    describe(third);
    EXPECT_EQ(vrelPasteImageGallery(handle, input.image(), third.image(), record), SDK_SUCCESS);
    EXPECT_EQ(third.bytes(), filled);
  }
}

}  // namespace
}  // namespace gallery_test
