// Post-processing of one restored face into its patch: the restoration is
// optionally blended with the network input, an aligned face is put back from
// the canvas into its crop at output scale, the result is turned back to the
// photograph's orientation, the part covering the paste box is resized to
// output scale, optionally softened with a box-blurred copy, and stored as
// RGBA with opaque alpha in the face's results entry. An image that needs no
// turn is not copied, and the resize reads the part it needs in place.
//
// Every temporary image is a traced block released on every path; only the
// patch outlives the call. The face keeps a patch only when the call makes
// one: any other end, a failure after the patch was attached included, frees
// it and clears its sizes, so the paste never meets a patch without defined
// pixels and a later attempt on the face leaks nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/ChannelConversions.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/SplitMerge.h"
#include "common/utils/TracedObjects.h"
#include "features/strategy/ModelPostTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

namespace kernels = vrel::kernels;
using Byte = unsigned char;

constexpr int kRgbBytes = 3;   // bytes per pixel of the working images
constexpr int kRgbaBytes = 4;  // bytes per pixel of a patch for an RGBA photograph
constexpr int kPlaneCount = 3;
// Above this network slot no network ran: there is no face to post-process.
constexpr int kLastModelIndex = 2;
// Feathered border of the restored face laid onto the canvas; the patching
// needs a face at least twice as wide.
constexpr int kCanvasFeather = 41;
// A fusion weight this close to 1 keeps the face as restored.
constexpr float kSharpAlphaTolerance = 0.001f;
// The work buffers hold square images of at most this side (3 bytes a pixel).
constexpr int kMaxBufferSide = kCanvasSize;
// Kernel sizes and strides are ints: no image of this step may hold more
// bytes than an int counts.
constexpr uint64_t kMaxImageBytes = static_cast<uint64_t>(std::numeric_limits<int>::max());
constexpr float kIntLimit = 2147483648.0f;  // 2^31, the first float beyond the int range
constexpr Byte kBlack[kRgbBytes] = {0, 0, 0};

uint64_t imageBytes(int width, int height, int channels) {
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
         static_cast<uint64_t>(channels);
}

// trunc(scale x side) in single precision, when that is a side of at least 1
// pixel within the int range (a NaN or infinite product is neither).
std::optional<int> scaledSide(float scale, int side) {
  const float product = scale * static_cast<float>(side);
  if (!(product >= 1.0f && product < kIntLimit)) return std::nullopt;
  return static_cast<int>(product);
}

// A position on the canvas: trunc(value), when it lies in [0, side).
std::optional<int> canvasPosition(float value, int side) {
  if (!(value > -1.0f && value < static_cast<float>(side))) return std::nullopt;
  return static_cast<int>(value);
}

// round(value), halves away from zero, made even by adding its lowest bit and
// clamped to [0, side]. Values beyond [-2, side + 2] end at 0 or side either
// way, so they are limited first to keep the conversion to int defined.
int evenInSide(float value, int side) {
  float rounded = std::round(value);
  rounded = std::fmax(rounded, -2.0f);
  rounded = std::fmin(rounded, static_cast<float>(side) + 2.0f);
  int v = static_cast<int>(rounded);
  v += v & 1;
  if (v < 0) return 0;
  return v > side ? side : v;
}

// A traced temporary image, released when it goes out of scope.
class Scratch {
 public:
  Scratch() = default;
  ~Scratch() { vrel::freeTraced(mBytes, VREL_TRACE_SITE); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  bool take(uint64_t bytes, const char* file, int line) {
    mBytes = static_cast<Byte*>(tesk::Native::malloc(bytes, file, line));
    return mBytes != nullptr;
  }
  Byte* get() const { return mBytes; }

 private:
  Byte* mBytes = nullptr;
};

// Frees the face's patch and clears its sizes.
void dropPatch(sFaceVRELGalleryOutFace& face) {
  vrel::freeTraced(face.patch, VREL_TRACE_SITE);
  face.pasteRegionW = 0;
  face.pasteRegionH = 0;
  face.channel = 0;
}

// Attaches a fresh patch of `bytes` bytes for width x height pixels of
// `channel` bytes, replacing a patch an earlier attempt left; false, with no
// patch, when the block cannot be had.
bool attachPatch(sFaceVRELGalleryOutFace& face, int width, int height, int channel,
                 uint64_t bytes) {
  dropPatch(face);
  face.patch = static_cast<uint8_t*>(tesk::Native::malloc(bytes, VREL_TRACE_SITE));
  if (face.patch == nullptr) return false;
  face.pasteRegionW = width;
  face.pasteRegionH = height;
  face.channel = channel;
  return true;
}

// Drops the face's patch at the end of the call unless a patch was made.
class PatchCommit {
 public:
  explicit PatchCommit(sFaceVRELGalleryOutFace& face) : mFace(face) {}
  ~PatchCommit() {
    if (!mDone) dropPatch(mFace);
  }
  PatchCommit(const PatchCommit&) = delete;
  PatchCommit& operator=(const PatchCommit&) = delete;
  void done() { mDone = true; }

