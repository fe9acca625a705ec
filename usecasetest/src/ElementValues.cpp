// Elementary members: one element per member line with its type code, byte
// size, value buffer and first random value; new draws; enumerator values;
// the alignment record of the declaring definitions.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CharacterAnalysis.h"
#include "GeneratorLog.h"
#include "RandomValues.h"
#include "SdkStatus.h"

namespace {

// What a type word stands for, decided by the first fragment it contains.
enum class BaseKind {
  kPointer,
  kBool,
  kInt16,
  kInt8,
  kInt64,
  kInt32,
  kDouble,
  kFloat,
  kVoid,
  kString,
  // No fragment matched, so the word is a name that getDataValue looks up in the definition table.
  kOther
};

struct KindRule {
  const char* fragment;
  BaseKind kind;
};

// The order decides, since the first fragment found anywhere in the word wins. "*" leads, so
// "char*" is a pointer and not a character. The sized names stand before plain "int", which they
// all contain: "int64_t" matches "int64" first and gets 8 bytes, where an earlier "int" would give
// it 4.
constexpr KindRule kKindRules[] = {
    {"*", BaseKind::kPointer},   {"bool", BaseKind::kBool},     {"BOOL", BaseKind::kBool},
    {"short", BaseKind::kInt16}, {"int16", BaseKind::kInt16},   {"char", BaseKind::kInt8},
    {"int8", BaseKind::kInt8},   {"long", BaseKind::kInt64},    {"int64", BaseKind::kInt64},
    {"int", BaseKind::kInt32},   {"double", BaseKind::kDouble}, {"float", BaseKind::kFloat},
    {"void", BaseKind::kVoid},   {"string", BaseKind::kString},
};

BaseKind classifyTypeWord(const std::string& word) {
  for (const KindRule& rule : kKindRules) {
    if (word.find(rule.fragment) != std::string::npos) return rule.kind;
  }
  return BaseKind::kOther;
}

// Byte size the kind implies; an enumeration or unknown name counts 4.
int sizeOfKind(BaseKind kind) {
  switch (kind) {
    case BaseKind::kPointer:
    case BaseKind::kInt64:
    case BaseKind::kDouble:
      return 8;
    case BaseKind::kBool:
    case BaseKind::kInt8:
      return 1;
    case BaseKind::kInt16:
      return 2;
    case BaseKind::kVoid:
      return 0;
    case BaseKind::kString:
      return 24;
    // Covers kInt32, kFloat and kOther. For an enumeration the 4 bytes match the int32_t that both
    // getDataValue overloads copy into its buffer.
    default:
      return 4;
  }
}

// One integer width with its signed and unsigned type codes; getDataValue picks between the two
// from the qualifier word.
struct IntegerCodes {
  BaseKind kind;
  const char* unsignedMarker;  // besides "unsigned", in the qualifier word
  int signedCode;
  int unsignedCode;
  int size;
};

// The 64-bit width takes "uint16" as its second marker too.
constexpr IntegerCodes kIntegerCodes[] = {
    {BaseKind::kInt8, "uint8", kTypeInt8, kTypeUint8, 1},
    {BaseKind::kInt16, "uint16", kTypeInt16, kTypeUint16, 2},
    {BaseKind::kInt32, "uint32", kTypeInt32, kTypeUint32, 4},
    {BaseKind::kInt64, "uint16", kTypeInt64, kTypeUint64, 8},
};

const IntegerCodes* integerCodesOf(BaseKind kind) {
  for (const IntegerCodes& codes : kIntegerCodes) {
    if (codes.kind == kind) return &codes;
  }
  return nullptr;
}

bool contains(const std::string& text, const char* fragment) {
  return text.find(fragment) != std::string::npos;
}

// Position of the first fragment, npos when none.
size_t findFirst(const std::string& text, const char* fragment) { return text.find(fragment); }

std::vector<std::string> splitWords(const std::string& text, const char* delimiters) {
  std::vector<std::string> words;
  splitByDelimiters(text, words, delimiters);
  return words;
}

}  // namespace

