// Collects the log lines written while it lives, with the error, warning and
// information bits switched on and the stderr copy silenced.
#pragma once

#include <string>

#include "support/log_capture.h"

namespace vrel_test {

class CapturedLog : public MaskedLogCapture {
 public:
  explicit CapturedLog(int mask = 0x7) : MaskedLogCapture(mask) {}

  // Number of lines that contain `text`.
  int count(const std::string& text) const { return static_cast<int>(LogCapture::count(text)); }
};

}  // namespace vrel_test
