// The process-wide log printer and the call-site macros every logging caller
// uses. A line reads
//   "[ERROR] [TESK] [file.cpp] 42  function() message"
// and is formatted only when the level's bit is set in the mask.
#pragma once

#include <cstdint>

#include "LogTexts.h"

namespace tesk {

class LogPrintf {
 public:
  // Constructing or destroying a printer object sets the mask to 1 (errors).
  LogPrintf();
  virtual ~LogPrintf();

  // Stores the mask as given.
  static void setLogStatus(int mask);
  // Reads the property (the default standing in for a missing value); a
  // nonzero number v sets the mask to v & 0x3f. Returns v.
  static int setLogStatusByProp(const char* key, const char* defaultValue);
  // Formats one line (at most 1023 characters) and writes it by the mask.
  static void logPrint(uint32_t level, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  // The same for a line of a logging macro: the call-site head
  // (kLogCallSiteFormat) and then the message, cut together at 1023
  // characters. The format may be a literal or a named constant; either way
  // the compiler checks the arguments against it.
  static void logPrintAt(uint32_t level, const char* levelWord, const char* file, int line,
                         const char* function, const char* format, ...)
      __attribute__((format(printf, 6, 7)));

  // The current mask, read atomically (relaxed).
  static int logLevel() { return __atomic_load_n(&mLogLevel, __ATOMIC_RELAXED); }

  // Bit 0x01 errors, 0x02 warnings, 0x04 information, 0x08 debug, 0x10 the
  // verbose priority, 0x20 standard output; 255 sends everything to standard
  // output. Shared across threads: accessed only with relaxed atomic operations.
  static int mLogLevel;
};

// The text after the last '/' of a path (the whole path when it has none).
constexpr const char* logFileBaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/') base = p + 1;
  }
  return base;
}

}  // namespace tesk

// Nothing is formatted and no argument is evaluated when the level's bit is
// clear in the mask. fmt is a literal or a constant naming a fixed text.
#define TESK_LOG_AT(level, word, fmt, ...)                                                        \
  do {                                                                                            \
    if ((::tesk::LogPrintf::logLevel() & (level)) != 0) {                                         \
      ::tesk::LogPrintf::logPrintAt((level), (word), ::tesk::logFileBaseName(__FILE__), __LINE__, \
                                    __func__, fmt, ##__VA_ARGS__);                                \
    }                                                                                             \
  } while (0)

#define TESK_LOGE(fmt, ...) TESK_LOG_AT(0x1u, ::tesk::kLogLevelError, fmt, ##__VA_ARGS__)
#define TESK_LOGW(fmt, ...) TESK_LOG_AT(0x2u, ::tesk::kLogLevelWarning, fmt, ##__VA_ARGS__)
#define TESK_LOGI(fmt, ...) TESK_LOG_AT(0x4u, ::tesk::kLogLevelInfo, fmt, ##__VA_ARGS__)
#define TESK_LOGD(fmt, ...) TESK_LOG_AT(0x8u, ::tesk::kLogLevelDebug, fmt, ##__VA_ARGS__)
