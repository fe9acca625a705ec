// Logging and memory-trace sites of CharacterAnalysis. The class is spread
// over several source files, yet every line it logs and every block it
// registers names the class's source base name, so log readers see one file.
#pragma once

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "CharacterAnalysisTexts.h"
#include "LogPrintf.h"

// Nothing is formatted and no argument is evaluated when the level's bit is
// clear in the mask. `function` names the operation the line belongs to.
#define CA_LOG_AT(level, word, function, fmt, ...)                                           \
  do {                                                                                       \
    if ((::tesk::LogPrintf::logLevel() & (level)) != 0) {                                    \
      ::tesk::LogPrintf::logPrintAt((level), (word), kCharacterAnalysisSourceName, __LINE__, \
                                    (function), fmt, ##__VA_ARGS__);                         \
    }                                                                                        \
  } while (0)

// Lines of a helper that belong to the operation `function` calls it for.
#define CA_LOGE_IN(function, fmt, ...) \
  CA_LOG_AT(0x1u, ::tesk::kLogLevelError, function, fmt, ##__VA_ARGS__)
#define CA_LOGW_IN(function, fmt, ...) \
  CA_LOG_AT(0x2u, ::tesk::kLogLevelWarning, function, fmt, ##__VA_ARGS__)
#define CA_LOGI_IN(function, fmt, ...) \
  CA_LOG_AT(0x4u, ::tesk::kLogLevelInfo, function, fmt, ##__VA_ARGS__)

#define CA_LOGE(fmt, ...) CA_LOGE_IN(__func__, fmt, ##__VA_ARGS__)
#define CA_LOGW(fmt, ...) CA_LOGW_IN(__func__, fmt, ##__VA_ARGS__)
#define CA_LOGI(fmt, ...) CA_LOGI_IN(__func__, fmt, ##__VA_ARGS__)

#define CA_TRACE_SITE kCharacterAnalysisSourceName, __LINE__

namespace character_analysis {

// Registers an object or block just made with new.
inline void registerTraced(void* object, unsigned long size, const char* file, int line) {
  tesk::Native::create(object, size, file, line);
}

// Unregisters an object or block about to be deleted.
inline void unregisterTraced(void* object, const char* file, int line) {
  tesk::AlgorithmMemory::nativeMemDec(tesk::AlgorithmMemory::mapDelete(object, file, line));
}

}  // namespace character_analysis
