// Process-wide record of traced blocks: the switch, the block maps and the
// byte counters.
#include "ALGOGalloc.h"

#include <cstdlib>
#include <cstring>

#include "LogPrintf.h"
#include "MPXAlgoMemTrace.h"
#include "MemoryTexts.h"
#include "Properties.h"
#include "UtilsTexts.h"

namespace tesk {

// Built at load in this order and destroyed in the reverse order at unload.
int64_t AlgorithmMemory::sDebugEnable = 0;
// Users between memTraceInit and memFinalCheck. The first adds one, the second takes one away, and
// the leak check runs when the count is back at zero or below.
std::atomic<int32_t> AlgorithmMemory::sInitNumber{0};
// The byte counters are guarded by sMemLock. They are signed, so a release that was never counted
// shows as a negative balance instead of wrapping to a huge number.
int64_t AlgorithmMemory::sNativeUsingSize = 0;
// Highest sNativeUsingSize seen by nativeMemAdd since the last memTraceInit.
int64_t AlgorithmMemory::sNativeUsingMaxSize = 0;
// Bytes of blocks handed in through Native::attach, kept apart from the native count because they
// were allocated elsewhere.
int64_t AlgorithmMemory::sExternalUsingSize = 0;
int64_t AlgorithmMemory::sVirtureUsingSize = 0;
void* AlgorithmMemory::sInputHandle = nullptr;

// Guards the byte counters. The methods here finish with a map lock before a counter is changed,
// so sMemLock and sMapLock are not held together.
std::mutex AlgorithmMemory::sMemLock;
// Guards sMemMap. It is not recursive, so code running under it must not call a method that takes
// it again.
std::mutex AlgorithmMemory::sMapLock;
std::mutex AlgorithmMemory::sHardBuffLock;
std::mutex AlgorithmMemory::sGraphicBuffLock;
// One record per block, keyed by start address. Allocated, attached and virtual blocks share this
// map and are told apart by the record's type.
AlgoMemMap AlgorithmMemory::sMemMap;
AlgoMemMap AlgorithmMemory::sRefNum;
AlgoMemMap AlgorithmMemory::sGBMap;
// The GL maps are paired with locks of their own. glCheckMem and glCheckEnvMem receive such a pair
// and hold one lock at a time.
std::mutex AlgorithmMemory::sGLBufferMapLock;
AlgoGLMap AlgorithmMemory::sGLBufferMap;
std::mutex AlgorithmMemory::sGLVaoMapLock;
AlgoGLMap AlgorithmMemory::sGLVaoMap;
std::mutex AlgorithmMemory::sGLTextureMapLock;
AlgoGLMap AlgorithmMemory::sGLTextureMap;
std::mutex AlgorithmMemory::sGLFBMapLock;
AlgoGLMap AlgorithmMemory::sGLFBMap;
std::mutex AlgorithmMemory::sGLShaderMapLock;
AlgoGLMap AlgorithmMemory::sGLShaderMap;
std::mutex AlgorithmMemory::sGLProgramMapLock;
AlgoGLMap AlgorithmMemory::sGLProgramMap;
std::mutex AlgorithmMemory::sGLSurfaceMapLock;
AlgoGLEnvMap AlgorithmMemory::sGLSurfaceMap;
std::mutex AlgorithmMemory::sGLContextMapLock;
AlgoGLEnvMap AlgorithmMemory::sGLContextMap;

namespace {

// Passing this mode to memTraceInit turns tracing on whatever the system property says.
constexpr int kForceTraceMode = 256;

const char* nameOrEmpty(const char* file) { return file != nullptr ? file : ""; }

// Describes the block as a half-open range: addr 0x1000 with size 0x20 gives begin 0x1000 and end
// 0x1020, where end is the first byte past the block. A new record starts with one reference.
AlgoMemInfo makeRecord(void* addr, uint64_t virtureAddr, unsigned long size, int type,
                       const char* file, int line) {
  AlgoMemInfo info;
  info.addr = addr;
  info.virtureAddr = virtureAddr;
  info.begin = addr;
  // The sum is formed on an integer because standard C++ has no arithmetic on void pointers.
  info.end = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(addr) + size);
  info.file = nameOrEmpty(file);
  info.line = line;
  info.size = size;
  info.refs = 1;
  info.type = type;
  return info;
}

// Callers that release through smart-pointer helpers may delete untraced
// objects; their misses are not reported.
bool reportsMissingRecord(const char* file) {
  // Compares the first 10 characters, so the name must start with "SmartPoint": "SmartPointer.h"
  // stays quiet, "src/SmartPointer.h" is reported. A null file also stays quiet, which keeps a
  // null name out of the log call.
  return file != nullptr && std::strncmp(file, "SmartPointer", 10) != 0;
}

}  // namespace

