// Comparison of a fast body with its reference over a table of cases: each
// case is run through both, and the first case whose outputs differ is
// reported with the first differing byte (column, row, channel and both
// values), as is a body that wrote outside its destination pixels.
// sameAsGenericBodies runs one call twice, the second time with every resize
// dispatcher forced onto its generic body.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <type_traits>
#include <vector>

#include "qel/core/dispatch_control.h"
#include "support/test_image.h"

namespace vrel_test {

// Source and destination sizes of one table case, printed "WxH->WxH".
struct SizePair {
  int srcW, srcH, dstW, dstH;
};

inline std::ostream& operator<<(std::ostream& os, const SizePair& c) {
  return os << c.srcW << "x" << c.srcH << "->" << c.dstW << "x" << c.dstH;
}

// One row of a dispatcher table: the sizes and the body the dispatcher picks,
// the windowed one for N or 0 for the generic one.
struct DispatchCase {
  SizePair size;
  int n;
};

inline std::ostream& operator<<(std::ostream& os, const DispatchCase& c) {
  return os << c.size << " (N " << c.n << ")";
}

// The window boundaries of every N from 2 to maxN, at one pair of heights:
// 16N -> 16 (ratio exactly N at the narrowest source a window serves),
// 16N - 1 -> 16 (one pixel short of it: the generic body) and
// 48(N - 1) + 1 -> 48 (a ratio just above N - 1).
inline void appendWindowBoundaries(std::vector<DispatchCase>& cases, int maxN, int srcH,
                                   int dstH) {
  for (int n = 2; n <= maxN; ++n) {
    cases.push_back({{16 * n, srcH, 16, dstH}, n});
    cases.push_back({{16 * n - 1, srcH, 16, dstH}, 0});
    cases.push_back({{48 * (n - 1) + 1, srcH, 48, dstH}, n});
  }
}

// Success when both images hold the same pixels; otherwise the first
// differing byte.
inline ::testing::AssertionResult samePixels(const TestImage& fast, const TestImage& reference) {
  if (fast.width() != reference.width() || fast.height() != reference.height() ||
      fast.channels() != reference.channels()) {
    return ::testing::AssertionFailure() << "the outputs differ in size";
  }
  for (int y = 0; y < fast.height(); ++y) {
    for (size_t i = 0; i < fast.rowBytes(); ++i) {
      const int a = fast.row(y)[i], b = reference.row(y)[i];
      if (a == b) continue;
      const int channels = fast.channels();
      return ::testing::AssertionFailure()
             << "first difference at x " << i / channels << ", y " << y << ", channel "
             << i % channels << ": " << a << " against the reference's " << b;
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs a resize body (arguments in the kernels' order: source, destination,
// source and destination sizes, source and destination strides) from `src`
// into a fresh guarded destination of src's channel count, and checks that it
// wrote nothing outside the destination pixels; a body with a result must give
// 0.
template <typename Body>
TestImage runResize(Body body, const TestImage& src, int dstW, int dstH, int dstStride = 0) {
  TestImage dst(dstW, dstH, src.channels(), dstStride);
  const auto call = [&] {
    return body(src.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
                dst.stride());
  };
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
  } else {
    EXPECT_EQ(0, call());
  }
  EXPECT_TRUE(dst.outsideUntouched());
  return dst;
}

// Runs every case through `fast` and `reference` (each a callable taking the
// case and giving a TestImage) and compares their outputs.
template <typename Cases, typename Fast, typename Reference>
::testing::AssertionResult sameOutputs(const Cases& cases, Fast fast, Reference reference) {
  for (const auto& c : cases) {
    const TestImage a = fast(c);
    const TestImage b = reference(c);
    const ::testing::AssertionResult same = samePixels(a, b);
    if (!same) return ::testing::AssertionFailure() << "case " << c << ": " << same.message();
    if (!a.outsideUntouched() || !b.outsideUntouched()) {
      return ::testing::AssertionFailure() << "case " << c << ": "
                                           << (a.outsideUntouched() ? "the reference" : "the body")
                                           << " wrote outside its pixels";
    }
  }
  return ::testing::AssertionSuccess();
}

// The dispatched call against the same call with the generic bodies forced.
template <typename Cases, typename Run>
::testing::AssertionResult sameAsGenericBodies(const Cases& cases, Run run) {
  return sameOutputs(cases, run, [&run](const auto& c) {
    qel::core::ScopedGenericBodies generic;
    return run(c);
  });
}

}  // namespace vrel_test
