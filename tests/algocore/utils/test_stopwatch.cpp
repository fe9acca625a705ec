// The microsecond stopwatch: start/end and lap lines, the zeroed fresh state,
// the one-second call-rate window, local-time formatting and process helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "Utils.h"
#include "UtilsTexts.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"

namespace {

using vrel_test::MaskedLogCapture;
using vrel_test::LoggedLine;

void sleepMicros(int64_t us) { usleep(static_cast<useconds_t>(us)); }

struct TimeLine {
  std::string function;
  std::string name;
  long long micros;
  std::string millis;
};

// Reads an information line of Utils.cpp in the stopwatch's format
// (tesk::kStopwatchFormat: name, microseconds, milliseconds).
TimeLine parseTimeLine(const LoggedLine& line) {
  TimeLine parsed{};
  EXPECT_EQ(line.priority, 4);
  vrel_test::LogLine fields;
  const bool read = vrel_test::readLogLine(line.text, tesk::kStopwatchFormat, &fields) &&
                    fields.level == tesk::kLogLevelInfo && fields.tag == tesk::kLogModuleTag &&
                    fields.file == "Utils.cpp" && fields.fields.size() == 3;
  EXPECT_TRUE(read) << line.text;
  if (!read) return parsed;
  parsed.function = fields.function;
  parsed.name = fields.fields[0];
  parsed.micros = std::strtoll(fields.fields[1].c_str(), nullptr, 10);
  parsed.millis = fields.fields[2];
  // Every byte of the line is the format's, filled with what was read.
  EXPECT_EQ(line.text,
            vrel_test::callSiteHead(tesk::kLogLevelInfo, "Utils.cpp", fields.line,
                                    parsed.function.c_str()) +
                vrel_test::formatText(tesk::kStopwatchFormat, parsed.name.c_str(), parsed.micros,
                                      std::strtod(parsed.millis.c_str(), nullptr)));
  return parsed;
}

std::string expectedMillis(long long micros) {
  char text[64];
  std::snprintf(text, sizeof(text), "%f",
                static_cast<double>(static_cast<float>(micros) * 0.001f));
  return text;
}

class StopwatchTest : public testing::Test {
 protected:
  void SetUp() override { tesk::LogPrintf::setLogStatus(0x3f); }

  TimeLine onlyTimeLine() {
    const std::vector<LoggedLine> lines = capture.entries();
    EXPECT_EQ(lines.size(), 1u);
    capture.clear();
    return lines.empty() ? TimeLine{} : parseTimeLine(lines[0]);
  }

