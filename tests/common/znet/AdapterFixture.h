// A fixture for the adapter tests: the stand-in's controller (when the search
// path holds a runtime), model files in a temporary folder, the log lines at
// every level and the loader calls made during the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DlTrace.h"
#include "LogLines.h"
#include "ZnetStandinControl.h"
#include "znet_standin.h"

class AdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (control.loaded()) control.reset();
    folder = znet_standin::makeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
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
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string model(const std::string& body, const std::string& name = "model.bin") {
    return znet_standin::writeModelFile(folder, name,
                                        std::string(ZNET_STANDIN_MODEL_HEADER) + "\n" + body);
  }

  static std::vector<std::string> namesOf(const std::vector<dltrace::Call>& calls) {
    std::vector<std::string> names;
    for (const dltrace::Call& call : calls) names.push_back(call.name);
    return names;
  }

  znet_standin::StandinControl control;
  std::string folder;
  LogLines logs;
};
