// Conversion between three-byte RGB pixels and four-byte RGBA pixels, rows
// packed on both sides (width x 3 and width x 4 bytes).
#pragma once

// merge true: each RGBA pixel takes the three bytes of its RGB pixel and an
// opaque fourth byte (255). merge false: each RGB pixel takes the first three
// bytes of its RGBA pixel, the fourth is dropped. The third argument is not
// read. Nothing happens for a width or height below 1 or a missing image.
// Always returns 0.
int split_merge_RGBA(unsigned char* rgba, unsigned char* rgb, unsigned char* unused, int width,
                     int height, bool merge);
