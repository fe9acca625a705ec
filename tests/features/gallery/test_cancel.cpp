// Cancel requests through set-param: one pending before a call is cleared by
// the call, one arriving while the call runs marks the results record (and
// one arriving during stage one keeps stage two from its first face), and a
// second thread cancelling while photographs are processed disturbs neither
// the call's result nor the host's records.
#include <atomic>
#include <string>
#include <thread>

#include "FaceSamples.h"
#include "GalleryFixture.h"
#include "features/GalleryTexts.h"
#include "support/log_capture.h"

namespace gallery_test {
namespace {

using vrel_test::formatText;

constexpr uint32_t kProcessCancelId = 2;

int requestCancel(void* handle) {
  uint8_t one = 1;
  uint32_t id = kProcessCancelId;
  return vrelSetParamGallery(handle, &one, &id);
}

// A cancel request each time the first filter reports that it kept `kept`
// faces, so that the request arrives while stage one runs; `requests` counts
// them.
void cancelWhenFirstFilterKeeps(GalleryLog& log, void* handle, int kept, int& requests) {
  const std::string afterFilter = formatText(vrel::kAfterFirstFilterFormat, kept);
  log.onEachLine([afterFilter, handle, &requests](const std::string& text) {
    if (vrel_test::endsWith(text, afterFilter)) {
      EXPECT_EQ(requestCancel(handle), SDK_SUCCESS);
      ++requests;
    }
  });
}

TEST_F(GalleryTest, CancelPendingBeforeACallIsCleared) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  ASSERT_EQ(requestCancel(handle), SDK_SUCCESS);
  ASSERT_EQ(gl_processCancel.load(), 1);
  Photograph photograph(40, 30, 160);
  HostRequest request;
  const sFaceVRELGalleryOutParam* record = processToEnd(request, photograph);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->processCanceled, 0);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(gl_processCancel.load(), 0);
}

TEST_F(GalleryTest, CancelArrivingDuringStageOneMarksTheResults) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  // The request comes in while stage one runs: when its first filter
  // reports.
  int requests = 0;
  cancelWhenFirstFilterKeeps(log, handle, 0, requests);
  Photograph photograph(40, 30, 160);
  HostRequest request;
  EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
  log.onEachLine({});
  ASSERT_EQ(requests, 1);
  ASSERT_NE(request.results(), nullptr);
  EXPECT_EQ(request.results()->processCanceled, 1);
  // Nothing was left to restore, so the photograph counts as done.
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(request.in.faceInfoReady, 1);
  EXPECT_EQ(gl_processCancel.load(), 1);

  // The next photograph starts with the request cleared.
  finishPhotograph(request);
  EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
  ASSERT_NE(request.results(), nullptr);
  EXPECT_EQ(request.results()->processCanceled, 0);
  EXPECT_EQ(gl_processCancel.load(), 0);
}

// Three faces chosen and the request made while stage one runs: stage two
// looks at the flag before its first face and restores none, and the same
// param resumes the photograph from its first face.
TEST_F(GalleryTest, CancelPendingWhenStageTwoBeginsRestoresNoFace) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  const int restoreSession = control.latestSession(vrel_test::kRestoreModel.fileName);
  int requests = 0;
  cancelWhenFirstFilterKeeps(log, handle, 3, requests);
  Photograph photograph(600, 600, 2400);
  HostRequest request(3);
  for (int k = 0; k < 3; ++k) request.faces[k] = frontalFace(61 + k, 100 + 200 * k, 300, 4);
  request.in.scale = 1.0f;

  EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
  log.onEachLine({});
  ASSERT_EQ(requests, 1);
  const sFaceVRELGalleryOutParam* record = request.results();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->faceNum, 3);
  EXPECT_EQ(record->processCanceled, 1);
  EXPECT_EQ(request.in.faceInfoReady, 1);
  EXPECT_EQ(request.in.processedFaceNum, 0);
  EXPECT_EQ(request.in.allFaceProcessed, 0);
  EXPECT_EQ(runsOf(restoreSession), 0);
  EXPECT_TRUE(log.has(tesk::kLogLevelInfo, formatText(vrel::kProcessSuspendFormat, 0)));
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(record->faces[k].patch, nullptr);
    EXPECT_EQ(request.faces[k].processed, 0);
  }

  EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
  EXPECT_EQ(request.results(), record);
  EXPECT_EQ(record->processCanceled, 0);
  EXPECT_EQ(request.in.processedFaceNum, 3);
  EXPECT_EQ(request.in.allFaceProcessed, 1);
  EXPECT_EQ(runsOf(restoreSession), 3);
}

TEST_F(GalleryTest, CancelFromAnotherThreadWhilePhotographsAreProcessed) {
  ASSERT_NO_FATAL_FAILURE(initHandle());
  Photograph photograph(40, 30, 160);
  constexpr int kRounds = 4;
  constexpr int kMostCallsPerRound = 200;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::atomic<bool> requested{false};
    std::thread canceller([&] {
      EXPECT_EQ(requestCancel(nullptr), SDK_SUCCESS);
      requested.store(true);
    });
    int calls = 0;
    do {
      HostRequest request;
      const std::vector<sFaceVRELGalleryInFace> facesBefore = request.faces;
      EXPECT_EQ(process(request, photograph), SDK_SUCCESS);
      const sFaceVRELGalleryOutParam* record = request.results();
      EXPECT_NE(record, nullptr);
      if (record != nullptr) {
        EXPECT_EQ(record->faceNum, 0);
        EXPECT_LE(record->processCanceled, 1);
      }
      EXPECT_EQ(request.in.allFaceProcessed, 1);
      EXPECT_TRUE(sameFaces(request.faces, facesBefore));
      EXPECT_EQ(vrelReleaseMemoryGallery(handle), SDK_SUCCESS);
    } while (!requested.load() && ++calls < kMostCallsPerRound);
    canceller.join();
  }
}

}  // namespace
}  // namespace gallery_test
