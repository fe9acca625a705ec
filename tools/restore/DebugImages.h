// The debug images of --debug-dir, for a person to look at: per restored
// face i of the results record, "face-<i>-crop.png" (the input photograph
// under the face's patch), "face-<i>-patch.png" (the restored face as the
// library hands it to the paste) and, for a face pasted through a mask,
// "face-<i>-mask.png" (256 x 256, white for face). Only what the exported
// interface returns is used.
#pragma once

#include <string>

#include "RgbaPhotograph.h"
#include "common/utils/GalleryHostRecords.h"

namespace vrel_restore {

// Makes the folder unless it exists. 0 or SDK_FILE_WRITE_ERR.
int makeFolder(const std::string& folder, std::string* why);

// 0, or SDK_IMAGE_SAVE_ERR with *why naming the file. *written counts the
// files written.
int writeDebugImages(const std::string& folder, const RgbaPhotograph& input,
                     const sFaceVRELGalleryOutParam& results, int* written, std::string* why);

}  // namespace vrel_restore
