// Wall-clock time of the tool's stages.
#pragma once

#include <chrono>

namespace vrel_restore {

class Stopwatch {
 public:
  // Milliseconds since the start or the last lap, and a new lap begins.
  double lap() {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mStart).count();
    mStart = now;
    return ms;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point mStart = Clock::now();
};

}  // namespace vrel_restore
