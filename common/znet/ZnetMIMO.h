// Runs one model of the network runtime on the caller's memory: every input
// and output of the model is bound to one of the caller's buffers, the caller
// writes the inputs, calls execute and reads the outputs. Opens libZNET.so
// with a reference of its own, released last by uninit.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "common/znet/ZnetRuntime.h"

// The caller's buffers for the inputs or the outputs of a model: buffer i
// holds capacities[i] bytes. A model with more tensors than count, or a tensor
// larger than its buffer, is refused.
struct ZnetBufferList {
  void* const* buffers = nullptr;
  const size_t* capacities = nullptr;
  size_t count = 0;
};

class ZnetMIMO {
 public:
  ZnetMIMO();
  ~ZnetMIMO();

  ZnetMIMO(const ZnetMIMO&) = delete;
  ZnetMIMO& operator=(const ZnetMIMO&) = delete;

  // Loads the model and binds input i to inputs.buffers[i] and output i to
  // outputs.buffers[i]. 0 on success; -1 on any failure, after releasing
  // everything made so far.
  int init(const char* modelPath, const ZnetBufferList& inputs, const ZnetBufferList& outputs);
  // One run on the bound buffers: 0 on success, -1 when the run fails or no
  // model is loaded.
  int execute();
  // Releases the session, the interpreter, the tensors and then the library;
  // safe in any state.
  void uninit();

 private:
  // Byte size of input or output i as the session reports it.
  int queryInputSize(size_t index, uint64_t* bytes);
  int queryOutputSize(size_t index, uint64_t* bytes);
  static std::shared_ptr<ZNET::ITensor> makeTensor(ZNET::CreateTensorFn create, void* session,
                                                   uint64_t bytes, size_t index, void* buffer);
  void releaseTensors(std::vector<std::shared_ptr<ZNET::ITensor>>& tensors);

  void* mLibHandle = nullptr;
  std::shared_ptr<ZNET::Interpreter> mInterpreter;
  std::vector<std::shared_ptr<ZNET::ITensor>> modInputs;
  std::vector<std::shared_ptr<ZNET::ITensor>> modOutputs;
  void* mSession = nullptr;
  ZNET::SettingPlus mSettings;
};
