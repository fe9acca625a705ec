#include "features/GalleryProperties.h"

#include <cstdlib>

#include "Properties.h"
#include "android_properties.h"
#include "UtilsTexts.h"

namespace vrel {

int readPropertyNumber(const char* key) {
  char value[PROPERTY_VALUE_MAX] = {};
  __system_property_get(key, value);
  // strtol reads what atoi reads; narrowed as atoi narrows, without atoi's
  // undefined result beyond the int range.
  return static_cast<int>(std::strtol(value, nullptr, 10));
}

bool bypassed() { return readPropertyNumber(tesk::kBypassProperty) == 1; }

int logLevelFromProperty() {
  const int level = readPropertyNumber(tesk::kLogLevelProperty);
  return level == 0 ? 1 : level;
}

}  // namespace vrel
