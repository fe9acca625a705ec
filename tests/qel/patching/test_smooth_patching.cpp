// Smooth patching: the weight tables (their documented off-by-one entries and
// the vector rows against the per-entry formula), the band layout of the
// blend with cut patches, the vector band blend against the per-pixel one,
// strides and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <vector>

#include "qel/cpp/imgproc/smoothPatching.h"
#include "support/body_parity.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

namespace impl = qel::cpp::imgproc::internal_smoothPatching_v01;
using impl::SmoothPatchingTables;

using vrel_test::noise;
using vrel_test::samePixels;
using vrel_test::TestImage;

// Blends a feathered patch into a destination image and checks the result against weights and
// arithmetic spelled out here. SmoothPatchingTables supplies the weights, which are tied to fixed
// values and to scaledWeight before weightAt picks one per patch pixel and the placement test
// mixes with it. The parity tests need no such model, as they compare two runs of the same call.
// Each blend goes through patchImage, which turns the run-time channel count into a template
// argument: 3 picks the three-channel instance, every other value the four-channel one. Strides
// are in bytes, and 0 means packed rows.
int patchImage(int ch, const uint8_t* patch, uint8_t* dst, int W, int H, int DW, int DH,
               int patchStride, int dstStride, int x, int y, int n) {
  using qel::SmoothPatchingMode;
  using qel::cpp::imgproc::smoothPatching_v01;
  if (ch == 3) {
    return smoothPatching_v01<unsigned char, unsigned char, 3, 1, false, SmoothPatchingMode::FEATHER,
                              8, 8>(patch, dst, W, H, DW, DH, patchStride, dstStride, x, y, n);
  }
  return smoothPatching_v01<unsigned char, unsigned char, 4, 1, false, SmoothPatchingMode::FEATHER,
                            8, 8>(patch, dst, W, H, DW, DH, patchStride, dstStride, x, y, n);
}

TEST(SmoothPatchingTables, RoundedReciprocalEntries) {
  // The exact weight is 41/41 of 256, but multiplying by a float 1/41 lands just below 1, so the
  // table holds 255. Dividing instead, or rounding to nearest, would give 256.
  EXPECT_EQ(SmoothPatchingTables(41).fall()[0], 255);
  const SmoothPatchingTables t22(22);
  // Row 11, column 11 of a 22-wide corner is 121/484, exactly a quarter, yet the entry is 63 and
  // not 64.
  EXPECT_EQ(t22.topLeft()[11 * 22 + 11], 63);

  // With a border of one, each table has a single entry and the two sides differ. Rise starts at
  // 0, so a patch's first row and column leave the destination as it was; fall starts at 256, so
  // the rest of its last row and column is copied outright.
  const SmoothPatchingTables t1(1);
  EXPECT_EQ(t1.rise()[0], 0);
  EXPECT_EQ(t1.fall()[0], 256);
  EXPECT_EQ(t1.topLeft()[0], 0);
  EXPECT_EQ(t1.topRight()[0], 0);
  EXPECT_EQ(t1.bottomLeft()[0], 0);
  EXPECT_EQ(t1.bottomRight()[0], 256);
}

// The four-lane rows and the per-entry tail give the per-entry formula for
// every border width, whatever its remainder modulo 4.
TEST(SmoothPatchingTables, EveryEntryFollowsTheFormula) {
  // The range takes in both 22 and 41, so the entries one below the exact weight must come out of
  // the formula too.
  for (int n = 1; n <= 70; ++n) {
    const SmoothPatchingTables t(n);
    // The reciprocals have to be rounded to float before the multiplication, since that rounding
    // decides the off-by-one entries.
    const float r1 = 1.0f / static_cast<float>(n);
    const float r2 = 1.0f / static_cast<float>(n * n);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(t.rise()[i], impl::scaledWeight(i, r1)) << n;
      // Fall counts from n down to 1 while rise counts from 0 to n - 1, so the outermost right
      // column and bottom row of a patch still carry 1/n of the weight.
      ASSERT_EQ(t.fall()[i], impl::scaledWeight(n - i, r1)) << n;
    }
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        // Corners are stored row by row, n entries to a row. Each weight is one integer product
        // scaled once by 1/(n * n), not the product of two ramp entries, which would be rounded
        // twice.
        const int e = j * n + k;
        ASSERT_EQ(t.topLeft()[e], impl::scaledWeight(j * k, r2)) << n;
        ASSERT_EQ(t.topRight()[e], impl::scaledWeight(j * (n - k), r2)) << n;
        ASSERT_EQ(t.bottomLeft()[e], impl::scaledWeight((n - j) * k, r2)) << n;
        ASSERT_EQ(t.bottomRight()[e], impl::scaledWeight((n - j) * (n - k), r2)) << n;
      }
    }
  }
}

