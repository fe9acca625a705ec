// The checked crop on random source sizes and rectangles, inside and outside
// the source. An accepted crop fills an array of exactly the rectangle's bytes
// with the source's bytes; a refused one writes nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdkStatus.h"
#include "qel/cpp/memory/copyRect.h"
#include "support/FuzzImage.h"

using namespace vrel_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int rowBytes = in.range(1, 200), height = in.range(1, 40);
  const int x = in.range(-3, 205), y = in.range(-3, 45);
  const int rw = in.range(-1, 205), rh = in.range(-1, 45);
  FuzzImage src(rowBytes, height, 1, 0);
  src.fill(in.seed());
  const bool fits = rw >= 1 && rh >= 1 && x >= 0 && y >= 0 && x + rw <= rowBytes && y + rh <= height;
  std::vector<uint8_t> dst(fits ? static_cast<size_t>(rw) * rh : 1, 0x44u);
  const std::vector<uint8_t> before = dst;
  const int status =
      qel::cpp::memory::copyRect_v01(src.arg(), dst.data(), rowBytes, height, x, y, rw, rh);
  if (!fits) {
    check(status == SDK_INVALID_ARGUMENT_ERR, "a rectangle outside the source was accepted", status);
    check(dst == before, "a refused crop wrote", status);
    return 0;
  }
  check(status == SDK_SUCCESS, "a crop inside the source failed", status);
  for (int r = 0; r < rh; ++r) {
    for (int c = 0; c < rw; ++c) {
      check(dst[static_cast<size_t>(r) * rw + c] == src.row(y + r)[x + c], "a wrong cropped byte");
    }
  }
  return 0;
}
