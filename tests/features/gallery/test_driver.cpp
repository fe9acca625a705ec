// The processing driver as the host reaches it through the process entry: the
// checks before any work, stage one's results record, the resume of a
// photograph, release-memory between photographs, and camera mode 1's
// half-size copy with the face records brought to its scale once per
// photograph. The fixture's photograph has no face that stage one selects, so
// every photograph that gets that far ends with an empty results record and
// every face counted done.
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "features/GalleryTexts.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;
using Messages = std::vector<std::string>;

void* const kNull = nullptr;

std::string statusName(int status) { return statusToString(status); }

// What a call left in the host's results pointer.
enum class Results { None, Empty };

struct DriverCheck {
  const char* name;
  int faceNum;
  bool withFaces;
  int cameraMode;
  int orientation;
  uint8_t allFaceProcessed;
  int expected;
  Results results;
};

class GalleryDriverChecks : public GalleryTest,
                            public ::testing::WithParamInterface<DriverCheck> {};

// The message each check writes, or for a photograph that passes them all the
// driver's closing line.
std::string driverLine(const DriverCheck& c, const HostRequest& request, const char** level) {
  if (c.faceNum < 1 || !c.withFaces) {
    *level = tesk::kLogLevelInfo;
    return formatText(vrel::kNoFaceFormat, c.faceNum, static_cast<void*>(request.in.faces));
  }
  if (c.allFaceProcessed != 0) {
    *level = tesk::kLogLevelInfo;
    return formatText(vrel::kAllDoneFormat, c.allFaceProcessed);
  }
  if (static_cast<unsigned>(c.cameraMode) >= 2) {
    *level = tesk::kLogLevelError;
    return formatText(vrel::kUnsupportedCameraModeFormat, c.cameraMode);
  }
  if (c.expected != SDK_SUCCESS) {
    *level = tesk::kLogLevelError;
    return formatText(vrel::kWrongOrientationFormat, c.orientation);
  }
  *level = tesk::kLogLevelInfo;
  return formatText(vrel::kProcessExitFormat, 0);
}