  MaskedLogCapture capture;
};

TEST_F(StopwatchTest, NowIsMonotonicMicroseconds) {
  const int64_t first = tesk::Utils::getNowTime();
  sleepMicros(2000);
  const int64_t second = tesk::Utils::getNowTime();
  EXPECT_GE(second - first, 2000);
  struct timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const int64_t reference = static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
  EXPECT_LE(second, reference);
}

TEST_F(StopwatchTest, EndLogsTimeSinceStart) {
  tesk::Utils watch;
  const int64_t before = tesk::Utils::getNowTime();
  watch.startProcessTime();
  sleepMicros(5000);
  watch.endProcessTime("stage");
  const int64_t after = tesk::Utils::getNowTime();

  const TimeLine line = onlyTimeLine();
  EXPECT_EQ(line.function, "endProcessTime");
  EXPECT_EQ(line.name, "stage");
  EXPECT_GE(line.micros, 5000);
  EXPECT_LE(line.micros, after - before);
  EXPECT_EQ(line.millis, expectedMillis(line.micros));
}

// A fresh stopwatch measures from 0, so the line shows the whole monotonic
// time; the same holds after end or reset have cleared the start.
TEST_F(StopwatchTest, EndWithoutStartMeasuresFromZero) {
  tesk::Utils watch;
  const int64_t before = tesk::Utils::getNowTime();
  watch.endProcessTime("fresh");
  const int64_t afterFresh = tesk::Utils::getNowTime();
  TimeLine line = onlyTimeLine();
  EXPECT_GE(line.micros, before);
  EXPECT_LE(line.micros, afterFresh);
  EXPECT_EQ(line.millis, expectedMillis(line.micros));

  watch.startProcessTime();
  watch.endProcessTime("first");
  onlyTimeLine();
  const int64_t beforeSecond = tesk::Utils::getNowTime();
  watch.endProcessTime("again");
  line = onlyTimeLine();
  EXPECT_GE(line.micros, beforeSecond);

  watch.startProcessTime();
  watch.reset();
  const int64_t beforeReset = tesk::Utils::getNowTime();
  watch.endProcessTime("reset");
  line = onlyTimeLine();
  EXPECT_GE(line.micros, beforeReset);
}

// Each lap reports the time since the previous lap, not since the start.
TEST_F(StopwatchTest, LapsMeasureFromPreviousLap) {
  tesk::Utils watch;
  const int64_t before = tesk::Utils::getNowTime();
  watch.startProcessTime();
  sleepMicros(20000);
  watch.getProcessTime("lap1");
  sleepMicros(40000);
  watch.getProcessTime("lap2");
  const int64_t after = tesk::Utils::getNowTime();

  const std::vector<LoggedLine> lines = capture.entries();
  ASSERT_EQ(lines.size(), 2u);
  const TimeLine first = parseTimeLine(lines[0]);
  const TimeLine second = parseTimeLine(lines[1]);
  EXPECT_EQ(first.function, "getProcessTime");
  EXPECT_EQ(first.name, "lap1");
  EXPECT_EQ(second.name, "lap2");
  EXPECT_GE(first.micros, 20000);
  EXPECT_GE(second.micros, 40000);
  EXPECT_LE(first.micros + second.micros, after - before);
}

// The constructor zeroes the lap start too: a lap on a fresh stopwatch
// measures from 0 like an end without start.
TEST_F(StopwatchTest, LapOnFreshStopwatchMeasuresFromZero) {
  tesk::Utils watch;
  const int64_t before = tesk::Utils::getNowTime();
  watch.getProcessTime("fresh");
  const int64_t after = tesk::Utils::getNowTime();
  const TimeLine line = onlyTimeLine();
  EXPECT_GE(line.micros, before);
  EXPECT_LE(line.micros, after);
}

TEST_F(StopwatchTest, LinesAreInformationLevel) {
  tesk::LogPrintf::setLogStatus(0x0B);
  tesk::Utils watch;
  watch.startProcessTime();
  watch.endProcessTime("quiet");
  watch.getProcessTime("quiet");
  EXPECT_TRUE(capture.entries().empty());
}

// Counts of the call-rate lines (tesk::kCallRateFormat) of printfFPS for the
// name, in order.
std::vector<int> fpsCounts(const std::vector<LoggedLine>& lines, const char* name) {
  std::vector<int> counts;
  for (const LoggedLine& line : lines) {
    EXPECT_EQ(line.priority, 4);
    vrel_test::LogLine parsed;
    const bool read = vrel_test::readLogLine(line.text, tesk::kCallRateFormat, &parsed) &&
                      parsed.function == "printfFPS" && parsed.fields.size() == 2 &&
                      parsed.fields[0] == name;
    EXPECT_TRUE(read) << line.text;
    if (!read) continue;
    const int count = std::atoi(parsed.fields[1].c_str());
    EXPECT_EQ(line.text,
              vrel_test::callSiteHead(tesk::kLogLevelInfo, "Utils.cpp", parsed.line, "printfFPS") +
                  vrel_test::formatText(tesk::kCallRateFormat, name, count));
    counts.push_back(count);
  }
  return counts;
}

// A fresh stopwatch's window started at 0, so its first call closes it.
TEST_F(StopwatchTest, FirstRateCallOnFreshStopwatchReportsZero) {
  tesk::Utils watch;
  watch.printfFPS("cam");
  EXPECT_EQ(fpsCounts(capture.entries(), "cam"), std::vector<int>{0});
}

// Calls a few milliseconds apart stay within one window; the call after a
// second has passed reports the count and is not counted itself; reset
// clears the count and restarts the window.
TEST_F(StopwatchTest, RateCountsCallsOfOneSecond) {
  tesk::Utils watch;
  watch.reset();
  for (int i = 0; i < 5; ++i) {
    sleepMicros(2000);
    watch.printfFPS("cam");
  }
  EXPECT_TRUE(capture.entries().empty());

  sleepMicros(1050000);
  watch.printfFPS("cam");  // closes the first window: 5
  watch.printfFPS("cam");
  watch.printfFPS("cam");
  watch.reset();
  watch.printfFPS("cam");
  sleepMicros(1050000);
  watch.printfFPS("cam");  // closes the window opened by reset: 1
  EXPECT_EQ(fpsCounts(capture.entries(), "cam"), (std::vector<int>{5, 1}));
}

struct ZoneCase {
  const char* label;
  const char* tz;
  long offsetSeconds;  // local time minus UTC
};

class FormatTimeTest : public testing::TestWithParam<ZoneCase> {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("TZ");
    mHadZone = saved != nullptr;
    if (mHadZone) mSavedZone = saved;
    setenv("TZ", GetParam().tz, 1);
    tzset();
  }
  void TearDown() override {
    if (mHadZone) {
      setenv("TZ", mSavedZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // The expected text for a moment, computed from UTC and the zone's offset.
  static std::string expectedAt(time_t moment, long offsetSeconds) {
    const time_t shifted = moment + offsetSeconds;
    struct tm utc = {};
    gmtime_r(&shifted, &utc);
    char text[32];
    std::snprintf(text, sizeof(text), "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
  }

 private:
  bool mHadZone = false;
  std::string mSavedZone;
};

TEST_P(FormatTimeTest, WritesLocalTimeAsFourteenDigits) {
  char buffer[128];
  std::memset(buffer, 'x', sizeof(buffer));
  const time_t before = time(nullptr);
  tesk::Utils::getNowFormatTime(buffer);
  const time_t after = time(nullptr);

  const std::string text(buffer);
  ASSERT_EQ(text.size(), 14u) << text;
  for (char c : text) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << text;
  // Same-width digit strings order like the moments they name.
  EXPECT_GE(text, expectedAt(before, GetParam().offsetSeconds));
  EXPECT_LE(text, expectedAt(after, GetParam().offsetSeconds));
}

INSTANTIATE_TEST_SUITE_P(Zones, FormatTimeTest,
                         testing::Values(ZoneCase{"Utc", "UTC0", 0},
                                         ZoneCase{"ThreeHoursEast", "XYZ-3", 3 * 3600},
                                         ZoneCase{"FiveAndAHalfWest", "XYZ+5:30",
                                                  -(5 * 3600 + 1800)}),
                         [](const testing::TestParamInfo<ZoneCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(FormatTime, NullBufferIsIgnored) {
  MaskedLogCapture capture;
  tesk::LogPrintf::setLogStatus(0x3f);
  tesk::Utils::getNowFormatTime(nullptr);
  EXPECT_TRUE(capture.entries().empty());
}

TEST(ProcessHelpers, PidAndThreadHandle) {
  EXPECT_EQ(tesk::Utils::getCurrentProcessPid(), getpid());
  EXPECT_TRUE(pthread_equal(tesk::Utils::getCurrentProcessTid(), pthread_self()));
  pthread_t other{};
  std::thread worker([&other] { other = tesk::Utils::getCurrentProcessTid(); });
  worker.join();
  EXPECT_FALSE(pthread_equal(other, pthread_self()));
}

TEST(ProcessHelpers, InstanceIsOneObjectForAllThreads) {
  constexpr int kThreads = 8;
  std::vector<tesk::Utils*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&seen, t] { seen[t] = &tesk::Utils::getInstance(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (tesk::Utils* instance : seen) EXPECT_EQ(instance, &tesk::Utils::getInstance());
}

}  // namespace
