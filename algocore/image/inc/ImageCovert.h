// Whole-buffer conversions of 10-bit 4:2:0 P010 frames (16-bit samples, luma
// then interleaved chroma half as high): to 8-bit NV12 samples from either bit
// alignment, and between the MSB alignment (10 bits in the top of each
// sample) and the LSB alignment (10 bits in the bottom).
//
// Each converts 8 * floor(S * L * 3 / 32) samples as one contiguous run from
// the start of the input to the start of the output, S and L being
// p010Stride and p010ScanLine for the conversions to NV12 and stride and
// scanLine for the others; the remaining sizes only have to be nonzero.
// 0 on success, 770 (SDK_INPUT_ARGUMENT_ERR) for a null pointer or a size of 0,
// with nothing written.
//
// "Covert" (sic): the source file's name appears in the conversions' log
// lines ("[ImageCovert.cpp]"), which log readers match on.
#pragma once

#include <cstdint>

namespace tesk {

// NV12 byte = high byte of the sample.
int p010MSB2nv12(const uint16_t* p010, uint8_t* nv12, uint32_t w, uint32_t h, uint32_t stride,
                 uint32_t scanLine, uint32_t p010Stride, uint32_t p010ScanLine);
// NV12 byte = low 8 bits of (sample >> 2).
int p010LSB2nv12(const uint16_t* p010, uint8_t* nv12, uint32_t w, uint32_t h, uint32_t stride,
                 uint32_t scanLine, uint32_t p010Stride, uint32_t p010ScanLine);
// LSB sample = MSB sample >> 6.
int p010MSB2LSB(const uint16_t* msb, uint16_t* lsb, uint32_t w, uint32_t h, uint32_t stride,
                uint32_t scanLine);
// MSB sample = low 16 bits of (LSB sample << 6).
int LSB2p010MSB(const uint16_t* lsb, uint16_t* msb, uint32_t w, uint32_t h, uint32_t stride,
                uint32_t scanLine);

}  // namespace tesk