TEST_P(GalleryDriverChecks, ReturnsWithItsStatusAndLine) {
  const DriverCheck& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  request.in.faceNum = c.faceNum;
  if (!c.withFaces) request.in.faces = nullptr;
  request.in.cameraMode = c.cameraMode;
  request.in.orientation = c.orientation;
  request.in.allFaceProcessed = c.allFaceProcessed;
  const std::vector<sFaceVRELGalleryInFace> facesBefore = request.faces;
  log.clear();
  EXPECT_EQ(process(request, photograph), c.expected);

  const char* level = nullptr;
  const std::string line = driverLine(c, request, &level);
  EXPECT_TRUE(log.has(level, line)) << line;
  // The driver's two description lines come before every check but the
  // in-param's.
  EXPECT_EQ(log.countReading(vrel::kProcessPhotographFormat), 1u);
  EXPECT_EQ(log.countReading(vrel::kProcessInParamFormat), 1u);
  if (c.expected != SDK_SUCCESS) {
    EXPECT_TRUE(log.has(tesk::kLogLevelError,
                        formatText(vrel::kProcessFailedFormat, statusName(c.expected).c_str())));
  }
  if (c.cameraMode != 1) {
    EXPECT_TRUE(sameFaces(request.faces, facesBefore));
  }

  if (c.results == Results::None) {
    EXPECT_EQ(request.results(), nullptr);
    EXPECT_EQ(gl_outGalleryParam, nullptr);
  } else {
    ASSERT_NE(request.results(), nullptr);
    EXPECT_EQ(gl_outGalleryParam, request.results());
    EXPECT_EQ(request.results()->faceNum, 0);
    EXPECT_EQ(request.results()->faces, nullptr);
  }
  EXPECT_EQ(gl_processState.load(), SDK_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GalleryDriverChecks,
    ::testing::Values(
        DriverCheck{"NoFace", 0, true, 0, 0, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"NegativeFaceCount", -1, true, 0, 0, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"FacesNull", 2, false, 0, 0, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"FacesNullCameraModeOne", 2, false, 1, 0, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"NoFaceBeforeOrientation", 0, true, 0, 45, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"AllDone", 2, true, 0, 0, 1, SDK_SUCCESS, Results::None},
        DriverCheck{"AllDoneBeforeCameraMode", 2, true, 2, 0, 1, SDK_SUCCESS, Results::None},
        DriverCheck{"AllDoneBeforeOrientation", 2, true, 0, 45, 1, SDK_SUCCESS, Results::None},
        DriverCheck{"CameraModeTwo", 2, true, 2, 0, 0, SDK_PROCESS_ERROR, Results::None},
        DriverCheck{"CameraModeThree", 2, true, 3, 0, 0, SDK_PROCESS_ERROR, Results::None},
        DriverCheck{"CameraModeNegative", 2, true, -1, 0, 0, SDK_PROCESS_ERROR, Results::None},
        DriverCheck{"CameraModeBeforeOrientation", 2, true, 2, 45, 0, SDK_PROCESS_ERROR,
                    Results::None},
        DriverCheck{"Orientation45", 2, true, 0, 45, 0, SDK_INVALID_ARGUMENT_ERR, Results::None},
        DriverCheck{"OrientationNegative90", 2, true, 0, -90, 0, SDK_INVALID_ARGUMENT_ERR,
                    Results::None},
        DriverCheck{"Orientation360", 2, true, 0, 360, 0, SDK_INVALID_ARGUMENT_ERR,
                    Results::None},
        DriverCheck{"Orientation0", 2, true, 0, 0, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"Orientation90", 2, true, 0, 90, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"Orientation180", 2, true, 0, 180, 0, SDK_SUCCESS, Results::Empty},
        DriverCheck{"Orientation270", 2, true, 1, 270, 0, SDK_SUCCESS, Results::Empty}),
    [](const ::testing::TestParamInfo<DriverCheck>& info) { return std::string(info.param.name); });

TEST_F(GalleryTest, ProcessWithoutInParamIsRefusedByTheDriver) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  sFaceVRELGalleryParam param{};
  gl_processCancel.store(1);
  log.clear();
  EXPECT_EQ(vrelFaceProcessGallery(handle, photograph.image(), &param), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(log.messages(tesk::kLogLevelError),
            (Messages{formatText(vrel::kNullInParamFormat, static_cast<void*>(&param)),
                      formatText(vrel::kProcessFailedFormat,
                                 statusName(SDK_INVALID_ARGUMENT_ERR).c_str())}));
  EXPECT_EQ(gl_processState.load(), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(gl_processCancel.load(), 0);
  EXPECT_EQ(param.outParam, nullptr);
}

// ---- stage one and the results record ------------------------------------------

TEST_F(GalleryTest, PhotographEndsWithAFreshEmptyResultsRecordAndEveryFaceDone) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  request.in.scale = 1.5f;
  request.in.orientation = 90;
  // A host that left its own record in the param and progress from before:
  // the library makes its own record and starts the photograph afresh.
  sFaceVRELGalleryOutParam hostRecord{};
  hostRecord.faceNum = 3;
  hostRecord.processCanceled = 1;
  const sFaceVRELGalleryOutParam hostRecordBefore = hostRecord;
  request.param.outParam = &hostRecord;
  request.in.processedFaceNum = 2;
  const std::vector<sFaceVRELGalleryInFace> facesBefore = request.faces;
  gl_processCancel.store(1);  // a request left from before: cleared by the call
  log.clear();
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);

  const sFaceVRELGalleryOutParam* record = request.results();
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record, &hostRecord);
  EXPECT_EQ(std::memcmp(&hostRecord, &hostRecordBefore, sizeof(hostRecord)), 0);
  EXPECT_EQ(gl_outGalleryParam, record);
  EXPECT_EQ(record->faceNum, 0);
  EXPECT_EQ(record->faces, nullptr);
  EXPECT_EQ(record->cameraMode, 0);
  EXPECT_EQ(record->scale, 1.5f);
  EXPECT_EQ(record->FaceIndexPasted, 0);
  EXPECT_EQ(record->allFacePasted, 0);
  EXPECT_EQ(record->processCanceled, 0);

  EXPECT_EQ(request.in.faceInfoReady, 1);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(request.in.processedFaceNum, 0);
  EXPECT_TRUE(sameFaces(request.faces, facesBefore));
  EXPECT_EQ(gl_processCancel.load(), 0);
  EXPECT_EQ(gl_processState.load(), SDK_SUCCESS);

  // The processing record took the photograph's mode and scale, and its
  // work buffers are given back at the end of the call.
  EXPECT_EQ(gl_procParam[0].scale, 1.5f);
  EXPECT_EQ(gl_procParam[0].cameraMode, 0);
  EXPECT_EQ(gl_procParam[0].mModelInput, nullptr);
  EXPECT_EQ(gl_procParam[0].mModelOutput, nullptr);
  EXPECT_EQ(gl_procParam[0].mCropRGBU8, nullptr);
  EXPECT_EQ(gl_procParam[0].mWarpRGBU8, nullptr);

  const auto* gallery = static_cast<const VRELFaceGallery*>(handle);
  EXPECT_EQ(gallery->faceInfo().faceNum, 0);
  EXPECT_EQ(gallery->subFaceInfo().faceNum, 0);
  EXPECT_EQ(gallery->subFaceInfo().orientation, 90);
  EXPECT_EQ(gallery->subFaceInfo().iso, request.in.iso);

  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kAfterFirstFilterFormat, 0)));
  EXPECT_TRUE(log.has(tesk::kLogLevelDebug, formatText(vrel::kAfterBlurFilterFormat, 0)));
  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kProcessExitFormat, 0)));
  EXPECT_TRUE(log.messages(tesk::kLogLevelError).empty());

  // A call on the finished photograph returns at once.
  log.clear();
  EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
  EXPECT_EQ(request.results(), record);
  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kAllDoneFormat, 1)));
  EXPECT_EQ(log.countReading(vrel::kAfterFirstFilterFormat), 0u);
}

