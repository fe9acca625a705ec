// The adapter when no libZNET.so is on the search path: the loader reports
// the loader's error, stays closed and never searches a null handle; the
// runner fails its init with the loader's text and holds nothing.
#include <dlfcn.h>

#include "AdapterFixture.h"
#include "CallerBuffers.h"
#include "common/znet/ZNETLoad.h"
#include "common/znet/ZnetMIMO.h"

namespace {

using Lines = std::vector<std::string>;
using vrel_test::formatText;

// The start of the loader's error text for the runtime that is not there.
const std::string kMissingLibraryText =
    std::string(ZNET::kRuntimeLibraryName) + ": cannot open shared object file";

class NoRuntimeTest : public AdapterFixture {
 protected:
  void SetUp() override {
    AdapterFixture::SetUp();
    // The condition is the reverse of the other fixtures': a runtime that can be found would make
    // the failures tested here impossible.
    ASSERT_FALSE(control.loaded()) << "a " << ZNET::kRuntimeLibraryName << " is on the search path";
  }
};

TEST_F(NoRuntimeTest, LoaderStaysClosedAndEveryCreateCallGivesAnEmptyResult) {
  {
    // The block ends the loader's life early, so that its destructor can be checked as well.
    ZNET::ZNETLoad loader;
    EXPECT_FALSE(loader.GetInitState());
    const Lines errors = logs.messages(tesk::kLogLevelError);
    ASSERT_EQ(errors.size(), 1u);
    std::vector<std::string> fields;
    // The error is split by its format because part of it is the system's own text. That part is
    // searched for the expected words and not compared whole.
    ASSERT_TRUE(vrel_test::readFields(errors[0], ZNET::kLoaderOpenFailedFormat, &fields))
        << errors[0];
    EXPECT_EQ(fields[0], ZNET::kRuntimeLibraryName);
    EXPECT_NE(fields[1].find(kMissingLibraryText), std::string::npos) << errors[0];
    // The opening line is logged before the attempt; the line that reports success must not follow
    // it.
    EXPECT_EQ(logs.messages(tesk::kLogLevelInfo),
              (Lines{formatText(ZNET::kLoaderOpeningFormat, ZNET::kRuntimeLibraryName)}));
    const auto opens = dltrace::callsOf("dlopen");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].mode, RTLD_NOW);
    EXPECT_FALSE(opens[0].found);

    logs.clear();
    uint8_t buffer[4] = {};
    const auto backend = ZNET::HALIDE_BACKEND_DEFAULT;
    const auto type = ZNET::HALIDE_TYPE_UINT8;
    // A count of 0 is a truly empty pointer. It differs from the null object held with a count of
    // 1 that a present entry point may give.
    EXPECT_EQ(loader.CreateInterpreterBase().use_count(), 0);
    EXPECT_EQ(loader.CreateInputTensorBase(nullptr, 4, 0, backend, type, buffer, -1, false)
                  .use_count(),
              0);
    EXPECT_EQ(loader.CreateOutputTensorBase(nullptr, 4, 0, backend, type, buffer, -1, false)
                  .use_count(),
              0);
    EXPECT_EQ(loader.CreateQuantizationInputTensorBase(nullptr, 4, 0, backend, type, 0, 1.0f,
                                                       buffer, -1, false)
                  .use_count(),
              0);
    EXPECT_EQ(loader.CreateQuantizationOutputTensorBase(nullptr, 4, 0, backend, type, 0, 1.0f,
                                                        buffer, -1, false)
                  .use_count(),
              0);
    // A dlsym call on a null handle could search the global scope and find an unrelated symbol, so
    // a closed loader must not look anything up.
    EXPECT_TRUE(dltrace::callsOf("dlsym").empty());
    // The five create calls above leave exactly one error line between them.
    EXPECT_EQ(logs.messages(tesk::kLogLevelError),
              (Lines{formatText(ZNET::kLoaderClosedFormat, ZNET::kRuntimeLibraryName)}));
    // Cleared while the loader still lives, so the last check sees only what its destructor logs,
    // which must be nothing.
    logs.clear();
  }
  EXPECT_TRUE(dltrace::callsOf("dlclose").empty());
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(NoRuntimeTest, RunnerInitFailsWithTheLoadersTextAndHoldsNothing) {
  CallerBuffers inputs({6});
  CallerBuffers outputs({6});
  ZnetMIMO runner;
  // The model path does not matter, since the library fails to open before a session could read
  // the file.
  EXPECT_EQ(runner.init("/odm/etc/camera/vrel/vrel_models/gfpgan1024_sm8750.bin", inputs.list(),
                        outputs.list()),
            -1);
  const Lines sequence = logs.sequence();
  // Two lines in all: the release runs first even though nothing is held, and the error follows
  // it.
  ASSERT_EQ(sequence.size(), 2u);
  EXPECT_EQ(sequence[0], LogLines::shortened(tesk::kLogLevelDebug, ZNET::kRunnerUninitLine));
  const Lines errors = logs.messages(tesk::kLogLevelError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(sequence[1], LogLines::shortened(tesk::kLogLevelError, errors[0]));
  std::vector<std::string> fields;
  ASSERT_TRUE(vrel_test::readFields(errors[0], ZNET::kRunnerOpenFailedFormat, &fields))
      << errors[0];
  EXPECT_EQ(fields[0], ZNET::kRuntimeLibraryName);
  EXPECT_NE(fields[1].find(kMissingLibraryText), std::string::npos) << errors[0];
  const auto opens = dltrace::callsOf("dlopen");
  // One attempt only, with no second try under another mode. Without a handle there is nothing to
  // look up and nothing to close.
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].mode, RTLD_LAZY);
  EXPECT_TRUE(dltrace::callsOf("dlsym").empty());
  EXPECT_TRUE(dltrace::callsOf("dlclose").empty());
  // Comes last because execute on an unloaded runner logs an error of its own, which would upset
  // the counts above.
  EXPECT_EQ(runner.execute(), -1);
}

}  // namespace
