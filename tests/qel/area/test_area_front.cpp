// The three-channel area front and its chooser: the routing table, checked by
// comparing with each engine called directly, and the front's argument,
// stride, copy and overlap rules.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "area_body.h"
#include "SdkStatus.h"
#include "qel/neon/imgproc/internal/area/resize_area_dispatch_v01.h"
#include "qel/neon/imgproc/resize.h"
#include "support/body_parity.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

using area_test::areaFront;

using vrel_test::TestImage;
namespace rs = qel::neon::imgproc::internal_resize_v01;
namespace nn = qel::neon::imgproc::internal_resize_v00;
using Chooser = rs::AreaDispatch3;
using Flex = rs::ResizeBilinearFlex<unsigned char, 3, 1, 0, false>;
using TrueArea = rs::TrueResizeAreaGeneral<unsigned char, 3, 1, 0, false>;
using TwoThirds = rs::TrueResizeAreaSpecialisation<unsigned char, 3, 1, 0, false, 2, 3>;
using Averaging =
    qel::neon::imgproc::internal_averageUxV_v01::averageUxV_v01<unsigned char, 3, 1, 0, false>;
using PortableArea =
    qel::cpp::imgproc::internal_resize_v00::Resize_v00<unsigned char, 3, 1, qel::InterpMode::AREA,
                                                       float, 0, false>;

using Engine = int (*)(const unsigned char*, unsigned char*, int, int, int, int, int, int);

// The engines with the chooser's signature.
int areaCoefficients(const unsigned char* s, unsigned char* d, int sw, int sh, int dw, int dh,
                     int ss, int ds) {
  // The template argument selects the coefficient rule of the shared bilinear engine. The call
  // gives no status, so the wrapper returns 0 to fit the Engine signature.
  Flex::resizeInternal<rs::AreaCoefficients>(s, d, sw, sh, dw, dh, ss, ds);
  return 0;
}
int averaging(const unsigned char* s, unsigned char* d, int sw, int sh, int dw, int dh, int ss,
              int ds) {
  // This engine takes block sizes instead of a destination size: 40x40 to 20x10 passes 40 / 20 = 2
  // and 40 / 10 = 4. The divisions are integer, so the wrapper only suits sizes that divide
  // exactly on both axes.
  Averaging::averageUxV(s, d, sw, sh, sw / dw, sh / dh, ss, ds, true);
  return 0;
}
int twoThirds(const unsigned char* s, unsigned char* d, int sw, int, int dw, int dh, int ss,
              int ds) {
  // The source height is left unnamed because the engine does not take it. The 2:3 ratio is fixed
  // by the template arguments, so the destination height determines the rows read.
  TwoThirds::resizeInternal(s, d, sw, dw, dh, ss, ds);
  return 0;
}
int trueAreaWindowed(const unsigned char* s, unsigned char* d, int sw, int sh, int dw, int dh,
                     int ss, int ds) {
  // The template flag is the only difference from trueAreaGeneric. Keeping both as separate
  // engines lets the table tell which dispatch the chooser took.
  TrueArea::resizeScaleXDispatch<true>(s, d, sw, sh, dw, dh, ss, ds);
  return 0;
}
int trueAreaGeneric(const unsigned char* s, unsigned char* d, int sw, int sh, int dw, int dh,
                    int ss, int ds) {
  TrueArea::resizeScaleXDispatch<false>(s, d, sw, sh, dw, dh, ss, ds);
  return 0;
}

// Runs one engine into a fresh destination whose stride is four bytes wider than a row. The
// chooser and the engine it is compared with both go through here, so they get the same layout.
TestImage runEngine(Engine engine, const TestImage& src, int dstW, int dstH) {
  return vrel_test::runResize(engine, src, dstW, dstH, dstW * 3 + 4);
}

// One row of the routing table. The chooser must reproduce the bytes of expected, while different
// must not, so a route cannot pass merely because two engines happen to agree at these sizes.
struct Route {
  int srcW, srcH, dstW, dstH;
  std::string name;
  Engine expected;
  // An engine that gives other bytes for these sizes. Every area-mode engine
  // replicates pixels on a whole-factor enlargement except true area, whose
  // per-term rounding loses precision there.
  Engine different;
};

