// Map printing and the final leak check. Paths that end in SIGABRT run in a
// child process; the clean path runs here.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "RegistryFixture.h"

using tesk::AlgoMemFlag;
using tesk::AlgorithmMemory;

namespace {

struct RecordLineCase {
  int isFree;
  AlgoMemFlag flag;
  int type;
  const char* rest;  // format of the text after the file and line, given the address
};

class RecordLine : public TracedRegistry, public ::testing::WithParamInterface<RecordLineCase> {};

TEST_P(RecordLine, WordingByCase) {
  const RecordLineCase& c = GetParam();
  unsigned char block[4] = {};
  AlgorithmMemory::memLogPrint(block, 100, c.flag, c.isFree, "rec.cpp", 42, 3, c.type);
  ASSERT_EQ(log.size(), 1u);
  const std::string expected =
      "File: rec.cpp Line :00042 " + formatText(c.rest, static_cast<void*>(block));
  EXPECT_TRUE(log.anyLineEndsWith(expected)) << log.lines()[0] << "\nexpected: " << expected;
  EXPECT_EQ(log.lines()[0].rfind("[ERROR]", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, RecordLine,
    ::testing::Values(
        RecordLineCase{0, tesk::ALGO_MEM_GRAPHIC_BUFFER, 0, "allocate GraphicBuffer %p size: 100 B  REFS: 3"},
        RecordLineCase{0, tesk::ALGO_MEM_HARDWARE_BUFFER, 1, "allocate HardwareBuffer %p size: 100 B  REFS: 3"},
        RecordLineCase{0, tesk::ALGO_MEM_NATIVE, 1, "attach Native Memory %p size: 100 B"},
        RecordLineCase{0, tesk::ALGO_MEM_NATIVE, 7, "virture Memory %p size: 100 B"},
        RecordLineCase{0, tesk::ALGO_MEM_NATIVE, 0, "allocate Native Memory %p size: 100 B"},
        RecordLineCase{1, tesk::ALGO_MEM_GRAPHIC_BUFFER, 0, "free GraphicBuffer %p size: 100 B REFS: 3"},
        RecordLineCase{1, tesk::ALGO_MEM_HARDWARE_BUFFER, 0, "free HardwareBuffer %p size: 100 B REFS: 3"},
        RecordLineCase{2, tesk::ALGO_MEM_NATIVE, 1, "detach Native Memory %p size: 100 B"},
        RecordLineCase{1, tesk::ALGO_MEM_NATIVE, 2, "free virture Memory %p size: 100 B"},
        RecordLineCase{1, tesk::ALGO_MEM_NATIVE, 0, "free Native Memory %p size: 100 B"}));

using RegistryReport = TracedRegistry;

TEST_F(RegistryReport, RecordLinesFollowTheErrorBit) {
  unsigned char block[4] = {};
  tesk::LogPrintf::setLogStatus(0x06);
  AlgorithmMemory::memLogPrint(block, 1, tesk::ALGO_MEM_NATIVE, 0, "rec.cpp", 1, 1, 0);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(RegistryReport, NativeMapPrintsFrameAndRecordsInAddressOrder) {
  alignas(16) unsigned char blocks[2][32] = {};
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(blocks[1], 32, 0, "b.cpp", 2));
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(blocks[0], 16, 1, "a.cpp", 1));
  const int64_t native = AlgorithmMemory::getInternalMemSize();
  AlgorithmMemory::mapPrint(tesk::ALGO_MEM_NATIVE);

  const std::vector<std::string> lines = log.lines();
  const std::vector<std::string> tails = {
      "sDebugEnable: 1",
      "ALGOGalloc map print E",
      "Native MemTrace Log Print E Total mem use is " + std::to_string(native) + " B",
      "Native MemTrace Log Print E internal use is " + std::to_string(native) + " B",
      "########## Max Native mem use is " +
          std::to_string(AlgorithmMemory::getInternalMemMaxSize()) + " B##########",
      formatText("File: a.cpp Line :00001 attach Native Memory %p size: 16 B",
                 static_cast<void*>(blocks[0])),
      formatText("File: b.cpp Line :00002 allocate Native Memory %p size: 32 B",
                 static_cast<void*>(blocks[1])),
      "Native MemTrace Log Print X",
      "ALGOGalloc map print  X"};
  ASSERT_EQ(lines.size(), tails.size());
  for (size_t i = 0; i < tails.size(); ++i) {
    EXPECT_GE(lines[i].size(), tails[i].size());
    EXPECT_EQ(lines[i].substr(lines[i].size() - std::min(lines[i].size(), tails[i].size())),
              tails[i]);
  }
  EXPECT_EQ(lines[5].rfind("[ERROR]", 0), 0u);
  EXPECT_EQ(lines[1].rfind("[INFO]", 0), 0u);

  AlgorithmMemory::nativeMemDec(AlgorithmMemory::mapDelete(blocks[0], "a.cpp", 3));
  AlgorithmMemory::nativeMemDec(AlgorithmMemory::mapDelete(blocks[1], "b.cpp", 3));
}

TEST_F(RegistryReport, HardwareMapPrintsItsRecords) {
  unsigned char buffer[4] = {};
  tesk::AlgoMemInfo& info = AlgorithmMemory::sRefNum[buffer];
  info.addr = buffer;
  info.size = 4096;
  info.refs = 2;
  info.file = "hw.cpp";
  info.line = 9;
  AlgorithmMemory::mapPrint(tesk::ALGO_MEM_HARDWARE_BUFFER);
  EXPECT_TRUE(log.anyLineEndsWith("HardwareBuffer MemTrace Refs Print E total hardware buffer use is 4096 B"));
  EXPECT_TRUE(log.anyLineEndsWith(formatText(
      "File: hw.cpp Line :00009 allocate HardwareBuffer %p size: 4096 B  REFS: 2",
      static_cast<void*>(buffer))));
  EXPECT_TRUE(log.anyLineEndsWith("HardwareBuffer MemTrace Refs Print X"));
  EXPECT_FALSE(log.contains("Native MemTrace Log Print E internal"));
  AlgorithmMemory::sRefNum.clear();
}

// Makes this process the last user of a traced registry.
void becomeOnlyUser() {
  AlgorithmMemory::sInitNumber.store(0);
  AlgorithmMemory::memTraceInit(256);
  tesk::LogPrintf::setLogStatus(0x07);
  vrel::standin::setLogQuiet(false);  // the parent reads the child's stderr
}

unsigned char gLeaked[100] = {};

void leakOneBlock() {
  becomeOnlyUser();
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(gLeaked, 100, 0, "leak.cpp", 31));
  AlgorithmMemory::memFinalCheck();
  std::exit(0);  // not reached when the check aborts
}

TEST_F(RegistryReport, LeakPrintsMapAndAborts) {
  EXPECT_EXIT(leakOneBlock(), ::testing::KilledBySignal(SIGABRT),
              "Native MemTrace Log Print E internal use is 100 B.*"
              "File: leak.cpp Line :00031 allocate Native Memory 0x[0-9a-f]+ size: 100 B.*"
              "There is memory leak!.*Memory leak! Please check memory!");
}

void secondUserLeaves() {
  becomeOnlyUser();
  AlgorithmMemory::memTraceInit(256);
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(gLeaked, 100, 0, "leak.cpp", 32));
  if (AlgorithmMemory::memFinalCheck() != 0) std::exit(3);
  if (AlgorithmMemory::sInitNumber.load() != 1) std::exit(4);
  std::fprintf(stderr, "first user left\n");
  AlgorithmMemory::memFinalCheck();
  std::exit(0);
}

