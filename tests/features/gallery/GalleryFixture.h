// What the tests of the exported interface share: photographs and the host's
// records as a host lays them out, and a fixture that runs each test against
// the stand-in runtime with the three models installed, every log line
// captured and the process-wide words cleared, and that uninitialises a
// handle the test left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "ImageOperation.h"
#include "LogPrintf.h"
#include "MemoryTexts.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "ZnetStandinControl.h"
#include "android_properties.h"
#include "android_standin.h"
#include "features/harnVrelFaceGallery.h"
#include "features/strategy/VRELFaceGallery.h"
#include "features/support/StandinModels.h"
#include "GalleryLog.h"
#include "support/temp_folder.h"
#include "support/test_bytes.h"

namespace gallery_test {

constexpr ImageFormatType kRgbaFormat = 8;
constexpr ImageFormatType kTwoPlaneFormat = 5;

// Error, warning, information and debug lines; init takes its mask from the
// log-level property, so the fixture sets both.
constexpr int kLogMask = 0x0f;
constexpr char kLogMaskText[] = "15";

inline void setProperty(const char* key, const char* value) {
  ASSERT_EQ(__system_property_set(key, value), 0) << key << "=" << value;
}

// A one-plane RGBA photograph (format 8) over a buffer of its own: `rows`
// rows (0: the height) of `stride` bytes, filled with seeded noise.
class Photograph {
 public:
  Photograph(int width, int height, int stride, int rows = 0, uint32_t seed = 1)
      : mBytes(vrel_test::noise(static_cast<size_t>(stride) * (rows == 0 ? height : rows), seed)) {
    EXPECT_EQ(tesk::setImage(&mImage, mBytes.data(), width, height, stride,
                             rows == 0 ? height : rows, kRgbaFormat),
              SDK_SUCCESS);
  }
  Photograph(const Photograph&) = delete;
  Photograph& operator=(const Photograph&) = delete;

  Image* image() { return &mImage; }
  std::vector<uint8_t>& bytes() { return mBytes; }

  // Plane 0 as a host that fills only the record's width and height and the
  // plane's stride and data leaves it: no width, height, scanline or size.
  void dropPlaneSizes() {
    ImagePlane& plane = mImage.plane[0];
    plane.width = plane.height = plane.scanline = plane.planeSize = 0;
  }

  // Every pixel (four bytes) set to `rgba`; padding keeps its bytes.
  void fillPixels(const uint8_t (&rgba)[4]) {
    for (uint32_t y = 0; y < mImage.height; ++y) {
      for (uint32_t x = 0; x < mImage.width; ++x) {
        std::memcpy(&mBytes[y * mImage.plane[0].stride + 4 * x], rgba, 4);
      }
    }
  }

 private:
  std::vector<uint8_t> mBytes;
  Image mImage{};
};

// The eight points of the first sample face, x0, y0 ... x7, y7: odd values
// and negative ones, whose halves are truncated toward zero.
constexpr int32_t kSampleLandmarks[16] = {201, 101, 151, 99,  175, 150, 121, 200,
                                          231, 199, -3,  7,   9,   -11, 13,  15};

// Host face record k of the sample photograph; record k lies 400 pixels to
// the right of record k - 1.
inline sFaceVRELGalleryInFace sampleFace(int k) {
  sFaceVRELGalleryInFace face{};
  face.id = 11 + k;
  face.rect = sFaceVRELFaceRect{101 + 400 * k, 51, 301, 299};
  for (int i = 0; i < 16; ++i) face.landmarks[i] = kSampleLandmarks[i] + (i % 2 == 0 ? 400 * k : 0);
  face.yaw = 10.5f;
  face.roll = -20.25f;
  face.pitch = 3.5f;
  for (int i = 0; i < kHostOcclusionFlagCount; ++i) face.occlusionFlags[i] = i % 3 == 0 ? 1 : 0;
  face.landmarkNum = kHostOcclusionFlagCount;
  face.reserved = 99;
  face.auxCoord0 = 77;
  face.auxCoord1 = -5;
  return face;
}

// The bytes of a host face record up to its last field (the record has no
// padding before it).
constexpr size_t kHostFaceFieldBytes = offsetof(sFaceVRELGalleryInFace, processed) + 1;

inline bool sameFace(const sFaceVRELGalleryInFace& a, const sFaceVRELGalleryInFace& b) {
  return std::memcmp(&a, &b, kHostFaceFieldBytes) == 0;
}

inline bool sameFaces(const std::vector<sFaceVRELGalleryInFace>& a,
                      const std::vector<sFaceVRELGalleryInFace>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (!sameFace(a[k], b[k])) return false;
  }
  return true;
}

