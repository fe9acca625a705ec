// Raw file reading and writing through C streams.
#include "common/utils/RawFiles.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>

#include "LogPrintf.h"
#include "common/utils/DebugUtilityTexts.h"

namespace {

const char* printablePath(const char* path) { return path != nullptr ? path : ""; }

template <typename Element>
int readElements(const char* path, Element* buffer, int count) {
  FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) {
    TESK_LOGI(vrel::debugutil::kReadFileOpenFailedFormat, printablePath(path));
    return 0;
  }
  const bool readable = count >= 0 && (buffer != nullptr || count == 0);
  const size_t wanted = readable ? static_cast<size_t>(count) : 0;
  const size_t got = wanted > 0 ? std::fread(buffer, sizeof(Element), wanted, file) : 0;
  std::fclose(file);
  if (!readable || got != wanted) {
    TESK_LOGI(vrel::debugutil::kReadFileShortFormat, path, got, count);
    return 0;
  }
  return 1;
}

// Whether the open stream is a regular file (never remove a device or pipe).
bool isRegularFile(FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int readFile(char* path, unsigned char* buffer, int count) {
  return readElements(path, buffer, count);
}

int readFile(char* path, float* buffer, int count) { return readElements(path, buffer, count); }

void save_img2file(unsigned char* data, int count, char* path) {
  if (count < 0 || (data == nullptr && count > 0)) {
    TESK_LOGE(vrel::debugutil::kSaveFileWriteFailedFormat, count, printablePath(path));
    return;
  }
  // "e": the descriptor is not inherited across exec.
  FILE* file = path != nullptr ? std::fopen(path, "wbe") : nullptr;
  if (file == nullptr) {
    TESK_LOGE(vrel::debugutil::kSaveFileOpenFailedFormat, printablePath(path));
    return;
  }
  const size_t wanted = static_cast<size_t>(count);
  const bool written = wanted == 0 || std::fwrite(data, 1, wanted, file) == wanted;
  const bool removable = isRegularFile(file);
  // The close flushes the stream's buffer, so it can fail a write as well.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return;
  if (removable) std::remove(path);
  TESK_LOGE(vrel::debugutil::kSaveFileWriteFailedFormat, count, path);
}
