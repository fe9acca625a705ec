// The pre-blur of a face's network input: where the two eye regions lie for
// aligned faces and for faces cut upright from a turned photograph, the
// in-place order of the box blurs, which regions are laid back, and that
// every region buffer is given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/PreBlur.h"
#include "support/log_capture.h"
#include "support/test_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kChannels = 3;
constexpr int kFeather = 10;

bool operator==(const PreBlurRegion& a, const PreBlurRegion& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string describe(const PreBlurRegion& r) {
  return std::to_string(r.w) + "x" + std::to_string(r.h) + " at (" + std::to_string(r.x) + "," +
         std::to_string(r.y) + ")";
}

// The eye regions of an aligned 1024 face.
constexpr PreBlurRegion kAlignedFirst = {288, 474, 160, 100};
constexpr PreBlurRegion kAlignedSecond = {580, 474, 140, 100};
constexpr PreBlurRegion kNoRegion = {0, 0, 0, 0};

// A face entry as stage one leaves it, holding the first two points (x from
// landmarks, y from landmarksCopy) and its paste box. The other coordinates
// of both arrays are set far off, so that a swapped read shows.
struct FaceEntry {
  FaceEntry(int x0, int y0, int x1, int y1, sFaceVRELFaceRect box) {
    for (int i = 0; i < 16; ++i) xs[i] = ys[i] = -7777;
    xs[0] = x0;
    xs[2] = x1;
    ys[1] = y0;
    ys[3] = y1;
    face.landmarks = xs;
    face.landmarksCopy = ys;
    face.pasteBox = box;
    face.cropBox = box;
  }
  FaceEntry(const FaceEntry&) = delete;
  FaceEntry& operator=(const FaceEntry&) = delete;

  int32_t xs[16];
  int32_t ys[16];
  sSingleFaceInfo face{};
};

std::vector<PreBlurRegion> regionsOf(int n, const sSingleFaceInfo* face, bool aligned,
                                     int orientation) {
  PreBlurRegion regions[2] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
  preblurEyeRegions(n, face, aligned, orientation, regions);
  return {regions[0], regions[1]};
}

void expectRegions(const std::vector<PreBlurRegion>& got, const PreBlurRegion& first,
                   const PreBlurRegion& second) {
  EXPECT_TRUE(got[0] == first) << describe(got[0]) << ", expected " << describe(first);
  EXPECT_TRUE(got[1] == second) << describe(got[1]) << ", expected " << describe(second);
}

struct AlignedCase {
  int n;
  PreBlurRegion first;
  PreBlurRegion second;
};

// Window trunc(n * 0.15625) x trunc(n * 0.09765625) around (0.37890625 n,
// 0.51171875 n) and (0.625 n, 0.51171875 n). n = 10 has a window height of 0.
TEST(PreBlurRegions, AlignedFacesHaveTheirEyesAtTheTemplatePlaces) {
  const AlignedCase cases[] = {
      {1024, kAlignedFirst, kAlignedSecond},
      {512, {134, 236, 80, 50}, {300, 236, 60, 50}},
      {205, {40, 94, 32, 20}, {132, 94, 12, 20}},
      {10, {0, 4, 1, 0}, {10, 4, 1, 0}},
  };
  for (const AlignedCase& c : cases) {
    SCOPED_TRACE("n=" + std::to_string(c.n));
    // An aligned face's entry is not read.
    expectRegions(regionsOf(c.n, nullptr, true, 90), c.first, c.second);
  }
}

// Points in photograph coordinates, scaled from the paste box (x by its
// width, y by its height, single precision, truncated), then each window
// edge moved toward zero to even and clamped to [0, n].
TEST(PreBlurRegions, UprightFaceTakesItsEyesFromItsPointsInThePasteBox) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    sFaceVRELFaceRect box;
    PreBlurRegion first, second;
  };
  const Case cases[] = {
      // 60 * 1024 / 300 = 204.8 and 50 * 1024 / 200 = 256; 180 * 1024 / 300
      // = 614.4.
      {"ScaledBox", 100, 110, 220, 110, {40, 60, 300, 200}, {104, 206, 160, 100},
       {554, 206, 140, 100}},
      // Odd centres: 389 - 100 = 289 goes to 288, 389 + 80 = 469 to 468.
      {"OddCentres", 389, 525, 641, 523, {0, 0, 1024, 1024}, {288, 474, 160, 100},
       {580, 472, 140, 100}},
      // A first eye 50 pixels from the left edge: its window starts at column
      // 0 (-50 clamped) and ends at 130.
      {"FirstEyeNearLeftEdge", 50, 524, 640, 524, {0, 0, 1024, 1024}, {0, 474, 130, 100},
       kAlignedSecond},
      // A second eye at 1000: the window is cut at the right edge.
      {"SecondEyeNearRightEdge", 388, 524, 1000, 524, {0, 0, 1024, 1024}, kAlignedFirst,
       {940, 474, 84, 100}},
      // Eyes low in the crop: the windows are cut at the bottom edge.
      {"EyesNearBottomEdge", 388, 1000, 640, 1000, {0, 0, 1024, 1024}, {288, 950, 160, 74},
       {580, 950, 140, 74}},
      // An eye far left of the box: the edges clamp to 0 and the width to 2.
      {"EyeLeftOfTheBox", -500, 524, 640, 524, {0, 0, 1024, 1024}, {0, 474, 2, 100},
       kAlignedSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaceEntry entry(c.x0, c.y0, c.x1, c.y1, c.box);
    expectRegions(regionsOf(1024, &entry.face, false, 0), c.first, c.second);
  }
}

