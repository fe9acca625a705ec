// A program outside the project that uses an installed vrelface: it resizes a
// uniform RGBA image with the kernels and prints the library's version.
#include <cstdio>
#include <cstring>
#include <vector>

#include "features/harnVrelFaceGallery.h"
#include "qel/neon/imgproc/resize.h"

int main() {
  std::vector<unsigned char> src(8 * 6 * 4, 77);
  std::vector<unsigned char> dst(3 * 2 * 4, 0);
  const int status =
      qel::neon::imgproc::resize_v01<unsigned char, unsigned char, qel::RGBAFormat::RGBA,
                                     qel::InterpMode::BILINEAR, float, 0,
                                     qel::NormalizationType::NONE, qel::NormalizationType::NONE>(
          src.data(), dst.data(), 8, 6, 3, 2, 0, 0);
  if (status != 0) {
    std::printf("resize refused: %d\n", status);
    return 1;
  }
  for (unsigned char v : dst) {
    if (v != 77) {
      std::printf("resize wrote %d, not 77\n", v);
      return 1;
    }
  }
  const char* version = vrelGetVersionGallery();
  if (version == nullptr || std::strlen(version) == 0) return 1;
  std::printf("vrelface %s\n", version);
  return 0;
}
