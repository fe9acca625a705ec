// Collects the log lines written while it lives (the Android log stand-in's
// capture) and sets the log mask for the duration.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "support/log_capture.h"

class LogLines : public vrel_test::MaskedLogCapture {
 public:
  explicit LogLines(int mask = 0x0f) : MaskedLogCapture(mask) {}

  // Every line as "<level> <message>", e.g. "[DEBUG] Uninit the ZNET runtime.".
  std::vector<std::string> sequence() const {
    std::vector<std::string> shortened;
    for (const std::string& line : lines()) {
      const size_t level = line.find(' ');
      const size_t call = line.find("() ");
      if (level == std::string::npos || call == std::string::npos) {
        shortened.push_back(line);
      } else {
        shortened.push_back(line.substr(0, level) + " " + line.substr(call + 3));
      }
    }
    return shortened;
  }

  // The lines of one level ("[ERROR]", "[INFO]", ...) with their prefix up to
  // and including "function() " removed.
  std::vector<std::string> messages(const std::string& level) const {
    std::vector<std::string> selected;
    for (const std::string& line : lines()) {
      if (line.rfind(level + " ", 0) != 0) continue;
      const size_t call = line.find("() ");
      selected.push_back(call == std::string::npos ? line : line.substr(call + 3));
    }
    return selected;
  }

  // True when line is "<level> [TESK] [<file>] <digits>  <function>() <message>".
  static bool hasFormat(const std::string& line, const std::string& level, const std::string& file,
                        const std::string& function, const std::string& message) {
    const std::string head = level + " [TESK] [" + file + "] ";
    const std::string tail = "  " + function + "() " + message;
    if (line.size() <= head.size() + tail.size() || line.rfind(head, 0) != 0 ||
        line.compare(line.size() - tail.size(), tail.size(), tail) != 0) {
      return false;
    }
    for (size_t i = head.size(); i < line.size() - tail.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    }
    return true;
  }
};
