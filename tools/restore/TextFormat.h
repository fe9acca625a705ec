// printf-style formatting into a string, for the tool's messages.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vrel_restore {

// Formats twice, first to measure and then to write; a formatting error gives an empty string.
__attribute__((format(printf, 1, 2))) inline std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // Without the + 1, the terminator would replace the last character.
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace vrel_restore
