// System-property helpers over the Android property service, exported under
// plain names. Values are read into 92-byte buffers (91 characters and a zero).
#pragma once

#include <cstdint>

#define PROPERTY_VALUE_MAX 92

extern "C" {

// Reads the property into value (92 bytes). When the platform gives 0 or less
// and a default is given, copies at most 91 characters of it and returns that
// length; otherwise returns the platform's length.
int property_get(const char* key, char* value, const char* defaultValue);

// 0 or 1 for the recognised spellings ("0"/"n"/"no"/"false"/"off",
// "1"/"y"/"yes"/"true"/"on"); the default otherwise.
int8_t property_get_bool(const char* key, int8_t defaultValue);

// Integer readings within the type's range; the default when the property is
// missing, empty, out of range or not a number.
int64_t property_get_int64(const char* key, int64_t defaultValue);
int32_t property_get_int32(const char* key, int32_t defaultValue);

int property_set(const char* key, const char* value);

// Calls propfn(name, value, cookie) for every property; returns the platform's
// result.
int property_list(void (*propfn)(const char* key, const char* value, void* cookie),
                  void* cookie);

}  // extern "C"

// The integer reading behind the int32/int64 forms.
int64_t property_get_imax(const char* key, int64_t lowerBound, int64_t upperBound,
                          int64_t defaultValue);
