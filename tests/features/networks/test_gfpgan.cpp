// The restoration network over the stand-in runtime: its life cycle (the
// traced buffers it binds, what init hands the runtime, how a model that does
// not load is reported, what uninit, releaseMemory and the destructor
// release), its runs and their refusals, and the handle's inference step that
// runs it on a face's pre-blurred network input.
#include <cstring>
#include <memory>

#include "ALGOGalloc.h"
#include "NetworkFixture.h"
#include "features/support/StandinModels.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "common/utils/PreBlur.h"
#include "common/utils/TracedObjects.h"
#include "common/znet/ZnetTexts.h"
#include "features/gfpgan/GFPGAN.h"
#include "features/gfpgan/GFPGANTexts.h"
#include "features/strategy/ModelInferTexts.h"
#include "features/strategy/VRELFaceGallery.h"
#include "support/test_bytes.h"

namespace {

using namespace networks_test;
using vrel_test::formatText;
namespace texts = vrel::gfpgan;

constexpr unsigned long kFaceBytes = 1024 * 1024 * 3;
constexpr unsigned long kBufferBytes = 6291456;

const std::string kFaceModel = vrel_test::kRestoreModel.body;
const std::string kPath = devicePath(vrel::models::kGfpganModelFile);

// Sizes of the traced blocks that GFPGAN.cpp holds now.
std::vector<uint64_t> tracedBuffers() {
  std::vector<uint64_t> sizes;
  for (const auto& entry : tesk::AlgorithmMemory::sMemMap) {
    if (entry.second.file == "GFPGAN.cpp") sizes.push_back(entry.second.size);
  }
  return sizes;
}

class GfpganTest : public NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    tesk::AlgorithmMemory::memTraceInit(256);  // tracing on: the buffers are recorded
    ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
    log.clear();
  }
  void TearDown() override {
    gfpgan.reset();
    EXPECT_EQ(tracedBuffers(), std::vector<uint64_t>{});
    NetworkFixture::TearDown();
  }

  std::unique_ptr<GFPGAN> gfpgan = std::make_unique<GFPGAN>();
};

TEST_F(GfpganTest, InitBindsBothBuffersToSlotOneAndUninitReleasesEverything) {
  EXPECT_EQ(GFPGAN::kNetBufferBytes, kBufferBytes);
  writeModel(vrel::models::kGfpganModelFile, kFaceModel);
  ASSERT_EQ(gfpgan->init(), SDK_SUCCESS);
  EXPECT_EQ(kPath, "/odm/etc/camera/vrel/vrel_models//gfpgan1024_sm8750.bin");
  EXPECT_EQ(control.journal(),
            (Lines{"CreateInterpreter -> I1", sessionLine(kPath, "2,0,2,100,0", 0, " S1"),
                   "GetSessionInputNumber S1 -> 0 count=1",
                   "GetSessionInputSize S1 index=0 -> 0 bytes=3145728",
                   tensorLine("CreateInputTensor", kFaceBytes, 0, 10, "caller", "T1"),
                   "GetSessionOutputNumber S1 -> 0 count=1",
                   "GetSessionOutputSize S1 index=0 -> 0 bytes=3145728",
                   tensorLine("CreateOutputTensor", kFaceBytes, 0, 10, "caller", "T2")}));
  EXPECT_EQ(tracedBuffers(), (std::vector<uint64_t>{kBufferBytes, kBufferBytes}));
  EXPECT_EQ(loggedAt(tesk::kLogLevelInfo).front(),
            at(tesk::kLogLevelInfo, formatText(texts::kInitFormat, kPath.c_str())));
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());

  const size_t loaded = control.journal().size();
  log.clear();
  gfpgan->uninit();
  EXPECT_EQ(journalSince(loaded), (Lines{"ReleaseSession S1 -> 0", "DeleteInterpreter I1",
                                         "DeleteTensor T1", "DeleteTensor T2"}));
  EXPECT_EQ(control.liveObjects(), 0);
  EXPECT_EQ(tracedBuffers(), std::vector<uint64_t>{});
  // Slot 0, never loaded, is unloaded first, then slot 1.
  const Lines uninitLines{at(tesk::kLogLevelDebug, texts::kUninitBeginLine),
                          at(tesk::kLogLevelDebug, ZNET::kRunnerUninitLine),
                          at(tesk::kLogLevelDebug, ZNET::kRunnerUninitLine),
                          at(tesk::kLogLevelDebug, texts::kUninitDoneLine)};
  EXPECT_EQ(logged(), uninitLines);

  // Nothing is left for a second uninit, releaseMemory or the destructor.
  const size_t released = control.journal().size();
  log.clear();
  gfpgan->uninit();
  EXPECT_EQ(logged(), uninitLines);
  gfpgan->releaseMemory();
  gfpgan.reset();
  EXPECT_EQ(control.journal().size(), released);
}

