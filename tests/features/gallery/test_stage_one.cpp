// Stage one through the handle: the first filter, box adjustment and blur
// grading choose the faces of a photograph and the results record lists them
// with their host positions, paste boxes, fusion alphas and masks; the blur
// model sees each face's upright luma patch, and the segmentation model runs
// only for faces that overlap. A failing blur grading or segmentation fails
// the call and leaves the face lists empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "FaceSamples.h"
#include "GalleryFixture.h"
#include "features/GalleryTexts.h"
#include "features/blurdetect/BlurDetectTexts.h"
#include "features/faceseg/FaceSegTexts.h"
#include "features/strategy/SegmentMasksTexts.h"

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

// ---- fusion alpha -------------------------------------------------------------

// The blur model's nine class bytes set the faces' blur level; the results
// record carries each face's fusion alpha as the blur-level filter left it:
// 1 for a sharp face in this light, the graded value of a face above level
// 500.
struct AlphaCase {
  const char* name;
  const char* blurClasses;  // output 0 of the blur model
  float alpha;
};

void PrintTo(const AlphaCase& c, std::ostream* out) { *out << c.name; }

class StageOneAlphaTest : public GalleryTest, public ::testing::WithParamInterface<AlphaCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GalleryTest::SetUp());
    vrel_test::writeModel(models, vrel_test::kBlurModel.fileName,
                          std::string("input 0 262144\noutput 0 9 pattern ") +
                              GetParam().blurClasses +
                              "\noutput 1 1 pattern 0\noutput 2 5 pattern 0\n"
                              "output 3 1 pattern 0\n");
    ASSERT_NO_FATAL_FAILURE(initHandle());
  }
};

TEST_P(StageOneAlphaTest, EachResultFaceCarriesItsFusionAlpha) {
  const AlphaCase& c = GetParam();
  Photograph photograph(600, 600, 2400);
  HostRequest request(2);
  request.faces[0] = frontalFace(1, 150, 300, 4);
  request.faces[1] = frontalFace(2, 450, 300, 4);
  request.in.scale = 1.0f;

  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  const sFaceVRELGalleryOutParam* record = request.results();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, 2);
  const sFaceInfo& chosen = static_cast<const VRELFaceGallery*>(handle)->faceInfo();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(record->faces[i].alpha, c.alpha);
    EXPECT_EQ(record->faces[i].alpha, chosen.faces[i].alpha);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BlurClasses, StageOneAlphaTest,
    ::testing::Values(AlphaCase{"Sharp", "0", 1.0f},
                      // Classes 5 and 6 alone, the latter ahead by 2: level 559,
                      // 0.5 - 59 / 600.
                      AlphaCase{"Blurry", "0 0 0 0 0 200 202 0 0", 0.40166667f},
                      // Class 8 alone: level 800, held to the least alpha.
                      AlphaCase{"Blurriest", "0 0 0 0 0 0 0 0 255", 0.3f}),
    [](const ::testing::TestParamInfo<AlphaCase>& info) { return std::string(info.param.name); });

// ---- failures -----------------------------------------------------------------

// Two overlapping faces, so that both blur grading and segmentation run. When
// either network fails, the call returns its status with the stage's line, no
// results record is made, the photograph stays before stage one and both
// face lists are emptied; the host's retry fails the same way from empty
// lists, and uninit's final check finds nothing left.
struct StageFailure {
  const char* name;
  const vrel_test::StandinModel& failing;  // the model whose runs fail
  std::string body;
  std::vector<std::string> errors;  // the call's error lines
};

void PrintTo(const StageFailure& c, std::ostream* out) { *out << c.name; }

std::vector<StageFailure> stageFailures() {
  using vrel_test::formatText;
  const std::string failed = formatText(vrel::kProcessFailedFormat, "SDK_PROCESS_ERROR");
  return {
      {"BlurGradingOfTheSecondFace", vrel_test::kBlurModel,
       std::string(vrel_test::kBlurModel.body) + "fail run 2 7\n",
       {vrel::blurdetect::kRunFailedLine,
        formatText(vrel::kBlurDetectFailedFormat, "SDK_PROCESS_ERROR"), failed}},
      {"Segmentation", vrel_test::kSegmentModel, vrel_test::segmentFailingBody(0, 1, 7),
       {vrel::faceseg::kRunFailedLine,
        formatText(vrel::segmentmasks::kNetworkFailedFormat, "SDK_PROCESS_ERROR"),
        formatText(vrel::kSegmentFailedFormat, "SDK_PROCESS_ERROR"), failed}},
  };
}

class StageOneFailure : public LeakCheckedHandleTest,
                        public ::testing::WithParamInterface<StageFailure> {};

TEST_P(StageOneFailure, FailsTheCallAndEmptiesTheFaceLists) {
  const StageFailure& c = GetParam();
  vrel_test::writeModel(models, c.failing.fileName, c.body);
  ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kDebugEnableProperty, "1"));
  ASSERT_NO_FATAL_FAILURE(initHandle());
  ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
  tesk::LogPrintf::setLogStatus(kLogMask);
  const auto* gallery = static_cast<const VRELFaceGallery*>(handle);
  const int restoreSession = control.latestSession(vrel_test::kRestoreModel.fileName);
  Photograph photograph(600, 600, 2400);
  HostRequest request(2);
  request.faces[0] = frontalFace(1, 240, 300, 6);
  request.faces[1] = frontalFace(2, 360, 300, 6);

  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    log.clear();
    EXPECT_EQ(process(request, photograph), SDK_PROCESS_ERROR);
    // The entry's timer line at ERROR level (tracing is on) follows them.
    std::vector<std::string> errors = log.messages(tesk::kLogLevelError);
    errors.resize(std::min(errors.size(), c.errors.size()));
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(gl_processState.load(), SDK_PROCESS_ERROR);
    EXPECT_EQ(request.results(), nullptr);
    EXPECT_EQ(gl_outGalleryParam, nullptr);
    EXPECT_EQ(request.in.faceInfoReady, 0);
    EXPECT_EQ(request.in.allFaceProcessed, 0);
    EXPECT_EQ(gallery->subFaceInfo().faceNum, 0);
    EXPECT_EQ(gallery->faceInfo().faceNum, 0);
  }
  EXPECT_GT(runsOf(control.latestSession(c.failing.fileName)), 0);
  EXPECT_EQ(runsOf(restoreSession), 0);
}

INSTANTIATE_TEST_SUITE_P(Networks, StageOneFailure, ::testing::ValuesIn(stageFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gallery_test
