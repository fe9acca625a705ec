// Mirroring into host-owned memory-trace maps. The fixture plays the host: it
// owns the maps, mutexes and counter, hands them over, and turns mirroring
// off with a refused hand-over before its objects die.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "LogPrintf.h"
#include "MPXAlgoMemTrace.h"
#include "MemoryTexts.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "android_standin.h"
#include "support/log_capture.h"
#include "support/test_bytes.h"

using tesk::AlgorithmMemory;
using tesk::MPXAlgoMemTrace;
using tesk::Native;

namespace {

using vrel_test::formatText;

// Allocations made through Native, and direct calls to MPXAlgoMemTrace, change the maps and
// counter of a host record, and the tests read those objects back. HostMirror hands over the
// record of mHost before each test, so mirroring is already on when a test body starts. HostTrace
// holds the six objects and record() passes out their addresses, so a HostTrace must outlive the
// time its record is in force. The registry and the mirroring switch are static and shared by the
// tests, so each test has to leave the registry empty. The threaded tests join their workers
// before reading a map, because these reads take no lock.
struct HostTrace {
  std::mutex counterLock;
  uint64_t counter = 0;
  std::mutex mapLock;
  std::mutex hardwareLock;
  MPXMemMap nativeMap;
  MPXMemMap hardwareMap;

  // The initialiser is positional, so its order must match the fields of MPXMemMapInfo.
  // RefusedHandOver relies on the same layout when it nulls one pointer by index.
  tesk::MPXMemMapInfo record() {
    return {&counterLock, &counter, &mapLock, &hardwareLock, &nativeMap, &hardwareMap};
  }
};

class HostMirror : public ::testing::Test {
 protected:
  // The log is cleared last, so lines written during set-up cannot upset the tests that expect an
  // empty log or exactly one line.
  void SetUp() override {
    vrel::standin::resetProperties();
    AlgorithmMemory::memTraceInit(256);
    tesk::LogPrintf::setLogStatus(vrel_test::kLogMaskErrorsWarningsInfo);
    tesk::MPXMemMapInfo info = mHost.record();
    ASSERT_EQ(MPXAlgoMemTrace::setMPXMemInfo(&info), 0);
    log.clear();
  }
  // The error code is the wanted result here: a null record is how mirroring gets switched off.
  // This runs while mHost still exists, since members are destroyed after TearDown.
  void TearDown() override {
    EXPECT_EQ(MPXAlgoMemTrace::setMPXMemInfo(nullptr), SDK_INPUT_BUFFER_NULL_ERR);
    EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
  }
  // The cast is needed because getHashCode takes a non-const pointer; the address serves just as a
  // value to derive the map key from.
  uint64_t key(const void* p) { return MPXAlgoMemTrace::getHashCode(const_cast<void*>(p)); }

  HostTrace mHost;
  vrel_test::LogCapture log;
};

TEST_F(HostMirror, NativeBlockEnteredAndErased) {
  void* p = Native::malloc(100, "host.cpp", 12);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(mHost.nativeMap.size(), 1u);
  const MPXMemEntry& entry = mHost.nativeMap.begin()->second;
  // The host key is the bitwise complement of the address: a block at 0x1000 is entered under
  // 0xFFFFFFFFFFFFEFFF. Spelling it out here pins the formula independently of getHashCode, which
  // the next check uses.
  EXPECT_EQ(mHost.nativeMap.begin()->first, ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
  EXPECT_EQ(entry.key, key(p));
  EXPECT_EQ(entry.file, "host.cpp");
  EXPECT_EQ(entry.line, 12);
  EXPECT_EQ(entry.size, 100u);
  EXPECT_EQ(entry.refs, 1);
  // The OR is zero only if all three descriptors are zero, which is what a native block carries.
  EXPECT_EQ(entry.descriptors[0] | entry.descriptors[1] | entry.descriptors[2], 0u);
  EXPECT_EQ(mHost.counter, 100u);

  Native::free(p, "host.cpp", 13);
  EXPECT_TRUE(mHost.nativeMap.empty());
  EXPECT_EQ(mHost.counter, 0u);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(HostMirror, VirtualBlocksAreNotMirrored) {
  unsigned char block[8] = {};
  // Virtual records are keyed by a number, here 3, and not by the block's address. The delete must
  // give the same number to get the 8 bytes back.
  EXPECT_EQ(AlgorithmMemory::virtureMapInsert(3, block, 8, 2, "v.cpp", 1), 8u);
  EXPECT_TRUE(mHost.nativeMap.empty());
  EXPECT_EQ(AlgorithmMemory::virtureMapDelete(3), 8u);
  EXPECT_EQ(mHost.counter, 0u);
}

TEST_F(HostMirror, DuplicateAndMissingHostEntries) {
  unsigned char block[8] = {};
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXNativeMapInsert(block, 8, "d.cpp", 1), 8u);
  // The return value is the number of bytes entered, so a repeat gives 0 and the caller has
  // nothing to add. The first entry keeps its size of 8; the 16 is dropped.
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXNativeMapInsert(block, 16, "d.cpp", 2), 0u);
  EXPECT_TRUE(log.anyLineEndsWith(
      formatText(tesk::kHostMapRepeatFormat, static_cast<void*>(block), "d.cpp", 2)));
  EXPECT_EQ(mHost.nativeMap.at(key(block)).size, 8u);
  // A fresh address is used so that the 0 comes from the zero size and not from the duplicate
  // rule.
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXNativeMapInsert(block + 1, 0, "d.cpp", 3), 0u);
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXNativeMapDelete(block, "d.cpp", 4), 8u);
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXNativeMapDelete(block, "d.cpp", 5), 0u);
  EXPECT_TRUE(log.anyLineEndsWith(
      formatText(tesk::kHostMapMissingFormat, static_cast<void*>(block), "d.cpp", 5)));
  // rfind with position 0 tests for a prefix: a missing host entry is logged at information level,
  // not as an error.
  EXPECT_EQ(log.lines().back().rfind(tesk::kLogLevelInfo, 0), 0u);
  EXPECT_EQ(mHost.counter, 0u);
}

