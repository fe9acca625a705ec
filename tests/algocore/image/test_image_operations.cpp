// Creation, file read and append, copies, checks and printing of Image
// records.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ALGONativeGalloc.h"
#include "ImageOperation.h"
#include "ImageTexts.h"
#include "SdkStatus.h"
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

// Format codes used throughout: 8 gives one plane, 5 gives two, and 2 gives three with plane 0
// packed.
constexpr ImageFormatType kRgba = 8;
constexpr ImageFormatType kTwoPlane = 5;
constexpr ImageFormatType kThreePlane = 2;

Image markedImage() {
  Image image;
  // A call that must not touch a field can be told from one that writes zero, since no byte of the
  // marker is zero.
  std::memset(&image, 0xA5, sizeof image);
  return image;
}

// Compares raw bytes, spare fields and padding included, so it suits records that began as copies
// of each other and not ones filled field by field.
bool sameRecord(const Image& a, const Image& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A record laid over a caller-owned buffer filled with a pattern.
struct OwnedImage {
  // Runs setImage twice: the size form finds out bufferSize, the pixel vector is made that large,
  // and the buffer form then sets the plane pointers. The planes point into pixels, so a copied
  // Image is valid only while this object lives, and a copied OwnedImage would still point at the
  // first one's pixels.
  OwnedImage(int w, int h, int stride, int scanline, ImageFormatType format, unsigned seed = 0) {
    // Leaves planes the format does not use with null pointers and zero sizes, which the checks
    // and the printing test build on.
    std::memset(&image, 0, sizeof image);
    tesk::setImage(image, w, h, stride, scanline, format);
    pixels = patternBytes(image.bufferSize, seed);
    tesk::setImage(image, pixels.data(), w, h, stride, scanline, format);
  }
  Image image;
  std::vector<unsigned char> pixels;
};

// createImage and freeImage (tracing is off in this executable).

TEST(CreateImage, AllocatesARecordAndABufferForTheLayout) {
  // A null buffer makes createImage allocate one. The size follows stride and scanline: 256 * 40 =
  // 10240 bytes.
  Image* image = tesk::createImage(nullptr, 64, 32, 256, 40, kRgba);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->numPlane, 1u);
  EXPECT_EQ(image->bufferSize, 256u * 40u);
  ASSERT_NE(image->plane[0].data, nullptr);
  std::memset(image->plane[0].data, 0x5A, image->bufferSize);  // the whole buffer is usable
  // Unused planes start cleared.
  EXPECT_EQ(image->plane[1].data, nullptr);
  // The only release in this test, so the pointer form of freeImage has to give back both the
  // record and its buffer.
  EXPECT_EQ(tesk::freeImage(image), SDK_SUCCESS);
}

TEST(CreateImage, LaysTheRecordOverTheCallersBuffer) {
  // Holds both planes: 640 * 480 + 640 * 240 = 460800. It comes from tesk::Native::malloc because
  // freeImage will release it, so the caller must not free it again.
  void* pixels = tesk::Native::malloc(460800, "test_image_operations.cpp", __LINE__);
  Image* image = tesk::createImage(pixels, 640, 480, kTwoPlane);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->plane[0].data, pixels);
  EXPECT_EQ(image->plane[1].data, static_cast<unsigned char*>(pixels) + 307200);
  // Without a stride argument createImage takes the width itself here, 640, and the height as
  // scanline.
  EXPECT_EQ(image->plane[0].stride, 640u);
  EXPECT_EQ(image->plane[0].scanline, 480u);
  // freeImage releases plane 0's buffer whoever allocated it.
  EXPECT_EQ(tesk::freeImage(image), SDK_SUCCESS);
}

// The message shows the sizes after defaults were filled in: the four-argument call with width 0
// and height 32 logs stride 0 and scanline 32. In the second call 65536 * 65536 is 2^32, too large
// for the size fields.
TEST(CreateImage, RefusesBadSizesWithNull) {
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::createImage(nullptr, 0, 32, kRgba), nullptr);
  EXPECT_TRUE(log.contains(formatText(tesk::kImageAllocateSizeFormat, 0, 32, 0, 32))) << log.all();
  EXPECT_EQ(tesk::createImage(nullptr, 16, 16, 65536, 65536, kRgba), nullptr);
  EXPECT_TRUE(log.contains(formatText(tesk::kImageAllocateSizeFormat, 16, 16, 65536, 65536)))
      << log.all();
}

