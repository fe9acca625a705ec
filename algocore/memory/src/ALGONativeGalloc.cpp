// Traced allocation: the platform allocation first, then (while tracing is
// on) the record in the memory trace registry and the byte counters.
#include "ALGONativeGalloc.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <string>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "MemoryTexts.h"

namespace tesk {

namespace {

// Type stored for blocks that this code obtained itself; the report prints it as native memory.
constexpr int kAllocatedBlock = 0;
// Type stored for blocks allocated elsewhere and handed in through attach.
constexpr int kAttachedBlock = 1;

const char* nameOrEmpty(const char* file) { return file != nullptr ? file : ""; }

// The inner call runs first and gives up sMapLock before nativeMemAdd takes sMemLock. If the
// registry refuses the block, the counter grows by 0.
void recordBlock(void* block, unsigned long size, const char* file, int line) {
  AlgorithmMemory::nativeMemAdd(AlgorithmMemory::mapInsert(block, size, kAllocatedBlock, file, line));
}

// The amount taken off comes from the record, so the counter falls by what was added for that
// block.
void dropBlock(void* block, const char* file, int line) {
  AlgorithmMemory::nativeMemDec(AlgorithmMemory::mapDelete(block, file, line));
}

// What the registry knows about an allocated block, kept so that a failed
// reallocation can restore it.
struct BlockRecord {
  // Stays false for a block that was not traced, in which case nothing is restored.
  bool found = false;
  unsigned long size = 0;
  std::string file;
  int line = 0;
};

// Copies the fields under the lock, so the result stays valid after dropBlock erases the record.
// Attached blocks are reported as not found.
BlockRecord recordedBlock(void* block) {
  BlockRecord record;
  std::lock_guard<std::mutex> guard(AlgorithmMemory::sMapLock);
  auto it = AlgorithmMemory::sMemMap.find(block);
  if (it != AlgorithmMemory::sMemMap.end() && it->second.type == kAllocatedBlock) {
    record.found = true;
    record.size = it->second.size;
    record.file = it->second.file;
    record.line = it->second.line;
  }
  return record;
}

// Reallocation while tracing is on. The old record is dropped before the
// platform call, while the old address cannot yet be handed to another
// thread, and restored when the reallocation fails.
void* tracedRealloc(void* ptr, unsigned long size, const char* file, int line) {
  BlockRecord old;
  // A null ptr makes realloc act as malloc, so there is no old record to drop.
  if (ptr != nullptr) {
    old = recordedBlock(ptr);
    dropBlock(ptr, file, line);
  }
  void* block = ::realloc(ptr, size);
  if (block == nullptr) {
    // A failed realloc leaves the old block valid, so its record returns with the original file
    // and line. For a 100-byte block the counter goes 100, 0, 100; a successful change to 200
    // bytes gives 100, 0, 200.
    if (old.found) recordBlock(ptr, old.size, old.file.c_str(), old.line);
    TESK_LOGE(kReallocFailedFormat, nameOrEmpty(file), line, ptr, size);
    return nullptr;
  }
  // The platform may return the same address. This insert works only because the old record is
  // already gone; otherwise mapInsert would refuse it and the old size would stay.
  recordBlock(block, size, file, line);
  return block;
}

}  // namespace

// Allocates nothing; it records an object the caller already created. A null object is logged, and
// the registry then refuses it.
void Native::create(void* object, unsigned long size, const char* file, int line) {
  if (object == nullptr) {
    TESK_LOGE(kNewFailedFormat, nameOrEmpty(file), line);
  }
  recordBlock(object, size, file, line);
}

// A size of 0 is refused here because the platform may answer it with a non-null pointer. With
// tracing off, a failed allocation returns null without a log line.
void* Native::malloc(unsigned long size, const char* file, int line) {
  if (size == 0) {
    TESK_LOGE(kMallocSizeFormat, size);
    return nullptr;
  }
  // The leading :: selects the platform function; without it the call would look up this class's
  // own malloc.
  void* block = ::malloc(size);
  if (!AlgorithmMemory::tracing()) return block;
  if (block == nullptr) {
    TESK_LOGE(kMallocFailedFormat, nameOrEmpty(file), line);
    return nullptr;
  }
  recordBlock(block, size, file, line);
  return block;
}

void* Native::mallocAlign(unsigned long alignment, unsigned long size, const char* file,
                          int line) {
  if (size == 0) {
    TESK_LOGE(kMallocSizeFormat, size);
    return nullptr;
  }
  // The alignment goes to memalign unchanged and must be a power of two. The record holds the
  // requested size without any padding.
  void* block = ::memalign(alignment, size);
  if (!AlgorithmMemory::tracing()) return block;
  if (block == nullptr) {
    TESK_LOGE(kMallocFailedFormat, nameOrEmpty(file), line);
    return nullptr;
  }
  recordBlock(block, size, file, line);
  return block;
}

void* Native::calloc(unsigned long count, unsigned long elementSize, const char* file, int line) {
  if (elementSize == 0) {
    TESK_LOGE(kCallocSizeFormat, elementSize);
    return nullptr;
  }
  void* block = ::calloc(count, elementSize);
  if (!AlgorithmMemory::tracing()) return block;
  if (block == nullptr) {
    TESK_LOGE(kCallocFailedFormat, nameOrEmpty(file), line);
    return nullptr;
  }
  // calloc fails when the product overflows, so it fits here. A count of 0 gives 0 bytes, which
  // mapInsert refuses to record.
  recordBlock(block, count * elementSize, file, line);
  return block;
}

// A size of 0 returns null without touching ptr, so the caller still owns the old block.
void* Native::realloc(void* ptr, unsigned long size, const char* file, int line) {
  if (size == 0) {
    TESK_LOGE(kReallocSizeFormat, size);
    return nullptr;
  }
  if (!AlgorithmMemory::tracing()) return ::realloc(ptr, size);
  return tracedRealloc(ptr, size, file, line);
}

void Native::free(void* ptr, const char* file, int line) {
  if (ptr == nullptr) return;
  // The record must go before the block does. Once freed, the address may be given to another
  // thread, and a late delete would remove that thread's record.
  dropBlock(ptr, file, line);
  ::free(ptr);
}

// Failure is returned as MAP_FAILED, not null, and callers must test for that value.
void* Native::mmap(void* addr, unsigned long length, int prot, int flags, int fd, long offset,
                   const char* file, int line) {
  void* block = ::mmap(addr, length, prot, flags, fd, offset);
  if (!AlgorithmMemory::tracing()) return block;
  // MAP_FAILED is not null, so the registry's null test would let it in as a block.
  if (block == MAP_FAILED) {
    TESK_LOGE(kMmapFailedFormat, nameOrEmpty(file), line);
  } else {
    recordBlock(block, length, file, line);
  }
  return block;
}

int Native::munmap(void* addr, unsigned long length, const char* file, int line) {
  // Removes the whole record whatever length says, and does so before the address range can be
  // reused.
  dropBlock(addr, file, line);
  return ::munmap(addr, length);
}

// Takes no ownership and returns ptr in every case, so the call can wrap an expression. The bytes
// go to the external counter.
void* Native::attach(void* ptr, unsigned long size, const char* file, int line) {
  if (!AlgorithmMemory::tracing()) return ptr;
  if (ptr == nullptr) {
    TESK_LOGE(kMallocFailedFormat, nameOrEmpty(file), line);
    return ptr;
  }
  AlgorithmMemory::externalMemAdd(AlgorithmMemory::mapInsert(ptr, size, kAttachedBlock, file, line));
  return ptr;
}

// Ends the tracing of an attached block without freeing it; that stays with the owner.
void Native::detach(void* ptr, const char* file, int line) {
  if (!AlgorithmMemory::tracing()) return;
  AlgorithmMemory::externalMemDec(AlgorithmMemory::mapDelete(ptr, file, line));
}

void* Native::get(void* ptr, unsigned long offset, unsigned long elementSize, unsigned long size,
                  const char* file, int line) {
  // While tracing is on, ptr must be the start of a traced block and the span must fit, otherwise
  // the result is null. With tracing off the address is computed unchecked: ptr 0x2000, offset 3
  // and element size 8 give 0x2018.
  if (AlgorithmMemory::tracing() &&
      !AlgorithmMemory::mapCheck(ptr, offset, elementSize, size, file, line)) {
    return nullptr;
  }
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(ptr) + offset * elementSize);
}

}  // namespace tesk
