// Exact-size transfers and the whole-file read, on real files in a fresh
// temporary folder (under $TMPDIR).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ALGONativeGalloc.h"
#include "FileOperation.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "algocore/log_format.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/test_bytes.h"

namespace {

using vrel_test::formatText;
using vrel_test::kLogMaskErrorsWarningsInfo;
using vrel_test::MaskedLogCapture;
using vrel_test::patternBytes;
using vrel_test::TempFolder;

using WriteHelper = int (*)(const char*, const void*, int);

// Gtest builds a new fixture object for each test, so each test gets its own folder and a file
// left by one cannot change the result of another.
class FileTransfers : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test builds paths from a folder
  // that could not be created.
  void SetUp() override { ASSERT_TRUE(folder.valid()); }
  TempFolder folder;
};

// One row per write helper, shared by the overwrite suite and the missing-path suite. The helpers
// have the same signature, so a plain function pointer is enough.
struct WriteCase {
  const char* name;
  WriteHelper helper;
  // Expected file after writing 10 bytes over a 100-byte file: its length and
  // where the 10 new bytes sit.
  size_t lengthAfter;
  size_t newBytesAt;
};

class OverwriteExisting : public FileTransfers, public ::testing::WithParamInterface<WriteCase> {};

// Tells three behaviours apart by writing 10 bytes over 100: in-place writing leaves old bytes 10
// to 99 behind, truncation leaves just the 10 new bytes, and appending leaves the old 100 followed
// by the new 10.
TEST_P(OverwriteExisting, KeepsTruncatesOrAppendsAsTheModeSays) {
  const WriteCase& c = GetParam();
  const std::vector<unsigned char> old = patternBytes(100, 1);
  const std::vector<unsigned char> fresh(10, 0xEE);
  const std::string path = folder.write("data.bin", old);

  ASSERT_EQ(c.helper(path.c_str(), fresh.data(), 10), SDK_SUCCESS);

  const std::vector<unsigned char> now = TempFolder::read(path);
  // Must be fatal: the loop below runs over the actual size, and a longer file than expected could
  // index past the end of the old bytes.
  ASSERT_EQ(now.size(), c.lengthAfter);
  for (size_t i = 0; i < now.size(); ++i) {
    const bool isNew = i >= c.newBytesAt && i < c.newBytesAt + 10;
    // For the appending helpers i reaches 109 while the old data ends at 99. Indexes 100 to 109
    // all count as new there, and the conditional evaluates just the chosen operand, so old[i] is
    // not read out of range.
    ASSERT_EQ(now[i], isNew ? 0xEE : old[i]) << "byte " << i;
  }
}