TEST(FreeImage, ClearsPlaneZeroAndAcceptsNull) {
  // A record on the stack, so the reference form may release only the pixel buffer. The other
  // plane pointers hold marker bytes, and freeing one of them would go wrong at once.
  Image image = markedImage();
  image.plane[0].data = static_cast<unsigned char*>(tesk::Native::malloc(8, "t", __LINE__));
  EXPECT_EQ(tesk::freeImage(image), SDK_SUCCESS);
  // Clearing the pointer is what makes the second call below harmless instead of a double free.
  EXPECT_EQ(image.plane[0].data, nullptr);
  EXPECT_EQ(tesk::freeImage(image), SDK_SUCCESS);  // nothing left to free
  EXPECT_EQ(tesk::freeImage(static_cast<Image*>(nullptr)), SDK_SUCCESS);
}

// readImage and writeImage on real files.

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.valid()); }
  TempFolder folder;
};

TEST_F(ImageFiles, ReadLaysTheRecordOverTheWholeFile) {
  // 6x4 two-plane image with padded rows: 8 * 4 + 8 * 2 = 48 bytes.
  const std::vector<unsigned char> bytes = patternBytes(48, 3);
  const std::string path = folder.write("nv12.yuv", bytes);
  Image image = markedImage();
  // On success the record takes over the buffer readImage allocated, so the caller ends with
  // freeImage.
  ASSERT_EQ(tesk::readImage(path.c_str(), image, 6, 4, 8, 4, kTwoPlane), SDK_SUCCESS);
  EXPECT_EQ(image.bufferSize, 48u);
  ASSERT_NE(image.plane[0].data, nullptr);
  EXPECT_EQ(std::memcmp(image.plane[0].data, bytes.data(), 48), 0);
  // Plane 1 follows the 8 * 4 = 32 bytes of plane 0 in the same allocation, which is why releasing
  // plane 0 releases both.
  EXPECT_EQ(image.plane[1].data, image.plane[0].data + 32);
  // Index 48 is one past the image, so the allocation is at least one byte larger than bufferSize.
  EXPECT_EQ(image.plane[0].data[48], 0);  // the reader's terminating zero
  tesk::freeImage(image);
}

TEST_F(ImageFiles, ReadAcceptsALongerFile) {
  const std::string path = folder.write("long.bin", patternBytes(100));
  Image image = markedImage();
  ASSERT_EQ(tesk::readImage(path.c_str(), &image, 4, 4, 4, 4, kRgba), SDK_SUCCESS);
  // The size comes from the layout, 4 * 4 = 16, and not from the 100 bytes in the file.
  EXPECT_EQ(image.bufferSize, 16u);
  tesk::freeImage(image);
}

// Both functions take path and record because the expected message may print either one, and
// neither is known before the test runs.
struct ReadRefusalCase {
  const char* name;
  size_t fileBytes;  // 0: no file at all
  std::function<int(const char* path, Image* image)> call;
  std::function<std::string(const char* path, const Image* image)> line;  // the refusal's line
};

// The line of a refused readImage for its arguments.
std::string readArgumentsLine(const char* path, const Image* image, int w, int h, int stride,
                              int scanline) {
  // The path is printed as an address and not as text, so the expected line matches only if it is
  // built from the same pointer that was passed to readImage.
  return formatText(tesk::kImageReadArgumentsFormat, static_cast<const void*>(path),
                    static_cast<const void*>(image), w, h, stride, scanline);
}

// Joins the temporary-folder fixture with parameters; TestWithParam alone would bring its own base
// and no folder.
class ReadImageRefusal : public ImageFiles, public ::testing::WithParamInterface<ReadRefusalCase> {};

