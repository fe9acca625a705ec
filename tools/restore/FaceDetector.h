// Finding faces as a camera's detector would: the face box and the five key
// points of every face in the photograph. Built with OpenCV's cascade
// detectors where OpenCV is found; without it only faces files serve.
#pragma once

#include <string>
#include <vector>

#include "FaceDescription.h"
#include "RgbaPhotograph.h"

namespace vrel_restore {

// Whether this build has the detector.
bool faceDetectorBuilt();

// The faces of the photograph turned upright by `orientation`, in stored
// coordinates, from left to right in the upright picture. 0 (possibly with
// no face); SDK_FILE_NOT_EXIST_ERR when the detectors' data files are
// missing; SDK_ERR_UNSUPPORT in a build without the detector. *why says more.
int detectFaces(const RgbaPhotograph& photograph, int orientation,
                std::vector<FaceDescription>* faces, std::string* why);

}  // namespace vrel_restore
