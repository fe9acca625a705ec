// The process-wide state of the pipeline, zero at load except the processing
// record's output scale.
#include "features/strategy/VRELFaceGallery.h"

sFaceVRELProcParam gl_procParam[kProcParamCount] = {{2.0f, 0, nullptr, nullptr, nullptr, nullptr,
                                                     {}, {}, {}, {}, {}, {}, 0, 0, 0, 0, 0, 0}};
sFaceVRELGalleryOutParam* gl_outGalleryParam = nullptr;
int32_t faceID = 0;

std::atomic<uint8_t> gl_processCancel{0};
std::atomic<uint8_t> gl_pasteCancel{0};
std::atomic<int32_t> gl_processState{0};
std::atomic<int32_t> gl_pasteState{0};
