// The per-sample rules behind the P010 conversions, over a contiguous run of
// `count` samples: a portable body and a NEON body that writes the same
// values (blocks of 8 samples, the rest one by one).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesk {
namespace p010 {

void msbToNv12Portable(const uint16_t* src, uint8_t* dst, size_t count);
void lsbToNv12Portable(const uint16_t* src, uint8_t* dst, size_t count);
void msbToLsbPortable(const uint16_t* src, uint16_t* dst, size_t count);
void lsbToMsbPortable(const uint16_t* src, uint16_t* dst, size_t count);

void msbToNv12Neon(const uint16_t* src, uint8_t* dst, size_t count);
void lsbToNv12Neon(const uint16_t* src, uint8_t* dst, size_t count);
void msbToLsbNeon(const uint16_t* src, uint16_t* dst, size_t count);
void lsbToMsbNeon(const uint16_t* src, uint16_t* dst, size_t count);

// Samples of a frame of `stride` bytes per row and `scanLine` rows, rounded
// down to a multiple of 8: 8 * floor(stride * scanLine * 3 / 32).
uint64_t frameSampleCount(uint32_t stride, uint32_t scanLine);

}  // namespace p010
}  // namespace tesk
