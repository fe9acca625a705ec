// The fixed texts of a face's model preparation and crop (after the common
// line head). Hosts and log readers match on them, so they are written once
// here and used by the code and the tests.
#pragma once

namespace vrel::modelpre {

// vrelModelPre.
constexpr char kNullPhotograph[] = "vrelModelPre inputImg is null.";
constexpr char kWrongFormatFormat[] =
    "vrelModelPre input image format is wrong. inputImg->format=%d";
constexpr char kNoFace[] = "vrelModelPre faceinfo.faceNum =0";
// "surpported" (sic): kept as hosts match on it. The text ends in a blank.
constexpr char kLargeFaceOption[] = "option is not surpported right now, faceSR model ";
// INFO: result index, host id, host box size, area ratio and the angles.
constexpr char kFaceFormat[] =
    "VRELFaceGallery preProcess %dth face, id=%d, orifaceSize=%dx%d, areaRatio=%.5f, "
    "roll=%.2f, pitch=%.2f, yaw=%.2f";
// INFO: result index, host index, alignment, mask, fusion and model slot.
constexpr char kSettingsFormat[] =
    "VRELFaceGallery preProcess %dth face, id=%d, isWarp=%d, hasMask=%d, alpha=%.2f, "
    "occlusion=%d, blendmode=%d, modelIdx=%d, threadId=%d";

// ERROR, before 769 from any of the four functions (the aligned crop's
// included): an argument that names no record, box or slot (the line head
// names the function).
constexpr char kArgumentsRefusedFormat[] =
    "arguments refused: param=%p, cropBox=%p, faceIdxOut=%d, inFaceID=%d, threadId=%d";

// getfaceRoi.
constexpr char kRoiNullPhotograph[] = "getfaceRoi inputImg is null.";
constexpr char kRoiWrongFormatFormat[] =
    "getfaceRoi input image format is wrong. inputImg->format=%d";

// getFaceRoi_unwarp ("nv21" as hosts know its lines).
constexpr char kUnwarpNullPhotograph[] = "getFaceRoi_nv21_unwarp inputImg is null.";
constexpr char kUnwarpWrongFormatFormat[] =
    "getFaceRoi_nv21_unwarp input image format is wrong. inputImg->format=%d";
constexpr char kUnwarpModelFormat[] = "mModelIndex=%d, inputImg->format=%d";
constexpr char kUnwarpCropFormat[] =
    "getFaceRoi_unwarp mModelInput=%p, srcROI xywh=(%d,%d,%d,%d), mModelSize=%d, orientation=%d";
// ERROR, before 1039: the network input buffer was not delivered.
constexpr char kUnwarpNoModelInput[] = "getFaceRoi_unwarp mModelInput is missing";
// ERROR, before 769: the model side's RGB bytes exceed the network input buffer.
constexpr char kUnwarpModelSizeFormat[] =
    "getFaceRoi_unwarp mModelSize=%d does not fit mModelInput of %lu bytes";
constexpr char kUnwarpCropFailedFormat[] = "VRELProcess getFaceRoi err: %s";
// The crop's tag in its log line.
constexpr char kUnwarpCropTag[] = "getroiUnwarp";

}  // namespace vrel::modelpre
