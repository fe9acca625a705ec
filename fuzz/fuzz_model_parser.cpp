// The stand-in network runtime's model parser, reached the way the pipeline
// reaches it: ZnetMIMO::init over a model file of random text, bound to up to
// three inputs and three outputs of random capacities, then two runs. The
// model's tensors must fit the caller's buffers (each an array of exactly its
// capacity), and after uninit no interpreter, session or tensor may live on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LogPrintf.h"
#include "ZnetStandinControl.h"
#include "common/znet/ZnetMIMO.h"
#include "support/FuzzInput.h"
#include "support/temp_folder.h"
#include "znet_standin.h"

namespace {

using namespace vrel_fuzz;

struct Buffers {
  std::vector<std::unique_ptr<uint8_t[]>> owned;
  std::vector<void*> pointers;
  std::vector<size_t> capacities;
  ZnetBufferList list() const { return {pointers.data(), capacities.data(), pointers.size()}; }
};

Buffers makeBuffers(FuzzInput& in) {
  Buffers b;
  const int count = in.range(0, 3);
  for (int i = 0; i < count; ++i) {
    const size_t capacity = in.choose<size_t>({0, 1, 3, 16, 64, 300});
    b.owned.emplace_back(new uint8_t[capacity == 0 ? 1 : capacity]());
    b.pointers.push_back(b.owned.back().get());
    b.capacities.push_back(capacity);
  }
  return b;
}

std::string writeModel(const std::string& folder, const uint8_t* text, size_t size, bool header) {
  const std::string path = folder + "/model.znet";
  FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr, "cannot write the model file");
  if (header) std::fprintf(f, "%s\n", ZNET_STANDIN_MODEL_HEADER);
  if (size > 0) std::fwrite(text, 1, size, f);
  std::fclose(f);
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static znet_standin::StandinControl control;
  static const vrel_test::TempFolder folder;
  check(control.loaded(), "the stand-in runtime is not on the library search path");
  tesk::LogPrintf::setLogStatus(0);
  FuzzInput in(data, size);
  const bool header = in.flag();
  Buffers inputs = makeBuffers(in);
  Buffers outputs = makeBuffers(in);
  const size_t used = size < 8 ? size : 8;
  const std::string path = writeModel(folder.path(), data + used, size - used, header);

  {
    ZnetMIMO net;
    if (net.init(path.c_str(), inputs.list(), outputs.list()) == 0) {
      for (size_t i = 0; i < inputs.pointers.size(); ++i) {
        for (size_t k = 0; k < inputs.capacities[i]; ++k) inputs.owned[i][k] = static_cast<uint8_t>(k * 7 + i);
      }
      net.execute();
      net.execute();
    }
    net.uninit();
  }
  check(control.liveObjects() == 0, "runtime objects outlived uninit", control.liveObjects());
  control.reset();
  return 0;
}
