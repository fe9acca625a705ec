// Map printing and the leak checks of the memory trace registry.
#include <csignal>
#include <cstddef>
#include <cstdio>

#include "ALGOGalloc.h"
#include "LogPrintf.h"
#include "MemoryTexts.h"
#include "SdkStatus.h"

namespace tesk {

namespace {

// The text after the file and line of kRecordLineFormat for one record.
void describeRecord(char* out, size_t capacity, void* addr, long size, AlgoMemFlag flag,
                    bool freed, int refs, int type) {
  // The flag is tested before the type, so for graphic and hardware buffers the type has no effect
  // on the text.
  if (flag == ALGO_MEM_GRAPHIC_BUFFER) {
    if (freed) {
      std::snprintf(out, capacity, kRecordGraphicFreedFormat, addr, size, refs);
    } else {
      std::snprintf(out, capacity, kRecordGraphicFormat, addr, size, refs);
    }
  } else if (flag == ALGO_MEM_HARDWARE_BUFFER) {
    if (freed) {
      std::snprintf(out, capacity, kRecordHardwareFreedFormat, addr, size, refs);
    } else {
      std::snprintf(out, capacity, kRecordHardwareFormat, addr, size, refs);
    }
  } else if (type == 1) {
    // Type 1 is what Native::attach stores; its end of life is shown as detached, not freed.
    std::snprintf(out, capacity, freed ? kRecordDetachedFormat : kRecordAttachedFormat, addr, size);
  } else if (type != 0) {
    // Types other than 0 and 1 are shown as virtual blocks.
    std::snprintf(out, capacity, freed ? kRecordVirtualFreedFormat : kRecordVirtualFormat, addr,
                  size);
  } else {
    std::snprintf(out, capacity, freed ? kRecordNativeFreedFormat : kRecordNativeFormat, addr,
                  size);
  }
}

// The lock is held for the whole walk so that no record vanishes while it is printed. memLogPrint
// takes no map lock, so calling it from here cannot deadlock.
void printRecords(std::mutex& lock, const AlgoMemMap& map, AlgoMemFlag flag) {
  std::lock_guard<std::mutex> guard(lock);
  for (const auto& entry : map) {
    const AlgoMemInfo& info = entry.second;
    AlgorithmMemory::memLogPrint(info.addr, info.size, flag, 0, info.file, info.line, info.refs,
                                 info.type);
  }
}

}  // namespace

// Prints when tracing is on and the lowest bit of the log level is set: level 3 prints, level 2
// does not. A nonzero isFree picks the wording for a released block.
void AlgorithmMemory::memLogPrint(void* addr, unsigned long size, AlgoMemFlag flag, int isFree,
                                  std::string file, int line, int refs, int type) {
  if (!tracing() || (LogPrintf::logLevel() & 0x1) == 0) return;
  // snprintf stops at this size and ends the text, so a long record is cut short.
  char rest[160];
  describeRecord(rest, sizeof(rest), addr, static_cast<long>(size), flag, isFree != 0, refs, type);
  TESK_LOGE(kRecordLineFormat, file.c_str(), line, rest);
}

// Logs the state of the switch before testing it, so the log shows why no list follows when
// tracing is off.
void AlgorithmMemory::mapPrint(AlgoMemFlag flag) {
  TESK_LOGI(kMapPrintSwitchFormat,
            static_cast<long long>(__atomic_load_n(&sDebugEnable, __ATOMIC_RELAXED)));
  if (!tracing()) return;
  TESK_LOGI(kMapPrintBeginLine);
  TESK_LOGI(kMapPrintTotalFormat, static_cast<long>(getTotalMemSize()));
  if (flag == ALGO_MEM_GRAPHIC_BUFFER) {
    // The total is taken before printRecords runs. Both use the same non-recursive lock, so asking
    // for the total during the walk would deadlock.
    TESK_LOGI(kMapPrintGraphicBeginFormat, static_cast<long>(getTotalGraphicSize()));
    printRecords(sGraphicBuffLock, sGBMap, flag);
    TESK_LOGI(kMapPrintGraphicEndLine);
  } else if (flag == ALGO_MEM_HARDWARE_BUFFER) {
    TESK_LOGI(kMapPrintHardwareBeginFormat, static_cast<long>(getTotalHardwareSize()));
    printRecords(sHardBuffLock, sRefNum, flag);
    TESK_LOGI(kMapPrintHardwareEndLine);
  } else if (flag == ALGO_MEM_NATIVE) {
    // Shows the native counter alone, while the list below covers all of sMemMap, including
    // attached and virtual blocks. The two need not add up.
    TESK_LOGI(kMapPrintNativeBeginFormat, static_cast<long>(getInternalMemSize()));
    TESK_LOGI(kMapPrintNativeMaxFormat, static_cast<long>(getInternalMemMaxSize()));
    printRecords(sMapLock, sMemMap, flag);
    TESK_LOGI(kMapPrintNativeEndLine);
  }
  TESK_LOGI(kMapPrintEndLine);
}

// Counterpart of memTraceInit. With two users the first call brings the count from 2 to 1 and
// returns success; the second reaches 0 and does the real check. A leak then ends in SIGABRT.
int AlgorithmMemory::memFinalCheck() {
  // fetch_sub returns the count before the subtraction.
  const int users = sInitNumber.fetch_sub(1) - 1;
  TESK_LOGI(kFinalCheckUsersFormat, users);
  if (!tracing() || users > 0) return SDK_SUCCESS;

  const int64_t hardware = getTotalHardwareSize();
  const int64_t graphic = getTotalGraphicSize();
  // Despite its name this is the sum of native, external and virtual bytes.
  const int64_t native = getTotalMemSize();
  // Runs before the memory result is judged, so leaked GL objects are logged even when memory
  // leaked as well.
  const int glResult = glFinalCheck();

  int result = SDK_SUCCESS;
  // Any nonzero balance counts, including a negative one from releases that exceed the recorded
  // additions.
  if (native != 0 || hardware != 0 || graphic != 0) {
    if (native != 0) mapPrint(ALGO_MEM_NATIVE);
    if (hardware != 0) mapPrint(ALGO_MEM_HARDWARE_BUFFER);
    if (graphic != 0) mapPrint(ALGO_MEM_GRAPHIC_BUFFER);
    TESK_LOGE(kLeakLine);
    // A memory leak decides the result; the GL status is used only when memory is balanced.
    result = SDK_OUT_OF_MEMORY_ERR;
  } else if (glResult == SDK_SUCCESS) {
    TESK_LOGE(kReleaseOkLine);
    // The one way out of the full check that does not raise SIGABRT.
    return SDK_SUCCESS;
  } else {
    result = glResult;
  }
  TESK_LOGE(kLeakAbortLine);
  // The default action of SIGABRT ends the process, so the return below is reached only when the
  // signal is handled or ignored.
  std::raise(SIGABRT);
  return result;
}

// Checks the maps one by one before judging the results, so a single run logs leaks of several
// kinds instead of stopping at the first.
int AlgorithmMemory::glFinalCheck() {
  if (!tracing()) return SDK_SUCCESS;
  const int texture = glCheckMem(sGLTextureMapLock, sGLTextureMap);
  const int fb = glCheckMem(sGLFBMapLock, sGLFBMap);
  const int shader = glCheckMem(sGLShaderMapLock, sGLShaderMap);
  const int program = glCheckMem(sGLProgramMapLock, sGLProgramMap);
  const int surface = glCheckEnvMem(sGLSurfaceMapLock, sGLSurfaceMap);
  const int context = glCheckEnvMem(sGLContextMapLock, sGLContextMap);
  // Comparing with 0 relies on SDK_SUCCESS being 0, since that is what the checks return for an
  // empty map.
  if (texture == 0 && fb == 0 && shader == 0 && program == 0 && surface == 0 && context == 0) {
    return SDK_SUCCESS;
  }
  TESK_LOGE(kGlCheckFailedFormat, statusToStringSafe(texture), statusToStringSafe(fb),
            statusToStringSafe(shader), statusToStringSafe(program), statusToStringSafe(surface),
            statusToStringSafe(context));
  return SDK_OUT_OF_MEMORY_ERR;
}

// An entry still in the map at this point is a leak. Each is logged with the file and line stored
// in it; the map itself is not changed.
int AlgorithmMemory::glCheckMem(std::mutex& lock, AlgoGLMap& map) {
  if (!tracing()) return SDK_SUCCESS;
  std::lock_guard<std::mutex> guard(lock);
  if (map.empty()) return SDK_SUCCESS;
  for (const auto& entry : map) {
    TESK_LOGE(kGlLeakFormat, entry.second.file.c_str(), entry.second.line,
              static_cast<int>(entry.second.id));
  }
  return SDK_OUT_OF_MEMORY_ERR;
}

// Same check for the surface and context maps, whose ids are printed as unsigned long instead of
// int.
int AlgorithmMemory::glCheckEnvMem(std::mutex& lock, AlgoGLEnvMap& map) {
  if (!tracing()) return SDK_SUCCESS;
  std::lock_guard<std::mutex> guard(lock);
  if (map.empty()) return SDK_SUCCESS;
  for (const auto& entry : map) {
    TESK_LOGE(kGlEnvLeakFormat, entry.second.file.c_str(), entry.second.line,
              static_cast<unsigned long>(entry.second.id));
  }
  return SDK_OUT_OF_MEMORY_ERR;
}

}  // namespace tesk
