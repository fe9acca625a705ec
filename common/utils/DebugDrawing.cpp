// Marks drawn into packed interleaved images.
#include "common/utils/DebugDrawing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// The image every function draws into.
struct PackedImage {
  unsigned char* data;
  int width;
  int height;
  int channels;
};

// `count` colour values; channel k takes the low byte of value k.
struct Colour {
  const int* values;
  int count;
};

using FourValues = std::array<int, 4>;

constexpr std::array<FourValues, 5> kLandmarkColours = {{
    {0, 0, 255, 0},
    {0, 255, 0, 0},
    {255, 0, 0, 0},
    {255, 255, 0, 0},
    {0, 255, 255, 0},
}};
constexpr FourValues kFirstChannel = {255, 0, 0, 0};
constexpr FourValues kSecondChannel = {0, 255, 0, 0};
constexpr FourValues kHalfFirstChannel = {128, 0, 0, 0};

Colour colourOf(const FourValues& values) { return {values.data(), 4}; }

bool drawable(const PackedImage& image) {
  return image.data != nullptr && image.width >= 1 && image.height >= 1 && image.channels >= 1;
}

// A half-open range of columns or rows.
struct Span {
  int begin;
  int end;
};

// [low, high) with each bound raised to 0 and then lowered to `limit`.
Span clampedSpan(int64_t low, int64_t high, int limit) {
  const auto clampBound = [limit](int64_t bound) {
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(bound, 0), limit));
  };
  return {clampBound(low), clampBound(high)};
}

void paintBlock(const PackedImage& image, Span columns, Span rows, Colour colour) {
  const int painted = std::min(image.channels, colour.count);
  for (int r = rows.begin; r < rows.end; ++r) {
    for (int c = columns.begin; c < columns.end; ++c) {
      unsigned char* pixel =
          image.data + (static_cast<size_t>(r) * image.width + c) * image.channels;
      for (int k = 0; k < painted; ++k) pixel[k] = static_cast<unsigned char>(colour.values[k]);
    }
  }
}

void paintMark(const PackedImage& image, int x, int y, int radius, Colour colour) {
  paintBlock(image, clampedSpan(int64_t{x} - radius, int64_t{x} + radius, image.width),
             clampedSpan(int64_t{y} - radius, int64_t{y} + radius, image.height), colour);
}

// The marks of radius m at every pixel of a band: marks of one colour at
// neighbouring pixels overlap, so together they cover the band widened by m
// on the low sides and by m - 1 on the high sides, clamped.
void paintBand(const PackedImage& image, Span columns, Span rows, int radius, Colour colour) {
  if (columns.begin >= columns.end || rows.begin >= rows.end || radius < 1) return;
  paintBlock(
      image,
      clampedSpan(int64_t{columns.begin} - radius, int64_t{columns.end} - 1 + radius, image.width),
      clampedSpan(int64_t{rows.begin} - radius, int64_t{rows.end} - 1 + radius, image.height),
      colour);
}

// The integer part of a coordinate; false when it does not fit an int.
bool truncatedCoordinate(float value, int& coordinate) {
  constexpr float kIntRange = 2147483648.0f;  // 2^31
  if (!(value > -kIntRange && value < kIntRange)) return false;
  coordinate = static_cast<int>(value);
  return true;
}

// Built-in colours of integer points without flags and of rectangles: a full
// value on three channels, a half one otherwise.
const FourValues& unflaggedPointColour(int channels) {
  return channels == 3 ? kFirstChannel : kHalfFirstChannel;
}

const FourValues& defaultRectColour(int channels) {
  return channels == 3 ? kSecondChannel : kHalfFirstChannel;
}

}  // namespace

void draw_point(unsigned char* image, int width, int height, int channels, int x, int y, int radius,
                int* colour) {
  const PackedImage target{image, width, height, channels};
  if (!drawable(target) || colour == nullptr) return;
  paintMark(target, x, y, radius, {colour, channels});
}

int draw_landmark(unsigned char* image, int width, int height, int channels, float* points,
                  int count, int radius) {
  const PackedImage target{image, width, height, channels};
  if (!drawable(target) || points == nullptr || count < 2) return 0;
  for (int i = 0; i < count / 2; ++i) {
    int x = 0;
    int y = 0;
    if (!truncatedCoordinate(points[2 * i], x) || !truncatedCoordinate(points[2 * i + 1], y)) {
      continue;
    }
    paintMark(target, x, y, radius, colourOf(kLandmarkColours[i % kLandmarkColours.size()]));
  }
  return 0;
}

int draw_landmark(unsigned char* image, int width, int height, int channels, int* xs, int* ys,
                  int count, int radius) {
  const PackedImage target{image, width, height, channels};
  if (!drawable(target) || xs == nullptr || ys == nullptr) return 0;
  const Colour colour = colourOf(unflaggedPointColour(channels));
  for (int i = 0; i < count; ++i) paintMark(target, xs[i], ys[i], radius, colour);
  return 0;
}

int draw_landmark(unsigned char* image, int width, int height, int channels, int* xs, int* ys,
                  bool* flags, int count, int radius) {
  const PackedImage target{image, width, height, channels};
  if (!drawable(target) || xs == nullptr || ys == nullptr || flags == nullptr) return 0;
  for (int i = 0; i < count; ++i) {
    paintMark(target, xs[i], ys[i], radius, colourOf(flags[i] ? kFirstChannel : kSecondChannel));
  }
  return 0;
}

int draw_rect(unsigned char* image, int width, int height, int channels, int* rect, int /*unused*/,
              int markRadius, int halfWidth, int* colour) {
  const PackedImage target{image, width, height, channels};
  if (!drawable(target) || rect == nullptr) return 0;
  const Colour paint =
      colour != nullptr ? Colour{colour, 4} : colourOf(defaultRectColour(channels));
  const int64_t x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3], h = halfWidth;
  const Span columns = clampedSpan(x0, x1, width);
  const Span rows = clampedSpan(y0, y1, height);
  paintBand(target, columns, clampedSpan(y0 - h, y0 + h, height), markRadius, paint);  // top
  paintBand(target, columns, clampedSpan(y1 - h, y1 + h, height), markRadius, paint);  // bottom
  paintBand(target, clampedSpan(x0 - h, x0 + h, width), rows, markRadius, paint);      // left
  paintBand(target, clampedSpan(x1 - h, x1 + h, width), rows, markRadius, paint);      // right
  return 0;
}
