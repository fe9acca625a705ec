// The exported interface of the face restoration library. The host drives one
// handle through init, then per photograph process (repeated to resume after a
// cancel or a failed face), paste and release-memory, and uninit at the end;
// set-param may come at any time from another thread. Every working entry
// first consults the bypass property; each returns a status code (0 success).
#pragma once

#include "ImageDefine.h"
#include "common/utils/GalleryHostRecords.h"

#define VREL_EXPORT __attribute__((visibility("default")))

// Exported under names that encode their parameter lists.
VREL_EXPORT int vrelGetBypassPropertyGallery();
VREL_EXPORT int vrelGetLogLevelGallery();
VREL_EXPORT void vrelSetLogStatusGallery(int mask);
VREL_EXPORT const char* vrelStatusToStringInfoGallery(int status);

extern "C" {

VREL_EXPORT const char* vrelGetVersionGallery();
VREL_EXPORT long vrelGetVersionGalleryLong();

// handle: address of the host's handle variable; a set variable is left alone.
VREL_EXPORT int vrelFaceInitGallery(void** handle);
// param: an sFaceVRELGalleryParam*.
VREL_EXPORT int vrelFaceProcessGallery(void* handle, Image* photograph, void* param);
// outParam: the sFaceVRELGalleryOutParam* that process stored in the param.
VREL_EXPORT int vrelPasteImageGallery(void* handle, Image* input, Image* output, void* outParam);
// configId: a 32-bit identifier (0..5); value: a byte (2, 3) or a 32-bit word (4, 5).
VREL_EXPORT int vrelSetParamGallery(void* handle, void* value, void* configId);
VREL_EXPORT int vrelReleaseMemoryGallery(void* handle);
VREL_EXPORT int vrelUninitGallery(void* handle);

}  // extern "C"
