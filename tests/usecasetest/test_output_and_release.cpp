// Value output, unions and release: copies into a caller's buffer, one member
// by name, the union's winning member, and the memory trace back at its
// baseline after every release and destruction. The whole program runs with
// memory tracing on and ends with the leak check.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "ALGOGalloc.h"
#include "CharacterAnalysis.h"
#include "CharacterAnalysisTexts.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "android_standin.h"
#include "support/log_capture.h"
#include "support/traced_process.h"
#include "usecasetest/GeneratorTestSupport.h"

namespace {

// Lines not captured by a test stay off the terminal: the generator logs
// every step at INFO level.
class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override { vrel::standin::setLogQuiet(true); }
};

// GoogleTest takes ownership of an added environment, so neither pointer may be deleted.
// Initialising a global registers it before the tests run. Environments are set up in the order
// added and torn down in reverse, so tracing starts before the quiet log and ends after it.
const ::testing::Environment* const gTraced =
    ::testing::AddGlobalTestEnvironment(new vrel_test::TracedProcess);
const ::testing::Environment* const gQuiet = ::testing::AddGlobalTestEnvironment(new QuietLog);

using namespace usecase_test;

// The order matters to tests that pass a bare index: Level is entry 0 and Small entry 1. New
// definitions belong after those two, or the check for "not a union" on index 1 would test
// something else.
const char kDefinitions[] =
    "enum Level {\n"
    "    LOW = -1,\n"
    "    HIGH,\n"
    "};\n"
    "struct Small {\n"
    "    char c;\n"
    "    int count;\n"
    "};\n"
    "struct Record {\n"
    "    int count;\n"
    "    std::string label;\n"
    "    int *p;\n"
    "    bool on;\n"
    "    Level level;\n"
    "    struct Small inner;\n"
    "};\n"
    "struct TwoIntsChar {\n"
    "    int a;\n"
    "    int b;\n"
    "    char c;\n"
    "};\n"
    "union IntDouble {\n"
    "    int i;\n"
    "    double d;\n"
    "};\n"
    "union CharInt {\n"
    "    char c;\n"
    "    int i;\n"
    "};\n"
    "union TwoInts {\n"
    "    int first;\n"
    "    int second;\n"
    "};\n"
    "union StructOrDouble {\n"
    "    double d;\n"
    "    struct TwoIntsChar s;\n"
    "};\n"
    "union PointerOrInt {\n"
    "    int i;\n"
    "    int *p;\n"
    "};\n"
    "union WithNoise {\n"
    "    // the members\n"
    "    Mystery m;\n"
    "    short s;\n"
    "};\n"
    "union Nothing {\n"
    "    // only a comment\n"
    "    Mystery m;\n"
    "};\n"
    "union Looping {\n"
    "    union Looping again;\n"
    "};\n";

TEST(ValueOutput, CopiesEveryValuedMemberAtItsOffsetOnly) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  ASSERT_EQ(generator.getStructInfo("Small"), SDK_SUCCESS);
  // The fill pattern exposes stray writes. Small puts c at 0 and count at 4, so bytes 1 to 3 are
  // padding and must still hold 0xEE after the copy.
  unsigned char buffer[8];
  std::memset(buffer, 0xEE, sizeof(buffer));
  ASSERT_EQ(generator.copyDataInfoToStruct(buffer, generator.mDataInfo), SDK_SUCCESS);
  EXPECT_EQ(buffer[0], *static_cast<unsigned char*>(generator.mDataInfo[0]->value));
  for (int padding = 1; padding < 4; ++padding) EXPECT_EQ(buffer[padding], 0xEE) << padding;
  EXPECT_EQ(std::memcmp(buffer + 4, generator.mDataInfo[1]->value, 4), 0);

  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(generator.copyDataInfoToStruct(nullptr, generator.mDataInfo),
            SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_TRUE(log.contains(kInputStructNullLine)) << log.all();
}

