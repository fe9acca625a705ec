// Scoped timer of the exported entries: armed at construction when the debug
// property "vendor.camera.algo.3as.debug.enable" is 1 or more, it logs on
// destruction how long its scope took.
#pragma once

#include <cstdint>

namespace tesk {

class AutoTimeCalculater {
 public:
  // name is not copied: it must outlive the timer.
  AutoTimeCalculater(const char* name, int type);
  virtual ~AutoTimeCalculater();

  AutoTimeCalculater(const AutoTimeCalculater&) = delete;
  AutoTimeCalculater& operator=(const AutoTimeCalculater&) = delete;

 private:
  int64_t mStartTime;
  int64_t mEndTime;
  int32_t mType;
  int32_t mArmed;
  const char* mName;
};

}  // namespace tesk
