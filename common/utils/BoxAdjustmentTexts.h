// The fixed texts of box adjustment: the per-face DEBUG lines of the list and
// host forms (after the common line head). Log readers match on them, so they
// are written once here and used by the code and the tests.
#pragma once

namespace vrel {

// List form, one DEBUG line per face: the entry's id (its host position), the
// host's box, the roll and the two new boxes.
constexpr char kListFaceBoxesFormat[] =
    "1face(id=%d) original box:(%d,%d,%d,%d), roll:%.2f, crop box: (%d,%d,%d,%d), "
    "paste box: (%d,%d,%d,%d)";

// Host form, one DEBUG line per host face: the host's id, box and roll and the
// two new boxes.
constexpr char kHostFaceBoxesFormat[] =
    "2face(id=%d) original box:(%d,%d,%d,%d), roll:%.2f, crop box: (%d,%d,%d,%d), "
    "paste box: (%d,%d,%d,%d)";

}  // namespace vrel
