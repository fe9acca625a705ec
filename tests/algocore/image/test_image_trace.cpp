// Image records and file buffers under memory tracing: every block they take
// is recorded with its size, and releasing them leaves the trace clean for the
// final leak check (which would abort the process otherwise).
#include <gtest/gtest.h>

#include <string>

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "FileOperation.h"
#include "ImageOperation.h"
#include "MemoryTexts.h"
#include "Properties.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/test_bytes.h"
#include "support/traced_process.h"

namespace {

using tesk::AlgorithmMemory;
using vrel_test::MaskedLogCapture;
using vrel_test::patternBytes;
using vrel_test::TempFolder;

// Tracing on for the whole executable; the leak check runs last.
const ::testing::Environment* const gTraced =
    ::testing::AddGlobalTestEnvironment(new vrel_test::TracedProcess);

// Deltas against the starting figure keep this test independent of blocks that are live when it
// begins. The trace is looked up by address, once for the record and once for the pixels.
TEST(TracedImage, CreateRecordsRecordAndBufferAndFreeReleasesBoth) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  Image* image = tesk::createImage(nullptr, 64, 48, 64, 50, 5);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(AlgorithmMemory::mapFind(image), sizeof(Image));
  EXPECT_EQ(AlgorithmMemory::mapFind(image->plane[0].data), image->bufferSize);
  EXPECT_EQ(image->bufferSize, 64u * 50u + 64u * 25u);
  // The record adds 168 bytes and the pixels 3200 + 1600 = 4800, so the figure rises by 4968.
  // Because 168 is a literal, a change to the layout of Image has to be matched here.
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before + 168 + 64 * 50 + 64 * 25);
  // The maximum is compared with GE because an earlier peak in the same process may have been
  // higher.
  EXPECT_GE(AlgorithmMemory::getInternalMemMaxSize(), before + 168 + 64 * 75);

  EXPECT_EQ(tesk::freeImage(image), SDK_SUCCESS);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);
}

TEST(TracedImage, RefusedCreateLeavesNothingRecorded) {
  const int64_t before = AlgorithmMemory::getInternalMemSize();
  MaskedLogCapture log(0x1);
  // 65536 * 65536 is 2^32, one more than 32 bits can hold. Whatever the call took before refusing
  // must be given back.
  EXPECT_EQ(tesk::createImage(nullptr, 16, 16, 65536, 65536, 8), nullptr);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), before);
}

TEST(TracedImage, CallerBufferIsReleasedThroughPlaneZero) {
  // The pixels come from the traced allocator, so the image can release them as its own. After
  // freeImage the caller must not free them again.
  void* pixels = tesk::Native::malloc(32 * 32 * 4, "test_image_trace.cpp", __LINE__);
  Image* image = tesk::createImage(pixels, 32, 32, 128, 32, 8);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->plane[0].data, pixels);
  tesk::freeImage(image);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), 0);
}

class TracedFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.valid()); }
  TempFolder folder;
};

TEST_F(TracedFiles, WholeReadGivesATracedBufferOfLengthPlusOne) {
  const std::string path = folder.write("five.bin", patternBytes(5));
  int length = 0;
  char* buffer = tesk::freadFile(path.c_str(), length);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(AlgorithmMemory::mapFind(buffer), 6u);
  tesk::Native::free(buffer, "test_image_trace.cpp", __LINE__);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), 0);
}

TEST_F(TracedFiles, ReadImageOwnsTheFileBufferAndRefusalsReleaseIt) {
  // The 8 by 8 layout needs 32 * 8 = 256 bytes, exactly the file's length.
  const std::string path = folder.write("rgba.bin", patternBytes(8 * 8 * 4));
  Image image{};
  ASSERT_EQ(tesk::readImage(path.c_str(), image, 8, 8, 32, 8, 8), SDK_SUCCESS);
  // 257 is the file plus the extra byte of a whole read, so plane 0 points at the read buffer
  // itself and not at a copy of 256 bytes.
  EXPECT_EQ(AlgorithmMemory::mapFind(image.plane[0].data), 8u * 8u * 4u + 1u);
  tesk::freeImage(image);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), 0);

  // A layout one row taller than the file: refused, and its buffer released.
  MaskedLogCapture log(0x1);
  // 32 * 9 = 288 bytes are asked of a 256-byte file.
  EXPECT_EQ(tesk::readImage(path.c_str(), image, 8, 9, 32, 9, 8), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(image.plane[0].data, nullptr);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), 0);
}

TEST(TracedFileShortRead, ReleasesTheBuffer) {
  // A sysfs file usually reports a full page as its size but yields only a short text, which makes
  // the read come up short.
  const char* path = "/sys/devices/system/cpu/online";
  FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) GTEST_SKIP() << path << " is not readable here";
  std::fclose(probe);
  MaskedLogCapture log(0x1);
  // Starting at -1 shows that the 0 expected below was written by the call.
  int length = -1;
  char* buffer = tesk::freadFile(path, length);
  if (buffer != nullptr) {
    // The buffer is freed before the skip, since GTEST_SKIP returns at once and the block would
    // reach the final leak check.
    tesk::Native::free(buffer, "test_image_trace.cpp", __LINE__);
    GTEST_SKIP() << path << " reports its true length here";
  }
  EXPECT_EQ(length, 0);
  EXPECT_EQ(AlgorithmMemory::getInternalMemSize(), 0);
}

}  // namespace
