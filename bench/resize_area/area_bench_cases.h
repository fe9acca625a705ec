// The three-channel area resize cases that both benchmark programs measure,
// and one call of each implementation on them: this library's area front, the
// same with every dispatcher forced onto its generic body, the area-coefficient
// engine called directly (per window size N: its windowed body, or with the
// generic bodies forced its generic body) and OpenCV's cv::resize with
// INTER_AREA where the build found it.
//
// Case names are read by later measurements: keep them, add new cases at the
// end of their group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_common.h"
#include "qel/core/dispatch_control.h"
#include "qel/neon/imgproc/internal/area/resize_area_coefficients_v01.h"
#include "qel/neon/imgproc/resize.h"


namespace area_bench {

// kFront cases go through the area front (and compare with OpenCV);
// kEngine cases call the area-coefficient engine's entry directly, which
// picks the windowed body for max(ceil(srcW / dstW), 2) = N.
enum class Group { kFront, kEngine };

struct Case {
  const char* name;
  Group group;
  int srcW, srcH, dstW, dstH;
};

// The photograph and face-crop front cases; then the height-kept enlarged
// widths that reach the windowed body N = 2 through the front; then the
// enlarged heights that reach the height-enlarged windowed body N = 2 through
// the front (equal widths, and both axes enlarged); then one engine case per
// window size N with the height kept: 128N - 5 source columns onto 128, a
// width ratio just below N, where a block needs the most chunks; then the
// same widths with the height enlarged by 1.5 (two output rows in three
// resample a source row, the third blends the row cache alone), and for N = 2
// a fourfold height (mostly cache-only rows) and a height grown by one row
// (a refill on every row).
inline constexpr Case kCases[] = {
    {"rgb_1024x1024_to_300x300", Group::kFront, 1024, 1024, 300, 300},
    {"rgb_1000x1000_to_333x333", Group::kFront, 1000, 1000, 333, 333},
    {"rgb_640x480_to_1000x480", Group::kFront, 640, 480, 1000, 480},
    {"rgb_1920x1080_to_960x540", Group::kFront, 1920, 1080, 960, 540},
    {"rgb_4032x3024_to_1008x756", Group::kFront, 4032, 3024, 1008, 756},
    {"keep_40x256_to_100x256", Group::kFront, 40, 256, 100, 256},
    {"keep_400x256_to_1000x256", Group::kFront, 400, 256, 1000, 256},
    {"keep_32x256_to_100x256", Group::kFront, 32, 256, 100, 256},
    {"keep_256x256_to_383x256", Group::kFront, 256, 256, 383, 256},
    {"enlarge_640x480_to_640x720", Group::kFront, 640, 480, 640, 720},
    {"enlarge_256x256_to_256x383", Group::kFront, 256, 256, 256, 383},
    {"enlarge_640x480_to_1000x700", Group::kFront, 640, 480, 1000, 700},
    {"enlarge_32x256_to_100x383", Group::kFront, 32, 256, 100, 383},
    {"engine_n02_251x64_to_128x64", Group::kEngine, 251, 64, 128, 64},
    {"engine_n03_379x64_to_128x64", Group::kEngine, 379, 64, 128, 64},
    {"engine_n04_507x64_to_128x64", Group::kEngine, 507, 64, 128, 64},
    {"engine_n05_635x64_to_128x64", Group::kEngine, 635, 64, 128, 64},
    {"engine_n06_763x64_to_128x64", Group::kEngine, 763, 64, 128, 64},
    {"engine_n07_891x64_to_128x64", Group::kEngine, 891, 64, 128, 64},
    {"engine_n08_1019x64_to_128x64", Group::kEngine, 1019, 64, 128, 64},
    {"engine_n09_1147x64_to_128x64", Group::kEngine, 1147, 64, 128, 64},
    {"engine_n10_1275x64_to_128x64", Group::kEngine, 1275, 64, 128, 64},
    {"engine_n11_1403x64_to_128x64", Group::kEngine, 1403, 64, 128, 64},
    {"engine_n12_1531x64_to_128x64", Group::kEngine, 1531, 64, 128, 64},
    {"engine_n13_1659x64_to_128x64", Group::kEngine, 1659, 64, 128, 64},
    {"engine_n14_1787x64_to_128x64", Group::kEngine, 1787, 64, 128, 64},
    {"engine_n15_1915x64_to_128x64", Group::kEngine, 1915, 64, 128, 64},
    {"engine_n16_2043x64_to_128x64", Group::kEngine, 2043, 64, 128, 64},
    {"engine_enlarge_n02_251x64_to_128x96", Group::kEngine, 251, 64, 128, 96},
    {"engine_enlarge_n03_379x64_to_128x96", Group::kEngine, 379, 64, 128, 96},
    {"engine_enlarge_n04_507x64_to_128x96", Group::kEngine, 507, 64, 128, 96},
    {"engine_enlarge_n05_635x64_to_128x96", Group::kEngine, 635, 64, 128, 96},
    {"engine_enlarge_n06_763x64_to_128x96", Group::kEngine, 763, 64, 128, 96},
    {"engine_enlarge_n07_891x64_to_128x96", Group::kEngine, 891, 64, 128, 96},
    {"engine_enlarge_n08_1019x64_to_128x96", Group::kEngine, 1019, 64, 128, 96},
    {"engine_enlarge_n09_1147x64_to_128x96", Group::kEngine, 1147, 64, 128, 96},
    {"engine_enlarge_n10_1275x64_to_128x96", Group::kEngine, 1275, 64, 128, 96},
    {"engine_enlarge_n11_1403x64_to_128x96", Group::kEngine, 1403, 64, 128, 96},
    {"engine_enlarge_n12_1531x64_to_128x96", Group::kEngine, 1531, 64, 128, 96},
    {"engine_enlarge_n13_1659x64_to_128x96", Group::kEngine, 1659, 64, 128, 96},
    {"engine_enlarge_n14_1787x64_to_128x96", Group::kEngine, 1787, 64, 128, 96},
    {"engine_enlarge_n15_1915x64_to_128x96", Group::kEngine, 1915, 64, 128, 96},
    {"engine_enlarge_n16_2043x64_to_128x96", Group::kEngine, 2043, 64, 128, 96},
    {"engine_enlarge_n02_251x64_to_128x256", Group::kEngine, 251, 64, 128, 256},
    {"engine_enlarge_n02_128x64_to_128x65", Group::kEngine, 128, 64, 128, 65},
};
inline constexpr int kCaseCount = sizeof(kCases) / sizeof(kCases[0]);

using bench_common::Impl;
using bench_common::implAvailable;
using bench_common::implName;
using bench_common::useOneThread;

// Packed source with deterministic pseudo-random pixels and a packed
// destination.
using Buffers = bench_common::PackedBuffers<3, 0x2468ace1u>;

inline int qelResize(const Case& c, Buffers& b) {
  if (c.group == Group::kEngine) {
    namespace rs = qel::neon::imgproc::internal_resize_v01;
    rs::ResizeBilinearFlex<unsigned char, 3, 1, 0, false>::resizeInternal<rs::AreaCoefficients>(
        b.src.data(), b.dst.data(), c.srcW, c.srcH, c.dstW, c.dstH, c.srcW * 3, c.dstW * 3);
    return 0;
  }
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


}  // namespace area_bench
