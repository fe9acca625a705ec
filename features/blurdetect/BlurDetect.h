// Blur grading network: grades every face of a face list from a 512x512
// upright luma patch of its paste box. The model is loaded once through the
// handle's shared runtime loader and serves every photograph; the runtime
// owns the tensors' memory.
#pragma once

#include <memory>

#include "ImageDefine.h"
#include "common/utils/FaceList.h"
#include "common/znet/ZNETLoad.h"
#include "common/znet/ZnetRuntime.h"

class BlurDetect {
 public:
  BlurDetect() = default;
  // Runs uninit, then the members are released.
  ~BlurDetect();

  BlurDetect(const BlurDetect&) = delete;
  BlurDetect& operator=(const BlurDetect&) = delete;

  // Loads the blur model through the loader: 0, SDK_MEMORY_ALLOCATE_ERR
  // without a loader, SDK_INIT_ERROR when the model does not load.
  int init(ZNET::ZNETLoad* znetLoad);
  // Grades every face of faceInfo; cameraMode is not used. 0 for an empty list.
  int process(Image* image, sFaceInfo* faceInfo, int cameraMode, float exposureTime);
  // Releases the session, the interpreter and the tensors; safe to repeat.
  void uninit();

 private:
  static constexpr int kOutputCount = 4;

  std::shared_ptr<ZNET::Interpreter> mInterpreter;
  std::shared_ptr<ZNET::ITensor> mInputTensor;
  std::shared_ptr<ZNET::ITensor> mOutputTensors[kOutputCount];
  void* mSession = nullptr;
};
