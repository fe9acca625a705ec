// The conversions from the pipeline's integers to the kernels' enumerations:
// every listed value and the refused ones, and the orientation turns applied
// to an image, where a swapped clockwise and counter-clockwise turn shows.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "common/utils/PipelineKernels.h"
#include "support/test_image.h"

namespace {

namespace k = vrel::kernels;
using qel::RotateMode;
using vrel_test::TestImage;

// One expected row: the turn that `uprightTurn` and the turn that `turnBack` give for an
// orientation. An empty optional stands for a refusal, so a refused orientation is empty in both
// fields.
struct OrientationCase {
  int orientation;
  std::optional<RotateMode> upright;
  std::optional<RotateMode> back;
};

TEST(PipelineKernelsOrientation, UprightAndBackTurnsOfEveryOrientation) {
  const OrientationCase cases[] = {
      {0, RotateMode::NONE, RotateMode::NONE},
      {90, RotateMode::ROTATE_90_CW, RotateMode::ROTATE_90_CCW},
      {180, RotateMode::ROTATE_180, RotateMode::ROTATE_180},
      {270, RotateMode::ROTATE_90_CCW, RotateMode::ROTATE_90_CW},
      // The mode numbers are not orientations, nor are other angles.
      {1, std::nullopt, std::nullopt},
      {2, std::nullopt, std::nullopt},
      {3, std::nullopt, std::nullopt},
      {-90, std::nullopt, std::nullopt},
      {45, std::nullopt, std::nullopt},
      {360, std::nullopt, std::nullopt},
      {INT_MIN, std::nullopt, std::nullopt},
  };
  for (const OrientationCase& c : cases) {
    // An optional compared with an optional is equal when both are empty or both hold the same
    // mode, so one line covers accepted and refused rows without a dereference.
    EXPECT_EQ(k::uprightTurn(c.orientation), c.upright) << "orientation " << c.orientation;
    EXPECT_EQ(k::turnBack(c.orientation), c.back) << "orientation " << c.orientation;
  }
}

TEST(PipelineKernelsOrientation, ReverseTurnUndoesEveryTurnAndMappingKeepsTheValue) {
  // Indexed by the mode's integer value, so the order here must follow the enumeration. Slots 0
  // and 1 hold turns that are their own inverse; slots 2 and 3 hold the two quarter turns, each
  // undone by the other.
  const RotateMode inverse[] = {RotateMode::NONE, RotateMode::ROTATE_180,
                                RotateMode::ROTATE_90_CCW, RotateMode::ROTATE_90_CW};
  for (int m = 0; m < 4; ++m) {
    const auto mode = static_cast<RotateMode>(m);
    EXPECT_EQ(k::reverseTurn(mode), inverse[m]) << "mode " << m;
    EXPECT_EQ(static_cast<int>(k::mappingOf(mode)), m) << "mode " << m;
  }
}

// Every integer from -2 to 6 and the extremes, against the values each
// enumeration lists.
TEST(PipelineKernelsOrientation, EnumerationsFromStoredIntegers) {
  const int values[] = {INT_MIN, -2, -1, 0, 1, 2, 3, 4, 5, 6, INT_MAX};
  for (int v : values) {
    // The three mode enumerations share the range 0 to 3, while the border type takes 0 and 4
    // alone. So 4 is refused by the modes, and 1 to 3 by the border type.
    const bool quarterModes = v >= 0 && v <= 3;
    EXPECT_EQ(k::rotateModeFrom(v).has_value(), quarterModes) << v;
    EXPECT_EQ(k::rmtModeFrom(v).has_value(), quarterModes) << v;
    EXPECT_EQ(k::interpModeFrom(v).has_value(), quarterModes) << v;
    EXPECT_EQ(k::borderTypeFrom(v).has_value(), v == 0 || v == 4) << v;
    if (quarterModes) {
      EXPECT_EQ(static_cast<int>(*k::rotateModeFrom(v)), v);
      EXPECT_EQ(static_cast<int>(*k::rmtModeFrom(v)), v);
      EXPECT_EQ(static_cast<int>(*k::interpModeFrom(v)), v);
    }
  }
  // The loop compares numbers only; these lines tie the numbers to their enumerators, so a
  // renumbered enumeration would show here.
  EXPECT_EQ(k::interpModeFrom(1), qel::InterpMode::BILINEAR);
  EXPECT_EQ(k::interpModeFrom(3), qel::InterpMode::BICUBIC);
  EXPECT_EQ(k::borderTypeFrom(0), qel::BorderType::CONSTANT);
  EXPECT_EQ(k::borderTypeFrom(4), qel::BorderType::REFLECT_101);
}

// Turns a packed one-byte image by `mode` with the kernel each mode takes.
TestImage turned(const TestImage& src, RotateMode mode) {
  const bool quarter = mode == RotateMode::ROTATE_90_CW || mode == RotateMode::ROTATE_90_CCW;
  // A quarter turn swaps the sides: a 5 x 3 source needs a 3 x 5 destination.
  TestImage dst(quarter ? src.height() : src.width(), quarter ? src.width() : src.height(), 1);
  if (quarter) {
    EXPECT_TRUE(k::rotateQuarter<1>(mode, src.data(), dst.data(), src.width(), src.height(),
                                    src.stride(), dst.stride()));
  } else if (mode == RotateMode::ROTATE_180) {
    // Strides of 0 stand for packed rows, which fits `dst`, built without padding. Success is a
    // status of 0 here, but `true` from the quarter turn.
    EXPECT_EQ(k::rotateHalf<1>(src.data(), dst.data(), src.width(), src.height(), 0, 0), 0);
  } else {
    EXPECT_EQ(k::rotateCopy<1>(src.data(), dst.data(), src.width(), src.height(), 0, 0), 0);
  }
  EXPECT_TRUE(dst.outsideUntouched());
  return dst;
}

struct Point {
  int x, y;
};

// Where a stored point of a W x H photograph lies once the photograph stands
// upright.
Point uprightPosition(int orientation, int x, int y, int W, int H) {
  switch (orientation) {
    // With W = 5 and H = 3, stored (0, 0) goes to (2, 0), the top right corner of the 3 x 5
    // result, and (4, 2) goes to (0, 4).
    case 90: return {H - 1 - y, x};
    case 180: return {W - 1 - x, H - 1 - y};
    // The opposite quarter turn: in the same 5 x 3 image, stored (0, 0) goes to (0, 4), the bottom
    // left corner.
    case 270: return {y, W - 1 - x};
    default: return {x, y};
  }
}

TEST(PipelineKernelsOrientation, UprightTurnPlacesEveryStoredPixelAndTurnBackRestoresIt) {
  // Unequal sides make a mix-up of width and height show.
  constexpr int W = 5, H = 3;
  TestImage stored(W, H, 1);
  for (int y = 0; y < H; ++y) {
    // Values run from 0 to 24 without a repeat, since x stays below 10, so a misplaced pixel
    // cannot match by chance.
    for (int x = 0; x < W; ++x) *stored.pixel(x, y) = static_cast<uint8_t>(10 * y + x);
  }
  // Only accepted orientations belong in this list, because the optional turns are dereferenced
  // unchecked.
  for (int orientation : {0, 90, 180, 270}) {
    const TestImage upright = turned(stored, *k::uprightTurn(orientation));
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const Point p = uprightPosition(orientation, x, y, W, H);
        EXPECT_EQ(*upright.pixel(p.x, p.y), *stored.pixel(x, y))
            << "orientation " << orientation << ", stored (" << x << ", " << y << ")";
      }
    }
    // `turned` reads the size from `upright`, so after a quarter turn the 3 x 5 image becomes 5 x
    // 3 again and can be compared whole with `stored`.
    const TestImage back = turned(upright, *k::turnBack(orientation));
    EXPECT_EQ(back.pixels(), stored.pixels()) << "orientation " << orientation;
  }
}

}  // namespace
