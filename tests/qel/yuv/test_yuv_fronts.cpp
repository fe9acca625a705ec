// Argument checks of the three NV21 fronts: status codes, their order, and
// that a refused call leaves every destination untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/neon/imgproc/yuv420.h"
#include "support/test_bytes.h"

namespace {

namespace img = qel::neon::imgproc;

using vrel_test::kGuard;
// The biggest accepted image, 4x4 RGBA in packed rows, takes 64 bytes, so 16384 leaves a wide
// margin in which a stray write lands on guard bytes and is seen.
constexpr size_t kBufferBytes = 64 * 64 * 4;

// How a test gives a stride: relative to the packed row of that plane.
enum class Stride { Zero, Packed, Padded, Short, Negative };

// Turns a symbolic stride into bytes, given the packed row length of the plane. For a 4-pixel RGBA
// row (packed 16) the results are 0, 16, 22, 15 and -16.
int strideFor(Stride s, int packed) {
  switch (s) {
    // A stride of 0 stands for packed rows, so the fronts accept it although it is below the row
    // length.
    case Stride::Zero: return 0;
    case Stride::Packed: return packed;
    case Stride::Padded: return packed + 6;
    // One byte under the minimum, so a check that is off by one would let it through.
    case Stride::Short: return packed - 1;
    // Keeps the magnitude of a valid stride, so the sign alone has to cause the refusal.
    case Stride::Negative: return -packed;
  }
  // Reached only by a value outside the enumerators, since every case returns.
  return 0;
}

// Which pointer a case replaces by null (-1: none).
struct FrontCase {
  // Becomes part of the test name, so it must be unique within its table and hold only letters,
  // digits and underscores.
  const char* name;
  int w, h;
  // Strides and the null index follow the argument order of the front: source, luma, chroma when
  // encoding, and luma, chroma, destination when decoding.
  Stride s0, s1, s2;
  int nullPointer;
  int expected;
};

// Here a is the readable input, while b and c start as guard bytes and serve as destinations. Each
// test builds its own set, because a successful call destroys the guard pattern.
struct Buffers {
  std::vector<unsigned char> a = std::vector<unsigned char>(kBufferBytes, 7);
  std::vector<unsigned char> b = std::vector<unsigned char>(kBufferBytes, kGuard);
  std::vector<unsigned char> c = std::vector<unsigned char>(kBufferBytes, kGuard);

