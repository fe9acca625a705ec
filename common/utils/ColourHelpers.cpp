// Window means, the face lightness through a 32 x 32 thumbnail, and the
// resident memory reading.
#include "common/utils/ColourHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "SdkStatus.h"
#include "common/utils/DebugUtilityTexts.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"

namespace {

// The thumbnail the lightness is measured on: 32 x 32 four-byte pixels, its
// luma plane and its chroma plane (16 rows used of 32).
constexpr int kThumbSide = 32;
constexpr int kThumbStride = 4 * kThumbSide;
constexpr int kThumbBytes = kThumbStride * kThumbSide;
constexpr int kLumaBytes = kThumbSide * kThumbSide;
constexpr int kChromaBytes = kThumbSide * kThumbSide;
constexpr float kPerLumaByte = 0x1p-10f;  // 1 / kLumaBytes

constexpr char kStatmPath[] = "/proc/self/statm";
constexpr int kStatmFields = 7;

float sumOfBytes(const unsigned char* bytes, int count) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return sum;
}

// The face box resized into the thumbnail. The thumbnail is cleared first, so
// a box the resize refuses measures black instead of leftover heap bytes.
void resizeFaceIntoThumb(const Image& image, const sFaceVRELFaceRect& rect, unsigned char* thumb) {
  const ImagePlane& plane = image.plane[0];
  const unsigned char* box =
      plane.data + static_cast<int64_t>(rect.y) * plane.stride + 4 * static_cast<int64_t>(rect.x);
  std::fill(thumb, thumb + kThumbBytes, 0);
  vrel::kernels::resizeRgbaBilinear(box, thumb, rect.w, rect.h, kThumbSide, kThumbSide,
                                    static_cast<int>(plane.stride), kThumbStride);
}

}  // namespace

int calc_mean(unsigned char* data, int stride, int /*unused*/, int x0, int x1, int y0, int y1) {
  float sum = 0.0f;
  for (int y = y0; y < y1; ++y) {
    const unsigned char* row = data + static_cast<int64_t>(y) * stride;
    for (int x = x0; x < x1; ++x) sum += row[x];
  }
  const int64_t count = (int64_t{y1} - y0) * (int64_t{x1} - x0);
  const float denominator = static_cast<float>(count) + 0.000001f;
  return static_cast<int>(sum / denominator);
}

int calc_lightness_rgba(Image* image, sFaceVRELFaceRect rect, int& lightness, int /*unused*/) {
  if (image == nullptr || image->plane[0].data == nullptr) return SDK_INVALID_ARGUMENT_ERR;
  auto* thumb = static_cast<unsigned char*>(tesk::Native::malloc(kThumbBytes, VREL_TRACE_SITE));
  auto* luma = static_cast<unsigned char*>(tesk::Native::malloc(kLumaBytes, VREL_TRACE_SITE));
  auto* chroma = static_cast<unsigned char*>(tesk::Native::malloc(kChromaBytes, VREL_TRACE_SITE));
  int status = SDK_MEMORY_ALLOCATE_ERR;
  if (thumb != nullptr && luma != nullptr && chroma != nullptr) {
    resizeFaceIntoThumb(*image, rect, thumb);
    vrel::kernels::rgbaToYuv420(thumb, luma, chroma, kThumbSide, kThumbSide, kThumbStride,
                                kThumbSide, kThumbSide);
    lightness = static_cast<int>(sumOfBytes(luma, kLumaBytes) * kPerLumaByte);
    status = SDK_SUCCESS;
  }
  vrel::freeTraced(thumb, VREL_TRACE_SITE);
  vrel::freeTraced(luma, VREL_TRACE_SITE);
  vrel::freeTraced(chroma, VREL_TRACE_SITE);
  return status;
}

int get_virtual_memory() {
  // "e": the descriptor is not inherited across exec.
  FILE* statm = std::fopen(kStatmPath, "re");
  long fields[kStatmFields] = {};
  int read = 0;
  if (statm != nullptr) {
    read = std::fscanf(statm, "%ld %ld %ld %ld %ld %ld %ld", &fields[0], &fields[1], &fields[2],
                       &fields[3], &fields[4], &fields[5], &fields[6]);
    std::fclose(statm);
  }
  if (read != kStatmFields) {
    TESK_LOGE(vrel::debugutil::kStatmUnreadableFormat, kStatmPath);
    return -1;
  }
  const long residentPages = fields[1];
  return static_cast<int>(residentPages * 4);
}
