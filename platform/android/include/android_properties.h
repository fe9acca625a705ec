// Android system-property calls used by the base library. On Android they come
// from the platform's libc; elsewhere from the in-process stand-in of
// platform/android (see android_standin.h for its test controls).
#pragma once

#if defined(__ANDROID__)
#include <sys/system_properties.h>
#else
#include <cstdint>

#define PROP_VALUE_MAX 92

extern "C" {
struct prop_info;

int __system_property_get(const char* name, char* value);
int __system_property_set(const char* name, const char* value);
int __system_property_foreach(void (*propfn)(const prop_info* pi, void* cookie), void* cookie);
void __system_property_read_callback(const prop_info* pi,
                                     void (*callback)(void* cookie, const char* name,
                                                      const char* value, uint32_t serial),
                                     void* cookie);
}
#endif
