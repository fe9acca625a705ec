// The fixed texts of every log line: the tag under which lines reach the
// Android log, the module tag and level words of the call-site head, and the
// layouts of a line. Hosts and log readers match on these exact bytes.
#pragma once

namespace tesk {

// Tag of every line given to the Android log; also leads a line that goes to
// standard output by the standard-output bit.
constexpr const char kLogTag[] = "VRELFace";

// Module tag in the call-site head.
constexpr const char kLogModuleTag[] = "TESK";

// Level words that open a line, one per logging macro.
constexpr const char kLogLevelError[] = "[ERROR]";
// "WARING" (sic): kept as hosts and log readers match on it.
constexpr const char kLogLevelWarning[] = "[WARING]";
constexpr const char kLogLevelInfo[] = "[INFO]";
constexpr const char kLogLevelDebug[] = "[DEBUG]";

// Head of a line written by a logging macro: level word, module tag, source
// file base name, line number and function, then the caller's message.
constexpr const char kLogCallSiteFormat[] = "%s [%s] [%s] %d  %s() ";

// A line on standard output under mask 255, and by the standard-output bit
// (led by kLogTag).
constexpr const char kLogStdoutLineFormat[] = "%s \n";
constexpr const char kLogStdoutTaggedLineFormat[] = "%s %s\n";

}  // namespace tesk