// GoogleTest uses this to print the parameter of a failing case. Without it the struct would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const Route& r) {
  return os << r.srcW << "x" << r.srcH << "->" << r.dstW << "x" << r.dstH << " " << r.name;
}

class AreaChooserRoute : public ::testing::TestWithParam<Route> {};

TEST_P(AreaChooserRoute, GivesTheBytesOfItsEngine) {
  const Route r = GetParam();
  // The seed depends on the destination width, and the source stride is two bytes wider than a
  // row, so an engine that ignored the stride would read shifted rows.
  const TestImage src = TestImage::tight(r.srcW, r.srcH, 3, 100u + r.dstW, r.srcW * 3 + 2);
  const TestImage expected = runEngine(r.expected, src, r.dstW, r.dstH);
  EXPECT_TRUE(vrel_test::samePixels(runEngine(&Chooser::resize, src, r.dstW, r.dstH), expected));
  // This checks the table entry, not the chooser: if both engines gave equal pixels, the
  // comparison above could not show which of them ran. Keep it when adding routes, and pick sizes
  // where the two differ.
  EXPECT_NE(expected.pixels(), runEngine(r.different, src, r.dstW, r.dstH).pixels());
}

// The ratios decide the rows. Equal factors 2, 3 and 4 expect the fixed kernels, while 2 by 3 or 5
// by 5 expects the flexible one. 10 to 15 is 1.5, so coefficients are used. 40 to 20x10 divides
// exactly and is averaged. 30 to 20 is two thirds on both axes, but 30 to 21 is not. With the
// height halved, a twentyfold width (10 to 200) goes to the portable engine, and a sixteenfold one
// (10 to 160) still to true area.
INSTANTIATE_TEST_SUITE_P(
    Table, AreaChooserRoute,
    ::testing::Values(
        Route{10, 10, 20, 20, "nearest 1:2", &nn::NearestFixed3<1, 2>::resize, &trueAreaGeneric},
        Route{10, 10, 30, 30, "nearest 1:3", &nn::NearestFixed3<1, 3>::resize, &trueAreaGeneric},
        Route{10, 10, 40, 40, "nearest 1:4", &nn::NearestFixed3<1, 4>::resize, &trueAreaGeneric},
        Route{10, 10, 20, 30, "flexible nearest", &nn::NearestFlexDispatch3::resize,
              &trueAreaGeneric},
        Route{10, 10, 50, 50, "flexible nearest", &nn::NearestFlexDispatch3::resize,
              &trueAreaGeneric},
        Route{10, 10, 15, 20, "area coefficients", &areaCoefficients,
              &nn::NearestFlexDispatch3::resize},
        Route{10, 10, 10, 17, "area coefficients", &areaCoefficients,
              &nn::NearestFlexDispatch3::resize},
        Route{40, 40, 20, 10, "averaging 2x4", &averaging, &nn::NearestFlexDispatch3::resize},
        Route{40, 40, 40, 10, "averaging 1x4", &averaging, &nn::NearestFlexDispatch3::resize},
        Route{30, 30, 20, 20, "two-thirds true area", &twoThirds, &trueAreaGeneric},
        Route{30, 30, 20, 21, "true area, windowed dispatch", &trueAreaWindowed,
              &PortableArea::resizeAreaShrink},
        Route{1024, 1024, 40, 40, "true area, generic dispatch", &trueAreaGeneric,
              &areaCoefficients},
        Route{10, 100, 200, 50, "portable area", &PortableArea::resizeAreaShrink, &trueAreaGeneric},
        Route{10, 100, 160, 50, "true area at sixteen-fold", &trueAreaWindowed,
              &PortableArea::resizeAreaShrink}));

