// Log lines as the tests expect them, built from the library's own text
// constants: a printf-style format filled in the way the library fills it,
// and the fields read back out of a logged text by the same format.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LogTexts.h"

namespace vrel_test {

// The text `format` makes of the arguments; the compiler checks them against
// a constant format as it does at the library's call.
__attribute__((format(printf, 1, 2))) inline std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return std::string(text.data());
}

// Reads `text` by `format`: its fixed parts must stand in `text` in order,
// and each conversion stands for the text up to the next fixed part (to the
// end for a final conversion). Gives the conversions' texts, or false when
// the fixed parts do not match. Two conversions in a row cannot be told
// apart and are refused.
inline bool readFields(const std::string& text, const std::string& format,
                       std::vector<std::string>* fields) {
  fields->clear();
  size_t at = 0;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%' || (i + 1 < format.size() && format[i + 1] == '%')) {
      // A fixed character ("%%" is a fixed '%').
      const size_t width = format[i] == '%' ? 2 : 1;
      if (at >= text.size() || text[at] != format[i]) return false;
      ++at;
      i += width;
      continue;
    }
    // Skip flags, width, precision and length up to the conversion letter.
    size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0123456789.hljztL", format[j]) != nullptr) ++j;
    if (j == format.size()) return false;
    i = j + 1;
    size_t fixedEnd = i;
    while (fixedEnd < format.size() && format[fixedEnd] != '%') ++fixedEnd;
    const std::string fixed = format.substr(i, fixedEnd - i);
    size_t end = text.size();
    if (!fixed.empty()) {
      end = text.find(fixed, at);
      if (end == std::string::npos) return false;
    } else if (i != format.size()) {
      return false;
    }
    fields->push_back(text.substr(at, end - at));
    at = end;
  }
  return at == text.size();
}

// A line of a logging macro taken apart: the call-site head
// (tesk::kLogCallSiteFormat) and the fields of the message's format.
struct LogLine {
  std::string level;
  std::string tag;
  std::string file;
  int line = 0;
  std::string function;
  std::vector<std::string> fields;
};

// Reads a logged text as a call-site head followed by `messageFormat`.
inline bool readLogLine(const std::string& text, const char* messageFormat, LogLine* out) {
  std::vector<std::string> fields;
  if (!readFields(text, std::string(tesk::kLogCallSiteFormat) + messageFormat, &fields)) {
    return false;
  }
  const size_t kHeadFields = 5;
  out->level = fields[0];
  out->tag = fields[1];
  out->file = fields[2];
  out->line = std::atoi(fields[3].c_str());
  out->function = fields[4];
  out->fields.assign(fields.begin() + kHeadFields, fields.end());
  return true;
}

// Number of logged texts that read as a call-site head and `messageFormat`:
// how often a line was written, whatever its arguments.
inline size_t countLinesReading(const std::vector<std::string>& texts, const char* messageFormat) {
  size_t count = 0;
  LogLine parsed;
  for (const std::string& text : texts) count += readLogLine(text, messageFormat, &parsed) ? 1 : 0;
  return count;
}

// The head a logging macro writes at this call site.
inline std::string callSiteHead(const char* level, const char* file, int line,
                                const char* function) {
  return formatText(tesk::kLogCallSiteFormat, level, tesk::kLogModuleTag, file, line, function);
}

}  // namespace vrel_test
