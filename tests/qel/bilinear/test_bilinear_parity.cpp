// Cross-architecture parity: FNV-1a checksums of the bilinear fronts' outputs
// for a sweep of sizes (exact ratios, both vertical directions, window
// boundaries, one-pixel images) on deterministic pseudo-random images. The
// x86-64 build (NEON through the emulation layer) and the AArch64 build must
// both give these numbers, with the fast paths and with the generic bodies
// forced.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "bilinear_resize.h"
#include "qel/core/dispatch_control.h"
#include "support/test_image.h"

namespace {

using vrel_test::TestImage;

struct ParityCase {
  int channels;
  int srcW, srcH, dstW, dstH;
  uint32_t checksum;
};

uint32_t fnv1a(const TestImage& image) {
  uint32_t hash = 2166136261u;
  for (int y = 0; y < image.height(); ++y) {
    for (size_t i = 0; i < image.rowBytes(); ++i) {
      hash ^= image.row(y)[i];
      hash *= 16777619u;
    }
  }
  return hash;
}

uint32_t outputChecksum(const ParityCase& c) {
  const TestImage src = TestImage::tight(
      c.srcW, c.srcH, c.channels,
      static_cast<uint32_t>(c.srcW) * 73856093u ^ static_cast<uint32_t>(c.srcH) * 19349663u);
  return fnv1a(bilinear_test::resized(src, c.dstW, c.dstH));
}

constexpr ParityCase kTable[] = {
#include "bilinear_parity_table.inc"
};

TEST(BilinearParity, ChecksumsMatchTheCommittedTable) {
  for (bool forced : {false, true}) {
    qel::core::ScopedGenericBodies generic(forced);
    for (const ParityCase& c : kTable) {
      const uint32_t sum = outputChecksum(c);
      EXPECT_EQ(sum, c.checksum) << "    {" << c.channels << ", " << c.srcW << ", " << c.srcH
                                 << ", " << c.dstW << ", " << c.dstH << ", 0x" << std::hex
                                 << sum << "u}," << (forced ? "  (generic bodies)" : "");
    }
  }
}

}  // namespace
