// The paste of one photograph's results: faces ordered largest first, each
// laid into the output photograph by pasteFaceRoi_rgba and marked pasted. A
// face that fails stops the paste; the record counts as all pasted once every
// face carries its mark, and later calls on it then paste nothing.
#include <cstdint>
#include <utility>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "features/GalleryTexts.h"
#include "features/strategy/PasteFace.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {


struct FaceOrder {
  int index[kMaxFaceNum];
  int count;
};

// Largest paste box first; an exchange sort, so equal areas keep list order.
// Areas are formed in 64 bits: a host box of any size cannot overflow them.
FaceOrder orderBySize(const sFaceVRELGalleryOutParam& record) {
  FaceOrder order{};
  int64_t area[kMaxFaceNum];
  order.count = record.faceNum < kMaxFaceNum ? record.faceNum : kMaxFaceNum;
  for (int i = 0; i < order.count; ++i) {
    const sFaceVRELFaceRect& box = record.faces[i].pasteBox;
    order.index[i] = i;
    area[i] = static_cast<int64_t>(box.w) * box.h;
  }
  for (int pass = 0; pass + 1 < order.count; ++pass) {
    for (int k = 0; k + 1 < order.count - pass; ++k) {
      if (area[k] < area[k + 1]) {
        std::swap(area[k], area[k + 1]);
        std::swap(order.index[k], order.index[k + 1]);
      }
    }
  }
  return order;
}

// Whether every face of the record carries its pasted mark.
bool everyFacePasted(const sFaceVRELGalleryOutParam& record) {
  for (int i = 0; i < record.faceNum; ++i) {
    if (record.faces[i].pasted == 0) return false;
  }
  return true;
}

}  // namespace

int VRELFaceGallery::pasteGallery(Image* output, void* outParam) {
  auto* record = static_cast<sFaceVRELGalleryOutParam*>(outParam);
  if (record == nullptr) {
    TESK_LOGD(vrel::kPasteNullOutParamFormat, outParam);
    return SDK_INVALID_ARGUMENT_ERR;
  }
  if (output == nullptr) {
    TESK_LOGD(vrel::kPasteNullImageFormat, static_cast<void*>(output));
    return SDK_IMAGE_BASE_ERR;
  }
  if (output->format != kHostRgbaFormat) {
    TESK_LOGD(vrel::kPasteWrongFormatFormat, output->format);
    return SDK_IMAGE_FORMAT_ERR;
  }
  gl_pasteState.store(SDK_SUCCESS, std::memory_order_relaxed);
  const ImagePlane& p0 = output->plane[0];
  TESK_LOGD(vrel::kPasteImageFormat, kVrelFaceVersion, static_cast<void*>(p0.data), output->width,
            output->height, p0.stride, p0.scanline, p0.planeSize, output->plane[1].planeSize,
            output->format);
  TESK_LOGD(vrel::kPasteParamFormat, record->faceNum, static_cast<double>(record->scale),
            record->FaceIndexPasted, record->allFacePasted);
  if (record->faceNum < 1 || record->faces == nullptr) {
    TESK_LOGD(vrel::kPasteNoFaceFormat, record->faceNum, static_cast<void*>(record->faces));
    return SDK_SUCCESS;
  }
  if (record->allFacePasted != 0) {
    TESK_LOGD(vrel::kPasteAllDoneFormat, record->allFacePasted);
    return SDK_SUCCESS;
  }
  if (gl_pasteCancel.load(std::memory_order_relaxed) != 0) {
    return gl_pasteState.load(std::memory_order_relaxed);
  }

  const FaceOrder order = orderBySize(*record);
  for (int position = 0; position < order.count; ++position) {
    const int face = order.index[position];
    const int status = pasteFaceRoi_rgba(output, face, record, 0);
    gl_pasteState.store(status, std::memory_order_relaxed);
    if (status != SDK_SUCCESS) {
      TESK_LOGD(vrel::kPasteFaceFailedFormat, face, status);
      break;
    }
    record->faces[face].pasted = 1;
  }
  const int state = gl_pasteState.load(std::memory_order_relaxed);
  record->allFacePasted = state == SDK_SUCCESS && everyFacePasted(*record);
  return state;
}
