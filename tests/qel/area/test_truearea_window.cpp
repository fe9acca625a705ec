// The windowed true-area bodies: the routing of the area chooser to them or
// to the generic body, byte equality with the generic body over every group
// remainder and the footprints with an extra whole pixel, the window bases
// and lookup bytes, the body that instances 1 and 2 run for width ratios in
// (1, 2], and a failure at each scratch table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "area_body.h"
#include "qel/neon/imgproc/internal/area/resize_area_dispatch_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_near_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_tables_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_v01.h"
#include "qel/neon/imgproc/internal/area/resize_truearea_window_lookup_v01.h"
#include "support/array_probe.h"
#include "support/body_parity.h"
#include "support/page_guard.h"
#include "support/test_image.h"

namespace {

namespace ta = qel::neon::imgproc::internal_resize_v01;
using Engine = ta::TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>;
using area_test::areaFront;
using area_test::Body;
using area_test::run;
using vrel_test::gProbe;
using vrel_test::SizePair;
using vrel_test::TestImage;

constexpr Body kGeneric = &Engine::resizeInternal<false, 0>;
// Scratch arrays of one call: the generic body has no lookup tables; the body
// of instances 1 and 2 for width ratios in (1, 2] has three group tables and
// the row slots where the windowed body has its lookup tables, row cache and
// accumulator.
constexpr int kGenericArrays = 12;
constexpr int kWindowedArrays = 15;
constexpr int kNearOneArrays = 14;

template <int... I>
Body windowedInstance(int n, std::integer_sequence<int, I...>) {
  const Body instances[] = {&Engine::resizeInternal<true, I + 1>...};
  return instances[n - 1];
}

// Instance N = 1..15.
Body windowedInstance(int n) {
  return windowedInstance(n, std::make_integer_sequence<int, Engine::kWindowedBodies>());
}

// Rows padded by an odd number of bytes, so windows start at every alignment.
TestImage source(const SizePair& s) {
  return TestImage::tight(s.srcW, s.srcH, 3, 31u * s.srcW + 7u * s.dstW + s.dstH, s.srcW * 3 + 3);
}

int chooser(const unsigned char* src, unsigned char* dst, int srcW, int srcH, int dstW, int dstH,
            int srcStride, int dstStride) {
  return ta::AreaDispatch3::resize(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride);
}

// ---- the chooser's routes ---------------------------------------------------

// The sizes and the instance that computes them, 0 the generic body.
using RouteCase = vrel_test::DispatchCase;

bool nearOneServes(const SizePair& s) {
  return ta::trueAreaNearServes(s.srcW, s.srcH, s.dstW, s.dstH);
}

// The scratch arrays of the body that runs for a case.
int arraysOf(const RouteCase& c) {
  if (c.n == 0) return kGenericArrays;
  return c.n <= 2 && nearOneServes(c.size) ? kNearOneArrays : kWindowedArrays;
}

// The generic body as 0 and the windowed instances by N.
std::vector<std::pair<int, Body>> trueAreaBodies() {
  std::vector<std::pair<int, Body>> bodies = {{0, kGeneric}};
  for (int n = 1; n <= Engine::kWindowedBodies; ++n) bodies.push_back({n, windowedInstance(n)});
  return bodies;
}

class TrueAreaRoute : public ::testing::TestWithParam<RouteCase> {};

// The body is told apart by its scratch arrays: the generic body obtains
// fewer, the windowed instances fill their lookup bytes and window bases by
// their window of 16 * ceil(N / 2) pixels (instances 2K - 1 and 2K are one
// body, so the arrays tell the pair), and instances 1 and 2 obtain other
// arrays where they run their body for width ratios in (1, 2]. Either way the
// bytes are the generic body's.
TEST_P(TrueAreaRoute, ReachesTheExpectedBodyWithTheGenericBytes) {
  const RouteCase c = GetParam();
  const TestImage src = source(c.size);
  gProbe.arm(0);
  const TestImage routed =
      vrel_test::runResize(&chooser, src, c.size.dstW, c.size.dstH, c.size.dstW * 3 + 4);
  gProbe.armed = false;
  EXPECT_EQ(arraysOf(c), gProbe.count);
  EXPECT_TRUE(vrel_test::runsBody(c.n, &chooser, trueAreaBodies(), src, c.size.dstW,
                                  c.size.dstH));
  EXPECT_TRUE(vrel_test::samePixels(routed, run(kGeneric, src, c.size.dstW, c.size.dstH)));
}

// For every N up to the last instance: exactly 16N at ratio N, one pixel short
// of it (the generic body) and a ratio just above N - 1.
std::vector<RouteCase> windowBoundaryCases() {
  std::vector<RouteCase> cases;
  vrel_test::appendWindowBoundaries(cases, Engine::kWindowedBodies, 40, 30);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TrueAreaRoute,
    ::testing::Values(RouteCase{{32, 40, 16, 30}, 2}, RouteCase{{31, 40, 16, 30}, 0},
                      RouteCase{{48, 30, 16, 20}, 3}, RouteCase{{66, 30, 21, 20}, 4},
                      RouteCase{{80, 30, 16, 20}, 5}, RouteCase{{240, 30, 16, 20}, 15},
                      RouteCase{{241, 30, 16, 20}, 0}, RouteCase{{64, 64, 64, 40}, 2},
                      RouteCase{{1024, 1024, 69, 69}, 15},
                      RouteCase{{1024, 1024, 68, 68}, 0}, RouteCase{{256, 40, 16, 30}, 0},
                      RouteCase{{99, 9, 33, 5}, 3}, RouteCase{{100, 9, 33, 5}, 4},
                      RouteCase{{32, 3, 512, 2}, 2}, RouteCase{{33, 3, 512, 2}, 2},
                      // Width ratios in (1, 2] at instance 2, on either side of the
                      // rules of its body for them: a face's paste ratio, the
                      // narrowest source row, a height ratio of 2 and above 2, a
                      // footprint of at most 1/8 pixel.
                      RouteCase{{512, 40, 488, 30}, 2}, RouteCase{{32, 9, 17, 5}, 2},
                      RouteCase{{100, 20, 98, 10}, 2}, RouteCase{{100, 21, 98, 10}, 2},
                      RouteCase{{100, 3, 99, 25}, 2}));

INSTANTIATE_TEST_SUITE_P(WindowBoundaries, TrueAreaRoute,
                         ::testing::ValuesIn(windowBoundaryCases()));

// A direct call of the windowed dispatcher gives the generic body wherever no
// instance serves: a row shorter than 16 * N at any N, and a wide enough row
// with N >= 16 (exactly 16, and far above).
TEST(TrueAreaWindowDispatch, NarrowRowsAndRatiosWithoutAnInstanceGiveTheGenericBody) {
  for (const SizePair s : {SizePair{16, 1, 1, 1}, SizePair{1000, 4, 10, 3},
                           SizePair{256, 2, 16, 1}, SizePair{4096, 2, 16, 1},
                           SizePair{271, 5, 17, 2}}) {
    const TestImage src = source(s);
    EXPECT_TRUE(vrel_test::samePixels(run(&Engine::resizeScaleXDispatch<true>, src, s.dstW, s.dstH),
                                      run(kGeneric, src, s.dstW, s.dstH)))
        << s;
  }
}

// ---- direct calls of the instances ------------------------------------------

struct InstanceCase {
  int n;
  SizePair size;
};

std::ostream& operator<<(std::ostream& os, const InstanceCase& c) {
  return os << "N " << c.n << " " << c.size;
}

// Each case through instance N on a page-guarded source, against the generic
// body.
::testing::AssertionResult instancesWriteTheGenericBytes(const std::vector<InstanceCase>& cases) {
  return vrel_test::sameOutputs(
      cases,
      [](const InstanceCase& c) {
        return vrel_test::runGuarded(windowedInstance(c.n), source(c.size), c.size.dstW,
                                     c.size.dstH);
      },
      [](const InstanceCase& c) {
        return run(kGeneric, source(c.size), c.size.dstW, c.size.dstH, c.size.dstW * 3 + 5);
      });
}

// For every instance, output widths of every remainder modulo 8 (up to seven
// tail columns) at ratios up to N, exactly N on the narrowest row, and a
// ratio just above N - 1, with the height reduced, kept, enlarged, and reduced to one
// row or enlarged from one.
TEST(TrueAreaWindowedInstance, EveryGroupRemainderAndHeightGivesTheGenericBytes) {
  std::vector<InstanceCase> cases;
  const SizePair heights[] = {{0, 11, 0, 4}, {0, 5, 0, 5}, {0, 3, 0, 40}, {0, 9, 0, 1},
                              {0, 1, 0, 6}};
  for (int n = 2; n <= 15; ++n) {
    for (int tail = 0; tail < 8; ++tail) {
      const int dstW = 16 + tail + 8 * (n % 3);
      const SizePair h = heights[(n + tail) % 5];
      cases.push_back({n, {n * dstW - tail, h.srcH, dstW, h.dstH}});
    }
    cases.push_back({n, {16 * n, 7, 16, 3}});               // the narrowest row, ratio N
    cases.push_back({n, {33 * (n - 1) + 1, 7, 33, 3}});     // ratio just above N - 1
  }
  cases.push_back({2, {33, 6, 33, 5}});   // the width kept
  cases.push_back({2, {40, 6, 640, 5}});  // the width enlarged sixteen-fold
  cases.push_back({2, {40, 9, 23, 140}});
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// Footprints that single-precision rounding gives one whole pixel more than
// floor(scale), on either axis: the windowed body counts it as the generic
// body does, so white stays white.
TEST(TrueAreaWindowedInstance, ExtraWholePixelCountsAsInTheGenericBody) {
  const std::vector<InstanceCase> cases = {{2, {8191, 2, 4096, 1}}, {2, {100, 4141, 50, 4142}}};
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
  for (const InstanceCase& c : cases) {
    TestImage white(c.size.srcW, c.size.srcH, 3, 0, 0);
    white.fill(255);
    const TestImage dst = run(windowedInstance(c.n), white, c.size.dstW, c.size.dstH);
    for (uint8_t v : dst.pixels()) ASSERT_GE(v, 240) << c;
  }
}

// A direct call on a row narrower than the window of 16 * ceil(N / 2) pixels,
// which the dispatcher never makes, runs the generic body: its windows would
// start before the row. The source holds exactly its rows, so the sanitizer
// build reports any read before the first pixel. For every instance: one
// pixel short of the window onto one group and onto a group and a tail, and
// the narrowest row onto an enlarged width.
TEST(TrueAreaWindowedInstance, RowsNarrowerThanTheWindowGiveTheGenericBytes) {
  std::vector<InstanceCase> cases;
  for (int n = 1; n <= Engine::kWindowedBodies; ++n) {
    const int window = 16 * ((n + 1) / 2);
    cases.push_back({n, {window - 1, 5, 8, 3}});
    cases.push_back({n, {window - 1, 4, 13, 6}});
    cases.push_back({n, {window / 2, 3, 40, 2}});
  }
  EXPECT_TRUE(vrel_test::sameOutputs(
      cases,
      [](const InstanceCase& c) {
        return run(windowedInstance(c.n), source(c.size), c.size.dstW, c.size.dstH,
                   c.size.dstW * 3 + 5);
      },
      [](const InstanceCase& c) {
        return run(kGeneric, source(c.size), c.size.dstW, c.size.dstH);
      }));
}

TEST(TrueAreaWindowedInstance, OneIsTheBodyOfTwo) {
  for (const SizePair s : {SizePair{40, 9, 23, 5}, SizePair{32, 4, 300, 3}, SizePair{64, 9, 61, 9}}) {
    const TestImage src = source(s);
    EXPECT_TRUE(vrel_test::samePixels(run(windowedInstance(1), src, s.dstW, s.dstH),
                                      run(windowedInstance(2), src, s.dstW, s.dstH)))
        << s;
  }
}

// ---- instances 1 and 2 at width ratios in (1, 2] ----------------------------

struct NearOneRule {
  SizePair size;
  bool serves;
};

std::ostream& operator<<(std::ostream& os, const NearOneRule& c) { return os << c.size; }

// Instances 1 and 2 run their body for width ratios in (1, 2] when the height
// ratio is at most 2, the source row holds at least 32 pixels (as every row
// that the dispatcher sends instance 2) and the footprint covers more than
// 1/8 of a source pixel (the reciprocal area below 2^31).
TEST(TrueAreaNearOne, RuleOnEitherSideOfEachLimit) {
  const NearOneRule rules[] = {
      {{1024, 1024, 976, 976}, true},                               // a face's paste ratio
      {{64, 9, 64, 5}, false},   {{65, 9, 64, 5}, true},            // width ratio 1 and above
      {{96, 9, 48, 5}, true},    {{97, 9, 48, 5}, false},           // 2 and above
      {{100, 20, 98, 10}, true}, {{100, 21, 98, 10}, false},        // height ratio 2
      {{32, 9, 16, 5}, true},    {{31, 9, 16, 5}, false},           // 32 source pixels
      {{100, 3, 99, 24}, true},  {{100, 3, 99, 25}, false},         // 1/8 of a pixel
      {{100, 1, 99, 8}, true},   {{100, 1, 99, 9}, false}};         // from one row
  for (const NearOneRule& c : rules) EXPECT_EQ(c.serves, nearOneServes(c.size)) << c;
}

// Instances 1 and 2 against the generic body on inputs their body for width
// ratios in (1, 2] serves, each on a page-guarded source with padded rows:
// output widths of every remainder modulo its 16-column groups, each at a
// ratio just above 1, about 1.07, 1.25 (one 64-byte window for each group up
// to there), 1.3 (one window per 16 values), just below 2 and exactly 2, with
// the height reduced, halved, kept, enlarged, reduced to one row and enlarged
// from one; then long rows just above 1 and at a face's paste ratio, the
// narrowest rows (windows pulled back to the row's end) and a tall image.
TEST(TrueAreaNearOne, WritesTheGenericBytes) {
  std::vector<InstanceCase> cases;
  const SizePair heights[] = {{0, 11, 0, 6}, {0, 10, 0, 5}, {0, 5, 0, 5},
                              {0, 3, 0, 20}, {0, 2, 0, 1},  {0, 1, 0, 7}};
  int next = 0;
  for (int tail = 0; tail < 16; ++tail) {
    const int dstW = 48 + tail;
    for (const int srcW : {dstW + 1, dstW + dstW / 16 + 1, dstW * 5 / 4, dstW * 13 / 10,
                           2 * dstW - 1, 2 * dstW}) {
      const SizePair h = heights[next % 6];
      cases.push_back({1 + next++ % 2, {srcW, h.srcH, dstW, h.dstH}});
    }
  }
  for (const SizePair s : {SizePair{2001, 3, 2000, 2}, SizePair{1024, 6, 976, 5},
                           SizePair{32, 5, 16, 3}, SizePair{32, 4, 31, 3},
                           SizePair{33, 5, 17, 3}, SizePair{48, 801, 47, 401}}) {
    cases.push_back({2, s});
  }
  for (const InstanceCase& c : cases) ASSERT_TRUE(nearOneServes(c.size)) << c;
  EXPECT_TRUE(instancesWriteTheGenericBytes(cases));
}

// White sources: rounding each partial term up makes the sums exceed 255 times
// the area, and the output is clamped at 255 as in the generic body.
TEST(TrueAreaNearOne, BrightSourcesAreClampedAsInTheGenericBody) {
  for (const SizePair s : {SizePair{1024, 6, 976, 5}, SizePair{65, 3, 64, 20},
                           SizePair{99, 11, 50, 6}}) {
    TestImage white(s.srcW, s.srcH, 3, 0, 0);
    white.fill(255);
    EXPECT_TRUE(vrel_test::samePixels(run(windowedInstance(2), white, s.dstW, s.dstH),
                                      run(kGeneric, white, s.dstW, s.dstH)))
        << s;
  }
}

// Through the area front, top-down and bottom-up images (negative strides on
// either side or both) give the generic body's bytes of the top-down call.
TEST(TrueAreaNearOne, NegativeStridesThroughTheFrontWriteTheGenericBytes) {
  for (const SizePair s : {SizePair{1024, 6, 976, 5}, SizePair{50, 7, 33, 4},
                           SizePair{43, 5, 22, 3}}) {
    const TestImage src = source(s);
    const TestImage expected = run(kGeneric, src, s.dstW, s.dstH);
    for (const auto& [srcBottomUp, dstBottomUp] : std::vector<std::pair<bool, bool>>{
             {false, false}, {true, false}, {false, true}, {true, true}}) {
      TestImage out(s.dstW, s.dstH, 3, s.dstW * 3 + 2);
      ASSERT_EQ(0, areaFront(srcBottomUp ? src.row(s.srcH - 1) : src.data(),
                             dstBottomUp ? out.row(s.dstH - 1) : out.data(), s.srcW, s.srcH,
                             s.dstW, s.dstH, srcBottomUp ? -src.stride() : src.stride(),
                             dstBottomUp ? -out.stride() : out.stride()));
      EXPECT_TRUE(vrel_test::samePixels(out, expected)) << s << " " << srcBottomUp << dstBottomUp;
      EXPECT_TRUE(out.outsideUntouched());
    }
  }
}

// ---- window bases and lookup bytes --------------------------------------------

struct PlaneGroup {
  int srcW, dstW, blocks;  // blocks: K, window of 16 * K pixels
  int plane;               // -1 lead, -2 tail, k >= 0 whole-pixel plane k
  int group;               // first column of the group
  int32_t base;
  std::vector<uint8_t> lookup;
};

std::ostream& operator<<(std::ostream& os, const PlaneGroup& c) {
  return os << c.srcW << "->" << c.dstW << " plane " << c.plane << " group " << c.group;
}

class TrueAreaLookup : public ::testing::TestWithParam<PlaneGroup> {};

TEST_P(TrueAreaLookup, PlacesTheWindowAndItsLookupBytes) {
  const PlaneGroup c = GetParam();
  ta::TrueAreaAxis columns = ta::buildTrueAreaAxis(c.srcW, c.dstW);
  const ta::TrueAreaWindowLookups lookups(columns, c.srcW - 16 * c.blocks);
  const int32_t* entries = c.plane == -1   ? columns.leadIndex.get()
                           : c.plane == -2 ? columns.tailIndex.get()
                                           : columns.wholeSlot(static_cast<size_t>(c.plane));
  const size_t offset = c.plane >= 0 ? static_cast<size_t>(c.plane) * c.dstW : 0;
  const uint8_t* bytes = (c.plane == -1   ? lookups.lead.get()
                          : c.plane == -2 ? lookups.tail.get()
                                          : lookups.whole.get() + offset) +
                         c.group;
  EXPECT_EQ(c.base, entries[c.group]);
  EXPECT_EQ(c.lookup, std::vector<uint8_t>(bytes, bytes + 8));
}

constexpr uint8_t kNo = ta::kTrueAreaNoTap;

INSTANTIATE_TEST_SUITE_P(
    Examples, TrueAreaLookup,
    ::testing::Values(
        // 48 -> 16: ratio exactly 3, every window of group 8 pulled back to 16.
        PlaneGroup{48, 16, 2, -1, 0, 0, {0, 2, 5, 8, 11, 14, 17, 20}},
        PlaneGroup{48, 16, 2, -2, 8, 16, {11, 14, 17, 20, 23, 26, 29, 31}},
        PlaneGroup{48, 16, 2, 2, 8, 16, {10, 13, 16, 19, 22, 25, 28, 31}},
        // 66 -> 21: a plane whose first tap is not in the group's first column.
        PlaneGroup{66, 21, 2, 2, 0, 2, {0, kNo, kNo, kNo, kNo, kNo, 19, 22}},
        PlaneGroup{66, 21, 2, 2, 8, 34, {kNo, kNo, kNo, kNo, kNo, 9, 12, kNo}},
        // 80 -> 16: three blocks, the bytes reaching into the third.
        PlaneGroup{80, 16, 3, -2, 8, 32, {13, 18, 23, 28, 33, 38, 43, 47}},
        // A group without a tap in the plane (66 -> 21 has no fourth whole
        // pixel anywhere): base 0, every byte the no-tap byte.
        PlaneGroup{66, 21, 2, 3, 8, 0, {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}}));

TEST(TrueAreaLookup, TailColumnsKeepTheirEntriesAndOnlyPlanesWithTapsAreGathered) {
  ta::TrueAreaAxis columns = ta::buildTrueAreaAxis(66, 21);
  const ta::TrueAreaAxis untouched = ta::buildTrueAreaAxis(66, 21);
  const ta::TrueAreaWindowLookups lookups(columns, 66 - 32);
  for (int x = 16; x < 21; ++x) {
    EXPECT_EQ(untouched.leadIndex[x], columns.leadIndex[x]) << x;
    EXPECT_EQ(untouched.tailIndex[x], columns.tailIndex[x]) << x;
    for (size_t k = 0; k < columns.planes; ++k) {
      EXPECT_EQ(untouched.wholeSlot(k)[x], columns.wholeSlot(k)[x]) << x;
    }
  }
  EXPECT_EQ(4u, columns.planes);
  EXPECT_EQ(3u, lookups.gatheredPlanes);
}

// ---- allocation failure ---------------------------------------------------------

// 66 x 5 -> 21 x 3 (N = 4): scale 3.14 gives four whole-pixel planes of the
// columns, 1.67 two of the rows.
TEST(TrueAreaWindowedInstance, FailureAtEachTableWritesNothingAndLeaksNothing) {
  const size_t w = 21, h = 3, i32 = 4, u16 = 2;
  const std::vector<size_t> sizes = {
      w * i32, 4 * w * i32, w * i32, w * u16, w * u16,  // column tables
      w,       4 * w,       w,                          // lookup bytes
      h * i32, 2 * h * i32, h * i32, h * u16, h * u16,  // row tables
      2 * 3 * w * i32, 3 * w * i32};                    // row cache, accumulator
  const TestImage src = source({66, 5, 21, 3});
  vrel_test::expectEachAllocationFailureWritesNothing(windowedInstance(4), src, 21, 3, sizes);
  vrel_test::expectEachAllocationFailureWritesNothing(&Engine::resizeScaleXDispatch<true>, src, 21,
                                                      3, sizes);
}

// The body for width ratios in (1, 2] through instance 2 and through the
// dispatcher: 49 x 5 -> 40 x 3 (width ratio 1.225: one window per group of 16
// columns) and 80 x 5 -> 60 x 3 (1.33: one window per vector of 16 values),
// with two whole-pixel planes in the column and the row tables, groups whose
// whole pixels fill one plane, and four row slots.
TEST(TrueAreaNearOne, FailureAtEachTableWritesNothingAndLeaksNothing) {
  const size_t h = 3, i32 = 4, u16 = 2;
  for (const auto& [size, windows] :
       std::vector<std::pair<SizePair, size_t>>{{{49, 5, 40, 3}, 1}, {{80, 5, 60, 3}, 3}}) {
    const size_t w = static_cast<size_t>(size.dstW), groups = (w + 15) / 16;
    const std::vector<size_t> sizes = {
        w * i32, 2 * w * i32, w * i32, w * u16, w * u16,  // column tables
        groups * windows * i32,                           // window starts
        groups * 3 * 32 * u16,                            // weights, 32 per vector of 16 values
        groups * 3 * (64 + 16),                           // lookup bytes
        h * i32, 2 * h * i32, h * i32, h * u16, h * u16,  // row tables
        4 * 3 * w * u16};                                 // row slots
    const TestImage src = source(size);
    vrel_test::expectEachAllocationFailureWritesNothing(windowedInstance(2), src, size.dstW, 3,
                                                        sizes);
    vrel_test::expectEachAllocationFailureWritesNothing(&Engine::resizeScaleXDispatch<true>, src,
                                                        size.dstW, 3, sizes);
  }
}

}  // namespace
