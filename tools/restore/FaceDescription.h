// One face as the tool knows it before it becomes a host face record: the box
// and five key points in pixels of the stored photograph, and the head
// angles where they are known. A faces file holds these; the detector makes
// them.
#pragma once

#include "Orientation.h"

namespace vrel_restore {

// The eyes and the mouth corners are in the order in which they appear from
// left to right in the upright photograph.
struct FaceDescription {
  Box box;
  Point eyes[2];
  Point nose;
  Point mouth[2];
  bool rollGiven = false;  // otherwise the roll is the slope of the eye line
  float roll = 0.0f;       // degrees
  float yaw = 0.0f;        // degrees
  float pitch = 0.0f;      // degrees
};

// A face described in the upright picture, in the coordinates of the width x
// height photograph stored turned by `orientation`.
inline FaceDescription storedFromUprightFace(const FaceDescription& upright, int orientation,
                                             int width, int height) {
  const auto stored = [&](Point p) { return storedFromUpright(p, orientation, width, height); };
  FaceDescription face = upright;
  face.box = turnedBox(upright.box, orientation, width, height, false);
  for (int i = 0; i < 2; ++i) {
    face.eyes[i] = stored(upright.eyes[i]);
    face.mouth[i] = stored(upright.mouth[i]);
  }
  face.nose = stored(upright.nose);
  return face;
}

}  // namespace vrel_restore
