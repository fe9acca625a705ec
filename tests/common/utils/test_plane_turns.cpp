// The grey-plane turns by orientation: each orientation's turn and its
// reverse, strided and packed planes, and the refusals of the quarter turns
// and of the rotation front behind the half turn and the copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SdkStatus.h"
#include "common/utils/PlaneTurns.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;

using TurnFn = int (*)(int, const unsigned char*, unsigned char*, int, int, int, int);

bool isQuarter(int orientation) { return orientation == 90 || orientation == 270; }

// Where pixel (x, y) of a w x h plane lands: upright, a stored point (x, y)
// lies at (h - 1 - y, x) for 90, (w - 1 - x, h - 1 - y) for 180 and
// (y, w - 1 - x) for 270; back to the stored orientation the quarter turns
// swap. Any other orientation keeps the point.
void landing(bool upright, int orientation, int x, int y, int w, int h, int* tx, int* ty) {
  const bool clockwise = (orientation == 90) == upright;
  *tx = x;
  *ty = y;
  if (isQuarter(orientation)) {
    *tx = clockwise ? h - 1 - y : y;
    *ty = clockwise ? x : w - 1 - x;
  } else if (orientation == 180) {
    *tx = w - 1 - x;
    *ty = h - 1 - y;
  }
}

struct Turn {
  const char* name;
  TurnFn fn;
  bool upright;
};

const Turn kTurns[] = {{"Upright", rotateFaceToUpright, true},
                       {"Original", rotateFaceToOriginal, false}};

struct TurnCase {
  Turn turn;
  int orientation;
};

std::vector<TurnCase> turnCases() {
  std::vector<TurnCase> cases;
  for (const Turn& turn : kTurns) {
    for (int orientation : {0, 90, 180, 270, 45, -90}) cases.push_back({turn, orientation});
  }
  return cases;
}

class PlaneTurn : public ::testing::TestWithParam<TurnCase> {};

// Sizes past the turns' 16 x 16 blocks with remainders on both axes, and a
// single row.
TEST_P(PlaneTurn, MovesEveryPixelToItsPlaceAndNothingElse) {
  const TurnCase& c = GetParam();
  for (const auto& size : {std::pair<int, int>{37, 23}, {16, 48}, {53, 1}}) {
    const int w = size.first, h = size.second;
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const int outW = isQuarter(c.orientation) ? h : w;
    const int outH = isQuarter(c.orientation) ? w : h;
    const TestImage src = TestImage::tight(w, h, 1, 77, w + 5);
    TestImage dst(outW, outH, 1, outW + 3);
    ASSERT_EQ(c.turn.fn(c.orientation, src.data(), dst.data(), w, h, src.stride(), dst.stride()),
              SDK_SUCCESS);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int tx = 0, ty = 0;
        landing(c.turn.upright, c.orientation, x, y, w, h, &tx, &ty);
        ASSERT_EQ(*dst.pixel(tx, ty), *src.pixel(x, y)) << x << "," << y;
      }
    }
    EXPECT_TRUE(dst.outsideUntouched());

    // Strides of 0: packed rows on both sides, the same pixels.
    TestImage packed(outW, outH, 1);
    const std::vector<uint8_t> srcPacked = src.pixels();
    ASSERT_EQ(c.turn.fn(c.orientation, srcPacked.data(), packed.data(), w, h, 0, 0), SDK_SUCCESS);
    EXPECT_EQ(packed.pixels(), dst.pixels());
    EXPECT_TRUE(packed.outsideUntouched());
  }
}

TEST_P(PlaneTurn, ReverseTurnRestoresThePlane) {
  const TurnCase& c = GetParam();
  const Turn& reverse = kTurns[c.turn.upright ? 1 : 0];
  const int w = 29, h = 18;
  const TestImage src = TestImage::tight(w, h, 1, 3);
  std::vector<uint8_t> turned(w * h), back(w * h);
  ASSERT_EQ(c.turn.fn(c.orientation, src.data(), turned.data(), w, h, 0, 0), SDK_SUCCESS);
  ASSERT_EQ(reverse.fn(c.orientation, turned.data(), back.data(), isQuarter(c.orientation) ? h : w,
                       isQuarter(c.orientation) ? w : h, 0, 0),
            SDK_SUCCESS);
  EXPECT_EQ(back, src.pixels());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaneTurn, ::testing::ValuesIn(turnCases()),
                         [](const auto& info) {
                           const int o = info.param.orientation;
                           return std::string(info.param.turn.name) +
                                  (o < 0 ? "Minus" + std::to_string(-o) : std::to_string(o));
                         });

