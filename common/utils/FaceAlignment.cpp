#include "common/utils/FaceAlignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The similarity is computed in plain scalar order: the same sums on every
// architecture, whatever vector unit the build targets. (This file is the
// only user of Eigen in the library.)
#define EIGEN_DONT_VECTORIZE
#include <Eigen/Geometry>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/FaceAlignmentTexts.h"

namespace {

constexpr int kPointCount = 5;
constexpr int kMatrixValues = 9;
// Added to a crop side before it divides, so that a side of 0 divides too.
constexpr float kSideGuard = 0.000001f;
// The running bounds of the rectangle mapping start beyond any coordinate.
constexpr int64_t kBoundStart = 99999;

// Points reach here from the host's integers and the pipeline's single
// precision, so the plain conversion could leave the range; the arithmetic on
// them runs in 64 bits.
int64_t truncated(float v) { return truncatedInt(v); }

int saturated(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

// A point in the resized crop before its turn, and after it.
struct CropPoint {
  int64_t x, y;
};

// The point's offset from the crop box's corner; offsets below 0 become 0,
// with no upper limit.
CropPoint offsetInBox(int64_t x, int64_t y, int cropX, int cropY) {
  return CropPoint{std::max<int64_t>(x - cropX, 0), std::max<int64_t>(y - cropY, 0)};
}

// The quarter turn of a resized crop point within dstW x dstH.
CropPoint turned(CropPoint p, qel::RMTMode mode, int dstW, int dstH) {
  switch (mode) {
    case qel::RMTMode::ROTATE_180: return CropPoint{dstW - 1 - p.x, dstH - 1 - p.y};
    case qel::RMTMode::ROTATE_90_CW: return CropPoint{dstW - 1 - p.y, p.x};
    case qel::RMTMode::ROTATE_90_CCW: return CropPoint{p.y, dstH - 1 - p.x};
    default: return p;
  }
}

// 1 / (side + 0.000001) in single precision.
float reciprocalSide(int side) { return 1.0f / (static_cast<float>(side) + kSideGuard); }

// The pixel at offset `offset` resized by dst / side: its centre scaled, less
// half a pixel, truncated; the last multiply and the subtraction are one fused
// step.
int64_t resizedPoint(int64_t offset, int dst, float perSide) {
  const float centre = (static_cast<float>(offset) + 0.5f) * static_cast<float>(dst);
  return truncated(std::fmaf(centre, perSide, -0.5f));
}

// The rectangle mapping's resize: one scale factor per axis, and a resized
// coordinate at the far edge lowered into the image.
int64_t resizedCorner(int64_t offset, int dst, float factor) {
  const int64_t r = truncated(std::fmaf(static_cast<float>(offset) + 0.5f, factor, -0.5f));
  return r == dst ? r - 1 : r;
}

bool allFinite(const float* values, int count) {
  return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
}

// The five points as the columns of a 2 x 5 matrix.
Eigen::Matrix<double, 2, kPointCount> pointColumns(const float* points) {
  Eigen::Matrix<double, 2, kPointCount> columns;
  for (int i = 0; i < kPointCount; ++i) {
    columns(0, i) = static_cast<double>(points[2 * i]);
    columns(1, i) = static_cast<double>(points[2 * i + 1]);
  }
  return columns;
}

// The inverse of t by cofactors: the adjugate times 1 / det, the determinant
// expanded along the first column. False for a determinant of 0 or one that
// is not finite.
bool invertByCofactors(const Eigen::Matrix3d& t, double (&inverse)[kMatrixValues]) {
  const double adjugate[kMatrixValues] = {
      t(1, 1) * t(2, 2) - t(1, 2) * t(2, 1), t(2, 1) * t(0, 2) - t(2, 2) * t(0, 1),
      t(0, 1) * t(1, 2) - t(0, 2) * t(1, 1), t(1, 2) * t(2, 0) - t(1, 0) * t(2, 2),
      t(0, 0) * t(2, 2) - t(0, 2) * t(2, 0), t(0, 2) * t(1, 0) - t(0, 0) * t(1, 2),
      t(1, 0) * t(2, 1) - t(1, 1) * t(2, 0), t(2, 0) * t(0, 1) - t(2, 1) * t(0, 0),
      t(0, 0) * t(1, 1) - t(0, 1) * t(1, 0)};
  const double det = t(0, 0) * adjugate[0] + t(1, 0) * adjugate[1] + t(2, 0) * adjugate[2];
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double perDet = 1.0 / det;
  for (int i = 0; i < kMatrixValues; ++i) inverse[i] = adjugate[i] * perDet;
  return true;
}

void logDegeneratePoints(const float* s, const float* d) {
  TESK_LOGE(vrel::alignment::kDegeneratePointsFormat, s[0], s[1], s[2], s[3], s[4], s[5], s[6],
            s[7], s[8], s[9], d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]);
}

}  // namespace

