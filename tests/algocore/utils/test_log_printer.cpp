// The log printer: mask at load, routing by mask and level, the call-site
// line format, suppressed call sites, truncation and the property form.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LogPrintf.h"
#include "Properties.h"
#include "UtilsTexts.h"
#include "algocore/log_format.h"
#include "android_standin.h"
#include "support/log_capture.h"

namespace {

using vrel_test::callSiteHead;
using vrel_test::formatText;
using vrel_test::LoggedLine;
using vrel_test::MaskedLogCapture;

// Read during dynamic initialisation, before any test can change the mask.
const int kMaskAtLoad = tesk::LogPrintf::logLevel();

// Checks the copy taken at load, because the live mask depends on which tests ran earlier.
TEST(LogMask, StartsAt0x3f) { EXPECT_EQ(kMaskAtLoad, 0x3f); }

class LogPrinterTest : public testing::Test {
 protected:
  MaskedLogCapture capture;
};

// The test's own messages: one for the router, one for the logging macros.
constexpr const char kRouteFormat[] = "route %d";
constexpr const char kEmitFormat[] = "value=%d";

// What reaches standard output: nothing, the line led by the tag (the
// standard-output bit), or the line alone (mask 255).
enum class Stdout { None, Tagged, Plain };

// The level is a bit set and may hold several bits or none. A priority of 0 together with
// Stdout::None means that the line is dropped altogether.
struct RouteCase {
  const char* label;
  int mask;
  uint32_t level;
  int priority;  // Android log priority expected, 0 for none
  Stdout out;
};

// The lowest bit shared by mask and level picks the target: 0x1 to 0x10 give priorities 6 down to
// 2, and 0x20 gives standard output. Mask 0x0C with level 0x0F shares 0x0C, whose lowest bit 0x4
// gives priority 4. A mask of exactly 255 is a special value that sends any level, even 0, to
// standard output. 300 is 0x12C and has no such meaning, so level 0x4 is routed by its bit.
const RouteCase kRouteCases[] = {
    {"Mask0Silences", 0, 0x1, 0, Stdout::None},
    {"Mask0SilencesStdoutBit", 0, 0x20, 0, Stdout::None},
    {"ErrorAtPriority6", 0x3f, 0x1, 6, Stdout::None},
    {"WarningAtPriority5", 0x3f, 0x2, 5, Stdout::None},
    {"InfoAtPriority4", 0x3f, 0x4, 4, Stdout::None},
    {"DebugAtPriority3", 0x3f, 0x8, 3, Stdout::None},
    {"VerboseAtPriority2", 0x3f, 0x10, 2, Stdout::None},
    {"LowestSharedBitWins", 0x3f, 0x3, 6, Stdout::None},
    {"LowestSharedBitOfMaskAndLevel", 0x0C, 0x0F, 4, Stdout::None},
    {"AndroidBitBeatsStdoutBit", 0x3f, 0x30, 2, Stdout::None},
    {"StdoutBitAlone", 0x20, 0x20, 0, Stdout::Tagged},
    {"StdoutBitOfFullMask", 0x3f, 0x20, 0, Stdout::Tagged},
    {"NoSharedBitDropsLine", 0x0E, 0x1, 0, Stdout::None},
    {"HighBitsAloneDrop", 0x1C0, 0x1C0, 0, Stdout::None},
    {"Mask255ToStdout", 255, 0x1, 0, Stdout::Plain},
    {"Mask255ToStdoutAnyLevel", 255, 0x20, 0, Stdout::Plain},
    {"Mask255ToStdoutNoLevel", 255, 0, 0, Stdout::Plain},
    {"UnmaskedValueRoutesByBits", 300, 0x4, 4, Stdout::None},
};

// The standard output expected for the route line of 42.
std::string expectedStdout(Stdout out) {
  // There is no default branch, so a compiler can warn when a new enumerator is not handled; None
  // leaves the switch for the empty string.
  switch (out) {
    case Stdout::Tagged:
      return formatText(tesk::kLogStdoutTaggedLineFormat, tesk::kLogTag,
                        formatText(kRouteFormat, 42).c_str());
    case Stdout::Plain:
      return formatText(tesk::kLogStdoutLineFormat, formatText(kRouteFormat, 42).c_str());
    case Stdout::None:
      break;
  }
  return "";
}

class LogRouteTest : public testing::TestWithParam<RouteCase> {
 protected:
  MaskedLogCapture capture;
};

// Each case checks both targets, so a line that reaches the right one and also leaks into the
// other fails.
TEST_P(LogRouteTest, WritesWhereTheMaskSays) {
  const RouteCase& c = GetParam();
  tesk::LogPrintf::setLogStatus(c.mask);
  testing::internal::CaptureStdout();
  tesk::LogPrintf::logPrint(c.level, kRouteFormat, 42);
  // Reading the text ends the redirection. Doing so before the checks keeps gtest's own failure
  // messages out of the captured output.
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(out, expectedStdout(c.out));
  const std::vector<LoggedLine> lines = capture.entries();
  if (c.priority == 0) {
    // Covers dropped lines as well as those that went to standard output instead.
    EXPECT_TRUE(lines.empty());
  } else {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, c.priority);
    EXPECT_EQ(lines[0].tag, tesk::kLogTag);
    EXPECT_EQ(lines[0].text, formatText(kRouteFormat, 42));
  }
}

