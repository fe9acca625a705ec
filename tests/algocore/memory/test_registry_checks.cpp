// Bounds and overlap checks of the memory trace registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ALGOGalloc.h"
#include "RegistryFixture.h"

using tesk::AlgorithmMemory;

namespace {

using vrel_test::formatText;

// The registry's check functions are called directly with addresses in and around one recorded
// block. A table row supplies the pointer position, offset and size; the helpers turn it into a
// real pointer and the expected log text, and the test compares both the returned verdict and the
// log. The copy check accepts pointers into the middle of a block and lets unknown memory pass,
// whereas mapCheck insists on the start of a recorded block. This constant is -4 in the unsigned
// offset type, so adding it to an address wraps around to four bytes below.
constexpr unsigned long kMinusFour = static_cast<unsigned long>(-4);

// One 64-byte block recorded for the test's duration; a second array that is
// never recorded stands for untraced memory.
class RegistryChecks : public TracedRegistry {
 protected:
  // The record is entered after the base set-up, which initialises the trace. mapInsert returns
  // the bytes recorded, so 64 confirms that the block is in the registry.
  void SetUp() override {
    TracedRegistry::SetUp();
    ASSERT_EQ(AlgorithmMemory::mapInsert(mBlock, sizeof(mBlock), 0, "blk.cpp", 3), 64u);
  }
  // The block's record has to be removed first, because the base TearDown expects an empty
  // registry.
  void TearDown() override {
    AlgorithmMemory::mapDelete(mBlock, "blk.cpp", 4);
    TracedRegistry::TearDown();
  }
  alignas(64) unsigned char mBlock[64] = {};
  // With these sizes and alignments the array starts right at the end address of mBlock, so its
  // pointer also shows that the end of a block does not belong to it.
  alignas(64) unsigned char mUntraced[64] = {};
};

// The error line a bounds check writes: none, or one of the registry's
// formats filled with the case and, for the copy check's sides, the bytes
// outside the block.
enum class BoundsLine {
  None,
  NullAddress,
  NotInMap,
  // The two Copy values belong to checkMemcpyAddr and name the side on which the range leaves the
  // block.
  CopyLeft,
  CopyRight,
  // The two Outside values belong to mapCheck: the first means the start is already outside, the
  // second that the start is inside but the range runs past the end.
  PointOutside,
  SpanOutside
};

// One row serves both checks. The range starts at the pointer plus offset * elementSize and runs
// for size bytes.
struct BoundsCase {
  const char* name;
  int where;  // byte position of the pointer in the block; -1 null, -2 untraced memory
  unsigned long offset;
  unsigned long elementSize;
  unsigned long size;
  bool pass;
  BoundsLine line;
  unsigned long long outside;  // bytes short (CopyLeft) or over (CopyRight)
};

class MemcpyAddrCheck : public RegistryChecks, public ::testing::WithParamInterface<BoundsCase> {
 protected:
  void* pointer(int where) {
    if (where == -1) return nullptr;
    if (where == -2) return mUntraced;
    return mBlock + where;
  }

  // Rebuilds the line from the row. The formats differ in argument order: the copy forms begin
  // with file and line, the mapCheck forms end with them, so each case needs its own call.
  std::string expectedLine(const BoundsCase& c, const char* file, int line) {
    const unsigned long long begin = traceAddress(mBlock);
    const unsigned long long end = traceAddress(mBlock + sizeof(mBlock));
    const unsigned long long at = traceAddress(pointer(c.where));
    // The formats print the element size as a signed long, so it is converted once here.
    const long elementSize = static_cast<long>(c.elementSize);
    switch (c.line) {
      case BoundsLine::NullAddress:
        return tesk::kNullAddressLine;
      case BoundsLine::NotInMap:
        return formatText(tesk::kNotInMapFormat, pointer(c.where));
      case BoundsLine::CopyLeft:
        // The left form has no request size and puts the missing bytes before the element size. A
        // wrapped offset such as kMinusFour is printed as its large unsigned value.
        return formatText(tesk::kCopyCheckLeftFormat, file, line, begin, end, at,
                          static_cast<unsigned long long>(c.offset), c.outside, elementSize);
      case BoundsLine::CopyRight:
        return formatText(tesk::kCopyCheckRightFormat, file, line, begin, end, at, c.offset,
                          elementSize, c.size, c.outside);
      case BoundsLine::PointOutside:
        return formatText(tesk::kMapCheckPointOutsideFormat, begin, end, at, c.offset, elementSize,
                          file, line);
      case BoundsLine::SpanOutside:
        return formatText(tesk::kMapCheckSpanOutsideFormat, begin, end, at, c.offset, elementSize,
                          c.size, file, line);
      case BoundsLine::None:
        break;
    }
    return "";
  }

