// The aligned crop of a rolled face: the crop box cut upright into the crop
// buffer, the face's five points carried into the crop, the similarity that
// lays them onto the five-point template, the crop warped by it onto the
// canvas, and the canvas's standard box copied into the network input. The
// similarity, its inverse and the canvas stay in the processing record:
// post-processing lays the restored face back onto the canvas and warps it
// back into the crop through the inverse.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "Utils.h"
#include "common/utils/FaceAlignment.h"
#include "common/utils/FaceCrop.h"
#include "common/utils/PipelineKernels.h"
#include "features/strategy/FaceRoiWarpTexts.h"
#include "features/strategy/ModelPreTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

using vrel::kernels::Byte;

constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;
constexpr int kPointValues = 10;
constexpr Byte kBlack[kRgbBytes] = {0, 0, 0};
// Output sides from this product on leave the int range.
constexpr float kSpanLimit = 2147483648.0f;
// Canvas coordinates beyond this are no geometry to bound.
constexpr double kFar = 1e7;

// The point mapping that matches the crop's upright turn; an orientation
// outside the host's four takes the counter-clockwise quarter turn.
qel::RMTMode mappingFor(int orientation) {
  switch (orientation) {
    case 0: return qel::RMTMode::NONE;
    case 180: return qel::RMTMode::ROTATE_180;
    case 90: return qel::RMTMode::ROTATE_90_CW;
    default: return qel::RMTMode::ROTATE_90_CCW;
  }
}

// The call names a slot, an in-param and a crop box.
bool namesCrop(const sFaceVRELGalleryParam* param, const sFaceVRELFaceRect* cropBox, int threadId) {
  return threadId >= 0 && threadId < kProcParamCount && param != nullptr &&
         param->inParam != nullptr && cropBox != nullptr;
}

// Logs five points (x, y each) truncated, by a format of ten integers.
void logPoints(const char* format, const float (&p)[kPointValues]) {
  TESK_LOGI(format, truncatedInt(p[0]), truncatedInt(p[1]), truncatedInt(p[2]), truncatedInt(p[3]),
            truncatedInt(p[4]), truncatedInt(p[5]), truncatedInt(p[6]), truncatedInt(p[7]),
            truncatedInt(p[8]), truncatedInt(p[9]));
}

void logAlignment(const sFaceVRELProcParam& proc) {
  using namespace vrel::facewarp;
  logPoints(kCropPointsFormat, proc.cropLandmarks);
  logPoints(kTemplatePointsFormat, proc.dstLandmarks);
  const float* m = proc.mAffineMatrix;
  const float* box = proc.mStandardBox_xyxy;
  TESK_LOGI(kMatrixFormat, static_cast<double>(m[0]), static_cast<double>(m[1]),
            static_cast<double>(m[2]), static_cast<double>(m[3]), static_cast<double>(m[4]),
            static_cast<double>(m[5]), static_cast<double>(box[0]), static_cast<double>(box[1]),
            static_cast<double>(box[2]), static_cast<double>(box[3]));
}

// A standard-box corner on the canvas: trunc(value) when it lies in
// [0, side); -1 otherwise (a value that is not a number included).
int cornerOnCanvas(float value, int side) {
  if (!(value > -1.0f && value < static_cast<float>(side))) return -1;
  return static_cast<int>(value);
}

// A span of coordinates [lo, hi).
struct Span {
  double lo, hi;
};

Span widened(Span v, double margin) { return {v.lo - margin, v.hi + margin}; }

// What post-processing reads of the canvas: the standard box `box` (the
// network input; the restored face is laid back there with its feathered
// border) and the taps of the warp back over the cut of the paste box, which
// post-processing takes out of the crop warped back at output scale. Those
// taps lie within the quadrilateral with corners (x[k], y[k]) (in order
// around it) widened by kTapMargin pixels. `whole` when the geometry leaves
// room for doubt and the whole canvas is to be warped.
struct CanvasReads {
  bool whole;
  vrel::kernels::PixelRect box;
  double x[4], y[4];
};

