// Table-driven dequantisation of the segmentation network's 8-bit output.
#pragma once

// dst[i] = table[src[i]] for i below count, where table[v] is
// (v - zeroPoint) * scale in single precision, clamped first to at most 255
// and then to at least 0, and truncated toward zero. dst may be src. A count
// below 1 writes nothing.
void outputDequant(unsigned char* dst, unsigned char* src, int count, float scale,
                   float zeroPoint);
