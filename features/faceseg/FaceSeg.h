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
  // Loads the model: 0, SDK_INIT_ERROR (also when the runtime gives no
  // interpreter, session or tensor), or SDK_MEMORY_ALLOCATE_ERR without a
  // loader.
  int modelInit();
  // Runs the network once on the input tensor and leaves the two-valued
  // mask (0 or 255) in the output tensor; the arguments are not read. A model
  // that is not loaded is loaded first. 0; SDK_INIT_ERROR when that load
  // fails; SDK_PROCESS_ERROR when the run fails or the loaded model lacks its
  // interpreter, session or tensor bytes (nothing is run then).
  int process(unsigned char* input, unsigned char* output, int width, int height, int channels,
              bool flag);
  // Releases the session, the interpreter and the tensors of a loaded model.
  void uninit();

  // The tensors' bytes: 256 x 256 interleaved R, G, B in, one 256 x 256
  // plane out, rows packed. Null while the model is not loaded.
  unsigned char* getInputBuffer() const;
  unsigned char* getOutputBuffer() const;

 private:
  // The bytes of a loaded model's tensor; null when the model is not loaded
  // or the tensor has none.
  unsigned char* bytesOf(const std::shared_ptr<ZNET::ITensor>& tensor) const;
  // The loaded model has everything a run needs.
  bool runnable() const;

  ZNET::ZNETLoad* znetLoad_ = nullptr;
  std::shared_ptr<ZNET::Interpreter> mInterpreter;
  std::shared_ptr<ZNET::ITensor> mInputTensor;
  std::shared_ptr<ZNET::ITensor> mOutputTensor;
  void* mSession = nullptr;
  int32_t mInited = 0;
};
