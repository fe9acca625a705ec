// The segmentation network's run over the stand-in runtime: the tensors'
// bytes a caller writes and reads, one run from input to two-valued mask, the
// lazy reload of an unloaded model, and the refusals when the model lacks a
// loader, interpreter, session or tensor. Then the table-driven dequantiser
// against a plain model of its table.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "NetworkFixture.h"
#include "SdkStatus.h"
#include "features/faceseg/FaceSeg.h"
#include "features/faceseg/FaceSegTexts.h"
#include "features/faceseg/OutputDequant.h"
#include "features/support/StandinModels.h"
#include "support/test_bytes.h"

namespace {

using namespace networks_test;
using vrel_test::formatText;
namespace texts = vrel::faceseg;

constexpr size_t kInputBytes = 256 * 256 * 3;
constexpr size_t kOutputBytes = 256 * 256;

const std::string kPath = devicePath(vrel::models::kFaceSegModelFile);

// The journal lines of the session's runs.
Lines runLines(const Lines& journal) {
  Lines runs;
  for (const std::string& line : journal) {
    if (line.rfind("RunSession ", 0) == 0) runs.push_back(line);
  }
  return runs;
}

using FaceSegRunTest = LoaderFixture<FaceSeg>;

TEST_F(FaceSegRunTest, RunTurnsTheFollowedChannelIntoATwoValuedMask) {
  // The raw output is the R byte of each input pixel.
  writeModel(vrel::models::kFaceSegModelFile, vrel_test::segmentChannelBody(0));
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  unsigned char* input = wrapper->getInputBuffer();
  unsigned char* output = wrapper->getOutputBuffer();
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_NE(input, output);

  // R runs through every byte value, row after row; G and B are noise that
  // must not show.
  std::vector<uint8_t> noise = vrel_test::noise(kInputBytes, 3);
  for (size_t p = 0; p < kOutputBytes; ++p) {
    input[3 * p] = static_cast<uint8_t>(p + p / 256);
    input[3 * p + 1] = noise[3 * p + 1];
    input[3 * p + 2] = noise[3 * p + 2];
  }
  log.clear();
  EXPECT_EQ(wrapper->process(nullptr, nullptr, -1, -1, -1, true), SDK_SUCCESS);
  EXPECT_EQ(runLines(control.journal()), Lines{"RunSession S1 run=1 inputs=T1 outputs=T2 -> 0"});
  EXPECT_TRUE(loggedAt(tesk::kLogLevelError).empty());

  // Dequantised v - 1 for v >= 1, then 128 or more is face: a raw 129 is the
  // first face value, a raw 128 still background.
  size_t wrong = 0;
  for (size_t p = 0; p < kOutputBytes; ++p) {
    const uint8_t raw = input[3 * p];
    if (output[p] != (raw >= 129 ? 255 : 0)) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(output[128], 0);    // raw 128
  EXPECT_EQ(output[129], 255);  // raw 129
  EXPECT_EQ(output[0], 0);      // raw 0
  EXPECT_EQ(output[255], 255);  // raw 255
}

TEST_F(FaceSegRunTest, FailingRunReportsAndLeavesTheOutputAsTheRuntimeWroteIt) {
  writeModel(vrel::models::kFaceSegModelFile, vrel_test::segmentFailingBody(0, 2, 7));
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  ASSERT_EQ(wrapper->process(nullptr, nullptr, 0, 0, 3, false), SDK_SUCCESS);
  log.clear();
  EXPECT_EQ(wrapper->process(nullptr, nullptr, 0, 0, 3, false), SDK_PROCESS_ERROR);
  EXPECT_EQ(logged(), Lines{at(tesk::kLogLevelError, texts::kRunFailedLine)});
  EXPECT_EQ(runLines(control.journal()).back(), "RunSession S1 run=2 inputs=T1 outputs=T2 -> 7");
}

TEST_F(FaceSegRunTest, RunAfterUninitLoadsTheModelAgain) {
  writeModel(vrel::models::kFaceSegModelFile, vrel_test::kSegmentModel.body);
  ASSERT_EQ(wrapper->init(loader.get()), SDK_SUCCESS);
  wrapper->uninit();
  EXPECT_EQ(wrapper->getInputBuffer(), nullptr);
  EXPECT_EQ(wrapper->getOutputBuffer(), nullptr);
  const size_t released = control.journal().size();

  EXPECT_EQ(wrapper->process(nullptr, nullptr, 0, 0, 3, false), SDK_SUCCESS);
  EXPECT_EQ(journalSince(released),
            (Lines{"CreateInterpreter -> I2",
                   "CreateSession I2 path=" + kPath +
                       " kind=1 options=[] settings=2,0,0,50,0 reserved=0 budget=2048 -> 0 S2",
                   "CreateInputTensor S2 bytes=196608 index=0 backend=0 type=2 data=null fd=-1 "
                   "flag=0 -> T3",
                   "CreateOutputTensor S2 bytes=65536 index=0 backend=0 type=10 data=null fd=-1 "
                   "flag=0 -> T4",
                   "RunSession S2 run=1 inputs=T3 outputs=T4 -> 0"}));
  ASSERT_NE(wrapper->getOutputBuffer(), nullptr);
  EXPECT_EQ(wrapper->getOutputBuffer()[0], 255);  // raw 255 is face
}

// A model that cannot be loaded: process loads it, fails with the load's
// lines, runs nothing and hands out no tensor bytes.
struct Refusal {
  const char* name;
  std::string model;  // empty: no model file
  bool withLoader;
  int nullInterpreters;  // CreateInterpreter calls that give null
  Lines errors;          // process's own lines
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

std::vector<Refusal> refusals() {
  const std::string initErr = formatText(texts::kInitFailedFormat, "SDK_INIT_ERROR");
  const std::string body = vrel_test::kSegmentModel.body;
  return {
      {"NoLoader", body, false, 0,
       {texts::kNoLoaderLine, formatText(texts::kInitFailedFormat, "SDK_MEMORY_ALLOCATE_ERR")}},
      {"NoInterpreter", body, true, 2,
       {formatText(texts::kNoInterpreterFormat, kPath.c_str()), initErr}},
      {"NoSession", body + "fail null-session\n", true, 0,
       {formatText(texts::kNoSessionFormat, kPath.c_str()), initErr}},
      {"NoOutputTensor", body + "fail output-tensor 0\n", true, 0,
       {formatText(texts::kNoTensorFormat, "output"), initErr}},
      {"MissingModel", "", true, 0,
       {formatText(texts::kSessionFailedFormat, ZNET_STANDIN_ERR_MODEL_NOT_FOUND), initErr}},
  };
}

class FaceSegRefusal : public FaceSegRunTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FaceSegRefusal, ProcessFailsItsLoadAndRunsNothing) {
  const Refusal& c = GetParam();
  if (!c.model.empty()) writeModel(vrel::models::kFaceSegModelFile, c.model);
  control.failInterpreters(c.nullInterpreters);
  if (c.withLoader) {
    EXPECT_EQ(wrapper->init(loader.get()), SDK_INIT_ERROR);
  }
  EXPECT_EQ(wrapper->getInputBuffer(), nullptr);
  EXPECT_EQ(wrapper->getOutputBuffer(), nullptr);

  log.clear();
  EXPECT_EQ(wrapper->process(nullptr, nullptr, 0, 0, 3, false), SDK_INIT_ERROR);
  Lines errors;
  for (const std::string& message : c.errors) errors.push_back(at(tesk::kLogLevelError, message));
  EXPECT_EQ(loggedAt(tesk::kLogLevelError), errors);
  EXPECT_EQ(runLines(control.journal()), Lines{});
  EXPECT_EQ(wrapper->getInputBuffer(), nullptr);
  EXPECT_EQ(wrapper->getOutputBuffer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceSegRefusal, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- dequantiser ------------------------------------------------------------

// The table as its definition reads: (v - zeroPoint) * scale in single
// precision, at most 255, then at least 0, truncated.
std::vector<uint8_t> tableModel(float scale, float zeroPoint) {
  std::vector<uint8_t> table(256);
  for (int v = 0; v < 256; ++v) {
    float t = (static_cast<float>(v) - zeroPoint) * scale;
    if (t > 255.0f) t = 255.0f;
    if (t < 0.0f) t = 0.0f;
    table[v] = static_cast<uint8_t>(t);
  }
  return table;
}

struct Quantisation {
  float scale;
  float zeroPoint;
};

void PrintTo(const Quantisation& q, std::ostream* out) {
  *out << "scale " << q.scale << ", zero point " << q.zeroPoint;
}

// The network's own, identity, clamping above (scale 2.5, zero point -20),
// clamping below (zero point 200), fractions that truncate, and a negative
// scale that clamps everything to 0.
constexpr Quantisation kQuantisations[] = {{0.9982f, 0.0f}, {1.0f, 0.0f},   {2.5f, 10.0f},
                                           {1.0f, -20.0f},  {0.5f, 200.0f}, {0.3333f, 7.5f},
                                           {-1.0f, 0.0f},   {300.0f, 128.0f}};

constexpr int kMaxCount = 70;
constexpr int kLead = 3;    // source and destination offsets 0 .. kLead - 1
constexpr int kGuards = 16;  // guard bytes after the destination

class OutputDequantTest : public ::testing::TestWithParam<Quantisation> {};

TEST_P(OutputDequantTest, MatchesTheTableForEveryCountAndOffsetApartAndInPlace) {
  const Quantisation q = GetParam();
  const std::vector<uint8_t> table = tableModel(q.scale, q.zeroPoint);
  // Every byte value occurs among the first 256 source bytes.
  std::vector<uint8_t> source(kLead + kMaxCount + 256);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 167u + 5u);

  for (int count = 0; count <= kMaxCount; ++count) {
    for (int offset = 0; offset < kLead; ++offset) {
      SCOPED_TRACE("count " + std::to_string(count) + ", offset " + std::to_string(offset));
      std::vector<uint8_t> src(source);
      std::vector<uint8_t> dst(kLead + kMaxCount + kGuards, vrel_test::kGuard);
      const int dstOffset = kLead - 1 - offset;
      outputDequant(dst.data() + dstOffset, src.data() + offset, count, q.scale, q.zeroPoint);
      EXPECT_EQ(src, source);  // the source is only read
      std::vector<uint8_t> expected(dst.size(), vrel_test::kGuard);
      for (int i = 0; i < count; ++i) expected[dstOffset + i] = table[source[offset + i]];
      EXPECT_EQ(dst, expected);

      std::vector<uint8_t> inPlace(source);
      outputDequant(inPlace.data() + offset, inPlace.data() + offset, count, q.scale, q.zeroPoint);
      std::vector<uint8_t> expectedInPlace(source);
      for (int i = 0; i < count; ++i) expectedInPlace[offset + i] = table[source[offset + i]];
      EXPECT_EQ(inPlace, expectedInPlace);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Quantisations, OutputDequantTest, ::testing::ValuesIn(kQuantisations));

TEST(OutputDequant, TheNetworksQuantisationLowersEachValueByOne) {
  std::vector<uint8_t> bytes(256);
  for (int v = 0; v < 256; ++v) bytes[v] = static_cast<uint8_t>(v);
  outputDequant(bytes.data(), bytes.data(), 256, 0.9982f, 0.0f);
  EXPECT_EQ(bytes[0], 0);
  for (int v = 1; v < 256; ++v) EXPECT_EQ(bytes[v], v - 1) << v;
}

}  // namespace
