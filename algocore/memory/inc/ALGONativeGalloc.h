// Traced allocation, fill and copy. Each operation does the plain platform
// operation and, while memory tracing is on, records or drops the block in
// the memory trace registry and checks that fills and copies stay inside
// recorded blocks. The last two arguments are always the requester's source
// file base name and line; they go into the record and every message.
//
// Objects made with new are registered with create() right after
// construction and, before delete, unregistered with
//   AlgorithmMemory::nativeMemDec(AlgorithmMemory::mapDelete(obj, file, line));
#pragma once

#include <cstdint>

namespace tesk {

class Native {
 public:
  Native() = delete;

  // Records an object made with new (a null object only logs).
  static void create(void* object, unsigned long size, const char* file, int line);

  // Allocations; size 0 (element size 0 for calloc) logs and gives null.
  static void* malloc(unsigned long size, const char* file, int line);
  static void* mallocAlign(unsigned long alignment, unsigned long size, const char* file,
                           int line);
  static void* calloc(unsigned long count, unsigned long elementSize, const char* file, int line);
  // A failed reallocation gives null and leaves the old block allocated and
  // recorded.
  static void* realloc(void* ptr, unsigned long size, const char* file, int line);
  static void free(void* ptr, const char* file, int line);

  static void* mmap(void* addr, unsigned long length, int prot, int flags, int fd, long offset,
                    const char* file, int line);
  static int munmap(void* addr, unsigned long length, const char* file, int line);

  // Records memory owned by someone else (counted as external bytes).
  static void* attach(void* ptr, unsigned long size, const char* file, int line);
  static void detach(void* ptr, const char* file, int line);

  // ptr + offset * elementSize when tracing is off or the range lies inside
  // the block keyed by ptr; null otherwise.
  static void* get(void* ptr, unsigned long offset, unsigned long elementSize, unsigned long size,
                   const char* file, int line);

  // Fill with a range check that only logs; null for a null pointer or size 0.
  static void* memset(void* ptr, int value, unsigned long size, const char* file, int line);
  // Fill without a range check.
  static void* defectMemset(void* ptr, int value, unsigned long size, const char* file, int line);

  // Copy of size bytes with range checks that only log. Overlapping ranges
  // are copied as a move.
  static void* defectMemcpy(void* dst, void* src, unsigned long size, const char* file, int line);
  static void* defectMemcpy(void* dst, const void* src, unsigned long size, const char* file,
                            int line);

  // Copy clipped to the two buffer sizes: gives dst after a full or clipped
  // copy, null when both buffers are shorter than size (nothing copied).
  static void* memcpy(void* dst, void* src, unsigned long dstSize, unsigned long srcSize,
                      unsigned long size, const char* file, int line);
  static void* memcpy(void* dst, const void* src, unsigned long dstSize, unsigned long srcSize,
                      unsigned long size, const char* file, int line);

  // Copy between element offsets, clipped to the buffers; gives the offset
  // destination. An offset beyond its buffer copies nothing and gives null.
  static void* memncpy(void* dst, const void* src, unsigned long dstOffset,
                       unsigned long dstElementSize, unsigned long dstSize,
                       unsigned long srcOffset, unsigned long srcElementSize,
                       unsigned long srcSize, unsigned long size, const char* file, int line);
};

}  // namespace tesk
