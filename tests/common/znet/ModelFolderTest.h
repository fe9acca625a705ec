// The part the znet fixtures share: model files written into a fresh
// temporary folder that is removed with everything in it after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "ZnetStandinControl.h"
#include "znet_standin.h"

class ModelFolderTest : public ::testing::Test {
 protected:
  // A fatal failure when no folder could be made.
  void makeFolder() {
    folder = znet_standin::makeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
  }

  void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // A model file holding the header line and then body.
  std::string model(const std::string& body, const std::string& name = "model.bin") {
    return znet_standin::writeModelFile(folder, name,
                                        std::string(ZNET_STANDIN_MODEL_HEADER) + "\n" + body);
  }

  std::string folder;
};