// The half turn turns one buffer in place when both strides agree.
TEST(PlaneTurnInPlace, HalfTurnOfOneBuffer) {
  for (const Turn& turn : kTurns) {
    SCOPED_TRACE(turn.name);
    const int w = 21, h = 9;
    TestImage plane = TestImage::tight(w, h, 1, 11, w + 4);
    const TestImage original = plane;
    ASSERT_EQ(turn.fn(180, plane.data(), plane.data(), w, h, plane.stride(), plane.stride()),
              SDK_SUCCESS);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(*plane.pixel(w - 1 - x, h - 1 - y), *original.pixel(x, y)) << x << "," << y;
      }
    }
  }
}

// One refused call: the result, and the destination left alone.
struct Refusal {
  const char* name;
  int orientation;
  bool nullSource, nullDestination, sameBuffer;
  int w, h, srcStride, dstStride;
  int result;
};

// A 12 x 7 source; a quarter turn's destination rows are 7 bytes, the other
// turns' 12.
const Refusal kRefusals[] = {
    {"QuarterNullSource", 90, true, false, false, 12, 7, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"QuarterNullDestination", 270, false, true, false, 12, 7, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"QuarterZeroWidth", 90, false, false, false, 0, 7, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"QuarterNegativeHeight", 270, false, false, false, 12, -7, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"QuarterSameBuffer", 90, false, false, true, 12, 7, 12, 12, SDK_INVALID_ARGUMENT_ERR},
    {"QuarterShortSourceStride", 90, false, false, false, 12, 7, 11, 7, SDK_INVALID_ARGUMENT_ERR},
    {"QuarterNegativeSourceStride", 270, false, false, false, 12, 7, -12, 7,
     SDK_INVALID_ARGUMENT_ERR},
    {"QuarterShortDestinationStride", 270, false, false, false, 12, 7, 12, 6,
     SDK_INVALID_ARGUMENT_ERR},
    {"HalfNullSource", 180, true, false, false, 12, 7, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"HalfZeroHeight", 180, false, false, false, 12, 0, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"HalfShortDestinationStride", 180, false, false, false, 12, 7, 12, 11,
     SDK_INVALID_ARGUMENT_ERR},
    {"HalfSameBufferTwoStrides", 180, false, false, true, 12, 7, 12, 16, SDK_ERR_UNSUPPORT},
    {"CopyNullDestination", 0, false, true, false, 12, 7, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"CopyNegativeWidth", 45, false, false, false, -1, 7, 0, 0, SDK_INVALID_ARGUMENT_ERR},
    {"CopyShortSourceStride", 0, false, false, false, 12, 7, 10, 12, SDK_INVALID_ARGUMENT_ERR},
    {"CopySameBufferTwoStrides", 0, false, false, true, 12, 7, 12, 14, SDK_ERR_UNSUPPORT},
};

class PlaneTurnRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PlaneTurnRefusal, WritesNothing) {
  const Refusal& c = GetParam();
  for (const Turn& turn : kTurns) {
    SCOPED_TRACE(turn.name);
    // One buffer large enough for either side at every stride used.
    TestImage src = TestImage::tight(16, 12, 1, 21);
    std::vector<uint8_t> dst(16 * 12, vrel_test::kGuard);
    const std::vector<uint8_t> srcBefore = src.pixels();
    uint8_t* to = c.sameBuffer ? src.data() : dst.data();
    EXPECT_EQ(turn.fn(c.orientation, c.nullSource ? nullptr : src.data(),
                      c.nullDestination ? nullptr : to, c.w, c.h, c.srcStride, c.dstStride),
              c.result);
    EXPECT_EQ(dst, std::vector<uint8_t>(16 * 12, vrel_test::kGuard));
    EXPECT_EQ(src.pixels(), srcBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaneTurnRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
