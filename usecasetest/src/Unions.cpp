// Unions: a union is represented by its largest member, which is expanded
// (or, when elementary, built as a single element) exactly as if the test
// program had asked for that member alone.
#include <string>
#include <vector>

#include "CharacterAnalysis.h"
#include "GeneratorLog.h"
#include "SdkStatus.h"

namespace {

// The usable member lines of one union body, in body order.
struct UnionInfo {
  std::vector<std::string> memberLines;
  std::vector<bool> isElementary;
  std::vector<std::string> typeNames;  // the nested definition's name; empty when elementary
};

}  // namespace

bool CharacterAnalysis::checkUnionType(std::string name, int& structIndex, int& nameIndex) {
  structIndex = -1;
  nameIndex = -1;
  if (findStruct(name, structIndex, nameIndex) != SDK_SUCCESS) {
    CA_LOGE(kFindUnionNameFailedFormat, name.c_str());
    return false;
  }
  return structIndex >= 0 && structIndex < mFileStruct.numStruct && nameIndex >= 0 &&
         mFileStruct.structInfo[structIndex].structType == kStructTypeUnion;
}

int CharacterAnalysis::getStatementDataInfoSize(std::string statement) {
  std::vector<std::string> pieces;
  splitByDelimiters(statement, pieces, ";");
  if (pieces.empty()) return 0;
  std::vector<std::string> words;
  splitByDelimiters(pieces[0], words, " ");
  if (words.size() < 2) return 0;
  if (words.back().find('*') != std::string::npos) return 8;
  return getDataValueSize(words);
}

int CharacterAnalysis::getUnionInfo(int structIndex, int nameIndex) {
  if (structIndex < 0 || nameIndex < 0 || structIndex >= mFileStruct.numStruct) {
    CA_LOGE(kUnionIndexFormat, structIndex, mFileStruct.numStruct, nameIndex);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  StructInfo& definition = mFileStruct.structInfo[structIndex];
  if (definition.structType != kStructTypeUnion) {
    CA_LOGE(kNotUnionFormat, structIndex);
    return SDK_INPUT_ARGUMENT_ERR;
  }

  // One expansion at a time: the earlier tree and elements are freed, not lost.
  release();

  UnionInfo members;
  const int lineCount = static_cast<int>(definition.structLines.size());
  for (int i = 0; i < lineCount; ++i) {
    if (isAnnotatingCode(definition, i)) {
      CA_LOGI(kAnnotatingCodeLine);
      continue;
    }
    std::string& line = definition.structLines[i];
    std::string typeName;
    int memberStruct = -1;
    int memberName = -1;
    const bool elementary = isSpreadAnalytic(line, typeName, memberStruct, memberName);
    if (elementary ||
        (memberStruct >= 0 && mFileStruct.structInfo[memberStruct].structType == kStructTypeEnum)) {
      members.memberLines.push_back(line);
      members.isElementary.push_back(true);
      members.typeNames.emplace_back();
    } else if (memberStruct >= 0 && memberName >= 0) {
      members.memberLines.push_back(line);
      members.isElementary.push_back(false);
      members.typeNames.push_back(typeName);
    }
  }
  if (members.memberLines.empty()) {
    CA_LOGE(kUnionWithoutMemberFormat, structIndex);
    return SDK_NOT_FOUND;
  }

  // The first of several equally large members wins.
  int chosen = 0;
  int chosenSize = -1;
  for (size_t m = 0; m < members.memberLines.size(); ++m) {
    int size = 0;
    if (members.isElementary[m]) {
      size = getStatementDataInfoSize(members.memberLines[m]);
    } else {
      if (getStructInfo(members.typeNames[m]) == SDK_SUCCESS) {
        size = getCurrentStructSize(mStructIndex, mDataInfo);
      }
      release();
    }
    if (size > chosenSize) {
      chosen = static_cast<int>(m);
      chosenSize = size;
    }
  }
  CA_LOGI(kMaxElemIndexSizeFormat, chosen, chosenSize);

  int status = SDK_SUCCESS;
  if (members.isElementary[chosen]) {
    status = getStructDataInfo(members.memberLines[chosen], mDataInfo);
  } else {
    CA_LOGI(kMaxElemIndexNameFormat, chosen, members.typeNames[chosen].c_str());
    status = getStructInfo(members.typeNames[chosen]);
  }
  if (status != SDK_SUCCESS) {
    CA_LOGE(kGetStructInfoFailedFormat, statusToStringSafe(status));
  }
  return status;
}
