// Marks for points, landmarks and rectangles drawn into an interleaved 8-bit
// image for examining by hand. Exported for test programs; the pipeline
// itself never calls them.
//
// The image is given as a pointer, a width, a height and a channel count;
// rows are packed (width x channels bytes), the first row is the top one and
// pixel (column c, row r) starts at byte (r x width + c) x channels. A colour
// is a list of ints; channel k of a pixel takes the low byte of value k. The
// built-in colours hold four values: channels beyond the fourth are left as
// they are.
//
// A mark of radius m at (x, y) covers the columns [x - m, x + m) and the rows
// [y - m, y + m), each bound clamped to the image, so radius 0 draws nothing.
// Nothing is drawn for a missing image or list, a width or height below 1 or
// channels below 1. The drawing functions with a result always return 0.
#pragma once

// One mark in the caller's colour, one value per channel.
void draw_point(unsigned char* image, int width, int height, int channels, int x, int y, int radius,
                int* colour);

// The first count / 2 (x, y) pairs of `points`, each coordinate truncated
// toward zero; point i in entry i mod 5 of the landmark colours
// (0, 0, 255, 0), (0, 255, 0, 0), (255, 0, 0, 0), (255, 255, 0, 0) and
// (0, 255, 255, 0). A count below 2 draws nothing; a point whose coordinate does not fit an int
// (NaN included) is skipped.
int draw_landmark(unsigned char* image, int width, int height, int channels, float* points,
                  int count, int radius);

// Points (xs[i], ys[i]) for i below count, in (255, 0, 0, 0) on a
// three-channel image and (128, 0, 0, 0) otherwise.
int draw_landmark(unsigned char* image, int width, int height, int channels, int* xs, int* ys,
                  int count, int radius);

// The same points, each in (255, 0, 0, 0) when its flag is set and
// (0, 255, 0, 0) when it is clear.
int draw_landmark(unsigned char* image, int width, int height, int channels, int* xs, int* ys,
                  bool* flags, int count, int radius);

// The outline of rect (x0, y0, x1, y1): a mark of `markRadius` at every pixel
// of four bands of half-width `halfWidth`, each clamped like a mark: rows
// [y0 - h, y0 + h) and [y1 - h, y1 + h) over the columns [x0, x1), and
// columns [x0 - h, x0 + h) and [x1 - h, x1 + h) over the rows [y0, y1). The
// colour is the caller's four values, or without them (0, 255, 0, 0) on a
// three-channel image and (128, 0, 0, 0) otherwise. The sixth argument is not
// read.
int draw_rect(unsigned char* image, int width, int height, int channels, int* rect, int unused,
              int markRadius, int halfWidth, int* colour);
