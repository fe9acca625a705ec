// Stage one through the handle: the first filter, box adjustment and blur
// grading choose the faces of a photograph and the results record lists them
// with their host positions, paste boxes and masks; the blur model sees each
// face's upright luma patch, and the segmentation model runs only for faces
// that overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FaceSamples.h"
#include "GalleryFixture.h"

namespace gallery_test {
namespace {

class StageOneTest : public GalleryTest {
 protected:
  void SetUp() override {
    GalleryTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(initHandle());
  }
};

TEST_F(StageOneTest, AChosenFaceIsListedWithItsHostPositionAndPasteBox) {
  Photograph photograph(1000, 1000, 4000);
  photograph.fillPixels({200, 100, 50, 255});
  HostRequest request(2);
  request.faces[0] = frontalFace(41);
  request.faces[0].rect.w = 2000;  // wider than the filter accepts
  request.faces[1] = frontalFace(42);

  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  EXPECT_EQ(request.in.faceInfoReady, 1);
  const sFaceVRELGalleryOutParam* record = request.results();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, 1);
  ASSERT_NE(record->faces, nullptr);
  const sFaceVRELGalleryOutFace& face = record->faces[0];
  EXPECT_EQ(face.id, 1);  // the host position, not the host's id
  EXPECT_EQ(face.hostId, 42);
  EXPECT_EQ(face.pasteBox.x, 314);
  EXPECT_EQ(face.pasteBox.y, 274);
  EXPECT_EQ(face.pasteBox.w, 374);
  EXPECT_EQ(face.pasteBox.h, 374);
  EXPECT_EQ(face.hasMask, 0);  // a single face is pasted without a mask
  std::vector<uint8_t> unused;
  EXPECT_FALSE(control.lastInput(control.latestSession(vrel_test::kSegmentModel.fileName), 0,
                                 &unused));

  // The blur model ran once, on the face's 512 x 512 luma patch of the
  // uniform colour: (9797 * 200 + 19234 * 100 + 3735 * 50 + 16384) >> 15.
  const int session = control.latestSession(vrel_test::kBlurModel.fileName);
  ASSERT_GT(session, 0);
  std::vector<uint8_t> patch;
  ASSERT_TRUE(control.lastInput(session, 0, &patch));
  ASSERT_EQ(patch.size(), 512u * 512u);
  EXPECT_EQ(std::count(patch.begin(), patch.end(), 124), static_cast<long>(patch.size()));
}

TEST_F(StageOneTest, NoFaceOfFittingSizeGivesAnEmptyRecordAndNoBlurRun) {
  Photograph photograph(1000, 1000, 4000);
  HostRequest request(1);
  request.faces[0] = frontalFace(7);
  request.faces[0].rect = sFaceVRELFaceRect{10, 10, 10, 10};  // far below the smallest share

  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  ASSERT_NE(request.results(), nullptr);
  EXPECT_EQ(request.results()->faceNum, 0);
  EXPECT_EQ(request.results()->faces, nullptr);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(control.latestSession(vrel_test::kBlurModel.fileName), 1);  // loaded, never run
  std::vector<uint8_t> unused;
  EXPECT_FALSE(control.lastInput(1, 0, &unused));
}

TEST_F(StageOneTest, OverlappingFacesAreBothKeptAndEachGetsAMask) {
  Photograph photograph(1000, 1000, 4000);
  photograph.fillPixels({200, 100, 50, 255});
  HostRequest request(2);
  request.faces[0] = frontalFace(1, 400, 500);
  request.faces[1] = frontalFace(2, 600, 500);

  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  const sFaceVRELGalleryOutParam* record = request.results();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, 2);
  const sFaceVRELFaceRect& a = record->faces[0].pasteBox;
  const sFaceVRELFaceRect& b = record->faces[1].pasteBox;
  EXPECT_LT(std::max(a.x + a.w, b.x + b.w) - std::min(a.x, b.x), a.w + b.w);  // they overlap
  // The stand-in's segmentation output is face throughout: each mask is
  // whole in the middle and 0 on its outer ring once softened.
  for (int i = 0; i < 2; ++i) {
    const sFaceVRELGalleryOutFace& face = record->faces[i];
    EXPECT_EQ(face.hasMask, 1) << i;
    EXPECT_EQ(face.mask[128 * kFaceMaskSide + 128], 255) << i;
    EXPECT_EQ(face.mask[0], 0) << i;
  }
  // The segmentation network saw the second face's upright crop of the
  // uniform colour.
  std::vector<uint8_t> crop;
  ASSERT_TRUE(control.lastInput(control.latestSession(vrel_test::kSegmentModel.fileName), 0,
                                &crop));
  ASSERT_EQ(crop.size(), 256u * 256u * 3u);
  EXPECT_EQ(crop[0], 200);
  EXPECT_EQ(crop[1], 100);
  EXPECT_EQ(crop[2], 50);
}

}  // namespace
}  // namespace gallery_test