TEST_F(HostMirror, BlockRecordedBeforeHandOverLeavesHostCounterAlone) {
  // Mirroring goes off before the allocation, so the 40 bytes reach the registry but not the host
  // map.
  ASSERT_NE(MPXAlgoMemTrace::setMPXMemInfo(nullptr), 0);
  void* p = Native::malloc(40, "early.cpp", 1);
  ASSERT_NE(p, nullptr);
  tesk::MPXMemMapInfo info = mHost.record();
  ASSERT_EQ(MPXAlgoMemTrace::setMPXMemInfo(&info), 0);
  EXPECT_TRUE(mHost.nativeMap.empty());
  // The host map has no entry for this block, so no bytes may be taken off. Subtracting 40 from
  // the unsigned counter at 0 would wrap it to a huge value.
  Native::free(p, "early.cpp", 2);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kHostMapMissingFormat, p, "early.cpp", 2)));
  EXPECT_EQ(mHost.counter, 0u);
}

// The parameter is the index of the pointer to null within the record.
class RefusedHandOver : public HostMirror, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedHandOver, OneNullPointerTurnsMirroringOff) {
  tesk::MPXMemMapInfo info = mHost.record();
  // Treating the record as an array of pointers works because it consists of six object pointers
  // laid out one after another. A field of another kind would break the indexing.
  void** fields = reinterpret_cast<void**>(&info);
  fields[GetParam()] = nullptr;
  EXPECT_EQ(MPXAlgoMemTrace::setMPXMemInfo(&info), SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_EQ(MPXAlgoMemTrace::sMPXMemEnable.load(), 0);
  // This has to be an ASSERT, since the next line reads the first log line.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind(tesk::kLogLevelError, 0), 0u);
  EXPECT_TRUE(log.anyLineEndsWith(
      formatText(tesk::kHostMapsFormat, static_cast<void*>(info.sMPXNativeMemLock),
                 static_cast<void*>(info.sMPXNativeUsingSize), static_cast<void*>(info.sMPXMapLock),
                 static_cast<void*>(info.sMPXHardBuffLock), static_cast<void*>(info.sMPXMemMap),
                 static_cast<void*>(info.sMPXRefNum))))
      << log.lines()[0];

  // SetUp had already handed over a valid mHost, so an untouched map and counter show that the
  // refusal also ended the earlier mirroring.
  void* p = Native::malloc(32, "r.cpp", 1);
  EXPECT_TRUE(mHost.nativeMap.empty());
  EXPECT_EQ(mHost.counter, 0u);
  Native::free(p, "r.cpp", 2);
}

// Range excludes its upper end, giving indexes 0 to 5, one for each pointer in the record.
INSTANTIATE_TEST_SUITE_P(Mirror, RefusedHandOver, ::testing::Range(0, 6));

TEST_F(HostMirror, NullRecordIsRefused) {
  EXPECT_EQ(MPXAlgoMemTrace::setMPXMemInfo(nullptr), SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_TRUE(log.anyLineEndsWith(tesk::kHostMapsNullLine));
  EXPECT_EQ(MPXAlgoMemTrace::sMPXMemEnable.load(), 0);
}

TEST_F(HostMirror, HardwareBufferReferenceCounting) {
  unsigned char buffer[4] = {};
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXHardwareBuffInsert(buffer, 4096, "hw.cpp", 1, 7, 8, 9), 4096u);
  // A repeated hardware buffer is a new reference, not a refusal: the call returns its own size of
  // 99, while the entry keeps the size, file, line and descriptors of the first insert and just
  // raises refs to 2.
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXHardwareBuffInsert(buffer, 99, "other.cpp", 2, 1, 1, 1), 99u);
  EXPECT_TRUE(
      log.anyLineEndsWith(formatText(tesk::kHostBufferRepeatFormat, static_cast<void*>(buffer))));
  ASSERT_EQ(mHost.hardwareMap.size(), 1u);
  const MPXMemEntry& entry = mHost.hardwareMap.at(key(buffer));
  EXPECT_EQ(entry.refs, 2);
  EXPECT_EQ(entry.size, 4096u);
  EXPECT_EQ(entry.file, "hw.cpp");
  EXPECT_EQ(entry.line, 1);
  EXPECT_EQ(entry.descriptors[0], 7u);
  EXPECT_EQ(entry.descriptors[1], 8u);
  EXPECT_EQ(entry.descriptors[2], 9u);
  EXPECT_TRUE(mHost.nativeMap.empty());