// A host's description of one photograph, as the host contract has it for a
// new photograph: progress zero and no results record. The param names the
// in-param, which names the face records, so the object stays where it is.
struct HostRequest {
  explicit HostRequest(int faceCount = 2) : faces(static_cast<size_t>(faceCount)) {
    in.faces = faces.data();
    in.faceNum = faceCount;
    in.iso = 200;
    in.zoomValue = 1.0f;
    in.scale = 2.0f;
    in.focusROI[0] = 10;
    in.focusROI[1] = 20;
    in.focusROI[2] = 30;
    in.focusROI[3] = 40;
    in.exposureTime = 0.02f;
    param.inParam = &in;
    startOver();
  }
  HostRequest(const HostRequest&) = delete;
  HostRequest& operator=(const HostRequest&) = delete;

  // What the host does before it passes the next photograph in the same
  // records: fresh face records, progress cleared, results pointer dropped.
  void startOver() {
    for (size_t k = 0; k < faces.size(); ++k) faces[k] = sampleFace(static_cast<int>(k));
    in.processedFaceNum = 0;
    in.allFaceProcessed = 0;
    in.faceInfoReady = 0;
    param.outParam = nullptr;
  }

  sFaceVRELGalleryOutParam* results() const { return param.outParam; }

  std::vector<sFaceVRELGalleryInFace> faces;
  sFaceVRELGalleryInParam in{};
  sFaceVRELGalleryParam param{};
};

// The cancel flags and state words, all clear.
inline void clearProcessWords() {
  gl_processCancel.store(0);
  gl_pasteCancel.store(0);
  gl_processState.store(0);
  gl_pasteState.store(0);
}

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.loaded()) << control.loadError();
    control.reset();
    vrel::standin::resetProperties();
    ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kLogLevelProperty, kLogMaskText));
    tesk::LogPrintf::setLogStatus(kLogMask);
    ASSERT_TRUE(models.valid());
    ASSERT_TRUE(vrel_test::installPipelineModels(models));
    clearProcessWords();
  }

  void TearDown() override {
    setProperty(tesk::kBypassProperty, "0");
    releaseHandle();
    EXPECT_EQ(control.liveObjects(), 0);
    control.reset();
  }

  void initHandle() {
    ASSERT_EQ(vrelFaceInitGallery(&handle), SDK_SUCCESS);
    ASSERT_NE(handle, nullptr);
  }

  void releaseHandle() {
    if (handle == nullptr) return;
    EXPECT_EQ(vrelUninitGallery(handle), SDK_SUCCESS);
    handle = nullptr;
  }

  int process(HostRequest& request, Photograph& photograph) {
    return vrelFaceProcessGallery(handle, photograph.image(), &request.param);
  }

  // A photograph processed to its end: its results record, null (and a
  // failure) when the call failed or left none.
  sFaceVRELGalleryOutParam* processToEnd(HostRequest& request, Photograph& photograph) {
    EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
    EXPECT_NE(request.results(), nullptr);
    EXPECT_EQ(gl_outGalleryParam, request.results());
    return request.results();
  }

  // Init of a further handle while one model file is missing from the model
  // folder; the folder is whole again afterwards.
  int initWithModelMissing(const vrel_test::StandinModel& missing, void** further) {
    vrel_test::TempFolder partial;
    EXPECT_TRUE(vrel_test::installPipelineModels(partial, missing.fileName));
    const int status = vrelFaceInitGallery(further);
    EXPECT_TRUE(vrel_test::installPipelineModels(models));
    return status;
  }

  // The host's end of a photograph: release-memory, then the records reset.
  void finishPhotograph(HostRequest& request) {
    EXPECT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
    request.startOver();
  }

  // Runs of a session so far, failed ones included.
  int runsOf(int session) const {
    const std::string head = "RunSession S" + std::to_string(session) + " run=";
    const std::vector<std::string> journal = control.journal();
    return static_cast<int>(std::count_if(
        journal.begin(), journal.end(),
        [&](const std::string& line) { return line.compare(0, head.size(), head) == 0; }));
  }

  GalleryLog log;
  znet_standin::StandinControl control;
  vrel_test::TempFolder models;
  void* handle = nullptr;
};

// A handle initialised with memory tracing on (switched by the debug property
// at init); its uninit at the end runs the final leak check.
class TracedHandleTest : public GalleryTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(GalleryTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(setProperty(tesk::kDebugEnableProperty, "1"));
    ASSERT_NO_FATAL_FAILURE(initHandle());
    ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
  }
};

// A test that starts its own traced handle: at the end the run hook goes, and
// the handle's uninit must report a clean release without leaks.
class LeakCheckedHandleTest : public GalleryTest {
 protected:
  void TearDown() override {
    control.setRunHook({});
    if (handle != nullptr) {
      log.clear();
      releaseHandle();
      EXPECT_TRUE(log.has(tesk::kLogLevelError, tesk::kReleaseOkLine));
      EXPECT_FALSE(log.has(tesk::kLogLevelError, tesk::kLeakLine));
    }
    GalleryTest::TearDown();
  }
};

}  // namespace gallery_test
