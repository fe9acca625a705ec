// The bilinear resize cases that both benchmark programs measure, and one call
// of each implementation on them: this library's front, its flexible engine
// with the generic body forced (no exact-ratio kernel, no windowed body),
// OpenCV's cv::resize with INTER_LINEAR
// and libyuv's ARGBScale / ScalePlane with kFilterBilinear, each where the
// build found it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "qel/neon/imgproc/resize.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(VREL_BENCH_HAVE_LIBYUV)
#include <libyuv.h>
#endif

namespace bilinear_bench {

struct Case {
  const char* name;
  int channels;
  int srcW, srcH, dstW, dstH;
};

// After the photograph cases, one four-channel case per window size N of the
// flexible engine's windowed bodies (height reduced): 256N - 7 source columns
// onto 256, a width ratio just below N, where a block needs the most chunks.
// Then the smaller face crops, whose boxes are enlarged on both axes, and the
// same per-N widths with the height enlarged by 1.5 (two output rows in three
// resample a source row, the third is blended from the row cache alone).
// Then the one-channel face mask onto more paste boxes, and the same per-N
// widths for one channel, height reduced and height enlarged.
inline constexpr Case kCases[] = {
    {"photo_4032x3024_to_1024x768", 4, 4032, 3024, 1024, 768},
    {"photo_4032x3024_to_2016x1512", 4, 4032, 3024, 2016, 1512},
    {"photo_4032x3024_to_1008x756", 4, 4032, 3024, 1008, 756},
    {"crop_400x300_to_1024x1024", 4, 400, 300, 1024, 1024},
    {"mask_256x256_to_300x310", 1, 256, 256, 300, 310},
    {"window_n02_505x256_to_256x128", 4, 505, 256, 256, 128},
    {"window_n03_761x256_to_256x128", 4, 761, 256, 256, 128},
    {"window_n04_1017x256_to_256x128", 4, 1017, 256, 256, 128},
    {"window_n05_1273x256_to_256x128", 4, 1273, 256, 256, 128},
    {"window_n06_1529x256_to_256x128", 4, 1529, 256, 256, 128},
    {"window_n07_1785x256_to_256x128", 4, 1785, 256, 256, 128},
    {"window_n08_2041x256_to_256x128", 4, 2041, 256, 256, 128},
    {"window_n09_2297x256_to_256x128", 4, 2297, 256, 256, 128},
    {"window_n10_2553x256_to_256x128", 4, 2553, 256, 256, 128},
    {"window_n11_2809x256_to_256x128", 4, 2809, 256, 256, 128},
    {"window_n12_3065x256_to_256x128", 4, 3065, 256, 256, 128},
    {"window_n13_3321x256_to_256x128", 4, 3321, 256, 256, 128},
    {"window_n14_3577x256_to_256x128", 4, 3577, 256, 256, 128},
    {"window_n15_3833x256_to_256x128", 4, 3833, 256, 256, 128},
    {"window_n16_4089x256_to_256x128", 4, 4089, 256, 256, 128},
    {"crop_200x260_to_512x512", 4, 200, 260, 512, 512},
    {"crop_150x180_to_256x256", 4, 150, 180, 256, 256},
    {"enlarge_n02_505x128_to_256x192", 4, 505, 128, 256, 192},
    {"enlarge_n03_761x128_to_256x192", 4, 761, 128, 256, 192},
    {"enlarge_n04_1017x128_to_256x192", 4, 1017, 128, 256, 192},
    {"enlarge_n05_1273x128_to_256x192", 4, 1273, 128, 256, 192},
    {"enlarge_n06_1529x128_to_256x192", 4, 1529, 128, 256, 192},
    {"enlarge_n07_1785x128_to_256x192", 4, 1785, 128, 256, 192},
    {"enlarge_n08_2041x128_to_256x192", 4, 2041, 128, 256, 192},
    {"enlarge_n09_2297x128_to_256x192", 4, 2297, 128, 256, 192},
    {"enlarge_n10_2553x128_to_256x192", 4, 2553, 128, 256, 192},
    {"enlarge_n11_2809x128_to_256x192", 4, 2809, 128, 256, 192},
    {"enlarge_n12_3065x128_to_256x192", 4, 3065, 128, 256, 192},
    {"enlarge_n13_3321x128_to_256x192", 4, 3321, 128, 256, 192},
    {"enlarge_n14_3577x128_to_256x192", 4, 3577, 128, 256, 192},
    {"enlarge_n15_3833x128_to_256x192", 4, 3833, 128, 256, 192},
    {"enlarge_n16_4089x128_to_256x192", 4, 4089, 128, 256, 192},
    {"mask_256x256_to_200x200", 1, 256, 256, 200, 200},
    {"mask_256x256_to_120x90", 1, 256, 256, 120, 90},
    {"mask_256x256_to_40x40", 1, 256, 256, 40, 40},
    {"mask_256x256_to_16x16", 1, 256, 256, 16, 16},
    {"mask_256x256_to_500x180", 1, 256, 256, 500, 180},
    {"gray_n02_505x256_to_256x128", 1, 505, 256, 256, 128},
    {"gray_n03_761x256_to_256x128", 1, 761, 256, 256, 128},
    {"gray_n04_1017x256_to_256x128", 1, 1017, 256, 256, 128},
    {"gray_n05_1273x256_to_256x128", 1, 1273, 256, 256, 128},
    {"gray_n06_1529x256_to_256x128", 1, 1529, 256, 256, 128},
    {"gray_n07_1785x256_to_256x128", 1, 1785, 256, 256, 128},
    {"gray_n08_2041x256_to_256x128", 1, 2041, 256, 256, 128},
    {"gray_n09_2297x256_to_256x128", 1, 2297, 256, 256, 128},
    {"gray_n10_2553x256_to_256x128", 1, 2553, 256, 256, 128},
    {"gray_n11_2809x256_to_256x128", 1, 2809, 256, 256, 128},
    {"gray_n12_3065x256_to_256x128", 1, 3065, 256, 256, 128},
    {"gray_n13_3321x256_to_256x128", 1, 3321, 256, 256, 128},
    {"gray_n14_3577x256_to_256x128", 1, 3577, 256, 256, 128},
    {"gray_n15_3833x256_to_256x128", 1, 3833, 256, 256, 128},
    {"gray_n16_4089x256_to_256x128", 1, 4089, 256, 256, 128},
    {"gray_enlarge_n02_505x128_to_256x192", 1, 505, 128, 256, 192},
    {"gray_enlarge_n03_761x128_to_256x192", 1, 761, 128, 256, 192},
    {"gray_enlarge_n04_1017x128_to_256x192", 1, 1017, 128, 256, 192},
    {"gray_enlarge_n05_1273x128_to_256x192", 1, 1273, 128, 256, 192},
    {"gray_enlarge_n06_1529x128_to_256x192", 1, 1529, 128, 256, 192},
    {"gray_enlarge_n07_1785x128_to_256x192", 1, 1785, 128, 256, 192},
    {"gray_enlarge_n08_2041x128_to_256x192", 1, 2041, 128, 256, 192},
    {"gray_enlarge_n09_2297x128_to_256x192", 1, 2297, 128, 256, 192},
    {"gray_enlarge_n10_2553x128_to_256x192", 1, 2553, 128, 256, 192},
    {"gray_enlarge_n11_2809x128_to_256x192", 1, 2809, 128, 256, 192},
    {"gray_enlarge_n12_3065x128_to_256x192", 1, 3065, 128, 256, 192},
    {"gray_enlarge_n13_3321x128_to_256x192", 1, 3321, 128, 256, 192},
    {"gray_enlarge_n14_3577x128_to_256x192", 1, 3577, 128, 256, 192},
    {"gray_enlarge_n15_3833x128_to_256x192", 1, 3833, 128, 256, 192},
    {"gray_enlarge_n16_4089x128_to_256x192", 1, 4089, 128, 256, 192},
};
inline constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

using bench_common::Impl;
using bench_common::implAvailable;
using bench_common::implName;
using bench_common::useOneThread;

// Packed source with deterministic pseudo-random pixels and a packed
// destination.
struct Buffers {
  explicit Buffers(const Case& c)
      : src(static_cast<size_t>(c.srcW) * c.srcH * c.channels),
        dst(static_cast<size_t>(c.dstW) * c.dstH * c.channels) {
    bench_common::fillNoise(src, 0x12345678u);
  }
  std::vector<uint8_t> src;
  std::vector<uint8_t> dst;
};

inline int qelResize(const Case& c, Buffers& b) {
  using N = qel::NormalizationType;
  if (c.channels == 4) {
    return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBAFormat::RGBA,
                                          qel::InterpMode::BILINEAR, float, 0, N::NONE, N::NONE>(
        b.src.data(), b.dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, 0, 0);
  }
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::InterpMode::BILINEAR,
                                        float, 0, N::NONE, N::NONE>(
      b.src.data(), b.dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, 0, 0);
}

// The flexible engine with its generic body forced, whatever the ratio: what
// the exact-ratio kernels and the windowed bodies are measured against.
inline int flexibleGeneric(const Case& c, Buffers& b) {
  namespace rs = qel::neon::imgproc::internal_resize_v01;
  const auto run =
      c.channels == 4
          ? &rs::ResizeBilinearFlex<unsigned char, 4, 1, 0, false>::resizeInternal<rs::BilinearCoeffs>
          : &rs::ResizeBilinearFlex<unsigned char, 1, 1, 0, false>::resizeInternal<rs::BilinearCoeffs>;
  run(b.src.data(), b.dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, c.srcW * c.channels,
      c.dstW * c.channels);
  return 0;
}

// One resize by `impl`; returns 0 on success.
inline int runOnce(Impl impl, const Case& c, Buffers& b) {
  switch (impl) {
    case Impl::kQel:
      return qelResize(c, b);
    case Impl::kQelGeneric: {
      qel::core::ScopedGenericBodies generic;
      return flexibleGeneric(c, b);
    }
    case Impl::kOpenCv: {
#if defined(VREL_BENCH_HAVE_OPENCV)
      const int type = c.channels == 4 ? CV_8UC4 : CV_8UC1;
      const cv::Mat in(c.srcH, c.srcW, type, b.src.data());
      cv::Mat out(c.dstH, c.dstW, type, b.dst.data());
      cv::resize(in, out, cv::Size(c.dstW, c.dstH), 0, 0, cv::INTER_LINEAR);
      return out.data == b.dst.data() ? 0 : 1;
#else
      return 1;
#endif
    }
    case Impl::kLibyuv: {
#if defined(VREL_BENCH_HAVE_LIBYUV)
      if (c.channels == 4) {
        return libyuv::ARGBScale(b.src.data(), c.srcW * 4, c.srcW, c.srcH, b.dst.data(),
                                 c.dstW * 4, c.dstW, c.dstH, libyuv::kFilterBilinear);
      }
      libyuv::ScalePlane(b.src.data(), c.srcW, c.srcW, c.srcH, b.dst.data(), c.dstW, c.dstW,
                         c.dstH, libyuv::kFilterBilinear);
      return 0;
#else
      return 1;
#endif
    }
  }
  return 1;
}

}  // namespace bilinear_bench
