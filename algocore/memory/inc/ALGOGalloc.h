// The process-wide record of traced memory: every traced block with its size
// and the requester's file and line, byte counters with a high-water mark,
// bounds and overlap checks for fills and copies, map printing and the leak
// check run when the last user leaves.
//
// Tracing is switched by the debug property (kDebugEnableProperty) at
// memTraceInit; while it is off every recording, counting, checking and
// printing operation returns after one load of the switch.
//
// Lock order: sMapLock, then (inside mapInsert/mapDelete) the host's map lock,
// then the host's counter lock. The registry's own locks are never nested.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tesk {

// One traced block (value of the block maps).
struct AlgoMemInfo {
  void* addr = nullptr;          // first byte; the map key
  uint64_t virtureAddr = 0;      // second address the block is known under
  void* begin = nullptr;         // first valid byte
  void* end = nullptr;           // one past the last valid byte
  std::string file;              // requester's source file
  int32_t line = 0;              // requester's line
  uint64_t size = 0;             // bytes
  int32_t refs = 0;              // 1 when entered
  int32_t type = 0;              // 0 allocated, 1 attached, other virtual
};

// Selects a block map.
enum AlgoMemFlag : int32_t {
  ALGO_MEM_NATIVE = 0,
  ALGO_MEM_HARDWARE_BUFFER = 1,
  ALGO_MEM_GRAPHIC_BUFFER = 2,
};

// One GL object.
struct AlgoGLInfo {
  uint32_t id = 0;
  std::string file;
  int32_t line = 0;
};

// One EGL surface or context.
struct AlgoGLEnvInfo {
  uint64_t id = 0;
  std::string file;
  int32_t line = 0;
};

using AlgoMemMap = std::map<void*, AlgoMemInfo>;
using AlgoGLMap = std::map<uint32_t, AlgoGLInfo>;
using AlgoGLEnvMap = std::map<uint64_t, AlgoGLEnvInfo>;

class AlgorithmMemory {
 public:
  AlgorithmMemory() = delete;

  // Adds a user and re-decides the tracing switch: on when mode is 256 or the
  // debug property is 1 or more (the property value then also becomes the log
  // mask). Resets the high-water mark.
  static void memTraceInit(int mode);
  static void setInputHandle(void* handle);

  // Records a block (refs 1) and mirrors it to the host; returns size when it
  // was entered, 0 otherwise (null, size 0, tracing off, already recorded).
  static unsigned long mapInsert(void* addr, unsigned long size, int type, const char* file,
                                 int line);
  // As mapInsert with a second (virtual) address; not mirrored.
  static unsigned long virtureMapInsert(uint64_t virtureAddr, void* addr, unsigned long size,
                                        int type, const char* file, int line);
  // Removes the record keyed by addr; returns its size, 0 when there is none.
  static unsigned long mapDelete(void* addr, const char* file, int line);
  // Removes the first record whose virtual address matches; returns its size.
  static unsigned long virtureMapDelete(uint64_t virtureAddr);
  // The recorded size of the block keyed by addr (0 when none).
  static unsigned long mapFind(void* addr);

  // Whether size bytes, offset elements of elementSize bytes into the block
  // keyed by addr, lie inside it.
  static bool mapCheck(void* addr, unsigned long offset, unsigned long elementSize,
                       unsigned long size, const char* file, int line);
  // Bounds check of one side of a copy or fill against the block keyed by, or
  // strictly containing, addr; untraced memory passes.
  static bool checkMemcpyAddr(void* addr, unsigned long offset, unsigned long elementSize,
                              unsigned long size, const char* file, int line);
  // Whether the destination and source ranges of a copy of size bytes are
  // disjoint (works whatever the switch). dstSize and srcSize are not used.
  static bool checkOverrideMemcpyAddr(void* dst, const void* src, unsigned long dstOffset,
                                      unsigned long dstElementSize, unsigned long dstSize,
                                      unsigned long srcOffset, unsigned long srcElementSize,
                                      unsigned long srcSize, unsigned long size,
                                      const char* file, int line);

  // Counter updates under sMemLock; nothing while tracing is off.
  static void nativeMemAdd(unsigned long size);
  static void nativeMemDec(unsigned long size);
  static void externalMemAdd(unsigned long size);
  static void externalMemDec(unsigned long size);
  static void virtureMemAdd(unsigned long size);
  static void virtureMemDec(unsigned long size);

  // Counter readings (0 while tracing is off).
  static int64_t getTotalMemSize();
  static int64_t getInternalMemSize();
  static int64_t getInternalMemMaxSize();
  // Bytes of buffer records with refs above 0, whatever the switch.
  static int64_t getTotalHardwareSize();
  static int64_t getTotalGraphicSize();

  // One error line describing one record.
  static void memLogPrint(void* addr, unsigned long size, AlgoMemFlag flag, int isFree,
                          std::string file, int line, int refs, int type);
  // Prints one map with its totals.
  static void mapPrint(AlgoMemFlag flag);

  // Takes a user away; the last one checks for leaks. A leak in a traced run
  // prints the maps, logs and raises SIGABRT (1041 should the signal return).
  static int memFinalCheck();
  static int glFinalCheck();
  static int glCheckMem(std::mutex& lock, AlgoGLMap& map);
  static int glCheckEnvMem(std::mutex& lock, AlgoGLEnvMap& map);

  static void checkAddr(void* addr, void* other, AlgoMemFlag flag, std::string file, int line);
  static void checkAddr(void* addr, void* other, int flag, std::string file, int line);

  // Whether tracing is on: one relaxed load of the switch.
  static bool tracing() { return __atomic_load_n(&sDebugEnable, __ATOMIC_RELAXED) != 0; }

  // Tracing switch (0 off, 1 on), written only by memTraceInit; accessed with
  // relaxed atomic operations.
  static int64_t sDebugEnable;
  static std::atomic<int32_t> sInitNumber;
  static int64_t sNativeUsingSize;     // guarded by sMemLock
  static int64_t sNativeUsingMaxSize;  // guarded by sMemLock
  static int64_t sExternalUsingSize;   // guarded by sMemLock
  static int64_t sVirtureUsingSize;    // guarded by sMemLock

  static std::mutex sMemLock;
  static std::mutex sMapLock;
  static std::mutex sHardBuffLock;
  static std::mutex sGraphicBuffLock;
  static AlgoMemMap sMemMap;  // guarded by sMapLock
  static AlgoMemMap sRefNum;  // guarded by sHardBuffLock
  static AlgoMemMap sGBMap;   // guarded by sGraphicBuffLock

  static std::mutex sGLBufferMapLock;
  static AlgoGLMap sGLBufferMap;
  static std::mutex sGLVaoMapLock;
  static AlgoGLMap sGLVaoMap;
  static std::mutex sGLTextureMapLock;
  static AlgoGLMap sGLTextureMap;
  static std::mutex sGLFBMapLock;
  static AlgoGLMap sGLFBMap;
  static std::mutex sGLShaderMapLock;
  static AlgoGLMap sGLShaderMap;
  static std::mutex sGLProgramMapLock;
  static AlgoGLMap sGLProgramMap;
  static std::mutex sGLSurfaceMapLock;
  static AlgoGLEnvMap sGLSurfaceMap;
  static std::mutex sGLContextMapLock;
  static AlgoGLEnvMap sGLContextMap;

  static void* sInputHandle;
};

}  // namespace tesk
