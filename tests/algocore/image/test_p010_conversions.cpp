// The four P010 conversions: the per-sample rules, the number of samples a
// frame converts (with a sentinel after the last one), refusals, and the NEON
// bodies against the portable ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ImageCovert.h"
#include "ImageTexts.h"
#include "P010SampleRuns.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"
#include "support/test_bytes.h"

namespace {

using vrel_test::formatText;
using vrel_test::kLogMaskErrorsWarningsInfo;
using vrel_test::MaskedLogCapture;

// Neither sentinel occurs among the expected outputs below, so an element left unwritten cannot
// pass for a converted one.
constexpr uint16_t kSentinel16 = 0xBEEF;
constexpr uint8_t kSentinel8 = 0xA7;

// The samples and the expected output of each conversion.
struct SampleRow {
  // Each row gives one input and its result under the four rules. For 0x1234: the high byte is
  // 0x12; shifted right by 2 it is 0x048D, whose low byte is 0x8D; shifted right by 6 it is
  // 0x0048; shifted left by 6 it is 0x48D00, kept as 0x8D00.
  uint16_t in;
  uint8_t msbToNv12, lsbToNv12;
  uint16_t msbToLsb, lsbToMsb;
};

constexpr SampleRow kSamples[] = {
    {0xFFC0, 0xFF, 0xF0, 0x03FF, 0xF000},
    {0x03FF, 0x03, 0xFF, 0x000F, 0xFFC0},
    {0x0000, 0x00, 0x00, 0x0000, 0x0000},
    {0x8040, 0x80, 0x10, 0x0201, 0x1000},
    {0x0400, 0x04, 0x00, 0x0010, 0x0000},  // LSB: bit 10 is shifted out of the byte
    {0xFFFF, 0xFF, 0xFF, 0x03FF, 0xFFC0},
    {0x0001, 0x00, 0x00, 0x0000, 0x0040},
    {0x1234, 0x12, 0x8D, 0x0048, 0x8D00},
};
constexpr size_t kSampleCount = sizeof kSamples / sizeof kSamples[0];
static_assert(kSampleCount == 8, "one block of samples");

// A frame of 16 bytes per row and 2 rows converts 24 samples: three rows of
// the table, and nothing from sample 24 on.
std::vector<uint16_t> frameInput() {
  // 16 * 2 = 32 samples are supplied while 24 are converted, which leaves eight at the end to show
  // an overrun.
  std::vector<uint16_t> in(32);
  for (size_t i = 0; i < in.size(); ++i) in[i] = kSamples[i % kSampleCount].in;
  return in;
}

// The member pointer picks the column of the table to compare with, so one helper serves all four
// rules and both output widths.
template <typename Out>
void expectConverted(const std::vector<Out>& out, size_t converted, Out sentinel,
                     Out SampleRow::*expected) {
  for (size_t i = 0; i < converted; ++i) {
    EXPECT_EQ(out[i], kSamples[i % kSampleCount].*expected) << "sample " << i;
  }
  for (size_t i = converted; i < out.size(); ++i) EXPECT_EQ(out[i], sentinel) << "sample " << i;
}

TEST(P010Samples, MsbToNv12TakesTheHighByte) {
  const std::vector<uint16_t> in = frameInput();
  std::vector<uint8_t> out(in.size(), kSentinel8);
  // The frame is 16 * 2 * 3 / 32 = 3 groups of eight samples. The output size of 6 by 1 is far
  // smaller, and must not shorten the run.
  ASSERT_EQ(tesk::p010MSB2nv12(in.data(), out.data(), 6, 1, 6, 1, 16, 2), SDK_SUCCESS);
  expectConverted<uint8_t>(out, 24, kSentinel8, &SampleRow::msbToNv12);
}

// High bits are dropped and not clamped: 0x8040 becomes 0x2010 after the shift and is stored as
// 0x10, not 0xFF.
TEST(P010Samples, LsbToNv12TakesTheLowByteAfterDroppingTwoBits) {
  const std::vector<uint16_t> in = frameInput();
  std::vector<uint8_t> out(in.size(), kSentinel8);
  ASSERT_EQ(tesk::p010LSB2nv12(in.data(), out.data(), 6, 1, 6, 1, 16, 2), SDK_SUCCESS);
  expectConverted<uint8_t>(out, 24, kSentinel8, &SampleRow::lsbToNv12);
}

// The low six bits are lost, so 0xFFC0 and 0xFFFF both give 0x03FF and 0x0001 gives 0.
TEST(P010Samples, MsbToLsbShiftsDownSix) {
  const std::vector<uint16_t> in = frameInput();
  std::vector<uint16_t> out(in.size(), kSentinel16);
  ASSERT_EQ(tesk::p010MSB2LSB(in.data(), out.data(), 6, 1, 16, 2), SDK_SUCCESS);
  expectConverted<uint16_t>(out, 24, kSentinel16, &SampleRow::msbToLsb);
}

TEST(P010Samples, LsbToMsbShiftsUpSixKeepingSixteenBits) {
  const std::vector<uint16_t> in = frameInput();
  std::vector<uint16_t> out(in.size(), kSentinel16);
  ASSERT_EQ(tesk::LSB2p010MSB(in.data(), out.data(), 6, 1, 16, 2), SDK_SUCCESS);
  expectConverted<uint16_t>(out, 24, kSentinel16, &SampleRow::lsbToMsb);
}

// How many samples a frame converts. Only the frame sizes that the rule
// names count; the output's own sizes change nothing.
struct CountCase {
  // The expected count is 8 * (frameStride * frameScanLine * 3 / 32), with the division rounded
  // down before the multiplication.
  uint32_t frameStride, frameScanLine;
  size_t converted;
};

class P010SampleCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(P010SampleCount, IsEightTimesTheWholeGroupsOfThirtyTwo) {
  const CountCase& c = GetParam();
  // Sixteen samples beyond the run catch an overrun, and keep the buffers non-empty for the case
  // that converts nothing.
  std::vector<uint16_t> in(c.converted + 16, 0xFFC0);
  {
    std::vector<uint8_t> nv12(in.size(), kSentinel8);
    // Output sizes far smaller than the run: they do not limit it.
    ASSERT_EQ(tesk::p010MSB2nv12(in.data(), nv12.data(), 1, 1, 1, 1, c.frameStride, c.frameScanLine),
              SDK_SUCCESS);
    for (size_t i = 0; i < nv12.size(); ++i) {
      ASSERT_EQ(nv12[i], i < c.converted ? 0xFF : kSentinel8) << "sample " << i;
    }
  }
  {
    std::vector<uint16_t> lsb(in.size(), kSentinel16);
    ASSERT_EQ(tesk::p010MSB2LSB(in.data(), lsb.data(), 1, 1, c.frameStride, c.frameScanLine),
              SDK_SUCCESS);
    for (size_t i = 0; i < lsb.size(); ++i) {
      ASSERT_EQ(lsb[i], i < c.converted ? 0x03FF : kSentinel16) << "sample " << i;
    }
  }
}

// The last two cases divide evenly: 64 * 16 * 3 / 32 = 96 groups give 768 samples, and 320 * 24 *
// 3 / 32 = 720 groups give 5760.
INSTANTIATE_TEST_SUITE_P(Frames, P010SampleCount,
                         ::testing::Values(CountCase{16, 2, 24},   // 96 / 32 = 3 groups
                                           CountCase{1, 10, 0},    // 30 < 32: nothing
                                           CountCase{4, 3, 8},     // 36 / 32 = 1 group
                                           CountCase{11, 3, 24},   // 99 / 32 = 3 groups
                                           CountCase{64, 16, 768},
                                           CountCase{320, 24, 5760}));

TEST(P010SampleCount, FrameCountIsTakenInSixtyFourBits) {
  // The count is asked for directly, so the huge frame below needs no buffers. It has 201326592
  // groups and thus 1610612736 samples; a product cut to 32 bits would give only a third of that.
  EXPECT_EQ(tesk::p010::frameSampleCount(16, 2), 24u);
  // 65536 * 32768 * 3 wraps to 2^31 in 32 bits; the whole frame counts.
  EXPECT_EQ(tesk::p010::frameSampleCount(65536, 32768), 8ull * (65536ull * 32768ull * 3ull / 32ull));
}

// Refusals: any size argument 0 or a null pointer.

using Nv12Conversion = int (*)(const uint16_t*, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t, uint32_t);
using AlignmentConversion = int (*)(const uint16_t*, uint16_t*, uint32_t, uint32_t, uint32_t,
                                    uint32_t);

// The parameter is the position of the size argument that is set to 0.
class P010Refusal : public ::testing::TestWithParam<int> {};

TEST_P(P010Refusal, AnyZeroSizeIsRefusedAndNothingWritten) {
  const int zeroAt = GetParam();
  // A 16 by 4 frame would convert 48 samples, so these 64 hold a full run and a call that failed
  // to refuse would show as changed output, not as an access out of bounds.
  const std::vector<uint16_t> in(64, 0xFFC0);
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  for (Nv12Conversion convert : {Nv12Conversion{tesk::p010MSB2nv12}, Nv12Conversion{tesk::p010LSB2nv12}}) {
    uint32_t sizes[6] = {8, 4, 8, 4, 16, 4};
    sizes[zeroAt] = 0;
    std::vector<uint8_t> out(64, kSentinel8);
    EXPECT_EQ(convert(in.data(), out.data(), sizes[0], sizes[1], sizes[2], sizes[3], sizes[4],
                      sizes[5]),
              SDK_INPUT_ARGUMENT_ERR);
    EXPECT_EQ(out, std::vector<uint8_t>(64, kSentinel8));
  }
  // The alignment conversions take four sizes, not six, so positions 4 and 5 do not exist for
  // them.
  if (zeroAt < 4) {
    for (AlignmentConversion convert :
         {AlignmentConversion{tesk::p010MSB2LSB}, AlignmentConversion{tesk::LSB2p010MSB}}) {
      uint32_t sizes[4] = {8, 4, 16, 4};
      sizes[zeroAt] = 0;
      std::vector<uint16_t> out(64, kSentinel16);
      EXPECT_EQ(convert(in.data(), out.data(), sizes[0], sizes[1], sizes[2], sizes[3]),
                SDK_INPUT_ARGUMENT_ERR);
      EXPECT_EQ(out, std::vector<uint16_t>(64, kSentinel16));
    }
  }
  const std::vector<std::string> lines = log.lines();
  // Both NV12 conversions refuse in every case, one line each. The other format is logged twice
  // when the second loop ran and otherwise not at all.
  EXPECT_EQ(vrel_test::countLinesReading(lines, tesk::kP010ToNv12Format), 2u) << log.all();
  EXPECT_EQ(vrel_test::countLinesReading(lines, tesk::kP010SplitFormat), zeroAt < 4 ? 2u : 0u)
      << log.all();
}

// Range leaves out its end, so the positions are 0 to 5.
INSTANTIATE_TEST_SUITE_P(SizeArguments, P010Refusal, ::testing::Range(0, 6));

TEST(P010RefusalNull, NullPointersAreRefusedAndNamedInOrder) {
  // Eight elements are fewer than the 24 a 16 by 2 frame converts, so these calls rely on the
  // refusal coming before any sample is read or written.
  uint16_t samples[8] = {};
  uint8_t bytes[8] = {};
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::p010MSB2nv12(nullptr, bytes, 8, 1, 8, 1, 16, 2), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(tesk::p010LSB2nv12(samples, nullptr, 8, 1, 8, 1, 16, 2), SDK_INPUT_ARGUMENT_ERR);
  const void* none = nullptr;
  EXPECT_TRUE(log.contains(
      formatText(tesk::kP010ToNv12Format, none, static_cast<void*>(bytes), 8, 1, 8, 1, 16, 2)))
      << log.all();
  EXPECT_TRUE(log.contains(
      formatText(tesk::kP010ToNv12Format, static_cast<void*>(samples), none, 8, 1, 8, 1, 16, 2)))
      << log.all();
  EXPECT_EQ(tesk::p010MSB2LSB(samples, nullptr, 8, 1, 16, 2), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_TRUE(log.contains(
      formatText(tesk::kP010SplitFormat, static_cast<void*>(samples), none, 8, 1, 16, 2)))
      << log.all();
  // The LSB-to-MSB refusal names its output (MSB) first.
  EXPECT_EQ(tesk::LSB2p010MSB(samples, nullptr, 8, 1, 16, 2), SDK_INPUT_ARGUMENT_ERR);
  // The same null output that stood second in the MSB-to-LSB line stands first here, although the
  // call passes its arguments in the same order.
  EXPECT_TRUE(log.contains(
      formatText(tesk::kP010SplitFormat, none, static_cast<void*>(samples), 8, 1, 16, 2)))
      << log.all();
}

// NEON bodies against the portable ones, over runs of every length up to a
// few blocks and some longer ones, at unaligned starts.

class P010NeonMatchesPortable : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    // The seed depends only on the length, so a failing length meets the same samples again on the
    // next run.
    vrel_test::Xorshift random(static_cast<uint32_t>(GetParam()) * 2654435761u);
    // One extra element makes up for the offset in source(), leaving exactly the tested number of
    // samples after it. With length 0 the pointer is one past the end and must not be read.
    input.resize(GetParam() + 1);
    for (uint16_t& s : input) s = static_cast<uint16_t>(random.next() >> 16);
  }
  const uint16_t* source() const { return input.data() + 1; }  // off the vector's alignment
  std::vector<uint16_t> input;
};

