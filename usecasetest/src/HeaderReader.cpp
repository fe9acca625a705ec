// The header reader: fills the definition table from the ".h" files of a
// folder, line by line, recognising definitions by their keywords and braces
// rather than by parsing, and the name lookup over the table.
#include <cstdio>
#include <string>
#include <vector>

#include "CharacterAnalysis.h"
#include "FileOperation.h"
#include "GeneratorLog.h"
#include "SdkStatus.h"

namespace {

// A line is read into a buffer of this size, so it arrives in pieces of at
// most 999 characters.
constexpr int kLineBufferSize = 1000;

constexpr char kHeaderSuffix[] = ".h";
constexpr char kReadFunction[] = "initStructInfo";

// Deletes the characters that never belong to a name.
std::string withoutDroppedCharacters(const std::string& piece) {
  std::string name;
  for (const char c : piece) {
    if (c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';' || c == '{' || c == '}')
      continue;
    name.push_back(c);
  }
  return name;
}

struct Keyword {
  const char* text;
  int structType;
};

// Searched in this order; the first one present wins.
constexpr Keyword kKeywords[] = {
    {"struct", kStructTypeStruct},
    {"enum", kStructTypeEnum},
    {"union", kStructTypeUnion},
};

// The first keyword the line contains, or null.
const Keyword* findKeyword(const std::string& line, size_t* position) {
  for (const Keyword& keyword : kKeywords) {
    const size_t at = line.find(keyword.text);
    if (at != std::string::npos) {
      *position = at;
      return &keyword;
    }
  }
  return nullptr;
}

void appendName(StructInfo& entry, const std::string& name) {
  if (entry.numStructName >= kMaxStructNames) return;
  entry.structName[entry.numStructName] = name;
  ++entry.numStructName;
}

}  // namespace

// The two reading flags keep their values from one file to the next.
struct CharacterAnalysis::ReadState {
  bool inBody = false;
  bool awaitingBrace = false;
};

int CharacterAnalysis::initStructInfo(const char* path) {
  // A folder that cannot be listed yields no names; the listing logs it.
  std::vector<std::string> names;
  tesk::getFileNames(path, names, kHeaderSuffix);

  for (StructInfo& entry : mFileStruct.structInfo) entry = StructInfo();
  mFileStruct.fileName.clear();
  mFileStruct.numStruct = 0;

  if (names.size() > static_cast<size_t>(kMaxHeaderFiles)) {
    CA_LOGE(kOutOfMaxFileNumFormat, static_cast<int>(names.size()));
    return SDK_OUT_OF_MEMORY_ERR;
  }

  ReadState state;
  for (const std::string& name : names) {
    // Plain concatenation: the folder path must end with "/".
    const std::string filePath = std::string(path) + name;
    FILE* file = std::fopen(filePath.c_str(), "r");
    if (file == nullptr) {
      CA_LOGE(kOpenFileFailedFormat, filePath.c_str());
      return SDK_FILE_OPEN_ERR;
    }
    mFileStruct.fileName = name;
    char buffer[kLineBufferSize];
    int status = SDK_SUCCESS;
    while (status == SDK_SUCCESS && std::fgets(buffer, sizeof(buffer), file) != nullptr) {
      status = readHeaderLine(buffer, state);
    }
    std::fclose(file);
    if (status != SDK_SUCCESS) return status;
  }
  return SDK_SUCCESS;
}

int CharacterAnalysis::readHeaderLine(const std::string& line, ReadState& state) {
  // The entry being filled exists only while the table has room; a full
  // table refuses the line that would start or extend a further definition.
  auto entryBeingFilled = [this]() -> StructInfo* {
    return mFileStruct.numStruct < kMaxStructDefinitions
               ? &mFileStruct.structInfo[mFileStruct.numStruct]
               : nullptr;
  };
  const auto refuseFullTable = [this]() {
    CA_LOGE_IN(kReadFunction, kOutOfMaxStructNumFormat, mFileStruct.numStruct);
    return SDK_OUT_OF_MEMORY_ERR;
  };

  if (state.inBody) {
    StructInfo* entry = entryBeingFilled();
    if (entry == nullptr) return refuseFullTable();
    const size_t close = line.find('}');
    if (close == std::string::npos) {
      entry->structLines.push_back(line);
      return SDK_SUCCESS;
    }
    const size_t semicolon = line.find(';');
    if (semicolon != std::string::npos) {
      // Signed: a ";" before the "}" (as in "int a; } S;") gives no names.
      const long between = static_cast<long>(semicolon) - static_cast<long>(close);
      if (between >= 3) takeTypedefNames(line.substr(close, semicolon - close), *entry);
      ++mFileStruct.numStruct;
    }
  }

  size_t keywordAt = 0;
  const Keyword* keyword = findKeyword(line, &keywordAt);
  StructInfo* entry = nullptr;
  if (keyword != nullptr) {
    entry = entryBeingFilled();
    if (entry == nullptr) return refuseFullTable();
    entry->numStructName = 0;
    entry->structType = keyword->structType;
  } else if (!state.awaitingBrace) {
    state.inBody = false;
    state.awaitingBrace = false;
    return SDK_SUCCESS;
  }

  const bool opensBody = line.find('{') != std::string::npos;
  state.inBody = opensBody;
  state.awaitingBrace = !opensBody;

  const size_t tagAt =
      keyword != nullptr ? keywordAt + std::char_traits<char>::length(keyword->text) : 0;
  if (keyword != nullptr && tagAt < line.size()) {
    const std::string tag = withoutDroppedCharacters(line.substr(tagAt));
    if (!tag.empty()) appendName(*entry, tag);
  } else {
    CA_LOGW_IN(kReadFunction, kDataBufferFormat, line.c_str());
  }
  return SDK_SUCCESS;
}

void CharacterAnalysis::takeTypedefNames(const std::string& text, StructInfo& entry) {
  std::vector<std::string> pieces;
  splitByDelimiters(text, pieces, ",");
  for (const std::string& piece : pieces) appendName(entry, withoutDroppedCharacters(piece));
}

int CharacterAnalysis::findStruct(std::string name, int& structIndex, int& nameIndex) {
  if (name.empty() || mFileStruct.numStruct <= 0) {
    CA_LOGE(kFindStructArgumentFormat, static_cast<unsigned long>(name.size()),
            mFileStruct.numStruct);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  structIndex = -1;
  nameIndex = -1;
  // Every definition is visited, so the last one carrying the name wins.
  for (int i = 0; i < mFileStruct.numStruct && i < kMaxStructDefinitions; ++i) {
    const StructInfo& entry = mFileStruct.structInfo[i];
    for (int k = 0; k < entry.numStructName && k < kMaxStructNames; ++k) {
      if (entry.structName[k] == name) {
        structIndex = i;
        nameIndex = k;
        break;
      }
    }
  }
  if (structIndex >= 0 && nameIndex >= 0) return SDK_SUCCESS;
  CA_LOGE(kNotFindStructFormat, name.c_str());
  return SDK_BAD_INDEX;
}
