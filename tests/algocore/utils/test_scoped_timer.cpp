// The scoped timer: armed by the debug property at construction, it logs its
// scope's duration at error level when it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AutoTimeCalculater.h"
#include "Properties.h"
#include "Utils.h"
#include "UtilsTexts.h"
#include "algocore/log_format.h"
#include "android_standin.h"
#include "property_store_test.h"
#include "support/log_capture.h"

namespace {

using vrel_test::LoggedLine;

constexpr const char* kDebugKey = tesk::kDebugEnableProperty;

class ScopedTimerTest : public PropertyStoreTest {
 protected:
  // Call it before constructing the timer under test, since the timer settles at construction
  // whether it will log.
  static void setDebug(const char* text) { givenProperty(kDebugKey, text); }
};

struct ArmingCase {
  const char* text;  // null: property absent
  bool armed;
};

class ScopedTimerArmingTest : public ScopedTimerTest,
                              public testing::WithParamInterface<ArmingCase> {};

TEST_P(ScopedTimerArmingTest, LogsOnlyWhenDebugIsOneOrMore) {
  setDebug(GetParam().text);
  { tesk::AutoTimeCalculater timer("scope", 1); }
  // The destructor writes the line, so the count is taken after the inner braces have ended the
  // timer.
  EXPECT_EQ(capture.entries().size(), GetParam().armed ? 1u : 0u);
}

// The text is judged as a number with 1 as the threshold: " 3" and "1abc" arm the timer as 3 and
// 1, while "-1" and "abc" do not. The unarmed rows allow no captured line of any kind.
INSTANTIATE_TEST_SUITE_P(
    DebugValues, ScopedTimerArmingTest,
    testing::Values(ArmingCase{nullptr, false}, ArmingCase{"", false}, ArmingCase{"0", false},
                    ArmingCase{"-1", false}, ArmingCase{"abc", false},
                    ArmingCase{"1", true}, ArmingCase{"2", true}, ArmingCase{"17", true},
                    ArmingCase{" 3", true}, ArmingCase{"1abc", true}));

TEST_F(ScopedTimerTest, LineNamesScopeTypeAndMicroseconds) {
  setDebug("1");
  // Read outside the timer's scope, so that after minus before is an upper limit for the logged
  // duration.
  const int64_t before = tesk::Utils::getNowTime();
  {
    tesk::AutoTimeCalculater timer("vrelFaceInitGallery", 3);
    usleep(10000);
  }
  const int64_t after = tesk::Utils::getNowTime();

  const std::vector<LoggedLine> lines = capture.entries();
  ASSERT_EQ(lines.size(), 1u);
  // 6 is Android's error priority.
  EXPECT_EQ(lines[0].priority, 6);
  EXPECT_EQ(lines[0].tag, tesk::kLogTag);
  vrel_test::LogLine parsed;
  ASSERT_TRUE(vrel_test::readLogLine(lines[0].text, tesk::kScopedTimerFormat, &parsed))
      << lines[0].text;
  // The fields are the scope name, the type and the duration; the count must hold before index 2
  // is read.
  ASSERT_EQ(parsed.fields.size(), 3u);
  // The duration differs on each run, so it is read back from the line and used to rebuild the
  // whole expected text. Its size is judged separately below.
  const long micros = std::strtol(parsed.fields[2].c_str(), nullptr, 10);
  EXPECT_EQ(lines[0].text,
            vrel_test::callSiteHead(tesk::kLogLevelError, "AutoTimeCalculater.cpp", parsed.line,
                                    "~AutoTimeCalculater") +
                vrel_test::formatText(tesk::kScopedTimerFormat, "vrelFaceInitGallery", 3, micros));
  // The scope slept for 10000 microseconds, so a smaller figure would mean a wrong unit or a late
  // start.
  EXPECT_GE(micros, 10000);
  EXPECT_LE(micros, after - before);
}

// The decision is taken at construction; later changes of the property do
// not arm or disarm a live timer.
TEST_F(ScopedTimerTest, PropertyChangeDuringScopeHasNoEffect) {
  setDebug("0");
  {
    tesk::AutoTimeCalculater timer("late", 0);
    setDebug("1");
  }
  // Checked before the second timer, so that the single line counted at the end can only come from
  // "early".
  EXPECT_TRUE(capture.entries().empty());
  {
    // Armed by the "1" set inside the previous scope; it still logs after the property returns to
    // "0".
    tesk::AutoTimeCalculater timer("early", 0);
    setDebug("0");
  }
  EXPECT_EQ(capture.entries().size(), 1u);
}

TEST_F(ScopedTimerTest, NullNameWritesNothing) {
  // The debug property is on, so the silence can only come from the null name.
  setDebug("1");
  { tesk::AutoTimeCalculater timer(nullptr, 2); }
  EXPECT_TRUE(capture.entries().empty());
}

// The line is an error line: errors-only lets it through, a mask without
// the error bit suppresses it.
TEST_F(ScopedTimerTest, LineFollowsTheErrorBit) {
  setDebug("1");
  tesk::LogPrintf::setLogStatus(0x1);
  { tesk::AutoTimeCalculater timer("errorsOnly", 0); }
  EXPECT_EQ(capture.entries().size(), 1u);
  // Drops the first timer's line; otherwise the emptiness check below would fail on it.
  capture.clear();
  // 0x3E is binary 111110: the five bits above the error bit are set and the error bit, 0x1, is
  // clear.
  tesk::LogPrintf::setLogStatus(0x3E);
  { tesk::AutoTimeCalculater timer("noErrorBit", 0); }
  EXPECT_TRUE(capture.entries().empty());
}

}  // namespace
