// The pipeline's single door to the image kernels.
//
// Every kernel entry point the face pipeline uses is spelled here once, with
// the template arguments the compiler cannot deduce, as a thin inline function
// that keeps the kernel's own argument order: sources first, destination
// after, then sizes in pixels and strides in bytes. Arguments a kernel never
// reads (the box filters' mask and reserved word, the YUV coefficient table,
// the rectangle copy's width word) are left out and passed as null or 0 here.
//
// The functions check nothing beyond what the kernel itself checks. Those that
// reach a kernel body directly (the quarter turn, the line reversers, the
// masked fusion, the YUV bodies, the 3 x 3 and 5 x 5 box filters, smooth
// patching and the perspective warp) have the body's preconditions: present
// buffers, positive sizes and positive strides of at least a row, and the
// conditions each comment names.
//
// The second half holds the conversions from the integers the pipeline
// computes (orientation in degrees, stored mode numbers) to the kernels'
// enumerations; a value outside an enumeration gives an empty result instead
// of a cast.
#pragma once

#include <optional>

#include "qel/cpp/imgproc/internal/smoothPatching_v01.h"
#include "qel/cpp/imgproc/internal/warpPerspective_v00.h"
#include "qel/cpp/memory/internal/copyRect_v00.h"
#include "qel/cpp/memory/internal/copyRect_v01.h"
#include "qel/extension/neon/boxFilter.h"
#include "qel/neon/imgproc/alphaFusion.h"
#include "qel/neon/imgproc/boxFilter.h"
#include "qel/neon/imgproc/internal/boxfilter/boxFilter_v01.h"
#include "qel/neon/imgproc/internal/fusion/alphaFusion_mask_v01.h"
#include "qel/neon/imgproc/internal/rotate/rotate_quarter_v00.h"
#include "qel/neon/imgproc/internal/rotate/rotate_v00.h"
#include "qel/neon/imgproc/internal/yuv/yuv_rgb_to_yuv420_v01.h"
#include "qel/neon/imgproc/internal/yuv/yuv_to_rgb_v00.h"
#include "qel/neon/imgproc/internal/yuv/yuv_to_rgb_v01.h"
#include "qel/neon/imgproc/resize.h"
#include "qel/neon/imgproc/rotate.h"
#include "qel/qel_types.h"