TEST_F(GfpganTest, DestructorFreesTheBuffersOfALoadedObject) {
  writeModel(vrel::models::kGfpganModelFile, kFaceModel);
  ASSERT_EQ(gfpgan->init(), SDK_SUCCESS);
  gfpgan.reset();
  EXPECT_EQ(tracedBuffers(), std::vector<uint64_t>{});
  EXPECT_EQ(control.liveObjects(), 0);
}

TEST_F(GfpganTest, ReleaseMemoryWithoutInitDoesNothing) {
  gfpgan->releaseMemory();
  gfpgan->releaseMemory();
  EXPECT_EQ(logged(), Lines{});
}

// A model that does not load: the runner's own error line (when it has one),
// then the wrapper's; no buffer and no runtime object is left.
struct InitFailure {
  const char* name;
  std::string model;  // empty: no model file
  int nullInterpreters;
  std::string runnerError;  // empty: the runner logs none
};

std::vector<InitFailure> initFailures() {
  return {
      {"MissingModel", "", 0, ZNET::kRunnerSessionFailedLine},
      {"FailingSession", "fail session 5\n", 0, ZNET::kRunnerSessionFailedLine},
      {"NoInterpreter", kFaceModel, 1, ""},
      {"TwoInputs", "input 0 3145728\ninput 1 16\noutput 0 3145728 copy 0\n", 0,
       formatText(ZNET::kRunnerTooManyInputsFormat, size_t{2}, size_t{1})},
      {"TwoOutputs", kFaceModel + "output 1 16 copy 0\n", 0,
       formatText(ZNET::kRunnerTooManyOutputsFormat, size_t{2}, size_t{1})},
      {"InputLargerThanBuffer", "input 0 6291457\noutput 0 3145728 copy 0\n", 0,
       formatText(ZNET::kRunnerInputTooLargeFormat, size_t{0}, size_t{6291457},
                  size_t{6291456})},
      {"NoOutputTensor", kFaceModel + "fail output-tensor 0\n", 0,
       ZNET::kRunnerOutputTensorFailedLine},
  };
}

class GfpganInitFailure : public GfpganTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(GfpganInitFailure, ReportsAndReleasesBuffersAndRuntimeObjects) {
  const InitFailure& c = GetParam();
  if (!c.model.empty()) writeModel(vrel::models::kGfpganModelFile, c.model);
  control.failInterpreters(c.nullInterpreters);

  EXPECT_EQ(gfpgan->init(), SDK_INIT_ERROR);
  Lines errors;
  if (!c.runnerError.empty()) errors.push_back(at(tesk::kLogLevelError, c.runnerError));
  errors.push_back(at(tesk::kLogLevelError, texts::kInitFailedLine));
  EXPECT_EQ(loggedAt(tesk::kLogLevelError), errors);
  EXPECT_EQ(tracedBuffers(), std::vector<uint64_t>{});
  EXPECT_EQ(control.liveObjects(), 0);

  // uninit after the failure and the destructor find nothing to release.
  const size_t failed = control.journal().size();
  gfpgan->uninit();
  gfpgan.reset();
  EXPECT_EQ(control.journal().size(), failed);
}

