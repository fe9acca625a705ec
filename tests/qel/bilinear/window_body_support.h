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

// Each case through its windowed instance on a source that holds exactly its
// rows (no byte before the first pixel or after the last), against the
// generic body: the sanitizer build reports a read on either side of it,
// which the page guard after the source does not catch before it.
template <bool UpscaleY, int Channels = 4>
::testing::AssertionResult instancesOnExactSourcesWriteTheGenericBytes(
    const std::vector<BodyCase>& cases) {
  return vrel_test::sameOutputs(
      cases,
      [](const BodyCase& c) {
        return vrel_test::runResize(windowedBody<UpscaleY, Channels>(c.n, c.upscaleX),
                                    bodySource(c, Channels), c.size.dstW, c.size.dstH,
                                    c.size.dstW * Channels + 5);
      },
      [](const BodyCase& c) {
        return vrel_test::runResize(kGenericBody<UpscaleY, Channels>, bodySource(c, Channels),
                                    c.size.dstW, c.size.dstH);
      });
}

// Sources narrower than the window of their instance (srcW < 16N), which only
// a direct call brings: every window would start before the row. For every N
// and both twins, one pixel short of 16N onto one block (a window base of -1)
// and onto a block and a tail, and half the window onto 20 columns (40 -> 20
// with N = 4 puts the bases 24 pixels before the row).
inline std::vector<BodyCase> narrowSourceCases(int srcH, int dstH) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= qel::neon::imgproc::internal_resize_v01::kMaxWindowBlocks; ++n) {
    for (bool upscaleX : {false, true}) {
      cases.push_back({n, upscaleX, {16 * n - 1, srcH, 16, dstH}});
      cases.push_back({n, upscaleX, {16 * n - 1, srcH, 21, dstH}});
      cases.push_back({n, upscaleX, {8 * n, srcH, 20, dstH}});
    }
  }
  cases.push_back({2, true, {20, srcH, 45, dstH}});  // an enlarged width with leading columns
  return cases;
}

// ---- through the dispatcher --------------------------------------------------

using vrel_test::DispatchCase;

// The bodies that the dispatcher of one vertical direction chooses from, by
// number: the generic body as 0, the windowed body for N as N.
template <bool UpscaleY, int Channels>
std::vector<std::pair<int, Body>> dispatcherChoices(bool upscaleX) {
  std::vector<std::pair<int, Body>> bodies = {{0, kGenericBody<UpscaleY, Channels>}};
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    bodies.push_back({n, windowedBody<UpscaleY, Channels>(n, upscaleX)});
  }
  return bodies;
}

// Whether the engine runs body n (0 the generic body) for a size pair, seen
// from outside its bytes: it releases the scratch arrays, sizes and contents,
// of n's direct call (the windowed bodies differ in the window bases and
// offsets of their tables).
template <int Channels>
::testing::AssertionResult engineRunsBody(const vrel_test::SizePair& s, int n) {
  const TestImage src = TestImage::tight(s.srcW, s.srcH, Channels, 13u * s.srcW + s.dstW);
  const bool upscaleX = s.srcW < s.dstW;
  const auto choices = s.srcH < s.dstH ? dispatcherChoices<true, Channels>(upscaleX)
                                       : dispatcherChoices<false, Channels>(upscaleX);
  return vrel_test::runsBody(n, &FlexFor<Channels>::template resizeInternal<rs::BilinearCoeffs>,
                             choices, src, s.dstW, s.dstH);
}

}  // namespace window_test