INSTANTIATE_TEST_SUITE_P(Routing, LogRouteTest, testing::ValuesIn(kRouteCases),
                         [](const testing::TestParamInfo<RouteCase>& info) {
                           // The label becomes part of the test's name, so labels must be unique
                           // within the table and use letters, digits or underscores.
                           return std::string(info.param.label);
                         });

// Each emitter logs kEmitFormat of v at one level and returns the source line
// (the log call and the return share it, so each stays on one line).
int emitError(int v) { TESK_LOGE(kEmitFormat, v); return __LINE__; }
int emitWarning(int v) { TESK_LOGW(kEmitFormat, v); return __LINE__; }
int emitInfo(int v) { TESK_LOGI(kEmitFormat, v); return __LINE__; }
int emitDebug(int v) { TESK_LOGD(kEmitFormat, v); return __LINE__; }

// The level is the mask bit that the emitter's macro uses. The function is the name expected in
// the line's head, so it must change along with the emitter's name.
struct CallSiteCase {
  const char* label;
  int (*emit)(int);
  int level;
  int priority;
  const char* levelWord;
  const char* function;
};

const CallSiteCase kCallSiteCases[] = {
    {"Error", emitError, 0x1, 6, tesk::kLogLevelError, "emitError"},
    {"Warning", emitWarning, 0x2, 5, tesk::kLogLevelWarning, "emitWarning"},
    {"Info", emitInfo, 0x4, 4, tesk::kLogLevelInfo, "emitInfo"},
    {"Debug", emitDebug, 0x8, 3, tesk::kLogLevelDebug, "emitDebug"},
};

// The line an emitter writes for value v from the given source line.
std::string emittedLine(const CallSiteCase& c, int line, int v) {
  // The emitters are in this file, so __FILE__ here names the same file as at their log calls; the
  // head carries it without its folders.
  return callSiteHead(c.levelWord, tesk::logFileBaseName(__FILE__), line, c.function) +
         formatText(kEmitFormat, v);
}

class CallSiteTest : public testing::TestWithParam<CallSiteCase> {
 protected:
  MaskedLogCapture capture;
};

TEST_P(CallSiteTest, LineCarriesLevelTagFileLineAndFunction) {
  const CallSiteCase& c = GetParam();
  tesk::LogPrintf::setLogStatus(0x3f);
  // The emitter reports its own source line, so the expectation survives edits that move the code.
  const int line = c.emit(5);
  const std::vector<LoggedLine> lines = capture.entries();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].priority, c.priority);
  EXPECT_EQ(lines[0].tag, tesk::kLogTag);
  EXPECT_EQ(lines[0].text, emittedLine(c, line, 5));
}