INSTANTIATE_TEST_SUITE_P(Cases, GfpganInitFailure, ::testing::ValuesIn(initFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Runs.

using Bytes = std::vector<uint8_t>;

constexpr int kSide = 1024;
constexpr uint8_t kUntouched = 0x5A;
// A network whose output byte is 255 minus its input byte, so that an output
// copied out tells itself from the input.
const std::string kInvertingModel = "input 0 3145728\noutput 0 3145728 affine 0 -1 255\n";
// Runs 1, 2, ... of the session fail with 7.
const std::string kFailingModel = kFaceModel + "fail run 1 7\n";

Bytes inverted(const Bytes& bytes) {
  Bytes out(bytes);
  for (uint8_t& b : out) b = static_cast<uint8_t>(255 - b);
  return out;
}

Bytes head(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

Bytes bufferHead(const uint8_t* buffer, size_t count) { return Bytes(buffer, buffer + count); }

Bytes joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// What a fixture with a loaded restoration network reads of its runs.
template <typename Fixture>
class RestorationRuns : public Fixture {
 protected:
  // From here on the log and the runs count.
  void markLoaded() {
    this->log.clear();
    loadedJournal = this->control.journal().size();
  }

  // Runs of any session since markLoaded.
  size_t runs() const {
    size_t count = 0;
    for (const std::string& line : this->journalSince(loadedJournal)) {
      count += line.rfind("RunSession", 0) == 0 ? 1 : 0;
    }
    return count;
  }

  // The bytes the runtime saw at the last run of the restoration session.
  Bytes lastRunInput() const {
    Bytes bytes;
    EXPECT_TRUE(this->control.lastInput(
        this->control.latestSession(vrel::models::kGfpganModelFile), 0, &bytes));
    return bytes;
  }

  size_t loadedJournal = 0;
};

class GfpganRunTest : public RestorationRuns<GfpganTest> {
 protected:
  void load(const std::string& model) {
    writeModel(vrel::models::kGfpganModelFile, model);
    ASSERT_EQ(gfpgan->init(), SDK_SUCCESS);
    markLoaded();
  }

  // A 1024 x 1024 face through slot 1, the pipeline's run.
  int processFace(const Bytes& src, Bytes* dst) {
    return gfpgan->process(1, const_cast<uint8_t*>(src.data()), kSide, kSide, dst->data());
  }
};

TEST_F(GfpganRunTest, ProcessRunsSlotOneOnTheImageAndCopiesTheOutputOut) {
  load(kInvertingModel);
  const Bytes src = vrel_test::noise(kFaceBytes, 11);
  Bytes dst(kFaceBytes, kUntouched);
  ASSERT_EQ(processFace(src, &dst), SDK_SUCCESS);
  EXPECT_EQ(dst, inverted(src));
  EXPECT_EQ(lastRunInput(), src);
  EXPECT_EQ(journalSince(loadedJournal), Lines{"RunSession S1 run=1 inputs=T1 outputs=T2 -> 0"});
  // The run is timed under its label; nothing else is logged.
  std::vector<std::string> fields;
  ASSERT_TRUE(log.lines().size() == 1 &&
              vrel_test::readFields(logged()[0], at(tesk::kLogLevelInfo, tesk::kStopwatchFormat),
                                    &fields))
      << ::testing::PrintToString(logged());
  EXPECT_EQ(fields[0], texts::kInferenceStage);
}

// The largest image the buffers hold (2048 x 1024 RGB) is copied in and out
// whole, beyond what the model reads and writes.
TEST_F(GfpganRunTest, ProcessTakesAnImageThatFillsTheBuffers) {
  load(kInvertingModel);
  std::memset(gfpgan->getOutputBuffer(), 0x33, kBufferBytes);
  const Bytes src = vrel_test::noise(kBufferBytes, 12);
  Bytes dst(kBufferBytes, kUntouched);
  ASSERT_EQ(gfpgan->process(1, const_cast<uint8_t*>(src.data()), 2048, 1024, dst.data()),
            SDK_SUCCESS);
  EXPECT_EQ(bufferHead(gfpgan->getInputBuffer(), kBufferBytes), src);
  EXPECT_EQ(head(dst, kFaceBytes), inverted(head(src, kFaceBytes)));
  EXPECT_EQ(Bytes(dst.begin() + kFaceBytes, dst.end()), Bytes(kBufferBytes - kFaceBytes, 0x33));
}

struct Refusal {
  const char* name;
  int slot;
  int width;
  int height;
  bool nullSrc;
  bool nullDst;
};

// Every refusal is silent and copies nothing: slots beyond the two runners,
// the never-loaded slot 0, empty sizes, missing images, and an image one
// pixel larger than the buffers (or whose byte count overflows 32 bits).
const Refusal kRefusals[] = {
    {"Slot2", 2, kSide, kSide, false, false},
    {"SlotMinus1", -1, kSide, kSide, false, false},
    {"UnloadedSlot0", 0, kSide, kSide, false, false},
    {"Width0", 1, 0, kSide, false, false},
    {"Height0", 1, kSide, 0, false, false},
    {"NegativeWidth", 1, -4, kSide, false, false},
    {"NullSource", 1, kSide, kSide, true, false},
    {"NullDestination", 1, kSide, kSide, false, true},
    {"OnePixelTooLarge", 1, 2097153, 1, false, false},
    {"ByteCountOverflows", 1, 65536, 65536, false, false},
};

class GfpganRefusal : public GfpganRunTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GfpganRefusal, ReturnsProcessErrorSilentlyAndCopiesNothing) {
  const Refusal& c = GetParam();
  load(kInvertingModel);
  std::memset(gfpgan->getInputBuffer(), 0x44, kBufferBytes);
  const Bytes src = vrel_test::noise(kBufferBytes + 16, 13);
  Bytes dst(kBufferBytes + 16, kUntouched);
  EXPECT_EQ(gfpgan->process(c.slot, c.nullSrc ? nullptr : const_cast<uint8_t*>(src.data()),
                            c.width, c.height, c.nullDst ? nullptr : dst.data()),
            SDK_PROCESS_ERROR);
  EXPECT_EQ(logged(), Lines{});
  EXPECT_EQ(runs(), 0u);
  EXPECT_EQ(dst, Bytes(kBufferBytes + 16, kUntouched));
  EXPECT_EQ(bufferHead(gfpgan->getInputBuffer(), kBufferBytes), Bytes(kBufferBytes, 0x44));
}

INSTANTIATE_TEST_SUITE_P(Cases, GfpganRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The input buffer is offered for exactly the images process runs (the
// refusals' slots and sizes, none before init or after releaseMemory), and
// process runs on it in place.
TEST_F(GfpganRunTest, InputBufferIsOfferedForTheImagesProcessRuns) {
  EXPECT_EQ(gfpgan->inputBufferFor(1, kSide, kSide), nullptr);
  load(kInvertingModel);
  for (const Refusal& c : kRefusals) {
    if (c.nullSrc || c.nullDst) continue;
    EXPECT_EQ(gfpgan->inputBufferFor(c.slot, c.width, c.height), nullptr) << c.name;
  }
  EXPECT_EQ(gfpgan->inputBufferFor(1, 2048, 1024), gfpgan->getInputBuffer());
  uint8_t* input = gfpgan->inputBufferFor(1, kSide, kSide);
  ASSERT_NE(input, nullptr);
  ASSERT_EQ(input, gfpgan->getInputBuffer());
  const Bytes src = vrel_test::noise(kFaceBytes, 18);
  std::memcpy(input, src.data(), kFaceBytes);
  Bytes dst(kFaceBytes, kUntouched);
  ASSERT_EQ(gfpgan->process(1, input, kSide, kSide, dst.data()), SDK_SUCCESS);
  EXPECT_EQ(lastRunInput(), src);
  EXPECT_EQ(dst, inverted(src));
  gfpgan->releaseMemory();
  EXPECT_EQ(gfpgan->inputBufferFor(1, kSide, kSide), nullptr);
}

// Without a model (before init, after uninit) no slot runs.
TEST_F(GfpganRunTest, ProcessRefusesEverySlotWithoutAModel) {
  const Bytes src = vrel_test::noise(kFaceBytes, 14);
  Bytes dst(kFaceBytes, kUntouched);
  EXPECT_EQ(processFace(src, &dst), SDK_PROCESS_ERROR);
  load(kInvertingModel);
  gfpgan->uninit();
  EXPECT_EQ(gfpgan->getInputBuffer(), nullptr);
  EXPECT_EQ(gfpgan->getOutputBuffer(), nullptr);
  log.clear();
  EXPECT_EQ(processFace(src, &dst), SDK_PROCESS_ERROR);
  EXPECT_EQ(logged(), Lines{});
  EXPECT_EQ(runs(), 0u);
  EXPECT_EQ(dst, Bytes(kFaceBytes, kUntouched));
}

// releaseMemory takes the slot's model with the buffers it is bound to: the
// session and tensors go, a run is then refused as on a slot without a model,
// a second release finds nothing, and init loads the slot again.
TEST_F(GfpganRunTest, ReleaseMemoryUnloadsTheSlotWithItsBuffers) {
  load(kInvertingModel);
  gfpgan->releaseMemory();
  EXPECT_EQ(journalSince(loadedJournal), (Lines{"ReleaseSession S1 -> 0", "DeleteInterpreter I1",
                                                "DeleteTensor T1", "DeleteTensor T2"}));
  EXPECT_EQ(control.liveObjects(), 0);
  EXPECT_EQ(tracedBuffers(), std::vector<uint64_t>{});
  EXPECT_EQ(gfpgan->getInputBuffer(), nullptr);
  EXPECT_EQ(gfpgan->getOutputBuffer(), nullptr);
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());

  const Bytes src = vrel_test::noise(kFaceBytes, 17);
  Bytes dst(kFaceBytes, kUntouched);
  const size_t released = control.journal().size();
  log.clear();
  EXPECT_EQ(processFace(src, &dst), SDK_PROCESS_ERROR);
  gfpgan->releaseMemory();
  EXPECT_EQ(logged(), Lines{});
  EXPECT_EQ(control.journal().size(), released);
  EXPECT_EQ(dst, Bytes(kFaceBytes, kUntouched));

  ASSERT_EQ(gfpgan->init(), SDK_SUCCESS);
  EXPECT_EQ(tracedBuffers(), (std::vector<uint64_t>{kBufferBytes, kBufferBytes}));
  ASSERT_EQ(processFace(src, &dst), SDK_SUCCESS);
  EXPECT_EQ(dst, inverted(src));
  EXPECT_EQ(runs(), 1u);
}

// A failed run: the error line, then process's own line with the state 2;
// the run is not timed, the input buffer holds the image, dst is untouched.
TEST_F(GfpganRunTest, RuntimeFailureLeavesTheDestinationUntouched) {
  load(kFailingModel);
  const Bytes src = vrel_test::noise(kFaceBytes, 15);
  Bytes dst(kFaceBytes, kUntouched);
  EXPECT_EQ(processFace(src, &dst), SDK_PROCESS_ERROR);
  EXPECT_EQ(logged(), (Lines{at(tesk::kLogLevelError, texts::kInferFailedLine),
                             at(tesk::kLogLevelInfo, formatText(texts::kProcessInferFailedFormat,
                                                                SDK_PROCESS_ERROR))}));
  EXPECT_EQ(runs(), 1u);
  EXPECT_EQ(dst, Bytes(kFaceBytes, kUntouched));
  EXPECT_EQ(bufferHead(gfpgan->getInputBuffer(), kFaceBytes), src);
}

TEST_F(GfpganRunTest, InferRunsOnlyTheLoadedSlot) {
  load(kInvertingModel);
  EXPECT_EQ(gfpgan->infer(1), SDK_SUCCESS);
  EXPECT_EQ(logged(), Lines{});
  // The unloaded runner reports itself, then the wrapper; a slot beyond the
  // runners only the wrapper.
  EXPECT_EQ(gfpgan->infer(0), SDK_PROCESS_ERROR);
  EXPECT_EQ(gfpgan->infer(2), SDK_PROCESS_ERROR);
  EXPECT_EQ(gfpgan->infer(-1), SDK_PROCESS_ERROR);
  const std::string failed = at(tesk::kLogLevelError, texts::kInferFailedLine);
  EXPECT_EQ(logged(), (Lines{at(tesk::kLogLevelError, ZNET::kRunnerNotLoadedLine), failed, failed,
                             failed}));
  EXPECT_EQ(runs(), 1u);
}

// The byte copies into the input buffer and out of the output buffer, and
// their refusals (2, nothing copied).
TEST_F(GfpganRunTest, QuantizationCopiesInAndDeQuantizationCopiesOut) {
  const Bytes src = vrel_test::noise(kBufferBytes + 3, 16);
  auto* source = const_cast<uint8_t*>(src.data());
  Bytes dst(kBufferBytes + 3, kUntouched);
  int check = 0;
  // No buffers before init.
  EXPECT_EQ(gfpgan->quantization(source, 4, 2, nullptr, 0), SDK_PROCESS_ERROR);
  EXPECT_EQ(gfpgan->deQuantization(dst.data(), 4, 2, &check, 1), SDK_PROCESS_ERROR);

  load(kInvertingModel);
  std::memset(gfpgan->getInputBuffer(), 0x44, kBufferBytes);
  std::memset(gfpgan->getOutputBuffer(), 0x55, kBufferBytes);
  for (const auto& size : {std::pair<int, int>{0, 2}, {4, 0}, {-1, 2}, {2097153, 1}}) {
    EXPECT_EQ(gfpgan->quantization(source, size.first, size.second, nullptr, 0), SDK_PROCESS_ERROR);
    EXPECT_EQ(gfpgan->deQuantization(dst.data(), size.first, size.second, &check, 1),
              SDK_PROCESS_ERROR);
  }
  EXPECT_EQ(gfpgan->quantization(nullptr, 4, 2, nullptr, 0), SDK_PROCESS_ERROR);
  EXPECT_EQ(gfpgan->deQuantization(nullptr, 4, 2, &check, 1), SDK_PROCESS_ERROR);
  EXPECT_EQ(gfpgan->deQuantization(dst.data(), 4, 2, nullptr, 1), SDK_PROCESS_ERROR);
  EXPECT_EQ(gfpgan->deQuantization(dst.data(), 4, 2, &check, 2), SDK_PROCESS_ERROR);
  EXPECT_EQ(gfpgan->deQuantization(dst.data(), 4, 2, &check, -1), SDK_PROCESS_ERROR);
  EXPECT_EQ(bufferHead(gfpgan->getInputBuffer(), kBufferBytes), Bytes(kBufferBytes, 0x44));
  EXPECT_EQ(dst, Bytes(kBufferBytes + 3, kUntouched));

  EXPECT_EQ(gfpgan->quantization(source, 4, 2, nullptr, 0), SDK_SUCCESS);
  EXPECT_EQ(bufferHead(gfpgan->getInputBuffer(), 25), joined(head(src, 24), Bytes{0x44}));
  // Either slot reads the one output buffer.
  for (int slot : {0, 1}) {
    EXPECT_EQ(gfpgan->deQuantization(dst.data(), 4, 2, &check, slot), SDK_SUCCESS);
    EXPECT_EQ(head(dst, 25), joined(Bytes(24, 0x55), Bytes{kUntouched}));
  }
  // The whole buffer fits.
  EXPECT_EQ(gfpgan->quantization(source, 2048, 1024, nullptr, 0), SDK_SUCCESS);
  EXPECT_EQ(bufferHead(gfpgan->getInputBuffer(), kBufferBytes), head(src, kBufferBytes));
  EXPECT_EQ(logged(), Lines{});
}

// ---------------------------------------------------------------------------
// The handle's inference step: the prepared network input of the processing
// record is copied, pre-blurred and run through the restoration network,
// whose output lands in the record's network output.

// The files whose traced blocks the step may hold.
bool ownTracedFile(const std::string& file) {
  return file == "ModelInfer.cpp" || file == "PreBlur.cpp";
}

size_t tracedBlocksOfTheStep() {
  size_t count = 0;
  for (const auto& entry : tesk::AlgorithmMemory::sMemMap) count += ownTracedFile(entry.second.file);
  return count;
}

class ModelInferTest : public RestorationRuns<NetworkFixture> {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    tesk::AlgorithmMemory::memTraceInit(256);
    saved = gl_procParam[0];
  }

  void TearDown() override {
    handle.reset();
    gl_procParam[0] = saved;
    EXPECT_EQ(tracedBlocksOfTheStep(), 0u);
    EXPECT_EQ(tracedBuffers(), std::vector<uint64_t>{});
    NetworkFixture::TearDown();
  }

  // A handle over the three models (the restoration model as given) and a
  // processing record as the preparation of an aligned 1024 face leaves it,
  // over network buffers of the test's own.
  void load(const std::string& restorationModel = kFaceModel) {
    ASSERT_TRUE(vrel_test::installPipelineModels(models));
    writeModel(vrel::models::kGfpganModelFile, restorationModel);
    handle = std::make_unique<VRELFaceGallery>();
    ASSERT_EQ(handle->init(), SDK_SUCCESS);
    sFaceVRELProcParam& record = gl_procParam[0];
    record.mModelInput = input.data();
    record.mModelOutput = output.data();
    record.mModelIndex = 1;
    record.mModelSize = kSide;
    record.channels = 3;
    record.isWarp = 1;
    markLoaded();
  }

  // Face 0 of the chosen faces as stage one leaves it for a photograph of
  // the given orientation: its points in traced copies (which the handle
  // frees with its lists) and its paste box. Stage one is not run here, so
  // the entry is written into the handle's list directly.
  void chooseFace(const int32_t (&points)[16], const sFaceVRELFaceRect& box, int orientation) {
    auto& list = const_cast<sFaceInfo&>(handle->faceInfo());
    list.faceNum = 1;
    list.orientation = orientation;
    sSingleFaceInfo& face = list.faces[0];
    face.landmarks = static_cast<int32_t*>(tesk::Native::malloc(sizeof(points), VREL_TRACE_SITE));
    face.landmarksCopy = static_cast<int32_t*>(tesk::Native::malloc(sizeof(points), VREL_TRACE_SITE));
    ASSERT_NE(face.landmarks, nullptr);
    ASSERT_NE(face.landmarksCopy, nullptr);
    std::memcpy(face.landmarks, points, sizeof(points));
    std::memcpy(face.landmarksCopy, points, sizeof(points));
    face.pasteBox = box;
    face.cropBox = box;
  }

  // The prepared input pre-blurred as the step must do it.
  Bytes expectedRunInput(const sSingleFaceInfo* face, bool aligned, int orientation) const {
    Bytes copy = head(input, kFaceBytes);
    EXPECT_EQ(modelinfer_preblur(copy.data(), kSide, face, nullptr, aligned, orientation), 0);
    return copy;
  }

  Bytes input = vrel_test::noise(kModelBufferBytes, 41);
  Bytes output = Bytes(kModelBufferBytes, kUntouched);
  std::unique_ptr<VRELFaceGallery> handle;
  sFaceVRELProcParam saved{};
};

// The network sees the pre-blurred copy and its output lands in the record;
// the record's input stays as prepared and the working copy is given back.
TEST_F(ModelInferTest, AlignedFaceRunsOnThePreBlurredCopy) {
  load();
  const Bytes prepared = input;
  ASSERT_EQ(handle->vrelModelInfer(0, 0), SDK_SUCCESS);
  const Bytes expected = expectedRunInput(nullptr, true, 0);
  EXPECT_NE(expected, head(prepared, kFaceBytes));
  EXPECT_EQ(lastRunInput(), expected);
  EXPECT_EQ(head(output, kFaceBytes), expected);  // the stand-in's output is its input
  EXPECT_EQ(Bytes(output.begin() + kFaceBytes, output.end()),
            Bytes(kModelBufferBytes - kFaceBytes, kUntouched));
  EXPECT_EQ(input, prepared);
  EXPECT_EQ(runs(), 1u);
  EXPECT_EQ(tracedBlocksOfTheStep(), 0u);
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());
}

// The network's own input buffer is the working copy: the step takes no
// block of the face's size (only the pre-blur's small eye regions).
TEST_F(ModelInferTest, TakesNoBlockOfTheFacesSize) {
  load();
  const int64_t before = tesk::AlgorithmMemory::getInternalMemSize();
  tesk::AlgorithmMemory::memTraceInit(256);  // the high-water mark from here
  ASSERT_EQ(handle->vrelModelInfer(0, 0), SDK_SUCCESS);
  const int64_t peak = tesk::AlgorithmMemory::getInternalMemMaxSize();
  tesk::AlgorithmMemory::memFinalCheck();
  EXPECT_LT(peak - before, static_cast<int64_t>(kFaceBytes));
  EXPECT_EQ(lastRunInput(), expectedRunInput(nullptr, true, 0));
  EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), before);
}

