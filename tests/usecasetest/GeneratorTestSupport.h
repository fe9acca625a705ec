// Helpers of the generator's tests: header folders written at test time, a
// generator loaded from them, and the flattened view of an expansion.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CharacterAnalysis.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace usecase_test {

// What every test of the generator uses; a test file says
// `using namespace usecase_test;`.
using vrel_test::formatText;
using vrel_test::kLogMaskErrorsWarningsInfo;
using vrel_test::MaskedLogCapture;
using Strings = std::vector<std::string>;

using HeaderFile = std::pair<std::string, std::string>;  // name, text

// A temporary folder holding the given header texts.
class HeaderFolder {
 public:
  explicit HeaderFolder(const std::vector<HeaderFile>& files = {}) {
    for (const HeaderFile& file : files) write(file.first, file.second);
  }
  void write(const std::string& name, const std::string& text) const {
    mFolder.write(name, std::vector<unsigned char>(text.begin(), text.end()));
  }
  // The folder path as the reader wants it, with its trailing "/".
  std::string path() const { return mFolder.path() + "/"; }
  std::string pathWithoutSlash() const { return mFolder.path(); }
  bool valid() const { return mFolder.valid(); }

 private:
  vrel_test::TempFolder mFolder;
};

// The names of one table entry.
inline std::vector<std::string> namesOf(const StructInfo& entry) {
  return std::vector<std::string>(entry.structName, entry.structName + entry.numStructName);
}

// The names of every completed definition, one list per definition.
inline std::vector<std::vector<std::string>> tableNames(const CharacterAnalysis& generator) {
  std::vector<std::vector<std::string>> names;
  for (int i = 0; i < generator.mFileStruct.numStruct; ++i) {
    names.push_back(namesOf(generator.mFileStruct.structInfo[i]));
  }
  return names;
}

// The member names of the current elements, in order.
inline std::vector<std::string> elementNames(const StructBaseDataList& elements) {
  std::vector<std::string> names;
  for (const StructBaseDataInfo* element : elements) names.push_back(element->name);
  return names;
}

inline std::vector<int> elementOffsets(const StructBaseDataList& elements) {
  std::vector<int> offsets;
  for (const StructBaseDataInfo* element : elements) offsets.push_back(element->offset);
  return offsets;
}

// A generator that has read the one header text given.
class LoadedGenerator {
 public:
  explicit LoadedGenerator(const std::string& headerText) : mFolder({{"types.h", headerText}}) {
    EXPECT_EQ(generator.initStructInfo(mFolder.path().c_str()), SDK_SUCCESS);
  }
  CharacterAnalysis generator;

 private:
  HeaderFolder mFolder;
};

}  // namespace usecase_test
