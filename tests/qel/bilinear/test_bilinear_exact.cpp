// The exact-ratio kernels of the bilinear selector: each writes the bytes of
// the forced flexible engine on random images over many widths and heights,
// touches no byte outside the destination pixels and reads no byte after the
// source; and the edge rules of the phase table hold.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "bilinear_resize.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::TestImage;

struct Ratio {
  const char* name;
  int srcNum, dstNum;  // srcW = srcNum * u, dstW = dstNum * u
  rs::BilinearRatio kind;
};

// Each ratio applies to both axes, and kind is what the selector's classification must return for
// it.
constexpr Ratio kRatios[] = {
    {"Shrink4", 4, 1, rs::BilinearRatio::kShrink4},   {"Shrink3", 3, 1, rs::BilinearRatio::kShrink3},
    {"Shrink2", 2, 1, rs::BilinearRatio::kShrink2},   {"TwoThirds", 3, 2, rs::BilinearRatio::kTwoThirds},
    {"Enlarge2", 1, 2, rs::BilinearRatio::kEnlarge2}, {"Enlarge3", 1, 3, rs::BilinearRatio::kEnlarge3},
    {"Enlarge4", 1, 4, rs::BilinearRatio::kEnlarge4},
};

struct ExactCase {
  Ratio ratio;
  int channels;
  // Whole units keep both axes at the exact ratio. TwoThirds with 16 by 2 units, for example,
  // resizes 48x6 to 32x4.
  int unitW, unitH;  // sizes in units of the ratio

  vrel_test::SizePair size() const {
    return {ratio.srcNum * unitW, ratio.srcNum * unitH, ratio.dstNum * unitW, ratio.dstNum * unitH};
  }
};

std::ostream& operator<<(std::ostream& os, const ExactCase& c) {
  return os << c.ratio.name << " " << c.channels << " channels " << c.size();
}

// The seed depends on the size alone, so exactOutput and flexibleOutput, which each build their
// own source, start from identical pixels.
TestImage exactSource(const ExactCase& c) {
  const vrel_test::SizePair s = c.size();
  return TestImage::tight(s.srcW, s.srcH, c.channels, 99u + s.srcW * 7u + s.srcH,
                          s.srcW * c.channels + 3);
}

TestImage exactOutput(const ExactCase& c) {
  const vrel_test::SizePair s = c.size();
  const TestImage src = exactSource(c);
  TestImage dst(s.dstW, s.dstH, c.channels, s.dstW * c.channels + 5);
  const auto select = c.channels == 4 ? &rs::BilinearSelector<4>::resize
                                      : &rs::BilinearSelector<1>::resize;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_EQ(
      select(src.data(), dst.data(), s.srcW, s.srcH, s.dstW, s.dstH, src.stride(), dst.stride()), 0)
      << c;
  return dst;
}

// Calls the flexible engine directly. Going through the selector would pick the exact kernel for
// these sizes and compare it with itself.
TestImage flexibleOutput(const ExactCase& c) {
  const vrel_test::SizePair s = c.size();
  const TestImage src = exactSource(c);
  TestImage dst(s.dstW, s.dstH, c.channels, s.dstW * c.channels + 5);
  const auto engine = c.channels == 4
                          ? &rs::ResizeBilinearFlex<unsigned char, 4, 1, 0, false>::resizeInternal<
                                rs::BilinearCoeffs>
                          : &rs::ResizeBilinearFlex<unsigned char, 1, 1, 0, false>::resizeInternal<
                                rs::BilinearCoeffs>;
  // Must be alive during the engine call; it ends with the function, so the next exactOutput runs
  // without it.
  qel::core::ScopedGenericBodies forced;
  engine(src.data(), dst.data(), s.srcW, s.srcH, s.dstW, s.dstH, src.stride(), dst.stride());
  return dst;
}

