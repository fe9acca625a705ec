// The header reader's definition table: the names it takes from keyword and
// closing lines, the file and definition caps, the folder path as given, the
// name lookup, and the two string helpers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CharacterAnalysis.h"
#include "CharacterAnalysisTexts.h"
#include "LogTexts.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"
#include "usecasetest/GeneratorTestSupport.h"

namespace {

using namespace usecase_test;
using Names = std::vector<std::vector<std::string>>;

// One header text with the table it must give. The outer list holds one element per completed
// definition, the inner one that definition's names in order, so {{}} means one entry without a
// name, not an empty table.
struct NameCase {
  const char* label;
  const char* header;
  Names names;
};

// Two rows pin one boundary from both sides: "}A;" has a single character between } and ; and
// yields no name, while "} A;" has two and yields A. The limit of five includes the tag, so T with
// A to F stops at D. In the nested case "} inner;" completes the entry begun by Outer, and the
// last "};" adds no second entry.
const NameCase kNameCases[] = {
    {"typedef of an anonymous struct", "typedef struct {\n  int x;\n} Point;\n", {{"Point"}}},
    {"tag only, nothing between } and ;", "struct Pair {\n  int a;\n};\n", {{"Pair"}}},
    {"one character between } and ; is no name", "typedef struct {\n  int x;\n}A;\n", {{}}},
    {"a blank and a name", "typedef struct {\n  int x;\n} A;\n", {{"A"}}},
    {"tag and two typedef names",
     "typedef enum Color_e {\n  RED,\n} Color, PColor;\n",
     {{"Color_e", "Color", "PColor"}}},
    {"at most five names",
     "typedef struct T {\n  int x;\n} A, B, C, D, E, F;\n",
     {{"T", "A", "B", "C", "D"}}},
    {"an asterisk stays in the name",
     "typedef struct Node {\n  int v;\n} Node, *PNode;\n",
     {{"Node", "Node", "*PNode"}}},
    {"brace on the next line", "struct Late\n{\n  int x;\n};\n", {{"Late"}}},
    {"a tab after the keyword stays in the name",
     "struct\tTabbed {\n  int x;\n};\n",
     {{"\tTabbed"}}},
    {"a one-line definition takes the rest of the line as its tag",
     "struct A { int x; };\n  int y;\n};\n",
     {{"Aintx"}}},
    {"a ; before the } gives no name", "struct Tail {\n  int a; } S;\n", {{"Tail"}}},
    {"a closing line without ; completes nothing",
     "struct First {\n  int a;\n}\n;\nstruct Second {\n  int b;\n};\n",
     {{"Second"}}},
    {"a forward typedef is reset by the definition",
     "typedef struct tagNode Node;\nstruct tagNode {\n  int v;\n};\n",
     {{"tagNode"}}},
    {"a name holding the keyword starts a new entry",
     "typedef struct {\n  int a;\n} my_struct_t;\nstruct Next {\n  int b;\n};\n",
     {{"my_struct_t"}, {"Next"}}},
    {"an inline definition ends the outer one",
     "struct Outer {\n  int a;\n  struct {\n    int b;\n  } inner;\n  int c;\n};\n",
     {{"Outer", "inner"}}},
    {"a keyword in a comment waits for the next brace",
     "// a union of things\nint plain;\ntypedef struct {\n  int a;\n} Thing;\n",
     {{"Thing"}}},
};

// GoogleTest finds this overload through the namespace of NameCase, so it must stay in the same
// one. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class NameTable : public ::testing::TestWithParam<NameCase> {};

// The nested lists are compared whole, so an additional, missing or reordered entry fails just as
// a wrong name does.
TEST_P(NameTable, TakesTheNamesOfEveryCompletedDefinition) {
  const NameCase& c = GetParam();
  LoadedGenerator loaded(c.header);
  EXPECT_EQ(tableNames(loaded.generator), c.names) << c.label;
}

// Each row becomes a test whose name ends in the row's index, counted from 0, so a row inserted in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Headers, NameTable, ::testing::ValuesIn(kNameCases));

// The struct has CRLF line ends and the other two definitions plain LF, so a closing line must be
// recognised with either. Keyword and closing lines are not part of the stored body.
TEST(HeaderReader, KeepsKindsAndRawBodyLines) {
  LoadedGenerator loaded(
      "typedef struct {\r\n"
      "    int x;  // the x\r\n"
      "\r\n"
      "} Point;\r\n"
      "enum Mode {\n"
      "  A = 1,\n"
      "};\n"
      "union Any {\n"
      "  int i;\n"
      "};\n");
  const FileStruct& table = loaded.generator.mFileStruct;
  // Entries 0 to 2 are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(table.numStruct, 3);
  EXPECT_EQ(table.fileName, "types.h");
  EXPECT_EQ(table.structInfo[0].structType, kStructTypeStruct);
  EXPECT_EQ(table.structInfo[1].structType, kStructTypeEnum);
  EXPECT_EQ(table.structInfo[2].structType, kStructTypeUnion);
  // Indentation, comments, blank lines and line ends are kept as read.
  EXPECT_EQ(table.structInfo[0].structLines,
            (std::vector<std::string>{"    int x;  // the x\r\n", "\r\n"}));
  // Reading leaves this size at 0; updateParentInfo is one step that fills it in later.
  EXPECT_EQ(table.structInfo[0].maxElemSize, 0);
}

// The bare } does not complete the entry. The next keyword line replaces the name First by Second
// but keeps the lines gathered so far, so the single entry holds both bodies, without the } and
// the lone ; between them.
TEST(HeaderReader, AClosingLineWithoutSemicolonLeavesItsBodyToTheNextDefinition) {
  LoadedGenerator loaded("struct First {\n  int a;\n}\n;\nstruct Second {\n  int b;\n};\n");
  ASSERT_EQ(loaded.generator.mFileStruct.numStruct, 1);
  EXPECT_EQ(loaded.generator.mFileStruct.structInfo[0].structLines,
            (std::vector<std::string>{"  int a;\n", "  int b;\n"}));
}

TEST(HeaderReader, ALineLongerThanTheBufferArrivesInPieces) {
  // The line is 11 characters of code, 1500 of comment and a line end, 1512 in all. It arrives as
  // 999 and then 513 characters, and "int b;" makes the third stored piece.
  const std::string longComment(1500, 'x');
  LoadedGenerator loaded("struct Long {\n  int a; //" + longComment + "\n  int b;\n};\n");
  const StructInfo& entry = loaded.generator.mFileStruct.structInfo[0];
  ASSERT_EQ(entry.structLines.size(), 3u);
  EXPECT_EQ(entry.structLines[0].size(), 999u);
  EXPECT_EQ(entry.structLines[0] + entry.structLines[1], "  int a; //" + longComment + "\n");
}

TEST(HeaderReader, WarnsForEveryLineWhileTheBraceIsAwaited) {
  // The capture has to exist before the generator is loaded, because the header is read while
  // LoadedGenerator is constructed.
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  LoadedGenerator loaded("struct Late\n\n{\n  int x;\n};\n");
  EXPECT_EQ(log.count(formatText(kDataBufferFormat, "\n")), 1u) << log.all();
  EXPECT_EQ(log.count(formatText(kDataBufferFormat, "{\n")), 1u) << log.all();
  EXPECT_EQ(tableNames(loaded.generator), (Names{{"Late"}}));
}

// The index goes into the tag, so every generated definition has its own name and can be looked up
// by it.
std::string oneStructHeader(int index) {
  return "struct S" + std::to_string(index) + " {\n  int v;\n};\n";
}

TEST(HeaderReader, ReadsTenFilesAndRefusesElevenWithAnEmptyTable) {
  for (const int files : {10, 11}) {
    SCOPED_TRACE(files);
    HeaderFolder folder;
    for (int i = 0; i < files; ++i)
      folder.write("f" + std::to_string(i) + ".h", oneStructHeader(i));
    // With ten headers this is the eleventh file in the folder, and the read must still succeed:
    // only headers count towards the limit.
    folder.write("notes.txt", oneStructHeader(99));  // not a header
    CharacterAnalysis generator;
    MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
    const int status = generator.initStructInfo(folder.path().c_str());
    if (files == 10) {
      EXPECT_EQ(status, SDK_SUCCESS);
      EXPECT_EQ(generator.mFileStruct.numStruct, 10);
    } else {
      EXPECT_EQ(status, SDK_OUT_OF_MEMORY_ERR);
      // The refusal comes before any definition is stored, unlike the limit on definitions, which
      // keeps what was read up to it.
      EXPECT_EQ(generator.mFileStruct.numStruct, 0);
      EXPECT_TRUE(log.contains(formatText(kOutOfMaxFileNumFormat, 11))) << log.all();
    }
  }
}

TEST(HeaderReader, RereadingStartsFromAnEmptyTable) {
  HeaderFolder folder({{"a.h", oneStructHeader(1) + oneStructHeader(2)}});
  CharacterAnalysis generator;
  ASSERT_EQ(generator.initStructInfo(folder.path().c_str()), SDK_SUCCESS);
  // Plants a leftover value, so that the 0 checked at the end proves a reset. If the second read
  // appended instead, the names would come out as S1, S2, S1, S2.
  generator.mFileStruct.structInfo[0].maxElemSize = 8;
  ASSERT_EQ(generator.initStructInfo(folder.path().c_str()), SDK_SUCCESS);
  EXPECT_EQ(tableNames(generator), (Names{{"S1"}, {"S2"}}));
  EXPECT_EQ(generator.mFileStruct.structInfo[0].maxElemSize, 0);
}

// Folder and file name are joined as they stand: a folder "dir" and "a.h" become "dira.h". The
// header is still found in the folder, and only opening the joined path fails.
TEST(HeaderReader, AFolderWithoutTrailingSlashNamesNoFile) {
  HeaderFolder folder({{"a.h", oneStructHeader(1)}});
  CharacterAnalysis generator;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(generator.initStructInfo(folder.pathWithoutSlash().c_str()), SDK_FILE_OPEN_ERR);
  const std::string joined = folder.pathWithoutSlash() + "a.h";
  ASSERT_TRUE(log.contains(formatText(kOpenFileFailedFormat, joined.c_str()))) << log.all();
  vrel_test::LogLine line;
  const std::vector<std::string> lines = log.lines();
  // The open failure must be the last line logged, as its level, source file and function are
  // taken from that line.
  ASSERT_TRUE(vrel_test::readLogLine(lines.back(), kOpenFileFailedFormat, &line)) << lines.back();
  EXPECT_EQ(line.level, tesk::kLogLevelError);
  EXPECT_EQ(line.file, kCharacterAnalysisSourceName);
  EXPECT_EQ(line.function, "initStructInfo");
}

// Success alone does not mean that anything was read. A missing folder shows only in numStruct
// being 0, and then in getStructInfo refusing every name with an argument error.
TEST(HeaderReader, AMissingFolderGivesAnEmptyTableThatNoExpansionAccepts) {
  HeaderFolder folder;
  CharacterAnalysis generator;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  const std::string missing = folder.path() + "nope/";
  EXPECT_EQ(generator.initStructInfo(missing.c_str()), SDK_SUCCESS);
  EXPECT_EQ(generator.mFileStruct.numStruct, 0);
  EXPECT_EQ(generator.getStructInfo("S1"), SDK_INPUT_ARGUMENT_ERR);
}

// All 101 definitions sit in one file, so the limit on files plays no part. They run from S0 to
// S100, and S100 is the one refused.
TEST(HeaderReader, TheHundredAndFirstDefinitionIsRefused) {
  std::string header;
  for (int i = 0; i < 101; ++i) header += oneStructHeader(i);
  HeaderFolder folder({{"many.h", header}});
  CharacterAnalysis generator;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(generator.initStructInfo(folder.path().c_str()), SDK_OUT_OF_MEMORY_ERR);
  EXPECT_EQ(generator.mFileStruct.numStruct, kMaxStructDefinitions);
  EXPECT_TRUE(log.contains(formatText(kOutOfMaxStructNumFormat, 100))) << log.all();
  // The hundred definitions read stay usable.
  int structIndex = -1;
  int nameIndex = -1;
  EXPECT_EQ(generator.findStruct("S99", structIndex, nameIndex), SDK_SUCCESS);
  EXPECT_EQ(structIndex, 99);
}

// Name positions count the tag as 0. Shared is name 1 of entry 0 (A, Shared) and name 2 of entry 1
// (B, Other, Shared), so the result is the pair 1 and 2.
TEST(FindStruct, TheLastDefinitionCarryingTheNameWins) {
  LoadedGenerator loaded(
      "typedef struct A {\n  int a;\n} Shared;\n"
      "typedef struct B {\n  int b;\n} Other, Shared;\n");
  int structIndex = -1;
  int nameIndex = -1;
  EXPECT_EQ(loaded.generator.findStruct("Shared", structIndex, nameIndex), SDK_SUCCESS);
  EXPECT_EQ(structIndex, 1);
  EXPECT_EQ(nameIndex, 2);
  EXPECT_EQ(loaded.generator.findStruct("A", structIndex, nameIndex), SDK_SUCCESS);
  EXPECT_EQ(structIndex, 0);
  EXPECT_EQ(nameIndex, 0);
}

TEST(FindStruct, RefusesEmptyNamesEmptyTablesAndUnknownNames) {
  LoadedGenerator loaded("struct Known {\n  int a;\n};\n");
  CharacterAnalysis empty;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  // 7 is neither a valid index here nor the -1 of a failed search, so it tells whether the outputs
  // were written.
  int structIndex = 7;
  int nameIndex = 7;
  EXPECT_EQ(loaded.generator.findStruct("", structIndex, nameIndex), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(empty.findStruct("Known", structIndex, nameIndex), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(structIndex, 7);  // untouched
  // The message gives the length of the name and then the number of definitions: 0 and 1 for the
  // empty name, 5 and 0 for "Known" in the empty table.
  EXPECT_TRUE(log.contains(formatText(kFindStructArgumentFormat, 0ul, 1))) << log.all();
  EXPECT_TRUE(log.contains(formatText(kFindStructArgumentFormat, 5ul, 0))) << log.all();

  EXPECT_EQ(loaded.generator.findStruct("Unknown", structIndex, nameIndex), SDK_BAD_INDEX);
  // A search that ran and found nothing sets both outputs to -1, whereas a refused argument leaves
  // them alone.
  EXPECT_EQ(structIndex, -1);
  EXPECT_EQ(nameIndex, -1);
  EXPECT_TRUE(log.contains(formatText(kNotFindStructFormat, "Unknown"))) << log.all();
  // Names compare whole: a prefix is no match.
  EXPECT_EQ(loaded.generator.findStruct("Know", structIndex, nameIndex), SDK_BAD_INDEX);
}

struct SplitCase {
  std::string text;
  std::string delimiters;
  std::vector<std::string> pieces;
};

// Each character of the delimiter text separates on its own, and characters not listed stay in the
// pieces: "} A, B;" cut at , and ; gives "} A" and " B" with its blank. An empty delimiter text
// cuts nothing.
TEST(TextHelpers, SplitKeepsOnlyNonEmptyRunsAndAppends) {
  const SplitCase cases[] = {
      {"a,,b,", ",", {"kept", "a", "b"}},
      {",,,", ",", {"kept"}},
      {"", ",", {"kept"}},
      {"whole text", "", {"kept", "whole text"}},
      {"  unsigned\tint  count;\n", " ", {"kept", "unsigned\tint", "count;\n"}},
      {"} A, B;", ",;", {"kept", "} A", " B"}},
  };
  for (const SplitCase& c : cases) {
    // The element already present shows that the helper adds to the vector instead of clearing it,
    // so callers wanting only new pieces must pass an empty one.
    std::vector<std::string> pieces = {"kept"};
    splitByDelimiters(c.text, pieces, c.delimiters);
    EXPECT_EQ(pieces, c.pieces) << "[" << c.text << "]";
  }
}

TEST(TextHelpers, FindSubStringGivesTheFirstPosition) {
  const struct {
    const char* text;
    const char* pattern;
    bool found;
    int position;
  } cases[] = {
      {"a struct b struct", "struct", true, 2},
      {"abc", "x", false, -1},
      {"abc", "", true, 0},
      {"", "a", false, -1},
  };
  for (const auto& c : cases) {
    // Starting at 99 shows that the position is written on a miss too, where it becomes -1. An
    // empty pattern is found at 0, even though nothing was searched for.
    int position = 99;
    EXPECT_EQ(findSubString(c.text, c.pattern, position), c.found) << c.text;
    EXPECT_EQ(position, c.position) << c.text;
  }
}

}  // namespace
