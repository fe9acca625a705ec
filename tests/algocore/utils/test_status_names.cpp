// Names of the status codes: every named code, the unnamed gaps between and
// around the groups, and the null-safe form used at log sites.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "SdkStatus.h"

namespace {

// One expected pair of code and text. The name must not be null, because the tests build
// std::string objects from it.
struct NamedCode {
  int code;
  const char* name;
};

// The high byte selects the group. Numbering within a group is not always continuous: 0x0009 is
// followed by 0x0010, 0x0309 by 0x0310 and 0xE009 by 0xE010, leaving six unnamed codes each time,
// whereas 0x0109 runs on to 0x010A. Names are compared letter for letter, so spellings such as
// EXCUTE and UNKNOW are part of the expected text. A new row also changes the count in
// TableHoldsEveryNameOnce.
const NamedCode kNamedCodes[] = {
    {0x0000, "SDK_SUCCESS"},
    {0x0001, "SDK_INIT_ERROR"},
    {0x0002, "SDK_PROCESS_ERROR"},
    {0x0003, "SDK_UNINIT_ERROR"},
    {0x0004, "SDK_DUMP_ERROR"},
    {0x0005, "SDK_OUT_OF_TIME_ERR"},
    {0x0006, "SDK_INVALID_MODEL_ERR"},
    {0x0007, "SDK_DIRECTORY_NOT_FOUND_ERR"},
    {0x0008, "SDK_NO_INIT"},
    {0x0009, "SDK_BAD_INDEX"},
    {0x0010, "SDK_TYPE_NOT_DEFINE"},
    {0x0100, "SDK_FILE_BASE_ERR"},
    {0x0101, "SDK_FILE_OPEN_ERR"},
    {0x0102, "SDK_FILE_READ_ERR"},
    {0x0103, "SDK_FILE_WRITE_ERR"},
    {0x0104, "SDK_FILE_SAVE_ERR"},
    {0x0105, "SDK_FILE_CLOSE_ERR"},
    {0x0106, "SDK_FILE_RENAME_ERR"},
    {0x0107, "SDK_FILE_REMOVE_ERR"},
    {0x0108, "SDK_FILE_EXIST_ERR"},
    {0x0109, "SDK_FILE_NOT_EXIST_ERR"},
    {0x010A, "SDK_FILE_EMPTY_ERR"},
    {0x010B, "SDK_FILE_OUT_OF_SIZE_ERR"},
    {0x010C, "SDK_FILE_NO_READ_PERMISSION_ERR"},
    {0x010D, "SDK_FILE_NO_WRITE_PERMISSION_ERR"},
    {0x010E, "SDK_FILE_NO_EXCUTE_PERMISSION_ERR"},
    {0x010F, "SDK_FILE_SEEK_ERR"},
    {0x0110, "SDK_FILE_REWIND_ERR"},
    {0x0200, "SDK_IMAGE_BASE_ERR"},
    {0x0201, "SDK_IMAGE_FORMAT_ERR"},
    {0x0202, "SDK_IMAGE_SIZE_ERR"},
    {0x0203, "SDK_IMAGE_WIDTH_ERR"},
    {0x0204, "SDK_IMAGE_HEIGHT_ERR"},
    {0x0205, "SDK_IMAGE_STRIDE_ERR"},
    {0x0206, "SDK_IMAGE_SCANLINE_ERR"},
    {0x0207, "SDK_IMAGE_ORIENTATION_ERR"},
    {0x0208, "SDK_IMAGE_CHANNEL_ERR"},
    {0x0209, "SDK_IMAGE_BUFFER_TYPE_ERR"},
    {0x020A, "SDK_IMAGE_BIT_DEPTH_ERR"},
    {0x020B, "SDK_IMAGE_READ_ERR"},
    {0x020C, "SDK_IMAGE_SAVE_ERR"},
    {0x020D, "SDK_IMAGE_FORMAT_CVT_ERR"},
    {0x020E, "SDK_IMAGE_RESIZE_ERR"},
    {0x020F, "SDK_IMAGE_ROTATE_ERR"},
    {0x0210, "SDK_IMAGE_FLIP_ERR"},
    {0x0211, "SDK_IMAGE_UNKNOW_RESOLUTION"},
    {0x0300, "SDK_DATA_BASE_ERR"},
    {0x0301, "SDK_INVALID_ARGUMENT_ERR"},
    {0x0302, "SDK_INPUT_ARGUMENT_ERR"},
    {0x0303, "SDK_OUTPUT_ARGUMENT_ERR"},
    {0x0304, "SDK_VALUE_OUT_OF_RANGE_ERR"},
    {0x0305, "SDK_VALUE_ZERO_ERR"},
    {0x0306, "SDK_INDEX_OUT_OF_BOUNDS_ERR"},
    {0x0307, "SDK_DATA_TYPE_ERR"},
    {0x0308, "SDK_INVALID_FACEINFO_ERR"},
    {0x0309, "SDK_UNDEFINED_ASPECT_RATIO"},
    {0x0310, "SDK_UNDEFINED_FXY"},
    {0x0400, "SDK_SYS_BASE_ERR"},
    {0x0401, "SDK_NULL_POINTER_ERR"},
    {0x0402, "SDK_INVALID_HANDLE_ERR"},
    {0x0403, "SDK_INPUT_BUFFER_NULL_ERR"},
    {0x0404, "SDK_OUTPUT_BUFFER_NULL_ERR"},
    {0x0405, "SDK_BUFFER_NULL_ERR"},
    {0x0406, "SDK_CREATE_THREAD_ERR"},
    {0x0407, "SDK_JOIN_THREAD_ERR"},
    {0x0408, "SDK_EXIT_THREAD_ERR"},
    {0x0409, "SDK_CANCEL_THREAD_ERR"},
    {0x040A, "SDK_DETACH_THREAD_ERR"},
    {0x040B, "SDK_SET_THREAD_NAME_ERR"},
    {0x040C, "SDK_SET_THREAD_PRIORITY_ERR"},
    {0x040D, "SDK_GET_THREAD_PRIORITY_ERR"},
    {0x040E, "SDK_THREAD_RUNNING"},
    {0x040F, "SDK_MEMORY_ALLOCATE_ERR"},
    {0x0410, "SDK_MEMORY_FREE_ERR"},
    {0x0411, "SDK_OUT_OF_MEMORY_ERR"},
    {0x0412, "SDK_NOT_FOUND"},
    {0x0500, "SDK_IMAGEALGOAPI_BASE"},
    {0x0501, "SDK_ALGOINITHANDLE_ERROR"},
    {0x0502, "SDK_STARTPROCESS_ERROR"},
    {0x0503, "SDK_STOPPROCESS_ERROR"},
    {0x0504, "SDK_GETPROCESSIMAGERESULT_ERROR"},
    {0x0505, "SDK_SETPARAMETERS_ERROR"},
    {0x0506, "SDK_PROCESSIMAGE_ERROR"},
    {0x0507, "SDK_SINGLEPROCESSIMAGE_ERROR"},
    {0x0508, "SDK_MULTIPROCESSIMAGE_ERROR"},
    {0x0509, "SDK_RELEASEHANDLE_ERROR"},
    {0x050A, "SDK_DUMPIMAGE_ERROR"},
    {0x050B, "SDK_GETMEMORYINFO_ERROR"},
    {0x0600, "SDK_ERR_UNSUPPORT"},
    {0x0601, "SDK_ERR_ZERO_DIVISION"},
    {0x0700, "SDK_MESH_NOT_INIT"},
    {0x0701, "SDK_MESH_HAS_NAN_VALUE"},
    {0x0702, "SDK_MESH_CHECK_FAIL"},
    {0x0703, "SDK_MESH_UNDISTORTION_PP"},
    {0x0704, "SDK_MESH_CALC_WI_NULL"},
    {0xE000, "SDK_WARNING_FACE_STR_NULL"},
    {0xE001, "SDK_WARNING_NONE_OBJECT"},
    {0xE002, "SDK_WARNING_GET_IMAGE_PROFILE_NULL"},
    {0xE003, "SDK_WARNING_SET_IMAGE_PROFILE_FAIL"},
    {0xE004, "SDK_WARNING_NEED_FLAG_IS_0"},
    {0xE005, "SDK_WARNING_ALL_FACE_PROTECT"},
    {0xE006, "SDK_WARNING_FACE_CNT"},
    {0xE007, "SDK_WARNING_NOT_SUPPORT_SENSOR_MODE_INIT"},
    {0xE008, "SDK_WARNING_NOT_SUPPORT_SENSOR_MODE_PROCESS"},
    {0xE009, "SDK_WARNING_NOT_SUPPORT_IMAGE_FORMAT"},
    {0xE010, "SDK_WARNING_NOT_SUPPORT_SET_PARAMS"},
    {0xE011, "SDK_WARNING_NOT_SUPPORT_FUNCTION"},
    {0xFFFE, "SDK_UNKNOWN_ERR"},
    {0xFFFF, "SDK_FAILURE"},};

class NamedStatusTest : public testing::TestWithParam<NamedCode> {};

TEST_P(NamedStatusTest, NameMatchesCode) {
  const NamedCode& entry = GetParam();
  const char* name = statusToString(entry.code);
  // Stops here for a missing name and prints the code, in decimal.
  ASSERT_NE(name, nullptr) << entry.code;
  EXPECT_STREQ(name, entry.name);
  // For a named code, statusToStringSafe must give the same text as the plain lookup; the two
  // differ only for unnamed codes.
  EXPECT_STREQ(statusToStringSafe(entry.code), entry.name);
}

INSTANTIATE_TEST_SUITE_P(AllNames, NamedStatusTest, testing::ValuesIn(kNamedCodes),
                         [](const testing::TestParamInfo<NamedCode>& info) {
                           // The names can serve as test names because they are plain identifiers
                           // and occur once each; GoogleTest rejects duplicates.
                           return std::string(info.param.name);
                         });

TEST(StatusToString, TableHoldsEveryNameOnce) {
  std::map<std::string, int> seen;
  // Counts by text, so a name entered under two codes would still give 109 rows but only 108 keys.
  for (const NamedCode& entry : kNamedCodes) seen[entry.name] += 1;
  // Fixes the number of rows, so one dropped by accident is noticed; the parameterised test would
  // merely run one case fewer.
  EXPECT_EQ(std::size(kNamedCodes), 109u);
  EXPECT_EQ(seen.size(), 109u);
}

// The names that log readers look for are the table's own texts.
TEST(StatusToString, NamedConstantsAreTheTableNames) {
  // Pairs the enumerators with the separately declared name constants, so a change to either side
  // shows up as a mismatch.
  const NamedCode kNamedConstants[] = {
      {SDK_SUCCESS, kSdkSuccessName},
      {SDK_FAILURE, kSdkFailureName},
      {SDK_UNKNOWN_ERR, kSdkUnknownErrName},
      {SDK_OUT_OF_MEMORY_ERR, kSdkOutOfMemoryErrName},
      {SDK_FILE_EXIST_ERR, kSdkFileExistErrName},
      {SDK_IMAGE_SIZE_ERR, kSdkImageSizeErrName},
      {SDK_INPUT_BUFFER_NULL_ERR, kSdkInputBufferNullErrName},
  };
  std::map<int, const char*> table;
  // Indexes the expected rows by code, so each constant can be compared with the table as well as
  // with the function.
  for (const NamedCode& entry : kNamedCodes) table[entry.code] = entry.name;
  for (const NamedCode& entry : kNamedConstants) {
    EXPECT_STREQ(statusToString(entry.code), entry.name) << entry.code;
    // at() throws for a code that has no row, which fails the test instead of inserting a null
    // name as operator[] would.
    EXPECT_STREQ(table.at(entry.code), entry.name) << entry.code;
  }
}

// The enumerators carry the codes their names stand for.
TEST(StatusToString, EnumeratorsMatchTheirNames) {
  EXPECT_STREQ(statusToString(SDK_SUCCESS), kSdkSuccessName);
  // Literal numbers pin the enumerators themselves, since the parameterised test passes raw codes
  // and would not notice one that had moved. 769 is 0x301 and 1536 is 0x600, the same values as in
  // the table.
  EXPECT_EQ(SDK_INVALID_ARGUMENT_ERR, 769);
  EXPECT_EQ(SDK_ERR_UNSUPPORT, 1536);
  EXPECT_EQ(SDK_FILE_EXIST_ERR, 0x108);
  EXPECT_EQ(SDK_FILE_NO_WRITE_PERMISSION_ERR, 0x10D);
  EXPECT_EQ(SDK_IMAGE_SIZE_ERR, 0x202);
  EXPECT_EQ(SDK_INPUT_ARGUMENT_ERR, 0x302);
  EXPECT_EQ(SDK_INPUT_BUFFER_NULL_ERR, 0x403);
  EXPECT_EQ(SDK_OUT_OF_MEMORY_ERR, 0x411);
  EXPECT_EQ(SDK_FAILURE, 0xFFFF);
}

// Every code outside the table, over the whole 16-bit space and a margin
// around it, has no name.
TEST(StatusToString, EveryOtherCodeIsUnnamed) {
  // Only the keys matter here: they are the codes that the sweep must skip.
  std::map<int, const char*> named;
  for (const NamedCode& entry : kNamedCodes) named[entry.code] = entry.name;
  // Runs from -4096 to 69632 inclusive, which is 73729 codes, of which the 109 named ones are
  // skipped.
  for (int code = -4096; code <= 0x10000 + 4096; ++code) {
    if (named.count(code) != 0) continue;
    // Fatal, so a lookup that names everything reports its first wrong code instead of tens of
    // thousands.
    ASSERT_EQ(statusToString(code), nullptr) << "code " << code;
  }
}

// The parameters sit mostly at the edges of the groups: 10 and 15 are the ends of the gap between
// 0x0009 and 0x0010, 273 is 0x111, one past 0x0110, and 1043 is 0x413, one past 0x0412. INT_MIN
// and INT_MAX lie far outside the range that EveryOtherCodeIsUnnamed sweeps.
class UnnamedStatusTest : public testing::TestWithParam<int> {};

TEST_P(UnnamedStatusTest, NullNameAndSafeText) {
  EXPECT_EQ(statusToString(GetParam()), nullptr);
  // The plain lookup answers null for these codes, which must not reach a %s in a log format; this
  // form gives a fixed text instead.
  const char* safe = statusToStringSafe(GetParam());
  ASSERT_NE(safe, nullptr);
  // All unnamed codes share this one text, so it does not tell which code was passed.
  EXPECT_STREQ(safe, kStatusUnnamedText);
}

// The gaps between and after the groups.
INSTANTIATE_TEST_SUITE_P(Gaps, UnnamedStatusTest,
                         testing::Values(10, 15, 17, 0xFF, 273, 511, 530, 767, 778, 783, 785,
                                         1023, 1043, 1279, 1292, 1535, 1538, 1791, 1797,
                                         0xDFFF, SDK_WARNING_NOT_SUPPORT_IMAGE_FORMAT + 1,
                                         0xE00F, 0xE012, 0xFFFD, -1, 65536, INT_MIN,
                                         INT_MAX));

}  // namespace
