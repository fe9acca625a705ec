// The host's description of one photograph for the process entry: the face
// records, the in-param with the capture settings the tool assumes, and the
// param that ties them to the results record. The in-param points at the
// face records and the param at the in-param, so the object stays where it
// was made.
#pragma once

#include <vector>

#include "common/utils/GalleryHostRecords.h"

namespace vrel_restore {

// A well-lit capture: ISO 100 at 1/100 s, no zoom, no mirroring. The
// library's face choice reads these; this light keeps every face of a
// moderate size.
constexpr int kCaptureIso = 100;
constexpr float kCaptureExposureSeconds = 0.01f;
constexpr float kCaptureZoom = 1.0f;

// Camera mode 1 restores a half-size copy, so its patches are pasted at
// twice their size; mode 0 pastes at the photograph's own size.
inline float outputScale(int cameraMode) { return cameraMode == 1 ? 2.0f : 1.0f; }

class GalleryRequest {
 public:
  GalleryRequest(std::vector<sFaceVRELGalleryInFace> faces, int orientation, int cameraMode);
  GalleryRequest(const GalleryRequest&) = delete;
  GalleryRequest& operator=(const GalleryRequest&) = delete;

  sFaceVRELGalleryParam* param() { return &mParam; }
  const sFaceVRELGalleryInParam& in() const { return mIn; }
  sFaceVRELGalleryOutParam* results() const { return mParam.outParam; }
  // After release-memory the results record is gone.
  void forgetResults() { mParam.outParam = nullptr; }

 private:
  std::vector<sFaceVRELGalleryInFace> mFaces;
  sFaceVRELGalleryInParam mIn{};
  sFaceVRELGalleryParam mParam{};
};

}  // namespace vrel_restore
