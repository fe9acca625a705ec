// Fixed texts of the base library's helpers: the system properties it reads
// and the messages of the file helpers, the timers and the property readings.
// Hosts, their tools and log readers rely on these exact bytes; a message with
// arguments is named by its printf format.
#pragma once

namespace tesk {

// ---- system properties ------------------------------------------------------

// 1 or more arms the scoped timers and switches memory tracing on (the value
// then also becomes the log mask).
constexpr const char kDebugEnableProperty[] = "vendor.camera.algo.3as.debug.enable";
// Asks the exported entries to pass their work through untouched.
constexpr const char kBypassProperty[] = "persist.camera.VRELFace.bypass";
// The log mask the host sets through setLogStatusByProp.
constexpr const char kLogLevelProperty[] = "persist.camera.VRELFace.loglevel";

// ---- file and folder helpers ------------------------------------------------

// Arguments: path.
constexpr const char kFilePathNotFoundFormat[] = "not find path %s";
// The descriptor read's form of the same line. Arguments: path.
constexpr const char kFileReadPathNotFoundFormat[] = "err: not find path %s";
// Arguments: bytes transferred, bytes asked.
constexpr const char kFileReadShortFormat[] = "read size is not equal need size %ld %d";
constexpr const char kFileWriteShortFormat[] = "write size is not equal need size %ld %d";
// The stream reads. Arguments: bytes read, bytes asked.
constexpr const char kFileStreamReadShortFormat[] =
    "read size is not equal need size realreadSize %ld readSize %d";
// The stream writes, without counts.
constexpr const char kFileStreamWriteShortLine[] = "write size is not equal need size";
constexpr const char kFileReadSuccessLine[] = "read buffer success";
// The whole-file read. Arguments: the file's length.
constexpr const char kFileLengthFormat[] = "read_size %d";
constexpr const char kFileEmptyFormat[] = "readSize:%d";
constexpr const char kFileBufferAllocationFailedLine[] = "malloc buffer failed!";
// Arguments: folder.
constexpr const char kFolderNotFoundFormat[] = "the path = %s file is not exist";

// ---- timers -----------------------------------------------------------------

// The scoped timer's line. Arguments: name, type, microseconds.
// "calculater" and "sepnd" (sic): kept as hosts and log readers match on them.
constexpr const char kScopedTimerFormat[] = "calculater %s type:%d sepnd:%ld us";
// The stopwatch's line. Arguments: name, microseconds, milliseconds.
// "um" (sic) for microseconds: kept as log readers match on it.
constexpr const char kStopwatchFormat[] = "run %s time is %lld um %f ms";
// The call-rate line; the trailing blank is part of it. Arguments: name, count.
constexpr const char kCallRateFormat[] = "run %s fps is : %d ";
// Arguments: snprintf's result.
constexpr const char kFormatTimeFailedFormat[] = "error ret %d";

// ---- property readings ------------------------------------------------------

// A rejected integer reading. Arguments: function, key, default value.
constexpr const char kPropertyOverflowFormat[] = "%s(%s,%jd) - overflow";
constexpr const char kPropertyOutOfRangeFormat[] = "%s(%s,%jd) - out of range";
constexpr const char kPropertyNotANumberFormat[] = "%s(%s,%jd) - numeric conversion failed";

}  // namespace tesk