TEST_P(ReadImageRefusal, LeavesTheRecordUntouched) {
  const ReadRefusalCase& c = GetParam();
  // path stays unchanged until the end of the test, so path.c_str() gives the call and the
  // expected line the same address.
  const std::string path = c.fileBytes != 0 ? folder.write("img.bin", patternBytes(c.fileBytes))
                                            : folder.file("missing.bin");
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  Image image = markedImage();
  const Image before = image;
  EXPECT_EQ(c.call(path.c_str(), &image), SDK_INPUT_ARGUMENT_ERR);
  // The file may already have been read when a refusal comes, yet the record is written only on
  // success.
  EXPECT_TRUE(sameRecord(image, before));
  EXPECT_TRUE(log.contains(c.line(path.c_str(), &image))) << log.all();
  // Under the sanitizer build a buffer kept by a refusal shows as a leak.
}

// The cases fail at different stages. A null path, a zero stride or a layout of 65536 * 65536
// bytes gives the argument line, even though a 16-byte file exists. A file of 1023 bytes passes
// those checks and fails against 64 * 16 = 1024. All of them return the same status, so the log
// line is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadImageRefusal,
    ::testing::Values(
        // One byte short of the 16 x 16 RGBA layout's 1024 bytes.
        ReadRefusalCase{
            "shortFile", 1023,
            [](const char* p, Image* i) { return tesk::readImage(p, i, 16, 16, 64, 16, 8); },
            [](const char* p, const Image*) {
              return formatText(tesk::kImageReadShortFormat, p, 1023, 1024u);
            }},
        // The buffer form of setImage refuses the missing buffer.
        ReadRefusalCase{
            "missingFile", 0,
            [](const char* p, Image* i) { return tesk::readImage(p, i, 4, 4, 4, 4, 8); },
            [](const char*, const Image* i) {
              return formatText(tesk::kImageSetBufferFormat, static_cast<const void*>(i),
                                static_cast<void*>(nullptr), 4, 4, 4, 4);
            }},
        ReadRefusalCase{
            "nullPath", 16,
            [](const char*, Image* i) { return tesk::readImage(nullptr, i, 4, 4, 4, 4, 8); },
            [](const char*, const Image* i) { return readArgumentsLine(nullptr, i, 4, 4, 4, 4); }},
        ReadRefusalCase{
            "zeroStride", 16,
            [](const char* p, Image* i) { return tesk::readImage(p, i, 4, 4, 0, 4, 8); },
            [](const char* p, const Image* i) { return readArgumentsLine(p, i, 4, 4, 0, 4); }},
        ReadRefusalCase{
            "sizeOver32Bits", 16,
            [](const char* p, Image* i) { return tesk::readImage(p, *i, 4, 4, 65536, 65536, 8); },
            [](const char* p, const Image* i) {
              return readArgumentsLine(p, i, 4, 4, 65536, 65536);
            }}),
    [](const ::testing::TestParamInfo<ReadRefusalCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(ImageFiles, WriteAppendsEveryPlaneInOrder) {
  // Each image has 8 * 5 = 40 bytes in plane 0 and 8 * 2 = 16 in plane 1, since scanline 5 halves
  // to 2.
  OwnedImage first(6, 4, 8, 5, kTwoPlane, 1);
  OwnedImage second(6, 4, 8, 5, kTwoPlane, 9);
  // Plane 1 lives apart from plane 0: it is written from its own pointer.
  std::vector<unsigned char> chroma = patternBytes(first.image.plane[1].planeSize, 77);
  // From here on the last 16 bytes of first.pixels belong to no plane and must not show up in the
  // file.
  first.image.plane[1].data = chroma.data();

  const std::string path = folder.file("out.yuv");
  ASSERT_EQ(tesk::writeImage(path.c_str(), &first.image), SDK_SUCCESS);
  // The second call adds to the file instead of replacing it, so the result is 2 * 56 = 112 bytes.
  // A caller who wants a fresh file has to remove the old one first.
  ASSERT_EQ(tesk::writeImage(path.c_str(), &second.image), SDK_SUCCESS);

  // Padding is written too: whole planes of planeSize bytes, not just the visible width of each
  // row.
  std::vector<unsigned char> expected(first.pixels.begin(),
                                      first.pixels.begin() + first.image.plane[0].planeSize);
  expected.insert(expected.end(), chroma.begin(), chroma.end());
  expected.insert(expected.end(), second.pixels.begin(), second.pixels.end());
  EXPECT_EQ(TempFolder::read(path), expected);
}

// writeImage folds every checkImage failure into SDK_INPUT_ARGUMENT_ERR, although checkImage
// itself gives other codes for a null record, five planes or a null plane pointer.
TEST_F(ImageFiles, WriteRefusesWhatCheckImageRefuses) {
  const std::string path = folder.file("out.bin");
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::writeImage(path.c_str(), nullptr), SDK_INPUT_ARGUMENT_ERR);
  OwnedImage bad(4, 4, 4, 4, kRgba);
  bad.image.numPlane = 5;
  EXPECT_EQ(tesk::writeImage(path.c_str(), &bad.image), SDK_INPUT_ARGUMENT_ERR);
  // Back to a valid plane count, so that the null pointer is the only thing wrong in the next
  // call.
  bad.image.numPlane = 1;
  bad.image.plane[0].data = nullptr;
  EXPECT_EQ(tesk::writeImage(path.c_str(), &bad.image), SDK_INPUT_ARGUMENT_ERR);
  // The check runs before the file is opened, so a refused image leaves no empty file behind.
  EXPECT_FALSE(TempFolder::exists(path));
}

