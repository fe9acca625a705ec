// One run of the restore tool: read the photograph, gather its faces (a faces
// file or the detector) into host face records, then init, process, paste,
// release-memory and uninit through the library, and write the output. Each
// stage prints a line with its time; a failure prints one error line with
// the status name and ends the run.
#pragma once

#include "RestoreOptions.h"

namespace vrel_restore {

constexpr int kExitRestored = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// kExitRestored or kExitFailed.
int runRestore(const RestoreOptions& options);

}  // namespace vrel_restore