  // Nothing logged for no line; otherwise that single line.
  void expectLogged(const BoundsCase& c, const char* file, int line) {
    if (c.line == BoundsLine::None) {
      EXPECT_EQ(log.size(), 0u);
    } else {
      // One line exactly: a failed check must not report the same range for both sides.
      EXPECT_EQ(log.size(), 1u);
      EXPECT_TRUE(log.anyLineEndsWith(expectedLine(c, file, line)))
          << (log.size() ? log.lines()[0] : std::string());
    }
  }
};

TEST_P(MemcpyAddrCheck, Table) {
  const BoundsCase& c = GetParam();
  EXPECT_EQ(AlgorithmMemory::checkMemcpyAddr(pointer(c.where), c.offset, c.elementSize, c.size,
                                             "copy.cpp", 9),
            c.pass);
  expectLogged(c, "copy.cpp", 9);
}

// A range may end exactly at the block's end: 16 + 48 = 64 passes, 16 + 49 = 65 is one byte over.
// ElementOffsetOver gives 4 * 4 + 52 = 68, four over. A start at 64 passes with size 0, but a
// start at 70 fails by 6 even with nothing to copy. Untraced memory passes at any size because
// there is no record to measure it against.
INSTANTIATE_TEST_SUITE_P(
    Registry, MemcpyAddrCheck,
    ::testing::Values(
        BoundsCase{"InsidePointerFits", 16, 0, 1, 48, true, BoundsLine::None, 0},
        BoundsCase{"InsidePointerOneOver", 16, 0, 1, 49, false, BoundsLine::CopyRight, 1},
        BoundsCase{"ElementOffsetFits", 0, 4, 4, 48, true, BoundsLine::None, 0},
        BoundsCase{"ElementOffsetOver", 0, 4, 4, 52, false, BoundsLine::CopyRight, 4},
        BoundsCase{"AtEndWithNothing", 0, 4, 16, 0, true, BoundsLine::None, 0},
        BoundsCase{"AtEndWithOne", 0, 4, 16, 1, false, BoundsLine::CopyRight, 1},
        BoundsCase{"PastEnd", 0, 70, 1, 0, false, BoundsLine::CopyRight, 6},
        BoundsCase{"BeforeBegin", 0, kMinusFour, 1, 4, false, BoundsLine::CopyLeft, 4},
        BoundsCase{"UntracedMemory", -2, 0, 1, 1000, true, BoundsLine::None, 0},
        BoundsCase{"NullPointer", -1, 0, 1, 1, false, BoundsLine::NullAddress, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Inherits the pointer and line helpers; a separate class is needed so that it can have its own
// table.
class MapCheck : public MemcpyAddrCheck {};

TEST_P(MapCheck, Table) {
  const BoundsCase& c = GetParam();
  EXPECT_EQ(AlgorithmMemory::mapCheck(pointer(c.where), c.offset, c.elementSize, c.size,
                                      "get.cpp", 8),
            c.pass);
  expectLogged(c, "get.cpp", 8);
}

// mapCheck is stricter about the start: 16 * 4 = 64 is refused even for size 0, where the copy
// check lets it pass. A start below the block uses the same point line. A pointer 16 bytes into
// the block counts as unknown, since the lookup needs the recorded start.
INSTANTIATE_TEST_SUITE_P(
    Registry, MapCheck,
    ::testing::Values(BoundsCase{"WholeBlock", 0, 0, 1, 64, true, BoundsLine::None, 0},
                      BoundsCase{"OffsetFits", 0, 16, 1, 48, true, BoundsLine::None, 0},
                      BoundsCase{"OffsetOneOver", 0, 16, 1, 49, false, BoundsLine::SpanOutside, 0},
                      BoundsCase{"PointAtEnd", 0, 16, 4, 0, false, BoundsLine::PointOutside, 0},
                      BoundsCase{"BeforeBegin", 0, kMinusFour, 1, 1, false,
                                 BoundsLine::PointOutside, 0},
                      BoundsCase{"NotStartOfBlock", 16, 0, 1, 1, false, BoundsLine::NotInMap, 0},
                      BoundsCase{"NullPointer", -1, 0, 1, 1, false, BoundsLine::NullAddress, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryChecks, MemcpyAddrGovernedByContainingBlock) {
  // The pointer is inside the block, not its start: the block still bounds it.
  EXPECT_FALSE(AlgorithmMemory::checkMemcpyAddr(mBlock + 60, 0, 1, 8, "copy.cpp", 9));
  // The range runs from byte 60 to 68 of a 64-byte block, so 4 bytes are over.
  const std::string expected =
      formatText(tesk::kCopyCheckRightFormat, "copy.cpp", 9, traceAddress(mBlock),
                 traceAddress(mBlock + 64), traceAddress(mBlock + 60), 0UL, 1L, 8UL, 4ULL);
  EXPECT_TRUE(log.anyLineEndsWith(expected)) << log.lines()[0];
}

// Which overlap line is written: none, or the right or left form.
enum class OverlapLine { None, Right, Left };

// Positions are byte offsets into the shared block. The destination's element offset is added to
// dstAt before the ranges are compared.
struct OverlapCase {
  const char* name;
  unsigned long dstAt;
  unsigned long srcAt;
  unsigned long dstOffset;
  unsigned long dstElementSize;
  bool disjoint;
  OverlapLine line;
  unsigned long long overlap;  // bytes the ranges share
};

class OverlapCheck : public RegistryChecks, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapCheck, Table) {
  const OverlapCase& c = GetParam();
  // The final 8 is the length of both ranges. The 1s in the size positions do not limit it, as
  // rows sharing 4, 6 or 8 bytes show.
  EXPECT_EQ(AlgorithmMemory::checkOverrideMemcpyAddr(mBlock + c.dstAt, mBlock + c.srcAt,
                                                     c.dstOffset, c.dstElementSize, 1, 0, 1, 1, 8,
                                                     "ov.cpp", 6),
            c.disjoint);
  if (c.line == OverlapLine::None) {
    EXPECT_EQ(log.size(), 0u);
  } else {
    // The line lists the source's offset and element size, fixed at 0 and 1, before those of the
    // destination.
    const std::string expected = formatText(
        c.line == OverlapLine::Left ? tesk::kOverlapLeftFormat : tesk::kOverlapRightFormat,
        "ov.cpp", 6, traceAddress(mBlock + c.dstAt), traceAddress(mBlock + c.srcAt), 0ULL, 1ULL,
        static_cast<unsigned long long>(c.dstOffset),
        static_cast<unsigned long long>(c.dstElementSize), c.overlap);
    EXPECT_TRUE(log.anyLineEndsWith(expected)) << (log.size() ? log.lines()[0] : std::string());
  }
}

// DstFourAbove compares bytes 20 to 27 with 16 to 23, which share 4. Eight bytes apart the ranges
// just touch and count as disjoint. The left form is used when the destination starts higher, the
// right form when it starts lower or at the same point. ByElementOffset starts at 16 + 1 * 2 = 18,
// so it shares 6 bytes and takes the left form although both pointers are equal.
INSTANTIATE_TEST_SUITE_P(
    Registry, OverlapCheck,
    ::testing::Values(OverlapCase{"DstFourAbove", 20, 16, 0, 1, false, OverlapLine::Left, 4},
                      OverlapCase{"DstFourBelow", 12, 16, 0, 1, false, OverlapLine::Right, 4},
                      OverlapCase{"EightAbove", 24, 16, 0, 1, true, OverlapLine::None, 0},
                      OverlapCase{"EightBelow", 8, 16, 0, 1, true, OverlapLine::None, 0},
                      OverlapCase{"SamePoint", 16, 16, 0, 1, false, OverlapLine::Right, 8},
                      OverlapCase{"ByElementOffset", 16, 16, 1, 2, false, OverlapLine::Left, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryChecks, OverlapCheckRefusesNullPointers) {
  // False is also the answer for overlapping ranges, so the log line is what tells a null pointer
  // apart. That line names the source before the destination.
  EXPECT_FALSE(AlgorithmMemory::checkOverrideMemcpyAddr(nullptr, mBlock, 0, 1, 8, 0, 1, 8, 8,
                                                        "ov.cpp", 1));
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kOverlapNullFormat, static_cast<void*>(mBlock),
                                             static_cast<void*>(nullptr))));
}

}  // namespace
