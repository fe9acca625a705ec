// The stand-in runtime's own share of a photograph's cycle: the calls that its
// journal shows, made again in the same order with the same arguments and
// sizes but without the library. The stand-in parses the model files, zeroes
// the tensors it owns, keeps a copy of every run's inputs and writes the
// outputs (the restoration model's copy of its input byte by byte); a program
// that makes only these calls measures that work alone, so that it can be
// subtracted from the library's figures.
//
// A marked journal is the stand-in's journal of a whole cycle with a line
// "# stage <name>" after the calls of each stage.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZnetStandinControl.h"
#include "common/znet/ZnetRuntime.h"
#include "pipeline_bench_cases.h"

namespace pipeline_bench {

// Runs every stage of the case through the library and gives the marked
// journal; false with the reason in *problem when a stage failed or its
// results are not what the measurement assumes.
bool recordMarkedJournal(const std::string& caseName, znet_standin::StandinControl& control,
                         std::vector<std::string>* marked, std::string* problem);

// One call of a marked journal, as the replay makes it again.
struct ReplayCall {
  enum class Kind {
    kCreateInterpreter,
    kCreateSession,
    kInputNumber,
    kOutputNumber,
    kInputSize,
    kOutputSize,
    kCreateTensor,
    kRunSession,
    kReleaseSession,
    kDeleteTensor,
    kDeleteInterpreter,
    kMark,
  };

  Kind kind = Kind::kMark;
  std::string text;  // the journal line
  int object = 0;    // serial of the interpreter, session or tensor made or used; 0 for none
  int owner = 0;     // the interpreter of a new session, the session of a new tensor
  int status = 0;    // the status the journal shows
  // CreateSession
  std::string path;
  int sessionKind = 0;
  int budget = 0;
  ZNET::SettingPlus settings;
  // Create*Tensor
  std::string entryPoint;
  bool quantised = false;
  uint64_t bytes = 0;
  int index = 0;
  int backend = 0;
  int type = 0;
  uint64_t zeroPoint = 0;
  float scale = 0.0f;
  bool callerBytes = false;  // the library gave the tensor's memory
  uint8_t* callerData = nullptr;
  int sharedFd = -1;
  bool flag = false;
  // GetSession*Size
  int queryIndex = 0;
  // RunSession
  std::vector<int> inputs;
  std::vector<int> outputs;
  // mark
  Stage stage = Stage::kPrepare;
};

class StandinReplay {
 public:
  // The runtime's entry points, through the control's handle of it.
  explicit StandinReplay(const znet_standin::StandinControl& control);
  ~StandinReplay();
  StandinReplay(const StandinReplay&) = delete;
  StandinReplay& operator=(const StandinReplay&) = delete;

  // Reads a marked journal (and takes the memory of tensors whose bytes the
  // library gave); false with the line in *problem when one is not understood.
  bool parse(const std::vector<std::string>& marked, std::string* problem);
  // Makes the calls from where the last call stopped up to the mark of
  // `stage`; false when a call answers otherwise than the journal shows.
  bool runThrough(Stage stage, std::string* problem);
  // Drops every interpreter and tensor still held.
  void dropAll();

 private:
  using Call = ReplayCall;
  using Kind = ReplayCall::Kind;

  bool make(const Call& call, std::string* problem);
  bool createInterpreter(const Call& call);
  bool createSession(const Call& call, int* status);
  bool makeTensor(const Call& call);
  int sessionCall(const Call& call, bool* known);
  ZNET::TensorList tensorList(const std::vector<int>& serials) const;
  ZNET::Interpreter* interpreterOf(int session) const;

  void* mCreateInterpreter = nullptr;
  std::map<std::string, void*> mTensorEntries;
  std::vector<Call> mCalls;
  size_t mNext = 0;
  std::vector<std::unique_ptr<uint8_t[]>> mCallerBuffers;
  // The objects made so far, by their serial in the journal (every object is
  // made by a journal line, so no serial exceeds the journal's length).
  std::vector<std::shared_ptr<ZNET::Interpreter>> mInterpreters;
  std::vector<void*> mSessions;
  std::vector<int> mSessionOwners;
  std::vector<std::shared_ptr<ZNET::ITensor>> mTensors;
};

}  // namespace pipeline_bench
