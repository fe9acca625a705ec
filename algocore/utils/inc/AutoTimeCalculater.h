// Scoped timer of the exported entries: armed at construction when the debug
// property (kDebugEnableProperty) is 1 or more, it logs on destruction how
// long its scope took (kScopedTimerFormat).
//
// "Calculater" (sic): the file and class names appear in the timer's line
// ("[AutoTimeCalculater.cpp] ... ~AutoTimeCalculater()"), which log readers
// match on, so they keep this spelling.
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
