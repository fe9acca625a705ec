// Where the paste puts a restored face's patch in the output photograph: its
// paste box's corner times the results record's scale (single precision,
// truncated), and the patch's own size.
#pragma once

#include "Orientation.h"
#include "common/utils/GalleryHostRecords.h"

namespace vrel_restore {

inline Box patchPlace(const sFaceVRELGalleryOutFace& face, float scale) {
  return Box{static_cast<int>(scale * static_cast<float>(face.pasteBox.x)),
             static_cast<int>(scale * static_cast<float>(face.pasteBox.y)), face.pasteRegionW,
             face.pasteRegionH};
}

}  // namespace vrel_restore