// A line that cannot be read is logged and skipped while the rest go on, so a return of 9 can come
// with a partly filled list. The list may then be shorter than structLines, and an element's
// lineIndex, not its list position, leads back to its line. Clearing the list drops the pointers
// without freeing them, so elements it still owns must be released beforehand.
int CharacterAnalysis::getStructDataInfo(StructInfo& expansion, StructBaseDataList& out) {
  out.clear();
  int status = SDK_SUCCESS;
  for (size_t i = 0; i < expansion.structLines.size(); ++i) {
    NodeList* node = i < expansion.lineNodes.size() ? expansion.lineNodes[i] : nullptr;
    // Only the text before the first ";" is read, which drops a trailing comment: "int32_t width;
    // // pixels" leaves "int32_t width".
    const std::vector<std::string> pieces = splitWords(expansion.structLines[i], ";");
    if (pieces.empty() || node == nullptr) {
      CA_LOGE(kTokensSizeErrorFormat, static_cast<unsigned long>(pieces.size()));
      status = SDK_BAD_INDEX;
      continue;
    }
    const std::vector<std::string> words = splitWords(pieces[0], " ");
    if (words.size() < 2) {
      CA_LOGE(kTokenDataSizeErrorFormat, static_cast<unsigned long>(words.size()));
      status = SDK_BAD_INDEX;
      continue;
    }
    CA_LOGI(kElementStructFormat, node->structIndex, node->name.c_str());
    StructBaseDataInfo* element = buildElement(words);
    if (element == nullptr) {
      CA_LOGE(kMallocErrorLine);
      status = SDK_BAD_INDEX;
      continue;
    }
    out.push_back(element);
    // buildElement sees only the words, so the origin is filled in here. It must be set before
    // raiseMaxElemSize, which reads structIndex from the element.
    element->structIndex = node->structIndex;
    element->lineIndex = static_cast<int32_t>(i);
    raiseMaxElemSize(element, node);
  }
  return status;
}

// There is no expansion node here, so structIndex and lineIndex keep their default 0 and no
// definition's maxElemSize is raised. On success the list holds exactly one element, which the
// caller must see released; on failure it is empty.
int CharacterAnalysis::getStructDataInfo(std::string statement, StructBaseDataList& out) {
  out.clear();
  const std::vector<std::string> pieces = splitWords(statement, ";");
  if (pieces.empty()) {
    CA_LOGE(kTokensSizeErrorFormat, static_cast<unsigned long>(pieces.size()));
    return SDK_BAD_INDEX;
  }
  const std::vector<std::string> words = splitWords(pieces[0], " ");
  if (words.size() < 2) {
    CA_LOGE(kTokenDataSizeErrorFormat, static_cast<unsigned long>(words.size()));
    return SDK_BAD_INDEX;
  }
  StructBaseDataInfo* element = buildElement(words);
  if (element == nullptr) {
    CA_LOGE(kMallocErrorLine);
    return SDK_BAD_INDEX;
  }
  out.push_back(element);
  return SDK_SUCCESS;
}

// A registered element for the declaration words: a pointer when the name
// word holds "*", otherwise typed and valued by getDataValue.
StructBaseDataInfo* CharacterAnalysis::buildElement(const std::vector<std::string>& words) {
  StructBaseDataInfo* element = new (std::nothrow) StructBaseDataInfo();
  if (element == nullptr) return nullptr;
  // Pairs with the unregisterTraced call that release() makes just before it deletes the element.
  character_analysis::registerTraced(element, sizeof(StructBaseDataInfo), CA_TRACE_SITE);
  const std::string& nameWord = words.back();
  // Catches "char *name", where the star sticks to the name. In "char* name" and "char * name" the
  // star is in the word before the name, and getDataValue finds it there. The stored name keeps
  // its star.
  if (contains(nameWord, "*")) {
    element->type = kTypePointer;
    element->typeSize = 8;
  } else {
    getDataValue(words, element);
  }
  element->name = nameWord;
  return element;
}

// Raises the maxElemSize of the element's definition and of every definition
// enclosing it on the node's path.
void CharacterAnalysis::raiseMaxElemSize(const StructBaseDataInfo* element, const NodeList* node) {
  // A string takes 24 bytes but aligns to 8; other members align to their own size. A void member
  // or an unknown type has size 0 and so raises nothing.
  const int alignment = element->type == kTypeString ? 8 : element->typeSize;
  auto raise = [this, alignment](int structIndex) {
    // Skips the root node, whose structIndex is -1.
    if (structIndex < 0 || structIndex >= kMaxStructDefinitions) return;
    StructInfo& definition = mFileStruct.structInfo[structIndex];
    if (definition.maxElemSize < alignment) definition.maxElemSize = alignment;
  };
  raise(element->structIndex);
  // A nested member also sets the alignment of what surrounds it: if A holds an int32_t and a
  // nested B with a double, the double raises both B and A to 8. A continuation node repeats its
  // parent's definition, which is harmless because the value is only ever raised.
  for (const NodeList* ancestor = node->parent; ancestor != nullptr; ancestor = ancestor->parent) {
    raise(ancestor->structIndex);
  }
}