// Widths sit at and next to 16, 32 and 64 units, with tiny and long ones added, to exercise block
// boundaries and leftovers. The second loop holds the width at 40 units and varies the height.
std::vector<ExactCase> exactCases() {
  const int widths[] = {1, 2, 3, 15, 16, 17, 18, 31, 32, 33, 63, 64, 65, 131, 301};
  std::vector<ExactCase> cases;
  for (const Ratio& ratio : kRatios) {
    for (int ch : {1, 4}) {
      // w % 5 + 1 varies the height between 1 and 5 units: width 15 gets 1, width 64 gets 5.
      for (int w : widths) cases.push_back({ratio, ch, w, w % 5 + 1});
      for (int h : {1, 2, 9}) cases.push_back({ratio, ch, 40, h});
    }
  }
  return cases;
}

TEST(ExactKernel, WritesTheFlexibleEngineBytes) {
  const std::vector<ExactCase> cases = exactCases();
  for (const ExactCase& c : cases) {
    const vrel_test::SizePair s = c.size();
    // Checked first for all cases: if a size were classified as flexible, the comparison below
    // would no longer test an exact kernel.
    ASSERT_EQ(rs::classifyBilinearRatio(s.srcW, s.srcH, s.dstW, s.dstH), c.ratio.kind) << c;
  }
  EXPECT_TRUE(vrel_test::sameOutputs(cases, exactOutput, flexibleOutput));
}

// ---- edge rules of the phase table -----------------------------------------

std::vector<uint8_t> resizeGray(int srcW, int srcH, const std::vector<uint8_t>& pixels, int dstW,
                                int dstH) {
  TestImage src(srcW, srcH, 1);
  src.setRows(pixels);
  return bilinear_test::resized(src, dstW, dstH).pixels();
}

TEST(ExactKernelEdges, OnePixelEnlargedIsABlockOfCopies) {
  for (int m : {2, 3, 4}) {
    TestImage src(1, 1, 4);
    src.setRows({9, 80, 200, 255});
    const TestImage out = bilinear_test::resized(src, m, m);
    for (int y = 0; y < m; ++y) {
      for (int x = 0; x < m; ++x) {
        // The extra parentheses around the braced vector keep the macro from splitting it at its
        // commas.
        EXPECT_EQ(std::vector<uint8_t>(out.row(y) + 4 * x, out.row(y) + 4 * x + 4),
                  (std::vector<uint8_t>{9, 80, 200, 255}))
            << m << "-fold at " << x << "," << y;
      }
    }
  }
}

// Output column 2 lies at source position 2.5 / 3 - 0.5 = 0.33, so the left weight is 85 of 128
// and the right one 43: 255 * 43 / 128 rounds to 86. Column 3 has left weight 42 and right weight
// 86, giving 171. The single source row makes all three output rows equal.
TEST(ExactKernelEdges, ThreeFoldRowUsesWeights42And85) {
  EXPECT_EQ(resizeGray(2, 1, {0, 255}, 6, 3),
            (std::vector<uint8_t>{0, 0, 86, 171, 255, 255, 0, 0, 86, 171, 255, 255, 0, 0, 86,
                                  171, 255, 255}));
}

TEST(ExactKernelEdges, HalvingRoundsEachPass) {
  // Rounding up in each pass gives 1 and 1, then 1; truncating passes would give 0 and 1, then 0.
  EXPECT_EQ(resizeGray(2, 2, {0, 1, 1, 1}, 1, 1), (std::vector<uint8_t>{1}));
  // The sum 255 + 255 + 1 = 511 does not fit in a byte, so this fails if an intermediate wraps.
  EXPECT_EQ(resizeGray(2, 2, {255, 255, 255, 255}, 1, 1), (std::vector<uint8_t>{255}));
  // ((10+21+1)>>1 + (30+41+1)>>1 + 1) >> 1 = (16 + 36 + 1) >> 1
  EXPECT_EQ(resizeGray(2, 2, {10, 21, 30, 41}, 1, 1), (std::vector<uint8_t>{26}));
}

