// The stand-in runtime itself: its model operations and failure directives,
// the checks of RunSession, tensor and session lifetimes, the journal, the
// input copies, the run hook and the reset.
#include <cstdlib>

#include "StandinFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Runs a one-input, one-output model once and returns the output bytes.
struct OperationCase {
  const char* name;
  const char* operation;  // the rest of the output line after its byte size
  Bytes input;
  Bytes expected;
};

class StandinOperations : public StandinFixture,
                          public ::testing::WithParamInterface<OperationCase> {};

TEST_P(StandinOperations, OutputFollowsOperation) {
  const OperationCase& c = GetParam();
  // The sizes come from the lengths of the two vectors. CopyPastInputReadsZero, for example, gives
  // "input 0 2" and "output 0 4 copy 0".
  const std::string path = model("input 0 " + std::to_string(c.input.size()) + "\noutput 0 " +
                                 std::to_string(c.expected.size()) + " " + c.operation + "\n");
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  auto in = input(session, c.input.size(), 0);
  auto out = output(session, c.expected.size(), 0);
  fill(in, c.input);
  // The 0xEE prefill makes an unwritten byte show up as a mismatch. Without it, the zeros expected
  // past the end of an input could be mere leftovers of a fresh tensor.
  fill(out, Bytes(c.expected.size(), 0xEE));
  ASSERT_EQ(runtime->RunSession(session, {in}, {out}), 0);
  EXPECT_EQ(bytesOf(out, c.expected.size()), c.expected);
  EXPECT_EQ(runtime->ReleaseSession(session), 0);
}

// Affine multiplies, adds, rounds and then clamps to 0..255: with "2 -10", 0 gives -10 and so 0, 6
// gives 2, and 200 gives 390 and so 255. With factor 0.5, 5 gives 2.5 and must become 3, where
// rounding half to even would give 2. "channel 0 3 1" takes bytes 1, 4 and 7 of input 0; byte 7
// lies past the six given, so the third output byte is 0.
const OperationCase kOperations[] = {
    {"CopySameSize", "copy 0", {1, 2, 3, 250}, {1, 2, 3, 250}},
    {"CopyPastInputReadsZero", "copy 0", {9, 8}, {9, 8, 0, 0}},
    {"CopyShorterOutput", "copy 0", {1, 2, 3, 4}, {1, 2}},
    {"PatternOneByte", "pattern 7", {0}, {7, 7, 7, 7, 7}},
    {"PatternRepeats", "pattern 1 2 3", {0}, {1, 2, 3, 1, 2, 3, 1}},
    {"RgbTriple", "rgb 10 20 30", {0}, {10, 20, 30, 10, 20, 30, 10, 20}},
    {"AffineClamps", "affine 0 2 -10", {0, 5, 6, 200}, {0, 0, 2, 255}},
    {"AffineRoundsHalfAway", "affine 0 0.5 0", {3, 5, 1, 255}, {2, 3, 1, 128}},
    {"AffineInverts", "affine 0 -1 255", {0, 1, 254, 255}, {255, 254, 1, 0}},
    {"ChannelOfThree", "channel 0 3 1", {1, 2, 3, 4, 5, 6}, {2, 5, 0}},
    {"ChannelOfFour", "channel 0 4 3", {1, 2, 3, 4, 5, 6, 7, 8}, {4, 8}},
};

