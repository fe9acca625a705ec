// The blur grading network over the stand-in runtime: what init hands the
// runtime, how each failure of init is reported, what uninit releases and in
// which order; then grading face lists: the patch each run sees, the grades
// each face gets, and where a failure stops.
#include <cstring>
#include <memory>

#include "BlurPhotos.h"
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
  // The numbers I1, S1 and T1 to T5 follow creation order, and the failure cases reuse these lines
  // by index, so a new or moved runtime call here shifts them as well. The input tensor is 512 x
  // 512 = 262144 bytes; the outputs hold 9, 1, 5 and 1 bytes at indices 0 to 3, matching the
  // output lines of the model text.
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

// Covers the whole life of one wrapper: init, uninit, a repeated uninit and destruction. The init
// check is an ASSERT because none of the release expectations mean anything without a loaded
// model.
TEST_F(BlurDetectTest, InitLoadsTheModelAndUninitReleasesSessionInterpreterThenTensors) {
  writeModel(vrel::models::kBlurDetectModelFile, kBlurModel);
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  EXPECT_EQ(control.journal(), loadJournal());
  // Pins the literal path, double slash included, because the other expectations are built from
  // kPath and would follow a change in it unnoticed.
  EXPECT_EQ(kPath, "/odm/etc/camera/vrel/vrel_models//blurDet_sm8750.bin");
  EXPECT_EQ(loggedAt(tesk::kLogLevelDebug),
            (Lines{at(tesk::kLogLevelDebug, formatText(texts::kLoadingModelFormat, kPath.c_str())),
                   at(tesk::kLogLevelDebug, formatText(texts::kOutputNumberFormat, size_t{4}))}));
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());
  // One interpreter, one session and five tensors make seven. The count must be back at 0 after
  // uninit, which catches an object that is created but never released.
  EXPECT_EQ(control.liveObjects(), 7);

  const Lines uninitLines{at(tesk::kLogLevelInfo, texts::kUninitBeginLine),
                          at(tesk::kLogLevelInfo, texts::kUninitDoneLine)};
  // Remembers the journal's length so that journalSince returns just the calls uninit makes. The
  // log is cleared for the same reason.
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
  // The begin and done lines appear again although nothing is loaded, so these two log lines do
  // not tell whether uninit released something.
  wrapper->uninit();
  EXPECT_EQ(logged(), uninitLines);
  wrapper.reset();
  EXPECT_EQ(control.journal().size(), released);
}

// The model is loaded first, so an untouched journal shows that the empty list itself, and not a
// missing session, keeps the runtime from being called.
TEST_F(BlurDetectTest, EmptyFaceListReturnsWithoutRunningTheModel) {
  writeModel(vrel::models::kBlurDetectModelFile, kBlurModel);
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  const size_t loaded = control.journal().size();

  auto faces = std::make_unique<sFaceInfo>();
  // Fills the entries with a recognisable byte before faceNum is set to 0, so that the later byte
  // comparison notices a write to any entry, even though the list claims to hold none.
  std::memset(faces.get(), 0x5a, sizeof(sFaceInfo));
  faces->faceNum = 0;
  auto before = std::make_unique<sFaceInfo>(*faces);
  // The null photograph is accepted here because there is no face to cut from it; with three faces
  // in the list the same null gives SDK_INVALID_ARGUMENT_ERR.
  EXPECT_EQ(wrapper->process(nullptr, faces.get(), 0, 0.01f), SDK_SUCCESS);
  EXPECT_EQ(std::memcmp(faces.get(), before.get(), sizeof(sFaceInfo)), 0);
  // A null list counts as an empty one and also succeeds.
  EXPECT_EQ(wrapper->process(nullptr, nullptr, 0, 0.01f), SDK_SUCCESS);
  EXPECT_EQ(journalSince(loaded), Lines{});
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());
}

// One failing init: what the runtime is given, the result and the error line,
// then what the destructor releases.
struct InitFailure {
  const char* name;
  std::string model;        // empty: no model file
  // When false, init receives a null loader and is expected to stop before its first runtime call.
  bool withLoader;
  int nullInterpreters;     // CreateInterpreter calls that give null
  int result;
  std::string error;        // the one error line's message
  Lines journal;            // init's runtime calls
  Lines released;           // the destructor's
};

