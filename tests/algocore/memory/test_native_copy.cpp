// Traced fills and copies with tracing on: clipping, range reports, overlap.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "RegistryFixture.h"

using tesk::AlgorithmMemory;
using tesk::Native;

namespace {

// Source bytes 1, 2, 3, ...; destination bytes 0.
class NativeCopy : public TracedRegistry {
 protected:
  void SetUp() override {
    TracedRegistry::SetUp();
    std::iota(mSource.begin(), mSource.end(), 1);
    mDestination.fill(0);
  }
  size_t copiedBytes() const {
    size_t n = 0;
    for (unsigned char b : mDestination) n += b != 0;
    return n;
  }
  std::array<unsigned char, 64> mSource{};
  std::array<unsigned char, 64> mDestination{};
};

TEST_F(NativeCopy, FillsAndRefusals) {
  EXPECT_EQ(Native::memset(mDestination.data(), 7, 10, "f.cpp", 1), mDestination.data());
  EXPECT_EQ(copiedBytes(), 10u);
  EXPECT_EQ(Native::defectMemset(mDestination.data() + 10, 7, 5, "f.cpp", 2), mDestination.data() + 10);
  EXPECT_EQ(copiedBytes(), 15u);
  EXPECT_EQ(log.size(), 0u);

  EXPECT_EQ(Native::memset(nullptr, 7, 10, "f.cpp", 3), nullptr);
  EXPECT_EQ(Native::defectMemset(mDestination.data(), 7, 0, "f.cpp", 4), nullptr);
  EXPECT_EQ(log.count("Native memset error! Source File: f.cpp"), 2u);
  EXPECT_EQ(copiedBytes(), 15u);
}

TEST_F(NativeCopy, FillBeyondRecordIsReportedAndDone) {
  // Only the first 32 bytes are recorded; the fill of 48 goes ahead.
  Native::attach(mDestination.data(), 32, "f.cpp", 1);
  EXPECT_EQ(Native::memset(mDestination.data(), 9, 48, "f.cpp", 2), mDestination.data());
  EXPECT_TRUE(log.contains("out of right memory size 16"));
  EXPECT_TRUE(log.anyLineEndsWith(formatText("Native out of memory! Source File: f.cpp, Line Num: 2 addr:%p size:48",
                                      static_cast<void*>(mDestination.data()))));
  EXPECT_EQ(copiedBytes(), 48u);
  Native::detach(mDestination.data(), "f.cpp", 3);
}

struct ClipCase {
  unsigned long dstSize;
  unsigned long srcSize;
  unsigned long size;
  size_t copied;
  bool returnsDestination;
  bool logsClip;
};

class ClippedCopy : public NativeCopy, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClippedCopy, Table) {
  const ClipCase& c = GetParam();
  void* result = Native::memcpy(mDestination.data(), mSource.data(), c.dstSize, c.srcSize, c.size,
                                "clip.cpp", 5);
  EXPECT_EQ(result, c.returnsDestination ? mDestination.data() : nullptr);
  EXPECT_EQ(copiedBytes(), c.copied);
  for (size_t i = 0; i < c.copied; ++i) EXPECT_EQ(mDestination[i], mSource[i]);
  const std::string clip = "Source File: clip.cpp, Line Num: 5 dstSize: " + std::to_string(c.dstSize) +
                           " srcSize: " + std::to_string(c.srcSize) +
                           " size:" + std::to_string(c.size);
  EXPECT_EQ(log.anyLineEndsWith(clip), c.logsClip);
}

INSTANTIATE_TEST_SUITE_P(Native, ClippedCopy,
                         ::testing::Values(ClipCase{16, 16, 8, 8, true, false},
                                           ClipCase{8, 8, 8, 8, true, false},
                                           ClipCase{10, 4, 8, 4, true, true},
                                           ClipCase{4, 10, 8, 4, true, true},
                                           ClipCase{4, 4, 8, 0, false, true}));

TEST_F(NativeCopy, CopyArgumentErrors) {
  const unsigned char* constSource = mSource.data();
  EXPECT_EQ(Native::memcpy(mDestination.data(), constSource, 8, 8, 0, "e.cpp", 1), nullptr);
  EXPECT_EQ(Native::memcpy(nullptr, mSource.data(), 8, 8, 8, "e.cpp", 2), nullptr);
  EXPECT_EQ(Native::defectMemcpy(mDestination.data(), static_cast<const void*>(nullptr), 8, "e.cpp", 3),
            nullptr);
  EXPECT_EQ(Native::memncpy(mDestination.data(), mSource.data(), 0, 1, 8, 0, 1, 8, 0, "e.cpp", 4),
            nullptr);
  EXPECT_EQ(log.count("Native memcpy error! Source File: e.cpp"), 4u);
  EXPECT_TRUE(log.anyLineEndsWith(formatText("Line Num: 2 dst: %p src:%p size:8", static_cast<void*>(nullptr),
                                      static_cast<void*>(mSource.data()))));
  EXPECT_EQ(copiedBytes(), 0u);
}

