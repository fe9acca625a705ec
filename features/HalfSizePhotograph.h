// Camera mode 1: the pipeline works on a half-size copy of the photograph, and
// the host's face records are brought to its scale in place (with mirroring
// on, the left and right points trade places and yaw and roll change sign).
// The records are adjusted once per photograph: a resuming call finds them as
// the first call left them.
#pragma once

#include "ImageDefine.h"
#include "common/utils/GalleryHostRecords.h"

namespace vrel {

// Makes *half (traced record and buffer; release with releaseImageData) and
// adjusts the host's faces unless they were already adjusted for this
// in-param. 0, 769 for sizes that give no copy or a plane that cannot hold
// the photograph's rows, 1039 when memory is short.
int prepareHalfSizePhotograph(const Image* photograph, sFaceVRELGalleryInParam* inParam,
                              Image** half);
// The next photograph's records are adjusted afresh (release-memory, uninit).
void forgetHalvedFaces();

}  // namespace vrel
