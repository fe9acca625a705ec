// The test controls declared in znet_standin.h.
#include <cstring>
#include <string>
#include <vector>

#include "Registry.h"
#include "znet_standin.h"

using znet_standin::Registry;

namespace {

// Copies as much as fits; the full length is returned by the callers.
void copyOut(const void* source, size_t size, void* dest, size_t capacity) {
  // memcpy needs valid pointers even for zero bytes, and an empty vector may hand over a null
  // source, so the empty cases leave before it.
  if (dest == nullptr || capacity == 0 || size == 0) return;
  std::memcpy(dest, source, size < capacity ? size : capacity);
}

}  // namespace

extern "C" {

int znet_standin_live_interpreters(void) { return Registry::instance().liveInterpreters(); }

int znet_standin_live_sessions(void) { return Registry::instance().liveSessions(); }

int znet_standin_live_tensors(void) { return Registry::instance().liveTensors(); }

size_t znet_standin_journal_size(void) { return Registry::instance().journalSize(); }

long znet_standin_journal_line(size_t index, char* dest, size_t capacity) {
  std::string line;
  if (!Registry::instance().journalLine(index, &line)) return -1;
  if (dest != nullptr && capacity > 0) {
    // One byte is held back for the terminator: with capacity 8 a 10-character line keeps 7
    // characters and a NUL, yet 10 is returned. Capacity is at least 1 here, so capacity - 1
    // cannot wrap.
    const size_t kept = line.size() < capacity - 1 ? line.size() : capacity - 1;
    std::memcpy(dest, line.data(), kept);
    dest[kept] = '\0';
  }
  // The length leaves out the terminator, so a caller that asks for it first with a null dest must
  // allocate one byte more.
  return static_cast<long>(line.size());
}

int znet_standin_latest_session(const char* modelBaseName) {
  if (modelBaseName == nullptr) return 0;
  return Registry::instance().latestSession(modelBaseName);
}

long znet_standin_last_input(int sessionSerial, int index, void* dest, size_t capacity) {
  std::vector<uint8_t> bytes;
  // -1 keeps a failed lookup apart from an empty input, which returns 0.
  if (!Registry::instance().lastInput(sessionSerial, index, &bytes)) return -1;
  copyOut(bytes.data(), bytes.size(), dest, capacity);
  return static_cast<long>(bytes.size());
}

void znet_standin_set_run_hook(znet_standin_run_hook hook, void* user) {
  Registry::instance().setRunHook(znet_standin::RunHook{hook, user});
}

void znet_standin_fail_interpreters(int count) {
  Registry::instance().setInterpreterFailures(count);
}

void znet_standin_reset(void) { Registry::instance().reset(); }

}  // extern "C"
