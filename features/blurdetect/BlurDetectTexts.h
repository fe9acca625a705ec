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
// A face list to grade, but no grading yet. Arguments: the face count.
constexpr char kGradingUnavailableFormat[] = "blurdet cannot grade %d faces";

}  // namespace blurdetect
}  // namespace vrel
