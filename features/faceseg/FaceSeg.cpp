/*
 * Runs a segmentation network over a 256x256 RGB picture and leaves a two-valued face mask in the
 * network's own output tensor. The caller exchanges pixels through getInputBuffer and
 * getOutputBuffer, because process ignores its arguments. init keeps the loader and loads the
 * model; process loads it itself when that has not succeeded, then runs the session and turns the
 * output into the mask in place. mInited ties the steps together: the buffers read as null until
 * it is 1, and uninit releases only while it is 1.
 */
#include "features/faceseg/FaceSeg.h"

#include <cstddef>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "features/ModelFiles.h"
#include "features/faceseg/FaceSegTexts.h"
#include "features/faceseg/OutputDequant.h"

namespace {

constexpr size_t kModelPathBytes = 512;
using vrel::models::kNoSharedFd;

// 256x256 interleaved RGB in, one 256x256 quantised plane out.
constexpr unsigned long kInputBytes = 256 * 256 * 3;
constexpr unsigned long kOutputBytes = 256 * 256;

// The network's quantised output in mask units, and the first value that
// counts as face.
constexpr float kDequantScale = 0.9982f;
constexpr float kDequantZeroPoint = 0.0f;
constexpr unsigned char kFaceThreshold = 128;
constexpr unsigned char kFace = 255;
constexpr unsigned char kBackground = 0;

// Works in place and leaves only 0 or 255: a byte of 127 becomes 0, a byte of 128 becomes 255.
void toTwoValues(unsigned char* mask, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) {
    mask[i] = mask[i] >= kFaceThreshold ? kFace : kBackground;
  }
}

}  // namespace

// uninit does nothing to a model that failed to load, so the resets here release an interpreter
// still held after a failed modelInit. After a successful uninit they find empty pointers.
FaceSeg::~FaceSeg() {
  uninit();
  mOutputTensor.reset();
  mInputTensor.reset();
  mInterpreter.reset();
}

// Any failure comes back as SDK_INIT_ERROR, even a missing loader; the specific status appears
// only in the log. The loader pointer is kept for a later load from process, so it must stay valid
// until then.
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

// Leaves mInited alone: both callers set it to 1 only after success here.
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
  // A session reported made but not handed out: no tensor can be asked of it.
  if (mSession == nullptr) {
    TESK_LOGE(kNoSessionFormat, modelPath);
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

// Null before a successful load and after uninit, so callers must check the pointer before
// touching pixels.
unsigned char* FaceSeg::bytesOf(const std::shared_ptr<ZNET::ITensor>& tensor) const {
  if (mInited != 1 || tensor == nullptr) return nullptr;
  return static_cast<unsigned char*>(tensor->GetData());
}

unsigned char* FaceSeg::getInputBuffer() const { return bytesOf(mInputTensor); }

unsigned char* FaceSeg::getOutputBuffer() const { return bytesOf(mOutputTensor); }

bool FaceSeg::runnable() const {
  return mInterpreter != nullptr && mSession != nullptr && getInputBuffer() != nullptr &&
         getOutputBuffer() != nullptr;
}

int FaceSeg::process(unsigned char* /*input*/, unsigned char* /*output*/, int /*width*/,
                     int /*height*/, int /*channels*/, bool /*flag*/) {
  using namespace vrel::faceseg;
  if (mInited != 1) {
    const int status = modelInit();
    if (status != SDK_SUCCESS) {
      TESK_LOGE(kInitFailedFormat, statusToStringSafe(status));
      return SDK_INIT_ERROR;
    }
    // Must come before runnable, whose buffer checks go through bytesOf and would fail while
    // mInited is not 1.
    mInited = 1;
  }
  // Loading checks only that the tensors exist; a tensor whose GetData gives null is caught here,
  // before the run.
  if (!runnable()) {
    TESK_LOGE(kNotRunnableLine);
    return SDK_PROCESS_ERROR;
  }
  if (mInterpreter->RunSession(mSession, ZNET::TensorList{mInputTensor},
                               ZNET::TensorList{mOutputTensor}) != 0) {
    TESK_LOGE(kRunFailedLine);
    return SDK_PROCESS_ERROR;
  }
  // Source and destination are the same tensor memory, so the raw scores are gone afterwards and
  // the next run overwrites the mask.
  unsigned char* mask = getOutputBuffer();
  outputDequant(mask, mask, static_cast<int>(kOutputBytes), kDequantScale, kDequantZeroPoint);
  toTwoValues(mask, kOutputBytes);
  return SDK_SUCCESS;
}

// Repeating the call only logs. The loader pointer is kept, so a later process loads the model
// again.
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