// The type word is the last but one, and the name is the last. Type, size and value stay at their
// defaults (0, 0, null) when the type is not found, and pointers, strings and void members get a
// code but no buffer.
void CharacterAnalysis::getDataValue(std::vector<std::string> words, StructBaseDataInfo* element) {
  if (words.size() < 2 || element == nullptr) {
    CA_LOGE(kDataWordsErrorFormat, static_cast<unsigned long>(words.size()),
            static_cast<void*>(element));
    return;
  }
  double ratio = 0.0;
  // Drawn before the kind is known, so pointers, strings and unknown types use up a draw as well.
  getRandomRatio(&ratio);
  const size_t count = words.size();
  const std::string& typeWord = words[count - 2];
  const BaseKind kind = classifyTypeWord(typeWord);
  switch (kind) {
    case BaseKind::kPointer:
    case BaseKind::kVoid:
      element->type = kTypePointer;
      element->typeSize = sizeOfKind(kind);
      return;
    case BaseKind::kString:
      element->type = kTypeString;
      element->typeSize = sizeOfKind(kind);
      return;
    case BaseKind::kOther: {
      int structIndex = -1;
      int nameIndex = -1;
      if (findStruct(typeWord, structIndex, nameIndex) != SDK_SUCCESS) {
        CA_LOGE(kTypeNotFoundFormat, typeWord.c_str());
        return;
      }
      // Code and table index are tied together: a definition at index 3 gives code 15 + 3 = 18,
      // and the redraw overload subtracts the base again to find the enumerators. The buffer must
      // exist before the value is copied below.
      if (!allocateValue(element, kTypeEnumBase + structIndex, 4)) return;
      StructInfo& definition = mFileStruct.structInfo[structIndex];
      const int line =
          character_analysis::enumLineIndex(ratio, static_cast<int>(definition.structLines.size()));
      const int32_t value = getEnumValue(definition, line);
      std::memcpy(element->value, &value, sizeof(value));
      return;
    }
    case BaseKind::kBool:
      if (allocateValue(element, kTypeBool, 1)) {
        character_analysis::writeRangeValue(kTypeBool, ratio, mMinValue, mMaxValue, element->value);
      }
      return;
    case BaseKind::kDouble:
    case BaseKind::kFloat: {
      const int type = kind == BaseKind::kDouble ? kTypeDouble : kTypeFloat;
      if (allocateValue(element, type, sizeOfKind(kind))) {
        character_analysis::writeRangeValue(type, ratio, mMinValue, mMaxValue, element->value);
      }
      return;
    }
    default:
      break;
  }
  // Only the four integer widths get this far; the switch has returned for the other kinds.
  const IntegerCodes* codes = integerCodesOf(kind);
  if (codes == nullptr) return;
  // Only a qualifier word before the type word makes the integer unsigned.
  const bool isUnsigned = count >= 3 && (contains(words[count - 3], "unsigned") ||
                                         contains(words[count - 3], codes->unsignedMarker));
  // "unsigned short a" has three words with "unsigned" before the type word, so it gets code 4 and
  // 2 bytes; "short a" has no qualifier and gets code 3.
  const int type = isUnsigned ? codes->unsignedCode : codes->signedCode;
  if (allocateValue(element, type, codes->size)) {
    character_analysis::writeRangeValue(type, ratio, mMinValue, mMaxValue, element->value);
  }
}

// Gives the element its code, size and a zeroed, registered buffer. A buffer
// that cannot be had leaves the element without a value and of code 0; its
// size still holds its place in the layout.
bool CharacterAnalysis::allocateValue(StructBaseDataInfo* element, int type, int size) {
  element->typeSize = size;
  unsigned char* buffer = new (std::nothrow) unsigned char[size]();
  if (buffer == nullptr) {
    CA_LOGE_IN("getDataValue", kMallocErrorLine);
    return false;
  }
  character_analysis::registerTraced(buffer, static_cast<unsigned long>(size), CA_TRACE_SITE);
  // Set only once the buffer exists, because releaseVoidPoint decides from the code whether there
  // is a buffer to free. An element thus has a value only together with a code that owns one.
  element->type = type;
  element->value = buffer;
  return true;
}

