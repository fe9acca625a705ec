// System-property helpers: text with a default, truth values, bounded integer
// readings with their log lines and errno, writing and listing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Properties.h"
#include "UtilsTexts.h"
#include "algocore/log_format.h"
#include "android_standin.h"
#include "property_store_test.h"
#include "support/log_capture.h"

namespace {

using vrel_test::LoggedLine;

// The single-property tests share this key. expectLogLine also looks for it in the logged text, so
// a reading checked there must go through kKey.
constexpr const char* kKey = "vendor.test.value";

// Adds a one-key shorthand to the store fixture. Tests that call no givenValue depend on kKey
// being absent when they start.
class PropertyTest : public PropertyStoreTest {
 protected:
  // Sets kKey to text, or leaves it absent for a null text.
  static void givenValue(const char* text) { givenProperty(kKey, text); }
};

// ---- property_get ---------------------------------------------------------

TEST_F(PropertyTest, GetReturnsStoredValueAndLength) {
  // The result counts characters without the terminator, so "hello" gives 5.
  givenValue("hello");
  char value[PROPERTY_VALUE_MAX] = {};
  EXPECT_EQ(property_get(kKey, value, "dflt"), 5);
  EXPECT_STREQ(value, "hello");
}

TEST_F(PropertyTest, GetCopiesDefaultForMissingProperty) {
  char value[PROPERTY_VALUE_MAX];
  // With 'z' in every byte, the comparison below passes only if the call writes both the '0' and
  // its terminator.
  std::memset(value, 'z', sizeof(value));
  EXPECT_EQ(property_get(kKey, value, "0"), 1);
  EXPECT_STREQ(value, "0");
}

TEST_F(PropertyTest, GetCopiesDefaultForEmptyProperty) {
  // A stored empty text counts the same as no value: the result is the default's length, 4, and
  // not 0.
  givenValue("");
  char value[PROPERTY_VALUE_MAX] = {};
  EXPECT_EQ(property_get(kKey, value, "dflt"), 4);
  EXPECT_STREQ(value, "dflt");
}

TEST_F(PropertyTest, GetWithoutDefaultReturnsPlatformResult) {
  char value[PROPERTY_VALUE_MAX];
  // The non-zero fill makes the terminator found at index 0 proof that the call wrote to the
  // buffer even with no default to copy.
  std::memset(value, 'z', sizeof(value));
  EXPECT_EQ(property_get(kKey, value, nullptr), 0);
  EXPECT_EQ(value[0], '\0');  // as the platform left it
}

// A default longer than a property value is cut at 91 characters; the
// 92-byte buffer is never overrun.
TEST_F(PropertyTest, GetCutsLongDefaultAt91Characters) {
  const std::string longDefault(200, 'd');
  // Both members are char arrays, so guard starts right behind value[91] and takes the first byte
  // of any overrun.
  struct {
    char value[PROPERTY_VALUE_MAX];
    char guard[8];
  } buffer;
  // The fill differs from the default's 'd', so an overrunning copy changes guard. It also leaves
  // no zero byte in value, so the text ends after 91 characters only if the call sets value[91]
  // itself.
  std::memset(&buffer, 'g', sizeof(buffer));
  EXPECT_EQ(property_get(kKey, buffer.value, longDefault.c_str()), 91);
  EXPECT_EQ(std::string(buffer.value), std::string(91, 'd'));
  for (char g : buffer.guard) EXPECT_EQ(g, 'g');
}

// ---- property_get_bool ----------------------------------------------------

struct BoolCase {
  const char* text;  // null: property absent
  int expected;
};

// Neither 0 nor 1, so falling back to the default can be told apart from a recognised spelling.
// With 1 here, "yes" and "Yes" would give the same result.
constexpr int8_t kBoolDefault = 7;

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class PropertyBoolTest : public PropertyTest, public testing::WithParamInterface<BoolCase> {};

TEST_P(PropertyBoolTest, JudgesText) {
  givenValue(GetParam().text);
  EXPECT_EQ(property_get_bool(kKey, kBoolDefault), GetParam().expected);
  // Unrecognised text falls back silently here, unlike the integer readings, which log a line for
  // text that is not a number.
  EXPECT_TRUE(capture.entries().empty());
}

// Spellings match whole and by case: "yess", "on " with its trailing blank and "TRUE" all give the
// default. A number other than 0 or 1 is no truth value either, so "2" gives 7.
INSTANTIATE_TEST_SUITE_P(
    Spellings, PropertyBoolTest,
    testing::Values(BoolCase{"0", 0}, BoolCase{"n", 0}, BoolCase{"no", 0}, BoolCase{"false", 0},
                    BoolCase{"off", 0}, BoolCase{"1", 1}, BoolCase{"y", 1}, BoolCase{"yes", 1},
                    BoolCase{"true", 1}, BoolCase{"on", 1}, BoolCase{"Yes", kBoolDefault},
                    BoolCase{"TRUE", kBoolDefault}, BoolCase{"N", kBoolDefault},
                    BoolCase{"2", kBoolDefault}, BoolCase{"yess", kBoolDefault},
                    BoolCase{"on ", kBoolDefault}, BoolCase{"", kBoolDefault},
                    BoolCase{nullptr, kBoolDefault}));

// Two different defaults show that the argument itself comes back, not a fixed answer for a null
// key.
TEST_F(PropertyTest, BoolOfNullKeyGivesDefault) {
  EXPECT_EQ(property_get_bool(nullptr, 1), 1);
  EXPECT_EQ(property_get_bool(nullptr, 0), 0);
}

// ---- integer readings -----------------------------------------------------

struct IntCase {
  // Becomes the last part of the test's name through caseLabel, so it must be unique within its
  // table and hold only letters, digits or underscores.
  const char* label;
  const char* text;  // null: property absent
  // Wide enough for both tables; the 32-bit results are widened for the comparison.
  int64_t expected;
  const char* logFormat;  // format of the information line, null for none
};

// Equals none of the parsed values expected in kInt32Cases, so a fallback cannot pass for a
// successful reading.
constexpr int32_t kInt32Default = -7;
// Needs more than 32 bits, so a default narrowed on its way through the reader would show up.
constexpr int64_t kInt64Default = 123456789012LL;

// The prefix picks the base: "0x10" is 16 and "010" is 8. Two kinds of excess are kept apart:
// 2147483648 converts but lies above INT32_MAX, giving the out-of-range line, while twenty nines
// do not fit the conversion at all, giving the overflow line. Empty and missing values give the
// default without a line.
const IntCase kInt32Cases[] = {
    {"Decimal", "42", 42, nullptr},
    {"Hexadecimal", "0x10", 16, nullptr},
    {"Octal", "010", 8, nullptr},
    {"Negative", "-15", -15, nullptr},
    {"LeadingBlanks", "  9", 9, nullptr},
    {"TrailingTextIgnored", "12abc", 12, nullptr},
    {"Largest", "2147483647", INT32_MAX, nullptr},
    {"Smallest", "-2147483648", INT32_MIN, nullptr},
    {"AboveRange", "2147483648", kInt32Default, tesk::kPropertyOutOfRangeFormat},
    {"BelowRange", "-2147483649", kInt32Default, tesk::kPropertyOutOfRangeFormat},
    {"Overflow", "99999999999999999999", kInt32Default, tesk::kPropertyOverflowFormat},
    {"NegativeOverflow", "-99999999999999999999", kInt32Default, tesk::kPropertyOverflowFormat},
    {"NotANumber", "abc", kInt32Default, tesk::kPropertyNotANumberFormat},
    {"SignAlone", "-", kInt32Default, tesk::kPropertyNotANumberFormat},
    {"Empty", "", kInt32Default, nullptr},
    {"Missing", nullptr, kInt32Default, nullptr},
};

// One step past either limit already fails in the conversion, so these rows expect the overflow
// line, not the out-of-range one. 4294967296 is 2 to the power 32 and would come back as 0 if cut
// to 32 bits.
const IntCase kInt64Cases[] = {
    {"Decimal", "-42", -42, nullptr},
    {"BeyondInt32", "4294967296", 4294967296LL, nullptr},
    {"Largest", "9223372036854775807", INT64_MAX, nullptr},
    {"Smallest", "-9223372036854775808", INT64_MIN, nullptr},
    {"OneAboveLargest", "9223372036854775808", kInt64Default, tesk::kPropertyOverflowFormat},
    {"OneBelowSmallest", "-9223372036854775809", kInt64Default, tesk::kPropertyOverflowFormat},
    {"HexLargest", "0x7fffffffffffffff", INT64_MAX, nullptr},
    {"NotANumber", "zz", kInt64Default, tesk::kPropertyNotANumberFormat},
    {"Missing", nullptr, kInt64Default, nullptr},
};

class PropertyIntTest : public PropertyTest, public testing::WithParamInterface<IntCase> {
 protected:
  // Checks the information line (or its absence) written by the reading:
  // the reader's call-site head and the format filled with the reader's
  // name, the key and the default.
  void expectLogLine(const char* format, int64_t defaultValue) {
    const std::vector<LoggedLine> lines = capture.entries();
    // A null format means that the reading must stay silent, so nothing is left to parse.
    if (format == nullptr) {
      EXPECT_TRUE(lines.empty());
      return;
    }
    // Must be fatal, because lines[0] is used next. It leaves only this helper, not the calling
    // test.
    ASSERT_EQ(lines.size(), 1u);
    // 4 is Android's info priority, matching the info level in the head rebuilt below.
    EXPECT_EQ(lines[0].priority, 4);
    vrel_test::LogLine parsed;
    // The source line number is taken from the text itself, so edits that move the logging call do
    // not break the test. Everything else is rebuilt and compared exactly.
    ASSERT_TRUE(vrel_test::readLogLine(lines[0].text, format, &parsed)) << lines[0].text;
    // The 32-bit and 64-bit readings both expect property_get_imax as the name, once in the head
    // and once as the format's first argument.
    EXPECT_EQ(lines[0].text, vrel_test::callSiteHead(tesk::kLogLevelInfo, "Properties.cpp",
                                                     parsed.line, "property_get_imax") +
                                 vrel_test::formatText(format, "property_get_imax", kKey,
                                                       static_cast<intmax_t>(defaultValue)));
  }
};

// Two separate suites let each body run with its own table; on one shared class, both bodies would
// run with both tables.
class PropertyInt32Test : public PropertyIntTest {};
class PropertyInt64Test : public PropertyIntTest {};

// errno is set to a marker first: every reading must hand it back unchanged,
// including those in which the conversion itself reports ERANGE.
TEST_P(PropertyInt32Test, ReadsWithinInt32Range) {
  const IntCase& c = GetParam();
  givenValue(c.text);
  // Set after the property is stored, so that the setup cannot disturb the marker. EDOM differs
  // from both ERANGE and 0, so a leaked error and a cleared errno are both noticed.
  errno = EDOM;
  EXPECT_EQ(property_get_int32(kKey, kInt32Default), c.expected);
  // Checked before expectLogLine, whose own library calls may change errno.
  EXPECT_EQ(errno, EDOM);
  expectLogLine(c.logFormat, kInt32Default);
}

TEST_P(PropertyInt64Test, ReadsWithinInt64Range) {
  const IntCase& c = GetParam();
  givenValue(c.text);
  errno = EDOM;
  EXPECT_EQ(property_get_int64(kKey, kInt64Default), c.expected);
  EXPECT_EQ(errno, EDOM);
  expectLogLine(c.logFormat, kInt64Default);
}

// GoogleTest calls this for each row to get the name suffix, so a failure reads as
// ReadsWithinInt32Range/AboveRange instead of ending in a bare index.
auto caseLabel = [](const testing::TestParamInfo<IntCase>& info) {
  return std::string(info.param.label);
};
INSTANTIATE_TEST_SUITE_P(Texts, PropertyInt32Test, testing::ValuesIn(kInt32Cases), caseLabel);
INSTANTIATE_TEST_SUITE_P(Texts, PropertyInt64Test, testing::ValuesIn(kInt64Cases), caseLabel);

TEST_F(PropertyTest, IntegerOfNullKeyGivesDefault) {
  EXPECT_EQ(property_get_int32(nullptr, 5), 5);
  EXPECT_EQ(property_get_int64(nullptr, -5), -5);
  // The arguments are key, lower bound, upper bound and default.
  EXPECT_EQ(property_get_imax(nullptr, 0, 10, 3), 3);
}

TEST_F(PropertyTest, ImaxAppliesCallersBounds) {
  // Both bounds are inclusive: 11 is rejected above 0 to 10, accepted in 11 to 11, and rejected
  // below 12 to 20.
  givenValue("11");
  EXPECT_EQ(property_get_imax(kKey, 0, 10, 3), 3);
  EXPECT_EQ(property_get_imax(kKey, 11, 11, 3), 11);
  EXPECT_EQ(property_get_imax(kKey, 12, 20, 3), 3);
}

// The default is still given when information lines are masked off.
TEST_F(PropertyTest, RejectedReadingIsQuietWhenInfoMasked) {
  givenValue("abc");
  // Only the error bit stays set. With info lines on, "abc" would log the not-a-number line, as
  // the NotANumber rows expect.
  tesk::LogPrintf::setLogStatus(0x1);
  EXPECT_EQ(property_get_int32(kKey, 4), 4);
  EXPECT_TRUE(capture.entries().empty());
}

// ---- property_set and property_list ---------------------------------------

TEST_F(PropertyTest, SetReturnsPlatformResult) {
  // The longest value accepted is 91 characters, which with its terminator fills
  // PROPERTY_VALUE_MAX.
  EXPECT_EQ(property_set(kKey, std::string(91, 'v').c_str()), 0);
  EXPECT_EQ(property_set(kKey, std::string(92, 'v').c_str()), -1);
  char value[PROPERTY_VALUE_MAX] = {};
  // The length is still 91, so the refused write left the earlier value in place.
  EXPECT_EQ(property_get(kKey, value, nullptr), 91);
}

// The cookie must point to a map of exactly this type, since the cast is unchecked. Key and value
// are copied into strings, so nothing depends on the lister's buffers after the call.
void collectProperty(const char* key, const char* value, void* cookie) {
  (*static_cast<std::map<std::string, std::string>*>(cookie))[key] = value;
}

TEST_F(PropertyTest, ListVisitsEveryPropertyWithCookie) {
  const std::map<std::string, std::string> expected = {
      {"a.first", "1"}, {"b.second", "two"}, {"c.third", std::string(91, 'x')}};
  for (const auto& [key, value] : expected) ASSERT_EQ(property_set(key.c_str(), value.c_str()), 0);

  std::map<std::string, std::string> seen;
  EXPECT_EQ(property_list(collectProperty, &seen), 0);
  // Comparing maps ignores the order of visits, but fails on a missing, changed or additional
  // property.
  EXPECT_EQ(seen, expected);
}

TEST_F(PropertyTest, ListOfEmptyStoreVisitsNothing) {
  std::map<std::string, std::string> seen;
  // An empty store is a success with no visits, not an error.
  EXPECT_EQ(property_list(collectProperty, &seen), 0);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