// Where the unturned crop's pixel (u, v) lands when the crop is turned
// upright for the orientation, found by turning a one-pixel marker with the
// same kernels the crop uses.
void markerLanding(int orientation, int n, int u, int v, int* x, int* y) {
  Bytes plane(static_cast<size_t>(n) * n, 0);
  Bytes turned(plane.size(), 0);
  plane[static_cast<size_t>(v) * n + u] = 255;
  const auto turn = vrel::kernels::uprightTurn(orientation);
  ASSERT_TRUE(turn.has_value());
  if (*turn == qel::RotateMode::ROTATE_180) {
    ASSERT_EQ(vrel::kernels::rotateHalf<1>(plane.data(), turned.data(), n, n, n, n), 0);
  } else if (*turn == qel::RotateMode::NONE) {
    turned = plane;
  } else {
    ASSERT_TRUE(
        vrel::kernels::rotateQuarter<1>(*turn, plane.data(), turned.data(), n, n, n, n));
  }
  for (size_t i = 0; i < turned.size(); ++i) {
    if (turned[i] == 255) {
      *x = static_cast<int>(i % n);
      *y = static_cast<int>(i / n);
      return;
    }
  }
  FAIL() << "marker lost";
}

// A face of a turned photograph: its network input is its box cut out,
// resized and turned upright, so its eye windows are found from the points
// turned the same way. The stored points below are those whose upright
// places are the aligned eye centres (388, 524) and (640, 524); for every
// orientation the windows then cover those eyes.
TEST(PreBlurRegions, TurnedPhotographFindsTheEyesInTheUprightCrop) {
  constexpr int n = 1024;
  const sFaceVRELFaceRect box = {100, 200, n, n};  // one crop pixel per photograph pixel
  struct Case {
    int orientation;
    int u0, v0, u1, v1;  // the points in the unturned crop
  };
  const Case cases[] = {
      {0, 388, 524, 640, 524},   {90, 524, 635, 524, 383},  {180, 635, 499, 383, 499},
      {270, 499, 388, 499, 640}, {45, 388, 524, 640, 524},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    if (c.orientation % 90 == 0) {
      // The landing places agree with the kernels' turn of the crop.
      int x = 0, y = 0;
      markerLanding(c.orientation, n, c.u0, c.v0, &x, &y);
      EXPECT_EQ(x, 388);
      EXPECT_EQ(y, 524);
      markerLanding(c.orientation, n, c.u1, c.v1, &x, &y);
      EXPECT_EQ(x, 640);
      EXPECT_EQ(y, 524);
    }
    FaceEntry entry(box.x + c.u0, box.y + c.v0, box.x + c.u1, box.y + c.v1, box);
    expectRegions(regionsOf(n, &entry.face, false, c.orientation), kAlignedFirst, kAlignedSecond);
  }
}

