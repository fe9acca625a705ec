// Stage one's face masks: only a face whose paste box overlaps another's gets
// one, so that its paste does not cover the neighbour; every other face is
// pasted without a mask. A mask is the segmentation network's output for the
// face's paste box, turned back to the photograph's orientation and softened.
#include <algorithm>
#include <cstdint>

#include "LogPrintf.h"
#include "SdkStatus.h"
#include "common/utils/FaceCrop.h"
#include "common/utils/GalleryHostRecords.h"
#include "common/utils/PlaneTurns.h"
#include "features/faceseg/FaceSeg.h"
#include "features/faceseg/SoftenMask.h"
#include "features/strategy/SegmentMasksTexts.h"
#include "features/strategy/VRELFaceGallery.h"

namespace {

namespace texts = vrel::segmentmasks;

constexpr int kPhotographChannels = 4;
constexpr int kNetworkChannels = 3;
// The mask's frame set to 0 is kMaskBorder + 1 pixels wide, then two box
// blurs of radius kMaskBlurRadius soften it.
constexpr int kMaskBorder = 15;
constexpr int kMaskBlurRadius = 7;

// 32-bit two's-complement sums and differences, as the overlap test is
// defined, without the undefined behaviour of a signed overflow.
int32_t sum32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t difference32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The two spans together reach less far than their lengths added: they share
// at least one pixel. Spans that only touch do not overlap.
bool spansOverlap(int32_t start1, int32_t length1, int32_t start2, int32_t length2) {
  const int32_t end = std::max(sum32(start1, length1), sum32(start2, length2));
  return difference32(end, std::min(start1, start2)) < sum32(length1, length2);
}

bool boxesOverlap(const sFaceVRELFaceRect& a, const sFaceVRELFaceRect& b) {
  return spansOverlap(a.y, a.h, b.y, b.h) && spansOverlap(a.x, a.w, b.x, b.w);
}

// Whether face i's paste box overlaps that of any other of the first
// faceNum faces (the scan stops at the first that does).
bool overlapsAnother(const sFaceInfo& list, int i, int faceNum) {
  for (int j = 0; j < faceNum; ++j) {
    if (j != i && boxesOverlap(list.faces[i].pasteBox, list.faces[j].pasteBox)) return true;
  }
  return false;
}

// The segmentation network and its tensors' bytes, taken once per list. The
// bytes are null without a loaded model (or without a network), which the
// crop refuses before the network could be asked to run.
struct Segmenter {
  FaceSeg* network;
  unsigned char* input;
  unsigned char* output;
};

Segmenter segmenterOf(FaceSeg* network) {
  if (network == nullptr) return Segmenter{nullptr, nullptr, nullptr};
  return Segmenter{network, network->getInputBuffer(), network->getOutputBuffer()};
}

// One face's mask: the paste box cut upright into the network input, the
// network's two-valued output turned back into the face's mask, then
// softened. 0 or the first failing step's status, logged; the face is left as
// it was on a failure.
int computeMask(const Segmenter& segmenter, Image* photograph, int orientation,
                sSingleFaceInfo& face) {
  if (photograph != nullptr && photograph->format != kHostRgbaFormat) {
    TESK_LOGE(texts::kWrongFormatFormat, static_cast<int>(photograph->format));
    return SDK_ERR_UNSUPPORT;
  }
  TESK_LOGI(texts::kCropLine);
  int status = getFaceRoi_RGBA(photograph, segmenter.input, nullptr, face.pasteBox,
                               kFaceMaskSide, kFaceMaskSide, kPhotographChannels, orientation,
                               texts::kCropTag);
  if (status != SDK_SUCCESS) {
    TESK_LOGE(texts::kCropFailedFormat, statusToStringSafe(status));
    return status;
  }
  // The crop wrote into the input tensor, so the network is there.
  status = segmenter.network->process(segmenter.input, segmenter.output, face.pasteBox.w,
                                      face.pasteBox.h, kNetworkChannels, false);
  if (status != SDK_SUCCESS) {
    TESK_LOGE(texts::kNetworkFailedFormat, statusToStringSafe(status));
    return status;
  }
  // Two distinct 256 x 256 planes of a model that ran: the turn cannot fail.
  // An orientation outside 0, 90, 180 and 270 was cropped without a turn and
  // is copied back without one.
  rotateFaceToOriginal(orientation, segmenter.output, face.mask, kFaceMaskSide, kFaceMaskSide, 0,
                       0);
  face.hasMask = 1;
  // A mask that cannot be blurred (no scratch plane) stays framed; the paste
  // uses it as it is.
  soften_mask(face.mask, face.mask, kFaceMaskSide, kFaceMaskSide, kMaskBorder, kMaskBlurRadius);
  return SDK_SUCCESS;
}

}  // namespace

int VRELFaceGallery::getSegmentMask(Image* photograph, sFaceInfo* list) {
  const Segmenter segmenter = segmenterOf(mFaceSeg);
  if (list == nullptr || list->faceNum < 1) return SDK_SUCCESS;

  const int faceNum = std::min(list->faceNum, kMaxFaceNum);
  for (int i = 0; i < faceNum; ++i) {
    sSingleFaceInfo& face = list->faces[i];
    if (!overlapsAnother(*list, i, faceNum)) {
      face.hasMask = 0;
      continue;
    }
    const int status = computeMask(segmenter, photograph, list->orientation, face);
    if (status != SDK_SUCCESS) return status;
  }
  return SDK_SUCCESS;
}