// Overwrites in place and allocates nothing. The type must be the code the buffer was allocated
// for, since it alone determines how many bytes are written.
void CharacterAnalysis::getDataValue(void* value, int& type) {
  if (value == nullptr) {
    CA_LOGE(kNullValueFormat, value);
    return;
  }
  double ratio = 0.0;
  getRandomRatio(&ratio);
  if (character_analysis::isRangeValueType(type)) {
    character_analysis::writeRangeValue(type, ratio, mMinValue, mMaxValue, value);
    return;
  }
  // The code must point at a completed definition: 18 means index 3 and needs numStruct of at
  // least 4. Any code that passes neither test is logged and the buffer keeps its old content.
  if (type >= kTypeEnumBase && type - kTypeEnumBase < mFileStruct.numStruct &&
      type - kTypeEnumBase < kMaxStructDefinitions) {
    StructInfo& definition = mFileStruct.structInfo[type - kTypeEnumBase];
    const int line =
        character_analysis::enumLineIndex(ratio, static_cast<int>(definition.structLines.size()));
    CA_LOGI(kEnumIndexFormat, line);
    const int32_t drawn = getEnumValue(definition, line);
    std::memcpy(value, &drawn, sizeof(drawn));
    return;
  }
  CA_LOGE(kTypeCodeFormat, type);
}

// Works from the text alone, without a table lookup or a random draw: "unsigned short a" is judged
// by "short" and gives 2. Fewer than two words give 0.
int CharacterAnalysis::getDataValueSize(std::vector<std::string> words) {
  if (words.size() < 2) {
    CA_LOGE(kSizeWordsErrorFormat, static_cast<unsigned long>(words.size()));
    return 0;
  }
  return sizeOfKind(classifyTypeWord(words[words.size() - 2]));
}

// An index outside the body, as with an empty definition, is logged and returned unchanged. For
// the lines "A = 5,", "B,", "C," and index 2, the search passes B, finds 5 at index 0 and returns
// 5 + 2 = 7.
int CharacterAnalysis::getEnumValue(StructInfo& definition, int lineIndex) {
  const int lineCount = static_cast<int>(definition.structLines.size());
  if (lineIndex < 0 || lineIndex >= lineCount) {
    CA_LOGE(kEnumIndexOutOfRangeFormat, lineIndex, lineCount);
    return lineIndex;
  }
  int value = lineIndex;
  if (getEnumLineValue(definition.structLines[lineIndex], value) == 0) return value;
  // The nearest earlier explicit value, counted on by one per line.
  for (int j = lineIndex - 1; j >= 0; --j) {
    int earlier = j;
    if (getEnumLineValue(definition.structLines[j], earlier) != 0) continue;
    CA_LOGI(kLatestEnumValueFormat, earlier, j);
    // Added in 64 bits so that counting on from the largest int does not overflow: one line after
    // 2147483647 the result wraps to -2147483648.
    const int64_t counted = static_cast<int64_t>(earlier) + (lineIndex - j);
    return static_cast<int>(static_cast<uint32_t>(counted));
  }
  // No explicit value up to this line, so the count runs from 0 at the first line and the index
  // itself is the value.
  return lineIndex;
}

// The return value only tells whether the line has a "="; without one, value is left untouched,
// and getEnumValue then searches the earlier lines.
int CharacterAnalysis::getEnumLineValue(std::string line, int& value) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return 0xffff;
  // The end marks are tried in turn, and a later one counts only if the earlier ones are absent.
  // "B = 3, // three" is cut at the comma, while a last enumerator without a comma is cut at its
  // comment, its carriage return or the end of the line.
  size_t end = findFirst(line, ",");
  if (end == std::string::npos) end = findFirst(line, "//");
  if (end == std::string::npos) end = findFirst(line, "/*");
  if (end == std::string::npos) end = findFirst(line, "\r");
  if (end == std::string::npos) end = line.size();
  // A "," before the "=" leaves no value text.
  const size_t start = equals + 1;
  // Without the comparison, end - start could wrap to a huge unsigned count and substr would take
  // the rest of the line. Empty text parses as 0.
  const std::string text = end > start ? line.substr(start, end - start) : std::string();
  // As atoi reads it, with the out-of-range case defined: strtol saturates
  // and the int keeps the low 32 bits.
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  // With a 64-bit long, "= 4294967295" parses in full and is stored as -1.
  value = static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long>(parsed)));
  return 0;
}
