// The flexible-ratio bilinear engine: the worked examples of its arithmetic,
// both generic bodies against the two-pass arithmetic written out pixel by
// pixel (vector blocks, pixel tails and the row cache alike), and the
// dispatcher's windowed path against the forced generic path at the window
// boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "bilinear_resize.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::TestImage;

template <int Channels>
using Flex = rs::ResizeBilinearFlex<unsigned char, Channels, 1, 0, false>;

void flexResize(int channels, const TestImage& src, TestImage& dst) {
  const auto run = channels == 4 ? &Flex<4>::resizeInternal<rs::BilinearCoeffs>
                                 : &Flex<1>::resizeInternal<rs::BilinearCoeffs>;
  run(src.data(), dst.data(), src.width(), src.height(), dst.width(), dst.height(), src.stride(),
      dst.stride());
}

// ---- worked examples --------------------------------------------------------

struct Example {
  const char* name;
  int channels;
  int srcW, srcH;
  std::vector<uint8_t> source;  // packed rows
  int dstW, dstH;
  std::vector<uint8_t> expected;  // packed rows
};

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesTheListedBytesOnEveryPath) {
  const Example& e = GetParam();
  TestImage src(e.srcW, e.srcH, e.channels);
  src.setRows(e.source);
  for (bool forced : {true, false}) {
    qel::core::ScopedGenericBodies generic(forced);
    const TestImage out = bilinear_test::resized(src, e.dstW, e.dstH);
    EXPECT_EQ(out.pixels(), e.expected) << (forced ? "generic" : "dispatched");
    EXPECT_TRUE(out.outsideUntouched());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, WorkedExample,
    ::testing::Values(
        // Columns 0 and 1 lead (E = 3); without the rule column 1 would be 237.
        Example{"Row2To7", 1, 2, 1, {0, 255}, 7, 1, {0, 0, 56, 129, 201, 255, 255}},
        // The same down a column, through the row cache; rows 0 and 1 lead.
        Example{"Column2To7", 1, 1, 2, {0, 255}, 1, 7, {0, 0, 56, 129, 201, 255, 255}},
        Example{"Square2To5", 1, 2, 2, {0, 255, 100, 50}, 5, 5,
                {0, 26, 128, 231, 255, 10, 33, 123, 213, 234, 50, 61, 102, 143, 153,
                 91, 89, 80, 72, 69, 100, 95, 75, 55, 50}},
        Example{"Rgba2To3", 4, 2, 1, {0, 10, 20, 255, 255, 110, 220, 0}, 3, 1,
                {0, 10, 20, 255, 128, 60, 120, 128, 255, 110, 220, 0}},
        // The middle column's f rounds to exactly 1.5: weight 64.
        Example{"Row4To3", 1, 4, 1, {0, 100, 200, 50}, 3, 1, {17, 150, 75}}),
    [](const ::testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

// Column 12 has f just below 0 but does not lead: it is source column 1; column
// 13 blends column 0 (weight 122) with column 1.
TEST(WorkedExampleSpike, LeadingRuleDecidesByTheBoundNotBySign) {
  TestImage src(2, 1, 1);
  src.setRows({10, 200});
  const std::vector<uint8_t> out = bilinear_test::resized(src, 50, 1).pixels();
  const std::vector<uint8_t> head(out.begin(), out.begin() + 17);
  EXPECT_EQ(head, (std::vector<uint8_t>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 200, 19,
                                        26, 34, 41}));
  EXPECT_EQ(out.back(), 200);
}

// ---- generic bodies against the arithmetic ----------------------------------

// The engine's arithmetic, one output byte at a time: horizontal pass (a
// leading column is its first tap alone), rounded, then the vertical blend
// (a leading row blends source row 0 with itself).
TestImage arithmetic(const TestImage& src, int dstW, int dstH) {
  const int ch = src.channels();
  const rs::BilinearAxis cols(src.width(), dstW);
  const rs::BilinearAxis rows(src.height(), dstH);
  auto horizontal = [&](int r, int x, int c) -> unsigned {
    const uint8_t* row = src.row(r);
    const int i = cols.index[x];
    if (x < cols.leading) return row[ch * i + c];
    const int j = std::min(i + 1, src.width() - 1);
    const unsigned w = cols.weight[x];
    return (w * row[ch * i + c] + (128 - w) * row[ch * j + c] + 64) >> 7;
  };
  TestImage out(dstW, dstH, ch);
  for (int y = 0; y < dstH; ++y) {
    const int a = rows.index[y];
    const int b = y < rows.leading ? 0 : std::min(a + 1, src.height() - 1);
    const unsigned v = rows.weight[y];
    for (int x = 0; x < dstW; ++x) {
      for (int c = 0; c < ch; ++c) {
        out.pixel(x, y)[c] = static_cast<uint8_t>(
            (v * horizontal(a, x, c) + (128 - v) * horizontal(b, x, c) + 64) >> 7);
      }
    }
  }
  return out;
}

template <int Channels>
void runGenericBody(bool enlargeHeight, const TestImage& src, TestImage& dst) {
  const auto body = enlargeHeight
                        ? &Flex<Channels>::template resizeInternalMeta<rs::BilinearCoeffs, false,
                                                                       true, false, 0>
                        : &Flex<Channels>::template resizeInternalMeta<rs::BilinearCoeffs, false,
                                                                       false, false, 0>;
  body(src.data(), dst.data(), src.width(), src.height(), dst.width(), dst.height(), src.stride(),
       dst.stride());
}

// One case of a size table: the channel count and the sizes.
struct ResizeCase {
  int channels;
  vrel_test::SizePair size;
};

std::ostream& operator<<(std::ostream& os, const ResizeCase& c) {
  return os << c.channels << " channels " << c.size;
}

// A strided source with the case's seed, so that the body and the arithmetic
// read the same bytes.
TestImage bodySource(const ResizeCase& c) {
  const vrel_test::SizePair& s = c.size;
  return TestImage::tight(s.srcW, s.srcH, c.channels, 7u + s.srcW * 31u + s.dstW,
                          s.srcW * c.channels + 5);
}

TestImage genericBodyOutput(const ResizeCase& c) {
  const TestImage src = bodySource(c);
  TestImage dst(c.size.dstW, c.size.dstH, c.channels, c.size.dstW * c.channels + 7);
  const bool enlarge = c.size.srcH < c.size.dstH;
  if (c.channels == 4) {
    runGenericBody<4>(enlarge, src, dst);
  } else {
    runGenericBody<1>(enlarge, src, dst);
  }
  return dst;
}

std::vector<ResizeCase> bodyCases() {
  std::vector<ResizeCase> cases;
  const int widths[] = {1, 15, 16, 17, 63, 64, 65, 130};
  for (int ch : {1, 4}) {
    for (int dstW : widths) {
      cases.push_back({ch, {37, 9, dstW, 5}});   // height reduced
      cases.push_back({ch, {37, 4, dstW, 11}});  // height enlarged (row cache)
      cases.push_back({ch, {1, 3, dstW, 1}});    // one-pixel source rows, one output row
    }
    cases.push_back({ch, {100, 10, 99, 33}});
    cases.push_back({ch, {5, 7, 3, 7}});     // equal heights
    cases.push_back({ch, {3, 2, 250, 90}});  // many rows share both source rows
    cases.push_back({ch, {2, 1, 7, 13}});
  }
  return cases;
}

TEST(GenericBody, WritesTheArithmeticAndNothingElse) {
  EXPECT_TRUE(vrel_test::sameOutputs(bodyCases(), genericBodyOutput, [](const ResizeCase& c) {
    return arithmetic(bodySource(c), c.size.dstW, c.size.dstH);
  }));
}

// ---- windowed path against the generic path ---------------------------------

TestImage flexOutput(const ResizeCase& c) {
  const vrel_test::SizePair& s = c.size;
  const TestImage src = TestImage::tight(s.srcW, s.srcH, c.channels, 1234u + s.srcW);
  TestImage dst(s.dstW, s.dstH, c.channels, s.dstW * c.channels + 3);
  flexResize(c.channels, src, dst);
  return dst;
}

// Source widths on both sides of 16 * N for N = 2, 3, 8, 16, with each vertical
// direction; dstW gives ceil(srcW / dstW) = N.
std::vector<ResizeCase> windowCases() {
  std::vector<ResizeCase> cases;
  for (int ch : {1, 4}) {
    for (int n : {2, 3, 8, 16}) {
      for (int srcW : {16 * n - 1, 16 * n, 16 * n + 1}) {
        const int dstW = (srcW + n - 1) / n;
        cases.push_back({ch, {srcW, 9, dstW, 4}});
        cases.push_back({ch, {srcW, 3, dstW, 8}});
      }
    }
    cases.push_back({ch, {32, 5, 100, 5}});   // width enlarged, N = 2
    cases.push_back({ch, {31, 2, 100, 9}});   // width enlarged, too narrow
    cases.push_back({ch, {1000, 4, 62, 3}});  // N = 17
  }
  return cases;
}

TEST(WindowedPath, WritesTheGenericBytes) {
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(windowCases(), flexOutput));
}

}  // namespace