// Tracing goes on when mode is 256 or the property holds 1 or more. Each call decides the switch
// anew and restarts the peak, even when earlier users are still active.
void AlgorithmMemory::memTraceInit(int mode) {
  // fetch_add returns the count before the addition, so the first caller gets 0 + 1 = 1.
  const int users = sInitNumber.fetch_add(1) + 1;
  TESK_LOGI(kTraceInitUsersFormat, users);

  char value[PROPERTY_VALUE_MAX] = {};
  property_get(kDebugEnableProperty, value, "0");
  // An unset property reads as "0", and atoi gives 0 for text that does not start with a number,
  // so both leave the level at 0.
  const int level = std::atoi(value);
  TESK_LOGI(kTraceDebugValueFormat, level);

  const bool on = mode == kForceTraceMode || level >= 1;
  // When the mode alone forces tracing, the log level stays as it was.
  if (level >= 1) LogPrintf::setLogStatus(level);
  // Relaxed order is enough because the switch publishes no other data; the maps and counters are
  // protected by their own locks.
  __atomic_store_n(&sDebugEnable, on ? 1 : 0, __ATOMIC_RELAXED);

  std::lock_guard<std::mutex> guard(sMemLock);
  // Only the peak is cleared; the bytes in use stay. With 100 bytes in use, the next
  // nativeMemAdd(20) sets the peak to 120.
  sNativeUsingMaxSize = 0;
}

void AlgorithmMemory::setInputHandle(void* handle) {
  // A null handle is ignored, so a stored handle can be replaced but not cleared through this
  // method.
  if (handle != nullptr && tracing()) sInputHandle = handle;
}

// Returns the bytes newly recorded, or 0 when nothing was entered. Callers pass the result
// straight to a counter, so a refused insert changes no total.
unsigned long AlgorithmMemory::mapInsert(void* addr, unsigned long size, int type,
                                         const char* file, int line) {
  if (size == 0 || addr == nullptr || !tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMapLock);
  // try_emplace leaves an existing record untouched. A second insert of the same address returns 0
  // and its bytes are not counted twice.
  const auto [it, entered] = sMemMap.try_emplace(addr);
  if (!entered) return 0;
  it->second =
      makeRecord(addr, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(addr)), size, type, file,
                 line);
  // Runs while sMapLock is held, so both registries see inserts and deletes in the same order.
  // Nothing called from here may take sMapLock again.
  MPXAlgoMemTrace::mapMPXNativeMemAdd(MPXAlgoMemTrace::mapMPXNativeMapInsert(addr, size, file, line));
  return size;
}

// The record is keyed by addr, and virtureAddr is stored as a plain field for virtureMapDelete to
// search. MPXAlgoMemTrace is not told about these blocks.
unsigned long AlgorithmMemory::virtureMapInsert(uint64_t virtureAddr, void* addr,
                                                unsigned long size, int type, const char* file,
                                                int line) {
  if (size == 0 || addr == nullptr || !tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMapLock);
  const auto [it, entered] = sMemMap.try_emplace(addr);
  if (!entered) return 0;
  it->second = makeRecord(addr, virtureAddr, size, type, file, line);
  return size;
}

// Returns the size stored at insert time, so callers can lower a counter without knowing the size.
// An unknown address gives 0.
unsigned long AlgorithmMemory::mapDelete(void* addr, const char* file, int line) {
  if (addr == nullptr || !tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMapLock);
  auto it = sMemMap.find(addr);
  if (it == sMemMap.end()) {
    if (reportsMissingRecord(file)) {
      TESK_LOGE(kNotInMapAtFormat, addr, file, line);
    }
    return 0;
  }
  // Read before erase, which invalidates the iterator.
  const unsigned long size = it->second.size;
  sMemMap.erase(it);
  MPXAlgoMemTrace::mapMPXNativeMemDec(MPXAlgoMemTrace::mapMPXNativeMapDelete(addr, file, line));
  return size;
}

