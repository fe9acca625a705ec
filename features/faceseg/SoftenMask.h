// Softening of a two-valued face mask, so that a masked paste fades from the
// face into its surroundings instead of cutting along the mask's edge.
#pragma once

// Sets a frame of src to 0 (the first and last border + 1 rows and, in every
// row, the first and last border + 1 bytes, cut to the plane; nothing for a
// negative border) and writes two successive one-channel box blurs of
// (2 radius + 1)-square windows, reflect-101 and normalised, of src into dst.
// Rows are packed (stride = width); src and dst may be the same buffer. The
// blur between the two goes through a traced scratch plane.
//
// Returns the second blur's status (0, or the box filter's 769 or 1536), 769
// without the scratch plane or for a size below 1, and the first blur's status
// when that one fails: dst is then left as it was.
int soften_mask(unsigned char* src, unsigned char* dst, int width, int height, int border,
                int radius);