  // Scans the entire buffer, not just the image area. A write that happens to store kGuard itself
  // goes unnoticed.
  bool untouched(const std::vector<unsigned char>& v) const {
    for (unsigned char x : v) {
      if (x != kGuard) return false;
    }
    return true;
  }
};

// ---- RGBA -> NV21: strides are checked before odd sizes ---------------------

constexpr Stride Z = Stride::Zero, P = Stride::Packed, D = Stride::Padded, S = Stride::Short,
                 N = Stride::Negative;

// The "beats" rows carry two faults at once, and the status shows which check runs first: a
// 5-pixel RGBA row with stride 19 is both odd and short, and must give the argument error. The
// plain odd rows have acceptable strides, so only the size can refuse them.
const FrontCase kRgbToYuvCases[] = {
    {"null_source", 4, 4, P, P, P, 0, SDK_INVALID_ARGUMENT_ERR},
    {"null_luma", 4, 4, P, P, P, 1, SDK_INVALID_ARGUMENT_ERR},
    {"null_chroma", 4, 4, P, P, P, 2, SDK_INVALID_ARGUMENT_ERR},
    {"zero_width", 0, 4, P, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_height", 4, -2, P, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"null_beats_odd", 5, 5, P, P, P, 0, SDK_INVALID_ARGUMENT_ERR},
    {"packed_strides", 4, 4, P, P, P, -1, SDK_SUCCESS},
    {"zero_strides", 4, 4, Z, Z, Z, -1, SDK_SUCCESS},
    {"padded_strides", 6, 2, D, D, D, -1, SDK_SUCCESS},
    {"short_source", 4, 4, S, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"short_luma", 4, 4, P, S, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"short_chroma", 4, 4, P, P, S, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_source", 4, 4, N, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_luma", 4, 4, P, N, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_chroma", 4, 4, P, P, N, -1, SDK_INVALID_ARGUMENT_ERR},
    {"odd_width", 5, 4, Z, Z, Z, -1, SDK_ERR_UNSUPPORT},
    {"odd_height", 4, 3, P, P, P, -1, SDK_ERR_UNSUPPORT},
    {"short_stride_beats_odd_width", 5, 4, S, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_stride_beats_odd_height", 4, 3, P, N, P, -1, SDK_INVALID_ARGUMENT_ERR},
};

class RgbToYuvFront : public ::testing::TestWithParam<FrontCase> {};

TEST_P(RgbToYuvFront, StatusAndNoWriteOnRefusal) {
  const FrontCase& c = GetParam();
  Buffers buf;
  const unsigned char* src = c.nullPointer == 0 ? nullptr : buf.a.data();
  unsigned char* y = c.nullPointer == 1 ? nullptr : buf.b.data();
  unsigned char* uv = c.nullPointer == 2 ? nullptr : buf.c.data();
  // The chroma row is based on the even floor of the width, so a width of 5 gives 4 bytes. With
  // the plain width, Short would yield 4 and no longer be short.
  const int status = img::rgb_to_yuv420_v01(src, y, uv, c.w, c.h, strideFor(c.s0, 4 * c.w),
                                            strideFor(c.s1, c.w), strideFor(c.s2, c.w & ~1));
  EXPECT_EQ(status, c.expected);
  if (c.expected != SDK_SUCCESS) {
    EXPECT_TRUE(buf.untouched(buf.b));
    EXPECT_TRUE(buf.untouched(buf.c));
  } else {
    // Source bytes of 7 encode to luma 7, as (32766 * 7 + 16384) >> 15 is 7, so this check needs a
    // kGuard other than 7.
    EXPECT_FALSE(buf.untouched(buf.b));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RgbToYuvFront, ::testing::ValuesIn(kRgbToYuvCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The chroma stride minimum is the even floor of the width, tested before the
// odd width: 4 passes (then 1536), 3 does not.
TEST(RgbToYuvFrontChroma, EvenFloorOfOddWidthIsTheChromaMinimum) {
  Buffers buf;
  // Source stride 20 and luma stride 5 are exactly the minimums for width 5, which leaves the
  // chroma stride to decide between the two statuses.
  EXPECT_EQ(img::rgb_to_yuv420_v01(buf.a.data(), buf.b.data(), buf.c.data(), 5, 4, 20, 5, 4),
            SDK_ERR_UNSUPPORT);
  EXPECT_EQ(img::rgb_to_yuv420_v01(buf.a.data(), buf.b.data(), buf.c.data(), 5, 4, 20, 5, 3),
            SDK_INVALID_ARGUMENT_ERR);
}

// ---- NV21 -> RGB(A): odd sizes are checked before strides -------------------

const FrontCase kYuvToRgbCases[] = {
    {"null_luma", 4, 4, P, P, P, 0, SDK_INVALID_ARGUMENT_ERR},
    {"null_chroma", 4, 4, P, P, P, 1, SDK_INVALID_ARGUMENT_ERR},
    {"null_destination", 4, 4, P, P, P, 2, SDK_INVALID_ARGUMENT_ERR},
    {"zero_height", 4, 0, P, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_width", -4, 4, P, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"null_beats_odd", 3, 3, S, S, S, 2, SDK_INVALID_ARGUMENT_ERR},
    {"packed_strides", 4, 4, P, P, P, -1, SDK_SUCCESS},
    {"zero_strides", 4, 4, Z, Z, Z, -1, SDK_SUCCESS},
    {"padded_strides", 6, 2, D, D, D, -1, SDK_SUCCESS},
    {"short_luma", 4, 4, S, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"short_chroma", 4, 4, P, S, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"short_destination", 4, 4, P, P, S, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_luma", 4, 4, N, P, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_chroma", 4, 4, P, N, P, -1, SDK_INVALID_ARGUMENT_ERR},
    {"negative_destination", 4, 4, P, P, N, -1, SDK_INVALID_ARGUMENT_ERR},
    {"odd_width", 5, 4, P, P, P, -1, SDK_ERR_UNSUPPORT},
    {"odd_height", 4, 5, Z, Z, Z, -1, SDK_ERR_UNSUPPORT},
    {"odd_width_beats_short_stride", 5, 4, S, S, S, -1, SDK_ERR_UNSUPPORT},
    {"odd_height_beats_negative_stride", 4, 5, N, N, N, -1, SDK_ERR_UNSUPPORT},
};

// Pairs a shared case with the front to run, since both decoders must refuse the same arguments
// with the same status.
struct YuvToRgbFrontCase {
  FrontCase c;
  int channels;  // 3: the float front, 4: the fixed-point front
};

class YuvToRgbFront : public ::testing::TestWithParam<YuvToRgbFrontCase> {};

TEST_P(YuvToRgbFront, StatusAndNoWriteOnRefusal) {
  const FrontCase& c = GetParam().c;
  const int ch = GetParam().channels;
  Buffers buf;
  const unsigned char* y = c.nullPointer == 0 ? nullptr : buf.a.data();
  // Luma and chroma can share one input buffer because both are only read; the second half starts
  // far beyond the last luma byte of any accepted case.
  const unsigned char* uv = c.nullPointer == 1 ? nullptr : buf.a.data() + kBufferBytes / 2;
  unsigned char* dst = c.nullPointer == 2 ? nullptr : buf.b.data();
  // Only the destination's packed row depends on the front: a width of 4 gives 12 bytes for RGB
  // and 16 for RGBA.
  const int ys = strideFor(c.s0, c.w), uvs = strideFor(c.s1, c.w & ~1),
            ds = strideFor(c.s2, ch * c.w);
  const int status = ch == 3 ? img::yuv420_to_rgb_v00(y, uv, dst, c.w, c.h, ys, uvs, ds)
                             : img::yuv420_to_rgb_v01(y, uv, dst, c.w, c.h, ys, uvs, ds);
  EXPECT_EQ(status, c.expected);
  // Covers both outcomes. With Y, U and V all 7, an accepted call writes 0, 135, 0 per pixel, so
  // no single guard value could match the whole output.
  EXPECT_EQ(buf.untouched(buf.b), c.expected != SDK_SUCCESS);
}

// Crosses the table with both channel counts, so a row added there is tested on both fronts.
std::vector<YuvToRgbFrontCase> yuvToRgbCases() {
  std::vector<YuvToRgbFrontCase> all;
  for (int ch : {3, 4}) {
    for (const FrontCase& c : kYuvToRgbCases) all.push_back({c, ch});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, YuvToRgbFront, ::testing::ValuesIn(yuvToRgbCases()),
                         [](const auto& info) {
                           // Each case name occurs once per front, and the suffix keeps the test
                           // names distinct, as the framework requires.
                           return std::string(info.param.c.name) +
                                  (info.param.channels == 3 ? "_rgb" : "_rgba");
                         });

// The destination minimum follows the pixel size: 12 bytes hold four RGB
// pixels but not four RGBA pixels.
TEST(YuvToRgbFrontDestination, MinimumStrideFollowsPixelSize) {
  Buffers buf;
  const unsigned char* y = buf.a.data();
  // The 4x2 luma plane ends after 8 bytes, so chroma at offset 64 does not overlap it.
  const unsigned char* uv = buf.a.data() + 64;
  EXPECT_EQ(img::yuv420_to_rgb_v00(y, uv, buf.b.data(), 4, 2, 4, 4, 12), SDK_SUCCESS);
  // Writes to c rather than b, which the accepted call above has already filled, so the guard
  // check below sees this call alone.
  EXPECT_EQ(img::yuv420_to_rgb_v01(y, uv, buf.c.data(), 4, 2, 4, 4, 12),
            SDK_INVALID_ARGUMENT_ERR);
  EXPECT_TRUE(buf.untouched(buf.c));
}

}  // namespace
