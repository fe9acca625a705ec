// The model runner with the stand-in runtime on the search path: binding the
// caller's buffers, the session settings, the stdout line, every failure of
// init with its message and full release, the release order and the runs.
#include <dlfcn.h>

#include "AdapterFixture.h"
#include "CallerBuffers.h"
#include "common/znet/ZnetMIMO.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using vrel_test::formatText;

// uninit logs this line on a loaded runner, an empty one and inside a failing init, so many
// expected sequences contain it.
const std::string kUninitLine = LogLines::shortened(tesk::kLogLevelDebug, ZNET::kRunnerUninitLine);

class ZnetMimoTest : public AdapterFixture {
 protected:
  void SetUp() override {
    AdapterFixture::SetUp();
    ASSERT_TRUE(control.loaded()) << control.loadError();
  }

  // Two inputs, two outputs: output 0 = input 0 + 10, output 1 = byte 2 of
  // each three-byte pixel of input 0.
  std::string twoByTwoModel() {
    // No output reads input 1; it is there so that a second input gets bound.
    return model("input 0 6\ninput 1 3\noutput 0 6 affine 0 1 10\noutput 1 2 channel 0 3 2\n");
  }

  // Works on one copy of the journal so that both iterators belong to the same vector. The value
  // of first must not exceed the journal's length; tests take it from an earlier size.
  Lines journalFrom(size_t first) const {
    const Lines journal = control.journal();
    return Lines(journal.begin() + static_cast<long>(first), journal.end());
  }
};

TEST_F(ZnetMimoTest, InitBindsEveryTensorToTheCallersBuffer) {
  const std::string path = twoByTwoModel();
  // The second input buffer holds 8 bytes for a tensor of 3. A larger buffer is accepted, and the
  // tensor is made with the model's size, as bytes=3 in the journal shows.
  CallerBuffers inputs({6, 8});
  CallerBuffers outputs({6, 2});
  ZnetMIMO runner;
  ASSERT_EQ(runner.init(path.c_str(), inputs.list(), outputs.list()), 0);

  const auto opens = dltrace::callsOf("dlopen");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].name, ZNET::kRuntimeLibraryName);
  // The runner binds lazily, unlike ZNETLoad, which opens the same library with RTLD_NOW.
  EXPECT_EQ(opens[0].mode, RTLD_LAZY);
  const auto lookups = dltrace::callsOf("dlsym");
  EXPECT_EQ(namesOf(lookups), (Lines{ZNET::kCreateInterpreterSymbol, ZNET::kCreateInputTensorSymbol,
                                     ZNET::kCreateOutputTensorSymbol}));
  // journalSize is the journal's length at the time of the lookup. Zero for all three means that
  // no entry point was called until the last one had been found.
  for (const auto& lookup : lookups) EXPECT_EQ(lookup.journalSize, 0u) << lookup.name;

  // Tensor numbers run on across inputs and outputs, so the two inputs become T1 and T2 and the
  // two outputs T3 and T4.
  const std::string tensor = " backend=0 type=10 data=caller fd=-1 flag=0 -> T";
  const std::string input = ZNET::kCreateInputTensorSymbol;
  const std::string output = ZNET::kCreateOutputTensorSymbol;
  // Each tensor is created right after its own size query, and all inputs are done before the
  // output count is asked for.
  EXPECT_EQ(
      control.journal(),
      (Lines{std::string(ZNET::kCreateInterpreterSymbol) + " -> I1",
             "CreateSession I1 path=" + path +
                 " kind=1 options=[] settings=2,0,2,100,0 reserved=0 budget=2048 -> 0 S1",
             "GetSessionInputNumber S1 -> 0 count=2", "GetSessionInputSize S1 index=0 -> 0 bytes=6",
             input + " S1 bytes=6 index=0" + tensor + "1",
             "GetSessionInputSize S1 index=1 -> 0 bytes=3",
             input + " S1 bytes=3 index=1" + tensor + "2", "GetSessionOutputNumber S1 -> 0 count=2",
             "GetSessionOutputSize S1 index=0 -> 0 bytes=6",
             output + " S1 bytes=6 index=0" + tensor + "3",
             "GetSessionOutputSize S1 index=1 -> 0 bytes=2",
             output + " S1 bytes=2 index=1" + tensor + "4"}));
  // Only output sizes reach the log; the input sizes are printed to standard output. The closing
  // line gives the numbers of bound inputs and outputs.
  EXPECT_EQ(logs.messages(tesk::kLogLevelInfo),
            (Lines{formatText(ZNET::kRunnerOutputSizeFormat, size_t{6}),
                   formatText(ZNET::kRunnerOutputSizeFormat, size_t{2}),
                   formatText(ZNET::kRunnerBoundFormat, 2, 2)}));
  EXPECT_TRUE(logs.messages(tesk::kLogLevelError).empty());

  // The tensors wrap the caller's memory, so new input is written in place and a run needs no
  // further binding.
  inputs[0] = {1, 2, 3, 4, 5, 250};
  ASSERT_EQ(runner.execute(), 0);
  // The last byte is 250 + 10 = 260, which is capped at 255 and does not wrap round to 4. Output 1
  // takes bytes 2 and 5 of the input, 3 and 250.
  EXPECT_EQ(outputs[0], (Bytes{11, 12, 13, 14, 15, 255}));
  EXPECT_EQ(outputs[1], (Bytes{3, 250}));
  inputs[0] = {7, 7, 7, 7, 7, 9};
  ASSERT_EQ(runner.execute(), 0);
  EXPECT_EQ(outputs[1], (Bytes{7, 9}));
  Bytes seen;
  // The runtime's own record of input 0 must match the second set of bytes, so the second run did
  // not reuse the first set.
  ASSERT_TRUE(control.lastInput(control.latestSession("model.bin"), 0, &seen));
  EXPECT_EQ(seen, inputs[0]);
  runner.uninit();
}