// The lengths follow from 100 old and 10 new bytes: 100 when the tail is kept, 10 when the file is
// cut first, 110 when the bytes go to the end.
INSTANTIATE_TEST_SUITE_P(
    WriteHelpers, OverwriteExisting,
    ::testing::Values(WriteCase{"writeFile", tesk::writeFile, 100, 0},
                      WriteCase{"fwriteFile", tesk::fwriteFile, 10, 0},
                      WriteCase{"writeFileAdd", tesk::writeFileAdd, 110, 100},
                      WriteCase{"fwriteFileAdd", tesk::fwriteFileAdd, 110, 100}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

class WriteToMissingPath : public FileTransfers, public ::testing::WithParamInterface<WriteCase> {};

// Appending helpers are included: with no earlier content they must give the same file as the
// others. Comparing whole vectors checks the length of 33 as well as the bytes.
TEST_P(WriteToMissingPath, CreatesTheFile) {
  const std::string path = folder.file("new.bin");
  const std::vector<unsigned char> bytes = patternBytes(33);
  ASSERT_EQ(GetParam().helper(path.c_str(), bytes.data(), 33), SDK_SUCCESS);
  EXPECT_EQ(TempFolder::read(path), bytes);
}

// The two zeros in each row are placeholders; this suite reads just the name and the helper.
INSTANTIATE_TEST_SUITE_P(
    WriteHelpers, WriteToMissingPath,
    ::testing::Values(WriteCase{"writeFile", tesk::writeFile, 0, 0},
                      WriteCase{"fwriteFile", tesk::fwriteFile, 0, 0},
                      WriteCase{"writeFileAdd", tesk::writeFileAdd, 0, 0},
                      WriteCase{"fwriteFileAdd", tesk::fwriteFileAdd, 0, 0}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A helper creates a missing file but not its missing parent folders, so the open itself fails.
TEST_F(FileTransfers, WritesIntoAMissingFolderFailWithTheOpenCode) {
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  const std::string path = folder.file("no/such/file.bin");
  const unsigned char byte = 1;
  EXPECT_EQ(tesk::writeFile(path.c_str(), &byte, 1), SDK_FILE_EXIST_ERR);
  EXPECT_EQ(tesk::fwriteFileAdd(path.c_str(), &byte, 1), SDK_FILE_EXIST_ERR);
  // Both calls log the same line for the same path, hence a count of two within one capture.
  EXPECT_EQ(log.count(formatText(tesk::kFilePathNotFoundFormat, path.c_str())), 2u) << log.all();
}

TEST_F(FileTransfers, ReadsGiveExactlyTheAskedBytes) {
  const std::vector<unsigned char> bytes = patternBytes(64);
  const std::string path = folder.write("data.bin", bytes);
  std::vector<unsigned char> byDescriptor(64), byStream(64);
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::readFile(path.c_str(), byDescriptor.data(), 64), SDK_SUCCESS);
  EXPECT_EQ(tesk::freadFile(path.c_str(), byStream.data(), 64), SDK_SUCCESS);
  EXPECT_EQ(byDescriptor, bytes);
  EXPECT_EQ(byStream, bytes);
  EXPECT_TRUE(log.contains(tesk::kFileReadSuccessLine));
}

// Asking for 10 bytes of a 5-byte file is an error, not a partial success. The code is the one
// also returned for negative sizes, so the logged counts, 5 got and 10 asked, are what identify
// the cause.
TEST_F(FileTransfers, ShortReadsFailWithTheCountsInTheLine) {
  const std::string path = folder.write("five.bin", patternBytes(5));
  std::vector<unsigned char> buffer(10);
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::readFile(path.c_str(), buffer.data(), 10), SDK_FILE_NO_WRITE_PERMISSION_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kFileReadShortFormat, 5L, 10))) << log.all();
  EXPECT_EQ(tesk::freadFile(path.c_str(), buffer.data(), 10), SDK_FILE_NO_WRITE_PERMISSION_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kFileStreamReadShortFormat, 5L, 10))) << log.all();
}

// The order of the two reads matters: the descriptor read leaves an empty file behind, after which
// the stream read would no longer meet a missing one.
TEST_F(FileTransfers, ReadOfAMissingFile) {
  const std::string path = folder.file("missing.bin");
  unsigned char buffer[4];
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  // The stream read needs the file; the descriptor read creates it empty.
  EXPECT_EQ(tesk::freadFile(path.c_str(), buffer, 4), SDK_FILE_EXIST_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kFilePathNotFoundFormat, path.c_str())));
  EXPECT_FALSE(TempFolder::exists(path));
  // The open succeeds by creating the file, then 0 of 4 bytes arrive, so the result is the
  // short-read code and not the open code.
  EXPECT_EQ(tesk::readFile(path.c_str(), buffer, 4), SDK_FILE_NO_WRITE_PERMISSION_ERR);
  EXPECT_TRUE(TempFolder::exists(path));
  EXPECT_TRUE(TempFolder::read(path).empty());
}

struct NegativeSizeCase {
  const char* name;
  // The read and write helpers take differently qualified buffers; wrapping each in a lambda that
  // supplies the buffer leaves one common shape, path and size.
  std::function<int(const char*, int)> call;
  std::string line;  // the refusal's line for a size of -1
};

class NegativeSizes : public FileTransfers,
                      public ::testing::WithParamInterface<NegativeSizeCase> {};

// The path does not exist beforehand, and the descriptor read and the writers would create it on
// opening. Its absence afterwards shows that the size is refused before any open.
TEST_P(NegativeSizes, AreRefusedWithoutTouchingTheFile) {
  const NegativeSizeCase& c = GetParam();
  const std::string path = folder.file("never.bin");
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(c.call(path.c_str(), -1), SDK_FILE_NO_WRITE_PERMISSION_ERR);
  EXPECT_TRUE(log.contains(c.line)) << log.all();
  EXPECT_FALSE(TempFolder::exists(path));
}

// Static storage lets the lambdas below use the buffer without capturing it.
unsigned char gScratch[16];

