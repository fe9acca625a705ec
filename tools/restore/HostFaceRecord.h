// From a face description to the host face record the library reads, as a
// camera's face detector would fill it: the box, eight points, the head
// angles, occlusion flags and the dense-landmark count.
#pragma once

#include <string>

#include "FaceDescription.h"
#include "common/utils/GalleryHostRecords.h"

namespace vrel_restore {

// 0 when the face fits a width x height photograph: a box of positive size
// inside it and every key point strictly inside it (the library turns away a
// face with a point on the edge). Otherwise SDK_INVALID_FACEINFO_ERR, *why
// saying what lies where.
int checkFace(const FaceDescription& face, int width, int height, std::string* why);

// The slope of the line from the first eye to the second in the upright
// photograph, in degrees, clockwise positive.
float eyeLineRoll(const FaceDescription& face, int orientation, int width, int height);

// The record of host face `hostId`. Points 0 to 4 are the eyes, nose tip and
// mouth corners; 5 and 6 the ends of the face outline level with the nose
// tip (half the box width either side of it along the eye line, kept inside
// the photograph) and 7 the nose tip again, so a face looking straight ahead
// has its nose halfway between the outline ends. The roll is the given one
// or the eye line's; no landmark is occluded.
sFaceVRELGalleryInFace hostFaceRecord(const FaceDescription& face, int hostId, int orientation,
                                      int width, int height);

}  // namespace vrel_restore
