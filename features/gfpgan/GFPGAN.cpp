#include "features/gfpgan/GFPGAN.h"

#include <cstring>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "Utils.h"
#include "common/utils/TracedObjects.h"
#include "features/ModelFiles.h"
#include "features/gfpgan/GFPGANTexts.h"

namespace {

constexpr size_t kModelPathBytes = 128;
// The runner that holds the model; slot 0 stays unloaded.
constexpr int kLoadedSlot = 1;
// What the runner's execute answers for a failed run.
constexpr int kRunFailed = -1;

// Whether slot names one of the two runners (a negative slot, taken as
// unsigned, lies beyond them).
bool isSlot(int slot) {
  return static_cast<unsigned>(slot) < static_cast<unsigned>(GFPGAN::kSlotCount);
}

// Bytes of a width x height RGB image that fits the network buffers, or 0
// when it does not fit (or is empty).
size_t rgbBytesWithin(int width, int height, size_t capacity) {
  if (width < 1 || height < 1) return 0;
  const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3u;
  return bytes <= capacity ? static_cast<size_t>(bytes) : 0;
}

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
  if (mZnetMIMO[kLoadedSlot].init(modelPath, inputs, outputs) == 0) {
    mSlotLoaded[kLoadedSlot] = true;
    return SDK_SUCCESS;
  }

  // The runner has already released its own partial state.
  releaseMemory();
  TESK_LOGE(kInitFailedLine);
  return SDK_INIT_ERROR;
}

void GFPGAN::releaseMemory() {
  // Slot 1's tensors are bound to the two buffers: the slot is unloaded with
  // them, its session released before the memory it runs on, so that no run
  // can reach freed buffers.
  if (mSlotLoaded[kLoadedSlot]) {
    mZnetMIMO[kLoadedSlot].uninit();
    mSlotLoaded[kLoadedSlot] = false;
  }
  vrel::freeTraced(mNetInput, VREL_TRACE_SITE);
  vrel::freeTraced(mNetOutput, VREL_TRACE_SITE);
}

void GFPGAN::uninit() {
  using namespace vrel::gfpgan;
  TESK_LOGD(kUninitBeginLine);
  mZnetMIMO[0].uninit();
  mZnetMIMO[1].uninit();
  mSlotLoaded[0] = false;
  mSlotLoaded[1] = false;
  releaseMemory();
  TESK_LOGD(kUninitDoneLine);
}

int GFPGAN::process(int slot, unsigned char* src, int width, int height, unsigned char* dst) {
  using namespace vrel::gfpgan;
  if (!isSlot(slot) || height < 1 || width < 1 || src == nullptr || dst == nullptr) {
    return SDK_PROCESS_ERROR;
  }
  // A slot without a model has nothing bound to run, and a larger image
  // would not fit the bound buffers.
  const size_t bytes = rgbBytesWithin(width, height, kNetBufferBytes);
  if (!mSlotLoaded[slot] || bytes == 0) return SDK_PROCESS_ERROR;

  if (src != mNetInput) std::memcpy(mNetInput, src, bytes);
  tesk::Utils stopwatch;
  stopwatch.startProcessTime();
  const int state = infer(slot);
  if (state == SDK_PROCESS_ERROR) {
    TESK_LOGI(kProcessInferFailedFormat, state);
    return SDK_PROCESS_ERROR;
  }
  stopwatch.endProcessTime(kInferenceStage);
  std::memcpy(dst, mNetOutput, bytes);
  return SDK_SUCCESS;
}

unsigned char* GFPGAN::inputBufferFor(int slot, int width, int height) {
  if (!isSlot(slot) || !mSlotLoaded[slot]) return nullptr;
  return rgbBytesWithin(width, height, kNetBufferBytes) == 0 ? nullptr : mNetInput;
}

int GFPGAN::infer(int slot) {
  if (!isSlot(slot) || mZnetMIMO[slot].execute() == kRunFailed) {
    TESK_LOGE(vrel::gfpgan::kInferFailedLine);
    return SDK_PROCESS_ERROR;
  }
  return SDK_SUCCESS;
}

int GFPGAN::quantization(unsigned char* src, int width, int height, int* /*unusedScale*/,
                         int /*unusedZero*/) {
  if (src == nullptr || width < 1 || height < 1) return SDK_PROCESS_ERROR;
  const size_t bytes = rgbBytesWithin(width, height, kNetBufferBytes);
  if (bytes == 0 || mNetInput == nullptr) return SDK_PROCESS_ERROR;
  std::memcpy(mNetInput, src, bytes);
  return SDK_SUCCESS;
}

int GFPGAN::deQuantization(unsigned char* dst, int width, int height, int* check, int slot) {
  if (!isSlot(slot) || height < 1 || width < 1 || dst == nullptr || check == nullptr) {
    return SDK_PROCESS_ERROR;
  }
  const size_t bytes = rgbBytesWithin(width, height, kNetBufferBytes);
  if (bytes == 0 || mNetOutput == nullptr) return SDK_PROCESS_ERROR;
  std::memcpy(dst, mNetOutput, bytes);
  return SDK_SUCCESS;
}
