/*
 * Binds the network runtime by name: the constructor opens the library, and a factory call looks
 * up a C entry point, calls it through its function type and wraps the raw pointer in a shared
 * pointer. The public tensor factories only choose the symbol; createTensor and
 * createQuantizationTensor do the lookup and the call. The library handle is the one state they
 * share. While it is null, findEntryPoint answers null and the factories return empty pointers.
 */
#include "common/znet/ZNETLoad.h"

#include <dlfcn.h>

#include "LogPrintf.h"
#include "common/znet/ZnetTexts.h"

namespace ZNET {

ZNETLoad::ZNETLoad() {
  const char* fileName = kRuntimeLibraryName;
  TESK_LOGI(kLoaderOpeningFormat, fileName);
  // Immediate binding makes an unresolved function fail the open here rather than at its first
  // call.
  hDllLib = dlopen(fileName, RTLD_NOW);
  if (hDllLib != nullptr) {
    TESK_LOGI(kLoaderOpenedLine);
  } else {
    // dlerror clears the error it returns, so it is called once and kept; the fallback keeps a
    // null away from %s.
    const char* reason = dlerror();
    TESK_LOGE(kLoaderOpenFailedFormat, fileName, reason != nullptr ? reason : "");
  }
}

ZNETLoad::~ZNETLoad() {
  if (hDllLib != nullptr) {
    // Gives back this object's reference only; a ZnetMIMO that opened the same library keeps it
    // mapped through its own.
    dlclose(hDllLib);
    hDllLib = nullptr;
  }
}

bool ZNETLoad::GetInitState() { return hDllLib != nullptr; }

void* ZNETLoad::findEntryPoint(const char* name) {
  if (hDllLib == nullptr) return nullptr;
  return dlsym(hDllLib, name);
}

std::shared_ptr<Interpreter> ZNETLoad::CreateInterpreterBase() {
  // findEntryPoint would answer null here anyway; the separate test exists for the log line, which
  // the tensor factories do not write.
  if (hDllLib == nullptr) {
    TESK_LOGE(kLoaderClosedFormat, kRuntimeLibraryName);
    return {};
  }
  auto create = reinterpret_cast<CreateInterpreterFn>(findEntryPoint(kCreateInterpreterSymbol));
  if (create == nullptr) return {};
  return std::shared_ptr<Interpreter>(create());
}

// Serves inputs and outputs because both entry points have the signature of CreateTensorFn. The
// cast checks nothing, so entryPoint must name a function of exactly that shape.
std::shared_ptr<ITensor> ZNETLoad::createTensor(const char* entryPoint, void* session,
                                                unsigned long bytes, int index,
                                                HalideBackend_t backend, HalideTypeCode_t type,
                                                void* data, int sharedFd, bool flag) {
  auto create = reinterpret_cast<CreateTensorFn>(findEntryPoint(entryPoint));
  if (create == nullptr) return {};
  return std::shared_ptr<ITensor>(create(session, bytes, index, backend, type, data, sharedFd, flag));
}

// The quantised entry points take zeroPoint and scale between type and data, hence the separate
// function type; their names must not go through createTensor.
std::shared_ptr<ITensor> ZNETLoad::createQuantizationTensor(
    const char* entryPoint, void* session, unsigned long bytes, int index,
    HalideBackend_t backend, HalideTypeCode_t type, unsigned long zeroPoint, float scale,
    void* data, int sharedFd, bool flag) {
  auto create = reinterpret_cast<CreateQuantizationTensorFn>(findEntryPoint(entryPoint));
  if (create == nullptr) return {};
  return std::shared_ptr<ITensor>(
      create(session, bytes, index, backend, type, zeroPoint, scale, data, sharedFd, flag));
}

std::shared_ptr<ITensor> ZNETLoad::CreateInputTensorBase(void* session, unsigned long bytes,
                                                         int index, HalideBackend_t backend,
                                                         HalideTypeCode_t type, void* data,
                                                         int sharedFd, bool flag) {
  return createTensor(kCreateInputTensorSymbol, session, bytes, index, backend, type, data,
                      sharedFd, flag);
}

std::shared_ptr<ITensor> ZNETLoad::CreateOutputTensorBase(void* session, unsigned long bytes,
                                                          int index, HalideBackend_t backend,
                                                          HalideTypeCode_t type, void* data,
                                                          int sharedFd, bool flag) {
  return createTensor(kCreateOutputTensorSymbol, session, bytes, index, backend, type, data,
                      sharedFd, flag);
}

std::shared_ptr<ITensor> ZNETLoad::CreateQuantizationInputTensorBase(
    void* session, unsigned long bytes, int index, HalideBackend_t backend,
    HalideTypeCode_t type, unsigned long zeroPoint, float scale, void* data, int sharedFd,
    bool flag) {
  return createQuantizationTensor(kCreateQuantizationInputTensorSymbol, session, bytes, index,
                                  backend, type, zeroPoint, scale, data, sharedFd, flag);
}

std::shared_ptr<ITensor> ZNETLoad::CreateQuantizationOutputTensorBase(
    void* session, unsigned long bytes, int index, HalideBackend_t backend,
    HalideTypeCode_t type, unsigned long zeroPoint, float scale, void* data, int sharedFd,
    bool flag) {
  return createQuantizationTensor(kCreateQuantizationOutputTensorSymbol, session, bytes, index,
                                  backend, type, zeroPoint, scale, data, sharedFd, flag);
}

}  // namespace ZNET