TEST_F(ImageFiles, WriteReportsAFailingAppend) {
  OwnedImage image(4, 4, 4, 4, kRgba);
  // The parent folders do not exist, so the append cannot create the file. writeImage passes the
  // append's status on and logs it with its number and name.
  const std::string path = folder.file("no/such/dir.bin");
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::writeImage(path.c_str(), &image.image), SDK_FILE_EXIST_ERR);
  EXPECT_TRUE(log.contains(
      formatText(tesk::kImageWriteFailedFormat, SDK_FILE_EXIST_ERR, kSdkFileExistErrName)))
      << log.all();
}

// Copies.

TEST(CopyToImage, CopiesHeaderPlaneFieldsAndBytesButKeepsTheOutputPointers) {
  // Planes of 40 and 16 bytes with padded rows. The copy takes them whole, so the padding arrives
  // too.
  OwnedImage in(6, 4, 8, 5, kTwoPlane, 4);
  in.image.plane[0].reserved = 11;
  in.image.plane[1].reserved = 22;
  std::vector<unsigned char> outPixels(in.image.bufferSize, 0);
  Image out = markedImage();
  // The output must come with plane buffers of its own, large enough for the input's planes;
  // copyToImage allocates nothing and checks only what it can see in the records.
  out.plane[0].data = outPixels.data();
  out.plane[1].data = outPixels.data() + in.image.plane[0].planeSize;
  const Image outBefore = out;

  ASSERT_EQ(tesk::copyToImage(&in.image, &out), SDK_SUCCESS);

  // Everything ahead of the plane array is compared as raw bytes, so a header field added there is
  // covered without a change here.
  EXPECT_EQ(std::memcmp(&out, &in.image, offsetof(Image, plane)), 0);  // the eight header fields
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(std::memcmp(&out.plane[i], &in.image.plane[i], offsetof(ImagePlane, data)), 0);
    // Had the input's pointers been copied, both records would share one buffer and could release
    // it twice.
    EXPECT_EQ(out.plane[i].data, outBefore.plane[i].data);
  }
  // Planes 2 and 3 are unused by this format and keep their marker bytes.
  EXPECT_EQ(std::memcmp(&out.plane[2], &outBefore.plane[2], 2 * sizeof(ImagePlane)), 0);
  EXPECT_EQ(outPixels, in.pixels);
}

