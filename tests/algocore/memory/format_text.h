// printf-style text, for expected messages that hold pointers.
#pragma once

#include <cstdio>
#include <string>

template <typename... Args>
std::string formatText(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof(text), format, args...);
  return text;
}
