// The restoration network's life cycle over the stand-in runtime: the traced
// buffers it binds, what init hands the runtime, how a model that does not
// load is reported, and what uninit, releaseMemory and the destructor release.
#include <memory>

#include "ALGOGalloc.h"
#include "NetworkFixture.h"
#include "features/support/StandinModels.h"
#include "SdkStatus.h"
#include "common/znet/ZnetTexts.h"
#include "features/gfpgan/GFPGAN.h"
#include "features/gfpgan/GFPGANTexts.h"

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

}  // namespace
