// Lays result face faceIdx of the record into the output photograph: through
// its mask where it has one, then with a feathered border. The last argument
// is not read.
#pragma once

#include "ImageDefine.h"
#include "common/utils/GalleryHostRecords.h"

int pasteFaceRoi_rgba(Image* image, int faceIdx, sFaceVRELGalleryOutParam* record, int unused);