TEST(PreBlurRegions, FaceWithoutPointsOrBoxHasNoRegions) {
  FaceEntry noPoints(388, 524, 640, 524, {0, 0, 1024, 1024});
  noPoints.face.landmarks = nullptr;
  FaceEntry noCopy(388, 524, 640, 524, {0, 0, 1024, 1024});
  noCopy.face.landmarksCopy = nullptr;
  FaceEntry flatBox(388, 524, 640, 524, {0, 0, 1024, 0});
  FaceEntry narrowBox(388, 524, 640, 524, {0, 0, -4, 1024});
  const sSingleFaceInfo* faces[] = {nullptr, &noPoints.face, &noCopy.face, &flatBox.face,
                                    &narrowBox.face};
  for (const sSingleFaceInfo* face : faces) {
    expectRegions(regionsOf(1024, face, false, 0), kNoRegion, kNoRegion);
  }
  expectRegions(regionsOf(0, nullptr, true, 0), kNoRegion, kNoRegion);
}

TEST(PreBlurRegions, PointsAtTheIntegerLimitsStayInRange) {
  FaceEntry entry(INT_MAX, INT_MIN, INT_MIN, INT_MAX, {INT_MIN, INT_MAX, 1, 1});
  for (int orientation : {0, 90, 180, 270}) {
    SCOPED_TRACE(orientation);
    for (const PreBlurRegion& r : regionsOf(1024, &entry.face, false, orientation)) {
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x, 1024);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.y, 1024);
    }
  }
}

// ---------------------------------------------------------------------------
// The blur itself, against a plain transcription of the box mean: each
// output byte (S * c + 2^30) >> 31 over the K x K sum S with reflect-101
// borders. In place, row y's sums read the rows as they are when row y is
// written (the rows above already blurred); otherwise they read the source.

uint8_t boxMeanByte(uint64_t sum, int k) {
  const uint64_t c = k == 3 ? 238609294u : 85899346u;
  return static_cast<uint8_t>((sum * c + (1ull << 30)) >> 31);
}

int reflect101(int i, int n) {
  if (i < 0) return -i;
  if (i >= n) return 2 * (n - 1) - i;
  return i;
}

Bytes boxMean(const Bytes& source, int w, int h, int k, bool inPlace) {
  Bytes image = source;
  const int r = k / 2;
  const size_t stride = static_cast<size_t>(w) * kChannels;
  std::vector<uint32_t> columns(stride);
  for (int y = 0; y < h; ++y) {
    const Bytes& rows = inPlace ? image : source;
    for (size_t i = 0; i < stride; ++i) {
      columns[i] = 0;
      for (int dy = -r; dy <= r; ++dy) columns[i] += rows[reflect101(y + dy, h) * stride + i];
    }
    for (int x = 0; x < w; ++x) {
      for (int ch = 0; ch < kChannels; ++ch) {
        uint64_t sum = 0;
        for (int dx = -r; dx <= r; ++dx) sum += columns[reflect101(x + dx, w) * kChannels + ch];
        image[y * stride + x * kChannels + ch] = boxMeanByte(sum, k);
      }
    }
  }
  return image;
}

Bytes blurred(Bytes image, int n, const sSingleFaceInfo* face, bool aligned, int orientation) {
  EXPECT_EQ(modelinfer_preblur(image.data(), n, face, nullptr, aligned, orientation), 0);
  return image;
}

Bytes cut(const Bytes& image, int n, const PreBlurRegion& r) {
  Bytes region;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const auto row = image.begin() + (static_cast<long>(y) * n + r.x) * kChannels;
    region.insert(region.end(), row, row + static_cast<long>(r.w) * kChannels);
  }
  return region;
}

