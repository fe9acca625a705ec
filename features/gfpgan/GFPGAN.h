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
  static constexpr int kSlotCount = 2;

  GFPGAN() = default;
  // Releases what uninit did not (see releaseMemory); the runners then
  // release themselves (slot 1 first).
  ~GFPGAN();

  GFPGAN(const GFPGAN&) = delete;
  GFPGAN& operator=(const GFPGAN&) = delete;

  // Takes the buffers and loads slot 1: 0, SDK_INIT_ERROR when the model does
  // not load, SDK_MEMORY_ALLOCATE_ERR when a buffer cannot be taken.
  int init();
  // Frees the buffers that are held and unloads slot 1, whose tensors are
  // bound to them, so that a later process on it is refused until init loads
  // it again; safe to repeat.
  void releaseMemory();
  // Unloads both runners and frees the buffers.
  void uninit();

  // One run of the network on a width x height interleaved RGB image: src is
  // copied into the input buffer (unless it is that buffer itself, see
  // inputBufferFor), the slot's runner runs, and the output buffer's bytes of
  // the same size are copied into dst. SDK_PROCESS_ERROR,
  // silently and with nothing copied, for a slot other than 0 or 1, a size
  // below 1, a null image, a slot that holds no model or an image larger than
  // the buffers; SDK_PROCESS_ERROR after its two log lines when the run
  // fails, dst then untouched; else 0.
  int process(int slot, unsigned char* src, int width, int height, unsigned char* dst);
  // The input buffer, when process would run the slot on a width x height
  // RGB image (the slot holds a model and the image fits the buffers); else
  // null. A caller may prepare such an image in place there and pass the
  // buffer itself to process, which then copies nothing in.
  unsigned char* inputBufferFor(int slot, int width, int height);
  // Runs the slot's runner on the bound buffers: 0, or SDK_PROCESS_ERROR
  // (logged) when the run fails or the slot does not exist.
  int infer(int slot);
  // Copies a width x height RGB image into the input buffer as it is (the
  // network takes bytes). SDK_PROCESS_ERROR for a null image, a size below
  // 1, an image larger than the buffer or no buffer held; else 0.
  int quantization(unsigned char* src, int width, int height, int* unusedScale, int unusedZero);
  // Copies the output buffer's first width x height RGB pixels into dst.
  // SDK_PROCESS_ERROR for a slot other than 0 or 1, a size below 1, a null
  // dst or check, an image larger than the buffer or no buffer held; else 0.
  int deQuantization(unsigned char* dst, int width, int height, int* check, int slot);
  unsigned char* getInputBuffer() { return mNetInput; }
  unsigned char* getOutputBuffer() { return mNetOutput; }

 private:
  ZnetMIMO mZnetMIMO[kSlotCount];
  uint8_t* mNetInput = nullptr;
  uint8_t* mNetOutput = nullptr;
  // Which runners hold a model (set by a successful load, cleared by uninit
  // and releaseMemory).
  bool mSlotLoaded[kSlotCount] = {false, false};
};