TEST_F(ZnetMimoTest, UninitReleasesSessionInterpreterTensorsThenTheLibrary) {
  const std::string path = twoByTwoModel();
  CallerBuffers inputs({6, 3});
  CallerBuffers outputs({6, 2});
  ZnetMIMO runner;
  ASSERT_EQ(runner.init(path.c_str(), inputs.list(), outputs.list()), 0);
  const size_t before = control.journal().size();
  // Read before the trace is cleared, since the dlopen record is the only source of the handle.
  const void* handle = dltrace::callsOf("dlopen").at(0).handle;
  logs.clear();
  dltrace::clear();
  runner.uninit();
  // The session has to go while its interpreter exists, and the tensors follow in the order of
  // their creation.
  EXPECT_EQ(journalFrom(before),
            (Lines{"ReleaseSession S1 -> 0", "DeleteInterpreter I1", "DeleteTensor T1",
                   "DeleteTensor T2", "DeleteTensor T3", "DeleteTensor T4"}));
  const auto calls = dltrace::calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "dlclose");
  EXPECT_EQ(calls[0].handle, handle);
  // No runtime object may be alive when the library is closed, because its deletion runs code of
  // that library.
  EXPECT_EQ(calls[0].liveObjects, 0);
  EXPECT_EQ(logs.sequence(), (Lines{kUninitLine}));
  EXPECT_TRUE(LogLines::hasFormat(logs.lines().at(0), tesk::kLogLevelDebug, "ZnetMIMO.cpp",
                                  "uninit", ZNET::kRunnerUninitLine))
      << logs.lines().at(0);

  // A second uninit, like one on a runner never loaded, only logs.
  logs.clear();
  dltrace::clear();
  runner.uninit();
  ZnetMIMO fresh;
  fresh.uninit();
  EXPECT_EQ(logs.sequence(), (Lines{kUninitLine, kUninitLine}));
  EXPECT_TRUE(dltrace::calls().empty());
  // The six entries are those of the first uninit: one session, one interpreter and four tensors.
  // Neither later call added any.
  EXPECT_EQ(control.journal().size(), before + 6);
}

TEST_F(ZnetMimoTest, DestructorReleasesALoadedRunner) {
  CallerBuffers inputs({6, 3});
  CallerBuffers outputs({6, 2});
  {
    // No uninit call here: leaving the block has to release the objects and close the library by
    // itself.
    ZnetMIMO runner;
    ASSERT_EQ(runner.init(twoByTwoModel().c_str(), inputs.list(), outputs.list()), 0);
  }
  EXPECT_EQ(control.liveObjects(), 0);
  EXPECT_EQ(dltrace::callsOf("dlclose").size(), 1u);
}

TEST_F(ZnetMimoTest, InputSizesGoToStandardOutputEvenWithTheLogMaskAtZero) {
  const std::string path = twoByTwoModel();
  CallerBuffers inputs({6, 3});
  CallerBuffers outputs({6, 2});
  ZnetMIMO runner;
  // A mask of 0 silences the log, which separates the printed sizes from the logged lines.
  LogLines silent(0);
  ::testing::internal::CaptureStdout();
  // Only init runs while the output is captured. The checks wait until the capture has ended, so
  // that GoogleTest's own failure text is not swallowed by it.
  const int result = runner.init(path.c_str(), inputs.list(), outputs.list());
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(printed, formatText(ZNET::kRunnerInputSizeStdoutFormat, size_t{6}) +
                         formatText(ZNET::kRunnerInputSizeStdoutFormat, size_t{3}));
  EXPECT_TRUE(silent.lines().empty());
  runner.uninit();
}

