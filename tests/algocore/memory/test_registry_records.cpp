// Recording, lookup, removal and counters of the memory trace registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "Properties.h"
#include "RegistryFixture.h"
#include "UtilsTexts.h"

using tesk::AlgorithmMemory;

namespace {

using vrel_test::formatText;

// Drives the registry's static functions directly and compares the sizes they return, the records
// they store, the counters and the captured log lines. The parameterised switch cases start from
// an empty property store and look at what the init decides; the other tests run on the traced
// fixture and read its log. Maps and counters are static and outlive a test, so records entered
// here are deleted or cleared before the test ends. Insert and delete return the bytes they acted
// on, or 0 when nothing changed.
struct SwitchCase {
  const char* property;  // null: absent
  int mode;
  bool tracing;
  int mask;  // log mask after the init
};

class TraceSwitch : public ::testing::TestWithParam<SwitchCase> {};

// With no property, mode 256 turns tracing on and mode 0 leaves it off. A property of "4" turns it
// on even in mode 0 and also becomes the log mask, while "0" and "junk" change nothing.
TEST_P(TraceSwitch, PropertyAndModeDecide) {
  const SwitchCase& c = GetParam();
  vrel::standin::resetProperties();
  if (c.property != nullptr) property_set(tesk::kDebugEnableProperty, c.property);
  // Starting from 0x03 lets a case that expects 0x03 prove that the init left the mask alone.
  tesk::LogPrintf::setLogStatus(0x03);
  AlgorithmMemory::memTraceInit(c.mode);
  EXPECT_EQ(AlgorithmMemory::tracing(), c.tracing);
  EXPECT_EQ(tesk::LogPrintf::logLevel(), c.mask);
  vrel::standin::resetProperties();
}

INSTANTIATE_TEST_SUITE_P(Registry, TraceSwitch,
                         ::testing::Values(SwitchCase{nullptr, 256, true, 0x03},
                                           SwitchCase{nullptr, 0, false, 0x03},
                                           SwitchCase{"0", 0, false, 0x03},
                                           SwitchCase{"4", 0, true, 4},
                                           SwitchCase{"1", 256, true, 1},
                                           SwitchCase{"junk", 0, false, 0x03}));

using RegistryRecords = TracedRegistry;

// The second insert of an address returns 0 and alters no field, so a caller that adds the result
// to a counter adds nothing for the duplicate.
TEST_F(RegistryRecords, DuplicateInsertKeepsFirstRecord) {
  alignas(16) unsigned char block[64] = {};
  EXPECT_EQ(AlgorithmMemory::mapInsert(block, 64, 0, "first.cpp", 11), 64u);
  EXPECT_EQ(AlgorithmMemory::mapInsert(block, 32, 1, "second.cpp", 22), 0u);
  const tesk::AlgoMemInfo& info = AlgorithmMemory::sMemMap.at(block);
  EXPECT_EQ(info.size, 64u);
  EXPECT_EQ(info.file, "first.cpp");
  EXPECT_EQ(info.line, 11);
  EXPECT_EQ(info.refs, 1);
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(info.begin, static_cast<void*>(block));
  // The end is exclusive: one past the last of the 64 bytes.
  EXPECT_EQ(info.end, static_cast<void*>(block + 64));
  // A plain insert records the block's own address here; virtureMapInsert stores the address it is
  // given instead.
  EXPECT_EQ(info.virtureAddr, reinterpret_cast<uintptr_t>(block));
  EXPECT_EQ(log.size(), 0u);
  // Deletion returns the first record's 64, not the rejected 32.
  EXPECT_EQ(AlgorithmMemory::mapDelete(block, "first.cpp", 12), 64u);
}

TEST_F(RegistryRecords, NothingEnteredForNullOrEmptyBlock) {
  unsigned char block[8] = {};
  EXPECT_EQ(AlgorithmMemory::mapInsert(nullptr, 8, 0, "a.cpp", 1), 0u);
  EXPECT_EQ(AlgorithmMemory::mapInsert(block, 0, 0, "a.cpp", 1), 0u);
  // The block and the handle 5 are usable here; the zero size alone is enough for refusal.
  EXPECT_EQ(AlgorithmMemory::virtureMapInsert(5, block, 0, 2, "a.cpp", 1), 0u);
  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
}

// The same block is looked up before and after its removal. Once it is gone both calls return 0
// and log; the line from the lookup holds the address, and the line from the deletion adds the
// caller's file and line.
TEST_F(RegistryRecords, FindAndDeleteReportMissingBlocks) {
  unsigned char block[16] = {};
  EXPECT_EQ(AlgorithmMemory::mapInsert(block, 16, 0, "a.cpp", 1), 16u);
  EXPECT_EQ(AlgorithmMemory::mapFind(block), 16u);
  EXPECT_EQ(AlgorithmMemory::mapDelete(block, "a.cpp", 2), 16u);
  EXPECT_EQ(log.size(), 0u);

  EXPECT_EQ(AlgorithmMemory::mapFind(block), 0u);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kNotInMapFormat, static_cast<void*>(block))));
  EXPECT_EQ(AlgorithmMemory::mapDelete(block, "b.cpp", 77), 0u);
  EXPECT_TRUE(log.anyLineEndsWith(
      formatText(tesk::kNotInMapAtFormat, static_cast<void*>(block), "b.cpp", 77)));
}

