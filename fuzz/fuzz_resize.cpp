// The four resize fronts (four-channel and one-channel bilinear, three-channel
// area, one-channel bicubic) on random sizes and strides, out of place and in
// place. A refused call writes nothing; an accepted one writes only its
// destination pixels, reads only its source and gives the bytes of the
// generic bodies (within 2 for bicubic) and, in place, those of out of place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "SdkStatus.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/resize.h"
#include "support/FuzzImage.h"

namespace {

using namespace vrel_fuzz;
namespace ni = qel::neon::imgproc;
using qel::InterpMode;
using qel::NormalizationType;

using ResizeFn = int (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

struct Mode {
  ResizeFn fn;
  int channels;
  // The bicubic bodies compute their coefficients by different float
  // sequences, so their bytes may differ slightly (by 2 at most has been
  // seen); the bodies of the other modes agree exactly.
  int bodyTolerance;
};

const Mode kModes[] = {
    {ni::resize_v01<unsigned char, unsigned char, qel::RGBAFormat::RGBA, InterpMode::BILINEAR,
                    float, 0, NormalizationType::NONE, NormalizationType::NONE>,
     4, 0},
    {ni::resize_v01<unsigned char, unsigned char, InterpMode::BILINEAR, float, 0,
                    NormalizationType::NONE, NormalizationType::NONE>,
     1, 0},
    {ni::resize_v01<unsigned char, unsigned char, qel::RGBFormat::RGB, InterpMode::AREA, float, 0,
                    NormalizationType::NONE, NormalizationType::NONE>,
     3, 0},
    {ni::resize_v01<unsigned char, unsigned char, InterpMode::BICUBIC, float, 0,
                    NormalizationType::NONE, NormalizationType::NONE>,
     1, 2},
};

bool withinTolerance(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

// Out of place: checks and returns the destination pixels of an accepted call.
std::vector<uint8_t> runSeparate(const Mode& m, FuzzImage& src, int srcW, int srcH, int srcStride,
                                 int dstW, int dstH, const Stride& dstStride, bool generic,
                                 bool expectRefusal) {
  FuzzImage dst(dstW, dstH, m.channels, dstStride.value);
  dst.fill(0xD5u);
  const std::vector<uint8_t> srcBefore = src.bytes(), dstBefore = dst.bytes();
  qel::core::ScopedGenericBodies bodies(generic);
  const int status =
      m.fn(src.arg(), dst.arg(), srcW, srcH, dstW, dstH, srcStride, dstStride.value);
  check(src.bytes() == srcBefore, "the source changed", status);
  if (expectRefusal) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad stride was not refused", status);
    check(dst.bytes() == dstBefore, "a refused call wrote", status);
    return {};
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.paddingAsIn(dstBefore), "a write outside the destination pixels", status);
  return dst.pixels();
}

// The pipeline's use: source and destination the same packed buffer.
std::vector<uint8_t> runInPlace(const Mode& m, const FuzzImage& src, int srcW, int srcH, int dstW,
                                int dstH) {
  const size_t srcBytes = src.size();
  const size_t dstBytes = static_cast<size_t>(dstW) * dstH * m.channels;
  std::vector<uint8_t> plane(srcBytes > dstBytes ? srcBytes : dstBytes, 0xD5u);
  for (size_t i = 0; i < srcBytes; ++i) plane[i] = src.bytes()[i];
  const int status = m.fn(plane.data(), plane.data(), srcW, srcH, dstW, dstH, 0, 0);
  check(status == SDK_SUCCESS, "an in-place call failed", status);
  plane.resize(dstBytes);
  return plane;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const Mode& m = kModes[in.range(0, 3)];
  const int srcW = in.range(1, 48), srcH = in.range(1, 48);
  const int dstW = in.range(1, 48), dstH = in.range(1, 48);
  const Stride srcStride = pickStride(in, srcW * m.channels, kEveryStride);
  const Stride dstStride = pickStride(in, dstW * m.channels, kEveryStride);
  FuzzImage src(srcW, srcH, m.channels, srcStride.value);
  src.fill(in.seed());

  const bool refused = !srcStride.holdsRow || !dstStride.holdsRow;
  const std::vector<uint8_t> fast =
      runSeparate(m, src, srcW, srcH, srcStride.value, dstW, dstH, dstStride, false, refused);
  if (refused) return 0;
  const std::vector<uint8_t> generic =
      runSeparate(m, src, srcW, srcH, srcStride.value, dstW, dstH, dstStride, true, false);
  check(withinTolerance(fast, generic, m.bodyTolerance),
        "the fast bodies differ from the generic ones");
  if (srcStride.value == 0) {
    check(runInPlace(m, src, srcW, srcH, dstW, dstH) == fast, "in place differs from out of place");
  }
  return 0;
}
