// The detector's place in a build without OpenCV (the AArch64 cross build):
// faces come from a faces file only.
#include "FaceDetector.h"
#include "RestoreTexts.h"
#include "SdkStatus.h"

namespace vrel_restore {

bool faceDetectorBuilt() { return false; }

int detectFaces(const RgbaPhotograph&, int, std::vector<FaceDescription>*, std::string* why) {
  *why = kNoDetectorBuilt;
  return SDK_ERR_UNSUPPORT;
}

}  // namespace vrel_restore