// The map is not keyed by virtureAddr, so this walks it and removes the first match. The cost
// grows with the number of traced blocks.
unsigned long AlgorithmMemory::virtureMapDelete(uint64_t virtureAddr) {
  if (!tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMapLock);
  for (auto it = sMemMap.begin(); it != sMemMap.end(); ++it) {
    if (it->second.virtureAddr == virtureAddr) {
      const unsigned long size = it->second.size;
      sMemMap.erase(it);
      // Returning at once matters: the erased iterator must not be advanced by the loop.
      return size;
    }
  }
  return 0;
}

// Finds start addresses only; a pointer into the middle of a block is logged as missing and gives
// 0.
unsigned long AlgorithmMemory::mapFind(void* addr) {
  if (!tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMapLock);
  auto it = sMemMap.find(addr);
  if (it == sMemMap.end()) {
    TESK_LOGE(kNotInMapFormat, addr);
    return 0;
  }
  return it->second.size;
}

void AlgorithmMemory::nativeMemAdd(unsigned long size) {
  if (!tracing()) return;
  std::lock_guard<std::mutex> guard(sMemLock);
  sNativeUsingSize += static_cast<int64_t>(size);
  // Sum and peak change under one lock, so no thread can lower the sum between the two steps.
  if (sNativeUsingSize > sNativeUsingMaxSize) sNativeUsingMaxSize = sNativeUsingSize;
}

// The peak is left alone, as it records the highest use and not the current one.
void AlgorithmMemory::nativeMemDec(unsigned long size) {
  if (!tracing()) return;
  std::lock_guard<std::mutex> guard(sMemLock);
  sNativeUsingSize -= static_cast<int64_t>(size);
}

void AlgorithmMemory::externalMemAdd(unsigned long size) {
  if (!tracing()) return;
  std::lock_guard<std::mutex> guard(sMemLock);
  sExternalUsingSize += static_cast<int64_t>(size);
}

void AlgorithmMemory::externalMemDec(unsigned long size) {
  if (!tracing()) return;
  std::lock_guard<std::mutex> guard(sMemLock);
  sExternalUsingSize -= static_cast<int64_t>(size);
}

void AlgorithmMemory::virtureMemAdd(unsigned long size) {
  if (!tracing()) return;
  std::lock_guard<std::mutex> guard(sMemLock);
  sVirtureUsingSize += static_cast<int64_t>(size);
}

void AlgorithmMemory::virtureMemDec(unsigned long size) {
  if (!tracing()) return;
  std::lock_guard<std::mutex> guard(sMemLock);
  sVirtureUsingSize -= static_cast<int64_t>(size);
}

// The three counters are read under one lock, so the sum belongs to a single moment.
int64_t AlgorithmMemory::getTotalMemSize() {
  if (!tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMemLock);
  return sNativeUsingSize + sExternalUsingSize + sVirtureUsingSize;
}

int64_t AlgorithmMemory::getInternalMemSize() {
  if (!tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMemLock);
  return sNativeUsingSize;
}

int64_t AlgorithmMemory::getInternalMemMaxSize() {
  if (!tracing()) return 0;
  std::lock_guard<std::mutex> guard(sMemLock);
  return sNativeUsingMaxSize;
}

namespace {

// Records without references are skipped: a 100-byte buffer with refs 1 and a 50-byte buffer with
// refs 0 give 100.
int64_t referencedBytes(std::mutex& lock, const AlgoMemMap& map) {
  std::lock_guard<std::mutex> guard(lock);
  int64_t total = 0;
  for (const auto& entry : map) {
    if (entry.second.refs > 0) total += static_cast<int64_t>(entry.second.size);
  }
  return total;
}

}  // namespace

// Does not look at the tracing switch, unlike getTotalMemSize.
int64_t AlgorithmMemory::getTotalHardwareSize() { return referencedBytes(sHardBuffLock, sRefNum); }

int64_t AlgorithmMemory::getTotalGraphicSize() { return referencedBytes(sGraphicBuffLock, sGBMap); }

void AlgorithmMemory::checkAddr(void*, void*, AlgoMemFlag, std::string, int) {}

void AlgorithmMemory::checkAddr(void*, void*, int, std::string, int) {}

}  // namespace tesk
