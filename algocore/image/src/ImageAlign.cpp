// Rounding a size up to a multiple of an alignment.
#include <climits>

#include "ImageOperation.h"

namespace tesk {

int align(int value, int alignment) {
  if (alignment <= 0 || value < 0 || value % alignment == 0) return value;
  const long long rounded = static_cast<long long>(alignment) * (value / alignment + 1);
  // No multiple above the value is representable: leave it as it is.
  return rounded <= INT_MAX ? static_cast<int>(rounded) : value;
}

}  // namespace tesk
