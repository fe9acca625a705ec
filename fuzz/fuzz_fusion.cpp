// Both alpha fusion fronts on random sizes, strides and weights: the scalar
// alpha form (alphas in and outside [0, 1], NaN) and the four-channel form
// under a one-channel mask, whose bytes are compared with its rule
// (a = floor(128 m / 255), (a s1 + (128 - a) s2 + 64) >> 7). Writing into
// the first source must give the bytes of a separate destination.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "SdkStatus.h"
#include "qel/neon/imgproc/alphaFusion.h"
#include "support/FuzzImage.h"

namespace {

using namespace vrel_fuzz;
namespace ni = qel::neon::imgproc;

// The entry point reads the form and the image size, then hands the remaining input to one of two
// routines. Each runs the fusion into a separate destination, settles refusals, and repeats the
// call with the first source as its own destination. That second run overwrites the source, so it
// has to come last, after the separate result has been copied and, in the masked form, checked
// against the rule.
constexpr unsigned kFusionStrides = kPacked | kPadded | kBottomUp | kIntMin;

struct Images {
  FuzzImage s1, s2, dst;
};

// Three of the six draws give alphas from 0 to 1 in steps of 0.001, both ends included; the others
// give one value below the range, one above it and NaN.
float pickAlpha(FuzzInput& in) {
  switch (in.range(0, 5)) {
    case 0: return -0.25f;
    case 1: return 1.5f;
    case 2: return std::numeric_limits<float>::quiet_NaN();
    default: return static_cast<float>(in.range(0, 1000)) / 1000.0f;
  }
}

void fuzzScalar(FuzzInput& in, int w, int h) {
  const float alpha = pickAlpha(in);
  const Stride st[3] = {pickStride(in, w, kFusionStrides), pickStride(in, w, kFusionStrides),
                        pickStride(in, w, kFusionStrides)};
  FuzzImage s1(w, h, 1, st[0].value), s2(w, h, 1, st[1].value), dst(w, h, 1, st[2].value);
  s1.fill(in.seed());
  s2.fill(in.seed());
  dst.fill(0x77u);
  const std::vector<uint8_t> dstBefore = dst.bytes();
  const int status = ni::alphaFusion_v01<unsigned char, unsigned char, float, 0>(
      s1.arg(), s2.arg(), alpha, dst.arg(), w, h, st[0].value, st[1].value, st[2].value);
  // The range test is written as a negated conjunction because comparisons with NaN are false: NaN
  // therefore counts as refused, whereas alpha < 0 || alpha > 1 would expect it to be accepted.
  const bool refused = !(alpha >= 0.0f && alpha <= 1.0f) || !st[0].holdsRow || !st[1].holdsRow ||
                       !st[2].holdsRow;
  if (refused) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad alpha or stride was not refused", status);
    check(dst.bytes() == dstBefore, "a refused call wrote", status);
    return;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.paddingAsIn(dstBefore), "a write outside the destination pixels");
  // In place over the first source, same stride.
  const std::vector<uint8_t> separate = dst.pixels();
  // The destination takes the first source's stride along with its buffer. That stride can differ
  // from the separate destination's, so the results are compared as pixels, not as whole buffers.
  const int again = ni::alphaFusion_v01<unsigned char, unsigned char, float, 0>(
      s1.arg(), s2.arg(), alpha, s1.arg(), w, h, st[0].value, st[1].value, st[0].value);
  check(again == SDK_SUCCESS && s1.pixels() == separate, "in place differs from out of place");
}

std::vector<uint8_t> maskRule(const FuzzImage& s1, const FuzzImage& s2, const FuzzImage& mask,
                              int w, int h) {
  const std::vector<uint8_t> a1 = s1.pixels(), a2 = s2.pixels(), m = mask.pixels();
  std::vector<uint8_t> out(a1.size());
  for (size_t p = 0; p < static_cast<size_t>(w) * h; ++p) {
    // Integer division floors the weight: m = 255 gives 128, 254 gives 127, 128 gives 64 and 1
    // gives 0. Only a full mask therefore reproduces the first source exactly, and a mask of 1
    // already yields the second.
    const int a = 128 * m[p] / 255;
    for (int c = 0; c < 4; ++c) {
      const size_t i = p * 4 + c;
      // The weights add up to 128, so the result stays within a byte: even 255 in both sources
      // gives (32640 + 64) >> 7 = 255. For a = 64 and bytes 200 and 100 the sum is 19264, which
      // shifts down to 150. The fourth channel is blended like the rest.
      out[i] = static_cast<uint8_t>((a * a1[i] + (128 - a) * a2[i] + 64) >> 7);
    }
  }
  return out;
}

void fuzzMask(FuzzInput& in, int w, int h) {
  // The mask row is w bytes while the image rows are 4 * w, so each stride is drawn against its
  // own row length. Only the mask's draw includes kShort.
  const Stride st[4] = {pickStride(in, 4 * w, kFusionStrides), pickStride(in, 4 * w, kFusionStrides),
                        pickStride(in, w, kFusionStrides | kShort),
                        pickStride(in, 4 * w, kFusionStrides)};
  FuzzImage s1(w, h, 4, st[0].value), s2(w, h, 4, st[1].value), mask(w, h, 1, st[2].value),
      dst(w, h, 4, st[3].value);
  s1.fill(in.seed());
  s2.fill(in.seed());
  mask.fill(in.seed());
  dst.fill(0x77u);
  const std::vector<uint8_t> dstBefore = dst.bytes();
  const int status = ni::alphaFusion_v01<unsigned char, unsigned char, 4, 1, unsigned char, 0>(
      s1.arg(), s2.arg(), mask.arg(), dst.arg(), w, h, st[0].value, st[1].value, st[2].value,
      st[3].value);
  if (!st[0].holdsRow || !st[1].holdsRow || !st[2].holdsRow || !st[3].holdsRow) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a bad stride was not refused", status);
    check(dst.bytes() == dstBefore, "a refused call wrote", status);
    return;
  }
  check(status == SDK_SUCCESS, "a valid call failed", status);
  check(dst.paddingAsIn(dstBefore), "a write outside the destination pixels");
  // maskRule reads s1, so this comparison has to precede the in-place call below.
  check(dst.pixels() == maskRule(s1, s2, mask, w, h), "mask fusion bytes differ from the rule");
  const std::vector<uint8_t> separate = dst.pixels();
  const int again = ni::alphaFusion_v01<unsigned char, unsigned char, 4, 1, unsigned char, 0>(
      s1.arg(), s2.arg(), mask.arg(), s1.arg(), w, h, st[0].value, st[1].value, st[2].value,
      st[0].value);
  check(again == SDK_SUCCESS && s1.pixels() == separate, "in place differs from out of place");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const bool masked = in.flag();
  const int w = in.range(1, 70), h = in.range(1, 24);
  if (masked) {
    fuzzMask(in, w, h);
  } else {
    fuzzScalar(in, w, h);
  }
  return 0;
}