TEST(CopyBuffer, PackedRoundTripThroughTheImage) {
  // Plane 0 is packed to 6 * 4 = 24 bytes, and planes 1 and 2 take 4 * 3 = 12 each, so the buffer
  // holds 48.
  OwnedImage image(6, 4, 8, 6, kThreePlane, 0);
  // Another seed than the image's own, so equal contents afterwards come from the copy. The cast
  // below is needed because copyBufferToImage takes a non-const pointer.
  const std::vector<unsigned char> packed = patternBytes(image.image.bufferSize, 50);
  ASSERT_EQ(tesk::copyBufferToImage(const_cast<unsigned char*>(packed.data()), &image.image),
            SDK_SUCCESS);
  EXPECT_EQ(image.pixels, packed);
  std::vector<unsigned char> back(image.image.bufferSize, 0);
  ASSERT_EQ(tesk::copyToBuffer(image.image, back.data()), SDK_SUCCESS);
  EXPECT_EQ(back, packed);
}

// With stride 6 and scanline 4 there is nothing to drop, so the 24 + 12 valid bytes are the whole
// buffer.
TEST(CopyValidData, WithoutPaddingEqualsThePackedPlanes) {
  OwnedImage image(6, 4, 6, 4, kTwoPlane, 2);
  std::vector<unsigned char> valid(image.image.bufferSize, 0);
  ASSERT_EQ(tesk::copyValidDataToBuffer(image.image, valid.data()), SDK_SUCCESS);
  EXPECT_EQ(valid, image.pixels);
}

// Expected packing of each plane's rows by its own width and height.
std::vector<unsigned char> validRows(const Image& image) {
  std::vector<unsigned char> rows;
  for (uint32_t i = 0; i < image.numPlane; ++i) {
    const ImagePlane& p = image.plane[i];
    // Rows start stride bytes apart but only width bytes are kept. For a 6x4 plane with stride 8
    // that means offsets 0, 8, 16 and 24, six bytes each. Width counts as bytes here, whatever the
    // format code.
    for (uint32_t r = 0; r < p.height; ++r) {
      rows.insert(rows.end(), p.data + r * p.stride, p.data + r * p.stride + p.width);
    }
  }
  return rows;
}

// validBytes is the sum of width times height over the planes, written out by hand so that
// validRows is itself checked against it.
struct PaddedCase {
  const char* name;
  int w, h, stride, scanline;
  ImageFormatType format;
  size_t validBytes;
};

class CopyValidDataPadded : public ::testing::TestWithParam<PaddedCase> {};

// The chroma planes have fewer rows than plane 0; reading plane 0's row count
// from them would run past the plane (the sanitizer build reports it).
TEST_P(CopyValidDataPadded, DropsRowPaddingPlaneByPlane) {
  const PaddedCase& c = GetParam();
  OwnedImage image(c.w, c.h, c.stride, c.scanline, c.format, 5);
  // Each plane in a buffer of its own size, so any overrun is caught.
  std::vector<std::vector<unsigned char>> planes;
  for (uint32_t i = 0; i < image.image.numPlane; ++i) {
    const unsigned char* from = image.image.plane[i].data;
    planes.emplace_back(from, from + image.image.plane[i].planeSize);
    // Later growth of the outer vector moves the inner ones without moving their contents, so the
    // pointers stored so far stay valid.
    image.image.plane[i].data = planes.back().data();
  }
  // One byte more than needed, set to a marker that shows a write past the valid data.
  std::vector<unsigned char> valid(c.validBytes + 1, 0xCD);
  ASSERT_EQ(tesk::copyValidDataToBuffer(image.image, valid.data()), SDK_SUCCESS);
  const std::vector<unsigned char> expected = validRows(image.image);
  ASSERT_EQ(expected.size(), c.validBytes);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), valid.begin()));
  EXPECT_EQ(valid[c.validBytes], 0xCD);
}

// In the tall case the stride equals the width, yet plane 0 occupies 6 * 8 = 48 bytes and only 24
// are valid. Comparing stride with width is therefore not enough to decide that a plane can be
// copied in one piece.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CopyValidDataPadded,
    ::testing::Values(PaddedCase{"one_plane", 5, 3, 8, 4, 12, 15},
                      PaddedCase{"two_plane", 6, 4, 8, 6, kTwoPlane, 6 * 4 + 6 * 2},
                      // Rows unpadded, extra rows allocated: still row-wise.
                      PaddedCase{"two_plane_tall", 6, 4, 6, 8, kTwoPlane, 6 * 4 + 6 * 2}),
    [](const ::testing::TestParamInfo<PaddedCase>& info) { return std::string(info.param.name); });

