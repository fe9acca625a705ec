/*
 * Wraps the library calls around one handle and remembers the request whose results are still
 * held. process notes it in mHeld, releaseMemory clears it, and the destructor undoes what is
 * left, results before handle. A request must therefore outlive the session or be released first.
 */
#include "GallerySession.h"

#include "SdkStatus.h"
#include "features/harnVrelFaceGallery.h"

namespace vrel_restore {
namespace {

constexpr int kLibraryLogErrors = 0x01;

}  // namespace

GallerySession::~GallerySession() {
  if (mHeld != nullptr) releaseMemory(mHeld);
  if (mHandle != nullptr) uninit();
}

int GallerySession::init() {
  // The library's error lines reach standard error; its information lines
  // (init writes some before it reads its log-level property) would bury the
  // tool's own.
  vrelSetLogStatusGallery(kLibraryLogErrors);
  return vrelFaceInitGallery(&mHandle);
}

int GallerySession::process(Image* photograph, GalleryRequest* request, int* calls) {
  *calls = 0;
  for (;;) {
    const int before = request->in().processedFaceNum;
    const int status = vrelFaceProcessGallery(mHandle, photograph, request->param());
    ++*calls;
    // Noted before the status check, so that results from a failed call are released too.
    if (request->results() != nullptr) mHeld = request;
    if (status != SDK_SUCCESS) return status;
    if (request->in().allFaceProcessed != 0) return SDK_SUCCESS;
    // A count going from 0 to 2 earns another call; 2 to 2 ends the loop, which could otherwise
    // run forever.
    if (request->in().processedFaceNum <= before) return SDK_PROCESS_ERROR;
  }
}

int GallerySession::paste(Image* input, Image* output, GalleryRequest* request) {
  return vrelPasteImageGallery(mHandle, input, output, request->results());
}

int GallerySession::releaseMemory(GalleryRequest* request) {
  const int status = vrelReleaseMemoryGallery(mHandle);
  request->forgetResults();
  mHeld = nullptr;
  return status;
}

int GallerySession::uninit() {
  const int status = vrelUninitGallery(mHandle);
  mHandle = nullptr;
  return status;
}

}  // namespace vrel_restore
