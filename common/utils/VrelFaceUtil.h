// Face utilities of the pipeline: image buffers for the half-size copy, and
// (through the headers below) the stage-one face selection, box adjustment
// and grey-plane turns that the pipeline calls, and the utilities exported for
// test programs: grey-plane pastes, 4:2:0 buffers and colour helpers, debug
// drawing, raw files and noise.
#pragma once

#include "ImageDefine.h"
#include "common/utils/BoxAdjustment.h"
#include "common/utils/ColourHelpers.h"
#include "common/utils/DebugDrawing.h"
#include "common/utils/FaceList.h"
#include "common/utils/FaceSelection.h"
#include "common/utils/GreyPlanePaste.h"
#include "common/utils/NoiseUtilities.h"
#include "common/utils/PlaneTurns.h"
#include "common/utils/RawFiles.h"
#include "common/utils/YuvBuffers.h"

// Lays out `image` over a fresh zero-filled traced buffer of stride x scanline
// bytes ((stride x scanline x 3) / 2 for format 5). 0; 769 for a null image, a
// size below 1 or a buffer beyond the platform's sizes; 1039 when the buffer
// cannot be allocated (the record is then left untouched).
int prepareImageData(Image* image, ImageFormatType format, int width, int height, int stride,
                     int scanline);
// Frees plane 0's buffer and then the record itself, both traced.
void releaseImageData(Image* image);
