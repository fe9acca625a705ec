#include "ZnetStandinControl.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>

#include "common/znet/ZnetRuntime.h"
#include "znet_standin.h"

namespace znet_standin {

// decltype takes each pointer type from the declarations in znet_standin.h without evaluating
// them, so the signatures stay in step and no link to the library is needed.
struct StandinControl::Exports {
  decltype(&znet_standin_live_interpreters) liveInterpreters;
  decltype(&znet_standin_live_sessions) liveSessions;
  decltype(&znet_standin_live_tensors) liveTensors;
  decltype(&znet_standin_journal_size) journalSize;
  decltype(&znet_standin_journal_line) journalLine;
  decltype(&znet_standin_latest_session) latestSession;
  decltype(&znet_standin_last_input) lastInput;
  decltype(&znet_standin_set_run_hook) setRunHook;
  decltype(&znet_standin_fail_interpreters) failInterpreters;
  decltype(&znet_standin_reset) reset;
};

namespace {

template <typename Fn>
bool resolve(void* handle, const char* name, Fn* function) {
  *function = reinterpret_cast<Fn>(dlsym(handle, name));
  return *function != nullptr;
}

}  // namespace

StandinControl::StandinControl() {
  mHandle = dlopen(ZNET::kRuntimeLibraryName, RTLD_NOW);
  if (mHandle == nullptr) {
    // dlerror() clears the message it returns and may give null, so it is called once and its
    // result kept.
    const char* reason = dlerror();
    mLoadError = reason != nullptr ? reason : "unknown";
    return;
  }
  auto* found = new Exports();
  const bool complete = resolve(mHandle, "znet_standin_live_interpreters", &found->liveInterpreters) &&
                        resolve(mHandle, "znet_standin_live_sessions", &found->liveSessions) &&
                        resolve(mHandle, "znet_standin_live_tensors", &found->liveTensors) &&
                        resolve(mHandle, "znet_standin_journal_size", &found->journalSize) &&
                        resolve(mHandle, "znet_standin_journal_line", &found->journalLine) &&
                        resolve(mHandle, "znet_standin_latest_session", &found->latestSession) &&
                        resolve(mHandle, "znet_standin_last_input", &found->lastInput) &&
                        resolve(mHandle, "znet_standin_set_run_hook", &found->setRunHook) &&
                        resolve(mHandle, "znet_standin_fail_interpreters", &found->failInterpreters) &&
                        resolve(mHandle, "znet_standin_reset", &found->reset);
  // A library of that name lacking even one export is closed again, and the null handle makes
  // loaded() false and the destructor do nothing.
  if (!complete) {
    delete found;
    dlclose(mHandle);
    mHandle = nullptr;
    mLoadError =
        std::string(ZNET::kRuntimeLibraryName) + " on the search path is not the stand-in runtime";
    return;
  }
  mExports = found;
}

StandinControl::~StandinControl() {
  if (mHandle == nullptr) return;
  // The runtime holds this object's address as the hook's user pointer and may stay loaded after
  // dlclose if someone else has it open, so the hook is removed while the table still exists.
  if (mHook) mExports->setRunHook(nullptr, nullptr);
  delete mExports;
  dlclose(mHandle);
}

const StandinControl::Exports& StandinControl::exports() const {
  if (mExports == nullptr) std::abort();  // a control used without the stand-in
  return *mExports;
}

void* StandinControl::symbol(const char* name) const {
  // glibc treats a null handle as RTLD_DEFAULT, which would search the whole process instead of
  // failing.
  return mHandle != nullptr ? dlsym(mHandle, name) : nullptr;
}

int StandinControl::liveInterpreters() const { return exports().liveInterpreters(); }

int StandinControl::liveSessions() const { return exports().liveSessions(); }

int StandinControl::liveTensors() const { return exports().liveTensors(); }

std::vector<std::string> StandinControl::journal() const {
  std::vector<std::string> lines;
  const size_t count = exports().journalSize();
  for (size_t i = 0; i < count; ++i) {
    // The length excludes the terminator: "DeleteTensor T1" gives 15, so the buffer takes 16 bytes
    // and is then cut back to 15.
    const long length = exports().journalLine(i, nullptr, 0);
    if (length < 0) break;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    exports().journalLine(i, text.data(), text.size());
    text.resize(static_cast<size_t>(length));
    lines.push_back(text);
  }
  return lines;
}

int StandinControl::latestSession(const std::string& modelBaseName) const {
  return exports().latestSession(modelBaseName.c_str());
}

bool StandinControl::lastInput(int sessionSerial, int index, std::vector<uint8_t>* bytes) const {
  // A negative size leaves *bytes untouched, while a size of 0 is a success with an empty vector.
  const long size = exports().lastInput(sessionSerial, index, nullptr, 0);
  if (size < 0) return false;
  bytes->assign(static_cast<size_t>(size), 0);
  exports().lastInput(sessionSerial, index, bytes->data(), bytes->size());
  return true;
}

void StandinControl::runHookTrampoline(int session, int run, void* user) {
  auto* self = static_cast<StandinControl*>(user);
  if (self->mHook) self->mHook(session, run);
}

void StandinControl::setRunHook(std::function<void(int session, int run)> hook) {
  // The callable is stored before the trampoline is registered, so a run that follows at once
  // finds it.
  mHook = std::move(hook);
  if (mHook) {
    exports().setRunHook(&StandinControl::runHookTrampoline, this);
  } else {
    exports().setRunHook(nullptr, nullptr);
  }
}

void StandinControl::failInterpreters(int count) const { exports().failInterpreters(count); }

void StandinControl::reset() {
  mHook = nullptr;
  exports().reset();
}

std::string makeTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/znet_models_XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards; a
  // failure gives an empty string.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::string writeModelFile(const std::string& folder, const std::string& name,
                           const std::string& text) {
  const std::string path = folder + "/" + name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  return path;
}

}  // namespace znet_standin