TEST(SmoothPatchingBlend, HalfWeightExample) {
  // n = 2: rise[1] = 128, the weight of patch column 1 in the middle rows.
  const int W = 4, H = 6, ch = 3;
  const std::vector<uint8_t> patch(W * H * ch, 200);
  std::vector<uint8_t> dst(W * H * ch, 100);
  ASSERT_EQ(patchImage(ch, patch.data(), dst.data(), W, H, W, H, 0, 0, 0, 0, 2), 0);
  // Row 2 is outside the top and bottom bands (2 <= 2 < 6 - 2), so only the left ramp acts on
  // column 1: (128 * 100 + 128 * 200 + 128) >> 8 = 38528 >> 8 = 150.
  const size_t pixel = (2 * W + 1) * ch;
  EXPECT_EQ(dst[pixel], 150);
  EXPECT_EQ(dst[pixel + 1], 150);
  EXPECT_EQ(dst[pixel + 2], 150);
}

// Weight of patch pixel (c, r) of the uncut patch, by band.
int weightAt(const SmoothPatchingTables& t, int W, int H, int n, int c, int r) {
  // While 2 * n is at most W and H, no pixel is both left and right or both top and bottom, so the
  // order of the tests below does not matter. With n = 0 all four flags are false and every pixel
  // gets 256.
  const bool left = c < n, right = c >= W - n, top = r < n, bottom = r >= H - n;
  // Offsets into the right and bottom bands. They are negative before those bands begin and index
  // a table only inside them.
  const int k = c - (W - n), j = r - (H - n);
  if (top) {
    if (left) return t.topLeft()[r * n + c];
    if (right) return t.topRight()[r * n + k];
    return t.rise()[r];
  }
  if (bottom) {
    if (left) return t.bottomLeft()[j * n + c];
    if (right) return t.bottomRight()[j * n + k];
    return t.fall()[j];
  }
  if (left) return t.rise()[c];
  if (right) return t.fall()[k];
  // Full weight replaces the destination: (0 * d + 256 * v + 128) >> 8 is v.
  return 256;
}

// W, H and n describe the whole patch, DW and DH the destination, and x and y the patch's top left
// corner in it. The patch may hang over the right or bottom edge: 24 columns at x = 17 in a width
// of 40 keep 23.
struct Placement {
  const char* name;
  int W, H, n;
  int DW, DH, x, y;
};

class SmoothPatchingPlacement : public ::testing::TestWithParam<std::tuple<Placement, int>> {};

TEST_P(SmoothPatchingPlacement, BlendsBandsAndWritesOnlyTheCoveredPixels) {
  const auto& [p, ch] = GetParam();
  const TestImage patch = TestImage::tight(p.W, p.H, ch, p.W * 7 + p.n, ch * p.W + 5);
  TestImage dst(p.DW, p.DH, ch, ch * p.DW + 7);
  dst.fillRandom(p.DW + p.x);
  // Copied before the blend, so pixels the patch does not cover keep their old values and a stray
  // write to one shows up in the comparison.
  TestImage want = dst;
  const SmoothPatchingTables t(p.n);
  const int cols = std::min(p.W, p.DW - p.x), rows = std::min(p.H, p.DH - p.y);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // The weight depends on the full patch size, not on what is kept. A 30-wide patch with
      // border 10 at x = 13 in a width of 40 keeps 27 columns, and its right ramp still starts at
      // column 20 and simply stops early.
      const int w = weightAt(t, p.W, p.H, p.n, c, r);
      for (int k = 0; k < ch; ++k) {
        uint8_t& d = want.pixel(p.x + c, p.y + r)[k];
        const int v = patch.pixel(c, r)[k];
        // The two weights add up to 256, so the sum is at most 256 * 255 + 128 = 65408, which
        // shifts down to 255. The added 128 rounds to nearest.
        d = static_cast<uint8_t>(std::min(255, ((256 - w) * d + w * v + 128) >> 8));
      }
    }
  }
  ASSERT_EQ(patchImage(ch, patch.data(), dst.data(), p.W, p.H, p.DW, p.DH, patch.stride(),
                       dst.stride(), p.x, p.y, p.n),
            0);
  EXPECT_TRUE(samePixels(dst, want));
  EXPECT_TRUE(dst.outsideUntouched());
}

