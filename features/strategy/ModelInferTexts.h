// Log texts of the inference step. Log readers match on these exact bytes; a
// line with arguments is named by its printf format.
#pragma once

namespace vrel {
namespace modelinfer {

// Arguments: the face index and the thread slot.
constexpr char kIndexOutOfRangeFormat[] = "vrelModelInfer face index %d or threadId %d out of range";
// Arguments: mModelSize, channels, mModelInput, mModelOutput.
constexpr char kRecordUnfitFormat[] =
    "vrelModelInfer mModelSize=%d, channels=%d, mModelInput=%p, mModelOutput=%p do not fit the "
    "work buffers";
constexpr char kNoNetworkLine[] = "vrelModelInfer has no restoration network";

}  // namespace modelinfer
}  // namespace vrel
