#include "common/utils/PreBlur.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"

namespace {

// Eye window size as fractions of the network side (single precision).
constexpr float kEyeWidthFraction = 0.15625f;
constexpr float kEyeHeightFraction = 0.09765625f;
// Eye centres of an aligned face as fractions of the network side (double
// precision).
constexpr double kAlignedFirstEyeX = 0.37890625;
constexpr double kAlignedSecondEyeX = 0.625;
constexpr double kAlignedEyeY = 0.51171875;
// The first window's left edge moves this far left, the second's this far
// right.
constexpr int kEyeWindowShift = 20;
// Regions narrower or lower than this are not laid back (nor blurred).
constexpr int kMinPastedSide = 20;
constexpr int kFeatherBorder = 10;
constexpr int kWholeBlurSide = 5;
constexpr int kChannels = 3;
// Largest side whose row of RGB bytes an int can hold.
constexpr int kMaxSide = INT_MAX / kChannels;
// Mapped eye centres are held within +-2^30 so that the window sums stay in
// range for eyes far outside the crop.
constexpr float kCentreLimit = 1073741824.0f;

struct Centre {
  int x, y;
};

int evenTowardZero(int v) { return (v / 2) * 2; }
int clampToSide(int v, int n) { return std::min(n, std::max(0, v)); }

// trunc(v), saturated at +-2^30; false for NaN.
bool truncateCentre(float v, int* out) {
  if (std::isnan(v)) return false;
  *out = static_cast<int>(std::min(std::max(v, -kCentreLimit), kCentreLimit));
  return true;
}

// Point `index` of the face mapped into the upright n x n crop of its paste
// box.
bool mappedCentre(const sSingleFaceInfo& face, int index, int n, int orientation, Centre* out) {
  const sFaceVRELFaceRect& box = face.pasteBox;
  if (face.landmarks == nullptr || face.landmarksCopy == nullptr || box.w < 1 || box.h < 1) {
    return false;
  }
  const int64_t dx = static_cast<int64_t>(face.landmarks[2 * index]) - box.x;
  const int64_t dy = static_cast<int64_t>(face.landmarksCopy[2 * index + 1]) - box.y;
  const float sx = (static_cast<float>(dx) * static_cast<float>(n)) / static_cast<float>(box.w);
  const float sy = (static_cast<float>(dy) * static_cast<float>(n)) / static_cast<float>(box.h);
  int u = 0;
  int v = 0;
  if (!truncateCentre(sx, &u) || !truncateCentre(sy, &v)) return false;
  // The crop's turn upright, applied to the point: pixel (u, v) of the
  // unturned crop lands at these coordinates.
  switch (orientation) {
    case 90: *out = {n - 1 - v, u}; break;
    case 180: *out = {n - 1 - u, n - 1 - v}; break;
    case 270: *out = {v, n - 1 - u}; break;
    default: *out = {u, v}; break;
  }
  return true;
}

PreBlurRegion eyeRegion(Centre c, int leftShift, int n, int windowW, int windowH) {
  const int hw = windowW / 2;
  const int hh = windowH / 2;
  const int x0 = clampToSide(evenTowardZero(c.x - hw + leftShift), n);
  const int x1 = clampToSide(evenTowardZero(c.x + hw), n);
  const int y0 = clampToSide(evenTowardZero(c.y - hh), n);
  const int y1 = clampToSide(evenTowardZero(c.y + hh), n);
  return {x0, y0, std::min(std::max(x1 - x0, 2), windowW), std::min(std::max(y1 - y0, 2), windowH)};
}

bool liesInside(const PreBlurRegion& r, int n) {
  return n >= 1 && r.w >= 1 && r.h >= 1 && r.x < n && r.y < n && r.x + r.w <= n &&
         r.y + r.h <= n;
}

}  // namespace

void preblurEyeRegions(int n, const sSingleFaceInfo* face, bool aligned, int orientation,
                       PreBlurRegion regions[2]) {
  regions[0] = regions[1] = PreBlurRegion{0, 0, 0, 0};
  if (n < 1 || n > kMaxSide) return;
  const int windowW = static_cast<int>(static_cast<float>(n) * kEyeWidthFraction);
  const int windowH = static_cast<int>(static_cast<float>(n) * kEyeHeightFraction);
  Centre first{0, 0};
  Centre second{0, 0};
  if (aligned) {
    const int eyeY = static_cast<int>(kAlignedEyeY * n);
    first = {static_cast<int>(kAlignedFirstEyeX * n), eyeY};
    second = {static_cast<int>(kAlignedSecondEyeX * n), eyeY};
  } else if (face == nullptr || !mappedCentre(*face, 0, n, orientation, &first) ||
             !mappedCentre(*face, 1, n, orientation, &second)) {
    return;
  }
  regions[0] = eyeRegion(first, -kEyeWindowShift, n, windowW, windowH);
  regions[1] = eyeRegion(second, kEyeWindowShift, n, windowW, windowH);
}

int modelinfer_preblur(unsigned char* rgb, int n, const sSingleFaceInfo* face,
                       signed char* /*unused*/, bool aligned, int orientation) {
  if (rgb == nullptr || n < 1 || n > kMaxSide) return 0;
  const int stride = kChannels * n;
  PreBlurRegion regions[2];
  preblurEyeRegions(n, face, aligned, orientation, regions);

  // Both eye regions are taken out before anything is blurred; a region too
  // small to be laid back is not taken at all.
  unsigned char* copies[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    const PreBlurRegion& r = regions[i];
    if (!liesInside(r, n) || r.w < kMinPastedSide || r.h < kMinPastedSide) continue;
    const int rowBytes = kChannels * r.w;
    copies[i] = static_cast<unsigned char*>(tesk::Native::malloc(
        static_cast<unsigned long>(rowBytes) * static_cast<unsigned long>(r.h), VREL_TRACE_SITE));
    if (copies[i] == nullptr) continue;
    const unsigned char* corner =
        rgb + static_cast<size_t>(r.y) * static_cast<size_t>(stride) + kChannels * r.x;
    vrel::kernels::copyRows(corner, copies[i], rowBytes, r.h, stride, rowBytes);
  }
  for (int i = 0; i < 2; ++i) {
    const PreBlurRegion& r = regions[i];
    if (copies[i] == nullptr) continue;
    vrel::kernels::boxFilterRgb3x3(copies[i], copies[i], r.w, r.h, kChannels * r.w,
                                   kChannels * r.w);
  }
  if (n >= kWholeBlurSide) vrel::kernels::boxFilterRgb5x5(rgb, rgb, n, n, stride, stride);
  for (int i = 0; i < 2; ++i) {
    const PreBlurRegion& r = regions[i];
    if (copies[i] == nullptr) continue;
    vrel::kernels::smoothPatchRgb(copies[i], rgb, r.w, r.h, n, n, kChannels * r.w, stride, r.x,
                                  r.y, kFeatherBorder);
  }
  vrel::freeTraced(copies[0], VREL_TRACE_SITE);
  vrel::freeTraced(copies[1], VREL_TRACE_SITE);
  return 0;
}
