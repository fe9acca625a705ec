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

using vrel_test::formatText;

// Source bytes 1, 2, 3, ...; destination bytes 0.
class NativeCopy : public TracedRegistry {
 protected:
  // The base set-up comes first, since it resets the trace and clears the log.
  void SetUp() override {
    TracedRegistry::SetUp();
    // The source gets 1 to 64, so no source byte is 0 and each copied byte can be told from the
    // zeroed destination.
    std::iota(mSource.begin(), mSource.end(), 1);
    mDestination.fill(0);
  }
  // Counts the non-zero bytes in the whole destination, so stray writes beyond the expected range
  // count too. It works as long as the destination starts at 0 and what is written is not 0.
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
  // The second fill starts where the first ended, so the counts add up: 10 + 5 = 15.
  EXPECT_EQ(Native::defectMemset(mDestination.data() + 10, 7, 5, "f.cpp", 2), mDestination.data() + 10);
  EXPECT_EQ(copiedBytes(), 15u);
  // The arrays have no record, and filling untraced memory is not reported.
  EXPECT_EQ(log.size(), 0u);

  EXPECT_EQ(Native::memset(nullptr, 7, 10, "f.cpp", 3), nullptr);
  EXPECT_EQ(Native::defectMemset(mDestination.data(), 7, 0, "f.cpp", 4), nullptr);
  // Each refused fill writes one line. The null pointer and the zero size share one format and
  // differ in the values printed.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(log.anyLineEndsWith(
      formatText(tesk::kFillArgumentsFormat, "f.cpp", 3, static_cast<void*>(nullptr), 10UL)));
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kFillArgumentsFormat, "f.cpp", 4,
                                             static_cast<void*>(mDestination.data()), 0UL)));
  EXPECT_EQ(copiedBytes(), 15u);
}

TEST_F(NativeCopy, FillBeyondRecordIsReportedAndDone) {
  // Only the first 32 bytes are recorded; the fill of 48 goes ahead.
  Native::attach(mDestination.data(), 32, "f.cpp", 1);
  EXPECT_EQ(Native::memset(mDestination.data(), 9, 48, "f.cpp", 2), mDestination.data());
  const unsigned long long at = traceAddress(mDestination.data());
  // The registry's check writes the first line: the fill ends at byte 48 and the record at byte
  // 32, so 16 bytes lie outside. The fill adds its own line after that, checked next.
  EXPECT_TRUE(log.anyLineEndsWith(
      formatText(tesk::kCopyCheckRightFormat, "f.cpp", 2, at, at + 32, at, 0UL, 1L, 48UL, 16ULL)));
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kFillOutOfMemoryFormat, "f.cpp", 2,
                                             static_cast<void*>(mDestination.data()), 48UL)));
  EXPECT_EQ(copiedBytes(), 48u);
  // The record must go before TearDown, which expects an empty registry.
  Native::detach(mDestination.data(), "f.cpp", 3);
}

// One row of sizes with its outcome. A request that exceeds either side is logged as clipped, and
// if only one side is short the copy shrinks to that side.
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
  // A refused copy returns null even though both pointers are valid, so callers can tell it from a
  // clipped one.
  EXPECT_EQ(result, c.returnsDestination ? mDestination.data() : nullptr);
  EXPECT_EQ(copiedBytes(), c.copied);
  for (size_t i = 0; i < c.copied; ++i) EXPECT_EQ(mDestination[i], mSource[i]);
  EXPECT_EQ(log.anyLineEndsWith(
                formatText(tesk::kCopyClippedFormat, "clip.cpp", 5, c.dstSize, c.srcSize, c.size)),
            c.logsClip);
  // The check above looks for one exact text. This one takes the bare format, so a clip line with
  // other numbers would be noticed too.
  if (!c.logsClip) {
    EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kCopyClippedFormat), 0u);
  }
}

// With sizes 10 and 4 and a request of 8, 4 bytes are copied and the destination is returned. The
// mirrored row, 4 and 10, gives the same. When both sides are 4 the request of 8 fits neither, so
// nothing is copied and null comes back. A request equal to both sizes is not clipped.
INSTANTIATE_TEST_SUITE_P(Native, ClippedCopy,
                         ::testing::Values(ClipCase{16, 16, 8, 8, true, false},
                                           ClipCase{8, 8, 8, 8, true, false},
                                           ClipCase{10, 4, 8, 4, true, true},
                                           ClipCase{4, 10, 8, 4, true, true},
                                           ClipCase{4, 4, 8, 0, false, true}));