 private:
  sFaceVRELGalleryOutFace& mFace;
  bool mDone = false;
};

// Lays the restored face (side n) onto the canvas at the standard box with a
// feathered border; the canvas stays as it is when the face cannot be laid.
void layFaceOnCanvas(const sFaceVRELProcParam& proc) {
  const int n = proc.mModelSize;
  const int side = proc.canvasSize;
  if (proc.mModelOutput == nullptr || proc.mWarpRGBU8 == nullptr ||
      proc.mModelOutput == proc.mWarpRGBU8) {
    return;
  }
  if (n < 2 * kCanvasFeather || n > kMaxBufferSide || side < 1 || side > kMaxBufferSide) return;
  const std::optional<int> x = canvasPosition(proc.mStandardBox_xyxy[0], side);
  const std::optional<int> y = canvasPosition(proc.mStandardBox_xyxy[1], side);
  if (!x || !y) return;
  kernels::smoothPatchRgb(proc.mModelOutput, proc.mWarpRGBU8, n, n, side, side, n * kRgbBytes,
                          side * kRgbBytes, *x, *y, kCanvasFeather);
}

// The inverse matrix (canvas to crop) brought to output scale: the first two
// rows scaled by s, their offsets moved by half an output pixel.
void scaleToOutput(float (&m)[9], float s) {
  for (int row = 0; row < 2; ++row) {
    float* r = m + 3 * row;
    r[0] *= s;
    r[1] *= s;
    r[2] = static_cast<float>(static_cast<double>(r[2] * s) + static_cast<double>(s) / 2.0);
  }
}

// The part `part` of the square image of side d turned back to the
// photograph's orientation (`turn`, a valid turn back other than none) into
// a separate image, where the whole image's turn puts it.
void turnBack(qel::RotateMode turn, const Byte* src, Byte* dst, int d,
              const kernels::PixelRect& part) {
  const ptrdiff_t stride = static_cast<ptrdiff_t>(d) * kRgbBytes;
  const Byte* first = src + part.y * stride + static_cast<ptrdiff_t>(part.x) * kRgbBytes;
  const auto at = [&](int x, int y) {
    return dst + y * stride + static_cast<ptrdiff_t>(x) * kRgbBytes;
  };
  const int rowBytes = static_cast<int>(stride);
  switch (turn) {
    case qel::RotateMode::ROTATE_180:
      for (int i = 0; i < part.h; ++i) {
        kernels::reverseRow<kRgbBytes>(at(d - part.x - part.w, d - 1 - part.y - i),
                                       first + i * stride, part.w);
      }
      return;
    case qel::RotateMode::ROTATE_90_CW:
      kernels::rotateQuarter<kRgbBytes>(turn, first, at(d - part.y - part.h, part.x), part.w,
                                        part.h, rowBytes, rowBytes);
      return;
    default:
      kernels::rotateQuarter<kRgbBytes>(turn, first, at(part.y, d - part.x - part.w), part.w,
                                        part.h, rowBytes, rowBytes);
      return;
  }
}

// The face image of side d in the photograph's orientation: `upright` itself
// when there is no turn back, else the image turned into `turned`, which is
// taken for it; null when that block cannot be had. Only `part` of the
// upright image is turned: the rest of the turned image is not read.
const Byte* inPhotographOrientation(qel::RotateMode turn, const Byte* upright, Scratch& turned,
                                    int d, const kernels::PixelRect& part) {
  if (turn == qel::RotateMode::NONE) return upright;
  if (!turned.take(imageBytes(d, d, kRgbBytes), VREL_TRACE_SITE)) return nullptr;
  turnBack(turn, upright, turned.get(), d, part);
  return turned.get();
}

// The part of the turned face image that covers the paste box: its offset
// and size, in pixels of that image.
struct Cut {
  int x, y, w, h;
};

bool cutFits(const Cut& cut, int d) {
  return cut.w >= 1 && cut.h >= 1 && cut.x < d && cut.y < d && cut.x + cut.w <= d &&
         cut.y + cut.h <= d;
}

// The cut of the paste box out of the turned face image of side d, whose
// side spans `span` pixels across the crop box.
Cut cutOf(const sFaceVRELFaceRect& cropBox, const sFaceVRELFaceRect& pasteBox, float span, int d) {
  const float fx = span / static_cast<float>(cropBox.w);
  const float fy = span / static_cast<float>(cropBox.h);
  const int ux = evenInSide(fx * static_cast<float>(pasteBox.w), d);
  const int uy = evenInSide(fy * static_cast<float>(pasteBox.h), d);
  const int tx = evenInSide(
      fx * static_cast<float>(static_cast<int64_t>(pasteBox.x) - cropBox.x), d);
  const int ty = evenInSide(
      fy * static_cast<float>(static_cast<int64_t>(pasteBox.y) - cropBox.y), d);
  return Cut{tx, ty, tx + ux < d ? ux : d - tx, ty + uy < d ? uy : d - ty};
}

// The cut region, read in place in the turned face image: its first pixel,
// its size and the image's row stride.
struct Region {
  const Byte* first;
  int w, h, stride;
};

Region regionOf(const Byte* image, int d, const Cut& cut) {
  const int stride = d * kRgbBytes;
  return Region{image + static_cast<ptrdiff_t>(cut.y) * stride +
                    static_cast<ptrdiff_t>(cut.x) * kRgbBytes,
                cut.w, cut.h, stride};
}

void copyRegion(const Region& region, Byte* dst) {
  kernels::copyRows(region.first, dst, region.w * kRgbBytes, region.h, region.stride,
                    region.w * kRgbBytes);
}

// The region's three channels into three packed planes.
void splitRegion(const Region& region, Byte* const (&planes)[kPlaneCount]) {
  for (int r = 0; r < region.h; ++r) {
    const size_t offset = static_cast<size_t>(r) * static_cast<size_t>(region.w);
    vrel::channels::rgbToPlanes(region.first + static_cast<ptrdiff_t>(r) * region.stride,
                                planes[0] + offset, planes[1] + offset, planes[2] + offset,
                                static_cast<size_t>(region.w));
  }
}

// The cut region resized to the patch size (W x H) into `resized`: bicubic
// plane by plane when more pixels are wanted than cut, else the area resize,
// both reading the region in place. The last resize status goes to the paste
// state. false when a plane cannot be had.
bool resizeCut(const Region& region, Byte* resized, int W, int H) {
  const int rw = region.w;
  const int rh = region.h;
  if (imageBytes(W, H, 1) <= imageBytes(rw, rh, 1)) {
    gl_pasteState.store(kernels::resizeRgbArea(region.first, resized, rw, rh, W, H, region.stride,
                                               W * kRgbBytes),
                        std::memory_order_relaxed);
    return true;
  }
  // The three cut planes and a spare, each of the patch's size: each plane is
  // resized into the buffer the previous one has left, so that no resize
  // reads the buffer it writes (which would make it copy its source aside).
  Scratch buffers[kPlaneCount + 1];
  for (Scratch& buffer : buffers) {
    if (!buffer.take(imageBytes(W, H, 1), VREL_TRACE_SITE)) return false;
  }
  splitRegion(region, {buffers[0].get(), buffers[1].get(), buffers[2].get()});
  Byte* resizedPlanes[kPlaneCount] = {};
  for (int c = 0; c < kPlaneCount; ++c) {
    Byte* target = buffers[(c + kPlaneCount) % (kPlaneCount + 1)].get();
    gl_pasteState.store(
        kernels::resizeGrayBicubic(buffers[c].get(), target, rw, rh, W, H, rw, W),
        std::memory_order_relaxed);
    resizedPlanes[c] = target;
  }
  vrel::channels::planesToRgb(resizedPlanes[0], resizedPlanes[1], resizedPlanes[2], resized,
                              static_cast<size_t>(W) * static_cast<size_t>(H));
  return true;
}

}  // namespace