bool inside(const PreBlurRegion& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

class PreBlurTest : public ::testing::Test {
 protected:
  // Tracing on, so that every region buffer is recorded until it is freed.
  static void SetUpTestSuite() {
    vrel_test::LogCapture quiet;
    tesk::AlgorithmMemory::memTraceInit(256);
  }
  void TearDown() override {
    for (const auto& entry : tesk::AlgorithmMemory::sMemMap) {
      EXPECT_NE(entry.second.file, "PreBlur.cpp") << entry.second.size << " bytes left";
    }
  }
};

// A black image with one white row (n = 10: no eye regions). The in-place
// order shows from the row above the white row downward, and reaches more
// than two rows below it, where a plain mean stays black.
TEST_F(PreBlurTest, WholeImageBlurRunsInPlaceFromTheTopRowDown) {
  constexpr int n = 10;
  constexpr int white = 4;
  Bytes image(static_cast<size_t>(n) * n * kChannels, 0);
  std::fill(image.begin() + white * n * kChannels, image.begin() + (white + 1) * n * kChannels,
            255);
  const Bytes result = blurred(image, n, nullptr, true, 0);
  const Bytes plain = boxMean(image, n, n, 5, false);
  EXPECT_EQ(result, boxMean(image, n, n, 5, true));
  const size_t rowBytes = n * kChannels;
  for (int y = 0; y < n; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    const bool same = std::equal(result.begin() + y * rowBytes, result.begin() + (y + 1) * rowBytes,
                                 plain.begin() + y * rowBytes);
    EXPECT_EQ(same, y < white - 1);
  }
  EXPECT_EQ(plain[(white + 3) * rowBytes], 0);
  EXPECT_GT(result[(white + 3) * rowBytes], 0);
}

// An aligned 1024 face: outside the two eye regions the image is the 5 x 5
// in-place blur; inside, beyond the feathered border, each region is the
// 3 x 3 in-place blur of its unblurred copy; on the border it lies between
// the two. The border is the full width: its innermost left column and top
// row still take some of the 5 x 5 result.
TEST_F(PreBlurTest, EyeRegionsKeepTheLightBlurAndAreFeatheredIn) {
  constexpr int n = 1024;
  const Bytes image = vrel_test::noise(static_cast<size_t>(n) * n * kChannels, 29);
  const Bytes result = blurred(image, n, nullptr, true, 0);
  const Bytes heavy = boxMean(image, n, n, 5, true);
  const PreBlurRegion regions[2] = {kAlignedFirst, kAlignedSecond};
  Bytes light[2];
  for (int i = 0; i < 2; ++i) {
    light[i] = boxMean(cut(image, n, regions[i]), regions[i].w, regions[i].h, 3, true);
  }
  size_t outsideWrong = 0, innerWrong = 0, borderWrong = 0, innerDiffers = 0, innermostBlended = 0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int i = inside(regions[0], x, y) ? 0 : inside(regions[1], x, y) ? 1 : -1;
      for (int ch = 0; ch < kChannels; ++ch) {
        const size_t at = (static_cast<size_t>(y) * n + x) * kChannels + ch;
        if (i < 0) {
          outsideWrong += result[at] != heavy[at];
          continue;
        }
        const PreBlurRegion& r = regions[i];
        const int rx = x - r.x, ry = y - r.y;
        const uint8_t l = light[i][(static_cast<size_t>(ry) * r.w + rx) * kChannels + ch];
        const bool inner = rx >= kFeather && rx < r.w - kFeather && ry >= kFeather &&
                           ry < r.h - kFeather;
        if (inner) {
          innerWrong += result[at] != l;
          innerDiffers += l != heavy[at];
        } else {
          borderWrong += result[at] < std::min(l, heavy[at]) || result[at] > std::max(l, heavy[at]);
          const bool innerColumn = rx >= kFeather && rx < r.w - kFeather;
          const bool innerRow = ry >= kFeather && ry < r.h - kFeather;
          const bool innermost =
              (rx == kFeather - 1 && innerRow) || (ry == kFeather - 1 && innerColumn);
          innermostBlended += innermost && result[at] != l;
        }
      }
    }
  }
  EXPECT_EQ(outsideWrong, 0u);
  EXPECT_EQ(innerWrong, 0u);
  EXPECT_EQ(borderWrong, 0u);
  EXPECT_GT(innerDiffers, 0u);  // the two blurs do differ on noise
  EXPECT_GT(innermostBlended, 0u);
}

// The image as laid out step by step: the 5 x 5 in-place blur, then each
// eye region's 3 x 3 blur feathered in with a border of 10, in the given
// order.
Bytes laidBack(const Bytes& image, int n, const PreBlurRegion regions[2], int firstPasted) {
  Bytes result = boxMean(image, n, n, 5, true);
  for (int i : {firstPasted, 1 - firstPasted}) {
    const PreBlurRegion& r = regions[i];
    const Bytes light = boxMean(cut(image, n, r), r.w, r.h, 3, true);
    vrel::kernels::smoothPatchRgb(light.data(), result.data(), r.w, r.h, n, n, kChannels * r.w,
                                  kChannels * n, r.x, r.y, kFeather);
  }
  return result;
}

