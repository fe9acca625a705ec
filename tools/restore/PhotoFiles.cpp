/*
 * Moves photographs between files and packed RGBA bytes through stb_image. Reading opens the file
 * itself, decodes it and copies the result into the photograph's own vector; writing picks the
 * encoder by the file name. The writers clear errno first and leave a failure to saveFailure,
 * which uses errno to tell a system error from an encoder's refusal.
 */
#include "PhotoFiles.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "RestoreTexts.h"
#include "SdkStatus.h"
#include "TextFormat.h"

namespace vrel_restore {
namespace {

constexpr int kJpegQuality = 95;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
struct PixelsFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The tail must be given in lower case, since only the text's own letters (A to Z) are folded:
// "A.JPG" ends in ".jpg".
bool endsWithIgnoringCase(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[text.size() - n + i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != tail[i]) return false;
  }
  return true;
}

bool isJpegName(const std::string& path) {
  return endsWithIgnoringCase(path, ".jpg") || endsWithIgnoringCase(path, ".jpeg");
}

// Must run straight after the failed write, before another call can change errno.
int saveFailure(std::string* why) {
  *why = errno != 0 ? std::strerror(errno) : kEncoderRefused;
  return SDK_IMAGE_SAVE_ERR;
}

}  // namespace

int readPhotograph(const std::string& path, RgbaPhotograph* photograph, std::string* why) {
  errno = 0;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *why = std::strerror(errno);
    return SDK_IMAGE_READ_ERR;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for four channels makes the decoder add an alpha of 255 where the file has none;
  // channels gets the file's own count and is not used.
  std::unique_ptr<stbi_uc, PixelsFree> pixels(
      stbi_load_from_file(file.get(), &width, &height, &channels, kRgbaBytes));
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    *why = formatText(kUnreadableImageFormat,
                      reason != nullptr && reason[0] != '\0' ? reason : kDamagedImage);
    return SDK_IMAGE_READ_ERR;
  }
  photograph->width = width;
  photograph->height = height;
  const size_t bytes = static_cast<size_t>(kRgbaBytes) * width * height;
  // The copy lets the photograph own its bytes after the decoder's buffer is freed on return.
  photograph->pixels.assign(pixels.get(), pixels.get() + bytes);
  return SDK_SUCCESS;
}

int writePhotograph(const std::string& path, const RgbaPhotograph& photograph, std::string* why) {
  errno = 0;
  // The JPEG encoder takes packed rows and drops alpha; the PNG encoder keeps it and is told the
  // row length.
  const int written =
      isJpegName(path) ? stbi_write_jpg(path.c_str(), photograph.width, photograph.height,
                                        kRgbaBytes, photograph.pixels.data(), kJpegQuality)
                       : stbi_write_png(path.c_str(), photograph.width, photograph.height,
                                        kRgbaBytes, photograph.pixels.data(), photograph.stride());
  return written != 0 ? SDK_SUCCESS : saveFailure(why);
}

int writeGreyPng(const std::string& path, const uint8_t* plane, int width, int height,
                 std::string* why) {
  errno = 0;
  const int written = stbi_write_png(path.c_str(), width, height, 1, plane, width);
  return written != 0 ? SDK_SUCCESS : saveFailure(why);
}

}  // namespace vrel_restore
