// What the tests of the windowed area-coefficient bodies share: the windowed
// instances by window size and vertical direction, and the comparison of
// direct calls of them, on a page-guarded source, with the generic body of
// the same direction over a table of cases; which body the engine runs.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "qel/neon/imgproc/internal/area/resize_area_coefficients_v01.h"
#include "support/array_probe.h"
#include "support/body_parity.h"
#include "support/page_guard.h"
#include "support/test_image.h"

namespace area_window_test {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using Flex = rs::ResizeBilinearFlex<unsigned char, 3, 1, 0, false>;
using vrel_test::TestImage;
using Body = void (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

// The generic body for a vertical direction (upscaleX changes nothing).
template <bool UpscaleY>
constexpr Body kGenericBody =
    &Flex::resizeInternalMeta<rs::AreaCoefficients, false, UpscaleY, false, 0>;

template <bool UpscaleX, bool UpscaleY, int... I>
Body windowedBody(int n, std::integer_sequence<int, I...>) {
  const Body bodies[] = {
      &Flex::resizeInternalMeta<rs::AreaCoefficients, UpscaleX, UpscaleY, true, I + 2>...};
  return bodies[n - 2];
}

// The windowed instance for N (2..16) and upscaleX.
template <bool UpscaleY>
Body windowedBody(int n, bool upscaleX) {
  const auto sizes = std::make_integer_sequence<int, rs::kMaxWindowBlocks - 1>();
  return upscaleX ? windowedBody<true, UpscaleY>(n, sizes)
                  : windowedBody<false, UpscaleY>(n, sizes);
}

struct BodyCase {
  int n;
  bool upscaleX;
  vrel_test::SizePair size;
};

inline std::ostream& operator<<(std::ostream& os, const BodyCase& c) {
  return os << "N " << c.n << (c.upscaleX ? " (upscaleX) " : " ") << c.size;
}

// Rows padded by an odd number of bytes, so no row but the first is aligned.
inline TestImage bodySource(const BodyCase& c) {
  return TestImage::tight(c.size.srcW, c.size.srcH, 3, 53u * c.size.srcW + c.size.dstW + c.n,
                          c.size.srcW * 3 + 5);
}

// Each case through its windowed instance on a page-guarded source and
// through the generic body of the same vertical direction.
template <bool UpscaleY>
::testing::AssertionResult instancesWriteTheGenericBytes(const std::vector<BodyCase>& cases) {
  return vrel_test::sameOutputs(
      cases,
      [](const BodyCase& c) {
        return vrel_test::runGuarded(windowedBody<UpscaleY>(c.n, c.upscaleX), bodySource(c),
                                     c.size.dstW, c.size.dstH);
      },
      [](const BodyCase& c) {
        return vrel_test::runResize(kGenericBody<UpscaleY>, bodySource(c), c.size.dstW,
                                    c.size.dstH);
      });
}

// ---- which body the engine runs -----------------------------------------------

using vrel_test::DispatchCase;

// The bodies that the dispatcher of one vertical direction chooses from, by
// number: the generic body as 0, the windowed body for N as N.
template <bool UpscaleY>
std::vector<std::pair<int, Body>> dispatcherChoices(bool upscaleX) {
  std::vector<std::pair<int, Body>> bodies = {{0, kGenericBody<UpscaleY>}};
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    bodies.push_back({n, windowedBody<UpscaleY>(n, upscaleX)});
  }
  return bodies;
}

// Whether the engine runs body n (0 the generic body) for a size pair, seen
// from outside its bytes: it releases the scratch arrays, sizes and contents,
// of n's direct call (the windowed bodies differ in the window bases and
// local indexes of their tables).
inline ::testing::AssertionResult engineRunsBody(const vrel_test::SizePair& s, int n) {
  const TestImage src = TestImage::tight(s.srcW, s.srcH, 3, 17u * s.srcW + s.dstW);
  const bool upscaleX = s.srcW < s.dstW;
  const auto choices = s.srcH < s.dstH ? dispatcherChoices<true>(upscaleX)
                                       : dispatcherChoices<false>(upscaleX);
  return vrel_test::runsBody(n, &Flex::resizeInternal<rs::AreaCoefficients>, choices, src,
                             s.dstW, s.dstH);
}

}  // namespace area_window_test
