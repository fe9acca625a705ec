// The faces file: one face per line, in pixels of the stored photograph,
//
//   face X Y W H  E1X E1Y  E2X E2Y  NX NY  M1X M1Y  M2X M2Y  [roll R] [yaw Y] [pitch P]
//
// the face box, the two eyes, the nose tip and the two mouth corners (eyes
// and mouth corners from left to right as the upright photograph shows
// them), then optional angles in degrees. Blank lines and text after '#' are
// ignored. The format is described for users in tools/README.md.
#pragma once

#include <string>
#include <vector>

#include "FaceDescription.h"

namespace vrel_restore {

// 0, SDK_FILE_OPEN_ERR when the file cannot be read, or
// SDK_INVALID_FACEINFO_ERR for a malformed line; *why names the line.
int readFaceFile(const std::string& path, std::vector<FaceDescription>* faces, std::string* why);
int parseFaceText(const std::string& text, std::vector<FaceDescription>* faces, std::string* why);

// The face as one line of the file (without the line end); the roll is
// written when it was given, yaw and pitch when they are not 0.
std::string faceLine(const FaceDescription& face);

}  // namespace vrel_restore
