/*
 * Takes one photograph through the gallery entries, a stage at a time, and checks what each stage
 * left in the host's records. The constructor ties images, faces and parameter records together;
 * run() makes the stage's library call, and problemAfter() reads what it wrote. Stage one and
 * stage two are the same process call, told apart only by a file-wide flag that the run hook
 * reads. Stages have to run in the case's order, because later ones use the handle from init and
 * the results record from stage one.
 */
#include "photograph_cycle.h"

#include <cstring>

#include "ImageOperation.h"
#include "SdkStatus.h"
#include "common/utils/VrelFaceUtil.h"
#include "features/HalfSizePhotograph.h"
#include "features/harnVrelFaceGallery.h"
#include "features/strategy/VRELFaceGallery.h"
#include "features/support/StandinModels.h"

namespace pipeline_bench {
namespace {

// Raised while stage one runs: the hook then asks the driver to stop before
// its first face.
bool gCancelArmed = false;

// Seeded noise, eight bytes at a time (xorshift64).
void fillNoise(std::vector<uint8_t>& bytes) {
  // xorshift needs a non-zero state, as zero would stay zero; the fixed seed makes the noise the
  // same in each run.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(&bytes[i], &state, 8);
  }
}

// Packed rows of four-byte pixels.
size_t photographBytes(const PhotographSetting& setting) {
  // The cast comes first so that the whole product is formed in size_t: 4 x 4032 x 3024 gives
  // 48771072 bytes.
  return static_cast<size_t>(4) * setting.width * setting.height;
}

void describe(Image* image, std::vector<uint8_t>& bytes, const PhotographSetting& setting) {
  tesk::setImage(image, bytes.data(), setting.width, setting.height, 4 * setting.width,
                 setting.height, kHostRgbaFormat);
}

std::string countProblem(const char* what, int actual, int expected) {
  if (actual == expected) return "";
  return std::string(what) + " " + std::to_string(actual) + ", expected " +
         std::to_string(expected);
}

}  // namespace

bool installModels(const vrel_test::TempFolder& folder) {
  return folder.valid() && vrel_test::installPipelineModels(folder);
}

void installRunHook(znet_standin::StandinControl& control) {
  control.setRunHook([](int, int) {
    if (gCancelArmed) gl_processCancel.store(1);
  });
}

// The buffers are sized from mSetting, so mSetting has to stay declared ahead of them in the
// class. It refers to a row of the constant table, which outlives the cycle.
PhotographCycle::PhotographCycle(const std::string& caseName)
    : mCaseName(caseName),
      mSetting(settingOf(caseName)),
      mInputBytes(photographBytes(mSetting)),
      mOutputBytes(photographBytes(mSetting)) {
  fillNoise(mInputBytes);
  describe(&mInput, mInputBytes, mSetting);
  describe(&mOutput, mOutputBytes, mSetting);
  mIn.iso = 200;
  mIn.zoomValue = 1.0f;
  mIn.scale = mSetting.scale;
  mIn.exposureTime = 0.02f;
  mIn.orientation = mSetting.orientation;
  mIn.cameraMode = mSetting.cameraMode;
  // Points into this very object, which is why a cycle can't be copied.
  mParam.inParam = &mIn;
  startOver();
}

PhotographCycle::~PhotographCycle() {
  // Covers a cycle that is dropped between init and uninit.
  if (mHandle != nullptr) vrelUninitGallery(mHandle);
}

void PhotographCycle::startOver() {
  mFaces = facesOf(mCaseName);
  // Assigning mFaces may move its storage, so the host record's pointer has to be taken again
  // after it.
  mIn.faces = mFaces.empty() ? nullptr : mFaces.data();
  mIn.faceNum = static_cast<int32_t>(mFaces.size());
  mIn.processedFaceNum = 0;
  mIn.allFaceProcessed = 0;
  mIn.faceInfoReady = 0;
  mParam.outParam = nullptr;
}

int PhotographCycle::run(Stage stage) {
  switch (stage) {
    case Stage::kPrepare:
      return SDK_SUCCESS;
    case Stage::kInit:
      return vrelFaceInitGallery(&mHandle);
    case Stage::kStageOne: {
      gCancelArmed = true;
      const int status = vrelFaceProcessGallery(mHandle, &mInput, &mParam);
      gCancelArmed = false;
      return status;
    }
    case Stage::kStageTwo:
      return vrelFaceProcessGallery(mHandle, &mInput, &mParam);
    case Stage::kPaste:
      return vrelPasteImageGallery(mHandle, &mInput, &mOutput, mParam.outParam);
    case Stage::kRelease:
      return vrelReleaseMemoryGallery(mHandle);
    case Stage::kUninit: {
      const int status = vrelUninitGallery(mHandle);
      // Cleared whatever the status, so that the destructor does not uninit the same handle again.
      mHandle = nullptr;
      return status;
    }
    case Stage::kHalfSize:
      return halfSizeCopy();
  }
  return SDK_INVALID_ARGUMENT_ERR;
}

// What the process entry does first in camera mode 1, and last after the
// driver.
int PhotographCycle::halfSizeCopy() {
  Image* half = nullptr;
  const int status = vrel::prepareHalfSizePhotograph(&mInput, &mIn, &half);
  if (status != SDK_SUCCESS) return status;
  releaseImageData(half);
  vrel::forgetHalvedFaces();
  return SDK_SUCCESS;
}

std::string PhotographCycle::problemAfter(Stage stage) const {
  const int faceNum = static_cast<int>(mFaces.size());
  const sFaceVRELGalleryOutParam* record = mParam.outParam;
  switch (stage) {
    case Stage::kStageOne:
      // The null test has to come first, since the count below is read through the record.
      if (record == nullptr || mIn.faceInfoReady != 1) return "stage one left no results record";
      if (mIn.processedFaceNum != 0) return "a face was restored in stage one";
      return countProblem("faces chosen", record->faceNum, faceNum);
    case Stage::kStageTwo:
      if (mIn.allFaceProcessed != 1) return "not every face was restored";
      for (int i = 0; i < record->faceNum; ++i) {
        // A mismatch counts both ways: a missing mask fails faces_2_overlapping, an unexpected one
        // fails the other cases.
        if ((record->faces[i].hasMask != 0) != mSetting.masks) {
          return "face " + std::to_string(i) + (mSetting.masks ? " has no mask" : " has a mask");
        }
      }
      return countProblem("faces restored", mIn.processedFaceNum, faceNum);
    case Stage::kPaste:
      return record->allFacePasted == 1 ? "" : "not every face was pasted";
    default:
      return "";
  }
}

}  // namespace pipeline_bench