// The layouts go from no border, through 8x8 with border 4 where no middle is left, to cuts in the
// top band (7 of 10 rows kept), in the middle (15 of 30 columns) and in the right ramp. Border22
// and WideBorder41 use the widths with off-by-one weights.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SmoothPatchingPlacement,
    ::testing::Combine(
        ::testing::Values(Placement{"NoBorderCopies", 9, 7, 0, 20, 20, 3, 4},
                          Placement{"OnePixelBorder", 8, 8, 1, 20, 20, 5, 5},
                          Placement{"RampsMeetAcross", 10, 9, 4, 30, 30, 2, 1},
                          Placement{"RampsMeetBothWays", 8, 8, 4, 8, 8, 0, 0},
                          Placement{"FlushRight", 24, 20, 5, 40, 30, 16, 3},
                          Placement{"CutOneColumn", 24, 20, 5, 40, 30, 17, 3},
                          Placement{"CutInsideTopBand", 30, 30, 10, 40, 40, 5, 33},
                          Placement{"CutInsideMiddle", 30, 30, 10, 40, 40, 25, 20},
                          Placement{"CutInsideRightRamp", 30, 30, 10, 40, 40, 13, 0},
                          Placement{"WideBorder41", 90, 84, 41, 100, 100, 4, 8},
                          Placement{"Border22", 50, 44, 22, 60, 50, 10, 6}),
        ::testing::Values(3, 4)),
    [](const ::testing::TestParamInfo<std::tuple<Placement, int>>& info) {
      return std::string(std::get<0>(info.param).name) + "_ch" +
             std::to_string(std::get<1>(info.param));
    });

TEST(SmoothPatchingStrides, ZeroAndNegativeStridesDescribeTheSameImages) {
  const int ch = 4, W = 12, H = 10, DW = 20, DH = 16, n = 3;
  const TestImage patch = TestImage::tight(W, H, ch, 1);
  TestImage packed(DW, DH, ch);
  packed.fillRandom(2);
  TestImage bottomUp = packed;
  ASSERT_EQ(patchImage(ch, patch.data(), packed.data(), W, H, DW, DH, 0, 0, 6, 4, n), 0);
  // With a negative stride the pointer names the start of the last row, while x and y still count
  // from row 0. Counting y from the passed row would cover rows 2 to 11 instead of 4 to 13, and
  // the images would differ.
  ASSERT_EQ(patchImage(ch, patch.row(H - 1), bottomUp.row(DH - 1), W, H, DW, DH, -patch.stride(),
                       -bottomUp.stride(), 6, 4, n),
            0);
  EXPECT_TRUE(samePixels(bottomUp, packed));
  EXPECT_TRUE(packed.outsideUntouched());
  EXPECT_TRUE(bottomUp.outsideUntouched());
}

// The vector band blend against the per-pixel one: widths and borders around
// the 8- and 16-pixel steps, patches cut at the right and bottom edges inside
// each band and inside the middle, both channel counts, padded and packed
// strides.
struct ParityCase {
  int ch, W, H, n, DW, DH, x, y, patchPad, dstPad;
};

std::ostream& operator<<(std::ostream& os, const ParityCase& c) {
  return os << c.ch << " channels, " << c.W << "x" << c.H << " border " << c.n << " at (" << c.x
            << "," << c.y << ") in " << c.DW << "x" << c.DH << ", pads " << c.patchPad << "/"
            << c.dstPad;
}

