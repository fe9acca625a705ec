// What the tests of the windowed bilinear bodies share: the windowed
// instances by window size and the comparison of direct calls of them with the
// generic body over a table of cases. The allocation probe and the page guard
// are in tests/support.
#pragma once

#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "support/array_probe.h"
#include "support/body_parity.h"
#include "support/page_guard.h"
#include "support/test_image.h"

namespace window_test {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::TestImage;
using vrel_test::gProbe;
using vrel_test::PageGuardedSource;
using vrel_test::runGuarded;
using vrel_test::expectEachAllocationFailureWritesNothing;
template <int Channels>
using FlexFor = rs::ResizeBilinearFlex<unsigned char, Channels, 1, 0, false>;
using Flex = FlexFor<4>;
using Body = void (*)(const uint8_t*, uint8_t*, int, int, int, int, int, int);

// The generic body for a vertical direction (upscaleX changes nothing).
template <bool UpscaleY, int Channels = 4>
constexpr Body kGenericBody =
    &FlexFor<Channels>::template resizeInternalMeta<rs::BilinearCoeffs, false, UpscaleY, false, 0>;

template <int Channels, bool UpscaleX, bool UpscaleY, int... I>
Body windowedBody(int n, std::integer_sequence<int, I...>) {
  const Body bodies[] = {&FlexFor<Channels>::template resizeInternalMeta<
      rs::BilinearCoeffs, UpscaleX, UpscaleY, true, I + 2>...};
  return bodies[n - 2];
}

// The windowed instance for N; upscaleX picks the twin the dispatcher calls
// for an enlarged width.
template <bool UpscaleY, int Channels = 4>
Body windowedBody(int n, bool upscaleX) {
  const auto sizes = std::make_integer_sequence<int, rs::kMaxWindowBlocks - 1>();
  return upscaleX ? windowedBody<Channels, true, UpscaleY>(n, sizes)
                  : windowedBody<Channels, false, UpscaleY>(n, sizes);
}

// ---- direct calls against the generic body ----------------------------------

struct BodyCase {
  int n;
  bool upscaleX;
  vrel_test::SizePair size;
};

inline std::ostream& operator<<(std::ostream& os, const BodyCase& c) {
  return os << "N " << c.n << (c.upscaleX ? " (upscaleX) " : " ") << c.size;
}

// Rows padded by an odd number of bytes, so no row but the first is 4-byte
// aligned.
inline TestImage bodySource(const BodyCase& c, int channels = 4) {
  return TestImage::tight(c.size.srcW, c.size.srcH, channels,
                          77u * c.size.srcW + c.size.dstW + c.n, c.size.srcW * channels + 3);
}

// Each case through its windowed instance on a page-guarded source and
// through the generic body of the same vertical direction.
template <bool UpscaleY, int Channels = 4>
::testing::AssertionResult instancesWriteTheGenericBytes(const std::vector<BodyCase>& cases) {
  return vrel_test::sameOutputs(
      cases,
      [](const BodyCase& c) {
        return runGuarded(windowedBody<UpscaleY, Channels>(c.n, c.upscaleX),
                          bodySource(c, Channels), c.size.dstW, c.size.dstH);
      },
      [](const BodyCase& c) {
        return vrel_test::runResize(kGenericBody<UpscaleY, Channels>, bodySource(c, Channels),
                                    c.size.dstW, c.size.dstH);
      });
}

// ---- through the dispatcher --------------------------------------------------

struct DispatchCase {
  vrel_test::SizePair size;
  int n;  // the body the dispatcher picks: the windowed one for N, 0 the generic one
};

inline std::ostream& operator<<(std::ostream& os, const DispatchCase& c) {
  return os << c.size << " (N " << c.n << ")";
}

}  // namespace window_test
