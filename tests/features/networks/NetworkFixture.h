// The network wrappers over the stand-in runtime: model files of the stand-in's
// text format in a temporary folder that the runtime searches by base name, a
// controller for the runtime's journal and live objects, and the log lines of
// the test, shortened to "<level> <message>".
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LogTexts.h"
#include "ZnetStandinControl.h"
#include "algocore/log_format.h"
#include "common/znet/ZNETLoad.h"
#include "features/ModelFiles.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "znet_standin.h"

namespace networks_test {

using Lines = std::vector<std::string>;

// The path a wrapper hands the runtime for a model file: folder, a slash of
// the format's own and the file name.
inline std::string devicePath(const char* file) {
  return vrel_test::formatText(vrel::models::kModelPathFormat, vrel::models::kModelFolder, file);
}

// The stand-in's journal line of CreateSession on interpreter I1 for a model
// path and the settings integers ("2,0,0,50,0"); outcome is " S1" or empty.
inline std::string sessionLine(const std::string& path, const char* settings, int code,
                               const char* outcome) {
  return "CreateSession I1 path=" + path + " kind=1 options=[] settings=" + settings +
         " reserved=0 budget=2048 -> " + std::to_string(code) + outcome;
}

// The journal line of a tensor request on session S1 with back end 0, no
// shared descriptor and the flag false; result "T3" or "null".
inline std::string tensorLine(const char* call, unsigned long bytes, int index, int type,
                              const char* data, const std::string& result) {
  return std::string(call) + " S1 bytes=" + std::to_string(bytes) +
         " index=" + std::to_string(index) + " backend=0 type=" + std::to_string(type) +
         " data=" + data + " fd=-1 flag=0 -> " + result;
}

// The first count lines of lines.
inline Lines firstLines(const Lines& lines, size_t count) {
  return Lines(lines.begin(), lines.begin() + static_cast<long>(std::min(count, lines.size())));
}

class NetworkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.loaded()) << control.loadError();
    control.reset();
    ASSERT_TRUE(models.valid());
    ASSERT_EQ(::setenv(ZNET_STANDIN_MODEL_DIR_ENV, models.path().c_str(), 1), 0);
  }

  void TearDown() override {
    EXPECT_EQ(control.liveObjects(), 0);
    control.reset();
  }

  // Writes a stand-in model file under the device's file name.
  void writeModel(const char* file, const std::string& body) {
    const std::string text = std::string(ZNET_STANDIN_MODEL_HEADER) + "\n" + body;
    models.write(file, std::vector<unsigned char>(text.begin(), text.end()));
  }

  // The journal lines written since the given count of lines.
  Lines journalSince(size_t start) const {
    const Lines all = control.journal();
    return start < all.size() ? Lines(all.begin() + static_cast<long>(start), all.end()) : Lines();
  }

  // Every log line as "<level> <message>", e.g. "[ERROR] znetLoad is nullptr!".
  Lines logged() const {
    Lines shortened;
    for (const std::string& line : log.lines()) {
      const size_t level = line.find(' ');
      const size_t call = line.find("() ");
      shortened.push_back(level == std::string::npos || call == std::string::npos
                              ? line
                              : line.substr(0, level) + " " + line.substr(call + 3));
    }
    return shortened;
  }

  // The shortened lines of one level word (tesk::kLogLevelError, ...).
  Lines loggedAt(const char* level) const {
    Lines selected;
    const std::string head = std::string(level) + " ";
    for (const std::string& line : logged()) {
      if (line.rfind(head, 0) == 0) selected.push_back(line);
    }
    return selected;
  }

  static std::string at(const char* level, const std::string& message) {
    return std::string(level) + " " + message;
  }

  // Errors, warnings, information and debug lines.
  vrel_test::MaskedLogCapture log{0x0f};
  znet_standin::StandinControl control;
  vrel_test::TempFolder models;
};

// A wrapper that works through the shared loader: the loader is opened after
// the model folder is set, and the wrapper is destroyed before the loader.
template <typename Wrapper>
class LoaderFixture : public NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    loader = std::make_unique<ZNET::ZNETLoad>();
    ASSERT_TRUE(loader->GetInitState());
    log.clear();
  }
  void TearDown() override {
    wrapper.reset();
    loader.reset();
    NetworkFixture::TearDown();
  }

  std::unique_ptr<ZNET::ZNETLoad> loader;
  std::unique_ptr<Wrapper> wrapper = std::make_unique<Wrapper>();
};

}  // namespace networks_test
