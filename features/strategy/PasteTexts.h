// Log texts of the face paste and of the paste entry's copy of the input
// photograph. Log readers match on these exact bytes; a line with arguments is
// named by its printf format.
#pragma once

namespace vrel {
namespace paste {

// One face about to be pasted. Arguments: the face index, the record's face
// count, the patch's bytes per pixel, the scale, hasMask, the patch width and
// height, then the destination X, Y, width and height.
// "dstRegin" (sic): kept as hosts match on it.
constexpr char kPasteFaceFormat[] =
    "pasteFaceRoi_rgba faceIdx=%d, facenum=%d, channel=%d, scale=%f, hasmask=%d, "
    "pasteRegionW/H=(%d,%d), dstRegin=(%d,%d,%d,%d)";

// No image, no record, or an index that names no face of the record.
// Arguments: the index, the image, the record, the record's face count (0
// without a record).
constexpr char kNoSuchFaceFormat[] =
    "pasteFaceRoi_rgba has no face to paste: faceIdx=%d, image=%p, record=%p, facenum=%d";

// Camera mode 1: the output cannot take the input's rows. Arguments: the
// input's width, height, plane-0 stride and plane-0 size, then the same of
// the output.
constexpr char kResizeRefusedFormat[] =
    "image cannot hold its rows for the resize: input wh=(%d,%d) stride=%d plane0_size=%d, "
    "output wh=(%d,%d) stride=%d plane0_size=%d";
constexpr char kCopyRefusedFormat[] =
    "output image cannot hold the input rows: input wh=(%d,%d) stride=%d plane0_size=%d, "
    "output wh=(%d,%d) stride=%d plane0_size=%d";

}  // namespace paste
}  // namespace vrel