// The case name becomes part of the test name, so it has to be unique in the table and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, StandinOperations, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandinFixture, OutputsReadTheInputTheyName) {
  // The index in each line counts, not the order of the lines: both directions are listed with 1
  // before 0. The outputs also cross over, output 0 copying input 1 and output 1 adding 1 to input
  // 0, so mixed-up indexes would change the expected bytes.
  const std::string path = model(
      "input 1 3\ninput 0 2\noutput 1 2 affine 0 1 1\noutput 0 3 copy 1\n");
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  uint64_t count = 0;
  uint64_t bytes = 0;
  EXPECT_EQ(runtime->GetSessionInputNumber(session, &count), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(runtime->GetSessionOutputNumber(session, &count), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(runtime->GetSessionInputSize(session, 1, &bytes), 0);
  EXPECT_EQ(bytes, 3u);
  EXPECT_EQ(runtime->GetSessionOutputSize(session, 1, &bytes), 0);
  EXPECT_EQ(bytes, 2u);
  // Two outputs have indexes 0 and 1, which makes 2 the first one out of range.
  EXPECT_EQ(runtime->GetSessionOutputSize(session, 2, &bytes), ZNET_STANDIN_ERR_INDEX);

  auto in0 = input(session, 2, 0);
  auto in1 = input(session, 3, 1);
  auto out0 = output(session, 3, 0);
  auto out1 = output(session, 2, 1);
  fill(in0, {10, 20});
  fill(in1, {7, 8, 9});
  ASSERT_EQ(runtime->RunSession(session, {in0, in1}, {out0, out1}), 0);
  EXPECT_EQ(bytesOf(out0, 3), (Bytes{7, 8, 9}));
  EXPECT_EQ(bytesOf(out1, 2), (Bytes{11, 21}));
  runtime->ReleaseSession(session);
}

// Malformed models are refused by CreateSession with the format code.
class StandinModelText : public StandinFixture,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(StandinModelText, MalformedModelIsRefused) {
  // Written without model(), which would put a valid header in front; here the header itself can
  // be what is wrong, so each parameter carries its own.
  const std::string path = znet_standin::writeModelFile(folder, "bad.bin", GetParam());
  auto runtime = interpreter();
  void* session = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(createSession(*runtime, path, &session), ZNET_STANDIN_ERR_MODEL_FORMAT);
  EXPECT_EQ(control.liveSessions(), 0);
}

// The texts cover a missing or different header, an index that does not start at 0, a repeated
// index, a negative size, trailing words, an unknown operation and a reference to an undeclared
// input. The others hold values just outside their range, such as pattern byte 256, channel 3 of
// 3, failure code 0 and run 0, or a factor that is not a number.
INSTANTIATE_TEST_SUITE_P(
    Table, StandinModelText,
    ::testing::Values("", "input 0 4\n", "znet-standin-model 2\ninput 0 4\n",
                      "znet-standin-model 1\ninput 1 4\n",
                      "znet-standin-model 1\ninput 0 4\ninput 0 4\n",
                      "znet-standin-model 1\ninput 0 -1\n",
                      "znet-standin-model 1\ninput 0 4 extra\n",
                      "znet-standin-model 1\ninput 0 4\noutput 0 4 unknown 0\n",
                      "znet-standin-model 1\ninput 0 4\noutput 0 4 copy 1\n",
                      "znet-standin-model 1\noutput 0 4 pattern 256\n",
                      "znet-standin-model 1\noutput 0 4 rgb 1 2\n",
                      "znet-standin-model 1\ninput 0 4\noutput 0 4 channel 0 3 3\n",
                      "znet-standin-model 1\ninput 0 4\noutput 0 4 affine 0 nan 0\n",
                      "znet-standin-model 1\nfail session 0\n",
                      "znet-standin-model 1\nfail run 0 5\n",
                      "znet-standin-model 1\nfail sometimes\n"));

TEST_F(StandinFixture, SessionArgumentsAndMissingFilesAreRefused) {
  auto runtime = interpreter();
  void* session = nullptr;
  ZNET::SettingPlus settings;
  // The file is valid, so in the three calls that use it the null argument alone can cause the
  // refusal.
  const std::string path = model("input 0 1\n");
  EXPECT_EQ(runtime->CreateSession(nullptr, 1, &session, &settings, 2048),
            ZNET_STANDIN_ERR_ARGUMENT);
  EXPECT_EQ(runtime->CreateSession(path.c_str(), 1, nullptr, &settings, 2048),
            ZNET_STANDIN_ERR_ARGUMENT);
  EXPECT_EQ(runtime->CreateSession(path.c_str(), 1, &session, nullptr, 2048),
            ZNET_STANDIN_ERR_ARGUMENT);
  EXPECT_EQ(createSession(*runtime, folder + "/absent.bin", &session),
            ZNET_STANDIN_ERR_MODEL_NOT_FOUND);
  EXPECT_EQ(control.liveSessions(), 0);
}

TEST_F(StandinFixture, ModelIsFoundByBaseNameInTheModelFolderFirst) {
  const std::string modelFolder = folder + "/models";
  std::filesystem::create_directory(modelFolder);
  const std::string header = std::string(ZNET_STANDIN_MODEL_HEADER) + "\n";
  // Each file yields a different byte, so the output tells which one was loaded: 1 for net.bin in
  // the model folder, 2 for net.bin at the literal path, 3 for the file that exists only at its
  // literal path.
  znet_standin::writeModelFile(modelFolder, "net.bin", header + "output 0 1 pattern 1\n");
  const std::string literal = model("output 0 1 pattern 2\n", "net.bin");
  const std::string onlyLiteral = model("output 0 1 pattern 3\n", "other.bin");
  // Opens a new interpreter and session each time, so every call looks the file up again. The
  // models have no inputs, which is why an empty input list is accepted.
  const auto outputOf = [&](const std::string& path) {
    auto runtime = interpreter();
    void* session = nullptr;
    EXPECT_EQ(createSession(*runtime, path, &session), 0);
    auto out = output(session, 1, 0);
    EXPECT_EQ(runtime->RunSession(session, {}, {out}), 0);
    runtime->ReleaseSession(session);
    return static_cast<int>(bytesOf(out, 1)[0]);
  };

  ASSERT_EQ(setenv(ZNET_STANDIN_MODEL_DIR_ENV, modelFolder.c_str(), 1), 0);
  // Only the base name net.bin is matched against the model folder; the directory part of this
  // path plays no role.
  EXPECT_EQ(outputOf("/odm/etc/camera/vrel/vrel_models/net.bin"), 1);
  EXPECT_EQ(outputOf(literal), 1);
  // The model folder has no other.bin, so the lookup falls back to the path as given.
  EXPECT_EQ(outputOf(onlyLiteral), 3);
  // The variable belongs to the whole process, so leaving it set would redirect model lookups in
  // later tests. The next call also shows that the literal path is used again once it is gone.
  ASSERT_EQ(unsetenv(ZNET_STANDIN_MODEL_DIR_ENV), 0);
  EXPECT_EQ(outputOf(literal), 2);
}

TEST_F(StandinFixture, SessionDirectives) {
  auto runtime = interpreter();
  void* session = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(createSession(*runtime, model("input 0 1\nfail session 7\n"), &session), 7);
  // The marker value 0x1 separates the two directives: a failing session leaves the caller's
  // pointer untouched, while null-session reports success and overwrites it with null.
  EXPECT_EQ(session, reinterpret_cast<void*>(0x1));
  EXPECT_EQ(createSession(*runtime, model("input 0 1\nfail null-session\n"), &session), 0);
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(control.liveSessions(), 0);
}

TEST_F(StandinFixture, QueryDirectives) {
  const std::string path = model(
      "input 0 4\ninput 1 5\noutput 0 6 pattern 1\n"
      "fail input-number 4\nfail output-number 5\nfail input-size 1 9\nfail output-size 0 8\n");
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  uint64_t value = 99;
  EXPECT_EQ(runtime->GetSessionInputNumber(session, &value), 4);
  EXPECT_EQ(runtime->GetSessionOutputNumber(session, &value), 5);
  EXPECT_EQ(value, 99u);  // a failed count query writes nothing
  // The size directive names input 1 only, so input 0 still answers with its 4 bytes.
  EXPECT_EQ(runtime->GetSessionInputSize(session, 0, &value), 0);
  EXPECT_EQ(value, 4u);
  // Set back to 99 because the successful query just wrote 4; the check below can then tell that
  // the two failing size queries wrote nothing.
  value = 99;
  EXPECT_EQ(runtime->GetSessionInputSize(session, 1, &value), 9);
  EXPECT_EQ(runtime->GetSessionOutputSize(session, 0, &value), 8);
  EXPECT_EQ(value, 99u);
  runtime->ReleaseSession(session);
}

TEST_F(StandinFixture, TensorDirectivesGiveNullTensors) {
  const std::string path = model(
      "input 0 4\ninput 1 4\noutput 0 4 copy 0\noutput 1 4 copy 1\n"
      "fail input-tensor 1\nfail output-tensor 0\n");
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  // Each directive hits one index in one direction: input 1 and output 0 come back null, while
  // input 0 and output 1 are still made. The tensors are temporaries, so each is deleted at the
  // end of its statement.
  EXPECT_NE(input(session, 4, 0), nullptr);
  EXPECT_EQ(input(session, 4, 1), nullptr);
  EXPECT_EQ(output(session, 4, 0), nullptr);
  EXPECT_NE(output(session, 4, 1), nullptr);
  runtime->ReleaseSession(session);
}

TEST_F(StandinFixture, RunsFailFromTheStagedRunOnLeavingOutputsAlone) {
  // "fail run 2 13" lets run 1 succeed and returns 13 from run 2 onwards, not just once.
  const std::string path = model("input 0 2\noutput 0 2 affine 0 1 1\nfail run 2 13\n");
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  auto in = input(session, 2, 0);
  auto out = output(session, 2, 0);
  fill(in, {1, 2});
  EXPECT_EQ(runtime->RunSession(session, {in}, {out}), 0);
  EXPECT_EQ(bytesOf(out, 2), (Bytes{2, 3}));
  fill(in, {5, 6});
  EXPECT_EQ(runtime->RunSession(session, {in}, {out}), 13);
  EXPECT_EQ(runtime->RunSession(session, {in}, {out}), 13);
  // Had a failed run still computed, {5, 6} would have become {6, 7}; the bytes of run 1 must
  // remain.
  EXPECT_EQ(bytesOf(out, 2), (Bytes{2, 3}));
  runtime->ReleaseSession(session);
}

TEST_F(StandinFixture, RunSessionRefusesListsThatDoNotMatchTheModel) {
  const std::string path = model("input 0 4\ninput 1 2\noutput 0 4 copy 0\n");
  auto runtime = interpreter();
  auto other = interpreter();
  void* session = nullptr;
  void* otherSession = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  ASSERT_EQ(createSession(*other, path, &otherSession), 0);
  auto in0 = input(session, 4, 0);
  auto in1 = input(session, 2, 1);
  auto out = output(session, 4, 0);
  // The model gives input 1 two bytes, yet a three-byte tensor can be made. Sizes are compared
  // with the model only when RunSession gets the lists.
  auto wrongSize = input(session, 3, 1);
  auto foreignIn = input(otherSession, 2, 1);
  // The model has no output 1, but the tensor is made all the same; a null one would be reported
  // as "null" instead of as the wrong direction.
  auto outAsInput = output(session, 2, 1);
  auto inAsOutput = input(session, 4, 0);

  struct ListCase {
    const char* what;
    ZNET::TensorList inputs;
    ZNET::TensorList outputs;
    const char* reason;
  };
  const ListCase cases[] = {
      {"too few inputs", {in0}, {out}, "inputs: 1 given, model has 2"},
      {"too many outputs", {in0, in1}, {out, out}, "outputs: 2 given, model has 1"},
      {"swapped inputs", {in1, in0}, {out}, "input 0: made for index 1"},
      {"wrong size", {in0, wrongSize}, {out}, "input 1: 3 bytes, model has 2"},
      {"other session", {in0, foreignIn}, {out}, "input 1: made for another session"},
      {"output as input", {in0, outAsInput}, {out}, "input 1: made for the other direction"},
      {"input as output", {in0, in1}, {inAsOutput}, "output 0: made for the other direction"},
      {"null entry", {in0, nullptr}, {out}, "input 1: null"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the journal so that the single line checked below belongs to this case. The session
    // and the tensors survive the reset and serve the next case.
    control.reset();
    EXPECT_EQ(runtime->RunSession(session, c.inputs, c.outputs), ZNET_STANDIN_ERR_TENSOR_LIST);
    // Fatal, because the next line indexes entry 0.
    ASSERT_EQ(control.journal().size(), 1u);
    EXPECT_NE(control.journal()[0].find(c.reason), std::string::npos) << control.journal()[0];
  }
  // A session is known only to the interpreter that created it, so another interpreter can neither
  // run nor release it.
  EXPECT_EQ(other->RunSession(session, {in0, in1}, {out}), ZNET_STANDIN_ERR_UNKNOWN_SESSION);
  EXPECT_EQ(runtime->RunSession(nullptr, {in0, in1}, {out}), ZNET_STANDIN_ERR_UNKNOWN_SESSION);
  EXPECT_EQ(other->ReleaseSession(session), ZNET_STANDIN_ERR_UNKNOWN_SESSION);
  // Matching lists still run after all the refusals, which shows that a refused run does not harm
  // the session.
  EXPECT_EQ(runtime->RunSession(session, {in0, in1}, {out}), 0);
  EXPECT_EQ(runtime->ReleaseSession(session), 0);
  // After its release the handle is unknown, so a second release or a run is refused with a code.
  EXPECT_EQ(runtime->ReleaseSession(session), ZNET_STANDIN_ERR_UNKNOWN_SESSION);
  EXPECT_EQ(runtime->RunSession(session, {in0, in1}, {out}), ZNET_STANDIN_ERR_UNKNOWN_SESSION);
  other->ReleaseSession(otherSession);
}

TEST_F(StandinFixture, TensorsKeepTheirBytesAndOutliveSessionAndInterpreter) {
  const std::string path = model("input 0 4\noutput 0 4 copy 0\n");
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  uint8_t callerBytes[4] = {1, 2, 3, 4};
  auto own = input(session, 4, 0);
  auto wrapped = output(session, 4, 0, callerBytes);
  ASSERT_NE(own, nullptr);
  void* ownData = own->GetData();
  EXPECT_EQ(bytesOf(own, 4), (Bytes{0, 0, 0, 0}));  // the runtime's bytes start zeroed
  EXPECT_EQ(wrapped->GetData(), callerBytes);
  EXPECT_EQ(input(nullptr, 4, 0), nullptr);  // no live session, no tensor
  // Only own and wrapped count; the refused creation above adds nothing.
  EXPECT_EQ(control.liveTensors(), 2);

  fill(own, {9, 8, 7, 6});
  ASSERT_EQ(runtime->RunSession(session, {own}, {wrapped}), 0);
  // The wrapped tensor has no bytes of its own, so the run writes straight into callerBytes.
  EXPECT_EQ(Bytes(callerBytes, callerBytes + 4), (Bytes{9, 8, 7, 6}));
  runtime->ReleaseSession(session);
  runtime.reset();
  EXPECT_EQ(control.liveInterpreters(), 0);
  // Same address and contents with session and interpreter gone: a tensor's bytes live as long as
  // the tensor, so clients may read results after teardown.
  EXPECT_EQ(own->GetData(), ownData);
  EXPECT_EQ(bytesOf(own, 4), (Bytes{9, 8, 7, 6}));
  own.reset();
  wrapped.reset();
  EXPECT_EQ(control.liveTensors(), 0);
  EXPECT_EQ(Bytes(callerBytes, callerBytes + 4), (Bytes{9, 8, 7, 6}));  // caller memory is never freed
}

TEST_F(StandinFixture, DeletingAnInterpreterDropsItsOpenSessions) {
  const std::string path = model("input 0 1\n");
  auto runtime = interpreter();
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &first), 0);
  ASSERT_EQ(createSession(*runtime, path, &second), 0);
  EXPECT_EQ(control.liveSessions(), 2);
  // Empties the journal while both sessions are open, leaving only the deletion steps to compare.
  // Live objects keep their serials, hence S1, S2 and I1 below.
  control.reset();
  runtime.reset();
  // Sessions go first, in the order they were created, and the interpreter comes last.
  EXPECT_EQ(control.journal(), (Lines{"DropSession S1", "DropSession S2", "DeleteInterpreter I1"}));
}

