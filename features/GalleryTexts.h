// The fixed texts of the exported interface and the handle: timer names and
// log messages (after the common line head). Hosts and log readers match
// on them, so they are written once here and used by the code and the tests.
#pragma once

namespace vrel {

// Scoped timers of the entries.
constexpr char kInitTimerName[] = "ALGO_VREL";
// Same text as the init timer, so the name alone does not tell the two apart in a log; the paste
// timer has a suffix of its own.
constexpr char kProcessTimerName[] = "ALGO_VREL";
constexpr char kPasteTimerName[] = "ALGO_VREL_2";

// Bypass lines. Release-memory writes the paste entry's line: hosts match on
// it as it is.
constexpr char kInitBypassed[] = "VRELFace algoInitHandle is bypass!";
constexpr char kProcessBypassed[] = "VRELFace processImage is bypass!";
constexpr char kPasteBypassed[] = "VRELFace pasteImage is bypass!";
// Names vrelCancelProcessGallery although the constant speaks of set-param; search logs for the
// text, not for the constant's name.
constexpr char kSetParamBypassed[] = "VRELFace vrelCancelProcessGallery is bypass!";
constexpr char kReleaseMemoryBypassed[] = "VRELFace pasteImage is bypass!";
constexpr char kUninitBypassed[] = "VRELFace releaseHandle is bypass!";

// Init.
constexpr char kAlreadyInitialized[] = "VRELFace has been initialized!";
constexpr char kInitFailed[] = "VRELFace init err";
constexpr char kNullHandleAddress[] = "VRELFace init handle address is null";

// Process and paste arguments ("in-out put" as hosts know it).
constexpr char kNullInOutParamFormat[] = "in-out put param is null. pInOutParam=%p";
constexpr char kNullInputImageFormat[] = "input image is null. pInputImage=%p";
// Opens with the same words as the input image line; the name after the full stop tells which
// pointer was null.
constexpr char kNullOutputImageFormat[] = "input image is null. pOutputImage=%p";
constexpr char kNullProcessHandle[] = "pVRELFaceGallery Handle is NULL";
constexpr char kWrongInputFormatFormat[] = "input image format is wrong. pInImage->format=%d";
// Arguments: the input format, then the output format. Both are ints, so swapping them compiles
// without complaint.
constexpr char kWrongPasteFormatFormat[] =
    "input image format is wrong. pInImage->format=%d, pOutImage->format=%d";
// The argument is a string, unlike the per-face model lines further down, which print a numeric
// state.
constexpr char kProcessFailedFormat[] = "VRELFace processImage failed: %s";
constexpr char kPasteNullHandle[] = "VRELFace pasteImage error";
constexpr char kPasteFailedFormat[] = "VRELFace pasteImage failed: %s";
constexpr char kHalfSizeCopyFailedFormat[] = "VRELFace half-size copy failed: %s";
// Arguments: one pointer, then seven ints. The plane sizes are printed with %d, so a wider type
// must be converted to int before it is passed.
constexpr char kPasteInImageFormat[] =
    "pInImage p=%p wh=(%d,%d), sc=(%d, %d), plane0_size=%d, plane1_size=%d, format=%d";
constexpr char kPasteOutImageFormat[] =
    "pOutImage p=%p wh=(%d,%d), sc=(%d, %d), plane0_size=%d, plane1_size=%d, format=%d";
// The adjacent literals join into one line, and the blank closing the first one separates the
// fields. The pointer comes last, after the camera mode.
constexpr char kPasteOutParamFormat[] =
    "outParam: face num=%d, scale=%f, FaceIndexPasted=%d, allFacePasted=%d, cameraMode=%d, "
    "faces=%p";

// Set-param.
constexpr char kSetParamNull[] = "setParameters input is null";
// Written for an identifier above 5, by setParams and getParams alike, since both go through
// checkConfig; 0 and 1 do not cause it.
constexpr char kSetParamWrongId[] = "setParameters config is wrong";

// The handle.
constexpr char kLoaderMissing[] = "znetLoad is nullptr!";
constexpr char kVersionFormat[] = "VRELFace version: %s";
constexpr char kBlurDetectInitFailedFormat[] = "BlurDetect init err: %s";
constexpr char kFaceSegInitFailedFormat[] = "FaceSeg init err: %s";
constexpr char kGfpganInitFailedFormat[] = "mGFPGAN init err: %s";
constexpr char kReleasedGalleryParam[] = "releaseGalleryParam";
constexpr char kReleasedFaceInfo[] = "mFaceInfo";
// The buffer lines take no arguments; each names its own buffer, so the log shows which one was
// missing.
constexpr char kModelInputMissing[] = "GFPGAN init malloc mModelInput is nullptr";
constexpr char kModelOutputMissing[] = "GFPGAN init malloc mModelOutput is nullptr";
constexpr char kCropBufferMissing[] = "GFPGAN init malloc mCropRGBU8 is nullptr";
constexpr char kWarpBufferMissing[] = "GFPGAN init malloc mWarpRGBU8 is nullptr";

// The driver.
constexpr char kNullPhotographFormat[] = "input image is null. pInImage=%p";
constexpr char kNullInParamFormat[] = "input param is null. pInOutParam=%p";
// A string comes before the pointer here, unlike in the pInImage and pOutImage lines, so their
// argument lists cannot be reused unchanged.
constexpr char kProcessPhotographFormat[] =
    "VRELFaceGallery:%s process inputImg p=%p wh=(%d,%d), sc=(%d, %d), plane0_size=%d, "
    "plane1_size=%d, format=%d";
// The zoom is rounded to one decimal and the exposure time to three: 1.96 prints as 2.0, and a
// time of 0.0004 prints as 0.000. The four ROI numbers are ints between them.
constexpr char kProcessInParamFormat[] =
    "VRELFaceGallery process inParam: faceNum=%d, iso=%d, orientation=%d, cameraMode=%d, "
    "zoomValue=%.1f, focusROI=(%d,%d,%d,%d), mirrorEnable=%d, exposureTime=%.3f";
// Printing both the count and the pointer tells an empty list from a missing array.
constexpr char kNoFaceFormat[] = "have no face. faceNum=%d, inParam->faces=%p";
constexpr char kAllDoneFormat[] = "VREL processGallery have done. inParam->allFaceProcessed=%d";
// "un-support" as hosts know it.
constexpr char kUnsupportedCameraModeFormat[] =
    "VRELFaceGallery process un-support camera mode %d";
constexpr char kWrongOrientationFormat[] = "VRELFaceGallery process wrong orientation %d";
// Arguments: the record that was passed, then the current one.
constexpr char kResultsMismatchFormat[] =
    "VRELFaceGallery process results record %p is not the current one %p";
constexpr char kAfterFirstFilterFormat[] =
    "VRELFaceGallery process, after filter_face_info_gallery mSubFaceInfo: face num=%d";
constexpr char kBlurDetectStage[] = "process_mBlurDetect_process";
constexpr char kBlurDetectFailedFormat[] = "blurdetect process err: %s";
// This count is of mFaceInfo, whereas the line after the first filter counts mSubFaceInfo.
constexpr char kAfterBlurFilterFormat[] =
    "processGallery, after filter_face_info_blur_level_gallery mFaceInfo: face num=%d";
constexpr char kSegmentStage[] = "process_getSegmentMask_process";
constexpr char kSegmentFailedFormat[] = "getSegmentMask process err: %s";
// Arguments here and in the next two lines: the face index, then the state. The fixed words before
// them tell which model step failed.
constexpr char kModelPreFailedFormat[] = "vrelModelPre face index: %d fail, state=%d";
constexpr char kModelInferFailedFormat[] = "vrelModelInfer face index: %d fail, state=%d";
constexpr char kModelPostFailedFormat[] = "vrelModelPost face index: %d fail, state=%d";
constexpr char kFaceStage[] = "================ process_vrel_singleface ================";
constexpr char kProcessExitFormat[] = "VRELFace process exit, %d faces processed";
// Takes the same count as the exit line; only the word suspend marks a run that stopped early.
constexpr char kProcessSuspendFormat[] = "VRELFace process suspend, %d faces processed";

// Paste.
constexpr char kPasteNullOutParamFormat[] = "in-out put param is null. pInOutParam=%p";
constexpr char kPasteNullImageFormat[] = "input image is null. inputImg=%p";
constexpr char kPasteWrongFormatFormat[] = "input image format is wrong. inputImg->format=%d";
constexpr char kPasteImageFormat[] =
    "VRELFaceGallery:%s pasteGallery inputImg p=%p wh=(%d,%d), sc=(%d, %d), plane0_size=%d, "
    "plane1_size=%d, format=%d";
// Shorter than the outParam line of the paste arguments: it has no camera mode and no faces
// pointer.
constexpr char kPasteParamFormat[] =
    "VRELFaceGallery pasteGallery outParam: face num=%d, scale=%f, FaceIndexPasted=%d, "
    "allFacePasted=%d";
constexpr char kPasteNoFaceFormat[] = "have no face. faceNum=%d, outParam->faces=%p";
// Begins like the process driver's line; outParam in place of inParam marks it as the paste one.
constexpr char kPasteAllDoneFormat[] =
    "VREL processGallery have done. outParam->allFaceProcessed=%d";
// Arguments: the face id, then the numeric state.
constexpr char kPasteFaceFailedFormat[] = "pasteGallery faceid=%d pasteFaceRoi fail, state=%d";

}  // namespace vrel
