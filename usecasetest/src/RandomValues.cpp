// Random ratios from the random device and the values they give per type.
#include "RandomValues.h"

#include <fcntl.h>
#include <unistd.h>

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
      const uint32_t lo = static_cast<uint32_t>(minBits);
      const uint32_t difference = static_cast<uint32_t>(maxBits) - lo;
      storeInRange<int32_t>(value, static_cast<int32_t>(lo), static_cast<int32_t>(difference),
                            ratio);
      return;
    }
    case kTypeUint32: {
      const uint32_t lo = static_cast<uint32_t>(minBits);
      const uint32_t difference = static_cast<uint32_t>(maxBits) - lo;
      storeInRange<uint32_t>(value, lo, difference, ratio);
      return;
    }
    case kTypeInt64:
      storeInRange<int64_t>(value, static_cast<double>(minValue),
                            static_cast<double>(static_cast<int64_t>(maxBits - minBits)), ratio);
      return;
    case kTypeUint64:
      storeInRange<uint64_t>(value, static_cast<double>(minBits),
                             static_cast<double>(maxBits - minBits), ratio);
      return;
    case kTypeFloat: {
      const float lo = static_cast<float>(minValue);
      const float difference = static_cast<float>(maxValue) - lo;
      storeReal<float>(value, static_cast<float>(lo + ratio * difference));
      return;
    }
    case kTypeDouble: {
      const double lo = static_cast<double>(minValue);
      storeReal<double>(value, lo + ratio * (static_cast<double>(maxValue) - lo));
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
