// A test environment that switches memory tracing on for the whole test
// executable (through the debug property, as the library's hosts do) and runs
// the final leak check last: every traced block must be gone and the check
// must write its OK line. Register it once per executable with
//   const ::testing::Environment* const gTraced =
//       ::testing::AddGlobalTestEnvironment(new vrel_test::TracedProcess);
#pragma once

#include <gtest/gtest.h>

#include "ALGOGalloc.h"
#include "MemoryTexts.h"
#include "Properties.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "support/log_capture.h"

namespace vrel_test {

class TracedProcess : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(property_set(tesk::kDebugEnableProperty, "1"), 0);
    tesk::AlgorithmMemory::memTraceInit(0);
    ASSERT_TRUE(tesk::AlgorithmMemory::tracing());
  }
  void TearDown() override {
    MaskedLogCapture log(0x1);
    EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), 0);
    EXPECT_EQ(tesk::AlgorithmMemory::memFinalCheck(), SDK_SUCCESS);
    EXPECT_TRUE(log.contains(tesk::kReleaseOkLine)) << log.all();
  }
};

}  // namespace vrel_test
