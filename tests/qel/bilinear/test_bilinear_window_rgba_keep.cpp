// The windowed bilinear bodies for four channels with the height kept or
// reduced, against the generic body: the dispatcher's choice at the window
// boundaries, every window size, the block grouping of a row, strides, reads
// against an inaccessible page right after the source, rows of millions of
// pixels, and allocation failures at each scratch table.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>
#include <vector>

#include "bilinear_resize.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_v01.h"
#include "qel/neon/imgproc/internal/bilinear/resize_bilinear_window_gather_v01.h"
#include "support/body_parity.h"
#include "support/test_image.h"

// ---- allocation probe --------------------------------------------------------

// Every array allocation of the process goes through these replacements. While
// the probe is armed they record the size and address of each array, fail the
// one numbered failAt (counting from 1) with std::bad_alloc, and note which
// recorded arrays are released again.
namespace {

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

ArrayProbe gProbe;

}  // namespace

void* operator new[](std::size_t bytes) {
  if (gProbe.armed && ++gProbe.count == gProbe.failAt) throw std::bad_alloc();
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  if (gProbe.armed && gProbe.count <= ArrayProbe::kSlots) {
    gProbe.sizes[gProbe.count - 1] = bytes;
    gProbe.live[gProbe.count - 1] = p;
  }
  return p;
}

