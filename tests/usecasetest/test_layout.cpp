// The natural layout against the compiler: the generator reads the fixture
// header that this test also compiles, and its offsets and total size must
// be the compiler's wherever its rules agree with the language, and its own
// documented values where they do not (adjacent nested members, two levels
// left or entered at once, arrays counted as one element).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "CharacterAnalysis.h"
#include "CharacterAnalysisTexts.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "fixtures/layout_types.h"
#include "support/log_capture.h"
#include "usecasetest/GeneratorTestSupport.h"

namespace {

using namespace usecase_test;

struct LayoutCase {
  const char* name;
  std::vector<int> offsets;
  int size;
};

#define VREL_AT(type, member) static_cast<int>(offsetof(type, member))

// The compiler's layout, member by member in flattened order.
const LayoutCase kAgreeing[] = {
    {"CharInt", {VREL_AT(CharInt, c), VREL_AT(CharInt, i)}, sizeof(CharInt)},
    {"IntChar", {VREL_AT(IntChar, i), VREL_AT(IntChar, c)}, sizeof(IntChar)},
    {"CharNestedChar",
     {VREL_AT(CharNestedChar, a), VREL_AT(CharNestedChar, inner.d), VREL_AT(CharNestedChar, b)},
     sizeof(CharNestedChar)},
    {"NestedFirst",
     {VREL_AT(NestedFirst, first.i), VREL_AT(NestedFirst, first.c1), VREL_AT(NestedFirst, first.c2),
      VREL_AT(NestedFirst, after)},
     sizeof(NestedFirst)},
    {"Mixed",
     {VREL_AT(Mixed, s), VREL_AT(Mixed, u), VREL_AT(Mixed, ll), VREL_AT(Mixed, f),
      VREL_AT(Mixed, d), VREL_AT(Mixed, ui), VREL_AT(Mixed, flag)},
     sizeof(Mixed)},
    {"HoldsMixed",
     {VREL_AT(HoldsMixed, tag), VREL_AT(HoldsMixed, body.s), VREL_AT(HoldsMixed, body.u),
      VREL_AT(HoldsMixed, body.ll), VREL_AT(HoldsMixed, body.f), VREL_AT(HoldsMixed, body.d),
      VREL_AT(HoldsMixed, body.ui), VREL_AT(HoldsMixed, body.flag), VREL_AT(HoldsMixed, tail)},
     sizeof(HoldsMixed)},
};

// The generator's own values where its rules part from the language's.
const LayoutCase kDiverging[] = {
    // The second member's run continues the first one's, unpadded.
    {"AdjacentNested", {0, 4, 8, 9, 12, 16}, 20},
    // Only the innermost run is padded at the step out.
    {"LeavesTwoLevels", {0, 8, 9}, 16},
    // The step in aligns to the innermost definition only.
    {"EntersTwoLevels", {0, 1, 8}, 16},
    // An array is one element of its element type.
    {"WithArray", {0, 4}, 8},
    // A string object counts 24 bytes aligned to 8, whatever the standard
    // library's own string holds.
    {"CharString", {0, 8}, 32},
};

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(generator.initStructInfo(VREL_USECASE_FIXTURES_DIR), SDK_SUCCESS);
  }
  void expectLayout(const LayoutCase& c) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(generator.getStructInfo(c.name), SDK_SUCCESS);
    EXPECT_EQ(elementOffsets(generator.mDataInfo), c.offsets);
    EXPECT_EQ(generator.getCurrentStructSize(generator.mStructIndex, generator.mDataInfo), c.size);
    generator.release();
  }
  CharacterAnalysis generator;
};

TEST_F(Layout, AgreesWithTheCompilerForNaturallyAlignedMembers) {
  for (const LayoutCase& c : kAgreeing) expectLayout(c);
}