// Every failing init: its message after the uninit line, result -1, nothing
// held, the library closed, and the runner fresh enough to load again.
struct InitFailure {
  const char* name;
  const char* directive;  // appended to the model; nullptr: no model file at all
  std::vector<size_t> inputCapacities;
  std::vector<size_t> outputCapacities;
  // How many interpreter creations return null; 0 leaves creation working.
  int interpreterFailures;
  std::string message;  // the ERROR line's message; empty: none
};

class ZnetMimoInitFailures : public ZnetMimoTest,
                             public ::testing::WithParamInterface<InitFailure> {};

TEST_P(ZnetMimoInitFailures, ReleasesEverythingAndReportsTheFailure) {
  const InitFailure& c = GetParam();
  // One input of 6 bytes and outputs of 4 and 2 bytes, so the fitting capacities are {6} and {4,
  // 2}.
  const std::string base = "input 0 6\noutput 0 4 copy 0\noutput 1 2 pattern 1\n";
  const std::string path =
      c.directive != nullptr ? model(base + c.directive + "\n") : folder + "/absent.bin";
  CallerBuffers inputs(c.inputCapacities);
  CallerBuffers outputs(c.outputCapacities);
  control.failInterpreters(c.interpreterFailures);
  ZnetMIMO runner;
  EXPECT_EQ(runner.init(path.c_str(), inputs.list(), outputs.list()), -1);

  // Only the end of the log is compared, because the lines before it depend on how far init got: a
  // failure at output 1 may follow the size line of output 0. The order matters too, as the
  // release comes first and the error is logged after it.
  Lines expectedTail{kUninitLine};
  if (!c.message.empty())
    expectedTail.push_back(LogLines::shortened(tesk::kLogLevelError, c.message));
  const Lines sequence = logs.sequence();
  ASSERT_GE(sequence.size(), expectedTail.size());
  EXPECT_EQ(Lines(sequence.end() - static_cast<long>(expectedTail.size()), sequence.end()),
            expectedTail);
  EXPECT_EQ(logs.messages(tesk::kLogLevelError).size(), c.message.empty() ? 0u : 1u);
  EXPECT_EQ(control.liveObjects(), 0);
  const auto closes = dltrace::callsOf("dlclose");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].handle, dltrace::callsOf("dlopen").at(0).handle);
  EXPECT_EQ(closes[0].liveObjects, 0);

  // A further uninit must not touch the loader, which shows that the failed init left no handle
  // behind to be closed twice.
  dltrace::clear();
  runner.uninit();
  EXPECT_TRUE(dltrace::calls().empty());
  CallerBuffers goodInputs({6});
  CallerBuffers goodOutputs({4, 2});
  // The same runner loads again from a second model file without the failing directive. In the
  // InterpreterNull row the single planned failure was used up by the first init, so creation
  // works this time.
  EXPECT_EQ(runner.init(model(base, "good.bin").c_str(), goodInputs.list(), goodOutputs.list()), 0);
  runner.uninit();
}

// An empty message means that init returns -1 without an error line, as for a null interpreter or
// a missing session handle. The size messages take index, needed bytes and capacity: input 0 needs
// 6 bytes and the buffer has 5. The count messages take the model's number and then the caller's,
// such as 2 outputs against 1 buffer.
const InitFailure kInitFailures[] = {
    {"InterpreterNull", "", {6}, {4, 2}, 1, ""},
    {"SessionRefused", "fail session 7", {6}, {4, 2}, 0, ZNET::kRunnerSessionFailedLine},
    {"ModelMissing", nullptr, {6}, {4, 2}, 0, ZNET::kRunnerSessionFailedLine},
    {"NoSessionHandle", "fail null-session", {6}, {4, 2}, 0, ""},
    {"InputSizeFails", "fail input-size 0 5", {6}, {4, 2}, 0, ZNET::kRunnerInputSizeFailedLine},
    {"InputTensorNull", "fail input-tensor 0", {6}, {4, 2}, 0, ZNET::kRunnerInputTensorFailedLine},
    {"OutputSizeFails", "fail output-size 1 5", {6}, {4, 2}, 0, ZNET::kRunnerOutputSizeFailedLine},
    {"OutputTensorNull",
     "fail output-tensor 1",
     {6},
     {4, 2},
     0,
     ZNET::kRunnerOutputTensorFailedLine},
    {"MoreInputsThanBuffers",
     "",
     {},
     {4, 2},
     0,
     formatText(ZNET::kRunnerTooManyInputsFormat, size_t{1}, size_t{0})},
    {"MoreOutputsThanBuffers",
     "",
     {6},
     {4},
     0,
     formatText(ZNET::kRunnerTooManyOutputsFormat, size_t{2}, size_t{1})},
    {"InputLargerThanBuffer",
     "",
     {5},
     {4, 2},
     0,
     formatText(ZNET::kRunnerInputTooLargeFormat, size_t{0}, size_t{6}, size_t{5})},
    {"OutputLargerThanBuffer",
     "",
     {6},
     {4, 1},
     0,
     formatText(ZNET::kRunnerOutputTooLargeFormat, size_t{1}, size_t{2}, size_t{1})},
};