// Out of line, so that no caller sees the free() of a new[] array.
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  for (int i = 0; gProbe.armed && i < ArrayProbe::kSlots; ++i) {
    if (gProbe.live[i] == p) gProbe.live[i] = nullptr;
  }
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace {

namespace rs = qel::neon::imgproc::internal_resize_v01;
using vrel_test::TestImage;
using Flex = rs::ResizeBilinearFlex<unsigned char, 4, 1, 0, false>;
using Body = void (*)(const uint8_t*, uint8_t*, int, int, int, int, int, int);

const Body kGenericBody = &Flex::resizeInternalMeta<rs::BilinearCoeffs, false, false, false, 0>;

template <bool UpscaleX, int... I>
Body windowedBody(int n, std::integer_sequence<int, I...>) {
  const Body bodies[] = {&Flex::resizeInternalMeta<rs::BilinearCoeffs, UpscaleX, false, true,
                                                   I + 2>...};
  return bodies[n - 2];
}

// The windowed instance for N; upscaleX picks the twin the dispatcher calls
// for an enlarged width.
Body windowedBody(int n, bool upscaleX) {
  const auto sizes = std::make_integer_sequence<int, rs::kMaxWindowBlocks - 1>();
  return upscaleX ? windowedBody<true>(n, sizes) : windowedBody<false>(n, sizes);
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
TestImage runGuarded(Body body, const TestImage& src, int dstW, int dstH, int dstPadding = 5) {
  const PageGuardedSource guarded(src);
  TestImage dst(dstW, dstH, 4, dstW * 4 + dstPadding);
  body(guarded.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
       dst.stride());
  return dst;
}

// ---- direct calls of the instances -------------------------------------------

struct BodyCase {
  int n;
  bool upscaleX;
  vrel_test::SizePair size;
};

std::ostream& operator<<(std::ostream& os, const BodyCase& c) {
  return os << "N " << c.n << (c.upscaleX ? " (upscaleX) " : " ") << c.size;
}

// Rows padded by an odd number of bytes, so no row but the first is 4-byte
// aligned.
TestImage bodySource(const BodyCase& c) {
  return TestImage::tight(c.size.srcW, c.size.srcH, 4, 77u * c.size.srcW + c.size.dstW + c.n,
                          c.size.srcW * 4 + 3);
}

::testing::AssertionResult instancesWriteTheGenericBytes(const std::vector<BodyCase>& cases) {
  return vrel_test::sameOutputs(
      cases,
      [](const BodyCase& c) {
        return runGuarded(windowedBody(c.n, c.upscaleX), bodySource(c), c.size.dstW, c.size.dstH);
      },
      [](const BodyCase& c) {
        return vrel_test::runResize(kGenericBody, bodySource(c), c.size.dstW, c.size.dstH);
      });
}

// How many blocks of a row have their window base pulled back from their
// first tap to srcW - 16N.
int pulledBackBlocks(int srcW, int dstW, int n) {
  const rs::BilinearWindowTables tables(srcW, 1, dstW, 1, 16 * n);
  int count = 0;
  for (int c = tables.columns.leading; c + 16 <= dstW; c += 16) {
    count += tables.columns.index[c] == srcW - 16 * n && tables.offsets[c] > 0;
  }
  return count;
}

// For every N: the narrowest source (window base 0 everywhere), a ratio just
// below N (groups, single blocks and a tail; the most chunks per block), a
// ratio just above N - 1 with an unchanged height (the last blocks pulled
// back), and one output row.
TEST(WindowedRgbaKeepHeight, EveryInstanceWritesTheGenericBytes) {
  std::vector<BodyCase> cases;
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) {
    for (bool upscaleX : {false, true}) {
      cases.push_back({n, upscaleX, {16 * n, 9, 16, 5}});
      cases.push_back({n, upscaleX, {100 * n - 3, 7, 100, 3}});
    }
    const int pulledBackSrcW = 96 * (n - 1) + 10;
    ASSERT_GT(pulledBackBlocks(pulledBackSrcW, 96, n), 0) << "N " << n;
    cases.push_back({n, false, {pulledBackSrcW, 6, 96, 6}});
    cases.push_back({n, false, {17 * n, 5, 17, 1}});
  }
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// dstW - L around the grouping of blocks: tail columns only, one block, up to
// three single blocks, one or two groups, with and without a tail; without
// leading columns (reduced width, N = 3) and with them (enlarged width, N = 2).
TEST(WindowedRgbaKeepHeight, WritesTheGenericBytesAroundTheBlockGrouping) {
  const int blockColumns[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                              63, 64, 65, 127, 128, 129};
  std::vector<BodyCase> cases;
  for (int t : blockColumns) cases.push_back({3, false, {std::max(48, 3 * t - 1), 5, t, 3}});
  constexpr int kSrcW = 40;
  for (int t : {63, 64, 65, 127, 128, 129}) {
    int dstW = t;
    while (dstW - rs::BilinearCoeffs::leadingCount(kSrcW, dstW) < t) ++dstW;
    ASSERT_GT(dstW, t) << "no leading column";
    cases.push_back({2, true, {kSrcW, 6, dstW, 4}});
  }
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// Near 2^24 source pixels a float no longer holds every pixel position, and a
// block of the N = 2 instance can need a tap 32 pixels after its base: beyond
// its 32-pixel window and, in the last block here, a chunk that would end past
// the row. Such a call must still write the generic bytes without reading
// past the source.
TEST(WindowedRgbaKeepHeight, RowsOfMillionsOfPixelsStayInsideTheSource) {
  constexpr int kSrcW = 16777245, kDstW = 8388624;
  ASSERT_EQ(rs::flexWindowBlocks(kSrcW, kDstW), 2);
  ASSERT_FALSE(rs::BilinearWindowTables(kSrcW, 1, kDstW, 1, 32).tapsInWindows);
  const TestImage src = TestImage::tight(kSrcW, 1, 4, 5);
  const TestImage windowed = runGuarded(windowedBody(2, false), src, kDstW, 1);
  const TestImage generic = vrel_test::runResize(kGenericBody, src, kDstW, 1, kDstW * 4 + 5);
  EXPECT_TRUE(vrel_test::samePixels(windowed, generic));
  EXPECT_TRUE(windowed.outsideUntouched());
}

// ---- through the dispatcher --------------------------------------------------

struct DispatchCase {
  vrel_test::SizePair size;
  int n;  // the body the dispatcher picks: the windowed one for N, 0 the generic one
};

std::ostream& operator<<(std::ostream& os, const DispatchCase& c) {
  return os << c.size << " (N " << c.n << ")";
}

// Source and destination layout of one front call: padding bytes after each
// row (stride 0 passed for packed rows), and bottom-up rows.
struct Layout {
  int srcPadding, dstPadding;  // -1: packed, stride 0
  bool bottomUp;
};

int strideFor(int width, int padding, bool bottomUp) {
  if (padding < 0) return 0;
  const int stride = width * 4 + padding;
  return bottomUp ? -stride : stride;
}

// The public four-channel front on a page-guarded source.
TestImage frontOutput(const DispatchCase& c, const Layout& layout) {
  const vrel_test::SizePair& s = c.size;
  const TestImage src = TestImage::tight(s.srcW, s.srcH, 4, 31u * s.srcW + s.dstW,
                                         s.srcW * 4 + std::max(layout.srcPadding, 0));
  TestImage dst(s.dstW, s.dstH, 4, s.dstW * 4 + std::max(layout.dstPadding, 0));
  const PageGuardedSource guarded(src);
  const int srcStride = strideFor(s.srcW, layout.srcPadding, layout.bottomUp);
  const int dstStride = strideFor(s.dstW, layout.dstPadding, layout.bottomUp);
  const uint8_t* srcFirst =
      srcStride < 0 ? guarded.data() + static_cast<ptrdiff_t>(s.srcH - 1) * src.stride()
                    : guarded.data();
  uint8_t* dstFirst = dstStride < 0 ? dst.row(s.dstH - 1) : dst.data();
  EXPECT_EQ(0, bilinear_test::resizeRgba(srcFirst, dstFirst, s.srcW, s.srcH, s.dstW, s.dstH,
                                         srcStride, dstStride));
  return dst;
}

// The selection boundaries: a source one pixel short of 16N, exactly 16N for
// every N at ratio N, a ratio above 16, ratios on both sides of 16 at 1000
// pixels, a ratio between 2 and 3, 400 columns onto 34 (N = 12) and onto 32
// (N = 13, its second block pulled back), enlarged and unchanged widths, one
// output row.
std::vector<DispatchCase> dispatchCases() {
  std::vector<DispatchCase> cases = {{{31, 9, 16, 5}, 0}};
  for (int n = 2; n <= rs::kMaxWindowBlocks; ++n) cases.push_back({{16 * n, 9, 16, 5}, n});
  const DispatchCase more[] = {
      {{257, 9, 16, 5}, 0},   {{1000, 7, 63, 3}, 16}, {{1000, 7, 62, 3}, 0},
      {{100, 9, 37, 4}, 3},   {{400, 5, 34, 3}, 12},  {{400, 5, 32, 3}, 13},
      {{40, 6, 131, 6}, 2},   {{64, 9, 64, 4}, 2},    {{300, 7, 100, 1}, 3},
      {{200, 6, 90, 6}, 3},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  return cases;
}

TEST(WindowedRgbaKeepHeight, DispatchedCallsWriteTheGenericBytes) {
  const std::vector<DispatchCase> cases = dispatchCases();
  for (const DispatchCase& c : cases) {
    EXPECT_EQ(rs::flexWindowBlocks(c.size.srcW, c.size.dstW), c.n) << c;
  }
  EXPECT_EQ(pulledBackBlocks(400, 32, 13), 1);
  const Layout padded{7, 5, false};
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(
      cases, [&padded](const DispatchCase& c) { return frontOutput(c, padded); }));
}

TEST(WindowedRgbaKeepHeight, EveryStrideLayoutWritesTheGenericBytes) {
  const Layout layouts[] = {{-1, -1, false}, {12, 16, false}, {3, 5, false}, {7, 9, true},
                            {-1, -1, true}};
  const DispatchCase cases[] = {{{100, 9, 37, 4}, 3}, {{400, 7, 34, 3}, 12}};
  for (const Layout& layout : layouts) {
    EXPECT_TRUE(vrel_test::sameAsGenericBodies(
        cases, [&layout](const DispatchCase& c) { return frontOutput(c, layout); }))
        << "source padding " << layout.srcPadding << ", destination padding "
        << layout.dstPadding << (layout.bottomUp ? ", bottom-up" : "");
  }
}

// ---- allocation failures -----------------------------------------------------

// The five tables in their order (column index and weight, row index and
// weight, window offsets), each released again; a failure at any of them
// leaves std::bad_alloc, releases the tables obtained before it and writes
// nothing.
TEST(WindowedRgbaKeepHeight, AllocationFailureAtEachTableWritesNothingAndLeaksNothing) {
  constexpr int kDstW = 37, kDstH = 4;
  const TestImage src = TestImage::tight(100, 9, 4, 11);
  const Body body = windowedBody(3, false);
  {
    TestImage dst(kDstW, kDstH, 4);
    gProbe.arm(0);
    body(src.data(), dst.data(), src.width(), src.height(), kDstW, kDstH, src.stride(),
         dst.stride());
    gProbe.armed = false;
    ASSERT_EQ(gProbe.count, 5);
    const std::vector<size_t> sizes(gProbe.sizes, gProbe.sizes + 5);
    EXPECT_EQ(sizes, (std::vector<size_t>{4 * kDstW, kDstW, 4 * kDstH, kDstH, kDstW}));
    EXPECT_EQ(gProbe.stillLive(), 0);
  }
  for (int failing = 1; failing <= 5; ++failing) {
    TestImage dst(kDstW, kDstH, 4, kDstW * 4 + 3);
    gProbe.arm(failing);
    bool threw = false;
    try {
      body(src.data(), dst.data(), src.width(), src.height(), kDstW, kDstH, src.stride(),
           dst.stride());
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    gProbe.armed = false;
    EXPECT_TRUE(threw) << "table " << failing;
    EXPECT_EQ(gProbe.count, failing);
    EXPECT_EQ(gProbe.stillLive(), 0) << "table " << failing;
    EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.rowBytes() * kDstH, vrel_test::kGuard))
        << "table " << failing;
    EXPECT_TRUE(dst.outsideUntouched());
  }
}

}  // namespace
