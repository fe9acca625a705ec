// Results records: created at stage one of a photograph, filled from the
// chosen faces, freed with their patches by release-memory, by the next
// photograph and by the handle's release.
#include <cstring>

#include "common/utils/TracedObjects.h"
#include "features/strategy/VRELFaceGallery.h"

// Drops the record held in gl_outGalleryParam before making the new one, then publishes the new
// pointer both there and in param->outParam. A failed allocation leaves both null, which is how a
// caller can tell, since nothing is returned.
void initGalleryParam(sFaceVRELGalleryParam* param, int faceNum) {
  if (param == nullptr) return;
  releaseGalleryOutParam(gl_outGalleryParam);
  auto* record = static_cast<sFaceVRELGalleryOutParam*>(
      tesk::Native::malloc(sizeof(sFaceVRELGalleryOutParam), VREL_TRACE_SITE));
  param->outParam = record;
  gl_outGalleryParam = record;
  if (record == nullptr) return;
  std::memset(record, 0, sizeof(*record));
  const sFaceVRELGalleryInParam* in = param->inParam;
  record->faceNum = faceNum;
  record->scale = in != nullptr ? in->scale : 0.0f;
  record->cameraMode = in != nullptr ? in->cameraMode : 0;
  if (faceNum > 0) {
    const unsigned long bytes = sizeof(sFaceVRELGalleryOutFace) * static_cast<unsigned long>(faceNum);
    record->faces = static_cast<sFaceVRELGalleryOutFace*>(tesk::Native::malloc(bytes, VREL_TRACE_SITE));
    if (record->faces != nullptr) {
      // Zeroed entries give each face a null patch, so a release before post-processing has
      // attached one meets no stray pointer.
      std::memset(record->faces, 0, bytes);
    } else {
      record->faceNum = 0;  // no face array: the record holds no face
    }
  }
}

void setGalleryParam(sFaceVRELGalleryParam* param, sFaceInfo* list) {
  if (param == nullptr || list == nullptr || param->outParam == nullptr) return;
  sFaceVRELGalleryOutParam* record = param->outParam;
  record->faceNum = list->faceNum;
  record->FaceIndexPasted = 0;
  record->allFacePasted = 0;
  if (record->faces == nullptr) return;
  const sFaceVRELGalleryInParam* in = param->inParam;
  for (int j = 0; j < record->faceNum; ++j) {
    const sSingleFaceInfo& face = list->faces[j];
    sFaceVRELGalleryOutFace& out = record->faces[j];
    out.id = face.id;
    // face.id is an index into the host's own face array, while j counts the chosen faces: with
    // list->faces[0].id = 3, entry 0 takes its hostId from in->faces[3].id.
    out.hostId = in != nullptr && in->faces != nullptr ? in->faces[face.id].id : 0;
    out.pasteBox = face.pasteBox;
    out.alpha = face.alpha;
    std::memcpy(out.mask, face.mask, sizeof(out.mask));
    out.hasMask = face.hasMask;
  }
}

void releaseGalleryOutParam(sFaceVRELGalleryOutParam* record) {
  if (record == nullptr) return;
  if (record->faces != nullptr) {
    // The patches go before the array, because their pointers live in its entries.
    for (int i = 0; i < record->faceNum; ++i) {
      vrel::freeTraced(record->faces[i].patch, VREL_TRACE_SITE);
    }
    vrel::freeTraced(record->faces, VREL_TRACE_SITE);
  }
  tesk::Native::free(record, VREL_TRACE_SITE);
  gl_outGalleryParam = nullptr;
}

// The global record is used only when param is null; a param whose outParam is null releases
// nothing.
void releaseGalleryParam(sFaceVRELGalleryParam* param) {
  releaseGalleryOutParam(param != nullptr ? param->outParam : gl_outGalleryParam);
}
