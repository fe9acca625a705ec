// Scoped timer that logs its scope's duration when the debug property is on.
#include "AutoTimeCalculater.h"

#include <cstdlib>

#include "LogPrintf.h"
#include "Properties.h"
#include "Utils.h"
#include "UtilsTexts.h"

namespace tesk {

namespace {

// The debug switch as atoi reads it (0 for a text that is no number), without
// atoi's undefined result beyond the int range.
int readDebugSwitch() {
  char value[PROPERTY_VALUE_MAX] = {};
  property_get(kDebugEnableProperty, value, "0");
  return static_cast<int>(std::strtol(value, nullptr, 10));
}

}  // namespace

AutoTimeCalculater::AutoTimeCalculater(const char* name, int type)
    : mStartTime(0), mEndTime(0), mType(0), mArmed(0), mName(nullptr) {
  if (readDebugSwitch() < 1) return;
  mName = name;
  mType = type;
  mArmed = 1;
  Utils::getInstance();
  mStartTime = Utils::getNowTime();
}

AutoTimeCalculater::~AutoTimeCalculater() {
  if (mArmed == 0 || mName == nullptr) return;
  Utils::getInstance();
  mEndTime = Utils::getNowTime();
  TESK_LOGE(kScopedTimerFormat, mName, mType, static_cast<long>(mEndTime - mStartTime));
}

}  // namespace tesk
