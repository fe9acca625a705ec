// Collects the log lines written while it lives (and keeps them off stderr).
#pragma once

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "android_standin.h"

class LogRecorder {
 public:
  LogRecorder() {
    vrel::standin::setLogQuiet(true);
    vrel::standin::setLogCapture([this](int, const char*, const char* text) {
      std::lock_guard<std::mutex> guard(mLock);
      mLines.emplace_back(text);
    });
  }
  ~LogRecorder() {
    vrel::standin::setLogCapture({});
    vrel::standin::setLogQuiet(false);
  }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines;
  }
  void clear() {
    std::lock_guard<std::mutex> guard(mLock);
    mLines.clear();
  }
  // Number of lines holding the fragment.
  size_t count(const std::string& fragment) const {
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<size_t>(std::count_if(mLines.begin(), mLines.end(), [&](const std::string& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  bool contains(const std::string& fragment) const { return count(fragment) != 0; }
  // Whether a line ends with the text.
  bool endsWith(const std::string& tail) const {
    std::lock_guard<std::mutex> guard(mLock);
    return std::any_of(mLines.begin(), mLines.end(), [&](const std::string& l) {
      return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
  }
  size_t size() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines.size();
  }

 private:
  mutable std::mutex mLock;
  std::vector<std::string> mLines;
};

// printf-style text, for expected messages that hold pointers.
template <typename... Args>
std::string formatText(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof(text), format, args...);
  return text;
}
