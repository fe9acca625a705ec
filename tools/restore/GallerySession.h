// The library's handle for one run of the tool, driven in the host's order:
// init, then for the photograph process (called again with the same param
// while a call stops early and still makes progress, as after a cancel),
// paste and release-memory, and uninit at the end. Whatever is still held
// when the session ends is released and uninitialised then, on every path.
#pragma once

#include "GalleryRequest.h"
#include "ImageDefine.h"

namespace vrel_restore {

class GallerySession {
 public:
  GallerySession() = default;
  GallerySession(const GallerySession&) = delete;
  GallerySession& operator=(const GallerySession&) = delete;
  ~GallerySession();

  int init();

  // Processes until every chosen face is restored. The library's status, or
  // SDK_PROCESS_ERROR when a call restored no further face (the face at
  // the request's processedFaceNum failed). *calls counts the process calls.
  int process(Image* photograph, GalleryRequest* request, int* calls);

  int paste(Image* input, Image* output, GalleryRequest* request);

  // Release-memory of the request's results; the request forgets them.
  int releaseMemory(GalleryRequest* request);
  int uninit();

 private:
  void* mHandle = nullptr;
  GalleryRequest* mHeld = nullptr;  // a request whose results the library holds
};

}  // namespace vrel_restore