TEST_F(GalleryTest, PasteOfAnEmptyResultsRecordCopiesThePhotograph) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  Photograph output(40, 30, 160, 0, 2);
  log.clear();
  EXPECT_EQ(vrelPasteImageGallery(handle, photograph.image(), output.image(), request.results()),
            SDK_SUCCESS);
  EXPECT_EQ(output.bytes(), photograph.bytes());
  EXPECT_TRUE(log.has(tesk::kLogLevelDebug, formatText(vrel::kPasteNoFaceFormat, 0, kNull)));
  EXPECT_TRUE(log.messages(tesk::kLogLevelError).empty());
}

TEST_F(GalleryTest, ReleaseMemoryFreesTheResultsBetweenTwoPhotographs) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  ASSERT_NE(processToEnd(request, photograph), nullptr);
  EXPECT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
  EXPECT_EQ(gl_outGalleryParam, nullptr);
  const auto* gallery = static_cast<const VRELFaceGallery*>(handle);
  EXPECT_EQ(gallery->faceInfo().faceNum, 0);
  EXPECT_EQ(gallery->subFaceInfo().faceNum, 0);

  request.startOver();
  request.in.cameraMode = 1;
  ASSERT_NE(processToEnd(request, photograph), nullptr);
  EXPECT_EQ(request.results()->cameraMode, 1);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
  EXPECT_EQ(gl_outGalleryParam, nullptr);
}

// ---- resume -------------------------------------------------------------------

// A photograph whose stage one is done and whose faces are not all restored:
// what the host holds after a cancelled call.
class GalleryResume : public GalleryTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GalleryTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(initHandle());
    current = processToEnd(request, photograph);
    ASSERT_NE(current, nullptr);
    request.in.allFaceProcessed = 0;
    current->processCanceled = 1;
  }

  // The resume is refused with its line; the current record stays.
  void expectRefused(const sFaceVRELGalleryOutParam* named) {
    log.clear();
    EXPECT_EQ(process(request, photograph), SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(log.messages(tesk::kLogLevelError),
              (Messages{formatText(vrel::kResultsMismatchFormat,
                                   static_cast<const void*>(named),
                                   static_cast<void*>(gl_outGalleryParam)),
                        formatText(vrel::kProcessFailedFormat,
                                   statusName(SDK_INVALID_ARGUMENT_ERR).c_str())}));
    EXPECT_EQ(request.in.allFaceProcessed, 0);
  }

  Photograph photograph{40, 30, 160};
  HostRequest request;
  sFaceVRELGalleryOutParam* current = nullptr;
};

