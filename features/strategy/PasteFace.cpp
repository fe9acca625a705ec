// The paste of one face's patch into the output photograph: where the face
// has a mask, the patch is first blended with the photograph under it; then
// the patch (or its blend) is laid in with a feathered border.
//
// The blend is made in scratch planes, never in the stored patch, so pasting
// the same record again gives the same photograph. A face whose blend cannot
// be made (its region does not lie wholly inside the photograph, or there is
// no patch or mask to blend) is pasted as restored, feathered like any other.
#include "features/strategy/PasteFace.h"

#include <climits>
#include <cstdint>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"
#include "features/strategy/PasteTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

// The feather border is this share of the paste box's unscaled width.
constexpr double kFeatherRatio = 0.05;
// Bytes per pixel of the photograph and of the masked blend.
constexpr int kRgbaBytes = 4;

// Where and how one face goes into the output photograph.
struct FaceGeometry {
  int x, y;     // the patch's top-left pixel in the output photograph
  int w, h;     // the patch size
  int border;   // feather border in pixels
  int channel;  // bytes per patch pixel
};

// trunc(value) toward zero; a value beyond int (or NaN) gives INT_MAX or
// INT_MIN, which the paste's bounds refuse.
int truncToInt(float value) {
  if (value >= -2147483648.0f && value < 2147483648.0f) return static_cast<int>(value);
  return value > 0.0f ? INT_MAX : INT_MIN;
}

FaceGeometry geometryOf(const sFaceVRELGalleryOutFace& face, float scale) {
  const sFaceVRELFaceRect& box = face.pasteBox;
  FaceGeometry g{};
  g.x = truncToInt(scale * static_cast<float>(box.x));
  g.y = truncToInt(scale * static_cast<float>(box.y));
  g.w = face.pasteRegionW;
  g.h = face.pasteRegionH;
  g.border = static_cast<int>(box.w * kFeatherRatio);
  g.channel = face.channel;
  return g;
}

// Row 0 of plane 0 and the step to the next row. A stride of 0 means packed
// rows of the image width; a negative one means the rows run upward from the
// last one. Empty (valid false) when the stride is shorter than `rowBytes`.
struct PlaneRows {
  uint8_t* row0;
  int stride;
  bool valid;
};

PlaneRows rowsOf(const Image& image, int64_t rowBytes) {
  const ImagePlane& p0 = image.plane[0];
  int64_t stride = static_cast<int32_t>(p0.stride);
  if (stride == 0) stride = static_cast<int64_t>(image.width) * kRgbaBytes;
  const int64_t step = stride < 0 ? -stride : stride;
  PlaneRows rows{p0.data, static_cast<int>(stride), false};
  if (step < rowBytes || step > INT_MAX || p0.data == nullptr) return rows;
  if (stride < 0) {
    if (image.height < 1) return rows;
    rows.row0 = p0.data + static_cast<ptrdiff_t>(image.height - 1) * step;
  }
  rows.valid = true;
  return rows;
}

// Bytes of a W x H plane of `channels` bytes per pixel; 0, which the traced
// allocator refuses, for a size below 1.
unsigned long planeBytes(const FaceGeometry& g, int channels) {
  if (g.w < 1 || g.h < 1 || channels < 1) return 0;
  return static_cast<unsigned long>(g.w) * static_cast<unsigned long>(g.h) *
         static_cast<unsigned long>(channels);
}

// A scratch plane from the traced allocator, given back when it goes out of
// scope.
struct ScratchPlane {
  ScratchPlane() = default;
  ~ScratchPlane() { release(); }
  ScratchPlane(const ScratchPlane&) = delete;
  ScratchPlane& operator=(const ScratchPlane&) = delete;
  bool take(unsigned long bytes, const char* file, int line) {
    data = static_cast<uint8_t*>(tesk::Native::malloc(bytes, file, line));
    return data != nullptr;
  }
  void release() { vrel::freeTraced(data, VREL_TRACE_SITE); }
  uint8_t* data = nullptr;
};

void storeState(int status) { gl_pasteState.store(status, std::memory_order_relaxed); }

// The W x H region at (X, Y) of plane 0 into `dst` (packed rows of W x
// channel bytes): 0, or 769 when the region does not lie wholly inside the
// photograph and nothing is copied. The photograph's size is its record's
// width and height, as for the feathered paste: hosts may leave the plane's
// own fields at 0.
int copyPhotographRegion(const Image& image, const FaceGeometry& g, uint8_t* dst) {
  const ImagePlane& p0 = image.plane[0];
  const int64_t rowLength = static_cast<int64_t>(image.width) * g.channel;
  const int64_t photographHeight = image.height;
  const int64_t regionBytes = static_cast<int64_t>(g.w) * g.channel;
  const int64_t left = static_cast<int64_t>(g.x) * g.channel;
  const bool inside = p0.data != nullptr && rowLength >= 1 && photographHeight >= 1 &&
                      regionBytes >= 1 && g.h >= 1 && regionBytes <= rowLength &&
                      g.h <= photographHeight && left >= 0 && left < rowLength && g.y >= 0 &&
                      g.y < photographHeight && left + regionBytes <= rowLength &&
                      g.y + static_cast<int64_t>(g.h) <= photographHeight && rowLength <= INT_MAX;
  if (!inside) return SDK_INVALID_ARGUMENT_ERR;
  // Rows shorter than the plane's row would read past the plane.
  const PlaneRows rows = rowsOf(image, rowLength);
  if (!rows.valid) return SDK_INVALID_ARGUMENT_ERR;
  const int rowBytes = static_cast<int>(regionBytes);
  vrel::kernels::copyRect(rows.row0, dst, rows.stride, rowBytes, rowBytes, g.h,
                          static_cast<int>(left), g.y, 0, 0);
  return SDK_SUCCESS;
}

