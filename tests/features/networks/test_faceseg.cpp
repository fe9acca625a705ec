// The segmentation network's life cycle over the stand-in runtime: what init
// hands the runtime, how each failure of the load is reported, what uninit
// releases of a loaded and of an unloaded model, and the destructor's part.
#include <memory>

#include "NetworkFixture.h"
#include "features/support/StandinModels.h"
#include "SdkStatus.h"
#include "features/faceseg/FaceSeg.h"
#include "features/faceseg/FaceSegTexts.h"

namespace {

using namespace networks_test;
using vrel_test::formatText;
namespace texts = vrel::faceseg;

const char* const kSegModel = vrel_test::kSegmentModel.body;

const std::string kPath = devicePath(vrel::models::kFaceSegModelFile);

Lines loadJournal() {
  return {"CreateInterpreter -> I1", sessionLine(kPath, "2,0,0,50,0", 0, " S1"),
          tensorLine("CreateInputTensor", 196608, 0, 2, "null", "T1"),
          tensorLine("CreateOutputTensor", 65536, 0, 10, "null", "T2")};
}

// uninit of a model that is not loaded.
const Lines kUninitUnloaded{std::string(tesk::kLogLevelDebug) + " " + texts::kUninitBeginLine,
                            std::string(tesk::kLogLevelDebug) + " " + texts::kNotInitedLine,
                            std::string(tesk::kLogLevelDebug) + " " + texts::kUninitDoneLine};

using FaceSegTest = LoaderFixture<FaceSeg>;

TEST_F(FaceSegTest, InitLoadsTheModelAndUninitReleasesSessionInterpreterThenTensors) {
  writeModel(vrel::models::kFaceSegModelFile, kSegModel);
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  EXPECT_EQ(control.journal(), loadJournal());
  EXPECT_EQ(kPath, "/odm/etc/camera/vrel/vrel_models//faceSeg_sm8750.bin");
  EXPECT_EQ(logged(), Lines{at(tesk::kLogLevelDebug,
                               formatText(texts::kModelLoadedFormat, kPath.c_str()))});
  EXPECT_EQ(control.liveObjects(), 4);

  const size_t loaded = control.journal().size();
  log.clear();
  wrapper->uninit();
  EXPECT_EQ(journalSince(loaded), (Lines{"ReleaseSession S1 -> 0", "DeleteInterpreter I1",
                                         "DeleteTensor T1", "DeleteTensor T2"}));
  EXPECT_EQ(control.liveObjects(), 0);
  EXPECT_EQ(logged(), (Lines{at(tesk::kLogLevelDebug, texts::kUninitBeginLine),
                             at(tesk::kLogLevelDebug, texts::kUninitDoneLine)}));

  // Unloaded now: a second uninit and the destructor release nothing.
  const size_t released = control.journal().size();
  log.clear();
  wrapper->uninit();
  EXPECT_EQ(logged(), kUninitUnloaded);
  wrapper.reset();
  EXPECT_EQ(control.journal().size(), released);
}

TEST_F(FaceSegTest, ModelInitWithoutLoaderReportsAllocationStatus) {
  EXPECT_EQ(wrapper->modelInit(), SDK_MEMORY_ALLOCATE_ERR);
  EXPECT_EQ(logged(), Lines{at(tesk::kLogLevelError, texts::kNoLoaderLine)});
  EXPECT_EQ(control.journal(), Lines{});
}

// One failing init: the runtime calls, the error lines (the load's own, then
// init's with the status name), then what uninit and the destructor release.
struct InitFailure {
  const char* name;
  std::string model;  // empty: no model file
  bool withLoader;
  int nullInterpreters;
  Lines errors;
  Lines journal;   // init's runtime calls
  Lines released;  // the destructor's (uninit releases nothing of a failed load)
};

std::vector<InitFailure> initFailures() {
  const Lines load = loadJournal();
  const std::string initErr = formatText(texts::kInitFailedFormat, "SDK_INIT_ERROR");
  return {
      {"NoLoader", kSegModel, false, 0,
       {texts::kNoLoaderLine, formatText(texts::kInitFailedFormat, "SDK_MEMORY_ALLOCATE_ERR")},
       {}, {}},
      {"NoInterpreter", kSegModel, true, 1,
       {formatText(texts::kNoInterpreterFormat, kPath.c_str()), initErr},
       {"CreateInterpreter -> null"}, {}},
      {"MissingModel", "", true, 0,
       {formatText(texts::kSessionFailedFormat, ZNET_STANDIN_ERR_MODEL_NOT_FOUND), initErr},
       {load[0], sessionLine(kPath, "2,0,0,50,0", ZNET_STANDIN_ERR_MODEL_NOT_FOUND, "")},
       {"DeleteInterpreter I1"}},
      {"FailingSession", "fail session 9\n", true, 0,
       {formatText(texts::kSessionFailedFormat, 9), initErr},
       {load[0], sessionLine(kPath, "2,0,0,50,0", 9, "")}, {"DeleteInterpreter I1"}},
      // A tensor the runtime does not make: the session is released at once,
      // since uninit skips a model that did not load.
      {"NoInputTensor", std::string(kSegModel) + "fail input-tensor 0\n", true, 0,
       {formatText(texts::kNoTensorFormat, "input"), initErr},
       {load[0], load[1], tensorLine("CreateInputTensor", 196608, 0, 2, "null", "null"),
        tensorLine("CreateOutputTensor", 65536, 0, 10, "null", "T1"), "ReleaseSession S1 -> 0",
        "DeleteTensor T1"},
       {"DeleteInterpreter I1"}},
      {"NoOutputTensor", std::string(kSegModel) + "fail output-tensor 0\n", true, 0,
       {formatText(texts::kNoTensorFormat, "output"), initErr},
       {load[0], load[1], load[2],
        tensorLine("CreateOutputTensor", 65536, 0, 10, "null", "null"),
        "ReleaseSession S1 -> 0", "DeleteTensor T1"},
       {"DeleteInterpreter I1"}},
  };
}

class FaceSegInitFailure : public FaceSegTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(FaceSegInitFailure, ReportsAndLeavesNothingAfterDestruction) {
  const InitFailure& c = GetParam();
  if (!c.model.empty()) writeModel(vrel::models::kFaceSegModelFile, c.model);
  control.failInterpreters(c.nullInterpreters);

  EXPECT_EQ(wrapper->init(c.withLoader ? loader.get() : nullptr), SDK_INIT_ERROR);
  Lines errors;
  for (const std::string& message : c.errors) errors.push_back(at(tesk::kLogLevelError, message));
  EXPECT_EQ(loggedAt(tesk::kLogLevelError), errors);
  EXPECT_EQ(control.journal(), c.journal);

  log.clear();
  wrapper->uninit();
  EXPECT_EQ(logged(), kUninitUnloaded);
  EXPECT_EQ(control.journal().size(), c.journal.size());

  wrapper.reset();
  EXPECT_EQ(journalSince(c.journal.size()), c.released);
  EXPECT_EQ(control.liveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceSegInitFailure, ::testing::ValuesIn(initFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
