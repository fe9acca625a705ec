// In-process stand-in for the Android property service: a mutex-guarded map of
// names to values of at most 91 characters.
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "android_properties.h"
#include "android_standin.h"

// Keeps properties in one process-wide map whose accesses all take the same mutex. Enumeration
// copies the entries into prop_info records and hands each to the callback after unlocking; the
// read call then takes name and value from such a record, not from the map. A record therefore
// shows the value at snapshot time, and its pointer is valid only until the enumeration returns.
struct prop_info {
  std::string name;
  std::string value;
};

namespace {

constexpr size_t kMaxValueLength = PROP_VALUE_MAX - 1;

struct PropertyStore {
  std::mutex lock;
  std::map<std::string, std::string> values;
};

PropertyStore& store() {
  static PropertyStore instance;
  return instance;
}

}  // namespace

namespace vrel::standin {
void resetProperties() {
  PropertyStore& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  s.values.clear();
}
}  // namespace vrel::standin

extern "C" {

int __system_property_get(const char* name, char* value) {
  if (value == nullptr) return 0;
  // Cleared before the lookup, so an unknown name reads as an empty string with length 0, the same
  // result as a property set to "".
  value[0] = '\0';
  if (name == nullptr) return 0;
  PropertyStore& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.values.find(name);
  if (it == s.values.end()) return 0;
  // The extra byte is the terminator. No buffer size is passed, so the caller must provide
  // PROP_VALUE_MAX bytes to hold the longest value.
  std::memcpy(value, it->second.c_str(), it->second.size() + 1);
  return static_cast<int>(it->second.size());
}

int __system_property_set(const char* name, const char* value) {
  if (name == nullptr || name[0] == '\0') return -1;
  if (value == nullptr) value = "";
  if (std::strlen(value) > kMaxValueLength) return -1;
  PropertyStore& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  // Setting an empty value keeps the entry, so enumeration still reports it; only resetProperties
  // removes entries.
  s.values[name] = value;
  return 0;
}

// Works on a snapshot taken under the lock, so callbacks may read or set
// properties themselves.
int __system_property_foreach(void (*propfn)(const prop_info* pi, void* cookie), void* cookie) {
  if (propfn == nullptr) return -1;
  std::vector<prop_info> snapshot;
  {
    PropertyStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    snapshot.reserve(s.values.size());
    for (const auto& [name, value] : s.values) snapshot.push_back({name, value});
  }
  for (const prop_info& info : snapshot) propfn(&info, cookie);
  return 0;
}

void __system_property_read_callback(const prop_info* pi,
                                     void (*callback)(void* cookie, const char* name,
                                                      const char* value, uint32_t serial),
                                     void* cookie) {
  if (pi == nullptr || callback == nullptr) return;
  callback(cookie, pi->name.c_str(), pi->value.c_str(), 0);
}

}  // extern "C"
