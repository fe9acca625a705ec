// The kernel cases counted in AArch64 guest instructions (NV21 to RGBA,
// quarter turns, the 5 x 5 and 9 x 9 box filters, bicubic resizes, the
// perspective warp through a similarity and through the face alignment's,
// masked fusion and smooth patching), with one call of each implementation:
// this library's entry point (the 5 x 5 filter's body, which has none), and
// OpenCV's and libyuv's counterpart where the build found them and they have
// one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/bench_common.h"
#include "qel/core/dispatch_control.h"
#include "qel/cpp/imgproc/smoothPatching.h"
#include "qel/cpp/imgproc/warpPerspective.h"
#include "qel/neon/imgproc/alphaFusion.h"
#include "qel/neon/imgproc/boxFilter.h"
#include "qel/neon/imgproc/resize.h"
#include "qel/neon/imgproc/rotate.h"
#include "qel/neon/imgproc/yuv420.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(VREL_BENCH_HAVE_LIBYUV)
#include <libyuv.h>
#endif

namespace kernel_insn {

enum class Op {
  kNv21ToRgba,
  kRotateCwRgba,
  kRotateCcwRgba,
  kRotateCwGray,
  kRotateCwRgb,
  kBox5Rgb,
  kBox9Rgb,
  kBicubicGray,
  kWarpRgb,
  kWarpSimilarityRgb,
  kFusionMask,
  kSmoothPatch3,
  kSmoothPatch4
};

// kQelGeneric: ours with the generic bodies forced, the reference the bicubic
// check compares with (OpenCV's bicubic keeps its own intermediate rounding,
// so on noise its bytes differ from ours by tens of levels).
using bench_common::Impl;

// How close a counterpart's bytes must come to ours before counting: the
// largest difference of one byte, and the largest share of bytes allowed to
// differ at all (1.0: any share within that difference).
struct Agreement {
  int maxDifference;
  double maxDifferingShare;
};

struct Case {
  const char* name;
  Op op;
  int srcW, srcH, dstW, dstH;
  // The counterpart whose bytes the check compares with ours (kQel: none).
  Impl checkedAgainst;
  Agreement agreement;
};

// A similarity like the face alignment's (rotation, scale, shift) onto a
// destination of the source's size.
inline constexpr float kWarpTransform[9] = {1.2f, -0.35f, 180.0f, 0.35f, 1.2f, 40.0f,
                                            0.0f, 0.0f,   1.0f};
// The alignment's own similarity for a face rolled 30 degrees: its 1392-pixel
// crop turned and scaled by 0.99 onto the 1536-pixel canvas.
inline constexpr float kSimilarityTransform[9] = {0.862212f, -0.490549f, 511.744f,
                                                  0.490549f, 0.862212f,  -192.229f,
                                                  0.0f,      0.0f,       1.0f};

inline const float* warpTransformOf(Op op) {
  return op == Op::kWarpSimilarityRgb ? kSimilarityTransform : kWarpTransform;
}

// Exact where the operation is the same (rotation); within one level where
// the counterpart rounds its own way, and bicubic against our generic body
// (the two bodies form their coefficients apart); the warp within the
// difference OpenCV's 1/32 fraction grid makes.
inline constexpr Case kCases[] = {
    {"nv21_to_rgba_4032x3024", Op::kNv21ToRgba, 4032, 3024, 4032, 3024, Impl::kLibyuv, {1, 1.0}},
    {"rotate_cw_rgba_4032x3024", Op::kRotateCwRgba, 4032, 3024, 3024, 4032, Impl::kLibyuv, {0, 0}},
    {"rotate_ccw_rgba_4032x3024", Op::kRotateCcwRgba, 4032, 3024, 3024, 4032, Impl::kOpenCv,
     {0, 0}},
    {"rotate_cw_gray_4032x3024", Op::kRotateCwGray, 4032, 3024, 3024, 4032, Impl::kLibyuv, {0, 0}},
    {"rotate_cw_rgb_4032x3024", Op::kRotateCwRgb, 4032, 3024, 3024, 4032, Impl::kOpenCv, {0, 0}},
    {"box5_rgb_1024x1024", Op::kBox5Rgb, 1024, 1024, 1024, 1024, Impl::kOpenCv, {1, 1.0}},
    {"box9_rgb_1024x1024", Op::kBox9Rgb, 1024, 1024, 1024, 1024, Impl::kOpenCv, {1, 1.0}},
    {"bicubic_gray_512x512_to_1024x1024", Op::kBicubicGray, 512, 512, 1024, 1024, Impl::kQelGeneric,
     {1, 1.0}},
    {"bicubic_gray_1024x1024_to_300x300", Op::kBicubicGray, 1024, 1024, 300, 300, Impl::kQelGeneric,
     {1, 1.0}},
    {"warp_rgb_1024x1024", Op::kWarpRgb, 1024, 1024, 1024, 1024, Impl::kOpenCv, {8, 1.0}},
    {"warp_similarity_rgb_1392x1392_to_1536x1536", Op::kWarpSimilarityRgb, 1392, 1392, 1536,
     1536, Impl::kOpenCv, {8, 1.0}},
    {"fusion_mask_rgba_976x976", Op::kFusionMask, 976, 976, 976, 976, Impl::kOpenCv, {1, 1.0}},
    {"fusion_mask_rgba_630x630", Op::kFusionMask, 630, 630, 630, 630, Impl::kOpenCv, {1, 1.0}},
    {"smooth_patch_rgb_1024_border_41", Op::kSmoothPatch3, 1024, 1024, 1536, 1536, Impl::kQel,
     {0, 0}},
    {"smooth_patch_rgba_976_border_48", Op::kSmoothPatch4, 976, 976, 1536, 1536, Impl::kQel,
     {0, 0}},
};
inline constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

using bench_common::implName;
using bench_common::useOneThread;

inline int srcChannels(Op op) {
  switch (op) {
    case Op::kNv21ToRgba:
    case Op::kRotateCwGray:
    case Op::kBicubicGray: return 1;
    case Op::kRotateCwRgb:
    case Op::kBox5Rgb:
    case Op::kBox9Rgb:
    case Op::kWarpRgb:
    case Op::kWarpSimilarityRgb:
    case Op::kSmoothPatch3: return 3;
    default: return 4;
  }
}

inline int dstChannels(Op op) { return op == Op::kNv21ToRgba ? 4 : srcChannels(op); }

// Deterministic pseudo-random bytes.
inline void fillBytes(std::vector<uint8_t>& bytes, uint32_t state) {
  bench_common::fillNoise(bytes, state);
}

// The source, a second plane and the destination, all packed. The NV21
// chroma rows follow the luma rows in one buffer (the layout OpenCV reads);
// the fusion has a second source, its mask and the mask as float weights
// (the form OpenCV's blend takes), made here so that every implementation's
// count leaves their making out.
struct Buffers {
  explicit Buffers(const Case& c)
      : src(static_cast<size_t>(c.srcW) * c.srcH * srcChannels(c.op) *
            (c.op == Op::kNv21ToRgba ? 3 : 2) / 2),
        dst(static_cast<size_t>(c.dstW) * c.dstH * dstChannels(c.op)) {
    fillBytes(src, 0x12345678u);
    fillBytes(dst, 0x9e3779b9u);
    if (c.op == Op::kFusionMask) {
      second.resize(src.size());
      fillBytes(second, 0x2545f491u);
      mask.resize(static_cast<size_t>(c.srcW) * c.srcH);
      fillBytes(mask, 0x51ed270bu);
      for (uint8_t m : mask) {
        // floor(128 m / 255) / 128 for the first source, as ours weighs it.
        const float a = static_cast<float>(m * 128 / 255) / 128.0f;
        weight1.push_back(a);
        weight2.push_back(1.0f - a);
      }
    }
  }
  uint8_t* chroma(const Case& c) { return src.data() + static_cast<size_t>(c.srcW) * c.srcH; }
  std::vector<uint8_t> src, second, mask, dst;
  std::vector<float> weight1, weight2;
};

inline int qelRun(const Case& c, Buffers& b) {
  using namespace qel::neon::imgproc;
  using qel::RotateMode;
  unsigned char* s = b.src.data();
  unsigned char* d = b.dst.data();
  switch (c.op) {
    case Op::kNv21ToRgba:
      return yuv420_to_rgb_v01(s, b.chroma(c), d, c.srcW, c.srcH, 0, 0, 0);
    case Op::kRotateCwRgba:
      return rotate_v00<unsigned char, RotateMode::ROTATE_90_CW, 4, 1>(s, d, c.srcW, c.srcH, 0, 0);
    case Op::kRotateCcwRgba:
      return rotate_v00<unsigned char, RotateMode::ROTATE_90_CCW, 4, 1>(s, d, c.srcW, c.srcH, 0,
                                                                        0);
    case Op::kRotateCwGray:
      return rotate_v00<unsigned char, RotateMode::ROTATE_90_CW, 1, 1>(s, d, c.srcW, c.srcH, 0, 0);
    case Op::kRotateCwRgb:
      return rotate_v00<unsigned char, RotateMode::ROTATE_90_CW, 3, 1>(s, d, c.srcW, c.srcH, 0, 0);
    case Op::kBox5Rgb: {
      // The 5 x 5 filter has no front: its body, as the pipeline calls it.
      const internal_boxFilter_v01::BoxFilter<unsigned char, 3, 1, 5, qel::BorderType::REFLECT_101,
                                              true>
          filter;
      filter(s, d, c.srcW, c.srcH, 3 * c.srcW, 3 * c.dstW, nullptr);
      return 0;
    }
    case Op::kBox9Rgb:
      return boxFilter_v01<unsigned char, unsigned char, 3, 1, 9, qel::BorderType::REFLECT_101,
                           true>(s, d, c.srcW, c.srcH, 0, 0, nullptr);
    case Op::kBicubicGray: {
      using N = qel::NormalizationType;
      return resize_v01<unsigned char, unsigned char, qel::InterpMode::BICUBIC, float, 0, N::NONE,
                        N::NONE>(s, d, c.srcW, c.srcH, c.dstW, c.dstH, 0, 0);
    }
    case Op::kWarpRgb:
    case Op::kWarpSimilarityRgb: {
      const unsigned char border[3] = {0, 0, 0};
      return qel::cpp::imgproc::warpPerspective_v00(s, warpTransformOf(c.op), d, c.srcW, c.srcH,
                                                    c.dstW, c.dstH, 0, 0, border);
    }
    case Op::kFusionMask:
      return alphaFusion_v01<unsigned char, unsigned char, 4, 1, unsigned char, 0>(
          s, b.second.data(), b.mask.data(), d, c.srcW, c.srcH, 0, 0, 0, 0);
    case Op::kSmoothPatch3:
      return qel::cpp::imgproc::smoothPatching_v01<unsigned char, unsigned char, 3, 1, false,
                                                   qel::SmoothPatchingMode::FEATHER, 8, 8>(
          s, d, c.srcW, c.srcH, c.dstW, c.dstH, 0, 0, 256, 256, 41);
    case Op::kSmoothPatch4:
      return qel::cpp::imgproc::smoothPatching_v01<unsigned char, unsigned char, 4, 1, false,
                                                   qel::SmoothPatchingMode::FEATHER, 8, 8>(
          s, d, c.srcW, c.srcH, c.dstW, c.dstH, 0, 0, 256, 256, 48);
  }
  return 1;
}

#if defined(VREL_BENCH_HAVE_OPENCV)
// OpenCV's NV21 conversion is its limited-range BT.601 one: the same work with
// other constants, so its bytes are not compared.
inline int openCvRun(const Case& c, Buffers& b) {
  const int st = CV_8UC(srcChannels(c.op));
  const int dt = CV_8UC(dstChannels(c.op));
  cv::Mat out(c.dstH, c.dstW, dt, b.dst.data());
  switch (c.op) {
    case Op::kNv21ToRgba:
      cv::cvtColor(cv::Mat(c.srcH * 3 / 2, c.srcW, CV_8UC1, b.src.data()), out,
                   cv::COLOR_YUV2RGBA_NV21);
      break;
    case Op::kRotateCwRgba:
    case Op::kRotateCcwRgba:
    case Op::kRotateCwGray:
    case Op::kRotateCwRgb:
      cv::rotate(cv::Mat(c.srcH, c.srcW, st, b.src.data()), out,
                 c.op == Op::kRotateCcwRgba ? cv::ROTATE_90_COUNTERCLOCKWISE
                                            : cv::ROTATE_90_CLOCKWISE);
      break;
    case Op::kBox5Rgb:
    case Op::kBox9Rgb: {
      const int k = c.op == Op::kBox5Rgb ? 5 : 9;
      cv::blur(cv::Mat(c.srcH, c.srcW, st, b.src.data()), out, cv::Size(k, k), cv::Point(-1, -1),
               cv::BORDER_REFLECT_101);
      break;
    }
    case Op::kBicubicGray:
      cv::resize(cv::Mat(c.srcH, c.srcW, st, b.src.data()), out, out.size(), 0, 0,
                 cv::INTER_CUBIC);
      break;
    case Op::kWarpRgb:
    case Op::kWarpSimilarityRgb:
      cv::warpPerspective(cv::Mat(c.srcH, c.srcW, st, b.src.data()), out,
                          cv::Mat(3, 3, CV_32F, const_cast<float*>(warpTransformOf(c.op))),
                          out.size(),
                          cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
      break;
    case Op::kFusionMask:
      cv::blendLinear(cv::Mat(c.srcH, c.srcW, st, b.src.data()),
                      cv::Mat(c.srcH, c.srcW, st, b.second.data()),
                      cv::Mat(c.srcH, c.srcW, CV_32FC1, b.weight1.data()),
                      cv::Mat(c.srcH, c.srcW, CV_32FC1, b.weight2.data()), out);
      break;
    default:
      return 1;
  }
  return out.data == b.dst.data() ? 0 : 1;
}
#endif

#if defined(VREL_BENCH_HAVE_LIBYUV)
inline int libyuvRun(const Case& c, Buffers& b) {
  switch (c.op) {
    case Op::kNv21ToRgba:
      // NV21 into R, G, B, A bytes with full-range BT.601: libyuv's NV12 path
      // with the chroma planes swapped and the matrix mirrored, as its own
      // NV21ToABGR does for the limited range.
      return libyuv::NV12ToARGBMatrix(b.src.data(), c.srcW, b.chroma(c), c.srcW,
                                      b.dst.data(), c.dstW * 4, &libyuv::kYvuJPEGConstants,
                                      c.srcW, c.srcH);
    case Op::kRotateCwRgba:
    case Op::kRotateCcwRgba:
      return libyuv::ARGBRotate(b.src.data(), c.srcW * 4, b.dst.data(), c.dstW * 4, c.srcW,
                                c.srcH,
                                c.op == Op::kRotateCwRgba ? libyuv::kRotate90 : libyuv::kRotate270);
    case Op::kRotateCwGray:
      return libyuv::RotatePlane(b.src.data(), c.srcW, b.dst.data(), c.dstW, c.srcW, c.srcH,
                                 libyuv::kRotate90);
    default:
      return 1;
  }
}
#endif

inline bool implAvailable(const Case& c, Impl impl) {
  switch (impl) {
    case Impl::kQel:
    case Impl::kQelGeneric: return true;
    case Impl::kOpenCv:
#if defined(VREL_BENCH_HAVE_OPENCV)
      return c.op != Op::kSmoothPatch3 && c.op != Op::kSmoothPatch4;
#else
      return false;
#endif
    case Impl::kLibyuv:
#if defined(VREL_BENCH_HAVE_LIBYUV)
      return c.op == Op::kNv21ToRgba || c.op == Op::kRotateCwRgba || c.op == Op::kRotateCcwRgba ||
             c.op == Op::kRotateCwGray;
#else
      return false;
#endif
  }
  return false;
}

// One call of `impl`; returns 0 on success.
inline int runOnce(Impl impl, const Case& c, Buffers& b) {
  switch (impl) {
    case Impl::kQel: return qelRun(c, b);
    case Impl::kQelGeneric: {
      const qel::core::ScopedGenericBodies generic;
      return qelRun(c, b);
    }
    case Impl::kOpenCv:
#if defined(VREL_BENCH_HAVE_OPENCV)
      return openCvRun(c, b);
#else
      return 1;
#endif
    case Impl::kLibyuv:
#if defined(VREL_BENCH_HAVE_LIBYUV)
      return libyuvRun(c, b);
#else
      return 1;
#endif
  }
  return 1;
}

}  // namespace kernel_insn
