// Opens the network runtime libZNET.so and hands out its interpreters and
// tensors as shared pointers. One loader serves the blur and segmentation
// networks of a handle; every object made through it must be destroyed before
// the loader, because those objects run code of the library it closes.
#pragma once

#include <memory>

#include "common/znet/ZnetRuntime.h"

namespace ZNET {

class ZNETLoad {
 public:
  // Opens the library with every symbol bound at once; a missing library is
  // logged and leaves the loader closed (see GetInitState).
  ZNETLoad();
  // Closes the library when it is open.
  ~ZNETLoad();

  ZNETLoad(const ZNETLoad&) = delete;
  ZNETLoad& operator=(const ZNETLoad&) = delete;

  bool GetInitState();

  // Each call looks its entry point up afresh. The result is empty when the
  // library is not open or lacks the entry point, and holds null when the
  // runtime made no object.
  std::shared_ptr<Interpreter> CreateInterpreterBase();
  std::shared_ptr<ITensor> CreateInputTensorBase(void* session, unsigned long bytes, int index,
                                                 HalideBackend_t backend, HalideTypeCode_t type,
                                                 void* data, int sharedFd, bool flag);
  std::shared_ptr<ITensor> CreateOutputTensorBase(void* session, unsigned long bytes, int index,
                                                  HalideBackend_t backend, HalideTypeCode_t type,
                                                  void* data, int sharedFd, bool flag);
  std::shared_ptr<ITensor> CreateQuantizationInputTensorBase(
      void* session, unsigned long bytes, int index, HalideBackend_t backend,
      HalideTypeCode_t type, unsigned long zeroPoint, float scale, void* data, int sharedFd,
      bool flag);
  std::shared_ptr<ITensor> CreateQuantizationOutputTensorBase(
      void* session, unsigned long bytes, int index, HalideBackend_t backend,
      HalideTypeCode_t type, unsigned long zeroPoint, float scale, void* data, int sharedFd,
      bool flag);

 private:
  // The entry point of that name, or null when the library is closed or
  // does not export it. A closed library is never searched: dlsym on a null
  // handle would search every object of the process.
  void* findEntryPoint(const char* name);

  std::shared_ptr<ITensor> createTensor(const char* entryPoint, void* session,
                                        unsigned long bytes, int index, HalideBackend_t backend,
                                        HalideTypeCode_t type, void* data, int sharedFd,
                                        bool flag);
  std::shared_ptr<ITensor> createQuantizationTensor(const char* entryPoint, void* session,
                                                    unsigned long bytes, int index,
                                                    HalideBackend_t backend,
                                                    HalideTypeCode_t type,
                                                    unsigned long zeroPoint, float scale,
                                                    void* data, int sharedFd, bool flag);

  void* hDllLib = nullptr;
};

}  // namespace ZNET
