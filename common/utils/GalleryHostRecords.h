// The records the host camera framework and the library exchange through the
// process and paste entries. They cross the boundary to a program built apart
// from this library, so every field keeps its order and width and each record
// has the platform's natural alignment; the sizes and offsets are pinned below
// for LP64 (AArch64 Android and the x86-64 host build).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/utils/FaceList.h"

// The one format the host's photographs have: one plane of interleaved RGBA
// bytes.
constexpr int32_t kHostRgbaFormat = 8;
// Number of dense-landmark occlusion flags a host face record carries.
constexpr int kHostOcclusionFlagCount = 296;
// Side of a face mask (rows packed).
constexpr int kFaceMaskSide = 256;
constexpr int kFaceMaskBytes = kFaceMaskSide * kFaceMaskSide;

// One face found by the host's detector (an element of the in-param's faces).
struct sFaceVRELGalleryInFace {
  int32_t id;                  // the host's identifier, copied into the results as hostId
  sFaceVRELFaceRect rect;      // face box in pixels of the photograph
  int32_t landmarks[16];       // eight points x0, y0 ... x7, y7; 0 and 1 are the eyes
  float yaw;                   // degrees
  float roll;                  // degrees; 15 or more in magnitude: the face is aligned
  float pitch;                 // degrees
  uint8_t occlusionFlags[kHostOcclusionFlagCount];  // 1 occluded, 0 visible
  int32_t landmarkNum;         // valid flags: 285 or 296
  int32_t reserved;            // the host's; not read
  int32_t auxCoord0;           // a coordinate of the host's, halved in camera mode 1
  int32_t auxCoord1;           // as auxCoord0
  uint8_t processed;           // set to 1 by the library once the face is restored
};

// One photograph's description, with its progress between process calls.
struct sFaceVRELGalleryInParam {
  int32_t faceNum;             // records in faces; 0 (or faces null) means no face
  int32_t orientation;         // 0, 90, 180 or 270: clockwise turn that makes faces upright
  sFaceVRELGalleryInFace* faces;
  int32_t iso;
  int32_t cameraMode;          // 0 full size; 1 half-size copy, paste by copying
  float zoomValue;
  float scale;                 // processed-photograph to output-photograph coordinates
  int32_t processedFaceNum;    // next results entry to restore
  uint8_t allFaceProcessed;    // every selected face is restored
  uint8_t faceInfoReady;       // stage one is done for this photograph
  int32_t focusROI[4];         // only logged
  int32_t mirrorEnable;        // 1: mirrored capture
  float exposureTime;          // seconds
};

// One restored face of the results record.
struct sFaceVRELGalleryOutFace {
  int32_t id;                  // position of the face's host record in the in-param's faces
  int32_t hostId;              // that record's id
  sFaceVRELFaceRect pasteBox;  // where the face goes, in the processed photograph
  float alpha;                 // fusion weight
  uint8_t isWarp;              // aligned on the canvas
  uint8_t mask[kFaceMaskBytes];  // face mask, rows packed
  uint8_t hasMask;             // mask is valid and used at paste
  uint8_t* patch;              // restored face, pasteRegionW x pasteRegionH x channel bytes
  int32_t pasteRegionW;
  int32_t pasteRegionH;
  int32_t channel;             // bytes per patch pixel: 4
  uint8_t pasted;              // the patch has been pasted
};

// The results record of one photograph; created and freed by the library.
struct sFaceVRELGalleryOutParam {
  int32_t faceNum;             // faces selected for restoration (at most 30)
  sFaceVRELGalleryOutFace* faces;  // null when faceNum is 0
  int32_t cameraMode;          // non-zero: paste copies instead of resizing
  float scale;
  int32_t FaceIndexPasted;
  uint8_t allFacePasted;
  uint8_t processCanceled;     // the last process call ended on a cancel request
};

// The process entry's param: the photograph's description and its results.
struct sFaceVRELGalleryParam {
  sFaceVRELGalleryInParam* inParam;
  sFaceVRELGalleryOutParam* outParam;  // null for a new photograph
};

#if defined(__LP64__)
static_assert(sizeof(sFaceVRELGalleryInFace) == 412, "host face record layout");
static_assert(offsetof(sFaceVRELGalleryInFace, occlusionFlags) == 96, "host face record layout");
static_assert(offsetof(sFaceVRELGalleryInFace, landmarkNum) == 392, "host face record layout");
static_assert(offsetof(sFaceVRELGalleryInFace, processed) == 408, "host face record layout");
static_assert(sizeof(sFaceVRELGalleryInParam) == 64, "in-param layout");
static_assert(offsetof(sFaceVRELGalleryInParam, faces) == 8, "in-param layout");
static_assert(offsetof(sFaceVRELGalleryInParam, processedFaceNum) == 32, "in-param layout");
static_assert(offsetof(sFaceVRELGalleryInParam, faceInfoReady) == 37, "in-param layout");
static_assert(offsetof(sFaceVRELGalleryInParam, focusROI) == 40, "in-param layout");
static_assert(offsetof(sFaceVRELGalleryInParam, exposureTime) == 60, "in-param layout");
static_assert(sizeof(sFaceVRELGalleryOutFace) == 65592, "result face layout");
static_assert(offsetof(sFaceVRELGalleryOutFace, mask) == 29, "result face layout");
static_assert(offsetof(sFaceVRELGalleryOutFace, hasMask) == 65565, "result face layout");
static_assert(offsetof(sFaceVRELGalleryOutFace, patch) == 65568, "result face layout");
static_assert(offsetof(sFaceVRELGalleryOutFace, pasted) == 65588, "result face layout");
static_assert(sizeof(sFaceVRELGalleryOutParam) == 32, "results record layout");
static_assert(offsetof(sFaceVRELGalleryOutParam, faces) == 8, "results record layout");
static_assert(offsetof(sFaceVRELGalleryOutParam, processCanceled) == 29, "results record layout");
static_assert(sizeof(sFaceVRELGalleryParam) == 16, "param layout");
#endif
