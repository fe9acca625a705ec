// The struct-definition test-data generator for test programs: it reads the
// struct, enum and union definitions of a folder of C headers line by line,
// expands a named structure into its elementary members, lays them out with
// natural alignment, gives each a random value of its type and copies the
// values into a caller's instance of the structure.
//
// Call order: initStructInfo, optionally setMaxMin, one expansion
// (getStructInfo, or checkUnionType then getUnionInfo), any number of
// getDataInfo and copyDataInfoToStruct / getElementValue calls, release; then
// the next expansion or destruction. Every operation that can fail returns a
// status code of SdkStatus and logs before a failing return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NodeList;

// Capacities of the definition table.
constexpr int kMaxHeaderFiles = 10;
constexpr int kMaxStructDefinitions = 100;
constexpr int kMaxStructNames = 5;

// Kinds of a definition (StructInfo::structType).
constexpr int kStructTypeEnum = 0;
constexpr int kStructTypeStruct = 1;
constexpr int kStructTypeUnion = 2;

// Type codes of an elementary member (StructBaseDataInfo::type). An
// enumeration defined at table index k has the code kTypeEnumBase + k.
enum StructBaseDataType : int32_t {
  kTypeUnknown = 0,
  kTypeInt8 = 1,
  kTypeUint8 = 2,
  kTypeInt16 = 3,
  kTypeUint16 = 4,
  kTypeInt32 = 5,
  kTypeUint32 = 6,
  kTypeInt64 = 7,
  kTypeUint64 = 8,
  kTypeFloat = 9,
  kTypeDouble = 10,
  kTypeString = 11,
  kTypePointer = 12,  // also a void member, of size 0
  kTypeBool = 14,
  kTypeEnumBase = 15,
};

// One definition read from a header, or (as CharacterAnalysis::mStructInfo)
// the flattened member lines of an expansion.
struct StructInfo {
  int32_t numStructName = 0;  // names held in structName
  int32_t structType = 0;     // kStructTypeEnum, kStructTypeStruct or kStructTypeUnion
  // The tag after the keyword, then the typedef names of the closing line.
  std::string structName[kMaxStructNames];
  // Body lines exactly as read; in an expansion, the elementary member lines.
  std::vector<std::string> structLines;
  // Expansion only: the node that recorded each line (owns nothing).
  std::vector<NodeList*> lineNodes;
  // Largest member alignment of the definition, nested members included.
  int32_t maxElemSize = 0;
};

// The definition table.
struct FileStruct {
  std::string fileName;  // the header being read; afterwards the last one read
  StructInfo structInfo[kMaxStructDefinitions];
  int32_t numStruct = 0;  // completed definitions; structInfo[numStruct] is being filled
};

// One node of an expansion tree: a scan over the body lines of one definition.
struct NodeList {
  int32_t structIndex = -1;      // definition scanned; -1 for the root
  int32_t structNameIndex = -1;  // name by which it was reached
  int32_t lineIndex = -1;        // first body line scanned
  bool finished = false;
  std::string name;                // "root", the requested name or the member's type word
  std::vector<std::string> lines;  // elementary member lines recorded by this node
  NodeList* child = nullptr;       // the nested definition met in this node's lines
  NodeList* next = nullptr;        // the same definition after the nested member
  NodeList* parent = nullptr;      // the node that made this one
};

// One elementary member of an expansion.
struct StructBaseDataInfo {
  int32_t type = 0;       // StructBaseDataType
  std::string name;       // the declaration's last word
  void* value = nullptr;  // typeSize bytes; null for unknown, string, pointer and void
  int32_t typeSize = 0;
  int32_t offset = 0;       // in the laid-out structure
  int32_t structIndex = 0;  // table index of the declaring definition
  int32_t lineIndex = 0;    // index of the declaring line in the expansion
};

using StructBaseDataList = std::vector<StructBaseDataInfo*>;

// Sets position to the first occurrence of pattern in text (-1 when none) and
// tells whether there is one. An empty pattern is found at 0.
bool findSubString(const std::string& text, const std::string& pattern, int& position);

// Appends every maximal run of text free of the delimiter characters; an
// empty delimiter set appends the whole text as one piece.
void splitByDelimiters(const std::string& text, std::vector<std::string>& pieces,
                       const std::string& delimiters);

class CharacterAnalysis {
 public:
  CharacterAnalysis();
  // Releases an expansion still held.
  virtual ~CharacterAnalysis();
  CharacterAnalysis(const CharacterAnalysis&) = delete;
  CharacterAnalysis& operator=(const CharacterAnalysis&) = delete;

