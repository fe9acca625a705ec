// The fixed texts of post-processing (after the common line head): the two
// information lines of the fusion step, which log readers match on, and the
// error lines of the refusals. Written once here and used by the code and
// the tests.
#pragma once

namespace vrel {

// Every face: its index and fusion weight.
constexpr char kPostFusionAlphaFormat[] = "vrelModelPost faceid=%d, fusionAlpha=%f";
// A face softened with its box-blurred copy: its blur grade and weight.
constexpr char kPostBoxFilterFormat[] = "postprocess_boxFilter blurlevel %d, alpha %.1f";

// Refusals (SDK_INVALID_ARGUMENT_ERR).
constexpr char kPostNoSuchFaceFormat[] =
    "vrelModelPost face %d, thread %d: no such face in the results record or processing record";
constexpr char kPostGeometryFormat[] =
    "vrelModelPost face %d: unusable geometry: scale=%f, cropSize=%d, modelSize=%d, "
    "cropBox=(%d,%d,%d,%d), pasteBox=(%d,%d,%d,%d), orientation=%d";
constexpr char kPostNoModelOutputFormat[] = "vrelModelPost face %d: no model output";
constexpr char kPostWarpRefusedFormat[] =
    "vrelModelPost face %d: warp back refused: canvas=%p, canvasSize=%d, crop side=%d";
constexpr char kPostCutRefusedFormat[] =
    "vrelModelPost face %d: cut refused: region=(%d,%d,%d,%d) of an image of side %d";

}  // namespace vrel