TEST_F(GalleryResume, WithTheCurrentRecordSkipsStageOneAndClearsTheCancelMark) {
  log.clear();
  EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
  EXPECT_EQ(request.results(), current);
  EXPECT_EQ(gl_outGalleryParam, current);
  EXPECT_EQ(current->processCanceled, 0);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(log.countReading(vrel::kAfterFirstFilterFormat), 0u);
  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kProcessExitFormat, 0)));
}

TEST_F(GalleryResume, WithoutAResultsRecordIsRefused) {
  request.param.outParam = nullptr;
  expectRefused(nullptr);
  EXPECT_EQ(gl_outGalleryParam, current);
  EXPECT_EQ(current->processCanceled, 1);
}

TEST_F(GalleryResume, WithAnotherRecordIsRefusedAndLeavesItUntouched) {
  sFaceVRELGalleryOutParam other{};
  other.faceNum = 2;
  other.processCanceled = 1;
  const sFaceVRELGalleryOutParam otherBefore = other;
  request.param.outParam = &other;
  expectRefused(&other);
  EXPECT_EQ(std::memcmp(&other, &otherBefore, sizeof(other)), 0);
  EXPECT_EQ(gl_outGalleryParam, current);
}

TEST_F(GalleryResume, AfterReleaseMemoryWithTheStalePointerIsRefused) {
  ASSERT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
  ASSERT_EQ(gl_outGalleryParam, nullptr);
  expectRefused(request.results());
  EXPECT_EQ(gl_outGalleryParam, nullptr);
}

// ---- camera modes ---------------------------------------------------------------

// The first sample face brought to the half-size copy: every coordinate
// halved toward zero, and with mirroring the left and right points traded,
// yaw and roll negated.
sFaceVRELGalleryInFace halvedSampleFace(bool mirrored) {
  sFaceVRELGalleryInFace face = sampleFace(0);
  face.rect = sFaceVRELFaceRect{50, 25, 150, 149};
  const int32_t halved[16] = {100, 50, 75, 49, 87, 75, 60, 100, 115, 99, -1, 3, 4, -5, 6, 7};
  const int32_t mirroredPoints[16] = {75, 49, 100, 50, 87, 75, 115, 99, 60, 100, 4, -5, -1, 3, 6, 7};
  std::memcpy(face.landmarks, mirrored ? mirroredPoints : halved, sizeof(face.landmarks));
  if (mirrored) {
    face.yaw = -10.5f;
    face.roll = 20.25f;
  }
  face.auxCoord0 = 38;
  face.auxCoord1 = -2;
  return face;
}

void expectHalved(const HostRequest& request, bool mirrored) {
  EXPECT_TRUE(sameFace(request.faces[0], halvedSampleFace(mirrored)));
  const sFaceVRELFaceRect& second = request.faces[1].rect;
  EXPECT_EQ(second.x, 250);
  EXPECT_EQ(second.y, 25);
  EXPECT_EQ(second.w, 150);
  EXPECT_EQ(second.h, 149);
}

// The sizes of the photograph the driver worked on, from its description line.
std::vector<std::string> processedSizes(const GalleryLog& log) {
  std::vector<std::string> fields;
  EXPECT_TRUE(log.lastFields(vrel::kProcessPhotographFormat, &fields));
  // Version, data pointer, width, height, stride, scanline, plane 0 size; the
  // rest is left out.
  if (fields.size() < 7) return {};
  return std::vector<std::string>(fields.begin() + 2, fields.begin() + 7);
}

class GalleryHalving : public GalleryTest, public ::testing::WithParamInterface<int> {};

TEST_P(GalleryHalving, FaceRecordsAreHalvedOncePerPhotograph) {
  const int mirrorEnable = GetParam();
  const bool mirrored = mirrorEnable == 1;
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  request.in.cameraMode = 1;
  request.in.mirrorEnable = mirrorEnable;
  log.clear();
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  expectHalved(request, mirrored);
  EXPECT_EQ(processedSizes(log), (std::vector<std::string>{"20", "15", "80", "15", "1200"}));
  ASSERT_NE(request.results(), nullptr);
  EXPECT_EQ(request.results()->cameraMode, 1);

  // A later call with the same param, finished or resumed, finds the
  // records as the first call left them.
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  expectHalved(request, mirrored);
  request.in.allFaceProcessed = 0;
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  expectHalved(request, mirrored);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
}