TEST(ValueOutput, StringsPointersAndBoolsAreHandledByTheirCodes) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  ASSERT_EQ(generator.getStructInfo("Record"), SDK_SUCCESS);
  // The nested Small appears as its own members c and count, with no element for inner itself. The
  // test below uses positions in this list, so the order is asserted first.
  ASSERT_EQ(elementNames(generator.mDataInfo),
            (Strings{"count", "label", "*p", "on", "level", "c", "count"}));
  // The enumeration value -1 is logged by its low 16 bits.
  const int32_t minusOne = -1;
  // Replaces the drawn value by one whose low 16 bits are all set, which makes the number in the
  // log 65535.
  std::memcpy(generator.mDataInfo[4]->value, &minusOne, 4);

  // The copy is given no buffer length, so the vector must be large enough for the last member's
  // offset and size.
  std::vector<unsigned char> buffer(64, 0xEE);
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  ASSERT_EQ(generator.copyDataInfoToStruct(buffer.data(), generator.mDataInfo), SDK_SUCCESS);
  EXPECT_TRUE(log.contains(formatText(kNoCopyElementFormat, "label"))) << log.all();
  EXPECT_TRUE(log.contains(formatText(kNoCopyElementFormat, "*p"))) << log.all();
  // The bool is copied like the numbers; only its log line leaves the value out. The string and
  // the pointer are not copied at all.
  EXPECT_TRUE(log.contains(formatText(kElementWithoutValueFormat, int{kTypeBool}, "on")));
  EXPECT_TRUE(log.contains(formatText(kElementEnumFormat, "level", 65535))) << log.all();
  const StructBaseDataInfo* label = generator.mDataInfo[1];
  // All bytes reserved for the string keep the pattern: its place in the layout counts, but
  // nothing is written there.
  for (int i = 0; i < label->typeSize; ++i) EXPECT_EQ(buffer[label->offset + i], 0xEE);
  EXPECT_EQ(buffer[generator.mDataInfo[3]->offset], 1);

  // Bufferless members log their null value at every new draw.
  log.clear();
  // Drawing again visits every element, and the two without a buffer, label and *p, log one null
  // line each. The log is cleared first so that only this draw is counted.
  generator.getDataInfo();
  EXPECT_EQ(log.count(formatText(kNullValueFormat, static_cast<void*>(nullptr))), 2u) << log.all();
}

// Only the text after the last separator is compared, so "record.count", "inner->count" and even
// "a-count" all ask for count. The length must equal the member's size as well: 2 bytes of the
// 4-byte count copy nothing.
TEST(ValueOutput, ElementValueMatchesTheLastPathPartAndTheSize) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  ASSERT_EQ(generator.getStructInfo("Record"), SDK_SUCCESS);
  int32_t first;
  std::memcpy(&first, generator.mDataInfo[0]->value, 4);
  // Different values in elements 0 and 6 reveal which of the two was fetched.
  const int32_t nested = first + 1;  // make the two members named count differ
  std::memcpy(generator.mDataInfo[6]->value, &nested, 4);
  const struct {
    const char* name;
    int length;
    bool copies;
  } cases[] = {
      {"count", 4, true},   {"record.count", 4, true}, {"inner->count", 4, true},
      {"a-count", 4, true}, {"count", 2, false},       {"*p", 8, false},
      {"label", 24, false}, {"missing", 4, false},     {"count.", 4, false},
  };
  for (const auto& c : cases) {
    int32_t out[2] = {0x5A5A5A5A, 0x5A5A5A5A};
    // The status is success even when nothing matched or the member has no buffer, so only the
    // untouched pattern in the output tells that no value was copied.
    EXPECT_EQ(generator.getElementValue(out, c.name, c.length, generator.mDataInfo), SDK_SUCCESS)
        << c.name;
    // The first member of that name wins, not the nested one.
    EXPECT_EQ(out[0], c.copies ? first : 0x5A5A5A5A) << c.name;
  }
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  int32_t out = 0;
  // An empty element list is an argument error, unlike an unknown name in a filled list.
  EXPECT_EQ(generator.getElementValue(&out, "count", 4, StructBaseDataList()),
            SDK_INPUT_ARGUMENT_ERR);
  EXPECT_TRUE(log.contains(formatText(kDataInfoSizeErrorFormat, 0))) << log.all();
}