TEST(AreaChooser, EverySizePairStaysInsideItsImagesWhicheverBodiesRun) {
  // Small and odd sizes through every route: tight sources (reads beyond the
  // last pixel are caught by the sanitizer build), guarded destinations,
  // and the same bytes with the generic bodies forced.
#if defined(__aarch64__)
  const int srcSides[] = {1, 2, 3, 17, 33};
  // The cases are the full product of both lists on both axes, here 5 * 5 * 6 * 6 = 900, so each
  // added side multiplies the run time.
  const int dstSides[] = {1, 2, 5, 16, 31, 90};
#else
  // The longer lists give 7 * 7 * 9 * 9 = 3969 size pairs.
  const int srcSides[] = {1, 2, 3, 5, 17, 33, 40};
  const int dstSides[] = {1, 2, 3, 4, 7, 16, 31, 48, 90};
#endif
  std::vector<vrel_test::SizePair> cases;
  for (int sw : srcSides) {
    for (int sh : srcSides) {
      for (int dw : dstSides) {
        for (int dh : dstSides) cases.push_back({sw, sh, dw, dh});
      }
    }
  }
  EXPECT_TRUE(vrel_test::sameAsGenericBodies(cases, [](const vrel_test::SizePair& c) {
    // The source heights stay below 64, so srcW * 64 + srcH gives each source size its own seed.
    // The odd extra byte of stride keeps the rows from lying back to back.
    const TestImage src = TestImage::tight(
        c.srcW, c.srcH, 3, static_cast<uint32_t>(c.srcW * 64 + c.srcH), c.srcW * 3 + 1);
    return runEngine(&Chooser::resize, src, c.dstW, c.dstH);
  }));
}

TEST(AreaChooser, EqualSizesEndAtTheFlexibleNearestCopy) {
  const TestImage src = TestImage::tight(21, 9, 3, 4);
  EXPECT_EQ(src.pixels(), runEngine(&Chooser::resize, src, 21, 9).pixels());
}

// Front rules.
TEST(AreaFront, RefusesNullPointersAndEmptySides) {
  // Each call below breaks one argument and keeps the others valid, so a refusal can only come
  // from that one.
  const TestImage src = TestImage::tight(10, 10, 3, 1);
  TestImage dst(20, 20, 3);
  EXPECT_EQ(SDK_INVALID_ARGUMENT_ERR, areaFront(nullptr, dst.data(), 10, 10, 20, 20, 0, 0));
  EXPECT_EQ(SDK_INVALID_ARGUMENT_ERR, areaFront(src.data(), nullptr, 10, 10, 20, 20, 0, 0));
  EXPECT_EQ(SDK_INVALID_ARGUMENT_ERR, areaFront(src.data(), dst.data(), 0, 10, 20, 20, 0, 0));
  EXPECT_EQ(SDK_INVALID_ARGUMENT_ERR, areaFront(src.data(), dst.data(), 10, 10, 20, -1, 0, 0));
  // A refused call must not have written anything: the destination still holds the guard value it
  // was created with.
  for (uint8_t v : dst.pixels()) ASSERT_EQ(vrel_test::kGuard, v);
}

TEST(AreaFront, EqualSizesCopyAndRefuseShortStrides) {
  const TestImage src = TestImage::tight(10, 10, 3, 2);
  // The rows are 30 bytes and the stride is 40, so ten padding bytes follow each row. The copy has
  // to step by the stride and leave that padding alone.
  TestImage dst(10, 10, 3, 40);
  EXPECT_EQ(SDK_SUCCESS, areaFront(src.data(), dst.data(), 10, 10, 10, 10, 0, 40));
  EXPECT_EQ(src.pixels(), dst.pixels());
  EXPECT_TRUE(dst.outsideUntouched());

  // A source stride of 29 is one byte short of a 10-pixel row of three channels. The destination
  // stride of 30 is just enough, so the source stride alone causes the refusal.
  TestImage untouched(10, 10, 3);
  EXPECT_EQ(SDK_INVALID_ARGUMENT_ERR,
            areaFront(src.data(), untouched.data(), 10, 10, 10, 10, 29, 30));
  for (uint8_t v : untouched.pixels()) ASSERT_EQ(vrel_test::kGuard, v);
}

