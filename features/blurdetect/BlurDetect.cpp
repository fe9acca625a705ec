#include "features/blurdetect/BlurDetect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/GalleryHostRecords.h"
#include "common/utils/PlaneTurns.h"
#include "common/utils/TracedObjects.h"
#include "features/ModelFiles.h"
#include "features/blurdetect/BlurDetectTexts.h"

namespace {

constexpr size_t kModelPathBytes = 512;
using vrel::models::kNoSharedFd;

// Side of the square luma patch the model grades.
constexpr int kPatchSide = 512;
// The 512x512 luma patch, one byte per pixel.
constexpr unsigned long kInputBytes = kPatchSide * kPatchSide;
// Blur classes, motion score, lossy classes, noise score.
constexpr unsigned long kOutputBytes[] = {9, 1, 5, 1};
constexpr int kBlurClasses = 9;
constexpr int kLossyClasses = 5;

// One plane of interleaved four-byte RGBA pixels.

// The model's scores are centred bytes: a class weight is
// exp(scale * (byte - centre)).
constexpr double kBlurScale = 0.1988;
constexpr int kBlurCentre = 183;
constexpr double kLossyScale = 0.1664;
constexpr int kLossyCentre = 156;
constexpr double kMotionScale = -0.2067;
constexpr int kMotionCentre = 230;
// A noise byte above this marks the face as noisy.
constexpr int kNoiseThreshold = 128;

// Fusion alpha by exposure time: up to each bound (seconds, compared in double
// precision with the single-precision time widened) a face whose blurLevel
// reaches the band's threshold is fused at half weight; above the last bound
// every face gets 0.
struct ExposureBand {
  double upTo;
  int blurThreshold;
};
constexpr ExposureBand kExposureBands[] = {{0.01, 500}, {0.02, 400}, {0.05, 350}, {0.1, 300}};
constexpr float kBlurredAlpha = 0.5f;
constexpr float kSharpAlpha = 1.0f;
constexpr float kLongExposureAlpha = 0.0f;
// Faces narrower than this get alpha 0 when exposed longer than the bound.
constexpr int kNarrowFaceWidth = 151;
constexpr double kNarrowFaceExposure = 0.05;

// exp(scale * (byte - centre)): the product in double precision, rounded to
// single before the single-precision exponential.
float classWeight(uint8_t byte, double scale, int centre) {
  return std::exp(static_cast<float>(scale * (static_cast<int>(byte) - centre)));
}

// The expected class sum(k * w_k) / sum(w_k) over k = 0 .. count - 1, in
// single precision.
float expectedClass(const uint8_t* bytes, int count, double scale, int centre) {
  float weighted = 0.0f;
  float total = 0.0f;
  for (int k = 0; k < count; ++k) {
    const float weight = classWeight(bytes[k], scale, centre);
    weighted += static_cast<float>(k) * weight;
    total += weight;
  }
  return weighted / total;
}

float fusionAlpha(float exposureTime, int blurLevel, int faceWidth) {
  const double t = static_cast<double>(exposureTime);
  float alpha = kLongExposureAlpha;
  for (const ExposureBand& band : kExposureBands) {
    if (t <= band.upTo) {
      alpha = blurLevel >= band.blurThreshold ? kBlurredAlpha : kSharpAlpha;
      break;
    }
  }
  if (faceWidth < kNarrowFaceWidth && t > kNarrowFaceExposure) alpha = kLongExposureAlpha;
  return alpha;
}

bool isPositiveEven(int size) { return size > 0 && size % 2 == 0; }

// The part of `box` inside the photograph (its record's width and height:
// hosts may leave the plane's own fields at 0); false when nothing is left.
bool clipToPhotograph(const sRect& box, const Image& image, sRect* inside) {
  const int64_t x0 = std::max<int64_t>(box.x, 0);
  const int64_t y0 = std::max<int64_t>(box.y, 0);
  const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(box.x) + box.w, image.width);
  const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(box.y) + box.h, image.height);
  if (x1 <= x0 || y1 <= y0) return false;
  *inside = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
             static_cast<int32_t>(y1 - y0)};
  return true;
}

// The w x h luma plane of the part `inside` of the RGBA plane, through a
// four-channel resize to w x h; chroma is written alongside and not used.
int lumaOfBox(const ImagePlane& plane, const sRect& inside, uint8_t* rgba, uint8_t* luma,
              uint8_t* chroma, int w, int h) {
  const int srcStride = static_cast<int>(plane.stride);
  const uint8_t* src = plane.data + static_cast<size_t>(inside.y) * plane.stride +
                       static_cast<size_t>(inside.x) * 4;
  const int status = vrel::kernels::resizeRgbaBilinear(src, rgba, inside.w, inside.h, w, h,
                                                       srcStride, 4 * w);
  if (status != SDK_SUCCESS) return status;
  vrel::kernels::rgbaToYuv420(rgba, luma, chroma, w, h, 4 * w, w, w & ~1);
  return SDK_SUCCESS;
}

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

bool BlurDetect::tensorBytes(uint8_t** input, const uint8_t* outputs[kOutputCount]) const {
  if (mInterpreter == nullptr || mSession == nullptr || mInputTensor == nullptr) return false;
  *input = static_cast<uint8_t*>(mInputTensor->GetData());
  if (*input == nullptr) return false;
  for (int i = 0; i < kOutputCount; ++i) {
    if (mOutputTensors[i] == nullptr) return false;
    outputs[i] = static_cast<const uint8_t*>(mOutputTensors[i]->GetData());
    if (outputs[i] == nullptr) return false;
  }
  return true;
}

