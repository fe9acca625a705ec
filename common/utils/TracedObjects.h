// Traced allocation sites and objects of the pipeline. Every traced call
// carries the caller's source file base name and line (VREL_TRACE_SITE); an
// object made with new is registered with the memory trace right after
// construction and unregistered right before delete.
#pragma once

#include "ALGOGalloc.h"
#include "ALGONativeGalloc.h"
#include "LogPrintf.h"

#define VREL_TRACE_SITE ::tesk::logFileBaseName(__FILE__), __LINE__

namespace vrel {

template <typename T>
void registerTraced(T* object, const char* file, int line) {
  tesk::Native::create(object, sizeof(T), file, line);
}

inline void unregisterTraced(void* object, const char* file, int line) {
  tesk::AlgorithmMemory::nativeMemDec(tesk::AlgorithmMemory::mapDelete(object, file, line));
}

// Unregisters, deletes and nulls a registered object; null does nothing.
template <typename T>
void deleteTraced(T*& object, const char* file, int line) {
  if (object == nullptr) return;
  unregisterTraced(object, file, line);
  delete object;
  object = nullptr;
}

// Frees a traced block and nulls the pointer; null does nothing.
template <typename T>
void freeTraced(T*& block, const char* file, int line) {
  if (block == nullptr) return;
  tesk::Native::free(block, file, line);
  block = nullptr;
}

}  // namespace vrel
