/*
 * Numbers interpreters, tensors and sessions, and keeps live sessions in a map keyed by the
 * session object's address, which is also the opaque handle callers hold. Interpreters add, find
 * and remove sessions here and start runs through beginRun. Lookups copy what they find into the
 * caller's variables, so results stay usable once the lock is released. Journal lines, last inputs
 * and latest-session numbers outlast the sessions they describe, until reset clears them.
 */
#include "Registry.h"

#include <utility>

namespace znet_standin {

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

void Registry::record(std::string line) {
  // std::mutex is not recursive, so a method holding this guard must not call another locking
  // method of the registry.
  std::lock_guard<std::mutex> guard(mLock);
  mJournal.push_back(std::move(line));
}

size_t Registry::journalSize() {
  std::lock_guard<std::mutex> guard(mLock);
  return mJournal.size();
}

bool Registry::journalLine(size_t index, std::string* line) {
  std::lock_guard<std::mutex> guard(mLock);
  if (index >= mJournal.size()) return false;
  *line = mJournal[index];
  return true;
}

// Each refusal uses up one staged failure: after setInterpreterFailures(2) two calls return false
// and the third returns true. Zero or a negative count stages nothing.
bool Registry::interpreterMayBeMade() {
  std::lock_guard<std::mutex> guard(mLock);
  if (mInterpreterFailures <= 0) return true;
  --mInterpreterFailures;
  return false;
}

void Registry::setInterpreterFailures(int count) {
  std::lock_guard<std::mutex> guard(mLock);
  mInterpreterFailures = count;
}

// The live count falls again in interpreterGone, but the serial only climbs until reset. The first
// serial is 1, which leaves 0 free as findSession's "any owner".
int Registry::interpreterMade() {
  std::lock_guard<std::mutex> guard(mLock);
  ++mLiveInterpreters;
  return ++mInterpreterSerial;
}

void Registry::interpreterGone() {
  std::lock_guard<std::mutex> guard(mLock);
  --mLiveInterpreters;
}

int Registry::tensorMade() {
  std::lock_guard<std::mutex> guard(mLock);
  ++mLiveTensors;
  return ++mTensorSerial;
}

void Registry::tensorGone() {
  std::lock_guard<std::mutex> guard(mLock);
  --mLiveTensors;
}

void* Registry::addSession(int interpreterSerial, const std::string& modelName,
                           std::shared_ptr<const Model> model, int* serial) {
  std::lock_guard<std::mutex> guard(mLock);
  auto session = std::make_unique<Session>();
  session->serial = ++mSessionSerial;
  session->interpreterSerial = interpreterSerial;
  session->modelName = modelName;
  session->model = std::move(model);
  *serial = session->serial;
  // A later session of the same model replaces the entry; removing a session leaves it in place.
  mLatestByModel[modelName] = session->serial;
  // The address is taken before the move empties the pointer. It stays valid because moving a
  // unique_ptr does not move the Session.
  void* handle = session.get();
  mSessions.emplace(handle, std::move(session));
  return handle;
}

bool Registry::findSession(void* handle, int interpreterSerial, SessionView* view) {
  std::lock_guard<std::mutex> guard(mLock);
  auto found = mSessions.find(handle);
  if (found == mSessions.end()) return false;
  const Session& session = *found->second;
  if (interpreterSerial != 0 && session.interpreterSerial != interpreterSerial) return false;
  view->serial = session.serial;
  view->interpreterSerial = session.interpreterSerial;
  // Sharing ownership keeps the model alive for the caller even if the session is removed in the
  // meantime.
  view->model = session.model;
  return true;
}

bool Registry::removeSession(void* handle, int interpreterSerial, int* serial) {
  std::lock_guard<std::mutex> guard(mLock);
  auto found = mSessions.find(handle);
  if (found == mSessions.end() || found->second->interpreterSerial != interpreterSerial) {
    return false;
  }
  *serial = found->second->serial;
  // Erasing destroys the Session, so its number has to be read first.
  mSessions.erase(found);
  return true;
}

std::vector<int> Registry::removeSessionsOf(int interpreterSerial) {
  std::lock_guard<std::mutex> guard(mLock);
  std::map<int, void*> owned;  // by number, so they are dropped in creation order
  // Matches are collected first because the map is ordered by address, and erasing inside this
  // loop would invalidate its iterator.
  for (const auto& [handle, session] : mSessions) {
    if (session->interpreterSerial == interpreterSerial) owned.emplace(session->serial, handle);
  }
  std::vector<int> serials;
  for (const auto& [serial, handle] : owned) {
    mSessions.erase(handle);
    serials.push_back(serial);
  }
  return serials;
}

uint64_t Registry::beginRun(void* handle, InputCopies inputs) {
  std::lock_guard<std::mutex> guard(mLock);
  auto found = mSessions.find(handle);
  // 0 cannot be mistaken for a run number, since runs count from 1.
  if (found == mSessions.end()) return 0;
  Session& session = *found->second;
  // Replaces the copies of the previous run. The key is the number, not the handle, so lastInput
  // still answers after the session is removed.
  mLastInputs[session.serial] = std::move(inputs);
  return ++session.runs;
}

int Registry::latestSession(const std::string& modelName) {
  std::lock_guard<std::mutex> guard(mLock);
  auto found = mLatestByModel.find(modelName);
  return found == mLatestByModel.end() ? 0 : found->second;
}

bool Registry::lastInput(int sessionSerial, int index, std::vector<uint8_t>* bytes) {
  std::lock_guard<std::mutex> guard(mLock);
  auto found = mLastInputs.find(sessionSerial);
  if (found == mLastInputs.end() || index < 0 ||
      static_cast<size_t>(index) >= found->second.size()) {
    return false;
  }
  *bytes = found->second[static_cast<size_t>(index)];
  return true;
}

void Registry::setRunHook(RunHook hook) {
  std::lock_guard<std::mutex> guard(mLock);
  mHook = hook;
}

RunHook Registry::runHook() {
  std::lock_guard<std::mutex> guard(mLock);
  return mHook;
}

int Registry::liveInterpreters() {
  std::lock_guard<std::mutex> guard(mLock);
  return mLiveInterpreters;
}

int Registry::liveSessions() {
  std::lock_guard<std::mutex> guard(mLock);
  return static_cast<int>(mSessions.size());
}

int Registry::liveTensors() {
  std::lock_guard<std::mutex> guard(mLock);
  return mLiveTensors;
}

// Live sessions and both live counts are left alone, so objects that still exist are counted down
// correctly when they go.
void Registry::reset() {
  std::lock_guard<std::mutex> guard(mLock);
  mJournal.clear();
  mLastInputs.clear();
  mLatestByModel.clear();
  mHook = RunHook{};
  mInterpreterFailures = 0;
  mInterpreterSerial = 0;
  mSessionSerial = 0;
  mTensorSerial = 0;
}

std::string sessionName(void* handle) {
  SessionView view;
  // Owner 0 names a session whichever interpreter holds it.
  if (!Registry::instance().findSession(handle, 0, &view)) return "S?";
  return "S" + std::to_string(view.serial);
}

}  // namespace znet_standin
