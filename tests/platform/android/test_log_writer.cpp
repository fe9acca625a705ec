// The stand-in Android log: priority, tag and text on stderr and to the
// capture hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "android_log.h"
#include "android_standin.h"

namespace {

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
    vrel::standin::setLogCapture({});
    vrel::standin::setLogQuiet(false);
  }
  std::vector<Entry> entries;
};

TEST_F(LogWriterTest, WritesPriorityTagAndTextToStderrAndHook) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(__android_log_write(ANDROID_LOG_ERROR, "VRELFace", "first line"), 1);
  EXPECT_EQ(__android_log_write(ANDROID_LOG_VERBOSE, "Other", "second"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "6 VRELFace: first line\n2 Other: second\n");
  EXPECT_EQ(entries, (std::vector<Entry>{{6, "VRELFace", "first line"}, {2, "Other", "second"}}));
}

TEST_F(LogWriterTest, QuietKeepsStderrClearButStillCaptures) {
  vrel::standin::setLogQuiet(true);
  testing::internal::CaptureStderr();
  __android_log_write(ANDROID_LOG_INFO, "VRELFace", "hidden");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(entries, (std::vector<Entry>{{4, "VRELFace", "hidden"}}));

  vrel::standin::setLogQuiet(false);
  testing::internal::CaptureStderr();
  __android_log_write(ANDROID_LOG_INFO, "VRELFace", "shown");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "4 VRELFace: shown\n");
}

TEST_F(LogWriterTest, NullTagAndTextBecomeEmpty) {
  testing::internal::CaptureStderr();
  __android_log_write(ANDROID_LOG_WARN, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "5 : \n");
  EXPECT_EQ(entries, (std::vector<Entry>{{5, "", ""}}));
}

TEST_F(LogWriterTest, EmptyCaptureRemovesTheHook) {
  vrel::standin::setLogCapture({});
  vrel::standin::setLogQuiet(true);
  __android_log_write(ANDROID_LOG_ERROR, "VRELFace", "unseen");
  EXPECT_TRUE(entries.empty());
}

TEST_F(LogWriterTest, LongTextArrivesWhole) {
  const std::string text(5000, 'q');
  vrel::standin::setLogQuiet(true);
  __android_log_write(ANDROID_LOG_DEBUG, "VRELFace", text.c_str());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, text);
}

}  // namespace
