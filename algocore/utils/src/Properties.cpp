// System-property helpers over the Android property service.
#include "Properties.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "LogPrintf.h"
#include "UtilsTexts.h"
#include "android_properties.h"

namespace {

// Reads, writes and lists system properties, and turns their text into truth values and integers.
// Both typed paths fetch the text through property_get with an empty default, so an unset property
// arrives as empty text and ends in the caller's default. The 32-bit and 64-bit readers differ
// only in the bounds they hand to property_get_imax, which parses and range-checks. Listing goes
// through two callbacks, because the value of each entry has to be read separately before the
// caller's function can see it.
constexpr size_t kMaxValueLength = PROPERTY_VALUE_MAX - 1;

// The one-character and word spellings of a truth value: 0 false, 1 true,
// -1 not recognised.
int parseTruthValue(const char* text) {
  static const char* const kFalseWords[] = {"no", "false", "off"};
  static const char* const kTrueWords[] = {"yes", "true", "on"};
  const size_t length = std::strlen(text);
  if (length == 1) {
    if (text[0] == '0' || text[0] == 'n') return 0;
    if (text[0] == '1' || text[0] == 'y') return 1;
    return -1;
  }
  if (length > 1) {
    for (const char* word : kFalseWords) {
      if (std::strcmp(text, word) == 0) return 0;
    }
    for (const char* word : kTrueWords) {
      if (std::strcmp(text, word) == 0) return 1;
    }
  }
  return -1;
}

// Restores the thread's errno when the reading ends, whichever way it ends.
class ErrnoKeeper {
 public:
  ErrnoKeeper() : mSaved(errno) {}
  ~ErrnoKeeper() { errno = mSaved; }
  ErrnoKeeper(const ErrnoKeeper&) = delete;
  ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

 private:
  int mSaved;
};

// Carries the caller's function and its cookie through the single void* that the property service
// passes along. It lives on property_list's stack, so it is valid only during that call.
struct PropertyListVisit {
  void (*propfn)(const char* key, const char* value, void* cookie);
  void* cookie;
};

void forwardPropertyValue(void* cookie, const char* name, const char* value, uint32_t /*serial*/) {
  const PropertyListVisit* visit = static_cast<const PropertyListVisit*>(cookie);
  visit->propfn(name, value, visit->cookie);
}

void readFoundProperty(const prop_info* info, void* cookie) {
  __system_property_read_callback(info, forwardPropertyValue, cookie);
}

}  // namespace

extern "C" {

int property_get(const char* key, char* value, const char* defaultValue) {
  int length = __system_property_get(key, value);
  // An empty value counts as missing too, so a property set to empty text also yields the default.
  // Without a default the service's result is returned as it is.
  if (length <= 0 && defaultValue != nullptr) {
    // Caps the copy one short of PROPERTY_VALUE_MAX to leave room for the terminator; the caller's
    // buffer must hold PROPERTY_VALUE_MAX bytes.
    length = static_cast<int>(strnlen(defaultValue, kMaxValueLength));
    std::memcpy(value, defaultValue, static_cast<size_t>(length));
    value[length] = '\0';
  }
  return length;
}

int8_t property_get_bool(const char* key, int8_t defaultValue) {
  if (key == nullptr) return defaultValue;
  char value[PROPERTY_VALUE_MAX] = {};
  property_get(key, value, "");
  const int truth = parseTruthValue(value);
  // Matching is case-sensitive: "on" gives 1, while "ON", "2" and empty text give -1 and so the
  // default.
  return truth < 0 ? defaultValue : static_cast<int8_t>(truth);
}

int64_t property_get_int64(const char* key, int64_t defaultValue) {
  return property_get_imax(key, INT64_MIN, INT64_MAX, defaultValue);
}

int32_t property_get_int32(const char* key, int32_t defaultValue) {
  // The cast loses nothing, since the bounds and the default both fit 32 bits: "3000000000"
  // exceeds INT32_MAX and gives the default.
  return static_cast<int32_t>(property_get_imax(key, INT32_MIN, INT32_MAX, defaultValue));
}

int property_set(const char* key, const char* value) { return __system_property_set(key, value); }

int property_list(void (*propfn)(const char* key, const char* value, void* cookie),
                  void* cookie) {
  PropertyListVisit visit{propfn, cookie};
  return __system_property_foreach(readFoundProperty, &visit);
}

}  // extern "C"

int64_t property_get_imax(const char* key, int64_t lowerBound, int64_t upperBound,
                          int64_t defaultValue) {
  if (key == nullptr) return defaultValue;
  char value[PROPERTY_VALUE_MAX] = {};
  if (property_get(key, value, "") <= 0) return defaultValue;

  // Must be built before errno is cleared, or it would save the 0 instead of the caller's value.
  ErrnoKeeper keeper;
  errno = 0;
  char* end = nullptr;
  // Base 0 takes the base from the prefix: "0x10" gives 16, "010" gives 8 and "10" gives 10.
  const intmax_t result = strtoimax(value, &end, 0);
  const bool rangeError = errno == ERANGE;

  // INTMAX_MAX and INTMAX_MIN are also legal values, so only ERANGE tells an overflow from an
  // exact hit.
  if ((result == INTMAX_MAX || result == INTMAX_MIN) && rangeError) {
    TESK_LOGI(tesk::kPropertyOverflowFormat, __func__, key, static_cast<intmax_t>(defaultValue));
    return defaultValue;
  }
  if (result < lowerBound || result > upperBound) {
    TESK_LOGI(tesk::kPropertyOutOfRangeFormat, __func__, key, static_cast<intmax_t>(defaultValue));
    return defaultValue;
  }
  if (end == value) {
    TESK_LOGI(tesk::kPropertyNotANumberFormat, __func__, key, static_cast<intmax_t>(defaultValue));
    return defaultValue;
  }
  return result;
}
