// Bounds and overlap checks of the memory trace registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ALGOGalloc.h"
#include "RegistryFixture.h"

using tesk::AlgorithmMemory;

namespace {

constexpr unsigned long kMinusFour = static_cast<unsigned long>(-4);

// One 64-byte block recorded for the test's duration; a second array that is
// never recorded stands for untraced memory.
class RegistryChecks : public TracedRegistry {
 protected:
  void SetUp() override {
    TracedRegistry::SetUp();
    ASSERT_EQ(AlgorithmMemory::mapInsert(mBlock, sizeof(mBlock), 0, "blk.cpp", 3), 64u);
  }
  void TearDown() override {
    AlgorithmMemory::mapDelete(mBlock, "blk.cpp", 4);
    TracedRegistry::TearDown();
  }
  alignas(64) unsigned char mBlock[64] = {};
  alignas(64) unsigned char mUntraced[64] = {};
};

struct BoundsCase {
  const char* name;
  int where;  // byte position of the pointer in the block; -1 null, -2 untraced memory
  unsigned long offset;
  unsigned long elementSize;
  unsigned long size;
  bool pass;
  const char* tail;  // end of the error line; null when no line is expected
};

class MemcpyAddrCheck : public RegistryChecks, public ::testing::WithParamInterface<BoundsCase> {
 protected:
  void* pointer(int where) {
    if (where == -1) return nullptr;
    if (where == -2) return mUntraced;
    return mBlock + where;
  }

  // Nothing logged without a tail; with one, a single line that ends with it.
  void expectLogged(const char* tail) {
    if (tail == nullptr) {
      EXPECT_EQ(log.size(), 0u);
    } else {
      EXPECT_EQ(log.size(), 1u);
      EXPECT_TRUE(log.anyLineEndsWith(tail)) << (log.size() ? log.lines()[0] : std::string());
    }
  }
};

TEST_P(MemcpyAddrCheck, Table) {
  const BoundsCase& c = GetParam();
  EXPECT_EQ(AlgorithmMemory::checkMemcpyAddr(pointer(c.where), c.offset, c.elementSize, c.size,
                                             "copy.cpp", 9),
            c.pass);
  expectLogged(c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, MemcpyAddrCheck,
    ::testing::Values(
        BoundsCase{"InsidePointerFits", 16, 0, 1, 48, true, nullptr},
        BoundsCase{"InsidePointerOneOver", 16, 0, 1, 49, false, "out of right memory size 1"},
        BoundsCase{"ElementOffsetFits", 0, 4, 4, 48, true, nullptr},
        BoundsCase{"ElementOffsetOver", 0, 4, 4, 52, false, "size 52, out of right memory size 4"},
        BoundsCase{"AtEndWithNothing", 0, 4, 16, 0, true, nullptr},
        BoundsCase{"AtEndWithOne", 0, 4, 16, 1, false, "out of right memory size 1"},
        BoundsCase{"PastEnd", 0, 70, 1, 0, false, "out of right memory size 6"},
        BoundsCase{"BeforeBegin", 0, kMinusFour, 1, 4, false,
                   "out of left memory size 4 elementSize 1"},
        BoundsCase{"UntracedMemory", -2, 0, 1, 1000, true, nullptr},
        BoundsCase{"NullPointer", -1, 0, 1, 1, false, "SDK_NULL_POINTER_ERR! addr is NULL"}),
    [](const auto& info) { return std::string(info.param.name); });

class MapCheck : public MemcpyAddrCheck {};

TEST_P(MapCheck, Table) {
  const BoundsCase& c = GetParam();
  EXPECT_EQ(AlgorithmMemory::mapCheck(pointer(c.where), c.offset, c.elementSize, c.size,
                                      "get.cpp", 8),
            c.pass);
  expectLogged(c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, MapCheck,
    ::testing::Values(
        BoundsCase{"WholeBlock", 0, 0, 1, 64, true, nullptr},
        BoundsCase{"OffsetFits", 0, 16, 1, 48, true, nullptr},
        BoundsCase{"OffsetOneOver", 0, 16, 1, 49, false,
                   "offset 16, elementSize 1,size 49, File: get.cpp, Line Num:8"},
        BoundsCase{"PointAtEnd", 0, 16, 4, 0, false,
                   "offset 16, elementSize 4, File: get.cpp, Line Num:8"},
        BoundsCase{"BeforeBegin", 0, kMinusFour, 1, 1, false,
                   "elementSize 1, File: get.cpp, Line Num:8"},
        BoundsCase{"NotStartOfBlock", 16, 0, 1, 1, false, "not in map!"},
        BoundsCase{"NullPointer", -1, 0, 1, 1, false, "SDK_NULL_POINTER_ERR! addr is NULL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryChecks, MemcpyAddrGovernedByContainingBlock) {
  // The pointer is inside the block, not its start: the block still bounds it.
  EXPECT_FALSE(AlgorithmMemory::checkMemcpyAddr(mBlock + 60, 0, 1, 8, "copy.cpp", 9));
  const std::string expected = formatText(
      "begin 0x%llx, end 0x%llx, point 0x%llx,offset 0, elementSize 1, size 8, out of right "
      "memory size 4",
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(mBlock)),
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(mBlock + 64)),
      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(mBlock + 60)));
  EXPECT_TRUE(log.anyLineEndsWith(expected)) << log.lines()[0];
  EXPECT_TRUE(log.contains("Source File: copy.cpp, Line Num: 9 begin"));
}

struct OverlapCase {
  const char* name;
  unsigned long dstAt;
  unsigned long srcAt;
  unsigned long dstOffset;
  unsigned long dstElementSize;
  bool disjoint;
  const char* tail;
};

class OverlapCheck : public RegistryChecks, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapCheck, Table) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(AlgorithmMemory::checkOverrideMemcpyAddr(mBlock + c.dstAt, mBlock + c.srcAt,
                                                     c.dstOffset, c.dstElementSize, 1, 0, 1, 1, 8,
                                                     "ov.cpp", 6),
            c.disjoint);
  if (c.tail == nullptr) {
    EXPECT_EQ(log.size(), 0u);
  } else {
    EXPECT_TRUE(log.anyLineEndsWith(c.tail)) << (log.size() ? log.lines()[0] : std::string());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Registry, OverlapCheck,
    ::testing::Values(OverlapCase{"DstFourAbove", 20, 16, 0, 1, false, "override left memory :4"},
                      OverlapCase{"DstFourBelow", 12, 16, 0, 1, false, "override right memory :4"},
                      OverlapCase{"EightAbove", 24, 16, 0, 1, true, nullptr},
                      OverlapCase{"EightBelow", 8, 16, 0, 1, true, nullptr},
                      OverlapCase{"SamePoint", 16, 16, 0, 1, false, "override right memory :8"},
                      OverlapCase{"ByElementOffset", 16, 16, 1, 2, false,
                                  "dstOffset:1 dstElementSize 2 override left memory :6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryChecks, OverlapCheckRefusesNullPointers) {
  EXPECT_FALSE(AlgorithmMemory::checkOverrideMemcpyAddr(nullptr, mBlock, 0, 1, 8, 0, 1, 8, 8,
                                                        "ov.cpp", 1));
  EXPECT_TRUE(log.anyLineEndsWith(formatText("SDK_NULL_POINTER_ERR! src:%p dst:%p  is NULL",
                                      static_cast<void*>(mBlock), static_cast<void*>(nullptr))));
}

}  // namespace
