// Mirroring of traced native blocks into the host camera framework's
// memory-trace maps. The host hands over its two maps, their mutexes and its
// byte counter once; from then on every native block that the registry
// records or drops is also entered into or erased from the host's map.
//
// The host's objects are used as objects of this library's own standard
// library, so host and library must be built against the same one.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// One entry of the host's native and hardware-buffer maps, laid out by field
// order and natural alignment.
struct MPXMemEntry {
  uint64_t key = 0;                 // complement of the block's address
  std::string file;                 // requester's source file
  int32_t line = 0;                 // requester's line
  uint64_t size = 0;                // bytes
  int32_t refs = 0;                 // 1 when entered; hardware buffers count repeats
  uint32_t descriptors[3] = {0, 0, 0};  // hardware-buffer descriptors (0 for native blocks)
};

#if defined(_LIBCPP_VERSION)
// The host's layout: 24-byte string of the platform's C++ library.
static_assert(sizeof(MPXMemEntry) == 64, "host memory-trace entry layout");
#endif

using MPXMemMap = std::map<uint64_t, MPXMemEntry>;

namespace tesk {

// The hand-over record: six pointers to objects owned by the host.
struct MPXMemMapInfo {
  std::mutex* sMPXNativeMemLock;    // guards *sMPXNativeUsingSize
  uint64_t* sMPXNativeUsingSize;    // host's native byte counter
  std::mutex* sMPXMapLock;          // guards *sMPXMemMap
  std::mutex* sMPXHardBuffLock;     // guards *sMPXRefNum
  MPXMemMap* sMPXMemMap;            // host's native map
  MPXMemMap* sMPXRefNum;            // host's hardware-buffer map
};

class MPXAlgoMemTrace {
 public:
  MPXAlgoMemTrace() = delete;

  // Takes over the host's maps, locks and counter. Clears the switch first;
  // a null record or one with a null pointer gives 1027 and leaves mirroring
  // off. Safe while other threads record blocks.
  static int setMPXMemInfo(MPXMemMapInfo* info);

  // Key of a block in the host's maps: the complement of its address.
  static uint64_t getHashCode(void* addr);

  // Enters a native block (references 1); gives the size, or 0 when nothing
  // was entered.
  static unsigned long mapMPXNativeMapInsert(void* addr, unsigned long size, const char* file,
                                             int line);
  // Erases a native block; gives its size, or 0 when it was not there.
  static unsigned long mapMPXNativeMapDelete(void* addr, const char* file, int line);

  // Host counter updates under the host's counter lock (while mirroring is on).
  static void mapMPXNativeMemAdd(unsigned long n);
  static void mapMPXNativeMemDec(unsigned long n);

  // Hardware buffers with reference counting; a repeated insertion adds one
  // reference, a delete takes one away and erases the entry at 0.
  static unsigned long mapMPXHardwareBuffInsert(void* addr, unsigned long size, const char* file,
                                                int line, unsigned d1, unsigned d2, unsigned d3);
  static void mapMPXHardwareBuffDelete(void* addr, const char* file, int line);

  // 1 while mirroring is on. Set only by setMPXMemInfo (release), read with
  // acquire before the copy of the record.
  static std::atomic<int32_t> sMPXMemEnable;
  // The library's copy of the host's six pointers, guarded by sMPXMemInfoLock.
  static MPXMemMapInfo sMPXMemInfo;

 private:
  // Guards sMPXMemInfo only; never held while another lock is taken.
  static std::mutex sMPXMemInfoLock;
  // A consistent copy of the record; false while mirroring is off.
  static bool snapshot(MPXMemMapInfo* out);
};

}  // namespace tesk
