// Bounds and overlap checks of the memory trace registry. Points are formed
// as addr + offset * elementSize in wrapping 64-bit arithmetic, so an offset
// that stands for a negative value lands before the block.
#include <cstdint>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "MemoryTexts.h"

namespace tesk {

namespace {

using u64 = unsigned long long;

// Keeps null names out of the log calls.
const char* nameOrEmpty(const char* file) { return file != nullptr ? file : ""; }

// Addresses are compared as integers because ordering pointers into different blocks is not
// defined by the language.
u64 address(const void* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p)); }

// With base 0x1000, an offset of 2^64 - 1 (standing for -1) and element size 4, the sum wraps to
// 0xFFC, four bytes before the base.
u64 elementPoint(const void* base, unsigned long offset, unsigned long elementSize) {
  return address(base) + static_cast<u64>(offset) * static_cast<u64>(elementSize);
}

// The record keyed by addr, else the first in address order that holds addr
// strictly inside; null when addr is not traced. Called under sMapLock.
const AlgoMemInfo* governingRecord(const AlgoMemMap& map, void* addr) {
  auto exact = map.find(addr);
  if (exact != map.end()) return &exact->second;
  const u64 a = address(addr);
  // Relies on the map being sorted by address: a block that starts at or after the address cannot
  // hold it, so the walk can stop there.
  for (auto it = map.begin(); it != map.end() && address(it->first) < a; ++it) {
    // The end is exclusive, so a pointer just past a block does not belong to it.
    if (address(it->second.begin) < a && a < address(it->second.end)) return &it->second;
  }
  return nullptr;
}

}  // namespace

// The strict check used by Native::get: addr must be the start of a traced block, and an unknown
// address fails. checkMemcpyAddr is more lenient on both points. With tracing off the check
// passes.
bool AlgorithmMemory::mapCheck(void* addr, unsigned long offset, unsigned long elementSize,
                               unsigned long size, const char* file, int line) {
  if (!tracing()) return true;
  std::lock_guard<std::mutex> guard(sMapLock);
  if (addr == nullptr) {
    TESK_LOGE(kNullAddressLine);
    return false;
  }
  auto it = sMemMap.find(addr);
  if (it == sMemMap.end()) {
    TESK_LOGE(kNotInMapFormat, addr);
    return false;
  }
  const u64 begin = address(it->second.begin);
  const u64 end = address(it->second.end);
  const u64 point = elementPoint(addr, offset, elementSize);
  // The end itself is refused, so the first byte must lie in the block even when size is 0.
  if (point < begin || point >= end) {
    TESK_LOGE(kMapCheckPointOutsideFormat, begin, end, address(addr), offset,
              static_cast<long>(elementSize), nameOrEmpty(file), line);
    return false;
  }
  // Compares with the room left instead of forming point + size, which could wrap. In a block from
  // 0x1000 to 0x1040, offset 4 with element size 8 gives point 0x1020 and room 0x20: size 0x20
  // passes, 0x21 fails.
  if (size > end - point) {
    TESK_LOGE(kMapCheckSpanOutsideFormat, begin, end, address(addr), offset,
              static_cast<long>(elementSize), size, nameOrEmpty(file), line);
    return false;
  }
  return true;
}

// Accepts pointers into the middle of a block, and the offset is then counted from addr, not from
// the block's start.
bool AlgorithmMemory::checkMemcpyAddr(void* addr, unsigned long offset, unsigned long elementSize,
                                      unsigned long size, const char* file, int line) {
  if (!tracing()) return true;
  std::lock_guard<std::mutex> guard(sMapLock);
  if (addr == nullptr) {
    TESK_LOGE(kNullAddressLine);
    return false;
  }
  const AlgoMemInfo* record = governingRecord(sMemMap, addr);
  // An address that no record holds passes, because copies may well use memory that was never
  // traced, such as the stack.
  if (record == nullptr) return true;
  const u64 begin = address(record->begin);
  const u64 end = address(record->end);
  const u64 point = elementPoint(addr, offset, elementSize);
  // begin - point is how far the access starts before the block: begin 0x1000 and point 0xFFC give
  // 4 bytes.
  if (point < begin) {
    TESK_LOGE(kCopyCheckLeftFormat, nameOrEmpty(file), line, begin, end, address(addr),
              static_cast<u64>(offset), begin - point, static_cast<long>(elementSize));
    return false;
  }
  // The first test keeps end - point from wrapping. A point equal to the end passes only with size
  // 0. For a block ending at 0x1040, point 0x1030 and size 0x20 run 0x10 bytes over, the last
  // value logged.
  if (point > end || size > end - point) {
    TESK_LOGE(kCopyCheckRightFormat, nameOrEmpty(file), line, begin, end, address(addr), offset,
              static_cast<long>(elementSize), size, point + size - end);
    return false;
  }
  return true;
}

// Works on the given addresses alone, so it needs neither the registry nor its lock and runs
// whatever the tracing switch says. The two unnamed parameters are not used.
bool AlgorithmMemory::checkOverrideMemcpyAddr(void* dst, const void* src, unsigned long dstOffset,
                                              unsigned long dstElementSize, unsigned long,
                                              unsigned long srcOffset,
                                              unsigned long srcElementSize, unsigned long,
                                              unsigned long size, const char* file, int line) {
  if (dst == nullptr || src == nullptr) {
    TESK_LOGE(kOverlapNullFormat, src, static_cast<void*>(dst));
    return false;
  }
  const u64 d = elementPoint(dst, dstOffset, dstElementSize);
  const u64 s = elementPoint(src, srcOffset, srcElementSize);
  // Source starts inside the destination range. Testing the order first keeps s - d from wrapping.
  // With d 0x100, s 0x108 and size 0x10 the distance 8 is below 16, and d + size - s gives 8
  // shared bytes. Equal starts land here; size 0 never overlaps.
  if (d <= s && s - d < size) {
    TESK_LOGE(kOverlapRightFormat, nameOrEmpty(file), line, address(dst), address(src),
              static_cast<u64>(srcOffset), static_cast<u64>(srcElementSize),
              static_cast<u64>(dstOffset), static_cast<u64>(dstElementSize), d + size - s);
    return false;
  }
  // The mirrored case, where the destination starts inside the source range.
  if (s <= d && d - s < size) {
    TESK_LOGE(kOverlapLeftFormat, nameOrEmpty(file), line, address(dst), address(src),
              static_cast<u64>(srcOffset), static_cast<u64>(srcElementSize),
              static_cast<u64>(dstOffset), static_cast<u64>(dstElementSize), s + size - d);
    return false;
  }
  return true;
}

}  // namespace tesk
