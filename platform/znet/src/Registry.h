// Process-wide record of the stand-in runtime: live objects and their
// numbering, the sessions, the call journal, the input copies of each
// session's last run, the run hook and staged interpreter failures. Every
// operation takes the registry's lock itself; none calls out while holding it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "StandinModel.h"
#include "znet_standin.h"

namespace znet_standin {

struct SessionView {
  int serial = 0;
  int interpreterSerial = 0;
  std::shared_ptr<const Model> model;
};

struct RunHook {
  znet_standin_run_hook function = nullptr;
  void* user = nullptr;
};

using InputCopies = std::vector<std::vector<uint8_t>>;

class Registry {
 public:
  static Registry& instance();

  void record(std::string line);
  size_t journalSize();
  bool journalLine(size_t index, std::string* line);

  // False when a staged failure consumes this creation.
  bool interpreterMayBeMade();
  void setInterpreterFailures(int count);
  int interpreterMade();
  void interpreterGone();
  int tensorMade();
  void tensorGone();

  // The new session's handle; *serial receives its number.
  void* addSession(int interpreterSerial, const std::string& modelName,
                   std::shared_ptr<const Model> model, int* serial);
  // A live session; interpreterSerial 0 accepts any owner.
  bool findSession(void* handle, int interpreterSerial, SessionView* view);
  bool removeSession(void* handle, int interpreterSerial, int* serial);
  // Removes the sessions an interpreter still holds; their numbers.
  std::vector<int> removeSessionsOf(int interpreterSerial);
  // Counts an accepted run of a live session and keeps its inputs; the run's
  // number (1 for the first).
  uint64_t beginRun(void* handle, InputCopies inputs);

  int latestSession(const std::string& modelName);
  bool lastInput(int sessionSerial, int index, std::vector<uint8_t>* bytes);

  void setRunHook(RunHook hook);
  RunHook runHook();

  int liveInterpreters();
  int liveSessions();
  int liveTensors();

  void reset();

 private:
  struct Session {
    int serial = 0;
    int interpreterSerial = 0;
    std::string modelName;
    std::shared_ptr<const Model> model;
    uint64_t runs = 0;
  };

  std::mutex mLock;
  std::vector<std::string> mJournal;
  std::map<void*, std::unique_ptr<Session>> mSessions;
  std::map<int, InputCopies> mLastInputs;
  std::map<std::string, int> mLatestByModel;
  RunHook mHook;
  int mInterpreterFailures = 0;
  int mInterpreterSerial = 0;
  int mSessionSerial = 0;
  int mTensorSerial = 0;
  int mLiveInterpreters = 0;
  int mLiveTensors = 0;
};

// "S3" for a live session, "S?" otherwise.
std::string sessionName(void* handle);

}  // namespace znet_standin
