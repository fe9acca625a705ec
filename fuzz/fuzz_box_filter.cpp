// The two box filter fronts: the three-channel 9 x 9 filter, compared with a
// direct sum over the reflect-101 border ((S * 26512144 + 2^30) >> 31), and
// the one-channel filter of any radius, compared with its generic body.
// Refused calls (bad sizes, INT_MIN strides) write nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/core/dispatch_control.h"
#include "qel/extension/neon/boxFilter.h"
#include "qel/neon/imgproc/boxFilter.h"
#include "support/FuzzImage.h"

namespace {

using namespace vrel_fuzz;
using qel::BorderType;

// Each input drives one of two fuzz routines, both of which fill a noise source, prefill the
// destination with a constant, snapshot it, call the filter and judge the status before looking at
// any bytes. The three-channel result is held against arithmetic done here on packed pixels, while
// the one-channel result is held against a second run of the same call with generic bodies forced.
// The snapshot must be taken after the prefill and before the call, because both the refusal and
// the padding checks compare with it.
constexpr unsigned kBoxStrides = kPacked | kPadded | kBottomUp | kIntMin;

// Mirrors an index about the edge pixel without repeating it: for n = 3, -4 becomes 4 and then 0.
// The loop handles reaches longer than the image.
int reflect101(int i, int n) {
  // With n = 1 the loop below would swing between -1 and 1 forever.
  if (n == 1) return 0;
  while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
  return i;
}

std::vector<uint8_t> box9Rule(const std::vector<uint8_t>& src, int w, int h) {
  std::vector<uint8_t> out(src.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        int64_t sum = 0;
        for (int dy = -4; dy <= 4; ++dy) {
          for (int dx = -4; dx <= 4; ++dx) {
            sum += src[(static_cast<size_t>(reflect101(y + dy, h)) * w + reflect101(x + dx, w)) * 3 + c];
          }
        }
        // The factor is 2^31 / 81 rounded up and 2^30 rounds to nearest: a sum of 40 gives 0, 41
        // gives 1, and the largest, 81 * 255 = 20655, gives 255. That last product is about
        // 5.5e11, so the sum has to be 64 bits wide.
        out[(static_cast<size_t>(y) * w + x) * 3 + c] =
            static_cast<uint8_t>((sum * 26512144 + (int64_t{1} << 30)) >> 31);
      }
    }
  }
  return out;
}

void fuzzBox9(FuzzInput& in) {
  const int w = in.range(1, 40), h = in.range(1, 40);
  const Stride ss = pickStride(in, 3 * w, kBoxStrides), ds = pickStride(in, 3 * w, kBoxStrides);
  FuzzImage src(w, h, 3, ss.value), dst(w, h, 3, ds.value);
  src.fill(in.seed());
  dst.fill(0x5Au);
  const std::vector<uint8_t> dstBefore = dst.bytes();
  const int status =
      qel::neon::imgproc::boxFilter_v01<unsigned char, unsigned char, 3, 1, 9,
                                        BorderType::REFLECT_101, true>(src.arg(), dst.arg(), w, h,
                                                                       ss.value, ds.value, nullptr);
  // Sizes are drawn from 1 to 40, so both sides of the 9-pixel minimum occur; one failing
  // dimension or stride is enough for a refusal.
  if (w < 9 || h < 9 || !ss.holdsRow || !ds.holdsRow) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad size or stride was not refused", status);
    check(dst.bytes() == dstBefore, "a refused call wrote", status);
    return;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.paddingAsIn(dstBefore), "a write outside the destination pixels");
  check(dst.pixels() == box9Rule(src.pixels(), w, h), "9 x 9 box filter bytes differ from the rule");
}

int boxGray(const FuzzImage& src, FuzzImage& dst, int w, int h, int ss, int ds, int radius) {
  return qel_extension::neon::boxFilter_v00<unsigned char, BorderType::REFLECT_101, true>(
      const_cast<FuzzImage&>(src).arg(), dst.arg(), w, h, ss, ds, radius, 0);
}

void fuzzBoxGray(FuzzInput& in) {
  const int radius = in.flag() ? in.range(1, 3) : in.range(-1, 130);
  const int w = in.range(1, 64), h = in.range(1, 64);
  const Stride ss = pickStride(in, w, kBoxStrides), ds = pickStride(in, w, kBoxStrides);
  FuzzImage src(w, h, 1, ss.value), fast(w, h, 1, ds.value), generic(w, h, 1, ds.value);
  src.fill(in.seed());
  fast.fill(0x5Au);
  generic.fill(0x5Au);
  const std::vector<uint8_t> before = fast.bytes();
  const int status = boxGray(src, fast, w, h, ss.value, ds.value, radius);
  // A side equal to the radius is still accepted: with radius 5, a width of 5 passes and 4 is
  // refused.
  if (radius < 1 || w < radius || h < radius) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad radius or size was not refused", status);
  } else if (radius > 127) {
    check(status == SDK_ERR_UNSUPPORT, "a radius above 127 was not refused", status);
  } else if (!ss.holdsRow || !ds.holdsRow) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "an INT_MIN stride was not refused", status);
  } else {
    check(status == SDK_SUCCESS, "a valid call failed", status);
    check(fast.paddingAsIn(before), "a write outside the destination pixels");
    // Declared only after the fast run, and it must stay in scope through the second call, or both
    // results would come from the same body.
    qel::core::ScopedGenericBodies bodies;
    check(boxGray(src, generic, w, h, ss.value, ds.value, radius) == SDK_SUCCESS &&
              generic.pixels() == fast.pixels(),
          "the fast box filter differs from the generic body");
    return;
  }
  // Reached only from the refusal branches, since the accepted branch returns first; it compares
  // padding as well as pixels.
  check(fast.bytes() == before, "a refused call wrote", status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  if (in.flag()) {
    fuzzBox9(in);
  } else {
    fuzzBoxGray(in);
  }
  return 0;
}
