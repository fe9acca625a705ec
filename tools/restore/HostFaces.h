// The faces stage of the restore tool: the photograph's faces from the faces
// file or the detector, checked against the photograph and turned into host
// face records (host id = the face's place in the file or the detector's
// list). Prints the stage line and a line per face.
#pragma once

#include <vector>

#include "RestoreOptions.h"
#include "RgbaPhotograph.h"
#include "RunReport.h"
#include "common/utils/GalleryHostRecords.h"

namespace vrel_restore {

// False with *failure when the faces cannot be had or none fits.
bool hostFaceRecords(const RestoreOptions& options, const RgbaPhotograph& photograph,
                     std::vector<sFaceVRELGalleryInFace>* records, Failure* failure);

}  // namespace vrel_restore