// buffer is the source or the destination, depending on the operation under test.
struct TooManyPlanesCase {
  const char* name;
  std::function<int(Image&, unsigned char* buffer)> call;
};

class TooManyPlanes : public ::testing::TestWithParam<TooManyPlanesCase> {};

TEST_P(TooManyPlanes, AreRefusedBeforeAnyPlaneIsWalked) {
  OwnedImage image(4, 4, 4, 4, kRgba);
  // Gives all four planes a valid 16-byte buffer, so the plane count is the only thing wrong with
  // the record.
  for (ImagePlane& p : image.image.plane) p = image.image.plane[0];
  image.image.numPlane = 5;
  // Room for eight 16-byte planes, so an operation that did walk five of them would change marker
  // bytes instead of running off the end.
  std::vector<unsigned char> buffer(16 * 8, 0xCD);
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(GetParam().call(image.image, buffer.data()), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(buffer, std::vector<unsigned char>(16 * 8, 0xCD));
}

// The writeImage case has no use for the buffer and writes to /dev/null, so nothing is left on
// disk if it gets that far.
INSTANTIATE_TEST_SUITE_P(
    Operations, TooManyPlanes,
    ::testing::Values(
        TooManyPlanesCase{"copyToImage",
                          [](Image& i, unsigned char* b) {
                            Image out = i;
                            // Points every output plane at the marked buffer, so any copied byte
                            // becomes visible there.
                            for (uint32_t k = 0; k < kImageMaxPlanes; ++k) out.plane[k].data = b;
                            return tesk::copyToImage(&i, &out);
                          }},
        TooManyPlanesCase{"copyBufferToImage",
                          [](Image& i, unsigned char* b) { return tesk::copyBufferToImage(b, &i); }},
        TooManyPlanesCase{"copyToBuffer",
                          [](Image& i, unsigned char* b) { return tesk::copyToBuffer(i, b); }},
        TooManyPlanesCase{"copyValidDataToBuffer",
                          [](Image& i, unsigned char* b) {
                            return tesk::copyValidDataToBuffer(i, b);
                          }},
        TooManyPlanesCase{"writeImage",
                          [](Image& i, unsigned char*) { return tesk::writeImage("/dev/null", &i); }}),
    [](const ::testing::TestParamInfo<TooManyPlanesCase>& info) {
      return std::string(info.param.name);
    });

TEST(CopyRefusals, NullPointersAndMissingPlaneBuffers) {
  OwnedImage in(4, 4, 4, 4, kRgba);
  Image out = markedImage();
  // The output has a header full of marker bytes and no buffer for plane 0, which the input needs.
  out.plane[0].data = nullptr;
  const Image outBefore = out;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::copyToImage(nullptr, &out), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(tesk::copyToImage(&in.image, nullptr), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(tesk::copyToImage(&in.image, &out), SDK_INPUT_ARGUMENT_ERR);  // nowhere to copy to
  // The missing buffer is found before the header is copied, so the output is never left half
  // updated.
  EXPECT_TRUE(sameRecord(out, outBefore));
  EXPECT_EQ(tesk::copyBufferToImage(nullptr, &in.image), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(tesk::copyBufferToImage(in.pixels.data(), nullptr), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kImageCopyRecordsFormat, static_cast<void*>(nullptr),
                                      static_cast<void*>(&out))))
      << log.all();
  EXPECT_TRUE(log.contains(formatText(tesk::kImageCopyBufferFormat, static_cast<void*>(nullptr),
                                      static_cast<void*>(&in.image))))
      << log.all();
}

// Checks.

struct CheckCase {
  // spoil changes one thing in a valid record, and status is what checkImage must then return.
  const char* name;
  std::function<void(Image&)> spoil;
  int status;
};

class CheckImage : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckImage, NamesTheFirstProblem) {
  // Plane 0 is 6x4 with stride 8 and scanline 4, and plane 1 is 6x2 with stride 8 and scanline 2.
  // The cases choose their bad values against these.
  OwnedImage image(6, 4, 8, 4, kTwoPlane);
  GetParam().spoil(image.image);
  EXPECT_EQ(tesk::checkImage(&image.image), GetParam().status);
}

