#include "features/faceseg/SoftenMask.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "SdkStatus.h"
#include "common/utils/PipelineKernels.h"
#include "common/utils/TracedObjects.h"

namespace {

// The outer `border` + 1 rows and columns of the packed plane set to 0; a
// frame wider than the plane covers all of it.
void clearFrame(unsigned char* plane, int width, int height, int border) {
  if (plane == nullptr || border < 0 || width < 1 || height < 1) return;
  const size_t rowBytes = static_cast<size_t>(width);
  const int rows = static_cast<int>(std::min<long>(border + 1L, height));
  const int columns = static_cast<int>(std::min<long>(border + 1L, width));
  for (int r = 0; r < rows; ++r) {
    std::memset(plane + static_cast<size_t>(r) * rowBytes, 0, rowBytes);
    std::memset(plane + static_cast<size_t>(height - 1 - r) * rowBytes, 0, rowBytes);
  }
  for (int r = 0; r < height; ++r) {
    unsigned char* row = plane + static_cast<size_t>(r) * rowBytes;
    std::memset(row, 0, static_cast<size_t>(columns));
    std::memset(row + width - columns, 0, static_cast<size_t>(columns));
  }
}

}  // namespace

int soften_mask(unsigned char* src, unsigned char* dst, int width, int height, int border,
                int radius) {
  clearFrame(src, width, height, border);
  if (width < 1 || height < 1) return SDK_INVALID_ARGUMENT_ERR;

  const size_t planeBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  unsigned char* scratch =
      static_cast<unsigned char*>(tesk::Native::malloc(planeBytes, VREL_TRACE_SITE));
  // Without the scratch plane the blur refuses its null destination.
  int status = vrel::kernels::boxFilterGray(src, scratch, width, height, width, width, radius);
  // A refused first blur leaves the scratch plane undefined: nothing of it
  // may reach dst.
  if (status == SDK_SUCCESS) {
    status = vrel::kernels::boxFilterGray(scratch, dst, width, height, width, width, radius);
  }
  vrel::freeTraced(scratch, VREL_TRACE_SITE);
  return status;
}
