// Enumerations shared by the image kernels. They appear as template arguments
// of the fronts and as run-time arguments; the kernels are instantiated only for
// the listed values.
#pragma once

namespace qel {

enum class InterpMode : int {
  NEAREST = 0,   // nearest neighbour (inside the area mode)
  BILINEAR = 1,  // bilinear; the perspective warp samples bilinearly
  AREA = 2,
  BICUBIC = 3,
};

enum class BorderType : int {
  CONSTANT = 0,     // samples outside take a caller-given value per channel
  REFLECT_101 = 4,  // index -i reads i, index n-1+i reads n-1-i
};

enum class RotateMode : int {
  NONE = 0,        // a copy
  ROTATE_180 = 1,  // dst(x, y) = src(W-1-x, H-1-y)
  ROTATE_90_CW = 2,   // dst is H wide, W high; src(x, y) -> dst(H-1-y, x)
  ROTATE_90_CCW = 3,  // dst is H wide, W high; src(x, y) -> dst(y, W-1-x)
};

// The same four rotations, passed at run time to the pipeline's point and box
// mapping functions.
enum class RMTMode : int {
  NONE = 0,
  ROTATE_180 = 1,
  ROTATE_90_CW = 2,
  ROTATE_90_CCW = 3,
};

enum class RGBAFormat : int { RGBA = 0 };
enum class RGBFormat : int { RGB = 0 };
enum class NormalizationType : int { NONE = 0 };
enum class YUVEncodeStandard : int { BT601_FULL_RANGE = 0 };
enum class SmoothPatchingMode : int { FEATHER = 0 };

}  // namespace qel