template <typename Out>
void expectSameRun(void (*neon)(const uint16_t*, Out*, size_t),
                   void (*portable)(const uint16_t*, Out*, size_t), const uint16_t* src,
                   size_t count) {
  // The additional last element holds a filler, 0x5A5A or 0x5A in the 8-bit case, that neither
  // body may touch.
  std::vector<Out> a(count + 1, static_cast<Out>(0x5A5A)), b(count + 1, static_cast<Out>(0x5A5A));
  neon(src, a.data(), count);
  portable(src, b.data(), count);
  ASSERT_EQ(a, b) << "count " << count;
  // Equal vectors alone would not reveal two bodies that overrun in the same way, so the filler is
  // checked by itself.
  ASSERT_EQ(a[count], static_cast<Out>(0x5A5A));
}

// A failed assertion in the helper returns from the helper only, so the remaining rules are still
// compared for this length.
TEST_P(P010NeonMatchesPortable, ForEveryRule) {
  const size_t n = GetParam();
  expectSameRun<uint8_t>(tesk::p010::msbToNv12Neon, tesk::p010::msbToNv12Portable, source(), n);
  expectSameRun<uint8_t>(tesk::p010::lsbToNv12Neon, tesk::p010::lsbToNv12Portable, source(), n);
  expectSameRun<uint16_t>(tesk::p010::msbToLsbNeon, tesk::p010::msbToLsbPortable, source(), n);
  expectSameRun<uint16_t>(tesk::p010::lsbToMsbNeon, tesk::p010::lsbToMsbPortable, source(), n);
}

std::vector<size_t> runLengths() {
  std::vector<size_t> lengths;
  // Every length from 0 to 40 covers the empty run, runs shorter than a block and all the
  // leftovers after one; the longer ones sit at or around larger sizes, such as 63, 64 and 65.
  for (size_t n = 0; n <= 40; ++n) lengths.push_back(n);
  for (size_t n : {63u, 64u, 65u, 127u, 1000u, 4097u}) lengths.push_back(n);
  return lengths;
}

INSTANTIATE_TEST_SUITE_P(Lengths, P010NeonMatchesPortable, ::testing::ValuesIn(runLengths()));

}  // namespace
