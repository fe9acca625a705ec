// The rotation fronts, every mode and channel count, on random sizes and
// strides, out of place, in place and with partly overlapping buffers. The
// result is compared with the index rule of each mode; refused calls write
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SdkStatus.h"
#include "qel/neon/imgproc/rotate.h"
#include "support/FuzzImage.h"

namespace {

using namespace vrel_fuzz;
using qel::RotateMode;

using RotateFn = int (*)(const unsigned char*, unsigned char*, int, int, int, int);

template <RotateMode M>
RotateFn forChannels(int channels) {
  namespace ni = qel::neon::imgproc;
  if (channels == 1) return ni::rotate_v00<unsigned char, M, 1, 1>;
  if (channels == 3) return ni::rotate_v00<unsigned char, M, 3, 1>;
  return ni::rotate_v00<unsigned char, M, 4, 1>;
}

RotateFn rotateFor(RotateMode m, int channels) {
  switch (m) {
    case RotateMode::NONE: return forChannels<RotateMode::NONE>(channels);
    case RotateMode::ROTATE_180: return forChannels<RotateMode::ROTATE_180>(channels);
    case RotateMode::ROTATE_90_CW: return forChannels<RotateMode::ROTATE_90_CW>(channels);
    default: return forChannels<RotateMode::ROTATE_90_CCW>(channels);
  }
}

bool quarter(RotateMode m) { return m == RotateMode::ROTATE_90_CW || m == RotateMode::ROTATE_90_CCW; }

// The rotated image of packed `src` pixels as packed rows.
std::vector<uint8_t> rotated(const std::vector<uint8_t>& src, RotateMode m, int w, int h, int ch) {
  const int dw = quarter(m) ? h : w;
  std::vector<uint8_t> out(src.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int dx = x, dy = y;
      if (m == RotateMode::ROTATE_180) dx = w - 1 - x, dy = h - 1 - y;
      if (m == RotateMode::ROTATE_90_CW) dx = h - 1 - y, dy = x;
      if (m == RotateMode::ROTATE_90_CCW) dx = y, dy = w - 1 - x;
      std::memcpy(&out[(static_cast<size_t>(dy) * dw + dx) * ch],
                  &src[(static_cast<size_t>(y) * w + x) * ch], ch);
    }
  }
  return out;
}

void checkSeparate(FuzzInput& in, RotateMode m, int ch, int w, int h) {
  const int dw = quarter(m) ? h : w, dh = quarter(m) ? w : h;
  const Stride ss = pickStride(in, w * ch, kPacked | kPadded | kBottomUp | kShort);
  const Stride ds = pickStride(in, dw * ch, kPacked | kPadded | kBottomUp | kShort);
  FuzzImage src(w, h, ch, ss.value), dst(dw, dh, ch, ds.value);
  src.fill(in.seed());
  dst.fill(0x3Cu);
  const std::vector<uint8_t> srcBefore = src.bytes(), dstBefore = dst.bytes();
  const int status = rotateFor(m, ch)(src.arg(), dst.arg(), w, h, ss.value, ds.value);
  check(src.bytes() == srcBefore, "the source changed", status);
  // Negative strides are refused here, as are short ones.
  if (ss.value < 0 || ds.value < 0 || !ss.holdsRow || !ds.holdsRow) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad stride was not refused", status);
    check(dst.bytes() == dstBefore, "a refused call wrote", status);
    return;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.pixels() == rotated(src.pixels(), m, w, h, ch), "wrong rotated pixels");
  check(dst.paddingAsIn(dstBefore), "a write outside the destination pixels");
}

// One buffer: the same start (in place) or a destination `shift` bytes in.
void checkShared(FuzzInput& in, RotateMode m, int ch, int w, int h) {
  const size_t bytes = static_cast<size_t>(w) * h * ch;
  const int shift = in.range(0, 9);
  std::vector<uint8_t> buffer(bytes + shift);
  Noise noise(in.seed());
  for (uint8_t& b : buffer) b = noise.nextByte();
  const std::vector<uint8_t> before = buffer;
  const std::vector<uint8_t> srcPixels(before.begin(), before.begin() + bytes);
  const int status = rotateFor(m, ch)(buffer.data(), buffer.data() + shift, w, h, 0, 0);
  // Only the copy is overlap-safe; the half turn also works on the very same
  // rows. Buffers that merely touch do not overlap.
  const bool overlap = static_cast<size_t>(shift) < bytes;
  const bool accepted = m == RotateMode::NONE || (m == RotateMode::ROTATE_180 && shift == 0) ||
                        (shift != 0 && !overlap);
  if (!accepted) {
    check(status == SDK_ERR_UNSUPPORT, "a shared buffer was not refused", status);
    check(buffer == before, "a refused call wrote", status);
    return;
  }
  check(status == SDK_SUCCESS, "an in-place call failed", status);
  const std::vector<uint8_t> out(buffer.begin() + shift, buffer.begin() + shift + bytes);
  check(out == rotated(srcPixels, m, w, h, ch), "wrong pixels on a shared buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const RotateMode m = in.choose({RotateMode::NONE, RotateMode::ROTATE_180,
                                  RotateMode::ROTATE_90_CW, RotateMode::ROTATE_90_CCW});
  const int ch = in.choose({1, 3, 4});
  const int w = in.range(1, 70), h = in.range(1, 70);
  if (in.flag()) {
    checkShared(in, m, ch, w, h);
  } else {
    checkSeparate(in, m, ch, w, h);
  }
  return 0;
}
