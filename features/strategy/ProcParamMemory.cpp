// The four work buffers of stage two, held by the processing record only while
// a process call restores faces.
#include "LogPrintf.h"
#include "common/utils/TracedObjects.h"
#include "features/GalleryTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

// Ties a buffer's slot in the processing record, as a pointer to member, to its size and to the
// text logged when its allocation returns null, so one loop can serve every buffer.
struct WorkBuffer {
  uint8_t* sFaceVRELProcParam::*member;
  unsigned long bytes;
  const char* missing;
};

// Both loops below walk this table, so a buffer added here is allocated and released without
// further code.
constexpr WorkBuffer kWorkBuffers[] = {
    {&sFaceVRELProcParam::mModelInput, kModelBufferBytes, vrel::kModelInputMissing},
    {&sFaceVRELProcParam::mModelOutput, kModelBufferBytes, vrel::kModelOutputMissing},
    {&sFaceVRELProcParam::mCropRGBU8, kCropBufferBytes, vrel::kCropBufferMissing},
    {&sFaceVRELProcParam::mWarpRGBU8, kModelBufferBytes, vrel::kWarpBufferMissing},
};

}  // namespace

// Releases first, because overwriting pointers left by an earlier call would lose their buffers.
// Only entry 0 of gl_procParam is filled.
void initProcParamMem() {
  releaseProcParamMem();
  sFaceVRELProcParam& record = gl_procParam[0];
  for (const WorkBuffer& buffer : kWorkBuffers) {
    record.*buffer.member = static_cast<uint8_t*>(tesk::Native::malloc(buffer.bytes, VREL_TRACE_SITE));
    if (record.*buffer.member == nullptr) {
      TESK_LOGE("%s", buffer.missing);
      releaseProcParamMem();
    }
  }
}

void releaseProcParamMem() {
  sFaceVRELProcParam& record = gl_procParam[0];
  for (const WorkBuffer& buffer : kWorkBuffers) vrel::freeTraced(record.*buffer.member, VREL_TRACE_SITE);
}
