// Traced allocation with tracing on: records, counters and the failure paths.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "RegistryFixture.h"

using tesk::AlgorithmMemory;
using tesk::Native;

namespace {

using vrel_test::formatText;

using NativeAlloc = TracedRegistry;

// Each test calls Native with a made-up file name and line, then checks the registry record, the
// byte counters and the captured log. recordOf looks the address up in the static sMemMap and
// yields null when there is no record; its result points into the map and dies with the record.
// Counters are compared with a value taken at the start of the test, because they belong to the
// process and need not begin at zero. A test must remove what it recorded, or the fixture's
// TearDown reports it.
const tesk::AlgoMemInfo* recordOf(void* p) {
  auto it = AlgorithmMemory::sMemMap.find(p);
  return it == AlgorithmMemory::sMemMap.end() ? nullptr : &it->second;
}

TEST_F(NativeAlloc, MallocThenFreeRestoresCount) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  void* p = Native::malloc(100, "m.cpp", 10);
  ASSERT_NE(p, nullptr);
  const tesk::AlgoMemInfo* info = recordOf(p);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->size, 100u);
  EXPECT_EQ(info->file, "m.cpp");
  EXPECT_EQ(info->line, 10);
  // Type 0 marks memory from the allocator; attached memory carries type 1.
  EXPECT_EQ(info->type, 0);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before + 100);
  Native::free(p, "m.cpp", 11);
  // The freed pointer is used just as a lookup key here. The info pointer taken earlier is
  // dangling from this point on.
  EXPECT_EQ(recordOf(p), nullptr);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);
  // The peak is a process-wide maximum, so an earlier test may have pushed it higher; equality
  // would depend on test order.
  EXPECT_GE(AlgorithmMemory::getInternalMemMaxSize(), before + 100);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(NativeAlloc, ZeroSizesAreRefused) {
  EXPECT_EQ(Native::malloc(0, "z.cpp", 1), nullptr);
  const std::string mallocLine = formatText(tesk::kMallocSizeFormat, 0UL);
  EXPECT_TRUE(log.anyLineEndsWith(mallocLine));
  EXPECT_EQ(Native::mallocAlign(64, 0, "z.cpp", 1), nullptr);
  // The aligned variant writes the same text as malloc for a size of 0, so the identical line now
  // appears twice.
  EXPECT_EQ(log.count(mallocLine), 2u);
  EXPECT_EQ(Native::calloc(8, 0, "z.cpp", 1), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kCallocSizeFormat, 0UL)));

  // A count of 0 is the platform's business; nothing is recorded.
  log.clear();
  // The platform may return null or a unique pointer for this. It has no record, so it goes back
  // through std::free; Native::free would log a missing record for a non-null pointer.
  void* empty = Native::calloc(0, 8, "z.cpp", 2);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
  std::free(empty);
}

TEST_F(NativeAlloc, CallocAndAlignedBlocksAreRecorded) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  // The recorded size is the product, 4 * 25 = 100 bytes, not the element size.
  auto* zeroed = static_cast<unsigned char*>(Native::calloc(4, 25, "c.cpp", 3));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(zeroed[i], 0);
  void* aligned = Native::mallocAlign(64, 100, "c.cpp", 4);
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  ASSERT_NE(recordOf(zeroed), nullptr);
  ASSERT_NE(recordOf(aligned), nullptr);
  EXPECT_EQ(recordOf(zeroed)->size, 100u);
  EXPECT_EQ(recordOf(aligned)->line, 4);
  // Both blocks count with their requested 100 bytes; alignment padding is not added.
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before + 200);
  Native::free(zeroed, "c.cpp", 5);
  Native::free(aligned, "c.cpp", 6);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);
}

TEST_F(NativeAlloc, ReallocMovesTheRecord) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  void* p = Native::malloc(100, "r.cpp", 1);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x3c, 100);
  void* q = Native::realloc(p, 200, "r.cpp", 2);
  ASSERT_NE(q, nullptr);
  // Exactly one record must remain whether or not the platform moved the block: the old one goes
  // and the new one carries the new size and call site.
  ASSERT_EQ(AlgorithmMemory::sMemMap.size(), 1u);
  EXPECT_EQ(recordOf(q)->size, 200u);
  EXPECT_EQ(recordOf(q)->line, 2);
  // The counter rises by 200 and not 300, so the old 100 bytes were taken off.
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before + 200);
  // Index 99 is the last byte of the old block, so it shows that the whole content was carried
  // over.
  EXPECT_EQ(static_cast<unsigned char*>(q)[99], 0x3c);
  Native::free(q, "r.cpp", 3);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(NativeAlloc, ReallocOfNullRecordsANewBlock) {
  void* p = Native::realloc(nullptr, 48, "r.cpp", 9);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(recordOf(p)->size, 48u);
  // Null has no record to remove, and that must not be logged as a missing one.
  EXPECT_EQ(log.size(), 0u);
  Native::free(p, "r.cpp", 10);
}

// The platform cannot satisfy this request.
volatile unsigned long gHugeSize = ~0ul / 4;

