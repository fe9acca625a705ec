// The substring search and the split into non-delimiter runs that every step
// of the generator uses on header text.
#include <string>
#include <vector>

#include "CharacterAnalysis.h"

bool findSubString(const std::string& text, const std::string& pattern, int& position) {
  const size_t at = text.find(pattern);
  position = at == std::string::npos ? -1 : static_cast<int>(at);
  return at != std::string::npos;
}

void splitByDelimiters(const std::string& text, std::vector<std::string>& pieces,
                       const std::string& delimiters) {
  if (delimiters.empty()) {
    if (!text.empty()) pieces.push_back(text);
    return;
  }
  size_t start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const size_t end = text.find_first_of(delimiters, start);
    pieces.push_back(
        text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = text.find_first_not_of(delimiters, end);
  }
}