TEST_F(StandinFixture, JournalRecordsEveryCallWithItsArguments) {
  const std::string path = model("input 0 3\noutput 0 2 pattern 5\n");
  auto runtime = interpreter();
  void* session = nullptr;
  ZNET::SettingPlus settings;
  // In the journal these settings read options=[a,b] and settings=2,0,2,100,0: the 2s come from
  // forward type and precision, the 100 from the power level, and the 0s from fields left at their
  // defaults.
  settings.mOptions = {"a", "b"};
  settings.mForwardType = 2;
  settings.mPrecision = 2;
  settings.mPowerLevel = 100;
  ASSERT_EQ(runtime->CreateSession(path.c_str(), 1, &session, &settings, 2048), 0);
  uint64_t value = 0;
  runtime->GetSessionInputNumber(session, &value);
  runtime->GetSessionOutputSize(session, 0, &value);
  uint8_t buffer[2] = {};
  // Called directly because the input() helper fixes the type, the -1 and the false. Different
  // values here prove that each argument reaches the journal, as type=10, fd=7 and flag=1.
  auto in = std::shared_ptr<ZNET::ITensor>(createInput(
      session, 3, 0, ZNET::HALIDE_BACKEND_DEFAULT, ZNET::HALIDE_TYPE_QUANT_UINT8, nullptr, 7, true));
  auto out = output(session, 2, 0, buffer);
  runtime->RunSession(session, {in}, {out});
  runtime->ReleaseSession(session);
  // Released by hand, as the locals would otherwise die after the comparison and their lines would
  // be absent. The order matters too: out goes before in, so T2 is deleted before T1.
  runtime.reset();
  out.reset();
  in.reset();
  EXPECT_EQ(control.journal(),
            (Lines{
                std::string(ZNET::kCreateInterpreterSymbol) + " -> I1",
                "CreateSession I1 path=" + path +
                    " kind=1 options=[a,b] settings=2,0,2,100,0 reserved=0 budget=2048 -> 0 S1",
                std::string("GetSessionInputNumber S1 -> 0 count=1"),
                std::string("GetSessionOutputSize S1 index=0 -> 0 bytes=2"),
                std::string(ZNET::kCreateInputTensorSymbol) +
                    " S1 bytes=3 index=0 backend=0 type=10 data=null fd=7 flag=1 -> T1",
                std::string(ZNET::kCreateOutputTensorSymbol) +
                    " S1 bytes=2 index=0 backend=0 type=2 data=caller fd=-1 flag=0 -> T2",
                std::string("RunSession S1 run=1 inputs=T1 outputs=T2 -> 0"),
                std::string("ReleaseSession S1 -> 0"),
                std::string("DeleteInterpreter I1"),
                std::string("DeleteTensor T2"),
                std::string("DeleteTensor T1"),
            }));
}