TEST_F(NativeCopy, CopyArgumentErrors) {
  const unsigned char* constSource = mSource.data();
  // The const pointer selects the overload with a read-only source, so both overloads are covered
  // for bad arguments.
  EXPECT_EQ(Native::memcpy(mDestination.data(), constSource, 8, 8, 0, "e.cpp", 1), nullptr);
  EXPECT_EQ(Native::memcpy(nullptr, mSource.data(), 8, 8, 8, "e.cpp", 2), nullptr);
  EXPECT_EQ(Native::defectMemcpy(mDestination.data(), static_cast<const void*>(nullptr), 8, "e.cpp", 3),
            nullptr);
  EXPECT_EQ(Native::memncpy(mDestination.data(), mSource.data(), 0, 1, 8, 0, 1, 8, 0, "e.cpp", 4),
            nullptr);
  // The formats print pointers, and a variadic call does not convert them, so each is given the
  // type void* first.
  void* const dst = mDestination.data();
  void* const src = mSource.data();
  void* const none = nullptr;
  const std::string expected[] = {
      formatText(tesk::kCopyArgumentsFormat, "e.cpp", 1, dst, src, 0UL),
      formatText(tesk::kCopyArgumentsFormat, "e.cpp", 2, none, src, 8UL),
      formatText(tesk::kCopyArgumentsFormat, "e.cpp", 3, dst, none, 8UL),
      formatText(tesk::kCopyArgumentsFormat, "e.cpp", 4, dst, src, 0UL)};
  // Four calls and four lines, each expected exactly once, so a refusal neither stays silent nor
  // reports twice.
  EXPECT_EQ(log.size(), 4u);
  for (const std::string& line : expected) EXPECT_EQ(log.count(line), 1u) << line;
  EXPECT_EQ(copiedBytes(), 0u);
}

TEST_F(NativeCopy, OnlyTheWritableSourceOverloadChecksTheSource) {
  // The source is recorded with 4 bytes; copies of 8 read past it.
  Native::attach(mSource.data(), 4, "s.cpp", 1);
  // Both variables hold the same address; their types alone choose the overload.
  void* writableSource = mSource.data();
  const void* constSource = mSource.data();
  EXPECT_EQ(Native::defectMemcpy(mDestination.data(), writableSource, 8, "s.cpp", 2), mDestination.data());
  EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kCopyOutOfMemoryFormat), 1u);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kCopyOutOfMemoryFormat, "s.cpp", 2,
                                             static_cast<void*>(mDestination.data()),
                                             writableSource, 8UL)));
  log.clear();
  // The same out-of-range read passes without a line here, because the overload with a const
  // source does not check it.
  EXPECT_EQ(Native::defectMemcpy(mDestination.data(), constSource, 8, "s.cpp", 3), mDestination.data());
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(copiedBytes(), 8u);
  Native::detach(mSource.data(), "s.cpp", 4);
}

TEST_F(NativeCopy, OverlappingCopyIsReportedAndMoves) {
  unsigned char* buffer = mSource.data();
  // The destination covers bytes 4 to 11 and the source bytes 0 to 7, so they share 4 bytes, the
  // last number in the expected line. The copy is reported but still carried out.
  EXPECT_EQ(Native::memcpy(buffer + 4, buffer, 32, 32, 8, "ov.cpp", 1), buffer + 4);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kOverlapLeftFormat, "ov.cpp", 1,
                                             traceAddress(buffer + 4), traceAddress(buffer), 0ULL,
                                             1ULL, 0ULL, 1ULL, 4ULL)));
  EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kCopyOutOfMemoryFormat), 1u);
  EXPECT_TRUE(log.anyLineEndsWith(formatText(tesk::kCopyOutOfMemoryFormat, "ov.cpp", 1,
                                             static_cast<void*>(buffer + 4),
                                             static_cast<void*>(buffer), 8UL)));
  // The result must be 1 to 8. A plain forward byte copy would re-read bytes it had just
  // overwritten and give 1, 2, 3, 4, 1, 2, 3, 4.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[4 + i], i + 1);
}

// The line an offset copy writes: none, the clipped copy's or the refused
// offset's.
enum class OffsetLine { None, Clipped, Outside };