// Refusals reuse the short-transfer lines with 0 bytes done and -1 asked; the stream writers log a
// fixed line without counts.
INSTANTIATE_TEST_SUITE_P(
    AllHelpers, NegativeSizes,
    ::testing::Values(
        NegativeSizeCase{"readFile",
                         [](const char* p, int n) { return tesk::readFile(p, gScratch, n); },
                         formatText(tesk::kFileReadShortFormat, 0L, -1)},
        NegativeSizeCase{"writeFile",
                         [](const char* p, int n) { return tesk::writeFile(p, gScratch, n); },
                         formatText(tesk::kFileWriteShortFormat, 0L, -1)},
        NegativeSizeCase{"writeFileAdd",
                         [](const char* p, int n) { return tesk::writeFileAdd(p, gScratch, n); },
                         formatText(tesk::kFileWriteShortFormat, 0L, -1)},
        NegativeSizeCase{"freadFile",
                         [](const char* p, int n) { return tesk::freadFile(p, gScratch, n); },
                         formatText(tesk::kFileStreamReadShortFormat, 0L, -1)},
        NegativeSizeCase{"fwriteFile",
                         [](const char* p, int n) { return tesk::fwriteFile(p, gScratch, n); },
                         tesk::kFileStreamWriteShortLine},
        NegativeSizeCase{"fwriteFileAdd",
                         [](const char* p, int n) { return tesk::fwriteFileAdd(p, gScratch, n); },
                         tesk::kFileStreamWriteShortLine}),
    [](const ::testing::TestParamInfo<NegativeSizeCase>& info) {
      return std::string(info.param.name);
    });

// The whole-file read.

TEST_F(FileTransfers, WholeReadOfAFiveByteFileEndsInAZeroByte) {
  const std::string path = folder.write("five.bin", {'h', 'e', 'l', 'l', 'o'});
  // A start value that no read can produce shows that the call itself set the length.
  int length = -7;
  char* buffer = tesk::freadFile(path.c_str(), length);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(length, 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(buffer[5], '\0');
  // The returned buffer belongs to the caller and goes back through the library's own free, which
  // also takes a file name and line.
  tesk::Native::free(buffer, "test_file_transfers.cpp", __LINE__);
}

// An empty file gives no zero-length buffer: the caller gets null, with the length overwritten by
// 0.
TEST_F(FileTransfers, WholeReadOfAnEmptyFileGivesNull) {
  const std::string path = folder.write("empty.bin", {});
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  int length = -7;
  EXPECT_EQ(tesk::freadFile(path.c_str(), length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(log.contains(formatText(tesk::kFileEmptyFormat, 0))) << log.all();
}

TEST_F(FileTransfers, WholeReadOfAMissingFileGivesNull) {
  const std::string path = folder.file("missing.bin");
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  int length = 0;
  EXPECT_EQ(tesk::freadFile(path.c_str(), length), nullptr);
  EXPECT_TRUE(log.contains(formatText(tesk::kFilePathNotFoundFormat, path.c_str())));
}

// Attribute files of sysfs report a length of a page and hold far fewer
// bytes: reading one is a short read that needs no race to provoke.
TEST(WholeFileShortRead, FreesTheBufferAndGivesNullWithLengthZero) {
  const char* path = "/sys/devices/system/cpu/online";
  // The probe measures the reported and the real length first, because both vary by machine and
  // the expected log line is built from them. With 4096 reported and "0-7" plus a newline held,
  // the line must show 4 and 4096.
  FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) GTEST_SKIP() << path << " is not readable here";
  std::fseek(probe, 0, SEEK_END);
  const long reported = std::ftell(probe);
  std::rewind(probe);
  char scratch[8192];
  const size_t held = std::fread(scratch, 1, sizeof scratch, probe);
  std::fclose(probe);
  // The sign test comes first: a failed ftell gives -1, which would become a huge value once cast
  // to size_t. The short read can be provoked just when more bytes are reported than held;
  // otherwise the test is skipped.
  if (reported <= 0 || static_cast<size_t>(reported) <= held) {
    GTEST_SKIP() << path << " reports its true length here";
  }

  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  int length = -7;
  EXPECT_EQ(tesk::freadFile(path, length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(log.contains(formatText(tesk::kFileStreamReadShortFormat, static_cast<long>(held),
                                      static_cast<int>(reported))))
      << log.all();
}

}  // namespace