// The cases are ordered by how far init gets, so the journal grows from nothing to a failing
// output tensor, and the released list grows with it.
std::vector<InitFailure> initFailures() {
  const Lines load = loadJournal();
  const Lines releaseAfterSession{"ReleaseSession S1 -> 0", "DeleteInterpreter I1"};
  // Takes the lines by value and returns the extended copy, so load and releaseAfterSession stay
  // unchanged for the other cases.
  auto with = [](Lines lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
  };
  // In the last case the first six journal lines run up to output tensor 1, then tensor 2 comes
  // back null. Three tensors exist by then, the input and outputs 0 and 1, so T1 to T3 are what
  // the destructor must delete. A null tensor takes no number and needs no delete.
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

// After a failed init the test calls no uninit: the destructor alone has to release what init had
// already created.
TEST_P(BlurDetectInitFailure, ReportsAndLeavesNothingAfterDestruction) {
  const InitFailure& c = GetParam();
  // An empty model text means no file is written, which makes the session creation fail with the
  // not-found code.
  if (!c.model.empty()) writeModel(vrel::models::kBlurDetectModelFile, c.model);
  control.failInterpreters(c.nullInterpreters);

  EXPECT_EQ(wrapper->init(c.withLoader ? loader.get() : nullptr), c.result);
  // Comparing the full list, and not searching it, also fails when one fault is reported twice.
  EXPECT_EQ(loggedAt(tesk::kLogLevelError), Lines{at(tesk::kLogLevelError, c.error)});
  EXPECT_EQ(control.journal(), c.journal);

  wrapper.reset();
  // The offset is the expected journal's length, so if the comparison above fails, this one can
  // fail as a consequence; look at the first failure.
  EXPECT_EQ(journalSince(c.journal.size()), c.released);
  EXPECT_EQ(control.liveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlurDetectInitFailure, ::testing::ValuesIn(initFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Grading face lists -------------------------------------------------------

// Constant outputs: nine blur bytes of 183 (blurLevel 400), motion at its
// centre, five lossy bytes of 156 (lossyLevel 200), a noisy face (129).
const std::string kConstantGrades =
    "input 0 262144\n"
    "output 0 9 pattern 183\n"
    "output 1 1 pattern 230\n"
    "output 2 5 pattern 156\n"
    "output 3 1 pattern 129\n";

// The session and tensor names are fixed because each test loads one model. The run number counts
// from 1 within the session, so face index 1 is run 2.
std::string runLine(int run, int code) {
  return "RunSession S1 run=" + std::to_string(run) + " inputs=T1 outputs=T2,T3,T4,T5 -> " +
         std::to_string(code);
}

// The entry after grading with kConstantGrades.
sSingleFaceInfo graded(sSingleFaceInfo face, float alpha) {
  // The face arrives by value, so fields not set here keep their ungraded content and a byte
  // comparison also checks that grading left them alone. The noise byte 129 is the lowest that
  // gives noiseLevel 1.
  face.isMotionBlur = 0;
  face.blurLevel = 400;
  face.noiseLevel = 1;
  face.lossyLevel = 200;
  face.alpha = alpha;
  return face;
}

bool sameEntry(const sSingleFaceInfo& a, const sSingleFaceInfo& b) {
  // Compares all bytes of the entry, so a stray write to a field no test names still shows up.
  return std::memcmp(&a, &b, sizeof(sSingleFaceInfo)) == 0;
}

class BlurGradingTest : public BlurDetectTest {
 protected:
  // Extra model lines go after the constant outputs, for example "fail run 2 7". The journal
  // position and the log are reset after init so that later expectations see grading alone. A
  // failing ASSERT leaves just this helper, not the calling test.
  void load(const std::string& extra = "") {
    writeModel(vrel::models::kBlurDetectModelFile, kConstantGrades + extra);
    ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
    loaded = control.journal().size();
    log.clear();
  }

  // Three faces of the photograph, 150, 151 and 400 pixels wide.
  std::unique_ptr<sFaceInfo> threeFaces(int orientation) {
    // The widths 150 and 151 lie on either side of the limit for narrow faces at long exposures.
    // The boxes reach at most x 580 and y 570, so they all fit the 640 x 600 photograph and none
    // is clipped.
    auto list = std::make_unique<sFaceInfo>();
    list->faceNum = 3;
    list->orientation = orientation;
    list->iso = 640;
    list->faces[0] = blur_test::ungradedFace(150, {10, 12, 150, 170});
    list->faces[1] = blur_test::ungradedFace(151, {200, 40, 151, 160});
    list->faces[2] = blur_test::ungradedFace(400, {180, 150, 400, 420});
    return list;
  }

  // The bytes the model's input held at its last run.
  std::vector<uint8_t> lastModelInput() const {
    // Asks for input 0 of the newest session of this model. Each run replaces what the previous
    // one held, so after several faces this is the last face's patch.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(control.lastInput(control.latestSession(vrel::models::kBlurDetectModelFile), 0,
                                  &bytes));
    return bytes;
  }

  // A photograph of at least 600 x 580 pixels.
  blur_test::PatternedPhoto photo{640, 600};
  // Stays 0 when a test never calls load, so journalSince(loaded) then covers the journal from its
  // start.
  size_t loaded = 0;
};

TEST_F(BlurGradingTest, GradesEveryFaceFromThePatchOfItsPasteBox) {
  load();
  auto faces = threeFaces(270);
  photo.image.orientation = 0;  // the list's orientation decides the turn
  // The copy is taken before grading, and the list is later compared as a whole, so header fields
  // such as iso and orientation must survive too.
  auto expected = std::make_unique<sFaceInfo>(*faces);
  // 0.06 s: blurLevel 400 halves alpha, a face narrower than 151 gets 0.
  expected->faces[0] = graded(faces->faces[0], 0.0f);
  expected->faces[1] = graded(faces->faces[1], 0.5f);
  expected->faces[2] = graded(faces->faces[2], 0.5f);

  EXPECT_EQ(wrapper->process(&photo.image, faces.get(), 0, 0.06f), SDK_SUCCESS);
  EXPECT_EQ(std::memcmp(faces.get(), expected.get(), sizeof(sFaceInfo)), 0);
  // One run for each face, in list order, all on the same session and tensors.
  EXPECT_EQ(journalSince(loaded), (Lines{runLine(1, 0), runLine(2, 0), runLine(3, 0)}));
  EXPECT_EQ(loggedAt(tesk::kLogLevelDebug).size(), 3u);
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());

  std::vector<uint8_t> patch(blur_test::kPatchBytes);
  // Recomputes the patch of the third face, the one the last run saw. Its box can be read after
  // process because the comparison above covers it.
  const sFaceVRELFaceRect& box = faces->faces[2].pasteBox;
  ASSERT_EQ(getFacePatch(&photo.image, patch.data(), 512, 512, sRect{box.x, box.y, box.w, box.h},
                         270),
            SDK_SUCCESS);
  EXPECT_EQ(lastModelInput(), patch);
}

TEST_F(BlurGradingTest, UniformColourHandsTheModelUniformLuma) {
  load();
  vrel_test::TestImage pixels(400, 320, 4);
  blur_test::fillColour(pixels, 200, 100, 50);
  Image image = blur_test::photographOf(pixels);
  auto faces = threeFaces(0);
  // Limits the list to the first face; the other two entries are not graded.
  faces->faceNum = 1;
  faces->faces[0].pasteBox = {10, 20, 300, 260};

  EXPECT_EQ(wrapper->process(&image, faces.get(), 0, 0.01f), SDK_SUCCESS);
  // The colour's weighted sum is 4069550, which divided by 32768 is 124.19 and rounds to 124.
  // Scaling equal pixels keeps them equal, so the box's size does not matter.
  EXPECT_EQ(lastModelInput(), std::vector<uint8_t>(blur_test::kPatchBytes, 124));
}

class BlurGradingTurn : public BlurGradingTest, public ::testing::WithParamInterface<int> {};

TEST_P(BlurGradingTurn, ModelSeesTheLumaOfThePasteBoxUpright) {
  load();
  const int orientation = GetParam();
  auto faces = threeFaces(orientation);
  faces->faceNum = 1;
  // The box has the patch's own size and lies inside the photograph (552 x 536 at its far corner),
  // so nothing is scaled and each input byte can be checked against the luma of one pixel.
  faces->faces[0].pasteBox = {40, 24, 512, 512};

  EXPECT_EQ(wrapper->process(&photo.image, faces.get(), 0, 0.01f), SDK_SUCCESS);
  const std::vector<uint8_t> luma = blur_test::lumaOfRegion(photo.pixels, 40, 24, 512, 512);
  EXPECT_EQ(lastModelInput(), blur_test::turnedUpright(luma, 512, 512, orientation));
}

INSTANTIATE_TEST_SUITE_P(Orientations, BlurGradingTurn, ::testing::Values(0, 90, 180, 270));

// One failing grading of three faces: the result and the one error line, the
// runs made, and the faces: those before the failing one graded, the failing
// one at blurLevel 0 and alpha 1, those after it as they were.
struct GradingFailure {
  const char* name;
  // kNeverLoaded skips init, while kUnloaded runs init and then uninit. Both must be refused in
  // the same way, with the face count in the error line.
  enum Model { kLoaded, kNeverLoaded, kUnloaded } model;
  std::string failure;    // extra model lines
  bool withPhotograph;
  bool secondBoxOutside;  // the second face's paste box lies beyond the photograph
  int result;
  std::string error;
  // Includes the failing run itself. A patch failure comes before the run, so the second box
  // outside the photograph leaves one run where a failing second run leaves two.
  Lines runs;
  int failedFace;         // -1: no face touched
};

std::vector<GradingFailure> gradingFailures() {
  return {
      {"RunFailsOnSecondFace", GradingFailure::kLoaded, "fail run 2 7\n", true, false,
       SDK_PROCESS_ERROR, texts::kRunFailedLine, {runLine(1, 0), runLine(2, 7)}, 1},
      {"SecondBoxOutsidePhotograph", GradingFailure::kLoaded, "", true, true,
       SDK_INVALID_ARGUMENT_ERR, formatText(texts::kPatchFailedFormat, 1, "SDK_INVALID_ARGUMENT_ERR"),
       {runLine(1, 0)}, 1},
      {"NoPhotograph", GradingFailure::kLoaded, "", false, false, SDK_INVALID_ARGUMENT_ERR,
       formatText(texts::kPatchFailedFormat, 0, "SDK_INVALID_ARGUMENT_ERR"), {}, 0},
      {"NeverLoaded", GradingFailure::kNeverLoaded, "", true, false, SDK_PROCESS_ERROR,
       formatText(texts::kNotLoadedFormat, 3), {}, -1},
      {"Unloaded", GradingFailure::kUnloaded, "", true, false, SDK_PROCESS_ERROR,
       formatText(texts::kNotLoadedFormat, 3), {}, -1},
  };
}

class BlurGradingFailure : public BlurGradingTest,
                           public ::testing::WithParamInterface<GradingFailure> {};

// Checks that grading keeps the results of earlier faces, gives the failing face its fallback
// values and does not go on to the next face.
TEST_P(BlurGradingFailure, StopsAtTheFailingFace) {
  const GradingFailure& c = GetParam();
  if (c.model != GradingFailure::kNeverLoaded) load(c.failure);
  if (c.model == GradingFailure::kUnloaded) {
    wrapper->uninit();
    // Moves the start past uninit's release calls; otherwise they would be mistaken for calls made
    // by process.
    loaded = control.journal().size();
    log.clear();
  }
  auto faces = threeFaces(90);
  // The photograph is 640 pixels wide, so a box starting at x 700 has no part inside it to clip
  // to.
  if (c.secondBoxOutside) faces->faces[1].pasteBox = {700, 40, 151, 160};
  // Taken after the box is changed, so that the test's own edit does not count as a difference.
  auto before = std::make_unique<sFaceInfo>(*faces);

  EXPECT_EQ(wrapper->process(c.withPhotograph ? &photo.image : nullptr, faces.get(), 0, 0.03f),
            c.result);
  EXPECT_EQ(loggedAt(tesk::kLogLevelError), Lines{at(tesk::kLogLevelError, c.error)});
  EXPECT_EQ(journalSince(loaded), c.runs);
  EXPECT_EQ(faces->faceNum, 3);
  // With failedFace -1 neither condition below holds for any index, so all three entries must
  // equal their copies.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    sSingleFaceInfo expected = before->faces[i];
    // All faces get the same alpha here, even the one 150 pixels wide, because 0.03 is below the
    // 0.05 from which narrow faces drop to 0.
    if (i < c.failedFace) expected = graded(expected, 0.5f);  // 0.03 s, blurLevel 400
    if (i == c.failedFace) {
      // The other fields of the failing face keep their ungraded values, since expected starts
      // from the copy.
      expected.blurLevel = 0;
      expected.alpha = 1.0f;
    }
    EXPECT_TRUE(sameEntry(faces->faces[i], expected))
        << "blurLevel " << faces->faces[i].blurLevel << " alpha " << faces->faces[i].alpha;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlurGradingFailure, ::testing::ValuesIn(gradingFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
