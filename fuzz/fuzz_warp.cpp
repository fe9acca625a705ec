// The perspective warp front on random sizes, strides, transforms (near the
// identity, scalings, shears, perspective terms, degenerate ones) and border
// bytes. A refused call writes nothing; an accepted one writes only the
// destination pixels and reads only the source.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/cpp/imgproc/warpPerspective.h"
#include "support/FuzzImage.h"

namespace {

using namespace vrel_fuzz;

// A coefficient in [-4, 4] in steps of 1/64, or one of a few exact values.
float coefficient(FuzzInput& in, float identity) {
  switch (in.range(0, 7)) {
    case 0: return identity;
    case 1: return 0.0f;
    case 2: return 1e-7f;
    default: return static_cast<float>(in.range(-256, 256)) / 64.0f;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int srcW = in.range(1, 40), srcH = in.range(1, 40);
  const int dstW = in.range(1, 40), dstH = in.range(1, 40);
  float transform[9];
  for (int i = 0; i < 9; ++i) {
    const bool diagonal = i == 0 || i == 4 || i == 8;
    transform[i] = coefficient(in, diagonal ? 1.0f : 0.0f);
  }
  // Translations in whole and fractional pixels.
  transform[2] = static_cast<float>(in.range(-320, 320)) / 8.0f;
  transform[5] = static_cast<float>(in.range(-320, 320)) / 8.0f;
  const uint8_t border[3] = {in.byte(), in.byte(), in.byte()};
  const Stride ss = pickStride(in, 3 * srcW, kEveryStride);
  const Stride ds = pickStride(in, 3 * dstW, kEveryStride);
  FuzzImage src(srcW, srcH, 3, ss.value), dst(dstW, dstH, 3, ds.value);
  src.fill(in.seed());
  dst.fill(0x99u);
  const std::vector<uint8_t> srcBefore = src.bytes(), dstBefore = dst.bytes();
  const int status = qel::cpp::imgproc::warpPerspective_v00(
      src.arg(), transform, dst.arg(), srcW, srcH, dstW, dstH, ss.value, ds.value, border);
  check(src.bytes() == srcBefore, "the source changed", status);
  if (!ss.holdsRow || !ds.holdsRow) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad stride was not refused", status);
    check(dst.bytes() == dstBefore, "a refused call wrote", status);
    return 0;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.paddingAsIn(dstBefore), "a write outside the destination pixels");
  return 0;
}