// Lays `source` (W x H pixels, rows of W x channel bytes) into plane 0 at
// (X, Y) with the feather border: 0, or 769 when the paste cannot be made and
// nothing is written. The origin must lie inside the photograph; the patch is
// clipped at its right and bottom edges.
int featherPaste(const uint8_t* source, Image& image, const FaceGeometry& g) {
  const ImagePlane& p0 = image.plane[0];
  const int64_t imageW = image.width;
  const int64_t imageH = image.height;
  int64_t patchStride = static_cast<int64_t>(g.w) * g.channel;
  if (patchStride == 0) patchStride = static_cast<int64_t>(g.w) * kRgbaBytes;
  const bool accepted =
      source != nullptr && p0.data != nullptr && source != p0.data && g.w >= 1 && g.h >= 1 &&
      imageW >= 1 && imageH >= 1 && imageW <= INT_MAX / kRgbaBytes && imageH <= INT_MAX &&
      g.x >= 0 && g.y >= 0 && g.x < imageW && g.y < imageH && g.border >= 0 &&
      g.border <= g.w / 2 && g.border <= g.h / 2 &&
      patchStride >= static_cast<int64_t>(g.w) * kRgbaBytes && patchStride <= INT_MAX;
  if (!accepted) return SDK_INVALID_ARGUMENT_ERR;
  const PlaneRows rows = rowsOf(image, imageW * kRgbaBytes);
  if (!rows.valid) return SDK_INVALID_ARGUMENT_ERR;
  vrel::kernels::smoothPatchRgba(source, rows.row0, g.w, g.h, static_cast<int>(imageW),
                                 static_cast<int>(imageH), static_cast<int>(patchStride),
                                 rows.stride, g.x, g.y, g.border);
  return SDK_SUCCESS;
}

// The patch blended with the photograph under the face's mask into
// `blended`, each step's status going to the state word as it ends. 1039 when
// a scratch plane is not available; otherwise 0, also when the blend cannot
// be made: `blended` then stays empty and the patch is pasted as restored.
int blendUnderMask(const sFaceVRELGalleryOutFace& face, const Image& image, const FaceGeometry& g,
                   ScratchPlane& blended) {
  ScratchPlane mask;
  if (!mask.take(planeBytes(g, 1), VREL_TRACE_SITE)) {
    storeState(SDK_MEMORY_ALLOCATE_ERR);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  const int resized = vrel::kernels::resizeGrayBilinear(face.mask, mask.data, kFaceMaskSide,
                                                        kFaceMaskSide, g.w, g.h, kFaceMaskSide,
                                                        g.w);
  storeState(resized);
  ScratchPlane background;
  if (!background.take(planeBytes(g, g.channel), VREL_TRACE_SITE)) {
    storeState(SDK_MEMORY_ALLOCATE_ERR);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  const int copied = copyPhotographRegion(image, g, background.data);
  storeState(copied);
  if (face.patch == nullptr) {
    storeState(SDK_INVALID_ARGUMENT_ERR);
    return SDK_SUCCESS;
  }
  // Without the photograph's pixels (or the mask's) there is nothing
  // defined to blend with.
  if (resized != SDK_SUCCESS || copied != SDK_SUCCESS) return SDK_SUCCESS;
  // The masked blend reads four-byte pixels; a patch of another layout is
  // pasted as it is (and refused below when its rows are shorter than four
  // bytes a pixel).
  if (g.channel != kRgbaBytes) {
    storeState(SDK_INVALID_ARGUMENT_ERR);
    return SDK_SUCCESS;
  }
  if (!blended.take(planeBytes(g, g.channel), VREL_TRACE_SITE)) {
    storeState(SDK_MEMORY_ALLOCATE_ERR);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  const int rowBytes = g.w * kRgbaBytes;
  const int status = vrel::kernels::alphaBlendRgbaMasked(face.patch, background.data, mask.data,
                                                         blended.data, g.w, g.h, rowBytes,
                                                         rowBytes, g.w, rowBytes);
  storeState(status);
  if (status != SDK_SUCCESS) blended.release();
  return SDK_SUCCESS;
}

}  // namespace

int pasteFaceRoi_rgba(Image* image, int faceIdx, sFaceVRELGalleryOutParam* record,
                      int /*unused*/) {
  if (image == nullptr || record == nullptr || record->faces == nullptr || faceIdx < 0 ||
      faceIdx >= record->faceNum) {
    TESK_LOGD(vrel::paste::kNoSuchFaceFormat, faceIdx, static_cast<void*>(image),
              static_cast<void*>(record), record != nullptr ? record->faceNum : 0);
    storeState(SDK_INVALID_ARGUMENT_ERR);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const sFaceVRELGalleryOutFace& face = record->faces[faceIdx];
  const FaceGeometry g = geometryOf(face, record->scale);
  TESK_LOGD(vrel::paste::kPasteFaceFormat, faceIdx, record->faceNum, g.channel,
            static_cast<double>(record->scale), face.hasMask, g.w, g.h, g.x, g.y, g.w, g.h);

  ScratchPlane blended;
  if (face.hasMask != 0) {
    const int status = blendUnderMask(face, *image, g, blended);
    if (status != SDK_SUCCESS) return status;
  }
  const int status =
      featherPaste(blended.data != nullptr ? blended.data : face.patch, *image, g);
  storeState(status);
  return status;
}
