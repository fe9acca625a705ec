// A registry with tracing switched on and error, warning and information
// lines captured.
#pragma once

#include <gtest/gtest.h>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "format_text.h"
#include "android_standin.h"
#include "support/log_capture.h"

class TracedRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    vrel::standin::resetProperties();
    tesk::AlgorithmMemory::memTraceInit(256);
    tesk::LogPrintf::setLogStatus(0x07);
    log.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(tesk::AlgorithmMemory::sMemMap.empty()) << "a test left records behind";
  }

  vrel_test::LogCapture log;
};
