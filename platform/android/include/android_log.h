// Android log call used by the log printer. On Android it comes from liblog;
// elsewhere from the stand-in of platform/android, which writes to stderr.
#pragma once

#if defined(__ANDROID__)
#include <android/log.h>
#else
extern "C" {
enum android_LogPriority {
  ANDROID_LOG_UNKNOWN = 0,
  ANDROID_LOG_DEFAULT,
  ANDROID_LOG_VERBOSE,
  ANDROID_LOG_DEBUG,
  ANDROID_LOG_INFO,
  ANDROID_LOG_WARN,
  ANDROID_LOG_ERROR,
  ANDROID_LOG_FATAL,
  ANDROID_LOG_SILENT,
};

int __android_log_write(int prio, const char* tag, const char* text);
}
#endif
