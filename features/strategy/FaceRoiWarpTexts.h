// The fixed texts of the aligned crop of a rolled face (after the common line
// head). Hosts and log readers match on them, so they are written once here
// and used by the code and the tests. Refused arguments are reported with
// the preparation's own line (ModelPreTexts.h).
#pragma once

namespace vrel::facewarp {

constexpr char kNullPhotograph[] = "getFaceRoi_warp inputImg is null.";
constexpr char kWrongFormatFormat[] =
    "getFaceRoi_warp input image format is wrong. inputImg->format=%d";
// DEBUG: result index, host index, slot, the crop box, the crop side twice
// and the orientation.
constexpr char kCropRequestFormat[] =
    "getFaceRoi_warp-getFaceRoi_RGBA faceIdxOut=%d, inFaceID=%d, threadId=%d, "
    "srcROI=(%d,%d,%d,%d), dstw/h=(%d,%d), orientation=%d";
// ERROR, before 769: the crop side's RGB bytes exceed the crop buffer.
constexpr char kCropSizeFormat[] =
    "getFaceRoi_warp cropSize=%d does not fit mCropRGBU8 of %lu bytes";
constexpr char kCropFailedFormat[] = "getFaceRoi_warp getFaceRoi err: %s";
// The crop's tag in its log line.
constexpr char kCropTag[] = "getroiWarp";

// INFO: the five points in the crop and the template, truncated, then the
// similarity's first two rows and the standard box.
constexpr char kCropPointsFormat[] =
    "preProcess Warp: srclandms=([%d,%d],[%d,%d],[%d,%d],[%d,%d],[%d,%d])";
constexpr char kTemplatePointsFormat[] =
    "preProcess Warp: dstlandms=([%d,%d],[%d,%d],[%d,%d],[%d,%d],[%d,%d])";
constexpr char kMatrixFormat[] =
    "preProcess Warp: mAffineMatrix=(%.2f,%.2f,%.2f,%.2f,%.2f,%.2f), "
    "mStandardBox_xyxy=(%.1f,%.1f,%.1f,%.1f)";

// ERROR, before 769: the canvas cannot be warped (a buffer missing, or a
// canvas side below 1 or beyond the canvas buffer).
constexpr char kWarpRefusedFormat[] =
    "getFaceRoi_warp warp refused: mCropRGBU8=%p, mWarpRGBU8=%p, cropSize=%d, canvasSize=%d";
// ERROR, before 769: the standard box does not lie inside the canvas, or a
// buffer is missing.
constexpr char kBoxRefusedFormat[] =
    "getFaceRoi_warp standard box refused: mWarpRGBU8=%p, mModelInput=%p, box=(%.1f,%.1f), "
    "mModelSize=%d, canvasSize=%d";

// Stopwatch labels of the crop and of the warp.
constexpr char kCropStage[] = "preprocess_warp_crop_resize_rotate_to_rgb";
constexpr char kWarpStage[] = "preprocess_warpPerspective_v00";

}  // namespace vrel::facewarp
