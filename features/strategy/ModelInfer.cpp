// The inference step of one face: a traced working copy of the prepared
// network input is pre-blurred and run through the restoration network,
// which leaves the restored face in the record's network output. The network
// input itself stays as prepared, since post-processing blends with it.
#include <cstdint>
#include <cstring>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/PreBlur.h"
#include "common/utils/TracedObjects.h"
#include "features/gfpgan/GFPGAN.h"
#include "features/strategy/ModelInferTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

// A network slot above this skips the network (the crop skips such faces
// too).
constexpr int kLastNetworkSlot = 2;
constexpr int kRgbChannels = 3;

// Bytes of the mModelSize x mModelSize x channels network input: 0 when a
// factor is below 1 (the allocator refuses 0 bytes), false when the product
// exceeds 64 bits (no allocation could hold it).
bool networkInputBytes(const sFaceVRELProcParam& record, uint64_t* bytes) {
  if (record.mModelSize < 1 || record.channels < 1) {
    *bytes = 0;
    return true;
  }
  const uint64_t side = static_cast<uint64_t>(record.mModelSize);
  return !__builtin_mul_overflow(side, side, bytes) &&
         !__builtin_mul_overflow(*bytes, static_cast<uint64_t>(record.channels), bytes);
}

}  // namespace

int VRELFaceGallery::vrelModelInfer(int faceIdx, int threadId) {
  using namespace vrel::modelinfer;
  if (threadId < 0 || threadId >= kProcParamCount) {
    TESK_LOGE(kIndexOutOfRangeFormat, faceIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  sFaceVRELProcParam& record = gl_procParam[threadId];
  if (record.mModelIndex > kLastNetworkSlot) return SDK_SUCCESS;
  if (faceIdx < 0 || faceIdx >= kMaxFaceNum) {
    TESK_LOGE(kIndexOutOfRangeFormat, faceIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }

  // The working copy comes first: a size that no allocation can hold is a
  // memory failure, whatever else the record says.
  uint64_t bytes = 0;
  if (!networkInputBytes(record, &bytes)) return SDK_MEMORY_ALLOCATE_ERR;
  auto* working = static_cast<unsigned char*>(tesk::Native::malloc(bytes, VREL_TRACE_SITE));
  if (working == nullptr) return SDK_MEMORY_ALLOCATE_ERR;

  // The pre-blur reads an RGB image of the working copy's size out of the
  // record's buffers.
  if (record.channels != kRgbChannels || bytes > kModelBufferBytes ||
      record.mModelInput == nullptr || record.mModelOutput == nullptr) {
    vrel::freeTraced(working, VREL_TRACE_SITE);
    TESK_LOGE(kRecordUnfitFormat, record.mModelSize, record.channels,
              static_cast<void*>(record.mModelInput), static_cast<void*>(record.mModelOutput));
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (mGFPGAN == nullptr) {
    vrel::freeTraced(working, VREL_TRACE_SITE);
    TESK_LOGE(kNoNetworkLine);
    return SDK_PROCESS_ERROR;
  }

  std::memcpy(working, record.mModelInput, bytes);
  const int blurred = modelinfer_preblur(working, record.mModelSize, &mFaceInfo.faces[faceIdx],
                                         mSpare, record.isWarp != 0, mFaceInfo.orientation);
  if (blurred != SDK_SUCCESS) {
    vrel::freeTraced(working, VREL_TRACE_SITE);
    return blurred;
  }
  const int result = mGFPGAN->process(record.mModelIndex, working, record.mModelSize,
                                      record.mModelSize, record.mModelOutput);
  vrel::freeTraced(working, VREL_TRACE_SITE);
  return result;
}