int truncatedInt(float v) {
  constexpr float kLimit = 2147483648.0f;  // 2^31
  if (!(v == v)) return 0;
  if (v >= kLimit) return std::numeric_limits<int>::max();
  if (v <= -kLimit) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

int crop_resize_rotate_ffd(const float* src, float* dst, int n, qel::RMTMode mode, int /*width*/,
                           int /*height*/, int dstW, int dstH, int cropX, int cropY, int cropW,
                           int cropH) {
  if (n < 2) return SDK_SUCCESS;
  const float perW = reciprocalSide(cropW);
  const float perH = reciprocalSide(cropH);
  for (int i = 0; i + 1 < n; i += 2) {
    const CropPoint offset = offsetInBox(truncated(src[i]), truncated(src[i + 1]), cropX, cropY);
    const CropPoint resized{resizedPoint(offset.x, dstW, perW), resizedPoint(offset.y, dstH, perH)};
    const CropPoint p = turned(resized, mode, dstW, dstH);
    dst[i] = static_cast<float>(saturated(p.x));
    dst[i + 1] = static_cast<float>(saturated(p.y));
  }
  return SDK_SUCCESS;
}

int cal_homo_matrix(const float* srcPoints, const float* dstPoints, float* matrix, float* inverse) {
  if (!allFinite(srcPoints, 2 * kPointCount) || !allFinite(dstPoints, 2 * kPointCount)) {
    logDegeneratePoints(srcPoints, dstPoints);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const Eigen::Matrix3d t = Eigen::umeyama(pointColumns(srcPoints), pointColumns(dstPoints), true);
  double inverted[kMatrixValues];
  float forward[kMatrixValues];
  float backward[kMatrixValues];
  const bool invertible = invertByCofactors(t, inverted);
  for (int i = 0; i < kMatrixValues; ++i) {
    forward[i] = static_cast<float>(t(i / 3, i % 3));
    backward[i] = static_cast<float>(inverted[i]);
  }
  // All five points in one place give no scale (not a number); all five
  // destinations in one place a scale of 0 (no inverse); extreme spreads a
  // value beyond single precision.
  if (!invertible || !allFinite(forward, kMatrixValues) || !allFinite(backward, kMatrixValues)) {
    logDegeneratePoints(srcPoints, dstPoints);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  std::copy(forward, forward + kMatrixValues, matrix);
  std::copy(backward, backward + kMatrixValues, inverse);
  return SDK_SUCCESS;
}

int crop_resize_rotate_rect(qel::RMTMode mode, int width, int height, int dstW, int dstH, int cropX,
                            int cropY, int cropW, int cropH, sFaceVRELFaceRect rect,
                            sFaceVRELFaceRect* out) {
  using namespace vrel::alignment;
  const float factorX = static_cast<float>(dstW) / (static_cast<float>(cropW) + kSideGuard);
  const float factorY = static_cast<float>(dstH) / (static_cast<float>(cropH) + kSideGuard);
  const int64_t right = static_cast<int64_t>(rect.x) + rect.w;
  const int64_t bottom = static_cast<int64_t>(rect.y) + rect.h;
  const CropPoint corners[4] = {
      {rect.x, rect.y}, {right, rect.y}, {rect.x, bottom}, {right, bottom}};
  const int ori = static_cast<int>(mode);
  CropPoint low{kBoundStart, kBoundStart};
  CropPoint high{-kBoundStart, -kBoundStart};
  for (int i = 0; i < 4; ++i) {
    const CropPoint& c = corners[i];
    TESK_LOGD(kRectCornerFormat, i, ori, saturated(c.x), saturated(c.y));
    const CropPoint offset = offsetInBox(c.x, c.y, cropX, cropY);
    TESK_LOGD(kRectCropFormat, i, ori, saturated(offset.x), saturated(offset.y));
    const CropPoint resized{resizedCorner(offset.x, dstW, factorX),
                            resizedCorner(offset.y, dstH, factorY)};
    TESK_LOGD(kRectResizeFormat, i, ori, saturated(resized.x), saturated(resized.y),
              static_cast<double>(factorX), static_cast<double>(factorY));
    TESK_LOGD(kRectSizesFormat, width, height, dstW, dstH, rect.x, rect.y, rect.w, rect.h);
    const CropPoint p = turned(resized, mode, dstW, dstH);
    TESK_LOGD(kRectTurnFormat, i, ori, saturated(p.x), saturated(p.y));
    low = CropPoint{std::min(low.x, p.x), std::min(low.y, p.y)};
    high = CropPoint{std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  *out = sFaceVRELFaceRect{saturated(low.x), saturated(low.y), saturated(high.x - low.x),
                           saturated(high.y - low.y)};
  return SDK_SUCCESS;
}

float fast_atan2(float y, float x) {
  // 2^-52 keeps the quotient defined at (0, 0).
  constexpr float kEpsilon = 2.220446049250313e-16f;
  constexpr float kP1 = 57.2836266f;
  constexpr float kP3 = -18.6674461f;
  constexpr float kP5 = 8.91400051f;
  constexpr float kP7 = -2.53972459f;
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  float a = 0.0f;
  if (ax >= ay) {
    const float t = ay / (ax + kEpsilon);
    const float t2 = t * t;
    a = t * std::fmaf(std::fmaf(std::fmaf(kP7, t2, kP5), t2, kP3), t2, kP1);
  } else {
    const float t = ax / (ay + kEpsilon);
    const float t2 = t * t;
    a = std::fmaf(t, std::fmaf(std::fmaf(std::fmaf(-kP7, t2, -kP5), t2, -kP3), t2, -kP1), 90.0f);
  }
  if (x < 0.0f) a = 180.0f - a;
  if (y < 0.0f) a = 360.0f - a;
  return a;
}

int get_warp_flag(const float* points, qel::RMTMode mode, int width, int height, float& angle,
                  bool& flag) {
  constexpr float kLevelBound = 15.0f;
  CropPoint eyes[2];
  for (int k = 0; k < 2; ++k) {
    eyes[k] = turned(CropPoint{truncated(points[2 * k]), truncated(points[2 * k + 1])}, mode, width,
                     height);
  }
  angle = fast_atan2(static_cast<float>(eyes[1].y - eyes[0].y),
                     static_cast<float>(eyes[1].x - eyes[0].x));
  flag = angle >= kLevelBound && std::fabs(360.0f - angle) >= kLevelBound &&
         std::fabs(180.0f - angle) >= kLevelBound;
  return flag ? 1 : 0;
}
