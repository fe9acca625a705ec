// Microsecond stopwatch on the monotonic clock.
#include "Utils.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "LogPrintf.h"
#include "UtilsTexts.h"

namespace tesk {

namespace {

// Times stretches of work in microseconds, counts calls per second and logs both, with all state
// held in one shared instance. startProcessTime has to come first: it sets the start of the whole
// stretch and of the first lap. getProcessTime then logs the time since the last lap and begins
// the next, while endProcessTime logs the time since the start, whatever laps came between.
constexpr int64_t kMicrosPerSecond = 1000000;
// printfFPS counts the calls of one second, so its count is a rate per second.
constexpr int64_t kFpsWindowUs = kMicrosPerSecond;
constexpr size_t kFormatTimeBufferSize = 128;

// Milliseconds as the stopwatch lines print them: the microseconds in single
// precision, scaled in single precision.
double toMilliseconds(int64_t elapsedUs) {
  // A float holds whole numbers exactly up to 16777216, so beyond about 16.8 seconds the
  // microseconds are rounded before scaling; 1500 prints as about 1.5.
  return static_cast<double>(static_cast<float>(elapsedUs) * 0.001f);
}

}  // namespace

Utils::Utils()
    : mStartTime(0), mLapStartTime(0), mEndTime(0), mCallCount(0), mWindowStartTime(0) {}

Utils::~Utils() = default;

Utils& Utils::getInstance() {
  static Utils instance;
  return instance;
}

int64_t Utils::getNowTime() {
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kMicrosPerSecond + now.tv_nsec / 1000;
}

void Utils::startProcessTime() {
  mStartTime = getNowTime();
  mLapStartTime = mStartTime;
}

void Utils::endProcessTime(const char* name) {
  mEndTime = getNowTime();
  const int64_t elapsedUs = mEndTime - mStartTime;
  TESK_LOGI(kStopwatchFormat, name, static_cast<long long>(elapsedUs), toMilliseconds(elapsedUs));
  mStartTime = 0;
  mEndTime = 0;
}

void Utils::getProcessTime(const char* name) {
  mEndTime = getNowTime();
  const int64_t elapsedUs = mEndTime - mLapStartTime;
  TESK_LOGI(kStopwatchFormat, name, static_cast<long long>(elapsedUs), toMilliseconds(elapsedUs));
  mLapStartTime = mEndTime;
}

void Utils::reset() {
  mStartTime = 0;
  mEndTime = 0;
  mCallCount = 0;
  // Opens the window now, so the next printfFPS call counts from here and not from an older start.
  // The lap start is left alone.
  mWindowStartTime = getNowTime();
}

void Utils::printfFPS(const char* name) {
  const int64_t now = getNowTime();
  // The call that finds the window over logs the earlier calls and is not counted itself.
  if (now - mWindowStartTime < kFpsWindowUs) {
    ++mCallCount;
    return;
  }
  TESK_LOGI(kCallRateFormat, name, mCallCount);
  mWindowStartTime = now;
  mCallCount = 0;
}

void Utils::getNowFormatTime(char* buffer) {
  if (buffer == nullptr) return;
  const time_t now = time(nullptr);
  struct tm local = {};
  if (localtime_r(&now, &local) == nullptr) return;
  // The bound is fixed, so the caller's buffer must offer 128 bytes, though the usual text is 14
  // digits and a terminator.
  const int ret = std::snprintf(buffer, kFormatTimeBufferSize, "%04d%02d%02d%02d%02d%02d",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec);
  if (ret < 0) TESK_LOGI(kFormatTimeFailedFormat, ret);
}

pid_t Utils::getCurrentProcessPid() { return getpid(); }

pthread_t Utils::getCurrentProcessTid() { return pthread_self(); }

}  // namespace tesk
