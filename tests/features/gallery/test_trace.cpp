// With memory tracing on from the first init (its own process), every traced
// block and object the pipeline takes is given back: uninit's final check
// reports no leak after init and uninit, after photographs in both camera
// modes with their refusals, and after a failed init.
#include <string>

#include "GalleryFixture.h"
#include "MemoryTexts.h"

namespace gallery_test {
namespace {

class GalleryTrace : public GalleryTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GalleryTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kDebugEnableProperty, "1"));
  }

  // The final check of the last uninit found nothing left.
  void expectReleased() {
    EXPECT_TRUE(log.has(tesk::kLogLevelError, tesk::kReleaseOkLine));
    EXPECT_FALSE(log.has(tesk::kLogLevelError, tesk::kLeakLine));
    EXPECT_EQ(control.liveObjects(), 0);
  }
};

TEST_F(GalleryTrace, InitAndUninitTwiceInARowLeaveNothing) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NO_FATAL_FAILURE(initHandle());
    log.clear();
    releaseHandle();
    expectReleased();
  }
}

TEST_F(GalleryTrace, PhotographsAndTheirRefusalsLeaveNothing) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  Photograph output(40, 30, 160, 0, 2);

  // Camera mode 1 with mirroring: the half-size copy, paste by copying.
  HostRequest request;
  request.in.cameraMode = 1;
  request.in.mirrorEnable = 1;
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  EXPECT_EQ(vrelPasteImageGallery(handle, photograph.image(), output.image(), request.results()),
            SDK_SUCCESS);
  finishPhotograph(request);

  // Camera mode 0, then the next photograph's stage one replaces the
  // record without release-memory in between.
  request.in.cameraMode = 0;
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  HostRequest next;
  ASSERT_EQ(process(next, photograph), SDK_SUCCESS);
  EXPECT_EQ(vrelPasteImageGallery(handle, photograph.image(), output.image(), next.results()),
            SDK_SUCCESS);
  finishPhotograph(next);

  // Refusals: no half-size copy, camera mode 2, a slanted orientation, and
  // a photograph without faces.
  Photograph tiny(1, 1, 4);
  next.in.cameraMode = 1;
  EXPECT_EQ(process(next, tiny), SDK_INVALID_ARGUMENT_ERR);
  next.in.cameraMode = 2;
  EXPECT_EQ(process(next, photograph), SDK_PROCESS_ERROR);
  next.in.cameraMode = 0;
  next.in.orientation = 45;
  EXPECT_EQ(process(next, photograph), SDK_INVALID_ARGUMENT_ERR);
  next.in.orientation = 0;
  next.in.faceNum = 0;
  EXPECT_EQ(process(next, photograph), SDK_SUCCESS);
  finishPhotograph(next);

  log.clear();
  releaseHandle();
  expectReleased();
}

TEST_F(GalleryTrace, UninitReleasesAPhotographLeftWithoutReleaseMemory) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  ASSERT_NE(processToEnd(request, photograph), nullptr);
  log.clear();
  releaseHandle();
  expectReleased();
}

TEST_F(GalleryTrace, FailedInitLeavesNothing) {
  void* failed = nullptr;
  EXPECT_EQ(initWithModelMissing(vrel_test::kSegmentModel, &failed), SDK_INIT_ERROR);
  EXPECT_EQ(failed, nullptr);
  log.clear();
  EXPECT_EQ(vrelUninitGallery(nullptr), SDK_SUCCESS);
  expectReleased();
}

}  // namespace
}  // namespace gallery_test
