// The fixed texts of the face crop (after the common line head). Log readers
// match on them, so they are written once here and used by the code and the
// tests.
#pragma once

namespace vrel::facecrop {

// INFO, one per crop: the caller's tag, the box, the destination size with
// the photograph's bytes per pixel, and the orientation.
constexpr char kCropRequestFormat[] =
    "getFaceRoi_RGBA flag=%s, srcROI=(%d,%d,%d,%d), dstw/h/c=(%d,%d,%d), orientation=%d";

}  // namespace vrel::facecrop
