// The process-wide log printer: formats one line on the stack and routes it by
// the level mask to the Android log or to standard output.
#include "LogPrintf.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Properties.h"
#include "android_log.h"

namespace tesk {

namespace {

constexpr const char* kAndroidLogTag = "VRELFace";
constexpr int kAllToStdout = 255;
constexpr uint32_t kStdoutBit = 0x20;
constexpr size_t kLineBufferSize = 1024;

// Android log priority of the lowest set bit among bits 0 to 4, or 0 when
// none of them is set.
int androidPriorityOf(uint32_t bits) {
  static const int kPriorityOfBit[] = {ANDROID_LOG_ERROR, ANDROID_LOG_WARN, ANDROID_LOG_INFO,
                                       ANDROID_LOG_DEBUG, ANDROID_LOG_VERBOSE};
  for (int bit = 0; bit < 5; ++bit) {
    if ((bits & (1u << bit)) != 0) return kPriorityOfBit[bit];
  }
  return 0;
}

// atoi's reading of a decimal text, without its undefined result for numbers
// beyond the int range (the value is narrowed the way atoi narrows it).
int decimalTextToInt(const char* text) {
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

}  // namespace

int LogPrintf::mLogLevel = 0x3f;

LogPrintf::LogPrintf() { setLogStatus(1); }

LogPrintf::~LogPrintf() { setLogStatus(1); }

void LogPrintf::setLogStatus(int mask) { __atomic_store_n(&mLogLevel, mask, __ATOMIC_RELAXED); }

int LogPrintf::setLogStatusByProp(const char* key, const char* defaultValue) {
  char value[PROPERTY_VALUE_MAX] = {};
  property_get(key, value, defaultValue);
  const int level = decimalTextToInt(value);
  if (level != 0) setLogStatus(level & 0x3f);
  return level;
}

void LogPrintf::logPrint(uint32_t level, const char* format, ...) {
  const int mask = logLevel();
  if (mask == 0) return;

  // vsnprintf cuts a longer line at 1023 characters and always terminates it.
  char line[kLineBufferSize];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (written < 0) return;  // an encoding error leaves no usable text

  if (mask == kAllToStdout) {
    std::printf("%s \n", line);
    return;
  }
  const uint32_t shared = static_cast<uint32_t>(mask) & level;
  const int priority = androidPriorityOf(shared);
  if (priority != 0) {
    __android_log_write(priority, kAndroidLogTag, line);
  } else if ((shared & kStdoutBit) != 0) {
    std::printf("%s %s\n", kAndroidLogTag, line);
  }
}

}  // namespace tesk
