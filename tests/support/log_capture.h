// Collects the lines handed to the Android log while it lives and keeps them
// off stderr; MaskedLogCapture also sets or keeps the log mask for its
// lifetime. Lines may arrive from several threads.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "LogPrintf.h"
#include "android_standin.h"

namespace vrel_test {

// The error, warning and information bits of the log mask.
constexpr int kLogMaskErrorsWarningsInfo = 0x7;

struct LoggedLine {
  int priority;
  std::string tag;
  std::string text;
};

// True when text ends with suffix.
inline bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class LogCapture {
 public:
  LogCapture() {
    vrel::standin::setLogQuiet(true);
    vrel::standin::setLogCapture([this](int priority, const char* tag, const char* text) {
      std::lock_guard<std::mutex> guard(mLock);
      mLines.push_back({priority, tag, text});
    });
  }
  ~LogCapture() {
    vrel::standin::setLogCapture({});
    vrel::standin::setLogQuiet(false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LoggedLine> entries() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines;
  }

  // The texts of the lines, in order.
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<std::string> texts;
    for (const LoggedLine& line : mLines) texts.push_back(line.text);
    return texts;
  }

  // Every text followed by a newline.
  std::string all() const {
    std::string joined;
    for (const std::string& text : lines()) joined += text + "\n";
    return joined;
  }

  size_t size() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines.size();
  }

  void clear() {
    std::lock_guard<std::mutex> guard(mLock);
    mLines.clear();
  }

  // Number of lines holding the fragment.
  size_t count(const std::string& fragment) const {
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<size_t>(std::count_if(mLines.begin(), mLines.end(), [&](const LoggedLine& l) {
      return l.text.find(fragment) != std::string::npos;
    }));
  }

  bool contains(const std::string& fragment) const { return count(fragment) != 0; }

  // Whether some line ends with the text.
  bool anyLineEndsWith(const std::string& tail) const {
    std::lock_guard<std::mutex> guard(mLock);
    return std::any_of(mLines.begin(), mLines.end(),
                       [&](const LoggedLine& l) { return endsWith(l.text, tail); });
  }

 private:
  mutable std::mutex mLock;
  std::vector<LoggedLine> mLines;
};

// Restores at its end the log mask in force at its start; given a mask, it
// sets that mask for its lifetime.
class ScopedLogMask {
 public:
  ScopedLogMask() : mSavedMask(tesk::LogPrintf::logLevel()) {}
  explicit ScopedLogMask(int mask) : ScopedLogMask() { tesk::LogPrintf::setLogStatus(mask); }
  ~ScopedLogMask() { tesk::LogPrintf::setLogStatus(mSavedMask); }
  ScopedLogMask(const ScopedLogMask&) = delete;
  ScopedLogMask& operator=(const ScopedLogMask&) = delete;

 private:
  int mSavedMask;
};

// A capture whose mask is set (or kept) first and restored after the capture
// has stopped.
class MaskedLogCapture : private ScopedLogMask, public LogCapture {
 public:
  MaskedLogCapture() = default;
  explicit MaskedLogCapture(int mask) : ScopedLogMask(mask) {}
};

}  // namespace vrel_test
