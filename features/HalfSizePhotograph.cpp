#include "features/HalfSizePhotograph.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "SdkStatus.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"
#include "common/utils/VrelFaceUtil.h"
#include "features/PlaneRows.h"

namespace vrel {
namespace {

// The in-param whose face records were last halved.
const sFaceVRELGalleryInParam* sHalvedInParam = nullptr;

// trunc(v * 0.5) in single precision, toward zero.
int32_t halve(int32_t v) { return static_cast<int32_t>(static_cast<float>(v) * 0.5f); }

// A size field read as an unsigned number, halved the same way.
int halveSize(uint32_t v) {
  return static_cast<int>(static_cast<uint32_t>(static_cast<float>(v) * 0.5f));
}

void swapPoints(int32_t* landmarks, int a, int b) {
  std::swap(landmarks[2 * a], landmarks[2 * b]);
  std::swap(landmarks[2 * a + 1], landmarks[2 * b + 1]);
}

void halveFace(sFaceVRELGalleryInFace& face, bool mirrored) {
  for (int32_t& v : face.landmarks) v = halve(v);
  if (mirrored) {
    swapPoints(face.landmarks, 0, 1);
    swapPoints(face.landmarks, 3, 4);
    swapPoints(face.landmarks, 5, 6);
    face.yaw = -face.yaw;
    face.roll = -face.roll;
  }
  face.rect.x = halve(face.rect.x);
  face.rect.y = halve(face.rect.y);
  face.rect.w = halve(face.rect.w);
  face.rect.h = halve(face.rect.h);
  face.auxCoord0 = halve(face.auxCoord0);
  face.auxCoord1 = halve(face.auxCoord1);
}

void halveFaces(sFaceVRELGalleryInParam* in) {
  if (in->faces == nullptr) return;
  const bool mirrored = in->cameraMode == 1 && in->mirrorEnable == 1;
  for (int k = 0; k < in->faceNum; ++k) halveFace(in->faces[k], mirrored);
}

}  // namespace

int prepareHalfSizePhotograph(const Image* photograph, sFaceVRELGalleryInParam* inParam,
                              Image** half) {
  *half = nullptr;
  // The resize reads every row of the photograph at its stride.
  if (!holdsOwnRgbaRows(*photograph)) return SDK_INVALID_ARGUMENT_ERR;
  auto* copy = static_cast<Image*>(tesk::Native::malloc(sizeof(Image), VREL_TRACE_SITE));
  if (copy == nullptr) return SDK_MEMORY_ALLOCATE_ERR;
  std::memset(copy, 0, sizeof(*copy));  // planes the layout does not use read as empty
  const ImagePlane& p0 = photograph->plane[0];
  const int w = halveSize(photograph->width), h = halveSize(photograph->height);
  // The copy takes at least the rows the resize writes into it, whatever
  // the photograph's scanline says (a host may leave it short or at 0).
  const int stride = halveSize(p0.stride);
  const int scanline = std::max(halveSize(p0.scanline), h);
  const int status = prepareImageData(copy, photograph->format, w, h, stride, scanline);
  if (status != SDK_SUCCESS) {
    tesk::Native::free(copy, VREL_TRACE_SITE);
    return status;
  }
  kernels::resizeRgbaBilinear(p0.data, copy->plane[0].data, static_cast<int>(photograph->width),
                              static_cast<int>(photograph->height), w, h,
                              static_cast<int>(p0.stride), stride);
  if (inParam != sHalvedInParam) {
    halveFaces(inParam);
    sHalvedInParam = inParam;
  }
  *half = copy;
  return SDK_SUCCESS;
}

void forgetHalvedFaces() { sHalvedInParam = nullptr; }

}  // namespace vrel
