// The adapter facing a runtime that lacks one entry point (ZNET_MISSING_ENTRY,
// one executable per variant): the runner looks all three up before calling
// any, names the missing one and closes the library; the loader gives an
// empty result for that entry point only.
#include "AdapterFixture.h"
#include "CallerBuffers.h"
#include "common/znet/ZNETLoad.h"
#include "common/znet/ZnetMIMO.h"

namespace {

using Lines = std::vector<std::string>;
using vrel_test::formatText;

const std::string kMissing = ZNET_MISSING_ENTRY;

class MissingEntryTest : public AdapterFixture {
 protected:
  void SetUp() override {
    AdapterFixture::SetUp();
    ASSERT_TRUE(control.loaded()) << control.loadError();
    ASSERT_EQ(control.symbol(kMissing.c_str()), nullptr) << "the variant exports " << kMissing;
    dltrace::clear();
  }
};

TEST_F(MissingEntryTest, RunnerNamesTheMissingEntryPointAfterLookingAllUp) {
  CallerBuffers inputs({6});
  CallerBuffers outputs({6});
  ZnetMIMO runner;
  const std::string path = model("input 0 6\noutput 0 6 copy 0\n");
  EXPECT_EQ(runner.init(path.c_str(), inputs.list(), outputs.list()), -1);
  EXPECT_EQ(namesOf(dltrace::callsOf("dlsym")),
            (Lines{ZNET::kCreateInterpreterSymbol, ZNET::kCreateInputTensorSymbol,
                   ZNET::kCreateOutputTensorSymbol}));
  EXPECT_TRUE(control.journal().empty());  // nothing was called
  EXPECT_EQ(
      logs.sequence(),
      (Lines{LogLines::shortened(tesk::kLogLevelDebug, ZNET::kRunnerUninitLine),
             LogLines::shortened(tesk::kLogLevelError,
                                 formatText(ZNET::kRunnerEntryMissingFormat, kMissing.c_str()))}));
  const auto closes = dltrace::callsOf("dlclose");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].handle, dltrace::callsOf("dlopen").at(0).handle);
}

TEST_F(MissingEntryTest, LoaderGivesAnEmptyResultForTheMissingEntryPointOnly) {
  ZNET::ZNETLoad loader;
  ASSERT_TRUE(loader.GetInitState());
  const auto backend = ZNET::HALIDE_BACKEND_DEFAULT;
  const auto type = ZNET::HALIDE_TYPE_UINT8;
  // Present entry points are called: without a session they hand back null
  // inside a pointer; a missing one gives an empty pointer.
  auto interpreter = loader.CreateInterpreterBase();
  auto in = loader.CreateInputTensorBase(nullptr, 4, 0, backend, type, nullptr, -1, false);
  auto out = loader.CreateOutputTensorBase(nullptr, 4, 0, backend, type, nullptr, -1, false);
  EXPECT_EQ(interpreter.use_count(), kMissing == ZNET::kCreateInterpreterSymbol ? 0 : 1);
  EXPECT_EQ(in.use_count(), kMissing == ZNET::kCreateInputTensorSymbol ? 0 : 1);
  EXPECT_EQ(out.use_count(), kMissing == ZNET::kCreateOutputTensorSymbol ? 0 : 1);
  EXPECT_EQ(in.get(), nullptr);
  EXPECT_EQ(out.get(), nullptr);
  EXPECT_TRUE(logs.messages(tesk::kLogLevelError).empty());
  interpreter.reset();
}

}  // namespace
