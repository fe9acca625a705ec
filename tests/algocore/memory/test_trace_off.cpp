// A process in which memory tracing is never switched on and no host maps
// were handed over: every recording, checking and printing operation is a
// no-op that succeeds; the front end still makes its argument checks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "LogPrintf.h"
#include "MPXAlgoMemTrace.h"
#include "RegistryFixture.h"
#include "android_standin.h"
#include "support/log_capture.h"

using tesk::AlgorithmMemory;
using tesk::MPXAlgoMemTrace;
using tesk::Native;

namespace {

using vrel_test::formatText;

// Checks what remains of the registry, the allocation front end and the host mirroring while
// tracing is off. Before each fixture test the properties are emptied, the init runs in mode 0 and
// the log mask is opened, so an empty log means that nothing was written and not that it was
// filtered. The registry's state is static, so tests compare the user count relatively and clear
// the maps they fill.
class TracingOff : public ::testing::Test {
 protected:
  void SetUp() override {
    vrel::standin::resetProperties();
    AlgorithmMemory::memTraceInit(0);
    tesk::LogPrintf::setLogStatus(0x0f);
    // Drops whatever the setup itself logged, so the line counts below start from zero.
    log.clear();
  }
  vrel_test::LogCapture log;
};

TEST_F(TracingOff, RegistryOperationsDoNothing) {
  // The remaining expectations make sense only with the switch off, so the test stops here
  // otherwise.
  ASSERT_FALSE(AlgorithmMemory::tracing());
  unsigned char block[32] = {};
  EXPECT_EQ(AlgorithmMemory::mapInsert(block, 32, 0, "off.cpp", 1), 0u);
  EXPECT_EQ(AlgorithmMemory::virtureMapInsert(1, block, 32, 2, "off.cpp", 1), 0u);
  EXPECT_EQ(AlgorithmMemory::mapFind(block), 0u);
  EXPECT_EQ(AlgorithmMemory::mapDelete(block, "off.cpp", 2), 0u);
  EXPECT_EQ(AlgorithmMemory::virtureMapDelete(1), 0u);
  // Both checks get a null address with sizes that are not zero and still return true. With
  // tracing off, true means that nothing was examined, not that the range is valid.
  EXPECT_TRUE(AlgorithmMemory::mapCheck(nullptr, 0, 1, 1, "off.cpp", 3));
  EXPECT_TRUE(AlgorithmMemory::checkMemcpyAddr(nullptr, 9, 9, 9, "off.cpp", 4));
  AlgorithmMemory::nativeMemAdd(100);
  AlgorithmMemory::externalMemAdd(100);
  AlgorithmMemory::virtureMemAdd(100);
  // The three additions of 100 were ignored, so the total is 0 and not 300.
  EXPECT_EQ(AlgorithmMemory::getTotalMemSize(), 0);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), 0);
  EXPECT_EQ(AlgorithmMemory::getInternalMemMaxSize(), 0);
  AlgorithmMemory::memLogPrint(block, 1, tesk::ALGO_MEM_NATIVE, 0, "off.cpp", 5, 1, 0);
  AlgorithmMemory::setInputHandle(block);
  // The handle is not stored either while tracing is off.
  EXPECT_EQ(AlgorithmMemory::sInputHandle, nullptr);
  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
  EXPECT_EQ(AlgorithmMemory::sNativeUsingSize, 0);
  EXPECT_EQ(AlgorithmMemory::glFinalCheck(), 0);

  // Only the switch line is printed.
  AlgorithmMemory::mapPrint(tesk::ALGO_MEM_NATIVE);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kMapPrintSwitchFormat, 0LL)));
}

// Copying 8 bytes to buffer + 4 writes bytes 4 to 11 while reading 0 to 7, so bytes 4 to 7 are
// shared and the check fails. At buffer + 8 the two ranges touch without sharing a byte, and it
// passes.
TEST_F(TracingOff, OverlapCheckWorksWhateverTheSwitch) {
  unsigned char buffer[32] = {};
  EXPECT_FALSE(AlgorithmMemory::checkOverrideMemcpyAddr(buffer + 4, buffer, 0, 1, 32, 0, 1, 32, 8,
                                                        "off.cpp", 1));
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kOverlapLeftFormat, "off.cpp", 1,
                                             traceAddress(buffer + 4), traceAddress(buffer), 0ULL,
                                             1ULL, 0ULL, 1ULL, 4ULL)));
  EXPECT_TRUE(AlgorithmMemory::checkOverrideMemcpyAddr(buffer + 8, buffer, 0, 1, 32, 0, 1, 32, 8,
                                                       "off.cpp", 2));
}

