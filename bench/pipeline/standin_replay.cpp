#include "standin_replay.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "photograph_cycle.h"

namespace pipeline_bench {
namespace {

constexpr char kMarkPrefix[] = "# stage ";

// Empty parts between separators are kept, but a trailing separator adds none: "a,,b" gives three
// parts, "a," one and an empty text none.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

// One journal line: the words before "->" and the outcome after it.
struct Line {
  std::vector<std::string> words;
  std::vector<std::string> outcome;

  // "RunSession S3 inputs=T1 outputs=T2 -> 0" gives four words and the outcome "0". Dropping empty
  // words keeps the subject at words[1] even after a double space.
  explicit Line(const std::string& text) {
    bool after = false;
    for (const std::string& word : split(text, ' ')) {
      if (word.empty()) continue;
      if (word == "->") {
        after = true;
      } else {
        (after ? outcome : words).push_back(word);
      }
    }
  }

  // The value of a "key=value" word; empty when there is none.
  std::string value(const std::string& key) const {
    // The "=" is part of the match, so a key is not mistaken for a longer one that starts alike.
    // The first matching word wins.
    const std::string head = key + "=";
    for (const std::string& word : words) {
      if (word.compare(0, head.size(), head) == 0) return word.substr(head.size());
    }
    return "";
  }
  // A missing key reads as 0, because strtol finds no digits in the empty text.
  long number(const std::string& key) const { return std::strtol(value(key).c_str(), nullptr, 10); }
  // Where the outcome starts with an object name, such as "T12", atoi finds no number and the
  // status is 0.
  int status() const { return outcome.empty() ? 0 : std::atoi(outcome[0].c_str()); }
};

// The serial of an object name such as "S3" or "T12"; 0 for "null", -1 for
// a name the journal could not give ("S?").
int serialOf(const std::string& name) {
  if (name == "null") return 0;
  if (name.size() < 2) return -1;
  char* end = nullptr;
  const long serial = std::strtol(name.c_str() + 1, &end, 10);
  // All that follows the first letter has to be digits: "T12" gives 12, while "T12x" and "S0" give
  // -1.
  return *end == '\0' && serial > 0 ? static_cast<int>(serial) : -1;
}

bool serialsOf(const std::string& names, std::vector<int>* serials) {
  for (const std::string& name : split(names, ',')) {
    const int serial = serialOf(name);
    // Neither "null" nor an unreadable name may stand in a tensor list. An empty list is accepted
    // and leaves the serials empty.
    if (serial <= 0) return false;
    serials->push_back(serial);
  }
  return true;
}

bool settingsOf(const Line& line, ZNET::SettingPlus* settings) {
  const std::string options = line.value("options");
  // The brackets tell an empty option list, "[]", from a missing word, which is refused.
  if (options.size() < 2 || options.front() != '[' || options.back() != ']') return false;
  if (options.size() > 2) settings->mOptions = split(options.substr(1, options.size() - 2), ',');
  const std::vector<std::string> values = split(line.value("settings"), ',');
  if (values.size() != 5) return false;
  // The order of these addresses is the order of the five numbers in the "settings" word; changing
  // one without the other would swap settings silently.
  int32_t* const fields[] = {&settings->mForwardType, &settings->mThreadMode, &settings->mPrecision,
                             &settings->mPowerLevel, &settings->mCacheMode};
  for (size_t i = 0; i < values.size(); ++i) *fields[i] = std::atoi(values[i].c_str());
  settings->mReserved = std::strtoull(line.value("reserved").c_str(), nullptr, 10);
  return true;
}

// Calls whose subject (the word after the call's name) is the session,
// tensor or interpreter they use.
bool readSubjectCall(const Line& line, ReplayCall* call) {
  using Kind = ReplayCall::Kind;
  static const std::map<std::string, Kind> kSubjectCalls = {
      {"GetSessionInputNumber", Kind::kInputNumber},
      {"GetSessionOutputNumber", Kind::kOutputNumber},
      {"GetSessionInputSize", Kind::kInputSize},
      {"GetSessionOutputSize", Kind::kOutputSize},
      {"RunSession", Kind::kRunSession},
      {"ReleaseSession", Kind::kReleaseSession},
      {"DeleteTensor", Kind::kDeleteTensor},
      {"DeleteInterpreter", Kind::kDeleteInterpreter},
  };
  const auto found = kSubjectCalls.find(line.words[0]);
  // An unknown name ends up here last, and the false makes parse() refuse the whole journal.
  if (found == kSubjectCalls.end() || line.words.size() < 2) return false;
  call->kind = found->second;
  call->object = serialOf(line.words[1]);
  call->queryIndex = static_cast<int>(line.number("index"));
  // Only a run carries tensor lists; the other calls are complete with their subject and index.
  if (call->kind != Kind::kRunSession) return true;
  return serialsOf(line.value("inputs"), &call->inputs) &&
         serialsOf(line.value("outputs"), &call->outputs);
}

bool readSession(const Line& line, ReplayCall* call) {
  if (line.words.size() < 2) return false;
  call->kind = ReplayCall::Kind::kCreateSession;
  call->owner = serialOf(line.words[1]);
  call->path = line.value("path");
  call->sessionKind = static_cast<int>(line.number("kind"));
  call->budget = static_cast<int>(line.number("budget"));
  // The outcome is the status, then the session's name. Without a name the serial is 0, and the
  // replay then expects no session either.
  call->object = line.outcome.size() > 1 ? serialOf(line.outcome[1]) : 0;
  return settingsOf(line, &call->settings);
}

bool readTensor(const Line& line, ReplayCall* call) {
  if (line.words.size() < 2) return false;
  call->kind = ReplayCall::Kind::kCreateTensor;
  call->entryPoint = line.words[0];
  // The presence of the word decides, not its number: "zero=0" still means a quantised tensor.
  call->quantised = !line.value("zero").empty();
  call->owner = serialOf(line.words[1]);
  // Here the outcome starts with the object itself. "null" gives 0, a creation expected to fail,
  // while a missing outcome gives -1, which parse() refuses.
  call->object = line.outcome.empty() ? -1 : serialOf(line.outcome[0]);
  call->bytes = std::strtoull(line.value("bytes").c_str(), nullptr, 10);
  call->index = static_cast<int>(line.number("index"));
  call->backend = static_cast<int>(line.number("backend"));
  call->type = static_cast<int>(line.number("type"));
  call->zeroPoint = std::strtoull(line.value("zero").c_str(), nullptr, 10);
  call->scale = std::strtof(line.value("scale").c_str(), nullptr);
  call->sharedFd = static_cast<int>(line.number("fd"));
  call->flag = line.value("flag") == "1";
  call->callerBytes = line.value("data") == "caller";
  return true;
}

// One journal line (words not empty) as a call; false when it is none the
// replay knows. `tensorEntries` names the tensor entry points.
bool readCall(const Line& line, const std::map<std::string, void*>& tensorEntries,
              ReplayCall* call) {
  call->status = line.status();
  const std::string& name = line.words[0];
  if (name == ZNET::kCreateInterpreterSymbol) {
    call->kind = ReplayCall::Kind::kCreateInterpreter;
    call->object = line.outcome.empty() ? -1 : serialOf(line.outcome[0]);
    return true;
  }
  if (name == "CreateSession") return readSession(line, call);
  if (tensorEntries.count(name) != 0) return readTensor(line, call);
  return readSubjectCall(line, call);
}

}  // namespace

bool recordMarkedJournal(const std::string& caseName, znet_standin::StandinControl& control,
                         std::vector<std::string>* marked, std::string* problem) {
  control.reset();
  installRunHook(control);
  PhotographCycle cycle(caseName);
  size_t copied = 0;
  for (Stage stage : stagesOf(caseName)) {
    const int status = cycle.run(stage);
    // The records are checked only when the call itself succeeded.
    std::string wrong =
        status != 0 ? "status " + std::to_string(status) : cycle.problemAfter(stage);
    if (!wrong.empty()) {
      *problem = caseName + ", " + stageName(stage) + ": " + wrong;
      return false;
    }
    const std::vector<std::string> lines = control.journal();
    for (; copied < lines.size(); ++copied) marked->push_back(lines[copied]);
    // The mark follows the stage's own lines, so replaying through a stage includes its calls. A
    // stage without calls still gets its mark.
    marked->push_back(kMarkPrefix + std::string(stageName(stage)));
  }
  return true;
}

StandinReplay::StandinReplay(const znet_standin::StandinControl& control)
    : mCreateInterpreter(control.symbol(ZNET::kCreateInterpreterSymbol)) {
  for (const char* entry :
       {ZNET::kCreateInputTensorSymbol, ZNET::kCreateOutputTensorSymbol,
        ZNET::kCreateQuantizationInputTensorSymbol, ZNET::kCreateQuantizationOutputTensorSymbol}) {
    // Looked up once by name. The keys also tell readCall() which journal names are tensor
    // creations.
    mTensorEntries[entry] = control.symbol(entry);
  }
}

StandinReplay::~StandinReplay() { dropAll(); }

// Tensors go before the interpreters. The session handles own nothing, so they are only forgotten,
// after the interpreters are gone.
void StandinReplay::dropAll() {
  for (auto& tensor : mTensors) tensor.reset();
  for (auto& interpreter : mInterpreters) interpreter.reset();
  std::fill(mSessions.begin(), mSessions.end(), nullptr);
}

bool StandinReplay::parse(const std::vector<std::string>& marked, std::string* problem) {
  // A line creates at most one object, so serials counted from 1 do not exceed the number of
  // lines. Slot 0 stands for "null": 40 lines give slots 0 to 40.
  const int serials = static_cast<int>(marked.size()) + 1;
  mInterpreters.assign(serials, nullptr);
  mSessions.assign(serials, nullptr);
  mSessionOwners.assign(serials, 0);
  mTensors.assign(serials, nullptr);
  // Serials are used as plain indexes during the replay, so each is checked here. The -1 of an
  // unreadable name fails this test too.
  const auto known = [serials](int serial) { return serial >= 0 && serial < serials; };
  for (const std::string& text : marked) {
    ReplayCall call;
    call.text = text;
    bool understood = false;
    if (text.compare(0, sizeof(kMarkPrefix) - 1, kMarkPrefix) == 0) {
      call.kind = ReplayCall::Kind::kMark;
      understood = stageNamed(text.substr(sizeof(kMarkPrefix) - 1), &call.stage);
    } else {
      const Line line(text);
      // What DeleteInterpreter does with sessions still open: no call of its own.
      if (!line.words.empty() && line.words[0] == "DropSession") continue;
      understood = !line.words.empty() && readCall(line, mTensorEntries, &call);
    }
    const bool listed = std::all_of(call.inputs.begin(), call.inputs.end(), known) &&
                        std::all_of(call.outputs.begin(), call.outputs.end(), known);
    if (!understood || !known(call.object) || !known(call.owner) || !listed) {
      *problem = "journal line not understood: " + text;
      return false;
    }
    if (call.callerBytes) {
      // The library's own buffer; its contents do not change the stand-in's work.
      mCallerBuffers.emplace_back(new uint8_t[call.bytes]);
      // The list owns the buffer and the call only borrows its address, which stays the same when
      // the list grows.
      call.callerData = mCallerBuffers.back().get();
    }
    mCalls.push_back(std::move(call));
  }
  return true;
}

bool StandinReplay::runThrough(Stage stage, std::string* problem) {
  while (mNext < mCalls.size()) {
    // The position moves on before the call is made, so a call that fails is not tried again by
    // the next request.
    const Call& call = mCalls[mNext++];
    if (call.kind == Kind::kMark) {
      if (call.stage == stage) return true;
      // Marks of other stages are passed over: asking for paste right after init also replays
      // stage one and stage two. Asking for a stage already passed runs to the end of the journal
      // and fails.
      continue;
    }
    if (!make(call, problem)) return false;
  }
  *problem = std::string("no mark of stage ") + stageName(stage) + " in the journal";
  return false;
}

ZNET::Interpreter* StandinReplay::interpreterOf(int session) const {
  // Gives null for a session that was never opened and also for one whose interpreter has been
  // deleted, since the interpreter's slot is empty by then.
  return mSessions[session] != nullptr ? mInterpreters[mSessionOwners[session]].get() : nullptr;
}

ZNET::TensorList StandinReplay::tensorList(const std::vector<int>& serials) const {
  ZNET::TensorList list;
  for (int serial : serials) list.push_back(mTensors[serial]);
  return list;
}

bool StandinReplay::makeTensor(const Call& call) {
  // For a tensor the owner is a session's serial, not an interpreter's.
  void* const handle = mSessions[call.owner];
  // at() finds its key, because readCall() takes a line for a tensor creation only when its name
  // is in this map.
  void* const entry = mTensorEntries.at(call.entryPoint);
  const auto backend = static_cast<ZNET::HalideBackend_t>(call.backend);
  const auto type = static_cast<ZNET::HalideTypeCode_t>(call.type);
  ZNET::ITensor* tensor = nullptr;
  // The quantised entry points have another signature, with zero point and scale ahead of the data
  // pointer, so the cast has to follow the kind of call.
  if (entry != nullptr && call.quantised) {
    tensor = reinterpret_cast<ZNET::CreateQuantizationTensorFn>(entry)(
        handle, call.bytes, call.index, backend, type, call.zeroPoint, call.scale, call.callerData,
        call.sharedFd, call.flag);
  } else if (entry != nullptr) {
    tensor = reinterpret_cast<ZNET::CreateTensorFn>(entry)(
        handle, call.bytes, call.index, backend, type, call.callerData, call.sharedFd, call.flag);
  }
  // Owned from here on, so a tensor the journal does not show is freed on return.
  std::shared_ptr<ZNET::ITensor> held(tensor);
  if (held != nullptr && call.object != 0) mTensors[call.object] = held;
  // True when both sides have a tensor or neither has: a null result matches a journal line that
  // shows "null".
  return (held != nullptr) == (call.object != 0);
}

// The status of a call on a live session (queries, runs, release); false
// in *known when the journal names a session the replay does not hold.
int StandinReplay::sessionCall(const Call& call, bool* known) {
  ZNET::Interpreter* interpreter = interpreterOf(call.object);
  *known = interpreter != nullptr;
  if (!*known) return 0;
  void* const handle = mSessions[call.object];
  // Takes the answer of a query but is not compared; only the returned status is.
  uint64_t answer = 0;
  switch (call.kind) {
    case Kind::kInputNumber:
      return interpreter->GetSessionInputNumber(handle, &answer);
    case Kind::kOutputNumber:
      return interpreter->GetSessionOutputNumber(handle, &answer);
    case Kind::kInputSize:
      return interpreter->GetSessionInputSize(handle, call.queryIndex, &answer);
    case Kind::kOutputSize:
      return interpreter->GetSessionOutputSize(handle, call.queryIndex, &answer);
    case Kind::kRunSession:
      return interpreter->RunSession(handle, tensorList(call.inputs), tensorList(call.outputs));
    case Kind::kReleaseSession:
      return interpreter->ReleaseSession(handle);
    default:
      *known = false;
      return 0;
  }
}

// Whether CreateSession made the session the journal shows, with its status.
bool StandinReplay::createSession(const Call& call, int* status) {
  ZNET::Interpreter* owner = mInterpreters[call.owner].get();
  if (owner == nullptr) return false;
  // CreateSession takes a pointer it may write through, so it gets a copy and the parsed call
  // stays as it was read.
  ZNET::SettingPlus settings = call.settings;
  void* opened = nullptr;
  *status =
      owner->CreateSession(call.path.c_str(), call.sessionKind, &opened, &settings, call.budget);
  if (opened != nullptr && call.object != 0) {
    mSessions[call.object] = opened;
    // Later calls name only the session; this entry leads them back to the interpreter that has to
    // make them.
    mSessionOwners[call.object] = call.owner;
  }
  return (opened != nullptr) == (call.object != 0);
}

bool StandinReplay::createInterpreter(const Call& call) {
  auto create = reinterpret_cast<ZNET::CreateInterpreterFn>(mCreateInterpreter);
  std::shared_ptr<ZNET::Interpreter> interpreter(create != nullptr ? create() : nullptr);
  if (interpreter != nullptr && call.object != 0) mInterpreters[call.object] = interpreter;
  return (interpreter != nullptr) == (call.object != 0);
}

bool StandinReplay::make(const Call& call, std::string* problem) {
  // Starts as the journal's own status, so calls that return none, such as creating or deleting a
  // tensor, are judged by `made` alone.
  int status = call.status;
  bool made = true;  // the objects are those the journal shows
  switch (call.kind) {
    case Kind::kCreateInterpreter:
      made = createInterpreter(call);
      break;
    case Kind::kCreateSession:
      made = createSession(call, &status);
      break;
    case Kind::kCreateTensor:
      made = makeTensor(call);
      break;
    case Kind::kDeleteTensor:
      // Has to be read before the reset. The emptied slot then makes a second deletion of the same
      // serial fail.
      made = mTensors[call.object] != nullptr;
      mTensors[call.object].reset();
      break;
    case Kind::kDeleteInterpreter:
      made = mInterpreters[call.object] != nullptr;
      mInterpreters[call.object].reset();
      break;
    case Kind::kMark:
      break;
    default:
      // Queries, runs and releases: here `made` tells whether the session is held, and the status
      // is the one just returned.
      status = sessionCall(call, &made);
      break;
  }
  if (made && status == call.status) return true;
  *problem = "the replayed call answered otherwise: " + call.text;
  return false;
}

}  // namespace pipeline_bench
