// The blur grading network's life cycle over the stand-in runtime: what init
// hands the runtime, how each failure of init is reported, what uninit
// releases and in which order, and the empty and non-empty face lists.
#include <cstring>
#include <memory>

#include "NetworkFixture.h"
#include "features/support/StandinModels.h"
#include "SdkStatus.h"
#include "common/utils/FaceList.h"
#include "features/blurdetect/BlurDetect.h"
#include "features/blurdetect/BlurDetectTexts.h"

namespace {

using namespace networks_test;
using vrel_test::formatText;
namespace texts = vrel::blurdetect;

// The four outputs the grading reads: blur classes, motion, lossy classes, noise.
const char* const kBlurModel = vrel_test::kBlurModel.body;

const std::string kPath = devicePath(vrel::models::kBlurDetectModelFile);

// Everything a successful init asks of the runtime, in order.
Lines loadJournal() {
  return {"CreateInterpreter -> I1",
          sessionLine(kPath, "2,0,0,50,0", 0, " S1"),
          "GetSessionOutputNumber S1 -> 0 count=4",
          tensorLine("CreateInputTensor", 262144, 0, 2, "null", "T1"),
          tensorLine("CreateOutputTensor", 9, 0, 2, "null", "T2"),
          tensorLine("CreateOutputTensor", 1, 1, 2, "null", "T3"),
          tensorLine("CreateOutputTensor", 5, 2, 2, "null", "T4"),
          tensorLine("CreateOutputTensor", 1, 3, 2, "null", "T5")};
}

using BlurDetectTest = LoaderFixture<BlurDetect>;

TEST_F(BlurDetectTest, InitLoadsTheModelAndUninitReleasesSessionInterpreterThenTensors) {
  writeModel(vrel::models::kBlurDetectModelFile, kBlurModel);
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  EXPECT_EQ(control.journal(), loadJournal());
  EXPECT_EQ(kPath, "/odm/etc/camera/vrel/vrel_models//blurDet_sm8750.bin");
  EXPECT_EQ(loggedAt(tesk::kLogLevelDebug),
            (Lines{at(tesk::kLogLevelDebug, formatText(texts::kLoadingModelFormat, kPath.c_str())),
                   at(tesk::kLogLevelDebug, formatText(texts::kOutputNumberFormat, size_t{4}))}));
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());
  EXPECT_EQ(control.liveObjects(), 7);

  const Lines uninitLines{at(tesk::kLogLevelInfo, texts::kUninitBeginLine),
                          at(tesk::kLogLevelInfo, texts::kUninitDoneLine)};
  const size_t loaded = control.journal().size();
  log.clear();
  wrapper->uninit();
  EXPECT_EQ(journalSince(loaded),
            (Lines{"ReleaseSession S1 -> 0", "DeleteInterpreter I1", "DeleteTensor T1",
                   "DeleteTensor T2", "DeleteTensor T3", "DeleteTensor T4", "DeleteTensor T5"}));
  EXPECT_EQ(control.liveObjects(), 0);
  EXPECT_EQ(logged(), uninitLines);

  // A second uninit and the destructor find nothing left to release.
  const size_t released = control.journal().size();
  log.clear();
  wrapper->uninit();
  EXPECT_EQ(logged(), uninitLines);
  wrapper.reset();
  EXPECT_EQ(control.journal().size(), released);
}

TEST_F(BlurDetectTest, EmptyFaceListReturnsWithoutRunningTheModel) {
  writeModel(vrel::models::kBlurDetectModelFile, kBlurModel);
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  const size_t loaded = control.journal().size();

  auto faces = std::make_unique<sFaceInfo>();
  std::memset(faces.get(), 0x5a, sizeof(sFaceInfo));
  faces->faceNum = 0;
  auto before = std::make_unique<sFaceInfo>(*faces);
  EXPECT_EQ(wrapper->process(nullptr, faces.get(), 0, 0.01f), SDK_SUCCESS);
  EXPECT_EQ(std::memcmp(faces.get(), before.get(), sizeof(sFaceInfo)), 0);

  // Grading faces is not available yet: refused with the list untouched.
  faces->faceNum = 2;
  *before = *faces;
  EXPECT_EQ(wrapper->process(nullptr, faces.get(), 0, 0.01f), SDK_ERR_UNSUPPORT);
  EXPECT_EQ(std::memcmp(faces.get(), before.get(), sizeof(sFaceInfo)), 0);
  EXPECT_EQ(journalSince(loaded), Lines{});
}

