/*
 * Prints stage and face lines to standard output as the run goes; a failure is only stored by fail
 * and reaches standard error when runRestore hands it to reportFailure.
 */
#include "RunReport.h"

#include <cstdio>
#include <utility>

#include "RestoreRun.h"
#include "RestoreTexts.h"
#include "features/harnVrelFaceGallery.h"

namespace vrel_restore {

bool fail(int status, std::string message, Failure* failure) {
  *failure = Failure{status, std::move(message)};
  return false;
}

void printStage(const char* stage, const std::string& what, double ms) {
  std::printf(kStageFormat, stage, what.c_str(), ms);
}

void printFaces(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf(kFaceFormat, line.c_str());
}

int reportFailure(const Failure& failure) {
  const char* name = vrelStatusToStringInfoGallery(failure.status);
  // A status for which the library gives no name is shown as "?".
  std::fprintf(stderr, kErrorFormat, failure.message.c_str(), name != nullptr ? name : "?");
  return kExitFailed;
}

}  // namespace vrel_restore
