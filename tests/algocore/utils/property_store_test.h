// Base fixture of the property-driven tests: a fresh property store and every
// log level for each test, with the lines logged meanwhile captured.
#pragma once

#include <gtest/gtest.h>

#include "LogPrintf.h"
#include "Properties.h"
#include "android_standin.h"
#include "support/log_capture.h"

class PropertyStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    vrel::standin::resetProperties();
    tesk::LogPrintf::setLogStatus(0x3f);
  }
  void TearDown() override { vrel::standin::resetProperties(); }

  // Sets key to text, or leaves it absent for a null text.
  static void givenProperty(const char* key, const char* text) {
    if (text != nullptr) {
      ASSERT_EQ(property_set(key, text), 0);
    }
  }

  vrel_test::MaskedLogCapture capture;
};