// Each tap lies within a pixel of its source point, and the single-precision
// map strays from the exact one by far less than a pixel at these sizes.
constexpr double kTapMargin = 3.0;
// Each edge of the cut lies within three output pixels of the paste box's
// place in the crop (the rounding to even moves an edge by at most that).
constexpr double kCutMargin = 4.0;

// The part of the crop at output scale (not turned back) that the cut can
// take, as post-processing computes the cut; empty when there is none.
vrel::kernels::PixelRect cropPartOfCut(const sFaceVRELFaceRect& cropBox,
                                       const sFaceVRELFaceRect& pasteBox, float span, int d,
                                       qel::RotateMode turn) {
  const double fx = static_cast<double>(span) / cropBox.w;
  const double fy = static_cast<double>(span) / cropBox.h;
  const double dx = pasteBox.x - static_cast<double>(cropBox.x);
  const double dy = pasteBox.y - static_cast<double>(cropBox.y);
  const Span cx = widened({fx * dx, fx * (dx + pasteBox.w)}, kCutMargin);
  const Span cy = widened({fy * dy, fy * (dy + pasteBox.h)}, kCutMargin);
  const auto pixel = [d](double v) { return static_cast<int>(std::fmin(std::fmax(v, 0.0), d)); };
  const int x0 = pixel(std::floor(cx.lo)), x1 = pixel(std::ceil(cx.hi));
  const int y0 = pixel(std::floor(cy.lo)), y1 = pixel(std::ceil(cy.hi));
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return vrel::kernels::rectBeforeTurn(turn, {x0, y0, x1 - x0, y1 - y0}, d);
}

CanvasReads canvasReads(const sFaceVRELProcParam& proc, const sFaceVRELFaceRect& cropBox,
                        const sFaceVRELFaceRect* pasteBox, int orientation) {
  CanvasReads reads{true, {0, 0, 0, 0}, {}, {}};
  const int canvas = proc.canvasSize;
  const float* inv = proc.inverseMatrix;  // canvas to crop
  const float s = proc.scale;
  const float span = s * static_cast<float>(proc.cropSize);
  const std::optional<qel::RotateMode> turn = vrel::kernels::turnBack(orientation);
  const int model = proc.mModelSize;
  const int bx = cornerOnCanvas(proc.mStandardBox_xyxy[0], canvas);
  const int by = cornerOnCanvas(proc.mStandardBox_xyxy[1], canvas);
  const double det = static_cast<double>(inv[0]) * inv[4] - static_cast<double>(inv[1]) * inv[3];
  if (pasteBox == nullptr || !turn || !(span >= 1.0f && span < kSpanLimit) || !(s > 0.0f) ||
      cropBox.w < 1 || cropBox.h < 1 || inv[6] != 0.0f || inv[7] != 0.0f || inv[8] != 1.0f ||
      !(std::fabs(det) > 1e-6) || bx < 0 || by < 0 || model < 1) {
    return reads;
  }
  const vrel::kernels::PixelRect part =
      cropPartOfCut(cropBox, *pasteBox, span, static_cast<int>(span), *turn);
  if (part.w < 1) return reads;
  // The corner pixels' centres in the crop (u / s - 1/2), then on the canvas
  // through the inverse's inverse.
  for (int k = 0; k < 4; ++k) {
    const double u = part.x + (k == 1 || k == 2 ? part.w - 1 : 0);
    const double v = part.y + (k >= 2 ? part.h - 1 : 0);
    const double px = u / s - 0.5 - inv[2], py = v / s - 0.5 - inv[5];
    reads.x[k] = (inv[4] * px - inv[1] * py) / det;
    reads.y[k] = (inv[0] * py - inv[3] * px) / det;
    if (!(std::fabs(reads.x[k]) < kFar && std::fabs(reads.y[k]) < kFar)) return reads;
  }
  reads.whole = false;
  reads.box = {bx, by, std::min(model, canvas - bx), std::min(model, canvas - by)};
  return reads;
}