// A missing block goes unreported for a null file name and for the two names beginning with
// SmartPoint. SmartPoin.h is one letter short of that and is reported, which pins the boundary.
TEST_F(RegistryRecords, SmartPointerCallersAreNotReported) {
  unsigned char block[16] = {};
  // The cast gives the list one element type; a bare nullptr would stop the loop's type from being
  // deduced.
  for (const char* file : {"SmartPointer.h", "SmartPointX.cpp", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(AlgorithmMemory::mapDelete(block, file, 5), 0u);
  }
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(AlgorithmMemory::mapDelete(block, "SmartPoin.h", 5), 0u);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(
      log.count(formatText(tesk::kNotInMapAtFormat, static_cast<void*>(block), "SmartPoin.h", 5)),
      1u);
}

// Records are keyed by block address, so two of them can share virtual address 0x1000. Each
// deletion removes one: blocks[0] goes first with 8 bytes although it was entered second, then
// blocks[2] with 16, then 0 for no match.
TEST_F(RegistryRecords, VirtualDeleteTakesFirstMatchInAddressOrder) {
  alignas(16) unsigned char blocks[3][16] = {};
  EXPECT_EQ(AlgorithmMemory::virtureMapInsert(0x1000, blocks[2], 16, 2, "v.cpp", 1), 16u);
  EXPECT_EQ(AlgorithmMemory::virtureMapInsert(0x1000, blocks[0], 8, 2, "v.cpp", 2), 8u);
  EXPECT_EQ(AlgorithmMemory::virtureMapInsert(0x2000, blocks[1], 4, 2, "v.cpp", 3), 4u);
  EXPECT_EQ(AlgorithmMemory::sMemMap.at(blocks[0]).virtureAddr, 0x1000u);

  EXPECT_EQ(AlgorithmMemory::virtureMapDelete(0x1000), 8u);
  EXPECT_EQ(AlgorithmMemory::virtureMapDelete(0x1000), 16u);
  EXPECT_EQ(AlgorithmMemory::virtureMapDelete(0x1000), 0u);
  EXPECT_EQ(AlgorithmMemory::virtureMapDelete(0x2000), 4u);
  // Unlike mapDelete, a virtual deletion without a match logs nothing.
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(RegistryRecords, CountersAndHighWaterMark) {
  // The checks are relative to these readings, so they don't depend on the counters starting at
  // zero.
  const int64_t native = AlgorithmMemory::getInternalMemSize();
  const int64_t total = AlgorithmMemory::getTotalMemSize();
  AlgorithmMemory::nativeMemAdd(300);
  AlgorithmMemory::nativeMemDec(200);
  AlgorithmMemory::externalMemAdd(40);
  AlgorithmMemory::virtureMemAdd(5);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), native + 100);
  // The mark keeps the peak of 300 after 200 were taken off. This holds as long as no earlier peak
  // was higher.
  EXPECT_EQ(AlgorithmMemory::getInternalMemMaxSize(), native + 300);
  // 100 native, 40 external and 5 virtual bytes make 145.
  EXPECT_EQ(AlgorithmMemory::getTotalMemSize(), total + 145);
  AlgorithmMemory::nativeMemDec(100);
  AlgorithmMemory::externalMemDec(40);
  AlgorithmMemory::virtureMemDec(5);
  EXPECT_EQ(AlgorithmMemory::getTotalMemSize(), total);

  // A new init clears the high-water mark.
  AlgorithmMemory::memTraceInit(256);
  EXPECT_EQ(AlgorithmMemory::getInternalMemMaxSize(), 0);
}

// A record counts its size once while it has references: 2 references to 100 bytes give 100, and
// the 50 bytes with 0 references are left out. The same address in the other map is totalled
// separately.
TEST_F(RegistryRecords, BufferTotalsCountReferencedRecords) {
  unsigned char a[8] = {};
  unsigned char b[8] = {};
  AlgorithmMemory::sRefNum[a].size = 100;
  AlgorithmMemory::sRefNum[a].refs = 2;
  AlgorithmMemory::sRefNum[b].size = 50;
  AlgorithmMemory::sRefNum[b].refs = 0;
  AlgorithmMemory::sGBMap[b].size = 7;
  AlgorithmMemory::sGBMap[b].refs = 1;
  EXPECT_EQ(AlgorithmMemory::getTotalHardwareSize(), 100);
  EXPECT_EQ(AlgorithmMemory::getTotalGraphicSize(), 7);
  AlgorithmMemory::sRefNum.clear();
  AlgorithmMemory::sGBMap.clear();
}

}  // namespace
