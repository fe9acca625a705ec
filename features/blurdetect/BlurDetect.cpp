#include "features/blurdetect/BlurDetect.h"

#include <cstddef>
#include <cstdint>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "features/ModelFiles.h"
#include "features/blurdetect/BlurDetectTexts.h"

namespace {

constexpr size_t kModelPathBytes = 512;
using vrel::models::kNoSharedFd;

// The 512x512 luma patch, one byte per pixel.
constexpr unsigned long kInputBytes = 512 * 512;
// Blur classes, motion score, lossy classes, noise score.
constexpr unsigned long kOutputBytes[] = {9, 1, 5, 1};

}  // namespace

BlurDetect::~BlurDetect() { uninit(); }

int BlurDetect::init(ZNET::ZNETLoad* znetLoad) {
  using namespace vrel::blurdetect;
  if (znetLoad == nullptr) {
    TESK_LOGE(kNoLoaderLine);
    return SDK_MEMORY_ALLOCATE_ERR;
  }

  char modelPath[kModelPathBytes] = {};
  vrel::models::formatModelPath(modelPath, sizeof(modelPath), vrel::models::kBlurDetectModelFile);
  TESK_LOGD(kLoadingModelFormat, modelPath);

  mInterpreter = znetLoad->CreateInterpreterBase();
  if (mInterpreter == nullptr) {
    TESK_LOGE(kNoInterpreterFormat, modelPath);
    return SDK_INIT_ERROR;
  }

  const int sessionStatus =
      vrel::models::openLoaderSession(*mInterpreter, modelPath, &mSession);
  if (sessionStatus != 0) {
    TESK_LOGE(kSessionFailedFormat, modelPath, sessionStatus);
    return SDK_INIT_ERROR;
  }

  uint64_t outputNumber = 0;
  mInterpreter->GetSessionOutputNumber(mSession, &outputNumber);
  TESK_LOGD(kOutputNumberFormat, static_cast<size_t>(outputNumber));

  mInputTensor = znetLoad->CreateInputTensorBase(mSession, kInputBytes, 0,
                                                 ZNET::HALIDE_BACKEND_DEFAULT,
                                                 ZNET::HALIDE_TYPE_UINT8, nullptr, kNoSharedFd,
                                                 false);
  if (mInputTensor == nullptr) {
    TESK_LOGE(kNoTensorFormat, "input", 0);
    return SDK_INIT_ERROR;
  }
  for (int i = 0; i < kOutputCount; ++i) {
    mOutputTensors[i] = znetLoad->CreateOutputTensorBase(mSession, kOutputBytes[i], i,
                                                         ZNET::HALIDE_BACKEND_DEFAULT,
                                                         ZNET::HALIDE_TYPE_UINT8, nullptr,
                                                         kNoSharedFd, false);
    if (mOutputTensors[i] == nullptr) {
      TESK_LOGE(kNoTensorFormat, "output", i);
      return SDK_INIT_ERROR;
    }
  }
  return SDK_SUCCESS;
}

int BlurDetect::process(Image* /*image*/, sFaceInfo* faceInfo, int /*cameraMode*/,
                        float /*exposureTime*/) {
  if (faceInfo == nullptr || faceInfo->faceNum <= 0) return SDK_SUCCESS;
  // Per-face grading is added with face selection; until then a list with
  // faces is refused untouched.
  TESK_LOGE(vrel::blurdetect::kGradingUnavailableFormat, faceInfo->faceNum);
  return SDK_ERR_UNSUPPORT;
}

void BlurDetect::uninit() {
  using namespace vrel::blurdetect;
  TESK_LOGI(kUninitBeginLine);
  // The session goes before the interpreter that made it; the tensors may
  // outlive both.
  if (mInterpreter != nullptr) {
    if (mSession != nullptr) {
      mInterpreter->ReleaseSession(mSession);
      mSession = nullptr;
    }
  }
  mInterpreter.reset();
  mInputTensor.reset();
  for (auto& tensor : mOutputTensors) tensor.reset();
  TESK_LOGI(kUninitDoneLine);
}
