// An allocation probe for kernels whose scratch arrays come from new[]: the
// replacements of the global array new and delete in array_probe.cpp (linked
// into each test program that includes this header) record, fail and track
// the arrays while the probe is armed and can hand over their bytes as they
// are released. The checks built on it prove that a failure at any array
// writes nothing and leaks nothing, and tell which of several bodies a
// dispatcher runs by the arrays it releases.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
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
  // Called with each recorded array just before it is released.
  void (*onRelease)(const void* array, size_t bytes) = nullptr;

  void arm(int failing) { *this = ArrayProbe{true, failing}; }
  int stillLive() const {
    int n = 0;
    for (int i = 0; i < count && i < kSlots; ++i) n += live[i] != nullptr;
    return n;
  }
};

extern ArrayProbe gProbe;

// The arrays of one call, each with its bytes as it was released, in the
// order released.
using ReleasedArrays = std::vector<std::vector<uint8_t>>;

inline ReleasedArrays& releasedSoFar() {
  static ReleasedArrays arrays;
  return arrays;
}

// Runs `call` with the probe armed (nothing failing) and gives the arrays it
// released: bodies that obtain arrays of the same sizes but fill their tables
// differently are told apart by them.
template <typename Call>
ReleasedArrays releasedArrays(Call call) {
  releasedSoFar().clear();
  gProbe.arm(0);
  gProbe.onRelease = [](const void* array, size_t bytes) {
    const auto* first = static_cast<const uint8_t*>(array);
    releasedSoFar().emplace_back(first, first + bytes);
  };
  call();
  gProbe.armed = false;
  ReleasedArrays arrays;
  arrays.swap(releasedSoFar());
  return arrays;
}

// Whether `dispatched`, called on `src` onto dstW x dstH, runs the body
// numbered `expected` among `bodies` (each a number and a resize body): it
// releases the same arrays as a direct call of that body. Bodies that release
// the same arrays on this input cannot be told apart; the message names all
// that match.
template <typename Dispatched, typename Body>
::testing::AssertionResult runsBody(int expected, Dispatched dispatched,
                                    const std::vector<std::pair<int, Body>>& bodies,
                                    const TestImage& src, int dstW, int dstH) {
  const auto arraysOf = [&](auto body) {
    TestImage dst(dstW, dstH, src.channels());
    return releasedArrays([&] {
      body(src.data(), dst.data(), src.width(), src.height(), dstW, dstH, src.stride(),
           dst.stride());
    });
  };
  const ReleasedArrays ran = arraysOf(dispatched);
  std::vector<int> matching;
  for (const auto& [number, body] : bodies) {
    if (arraysOf(body) == ran) matching.push_back(number);
  }
  for (int number : matching) {
    if (number == expected) return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "not body " << expected << "; it releases the arrays of";
  for (int number : matching) failure << " body " << number;
  if (matching.empty()) failure << " no listed body";
  return failure;
}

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