// A face cut upright from a photograph turned by 270: the eye windows follow
// the photograph's orientation in the handle's list.
TEST_F(ModelInferTest, UnalignedFaceFindsItsEyesThroughTheOrientation) {
  load();
  gl_procParam[0].isWarp = 0;
  const sFaceVRELFaceRect box = {100, 200, kSide, kSide};
  // Upright at (388, 524) and (640, 524) once the crop is turned.
  const int32_t points[16] = {599, 588, 599, 840};
  chooseFace(points, box, 270);
  ASSERT_EQ(handle->vrelModelInfer(0, 0), SDK_SUCCESS);
  const sSingleFaceInfo* face = &handle->faceInfo().faces[0];
  const Bytes expected = expectedRunInput(face, false, 270);
  EXPECT_NE(expected, expectedRunInput(face, false, 0));
  EXPECT_EQ(lastRunInput(), expected);
  EXPECT_EQ(head(output, kFaceBytes), expected);
}

// The lines a refused step writes.
enum class InferLines {
  kNone,       // nothing at all
  kAllocator,  // the traced allocator's own line on a block it cannot give
  kUnfit,      // the step's line on a record it cannot serve
  kIndex,      // the step's line on an index out of range
};

struct InferCase {
  const char* name;
  int modelIndex;
  int modelSize;
  int channels;
  bool nullInput;
  int faceIdx;
  int threadId;
  int status;
  InferLines lines;
};

