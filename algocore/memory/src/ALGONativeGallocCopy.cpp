// Traced fills and copies. Range and overlap violations found while tracing
// is on are logged and never stop the operation; the copy goes as far as the
// sizes the caller gave allow. Copies are done as moves, so overlapping
// ranges receive the source bytes as they were before the copy.
#include <cstdint>
#include <cstring>

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "LogPrintf.h"
#include "MemoryTexts.h"

namespace tesk {

namespace {

const char* nameOrEmpty(const char* file) { return file != nullptr ? file : ""; }

// Range check of one side of a copy (offset 0, element size 1).
bool sideInside(const void* p, unsigned long size, const char* file, int line) {
  // The cast only satisfies the parameter type; the check looks at the address and not at the
  // bytes. A pointer that no record covers passes.
  return AlgorithmMemory::checkMemcpyAddr(const_cast<void*>(p), 0, 1, size, file, line);
}

void logCopyArguments(void* dst, const void* src, unsigned long size, const char* file, int line) {
  TESK_LOGE(kCopyArgumentsFormat, nameOrEmpty(file), line, dst, src, size);
}

// Adds the copy's own arguments to the detail that the failed check has already logged.
void logOutOfMemory(void* dst, const void* src, unsigned long size, const char* file, int line) {
  TESK_LOGE(kCopyOutOfMemoryFormat, nameOrEmpty(file), line, dst, src, size);
}

// The copies refuse null pointers and an empty size, logging the arguments.
bool copyArgumentsUsable(void* dst, const void* src, unsigned long size, const char* file,
                         int line) {
  if (dst == nullptr || src == nullptr || size == 0) {
    logCopyArguments(dst, src, size, file, line);
    return false;
  }
  return true;
}

// Range checks of the copied span on the destination and, when asked, on the
// source; each failure is logged.
void checkCopiedSpan(void* dst, const void* src, bool checkSource, unsigned long size,
                     const char* file, int line) {
  // The two sides are checked separately, so a bad destination does not hide a bad source.
  if (!sideInside(dst, size, file, line)) logOutOfMemory(dst, src, size, file, line);
  if (checkSource && !sideInside(src, size, file, line)) logOutOfMemory(dst, src, size, file, line);
}

// Knows no buffer sizes, so all size bytes are moved even after a failed check. Null is returned
// only for refused arguments.
void* copyChecked(void* dst, const void* src, bool checkSource, unsigned long size,
                  const char* file, int line) {
  if (!copyArgumentsUsable(dst, src, size, file, line)) return nullptr;
  // Done before the move, so the log lines are written before memory is touched.
  if (AlgorithmMemory::tracing()) checkCopiedSpan(dst, src, checkSource, size, file, line);
  std::memmove(dst, src, size);
  return dst;
}

// Limits the copy by the sizes the caller declares, whether tracing is on or not. The registry
// checks only add log lines.
void* copyClipped(void* dst, const void* src, bool checkSource, unsigned long dstSize,
                  unsigned long srcSize, unsigned long size, const char* file, int line) {
  if (!copyArgumentsUsable(dst, src, size, file, line)) return nullptr;
  if (AlgorithmMemory::tracing()) {
    checkCopiedSpan(dst, src, checkSource, size, file, line);
    // Tests the declared size, not the copied span. For a traced 64-byte block with dstSize 100
    // and size 32, the span check passes and this one logs.
    if (!sideInside(dst, dstSize, file, line)) logOutOfMemory(dst, src, size, file, line);
    if (checkSource && !sideInside(src, srcSize, file, line)) {
      logOutOfMemory(dst, src, size, file, line);
    }
    // Offset 0 and element size 1 make this a test of the plain addresses over size bytes.
    if (!AlgorithmMemory::checkOverrideMemcpyAddr(dst, src, 0, 1, dstSize, 0, 1, srcSize, size,
                                                  file, line)) {
      logOutOfMemory(dst, src, size, file, line);
    }
  }
  const bool sourceShort = srcSize < size;
  const bool destinationShort = dstSize < size;
  if (!sourceShort && !destinationShort) {
    std::memmove(dst, src, size);
    return dst;
  }
  void* result = nullptr;
  // With one side short, its size fits both: dstSize 8, srcSize 16, size 12 moves 8 bytes and
  // returns dst. With both short, as in 8, 10 and 12, nothing is moved and the result is null.
  if (!(sourceShort && destinationShort)) {
    std::memmove(dst, src, sourceShort ? srcSize : dstSize);
    result = dst;
  }
  TESK_LOGE(kCopyClippedFormat, nameOrEmpty(file), line, dstSize, srcSize, size);
  return result;
}

// Byte offset = offset * elementSize in unsigned 64-bit arithmetic; false
// when it overflows or lies beyond the buffer.
bool byteOffsetWithin(unsigned long offset, unsigned long elementSize, unsigned long bufferSize,
                      unsigned long* bytes) {
  // The product is compared only if it did not overflow. An offset equal to the buffer size is
  // allowed and leaves no room: offset 3 with element size 4 passes for 12 bytes, offset 4 gives
  // 16 and fails.
  return !__builtin_mul_overflow(offset, elementSize, bytes) && *bytes <= bufferSize;
}

}  // namespace

void* Native::memset(void* ptr, int value, unsigned long size, const char* file, int line) {
  if (ptr == nullptr || size == 0) {
    TESK_LOGE(kFillArgumentsFormat, nameOrEmpty(file), line, ptr, size);
    return nullptr;
  }
  // A failed range check is logged and the fill below still writes all size bytes.
  if (AlgorithmMemory::tracing() && !sideInside(ptr, size, file, line)) {
    TESK_LOGE(kFillOutOfMemoryFormat, nameOrEmpty(file), line, ptr, size);
  }
  std::memset(ptr, value, size);
  return ptr;
}

// Same argument rules as memset, but the range is not checked even while tracing is on.
void* Native::defectMemset(void* ptr, int value, unsigned long size, const char* file, int line) {
  if (ptr == nullptr || size == 0) {
    TESK_LOGE(kFillArgumentsFormat, nameOrEmpty(file), line, ptr, size);
    return nullptr;
  }
  std::memset(ptr, value, size);
  return ptr;
}

// Chosen for a non-const source, and checks both sides. Casting the source to const at the call
// selects the overload below and drops the source check.
void* Native::defectMemcpy(void* dst, void* src, unsigned long size, const char* file, int line) {
  return copyChecked(dst, src, true, size, file, line);
}

void* Native::defectMemcpy(void* dst, const void* src, unsigned long size, const char* file,
                           int line) {
  // For a const source only the destination is checked against the registry.
  return copyChecked(dst, src, false, size, file, line);
}

void* Native::memcpy(void* dst, void* src, unsigned long dstSize, unsigned long srcSize,
                     unsigned long size, const char* file, int line) {
  // As with defectMemcpy, the non-const source is range-checked as well.
  return copyClipped(dst, src, true, dstSize, srcSize, size, file, line);
}

void* Native::memcpy(void* dst, const void* src, unsigned long dstSize, unsigned long srcSize,
                     unsigned long size, const char* file, int line) {
  return copyClipped(dst, src, false, dstSize, srcSize, size, file, line);
}

// Offsets count elements and sizes count bytes. The result points at the offset position in the
// destination, not at dst.
void* Native::memncpy(void* dst, const void* src, unsigned long dstOffset,
                      unsigned long dstElementSize, unsigned long dstSize,
                      unsigned long srcOffset, unsigned long srcElementSize,
                      unsigned long srcSize, unsigned long size, const char* file, int line) {
  if (!copyArgumentsUsable(dst, src, size, file, line)) return nullptr;
  void* source = const_cast<void*>(src);
  if (AlgorithmMemory::tracing()) {
    // These checks compare with the traced blocks; the declared buffer sizes are applied further
    // down and work without tracing.
    if (!AlgorithmMemory::checkMemcpyAddr(dst, dstOffset, dstElementSize, size, file, line)) {
      logOutOfMemory(dst, src, size, file, line);
    }
    if (!AlgorithmMemory::checkMemcpyAddr(source, srcOffset, srcElementSize, size, file, line)) {
      logOutOfMemory(dst, src, size, file, line);
    }
    if (!AlgorithmMemory::checkOverrideMemcpyAddr(dst, src, dstOffset, dstElementSize, dstSize,
                                                  srcOffset, srcElementSize, srcSize, size, file,
                                                  line)) {
      logOutOfMemory(dst, src, size, file, line);
    }
  }
  unsigned long db = 0;
  unsigned long sb = 0;
  // A bad offset ends the copy with null, unlike a size that is too large, which is clipped. If
  // the destination fails, the source is not evaluated and sb stays 0.
  if (!byteOffsetWithin(dstOffset, dstElementSize, dstSize, &db) ||
      !byteOffsetWithin(srcOffset, srcElementSize, srcSize, &sb)) {
    TESK_LOGE(kOffsetCopyOutsideFormat, nameOrEmpty(file), line, dstSize, srcSize, dstOffset,
              dstElementSize, srcOffset, srcElementSize);
    return nullptr;
  }
  unsigned char* d = static_cast<unsigned char*>(dst) + db;
  const unsigned char* s = static_cast<const unsigned char*>(src) + sb;
  // Cannot wrap, because byteOffsetWithin has ensured that db is at most dstSize; the same holds
  // for sb.
  const unsigned long dstRoom = dstSize - db;
  const unsigned long srcRoom = srcSize - sb;
  if (size <= dstRoom && size <= srcRoom) {
    std::memmove(d, s, size);
    return d;
  }
  // Takes the smallest of size and the two rooms: size 20, dstRoom 12 and srcRoom 8 give 8. Unlike
  // copyClipped, this copies something even when both sides are short.
  unsigned long n = size < dstRoom ? size : dstRoom;
  if (srcRoom < n) n = srcRoom;
  // n is 0 when an offset lies exactly at the end of its buffer. Nothing is moved then, but the
  // clipping is logged and d is still returned.
  if (n != 0) std::memmove(d, s, n);
  TESK_LOGE(kOffsetCopyClippedFormat, nameOrEmpty(file), line, dstSize, srcSize, size, dstOffset,
            dstElementSize, srcOffset, srcElementSize, n);
  return d;
}

}  // namespace tesk
