/*
 * Fills the library's input records for one photograph and links them by pointer, so that the same
 * param can serve repeated process calls.
 */
#include "GalleryRequest.h"

#include <utility>

namespace vrel_restore {

GalleryRequest::GalleryRequest(std::vector<sFaceVRELGalleryInFace> faces, int orientation,
                               int cameraMode)
    : mFaces(std::move(faces)) {
  mIn.faceNum = static_cast<int32_t>(mFaces.size());
  // Points into the member, as the parameter has been moved from; resizing mFaces later could
  // leave this dangling.
  mIn.faces = mFaces.empty() ? nullptr : mFaces.data();
  mIn.orientation = orientation;
  mIn.iso = kCaptureIso;
  mIn.cameraMode = cameraMode;
  mIn.zoomValue = kCaptureZoom;
  mIn.scale = outputScale(cameraMode);
  mIn.exposureTime = kCaptureExposureSeconds;
  // A new photograph: no progress, no results record.
  mIn.processedFaceNum = 0;
  mIn.allFaceProcessed = 0;
  mIn.faceInfoReady = 0;
  mParam.inParam = &mIn;
  mParam.outParam = nullptr;
}

}  // namespace vrel_restore
