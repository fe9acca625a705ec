// Records the dynamic-loader calls of the code under test. The test
// executables are linked with --wrap for dlopen, dlsym and dlclose, so every
// call from the linked archives passes through here first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace znet_standin {
class StandinControl;
}

namespace dltrace {

struct Call {
  std::string function;  // "dlopen", "dlsym" or "dlclose"
  std::string name;      // file or symbol name
  int mode = 0;          // dlopen's mode
  void* handle = nullptr;  // dlopen's result, or the handle given to dlsym/dlclose
  bool found = false;      // dlopen/dlsym gave a non-null result
  size_t journalSize = 0;  // runtime calls journaled when the call began
  int liveObjects = 0;     // runtime objects alive when the call began
};

// The runtime whose journal and live objects are noted with each call.
void observe(const znet_standin::StandinControl* control);
void clear();
std::vector<Call> calls();
std::vector<Call> callsOf(const std::string& function);

}  // namespace dltrace
