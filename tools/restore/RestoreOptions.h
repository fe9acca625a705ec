// The restore tool's command line:
//   vrelface-restore IN OUT [--faces FILE] [--orientation 0|90|180|270]
//                           [--camera-mode 0|1] [--debug-dir DIR]
// Each option also takes the form --name=VALUE.
#pragma once

#include <string>

namespace vrel_restore {

struct RestoreOptions {
  std::string input;
  std::string output;
  std::string facesFile;  // empty: the faces are found by the detector
  std::string debugDir;   // empty: no debug images
  int orientation = 0;
  int cameraMode = 0;
  bool help = false;
};

// False with *why for a wrong command line.
bool parseOptions(int argc, const char* const* argv, RestoreOptions* options, std::string* why);

// The --help text; it says whether the faces can be found without --faces.
std::string usageText(bool detectorBuilt);

}  // namespace vrel_restore
