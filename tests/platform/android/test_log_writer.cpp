// The stand-in Android log: priority, tag and text on stderr and to the
// capture hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "android_log.h"
#include "android_standin.h"

namespace {

// A tag as the library would pass it.
constexpr const char kTag[] = "VRELFace";

// The stand-in's stderr line for one call.
std::string stderrLine(int priority, const char* tag, const char* text) {
  // Text past 255 characters would be cut here by snprintf, so this helper suits short lines.
  char line[256];
  std::snprintf(line, sizeof(line), vrel::standin::kLogLineFormat, priority, tag, text);
  return line;
}

// Holds its own copies of tag and text, so entries can still be compared after the logging call
// has returned.
struct Entry {
  int priority;
  std::string tag;
  std::string text;
  bool operator==(const Entry& other) const {
    return priority == other.priority && tag == other.tag && text == other.text;
  }
};

class LogWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    vrel::standin::setLogCapture([this](int priority, const char* tag, const char* text) {
      entries.push_back({priority, tag, text});
    });
  }
  void TearDown() override {
    // The hook's lambda holds this fixture's address, so it has to go before the fixture is
    // destroyed.
    vrel::standin::setLogCapture({});
    vrel::standin::setLogQuiet(false);
  }
  std::vector<Entry> entries;
};

TEST_F(LogWriterTest, WritesPriorityTagAndTextToStderrAndHook) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(__android_log_write(ANDROID_LOG_ERROR, kTag, "first line"), 1);
  EXPECT_EQ(__android_log_write(ANDROID_LOG_VERBOSE, "Other", "second"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            stderrLine(6, kTag, "first line") + stderrLine(2, "Other", "second"));
  EXPECT_EQ(entries, (std::vector<Entry>{{6, kTag, "first line"}, {2, "Other", "second"}}));
}

TEST_F(LogWriterTest, QuietKeepsStderrClearButStillCaptures) {
  vrel::standin::setLogQuiet(true);
  testing::internal::CaptureStderr();
  __android_log_write(ANDROID_LOG_INFO, kTag, "hidden");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(entries, (std::vector<Entry>{{4, kTag, "hidden"}}));

  vrel::standin::setLogQuiet(false);
  // GetCapturedStderr ended the first capture, so the second call needs a capture of its own.
  testing::internal::CaptureStderr();
  __android_log_write(ANDROID_LOG_INFO, kTag, "shown");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), stderrLine(4, kTag, "shown"));
}

TEST_F(LogWriterTest, NullTagAndTextBecomeEmpty) {
  testing::internal::CaptureStderr();
  __android_log_write(ANDROID_LOG_WARN, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), stderrLine(5, "", ""));
  // Entry builds std::string from the hook's pointers, which needs non-null ones, so the nulls
  // must be replaced before the hook runs.
  EXPECT_EQ(entries, (std::vector<Entry>{{5, "", ""}}));
}

TEST_F(LogWriterTest, EmptyCaptureRemovesTheHook) {
  vrel::standin::setLogCapture({});
  // With the hook gone, quiet merely keeps this line out of the test run's own output.
  vrel::standin::setLogQuiet(true);
  __android_log_write(ANDROID_LOG_ERROR, kTag, "unseen");
  EXPECT_TRUE(entries.empty());
}

TEST_F(LogWriterTest, LongTextArrivesWhole) {
  // 5000 characters exceed the buffer in stderrLine, so the length is checked through the hook
  // alone.
  const std::string text(5000, 'q');
  vrel::standin::setLogQuiet(true);
  __android_log_write(ANDROID_LOG_DEBUG, kTag, text.c_str());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, text);
}

}  // namespace
