// A host restoring the one face of a photograph: init, process until every
// chosen face is restored (another thread asks for a cancel meanwhile, so a
// call may stop early and is resumed), paste, release-memory, uninit.
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "ImageOperation.h"  // tesk::setImage
#include "SdkStatus.h"
#include "features/harnVrelFaceGallery.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 600;
constexpr uint32_t kProcessCancel = 2;  // set-param identifier; the value is one byte

// A frontal face as the host's detector reports it: box, eight points (eyes,
// nose tip, mouth corners, outline ends, nose), no angle, nothing occluded.
sFaceVRELGalleryInFace detectedFace() {
  sFaceVRELGalleryInFace face{};
  face.id = 7;
  face.rect = {250, 250, 100, 100};
  const int32_t points[16] = {275, 275, 325, 275, 300, 305, 280, 330,
                              320, 330, 250, 300, 350, 300, 300, 300};
  for (int i = 0; i < 16; ++i) face.landmarks[i] = points[i];
  face.landmarkNum = kHostOcclusionFlagCount;
  return face;
}

// What the camera app calls on another thread, e.g. when the user leaves.
void cancelProcessing(void* handle) {
  uint8_t cancel = 1;
  uint32_t id = kProcessCancel;
  vrelSetParamGallery(handle, &cancel, &id);
}

}  // namespace

int main() {
  void* handle = nullptr;
  if (vrelFaceInitGallery(&handle) != SDK_SUCCESS) return 1;

  std::vector<uint8_t> inPixels(kWidth * kHeight * 4, 100), outPixels(inPixels.size());
  Image input{}, output{};
  tesk::setImage(&input, inPixels.data(), kWidth, kHeight, kWidth * 4, kHeight, kHostRgbaFormat);
  tesk::setImage(&output, outPixels.data(), kWidth, kHeight, kWidth * 4, kHeight, kHostRgbaFormat);

  std::vector<sFaceVRELGalleryInFace> faces = {detectedFace()};
  sFaceVRELGalleryInParam in{};  // progress fields 0: a new photograph
  in.faceNum = static_cast<int32_t>(faces.size());
  in.faces = faces.data();
  in.orientation = 0;            // already upright
  in.cameraMode = 0;             // full size
  in.scale = 1.0f;               // output photograph as large as the input
  in.iso = 100;
  in.exposureTime = 0.01f;
  in.zoomValue = 1.0f;
  sFaceVRELGalleryParam param{&in, nullptr};  // no results record yet

  std::thread canceller(cancelProcessing, handle);
  int status = SDK_SUCCESS;
  int calls = 0;
  while (status == SDK_SUCCESS && in.allFaceProcessed == 0) {
    const int before = in.processedFaceNum;
    status = vrelFaceProcessGallery(handle, &input, &param);
    ++calls;
    // Resume after a cancel or a restored face; a call that did neither met
    // a face it cannot restore.
    if (status == SDK_SUCCESS && in.allFaceProcessed == 0 && in.processedFaceNum == before &&
        param.outParam->processCanceled == 0) {
      status = SDK_PROCESS_ERROR;
    }
  }
  canceller.join();
  if (status == SDK_SUCCESS) status = vrelPasteImageGallery(handle, &input, &output, param.outParam);
  const int chosen = param.outParam != nullptr ? param.outParam->faceNum : 0;
  std::printf("status %d: %d faces detected, %d chosen, %d restored in %d process calls\n",
              status, in.faceNum, chosen, in.processedFaceNum, calls);
  for (int k = 0; status == SDK_SUCCESS && k < chosen; ++k) {
    const sFaceVRELFaceRect& box = param.outParam->faces[k].pasteBox;  // scale 1: output pixels
    const int centre = ((box.y + box.h / 2) * kWidth + box.x + box.w / 2) * 4;
    std::printf("face %d: centre red %d -> %d\n", param.outParam->faces[k].hostId,
                inPixels[centre], outPixels[centre]);
  }

  vrelReleaseMemoryGallery(handle);  // frees the results record and its patches
  param.outParam = nullptr;
  vrelUninitGallery(handle);
  return status == SDK_SUCCESS ? 0 : 1;
}
