// Map printing and the final leak check. Paths that end in SIGABRT run in a
// child process; the clean path runs here.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "RegistryFixture.h"
#include "SdkStatus.h"

using tesk::AlgoMemFlag;
using tesk::AlgorithmMemory;

namespace {

using vrel_test::formatText;

// The text of a pattern for the death tests' regular expressions, matched
// literally.
std::string literal(const std::string& text) {
  std::string quoted;
  for (char ch : text) {
    // Each character with a meaning in regular expressions gets a backslash, so the dot in
    // leak.cpp matches a dot and nothing else.
    if (std::strchr("\\.[]()*+?{}|^$", ch) != nullptr) quoted += '\\';
    quoted += ch;
  }
  return quoted;
}

// A record line of the leaked block at any address: the child process's
// address need not be the parent's.
std::string recordPattern(const char* file, int line, const char* description, long size) {
  // A placeholder that is formatted but not dereferenced; its printed form shows where the address
  // sits in the line.
  void* const marker = reinterpret_cast<void*>(0x5eed);
  const std::string text = formatText(tesk::kRecordLineFormat, file, line,
                                      formatText(description, marker, size).c_str());
  // Formatting the marker on its own gives the library's spelling of a pointer, so the search
  // below need not assume one.
  const std::string markerText = formatText("%p", marker);
  // The description has to print its address with %p, or the marker would not be found.
  const size_t at = text.find(markerText);
  // The text on both sides of the address is escaped separately, so the hexadecimal part stays a
  // live expression.
  return literal(text.substr(0, at)) + "0x[0-9a-f]+" + literal(text.substr(at + markerText.size()));
}

// An isFree of 0 selects the wording for a live block, and 1 or 2 the wording for a released one.
// The flag names the kind of buffer. For native memory the type decides further: 0 is plain, 1
// attached or detached, and 2 or 7 virtual.
struct RecordLineCase {
  int isFree;
  AlgoMemFlag flag;
  int type;
  const char* description;  // the record's description, given address, size and references
};

// The fixture is already a gtest test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second test base.
class RecordLine : public TracedRegistry, public ::testing::WithParamInterface<RecordLineCase> {};

TEST_P(RecordLine, WordingByCase) {
  const RecordLineCase& c = GetParam();
  unsigned char block[4] = {};
  AlgorithmMemory::memLogPrint(block, 100, c.flag, c.isFree, "rec.cpp", 42, 3, c.type);
  // Stops the test here on failure, because the first line is indexed below.
  ASSERT_EQ(log.size(), 1u);
  // The descriptions without references leave the last argument unused.
  const std::string expected =
      formatText(tesk::kRecordLineFormat, "rec.cpp", 42,
                 formatText(c.description, static_cast<void*>(block), 100L, 3).c_str());
  EXPECT_TRUE(log.anyLineEndsWith(expected)) << log.lines()[0] << "\nexpected: " << expected;
  // Searching backwards from position 0 can match at the start alone, which makes this a
  // starts-with check.
  EXPECT_EQ(log.lines()[0].rfind(tesk::kLogLevelError, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, RecordLine,
    ::testing::Values(
        RecordLineCase{0, tesk::ALGO_MEM_GRAPHIC_BUFFER, 0, tesk::kRecordGraphicFormat},
        RecordLineCase{0, tesk::ALGO_MEM_HARDWARE_BUFFER, 1, tesk::kRecordHardwareFormat},
        RecordLineCase{0, tesk::ALGO_MEM_NATIVE, 1, tesk::kRecordAttachedFormat},
        RecordLineCase{0, tesk::ALGO_MEM_NATIVE, 7, tesk::kRecordVirtualFormat},
        RecordLineCase{0, tesk::ALGO_MEM_NATIVE, 0, tesk::kRecordNativeFormat},
        RecordLineCase{1, tesk::ALGO_MEM_GRAPHIC_BUFFER, 0, tesk::kRecordGraphicFreedFormat},
        RecordLineCase{1, tesk::ALGO_MEM_HARDWARE_BUFFER, 0, tesk::kRecordHardwareFreedFormat},
        RecordLineCase{2, tesk::ALGO_MEM_NATIVE, 1, tesk::kRecordDetachedFormat},
        RecordLineCase{1, tesk::ALGO_MEM_NATIVE, 2, tesk::kRecordVirtualFreedFormat},
        RecordLineCase{1, tesk::ALGO_MEM_NATIVE, 0, tesk::kRecordNativeFreedFormat}));

using RegistryReport = TracedRegistry;

// Mask 0x06 has bit 0x01 clear, and record lines are logged as errors, so the line is dropped.
TEST_F(RegistryReport, RecordLinesFollowTheErrorBit) {
  unsigned char block[4] = {};
  tesk::LogPrintf::setLogStatus(0x06);
  AlgorithmMemory::memLogPrint(block, 1, tesk::ALGO_MEM_NATIVE, 0, "rec.cpp", 1, 1, 0);
  EXPECT_EQ(log.size(), 0u);
}

// The block at the higher address is entered first, yet a.cpp at the lower address must be printed
// first. The lines have to match in number, order and wording.
TEST_F(RegistryReport, NativeMapPrintsFrameAndRecordsInAddressOrder) {
  alignas(16) unsigned char blocks[2][32] = {};
  // The size returned by the insert feeds the counter, which keeps map and counter in step; the
  // two blocks add 32 and 16 bytes.
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(blocks[1], 32, 0, "b.cpp", 2));
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(blocks[0], 16, 1, "a.cpp", 1));
  const int64_t native = AlgorithmMemory::getInternalMemSize();
  AlgorithmMemory::mapPrint(tesk::ALGO_MEM_NATIVE);

  const std::vector<std::string> lines = log.lines();
  const int64_t total = AlgorithmMemory::getTotalMemSize();
  const std::vector<std::string> tails = {
      formatText(tesk::kMapPrintSwitchFormat, 1LL),
      tesk::kMapPrintBeginLine,
      formatText(tesk::kMapPrintTotalFormat, static_cast<long>(total)),
      formatText(tesk::kMapPrintNativeBeginFormat, static_cast<long>(native)),
      formatText(tesk::kMapPrintNativeMaxFormat,
                 static_cast<long>(AlgorithmMemory::getInternalMemMaxSize())),
      formatText(
          tesk::kRecordLineFormat, "a.cpp", 1,
          formatText(tesk::kRecordAttachedFormat, static_cast<void*>(blocks[0]), 16L).c_str()),
      formatText(tesk::kRecordLineFormat, "b.cpp", 2,
                 formatText(tesk::kRecordNativeFormat, static_cast<void*>(blocks[1]), 32L).c_str()),
      tesk::kMapPrintNativeEndLine,
      tesk::kMapPrintEndLine};
  // The loop below indexes both lists by the same i, so unequal lengths must end the test.
  ASSERT_EQ(lines.size(), tails.size());
  for (size_t i = 0; i < tails.size(); ++i) {
    EXPECT_GE(lines[i].size(), tails[i].size());
    // Compares the end of the line with the tail. The minimum keeps the start position from
    // wrapping below zero when the line is shorter than the tail; a line of 10 characters and a
    // tail of 4 start at 6.
    EXPECT_EQ(lines[i].substr(lines[i].size() - std::min(lines[i].size(), tails[i].size())),
              tails[i]);
  }
  // Index 5 is the first record line, logged as an error, while the frame line at index 1 is
  // logged as information.
  EXPECT_EQ(lines[5].rfind(tesk::kLogLevelError, 0), 0u);
  EXPECT_EQ(lines[1].rfind(tesk::kLogLevelInfo, 0), 0u);

  // Taking off what the deletions return brings the native counter back to where the test found
  // it.
  AlgorithmMemory::nativeMemDec(AlgorithmMemory::mapDelete(blocks[0], "a.cpp", 3));
  AlgorithmMemory::nativeMemDec(AlgorithmMemory::mapDelete(blocks[1], "b.cpp", 3));
}

// The record is written straight into the map, without an insert call. Its 4096 bytes appear once
// in the total despite 2 references.
TEST_F(RegistryReport, HardwareMapPrintsItsRecords) {
  unsigned char buffer[4] = {};
  tesk::AlgoMemInfo& info = AlgorithmMemory::sRefNum[buffer];
  info.addr = buffer;
  info.size = 4096;
  info.refs = 2;
  info.file = "hw.cpp";
  info.line = 9;
  AlgorithmMemory::mapPrint(tesk::ALGO_MEM_HARDWARE_BUFFER);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kMapPrintHardwareBeginFormat, 4096L)));
  EXPECT_TRUE(log.anyLineEndsWith(formatText(
      tesk::kRecordLineFormat, "hw.cpp", 9,
      formatText(tesk::kRecordHardwareFormat, static_cast<void*>(buffer), 4096L, 2).c_str())));
  EXPECT_TRUE(log.anyLineEndsWith(tesk::kMapPrintHardwareEndLine));
  // Asking for the hardware map must not bring out the native section as well.
  EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kMapPrintNativeBeginFormat), 0u);
  AlgorithmMemory::sRefNum.clear();
}

