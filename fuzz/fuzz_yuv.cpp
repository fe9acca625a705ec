// The three 4:2:0 conversion fronts on random sizes (odd ones included) and
// strides. RGBA to NV21 is compared with its rule: luma
// (9797 R + 19234 G + 3735 B + 16384) >> 15 per pixel, chroma from the 2 x 2
// block sums divided by 4 toward zero, rounded half away from zero, plus 128,
// at most 255. NV21 to RGBA must give alpha 255. Refused calls write nothing,
// accepted ones only their output rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/neon/imgproc/yuv420.h"
#include "support/FuzzImage.h"

namespace {

using namespace vrel_fuzz;
namespace ni = qel::neon::imgproc;

// Turns each fuzz input into one conversion call and aborts the run when the result breaks an
// expectation. The input is consumed in order: direction and size first, then strides and fill
// seeds, so moving a read changes what a saved input means. Both directions keep their two-plane
// image in Planes, snapshot the output before the call, and expect either a refusal that leaves it
// untouched or a success that leaves the padding untouched. Only the direction to NV21 recomputes
// the expected pixels, through nv21Rule and chromaRule.
int chromaRule(int32_t blockSum) {
  const int32_t q = blockSum / 4;
  const int32_t biased = q + (128 << 15) + (1 << 14) - (q < 0 ? 1 : 0);
  return std::min(255, biased >> 15);
}

// Luma and interleaved V, U of packed RGBA pixels.
void nv21Rule(const std::vector<uint8_t>& rgba, int w, int h, std::vector<uint8_t>& y,
              std::vector<uint8_t>& vu) {
  y.assign(static_cast<size_t>(w) * h, 0);
  vu.assign(static_cast<size_t>(w) * (h / 2), 0);
  for (size_t i = 0; i < y.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    // The weights add up to 32766, so white gives (32766 * 255 + 16384) >> 15 = 255 and no clamp
    // is needed.
    y[i] = static_cast<uint8_t>((9797 * p[0] + 19234 * p[1] + 3735 * p[2] + 16384) >> 15);
  }
  for (int by = 0; by < h / 2; ++by) {
    for (int bx = 0; bx < w / 2; ++bx) {
      int32_t s[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // k walks the 2 x 2 block row by row: k / 2 is the row offset and k % 2 the column offset.
        const uint8_t* p = &rgba[((2 * by + k / 2) * static_cast<size_t>(w) + 2 * bx + k % 2) * 4];
        for (int c = 0; c < 3; ++c) s[c] += p[c];
      }
      uint8_t* out = &vu[static_cast<size_t>(by) * w + 2 * bx];
      // Pure red has s[0] = 1020, which reaches 256 after rounding and is cut to 255. The negative
      // weights add up to -16383, so the lowest result is 1 and chromaRule needs no lower clamp.
      out[0] = static_cast<uint8_t>(chromaRule(16384 * s[0] - 13719 * s[1] - 2664 * s[2]));
      out[1] = static_cast<uint8_t>(chromaRule(16384 * s[2] - 10854 * s[1] - 5529 * s[0]));
    }
  }
}

constexpr unsigned kYuvStrides = kEveryStride;

// The strides are declared before the images because members are initialised in declaration order
// and the images are sized from them. The minimum of 2 x 1 for uv keeps its buffer non-empty when
// w or h is 1.
struct Planes {
  Planes(FuzzInput& in, int w, int h)
      : yStride(pickStride(in, w, kYuvStrides)),
        uvStride(pickStride(in, w & ~1, kYuvStrides)),
        y(w, h, 1, yStride.value),
        uv(std::max(w & ~1, 2), std::max(h / 2, 1), 1, uvStride.value) {}
  Stride yStride, uvStride;
  FuzzImage y, uv;
  bool stridesAccepted() const {
    // holdsRow is also true for bottom-up strides, which these fronts refuse, so the sign is
    // tested separately.
    return yStride.holdsRow && uvStride.holdsRow && yStride.value >= 0 && uvStride.value >= 0;
  }
};

void toNv21(FuzzInput& in, int w, int h) {
  const Stride ss = pickStride(in, 4 * w, kYuvStrides);
  FuzzImage src(w, h, 4, ss.value);
  src.fill(in.seed());
  Planes out(in, w, h);
  out.y.fill(0x11u);
  out.uv.fill(0x22u);
  const std::vector<uint8_t> yBefore = out.y.bytes(), uvBefore = out.uv.bytes();
  const int status = ni::rgb_to_yuv420_v01(src.arg(), out.y.arg(), out.uv.arg(), w, h, ss.value,
                                           out.yStride.value, out.uvStride.value);
  const bool stridesOk = out.stridesAccepted() && ss.holdsRow && ss.value >= 0;
  const bool even = w % 2 == 0 && h % 2 == 0;
  if (!stridesOk || !even) {
    // Strides are judged before the size here: a 3 x 2 image with a negative stride must give
    // SDK_INVALID_ARGUMENT_ERR.
    check(status == (stridesOk ? SDK_ERR_UNSUPPORT : SDK_INVALID_ARGUMENT_ERR),
          "a bad stride or odd size not refused in order", status);
    check(out.y.bytes() == yBefore && out.uv.bytes() == uvBefore, "a refused call wrote", status);
    return;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(out.y.paddingAsIn(yBefore) && out.uv.paddingAsIn(uvBefore), "a write outside the planes");
  std::vector<uint8_t> y, vu;
  // Both sizes are even from here on, which nv21Rule relies on to pair every pixel with a block.
  nv21Rule(src.pixels(), w, h, y, vu);
  check(out.y.pixels() == y, "luma differs from the rule");
  check(out.uv.pixels() == vu, "chroma differs from the rule");
}

void fromNv21(FuzzInput& in, int w, int h, bool rgba) {
  Planes src(in, w, h);
  src.y.fill(in.seed());
  src.uv.fill(in.seed());
  const int ch = rgba ? 4 : 3;
  const Stride ds = pickStride(in, ch * w, kYuvStrides);
  FuzzImage dst(w, h, ch, ds.value);
  dst.fill(0x33u);
  const std::vector<uint8_t> before = dst.bytes();
  const int status =
      rgba ? ni::yuv420_to_rgb_v01(src.y.arg(), src.uv.arg(), dst.arg(), w, h, src.yStride.value,
                                   src.uvStride.value, ds.value)
           : ni::yuv420_to_rgb_v00(src.y.arg(), src.uv.arg(), dst.arg(), w, h, src.yStride.value,
                                   src.uvStride.value, ds.value);
  const bool even = w % 2 == 0 && h % 2 == 0;
  const bool stridesOk = src.stridesAccepted() && ds.holdsRow && ds.value >= 0;
  if (!even || !stridesOk) {
    // The reverse order of toNv21: a 3 x 2 image with a negative stride must give
    // SDK_ERR_UNSUPPORT.
    check(status == (even ? SDK_INVALID_ARGUMENT_ERR : SDK_ERR_UNSUPPORT),
          "an odd size or bad stride not refused in order", status);
    check(dst.bytes() == before, "a refused call wrote", status);
    return;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.paddingAsIn(before), "a write outside the destination pixels");
  if (!rgba) return;
  const std::vector<uint8_t> px = dst.pixels();
  for (size_t i = 3; i < px.size(); i += 4) check(px[i] == 255, "an alpha byte other than 255");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  // An empty input reads as direction 0, a 1 x 1 image and packed strides, which toNv21 expects to
  // be refused for its odd size.
  const int direction = in.range(0, 2);
  const int w = in.range(1, 70), h = in.range(1, 24);
  if (direction == 0) {
    toNv21(in, w, h);
  } else {
    fromNv21(in, w, h, direction == 2);
  }
  return 0;
}
