/*
 * Builds a case's host face records from the layout rows that bear its name, in row order, each
 * face made upright and then turned into the stored photograph.
 */
#include "pipeline_bench_cases.h"

#include "features/gallery/FaceSamples.h"

namespace pipeline_bench {

std::vector<sFaceVRELGalleryInFace> facesOf(const std::string& caseName) {
  const PhotographSetting& setting = settingOf(caseName);
  std::vector<sFaceVRELGalleryInFace> faces;
  for (const FacePlace& place : kFaceLayout) {
    if (caseName != place.caseName) continue;
    // Numbered by position in the case: faces_4 gets 100 to 103.
    const int32_t hostId = 100 + static_cast<int32_t>(faces.size());
    const sFaceVRELGalleryInFace upright = gallery_test::rolledFace(
        hostId, place.centreX, place.centreY, place.hundredths, place.roll);
    faces.push_back(
        gallery_test::turnedFace(upright, setting.orientation, setting.width, setting.height));
  }
  return faces;
}

}  // namespace pipeline_bench