// Makes this process the last user of a traced registry.
void becomeOnlyUser() {
  // Drops the users counted so far, so that the init below makes the count exactly 1 and the next
  // final check is the last one.
  AlgorithmMemory::sInitNumber.store(0);
  AlgorithmMemory::memTraceInit(256);
  // Opens the error, warning and information bits, since the expected map lines use more than one
  // level.
  tesk::LogPrintf::setLogStatus(0x07);
  vrel::standin::setLogQuiet(false);  // the parent reads the child's stderr
}

// Static storage keeps the address valid for as long as the child runs. What leaks is the
// registry's record of it, not the memory.
unsigned char gLeaked[100] = {};

void leakOneBlock() {
  becomeOnlyUser();
  // Record and counter both get the 100 bytes, the figure expected in the native section's first
  // line.
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(gLeaked, 100, 0, "leak.cpp", 31));
  AlgorithmMemory::memFinalCheck();
  std::exit(0);  // not reached when the check aborts
}

// The statement runs in a child process, so the leaked record and the abort don't touch the
// parent's registry. The pattern demands an order: native section, record, leak line, abort line.
// The gaps have to match across line breaks, as they do in POSIX regular expressions.
TEST_F(RegistryReport, LeakPrintsMapAndAborts) {
  EXPECT_EXIT(leakOneBlock(), ::testing::KilledBySignal(SIGABRT),
              literal(formatText(tesk::kMapPrintNativeBeginFormat, 100L)) + ".*" +
                  recordPattern("leak.cpp", 31, tesk::kRecordNativeFormat, 100L) + ".*" +
                  literal(tesk::kLeakLine) + ".*" + literal(tesk::kLeakAbortLine));
}