  // ---- header reader and definition table ----
  // Reads the ".h" files of the folder; the path is joined to each file name
  // as it is, so it must end with "/". 0, 257 (a file that cannot be opened)
  // or 1041 (more than 10 files, or more than 100 definitions).
  int initStructInfo(const char* path);
  // The range of random values; applies to every later draw.
  void setMaxMin(int64_t max, int64_t min);
  // The last definition carrying the name. 0, 9 (unknown) or 770 (empty name
  // or empty table, out-parameters untouched).
  int findStruct(std::string name, int& structIndex, int& nameIndex);

  // ---- structure expansion ----
  // Expands the name into mStructInfo and mDataInfo; an earlier expansion is
  // released first. 0, 9, 770, 775 (a definition containing itself) or 1039.
  int getStructInfo(std::string name);
  int structElementaryUnit(StructInfo& result, std::string name);
  // The line is a comment, blank or one-word line; for a block comment the
  // index moves to the line that closes it.
  bool isAnnotatingCode(StructInfo& definition, int& lineIndex);
  // The member is elementary (base type, pointer, enumeration); otherwise a
  // nested struct or union member (indexes set) or an unknown type (-1).
  bool isSpreadAnalytic(std::string& line, std::string& typeName, int& structIndex, int& nameIndex);
  // Logs the node names below node, child links first.
  void tranversalNode(NodeList* node);

  // ---- elementary members and random values ----
  // One element per flattened line; 0, or 9 when a line could not be read.
  int getStructDataInfo(StructInfo& expansion, StructBaseDataList& out);
  // The single element of one declaration statement; 0 or 9.
  int getStructDataInfo(std::string statement, StructBaseDataList& out);
  // Type, size, value buffer and first value of a new element.
  void getDataValue(std::vector<std::string> words, StructBaseDataInfo* element);
  // A new value into an existing buffer.
  void getDataValue(void* value, int& type);
  // The byte size the type word alone implies.
  int getDataValueSize(std::vector<std::string> words);
  int getEnumValue(StructInfo& definition, int lineIndex);
  // 0 when the line holds "=" (value read), else 0xffff.
  int getEnumLineValue(std::string line, int& value);

  // ---- natural layout ----
  int calElementOffset(StructInfo& expansion, StructBaseDataList& elements);
  int getOffset(int offset, int size, int type);
  int getPreStructSize(StructBaseDataList& elements, int index, int& start);
  int getCurrentStructSize(int structIndex, StructBaseDataList& elements);
  bool checkFatherNode(NodeList* node, int structIndex);
  int updateParentInfo(NodeList* node, int size);

  // ---- value output ----
  // New values for every element; the generator's own list.
  StructBaseDataList& getDataInfo();
  int getDataInfo(StructBaseDataList& out);
  int getElementValue(void* out, std::string name, int length, StructBaseDataList elements);
  int copyDataInfoToStruct(void* buffer, StructBaseDataList elements);

  // ---- unions ----
  bool checkUnionType(std::string name, int& structIndex, int& nameIndex);
  // Expands the union's largest member; an earlier expansion is released
  // first. 0, 770, 1042 (no usable member) or the expansion's status.
  int getUnionInfo(int structIndex, int nameIndex);
  int getStatementDataInfoSize(std::string statement);

  // ---- release ----
  // Frees the expansion tree, the elements and their value buffers; always 0.
  int release();
  void releaseVoidPoint(void* value, int& type);

  FileStruct mFileStruct;
  NodeList* mRootNode = nullptr;
  StructInfo mStructInfo;
  StructBaseDataList mDataInfo;
  int64_t mMaxValue = 99999;
  int64_t mMinValue = 0;
  int32_t mStructIndex = -1;

 private:
  struct ReadState;
  int readHeaderLine(const std::string& line, ReadState& state);
  void takeTypedefNames(const std::string& text, StructInfo& entry);
  int scanNode(StructInfo& result, NodeList* node, NodeList** descendTo);
  int addNestedMember(NodeList* node, int lineIndex, int lineCount, int structIndex, int nameIndex,
                      const std::string& typeName, NodeList** descendTo);
  NodeList* makeNode(int structIndex, int nameIndex, int lineIndex, const std::string& name,
                     NodeList* parent);
  void deleteNode(NodeList* node);
  void abandonExpansion(StructInfo& result);
  StructBaseDataInfo* buildElement(const std::vector<std::string>& words);
  bool allocateValue(StructBaseDataInfo* element, int type, int size);
  void raiseMaxElemSize(const StructBaseDataInfo* element, const NodeList* node);
  int maxElemSizeOf(int structIndex) const;
  NodeList* nodeOfElement(const StructInfo& expansion, const StructBaseDataInfo* element) const;
};
