// What the tests of the windowed bodies share: an array
// allocation probe (its replacements of the global array new and delete live
// in array_probe.cpp, linked into each such test program) and the check of
// allocation failures built on it, a page-guarded copy of a source image, the
// windowed instances by window size, and the comparison of direct calls of
// them with the generic body over a table of cases.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"

namespace window_test {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::TestImage;
template <int Channels>
using FlexFor = rs::ResizeBilinearFlex<unsigned char, Channels, 1, 0, false>;
using Flex = FlexFor<4>;
using Body = void (*)(const uint8_t*, uint8_t*, int, int, int, int, int, int);

// Every array allocation of the program goes through the replacements. While
// the probe is armed they record the size and address of each array, fail the
// one numbered failAt (counting from 1) with std::bad_alloc, and note which
// recorded arrays are released again.
struct ArrayProbe {
  static constexpr int kSlots = 16;
  bool armed = false;
  int failAt = 0;  // 0: none fails
  int count = 0;
  size_t sizes[kSlots] = {};
  void* live[kSlots] = {};

  void arm(int failing) { *this = ArrayProbe{true, failing}; }
  int stillLive() const {
    int n = 0;
    for (int i = 0; i < count && i < kSlots; ++i) n += live[i] != nullptr;
    return n;
  }
};

extern ArrayProbe gProbe;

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

// A copy of an image (same stride) whose last pixel byte is the last byte
// before an inaccessible page, so a read past the source faults at once.
class PageGuardedSource {
 public:
  explicit PageGuardedSource(const TestImage& image) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = image.span();
    mapped_ = (bytes + page - 1) / page * page + page;
    void* m = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    base_ = static_cast<uint8_t*>(m);
    if (mprotect(base_ + mapped_ - page, page, PROT_NONE) != 0) std::abort();
    data_ = base_ + mapped_ - page - bytes;
    std::memcpy(data_, image.data(), bytes);
  }
  ~PageGuardedSource() { munmap(base_, mapped_); }
  PageGuardedSource(const PageGuardedSource&) = delete;
  PageGuardedSource& operator=(const PageGuardedSource&) = delete;

  const uint8_t* data() const { return data_; }

 private:
  size_t mapped_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};

// A body on a page-guarded copy of `src`, into a guarded destination whose
// rows end in `dstPadding` guard bytes.
inline TestImage runGuarded(Body body, const TestImage& src, int dstW, int dstH,
                            int dstPadding = 5) {
  const PageGuardedSource guarded(src);
  const int channels = src.channels();
  TestImage dst(dstW, dstH, channels, dstW * channels + dstPadding);
  body(guarded.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
       dst.stride());
  return dst;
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

// ---- allocation failures -----------------------------------------------------

// One call of `body` obtains the arrays of `sizes` in that order and releases
// them all; a failure at any of them leaves std::bad_alloc, releases the
// arrays obtained before it and writes nothing.
inline void expectEachAllocationFailureWritesNothing(Body body, const TestImage& src, int dstW,
                                                     int dstH, const std::vector<size_t>& sizes) {
  const int arrays = static_cast<int>(sizes.size());
  const int channels = src.channels();
  {
    TestImage dst(dstW, dstH, channels);
    gProbe.arm(0);
    body(src.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
         dst.stride());
    gProbe.armed = false;
    ASSERT_EQ(gProbe.count, arrays);
    EXPECT_EQ(std::vector<size_t>(gProbe.sizes, gProbe.sizes + arrays), sizes);
    EXPECT_EQ(gProbe.stillLive(), 0);
  }
  for (int failing = 1; failing <= arrays; ++failing) {
    TestImage dst(dstW, dstH, channels, dstW * channels + 3);
    gProbe.arm(failing);
    bool threw = false;
    try {
      body(src.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
           dst.stride());
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    gProbe.armed = false;
    EXPECT_TRUE(threw) << "array " << failing;
    EXPECT_EQ(gProbe.count, failing);
    EXPECT_EQ(gProbe.stillLive(), 0) << "array " << failing;
    EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.rowBytes() * dstH, vrel_test::kGuard))
        << "array " << failing;
    EXPECT_TRUE(dst.outsideUntouched());
  }
}

}  // namespace window_test
