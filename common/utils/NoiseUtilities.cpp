// Uniform and polar-method normal samples, and noise added to an image.
#include "common/utils/NoiseUtilities.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace {

constexpr double kPerUniformDraw = 0x1p-31;  // rand() spans 0 to 2^31 - 1
constexpr double kPerPolarDraw = 0x1p-30;    // maps a draw onto [-1, 1)

// The byte that `value` truncates to, clamped to [0, 255]. Clamping first
// gives the same byte and keeps the conversion inside the int range.
unsigned char clampedByte(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 255.0) return 255;
  return static_cast<unsigned char>(value);
}

}  // namespace

double uniform_rand(double low, double high) {
  return low + (high - low) * kPerUniformDraw * std::rand();
}

double gauss_rand(double mean, double deviation) {
  double v = 0.0;
  double s = 0.0;
  do {
    const double u = kPerPolarDraw * std::rand() - 1.0;
    v = kPerPolarDraw * std::rand() - 1.0;
    s = u * u + v * v;
  } while (s > 1.0 || s == 0.0);
  return mean + deviation * v * std::sqrt(-2.0 * std::log(s) / s);
}

void add_noise(unsigned char* image, int width, int height, int channels, double mean,
               double deviation) {
  if (image == nullptr || width < 1 || height < 1 || channels < 1) return;
  const size_t bytes = static_cast<size_t>(width) * height * channels;
  // Packed rows: rows, columns and channels run on as one sequence of bytes.
  for (size_t i = 0; i < bytes; ++i) image[i] = clampedByte(image[i] + gauss_rand(mean, deviation));
}
