// The replacements of the global array allocation functions behind
// vrel_test::gProbe (array_probe.h).
#include <cstddef>
#include <cstdlib>
#include <new>

#include "support/array_probe.h"

namespace vrel_test {
ArrayProbe gProbe;
}  // namespace vrel_test

using vrel_test::ArrayProbe;
using vrel_test::gProbe;

void* operator new[](std::size_t bytes) {
  if (gProbe.armed && ++gProbe.count == gProbe.failAt) throw std::bad_alloc();
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  if (gProbe.armed && gProbe.count <= ArrayProbe::kSlots) {
    gProbe.sizes[gProbe.count - 1] = bytes;
    gProbe.live[gProbe.count - 1] = p;
  }
  return p;
}

// Out of line, so that no caller sees the free() of a new[] array.
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  for (int i = 0; gProbe.armed && i < ArrayProbe::kSlots; ++i) {
    if (p == nullptr || gProbe.live[i] != p) continue;
    if (gProbe.onRelease != nullptr) gProbe.onRelease(p, gProbe.sizes[i]);
    gProbe.live[i] = nullptr;
  }
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }
