// How the restore tool reports: a line per stage and per face on standard
// output, and a failed step's status and message, printed as one error line
// on standard error when the run ends.
#pragma once

#include <string>
#include <vector>

#include "SdkStatus.h"

namespace vrel_restore {

struct Failure {
  int status = SDK_SUCCESS;
  std::string message;
};

// Records the failure; always false, so that a step ends with
// `return fail(...)`.
bool fail(int status, std::string message, Failure* failure);

void printStage(const char* stage, const std::string& what, double ms);
void printFaces(const std::vector<std::string>& lines);

// Prints the error line, ending in the status name; the failing exit code.
int reportFailure(const Failure& failure);

}  // namespace vrel_restore
