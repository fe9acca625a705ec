// Blur grading network: grades every face of a face list from a 512x512
// upright luma patch of its paste box. The model is loaded once through the
// handle's shared runtime loader and serves every photograph; the runtime
// owns the tensors' memory.
#pragma once

#include <cstdint>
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
  // Grades every face of faceInfo from its paste box; cameraMode is not used.
  // Each face gets alpha 1 and blurLevel 0 first, then its grades from the
  // model (blurDetectPostProcess). 0 for an empty list (nothing run);
  // SDK_PROCESS_ERROR without a loaded model (nothing touched) or when a run
  // fails; getFacePatch's status when a face gives no patch. A failure stops
  // at that face: the faces after it keep their values.
  int process(Image* image, sFaceInfo* faceInfo, int cameraMode, float exposureTime);
  // Releases the session, the interpreter and the tensors; safe to repeat.
  void uninit();

 private:
  static constexpr int kOutputCount = 4;

  // The bytes of the input and of the four outputs; false when the model is
  // not loaded (no interpreter, session or tensor, or a tensor without bytes).
  bool tensorBytes(uint8_t** input, const uint8_t* outputs[kOutputCount]) const;

  std::shared_ptr<ZNET::Interpreter> mInterpreter;
  std::shared_ptr<ZNET::ITensor> mInputTensor;
  std::shared_ptr<ZNET::ITensor> mOutputTensors[kOutputCount];
  void* mSession = nullptr;
};

// The w x h upright luma patch of `box` of an RGBA photograph (format 8) into
// dst (w x h bytes, packed; h x w after a quarter turn): the box, clipped to
// the photograph, is resized to w x h, converted to luma
// (9797 R + 19234 G + 3735 B + 16384) >> 15 and turned upright by the
// orientation (rotateFaceToUpright). 0; for another format nothing is written
// and the result is 0 as well. SDK_INVALID_ARGUMENT_ERR for a null photograph,
// plane or dst, a w or h that is not positive and even, or a box with nothing
// inside the photograph; SDK_MEMORY_ALLOCATE_ERR when a work buffer cannot be
// had. dst is written only on success.
int getFacePatch(Image* image, uint8_t* dst, int w, int h, sRect box, int orientation);

// getFacePatch of the box at the model's 512 x 512.
int blurDetectPrePorcess(Image* image, sFaceVRELFaceRect box, uint8_t* dst, int orientation);

// The grades of one face from the model's four outputs (blur classes, 9
// bytes; motion score, lossy classes, 5 bytes; noise score): blurLevel,
// lossyLevel, noiseLevel, isMotionBlur (0) and the fusion alpha chosen by the
// exposure time (seconds), blurLevel and the face's width. `unused` is not
// read.
void blurDetectPostProcess(const uint8_t* blurClasses, const uint8_t* motionScore,
                           const uint8_t* lossyClasses, const uint8_t* noiseScore,
                           sSingleFaceInfo* face, int iso, float exposureTime, int unused,
                           int faceWidth);