int BlurDetect::process(Image* image, sFaceInfo* faceInfo, int cameraMode, float exposureTime) {
  using namespace vrel::blurdetect;
  if (faceInfo == nullptr || faceInfo->faceNum <= 0) return SDK_SUCCESS;

  uint8_t* input = nullptr;
  const uint8_t* outputs[kOutputCount] = {};
  if (!tensorBytes(&input, outputs)) {
    TESK_LOGE(kNotLoadedFormat, faceInfo->faceNum);
    return SDK_PROCESS_ERROR;
  }
  const ZNET::TensorList inputs{mInputTensor};
  const ZNET::TensorList results(std::begin(mOutputTensors), std::end(mOutputTensors));

  const int faceNum = std::min(faceInfo->faceNum, kMaxFaceNum);
  for (int i = 0; i < faceNum; ++i) {
    sSingleFaceInfo& face = faceInfo->faces[i];
    face.alpha = kSharpAlpha;
    face.blurLevel = 0;

    // The patch goes straight into the input tensor's memory.
    const sRect box{face.pasteBox.x, face.pasteBox.y, face.pasteBox.w, face.pasteBox.h};
    const int status = getFacePatch(image, input, kPatchSide, kPatchSide, box,
                                    faceInfo->orientation);
    if (status != SDK_SUCCESS) {
      TESK_LOGE(kPatchFailedFormat, i, statusToStringSafe(status));
      return status;
    }
    if (mInterpreter->RunSession(mSession, inputs, results) != 0) {
      TESK_LOGE(kRunFailedLine);
      return SDK_PROCESS_ERROR;
    }
    blurDetectPostProcess(outputs[0], outputs[1], outputs[2], outputs[3], &face, faceInfo->iso,
                          exposureTime, cameraMode, face.rect.w);
  }
  return SDK_SUCCESS;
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

int getFacePatch(Image* image, uint8_t* dst, int w, int h, sRect box, int orientation) {
  if (image == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  if (image->format != kHostRgbaFormat) {
    TESK_LOGD(vrel::blurdetect::kWrongFormatFormat, image->format);
    return SDK_SUCCESS;
  }
  const ImagePlane& plane = image->plane[0];
  // The RGBA rows of the resized box are 4 w bytes, an int stride.
  if (dst == nullptr || plane.data == nullptr || !isPositiveEven(w) || !isPositiveEven(h) ||
      w > INT_MAX / 4) {
    return SDK_INVALID_ARGUMENT_ERR;
  }
  sRect inside{};
  if (!clipToPhotograph(box, *image, &inside)) return SDK_INVALID_ARGUMENT_ERR;

  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  uint8_t* rgba = static_cast<uint8_t*>(tesk::Native::malloc(pixels * 4, VREL_TRACE_SITE));
  uint8_t* luma = static_cast<uint8_t*>(tesk::Native::malloc(pixels, VREL_TRACE_SITE));
  uint8_t* chroma = static_cast<uint8_t*>(tesk::Native::malloc(pixels, VREL_TRACE_SITE));

  int status = SDK_MEMORY_ALLOCATE_ERR;
  if (rgba != nullptr && luma != nullptr && chroma != nullptr) {
    status = lumaOfBox(plane, inside, rgba, luma, chroma, w, h);
  }
  if (status == SDK_SUCCESS) {
    if (orientation != 0) {
      status = rotateFaceToUpright(orientation, luma, dst, w, h, 0, 0);
    } else {
      std::memcpy(dst, luma, pixels);
    }
  }
  vrel::freeTraced(rgba, VREL_TRACE_SITE);
  vrel::freeTraced(luma, VREL_TRACE_SITE);
  vrel::freeTraced(chroma, VREL_TRACE_SITE);
  return status;
}

int blurDetectPrePorcess(Image* image, sFaceVRELFaceRect box, uint8_t* dst, int orientation) {
  return getFacePatch(image, dst, kPatchSide, kPatchSide, sRect{box.x, box.y, box.w, box.h},
                      orientation);
}

void blurDetectPostProcess(const uint8_t* blurClasses, const uint8_t* motionScore,
                           const uint8_t* lossyClasses, const uint8_t* noiseScore,
                           sSingleFaceInfo* face, int iso, float exposureTime, int /*unused*/,
                           int faceWidth) {
  const float blur = expectedClass(blurClasses, kBlurClasses, kBlurScale, kBlurCentre);
  face->blurLevel = static_cast<int32_t>(blur * 100.0f);

  // The motion score is only logged.
  const float motion = 1.0f / (1.0f + classWeight(motionScore[0], kMotionScale, kMotionCentre));
  face->isMotionBlur = 0;

  const int noise = noiseScore[0];
  face->noiseLevel = noise > kNoiseThreshold ? 1 : 0;
  const float noiseScoreOf100 = static_cast<float>(
      static_cast<int>(100.0f / (1.0f + std::exp(static_cast<float>(-noise)))));

  const float lossy = expectedClass(lossyClasses, kLossyClasses, kLossyScale, kLossyCentre);
  face->lossyLevel = static_cast<int32_t>(lossy * 100.0f);

  face->alpha = fusionAlpha(exposureTime, face->blurLevel, faceWidth);

  TESK_LOGD(vrel::blurdetect::kPostProcessFormat, motion, noise, noiseScoreOf100, blur, lossy,
            face->isMotionBlur, face->lossyLevel, face->noiseLevel, face->blurLevel, iso,
            face->alpha);
}
