// Collects the log lines written while it lives, with the error, warning and
// information bits switched on and the stderr copy silenced.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "LogPrintf.h"
#include "android_standin.h"

namespace vrel_test {

class CapturedLog {
 public:
  explicit CapturedLog(int mask = 0x7) : previousMask_(tesk::LogPrintf::logLevel()) {
    tesk::LogPrintf::setLogStatus(mask);
    vrel::standin::setLogQuiet(true);
    vrel::standin::setLogCapture([this](int, const char*, const char* text) {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.emplace_back(text);
    });
  }
  ~CapturedLog() {
    vrel::standin::setLogCapture({});
    vrel::standin::setLogQuiet(false);
    tesk::LogPrintf::setLogStatus(previousMask_);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // Whether some line contains `text`.
  bool contains(const std::string& text) const { return count(text) > 0; }

  // Number of lines that contain `text`.
  int count(const std::string& text) const {
    std::lock_guard<std::mutex> guard(lock_);
    int n = 0;
    for (const std::string& line : lines_) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  size_t size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_.size();
  }

  void clear() {
    std::lock_guard<std::mutex> guard(lock_);
    lines_.clear();
  }

  std::string all() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
  }

 private:
  int previousMask_;
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace vrel_test
