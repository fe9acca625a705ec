// Microsecond stopwatch on the monotonic clock, with a lap form, a call-rate
// counter and a few process helpers. A plain local object of its user; not to
// be shared between threads without a lock.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <cstdint>

namespace tesk {

class Utils {
 public:
  // Every time and counter starts at 0, the lap start included.
  Utils();
  virtual ~Utils();

  // The process-wide stopwatch, built on first use.
  static Utils& getInstance();

  // Monotonic time in whole microseconds.
  static int64_t getNowTime();

  // Start time and lap start become now.
  void startProcessTime();
  // Logs "run <name> time is <us> um <ms> ms" since the start, then clears the
  // start and end times.
  void endProcessTime(const char* name);
  // Logs the same line for the time since the previous lap; the lap restarts.
  void getProcessTime(const char* name);
  // Clears start time, end time and call count; the counting window restarts.
  void reset();
  // Counts calls within a one-second window; the first call after the window
  // logs "run <name> fps is : <count> " and opens the next window uncounted.
  void printfFPS(const char* name);

  // Local wall-clock time as YYYYMMDDhhmmss into a 128-byte buffer; nothing is
  // written for a null buffer or when the local time is unavailable.
  static void getNowFormatTime(char* buffer);
  static pid_t getCurrentProcessPid();
  static pthread_t getCurrentProcessTid();

 private:
  int64_t mStartTime;
  int64_t mLapStartTime;
  int64_t mEndTime;
  int32_t mCallCount;
  int64_t mWindowStartTime;
};

}  // namespace tesk