TEST_F(NativeCopy, OnlyTheWritableSourceOverloadChecksTheSource) {
  // The source is recorded with 4 bytes; copies of 8 read past it.
  Native::attach(mSource.data(), 4, "s.cpp", 1);
  void* writableSource = mSource.data();
  const void* constSource = mSource.data();
  EXPECT_EQ(Native::defectMemcpy(mDestination.data(), writableSource, 8, "s.cpp", 2), mDestination.data());
  EXPECT_EQ(log.count("Native out of memory!"), 1u);
  log.clear();
  EXPECT_EQ(Native::defectMemcpy(mDestination.data(), constSource, 8, "s.cpp", 3), mDestination.data());
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(copiedBytes(), 8u);
  Native::detach(mSource.data(), "s.cpp", 4);
}

TEST_F(NativeCopy, OverlappingCopyIsReportedAndMoves) {
  unsigned char* buffer = mSource.data();
  EXPECT_EQ(Native::memcpy(buffer + 4, buffer, 32, 32, 8, "ov.cpp", 1), buffer + 4);
  EXPECT_TRUE(log.contains("override left memory :4"));
  EXPECT_EQ(log.count("Native out of memory!"), 1u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[4 + i], i + 1);
}

struct OffsetCase {
  const char* name;
  unsigned long dstOffset, dstElementSize, dstSize;
  unsigned long srcOffset, srcElementSize, srcSize;
  unsigned long size;
  long resultAt;  // byte offset of the result in the destination; -1 null
  size_t copied;
  const char* tail;  // end of the expected line; null for none
};

class OffsetCopy : public NativeCopy, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetCopy, Table) {
  const OffsetCase& c = GetParam();
  void* result = Native::memncpy(mDestination.data(), mSource.data(), c.dstOffset, c.dstElementSize,
                                 c.dstSize, c.srcOffset, c.srcElementSize, c.srcSize, c.size,
                                 "n.cpp", 6);
  EXPECT_EQ(result, c.resultAt < 0 ? nullptr : mDestination.data() + c.resultAt);
  EXPECT_EQ(copiedBytes(), c.copied);
  if (c.resultAt >= 0 && c.copied != 0) {
    const size_t from = static_cast<size_t>(c.srcOffset * c.srcElementSize);
    for (size_t i = 0; i < c.copied; ++i) {
      EXPECT_EQ(mDestination[static_cast<size_t>(c.resultAt) + i], mSource[from + i]);
    }
  }
  if (c.tail == nullptr) {
    EXPECT_EQ(log.size(), 0u);
  } else {
    EXPECT_TRUE(log.anyLineEndsWith(c.tail)) << (log.size() ? log.lines().back() : std::string());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Native, OffsetCopy,
    ::testing::Values(
        OffsetCase{"Fits", 1, 4, 32, 2, 2, 32, 8, 4, 8, nullptr},
        OffsetCase{"DestinationClipped", 2, 4, 16, 0, 1, 64, 12, 8, 8,
                   "dstSize: 16 srcSize: 64 size:12dstOffset: 2 dstElementSize: 4 srcOffset: 0 "
                   "srcElementSize: 1 changeSize: 8"},
        OffsetCase{"SourceClipped", 0, 1, 64, 30, 2, 64, 8, 0, 4, "changeSize: 4"},
        OffsetCase{"DestinationOffsetAtEnd", 4, 4, 16, 0, 1, 64, 4, 16, 0, "changeSize: 0"},
        OffsetCase{"DestinationOffsetPastEnd", 5, 4, 16, 0, 1, 64, 4, -1, 0,
                   "dstSize: 16 srcSize: 64 dstOffset: 5 dstElementSize: 4 srcOffset: 0 "
                   "srcElementSize: 1"},
        OffsetCase{"SourceOffsetPastEnd", 0, 1, 16, 65, 1, 64, 4, -1, 0, "srcOffset: 65 srcElementSize: 1"},
        OffsetCase{"OffsetProductOverflows", 1ul << 62, 8, 16, 0, 1, 64, 4, -1, 0,
                   "dstElementSize: 8 srcOffset: 0 srcElementSize: 1"},
        OffsetCase{"OffsetBeyondThirtyTwoBits", 1ul << 31, 2, 64, 0, 1, 64, 4, -1, 0,
                   "dstElementSize: 2 srcOffset: 0 srcElementSize: 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
