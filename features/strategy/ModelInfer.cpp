// The inference step of one face: the prepared network input is copied into
// the restoration network's own input buffer, pre-blurred there and run
// through the network, which leaves the restored face in the record's network
// output. The network input itself stays as prepared, since post-processing
// blends with it.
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

// Bytes of the mModelSize x mModelSize RGB network input, when the record
// describes one that its buffers hold: a side of at least 1, three channels,
// both buffers present.
bool networkInputFits(const sFaceVRELProcParam& record, uint64_t* bytes) {
  if (record.mModelSize < 1 || record.channels != kRgbChannels || record.mModelInput == nullptr ||
      record.mModelOutput == nullptr) {
    return false;
  }
  const uint64_t side = static_cast<uint64_t>(record.mModelSize);
  *bytes = side * side * kRgbChannels;  // below 2^64: the side is an int
  return *bytes <= kModelBufferBytes;
}

// Whether a block of the mModelSize x mModelSize x channels bytes of the
// record's face could be had. The network's input buffer serves as the
// working copy, so a face the work buffers hold takes no block; for any
// other size the traced allocation is still tried (and given back), so that
// a size no allocation can hold (no byte at all, or beyond memory) stays a
// memory failure that the allocator reports.
bool workingSizeCanBeHad(const sFaceVRELProcParam& record) {
  uint64_t bytes = 0;
  if (record.mModelSize >= 1 && record.channels >= 1) {
    const uint64_t side = static_cast<uint64_t>(record.mModelSize);
    if (__builtin_mul_overflow(side, side, &bytes) ||
        __builtin_mul_overflow(bytes, static_cast<uint64_t>(record.channels), &bytes)) {
      return false;
    }
  }
  if (bytes >= 1 && bytes <= kModelBufferBytes) return true;
  void* block = tesk::Native::malloc(bytes, VREL_TRACE_SITE);
  const bool had = block != nullptr;
  vrel::freeTraced(block, VREL_TRACE_SITE);
  return had;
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

  if (!workingSizeCanBeHad(record)) return SDK_MEMORY_ALLOCATE_ERR;
  uint64_t bytes = 0;
  if (!networkInputFits(record, &bytes)) {
    TESK_LOGE(kRecordUnfitFormat, record.mModelSize, record.channels,
              static_cast<void*>(record.mModelInput), static_cast<void*>(record.mModelOutput));
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (mGFPGAN == nullptr) {
    TESK_LOGE(kNoNetworkLine);
    return SDK_PROCESS_ERROR;
  }

  // The network's input buffer serves as the working copy, so the face is
  // copied once; a slot the network cannot run on this face is refused as
  // the run itself would refuse it, silently.
  const int n = record.mModelSize;
  unsigned char* working = mGFPGAN->inputBufferFor(record.mModelIndex, n, n);
  if (working == nullptr) return SDK_PROCESS_ERROR;
  std::memcpy(working, record.mModelInput, bytes);
  const int blurred = modelinfer_preblur(working, n, &mFaceInfo.faces[faceIdx], mSpare,
                                         record.isWarp != 0, mFaceInfo.orientation);
  if (blurred != SDK_SUCCESS) return blurred;
  return mGFPGAN->process(record.mModelIndex, working, n, n, record.mModelOutput);
}