// Nothing runs and neither network buffer changes: a slot above 2 skips the
// network; slots 2 and the never-loaded 0, and a face the work buffers hold
// but the network's do not, are refused as the network refuses them; a
// record or index the step cannot serve (an empty face or one of 3 x 2^48
// bytes included) is 769.
const InferCase kInferCases[] = {
    {"Slot3SkipsTheNetwork", 3, kSide, 3, false, 0, 0, SDK_SUCCESS, InferLines::kNone},
    // The skip comes before the face is looked at.
    {"Slot3SkipsAnyFace", 3, kSide, 3, false, 30, 0, SDK_SUCCESS, InferLines::kNone},
    {"Slot2", 2, kSide, 3, false, 0, 0, SDK_PROCESS_ERROR, InferLines::kNone},
    {"UnloadedSlot0", 0, kSide, 3, false, 0, 0, SDK_PROCESS_ERROR, InferLines::kNone},
    {"BeyondTheNetworkBuffers", 1, 1449, 3, false, 0, 0, SDK_PROCESS_ERROR, InferLines::kNone},
    {"NoWorkingCopy", 1, 1 << 24, 3, false, 0, 0, SDK_MEMORY_ALLOCATE_ERR, InferLines::kAllocator},
    {"EmptyWorkingCopy", 1, 0, 3, false, 0, 0, SDK_MEMORY_ALLOCATE_ERR, InferLines::kAllocator},
    {"FourChannels", 1, kSide, 4, false, 0, 0, SDK_INVALID_ARGUMENT_ERR, InferLines::kUnfit},
    {"LargerThanTheWorkBuffers", 1, 1537, 3, false, 0, 0, SDK_INVALID_ARGUMENT_ERR,
     InferLines::kUnfit},
    {"NoNetworkInput", 1, kSide, 3, true, 0, 0, SDK_INVALID_ARGUMENT_ERR, InferLines::kUnfit},
    {"FaceIndex30", 1, kSide, 3, false, 30, 0, SDK_INVALID_ARGUMENT_ERR, InferLines::kIndex},
    {"FaceIndexMinus1", 1, kSide, 3, false, -1, 0, SDK_INVALID_ARGUMENT_ERR, InferLines::kIndex},
    {"ThreadSlot1", 1, kSide, 3, false, 0, 1, SDK_INVALID_ARGUMENT_ERR, InferLines::kIndex},
};

