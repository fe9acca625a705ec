// Random ratios from the random device and the values they give per type.
#include "RandomValues.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CharacterAnalysis.h"

void getRandomRatio(double* out) {
  if (out == nullptr) return;
  uint32_t outputs[2] = {0, 0};
  const int device = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (device >= 0) {
    if (::read(device, outputs, sizeof(outputs)) != static_cast<ssize_t>(sizeof(outputs))) {
      outputs[0] = 0;
      outputs[1] = 0;
    }
    ::close(device);
  }
  const uint64_t combined =
      static_cast<uint64_t>(outputs[0]) | (static_cast<uint64_t>(outputs[1]) << 32);
  // Rounding to double can reach 2^64, so the ratio may be exactly 1.
  *out = static_cast<double>(combined) * 0x1p-64;
}

namespace character_analysis {
namespace {

constexpr double kTwoTo64 = 18446744073709551616.0;

// The value truncated toward zero, modulo 2^64.
uint64_t wrapToUint64(double value) {
  const double reduced = std::fmod(std::trunc(value), kTwoTo64);
  if (reduced < 0) return 0 - static_cast<uint64_t>(-reduced);
  return static_cast<uint64_t>(reduced);
}

template <typename T>
void store(void* value, uint64_t wrapped) {
  // Keeping the low bits of the width is the modular conversion.
  const T narrowed = static_cast<T>(wrapped);
  std::memcpy(value, &narrowed, sizeof(T));
}

template <typename T>
void storeReal(void* value, T real) {
  std::memcpy(value, &real, sizeof(T));
}

// lo + ratio * difference, truncated and wrapped to the width of T.
template <typename T>
void storeInRange(void* value, double lo, double difference, double ratio) {
  store<T>(value, wrapToUint64(lo + ratio * difference));
}

// A real kept between the two bounds, in either order: rounding the
// difference may carry the sum past the far bound.
template <typename T>
void storeRealBetween(void* value, double real, T a, T b) {
  storeReal<T>(value, std::min(std::max(static_cast<T>(real), std::min(a, b)), std::max(a, b)));
}

__extension__ typedef unsigned __int128 Uint128;

// floor(ratio * magnitude) in integers, with whether the product has a
// fractional part; a ratio outside [0, 1] counts as its nearer end.
struct ScaledSpan {
  uint64_t whole;
  bool fractional;
};

ScaledSpan scaleSpan(double ratio, uint64_t magnitude) {
  if (!(ratio > 0.0) || magnitude == 0) return {0, false};
  if (ratio >= 1.0) return {magnitude, false};
  // ratio = mantissa * 2^(exponent - 53), the mantissa an integer below 2^53.
  int exponent = 0;
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(std::frexp(ratio, &exponent), 53));
  const int shift = 53 - exponent;
  const Uint128 product = static_cast<Uint128>(mantissa) * magnitude;
  if (shift >= 128) return {0, product != 0};
  const Uint128 below = (static_cast<Uint128>(1) << shift) - 1;
  return {static_cast<uint64_t>(product >> shift), (product & below) != 0};
}

// lo + ratio * (hi - lo) truncated toward zero, exactly: the difference is
// the bounds' true distance, so the value lies between them.
int64_t signedBetween(double ratio, int64_t lo, int64_t hi) {
  const uint64_t low = static_cast<uint64_t>(lo), high = static_cast<uint64_t>(hi);
  const bool rising = hi >= lo;
  const ScaledSpan step = scaleSpan(ratio, rising ? high - low : low - high);
  int64_t sum = static_cast<int64_t>(rising ? low + step.whole : low - step.whole);
  // The fraction beyond the whole steps moves a sum on zero's far side back
  // to the integer nearer zero.
  if (step.fractional && rising && sum < 0) ++sum;
  if (step.fractional && !rising && sum > 0) --sum;
  return sum;
}

// lo + ratio * (hi - lo) for unsigned bounds, exactly, the difference and
// the sum taken modulo 2^64: the value lies on the way up from lo to hi, which
// for bounds given as negative numbers (hi below lo as unsigned) passes
// through the top of the range, as their two's-complement patterns do.
uint64_t unsignedBetween(double ratio, uint64_t lo, uint64_t hi) {
  return lo + scaleSpan(ratio, hi - lo).whole;
}

}  // namespace

bool isRangeValueType(int type) {
  return (type >= kTypeInt8 && type <= kTypeDouble) || type == kTypeBool;
}

void writeRangeValue(int type, double ratio, int64_t minValue, int64_t maxValue, void* value) {
  if (value == nullptr) return;
  const uint64_t minBits = static_cast<uint64_t>(minValue);
  const uint64_t maxBits = static_cast<uint64_t>(maxValue);
  switch (type) {
    case kTypeBool:
      store<uint8_t>(value, ratio != 0.0 ? 1u : 0u);
      return;
    case kTypeInt8:
      storeInRange<int8_t>(value, -128.0, 255.0, ratio);
      return;
    case kTypeUint8:
      storeInRange<uint8_t>(value, 0.0, 255.0, ratio);
      return;
    case kTypeInt16: {
      const int32_t lo = static_cast<int16_t>(static_cast<uint16_t>(minBits));
      const int32_t hi = static_cast<int16_t>(static_cast<uint16_t>(maxBits));
      storeInRange<int16_t>(value, lo, hi - lo, ratio);
      return;
    }
    case kTypeUint16: {
      const int32_t lo = static_cast<uint16_t>(minBits);
      const int32_t hi = static_cast<uint16_t>(maxBits);
      storeInRange<uint16_t>(value, lo, hi - lo, ratio);
      return;
    }
    case kTypeInt32: {
      // The difference of two 32-bit bounds is exact in double.
      const double lo = static_cast<int32_t>(static_cast<uint32_t>(minBits));
      const double hi = static_cast<int32_t>(static_cast<uint32_t>(maxBits));
      storeInRange<int32_t>(value, lo, hi - lo, ratio);
      return;
    }
    case kTypeUint32: {
      // The difference modulo 2^32, as for 64-bit members.
      const uint32_t lo = static_cast<uint32_t>(minBits);
      const uint32_t difference = static_cast<uint32_t>(maxBits) - lo;
      storeInRange<uint32_t>(value, lo, difference, ratio);
      return;
    }
    case kTypeInt64:
      store<int64_t>(value, static_cast<uint64_t>(signedBetween(ratio, minValue, maxValue)));
      return;
    case kTypeUint64:
      store<uint64_t>(value, unsignedBetween(ratio, minBits, maxBits));
      return;
    case kTypeFloat: {
      const float lo = static_cast<float>(minValue);
      const float hi = static_cast<float>(maxValue);
      storeRealBetween<float>(value, lo + ratio * (hi - lo), lo, hi);
      return;
    }
    case kTypeDouble: {
      const double lo = static_cast<double>(minValue);
      const double hi = static_cast<double>(maxValue);
      storeRealBetween<double>(value, lo + ratio * (hi - lo), lo, hi);
      return;
    }
    default:
      return;
  }
}

int enumLineIndex(double ratio, int lineCount) {
  if (lineCount <= 0) return 0;
  const double scaled = std::floor(ratio * lineCount);
  if (!(scaled >= 0.0)) return 0;
  if (scaled >= lineCount) return lineCount - 1;
  return static_cast<int>(scaled);
}

}  // namespace character_analysis
