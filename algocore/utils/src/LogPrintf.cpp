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

// Routes one formatted line by the mask read when the call began.
void writeLine(uint32_t level, int mask, const char* line) {
  if (mask == kAllToStdout) {
    std::printf(kLogStdoutLineFormat, line);
    return;
  }
  const uint32_t shared = static_cast<uint32_t>(mask) & level;
  const int priority = androidPriorityOf(shared);
  if (priority != 0) {
    __android_log_write(priority, kLogTag, line);
  } else if ((shared & kStdoutBit) != 0) {
    std::printf(kLogStdoutTaggedLineFormat, kLogTag, line);
  }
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
  writeLine(level, mask, line);
}

void LogPrintf::logPrintAt(uint32_t level, const char* levelWord, const char* file, int line,
                           const char* function, const char* format, ...) {
  const int mask = logLevel();
  if (mask == 0) return;

  // The head and then the message fill one buffer, cut at 1023 characters as
  // a single format would cut them. The message is formatted even when the
  // head filled the buffer, so that its encoding error still drops the line.
  char text[kLineBufferSize];
  const int head = std::snprintf(text, sizeof(text), kLogCallSiteFormat, levelWord, kLogModuleTag,
                                 file, line, function);
  if (head < 0) return;
  const size_t used =
      static_cast<size_t>(head) < sizeof(text) - 1 ? static_cast<size_t>(head) : sizeof(text) - 1;
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(text + used, sizeof(text) - used, format, args);
  va_end(args);
  if (written < 0) return;
  writeLine(level, mask, text);
}

}  // namespace tesk
