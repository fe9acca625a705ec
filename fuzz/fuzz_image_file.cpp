// The Image file helpers on random file bytes: readImage lays a record over a
// file of any length for random sizes, strides, scanlines and formats (bad
// ones included); an accepted record is copied into a second record of the
// same layout with copyToImage and written with writeImage, and the written
// file must hold exactly the planes' bytes, which must be the file's first
// bufferSize bytes. Every buffer is released (the leak checker watches).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ImageOperation.h"
#include "LogPrintf.h"
#include "SdkStatus.h"
#include "support/FuzzInput.h"

namespace {

using namespace vrel_fuzz;

// A private folder for the run's two files, removed at exit.
class Files {
 public:
  Files() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/vrel-fuzz-image-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    check(made != nullptr, "no temporary folder");
    dir_ = made;
    input = dir_ + "/input.bin";
    output = dir_ + "/output.bin";
  }
  ~Files() {
    std::remove(input.c_str());
    std::remove(output.c_str());
    rmdir(dir_.c_str());
  }
  std::string input, output;

 private:
  std::string dir_;
};

void writeAll(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr, "cannot write the input file");
  if (size > 0) check(std::fwrite(data, 1, size, f) == size, "short write");
  std::fclose(f);
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Files files;
  tesk::LogPrintf::setLogStatus(0);
  FuzzInput in(data, size);
  const int w = in.range(-1, 40), h = in.range(-1, 40);
  const int stride = in.range(-1, 90), scanline = in.range(-1, 45);
  const ImageFormatType format = in.range(-1, 26);
  writeAll(files.input, data, size);

  Image image{};
  if (tesk::readImage(files.input.c_str(), &image, w, h, stride, scanline, format) != SDK_SUCCESS) {
    check(image.plane[0].data == nullptr, "a refused read left a buffer");
    return 0;
  }
  check(image.bufferSize <= size, "the record describes more bytes than the file holds");
  check(std::memcmp(image.plane[0].data, data, image.bufferSize) == 0,
        "the planes do not hold the file's bytes");

  Image* copy = tesk::createImage(nullptr, w, h, stride, scanline, format);
  check(copy != nullptr, "no record of an accepted layout");
  check(tesk::copyToImage(&image, copy) == SDK_SUCCESS, "copy between equal layouts failed");
  std::remove(files.output.c_str());
  const int written = tesk::writeImage(files.output.c_str(), copy);
  if (written == SDK_SUCCESS) {
    const std::vector<uint8_t> back = readAll(files.output);
    check(back.size() == image.bufferSize &&
              std::memcmp(back.data(), data, image.bufferSize) == 0,
          "the written file differs from the planes");
  }
  tesk::freeImage(copy);
  tesk::freeImage(image);
  return 0;
}
