// Elementary members: the type code and size each declaration gets, the value
// a ratio gives within the range for every code (reversed and extreme ranges
// included), enumerator values, and draws through the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CharacterAnalysis.h"
#include "CharacterAnalysisTexts.h"
#include "RandomValues.h"
#include "SdkStatus.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"
#include "usecasetest/GeneratorTestSupport.h"

namespace {

using namespace usecase_test;

// Drives the generator from header text to drawn bytes and compares the results with tables.
// kTypes is expanded through getStructInfo and its elements are matched by position with kCodes,
// while the range tests skip the generator and pass fixed ratios to writeRangeValue, reading the
// bytes back through readBack or judging them with liesInItsRange. The later tests need a fixed
// order of calls: load a header, expand a structure, then call getDataInfo to refill the members'
// buffers. setMaxMin may come between draws and takes effect at the next one. Generators are built
// anew in each test, so no range or table carries over.
const char kTypes[] =
    "enum Mode {\n"
    "    MODE_A,\n"
    "    MODE_B = 5,\n"
    "    MODE_C,\n"
    "    MODE_D = 9\n"
    "};\n"
    "struct AllTypes {\n"
    "    unsigned int ui;\n"
    "    int i;\n"
    "    uint32_t u32;\n"
    "    unsigned char uc;\n"
    "    uint8_t u8;\n"
    "    unsigned long long ull;\n"
    "    unsigned long ul;\n"
    "    short s;\n"
    "    unsigned short us;\n"
    "    int16_t half;\n"
    "    int64_t big;\n"
    "    int *p;\n"
    "    char* cp;\n"
    "    point_t where;\n"
    "    std::string text;\n"
    "    void nothing;\n"
    "    bool flag;\n"
    "    BOOL winFlag;\n"
    "    float f;\n"
    "    double d;\n"
    "    Mode mode;\n"
    "    Colour point;\n"
    "    int last;\n"
    "    uint16 long a;\n"
    "    uint64 long b;\n"
    "};\n";

// Mode is the first definition in kTypes, so its table index is 0 and a member of that type
// carries the code kTypeEnumBase + 0. A definition placed ahead of it would shift both.
constexpr int kModeIndex = 0;

// What one member of AllTypes must become. The size is the generator's own typeSize, and hasValue
// tells whether the element's value pointer is non-null: strings and pointers have a size but no
// buffer to draw into.
struct CodeCase {
  const char* name;
  int type;
  int size;
  bool hasValue;
};

// Rows follow the order of the AllTypes body, because the test pairs them with elements by index.
// A member added to the header text needs a row at the same place, and one inserted before `mode`
// also moves the fixed index 20 that the enumerator test uses.
const CodeCase kCodes[] = {
    {"ui", kTypeUint32, 4, true},
    {"i", kTypeInt32, 4, true},
    {"u32", kTypeInt32, 4, true},
    {"uc", kTypeUint8, 1, true},
    {"u8", kTypeInt8, 1, true},
    {"ull", kTypeInt64, 8, true},
    {"ul", kTypeUint64, 8, true},
    {"s", kTypeInt16, 2, true},
    {"us", kTypeUint16, 2, true},
    {"half", kTypeInt16, 2, true},
    {"big", kTypeInt64, 8, true},
    {"*p", kTypePointer, 8, false},
    {"cp", kTypePointer, 8, false},
    {"where", kTypeInt32, 4, true},
    {"text", kTypeString, 24, false},
    {"nothing", kTypePointer, 0, false},
    {"flag", kTypeBool, 1, true},
    {"winFlag", kTypeBool, 1, true},
    {"f", kTypeFloat, 4, true},
    {"d", kTypeDouble, 8, true},
    {"mode", kTypeEnumBase + kModeIndex, 4, true},
    {"point", kTypeUnknown, 0, false},
    {"last", kTypeInt32, 4, true},
    // The 64-bit width's second marker is "uint16", not "uint64".
    {"a", kTypeUint64, 8, true},
    {"b", kTypeInt64, 8, true},
};

TEST(ElementTypes, EveryDeclarationGetsItsCodeSizeAndBuffer) {
  LoadedGenerator loaded(kTypes);
  CharacterAnalysis& generator = loaded.generator;
  // Capture starts before the expansion, since the message about the unknown type comes out while
  // getStructInfo runs.
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  ASSERT_EQ(generator.getStructInfo("AllTypes"), SDK_SUCCESS);
  // A count mismatch ends the test here, which keeps the loop below from indexing past the end of
  // the element list.
  ASSERT_EQ(generator.mDataInfo.size(), std::size(kCodes));
  for (size_t i = 0; i < std::size(kCodes); ++i) {
    const StructBaseDataInfo* element = generator.mDataInfo[i];
    SCOPED_TRACE(kCodes[i].name);
    EXPECT_EQ(element->name, kCodes[i].name);
    EXPECT_EQ(element->type, kCodes[i].type);
    EXPECT_EQ(element->typeSize, kCodes[i].size);
    EXPECT_EQ(element->value != nullptr, kCodes[i].hasValue);
    // The body of AllTypes has no nested or skipped lines, so a member's line in the body equals
    // its place in the element list: `ui` is 0 in both and `mode` is 20 in both.
    EXPECT_EQ(element->lineIndex, static_cast<int>(i));
  }
  // A type word naming nothing known still gives an element.
  EXPECT_TRUE(log.contains(formatText(kTypeNotFoundFormat, "Colour"))) << log.all();
  // Strings count 8 towards the alignment record.
  EXPECT_EQ(generator.mFileStruct.structInfo[generator.mStructIndex].maxElemSize, 8);
  // Members without a value (the unknown type among them) are skipped by the copy.
  std::vector<unsigned char> buffer(256, 0xEE);
  // The sizes in kCodes add up to 126 bytes, so 256 leaves ample room for alignment padding. The
  // status is checked here, not the bytes copied.
  EXPECT_EQ(generator.copyDataInfoToStruct(buffer.data(), generator.mDataInfo), SDK_SUCCESS);
}

// These lookups need no header. They answer differently from an expansion for a type word that is
// not known: `Unknown u;` counts as 4 bytes here, while the `Colour` member in kCodes has size 0,
// so the two tables cannot be merged.
TEST(ElementTypes, StatementSizesFollowTheTypeWordAlone) {
  CharacterAnalysis generator;
  const struct {
    const char* statement;
    int size;
  } cases[] = {
      {"int *p;", 8},         {"double d;", 8}, {"unsigned char c;", 1}, {"short s;", 2},
      {"std::string s;", 24}, {"void v;", 0},   {"Unknown u;", 4},       {"long long x;", 8},
      {"bool b;", 1},         {"lonely;", 0},
  };
  MaskedLogCapture log(0);
  for (const auto& c : cases) {
    EXPECT_EQ(generator.getStatementDataInfoSize(c.statement), c.size) << c.statement;
  }
}

// One call of writeRangeValue. A ratio of 0 stands for `min` and 1 for `max` in the types that use
// the bounds, and `min` may be the larger one. Bounds are signed 64-bit even for unsigned members,
// so the highest unsigned 64-bit bound is passed as -1.
struct RangeCase {
  const char* label;
  int type;
  double ratio;
  int64_t min;
  int64_t max;
  // The value written, read as the member's type; wide enough for every
  // 64-bit integer.
  long double expected;
};

constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();
// Over the full 64-bit range the span is 2^64 - 1, and 2^-53 of it is just under 2048. The exact
// result therefore lies slightly above kI64Max - 2048 and truncates to that number, which a row
// below expects.
constexpr double kBelowOne = 1.0 - 0x1p-53;  // the largest ratio below 1

// Except for 8-bit and bool rows, results follow min + ratio * (max - min) on bounds converted to
// the member's type. For a short, 99999 becomes 99999 - 2 * 65536 = -31073, whose half, -15536.5,
// truncates to -15536. An unsigned int going from 10 to 0 climbs through the wrap: the span is
// 2^32 - 10, half of it is 2147483643, and adding 10 gives 2147483653. In the row with a float top
// of 100, 100 + 2^30 rounds to 2^30 + 128 in float, so a plain sum would end at 128.
const RangeCase kRangeCases[] = {
    {"8-bit ignores the range, low end", kTypeInt8, 0.0, 5, 6, -128},
    {"8-bit ignores the range, high end", kTypeInt8, 1.0, 5, 6, 127},
    {"unsigned 8-bit top", kTypeUint8, 1.0, 0, 1, 255},
    {"short with the default range", kTypeInt16, 1.0, 0, 99999, -31073},
    {"short truncates toward zero", kTypeInt16, 0.5, 0, 99999, -15536},
    {"unsigned short with the default range", kTypeUint16, 1.0, 0, 99999, 34463},
    {"int midway", kTypeInt32, 0.5, 0, 99999, 49999},
    {"int reversed range", kTypeInt32, 1.0, 10, 0, 0},
    {"int reversed range, low ratio", kTypeInt32, 0.0, 10, 0, 10},
    {"int over its whole width", kTypeInt32, 1.0, kI32Min, kI32Max, static_cast<double>(kI32Max)},
    {"int from 64-bit extremes", kTypeInt32, 1.0, kI64Min, kI64Max, -1},
    {"int over its whole width, midway", kTypeInt32, 0.5, kI32Min, kI32Max, 0},
    {"int wider than its signed half, midway", kTypeInt32, 0.5, -1, kI32Max, 1073741823},
    {"unsigned int whole width", kTypeUint32, 1.0, 0, 0xffffffffll, 4294967295.0},
    {"unsigned int reversed wraps to the top bound", kTypeUint32, 1.0, 10, 0, 0},
    {"unsigned int reversed, midway", kTypeUint32, 0.5, 10, 0, 2147483653.0},
    {"64-bit extremes", kTypeInt64, 1.0, kI64Min, kI64Max, kI64Max},
    {"64-bit extremes, low end", kTypeInt64, 0.0, kI64Min, kI64Max, kI64Min},
    {"64-bit extremes, midway", kTypeInt64, 0.5, kI64Min, kI64Max, 0},
    {"64-bit extremes, just below the top", kTypeInt64, kBelowOne, kI64Min, kI64Max,
     kI64Max - 2048},
    {"64-bit extremes reversed", kTypeInt64, 1.0, kI64Max, kI64Min, kI64Min},
    {"64-bit single top value", kTypeInt64, 0.5, kI64Max, kI64Max, kI64Max},
    {"64-bit single bottom value", kTypeInt64, 0.5, kI64Min, kI64Min, kI64Min},
    {"64-bit up to the top", kTypeInt64, 1.0, 0, kI64Max, kI64Max},
    {"64-bit wider than its signed half, midway", kTypeInt64, 0.5, -1, kI64Max,
     4611686018427387903},
    {"64-bit reversed", kTypeInt64, 1.0, 100, -100, -100},
    {"64-bit truncates toward zero below zero", kTypeInt64, 0.25, -10, 0, -7},
    {"64-bit reversed truncates toward zero", kTypeInt64, 0.25, 10, 0, 7},
    {"64-bit near the top keeps every unit", kTypeInt64, 0.5, kI64Max - 1001, kI64Max - 1,
     kI64Max - 501},
    {"unsigned 64-bit midway", kTypeUint64, 0.5, 0, 1000, 500},
    {"unsigned 64-bit from a negative bound", kTypeUint64, 0.0, -4096, 0, 18446744073709547520.0},
    {"unsigned 64-bit from a negative bound, midway", kTypeUint64, 0.5, -4096, 0,
     18446744073709549568.0},
    {"unsigned 64-bit from a negative bound, top", kTypeUint64, 1.0, -4096, 0, 0},
    {"unsigned 64-bit full range, top", kTypeUint64, 1.0, 0, -1, kU64Max},
    {"unsigned 64-bit up to the signed top", kTypeUint64, 1.0, 0, kI64Max, kI64Max},
    {"unsigned 64-bit single value", kTypeUint64, 0.5, kI64Max, kI64Max, kI64Max},
    {"float midway", kTypeFloat, 0.5, 0, 99999, 49999.5},
    {"float extremes", kTypeFloat, 1.0, kI64Min, kI64Max, 9223372036854775808.0},
    // The rounded difference would carry these past the top bound.
    {"float far below zero to a small top", kTypeFloat, 1.0, -(int64_t{1} << 30), 100, 100},
    {"double far below zero to a small top", kTypeDouble, 1.0, -(int64_t{1} << 60), 192, 192},
    {"double reversed", kTypeDouble, 1.0, 5, -5, -5},
    {"bool for a zero ratio", kTypeBool, 0.0, 0, 99999, 0},
    {"bool for any other ratio", kTypeBool, 1e-300, 0, 99999, 1},
};

template <typename T>
T readAs(const unsigned char* bytes) {
  T value;
  // memcpy is used because a cast of the byte pointer could break alignment and aliasing rules.
  // The caller must supply at least sizeof(T) bytes, and T must be trivially copyable.
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
long double widened(const unsigned char* bytes) {
  // The widening keeps 64-bit integers exact where long double has at least 64 bits of precision.
  // In double, kI64Max and kI64Max - 1 both round to 2^63, and a result off by one would pass.
  return static_cast<long double>(readAs<T>(bytes));
}

// The value written, read as the member's type and widened to long double.
long double readBack(int type, const unsigned char* bytes) {
  switch (type) {
    case kTypeInt8:
      return widened<int8_t>(bytes);
    case kTypeUint8:
    // A bool is read as a byte, so a leftover 0xA5 shows up as 165; loading such a pattern into a
    // real bool would be undefined.
    case kTypeBool:
      return widened<uint8_t>(bytes);
    case kTypeInt16:
      return widened<int16_t>(bytes);
    case kTypeUint16:
      return widened<uint16_t>(bytes);
    case kTypeInt32:
      return widened<int32_t>(bytes);
    case kTypeUint32:
      return widened<uint32_t>(bytes);
    case kTypeInt64:
      return widened<int64_t>(bytes);
    case kTypeUint64:
      return widened<uint64_t>(bytes);
    case kTypeFloat:
      return widened<float>(bytes);
    case kTypeDouble:
      return widened<double>(bytes);
    default:
      // NaN compares unequal to everything, itself included, so a row with a code not listed above
      // fails its comparison.
      return std::nanl("");
  }
}

TEST(RangeValues, EveryCodeGivesItsValueForEveryRange) {
  for (const RangeCase& c : kRangeCases) {
    unsigned char bytes[16];
    // The fill exposes a write that is missing or too narrow: an untouched int would read back as
    // 0xA5A5A5A5.
    std::memset(bytes, 0xA5, sizeof(bytes));
    character_analysis::writeRangeValue(c.type, c.ratio, c.min, c.max, bytes);
    // The comparison is exact even for float and double rows, which works because their expected
    // values, such as 49999.5, are representable in the member's type.
    EXPECT_EQ(readBack(c.type, bytes), c.expected) << c.label;
  }
}

// Whether the value read as T lies between the two bounds, in either order.
template <typename T>
bool between(const unsigned char* bytes, T a, T b) {
  const T value = readAs<T>(bytes);
  // Taking the minimum and maximum makes a reversed range such as 10 to 0 the same interval as 0
  // to 10. A NaN fails both comparisons and is reported as outside.
  return value >= std::min(a, b) && value <= std::max(a, b);
}

// Whether the unsigned value lies on the way up from lo to hi, modulo 2^width.
template <typename T>
bool onTheWayUp(const unsigned char* bytes, T lo, T hi) {
  // Both distances are measured upward from lo with wrap-around. For 10 to 0 in 32 bits the
  // allowed distance is 2^32 - 10: the value 0 is exactly that far and passes, while 5 is 2^32 - 5
  // away and fails. With lo equal to hi, that one value passes.
  return static_cast<T>(readAs<T>(bytes) - lo) <= static_cast<T>(hi - lo);
}

// The range of a draw as its member reads the bounds: 8-bit members and bool
// have fixed ones; other integers take the bounds cut to their width and
// read as their type (unsigned 32- and 64-bit members go up from the low
// bound modulo their width), reals the bounds converted to their type.
bool liesInItsRange(int type, const unsigned char* bytes, int64_t min, int64_t max) {
  // The bounds are cut before they are compared, which can shrink a range a lot: kI64Min to
  // kI64Max becomes 0 to -1 for a short, leaving two valid values.
  switch (type) {
    case kTypeBool:
      return readAs<uint8_t>(bytes) <= 1;
    case kTypeInt8:
    case kTypeUint8:
      return true;  // the whole width
    case kTypeInt16:
      return between<int16_t>(bytes, static_cast<int16_t>(min), static_cast<int16_t>(max));
    // Unlike the wider unsigned types, this one is judged as a plain interval. The range -1 to
    // 32767 becomes 65535 and 32767, so values from 32767 up to 65535 are accepted.
    case kTypeUint16:
      return between<uint16_t>(bytes, static_cast<uint16_t>(min), static_cast<uint16_t>(max));
    case kTypeInt32:
      return between<int32_t>(bytes, static_cast<int32_t>(min), static_cast<int32_t>(max));
    case kTypeUint32:
      return onTheWayUp<uint32_t>(bytes, static_cast<uint32_t>(min), static_cast<uint32_t>(max));
    case kTypeInt64:
      return between<int64_t>(bytes, min, max);
    case kTypeUint64:
      return onTheWayUp<uint64_t>(bytes, static_cast<uint64_t>(min), static_cast<uint64_t>(max));
    case kTypeFloat:
      return between<float>(bytes, static_cast<float>(min), static_cast<float>(max));
    case kTypeDouble:
      return between<double>(bytes, static_cast<double>(min), static_cast<double>(max));
    default:
      // A type added to the test's list without a case here fails instead of passing unnoticed.
      return false;
  }
}

// Crosses types, ranges and ratios without exact expectations; a result just has to lie inside its
// converted range. This reaches combinations that kRangeCases has no row for, such as a short
// drawn over the 64-bit extremes.
TEST(RangeValues, EveryDrawLiesInItsRangeForEveryTypeAndRange) {
  const int types[] = {kTypeBool,   kTypeInt8,  kTypeUint8, kTypeInt16, kTypeUint16, kTypeInt32,
                       kTypeUint32, kTypeInt64, kTypeUint64, kTypeFloat, kTypeDouble};
  const struct {
    int64_t min, max;
  } ranges[] = {
      {0, 99999},
      {kI64Min, kI64Max},
      {kI64Max, kI64Min},
      {kI64Max, kI64Max},
      {kI64Min, kI64Min},
      {0, kI64Max},
      {-1, kI64Max},
      {kI64Min, 0},
      {kI64Max - 1000, kI64Max},
      {0, -1},  // every unsigned 64-bit value
      {kI32Min, kI32Max},
      {-1, kI32Max},
      {kI32Max, kI32Min},
      {0, 0xffffffffll},
      {-32768, 32767},
      {-1, 32767},
      {10, 0},
      {-4096, 0},
      {-100, 100},
      {-(int64_t{1} << 30), 100},
      {-(int64_t{1} << 60), 192},
  };
  // The ratios crowd towards 0 and 1, where rounding is most likely to step over a bound.
  // Multiplied by the full 64-bit span, 2^-64 gives slightly less than one unit, and kBelowOne
  // stops about 2048 units short of the top.
  const double ratios[] = {0.0,  1e-300, 0x1p-64, 0x1p-53, 0.125,     1.0 / 3.0, 0.49999,
                           0.5,  0.7,    0.9999,  1.0 - 0x1p-40, kBelowOne, 1.0};
  for (const int type : types) {
    for (const auto& range : ranges) {
      for (const double ratio : ratios) {
        // Eight bytes hold the widest value that the listed types write.
        unsigned char bytes[8];
        std::memset(bytes, 0xA5, sizeof(bytes));
        character_analysis::writeRangeValue(type, ratio, range.min, range.max, bytes);
        EXPECT_TRUE(liesInItsRange(type, bytes, range.min, range.max))
            << "type " << type << ", " << range.min << ".." << range.max << ", ratio " << ratio
            << ": " << readBack(type, bytes);
      }
    }
  }
}

// writeRangeValue gets no table of definitions, so it cannot turn an enumeration code into an
// enumerator and must leave the bytes alone, as it does for strings, pointers and the unassigned
// code 13.
TEST(RangeValues, CodesWithoutAValueWriteNothing) {
  for (const int type :
       {int{kTypeUnknown}, int{kTypeString}, int{kTypePointer}, 13, int{kTypeEnumBase}}) {
    unsigned char bytes[8];
    std::memset(bytes, 0xA5, sizeof(bytes));
    character_analysis::writeRangeValue(type, 0.5, 0, 10, bytes);
    for (const unsigned char b : bytes) EXPECT_EQ(b, 0xA5) << type;
  }
}

// A ratio of exactly 1 over 4 lines would give index 4, one past the last line, so it is held at
// 3; 0.999 * 4 = 3.996 reaches 3 by truncation. With no lines the result is still 0, so the index
// does not prove that a line exists.
TEST(RangeValues, ARatioOfOneKeepsTheEnumeratorLineInside) {
  const struct {
    double ratio;
    int lines;
    int index;
  } cases[] = {{1.0, 4, 3}, {0.999, 4, 3}, {0.5, 4, 2}, {0.0, 4, 0}, {1.0, 1, 0}, {1.0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(character_analysis::enumLineIndex(c.ratio, c.lines), c.index)
        << c.ratio << " of " << c.lines;
  }
}

TEST(RangeValues, RatiosLieInTheUnitInterval) {
  for (int i = 0; i < 200; ++i) {
    // The start value lies outside the interval, so a call that leaves its output untouched fails
    // the first check.
    double ratio = -1.0;
    getRandomRatio(&ratio);
    ASSERT_GE(ratio, 0.0);
    ASSERT_LE(ratio, 1.0);
  }
}

// The range is set once before the expansion and changed twice after it. Values tied to the range
// that was in force at expansion time would fail the second pass, where the bounds are 990 and
// 1000.
TEST(RangeValues, DrawsStayInTheRangeInForceAtEachDraw) {
  LoadedGenerator loaded(
      "struct Ranged {\n    int i;\n    unsigned short us;\n    double d;\n    uint8_t b;\n};\n");
  CharacterAnalysis& generator = loaded.generator;
  generator.setMaxMin(-10, -20);
  ASSERT_EQ(generator.getStructInfo("Ranged"), SDK_SUCCESS);
  for (const int64_t bound : {-10, 1000}) {
    // The larger bound is the first argument.
    generator.setMaxMin(bound, bound - 10);
    for (int draw = 0; draw < 20; ++draw) {
      // Even draws use the list returned by getDataInfo, odd ones the overload that fills a
      // caller's list. The reference for an odd draw is bound before that overload runs, yet it
      // sees the new values because they are written into the same elements.
      StructBaseDataList& elements = draw % 2 == 0 ? generator.getDataInfo() : generator.mDataInfo;
      if (draw % 2 != 0) {
        StructBaseDataList handed;
        ASSERT_EQ(generator.getDataInfo(handed), SDK_SUCCESS);
        // The lists hold pointers, so equality means that the caller receives the generator's own
        // elements, not duplicates of them.
        ASSERT_EQ(handed, generator.mDataInfo);
      }
      int32_t i;
      std::memcpy(&i, elements[0]->value, 4);
      EXPECT_GE(i, bound - 10);
      EXPECT_LE(i, bound);
      uint16_t us;
      std::memcpy(&us, elements[1]->value, 2);
      // The negative bounds wrap for the unsigned member: -20 and -10 become 65516 and 65526,
      // which keeps their order. The 8-bit member goes unchecked because its code ignores the
      // range.
      EXPECT_GE(us, static_cast<uint16_t>(bound - 10));
      EXPECT_LE(us, static_cast<uint16_t>(bound));
      double d;
      std::memcpy(&d, elements[2]->value, 8);
      EXPECT_GE(d, bound - 10);
      EXPECT_LE(d, bound);
    }
  }
}

// 64-bit members drawn through the generator at the extremes of the range.
TEST(RangeValues, SixtyFourBitDrawsKeepExtremeRanges) {
  LoadedGenerator loaded("struct Wide {\n    long l;\n    int64_t big;\n    unsigned long ul;\n};\n");
  CharacterAnalysis& generator = loaded.generator;
  ASSERT_EQ(generator.getStructInfo("Wide"), SDK_SUCCESS);
  ASSERT_EQ(generator.mDataInfo.size(), 3u);
  // With both bounds at kI64Max the one correct result is that number. Double arithmetic would
  // round it to 2^63, which does not fit a signed 64-bit integer.
  generator.setMaxMin(kI64Max, kI64Max);
  for (int draw = 0; draw < 10; ++draw) {
    generator.getDataInfo();
    int64_t l, big;
    uint64_t ul;
    std::memcpy(&l, generator.mDataInfo[0]->value, 8);
    std::memcpy(&big, generator.mDataInfo[1]->value, 8);
    std::memcpy(&ul, generator.mDataInfo[2]->value, 8);
    EXPECT_EQ(l, kI64Max);
    EXPECT_EQ(big, kI64Max);
    EXPECT_EQ(ul, static_cast<uint64_t>(kI64Max));
  }
  // A span of 3 is far below the spacing of doubles at this size, so the low bound holds only if
  // the offset is added in integer arithmetic.
  generator.setMaxMin(kI64Max, kI64Max - 3);
  for (int draw = 0; draw < 20; ++draw) {
    generator.getDataInfo();
    int64_t l;
    std::memcpy(&l, generator.mDataInfo[0]->value, 8);
    // No upper check is needed, since kI64Max is the largest value the type can hold.
    EXPECT_GE(l, kI64Max - 3);
  }
}

TEST(EnumValues, ExplicitValuesCountOnLineByLine) {
  LoadedGenerator loaded(kTypes);
  CharacterAnalysis& generator = loaded.generator;
  StructInfo& mode = generator.mFileStruct.structInfo[kModeIndex];
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  const int expected[] = {0, 5, 6, 9};
  for (int line = 0; line < 4; ++line)
    EXPECT_EQ(generator.getEnumValue(mode, line), expected[line]);
  EXPECT_TRUE(log.contains(formatText(kLatestEnumValueFormat, 5, 1))) << log.all();
  // An index outside the body comes back unchanged, so the 4 here is the index handed in and not
  // an enumerator. Callers cannot tell the two apart by the result; the log line makes the
  // difference visible.
  EXPECT_EQ(generator.getEnumValue(mode, 4), 4);
  EXPECT_TRUE(log.contains(formatText(kEnumIndexOutOfRangeFormat, 4, 4))) << log.all();
  EXPECT_EQ(generator.getEnumValue(mode, -1), -1);

  // Drawn enumeration values are always one of the enumerators.
  ASSERT_EQ(generator.getStructInfo("AllTypes"), SDK_SUCCESS);
  // The pointer is fetched once and reused in the loop, which relies on getDataInfo refilling
  // existing elements instead of replacing them. The name check guards the fixed index against
  // changes to kTypes.
  const StructBaseDataInfo* member = generator.mDataInfo[20];
  ASSERT_EQ(member->name, "mode");
  for (int draw = 0; draw < 30; ++draw) {
    generator.getDataInfo();
    int32_t value;
    std::memcpy(&value, member->value, 4);
    EXPECT_TRUE(value == 0 || value == 5 || value == 6 || value == 9) << value;
  }
}

TEST(EnumValues, LineValuesAreReadAsDecimalUpToTheirEnd) {
  CharacterAnalysis generator;
  const struct {
    const char* line;
    int status;
    int value;
  } cases[] = {
      {"    BETA = 0x10,\n", 0, 0},   {"    BETA = -3,\n", 0, -3},
      {"    X = 7 // seven\n", 0, 7}, {"    X = 8 /* eight */\n", 0, 8},
      {"    X = 12\r\n", 0, 12},      {"    X = 13\n", 0, 13},
      {"    A, B = 3\n", 0, 0},       {"    X = 99999999999,\n", 0, 1215752191},
      {"    PLAIN,\n", 0xffff, 42},
  };
  for (const auto& c : cases) {
    // Starting from 42 shows whether the output was written: `PLAIN` has no value, returns 0xffff
    // and leaves 42 in place. Decimal reading stops at the `x` of 0x10 and gives 0, and
    // 99999999999 keeps its low 32 bits, 99999999999 - 23 * 2^32 = 1215752191.
    int value = 42;
    EXPECT_EQ(generator.getEnumLineValue(c.line, value), c.status) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(NewDraws, BufferlessMembersAndUnassignedCodesChangeNothing) {
  CharacterAnalysis generator;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  int pointer = kTypePointer;
  // A null destination is reported in the log and the call returns, which is how members without a
  // buffer pass through a draw.
  generator.getDataValue(nullptr, pointer);
  EXPECT_TRUE(log.contains(formatText(kNullValueFormat, static_cast<void*>(nullptr)))) << log.all();
  int32_t kept = 1234;
  int unassigned = 13;
  generator.getDataValue(&kept, unassigned);
  EXPECT_EQ(kept, 1234);
  EXPECT_TRUE(log.contains(formatText(kTypeCodeFormat, 13))) << log.all();
  // An enumeration code beyond the table is no enumeration.
  int beyond = kTypeEnumBase + 5;
  // This generator has read no header, so no table index is valid and the code matches no
  // definition. The kept 1234 shows that nothing was written.
  generator.getDataValue(&kept, beyond);
  EXPECT_EQ(kept, 1234);
}

}  // namespace