// Runs each emitter under the four single-bit masks. The error emitter, for example, logs one line
// under mask 1 and none under 2, 4 and 8.
TEST_P(CallSiteTest, SingleBitMaskLetsOnlyItsLevelThrough) {
  const CallSiteCase& c = GetParam();
  for (const CallSiteCase& other : kCallSiteCases) {
    tesk::LogPrintf::setLogStatus(other.level);
    // Captured lines add up, so the previous mask's line has to go before counting.
    capture.clear();
    c.emit(1);
    EXPECT_EQ(capture.entries().size(), other.level == c.level ? 1u : 0u)
        << c.label << " under mask " << other.level;
  }
}

// Mask 255 changes the target but not the text: head and message are the same as in the Android
// log, which receives nothing.
TEST_P(CallSiteTest, SameLineOnStdoutUnderMask255) {
  const CallSiteCase& c = GetParam();
  tesk::LogPrintf::setLogStatus(255);
  testing::internal::CaptureStdout();
  const int line = c.emit(7);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, formatText(tesk::kLogStdoutLineFormat, emittedLine(c, line, 7).c_str()));
  EXPECT_TRUE(capture.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, CallSiteTest, testing::ValuesIn(kCallSiteCases),
                         [](const testing::TestParamInfo<CallSiteCase>& info) {
                           return std::string(info.param.label);
                         });

// Counts how often the argument below was evaluated, making a skipped evaluation visible.
int gEvaluations = 0;
int countedArgument() { return ++gEvaluations; }

// A call site whose bit is clear evaluates none of its arguments.
TEST_F(LogPrinterTest, SuppressedCallSiteEvaluatesNothing) {
  // 0 and 0x30 clear all four macro bits. The other masks clear one each: 0x0E errors, 0x0D
  // warnings, 0x0B information, 0x07 debug.
  const int masks[] = {0, 0x0E, 0x0D, 0x0B, 0x07, 0x30};
  for (int mask : masks) {
    tesk::LogPrintf::setLogStatus(mask);
    gEvaluations = 0;
    // The guards leave out macros whose bit is set, since those would evaluate the argument
    // rightly. Under 0x0E this is the one call that runs.
    if ((mask & 0x1) == 0) TESK_LOGE("%d", countedArgument());
    if ((mask & 0x2) == 0) TESK_LOGW("%d", countedArgument());
    if ((mask & 0x4) == 0) TESK_LOGI("%d", countedArgument());
    if ((mask & 0x8) == 0) TESK_LOGD("%d", countedArgument());
    EXPECT_EQ(gEvaluations, 0) << "mask " << mask;
  }
  EXPECT_TRUE(capture.entries().empty());

  // The counterpart: with the bit set, the argument is evaluated exactly once and one line is
  // logged. Without it, a counter that doesn't work would pass unnoticed.
  tesk::LogPrintf::setLogStatus(0x1);
  gEvaluations = 0;
  TESK_LOGE("%d", countedArgument());
  EXPECT_EQ(gEvaluations, 1);
  EXPECT_EQ(capture.entries().size(), 1u);
}

// A call site in a file without a folder part keeps its whole name.
TEST(LogFileBaseName, KeepsTextAfterLastSlash) {
  EXPECT_STREQ(tesk::logFileBaseName("a/b/c.cpp"), "c.cpp");
  EXPECT_STREQ(tesk::logFileBaseName("c.cpp"), "c.cpp");
  // Nothing follows the last slash, so the result is empty and not the folder's name.
  EXPECT_STREQ(tesk::logFileBaseName("/abs/dir/"), "");
}

struct TruncationCase {
  size_t length;
  size_t expected;
};

class LogTruncationTest : public testing::TestWithParam<TruncationCase> {
 protected:
  MaskedLogCapture capture;
};

