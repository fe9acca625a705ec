// vrelface-restore: restores the faces of a photograph file with libvrelface,
// as a camera's gallery host would (see RestoreRun.h and --help).
#include <cstdio>
#include <string>

#include "FaceDetector.h"
#include "RestoreOptions.h"
#include "RestoreRun.h"
#include "RestoreTexts.h"

int main(int argc, char** argv) {
  // Stage lines come out as they happen, in order with the library's log on
  // standard error.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  vrel_restore::RestoreOptions options;
  std::string why;
  if (!vrel_restore::parseOptions(argc, argv, &options, &why)) {
    std::fprintf(stderr, vrel_restore::kUsageErrorFormat, why.c_str());
    return vrel_restore::kExitUsage;
  }
  if (options.help) {
    std::fputs(vrel_restore::usageText(vrel_restore::faceDetectorBuilt()).c_str(), stdout);
    return vrel_restore::kExitRestored;
  }
  return vrel_restore::runRestore(options);
}