// Offsets count elements and are multiplied by the element size, while the sizes and the request
// are in bytes. The copied field also feeds the expected clip line.
struct OffsetCase {
  const char* name;
  unsigned long dstOffset, dstElementSize, dstSize;
  unsigned long srcOffset, srcElementSize, srcSize;
  unsigned long size;
  long resultAt;  // byte offset of the result in the destination; -1 null
  size_t copied;
  OffsetLine line;
};

// Builds the text for the two logged outcomes; rows with no line do not come here. The clipped
// form includes the request and the bytes copied, the refused form leaves both out.
std::string expectedOffsetLine(const OffsetCase& c) {
  if (c.line == OffsetLine::Clipped) {
    return formatText(tesk::kOffsetCopyClippedFormat, "n.cpp", 6, c.dstSize, c.srcSize, c.size,
                      c.dstOffset, c.dstElementSize, c.srcOffset, c.srcElementSize,
                      static_cast<unsigned long>(c.copied));
  }
  return formatText(tesk::kOffsetCopyOutsideFormat, "n.cpp", 6, c.dstSize, c.srcSize, c.dstOffset,
                    c.dstElementSize, c.srcOffset, c.srcElementSize);
}

class OffsetCopy : public NativeCopy, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetCopy, Table) {
  const OffsetCase& c = GetParam();
  void* result = Native::memncpy(mDestination.data(), mSource.data(), c.dstOffset, c.dstElementSize,
                                 c.dstSize, c.srcOffset, c.srcElementSize, c.srcSize, c.size,
                                 "n.cpp", 6);
  EXPECT_EQ(result, c.resultAt < 0 ? nullptr : mDestination.data() + c.resultAt);
  EXPECT_EQ(copiedBytes(), c.copied);
  if (c.resultAt >= 0 && c.copied != 0) {
    // The source offset in bytes, so the comparison starts where the copy should have read and not
    // at the start of the array.
    const size_t from = static_cast<size_t>(c.srcOffset * c.srcElementSize);
    for (size_t i = 0; i < c.copied; ++i) {
      EXPECT_EQ(mDestination[static_cast<size_t>(c.resultAt) + i], mSource[from + i]);
    }
  }
  if (c.line == OffsetLine::None) {
    EXPECT_EQ(log.size(), 0u);
  } else {
    // The extra output guards against an empty log, where taking the last line would be undefined.
    EXPECT_TRUE(log.anyLineEndsWith(expectedOffsetLine(c)))
        << (log.size() ? log.lines().back() : std::string());
  }
}

// In DestinationClipped, 2 * 4 = 8 leaves 8 of 16 bytes, so a request for 12 copies 8. An offset
// of exactly 16 is still accepted: it returns a pointer to the end, copies nothing and logs a
// clip, while 5 * 4 = 20 is refused with null. The product 2^62 * 8 would wrap to 0 in 64 bits,
// and 2^31 * 2 would become 0 if cut to 32 bits; either would look like a valid offset, so both
// rows expect a refusal.
INSTANTIATE_TEST_SUITE_P(
    Native, OffsetCopy,
    ::testing::Values(
        OffsetCase{"Fits", 1, 4, 32, 2, 2, 32, 8, 4, 8, OffsetLine::None},
        OffsetCase{"DestinationClipped", 2, 4, 16, 0, 1, 64, 12, 8, 8, OffsetLine::Clipped},
        OffsetCase{"SourceClipped", 0, 1, 64, 30, 2, 64, 8, 0, 4, OffsetLine::Clipped},
        OffsetCase{"DestinationOffsetAtEnd", 4, 4, 16, 0, 1, 64, 4, 16, 0, OffsetLine::Clipped},
        OffsetCase{"DestinationOffsetPastEnd", 5, 4, 16, 0, 1, 64, 4, -1, 0, OffsetLine::Outside},
        OffsetCase{"SourceOffsetPastEnd", 0, 1, 16, 65, 1, 64, 4, -1, 0, OffsetLine::Outside},
        OffsetCase{"OffsetProductOverflows", 1ul << 62, 8, 16, 0, 1, 64, 4, -1, 0,
                   OffsetLine::Outside},
        OffsetCase{"OffsetBeyondThirtyTwoBits", 1ul << 31, 2, 64, 0, 1, 64, 4, -1, 0,
                   OffsetLine::Outside}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
