// A page-guarded copy of a source image, so that a kernel reading one byte
// past its source faults at once, and a run of a kernel on it into a
// destination with guard bytes after each row.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/test_image.h"

namespace vrel_test {

// A copy of an image (same stride) whose last pixel byte is the last byte
// before an inaccessible page, so a read past the source faults at once.
class PageGuardedSource {
 public:
  explicit PageGuardedSource(const TestImage& image) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = image.span();
    mapped_ = (bytes + page - 1) / page * page + page;
    void* m = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    base_ = static_cast<uint8_t*>(m);
    if (mprotect(base_ + mapped_ - page, page, PROT_NONE) != 0) std::abort();
    data_ = base_ + mapped_ - page - bytes;
    std::memcpy(data_, image.data(), bytes);
  }
  ~PageGuardedSource() { munmap(base_, mapped_); }
  PageGuardedSource(const PageGuardedSource&) = delete;
  PageGuardedSource& operator=(const PageGuardedSource&) = delete;

  const uint8_t* data() const { return data_; }

 private:
  size_t mapped_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};

// A body on a page-guarded copy of `src`, into a guarded destination whose
// rows end in `dstPadding` guard bytes.
template <typename Body>
TestImage runGuarded(Body body, const TestImage& src, int dstW, int dstH,
                            int dstPadding = 5) {
  const PageGuardedSource guarded(src);
  const int channels = src.channels();
  TestImage dst(dstW, dstH, channels, dstW * channels + dstPadding);
  body(guarded.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
       dst.stride());
  return dst;
}

}  // namespace vrel_test