  // Two inserts need two deletes: the first takes refs from 2 to 1 and the second erases the
  // entry.
  MPXAlgoMemTrace::mapMPXHardwareBuffDelete(buffer, "hw.cpp", 3);
  EXPECT_EQ(mHost.hardwareMap.at(key(buffer)).refs, 1);
  MPXAlgoMemTrace::mapMPXHardwareBuffDelete(buffer, "hw.cpp", 4);
  EXPECT_TRUE(mHost.hardwareMap.empty());
  // Clearing here ensures that the release line checked below comes from the third, unmatched
  // delete.
  log.clear();
  MPXAlgoMemTrace::mapMPXHardwareBuffDelete(buffer, "hw.cpp", 5);
  EXPECT_TRUE(log.anyLineEndsWith(
      formatText(tesk::kHostBufferReleaseFormat, static_cast<void*>(buffer), "hw.cpp", 5)));
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXHardwareBuffInsert(nullptr, 1, "hw.cpp", 6, 0, 0, 0), 0u);
}

constexpr int kThreads = 4;
constexpr int kRounds = 1500;
constexpr size_t kLive = 8;

// Allocates, reallocates and frees from one thread, keeping up to kLive
// blocks alive, and leaves nothing behind.
void churn(unsigned seed) {
  // Each thread has its own generator and its own list of blocks, so the threads meet only inside
  // the allocator and the trace.
  vrel_test::Xorshift random(seed);
  std::vector<void*> live;
  for (int i = 0; i < kRounds; ++i) {
    // A full list forces a free, which caps it at 8 blocks; otherwise a free is drawn about one
    // time in three.
    if (live.size() == kLive || (!live.empty() && random.next() % 3 == 0)) {
      const size_t at = random.next() % live.size();
      Native::free(live[at], "churn.cpp", 1);
      // Moving the last pointer into the gap avoids shifting the rest. The order of live blocks
      // does not matter.
      live[at] = live.back();
      live.pop_back();
    } else if (!live.empty() && random.next() % 5 == 0) {
      // Adding 1 keeps the size within 1 to 512, as a request for 0 would be refused and logged.
      void* grown = Native::realloc(live.back(), 1 + random.next() % 512, "churn.cpp", 2);
      // A failed realloc leaves the old block allocated, so its pointer must stay in the list to
      // be freed later.
      if (grown != nullptr) live.back() = grown;
    } else {
      live.push_back(Native::malloc(1 + random.next() % 256, "churn.cpp", 3));
    }
  }
  for (void* p : live) Native::free(p, "churn.cpp", 4);
}

TEST_F(HostMirror, ThreadStressEndsEmpty) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(churn, 17u + t);
  // The joins must come before the checks below, which read the maps and the counter without
  // taking their locks.
  for (std::thread& thread : threads) thread.join();

  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);
  EXPECT_TRUE(mHost.nativeMap.empty());
  EXPECT_EQ(mHost.counter, 0u);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(HostMirror, HandOverWhileOtherThreadsAllocate) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads - 1; ++t) threads.emplace_back(churn, 91u + t);
  HostTrace second;
  for (int i = 0; i < 200; ++i) {
    // Even rounds install second and odd rounds mHost, so the workers' inserts and removals can
    // fall on either side of a switch.
    tesk::MPXMemMapInfo info = (i % 2 == 0) ? second.record() : mHost.record();
    EXPECT_EQ(MPXAlgoMemTrace::setMPXMemInfo(&info), 0);
  }
  for (std::thread& thread : threads) thread.join();
  // Mirroring is switched off while second is still in scope; TearDown would come after its
  // destruction.
  EXPECT_EQ(MPXAlgoMemTrace::setMPXMemInfo(nullptr), SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
  // Blocks whose hand-over changed between insertion and removal stay in the
  // host map they were entered in; every entry is still whole.
  for (const HostTrace* host : {&mHost, &second}) {
    for (const auto& [k, entry] : host->nativeMap) {
      EXPECT_EQ(entry.key, k);
      EXPECT_EQ(entry.file, "churn.cpp");
      // A block that later gets the address of a leftover entry is refused as a duplicate and does
      // not add a reference, so refs stays at 1.
      EXPECT_EQ(entry.refs, 1);
    }
  }
}

}  // namespace
