// A fixture for the adapter tests: the stand-in's controller (when the search
// path holds a runtime), model files in a temporary folder, the log lines at
// every level and the loader calls made during the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlTrace.h"
#include "LogLines.h"
#include "ModelFolderTest.h"
#include "ZnetStandinControl.h"
#include "common/znet/ZnetRuntime.h"
#include "common/znet/ZnetTexts.h"
#include "znet_standin.h"

class AdapterFixture : public ModelFolderTest {
 protected:
  void SetUp() override {
    if (control.loaded()) control.reset();
    ASSERT_NO_FATAL_FAILURE(makeFolder());
    dltrace::observe(&control);
    dltrace::clear();
    logs.clear();
  }

  void TearDown() override {
    dltrace::observe(nullptr);
    if (control.loaded()) {
      EXPECT_EQ(control.liveObjects(), 0);
      control.reset();
    }
    removeFolder();
  }

  static std::vector<std::string> namesOf(const std::vector<dltrace::Call>& calls) {
    std::vector<std::string> names;
    for (const dltrace::Call& call : calls) names.push_back(call.name);
    return names;
  }

  znet_standin::StandinControl control;
  LogLines logs;
};
