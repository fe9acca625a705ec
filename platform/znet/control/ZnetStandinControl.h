// Test-side access to the stand-in network runtime: opens libZNET.so by its
// bare name (through the library search path, as the product does) and keeps
// it loaded while the controller lives, so its journal survives the product
// closing the library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace znet_standin {

class StandinControl {
 public:
  StandinControl();
  ~StandinControl();

  StandinControl(const StandinControl&) = delete;
  StandinControl& operator=(const StandinControl&) = delete;

  // False when no stand-in runtime was found; loadError() tells why.
  bool loaded() const { return mHandle != nullptr; }
  const std::string& loadError() const { return mLoadError; }

  // A symbol of the runtime (an entry point), null when absent.
  void* symbol(const char* name) const;

  int liveInterpreters() const;
  int liveSessions() const;
  int liveTensors() const;
  int liveObjects() const { return liveInterpreters() + liveSessions() + liveTensors(); }

  std::vector<std::string> journal() const;
  int latestSession(const std::string& modelBaseName) const;
  // The bytes the input had at the session's last run; false when none.
  bool lastInput(int sessionSerial, int index, std::vector<uint8_t>* bytes) const;

  // Called inside every accepted run with the session number and run number.
  void setRunHook(std::function<void(int session, int run)> hook);
  void failInterpreters(int count) const;
  // Clears the runtime's journal and records and removes the run hook.
  void reset();

 private:
  // The test exports, resolved once when the runtime is opened, so that the
  // controller makes no loader calls of its own afterwards.
  struct Exports;

  static void runHookTrampoline(int session, int run, void* user);
  const Exports& exports() const;

  void* mHandle = nullptr;
  Exports* mExports = nullptr;
  std::string mLoadError;
  std::function<void(int, int)> mHook;
};

// A new empty folder under the temporary directory.
std::string makeTemporaryFolder();
// Writes text into folder/name (replacing it) and returns the path.
std::string writeModelFile(const std::string& folder, const std::string& name,
                           const std::string& text);

}  // namespace znet_standin