TEST(AreaFront, InPlaceWiderStrideMovesRowsFromTheLast) {
  // The buffer has room for ten rows at the wider stride of 40, although the packed image fills
  // only its first 300 bytes.
  std::vector<uint8_t> buffer(10 * 40, 0);
  TestImage reference(10, 10, 3, 0, 0);
  reference.fillRandom(3);
  std::memcpy(buffer.data(), reference.data(), 300);
  // Row y moves from byte 30y to byte 40y. Row 1 lands on bytes 40 to 69 while row 2 still waits
  // at 60 to 89, so going from the first row would destroy rows not yet read. From the last, row 9
  // goes to byte 360, past all the source data.
  EXPECT_EQ(SDK_SUCCESS, areaFront(buffer.data(), buffer.data(), 10, 10, 10, 10, 30, 40));
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(0, std::memcmp(reference.row(y), buffer.data() + 40 * y, 30)) << "row " << y;
  }
  // With the same pointer and equal strides each row is already in place, so the whole buffer,
  // padding included, must stay as it was.
  const std::vector<uint8_t> before = buffer;
  EXPECT_EQ(SDK_SUCCESS, areaFront(buffer.data(), buffer.data(), 10, 10, 10, 10, 40, 40));
  EXPECT_EQ(before, buffer);
}

TEST(AreaFront, ZeroStrideIsPackedAndNegativeStrideIsBottomUp) {
  const TestImage src = TestImage::tight(23, 17, 3, 5);
  TestImage packed(11, 8, 3);
  ASSERT_EQ(SDK_SUCCESS, areaFront(src.data(), packed.data(), 23, 17, 11, 8, 0, 0));
  TestImage explicitStride(11, 8, 3);
  // 69 and 33 are the packed row sizes, 23 * 3 and 11 * 3, so this call must match the one that
  // passes zeros.
  ASSERT_EQ(SDK_SUCCESS, areaFront(src.data(), explicitStride.data(), 23, 17, 11, 8, 69, 33));
  EXPECT_EQ(packed.pixels(), explicitStride.pixels());

  // A pointer to the last row with a negative stride reads and writes the
  // rows in ascending memory order from the lowest row, so every combination
  // leaves the memory contents of the top-down call.
  for (const auto& [srcBottomUp, dstBottomUp] :
       std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, true}}) {
    // Rows 16 and 7 are the last rows of the 17-row source and the 8-row destination. The pair
    // with neither side bottom-up is the explicit-stride call above.
    TestImage out(11, 8, 3);
    ASSERT_EQ(SDK_SUCCESS, areaFront(srcBottomUp ? src.row(16) : src.data(),
                                     dstBottomUp ? out.row(7) : out.data(), 23, 17, 11, 8,
                                     srcBottomUp ? -69 : 69, dstBottomUp ? -33 : 33));
    EXPECT_EQ(packed.pixels(), out.pixels()) << srcBottomUp << dstBottomUp;
    EXPECT_TRUE(out.outsideUntouched());
  }
}

TEST(AreaFront, OverlappingDestinationReadsASeparateCopy) {
  // The sizes cover a reduction on both axes, an equal-size copy and a reduction with different
  // ratios, since each may handle overlap on its own path.
  for (const auto& [dw, dh] : std::vector<std::pair<int, int>>{{7, 5}, {30, 22}, {20, 10}}) {
    TestImage shared(30, 22, 3, 0, 0);
    shared.fillRandom(8);
    const TestImage copy = shared;
    TestImage expected(dw, dh, 3);
    // The expected bytes come from a run whose images do not overlap.
    ASSERT_EQ(SDK_SUCCESS, areaFront(copy.data(), expected.data(), 30, 22, dw, dh, 0, 0));
    std::vector<uint8_t> buffer(static_cast<size_t>(30 * 22 * 3) +
                                static_cast<size_t>(dw * dh * 3));
    std::memcpy(buffer.data(), copy.data(), 30 * 22 * 3);
    // The destination starts 45 bytes in, the middle of the first 90-byte source row, so writing
    // would overwrite source pixels still to be read. The buffer is the sum of both image sizes,
    // which leaves room for the shifted output.
    ASSERT_EQ(SDK_SUCCESS, areaFront(buffer.data(), buffer.data() + 45, 30, 22, dw, dh, 0, 0));
    EXPECT_EQ(0, std::memcmp(expected.data(), buffer.data() + 45, static_cast<size_t>(dw * dh * 3)))
        << dw << "x" << dh;
  }
}

}  // namespace