TEST_F(NativeAlloc, FailedReallocKeepsTheOldRecord) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  void* p = Native::malloc(100, "keep.cpp", 21);
  ASSERT_NE(p, nullptr);

  // Size 0 is refused before anything happens to the block, so p stays valid and is used again
  // below. A plain C realloc may free it instead.
  EXPECT_EQ(Native::realloc(p, 0, "keep.cpp", 22), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kReallocSizeFormat, 0UL)));
  // The volatile is read once, so the call and the expected line use the same value. With a 64-bit
  // long it is 2^62 - 1 bytes.
  const unsigned long huge = gHugeSize;
  EXPECT_EQ(Native::realloc(p, huge, "keep.cpp", 23), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kReallocFailedFormat, "keep.cpp", 23, p, huge)));

  const tesk::AlgoMemInfo* info = recordOf(p);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->size, 100u);
  EXPECT_EQ(info->file, "keep.cpp");
  EXPECT_EQ(info->line, 21);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before + 100);
  Native::free(p, "keep.cpp", 24);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);
}

TEST_F(NativeAlloc, FreeOfUntracedMemoryReportsAndReleases) {
  // Going straight to std::malloc leaves no record, so the free meets an address the registry does
  // not know.
  void* raw = std::malloc(16);
  Native::free(raw, "u.cpp", 4);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kNotInMapAtFormat, raw, "u.cpp", 4)));
  log.clear();
  // Freeing null is silent, unlike freeing an unknown address.
  Native::free(nullptr, "u.cpp", 5);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(NativeAlloc, MappingsAreRecordedByLength) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  void* m = Native::mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0,
                         "map.cpp", 1);
  // mmap signals failure with MAP_FAILED, which is not null, so a null check would miss it.
  ASSERT_NE(m, MAP_FAILED);
  EXPECT_EQ(recordOf(m)->size, 8192u);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before + 8192);
  EXPECT_EQ(Native::munmap(m, 8192, "map.cpp", 2), 0);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);

  // No descriptor for a file mapping: the platform refuses.
  void* failed = Native::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, -1, 0, "map.cpp", 3);
  EXPECT_EQ(failed, MAP_FAILED);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kMmapFailedFormat, "map.cpp", 3)));
  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
}

TEST_F(NativeAlloc, AttachCountsExternalBytes) {
  unsigned char owned[40] = {};
  const int64_t total = AlgorithmMemory::getTotalMemSize();
  const int64_t native = AlgorithmMemory::getInternalMemSize();
  // Attach records memory that someone else owns. Its bytes go into the total but not into the
  // native counter, and detach takes only the record and the count away, which is why a stack
  // array can be used.
  EXPECT_EQ(Native::attach(owned, sizeof(owned), "at.cpp", 1), owned);
  EXPECT_EQ(recordOf(owned)->type, 1);
  EXPECT_EQ(AlgorithmMemory::getTotalMemSize(), total + 40);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), native);
  Native::detach(owned, "at.cpp", 2);
  EXPECT_EQ(AlgorithmMemory::getTotalMemSize(), total);
  EXPECT_EQ(recordOf(owned), nullptr);

  // A null pointer is reported with the line used for a failed allocation, and nothing is
  // recorded.
  EXPECT_EQ(Native::attach(nullptr, 4, "at.cpp", 3), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kMallocFailedFormat, "at.cpp", 3)));
}

struct Widget {
  int values[6];
};

TEST_F(NativeAlloc, CreatedObjectsAreRegisteredUntilUnregistered) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  auto* widget = new Widget();
  // The object comes from plain new; create just enters the existing address and adds its size to
  // the native counter.
  Native::create(widget, sizeof(Widget), "w.cpp", 7);
  EXPECT_EQ(recordOf(widget)->size, sizeof(Widget));
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before + static_cast<int64_t>(sizeof(Widget)));
  // mapDelete removes the record and returns its size but leaves the counter alone, so the result
  // has to be passed to nativeMemDec. Both come before delete, while the address still belongs to
  // this object.
  AlgorithmMemory::nativeMemDec(AlgorithmMemory::mapDelete(widget, "w.cpp", 8));
  delete widget;
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);

  Native::create(nullptr, 8, "w.cpp", 9);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kNewFailedFormat, "w.cpp", 9)));
  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
}

TEST_F(NativeAlloc, GetChecksAgainstTheRecord) {
  auto* base = static_cast<unsigned char*>(Native::malloc(64, "g.cpp", 1));
  ASSERT_NE(base, nullptr);
  // The offset counts elements: 4 * 8 = 32 bytes in, and 32 more end exactly at 64, which is
  // allowed. Asking for 33 would end at 65 and is refused.
  EXPECT_EQ(Native::get(base, 4, 8, 32, "g.cpp", 2), base + 32);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(Native::get(base, 4, 8, 33, "g.cpp", 3), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kMapCheckSpanOutsideFormat, traceAddress(base),
                                             traceAddress(base + 64), traceAddress(base), 4UL, 8L,
                                             33UL, "g.cpp", 3)));
  log.clear();
  // The address lies inside the block but does not start it. get looks for a record at exactly
  // this address, so it reports the pointer as unknown.
  EXPECT_EQ(Native::get(base + 8, 0, 1, 1, "g.cpp", 4), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kNotInMapFormat, static_cast<void*>(base + 8))));
  Native::free(base, "g.cpp", 5);
}

}  // namespace
