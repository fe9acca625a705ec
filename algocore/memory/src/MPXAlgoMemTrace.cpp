// Mirroring of traced native blocks into the host's memory-trace maps.
#include "MPXAlgoMemTrace.h"

#include <cstdint>

#include "LogPrintf.h"
#include "MemoryTexts.h"
#include "SdkStatus.h"

namespace tesk {

// Mirrors traced native blocks and hardware buffers into containers owned by the host.
// setMPXMemInfo stores the host's pointers and raises the enable flag; each insert, delete, add or
// subtract call first takes its own copy of them through snapshot and does nothing while the flag
// is 0. The copied pointers are used after sMPXMemInfoLock is released, so the host's objects must
// outlive calls still in progress. The block map, the buffer map and the usage counter each have
// their own host lock, and no method holds two of those together.
std::atomic<int32_t> MPXAlgoMemTrace::sMPXMemEnable{0};
MPXMemMapInfo MPXAlgoMemTrace::sMPXMemInfo{};
std::mutex MPXAlgoMemTrace::sMPXMemInfoLock;

namespace {

const char* nameOrEmpty(const char* file) { return file != nullptr ? file : ""; }

// One missing pointer is enough to refuse the whole set, because the methods dereference the locks
// and the counter without testing them.
bool complete(const MPXMemMapInfo& info) {
  return info.sMPXNativeMemLock != nullptr && info.sMPXNativeUsingSize != nullptr &&
         info.sMPXMapLock != nullptr && info.sMPXHardBuffLock != nullptr &&
         info.sMPXMemMap != nullptr && info.sMPXRefNum != nullptr;
}

MPXMemEntry makeEntry(uint64_t key, unsigned long size, const char* file, int line, unsigned d1,
                      unsigned d2, unsigned d3) {
  MPXMemEntry entry;
  entry.key = key;
  entry.file = nameOrEmpty(file);
  entry.line = line;
  entry.size = size;
  // The insert that creates an entry counts as its first reference.
  entry.refs = 1;
  entry.descriptors[0] = d1;
  entry.descriptors[1] = d2;
  entry.descriptors[2] = d3;
  return entry;
}

}  // namespace

int MPXAlgoMemTrace::setMPXMemInfo(MPXMemMapInfo* info) {
  std::lock_guard<std::mutex> guard(sMPXMemInfoLock);
  // Mirroring goes off before the argument is examined, so a refused call leaves it off even if an
  // earlier set was accepted.
  sMPXMemEnable.store(0, std::memory_order_release);
  if (info == nullptr) {
    TESK_LOGE(kHostMapsNullLine);
    return SDK_INPUT_BUFFER_NULL_ERR;
  }
  if (!complete(*info)) {
    TESK_LOGE(kHostMapsFormat, static_cast<void*>(info->sMPXNativeMemLock),
              static_cast<void*>(info->sMPXNativeUsingSize), static_cast<void*>(info->sMPXMapLock),
              static_cast<void*>(info->sMPXHardBuffLock), static_cast<void*>(info->sMPXMemMap),
              static_cast<void*>(info->sMPXRefNum));
    return SDK_INPUT_BUFFER_NULL_ERR;
  }
  TESK_LOGI(kHostMapsFormat, static_cast<void*>(info->sMPXNativeMemLock),
            static_cast<void*>(info->sMPXNativeUsingSize), static_cast<void*>(info->sMPXMapLock),
            static_cast<void*>(info->sMPXHardBuffLock), static_cast<void*>(info->sMPXMemMap),
            static_cast<void*>(info->sMPXRefNum));
  sMPXMemInfo = *info;
  // Raised only after the pointers are stored, still under the lock, so a snapshot that sees 1
  // copies a complete set.
  sMPXMemEnable.store(1, std::memory_order_release);
  return SDK_SUCCESS;
}

bool MPXAlgoMemTrace::snapshot(MPXMemMapInfo* out) {
  // Fast path: one acquire load while mirroring is off.
  if (sMPXMemEnable.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> guard(sMPXMemInfoLock);
  // Tested again because setMPXMemInfo may have cleared the flag between the first load and taking
  // the lock; relaxed order is enough here, as the mutex orders the accesses.
  if (sMPXMemEnable.load(std::memory_order_relaxed) == 0) return false;
  *out = sMPXMemInfo;
  return true;
}

// The key is the bitwise complement of the address, so different addresses never share a key: with
// 64-bit pointers, 0x1000 gives 0xFFFFFFFFFFFFEFFF.
uint64_t MPXAlgoMemTrace::getHashCode(void* addr) {
  return ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(addr));
}

// Returns the size only when a new entry was stored and 0 otherwise. The usage counter is not
// touched here; mapMPXNativeMemAdd changes it separately.
unsigned long MPXAlgoMemTrace::mapMPXNativeMapInsert(void* addr, unsigned long size,
                                                     const char* file, int line) {
  if (size == 0 || addr == nullptr) return 0;
  MPXMemMapInfo info;
  if (!snapshot(&info) || info.sMPXMemMap == nullptr) return 0;
  const uint64_t key = getHashCode(addr);
  std::lock_guard<std::mutex> guard(*info.sMPXMapLock);
  // A block that is already present keeps its first entry, size and call site included.
  if (info.sMPXMemMap->count(key) != 0) {
    TESK_LOGE(kHostMapRepeatFormat, addr, nameOrEmpty(file), line);
    return 0;
  }
  info.sMPXMemMap->emplace(key, makeEntry(key, size, file, line, 0, 0, 0));
  return size;
}

unsigned long MPXAlgoMemTrace::mapMPXNativeMapDelete(void* addr, const char* file, int line) {
  if (addr == nullptr) return 0;
  MPXMemMapInfo info;
  if (!snapshot(&info) || info.sMPXMemMap == nullptr) return 0;
  std::lock_guard<std::mutex> guard(*info.sMPXMapLock);
  auto it = info.sMPXMemMap->find(getHashCode(addr));
  if (it == info.sMPXMemMap->end()) {
    TESK_LOGI(kHostMapMissingFormat, addr, nameOrEmpty(file), line);
    return 0;
  }
  // Read before the erase, which invalidates the iterator; the result is the size recorded at
  // insertion.
  const unsigned long size = it->second.size;
  info.sMPXMemMap->erase(it);
  return size;
}

void MPXAlgoMemTrace::mapMPXNativeMemAdd(unsigned long n) {
  MPXMemMapInfo info;
  if (!snapshot(&info)) return;
  std::lock_guard<std::mutex> guard(*info.sMPXNativeMemLock);
  *info.sMPXNativeUsingSize += n;
}

void MPXAlgoMemTrace::mapMPXNativeMemDec(unsigned long n) {
  MPXMemMapInfo info;
  if (!snapshot(&info)) return;
  std::lock_guard<std::mutex> guard(*info.sMPXNativeMemLock);
  *info.sMPXNativeUsingSize -= n;
}

// Unlike the block map, a repeated address is a further reference, and a size of 0 is accepted.
// The given size is returned in both cases.
unsigned long MPXAlgoMemTrace::mapMPXHardwareBuffInsert(void* addr, unsigned long size,
                                                        const char* file, int line, unsigned d1,
                                                        unsigned d2, unsigned d3) {
  if (addr == nullptr) return 0;
  MPXMemMapInfo info;
  if (!snapshot(&info) || info.sMPXRefNum == nullptr) return 0;
  const uint64_t key = getHashCode(addr);
  std::lock_guard<std::mutex> guard(*info.sMPXHardBuffLock);
  auto it = info.sMPXRefNum->find(key);
  if (it == info.sMPXRefNum->end()) {
    info.sMPXRefNum->emplace(key, makeEntry(key, size, file, line, d1, d2, d3));
  } else {
    TESK_LOGI(kHostBufferRepeatFormat, addr);
    // Only the count changes; the size, call site and descriptors of the first insert stay.
    ++it->second.refs;
  }
  return size;
}

void MPXAlgoMemTrace::mapMPXHardwareBuffDelete(void* addr, const char* file, int line) {
  if (addr == nullptr) return;
  MPXMemMapInfo info;
  if (!snapshot(&info) || info.sMPXRefNum == nullptr) return;
  std::lock_guard<std::mutex> guard(*info.sMPXHardBuffLock);
  auto it = info.sMPXRefNum->find(getHashCode(addr));
  if (it == info.sMPXRefNum->end()) {
    TESK_LOGE(kHostBufferReleaseFormat, addr, nameOrEmpty(file), line);
    return;
  }
  // Two inserts give refs 2: the first delete leaves 1 and keeps the entry, the second reaches 0
  // and erases it.
  if (--it->second.refs <= 0) info.sMPXRefNum->erase(it);
}

}  // namespace tesk
