// Structure expansion: the flattened member lines of nested, three-level and
// repeated definitions, what ends or skips a member line, definitions that
// contain themselves, and one expansion at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "CharacterAnalysis.h"
#include "CharacterAnalysisTexts.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"
#include "usecasetest/GeneratorTestSupport.h"

namespace {

using namespace usecase_test;

// Expands definitions into flat member lists and checks the node tree behind them. getStructInfo
// looks a name up in the loaded table, walks its body and descends into nested structures,
// recording for each flattened line the node that produced it. A node holds the lines read before
// a nested member, its child holds the nested definition, and its `next` resumes the body after
// that member. One generator keeps one expansion: a successful call replaces the previous one and
// release frees it, which the tests confirm by comparing allocator totals. The line classifiers
// that steer the walk are also tested directly.
const char kDefinitions[] =
    "struct Inner {\n"
    "    int c;\n"
    "    int d;\n"
    "};\n"
    "typedef struct OuterTag {\n"
    "    int a;\n"
    "    struct Inner in;\n"
    "    int b;\n"
    "} Outer;\n"
    "struct Leaf {\n"
    "    char c;\n"
    "};\n"
    "struct Mid {\n"
    "    char b;\n"
    "    struct Leaf y;\n"
    "};\n"
    "struct Top {\n"
    "    char a;\n"
    "    struct Mid x;\n"
    "    char z;\n"
    "};\n"
    "struct Twice {\n"
    "    struct Inner first;\n"
    "    struct Inner second;\n"
    "};\n"
    "enum Color {\n"
    "    RED,\n"
    "    GREEN,\n"
    "};\n"
    "struct Skips {\n"
    "    // a line comment\n"
    "    /* a block comment\n"
    "       over lines */\n"
    "    /* one-line block */\n"
    "    int a; /* trailing */\n"
    "\n"
    "    };\n"
    "struct Skips2 {\n"
    "    lonely\n"
    "    \tint\ttabbed;\n"
    "    Color shade;\n"
    "    struct Inner *link;\n"
    "    bool on;\n"
    "};\n"
    "struct EndsEarly {\n"
    "    int a;\n"
    "    size_t n;\n"
    "    int b;\n"
    "};\n"
    "struct HoldsEarly {\n"
    "    struct EndsEarly e;\n"
    "    int after;\n"
    "};\n"
    "struct Unclosed {\n"
    "    int a;\n"
    "    /* never closed\n"
    "    int b;\n"
    "};\n"
    "struct Self {\n"
    "    int a;\n"
    "    struct Self again;\n"
    "};\n"
    "struct PingA {\n"
    "    struct PingB b;\n"
    "};\n"
    "struct PingB {\n"
    "    int x;\n"
    "    struct PingA a;\n"
    "};\n";

// The name word of each flattened line, with the node that recorded it.
struct Flattened {
  // Parallel lists: entry i of nodeNames belongs to entry i of members.
  Strings members;
  Strings nodeNames;
};

Flattened flattenedOf(const CharacterAnalysis& generator) {
  Flattened flat;
  flat.members = elementNames(generator.mDataInfo);
  // A continuation node carries the name of the definition it continues, which is why `Outer`
  // appears both before and after the lines of `Inner`. Names are copied, so the result outlives
  // the tree.
  for (const NodeList* node : generator.mStructInfo.lineNodes) flat.nodeNames.push_back(node->name);
  return flat;
}

struct ExpansionCase {
  const char* name;
  Strings members;
  Strings nodeNames;
};

// EndsEarly stops at its `size_t n;` line and loses `b`, but the stop is confined to that body:
// HoldsEarly still goes on to `after`. In Unclosed the open comment swallows the remaining lines.
// Twice has no elementary lines of its own, so its name does not appear among the nodes.
const ExpansionCase kExpansionCases[] = {
    {"Outer", {"a", "c", "d", "b"}, {"Outer", "Inner", "Inner", "Outer"}},
    {"OuterTag", {"a", "c", "d", "b"}, {"OuterTag", "Inner", "Inner", "OuterTag"}},
    {"Top", {"a", "b", "c", "z"}, {"Top", "Mid", "Leaf", "Top"}},
    {"Twice", {"c", "d", "c", "d"}, {"Inner", "Inner", "Inner", "Inner"}},
    {"Skips", {"a"}, {"Skips"}},
    {"Skips2", {"shade", "*link", "on"}, {"Skips2", "Skips2", "Skips2"}},
    {"EndsEarly", {"a"}, {"EndsEarly"}},
    {"HoldsEarly", {"a", "after"}, {"EndsEarly", "HoldsEarly"}},
    {"Unclosed", {"a"}, {"Unclosed"}},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ExpansionCase. Without it, failure messages would show the parameter as raw bytes.
void PrintTo(const ExpansionCase& c, std::ostream* out) { *out << c.name; }

class Expansion : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(Expansion, FlattensTheMembersInBodyOrder) {
  const ExpansionCase& c = GetParam();
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  ASSERT_EQ(generator.getStructInfo(c.name), SDK_SUCCESS);
  const Flattened flat = flattenedOf(generator);
  EXPECT_EQ(flat.members, c.members);
  EXPECT_EQ(flat.nodeNames, c.nodeNames);
  EXPECT_EQ(generator.mStructInfo.structName[0], c.name);
  // Equal counts let the loop below use one index for the lines and for their nodes.
  EXPECT_EQ(generator.mStructInfo.structLines.size(), c.members.size());
  // Each flattened line is the body line as read.
  for (size_t i = 0; i < generator.mStructInfo.structLines.size(); ++i) {
    const NodeList* node = generator.mStructInfo.lineNodes[i];
    const Strings& body = generator.mFileStruct.structInfo[node->structIndex].structLines;
    // structIndex leads from the node back to the table entry it was read from. The line must be
    // found there unchanged, with its indentation and newline.
    EXPECT_NE(std::find(body.begin(), body.end(), generator.mStructInfo.structLines[i]),
              body.end());
  }
}

// The prefix makes these run as Definitions/Expansion, apart from the plain TEST(Expansion, ...)
// cases below, which do not use the fixture.
INSTANTIATE_TEST_SUITE_P(Definitions, Expansion, ::testing::ValuesIn(kExpansionCases));

TEST(ExpansionTree, NodesLinkChildrenAndContinuations) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  ASSERT_EQ(generator.getStructInfo("Top"), SDK_SUCCESS);
  const NodeList* root = generator.mRootNode;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "root");
  // The root is a placeholder above the requested definition; -1 marks that it stands for no table
  // entry.
  EXPECT_EQ(root->structIndex, -1);
  const NodeList* top = root->child;
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->parent, root);
  EXPECT_EQ(top->lines, (Strings{"    char a;\n"}));
  ASSERT_NE(top->next, nullptr);  // z follows the nested member
  EXPECT_EQ(top->next->lineIndex, 2);
  EXPECT_EQ(top->next->lines, (Strings{"    char z;\n"}));
  const NodeList* mid = top->child;
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->name, "Mid");
  // The nested member on Mid's last line makes no continuation.
  EXPECT_EQ(mid->next, nullptr);
  EXPECT_TRUE(mid->finished);
  ASSERT_NE(mid->child, nullptr);
  EXPECT_EQ(mid->child->name, "Leaf");
  EXPECT_EQ(mid->child->parent, mid);
  // After an expansion the generator's own index refers to the requested definition, not to the
  // last nested one visited.
  EXPECT_EQ(generator.mStructIndex, top->structIndex);
}