// The running index varies position and padding from case to case, so they change along with the
// sizes without multiplying the number of cases.
std::vector<ParityCase> parityCases() {
  std::vector<ParityCase> cases;
  int index = 0;
  for (int ch : {3, 4}) {
    for (int W : {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 40, 47, 48, 49, 64, 65, 98}) {
      for (int n : {0, 1, 7, 8, 9, 16, 17, 24, 25, W / 2}) {
        if (n > W / 2) continue;
        // The smaller height leaves no rows between the top and bottom bands (a single row when n
        // = 0); the larger leaves 11.
        for (int H : {std::max(1, 2 * n), 2 * n + 11}) {
          // Columns and rows of the patch that fall inside the destination.
          const int kept[][2] = {{W, H}, {W - 1, H - 1}, {W - n / 2, H}, {W, H - n / 2},
                                 {W - n - 1, H - n - 1}, {n - 1, n}, {1, 1}};
          for (const auto& k : kept) {
            const int cols = k[0], rows = k[1];
            // Small sizes make some cuts empty, such as n - 1 columns for a border of 0 or 1, and
            // those are dropped.
            if (cols < 1 || rows < 1 || cols > W || rows > H) continue;
            const int x = 3 + index % 5, y = 1 + index % 3;
            const int pad = index % 2 == 0 ? 0 : 5;
            // A cut patch gets a destination that ends exactly at the last kept column or row; an
            // uncut one gets 4 spare columns or 2 spare rows. With W = 16, n = 8, 12 columns kept
            // and x = 3, DW is 15 and half of the right ramp is lost.
            cases.push_back({ch, W, H, n, x + cols + (cols == W ? 4 : 0),
                             y + rows + (rows == H ? 2 : 0), x, y, pad, 7 - pad});
            ++index;
          }
        }
      }
    }
  }
  return cases;
}

TEST(SmoothPatchingBodies, VectorBandBlendMatchesThePerPixelRows) {
  const std::vector<ParityCase> cases = parityCases();
  // Guards against a change to the filters above that would leave the comparison with few cases or
  // none.
  ASSERT_GT(cases.size(), 1000u);
  // The callable builds both images from the case alone, with seeds taken from its fields, so
  // repeated runs start from the same bytes.
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, [](const ParityCase& c) {
    const TestImage patch =
        TestImage::tight(c.W, c.H, c.ch, c.W * 13 + c.n, c.ch * c.W + c.patchPad);
    TestImage dst(c.DW, c.DH, c.ch, c.ch * c.DW + c.dstPad);
    dst.fillRandom(c.H * 7 + c.x);
    EXPECT_EQ(patchImage(c.ch, patch.data(), dst.data(), c.W, c.H, c.DW, c.DH, patch.stride(),
                         dst.stride(), c.x, c.y, c.n),
              0);
    return dst;
  }));
}

// Extreme values in every lane: a white patch over black and a black patch
// over white give the weights themselves (and their complements) in every
// pixel of the band, including the full weight 256 of fall[0] for n = 1.
TEST(SmoothPatchingBodies, VectorBandBlendMatchesAtExtremeValues) {
  struct Extreme {
    int ch, W, n;
    uint8_t patchValue, dstValue;
  };
  // Borders of 48 and 41 are half the width and leave no middle. White over white must stay white
  // whatever the weight, since 65408 >> 8 is 255.
  const Extreme cases[] = {{4, 96, 48, 255, 0}, {4, 96, 48, 0, 255}, {3, 82, 41, 255, 0},
                           {3, 82, 41, 0, 255}, {4, 34, 1, 255, 0},  {3, 34, 1, 0, 255},
                           {4, 50, 16, 255, 255}};
  for (const Extreme& e : cases) {
    SCOPED_TRACE(testing::Message() << e.ch << " channels, border " << e.n << ", "
                                    << int(e.patchValue) << " over " << int(e.dstValue));
    // Builds fresh images on every call, because the blend overwrites its destination.
    const auto run = [&] {
      TestImage patch(e.W, e.W, e.ch);
      patch.fill(e.patchValue);
      TestImage dst(e.W + 3, e.W + 2, e.ch);
      dst.fill(e.dstValue);
      EXPECT_EQ(patchImage(e.ch, patch.data(), dst.data(), e.W, e.W, e.W + 3, e.W + 2, 0, 0, 2, 1,
                           e.n),
                0);
      return dst;
    };
    const TestImage fast = run();
    // Declared after the first run and destroyed at the end of the loop body, so in every
    // iteration the first run falls outside its scope and only the second inside.
    qel::core::ScopedGenericBodies generic;
    EXPECT_TRUE(samePixels(fast, run()));
  }
}