TEST_F(StandinFixture, QuantizationEntryPointsMakeTensors) {
  const std::string path = model("input 0 4\noutput 0 4 copy 0\n");
  auto createQuantized = [&](const char* name) {
    return reinterpret_cast<ZNET::CreateQuantizationTensorFn>(control.symbol(name));
  };
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  // Drops the creation lines of interpreter and session, so that entry 0 is the quantized input
  // tensor.
  control.reset();
  std::shared_ptr<ZNET::ITensor> in(createQuantized(ZNET::kCreateQuantizationInputTensorSymbol)(
      session, 4, 0, ZNET::HALIDE_BACKEND_DEFAULT, ZNET::HALIDE_TYPE_QUANT_UINT8, 128, 0.5f,
      nullptr, -1, false));
  std::shared_ptr<ZNET::ITensor> out(createQuantized(ZNET::kCreateQuantizationOutputTensorSymbol)(
      session, 4, 0, ZNET::HALIDE_BACKEND_DEFAULT, ZNET::HALIDE_TYPE_QUANT_UINT8, 3, 0.25f, nullptr,
      -1, false));
  fill(in, {4, 3, 2, 1});
  EXPECT_EQ(runtime->RunSession(session, {in}, {out}), 0);
  // The two tensors have different zero points and scales (128 and 0.5, 3 and 0.25), yet copy
  // passes the raw bytes through without rescaling.
  EXPECT_EQ(bytesOf(out, 4), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(
      control.journal()[0],
      std::string(ZNET::kCreateQuantizationInputTensorSymbol) +
          " S1 bytes=4 index=0 backend=0 type=10 zero=128 scale=0.5 data=null fd=-1 flag=0 -> T1");
  runtime->ReleaseSession(session);
}

TEST_F(StandinFixture, RunHookSeesEachRunAndInputCopiesKeepWhatTheRunSaw) {
  const std::string path = model("input 0 3\noutput 0 3 copy 0\n", "hooked.bin");
  auto runtime = interpreter();
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, path, &session), 0);
  auto in = input(session, 3, 0);
  auto out = output(session, 3, 0);
  std::vector<std::pair<int, int>> runs;
  Bytes seenDuringRun;
  // The hook runs inside RunSession, after the input copy has been taken, so lastInput() already
  // returns this run's bytes. It captures locals by reference, so no run may happen once they are
  // out of scope.
  control.setRunHook([&](int sessionSerial, int run) {
    runs.emplace_back(sessionSerial, run);
    control.lastInput(sessionSerial, 0, &seenDuringRun);
    fill(in, {0, 0, 0});  // acting during the run does not change what it computes from
  });
  fill(in, {1, 2, 3});
  ASSERT_EQ(runtime->RunSession(session, {in}, {out}), 0);
  EXPECT_EQ(seenDuringRun, (Bytes{1, 2, 3}));
  // The hook zeroed the tensor during the run, yet the output is {1, 2, 3}: the result comes from
  // the copy taken beforehand.
  EXPECT_EQ(bytesOf(out, 3), (Bytes{1, 2, 3}));
  fill(in, {4, 5, 6});
  ASSERT_EQ(runtime->RunSession(session, {in}, {out}), 0);
  // The serial stays 1 for both runs, and the run number counts from 1 within the session.
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));

  const int serial = control.latestSession("hooked.bin");
  EXPECT_EQ(serial, 1);
  runtime->ReleaseSession(session);
  Bytes copy;
  ASSERT_TRUE(control.lastInput(serial, 0, &copy));  // kept after the session is gone
  EXPECT_EQ(copy, (Bytes{4, 5, 6}));
  // Asking for an input the model lacks, or for a serial not yet given out, returns false.
  EXPECT_FALSE(control.lastInput(serial, 1, &copy));
  EXPECT_FALSE(control.lastInput(serial + 1, 0, &copy));
  // 0 means that no session was opened on a file of that name; real serials start at 1.
  EXPECT_EQ(control.latestSession("other.bin"), 0);
}

