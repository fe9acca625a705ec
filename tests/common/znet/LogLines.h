// Collects the log lines written while it lives (the Android log stand-in's
// capture) and sets the log mask for the duration.
#pragma once

#include <string>
#include <vector>

#include "LogTexts.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"

class LogLines : public vrel_test::MaskedLogCapture {
 public:
  explicit LogLines(int mask = 0x0f) : MaskedLogCapture(mask) {}

  // A line as sequence() gives it: "<level> <message>".
  static std::string shortened(const char* level, const std::string& message) {
    return std::string(level) + " " + message;
  }

  // Every line shortened to its level word and message, e.g.
  // shortened(tesk::kLogLevelDebug, ZNET::kRunnerUninitLine).
  std::vector<std::string> sequence() const {
    std::vector<std::string> result;
    for (const std::string& line : lines()) {
      const size_t level = line.find(' ');
      const size_t call = line.find("() ");
      if (level == std::string::npos || call == std::string::npos) {
        result.push_back(line);
      } else {
        result.push_back(line.substr(0, level) + " " + line.substr(call + 3));
      }
    }
    return result;
  }

  // The messages of the lines of one level word (tesk::kLogLevelError, ...),
  // with the call-site head removed.
  std::vector<std::string> messages(const std::string& level) const {
    std::vector<std::string> selected;
    for (const std::string& line : lines()) {
      if (line.rfind(level + " ", 0) != 0) continue;
      const size_t call = line.find("() ");
      selected.push_back(call == std::string::npos ? line : line.substr(call + 3));
    }
    return selected;
  }

  // True when line is the call-site head of that level, file and function
  // (any line number) followed by message.
  static bool hasFormat(const std::string& line, const char* level, const char* file,
                        const char* function, const std::string& message) {
    vrel_test::LogLine parsed;
    return vrel_test::readLogLine(line, "%s", &parsed) &&
           line == vrel_test::callSiteHead(level, file, parsed.line, function) + message;
  }
};