// The row's name becomes the test's suffix, so names must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Table, ZnetMimoInitFailures, ::testing::ValuesIn(kInitFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A failing count query does not fail init. The count is taken as 0, that side is left unbound and
// loading goes on, so the closing line reads 1 and 0 in the first case and 0 and 2 in the second.
TEST_F(ZnetMimoTest, AnUnansweredCountQueryCountsAsNoTensors) {
  CallerBuffers inputs({6});
  CallerBuffers outputs({4, 2});
  const std::string base = "input 0 6\noutput 0 4 copy 0\noutput 1 2 pattern 1\n";
  {
    ZnetMIMO runner;
    ASSERT_EQ(runner.init(model(base + "fail output-number 4\n").c_str(), inputs.list(),
                          outputs.list()),
              0);
    EXPECT_EQ(logs.messages(tesk::kLogLevelInfo).back(),
              formatText(ZNET::kRunnerBoundFormat, 1, 0));
  }
  // Without this the second block could find the first runner's closing line.
  logs.clear();
  {
    ZnetMIMO runner;
    ASSERT_EQ(runner.init(model(base + "fail input-number 4\n").c_str(), inputs.list(),
                          outputs.list()),
              0);
    EXPECT_EQ(logs.messages(tesk::kLogLevelInfo).back(),
              formatText(ZNET::kRunnerBoundFormat, 0, 2));
    EXPECT_EQ(runner.execute(), -1);  // the runtime refuses a run without the model's input
  }
}

TEST_F(ZnetMimoTest, AModelWithoutOutputsLoadsAndRuns) {
  CallerBuffers inputs({6});
  // An empty buffer list is valid as long as the model has no tensors on that side.
  CallerBuffers outputs({});
  ZnetMIMO runner;
  ASSERT_EQ(runner.init(model("input 0 6\n").c_str(), inputs.list(), outputs.list()), 0);
  EXPECT_EQ(logs.messages(tesk::kLogLevelInfo),
            (Lines{formatText(ZNET::kRunnerBoundFormat, 1, 0)}));
  EXPECT_EQ(runner.execute(), 0);
  runner.uninit();
}

TEST_F(ZnetMimoTest, ExecuteReportsAFailedRunWithoutALogLine) {
  CallerBuffers inputs({6});
  CallerBuffers outputs({6});
  ZnetMIMO runner;
  // The directive lets the first run pass and makes the second and later ones fail. The runtime's
  // code 13 is not handed on: execute turns it into -1.
  ASSERT_EQ(runner.init(model("input 0 6\noutput 0 6 copy 0\nfail run 2 13\n").c_str(),
                        inputs.list(), outputs.list()),
            0);
  EXPECT_EQ(runner.execute(), 0);
  EXPECT_EQ(runner.execute(), -1);
  EXPECT_EQ(runner.execute(), -1);
  EXPECT_TRUE(logs.messages(tesk::kLogLevelError).empty());
  runner.uninit();
}

TEST_F(ZnetMimoTest, ExecuteWithoutALoadedModelIsRefused) {
  ZnetMIMO never;
  EXPECT_EQ(never.execute(), -1);
  CallerBuffers inputs({6});
  CallerBuffers outputs({});
  // A runner whose init failed has to refuse a run in the same way as one never initialised, so
  // the not-loaded line appears on both sides of the session error.
  ZnetMIMO failed;
  ASSERT_EQ(failed.init(model("input 0 6\nfail session 3\n").c_str(), inputs.list(),
                        outputs.list()),
            -1);
  EXPECT_EQ(failed.execute(), -1);
  EXPECT_EQ(logs.messages(tesk::kLogLevelError),
            (Lines{ZNET::kRunnerNotLoadedLine, ZNET::kRunnerSessionFailedLine,
                   ZNET::kRunnerNotLoadedLine}));
}

}  // namespace
