// Log texts of the restoration network. Log readers match on these exact
// bytes; a line with arguments is named by its printf format.
#pragma once

namespace vrel {
namespace gfpgan {

constexpr char kInputAllocFailedLine[] = "GFPGAN init malloc mNetInput is nullptr";
constexpr char kOutputAllocFailedLine[] = "GFPGAN init malloc mNetOutput is nullptr";
// Arguments: the model path.
constexpr char kInitFormat[] = "GFPGAN1024 init %s";
constexpr char kInitFailedLine[] = "GFPGAN_1024 init failed";
constexpr char kUninitBeginLine[] = "GFPGAN start uninit";
constexpr char kUninitDoneLine[] = "GFPGAN uninit done";
// A failed run of a runner.
constexpr char kInferFailedLine[] = "GFPGAN inference err";
// process after a failed run. Arguments: the run's status.
constexpr char kProcessInferFailedFormat[] = "GFPGAN::process::infer fail, state=%d";
// The stopwatch label of one run.
constexpr char kInferenceStage[] = "----------- process_NN_inference -----------";

}  // namespace gfpgan
}  // namespace vrel