struct Refusal {
  const char* name;
  bool nullPatch, nullDst, samePointer;
  int W, H, DW, DH, patchStride, dstStride, x, y, n;
};

class SmoothPatchingRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SmoothPatchingRefusal, Returns769AndWritesNothing) {
  const Refusal& r = GetParam();
  std::vector<uint8_t> patch = noise(4096, 3);
  std::vector<uint8_t> dst = noise(4096, 4);
  // Both buffers are saved because the SamePointer case passes the patch as the destination too.
  const std::vector<uint8_t> patchBefore = patch, dstBefore = dst;
  const uint8_t* p = r.nullPatch ? nullptr : patch.data();
  uint8_t* d = r.nullDst ? nullptr : r.samePointer ? patch.data() : dst.data();
  EXPECT_EQ(patchImage(3, p, d, r.W, r.H, r.DW, r.DH, r.patchStride, r.dstStride, r.x, r.y, r.n),
            769);
  EXPECT_EQ(patch, patchBefore);
  EXPECT_EQ(dst, dstBefore);
}

// Most rows break one rule by the smallest step: 23 bytes for a row of 8 * 3 = 24, 47 for 16 * 3 =
// 48, border 5 where half the width is 4. ZeroWidth sets the border to 0 so that the border limit
// is not what refuses it.
INSTANTIATE_TEST_SUITE_P(
    Front, SmoothPatchingRefusal,
    ::testing::Values(Refusal{"NullPatch", true, false, false, 8, 8, 16, 16, 0, 0, 0, 0, 2},
                      Refusal{"NullDestination", false, true, false, 8, 8, 16, 16, 0, 0, 0, 0, 2},
                      Refusal{"SamePointer", false, false, true, 8, 8, 16, 16, 0, 0, 0, 0, 2},
                      Refusal{"ZeroWidth", false, false, false, 0, 8, 16, 16, 0, 0, 0, 0, 0},
                      Refusal{"ZeroDestinationHeight", false, false, false, 8, 8, 16, 0, 0, 0, 0, 0, 2},
                      Refusal{"XAtWidth", false, false, false, 8, 8, 16, 16, 0, 0, 16, 0, 2},
                      Refusal{"YAtHeight", false, false, false, 8, 8, 16, 16, 0, 0, 0, 16, 2},
                      Refusal{"NegativeX", false, false, false, 8, 8, 16, 16, 0, 0, -1, 0, 2},
                      Refusal{"NegativeY", false, false, false, 8, 8, 16, 16, 0, 0, 0, -3, 2},
                      Refusal{"BorderAboveHalfWidth", false, false, false, 8, 12, 16, 16, 0, 0, 0, 0, 5},
                      Refusal{"BorderAboveHalfHeight", false, false, false, 12, 9, 16, 16, 0, 0, 0, 0, 5},
                      Refusal{"NegativeBorder", false, false, false, 8, 8, 16, 16, 0, 0, 0, 0, -1},
                      Refusal{"ShortPatchStride", false, false, false, 8, 8, 16, 16, 23, 0, 0, 0, 2},
                      Refusal{"ShortDestinationStride", false, false, false, 8, 8, 16, 16, 0, 47, 0, 0, 2},
                      // Its lowest row would lie below address 0.
                      Refusal{"TallBottomUpPatch", false, false, false, 8, INT_MAX, 11, 1,
                              -2130640129, 1, 7, 0, 1}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
