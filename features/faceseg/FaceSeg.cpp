#include "features/faceseg/FaceSeg.h"

#include <cstddef>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "features/ModelFiles.h"
#include "features/faceseg/FaceSegTexts.h"

namespace {

constexpr size_t kModelPathBytes = 512;
using vrel::models::kNoSharedFd;

// 256x256 interleaved RGB in, one 256x256 quantised plane out.
constexpr unsigned long kInputBytes = 256 * 256 * 3;
constexpr unsigned long kOutputBytes = 256 * 256;

}  // namespace

FaceSeg::~FaceSeg() {
  uninit();
  mOutputTensor.reset();
  mInputTensor.reset();
  mInterpreter.reset();
}

int FaceSeg::init(ZNET::ZNETLoad* znetLoad) {
  znetLoad_ = znetLoad;
  const int status = modelInit();
  if (status == SDK_SUCCESS) {
    mInited = 1;
    return SDK_SUCCESS;
  }
  TESK_LOGE(vrel::faceseg::kInitFailedFormat, statusToString(status));
  return SDK_INIT_ERROR;
}

int FaceSeg::modelInit() {
  using namespace vrel::faceseg;
  if (znetLoad_ == nullptr) {
    TESK_LOGE(kNoLoaderLine);
    return SDK_MEMORY_ALLOCATE_ERR;
  }

  char modelPath[kModelPathBytes] = {};
  vrel::models::formatModelPath(modelPath, sizeof(modelPath), vrel::models::kFaceSegModelFile);

  mInterpreter = znetLoad_->CreateInterpreterBase();
  if (mInterpreter == nullptr) {
    TESK_LOGE(kNoInterpreterFormat, modelPath);
    return SDK_INIT_ERROR;
  }

  const int sessionStatus =
      vrel::models::openLoaderSession(*mInterpreter, modelPath, &mSession);
  if (sessionStatus != 0) {
    // The interpreter stays held; the destructor releases it.
    TESK_LOGE(kSessionFailedFormat, sessionStatus);
    return SDK_INIT_ERROR;
  }
  TESK_LOGD(kModelLoadedFormat, modelPath);

  mInputTensor = znetLoad_->CreateInputTensorBase(mSession, kInputBytes, 0,
                                                  ZNET::HALIDE_BACKEND_DEFAULT,
                                                  ZNET::HALIDE_TYPE_UINT8, nullptr, kNoSharedFd,
                                                  false);
  mOutputTensor = znetLoad_->CreateOutputTensorBase(mSession, kOutputBytes, 0,
                                                    ZNET::HALIDE_BACKEND_DEFAULT,
                                                    ZNET::HALIDE_TYPE_QUANT_UINT8, nullptr,
                                                    kNoSharedFd, false);
  if (mInputTensor == nullptr || mOutputTensor == nullptr) {
    TESK_LOGE(kNoTensorFormat, mInputTensor == nullptr ? "input" : "output");
    // uninit skips a model that is not loaded, so the session is released
    // here; the interpreter stays held as after a failed session.
    mInterpreter->ReleaseSession(mSession);
    mSession = nullptr;
    mInputTensor.reset();
    mOutputTensor.reset();
    return SDK_INIT_ERROR;
  }
  return SDK_SUCCESS;
}

void FaceSeg::uninit() {
  using namespace vrel::faceseg;
  TESK_LOGD(kUninitBeginLine);
  if (mInited == 1) {
    // The session goes before the interpreter that made it.
    if (mInterpreter != nullptr && mSession != nullptr) mInterpreter->ReleaseSession(mSession);
    mSession = nullptr;
    mInterpreter.reset();
    mInputTensor.reset();
    mOutputTensor.reset();
    mInited = 0;
  } else {
    TESK_LOGD(kNotInitedLine);
  }
  TESK_LOGD(kUninitDoneLine);
}