// The count drops by one and the result is 0 although a texture is recorded. The release line
// stays absent too, because no leak check took place.
TEST_F(TracingOff, FinalCheckOnlyCountsDown) {
  const int users = AlgorithmMemory::sInitNumber.load();
  AlgorithmMemory::sGLTextureMap[1].id = 1;  // would be a leak in a traced run
  EXPECT_EQ(AlgorithmMemory::memFinalCheck(), 0);
  EXPECT_EQ(AlgorithmMemory::sInitNumber.load(), users - 1);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kFinalCheckUsersFormat, users - 1)));
  EXPECT_FALSE(log.contains(tesk::kReleaseOkLine));
  AlgorithmMemory::sGLTextureMap.clear();
}

TEST_F(TracingOff, FrontEndBehavesLikeThePlatform) {
  void* p = Native::malloc(64, "off.cpp", 1);
  ASSERT_NE(p, nullptr);
  // After a successful realloc the old pointer is no longer valid, so from here on q is used and
  // freed in place of p.
  void* q = Native::realloc(p, 128, "off.cpp", 2);
  ASSERT_NE(q, nullptr);
  // 4 times 4 gives an offset of 16 bytes from q.
  EXPECT_EQ(Native::get(q, 4, 4, 1000, "off.cpp", 3), static_cast<unsigned char*>(q) + 16);
  EXPECT_EQ(Native::memset(q, 1, 128, "off.cpp", 4), q);
  unsigned char outside[8] = {};
  // The array lives on the stack: attach hands the same address back, and neither attach nor
  // create enters a record.
  EXPECT_EQ(Native::attach(outside, 8, "off.cpp", 5), outside);
  Native::detach(outside, "off.cpp", 6);
  Native::create(outside, 8, "off.cpp", 7);
  Native::free(q, "off.cpp", 8);
  EXPECT_TRUE(AlgorithmMemory::sMemMap.empty());
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(TracingOff, ArgumentChecksStillLog) {
  EXPECT_EQ(Native::malloc(0, "off.cpp", 1), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kMallocSizeFormat, 0UL)));
  EXPECT_EQ(Native::calloc(1, 0, "off.cpp", 2), nullptr);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kCallocSizeFormat, 0UL)));
  Native::create(nullptr, 4, "off.cpp", 3);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kNewFailedFormat, "off.cpp", 3)));

  std::array<unsigned char, 8> dst{};
  const std::array<unsigned char, 8> src{1, 2, 3, 4, 5, 6, 7, 8};
  // The sizes are 8, 4 and 8, and the copy is clipped to 4 bytes: dst[3] receives 4, while dst[4]
  // keeps its initial 0. The call still returns the destination.
  EXPECT_EQ(Native::memcpy(dst.data(), src.data(), 8, 4, 8, "off.cpp", 4), dst.data());
  EXPECT_TRUE(
      log.anyLineEndsWith(formatText(tesk::kCopyClippedFormat, "off.cpp", 4, 8UL, 4UL, 8UL)));
  EXPECT_EQ(dst[3], 4);
  EXPECT_EQ(dst[4], 0);
}

// Uses no fixture, because it depends on the host maps not having been handed over and not on the
// registry's switch.
TEST(MirroringBeforeHandOver, EveryOperationGivesZero) {
  vrel_test::LogCapture log;
  unsigned char block[16] = {};
  EXPECT_EQ(MPXAlgoMemTrace::sMPXMemEnable.load(), 0);
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXNativeMapInsert(block, 16, "h.cpp", 1), 0u);
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXNativeMapDelete(block, "h.cpp", 2), 0u);
  EXPECT_EQ(MPXAlgoMemTrace::mapMPXHardwareBuffInsert(block, 16, "h.cpp", 3, 1, 2, 3), 0u);
  MPXAlgoMemTrace::mapMPXHardwareBuffDelete(block, "h.cpp", 4);
  MPXAlgoMemTrace::mapMPXNativeMemAdd(16);
  MPXAlgoMemTrace::mapMPXNativeMemDec(16);
  // The hash is the bitwise complement of the address and needs no host maps: address 0x10 would
  // give 0xffffffffffffffef.
  EXPECT_EQ(MPXAlgoMemTrace::getHashCode(block), ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)));
  EXPECT_EQ(log.size(), 0u);
}

}  // namespace
