/*
 * Checks a caller's untyped value and identifier pointers, then stores the value in one of four
 * process-wide atomics. Setting and getting share checkConfig, so they accept and refuse the same
 * arguments; only setting goes on to the switch.
 */
#include "features/GalleryConfig.h"

#include <cstdint>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "features/GalleryTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

enum ConfigId : uint32_t {
  kConfigProcessCancel = 2,
  kConfigPasteCancel = 3,
  kConfigProcessState = 4,
  kConfigPasteState = 5,
};

int checkConfig(const void* value, const void* configId) {
  if (value == nullptr || configId == nullptr) {
    TESK_LOGE(vrel::kSetParamNull);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  // The unsigned read lets one upper bound catch negative identifiers too: -1 arrives as
  // 4294967295 and is refused.
  if (*static_cast<const uint32_t*>(configId) > kConfigPasteState) {
    TESK_LOGE(vrel::kSetParamWrongId);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  return SDK_SUCCESS;
}

uint8_t byteOf(const void* value) { return *static_cast<const uint8_t*>(value); }
int32_t wordOf(const void* value) { return *static_cast<const int32_t*>(value); }

}  // namespace

int setParams(void* value, void* configId) {
  const int status = checkConfig(value, configId);
  if (status != SDK_SUCCESS) return status;
  switch (*static_cast<const uint32_t*>(configId)) {
    case kConfigProcessCancel:
      // Relaxed order makes the store atomic but publishes no other data written by the caller.
      gl_processCancel.store(byteOf(value), std::memory_order_relaxed);
      break;
    case kConfigPasteCancel:
      gl_pasteCancel.store(byteOf(value), std::memory_order_relaxed);
      break;
    case kConfigProcessState:
      gl_processState.store(wordOf(value), std::memory_order_relaxed);
      break;
    case kConfigPasteState:
      gl_pasteState.store(wordOf(value), std::memory_order_relaxed);
      break;
    // Identifiers 0 and 1 pass the check and end here, reported as success.
    default:
      break;
  }
  return SDK_SUCCESS;
}

int getParams(void* value, void* configId) { return checkConfig(value, configId); }