// The three lists run in parallel: position n of each describes the same flattened element of the
// chosen member.
struct UnionCase {
  const char* name;
  Strings members;
  std::vector<int> types;
  std::vector<int> offsets;
};

// In StructOrDouble the struct takes 4 + 4 + 1 bytes, rounded up to 12, and beats the 8-byte
// double, so its three members stand for the union. In TwoInts both members take 4 bytes and the
// first one stays. The comment and the unknown type in WithNoise are passed over, which leaves the
// short.
const UnionCase kUnionCases[] = {
    {"IntDouble", {"d"}, {kTypeDouble}, {0}},
    {"CharInt", {"i"}, {kTypeInt32}, {0}},
    {"TwoInts", {"first"}, {kTypeInt32}, {0}},
    {"StructOrDouble", {"a", "b", "c"}, {kTypeInt32, kTypeInt32, kTypeInt8}, {0, 4, 8}},
    {"PointerOrInt", {"*p"}, {kTypePointer}, {0}},
    {"WithNoise", {"s"}, {kTypeInt16}, {0}},
};

void PrintTo(const UnionCase& c, std::ostream* out) { *out << c.name; }

class Unions : public ::testing::TestWithParam<UnionCase> {};

TEST_P(Unions, TheLargestMemberStandsForTheUnion) {
  const UnionCase& c = GetParam();
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  // Taken after loading, so the baseline includes whatever the definition table itself holds and
  // only the expansion is measured.
  const int64_t before = tesk::AlgorithmMemory::getInternalMemSize();
  int structIndex = -1;
  int nameIndex = -1;
  // This call fills in the two indices that getUnionInfo needs, so it has to come first.
  ASSERT_TRUE(generator.checkUnionType(c.name, structIndex, nameIndex));
  ASSERT_EQ(generator.getUnionInfo(structIndex, nameIndex), SDK_SUCCESS);
  EXPECT_EQ(elementNames(generator.mDataInfo), c.members);
  std::vector<int> types;
  for (const StructBaseDataInfo* element : generator.mDataInfo) types.push_back(element->type);
  EXPECT_EQ(types, c.types);
  EXPECT_EQ(elementOffsets(generator.mDataInfo), c.offsets);
  // Names, types and offsets are read before this point because release frees the elements.
  generator.release();
  EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), before);
}

INSTANTIATE_TEST_SUITE_P(Definitions, Unions, ::testing::ValuesIn(kUnionCases));

