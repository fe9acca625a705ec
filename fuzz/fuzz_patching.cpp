// The smooth patching front (three and four channels) on random patch and
// destination sizes, positions, feather widths and strides. A refused call
// writes nothing; an accepted one changes only the destination pixels the
// patch covers and never reads past either image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/cpp/imgproc/smoothPatching.h"
#include "support/FuzzImage.h"

namespace {

using namespace vrel_fuzz;

using PatchFn = int (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int, int,
                        int, int);

// The entry point draws a placement and two strides, runs the patching function for three or four
// channels, and compares the images with snapshots taken before the call. Placement states which
// calls must be accepted and which destination pixels may change. The channel count is a template
// argument, so the runtime choice goes through a function pointer to one of two instantiations.
template <int kChannels>
constexpr PatchFn kPatch =
    qel::cpp::imgproc::smoothPatching_v01<unsigned char, unsigned char, kChannels, 1, false,
                                          qel::SmoothPatchingMode::FEATHER, 8, 8>;

struct Placement {
  int W, H, DW, DH, x, y, n;
  bool valid() const {
    // Only the patch's origin has to lie inside the destination; the patch may hang over the right
    // and bottom edges, as with x = 47, W = 40 and DW = 48, where one column lands. The halves are
    // integer divisions, so W = 5 allows n up to 2 and W = 1 only n = 0.
    return x >= 0 && y >= 0 && x < DW && y < DH && n >= 0 && n <= W / 2 && n <= H / 2;
  }
  bool covers(int px, int py) const { return px >= x && px < x + W && py >= y && py < y + H; }
};

// Whether every destination pixel outside the patch rectangle is as before.
bool onlyPatchAreaChanged(const FuzzImage& dst, const std::vector<uint8_t>& before,
                          const Placement& p, int ch) {
  const std::vector<uint8_t> now = dst.pixels();
  for (int py = 0; py < p.DH; ++py) {
    for (int px = 0; px < p.DW; ++px) {
      if (p.covers(px, py)) continue;
      for (int c = 0; c < ch; ++c) {
        // The index assumes packed rows, so before must come from pixels() and not from bytes(),
        // which would include padding.
        const size_t i = (static_cast<size_t>(py) * p.DW + px) * ch + c;
        if (now[i] != before[i]) return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int ch = in.choose({3, 4});
  Placement p;
  p.W = in.range(1, 40);
  p.H = in.range(1, 40);
  p.DW = in.range(1, 48);
  p.DH = in.range(1, 48);
  p.x = in.range(-2, 50);
  p.y = in.range(-2, 50);
  p.n = in.range(-1, 21);
  const Stride ps = pickStride(in, ch * p.W, kEveryStride);
  const Stride ds = pickStride(in, ch * p.DW, kEveryStride);
  FuzzImage patch(p.W, p.H, ch, ps.value), dst(p.DW, p.DH, ch, ds.value);
  patch.fill(in.seed());
  dst.fill(in.seed());
  const std::vector<uint8_t> patchBefore = patch.bytes(), dstBefore = dst.bytes();
  const std::vector<uint8_t> pixelsBefore = dst.pixels();
  const PatchFn fn = ch == 3 ? kPatch<3> : kPatch<4>;
  const int status =
      fn(patch.arg(), dst.arg(), p.W, p.H, p.DW, p.DH, ps.value, ds.value, p.x, p.y, p.n);
  // Checked ahead of the refusal branch so that it holds for refused and accepted calls alike.
  check(patch.bytes() == patchBefore, "the patch changed", status);
  if (!p.valid() || !ps.holdsRow || !ds.holdsRow) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad placement or stride was not refused", status);
    check(dst.bytes() == dstBefore, "a refused call wrote", status);
    return 0;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.paddingAsIn(dstBefore), "a write outside the destination pixels");
  // The padding check above cannot see stray writes that land on other destination pixels; this
  // one does. The blended values inside the rectangle are not compared.
  check(onlyPatchAreaChanged(dst, pixelsBefore, p, ch), "a write outside the patch rectangle");
  return 0;
}