INSTANTIATE_TEST_SUITE_P(MirrorEnable, GalleryHalving, ::testing::Values(0, 1, 2));

// The host's next photograph in the same records is halved afresh once the
// previous one was released: by release-memory, or by uninit and a new init.
TEST_F(GalleryTest, NextPhotographInTheSameRecordsIsHalvedAgain) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  HostRequest request;
  request.in.cameraMode = 1;
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  expectHalved(request, false);

  finishPhotograph(request);
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  expectHalved(request, false);

  request.startOver();
  releaseHandle();
  ASSERT_NO_FATAL_FAILURE(initHandle());
  ASSERT_EQ(process(request, photograph), SDK_SUCCESS);
  expectHalved(request, false);
}

TEST_F(GalleryTest, CameraModesZeroAndTwoLeaveTheFaceRecordsAlone) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  for (int cameraMode : {0, 2}) {
    SCOPED_TRACE(cameraMode);
    HostRequest request;
    request.in.cameraMode = cameraMode;
    request.in.mirrorEnable = 1;
    const std::vector<sFaceVRELGalleryInFace> facesBefore = request.faces;
    log.clear();
    EXPECT_EQ(process(request, photograph), cameraMode == 0 ? SDK_SUCCESS : SDK_PROCESS_ERROR);
    EXPECT_TRUE(sameFaces(request.faces, facesBefore));
    // The driver saw the photograph itself.
    EXPECT_EQ(processedSizes(log), (std::vector<std::string>{"40", "30", "160", "30", "4800"}));
    ASSERT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
  }
}

// The half-size copy is laid out with the halved stride and scanline, but it
// holds at least the rows the resize writes into it: a plane that claims
// fewer rows allocated than the photograph has (scanline 2 of 200), or none
// at all, still gets a copy of 100 rows of 400 bytes.
TEST_F(GalleryTest, HalfSizeCopyHoldsEveryRowItReceives) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  struct ScanlineCase {
    const char* name;
    uint32_t scanline;
    bool planeSizes;  // false: plane width, height, scanline and size all 0
    std::vector<std::string> copy;  // width, height, stride, scanline, size
  };
  const ScanlineCase cases[] = {
      {"scanline 2", 2, true, {"100", "100", "400", "100", "40000"}},
      {"scanline 0", 0, true, {"100", "100", "400", "100", "40000"}},
      {"no plane sizes", 0, false, {"100", "100", "400", "100", "40000"}},
      {"spare rows", 240, true, {"100", "100", "400", "120", "48000"}},
  };
  for (const ScanlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Photograph photograph(200, 200, 800, 240);
    if (!c.planeSizes) photograph.dropPlaneSizes();
    photograph.image()->plane[0].scanline = c.scanline;
    HostRequest request;
    request.in.cameraMode = 1;
    log.clear();
    EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
    EXPECT_EQ(processedSizes(log), c.copy);
    finishPhotograph(request);
  }
}

// Too small to halve, or a plane a row short of the photograph's height
// (the copy would read past the host's buffer).
TEST_F(GalleryTest, PhotographWithoutAHalfSizeCopyIsRefused) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  struct Size {
    int width, height, rows;
  };
  for (const Size size : {Size{1, 1, 1}, Size{1, 30, 30}, Size{40, 1, 1}, Size{40, 30, 29}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " in " +
                 std::to_string(size.rows) + " rows");
    Photograph photograph(size.width, size.height, 4 * size.width, size.rows);
    HostRequest request;
    request.in.cameraMode = 1;
    const std::vector<sFaceVRELGalleryInFace> facesBefore = request.faces;
    log.clear();
    EXPECT_EQ(process(request, photograph), SDK_INVALID_ARGUMENT_ERR);
    EXPECT_EQ(log.messages(tesk::kLogLevelError),
              Messages{formatText(vrel::kHalfSizeCopyFailedFormat,
                                  statusName(SDK_INVALID_ARGUMENT_ERR).c_str())});
    EXPECT_EQ(log.countReading(vrel::kProcessInParamFormat), 0u);
    EXPECT_TRUE(sameFaces(request.faces, facesBefore));
    EXPECT_EQ(request.results(), nullptr);
  }
}

}  // namespace
}  // namespace gallery_test
