// Runs of interleaved pixels converted between three-byte RGB, four-byte RGBA
// and three one-byte planes. Each function converts `pixels` consecutive
// pixels, 16 at a time with the vector unit and the rest one by one; an image
// with packed rows is one run of width x height pixels. Source and
// destination never overlap. They log nothing, take no memory and check
// nothing: the caller passes present buffers of at least `pixels` pixels.
#pragma once

#include <cstddef>

namespace vrel::channels {

using Byte = unsigned char;

// Each RGBA pixel takes the three bytes of its RGB pixel and 255 as alpha.
void rgbToRgba(const Byte* rgb, Byte* rgba, size_t pixels);

// Each RGB pixel takes the first three bytes of its RGBA pixel; the fourth is
// dropped.
void rgbaToRgb(const Byte* rgba, Byte* rgb, size_t pixels);

// As rgbaToRgb with the order reversed: RGB pixel i takes RGBA pixel
// pixels - 1 - i (a row turned end to end).
void rgbaToRgbReversed(const Byte* rgba, Byte* rgb, size_t pixels);

// Byte c of each RGB pixel to pixel i of plane c.
void rgbToPlanes(const Byte* rgb, Byte* first, Byte* second, Byte* third, size_t pixels);

// Pixel i of plane c to byte c of RGB pixel i.
void planesToRgb(const Byte* first, const Byte* second, const Byte* third, Byte* rgb,
                 size_t pixels);

}  // namespace vrel::channels
