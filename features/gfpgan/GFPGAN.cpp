#include "features/gfpgan/GFPGAN.h"

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/TracedObjects.h"
#include "features/ModelFiles.h"
#include "features/gfpgan/GFPGANTexts.h"

namespace {

constexpr size_t kModelPathBytes = 128;
// The runner that holds the model; slot 0 stays unloaded.
constexpr int kLoadedSlot = 1;

}  // namespace

GFPGAN::~GFPGAN() { releaseMemory(); }

int GFPGAN::init() {
  using namespace vrel::gfpgan;
  mNetInput = static_cast<uint8_t*>(tesk::Native::malloc(kNetBufferBytes, VREL_TRACE_SITE));
  if (mNetInput == nullptr) {
    releaseMemory();
    TESK_LOGE(kInputAllocFailedLine);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  mNetOutput = static_cast<uint8_t*>(tesk::Native::malloc(kNetBufferBytes, VREL_TRACE_SITE));
  if (mNetOutput == nullptr) {
    releaseMemory();
    TESK_LOGE(kOutputAllocFailedLine);
    return SDK_MEMORY_ALLOCATE_ERR;
  }

  char modelPath[kModelPathBytes] = {};
  vrel::models::formatModelPath(modelPath, sizeof(modelPath), vrel::models::kGfpganModelFile);
  TESK_LOGI(kInitFormat, modelPath);

  // The model has one input and one output, each bound to one buffer.
  void* const inputBuffers[] = {mNetInput};
  void* const outputBuffers[] = {mNetOutput};
  const size_t capacities[] = {kNetBufferBytes};
  const ZnetBufferList inputs{inputBuffers, capacities, 1};
  const ZnetBufferList outputs{outputBuffers, capacities, 1};
  if (mZnetMIMO[kLoadedSlot].init(modelPath, inputs, outputs) == 0) return SDK_SUCCESS;

  // The runner has already released its own partial state.
  releaseMemory();
  TESK_LOGE(kInitFailedLine);
  return SDK_INIT_ERROR;
}

void GFPGAN::releaseMemory() {
  vrel::freeTraced(mNetInput, VREL_TRACE_SITE);
  vrel::freeTraced(mNetOutput, VREL_TRACE_SITE);
}

void GFPGAN::uninit() {
  using namespace vrel::gfpgan;
  TESK_LOGD(kUninitBeginLine);
  mZnetMIMO[0].uninit();
  mZnetMIMO[1].uninit();
  releaseMemory();
  TESK_LOGD(kUninitDoneLine);
}
