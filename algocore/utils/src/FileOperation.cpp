// Exact-size file transfers through descriptors and streams, and the
// whole-file read into a traced buffer.
#include "FileOperation.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "ALGONativeGalloc.h"
#include "LogPrintf.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"

namespace tesk {
namespace {

// Moves whole buffers between memory and files, treating any transfer shorter than asked as a
// failure. The public writers differ only in the open flags or stream mode they pass to
// writeThroughDescriptor or writeThroughStream. Those helpers and the exact-size readers check the
// buffer and size first, then open, transfer once, close and compare counts, so a refused argument
// never creates or truncates a file. The whole-file read instead measures the file and allocates
// its own buffer, which passes to the caller on success.
const char* printablePath(const char* path) { return path != nullptr ? path : "(null)"; }

// A transfer of `size` bytes can only start from a usable buffer and a size
// that is not negative.
bool transferArgumentsValid(const void* buffer, int size) {
  // A null buffer passes only with size 0. Refusing negative sizes here keeps the later casts to
  // size_t from turning -1 into a huge count.
  return size >= 0 && (buffer != nullptr || size == 0);
}

// A null path gives -1, the same result as a failed open, so callers need one test for both.
int openForDescriptorWrite(const char* path, int extraFlags) {
  if (path == nullptr) return -1;
  return ::open(path, O_RDWR | O_CREAT | extraFlags, 0777);
}

// A size of 0 still opens the file, and so creates a missing one.
int writeThroughDescriptor(const char* path, const void* buffer, int size, int extraFlags) {
  if (!transferArgumentsValid(buffer, size)) {
    TESK_LOGE(kFileWriteShortFormat, 0L, size);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  const int fd = openForDescriptorWrite(path, extraFlags);
  if (fd < 0) {
    TESK_LOGE(kFilePathNotFoundFormat, printablePath(path));
    return SDK_FILE_EXIST_ERR;
  }
  const ssize_t written = ::write(fd, buffer, static_cast<size_t>(size));
  ::close(fd);
  // Also catches a failed write, whose -1 can't equal a size of 0 or more. A short write is not
  // retried or undone: if 60 of 100 bytes went out, they stay in the file and the call fails.
  if (written != static_cast<ssize_t>(size)) {
    TESK_LOGE(kFileWriteShortFormat, static_cast<long>(written), size);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  return SDK_SUCCESS;
}

// With "wb+" the old contents are gone as soon as fopen succeeds, so a failed write doesn't bring
// them back.
int writeThroughStream(const char* path, const void* buffer, int length, const char* mode) {
  if (!transferArgumentsValid(buffer, length)) {
    TESK_LOGE(kFileStreamWriteShortLine);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  FILE* file = path != nullptr ? std::fopen(path, mode) : nullptr;
  if (file == nullptr) {
    TESK_LOGE(kFilePathNotFoundFormat, printablePath(path));
    return SDK_FILE_EXIST_ERR;
  }
  // A full count here may only mean that the stream buffered the bytes, which is why the flush
  // result is part of the status.
  const size_t written = std::fwrite(buffer, 1, static_cast<size_t>(length), file);
  // A failed flush means the bytes never reached the file.
  const bool flushed = std::fflush(file) == 0;
  std::fclose(file);
  if (written != static_cast<size_t>(length) || !flushed) {
    TESK_LOGE(kFileStreamWriteShortLine);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  return SDK_SUCCESS;
}

}  // namespace

int readFile(const char* path, void* buffer, int size) {
  if (!transferArgumentsValid(buffer, size)) {
    TESK_LOGE(kFileReadShortFormat, 0L, size);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  // Shares the writers' opener, so reading needs write permission as well.
  const int fd = openForDescriptorWrite(path, 0);
  if (fd < 0) {
    TESK_LOGE(kFileReadPathNotFoundFormat, printablePath(path));
    return SDK_FILE_EXIST_ERR;
  }
  const ssize_t got = ::read(fd, buffer, static_cast<size_t>(size));
  ::close(fd);
  // A file longer than size succeeds with its first size bytes; a shorter one fails, though the
  // bytes it had are already in the buffer.
  if (got != static_cast<ssize_t>(size)) {
    TESK_LOGE(kFileReadShortFormat, static_cast<long>(got), size);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  return SDK_SUCCESS;
}

// No truncation: writing 4 bytes over a 10-byte file replaces bytes 0 to 3 and keeps the other 6.
int writeFile(const char* path, const void* buffer, int size) {
  return writeThroughDescriptor(path, buffer, size, 0);
}

int writeFileAdd(const char* path, const void* buffer, int size) {
  return writeThroughDescriptor(path, buffer, size, O_APPEND);
}

int freadFile(const char* path, void* buffer, int length) {
  if (!transferArgumentsValid(buffer, length)) {
    TESK_LOGE(kFileStreamReadShortFormat, 0L, length);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  // The "+" asks for write access too, so a file that may only be read fails to open here.
  FILE* file = path != nullptr ? std::fopen(path, "rb+") : nullptr;
  if (file == nullptr) {
    TESK_LOGE(kFilePathNotFoundFormat, printablePath(path));
    return SDK_FILE_EXIST_ERR;
  }
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
  std::fclose(file);
  if (got != static_cast<size_t>(length)) {
    TESK_LOGE(kFileStreamReadShortFormat, static_cast<long>(got), length);
    return SDK_FILE_NO_WRITE_PERMISSION_ERR;
  }
  TESK_LOGI(kFileReadSuccessLine);
  return SDK_SUCCESS;
}

int fwriteFile(const char* path, const void* buffer, int length) {
  return writeThroughStream(path, buffer, length, "wb+");
}

int fwriteFileAdd(const char* path, const void* buffer, int length) {
  return writeThroughStream(path, buffer, length, "a+");
}

// When the file can't be opened, length keeps the caller's earlier value; the returned pointer is
// what tells success from failure.
char* freadFile(const char* path, int& length) {
  FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) {
    TESK_LOGE(kFilePathNotFoundFormat, printablePath(path));
    return nullptr;
  }
  // A position that does not fit the 32-bit length (or a failed seek) cannot
  // be read into one buffer.
  const long end = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  // Failure, oversize and an empty file all become 0 and leave through the same exit below.
  length = (end >= 0 && end <= INT_MAX) ? static_cast<int>(end) : 0;
  TESK_LOGI(kFileLengthFormat, length);
  if (length <= 0) {
    std::fclose(file);
    TESK_LOGE(kFileEmptyFormat, length);
    return nullptr;
  }
  // Widened before adding 1, so a length of INT_MAX doesn't overflow int. A 5-byte file takes 6
  // bytes, with the zero at index 5.
  char* buffer = static_cast<char*>(
      Native::malloc(static_cast<unsigned long>(length) + 1, logFileBaseName(__FILE__), __LINE__));
  // On this exit length still holds the file's size although no buffer is returned.
  if (buffer == nullptr) {
    TESK_LOGE(kFileBufferAllocationFailedLine);
    std::fclose(file);
    return nullptr;
  }
  // Measuring left the position at the end, where fread would deliver nothing.
  std::rewind(file);
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
  std::fclose(file);
  if (got != static_cast<size_t>(length)) {
    // The file changed under us or reports more than it holds: no caller can
    // tell the valid bytes from the rest, so nothing is handed out.
    TESK_LOGE(kFileStreamReadShortFormat, static_cast<long>(got), length);
    // The buffer came from Native::malloc, so it goes back through Native::free and not the C
    // library's free.
    Native::free(buffer, logFileBaseName(__FILE__), __LINE__);
    length = 0;
    return nullptr;
  }
  buffer[length] = '\0';
  TESK_LOGI(kFileReadSuccessLine);
  return buffer;
}

}  // namespace tesk
