#include "pipeline_bench_cases.h"

#include "features/gallery/FaceSamples.h"

namespace pipeline_bench {

std::vector<sFaceVRELGalleryInFace> facesOf(const std::string& caseName) {
  std::vector<sFaceVRELGalleryInFace> faces;
  for (const FacePlace& place : kFaceLayout) {
    if (caseName != place.caseName) continue;
    const int32_t hostId = 100 + static_cast<int32_t>(faces.size());
    faces.push_back(gallery_test::frontalFace(hostId, place.centreX, place.centreY, place.tenths));
  }
  return faces;
}

}  // namespace pipeline_bench
