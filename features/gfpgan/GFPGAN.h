// The 1024x1024 face-restoration network. Two model runners (slots 0 and 1);
// only slot 1 is loaded, bound to two traced buffers that hold the network's
// input and output bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/znet/ZnetMIMO.h"

class GFPGAN {
 public:
  // Bytes of each of the two buffers: 2048x1024 interleaved RGB.
  static constexpr size_t kNetBufferBytes = 6291456;

  GFPGAN() = default;
  // Frees the buffers if uninit did not; the runners release themselves
  // (slot 1 first).
  ~GFPGAN();

  GFPGAN(const GFPGAN&) = delete;
  GFPGAN& operator=(const GFPGAN&) = delete;

  // Takes the buffers and loads slot 1: 0, SDK_INIT_ERROR when the model does
  // not load, SDK_MEMORY_ALLOCATE_ERR when a buffer cannot be taken.
  int init();
  // Frees the buffers that are held; safe to repeat.
  void releaseMemory();
  // Unloads both runners and frees the buffers.
  void uninit();

 private:
  ZnetMIMO mZnetMIMO[2];
  uint8_t* mNetInput = nullptr;
  uint8_t* mNetOutput = nullptr;
};
