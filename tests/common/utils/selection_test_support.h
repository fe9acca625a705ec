// What the two files of the face-selection test program share.
#pragma once

#include <string>
#include <vector>

#include "algocore/log_format.h"
#include "common/utils/FaceSelection.h"
#include "support/log_capture.h"

namespace selection_test {

// Frees what a filter gave the list's entries, as release-memory does.
inline void releaseList(sFaceInfo* list) { vrel::selection::releaseList(list); }

// The captured lines whose message reads by `format`, taken apart.
inline std::vector<vrel_test::LogLine> linesReading(const vrel_test::LogCapture& log,
                                                    const char* format) {
  std::vector<vrel_test::LogLine> found;
  vrel_test::LogLine parsed;
  for (const std::string& text : log.lines()) {
    if (vrel_test::readLogLine(text, format, &parsed)) found.push_back(parsed);
  }
  return found;
}

}  // namespace selection_test