TEST(UnionChecks, RefuseWhatIsNoUsableUnion) {
  LoadedGenerator loaded(kDefinitions);
  CharacterAnalysis& generator = loaded.generator;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  int structIndex = 5;
  int nameIndex = 5;
  EXPECT_FALSE(generator.checkUnionType("Small", structIndex, nameIndex));
  // A known name of another kind is a quiet no, while an unknown name is logged and sets both
  // indices to -1.
  EXPECT_EQ(log.size(), 0u) << log.all();
  EXPECT_FALSE(generator.checkUnionType("Absent", structIndex, nameIndex));
  EXPECT_EQ(structIndex, -1);
  EXPECT_EQ(nameIndex, -1);
  EXPECT_TRUE(log.contains(formatText(kFindUnionNameFailedFormat, "Absent"))) << log.all();

  // Index 1 is valid but belongs to the struct Small; -1 and 99 lie outside the table. All three
  // give the same status, and the log line tells them apart.
  EXPECT_EQ(generator.getUnionInfo(1, 0), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_TRUE(log.contains(formatText(kNotUnionFormat, 1))) << log.all();
  EXPECT_EQ(generator.getUnionInfo(-1, 0), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(generator.getUnionInfo(99, 0), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_TRUE(log.contains(formatText(kUnionIndexFormat, 99, generator.mFileStruct.numStruct, 0)));

  // A union without a usable member chooses nothing.
  ASSERT_TRUE(generator.checkUnionType("Nothing", structIndex, nameIndex));
  EXPECT_EQ(generator.getUnionInfo(structIndex, nameIndex), SDK_NOT_FOUND);
  EXPECT_TRUE(log.contains(formatText(kUnionWithoutMemberFormat, structIndex))) << log.all();
  EXPECT_TRUE(generator.mDataInfo.empty());

  // A union containing itself sizes 0 and its expansion is refused.
  ASSERT_TRUE(generator.checkUnionType("Looping", structIndex, nameIndex));
  EXPECT_EQ(generator.getUnionInfo(structIndex, nameIndex), SDK_DATA_TYPE_ERR);
  EXPECT_TRUE(log.contains(formatText(kGetStructInfoFailedFormat, "SDK_DATA_TYPE_ERR")));
  // The refused expansion must leave no partly built tree behind.
  EXPECT_EQ(generator.mRootNode, nullptr);
}

// Two baselines are used: loadedSize for what an expansion adds, and before for everything,
// including the generators destroyed at the end of each block.
TEST(Release, LeavesTheMemoryTraceAtItsBaseline) {
  const int64_t before = tesk::AlgorithmMemory::getInternalMemSize();
  {
    LoadedGenerator loaded(kDefinitions);
    CharacterAnalysis& generator = loaded.generator;
    const int64_t loadedSize = tesk::AlgorithmMemory::getInternalMemSize();
    ASSERT_EQ(generator.getStructInfo("Record"), SDK_SUCCESS);
    // Without this growth the equality after release would prove nothing, since a trace that saw
    // no allocation would pass it too.
    EXPECT_GT(tesk::AlgorithmMemory::getInternalMemSize(), loadedSize);
    generator.getDataInfo();
    EXPECT_EQ(generator.release(), SDK_SUCCESS);
    EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), loadedSize);
    EXPECT_EQ(generator.release(), SDK_SUCCESS);  // twice is harmless

    // The next expansion after a release is a fresh one.
    ASSERT_EQ(generator.getStructInfo("Small"), SDK_SUCCESS);
    // There is deliberately no release here: the block ends with the expansion held, and the last
    // comparison with the baseline shows that the destructor frees it.
    EXPECT_EQ(elementNames(generator.mDataInfo), (Strings{"c", "count"}));
    // Destruction frees what is still held.
  }
  {
    // An elementary union choice holds elements without a tree.
    LoadedGenerator loaded(kDefinitions);
    int structIndex = -1;
    int nameIndex = -1;
    ASSERT_TRUE(loaded.generator.checkUnionType("IntDouble", structIndex, nameIndex));
    ASSERT_EQ(loaded.generator.getUnionInfo(structIndex, nameIndex), SDK_SUCCESS);
    // With no root node, cleanup cannot depend on the tree alone; the element in mDataInfo has to
    // be freed as well.
    EXPECT_EQ(loaded.generator.mRootNode, nullptr);
    ASSERT_EQ(loaded.generator.mDataInfo.size(), 1u);
  }
  EXPECT_EQ(tesk::AlgorithmMemory::getInternalMemSize(), before);
}

TEST(Release, ValueBuffersAreFreedOnlyForCodesThatOwnOne) {
  CharacterAnalysis generator;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  int code = kTypeInt32;
  generator.releaseVoidPoint(nullptr, code);
  EXPECT_TRUE(log.contains(formatText(kNullValueFormat, static_cast<void*>(nullptr))));
  // A local variable stands in for the buffer, so freeing it would be an error. Each refused code
  // must only log itself and leave the pointer alone.
  int32_t notOwned = 0;
  for (int refused : {int{kTypeUnknown}, int{kTypeString}, int{kTypePointer}, 13, -1}) {
    log.clear();
    generator.releaseVoidPoint(&notOwned, refused);
    EXPECT_TRUE(log.contains(formatText(kTypeCodeFormat, refused))) << refused;
  }
}

}  // namespace