// At 4:1 the first output centre is 0.5 * 4 - 0.5 = 1.5, midway between source pixels 1 and 2.
// Pixels 0 and 3 of each block therefore have no influence on either axis.
TEST(ExactKernelEdges, QuarteringIgnoresTheOuterRingOfEachBlock) {
  TestImage src = TestImage::tight(32, 8, 4, 5);
  const std::vector<uint8_t> before = bilinear_test::resized(src, 8, 2).pixels();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool ring = y % 4 == 0 || y % 4 == 3 || x % 4 == 0 || x % 4 == 3;
      // XOR with a nonzero value always changes the byte, and (x + y) % 4 moves the change through
      // the four channels.
      if (ring) src.row(y)[4 * x + (x + y) % 4] ^= 0x5A;
    }
  }
  EXPECT_EQ(bilinear_test::resized(src, 8, 2).pixels(), before);
}

// Two-fold is left out because its second column already blends: 1.5 / 2 - 0.5 = 0.25. At
// three-fold that position is exactly 0 and at four-fold it is -0.125, so the first two rows and
// columns both copy the edge; the far side mirrors this.
TEST(ExactKernelEdges, EnlargementsReplicateTheEdges) {
  for (int m : {3, 4}) {
    const TestImage src = TestImage::tight(20, 6, 1, 17u + m);
    const TestImage out = bilinear_test::resized(src, 20 * m, 6 * m);
    const int last = 6 * m - 1;
    EXPECT_EQ(std::vector<uint8_t>(out.row(0), out.row(0) + 20 * m),
              std::vector<uint8_t>(out.row(1), out.row(1) + 20 * m));
    EXPECT_EQ(std::vector<uint8_t>(out.row(last), out.row(last) + 20 * m),
              std::vector<uint8_t>(out.row(last - 1), out.row(last - 1) + 20 * m));
    for (int y = 0; y <= last; ++y) {
      EXPECT_EQ(out.row(y)[0], out.row(y)[1]) << m << "-fold row " << y;
      EXPECT_EQ(out.row(y)[20 * m - 1], out.row(y)[20 * m - 2]) << m << "-fold row " << y;
    }
  }
}

// Both horizontal neighbours clamp to the only column, so the blend may vary down the rows but not
// across them.
TEST(ExactKernelEdges, OnePixelWideSourceGivesEqualColumns) {
  const TestImage src = TestImage::tight(1, 5, 1, 3);
  const TestImage out = bilinear_test::resized(src, 4, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 1; x < 4; ++x) EXPECT_EQ(out.row(y)[x], out.row(y)[0]) << "row " << y;
  }
}

// Four equal channels resize like one channel, at exact and flexible ratios.
TEST(ExactKernelEdges, FourEqualChannelsMatchOneChannel) {
  // In order: 4:1, 2:1, 3:2, four-fold, three-fold, and a flexible size that shrinks in width
  // while it grows in height.
  const int sizes[][4] = {{40, 20, 10, 5}, {40, 20, 20, 10}, {30, 12, 20, 8},
                          {10, 5, 40, 20}, {10, 5, 30, 15}, {37, 11, 23, 29}};
  for (const auto& s : sizes) {
    const TestImage gray = TestImage::tight(s[0], s[1], 1, 11);
    TestImage rgba(s[0], s[1], 4);
    for (int y = 0; y < s[1]; ++y) {
      for (int x = 0; x < s[0]; ++x) {
        for (int c = 0; c < 4; ++c) rgba.row(y)[4 * x + c] = gray.row(y)[x];
      }
    }
    const TestImage g = bilinear_test::resized(gray, s[2], s[3]);
    const TestImage r = bilinear_test::resized(rgba, s[2], s[3]);
    for (int y = 0; y < s[3]; ++y) {
      for (int x = 0; x < s[2]; ++x) {
        for (int c = 0; c < 4; ++c) {
          // Any mixing between interleaved channels, or a rounding difference between the one- and
          // four-channel code, shows up here.
          ASSERT_EQ(r.row(y)[4 * x + c], g.row(y)[x]) << s[0] << "->" << s[2] << " at " << x;
        }
      }
    }
  }
}

}  // namespace
