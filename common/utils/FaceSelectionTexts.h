// The fixed texts of stage one's face selection: the per-face log lines of
// the two filters (after the common line head). Log readers match on them,
// so they are written once here and used by the code and the tests.
#pragma once

namespace vrel {

// First filter, one DEBUG line per host face: position, host id, size, the
// area ratios with their tests, the angles, the yaw ratio with the angle test
// and the occlusion figures with their test.
constexpr char kFirstFilterFaceFormat[] =
    "%dth face, id=%d, size=%dx%d, areaRatio=%.4f(%d), areaRatioSR=%.4f(%d), "
    "roll|yaw|pitch=(%.1f,%.1f,%.1f)(%d), yawRatio=(%.1f)(%d), occlusion=(%.2f,%.2f)(%d)";

// Blur-level filter, one INFO line per examined face: the light's quality
// figure, position, id, area ratio with its size test, blur level with the
// alpha test, the alpha and the blend mode.
constexpr char kBlurLevelFaceFormat[] =
    "quality = %.2f, %dth face, id=%d, areaRatio=%.4f(%d), blurlevel=%d(%d), alpha=%.2f, "
    "blendmode=%d";

}  // namespace vrel
