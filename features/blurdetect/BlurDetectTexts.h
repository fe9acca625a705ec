// Log texts of the blur grading network. Log readers match on these exact
// bytes; a line with arguments is named by its printf format.
#pragma once

namespace vrel {
namespace blurdetect {

constexpr char kNoLoaderLine[] = "znetLoad is nullptr!";
// Arguments: the model path.
constexpr char kLoadingModelFormat[] = "blurdet starts to load model=%s";
// Arguments: the model path, the session's status.
constexpr char kSessionFailedFormat[] = "blurdet model init failed! %s, error-code=%d";
// Arguments: the output count the session reports.
constexpr char kOutputNumberFormat[] = "blurDet OutputNumber=%zu";
constexpr char kUninitBeginLine[] = "BlurDetect uninit begin";
constexpr char kUninitDoneLine[] = "BlurDetect uninit done";

// The loader gave no interpreter. Arguments: the model path.
constexpr char kNoInterpreterFormat[] = "blurdet has no interpreter for model=%s";
// The runtime made no tensor. Arguments: "input" or "output", its index.
constexpr char kNoTensorFormat[] = "blurdet %s tensor %d not created";
// A run of the model failed.
constexpr char kRunFailedLine[] = "blur_detect execute err";
// Arguments: the patch's format.
constexpr char kWrongFormatFormat[] = "wrong image format= %d";
// Arguments: fMotion, the noise byte, fNoise, the blur and lossy expectations,
// isMotionBlur, lossyLevel, noiseLevel, blurLevel, iso, the fusion alpha.
constexpr char kPostProcessFormat[] =
    "blurdet_post_process fMotion=%f, outNoise=%d, fNoise=%f, outBlurLevel=%f, "
    "outLossyLevel=%f, detOut: isMotionBlur=%d, lossyLevel=%d, noiseLevel=%d, blurLevel=%d, "
    "iso=%d, fusionAlpha=%f";

// Faces to grade without a loaded model. Arguments: the face count.
constexpr char kNotLoadedFormat[] = "blurdet has no loaded model to grade %d faces";
// No patch for a face. Arguments: the face's index, the status name.
constexpr char kPatchFailedFormat[] = "blurdet face %d gives no patch: %s";

}  // namespace blurdetect
}  // namespace vrel