TEST_F(StandinFixture, StagedInterpreterFailuresAndResetClearTheRecords) {
  // Stages exactly one failure: the next creation gives null and uses it up, and the one after
  // succeeds.
  control.failInterpreters(1);
  EXPECT_EQ(interpreter(), nullptr);
  auto runtime = interpreter();
  ASSERT_NE(runtime, nullptr);
  void* session = nullptr;
  ASSERT_EQ(createSession(*runtime, model("input 0 1\n", "r.bin"), &session), 0);
  auto in = input(session, 1, 0);
  int hookCalls = 0;
  control.setRunHook([&](int, int) { ++hookCalls; });
  // The model declares no outputs, so an empty output list matches it.
  ASSERT_EQ(runtime->RunSession(session, {in}, {}), 0);
  runtime->ReleaseSession(session);
  // Interpreter and tensor are released before the reset below, so no live object still holds an
  // old serial when numbering restarts.
  runtime.reset();
  in.reset();
  // The failed creation is journaled too, as the first entry.
  EXPECT_EQ(control.journal()[0], std::string(ZNET::kCreateInterpreterSymbol) + " -> null");

  // Staged but never used, so the reset has something to discard; otherwise the next interpreter()
  // would return null.
  control.failInterpreters(1);
  control.reset();
  Bytes copy;
  EXPECT_TRUE(control.journal().empty());
  EXPECT_EQ(control.latestSession("r.bin"), 0);
  // Serial 1 had an input copy from the run above, and the reset drops it along with the journal.
  EXPECT_FALSE(control.lastInput(1, 0, &copy));
  runtime = interpreter();
  ASSERT_NE(runtime, nullptr);  // the staged failure is gone
  ASSERT_EQ(createSession(*runtime, model("input 0 1\n", "r.bin"), &session), 0);
  in = input(session, 1, 0);
  ASSERT_EQ(runtime->RunSession(session, {in}, {}), 0);
  // Two runs have taken place, but only the one before the reset reached the hook.
  EXPECT_EQ(hookCalls, 1);  // the hook is gone too
  // Numbering starts again.
  EXPECT_EQ(control.journal()[0], std::string(ZNET::kCreateInterpreterSymbol) + " -> I1");
  runtime->ReleaseSession(session);
}

}  // namespace