// Two inits make two users. The first final check must return 0 and leave one user even though a
// block is still recorded; the second one finds the leak and aborts.
void secondUserLeaves() {
  becomeOnlyUser();
  AlgorithmMemory::memTraceInit(256);
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(gLeaked, 100, 0, "leak.cpp", 32));
  // Codes 3 and 4 tell the two failed steps apart. Either one is a normal exit, so the expected
  // SIGABRT is missed and the test fails.
  if (AlgorithmMemory::memFinalCheck() != 0) std::exit(3);
  if (AlgorithmMemory::sInitNumber.load() != 1) std::exit(4);
  // Puts a mark between the two checks, so the parent can see that the leak line came after the
  // first user had left.
  std::fprintf(stderr, "first user left\n");
  AlgorithmMemory::memFinalCheck();
  std::exit(0);
}

TEST_F(RegistryReport, OnlyTheLastUserChecks) {
  EXPECT_EXIT(secondUserLeaves(), ::testing::KilledBySignal(SIGABRT),
              "first user left.*" + literal(tesk::kLeakLine));
}

// No bytes are recorded here, so the texture entry alone has to cause the abort.
void leakGlTexture() {
  becomeOnlyUser();
  tesk::AlgoGLInfo& texture = AlgorithmMemory::sGLTextureMap[7];
  texture.id = 7;
  texture.file = "gl.cpp";
  texture.line = 5;
  AlgorithmMemory::memFinalCheck();
  std::exit(0);
}

