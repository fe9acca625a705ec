// The members of the enlargement kernels: each one, called alone on a fresh
// destination, writes exactly its rows and columns of the whole kernel's
// output, with the kernel's bytes there, and no other byte.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::TestImage;

template <int Channels, int Fold>
using Scale = rs::ResizeBilinearScale<unsigned char, Channels, 1, 0, false, Fold, 1>;

// Vector blocks at source pairs 0 and 16, pairs 32 to 38 pixel by pixel.
constexpr int kSrcW = 40;
// Row 0 feeds the top border, row 2 the bottom one, and rows 1 and 2 form the pair for the
// interior steps.
constexpr int kSrcH = 3;

using ColumnRange = std::pair<int, int>;  // output columns [first, end)

// One member call and the exact output area it may change: one row range crossed with the listed
// columns, which can be split when a step fills both the left and the right edge.
struct MemberCase {
  const char* member;
  int fold;
  int channels;
  // A plain function pointer, so the lambdas cannot capture. Fold and channels come from the
  // template type each lambda names and must agree with the two fields above.
  void (*call)(const TestImage& src, TestImage& dst);
  int rowBegin, rowEnd;  // output rows [rowBegin, rowEnd)
  std::vector<ColumnRange> columns;
};

// Pair steps use source rows 1 and 2, whose output rows start at fold + lead.
template <int Ch>
std::vector<MemberCase> memberCases() {
  using S2 = Scale<Ch, 2>;
  using S3 = Scale<Ch, 3>;
  using S4 = Scale<Ch, 4>;
  // Source pair p fills output columns fold * p + lead up to fold * (p + 1) + lead, with lead 1 at
  // fold 2 and lead 2 at folds 3 and 4. Rows follow the same sum: pair 1 starts at row 3 + 2 = 5
  // for fold 3 and at row 4 + 2 = 6 for fold 4.
  return {
      {"resizeBorder", 2, Ch,
       [](const TestImage& s, TestImage& d) { S2::resizeBorder(s.row(2), d.row(5), kSrcW); }, 5, 6,
       {{0, 80}}},
      {"doSimdBlock", 3, Ch,
       [](const TestImage& s, TestImage& d) {
         S3::doSimdBlock(s.row(1), s.row(2), d.row(5), d.stride(), 16);
       },
       5, 8, {{50, 98}}},
      {"doScalarBlock", 3, Ch,
       [](const TestImage& s, TestImage& d) {
         // The last two arguments are a half-open range of pairs, so the columns run from 3 * 32 +
         // 2 = 98 up to 3 * 39 + 2 = 119.
         S3::doScalarBlock(s.row(1), s.row(2), d.row(5), d.stride(), 32, 39);
       },
       5, 8, {{98, 119}}},
      {"doScalrBlockEnd", 3, Ch,
       [](const TestImage& s, TestImage& d) {
         // The edges complete the row: 2 columns, 39 pairs of 3 columns and 1 column make 120.
         S3::doScalrBlockEnd(s.row(1), s.row(2), d.row(5), kSrcW, d.stride());
       },
       5, 8, {{0, 2}, {119, 120}}},
      {"resizeBorderTop", 4, Ch,
       [](const TestImage& s, TestImage& d) {
         S4::resizeBorder(s.row(0), d.row(0), kSrcW, d.stride());
       },
       0, 2, {{0, 160}}},
      {"resizeBorderBottom", 4, Ch,
       [](const TestImage& s, TestImage& d) {
         S4::resizeBorder(s.row(2), d.row(10), kSrcW, d.stride());
       },
       10, 12, {{0, 160}}},
      {"resizeBorderSimdImplementation", 4, Ch,
       [](const TestImage& s, TestImage& d) {
         // Takes no stride and fills one row, where resizeBorder at this fold fills two.
         S4::resizeBorderSimdImplementation(s.row(0), d.row(0), 16);
       },
       0, 1, {{66, 130}}},
      {"resizeBorderScalarImplementation", 4, Ch,
       [](const TestImage& s, TestImage& d) {
         // Runs from pair 32 to the right end, columns 4 * 32 + 2 = 130 up to 160, and fills the
         // two left columns as well.
         S4::resizeBorderScalarImplementation(s.row(0), d.row(0), kSrcW, 32);
       },
       0, 1, {{0, 2}, {130, 160}}},
      {"resizeBorderColImplementation", 4, Ch,
       [](const TestImage& s, TestImage& d) {
         S4::resizeBorderColImplementation(s.row(1), s.row(2), d.row(6), kSrcW, d.stride());
       },
       6, 10, {{0, 2}, {158, 160}}},
      {"resizeSimdImplementation", 4, Ch,
       [](const TestImage& s, TestImage& d) {
         S4::resizeSimdImplementation(s.row(1), s.row(2), d.row(6), d.stride(), 16);
       },
       6, 10, {{66, 130}}},
      {"resizeScalarImplementation", 4, Ch,
       [](const TestImage& s, TestImage& d) {
         // Handles the single pair 38, columns 154 up to 158; the last two columns belong to
         // resizeBorderColImplementation.
         S4::resizeScalarImplementation(s.row(1), s.row(2), d.row(6), d.stride(), 38);
       },
       6, 10, {{154, 158}}},
  };
}