namespace vrel::kernels {

using Byte = unsigned char;

// ---------------------------------------------------------------------------
// Resize fronts. Strides: 0 means a packed row, a negative stride a bottom-up
// image. Each returns 0 or the front's status (769 for a null pointer, a size
// below 1 or a stride shorter than a row). The destination may overlap the
// source: the fronts copy the source aside first.

namespace detail {
using qel::NormalizationType;

template <qel::InterpMode Mode>
inline int resizeGray(const Byte* src, Byte* dst, int srcW, int srcH, int dstW, int dstH,
                      int srcStride, int dstStride) {
  return qel::neon::imgproc::resize_v01<Byte, Byte, Mode, float, 0, NormalizationType::NONE,
                                        NormalizationType::NONE>(src, dst, srcW, srcH, dstW, dstH,
                                                                 srcStride, dstStride);
}
}  // namespace detail

// Four-channel (RGBA) bilinear resize.
inline int resizeRgbaBilinear(const Byte* src, Byte* dst, int srcW, int srcH, int dstW, int dstH,
                              int srcStride, int dstStride) {
  using qel::NormalizationType;
  return qel::neon::imgproc::resize_v01<Byte, Byte, qel::RGBAFormat::RGBA,
                                        qel::InterpMode::BILINEAR, float, 0,
                                        NormalizationType::NONE, NormalizationType::NONE>(
      src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

// One-channel bilinear resize (face masks brought to the size of a patch).
inline int resizeGrayBilinear(const Byte* src, Byte* dst, int srcW, int srcH, int dstW, int dstH,
                              int srcStride, int dstStride) {
  return detail::resizeGray<qel::InterpMode::BILINEAR>(src, dst, srcW, srcH, dstW, dstH,
                                                       srcStride, dstStride);
}

// One-channel bicubic resize; the destination may be the source's own buffer.
inline int resizeGrayBicubic(const Byte* src, Byte* dst, int srcW, int srcH, int dstW, int dstH,
                             int srcStride, int dstStride) {
  return detail::resizeGray<qel::InterpMode::BICUBIC>(src, dst, srcW, srcH, dstW, dstH,
                                                      srcStride, dstStride);
}

// Three-channel (RGB) area resize.
inline int resizeRgbArea(const Byte* src, Byte* dst, int srcW, int srcH, int dstW, int dstH,
                         int srcStride, int dstStride) {
  using qel::NormalizationType;
  return qel::neon::imgproc::resize_v01<Byte, Byte, qel::RGBFormat::RGB, qel::InterpMode::AREA,
                                        float, 0, NormalizationType::NONE,
                                        NormalizationType::NONE>(src, dst, srcW, srcH, dstW, dstH,
                                                                 srcStride, dstStride);
}

// ---------------------------------------------------------------------------
// Rectangle copies. Widths and column offsets count bytes, so one copy serves
// every channel count. Nothing is checked: the callers check pointers, sizes
// and that the rectangle lies inside both images.

// `rows` rows of `rowBytes` bytes from src to dst; the two may overlap.
inline void copyRows(const Byte* src, Byte* dst, int rowBytes, int rows, int srcStride,
                     int dstStride) {
  qel::cpp::memory::internal_copyRect_v00::Core<Byte>::copyRectDifferentPtr(src, dst, rowBytes,
                                                                           rows, srcStride,
                                                                           dstStride);
}

// The rectangle of `rows` rows of `rowBytes` bytes at (srcX bytes, srcY rows)
// of src to (dstX bytes, dstY rows) of dst.
inline void copyRect(const Byte* src, Byte* dst, int srcStride, int dstStride, int rowBytes,
                     int rows, int srcX, int srcY, int dstX, int dstY) {
  using qel::cpp::memory::internal_copyRect_v01::ByteCore;
  qel::cpp::memory::internal_copyRect_v01::copyRect_v01<Byte, false, ByteCore>(
      src, dst, rowBytes, srcStride, dstStride, rowBytes, rows, srcX, srcY, dstX, dstY);
}

// ---------------------------------------------------------------------------
// Rotation. `Channels` is the number of bytes per pixel: 1, 3 or 4.

// The quarter turn of a w x h source into an h x w destination: mode
// ROTATE_90_CW sends source pixel (x, y) to (h - 1 - y, x), ROTATE_90_CCW to
// (y, w - 1 - x). Source and destination are separate buffers. Any other mode
// writes nothing and gives false.
template <int Channels>
inline bool rotateQuarter(qel::RotateMode mode, const Byte* src, Byte* dst, int w, int h,
                          int srcStride, int dstStride) {
  using namespace qel::neon::imgproc::internal_rotate_v00;
  constexpr auto kCw = qel::RotateMode::ROTATE_90_CW;
  constexpr auto kCcw = qel::RotateMode::ROTATE_90_CCW;
  if (mode == kCw) {
    RotateImplementation<kCw, 1, RotateImplementationCore<Byte, kCw, Channels>>::rotateNotInplace(
        src, dst, w, h, srcStride, dstStride);
    return true;
  }
  if (mode == kCcw) {
    RotateImplementation<kCcw, 1, RotateImplementationCore<Byte, kCcw, Channels>>::
        rotateNotInplace(src, dst, w, h, srcStride, dstStride);
    return true;
  }
  return false;
}

// Destination pixel n - 1 - i becomes source pixel i; the rows are disjoint.
template <int Channels>
inline void reverseRow(Byte* dst, const Byte* src, int n) {
  qel::neon::imgproc::internal_rotate_v00::LineReverser<Byte, Channels>::reverseMoveLine(dst, src,
                                                                                          n);
}

// Rows a and b change places, each reversed (two rows of a half turn in place).
template <int Channels>
inline void swapReversedRows(Byte* a, Byte* b, int n) {
  qel::neon::imgproc::internal_rotate_v00::LineReverser<Byte, Channels>::reverseSwapLine(a, b, n);
}

// The rotation front with RotateMode NONE: a copy (in place with equal strides
// does nothing). Strides: 0 means packed. 0, 769 or 1536 (the same buffer with
// different strides).
template <int Channels>
inline int rotateCopy(const Byte* src, Byte* dst, int w, int h, int srcStride, int dstStride) {
  return qel::neon::imgproc::rotate_v00<Byte, qel::RotateMode::NONE, Channels, 1>(
      src, dst, w, h, srcStride, dstStride);
}

// The rotation front with RotateMode ROTATE_180: the half turn, in place when
// source and destination are one buffer with one stride. Status as above.
template <int Channels>
inline int rotateHalf(const Byte* src, Byte* dst, int w, int h, int srcStride, int dstStride) {
  return qel::neon::imgproc::rotate_v00<Byte, qel::RotateMode::ROTATE_180, Channels, 1>(
      src, dst, w, h, srcStride, dstStride);
}

// ---------------------------------------------------------------------------
// Alpha fusion in 1/128.

// Each of the width x height bytes becomes (a * s1 + (128 - a) * s2 + 64) >> 7
// with a = trunc(alpha * 128); width counts bytes. 769 for a null pointer or
// an alpha outside [0, 1] (NaN included), nothing written; else 0. dst may be
// s1. Strides: 0 means packed, negative bottom-up.
inline int alphaBlend(const Byte* s1, const Byte* s2, float alpha, Byte* dst, int width,
                      int height, int stride1, int stride2, int dstStride) {
  return qel::neon::imgproc::alphaFusion_v01<Byte, Byte, float, 0>(
      s1, s2, alpha, dst, width, height, stride1, stride2, dstStride);
}

// Four-channel pixels under a one-channel mask: a = floor(mask * 128 / 255)
// per pixel. Positive strides only (the caller resolves 0, negative strides
// and null pointers); dst may be s1. Returns 0.
inline int alphaBlendRgbaMasked(const Byte* s1, const Byte* s2, const Byte* mask, Byte* dst,
                                int width, int height, int stride1, int stride2, int maskStride,
                                int dstStride) {
  return qel::neon::imgproc::internal_alphaFusion_v01::alphaFusion_v01<Byte, Byte, 4, 1, Byte, 0>(
      s1, s2, mask, dst, width, height, stride1, stride2, maskStride, dstStride);
}

// ---------------------------------------------------------------------------
// Two-plane 4:2:0 (NV21: luma plane, then interleaved V, U) conversions with
// the built-in full-range BT.601 coefficients. Width and height even and
// positive; nothing is checked.

// Four-byte pixels (the fourth byte unread) to luma and chroma.
inline void rgbaToYuv420(const Byte* src, Byte* yDst, Byte* uvDst, int w, int h, int srcStride,
                         int yStride, int uvStride) {
  qel::neon::imgproc::internal_rgb_to_yuv_v01::rgb_to_yuv420_v01_impl<
      Byte, Byte, qel::YUVEncodeStandard::BT601_FULL_RANGE, 4, true, true, 8, 0, true, true>(
      src, yDst, uvDst, w, h, srcStride, yStride, uvStride, nullptr);
}

// Luma and chroma to four-byte pixels, alpha 255 (10-bit fixed point).
inline void yuv420ToRgba(const Byte* ySrc, const Byte* uvSrc, Byte* dst, int w, int h,
                         int yStride, int uvStride, int dstStride) {
  qel::neon::imgproc::internal_yuv_to_rgb_v01::yuv420_to_rgb_v01_impl<
      Byte, Byte, qel::YUVEncodeStandard::BT601_FULL_RANGE, true, 4, true, 8, 0, true, true>(
      ySrc, uvSrc, dst, w, h, yStride, uvStride, dstStride, nullptr);
}

// Luma and chroma to three-byte pixels (single precision).
inline void yuv420ToRgb(const Byte* ySrc, const Byte* uvSrc, Byte* dst, int w, int h, int yStride,
                        int uvStride, int dstStride) {
  qel::neon::imgproc::internal_yuv_to_rgb_v00::yuv420_to_rgb_v00_impl<
      Byte, Byte, qel::YUVEncodeStandard::BT601_FULL_RANGE, true, 3, true, 8, 0, true, true>(
      ySrc, uvSrc, dst, w, h, yStride, uvStride, dstStride, nullptr);
}

// ---------------------------------------------------------------------------
// Smooth patching: lays the W x H patch onto the image with its top-left
// pixel at (x, y) and a feathered border of `border` pixels, clipped at the
// image's right and bottom edges. The caller ensures different buffers,
// positive sizes and strides of at least a row, 0 <= x < image width,
// 0 <= y < image height and 0 <= border <= min(W, H) / 2.

namespace detail {
template <int Channels>
inline void smoothPatch(const Byte* patch, Byte* image, int W, int H, int imageW, int imageH,
                        int patchStride, int imageStride, int x, int y, int border) {
  qel::cpp::imgproc::internal_smoothPatching_v01::SmoothPatching_v01<
      Byte, Byte, Channels, 1, false, qel::SmoothPatchingMode::FEATHER, 8, 8>
      patcher{};
  patcher(patch, image, W, H, imageW, imageH, patchStride, imageStride, x, y, border);
}
}  // namespace detail

inline void smoothPatchRgb(const Byte* patch, Byte* image, int W, int H, int imageW, int imageH,
                           int patchStride, int imageStride, int x, int y, int border) {
  detail::smoothPatch<3>(patch, image, W, H, imageW, imageH, patchStride, imageStride, x, y,
                         border);
}

inline void smoothPatchRgba(const Byte* patch, Byte* image, int W, int H, int imageW, int imageH,
                            int patchStride, int imageStride, int x, int y, int border) {
  detail::smoothPatch<4>(patch, image, W, H, imageW, imageH, patchStride, imageStride, x, y,
                         border);
}

// ---------------------------------------------------------------------------
// Box filters with reflect-101 borders, normalised.

namespace detail {
template <int K>
inline void boxFilterRgb(const Byte* src, Byte* dst, int width, int height, int srcStride,
                         int dstStride) {
  const qel::neon::imgproc::internal_boxFilter_v01::BoxFilter<
      Byte, 3, 1, K, qel::BorderType::REFLECT_101, true>
      filter;
  filter(src, dst, width, height, srcStride, dstStride, nullptr);
}
}  // namespace detail

// Three-channel K x K means for K = 3 and 5; width and height at least K,
// positive strides. Rows are written top to bottom, so with dst == src the
// rows above enter already filtered.
inline void boxFilterRgb3x3(const Byte* src, Byte* dst, int width, int height, int srcStride,
                            int dstStride) {
  detail::boxFilterRgb<3>(src, dst, width, height, srcStride, dstStride);
}

inline void boxFilterRgb5x5(const Byte* src, Byte* dst, int width, int height, int srcStride,
                            int dstStride) {
  detail::boxFilterRgb<5>(src, dst, width, height, srcStride, dstStride);
}

// The three-channel 9 x 9 front: 769 for a null pointer or a width or height
// below 9, else 0. Strides: 0 means packed, negative bottom-up.
inline int boxFilterRgb9x9(const Byte* src, Byte* dst, int width, int height, int srcStride,
                           int dstStride) {
  return qel::neon::imgproc::boxFilter_v01<Byte, Byte, 3, 1, 9, qel::BorderType::REFLECT_101,
                                           true>(src, dst, width, height, srcStride, dstStride,
                                                 nullptr);
}

// One-channel (2 radius + 1)-square mean; source and destination differ.
// 0; 769 for a null pointer, a radius below 1 or a side below the radius;
// 1536 for a radius above 127.
inline int boxFilterGray(const Byte* src, Byte* dst, int width, int height, int srcStride,
                         int dstStride, int radius) {
  return qel_extension::neon::boxFilter_v00<Byte, qel::BorderType::REFLECT_101, true>(
      src, dst, width, height, srcStride, dstStride, radius, 0);
}

// ---------------------------------------------------------------------------
// Three-channel bilinear perspective warp through the row-major 3 x 3
// `transform` (source to destination points); taps outside the source take
// the three `border` bytes. Present buffers and positive sizes and strides;
// returns 0.
namespace detail {
using WarpRgb = qel::cpp::imgproc::internal_warpPerspective_v00::WarpPerspective_v00<
    Byte, float, 3, 1, qel::InterpMode::BILINEAR, qel::BorderType::CONSTANT, float, 0, false>;
}  // namespace detail

inline int warpPerspectiveRgb(const Byte* src, const float* transform, Byte* dst, int srcW,
                              int srcH, int dstW, int dstH, int srcStride, int dstStride,
                              const Byte* border) {
  return detail::WarpRgb().warpPerspective(src, transform, dst, srcW, srcH, dstW, dstH, srcStride,
                                           dstStride, border);
}

// A rectangle of pixels: columns x .. x + w - 1, rows y .. y + h - 1.
struct PixelRect {
  int x, y, w, h;
};

// The same warp for the part of the destination that `part` covers: the
// 16 x 16 blocks of the destination that meet it get the bytes the whole warp
// gives them, and the other pixels are left as they are (with the kernels'
// generic bodies forced, the whole destination is warped).
inline int warpPerspectiveRgbPart(const Byte* src, const float* transform, Byte* dst, int srcW,
                                  int srcH, int dstW, int dstH, int srcStride, int dstStride,
                                  const Byte* border, const PixelRect& part) {
  return detail::WarpRgb().warpPerspectiveBlocks(src, transform, dst, srcW, srcH, dstW, dstH,
                                                 srcStride, dstStride, border, part.x, part.y,
                                                 part.w, part.h);
}

// The side of the warp's blocks: the destination's rows fall into bands of
// this many rows.
constexpr int kWarpBlockSide = qel::cpp::imgproc::internal_warpPerspective_v00::kBlockSize;

// Columns x .. x + w - 1 of a band (none for w < 1).
using WarpColumns = detail::WarpRgb::ColumnSpan;

// The same warp for a span of columns in each band of kWarpBlockSide rows:
// `columns` holds one span a band, band k being destination rows
// k * kWarpBlockSide onwards. The blocks of a band that meet its span get
// the bytes the whole warp gives them, the other pixels are left as they are
// (with the kernels' generic bodies forced, the whole destination is
// warped).
inline int warpPerspectiveRgbBands(const Byte* src, const float* transform, Byte* dst, int srcW,
                                   int srcH, int dstW, int dstH, int srcStride, int dstStride,
                                   const Byte* border, const WarpColumns* columns) {
  return detail::WarpRgb().warpPerspectiveBlockRows(src, transform, dst, srcW, srcH, dstW, dstH,
                                                    srcStride, dstStride, border, columns);
}

// ---------------------------------------------------------------------------
// Mode conversions. An orientation is how far the stored photograph must be
// turned clockwise for its faces to stand upright: 0, 90, 180 or 270.

// The turn that brings the stored pixels upright: 0 none, 90 a quarter turn
// clockwise, 180 a half turn, 270 a quarter turn counter-clockwise. Empty for
// any other orientation.
inline std::optional<qel::RotateMode> uprightTurn(int orientation) {
  switch (orientation) {
    case 0: return qel::RotateMode::NONE;
    case 90: return qel::RotateMode::ROTATE_90_CW;
    case 180: return qel::RotateMode::ROTATE_180;
    case 270: return qel::RotateMode::ROTATE_90_CCW;
    default: return std::nullopt;
  }
}

// The turn that undoes `turn`: the quarter turns swap, the others are their
// own inverse.
constexpr qel::RotateMode reverseTurn(qel::RotateMode turn) {
  switch (turn) {
    case qel::RotateMode::ROTATE_90_CW: return qel::RotateMode::ROTATE_90_CCW;
    case qel::RotateMode::ROTATE_90_CCW: return qel::RotateMode::ROTATE_90_CW;
    default: return turn;
  }
}

// The turn that brings upright pixels back to the stored orientation.
inline std::optional<qel::RotateMode> turnBack(int orientation) {
  const std::optional<qel::RotateMode> up = uprightTurn(orientation);
  if (!up) return std::nullopt;
  return reverseTurn(*up);
}

// The rectangle of a square image of side d that `turn` (a quarter turn as
// rotateQuarter makes it, the half turn, or none) carries onto `r` of the
// turned image.
inline PixelRect rectBeforeTurn(qel::RotateMode turn, const PixelRect& r, int d) {
  switch (turn) {
    case qel::RotateMode::ROTATE_90_CW: return {r.y, d - r.x - r.w, r.h, r.w};
    case qel::RotateMode::ROTATE_90_CCW: return {d - r.y - r.h, r.x, r.h, r.w};
    case qel::RotateMode::ROTATE_180: return {d - r.x - r.w, d - r.y - r.h, r.w, r.h};
    default: return r;
  }
}

// The point-mapping mode of the same turn (the two enumerations share values).
constexpr qel::RMTMode mappingOf(qel::RotateMode turn) {
  return static_cast<qel::RMTMode>(static_cast<int>(turn));
}

// The enumerations from their stored integers; empty for a value the
// enumeration does not list.
inline std::optional<qel::RotateMode> rotateModeFrom(int value) {
  if (value < 0 || value > 3) return std::nullopt;
  return static_cast<qel::RotateMode>(value);
}

inline std::optional<qel::RMTMode> rmtModeFrom(int value) {
  if (value < 0 || value > 3) return std::nullopt;
  return static_cast<qel::RMTMode>(value);
}

inline std::optional<qel::InterpMode> interpModeFrom(int value) {
  if (value < 0 || value > 3) return std::nullopt;
  return static_cast<qel::InterpMode>(value);
}

inline std::optional<qel::BorderType> borderTypeFrom(int value) {
  switch (value) {
    case 0: return qel::BorderType::CONSTANT;
    case 4: return qel::BorderType::REFLECT_101;
    default: return std::nullopt;
  }
}

}  // namespace vrel::kernels
