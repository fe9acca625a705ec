// The fixed texts of stage one's face masks (after the common line head).
// Hosts and log readers match on them, so they are written once here and used
// by the code and the tests.
#pragma once

namespace vrel::segmentmasks {

// ERROR, before SDK_ERR_UNSUPPORT: the photograph's format.
constexpr char kWrongFormatFormat[] =
    "VRELProcess compute face mask not supported input format: %d";
// INFO, before each face's crop.
constexpr char kCropLine[] = "getSegmentMask-getFaceRoi_RGBA";
// ERROR: the status name of the failed crop.
constexpr char kCropFailedFormat[] = "VRELProcess compute face mask getFaceRoi err: %s";
// ERROR: the status name of the failed network run.
constexpr char kNetworkFailedFormat[] = "faceSeg process err: %s";
// The crop's tag in its request line.
constexpr char kCropTag[] = "seg";

}  // namespace vrel::segmentmasks