TEST(ExpansionTree, ReleaseFreesChildrenBeforeTheirHoldersAndContinuationsFirst) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  ASSERT_EQ(generator.getStructInfo("Outer"), SDK_SUCCESS);
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  // The dump has to come before release, which leaves no tree to walk. Both use the same message
  // format, so one capture serves for both orders.
  generator.tranversalNode(generator.mRootNode);
  ASSERT_EQ(generator.release(), SDK_SUCCESS);
  Strings dumped;
  Strings freed;
  for (const std::string& text : log.lines()) {
    vrel_test::LogLine line;
    // Lines in another format are skipped. The rest are sorted by the function that logged them,
    // since their text alone does not tell a dump from a release.
    if (!vrel_test::readLogLine(text, kNodeNameFormat, &line)) continue;
    (line.function == "release" ? freed : dumped).push_back(line.fields[0]);
  }
  // In order: child as the left link, continuation as the right link.
  EXPECT_EQ(dumped, (Strings{"Inner", "Outer", "Outer", "root"}));
  // Both `Outer` nodes print the same name, so this list proves that the child goes first but
  // cannot show which of the two follows. The root gets no such line, though its pointer is null
  // afterwards.
  EXPECT_EQ(freed, (Strings{"Inner", "Outer", "Outer"}));
  EXPECT_EQ(generator.mRootNode, nullptr);
  EXPECT_TRUE(generator.mDataInfo.empty());
  EXPECT_TRUE(generator.mStructInfo.structLines.empty());
  EXPECT_TRUE(generator.mStructInfo.lineNodes.empty());
}

// Self refers to itself directly, while PingA and PingB do so through each other. Starting from
// either of the pair must be caught, so detection has to cover the whole chain of open definitions
// and not just the immediate parent.
TEST(Expansion, ADefinitionContainingItselfIsRefusedAndItsPartialTreeFreed) {
  for (const char* name : {"Self", "PingA", "PingB"}) {
    SCOPED_TRACE(name);
    LoadedGenerator loaded(kDefinitions);
    CharacterAnalysis& generator = loaded.generator;
    // Taken after the header is loaded, so the comparison at the end covers the expansion's memory
    // alone.
    const int64_t before = tesk::AlgorithmMemory::getInternalMemSize();
    MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
    EXPECT_EQ(generator.getStructInfo(name), SDK_DATA_TYPE_ERR);
    // The cycle is reported once, where it is met, and not again as the nested calls return.
    EXPECT_EQ(log.count("contains itself"), 1u) << log.all();
    EXPECT_TRUE(log.contains(formatText(kStructElementaryUnitFailedFormat, "SDK_DATA_TYPE_ERR")));
    EXPECT_EQ(generator.mRootNode, nullptr);
    EXPECT_TRUE(generator.mDataInfo.empty());
    EXPECT_TRUE(generator.mStructInfo.structLines.empty());
    EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), before);
  }
}

