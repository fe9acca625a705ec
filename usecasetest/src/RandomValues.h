// Random values of the generator: one ratio in [0, 1] per draw from a fresh
// random device, and the value of an elementary type that a ratio gives
// within the settable range. Every value lies between the range's two bounds
// as the member reads them: signed members and the narrower unsigned ones, in
// either order, use the bounds' true difference, never one wrapped to the
// member's width; unsigned 32- and 64-bit members go up from the low bound
// modulo their width, so bounds given as negative numbers stand for their
// two's-complement patterns. 64-bit members are computed exactly in integers.
#pragma once

#include <cstdint>

// Stores (u1 + u2 * 2^32) * 2^-64 for two fresh 32-bit outputs of a random
// device opened on "/dev/urandom"; 0 when the device cannot be read.
void getRandomRatio(double* out);

namespace character_analysis {

// Whether the type code draws its value from the range (integers, reals,
// bool).
bool isRangeValueType(int type);

// Writes the value that ratio gives for the type code into value, which
// holds the code's size. Integers: lo + ratio * (hi - lo), truncated toward
// zero, lo and hi being the bounds cut to the member's width and read as its
// type, hi - lo taken modulo the width for unsigned 32- and 64-bit members
// (8-bit members take -128..127 and 0..255 whatever the range); reals:
// min + ratio * (max - min), kept between min and max as the type holds
// them; bool: ratio != 0. Codes without a range value write nothing.
void writeRangeValue(int type, double ratio, int64_t minValue, int64_t maxValue, void* value);

// The enumerator line floor(ratio * lineCount), kept below lineCount so that
// a ratio of exactly 1 picks the last line; 0 for an empty body.
int enumLineIndex(double ratio, int lineCount);

}  // namespace character_analysis
