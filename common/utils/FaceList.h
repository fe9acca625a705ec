// The pipeline's own copy of the faces it works on: a fixed-capacity list of
// face entries with the photograph's orientation and ISO, and the box records.
// Each stage of stage one adds its part to an entry; stage two reads them.
#pragma once

#include <cstdint>

// A box in pixels of the photograph being processed; (x, y) is the top-left
// corner.
struct sFaceVRELFaceRect {
  int32_t x, y, w, h;
};

// The same layout, as the box type of the patch and grey-plane utilities.
struct sRect {
  int32_t x, y, w, h;
};

// Most faces a list holds (and a results record carries).
constexpr int kMaxFaceNum = 30;

struct sSingleFaceInfo {
  int32_t id;                  // position of the host record in the in-param's faces
  sFaceVRELFaceRect rect;      // the host's face box
  float yaw, roll, pitch;      // degrees
  int32_t landmarkNum;         // dense landmark count
  int32_t* landmarks;          // traced copy of the eight points (16 values)
  int32_t* landmarksCopy;      // a second traced copy of the same points
  uint8_t* occlusionFlags;     // traced copy of the first landmarkNum occlusion flags, at
                               // most the host record's 296
  uint8_t isMotionBlur;        // motion grade (0)
  int32_t blurLevel;           // 0 to 800
  int32_t noiseLevel;          // 0 or 1
  int32_t lossyLevel;          // 0 to 400
  float alpha;                 // fusion weight
  sFaceVRELFaceRect cropBox;   // region cut for the network
  sFaceVRELFaceRect pasteBox;  // region where the restored face goes
  uint8_t mask[256 * 256];     // face mask, rows packed
  uint8_t hasMask;             // mask is valid
  uint8_t occlusion;           // the paste box is covered by a larger face
  int32_t blendmode;           // 1: blend the network output with its input by alpha
};

struct sFaceInfo {
  int32_t faceNum;             // valid entries, 0 to kMaxFaceNum
  int32_t orientation;         // the in-param's orientation
  int32_t iso;                 // the in-param's ISO
  sSingleFaceInfo faces[kMaxFaceNum];
};
