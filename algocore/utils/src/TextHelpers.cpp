// Text search over a list of texts and the in-place split into tokens.
#include <cstring>
#include <vector>

#include "FileOperation.h"

namespace tesk {
namespace {

// Number of start positions in `source` at which `text` occurs.
int countOccurrences(const char* source, const char* text) {
  if (source == nullptr) return 0;
  const size_t sourceLength = std::strlen(source);
  const size_t textLength = std::strlen(text);
  if (sourceLength < textLength) return 0;
  int count = 0;
  for (size_t start = 0; start <= sourceLength - textLength; ++start) {
    if (std::memcmp(source + start, text, textLength) == 0) ++count;
  }
  return count;
}

}  // namespace

int isSubsetSource(std::vector<char*>& sources, const char* text) {
  if (text == nullptr) return -1;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (countOccurrences(sources[i], text) > 0) return static_cast<int>(i);
  }
  return -1;
}

int getSubsetSourceNumber(std::vector<char*>& sources, const char* text) {
  if (text == nullptr) return 0;
  int total = 0;
  for (char* source : sources) total += countOccurrences(source, text);
  return total;
}

long split(char* text, char** tokens, const char* delimiters) {
  if (tokens == nullptr) return 0;
  if (text == nullptr || delimiters == nullptr) {
    tokens[0] = nullptr;
    return 1;
  }
  // strtok_r gives the tokens strtok would, without the per-process state
  // that would make concurrent splits interfere.
  char* state = nullptr;
  long slot = 0;
  for (char* token = ::strtok_r(text, delimiters, &state); token != nullptr;
       token = ::strtok_r(nullptr, delimiters, &state)) {
    tokens[slot++] = token;
    if (slot == kSplitMaxTokens) return slot;
  }
  tokens[slot++] = nullptr;
  return slot;
}

}  // namespace tesk
