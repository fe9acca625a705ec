/*
 * Carries out the interpreter's calls on top of the registry, where each session is tied to this
 * interpreter's number. Creating a session parses a model file into a shared Model, and later
 * queries and runs read sizes, output rules and staged failures from it. A handle that is unknown
 * or belongs to another interpreter is refused with the same code. Session calls end by journaling
 * their arguments and result, refusals included.
 */
#include "StandinInterpreter.h"

#include <utility>

#include "ModelFile.h"
#include "Operations.h"
#include "TensorLists.h"

namespace znet_standin {
namespace {

// Options a and b with the five settings 0, 4, 1, 0, 0 and reserved 0 give "options=[a,b]
// settings=0,4,1,0,0 reserved=0".
std::string describeSettings(const ZNET::SettingPlus& settings) {
  std::string options;
  for (const std::string& option : settings.mOptions) {
    if (!options.empty()) options += ",";
    options += option;
  }
  return "options=[" + options + "] settings=" + std::to_string(settings.mForwardType) + "," +
         std::to_string(settings.mThreadMode) + "," + std::to_string(settings.mPrecision) + "," +
         std::to_string(settings.mPowerLevel) + "," + std::to_string(settings.mCacheMode) +
         " reserved=" + std::to_string(settings.mReserved);
}

// The spans point into the input copies without owning them, so the copies must live until the
// last output is computed. Outputs are matched to model rules by position, which relies on
// tensorListProblem having accepted the list.
void writeOutputs(const Model& model, const InputCopies& inputs, const ZNET::TensorList& outputs) {
  std::vector<ByteSpan> spans;
  for (const auto& input : inputs) spans.push_back(ByteSpan{input.data(), input.size()});
  for (size_t i = 0; i < outputs.size(); ++i) {
    computeOutput(model.outputs[i], spans, static_cast<uint8_t*>(outputs[i]->GetData()));
  }
}

}  // namespace

StandinInterpreter::StandinInterpreter() : mSerial(Registry::instance().interpreterMade()) {}

StandinInterpreter::~StandinInterpreter() {
  Registry& registry = Registry::instance();
  // Sessions go first, in creation order, so the journal shows their DropSession lines before the
  // interpreter's own DeleteInterpreter line.
  for (int dropped : registry.removeSessionsOf(mSerial)) {
    registry.record("DropSession S" + std::to_string(dropped));
  }
  registry.record("DeleteInterpreter I" + std::to_string(mSerial));
  registry.interpreterGone();
}

int StandinInterpreter::loadModel(const char* modelPath, Model* model) {
  std::string text;
  if (!readWholeFile(resolveModelPath(modelPath), &text)) return ZNET_STANDIN_ERR_MODEL_NOT_FOUND;
  std::string reason;
  // The parser's reason stays here; the caller gets just the format code.
  if (!parseModel(text, model, &reason)) return ZNET_STANDIN_ERR_MODEL_FORMAT;
  return 0;
}

// Staged failures are part of the model, so they can act only after it loads: a missing or
// malformed file is reported ahead of them. A staged session code in turn wins over a staged null
// session. On a nonzero code *session is left as it was.
int StandinInterpreter::openSession(const char* modelPath, void** session, std::string* outcome) {
  auto model = std::make_shared<Model>();
  const int loaded = loadModel(modelPath, model.get());
  if (loaded != 0) return loaded;
  if (model->fail.sessionCode != 0) return model->fail.sessionCode;
  // This case reports success with a null handle; no session is registered and no number is used
  // up.
  if (model->fail.nullSession) {
    *session = nullptr;
    *outcome = " null";
    return 0;
  }
  int serial = 0;
  *session = Registry::instance().addSession(mSerial, baseName(modelPath), std::move(model), &serial);
  *outcome = " S" + std::to_string(serial);
  return 0;
}

int StandinInterpreter::CreateSession(const char* modelPath, int kind, void** session,
                                      ZNET::SettingPlus* settings, int budget) {
  // The text is built before any check so that refused calls are journaled too. Null pointers are
  // replaced by words because appending a null char pointer to a string is undefined.
  std::string call = "CreateSession I" + std::to_string(mSerial) +
                     " path=" + (modelPath != nullptr ? modelPath : "null") +
                     " kind=" + std::to_string(kind) + " " +
                     (settings != nullptr ? describeSettings(*settings) : "settings=null") +
                     " budget=" + std::to_string(budget);
  int code = ZNET_STANDIN_ERR_ARGUMENT;
  std::string outcome;
  if (modelPath != nullptr && session != nullptr && settings != nullptr) {
    code = openSession(modelPath, session, &outcome);
  }
  // The outcome is " S1" or " null" after a success and empty after a failure, so a line ends in
  // "-> 0 S1", for example.
  Registry::instance().record(call + " -> " + std::to_string(code) + outcome);
  return code;
}

int StandinInterpreter::ReservedSlot2() { return ZNET_STANDIN_ERR_UNSUPPORTED; }

int StandinInterpreter::ReservedSlot4() { return ZNET_STANDIN_ERR_UNSUPPORTED; }

int StandinInterpreter::ReleaseSession(void* session) {
  Registry& registry = Registry::instance();
  int serial = 0;
  // Lookup and removal happen under one lock, so two threads releasing the same session cannot
  // both succeed. The number comes back from here because the handle can no longer be looked up
  // afterwards.
  const bool released = registry.removeSession(session, mSerial, &serial);
  const int code = released ? 0 : ZNET_STANDIN_ERR_UNKNOWN_SESSION;
  registry.record("ReleaseSession " + (released ? "S" + std::to_string(serial) : std::string("S?")) +
                  " -> " + std::to_string(code));
  return code;
}

// A run is counted only after the handle and both lists pass, so refused calls do not advance the
// run number or replace the kept inputs. A staged run failure comes later and does both.
int StandinInterpreter::RunSession(void* session, const ZNET::TensorList& inputs,
                                   const ZNET::TensorList& outputs) {
  Registry& registry = Registry::instance();
  const std::string lists = "inputs=" + tensorNames(inputs) + " outputs=" + tensorNames(outputs);
  SessionView view;
  if (!registry.findSession(session, mSerial, &view)) {
    registry.record("RunSession S? " + lists + " -> " +
                    std::to_string(ZNET_STANDIN_ERR_UNKNOWN_SESSION));
    return ZNET_STANDIN_ERR_UNKNOWN_SESSION;
  }
  const std::string name = "S" + std::to_string(view.serial);
  const Model& model = *view.model;
  // Inputs are checked before outputs and the first problem is the one journaled. The copying and
  // computing below depend on these checks for non-null entries, matching counts and matching
  // sizes.
  std::string problem = tensorListProblem(inputs, TensorDirection::Input, model.inputBytes,
                                          view.serial);
  if (problem.empty()) {
    problem = tensorListProblem(outputs, TensorDirection::Output, outputByteSizes(model),
                                view.serial);
  }
  if (!problem.empty()) {
    registry.record("RunSession " + name + " " + lists + " -> " +
                    std::to_string(ZNET_STANDIN_ERR_TENSOR_LIST) + " (" + problem + ")");
    return ZNET_STANDIN_ERR_TENSOR_LIST;
  }

  // Outputs are computed from these copies, so neither a hook that changes the input tensors nor
  // an output buffer that overlaps an input can alter the result.
  const InputCopies copies = copyTensorBytes(inputs);
  const uint64_t run = registry.beginRun(session, copies);
  const RunHook hook = registry.runHook();
  // The hook is called without the registry's lock, so it can use the registry itself. It runs
  // before outputs are written and still sees their earlier contents.
  if (hook.function != nullptr) hook.function(view.serial, static_cast<int>(run), hook.user);

  // With runFailFrom 3, runs 1 and 2 succeed and every run from 3 on returns runFailCode, leaving
  // the output tensors untouched.
  const bool fails = model.fail.runFailFrom != 0 && run >= model.fail.runFailFrom;
  if (!fails) writeOutputs(model, copies, outputs);
  const int code = fails ? model.fail.runFailCode : 0;
  registry.record("RunSession " + name + " run=" + std::to_string(run) + " " + lists + " -> " +
                  std::to_string(code));
  return code;
}

// *count is written only when the code is 0. A staged code replaces the answer for a valid
// session.
int StandinInterpreter::queryCount(const char* call, void* session, bool outputs,
                                   uint64_t* count) {
  Registry& registry = Registry::instance();
  SessionView view;
  int code = ZNET_STANDIN_ERR_UNKNOWN_SESSION;
  std::string answer;
  if (count == nullptr) {
    code = ZNET_STANDIN_ERR_ARGUMENT;
  } else if (registry.findSession(session, mSerial, &view)) {
    const FailureDirectives& fail = view.model->fail;
    code = outputs ? fail.outputNumberCode : fail.inputNumberCode;
    if (code == 0) {
      *count = outputs ? view.model->outputs.size() : view.model->inputBytes.size();
      answer = " count=" + std::to_string(*count);
    }
  }
  // sessionName accepts any owner, so a live session of another interpreter is journaled by its
  // number even though the call is refused.
  registry.record(std::string(call) + " " + sessionName(session) + " -> " + std::to_string(code) +
                  answer);
  return code;
}

int StandinInterpreter::querySize(const char* call, void* session, bool outputs, int index,
                                  uint64_t* bytes) {
  Registry& registry = Registry::instance();
  SessionView view;
  int code = ZNET_STANDIN_ERR_UNKNOWN_SESSION;
  std::string answer;
  if (bytes == nullptr) {
    code = ZNET_STANDIN_ERR_ARGUMENT;
  } else if (registry.findSession(session, mSerial, &view)) {
    const Model& model = *view.model;
    const auto& staged = outputs ? model.fail.outputSizeCode : model.fail.inputSizeCode;
    const size_t count = outputs ? model.outputs.size() : model.inputBytes.size();
    // Staged codes are looked up before the range check, so a model with two inputs can still
    // stage a code of its own for index 5.
    const auto failure = staged.find(index);
    if (failure != staged.end()) {
      code = failure->second;
    } else if (index < 0 || static_cast<size_t>(index) >= count) {
      code = ZNET_STANDIN_ERR_INDEX;
    } else {
      code = 0;
      *bytes = outputs ? model.outputs[index].bytes : model.inputBytes[index];
      answer = " bytes=" + std::to_string(*bytes);
    }
  }
  registry.record(std::string(call) + " " + sessionName(session) +
                  " index=" + std::to_string(index) + " -> " + std::to_string(code) + answer);
  return code;
}

// The four public queries differ only in the journaled name and in the flag that selects inputs or
// outputs.
int StandinInterpreter::GetSessionInputNumber(void* session, uint64_t* count) {
  return queryCount("GetSessionInputNumber", session, false, count);
}

int StandinInterpreter::GetSessionOutputNumber(void* session, uint64_t* count) {
  return queryCount("GetSessionOutputNumber", session, true, count);
}

int StandinInterpreter::GetSessionInputSize(void* session, int index, uint64_t* bytes) {
  return querySize("GetSessionInputSize", session, false, index, bytes);
}

int StandinInterpreter::GetSessionOutputSize(void* session, int index, uint64_t* bytes) {
  return querySize("GetSessionOutputSize", session, true, index, bytes);
}

}  // namespace znet_standin
