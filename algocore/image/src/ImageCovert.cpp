// The exported P010 conversions: argument checks, then one contiguous run.
#include "ImageCovert.h"

#include "ImageTexts.h"
#include "LogPrintf.h"
#include "P010SampleRuns.h"
#include "SdkStatus.h"

namespace tesk {
namespace {

// Checks the arguments of the four P010 conversions and hands each accepted call to a NEON run as
// one flat block of samples. Every conversion goes through one of two validators, which log the
// refused arguments, then asks frameSampleCount for the length. Rows are never walked separately,
// so input padding is converted along with the pixels and the output keeps the input's row layout.
bool allNonZero(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return a != 0 && b != 0 && c != 0 && d != 0;
}

bool toNv12ArgumentsValid(const uint16_t* p010, const uint8_t* nv12, uint32_t w, uint32_t h,
                          uint32_t stride, uint32_t scanLine, uint32_t p010Stride,
                          uint32_t p010ScanLine) {
  if (p010 != nullptr && nv12 != nullptr && allNonZero(w, h, stride, scanLine) &&
      p010Stride != 0 && p010ScanLine != 0) {
    return true;
  }
  TESK_LOGE(kP010ToNv12Format, static_cast<const void*>(p010), static_cast<const void*>(nv12), w, h,
            stride, scanLine, p010Stride, p010ScanLine);
  return false;
}

bool alignmentArgumentsValid(const uint16_t* msb, const uint16_t* lsb, uint32_t w, uint32_t h,
                             uint32_t stride, uint32_t scanLine) {
  if (msb != nullptr && lsb != nullptr && allNonZero(w, h, stride, scanLine)) return true;
  TESK_LOGE(kP010SplitFormat, static_cast<const void*>(msb), static_cast<const void*>(lsb), w, h,
            stride, scanLine);
  return false;
}

}  // namespace

// The NV12 stride and scanLine are checked but do not place any rows: output rows come out
// p010Stride / 2 bytes apart. With p010Stride 3840 and p010ScanLine 1080 the run is 8 * 388800 =
// 3110400 samples, giving as many NV12 bytes. A sample of 0x8000 becomes 0x80.
int p010MSB2nv12(const uint16_t* p010, uint8_t* nv12, uint32_t w, uint32_t h, uint32_t stride,
                 uint32_t scanLine, uint32_t p010Stride, uint32_t p010ScanLine) {
  if (!toNv12ArgumentsValid(p010, nv12, w, h, stride, scanLine, p010Stride, p010ScanLine)) {
    return SDK_INPUT_ARGUMENT_ERR;
  }
  p010::msbToNv12Neon(p010, nv12, p010::frameSampleCount(p010Stride, p010ScanLine));
  return SDK_SUCCESS;
}

// Sized like the MSB form. A sample of 512 becomes 128; bits above the low ten are lost, so 1024
// becomes 0.
int p010LSB2nv12(const uint16_t* p010, uint8_t* nv12, uint32_t w, uint32_t h, uint32_t stride,
                 uint32_t scanLine, uint32_t p010Stride, uint32_t p010ScanLine) {
  if (!toNv12ArgumentsValid(p010, nv12, w, h, stride, scanLine, p010Stride, p010ScanLine)) {
    return SDK_INPUT_ARGUMENT_ERR;
  }
  p010::lsbToNv12Neon(p010, nv12, p010::frameSampleCount(p010Stride, p010ScanLine));
  return SDK_SUCCESS;
}

// Here stride and scanLine describe both buffers, and the output needs as many 16-bit samples as
// the input. 0x8000 becomes 512.
int p010MSB2LSB(const uint16_t* msb, uint16_t* lsb, uint32_t w, uint32_t h, uint32_t stride,
                uint32_t scanLine) {
  if (!alignmentArgumentsValid(msb, lsb, w, h, stride, scanLine)) return SDK_INPUT_ARGUMENT_ERR;
  p010::msbToLsbNeon(msb, lsb, p010::frameSampleCount(stride, scanLine));
  return SDK_SUCCESS;
}

int LSB2p010MSB(const uint16_t* lsb, uint16_t* msb, uint32_t w, uint32_t h, uint32_t stride,
                uint32_t scanLine) {
  // The refusal line names the output (MSB) buffer first.
  if (!alignmentArgumentsValid(msb, lsb, w, h, stride, scanLine)) return SDK_INPUT_ARGUMENT_ERR;
  p010::lsbToMsbNeon(lsb, msb, p010::frameSampleCount(stride, scanLine));
  return SDK_SUCCESS;
}

}  // namespace tesk