class ModelInferRefusal : public ModelInferTest, public ::testing::WithParamInterface<InferCase> {};

TEST_P(ModelInferRefusal, RunsNothingAndLeavesBothBuffers) {
  const InferCase& c = GetParam();
  load();
  sFaceVRELProcParam& record = gl_procParam[0];
  record.mModelIndex = c.modelIndex;
  record.mModelSize = c.modelSize;
  record.channels = c.channels;
  if (c.nullInput) record.mModelInput = nullptr;
  const Bytes prepared = input;
  EXPECT_EQ(handle->vrelModelInfer(c.faceIdx, c.threadId), c.status);
  EXPECT_EQ(runs(), 0u);
  EXPECT_EQ(output, Bytes(kModelBufferBytes, kUntouched));
  EXPECT_EQ(input, prepared);
  EXPECT_EQ(tracedBlocksOfTheStep(), 0u);
  using namespace vrel::modelinfer;
  switch (c.lines) {
    case InferLines::kNone:
      EXPECT_EQ(logged(), Lines{});
      break;
    case InferLines::kAllocator:
      EXPECT_EQ(loggedAt(tesk::kLogLevelError).size(), 1u);
      break;
    case InferLines::kUnfit:
      EXPECT_EQ(logged(), Lines{at(tesk::kLogLevelError,
                                   formatText(kRecordUnfitFormat, c.modelSize, c.channels,
                                              static_cast<void*>(record.mModelInput),
                                              static_cast<void*>(record.mModelOutput)))});
      break;
    case InferLines::kIndex:
      EXPECT_EQ(logged(), Lines{at(tesk::kLogLevelError,
                                   formatText(kIndexOutOfRangeFormat, c.faceIdx, c.threadId))});
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelInferRefusal, ::testing::ValuesIn(kInferCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A handle whose init has not run has no network to run.
TEST_F(ModelInferTest, HandleWithoutNetworkRunsNothing) {
  load();
  handle = std::make_unique<VRELFaceGallery>();
  log.clear();
  const Bytes prepared = input;
  EXPECT_EQ(handle->vrelModelInfer(0, 0), SDK_PROCESS_ERROR);
  EXPECT_EQ(logged(), Lines{at(tesk::kLogLevelError, vrel::modelinfer::kNoNetworkLine)});
  EXPECT_EQ(output, Bytes(kModelBufferBytes, kUntouched));
  EXPECT_EQ(input, prepared);
}

// A failed network run is the step's result; the record's output keeps what
// it held and the working copy is given back.
TEST_F(ModelInferTest, NetworkFailureIsTheResult) {
  load(kFailingModel);
  const Bytes prepared = input;
  EXPECT_EQ(handle->vrelModelInfer(0, 0), SDK_PROCESS_ERROR);
  EXPECT_EQ(runs(), 1u);
  EXPECT_EQ(lastRunInput(), expectedRunInput(nullptr, true, 0));
  EXPECT_EQ(output, Bytes(kModelBufferBytes, kUntouched));
  EXPECT_EQ(input, prepared);
  EXPECT_EQ(loggedAt(tesk::kLogLevelError), Lines{at(tesk::kLogLevelError, texts::kInferFailedLine)});
}

}  // namespace
