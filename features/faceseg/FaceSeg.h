// Face segmentation network: a 256x256 mask separating a face from its
// surroundings. The model is loaded through the handle's shared runtime
// loader; the runtime owns the tensors' memory.
#pragma once

#include <cstdint>
#include <memory>

#include "common/znet/ZNETLoad.h"
#include "common/znet/ZnetRuntime.h"

class FaceSeg {
 public:
  FaceSeg() = default;
  // Runs uninit, then releases the output tensor, the input tensor and the
  // interpreter (a failed load may leave the interpreter held).
  ~FaceSeg();

  FaceSeg(const FaceSeg&) = delete;
  FaceSeg& operator=(const FaceSeg&) = delete;

  // Keeps the loader (not owned) and loads the model: 0 or SDK_INIT_ERROR.
  int init(ZNET::ZNETLoad* znetLoad);
  // Loads the model: 0, SDK_INIT_ERROR, or SDK_MEMORY_ALLOCATE_ERR without a
  // loader.
  int modelInit();
  // Releases the session, the interpreter and the tensors of a loaded model.
  void uninit();

 private:
  ZNET::ZNETLoad* znetLoad_ = nullptr;
  std::shared_ptr<ZNET::Interpreter> mInterpreter;
  std::shared_ptr<ZNET::ITensor> mInputTensor;
  std::shared_ptr<ZNET::ITensor> mOutputTensor;
  void* mSession = nullptr;
  int32_t mInited = 0;
};
