// An allocation probe for kernels whose scratch arrays come from new[]: the
// replacements of the global array new and delete in array_probe.cpp (linked
// into each test program that includes this header) record, fail and track
// the arrays while the probe is armed, and the check built on it proves that
// a failure at any array writes nothing and leaks nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "support/test_image.h"

namespace vrel_test {

// Every array allocation of the program goes through the replacements. While
// the probe is armed they record the size and address of each array, fail the
// one numbered failAt (counting from 1) with std::bad_alloc, and note which
// recorded arrays are released again.
struct ArrayProbe {
  static constexpr int kSlots = 16;
  bool armed = false;
  int failAt = 0;  // 0: none fails
  int count = 0;
  size_t sizes[kSlots] = {};
  void* live[kSlots] = {};

  void arm(int failing) { *this = ArrayProbe{true, failing}; }
  int stillLive() const {
    int n = 0;
    for (int i = 0; i < count && i < kSlots; ++i) n += live[i] != nullptr;
    return n;
  }
};

extern ArrayProbe gProbe;

// One call of `body` obtains the arrays of `sizes` in that order and releases
// them all; a failure at any of them leaves std::bad_alloc, releases the
// arrays obtained before it and writes nothing.
template <typename Body>
void expectEachAllocationFailureWritesNothing(Body body, const TestImage& src, int dstW,
                                                     int dstH, const std::vector<size_t>& sizes) {
  const int arrays = static_cast<int>(sizes.size());
  const int channels = src.channels();
  {
    TestImage dst(dstW, dstH, channels);
    gProbe.arm(0);
    body(src.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
         dst.stride());
    gProbe.armed = false;
    ASSERT_EQ(gProbe.count, arrays);
    EXPECT_EQ(std::vector<size_t>(gProbe.sizes, gProbe.sizes + arrays), sizes);
    EXPECT_EQ(gProbe.stillLive(), 0);
  }
  for (int failing = 1; failing <= arrays; ++failing) {
    TestImage dst(dstW, dstH, channels, dstW * channels + 3);
    gProbe.arm(failing);
    bool threw = false;
    try {
      body(src.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
           dst.stride());
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    gProbe.armed = false;
    EXPECT_TRUE(threw) << "array " << failing;
    EXPECT_EQ(gProbe.count, failing);
    EXPECT_EQ(gProbe.stillLive(), 0) << "array " << failing;
    EXPECT_EQ(dst.pixels(), std::vector<uint8_t>(dst.rowBytes() * dstH, kGuard))
        << "array " << failing;
    EXPECT_TRUE(dst.outsideUntouched());
  }
}

}  // namespace vrel_test
