// The fixed texts of the face alignment geometry (after the common line head).
// Log readers match on them, so they are written once here and used by the
// code and the tests. The rectangle mapping's lines end in a newline of their
// own, as log readers know them.
#pragma once

namespace vrel::alignment {

// ERROR, before SDK_INVALID_ARGUMENT_ERR from cal_homo_matrix: five source
// and five destination points (x, y each) that give no invertible similarity.
constexpr char kDegeneratePointsFormat[] =
    "cal_homo_matrix degenerate landmarks: src=([%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f],"
    "[%.2f,%.2f]), dst=([%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f],[%.2f,%.2f])";

// DEBUG, crop_resize_rotate_rect, per corner: the corner, after the crop,
// after the resize (with the two scale factors), the sizes, and after the
// turn.
constexpr char kRectCornerFormat[] =
    "crop_resize_rotate_rect1---mSubFFD-----i=%d, ori=%d, xy=(%d,%d)\n";
constexpr char kRectCropFormat[] = "crop_resize_rotate_rect2----crop----i=%d, ori=%d, xy=(%d,%d)\n";
constexpr char kRectResizeFormat[] =
    "crop_resize_rotate_rect3----resize----i=%d, ori=%d, xy=(%d,%d), ratio=(%f,%f)\n";
constexpr char kRectSizesFormat[] =
    "srcWidth=%d, srcHeight=%d, dstWidth=%d, dstHeight=%d, rect_xywh=(%d,%d,%d,%d)\n";
constexpr char kRectTurnFormat[] =
    "crop_resize_rotate_rect4----rotate----i=%d, ori=%d, xy=(%d,%d)\n";

}  // namespace vrel::alignment
