// Test helper: collects the lines given to the Android log, keeps them off
// stderr, and restores the log mask when the test ends.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "LogPrintf.h"
#include "android_standin.h"

namespace vrel::test {

struct LoggedLine {
  int priority;
  std::string tag;
  std::string text;
};

class LogCapture {
 public:
  LogCapture() : mSavedMask(tesk::LogPrintf::logLevel()) {
    vrel::standin::setLogQuiet(true);
    vrel::standin::setLogCapture([this](int priority, const char* tag, const char* text) {
      std::lock_guard<std::mutex> guard(mLock);
      mLines.push_back({priority, tag, text});
    });
  }
  ~LogCapture() {
    vrel::standin::setLogCapture({});
    vrel::standin::setLogQuiet(false);
    tesk::LogPrintf::setLogStatus(mSavedMask);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LoggedLine> lines() {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines;
  }
  void clear() {
    std::lock_guard<std::mutex> guard(mLock);
    mLines.clear();
  }

 private:
  int mSavedMask;
  std::mutex mLock;
  std::vector<LoggedLine> mLines;
};

// True when text ends with suffix.
inline bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace vrel::test