std::vector<MemberCase> allMemberCases() {
  std::vector<MemberCase> cases = memberCases<1>();
  for (const MemberCase& c : memberCases<4>()) cases.push_back(c);
  return cases;
}

// GoogleTest needs unique names of letters, digits and underscores. Fold and channel count are
// appended because each member appears once per channel count.
std::string memberName(const ::testing::TestParamInfo<MemberCase>& info) {
  return std::string(info.param.member) + "_x" + std::to_string(info.param.fold) + "_ch" +
         std::to_string(info.param.channels);
}

bool inRegion(const MemberCase& c, int x, int y) {
  if (y < c.rowBegin || y >= c.rowEnd) return false;
  for (const ColumnRange& r : c.columns) {
    if (x >= r.first && x < r.second) return true;
  }
  return false;
}

class EnlargeMember : public ::testing::TestWithParam<MemberCase> {};

TEST_P(EnlargeMember, WritesExactlyItsPartOfTheKernelOutput) {
  const MemberCase& c = GetParam();
  const int ch = c.channels;
  const int dstW = c.fold * kSrcW, dstH = c.fold * kSrcH;
  const TestImage src = TestImage::tight(kSrcW, kSrcH, ch, 41u + c.fold * 3u + ch);
  // Five spare bytes per row give the padding that outsideUntouched can check at the end.
  TestImage whole(dstW, dstH, ch, dstW * ch + 5);
  const auto select = ch == 4 ? &rs::BilinearSelector<4>::resize : &rs::BilinearSelector<1>::resize;
  ASSERT_EQ(select(src.data(), whole.data(), kSrcW, kSrcH, dstW, dstH, src.stride(),
                   whole.stride()),
            0);

  TestImage part(dstW, dstH, ch, dstW * ch + 5);
  c.call(src, part);
  const auto pixel = [ch](const TestImage& image, int x, int y) {
    return std::vector<uint8_t>(image.pixel(x, y), image.pixel(x, y) + ch);
  };
  // A pixel outside the region must still hold the guard byte in each channel.
  const std::vector<uint8_t> untouched(ch, vrel_test::kGuard);
  for (int y = 0; y < dstH; ++y) {
    for (int x = 0; x < dstW; ++x) {
      ASSERT_EQ(pixel(part, x, y), inRegion(c, x, y) ? pixel(whole, x, y) : untouched)
          << "output pixel " << x << ", " << y;
    }
  }
  // The loop above sees pixels only; this covers the bytes around them.
  EXPECT_TRUE(part.outsideUntouched());
}

INSTANTIATE_TEST_SUITE_P(Members, EnlargeMember, ::testing::ValuesIn(allMemberCases()),
                         memberName);

}  // namespace