// The failure line names six results. The texture's comes first and reads out of memory, and the
// other five read success because their maps hold nothing that counts as a leak.
TEST_F(RegistryReport, GlLeakNamesEachResultAndAborts) {
  EXPECT_EXIT(
      leakGlTexture(), ::testing::KilledBySignal(SIGABRT),
      literal(formatText(tesk::kGlLeakFormat, "gl.cpp", 5, 7)) + ".*" +
          literal(formatText(tesk::kGlCheckFailedFormat, kSdkOutOfMemoryErrName, kSdkSuccessName,
                             kSdkSuccessName, kSdkSuccessName, kSdkSuccessName, kSdkSuccessName)) +
          ".*" + literal(tesk::kLeakAbortLine));
}

void leakHardwareBuffer() {
  becomeOnlyUser();
  AlgorithmMemory::sRefNum[gLeaked].size = 64;
  // The one reference is what makes this a leak; the clean run below uses the same record with 0
  // references and passes.
  AlgorithmMemory::sRefNum[gLeaked].refs = 1;
  AlgorithmMemory::memFinalCheck();
  std::exit(0);
}

TEST_F(RegistryReport, HardwareBufferLeakAborts) {
  EXPECT_EXIT(leakHardwareBuffer(), ::testing::KilledBySignal(SIGABRT),
              literal(formatText(tesk::kMapPrintHardwareBeginFormat, 64L)) + ".*" +
                  literal(tesk::kLeakLine));
}

TEST_F(RegistryReport, CleanLastUserReportsOk) {
  // An unreferenced buffer record and the untouched buffer and vertex-array
  // maps take no part in the check.
  AlgorithmMemory::sRefNum[gLeaked].size = 64;
  AlgorithmMemory::sRefNum[gLeaked].refs = 0;
  AlgorithmMemory::sGLBufferMap[3].id = 3;
  // Count 0, one init and one final check bring the user count back to 0, the number expected in
  // the users line.
  AlgorithmMemory::sInitNumber.store(0);
  AlgorithmMemory::memTraceInit(256);
  tesk::LogPrintf::setLogStatus(0x07);
  EXPECT_EQ(AlgorithmMemory::memFinalCheck(), 0);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kFinalCheckUsersFormat, 0)));
  EXPECT_TRUE(log.anyLineEndsWith(tesk::kReleaseOkLine));
  // None of the leak lines.
  const std::vector<std::string> lines = log.lines();
  EXPECT_FALSE(log.contains(tesk::kLeakLine));
  EXPECT_FALSE(log.contains(tesk::kLeakAbortLine));
  // These three texts are formats with arguments, so lines are matched against the format instead
  // of searched for a fixed text.
  EXPECT_EQ(vrel_test::countLinesReading(lines, tesk::kGlLeakFormat), 0u);
  EXPECT_EQ(vrel_test::countLinesReading(lines, tesk::kGlEnvLeakFormat), 0u);
  EXPECT_EQ(vrel_test::countLinesReading(lines, tesk::kGlCheckFailedFormat), 0u);
  // This test runs in the parent process, so its entries must be removed before other tests use
  // the static maps.
  AlgorithmMemory::sRefNum.clear();
  AlgorithmMemory::sGLBufferMap.clear();
}

}  // namespace
