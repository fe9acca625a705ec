// The three-channel true-area resize cases that both benchmark programs
// measure, and one call of each implementation on them: this library's area
// front (a windowed body where the chooser takes one), the same front with the
// generic bodies forced, and OpenCV's cv::resize with INTER_AREA where the
// build found it.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/bench_common.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/resize.h"


namespace truearea_bench {

struct Case {
  const char* name;
  int srcW, srcH, dstW, dstH;
};

// First a restored 1024 x 1024 face shrunk to paste sizes: the paste box of
// one face at the usual photograph size (976, a ratio of 1.05), then one per
// window size N = 2..15 (the largest size whose ratio is above N - 0.5, so no
// whole factor), then per N a row of 256N - 7 pixels onto 256 (a ratio just below
// N) with the height reduced from 256 to 160, and the widest window's
// neighbours: 1024 onto 69 (N = 15) and onto 68 (N = 16, always the generic
// body).
inline constexpr Case kCases[] = {
    {"paste_n02_1024_to_976", 1024, 1024, 976, 976},
    {"paste_n02_1024_to_682", 1024, 1024, 682, 682},
    {"paste_n03_1024_to_409", 1024, 1024, 409, 409},
    {"paste_n04_1024_to_292", 1024, 1024, 292, 292},
    {"paste_n05_1024_to_227", 1024, 1024, 227, 227},
    {"paste_n06_1024_to_186", 1024, 1024, 186, 186},
    {"paste_n07_1024_to_157", 1024, 1024, 157, 157},
    {"paste_n08_1024_to_136", 1024, 1024, 136, 136},
    {"paste_n09_1024_to_120", 1024, 1024, 120, 120},
    {"paste_n10_1024_to_107", 1024, 1024, 107, 107},
    {"paste_n11_1024_to_97", 1024, 1024, 97, 97},
    {"paste_n12_1024_to_89", 1024, 1024, 89, 89},
    {"paste_n13_1024_to_81", 1024, 1024, 81, 81},
    {"paste_n14_1024_to_75", 1024, 1024, 75, 75},
    {"paste_n15_1024_to_70", 1024, 1024, 70, 70},
    {"paste_n15_1024_to_69", 1024, 1024, 69, 69},
    {"paste_n16_1024_to_68", 1024, 1024, 68, 68},
    {"window_n02_505x256_to_256x160", 505, 256, 256, 160},
    {"window_n03_761x256_to_256x160", 761, 256, 256, 160},
    {"window_n04_1017x256_to_256x160", 1017, 256, 256, 160},
    {"window_n05_1273x256_to_256x160", 1273, 256, 256, 160},
    {"window_n06_1529x256_to_256x160", 1529, 256, 256, 160},
    {"window_n07_1785x256_to_256x160", 1785, 256, 256, 160},
    {"window_n08_2041x256_to_256x160", 2041, 256, 256, 160},
    {"window_n09_2297x256_to_256x160", 2297, 256, 256, 160},
    {"window_n10_2553x256_to_256x160", 2553, 256, 256, 160},
    {"window_n11_2809x256_to_256x160", 2809, 256, 256, 160},
    {"window_n12_3065x256_to_256x160", 3065, 256, 256, 160},
    {"window_n13_3321x256_to_256x160", 3321, 256, 256, 160},
    {"window_n14_3577x256_to_256x160", 3577, 256, 256, 160},
    {"window_n15_3833x256_to_256x160", 3833, 256, 256, 160},
};
inline constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

using bench_common::Impl;
using bench_common::implAvailable;
using bench_common::implName;
using bench_common::useOneThread;

// Packed source with deterministic pseudo-random pixels and a packed
// destination.
using Buffers = bench_common::PackedBuffers<3, 0x12345678u>;

inline int qelResize(const Case& c, Buffers& b) {
  using N = qel::NormalizationType;
  return qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBFormat::RGB,
                                        qel::InterpMode::AREA, float, 0, N::NONE, N::NONE>(
      b.src.data(), b.dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, 0, 0);
}

// One resize by `impl`; returns 0 on success.
inline int runOnce(Impl impl, const Case& c, Buffers& b) {
  return bench_common::runImpl(
      impl, [&] { return qelResize(c, b); },
      [&] {
        return bench_common::openCvResize(b.src.data(), c.srcW, c.srcH, b.dst.data(), c.dstW,
                                          c.dstH, 3, bench_common::kOpenCvInterArea);
      });
}

}  // namespace truearea_bench
