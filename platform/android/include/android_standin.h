// Test controls of the host stand-ins for the Android property store and log.
// Only present on builds that are not for Android.
#pragma once

#if !defined(__ANDROID__)
#include <functional>

namespace vrel::standin {

// Empties the in-process property store.
void resetProperties();

// The line written on stderr for every call of __android_log_write. Arguments:
// priority, tag, text.
constexpr const char kLogLineFormat[] = "%d %s: %s\n";

// Called with every line given to __android_log_write (priority, tag, text),
// in addition to the line written on stderr. An empty function removes it.
using LogCapture = std::function<void(int priority, const char* tag, const char* text)>;
void setLogCapture(LogCapture capture);

// Turns the copy of log lines on stderr off (true) or back on (false).
void setLogQuiet(bool quiet);

}  // namespace vrel::standin
#endif
