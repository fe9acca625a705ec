// A registry with tracing switched on and error, warning and information
// lines captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "MemoryTexts.h"
#include "algocore/log_format.h"
#include "android_standin.h"
#include "support/log_capture.h"

class TracedRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    vrel::standin::resetProperties();
    tesk::AlgorithmMemory::memTraceInit(256);
    tesk::LogPrintf::setLogStatus(vrel_test::kLogMaskErrorsWarningsInfo);
    log.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(tesk::AlgorithmMemory::sMemMap.empty()) << "a test left records behind";
  }

  vrel_test::LogCapture log;
};

// An address as the registry's lines print it with %llx.
inline unsigned long long traceAddress(const void* p) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}