TEST_F(RegistryReport, OnlyTheLastUserChecks) {
  EXPECT_EXIT(secondUserLeaves(), ::testing::KilledBySignal(SIGABRT),
              "first user left.*There is memory leak!");
}

void leakGlTexture() {
  becomeOnlyUser();
  tesk::AlgoGLInfo& texture = AlgorithmMemory::sGLTextureMap[7];
  texture.id = 7;
  texture.file = "gl.cpp";
  texture.line = 5;
  AlgorithmMemory::memFinalCheck();
  std::exit(0);
}

TEST_F(RegistryReport, GlLeakNamesEachResultAndAborts) {
  EXPECT_EXIT(leakGlTexture(), ::testing::KilledBySignal(SIGABRT),
              "File: gl.cpp Line :00005 gl id: 7 is not deleted, memory leak!.*"
              "gl check memory failed! check result texture:SDK_OUT_OF_MEMORY_ERR, "
              "fb:SDK_SUCCESS, shader:SDK_SUCCESS, retProgram:SDK_SUCCESS, "
              "retSurface:SDK_SUCCESS, retContext:SDK_SUCCESS.*"
              "Memory leak! Please check memory!");
}

void leakHardwareBuffer() {
  becomeOnlyUser();
  AlgorithmMemory::sRefNum[gLeaked].size = 64;
  AlgorithmMemory::sRefNum[gLeaked].refs = 1;
  AlgorithmMemory::memFinalCheck();
  std::exit(0);
}

TEST_F(RegistryReport, HardwareBufferLeakAborts) {
  EXPECT_EXIT(leakHardwareBuffer(), ::testing::KilledBySignal(SIGABRT),
              "total hardware buffer use is 64 B.*There is memory leak!");
}

TEST_F(RegistryReport, CleanLastUserReportsOk) {
  // An unreferenced buffer record and the untouched buffer and vertex-array
  // maps take no part in the check.
  AlgorithmMemory::sRefNum[gLeaked].size = 64;
  AlgorithmMemory::sRefNum[gLeaked].refs = 0;
  AlgorithmMemory::sGLBufferMap[3].id = 3;
  AlgorithmMemory::sInitNumber.store(0);
  AlgorithmMemory::memTraceInit(256);
  tesk::LogPrintf::setLogStatus(0x07);
  EXPECT_EQ(AlgorithmMemory::memFinalCheck(), 0);
  EXPECT_TRUE(log.anyLineEndsWith("[memFinalCheck] sInitNumber:0"));
  EXPECT_TRUE(log.anyLineEndsWith("release memory is OK!"));
  EXPECT_FALSE(log.contains("leak"));
  AlgorithmMemory::sRefNum.clear();
  AlgorithmMemory::sGLBufferMap.clear();
}

}  // namespace