// The columns of the quadrilateral over rows top .. bottom (reals): its
// corners there and its edges' crossings of the two rows. lo > hi when it
// does not reach them.
Span quadColumns(const CanvasReads& r, double top, double bottom) {
  Span columns{kFar, -kFar};
  const auto take = [&columns](double x) {
    columns = {std::fmin(columns.lo, x), std::fmax(columns.hi, x)};
  };
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (r.y[i] >= top && r.y[i] <= bottom) take(r.x[i]);
    for (const double row : {top, bottom}) {
      if ((r.y[i] - row) * (r.y[j] - row) < 0.0) {
        take(r.x[i] + (row - r.y[i]) * (r.x[j] - r.x[i]) / (r.y[j] - r.y[i]));
      }
    }
  }
  return columns;
}

// The columns of canvas rows y .. y + h - 1 that post-processing reads, as
// one span of whole pixels (w < 1 when it reads none).
vrel::kernels::WarpColumns columnsRead(const CanvasReads& r, int y, int h, int canvas) {
  Span columns = quadColumns(r, y - kTapMargin, y + h - 1 + kTapMargin);
  if (columns.lo <= columns.hi) columns = widened(columns, kTapMargin);
  if (y < r.box.y + r.box.h && y + h > r.box.y) {
    columns = {std::fmin(columns.lo, r.box.x), std::fmax(columns.hi, r.box.x + r.box.w)};
  }
  const auto onCanvas = [canvas](double v) {
    return static_cast<int>(std::fmin(std::fmax(v, 0.0), canvas));
  };
  const int left = onCanvas(std::floor(columns.lo));
  const int right = onCanvas(std::ceil(columns.hi));
  return {left, right - left};
}

// Bands of the warp's block rows on the largest canvas.
constexpr int kCanvasBands = (kCanvasSize + vrel::kernels::kWarpBlockSide - 1) /
                             vrel::kernels::kWarpBlockSide;

