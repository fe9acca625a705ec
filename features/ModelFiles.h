// Where the pipeline's three network models live on the device, and how the
// blur and segmentation networks open a session on theirs. A model's path is
// the folder and the file name joined with kModelPathFormat; the folder ends
// in a slash of its own, so the path holds two slashes in a row, which is how
// the device has always named them.
#pragma once

#include <cstddef>
#include <cstdio>

#include "common/znet/ZnetRuntime.h"

namespace vrel {
namespace models {

constexpr char kModelFolder[] = "/odm/etc/camera/vrel/vrel_models/";
constexpr char kModelPathFormat[] = "%s/%s";

constexpr char kBlurDetectModelFile[] = "blurDet_sm8750.bin";
constexpr char kFaceSegModelFile[] = "faceSeg_sm8750.bin";
constexpr char kGfpganModelFile[] = "gfpgan1024_sm8750.bin";

// The device path of a model file, cut to the buffer's capacity.
inline void formatModelPath(char* path, size_t capacity, const char* file) {
  std::snprintf(path, capacity, kModelPathFormat, kModelFolder, file);
}

// Arguments of the runtime's tensor requests that the networks never vary.
constexpr int kNoSharedFd = -1;

// CreateSession for the blur and segmentation networks: session kind 1,
// settings 2, 0, 0, 50, 0 with no options, budget 2048. The runtime's status.
inline int openLoaderSession(ZNET::Interpreter& interpreter, const char* path, void** session) {
  ZNET::SettingPlus settings;
  settings.mForwardType = 2;
  settings.mThreadMode = 0;
  settings.mPrecision = 0;
  settings.mPowerLevel = 50;
  settings.mCacheMode = 0;
  return interpreter.CreateSession(path, 1, session, &settings, 2048);
}

}  // namespace models
}  // namespace vrel
