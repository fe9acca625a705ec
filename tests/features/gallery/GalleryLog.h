// The log lines the pipeline writes while the capture lives, kept off stderr
// and read back by level word and message. A test may also hang an action on
// the lines: it runs on the logging thread right after a line is recorded, so
// it sees the pipeline at the very point that line is written (the action runs
// inside the log writer and must not log itself).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "LogTexts.h"
#include "algocore/log_format.h"
#include "android_standin.h"

namespace gallery_test {

class GalleryLog {
 public:
  using Action = std::function<void(const std::string& text)>;

  GalleryLog() {
    vrel::standin::setLogQuiet(true);
    vrel::standin::setLogCapture([this](int, const char*, const char* text) { record(text); });
  }
  ~GalleryLog() {
    vrel::standin::setLogCapture({});
    vrel::standin::setLogQuiet(false);
  }
  GalleryLog(const GalleryLog&) = delete;
  GalleryLog& operator=(const GalleryLog&) = delete;

  void clear() {
    std::lock_guard<std::mutex> guard(mLock);
    mLines.clear();
  }

  // Runs `action` after every line from now on; an empty action removes it.
  void onEachLine(Action action) {
    std::lock_guard<std::mutex> guard(mLock);
    mAction = std::move(action);
  }

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines;
  }

  // The messages (the text after the call-site head) of the lines of one
  // level word (tesk::kLogLevelError, ...), in order.
  std::vector<std::string> messages(const char* level) const {
    std::vector<std::string> selected;
    vrel_test::LogLine parsed;
    for (const std::string& text : lines()) {
      if (vrel_test::readLogLine(text, "%s", &parsed) && parsed.level == level) {
        selected.push_back(parsed.fields[0]);
      }
    }
    return selected;
  }

  // Whether a line of that level carries exactly that message.
  bool has(const char* level, const std::string& message) const {
    for (const std::string& text : messages(level)) {
      if (text == message) return true;
    }
    return false;
  }

  // How many lines carry a message of that format, whatever its arguments.
  size_t countReading(const char* format) const {
    return vrel_test::countLinesReading(lines(), format);
  }

  // The arguments' texts of the last line whose message reads by `format`;
  // false when no line does.
  bool lastFields(const char* format, std::vector<std::string>* fields) const {
    bool found = false;
    vrel_test::LogLine parsed;
    for (const std::string& text : lines()) {
      if (vrel_test::readLogLine(text, format, &parsed)) {
        *fields = parsed.fields;
        found = true;
      }
    }
    return found;
  }

 private:
  void record(const char* text) {
    Action action;
    {
      std::lock_guard<std::mutex> guard(mLock);
      mLines.push_back(text);
      action = mAction;
    }
    if (action) action(text);
  }

  mutable std::mutex mLock;
  std::vector<std::string> mLines;
  Action mAction;
};

}  // namespace gallery_test