// One failing init: what the runtime is given, the result and the error line,
// then what the destructor releases.
struct InitFailure {
  const char* name;
  std::string model;        // empty: no model file
  bool withLoader;
  int nullInterpreters;     // CreateInterpreter calls that give null
  int result;
  std::string error;        // the one error line's message
  Lines journal;            // init's runtime calls
  Lines released;           // the destructor's
};

std::vector<InitFailure> initFailures() {
  const Lines load = loadJournal();
  const Lines releaseAfterSession{"ReleaseSession S1 -> 0", "DeleteInterpreter I1"};
  auto with = [](Lines lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
  };
  return {
      {"NoLoader", kBlurModel, false, 0, SDK_MEMORY_ALLOCATE_ERR, texts::kNoLoaderLine, {}, {}},
      {"NoInterpreter", kBlurModel, true, 1, SDK_INIT_ERROR,
       formatText(texts::kNoInterpreterFormat, kPath.c_str()), {"CreateInterpreter -> null"}, {}},
      {"MissingModel", "", true, 0, SDK_INIT_ERROR,
       formatText(texts::kSessionFailedFormat, kPath.c_str(), ZNET_STANDIN_ERR_MODEL_NOT_FOUND),
       {load[0], sessionLine(kPath, "2,0,0,50,0", ZNET_STANDIN_ERR_MODEL_NOT_FOUND, "")},
       {"DeleteInterpreter I1"}},
      {"FailingSession", "fail session 7\n", true, 0, SDK_INIT_ERROR,
       formatText(texts::kSessionFailedFormat, kPath.c_str(), 7),
       {load[0], sessionLine(kPath, "2,0,0,50,0", 7, "")}, {"DeleteInterpreter I1"}},
      {"NoInputTensor", std::string(kBlurModel) + "fail input-tensor 0\n", true, 0,
       SDK_INIT_ERROR, formatText(texts::kNoTensorFormat, "input", 0),
       {load[0], load[1], load[2], tensorLine("CreateInputTensor", 262144, 0, 2, "null", "null")},
       releaseAfterSession},
      {"NoThirdOutputTensor", std::string(kBlurModel) + "fail output-tensor 2\n", true,
       0, SDK_INIT_ERROR, formatText(texts::kNoTensorFormat, "output", 2),
       with(firstLines(load, 6), {tensorLine("CreateOutputTensor", 5, 2, 2, "null", "null")}),
       with(releaseAfterSession, {"DeleteTensor T1", "DeleteTensor T2", "DeleteTensor T3"})},
  };
}

class BlurDetectInitFailure : public BlurDetectTest,
                              public ::testing::WithParamInterface<InitFailure> {};

TEST_P(BlurDetectInitFailure, ReportsAndLeavesNothingAfterDestruction) {
  const InitFailure& c = GetParam();
  if (!c.model.empty()) writeModel(vrel::models::kBlurDetectModelFile, c.model);
  control.failInterpreters(c.nullInterpreters);

  EXPECT_EQ(wrapper->init(c.withLoader ? loader.get() : nullptr), c.result);
  EXPECT_EQ(loggedAt(tesk::kLogLevelError), Lines{at(tesk::kLogLevelError, c.error)});
  EXPECT_EQ(control.journal(), c.journal);

  wrapper.reset();
  EXPECT_EQ(journalSince(c.journal.size()), c.released);
  EXPECT_EQ(control.liveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlurDetectInitFailure, ::testing::ValuesIn(initFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