// The crop (already cut, so its buffer and side are sound) warped onto the
// canvas through the similarity, black where the crop does not reach: in
// each band of the warp's block rows, the columns that post-processing
// reads. 769 when the canvas buffer is missing or its side is below 1 or
// beyond the buffer.
int warpOntoCanvas(sFaceVRELProcParam& proc, const CanvasReads& reads) {
  const int crop = proc.cropSize;
  const int canvas = proc.canvasSize;
  if (proc.mWarpRGBU8 == nullptr || !rgbSquareFits(canvas, kModelBufferBytes)) {
    TESK_LOGE(vrel::facewarp::kWarpRefusedFormat, static_cast<void*>(proc.mCropRGBU8),
              static_cast<void*>(proc.mWarpRGBU8), crop, canvas);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  constexpr int kBand = vrel::kernels::kWarpBlockSide;
  if (reads.whole || canvas > kCanvasBands * kBand) {
    vrel::kernels::warpPerspectiveRgb(proc.mCropRGBU8, proc.mAffineMatrix, proc.mWarpRGBU8, crop,
                                      crop, canvas, canvas, crop * kRgbBytes, canvas * kRgbBytes,
                                      kBlack);
    return SDK_SUCCESS;
  }
  std::array<vrel::kernels::WarpColumns, kCanvasBands> columns{};
  for (int k = 0; k * kBand < canvas; ++k) {
    columns[k] = columnsRead(reads, k * kBand, std::min(kBand, canvas - k * kBand), canvas);
  }
  vrel::kernels::warpPerspectiveRgbBands(proc.mCropRGBU8, proc.mAffineMatrix, proc.mWarpRGBU8,
                                         crop, crop, canvas, canvas, crop * kRgbBytes,
                                         canvas * kRgbBytes, kBlack, columns.data());
  return SDK_SUCCESS;
}

// The standard box of the canvas copied into the network input. 769 when a
// buffer is missing or the box does not lie inside the canvas.
int copyStandardBox(const sFaceVRELProcParam& proc) {
  const int canvas = proc.canvasSize;
  const int model = proc.mModelSize;
  const int x1 = cornerOnCanvas(proc.mStandardBox_xyxy[0], canvas);
  const int y1 = cornerOnCanvas(proc.mStandardBox_xyxy[1], canvas);
  if (proc.mWarpRGBU8 == nullptr || proc.mModelInput == nullptr || model < 1 || model > canvas ||
      x1 < 0 || y1 < 0 || x1 > canvas - model || y1 > canvas - model) {
    TESK_LOGE(vrel::facewarp::kBoxRefusedFormat, static_cast<void*>(proc.mWarpRGBU8),
              static_cast<void*>(proc.mModelInput), static_cast<double>(proc.mStandardBox_xyxy[0]),
              static_cast<double>(proc.mStandardBox_xyxy[1]), model, canvas);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  vrel::kernels::copyRect(proc.mWarpRGBU8, proc.mModelInput, canvas * kRgbBytes, model * kRgbBytes,
                          model * kRgbBytes, model, x1 * kRgbBytes, y1, 0, 0);
  return SDK_SUCCESS;
}

}  // namespace

int VRELFaceGallery::getFaceRoi_warp(Image* photograph, int faceIdx, int hostIdx,
                                     sFaceVRELGalleryParam* param, sFaceVRELFaceRect* cropBox,
                                     sFaceVRELFaceRect* pasteBox, int threadId) {
  using namespace vrel::facewarp;
  if (photograph == nullptr) {
    TESK_LOGE(kNullPhotograph);
    return SDK_IMAGE_BASE_ERR;
  }
  if (photograph->format != kHostRgbaFormat) {
    TESK_LOGD(kWrongFormatFormat, photograph->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  if (!namesCrop(param, cropBox, threadId)) {
    TESK_LOGE(vrel::modelpre::kArgumentsRefusedFormat, static_cast<void*>(param),
              static_cast<void*>(cropBox), faceIdx, hostIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  sFaceVRELProcParam& proc = gl_procParam[threadId];
  const sFaceVRELFaceRect& box = *cropBox;
  const int orientation = param->inParam->orientation;
  const int side = proc.cropSize;

  // The crop box cut upright at the crop side.
  tesk::Utils stopwatch;
  stopwatch.startProcessTime();
  TESK_LOGD(kCropRequestFormat, faceIdx, hostIdx, threadId, box.x, box.y, box.w, box.h, side, side,
            orientation);
  // A side whose RGB bytes exceed the crop buffer (points spread far beyond
  // a face) is refused before anything is written.
  if (!rgbSquareFits(side, kCropBufferBytes)) {
    TESK_LOGE(kCropSizeFormat, side, kCropBufferBytes);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const int status = getFaceRoi_RGBA(photograph, proc.mCropRGBU8, nullptr, box, side, side,
                                     kRgbaBytes, orientation, kCropTag);
  if (status != SDK_SUCCESS) {
    TESK_LOGE(kCropFailedFormat, statusToStringSafe(status));
    return status;
  }
  stopwatch.endProcessTime(kCropStage);

  // The points in the crop and the similarity onto the template.
  crop_resize_rotate_ffd(proc.srcLandmarks, proc.cropLandmarks, kPointValues,
                         mappingFor(orientation), static_cast<int>(photograph->width),
                         static_cast<int>(photograph->height), side, side, box.x, box.y, box.w,
                         box.h);
  const int fit = cal_homo_matrix(proc.cropLandmarks, proc.dstLandmarks, proc.mAffineMatrix,
                                  proc.inverseMatrix);
  if (fit != SDK_SUCCESS) return fit;
  logAlignment(proc);

  // The crop onto the canvas, and the standard box into the network input.
  stopwatch.startProcessTime();
  const int warped = warpOntoCanvas(proc, canvasReads(proc, box, pasteBox, orientation));
  if (warped != SDK_SUCCESS) return warped;
  stopwatch.endProcessTime(kWarpStage);
  return copyStandardBox(proc);
}
