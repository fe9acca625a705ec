// A stand-in tensor: a run of bytes of its own (zero-filled) or the caller's,
// tied to the session, index and direction it was made for. It may outlive
// its session and interpreter.
#pragma once

#include <cstdint>
#include <memory>

#include "common/znet/ZnetRuntime.h"

namespace znet_standin {

enum class TensorDirection { Input, Output };

class StandinTensor final : public ZNET::ITensor {
 public:
  StandinTensor(TensorDirection direction, int sessionSerial, uint64_t bytes, int index,
                void* callerData);
  ~StandinTensor() override;

  StandinTensor(const StandinTensor&) = delete;
  StandinTensor& operator=(const StandinTensor&) = delete;

  int ReservedSlot0() override;
  void* GetData() override;

  TensorDirection direction() const { return mDirection; }
  int serial() const { return mSerial; }
  int sessionSerial() const { return mSessionSerial; }
  uint64_t bytes() const { return mBytes; }
  int index() const { return mIndex; }

 private:
  TensorDirection mDirection;
  int mSerial;
  int mSessionSerial;
  uint64_t mBytes;
  int mIndex;
  std::unique_ptr<uint8_t[]> mOwnBytes;
  void* mData;
};

}  // namespace znet_standin
