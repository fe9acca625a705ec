// The handle's life: init loads the three networks and uninit gives every
// runtime object back; a set handle variable is left alone; a failed init
// leaves nothing behind, not even a null variable's worth of change, and does
// not reach into another handle's photograph.
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "features/GalleryTexts.h"

namespace gallery_test {
namespace {

using Messages = std::vector<std::string>;

// The text of a one-argument format before its conversion.
std::string prefixOf(const char* format) {
  const std::string text(format);
  return text.substr(0, text.find('%'));
}

bool anyStartsWith(const Messages& messages, const std::string& prefix) {
  for (const std::string& message : messages) {
    if (message.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST_F(GalleryTest, InitLoadsTheThreeNetworksAndUninitReleasesThemTwiceInARow) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    control.reset();
    ASSERT_NO_FATAL_FAILURE(initHandle());
    EXPECT_GT(control.liveObjects(), 0);
    for (const vrel_test::StandinModel& model : vrel_test::kPipelineModels) {
      EXPECT_NE(control.latestSession(model.fileName), 0) << model.fileName;
    }
    EXPECT_EQ(vrelUninitGallery(handle), SDK_SUCCESS);
    handle = nullptr;
    EXPECT_EQ(control.liveObjects(), 0);
  }
}

TEST_F(GalleryTest, SecondInitWithASetHandleVariableLeavesIt) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  void* const first = handle;
  const size_t journalBefore = control.journal().size();
  log.clear();
  EXPECT_EQ(vrelFaceInitGallery(&handle), SDK_SUCCESS);
  EXPECT_EQ(handle, first);
  EXPECT_EQ(log.messages(tesk::kLogLevelDebug), Messages{vrel::kAlreadyInitialized});
  EXPECT_TRUE(log.messages(tesk::kLogLevelError).empty());
  // No runtime call: nothing was loaded again.
  EXPECT_EQ(control.journal().size(), journalBefore);
}

TEST_F(GalleryTest, InitWithoutAHandleAddressIsRefused) {
  log.clear();
  EXPECT_EQ(vrelFaceInitGallery(nullptr), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(log.messages(tesk::kLogLevelError), Messages{vrel::kNullHandleAddress});
  EXPECT_TRUE(control.journal().empty());
}

struct MissingModel {
  const vrel_test::StandinModel& model;
  const char* failureFormat;  // the handle's line for that network
};

TEST_F(GalleryTest, InitWithAMissingModelFailsAndReleasesEverything) {
  const MissingModel cases[] = {
      {vrel_test::kBlurModel, vrel::kBlurDetectInitFailedFormat},
      {vrel_test::kSegmentModel, vrel::kFaceSegInitFailedFormat},
      {vrel_test::kRestoreModel, vrel::kGfpganInitFailedFormat},
  };
  for (const MissingModel& c : cases) {
    SCOPED_TRACE(c.model.fileName);
    control.reset();
    log.clear();
    void* failed = nullptr;
    EXPECT_EQ(initWithModelMissing(c.model, &failed), SDK_INIT_ERROR);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(control.liveObjects(), 0);
    const Messages errors = log.messages(tesk::kLogLevelError);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), vrel::kInitFailed);
    EXPECT_TRUE(anyStartsWith(errors, prefixOf(c.failureFormat)));
  }
}

TEST_F(GalleryTest, FailedInitOfASecondHandleKeepsTheFirstHandlesResults) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  sFaceVRELGalleryOutParam* const record = processToEnd(request, photograph);
  ASSERT_NE(record, nullptr);

  void* second = nullptr;
  EXPECT_EQ(initWithModelMissing(vrel_test::kRestoreModel, &second), SDK_INIT_ERROR);
  EXPECT_EQ(second, nullptr);

  // The record is still current and whole: the first handle pastes it.
  EXPECT_EQ(gl_outGalleryParam, record);
  EXPECT_EQ(record->faceNum, 0);
  Photograph output(40, 30, 160, 0, 2);
  EXPECT_EQ(vrelPasteImageGallery(handle, photograph.image(), output.image(), record),
            SDK_SUCCESS);
  EXPECT_EQ(output.bytes(), photograph.bytes());
  EXPECT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
  EXPECT_EQ(gl_outGalleryParam, nullptr);
}

TEST_F(GalleryTest, ReleaseMemoryOfEitherHandleReleasesTheCurrentResults) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  void* second = nullptr;
  ASSERT_EQ(vrelFaceInitGallery(&second), SDK_SUCCESS);
  ASSERT_NE(second, nullptr);
  Photograph photograph(40, 30, 160);
  HostRequest request;
  ASSERT_NE(processToEnd(request, photograph), nullptr);
  EXPECT_EQ(vrelReleaseMemoryGallery(second), SDK_SUCCESS);
  EXPECT_EQ(gl_outGalleryParam, nullptr);
  EXPECT_EQ(vrelUninitGallery(second), SDK_SUCCESS);
}

}  // namespace
}  // namespace gallery_test
