// What the resize benchmarks share: the implementations they compare, the
// deterministic pseudo-random pixels of their sources, and one-thread OpenCV.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qel/core/dispatch_control.h"

#if defined(VREL_BENCH_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace bench_common {

// qel: this library's entry; qel_generic: the same call with every dispatcher
// forced onto its generic body; opencv and libyuv: the references, when the
// program was built with them.
enum class Impl { kQel, kQelGeneric, kOpenCv, kLibyuv };

inline const char* implName(Impl impl) {
  switch (impl) {
    case Impl::kQel: return "qel";
    case Impl::kQelGeneric: return "qel_generic";
    case Impl::kOpenCv: return "opencv";
    case Impl::kLibyuv: return "libyuv";
  }
  return "?";
}

inline bool implAvailable(Impl impl) {
  switch (impl) {
    case Impl::kOpenCv:
#if defined(VREL_BENCH_HAVE_OPENCV)
      return true;
#else
      return false;
#endif
    case Impl::kLibyuv:
#if defined(VREL_BENCH_HAVE_LIBYUV)
      return true;
#else
      return false;
#endif
    default:
      return true;
  }
}

// Fills `bytes` from a xorshift32 generator started at `seed` (its top byte).
inline void fillNoise(std::vector<uint8_t>& bytes, uint32_t seed) {
  uint32_t state = seed;
  for (uint8_t& p : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    p = static_cast<uint8_t>(state >> 24);
  }
}

// A packed source of `Channels` interleaved channels with noise from `Seed`
// and a packed destination, both sized from a case's srcW, srcH, dstW, dstH.
template <int Channels, uint32_t Seed>
struct PackedBuffers {
  template <typename Case>
  explicit PackedBuffers(const Case& c)
      : src(static_cast<size_t>(c.srcW) * c.srcH * Channels),
        dst(static_cast<size_t>(c.dstW) * c.dstH * Channels) {
    fillNoise(src, Seed);
  }
  std::vector<uint8_t> src;
  std::vector<uint8_t> dst;
};

// Keeps the single-thread comparison fair: OpenCV would otherwise split the
// work over its worker threads.
inline void useOneThread() {
#if defined(VREL_BENCH_HAVE_OPENCV)
  cv::setNumThreads(1);
#endif
}

// One operation by `impl`: `ours` is this library's call (qel_generic runs it
// with the generic bodies forced), `opencv` and `libyuv` the references'.
// Returns the call's status, 1 for an implementation without a call.
template <typename Ours, typename OpenCv>
int runImpl(Impl impl, Ours ours, OpenCv opencv) {
  switch (impl) {
    case Impl::kQel:
      return ours();
    case Impl::kQelGeneric: {
      qel::core::ScopedGenericBodies generic;
      return ours();
    }
    case Impl::kOpenCv:
      return opencv();
    case Impl::kLibyuv:
      return 1;
  }
  return 1;
}

#if defined(VREL_BENCH_HAVE_OPENCV)
inline constexpr int kOpenCvInterArea = cv::INTER_AREA;
#else
inline constexpr int kOpenCvInterArea = 0;
#endif

// cv::resize of packed interleaved 8-bit images with `channels` channels;
// 0 when it wrote into `dst` in place, 1 otherwise or without OpenCV.
inline int openCvResize(const uint8_t* src, int srcW, int srcH, uint8_t* dst, int dstW, int dstH,
                        int channels, int interpolation) {
#if defined(VREL_BENCH_HAVE_OPENCV)
  const cv::Mat in(srcH, srcW, CV_8UC(channels), const_cast<uint8_t*>(src));
  cv::Mat out(dstH, dstW, CV_8UC(channels), dst);
  cv::resize(in, out, cv::Size(dstW, dstH), 0, 0, interpolation);
  return out.data == dst ? 0 : 1;
#else
  (void)src, (void)srcW, (void)srcH, (void)dst, (void)dstW, (void)dstH, (void)channels;
  (void)interpolation;
  return 1;
#endif
}

}  // namespace bench_common