// A bad image size or plane count gives SDK_IMAGE_SIZE_ERR, while trouble inside a plane gives
// SDK_INPUT_BUFFER_NULL_ERR even when the pointer is set: stride 5 is below width 6, scanline 3
// below height 4. Zero planes pass, because there is no plane to look at.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckImage,
    ::testing::Values(
        CheckCase{"valid", [](Image&) {}, SDK_SUCCESS},
        CheckCase{"noPlanes", [](Image& i) { i.numPlane = 0; }, SDK_SUCCESS},
        CheckCase{"width0", [](Image& i) { i.width = 0; }, SDK_IMAGE_SIZE_ERR},
        CheckCase{"height0", [](Image& i) { i.height = 0; }, SDK_IMAGE_SIZE_ERR},
        CheckCase{"fivePlanes", [](Image& i) { i.numPlane = 5; }, SDK_IMAGE_SIZE_ERR},
        CheckCase{"strideBelowWidth", [](Image& i) { i.plane[1].stride = 5; },
                  SDK_INPUT_BUFFER_NULL_ERR},
        CheckCase{"scanlineBelowHeight", [](Image& i) { i.plane[0].scanline = 3; },
                  SDK_INPUT_BUFFER_NULL_ERR},
        CheckCase{"nullData", [](Image& i) { i.plane[1].data = nullptr; },
                  SDK_INPUT_BUFFER_NULL_ERR},
        CheckCase{"planeSize0", [](Image& i) { i.plane[0].planeSize = 0; },
                  SDK_INPUT_BUFFER_NULL_ERR},
        CheckCase{"planeWidth0", [](Image& i) { i.plane[0].width = 0; },
                  SDK_INPUT_BUFFER_NULL_ERR},
        // Only valid planes are looked at.
        CheckCase{"badUnusedPlane", [](Image& i) { i.plane[2].data = nullptr; }, SDK_SUCCESS}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(CheckImageNull, IsTheNullBufferCode) {
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::checkImage(nullptr), SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_TRUE(log.contains(tesk::kImageNullLine));
}

TEST(CheckImageList, ReportsTheFirstFailingImageWithTheNullBufferCode) {
  OwnedImage good(4, 4, 4, 4, kRgba);
  // The three records are shallow copies that share good's pixels, so good has to outlive them.
  Image images[3] = {good.image, good.image, good.image};
  images[1].width = 0;  // checkImage gives 514 for this one
  // Image 2 is broken as well, to show that the walk stops at image 1.
  images[2].plane[0].data = nullptr;
  InputImage list{images, 3};
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  // The list check returns this code for any failing image. The entry's own code, here the image
  // size error, survives only in the log line.
  EXPECT_EQ(tesk::checkImageListValid(&list), SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kImageListEntryFormat, 1, kSdkImageSizeErrName)))
      << log.all();
  // Only the first failing image is named; image 2 is never reported.
  EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kImageListEntryFormat), 1u)
      << log.all();

  // Only imageNum entries are looked at, so the two broken images behind the first no longer
  // matter.
  list.imageNum = 1;
  EXPECT_EQ(tesk::checkImageListValid(&list), SDK_SUCCESS);
  list.imageNum = 0;
  EXPECT_EQ(tesk::checkImageListValid(&list), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kImageListEmptyFormat, 0)));
  EXPECT_EQ(tesk::checkImageListValid(nullptr), SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kImageListNullFormat, static_cast<void*>(nullptr))));
  // A missing array is not told apart from a bad image: it is reported as entry 0 with the null
  // buffer name.
  InputImage noArray{nullptr, 2};
  EXPECT_EQ(tesk::checkImageListValid(&noArray), SDK_INPUT_BUFFER_NULL_ERR);
  EXPECT_TRUE(log.contains(formatText(tesk::kImageListEntryFormat, 0, kSdkInputBufferNullErrName)));
}