TEST(Expansion, RefusesEmptyAndUnknownNamesWithTheirLines) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  CharacterAnalysis unread;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(generator.getStructInfo(""), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(unread.getStructInfo("Outer"), SDK_INPUT_ARGUMENT_ERR);
  // The arguments are the length of `Outer`, 5, and the number of definitions read, 0: a valid
  // name is refused when the table is empty.
  EXPECT_TRUE(log.contains(formatText(kExpandArgumentFormat, 5ul, 0))) << log.all();
  EXPECT_EQ(generator.getStructInfo("Missing"), SDK_BAD_INDEX);
  EXPECT_TRUE(log.contains(formatText(kNotFindStructFormat, "Missing")));
  EXPECT_TRUE(log.contains(formatText(kFindStructFailedFormat, "SDK_BAD_INDEX")));
  EXPECT_TRUE(log.contains(formatText(kStructElementaryUnitFailedFormat, "SDK_BAD_INDEX")));
  EXPECT_EQ(generator.mRootNode, nullptr);
}

TEST(Expansion, ASecondExpansionReplacesTheFirstAndAFailedOneKeepsIt) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  const int64_t before = tesk::AlgorithmMemory::getInternalMemSize();
  ASSERT_EQ(generator.getStructInfo("Outer"), SDK_SUCCESS);
  ASSERT_EQ(generator.getStructInfo("Top"), SDK_SUCCESS);
  EXPECT_EQ(elementNames(generator.mDataInfo), (Strings{"a", "b", "c", "z"}));
  // A name that is not in the table leaves the current expansion untouched, so the elements and
  // root of Top remain usable.
  EXPECT_EQ(generator.getStructInfo("Missing"), SDK_BAD_INDEX);
  EXPECT_EQ(elementNames(generator.mDataInfo), (Strings{"a", "b", "c", "z"}));
  ASSERT_NE(generator.mRootNode, nullptr);
  generator.release();
  // Nothing of the replaced expansion is left behind.
  EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), before);
}

struct LineCase {
  const char* line;
  bool skipped;
};

TEST(LineClassifiers, SkipCommentsBlankAndOneWordLines) {
  const LineCase cases[] = {
      {"\n", true},
      {"  };\n", true},
      {"    lonely\n", true},
      {"\tint\tx;\n", true},
      {"  // note it\n", true},
      {"  /* one line */\n", true},
      {"  int a; // c\n", false},
      {"  int a;\n", false},
  };
  CharacterAnalysis generator;
  for (const LineCase& c : cases) {
    // A new definition and index for each line keep an advance made by one call from affecting the
    // next.
    StructInfo definition;
    definition.structLines = {c.line};
    int index = 0;
    EXPECT_EQ(generator.isAnnotatingCode(definition, index), c.skipped) << c.line;
  }
  StructInfo block;
  block.structLines = {"  /* opens\n", "  int hidden;\n", "  closes */\n", "  int a;\n"};
  int index = 0;
  EXPECT_TRUE(generator.isAnnotatingCode(block, index));
  // The index is left on the line that closes the comment, not past it, so a caller stepping by
  // one lands on `int a;`.
  EXPECT_EQ(index, 2);
  block.structLines.pop_back();
  // With the last line dropped and the closing marker gone, three lines remain. The index then
  // stops at 2, the last valid one, and never runs beyond the body.
  block.structLines.back() = "  never closed\n";
  index = 0;
  EXPECT_TRUE(generator.isAnnotatingCode(block, index));
  EXPECT_EQ(index, 2);  // to the last line
}

// An enumeration member is elementary yet has a table index, while a structure held by value is
// indexed and not elementary. The two size_t lines differ just in the member name: `points`, which
// contains `int`, counts as elementary and `n` does not, the same line that cuts EndsEarly short.
TEST(LineClassifiers, MemberKindsByWord) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  const struct {
    const char* line;
    bool elementary;
    const char* typeName;
    bool indexed;
  } cases[] = {
      {"    unsigned int count;\n", true, "", false},
      {"    struct Inner in;\n", false, "Inner", true},
      {"    Color c;\n", true, "", true},
      {"    struct Inner *p;\n", true, "", false},
      {"    struct Inner in; /* note */\n", true, "", false},
      {"    size_t points;\n", true, "", false},
      {"    size_t n;\n", false, "", false},
  };
  MaskedLogCapture log(0);
  for (const auto& c : cases) {
    std::string line = c.line;
    std::string typeName;
    // Starting at 99 means that a call which leaves the index unset looks indexed, so the rows
    // expecting no index prove that a negative value was written.
    int structIndex = 99;
    int nameIndex = 99;
    EXPECT_EQ(generator.isSpreadAnalytic(line, typeName, structIndex, nameIndex), c.elementary)
        << c.line;
    EXPECT_EQ(typeName, c.typeName) << c.line;
    EXPECT_EQ(structIndex >= 0, c.indexed) << c.line;
  }
}

}  // namespace
