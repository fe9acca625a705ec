/*
 * Each wrapper builds a record in begin(), forwards the call to the __real_ function that the
 * linker binds to the original, and files the record in one process-wide list. calls() and
 * callsOf() hand out copies of that list, so callers read them without holding gLock.
 */
#include "DlTrace.h"

#include <mutex>

#include "ZnetStandinControl.h"

extern "C" {
void* __real_dlopen(const char* file, int mode);
void* __real_dlsym(void* handle, const char* name);
int __real_dlclose(void* handle);
void* __wrap_dlopen(const char* file, int mode);
void* __wrap_dlsym(void* handle, const char* name);
int __wrap_dlclose(void* handle);
}

namespace dltrace {
namespace {

std::mutex gLock;
std::vector<Call> gCalls;
// Borrowed, not owned: observe(nullptr) has to come before the control is destroyed, since every
// wrapped call reads through it.
const znet_standin::StandinControl* gObserved = nullptr;

Call begin(const char* function, const char* name, int mode, void* handle) {
  Call call;
  call.function = function;
  call.name = name != nullptr ? name : "";
  call.mode = mode;
  call.handle = handle;
  // Read before the real call, so both numbers show what the runtime had done up to then. Without
  // a loaded control they stay 0.
  if (gObserved != nullptr && gObserved->loaded()) {
    call.journalSize = gObserved->journal().size();
    call.liveObjects = gObserved->liveObjects();
  }
  return call;
}

void keep(Call call) {
  std::lock_guard<std::mutex> guard(gLock);
  gCalls.push_back(std::move(call));
}

}  // namespace

void observe(const znet_standin::StandinControl* control) { gObserved = control; }

void clear() {
  std::lock_guard<std::mutex> guard(gLock);
  gCalls.clear();
}

std::vector<Call> calls() {
  std::lock_guard<std::mutex> guard(gLock);
  return gCalls;
}

std::vector<Call> callsOf(const std::string& function) {
  std::vector<Call> selected;
  for (const Call& call : calls()) {
    if (call.function == function) selected.push_back(call);
  }
  return selected;
}

}  // namespace dltrace

extern "C" void* __wrap_dlopen(const char* file, int mode) {
  dltrace::Call call = dltrace::begin("dlopen", file, mode, nullptr);
  void* handle = __real_dlopen(file, mode);
  call.handle = handle;
  call.found = handle != nullptr;
  dltrace::keep(call);
  return handle;
}

extern "C" void* __wrap_dlsym(void* handle, const char* name) {
  dltrace::Call call = dltrace::begin("dlsym", name, 0, handle);
  void* symbol = __real_dlsym(handle, name);
  call.found = symbol != nullptr;
  dltrace::keep(call);
  return symbol;
}

extern "C" int __wrap_dlclose(void* handle) {
  // Filed before forwarding, and the result is not recorded, so found stays false for dlclose.
  dltrace::keep(dltrace::begin("dlclose", nullptr, 0, handle));
  return __real_dlclose(handle);
}