// Printing.

TEST(PrintfImage, LogsHeaderAndValidPlanesAndAlwaysGives770) {
  OwnedImage image(6, 4, 8, 4, kTwoPlane);
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  // The return value carries no verdict, as a valid record gives the same code as a null one.
  // Callers must not take it for a failure.
  EXPECT_EQ(tesk::printfImage(&image.image, "tag", 42, "caller"), SDK_INPUT_ARGUMENT_ERR);
  // The numbers after the caller's name are read from the record: 2 planes, buffer type 3,
  // orientation 0, 6x4, 24 pixels, 8 * 4 + 8 * 2 = 48 bytes and format 5.
  EXPECT_TRUE(log.contains(
      formatText(tesk::kImageDescribeFormat, "tag", 42, "caller", 2, 3, 0, 6, 4, 24, 48, 5)))
      << log.all();
  EXPECT_TRUE(log.contains(formatText(tesk::kImageDescribePlaneFormat, "tag", 42, "caller", 1, 6, 2,
                                      8, 2, static_cast<void*>(image.image.plane[1].data), 16)))
      << log.all();
  EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kImageDescribePlaneFormat), 2u);
}

TEST(PrintfImage, NeverPrintsPastTheFourthPlane) {
  OwnedImage image(4, 4, 4, 4, kRgba);
  // The count is capped at the size of the plane array: nine claimed planes give four lines.
  // Planes 1 to 3 were zeroed by OwnedImage, so they can be printed.
  image.image.numPlane = 9;
  MaskedLogCapture log(kLogMaskErrorsWarningsInfo);
  EXPECT_EQ(tesk::printfImage(&image.image, "t", 1, "f"), SDK_INPUT_ARGUMENT_ERR);
  EXPECT_EQ(vrel_test::countLinesReading(log.lines(), tesk::kImageDescribePlaneFormat), 4u);
  EXPECT_EQ(tesk::printfImage(nullptr, "t", 1, "f"), SDK_INPUT_ARGUMENT_ERR);
  vrel_test::LogLine parsed;
  const std::string last = log.lines().back();
  // Takes the source line number out of the logged text and puts it into the expected head. The
  // rest of the line is compared exactly, yet moving code inside ImageCheck.cpp does not break the
  // test.
  ASSERT_TRUE(vrel_test::readLogLine(last, tesk::kImageDescribeNullFormat, &parsed)) << last;
  EXPECT_EQ(last, vrel_test::callSiteHead(tesk::kLogLevelError, "ImageCheck.cpp", parsed.line,
                                          "printfImage") +
                      formatText(tesk::kImageDescribeNullFormat, static_cast<void*>(nullptr)));
}

// align.

struct AlignCase {
  int value, alignment, expected;
};

class Align : public ::testing::TestWithParam<AlignCase> {};

// A value already on a multiple stays as it is, so 32 with alignment 16 gives 32 and 33 gives 48.
TEST_P(Align, RoundsUpToTheNextMultiple) {
  const AlignCase& c = GetParam();
  EXPECT_EQ(tesk::align(c.value, c.alignment), c.expected);
}

// Negative values and alignments of zero or less return the value unchanged. So does INT_MAX with
// 16, whose next multiple would be 2^31. INT_MAX - 20 still fits and rounds up to INT_MAX - 15.
// The last case has a result that fits although value + alignment - 1 would overflow an int.
INSTANTIATE_TEST_SUITE_P(Cases, Align,
                         ::testing::Values(AlignCase{17, 16, 32}, AlignCase{32, 16, 32},
                                           AlignCase{33, 16, 48}, AlignCase{0, 16, 0},
                                           AlignCase{-5, 4, -5}, AlignCase{7, 1, 7},
                                           AlignCase{5, 0, 5}, AlignCase{5, -4, 5},
                                           AlignCase{INT_MAX, 16, INT_MAX},
                                           AlignCase{INT_MAX - 20, 16, INT_MAX - 15},
                                           AlignCase{INT_MAX - 1, INT_MAX, INT_MAX}));

}  // namespace