int VRELFaceGallery::vrelModelPost(int format, int faceIdx, int /*unused*/,
                                   sFaceVRELGalleryParam* param, sFaceVRELFaceRect* cropBox,
                                   sFaceVRELFaceRect* pasteBox, int threadId) {
  sFaceVRELGalleryOutParam* record = param != nullptr ? param->outParam : nullptr;
  if (record == nullptr || param->inParam == nullptr || record->faces == nullptr ||
      cropBox == nullptr || pasteBox == nullptr || threadId < 0 ||
      threadId >= kProcParamCount || faceIdx < 0 || faceIdx >= record->faceNum ||
      faceIdx >= mFaceInfo.faceNum) {
    TESK_LOGE(vrel::kPostNoSuchFaceFormat, faceIdx, threadId);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  sFaceVRELProcParam& proc = gl_procParam[threadId];
  const sSingleFaceInfo& entry = mFaceInfo.faces[faceIdx];
  sFaceVRELGalleryOutFace& outFace = record->faces[faceIdx];
  const int orientation = param->inParam->orientation;
  const float s = proc.scale;
  const int n = proc.mModelSize;
  const bool aligned = proc.isWarp != 0;
  // The face ends the call with a patch only when the call makes one.
  PatchCommit commit(outFace);

  // The sizes at output scale, checked before anything is written: a scale
  // that leaves no pixel or makes an image beyond the int range is refused.
  const std::optional<qel::RotateMode> turn = kernels::turnBack(orientation);
  const std::optional<int> W = scaledSide(s, pasteBox->w);
  const std::optional<int> H = scaledSide(s, pasteBox->h);
  const std::optional<int> Wc = aligned ? scaledSide(s, proc.cropSize) : std::optional<int>(0);
  if (!turn || !W || !H || imageBytes(*W, *H, kRgbaBytes) > kMaxImageBytes || !Wc ||
      imageBytes(*Wc, *Wc, kRgbBytes) > kMaxImageBytes || cropBox->w < 1 || cropBox->h < 1 ||
      n > kMaxBufferSide || (!aligned && n < 1)) {
    TESK_LOGE(vrel::kPostGeometryFormat, faceIdx, static_cast<double>(s), proc.cropSize, n,
              cropBox->x, cropBox->y, cropBox->w, cropBox->h, pasteBox->x, pasteBox->y,
              pasteBox->w, pasteBox->h, orientation);
    return SDK_INVALID_ARGUMENT_ERR;
  }

  // 1. The restoration blended with the unblurred network input.
  const float alpha = entry.alpha;
  if (entry.blendmode == 1 && proc.mModelOutput != nullptr && proc.mModelInput != nullptr &&
      alpha >= 0.0f && alpha <= 1.0f && n >= 1) {
    const int rowBytes = n * kRgbBytes;
    kernels::alphaBlend(proc.mModelOutput, proc.mModelInput, alpha, proc.mModelOutput, rowBytes,
                        n, rowBytes, rowBytes, rowBytes);
  }

  // 2. Back to the photograph's geometry: the turned face image of side d,
  // whose side spans `span` pixels across the crop box. Only the part of the
  // upright image that the cut of step 3 takes is warped and turned: nothing
  // else of the turned image is read. A cut that does not fit (and is refused
  // there) leaves the whole image to make.
  const int d = aligned ? *Wc : n;
  const float span = aligned ? s * static_cast<float>(proc.cropSize) : static_cast<float>(n);
  const Cut cut = cutOf(*cropBox, *pasteBox, span, d);
  const kernels::PixelRect part =
      cutFits(cut, d) ? kernels::rectBeforeTurn(*turn, {cut.x, cut.y, cut.w, cut.h}, d)
                      : kernels::PixelRect{0, 0, d, d};
  Scratch crop;
  Scratch turned;
  const Byte* image = nullptr;
  if (aligned) {
    layFaceOnCanvas(proc);
    scaleToOutput(proc.inverseMatrix, s);
    if (!crop.take(imageBytes(d, d, kRgbBytes), VREL_TRACE_SITE)) return SDK_MEMORY_ALLOCATE_ERR;
    const int side = proc.canvasSize;
    if (proc.mWarpRGBU8 == nullptr || side < 1 || side > kMaxBufferSide) {
      TESK_LOGE(vrel::kPostWarpRefusedFormat, faceIdx, static_cast<void*>(proc.mWarpRGBU8), side,
                d);
      return SDK_INVALID_ARGUMENT_ERR;
    }
    kernels::warpPerspectiveRgbPart(proc.mWarpRGBU8, proc.inverseMatrix, crop.get(), side, side,
                                    d, d, side * kRgbBytes, d * kRgbBytes, kBlack, part);
    image = inPhotographOrientation(*turn, crop.get(), turned, d, part);
    if (image == nullptr) return SDK_MEMORY_ALLOCATE_ERR;
    if (proc.mModelIndex > kLastModelIndex) return SDK_SUCCESS;
  } else {
    if (proc.mModelIndex > kLastModelIndex) return SDK_SUCCESS;
    if (proc.mModelOutput == nullptr) {
      TESK_LOGE(vrel::kPostNoModelOutputFormat, faceIdx);
      return SDK_INVALID_ARGUMENT_ERR;
    }
    image = inPhotographOrientation(*turn, proc.mModelOutput, turned, d, part);
    if (image == nullptr) return SDK_MEMORY_ALLOCATE_ERR;
  }

  // 3. The part that covers the paste box, read in place. A cut that leaves
  // no pixel or reaches beyond the image is refused before any block is
  // taken for it.
  if (!cutFits(cut, d)) {
    TESK_LOGE(vrel::kPostCutRefusedFormat, faceIdx, cut.x, cut.y, cut.w, cut.h, d);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  const Region region = regionOf(image, d, cut);
  if (format != kHostRgbaFormat) {
    // Any other photograph takes the cut region itself as its patch.
    if (!attachPatch(outFace, cut.w, cut.h, proc.channels, imageBytes(cut.w, cut.h, kRgbBytes))) {
      return SDK_MEMORY_ALLOCATE_ERR;
    }
    copyRegion(region, outFace.patch);
    commit.done();
    return SDK_SUCCESS;
  }

  // 4. Resized to output scale.
  const int pw = *W;
  const int ph = *H;
  if (!attachPatch(outFace, pw, ph, kRgbaBytes, imageBytes(pw, ph, kRgbaBytes))) {
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  Scratch resized;
  if (!resized.take(imageBytes(pw, ph, kRgbBytes), VREL_TRACE_SITE)) {
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  if (!resizeCut(region, resized.get(), pw, ph)) {
    return SDK_MEMORY_ALLOCATE_ERR;
  }

  // 5. Softened with a box-blurred copy, unless the weight keeps the face
  // sharp or the face was already blended with the network input.
  TESK_LOGI(vrel::kPostFusionAlphaFormat, faceIdx, static_cast<double>(alpha));
  if (std::fabs(alpha - 1.0f) > kSharpAlphaTolerance && entry.blendmode == 0) {
    Scratch blurred;
    if (!blurred.take(imageBytes(pw, ph, kRgbBytes), VREL_TRACE_SITE)) {
      return SDK_MEMORY_ALLOCATE_ERR;
    }
    const int rowBytes = pw * kRgbBytes;
    // The 9 x 9 filter refuses a face smaller than its window: it stays as
    // resized. The fusion leaves it so too for a weight outside [0, 1].
    if (kernels::boxFilterRgb9x9(resized.get(), blurred.get(), pw, ph, rowBytes, rowBytes) ==
        SDK_SUCCESS) {
      kernels::alphaBlend(resized.get(), blurred.get(), alpha, resized.get(), rowBytes, ph,
                          rowBytes, rowBytes, rowBytes);
    }
    TESK_LOGI(vrel::kPostBoxFilterFormat, entry.blurLevel, static_cast<double>(alpha));
  }

  // 6. Stored as RGBA with opaque alpha.
  split_merge_RGBA(outFace.patch, resized.get(), nullptr, pw, ph, true);
  commit.done();
  return SDK_SUCCESS;
}
