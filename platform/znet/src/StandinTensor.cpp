/*
 * Numbers each tensor through the registry, journals its deletion there, and serves either its own
 * zeroed buffer or the caller's memory, which it does not free.
 */
#include "StandinTensor.h"

#include <string>

#include "Registry.h"

namespace znet_standin {

// mOwnBytes must stay declared before mData: members are initialized in declaration order, and
// mData takes its address from it.
StandinTensor::StandinTensor(TensorDirection direction, int sessionSerial, uint64_t bytes,
                             int index, void* callerData)
    : mDirection(direction),
      mSerial(Registry::instance().tensorMade()),
      mSessionSerial(sessionSerial),
      mBytes(bytes),
      mIndex(index),
      mOwnBytes(callerData == nullptr ? new uint8_t[bytes]() : nullptr),
      mData(callerData == nullptr ? static_cast<void*>(mOwnBytes.get()) : callerData) {}

StandinTensor::~StandinTensor() {
  Registry& registry = Registry::instance();
  registry.record("DeleteTensor T" + std::to_string(mSerial));
  registry.tensorGone();
}

int StandinTensor::ReservedSlot0() { return ZNET_STANDIN_ERR_UNSUPPORTED; }

void* StandinTensor::GetData() { return mData; }

}  // namespace znet_standin
