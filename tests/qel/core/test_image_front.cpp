// The resize fronts' shared steps, seen through a kernel that records what it
// is handed: checks before any work, stride normalisation, the equal-size copy
// and the scratch copy of an overlapped source. Also the switch that forces
// the generic bodies.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "SdkStatus.h"
#include "qel/core/dispatch_control.h"
#include "qel/core/image_front.h"
#include "support/test_bytes.h"
#include "support/test_image.h"

namespace {

namespace core = qel::core;

using vrel_test::kGuard;
using vrel_test::TestImage;

struct Call {
  int count = 0;
  const uint8_t* src = nullptr;
  uint8_t* dst = nullptr;
  int srcStride = 0, dstStride = 0;
  std::vector<uint8_t> seen;  // the source bytes the kernel could read
};

// A kernel that records its arguments and the source bytes it sees.
struct Recorder {
  Call* call;
  int channels;
  int operator()(const uint8_t* src, uint8_t* dst, int srcW, int srcH, int, int, int srcStride,
                 int dstStride) const {
    ++call->count;
    call->src = src;
    call->dst = dst;
    call->srcStride = srcStride;
    call->dstStride = dstStride;
    call->seen.clear();
    for (int y = 0; y < srcH; ++y) {
      call->seen.insert(call->seen.end(), src + y * srcStride, src + y * srcStride + srcW * channels);
    }
    return 77;
  }
};

int front(Call& call, const uint8_t* src, uint8_t* dst, int srcW, int srcH, int dstW, int dstH,
          int srcStride, int dstStride, int channels = 4) {
  return core::resizeFront(src, dst, srcW, srcH, dstW, dstH, srcStride, dstStride, channels,
                           Recorder{&call, channels});
}

TEST(ResizeFront, RefusesBeforeAnyWork) {
  std::vector<uint8_t> buffer(4096, kGuard);
  uint8_t* b = buffer.data();
  Call call;
  EXPECT_EQ(front(call, nullptr, b, 4, 4, 2, 2, 0, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, b, nullptr, 4, 4, 2, 2, 0, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, b, b + 2048, 0, 4, 2, 2, 0, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, b, b + 2048, 4, 4, 2, -2, 0, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, b, b + 2048, 4, 4, 2, 2, INT_MIN, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, b, b + 2048, 4, 4, 2, 2, 0, INT_MIN), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, b, b + 2048, 4, 4, 2, 2, 15, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, b, b + 2048, INT_MAX / 2, 1, 2, 2, 0, 0), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(call.count, 0);
  EXPECT_EQ(buffer, std::vector<uint8_t>(4096, kGuard));
}

TEST(ResizeFront, NormalisesStridesBeforeTheKernel) {
  std::vector<uint8_t> src(10 * 40, 1), dst(6 * 30, 2);
  Call call;
  ASSERT_EQ(front(call, src.data(), dst.data(), 7, 10, 5, 6, 0, 0), 77);
  EXPECT_EQ(call.src, src.data());
  EXPECT_EQ(call.srcStride, 28);
  EXPECT_EQ(call.dstStride, 20);

  // Negative: the lowest row first, stride negated.
  uint8_t* srcLast = src.data() + 9 * 40;
  uint8_t* dstLast = dst.data() + 5 * 30;
  ASSERT_EQ(front(call, srcLast, dstLast, 7, 10, 5, 6, -40, -30), 77);
  EXPECT_EQ(call.src, src.data());
  EXPECT_EQ(call.dst, dst.data());
  EXPECT_EQ(call.srcStride, 40);
  EXPECT_EQ(call.dstStride, 30);
}

TEST(ResizeFront, OverlappedSourceIsReadFromAScratchCopy) {
  std::vector<uint8_t> buffer = vrel_test::patternBytes(2048);
  uint8_t* src = buffer.data() + 100;
  const int stride = 30;  // 7 pixels of 4 bytes and 2 padding bytes
  std::vector<uint8_t> expectedSeen;
  for (int y = 0; y < 9; ++y) expectedSeen.insert(expectedSeen.end(), src + y * stride, src + y * stride + 28);

  Call call;
  // Separate ranges: the kernel reads the caller's source. The destination
  // starts right at the end of srcH * stride bytes.
  ASSERT_EQ(front(call, src, src + 9 * stride, 7, 9, 3, 3, stride, 12), 77);
  EXPECT_EQ(call.src, src);

  // Intersecting ranges (one byte into the last row's padding): a copy at the
  // same stride holding the same pixels.
  ASSERT_EQ(front(call, src, src + 9 * stride - 1, 7, 9, 3, 3, stride, 12), 77);
  EXPECT_NE(call.src, src);
  EXPECT_EQ(call.srcStride, stride);
  EXPECT_EQ(call.seen, expectedSeen);
}

TEST(ResizeFront, EqualSizesCopyWithoutTheKernel) {
  const TestImage src = TestImage::tight(4, 5, 4, 1, 20);
  TestImage dst(4, 5, 4, 24);
  Call call;
  ASSERT_EQ(front(call, src.data(), dst.data(), 4, 5, 4, 5, 20, 24), SDK_SUCCESS);
  EXPECT_EQ(call.count, 0);
  EXPECT_EQ(dst.pixels(), src.pixels());
  EXPECT_TRUE(dst.outsideUntouched());  // row padding and guards
  // A stride one byte short of the row: refused, destination untouched.
  TestImage untouched(4, 5, 4, 24);
  EXPECT_EQ(front(call, src.data(), untouched.data(), 4, 5, 4, 5, 20, 15), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(front(call, src.data(), untouched.data(), 4, 5, 4, 5, -15, 24), SDK_INVALID_ARGUMENT_ERR);
  EXPECT_EQ(untouched.pixels(), std::vector<uint8_t>(5 * 16, kGuard));
  EXPECT_TRUE(untouched.outsideUntouched());
}

TEST(ResizeFront, StrideZeroUsesTheChannelCount) {
  std::vector<uint8_t> src(100, 1), dst(100, 2);
  Call call;
  ASSERT_EQ(front(call, src.data(), dst.data(), 9, 3, 4, 2, 0, 0, 1), 77);
  EXPECT_EQ(call.srcStride, 9);
  EXPECT_EQ(call.dstStride, 4);
}

TEST(GenericBodiesSwitch, ScopesNestAndRestore) {
  ASSERT_FALSE(core::genericBodiesForced());
  {
    core::ScopedGenericBodies outer;
    EXPECT_TRUE(core::genericBodiesForced());
    {
      core::ScopedGenericBodies inner(false);
      EXPECT_FALSE(core::genericBodiesForced());
    }
    EXPECT_TRUE(core::genericBodiesForced());
  }
  EXPECT_FALSE(core::genericBodiesForced());
}

}  // namespace
