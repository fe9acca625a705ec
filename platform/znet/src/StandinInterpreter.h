// A stand-in interpreter: sessions made from model files, their size and
// count queries, and runs that check the tensor lists and compute each output
// by the model's operation. Sessions still open when the interpreter is
// deleted are dropped with it.
#pragma once

#include <string>

#include "Registry.h"
#include "StandinTensor.h"
#include "common/znet/ZnetRuntime.h"

namespace znet_standin {

class StandinInterpreter final : public ZNET::Interpreter {
 public:
  StandinInterpreter();
  ~StandinInterpreter() override;

  StandinInterpreter(const StandinInterpreter&) = delete;
  StandinInterpreter& operator=(const StandinInterpreter&) = delete;

  int serial() const { return mSerial; }

  int CreateSession(const char* modelPath, int kind, void** session, ZNET::SettingPlus* settings,
                    int budget) override;
  int ReservedSlot2() override;
  int ReleaseSession(void* session) override;
  int ReservedSlot4() override;
  int RunSession(void* session, const ZNET::TensorList& inputs,
                 const ZNET::TensorList& outputs) override;
  int GetSessionInputNumber(void* session, uint64_t* count) override;
  int GetSessionOutputNumber(void* session, uint64_t* count) override;
  int GetSessionInputSize(void* session, int index, uint64_t* bytes) override;
  int GetSessionOutputSize(void* session, int index, uint64_t* bytes) override;

 private:
  // Reads, finds and parses the model; 0 or the refusal's code.
  int loadModel(const char* modelPath, Model* model);
  int openSession(const char* modelPath, void** session, std::string* outcome);
  int queryCount(const char* call, void* session, bool outputs, uint64_t* count);
  int querySize(const char* call, void* session, bool outputs, int index, uint64_t* bytes);

  int mSerial;
};

}  // namespace znet_standin