// The limit applies to the Android log and to standard output alike. 1023 characters pass whole,
// and 1024 lose the last one.
TEST_P(LogTruncationTest, LineIsCutAt1023Characters) {
  const TruncationCase& c = GetParam();
  std::string text(c.length, 'x');
  // A repeating alphabet shows a shifted or wrongly joined text, which a run of equal letters
  // would hide.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);

  tesk::LogPrintf::setLogStatus(0x3f);
  tesk::LogPrintf::logPrint(0x1, "%s", text.c_str());
  const std::vector<LoggedLine> lines = capture.entries();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, text.substr(0, c.expected));

  tesk::LogPrintf::setLogStatus(255);
  testing::internal::CaptureStdout();
  tesk::LogPrintf::logPrint(0x1, "%s", text.c_str());
  // The space and the line break come after the cut and are not part of the limit, so a text of
  // 1024 characters prints as 1023 plus 2.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), text.substr(0, c.expected) + " \n");
}

INSTANTIATE_TEST_SUITE_P(Lengths, LogTruncationTest,
                         testing::Values(TruncationCase{0, 0}, TruncationCase{1022, 1022},
                                         TruncationCase{1023, 1023}, TruncationCase{1024, 1023},
                                         TruncationCase{5000, 1023}));

// Call and return share one source line here too, so the returned number is the one in the line's
// head.
int emitText(const std::string& text) { TESK_LOGE("%s", text.c_str()); return __LINE__; }

// A macro's line is cut at 1023 characters as a whole, its head included.
TEST_F(LogPrinterTest, MacroLineIsCutAt1023CharactersWithItsHead) {
  tesk::LogPrintf::setLogStatus(0x3f);
  for (size_t total : {1022u, 1023u, 1024u, 5000u}) {
    capture.clear();
    // An empty message is logged first just to learn the source line, which the head contains and
    // whose digits count towards its length.
    const int probe = emitText("");
    const std::string head =
        callSiteHead(tesk::kLogLevelError, tesk::logFileBaseName(__FILE__), probe, "emitText");
    // Fills up to the wanted total. The head has to be shorter than the smallest total, 1022, or
    // this unsigned subtraction would wrap.
    std::string message(total - head.size(), 'x');
    for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>('a' + i % 26);
    // Removes the line that the probe logged, so one line is left to check.
    capture.clear();
    emitText(message);
    const std::vector<LoggedLine> lines = capture.entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, (head + message).substr(0, 1023)) << "total " << total;
  }
}

// 300 is kept whole here, whereas the property form below reduces the same number to its low six
// bits, 44.
TEST_F(LogPrinterTest, SetLogStatusStoresTheValueUnmasked) {
  tesk::LogPrintf::setLogStatus(300);
  EXPECT_EQ(tesk::LogPrintf::logLevel(), 300);
  EXPECT_EQ(tesk::LogPrintf::mLogLevel, 300);
}

// The mask is static and shared, so creating or destroying any printer object sets it to 1 for the
// whole process, whatever it was before. A short-lived object therefore silences everything but
// errors until the mask is set again.
TEST_F(LogPrinterTest, ConstructionAndDestructionSetMaskToErrorsOnly) {
  tesk::LogPrintf::setLogStatus(0x15);
  {
    tesk::LogPrintf printer;
    EXPECT_EQ(tesk::LogPrintf::logLevel(), 1);
    // Raises the mask again so that the 1 seen after the block must come from the destructor and
    // not from the constructor.
    tesk::LogPrintf::setLogStatus(0x3f);
  }
  EXPECT_EQ(tesk::LogPrintf::logLevel(), 1);

  tesk::LogPrintf::setLogStatus(0x3f);
  tesk::LogPrintf* printer = new tesk::LogPrintf();
  // The same precaution for an object on the heap, whose destructor runs at the delete.
  tesk::LogPrintf::setLogStatus(0x3f);
  delete printer;
  EXPECT_EQ(tesk::LogPrintf::logLevel(), 1);
}

// The result and the mask are listed separately because the call returns the number as parsed,
// while the mask gets just its low six bits.
struct PropertyMaskCase {
  const char* label;
  const char* propertyText;  // null: property absent
  const char* defaultText;
  int expectedResult;
  int expectedMask;          // kUnchanged: mask left alone
};