TEST_F(Layout, KeepsItsOwnRulesWhereTheyDivergeFromTheCompiler) {
  // The divergences are real: the compiler lays these out otherwise.
  static_assert(offsetof(AdjacentNested, second.a) == 12, "");
  static_assert(offsetof(LeavesTwoLevels, c) == 16, "");
  static_assert(offsetof(EntersTwoLevels, mid.d) == 16, "");
  static_assert(offsetof(WithArray, tag) == 16, "");
  for (const LayoutCase& c : kDiverging) expectLayout(c);
}

TEST_F(Layout, CopiedValuesLandInTheCompiledMembers) {
  generator.setMaxMin(30000, 1);
  ASSERT_EQ(generator.getStructInfo("HoldsMixed"), SDK_SUCCESS);
  HoldsMixed target;
  std::memset(&target, 0, sizeof(target));
  ASSERT_EQ(generator.copyDataInfoToStruct(&target, generator.mDataInfo), SDK_SUCCESS);
  // Each member reads back what getElementValue gives for its name and size.
  const auto expectMember = [&](const char* name, const void* member, int size) {
    unsigned char fetched[8] = {};
    ASSERT_EQ(generator.getElementValue(fetched, name, size, generator.mDataInfo), SDK_SUCCESS);
    EXPECT_EQ(std::memcmp(fetched, member, static_cast<size_t>(size)), 0) << name;
  };
  expectMember("tag", &target.tag, 1);
  expectMember("body.s", &target.body.s, 2);
  expectMember("body.u", &target.body.u, 1);
  expectMember("body.ll", &target.body.ll, 8);
  expectMember("body.f", &target.body.f, 4);
  expectMember("body.d", &target.body.d, 8);
  expectMember("body.ui", &target.body.ui, 4);
  expectMember("body.flag", &target.body.flag, 1);
  expectMember("tail", &target.tail, 2);
  EXPECT_GE(target.body.ui, 1u);
  EXPECT_LE(target.body.ui, 30000u);
  EXPECT_GE(target.body.d, 1.0);
  EXPECT_LE(target.body.d, 30000.0);
  EXPECT_EQ(target.body.flag, true);  // 1 for every ratio but exactly 0
}

TEST(LayoutHelpers, RoundingRunsAndAncestors) {
  CharacterAnalysis generator;
  const struct {
    int offset, size, type, expected;
  } offsets[] = {{5, 4, kTypeInt32, 8},
                 {8, 4, kTypeInt32, 8},
                 {1, 1, kTypeInt8, 1},
                 {9, 24, kTypeString, 16},
                 {3, 0, kTypePointer, 3}};
  for (const auto& c : offsets) {
    EXPECT_EQ(generator.getOffset(c.offset, c.size, c.type), c.expected) << c.offset;
  }

  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  StructBaseDataList none;
  int start = 0;
  EXPECT_EQ(generator.getPreStructSize(none, 0, start), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_TRUE(log.contains(formatText(kPreStructIndexInvalidFormat, 0, 0))) << log.all();
  EXPECT_EQ(generator.getCurrentStructSize(0, none), 0);
  EXPECT_TRUE(log.contains(formatText(kDataSizeInvalidFormat, 0))) << log.all();

  NodeList root;
  root.structIndex = -1;
  NodeList outer;
  outer.structIndex = 3;
  outer.parent = &root;
  NodeList inner;
  inner.structIndex = 5;
  inner.parent = &outer;
  EXPECT_TRUE(generator.checkFatherNode(&inner, 3));
  EXPECT_FALSE(generator.checkFatherNode(&inner, 5));  // the node itself does not count
  EXPECT_FALSE(generator.checkFatherNode(nullptr, 3));
  EXPECT_EQ(generator.updateParentInfo(nullptr, 8), SDK_INVALID_HANDLE_ERR);
  EXPECT_TRUE(log.contains(kNodeNullLine)) << log.all();
  EXPECT_EQ(generator.updateParentInfo(&inner, 8), SDK_SUCCESS);
  EXPECT_EQ(generator.mFileStruct.structInfo[3].maxElemSize, 8);
  EXPECT_EQ(generator.mFileStruct.structInfo[5].maxElemSize, 0);
}

}  // namespace