// Eyes so close that the two windows overlap: the second region is laid
// over the first, so where they share pixels the second one's feathering
// decides. Both are cut from the image before anything is blurred.
TEST_F(PreBlurTest, OverlappingRegionsAreLaidBackFirstThenSecond) {
  constexpr int n = 1024;
  FaceEntry entry(500, 560, 540, 500, {0, 0, n, n});
  const std::vector<PreBlurRegion> found = regionsOf(n, &entry.face, false, 0);
  const PreBlurRegion regions[2] = {found[0], found[1]};
  expectRegions(found, {400, 510, 160, 100}, {480, 450, 140, 100});

  const Bytes image = vrel_test::noise(static_cast<size_t>(n) * n * kChannels, 41);
  const Bytes expected = laidBack(image, n, regions, 0);
  ASSERT_NE(expected, laidBack(image, n, regions, 1));  // the order shows
  EXPECT_TRUE(blurred(image, n, &entry.face, false, 0) == expected);
}

// Which regions are laid back: only those of at least 20 x 20 (inside the
// image); smaller ones keep the 5 x 5 result. Below n = 5 nothing is
// blurred.
TEST_F(PreBlurTest, OnlyRegionsOfTwentyByTwentyAreLaidBack) {
  struct Case {
    const char* name;
    int n;
    bool aligned;
    int secondX, secondY;  // the second point of an upright face in a 1024 box
    bool firstBack, secondBack;
  };
  const Case cases[] = {
      {"Aligned204", 204, true, 0, 0, false, false},  // window height 19
      {"Aligned205", 205, true, 0, 0, true, false},   // 32 x 20 and 12 x 20
      {"Aligned128", 128, true, 0, 0, false, false},
      {"Aligned10", 10, true, 0, 0, false, false},  // window height 0
      // The second window cut at the right edge to 20 and 18 columns.
      {"Width20", 1024, false, 1064, 524, true, true},
      {"Width18", 1024, false, 1066, 524, true, false},
      // And at the bottom edge to 20 and 18 rows (the first eye stays put).
      {"Height20", 1024, false, 640, 1054, true, true},
      {"Height18", 1024, false, 640, 1056, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaceEntry entry(388, 524, c.secondX, c.secondY, {0, 0, 1024, 1024});
    const sSingleFaceInfo* face = c.aligned ? nullptr : &entry.face;
    const Bytes image = vrel_test::noise(static_cast<size_t>(c.n) * c.n * kChannels, 5);
    const Bytes result = blurred(image, c.n, face, c.aligned, 0);
    const Bytes heavy = boxMean(image, c.n, c.n, 5, true);
    const std::vector<PreBlurRegion> regions = regionsOf(c.n, face, c.aligned, 0);
    const bool back[2] = {c.firstBack, c.secondBack};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(describe(regions[i]));
      EXPECT_EQ(cut(result, c.n, regions[i]) != cut(heavy, c.n, regions[i]), back[i]);
    }
    if (!c.firstBack && !c.secondBack) {
      EXPECT_EQ(result, heavy);
    }
  }
}

TEST_F(PreBlurTest, TinyOrMissingImagesAreLeftAlone) {
  for (int n : {1, 4}) {
    const Bytes image = vrel_test::noise(static_cast<size_t>(n) * n * kChannels, 3);
    EXPECT_EQ(blurred(image, n, nullptr, true, 0), image);
  }
  EXPECT_EQ(modelinfer_preblur(nullptr, 1024, nullptr, nullptr, true, 0), 0);
  uint8_t byte = 9;
  EXPECT_EQ(modelinfer_preblur(&byte, 0, nullptr, nullptr, true, 0), 0);
  EXPECT_EQ(modelinfer_preblur(&byte, -3, nullptr, nullptr, true, 0), 0);
  EXPECT_EQ(byte, 9);
}

// A uniform image stays as it is, whatever is laid back.
TEST_F(PreBlurTest, UniformImageIsUnchanged) {
  constexpr int n = 1024;
  const Bytes image(static_cast<size_t>(n) * n * kChannels, 77);
  EXPECT_EQ(blurred(image, n, nullptr, true, 0), image);
}

}  // namespace