// Differs from every mask the table expects, so a mask left alone cannot pass for one that was
// set.
constexpr int kMaskBefore = 0x15;
// Negative, so it cannot be mistaken for a mask of six bits.
constexpr int kUnchanged = -1;
constexpr const char* kLevelKey = tesk::kLogLevelProperty;

// 300 is 0x12C, and its low six bits 0x2C are 44. 255 becomes 63, so a property cannot select the
// special value 255. A number of 0, whether written or the outcome of unreadable text, leaves the
// mask as it was. The default text stands in for an absent property and for an empty one.
const PropertyMaskCase kPropertyMaskCases[] = {
    {"Value300KeepsLowSixBits", "300", nullptr, 300, 44},
    {"Value255NeverReachesStdoutMode", "255", nullptr, 255, 63},
    {"ZeroLeavesMask", "0", nullptr, 0, kUnchanged},
    {"TextLeavesMask", "abc", nullptr, 0, kUnchanged},
    {"LeadingDigitsCount", "12abc", nullptr, 12, 12},
    {"DefaultForMissing", nullptr, "7", 7, 7},
    {"DefaultForEmpty", "", "9", 9, 9},
    {"MissingWithoutDefault", nullptr, nullptr, 0, kUnchanged},
};

class LogMaskPropertyTest : public testing::TestWithParam<PropertyMaskCase> {
 protected:
  void SetUp() override { vrel::standin::resetProperties(); }
  // The store is shared by the process, so the key must not stay set for later tests.
  void TearDown() override { vrel::standin::resetProperties(); }
  MaskedLogCapture capture;
};

TEST_P(LogMaskPropertyTest, SetsMaskFromProperty) {
  const PropertyMaskCase& c = GetParam();
  if (c.propertyText != nullptr) {
    ASSERT_EQ(property_set(kLevelKey, c.propertyText), 0);
  }
  // Sets a known mask before the call, against which the unchanged cases are compared.
  tesk::LogPrintf::setLogStatus(kMaskBefore);
  EXPECT_EQ(tesk::LogPrintf::setLogStatusByProp(kLevelKey, c.defaultText), c.expectedResult);
  EXPECT_EQ(tesk::LogPrintf::logLevel(),
            c.expectedMask == kUnchanged ? kMaskBefore : c.expectedMask);
}

INSTANTIATE_TEST_SUITE_P(Values, LogMaskPropertyTest, testing::ValuesIn(kPropertyMaskCases),
                         [](const testing::TestParamInfo<PropertyMaskCase>& info) {
                           return std::string(info.param.label);
                         });

// Lines formatted on different threads at once arrive whole.
TEST_F(LogPrinterTest, ConcurrentLinesStayIntact) {
  tesk::LogPrintf::setLogStatus(0x3f);
  constexpr int kThreads = 4;
  constexpr int kLinesPerThread = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread's number is captured by value, because the loop goes on changing it while the
    // thread runs.
    threads.emplace_back([t] {
      for (int i = 0; i < kLinesPerThread; ++i) {
        // Padding the number to 500 digits makes each line long, so text mixed in from another
        // thread would show, yet keeps it below the cut at 1023 characters.
        tesk::LogPrintf::logPrint(0x4, "thread %d line %d %0500d", t, i, t);
      }
    });
  }
  // All threads must have finished before the lines are read, or the count of 4 times 200, 800
  // lines, could fall short.
  for (std::thread& thread : threads) thread.join();

  const std::vector<LoggedLine> lines = capture.entries();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesPerThread));
  for (const LoggedLine& line : lines) {
    int t = -1;
    int i = -1;
    // Lines from different threads arrive in no fixed order, so each one is identified by the
    // numbers it carries and then rebuilt in full for the comparison.
    ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &t, &i), 2);
    char expected[1024];
    std::snprintf(expected, sizeof(expected), "thread %d line %d %0500d", t, i, t);
    EXPECT_EQ(line.text, expected);
  }
}

}  // namespace
