// The handle the host receives from init: it owns the runtime loader, the three
// network wrappers and the two face lists, and carries the pipeline as its
// methods. Next to it lives process-wide state: the processing record with the
// large work buffers of stage two, the current results record, the cancel
// flags and the state words.
#pragma once

#include <atomic>
#include <cstdint>

#include "ImageDefine.h"
#include "common/utils/FaceList.h"
#include "common/utils/GalleryHostRecords.h"

namespace ZNET {
class ZNETLoad;
}
class BlurDetect;
class GFPGAN;
class FaceSeg;

// Version of the library, as text and as its number with the dots removed.
constexpr char kVrelFaceVersion[] = "2.02.01";
constexpr long kVrelFaceVersionNumber = 20201;

// Side of the alignment canvas and byte sizes of the four work buffers.
constexpr int kCanvasSize = 1536;
constexpr unsigned long kModelBufferBytes = 1536ul * 1536ul * 3ul;  // 7,077,888
constexpr unsigned long kCropBufferBytes = 67108864ul;

// The processing record of stage two (one element; threadId selects it).
struct sFaceVRELProcParam {
  float scale;                 // output scale of the photograph
  int32_t cameraMode;
  uint8_t* mModelInput;        // network input, 1536 x 1536 x 3 bytes
  uint8_t* mModelOutput;       // network output, the same size
  uint8_t* mCropRGBU8;         // crop of an aligned face
  uint8_t* mWarpRGBU8;         // the alignment canvas, 1536 x 1536 x 3
  float srcLandmarks[10];      // the face's five points
  float cropLandmarks[10];     // the five points in crop coordinates
  float dstLandmarks[10];      // the five-point template on the canvas
  float mStandardBox_xyxy[4];  // the network input's box on the canvas
  float mAffineMatrix[9];      // crop to canvas, row-major
  float inverseMatrix[9];      // its inverse
  int32_t cropSize;
  uint8_t isWarp;
  int32_t canvasSize;
  int32_t mModelIndex;
  int32_t mModelSize;
  int32_t channels;
};

constexpr int kProcParamCount = 1;

// Exported process-wide data.
extern sFaceVRELProcParam gl_procParam[kProcParamCount];
extern sFaceVRELGalleryOutParam* gl_outGalleryParam;
extern int32_t faceID;

// Cancel flags and state words: written by set-param from another thread
// while the driver reads them, hence atomics (relaxed: they order nothing
// else).
extern std::atomic<uint8_t> gl_processCancel;
extern std::atomic<uint8_t> gl_pasteCancel;
extern std::atomic<int32_t> gl_processState;
extern std::atomic<int32_t> gl_pasteState;

class VRELFaceGallery {
 public:
  VRELFaceGallery();
  ~VRELFaceGallery();
  VRELFaceGallery(const VRELFaceGallery&) = delete;
  VRELFaceGallery& operator=(const VRELFaceGallery&) = delete;

  // Creates the loader and the three networks and clears both face lists;
  // 0, or 1 after releasing everything.
  int init();
  // Releases the results record, the face lists' buffers, the networks and
  // the loader; a second call finds nothing left.
  void releaseMemory();
  void uninit();
  // Frees the per-face buffers of both lists and empties them.
  void releaseFaceInfoMemory();
  const char* getVersion();

  // Restores the faces of one photograph: stage one once, stage two face by
  // face with cancel and resume. param is an sFaceVRELGalleryParam*.
  int processGallery(Image* photograph, void* param);
  // Pastes the patches of the results record (outParam) into the output.
  int pasteGallery(Image* output, void* outParam);

  // Stage-one masks of the chosen faces.
  int getSegmentMask(Image* photograph, sFaceInfo* list);
  // Stage two of one face: crop into the network input, inference,
  // post-processing into the face's patch.
  int vrelModelPre(Image* photograph, int faceIdx, int hostIdx, sFaceVRELGalleryParam* param,
                   sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox, int threadId);
  // The face's crop into the network input: 0 without a crop when the
  // record's model slot is above 2, the aligned crop for a face rolled by 15
  // degrees or more, otherwise the upright crop.
  int getfaceRoi(Image* photograph, int faceIdx, int hostIdx, sFaceVRELGalleryParam* param,
                 sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox, int threadId);
  // A rolled face aligned to the five-point template: the crop box cut
  // upright into the crop buffer, warped onto the canvas by the similarity
  // that maps its points onto the template, and the canvas's standard box
  // copied into the network input.
  int getFaceRoi_warp(Image* photograph, int faceIdx, int hostIdx, sFaceVRELGalleryParam* param,
                      sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox, int threadId);
  // The crop box cut upright and resized to the model size into the network
  // input.
  int getFaceRoi_unwarp(Image* photograph, int faceIdx, int hostIdx, sFaceVRELGalleryParam* param,
                        sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox, int threadId);
  int vrelModelInfer(int faceIdx, int threadId);
  int vrelModelPost(int format, int faceIdx, int unused, sFaceVRELGalleryParam* param,
                    sFaceVRELFaceRect* cropBox, sFaceVRELFaceRect* pasteBox, int threadId);

  // Read access for tests and tools.
  const sFaceInfo& faceInfo() const { return mFaceInfo; }
  const sFaceInfo& subFaceInfo() const { return mSubFaceInfo; }

 private:
  int runStageOne(Image* photograph, sFaceVRELGalleryParam* param);
  void runStageTwo(Image* photograph, sFaceVRELGalleryParam* param);
  int restoreFace(Image* photograph, sFaceVRELGalleryParam* param, int faceIdx);

  ZNET::ZNETLoad* znetLoad;
  BlurDetect* mBlurDetect;
  GFPGAN* mGFPGAN;
  FaceSeg* mFaceSeg;
  sFaceInfo mFaceInfo;
  sFaceInfo mSubFaceInfo;
  int8_t* mSpare;
  bool mInitialised;  // init completed; until then the handle owns no results
};

// The processing record's work buffers (element 0).
void initProcParamMem();
void releaseProcParamMem();

// Results records.
void initGalleryParam(sFaceVRELGalleryParam* param, int faceNum);
void setGalleryParam(sFaceVRELGalleryParam* param, sFaceInfo* list);
void releaseGalleryOutParam(sFaceVRELGalleryOutParam* record);
void releaseGalleryParam(sFaceVRELGalleryParam* param);
