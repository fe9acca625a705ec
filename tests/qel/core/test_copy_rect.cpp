// The overlap-safe rectangle copy in its three forms: every overlap case of
// the different-pointer copy (row orders and the scratch copy) against a copy
// staged through a separate buffer, with every byte outside the destination
// rows checked; the same-pointer stride changes of the offset copy; and the
// bounds of the checked crop.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>
#include <vector>

#include "SdkStatus.h"
#include "qel/cpp/memory/copyRect.h"
#include "qel/cpp/memory/internal/copyRect_v00.h"
#include "qel/cpp/memory/internal/copyRect_v01.h"
#include "support/test_bytes.h"

namespace {

namespace v00 = qel::cpp::memory::internal_copyRect_v00;
namespace v01 = qel::cpp::memory::internal_copyRect_v01;

using vrel_test::kGuard;
using vrel_test::noise;

struct Layout {
  const char* name;
  int srcOffset, dstOffset;  // start of each rectangle inside one arena
  int rowBytes, rows, srcStride, dstStride;
};

std::ostream& operator<<(std::ostream& os, const Layout& l) { return os << l.name; }

// The expected arena: the source rows read before anything is written, then
// written at the destination rows; all other bytes unchanged.
std::vector<uint8_t> stagedCopy(const std::vector<uint8_t>& arena, const Layout& l) {
  std::vector<uint8_t> rows;
  for (int i = 0; i < l.rows; ++i) {
    const uint8_t* row = arena.data() + l.srcOffset + i * l.srcStride;
    rows.insert(rows.end(), row, row + l.rowBytes);
  }
  std::vector<uint8_t> out = arena;
  for (int i = 0; i < l.rows; ++i) {
    std::memcpy(out.data() + l.dstOffset + i * l.dstStride, &rows[i * l.rowBytes], l.rowBytes);
  }
  return out;
}

class DifferentPointerCopy : public ::testing::TestWithParam<Layout> {};

TEST_P(DifferentPointerCopy, EqualsACopyStagedThroughASeparateBuffer) {
  const Layout& l = GetParam();
  std::vector<uint8_t> arena = noise(4096, 1);
  const std::vector<uint8_t> expected = stagedCopy(arena, l);
  v00::Core<unsigned char>::copyRectDifferentPtr(arena.data() + l.srcOffset,
                                                 arena.data() + l.dstOffset, l.rowBytes, l.rows,
                                                 l.srcStride, l.dstStride);
  EXPECT_EQ(arena, expected);
}

INSTANTIATE_TEST_SUITE_P(
    OverlapCases, DifferentPointerCopy,
    ::testing::Values(
        Layout{"SeparatePacked", 0, 2000, 30, 10, 30, 30},
        Layout{"SeparateStrided", 0, 2000, 30, 10, 41, 33},
        Layout{"PackedShiftLeft", 100, 99, 30, 10, 30, 30},
        Layout{"PackedShiftRight", 100, 131, 30, 10, 30, 30},
        // Moving a rectangle one byte left inside the same rows.
        Layout{"OneByteLeft", 1001, 1000, 20, 12, 50, 50},
        Layout{"OneByteRight", 1000, 1001, 20, 12, 50, 50},
        Layout{"RowsUp", 1000, 900, 20, 12, 50, 50},
        Layout{"BelowCloserRows", 1000, 990, 20, 12, 60, 40},
        Layout{"AboveWiderRows", 1000, 1010, 20, 12, 40, 60},
        // No row order is safe: the scratch copy.
        Layout{"BelowWiderRows", 1000, 990, 20, 12, 40, 60},
        Layout{"AboveCloserRows", 1000, 1010, 20, 12, 60, 40},
        Layout{"AboveCloserRowsFarApart", 1000, 1030, 25, 20, 70, 35},
        Layout{"SingleRowOverlap", 500, 505, 40, 1, 40, 90}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(CopyRect, NoRowsCopyNothing) {
  std::vector<uint8_t> arena = noise(512, 2);
  const std::vector<uint8_t> before = arena;
  for (int rows : {0, -3}) {
    v00::Core<unsigned char>::copyRectDifferentPtr(arena.data(), arena.data() + 100, 10, rows, 10,
                                                   10);
    v01::copyRect_v01<unsigned char, false, v01::ByteCore>(arena.data(), arena.data(), 10, 10, 20,
                                                           10, rows, 0, 0, 0, 0);
  }
  EXPECT_EQ(arena, before);
}

struct InPlaceCase {
  const char* name;
  int rowBytes, rows, srcStride, dstStride;
};

class SameStartCopy : public ::testing::TestWithParam<InPlaceCase> {};

// Same start with different strides moves the rows in the safe order:
// expanding packed rows into wider ones goes last row first.
TEST_P(SameStartCopy, MovesRowsInTheSafeOrder) {
  const InPlaceCase& c = GetParam();
  std::vector<uint8_t> arena = noise(2048, 3);
  const Layout l{c.name, 64, 64, c.rowBytes, c.rows, c.srcStride, c.dstStride};
  const std::vector<uint8_t> expected = stagedCopy(arena, l);
  v01::copyBytes(arena.data() + 64, arena.data() + 64, c.rowBytes, c.rows, c.srcStride,
                 c.dstStride);
  EXPECT_EQ(arena, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Strides, SameStartCopy,
    ::testing::Values(InPlaceCase{"ExpandPacked", 24, 20, 24, 40},
                      InPlaceCase{"CompactToPacked", 24, 20, 40, 24},
                      InPlaceCase{"SameStride", 24, 20, 40, 40}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return std::string(info.param.name); });

TEST(CopyRect, OffsetCopyStartsAtTheByteAndRowOffsets) {
  const std::vector<uint8_t> src = noise(10 * 16, 4);  // 10 rows of 16 bytes
  std::vector<uint8_t> dst(12 * 20, kGuard);
  v01::copyRect_v01<unsigned char, false, v01::ByteCore>(src.data(), dst.data(), 5, 16, 20, 5, 3,
                                                         4, 2, 7, 1);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = y >= 1 && y < 4 && x >= 7 && x < 12;
      const uint8_t want = inside ? src[(y - 1 + 2) * 16 + (x - 7 + 4)] : kGuard;
      ASSERT_EQ(dst[y * 20 + x], want) << x << "," << y;
    }
  }
}

struct CropCase {
  int srcRowBytes, srcHeight, rectX, rectY, rectWidth, rectHeight;
  int status;
};

class CheckedCrop : public ::testing::TestWithParam<CropCase> {};

TEST_P(CheckedCrop, AcceptsOnlyRectanglesInsideTheSource) {
  const CropCase& c = GetParam();
  const std::vector<uint8_t> src = noise(64 * 16, 5);  // at most 64 bytes x 16 rows are read
  std::vector<uint8_t> dst(64 * 16 + 16, kGuard);
  const int status = qel::cpp::memory::copyRect_v01(src.data(), dst.data(), c.srcRowBytes,
                                                    c.srcHeight, c.rectX, c.rectY, c.rectWidth,
                                                    c.rectHeight);
  ASSERT_EQ(status, c.status);
  if (status != SDK_SUCCESS) {
    EXPECT_EQ(dst, std::vector<uint8_t>(dst.size(), kGuard));
    return;
  }
  for (int y = 0; y < c.rectHeight; ++y) {
    for (int x = 0; x < c.rectWidth; ++x) {
      ASSERT_EQ(dst[y * c.rectWidth + x], src[(c.rectY + y) * c.srcRowBytes + c.rectX + x]);
    }
  }
  EXPECT_TRUE(std::all_of(dst.begin() + c.rectWidth * c.rectHeight, dst.end(),
                          [](uint8_t b) { return b == kGuard; }));
}

constexpr int kOk = SDK_SUCCESS;
constexpr int kBad = SDK_INVALID_ARGUMENT_ERR;
INSTANTIATE_TEST_SUITE_P(
    Bounds, CheckedCrop,
    ::testing::Values(CropCase{64, 16, 0, 0, 64, 16, kOk},     // the whole source
                      CropCase{64, 16, 24, 3, 40, 13, kOk},    // right and bottom edges exactly
                      CropCase{64, 16, 25, 3, 40, 13, kBad},   // one byte past the right edge
                      CropCase{64, 16, 24, 4, 40, 13, kBad},   // one row past the bottom
                      CropCase{64, 16, 63, 15, 1, 1, kOk},
                      CropCase{64, 16, 64, 0, 1, 1, kBad},     // start outside
                      CropCase{64, 16, -1, 0, 1, 1, kBad},
                      CropCase{64, 16, 0, -1, 1, 1, kBad},
                      CropCase{64, 16, 0, 0, 65, 1, kBad},     // wider than the source
                      CropCase{64, 16, 0, 0, 1, 17, kBad},
                      CropCase{64, 16, 0, 0, 0, 1, kBad},      // empty rectangle
                      CropCase{64, 16, 0, 0, 1, 0, kBad},
                      CropCase{0, 16, 0, 0, 1, 1, kBad},
                      CropCase{64, 0, 0, 0, 1, 1, kBad},
                      // rectX + rectWidth overflows int: refused, nothing read.
                      CropCase{INT_MAX, 1, INT_MAX - 1, 0, 2, 1, kBad},
                      CropCase{64, INT_MAX, 0, INT_MAX - 1, 1, 2, kBad}));

TEST(CheckedCropNull, RefusesNullPointers) {
  std::vector<uint8_t> buffer(16, 1);
  EXPECT_EQ(qel::cpp::memory::copyRect_v01(nullptr, buffer.data(), 4, 4, 0, 0, 2, 2), kBad);
  EXPECT_EQ(qel::cpp::memory::copyRect_v01(buffer.data(), nullptr, 4, 4, 0, 0, 2, 2), kBad);
}

}  // namespace
