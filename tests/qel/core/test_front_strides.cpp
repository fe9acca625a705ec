// Stride normalisation as every front that takes strides applies it: a stride
// with no positive int counterpart (INT_MIN, or a packed row longer than
// INT_MAX bytes) is refused with 769, and a refused call forms no pointer to a
// row outside the caller's image. Each front is called on small guarded
// buffers; a refused call must leave every byte of them as it was.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SdkStatus.h"
#include "qel/core/image_front.h"
#include "qel/cpp/imgproc/smoothPatching.h"
#include "qel/cpp/imgproc/warpPerspective.h"
#include "qel/extension/neon/boxFilter.h"
#include "qel/neon/imgproc/alphaFusion.h"
#include "qel/neon/imgproc/boxFilter.h"
#include "qel/neon/imgproc/resize.h"
#include "support/test_bytes.h"

namespace {

using vrel_test::kGuard;

constexpr int kSlots = 4;

// The sizes and strides of one call; every image of a call has the same size.
struct Geometry {
  int width = 1;
  int height = 1;
  int strides[kSlots] = {0, 0, 0, 0};
};

// Four guarded buffers; a front reads and writes at their middle.
class Buffers {
 public:
  static constexpr size_t kBytes = 512;
  Buffers() : bytes_(kSlots, std::vector<uint8_t>(kBytes, kGuard)) {}
  uint8_t* at(int slot) { return bytes_[slot].data() + kBytes / 2; }
  bool untouched() const {
    for (const auto& b : bytes_) {
      if (b != std::vector<uint8_t>(kBytes, kGuard)) return false;
    }
    return true;
  }

 private:
  std::vector<std::vector<uint8_t>> bytes_;
};

struct StridedFront {
  const char* name;
  int strideCount;          // slots 0 .. strideCount - 1 carry strides
  int channels;             // bytes per pixel of the images (the mask has 1)
  int minSide;              // smallest width and height the front accepts
  std::vector<int> rowChecked;  // slots whose stride must hold a row
  std::function<int(Buffers&, const Geometry&)> call;
};

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const uint8_t kBorder[3] = {0, 0, 0};

const std::vector<StridedFront>& fronts() {
  namespace ni = qel::neon::imgproc;
  namespace ci = qel::cpp::imgproc;
  using qel::BorderType;
  using qel::NormalizationType;
  static const std::vector<StridedFront> table = {
      {"scalar fusion", 3, 1, 1, {},
       [](Buffers& b, const Geometry& g) {
         return ni::alphaFusion_v01<unsigned char, unsigned char, float, 0>(
             b.at(0), b.at(1), 0.5f, b.at(2), g.width, g.height, g.strides[0], g.strides[1],
             g.strides[2]);
       }},
      {"mask fusion", 4, 4, 1, {2},
       [](Buffers& b, const Geometry& g) {
         return ni::alphaFusion_v01<unsigned char, unsigned char, 4, 1, unsigned char, 0>(
             b.at(0), b.at(1), b.at(2), b.at(3), g.width, g.height, g.strides[0], g.strides[1],
             g.strides[2], g.strides[3]);
       }},
      {"9 x 9 box filter", 2, 3, 9, {},
       [](Buffers& b, const Geometry& g) {
         return ni::boxFilter_v01<unsigned char, unsigned char, 3, 1, 9, BorderType::REFLECT_101,
                                  true>(b.at(0), b.at(1), g.width, g.height, g.strides[0],
                                        g.strides[1], nullptr);
       }},
      {"one-channel box filter", 2, 1, 1, {},
       [](Buffers& b, const Geometry& g) {
         return qel_extension::neon::boxFilter_v00<unsigned char, BorderType::REFLECT_101, true>(
             b.at(0), b.at(1), g.width, g.height, g.strides[0], g.strides[1], 1, 0);
       }},
      {"smooth patching", 2, 4, 1, {0, 1},
       [](Buffers& b, const Geometry& g) {
         return ci::smoothPatching_v01<unsigned char, unsigned char, 4, 1, false,
                                       qel::SmoothPatchingMode::FEATHER, 8, 8>(
             b.at(0), b.at(1), g.width, g.height, g.width, g.height, g.strides[0], g.strides[1], 0,
             0, 0);
       }},
      {"perspective warp", 2, 3, 1, {0, 1},
       [](Buffers& b, const Geometry& g) {
         return ci::warpPerspective_v00(b.at(0), kIdentity, b.at(1), g.width, g.height, g.width,
                                        g.height, g.strides[0], g.strides[1], kBorder);
       }},
      {"bilinear resize", 2, 4, 1, {0, 1},
       [](Buffers& b, const Geometry& g) {
         return ni::resize_v01<unsigned char, unsigned char, qel::RGBAFormat::RGBA,
                               qel::InterpMode::BILINEAR, float, 0, NormalizationType::NONE,
                               NormalizationType::NONE>(b.at(0), b.at(1), g.width, g.height,
                                                        g.width, g.height, g.strides[0],
                                                        g.strides[1]);
       }},
  };
  return table;
}

std::string describe(const StridedFront& front, int slot) {
  return std::string(front.name) + ", stride " + std::to_string(slot);
}

void expectRefusedUntouched(const StridedFront& front, const Geometry& g, const std::string& what) {
  Buffers buffers;
  EXPECT_EQ(front.call(buffers, g), SDK_INVALID_ARGUMENT_ERR) << what;
  EXPECT_TRUE(buffers.untouched()) << what;
}

TEST(FrontStrides, IntMinIsRefusedInEverySlot) {
  for (const StridedFront& front : fronts()) {
    for (int slot = 0; slot < front.strideCount; ++slot) {
      Geometry g;
      g.width = front.minSide;
      g.height = front.minSide;  // one row where the front allows it
      g.strides[slot] = INT_MIN;
      expectRefusedUntouched(front, g, describe(front, slot));
    }
  }
}

// A packed row (stride 0) of more than INT_MAX bytes has no int stride.
TEST(FrontStrides, PackedRowBeyondIntMaxIsRefused) {
  for (const StridedFront& front : fronts()) {
    if (front.channels == 1) continue;  // a one-byte row always fits
    Geometry g;
    g.width = INT_MAX / front.channels + 1;
    g.height = front.minSide;
    expectRefusedUntouched(front, g, front.name);
  }
}

// A negative stride shorter than the row is refused; the row it would have
// named, (height - 1) rows below the pointer, lies far outside the address
// space and must not even be computed.
TEST(FrontStrides, ShortNegativeStrideFormsNoPointer) {
  for (const StridedFront& front : fronts()) {
    for (int slot : front.rowChecked) {
      Geometry g;
      g.width = 1 << 28;
      g.height = INT_MAX;
      for (int& s : g.strides) s = INT_MAX;
      g.strides[slot] = -(g.width - 1);
      expectRefusedUntouched(front, g, describe(front, slot));
    }
  }
}

// A negative stride that the row holds, with so many rows that the lowest one
// would lie below address 0, is refused before that row's pointer is formed.
TEST(FrontStrides, NegativeSpanBelowAddressZeroFormsNoPointer) {
  for (const StridedFront& front : fronts()) {
    for (int slot = 0; slot < front.strideCount; ++slot) {
      Geometry g;
      g.width = front.minSide;
      g.height = INT_MAX;
      for (int& s : g.strides) s = INT_MAX;
      g.strides[slot] = -INT_MAX;
      expectRefusedUntouched(front, g, describe(front, slot));
    }
  }
  // The warp bounds its source's extent itself; a tall destination of one
  // row's source reaches the placement alone.
  Buffers buffers;
  EXPECT_EQ(qel::cpp::imgproc::warpPerspective_v00(buffers.at(0), kIdentity, buffers.at(1), 1, 1, 1,
                                                   INT_MAX, 0, -INT_MAX, kBorder),
            SDK_INVALID_ARGUMENT_ERR);
  EXPECT_TRUE(buffers.untouched());
}

// The span (height - 1) * stride of a negative stride, for the rows placed at
// chosen addresses below.
constexpr uintptr_t kLongSpan = static_cast<uintptr_t>(INT_MAX - 1) * INT_MAX;
constexpr uintptr_t kPatchSpan = static_cast<uintptr_t>(INT_MAX - 1) * 2130640129u;

// The positive stride a caller's stride stands for, and the row 0 a negative
// stride names: accepted exactly when that row starts at address 1 or above.
TEST(FrontStrides, NormalisedPlanes) {
  struct Case {
    int width, height, channels, stride;
    bool accepted;
    bool rowAccepted;
    ptrdiff_t offset;  // of row 0 from the pointer
    int positive;
    uintptr_t address = 0;  // of the pointer; 0 for a pointer into a buffer
  };
  const Case cases[] = {
      {5, 3, 4, 0, true, true, 0, 20},
      {5, 3, 4, 24, true, true, 0, 24},
      {5, 3, 4, -24, true, true, -48, 24},
      {5, 3, 4, -19, true, false, -38, 19},
      {5, 3, 4, 19, true, false, 0, 19},
      {5, 3, 4, INT_MIN, false, false, 0, 0},
      {INT_MAX / 2, 1, 2, 0, true, true, 0, INT_MAX - 1},
      {INT_MAX / 2 + 1, 1, 2, 0, false, false, 0, 0},
      {INT_MAX / 2 + 1, 1, 2, INT_MAX, true, false, 0, INT_MAX},
      {1, INT_MAX, 1, -INT_MAX, true, true, -static_cast<ptrdiff_t>(kLongSpan), INT_MAX,
       kLongSpan + 1},
      {1, INT_MAX, 1, -INT_MAX, false, false, 0, 0, kLongSpan},
      {1, INT_MAX, 1, -INT_MAX, false, false, 0, 0, kLongSpan - 1},
      {1, INT_MAX, 1, -INT_MAX, true, true, -static_cast<ptrdiff_t>(kLongSpan), INT_MAX,
       UINTPTR_MAX},
      {1, 1, 1, -INT_MAX, true, true, 0, INT_MAX, 1},
      {8, INT_MAX, 4, -2130640129, false, false, 0, 0},
      {8, INT_MAX, 4, -2130640129, false, false, 0, 0, kPatchSpan},
      {8, INT_MAX, 4, -2130640129, true, true, -static_cast<ptrdiff_t>(kPatchSpan), 2130640129,
       kPatchSpan + 4096},
  };
  std::vector<uint8_t> memory(256);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.channels) + ", stride " +
                 std::to_string(c.stride) + ", height " + std::to_string(c.height) +
                 ", address " + std::to_string(c.address));
    // A chosen address is never read: only the rows' pointers are formed.
    uint8_t* p = c.address == 0 ? memory.data() + 128 : reinterpret_cast<uint8_t*>(c.address);
    qel::core::Plane<uint8_t> plane{nullptr, -1};
    ASSERT_EQ(qel::core::normalizePlane(p, c.width, c.height, c.channels, c.stride, plane),
              c.accepted);
    qel::core::Plane<uint8_t> rowPlane{nullptr, -1};
    ASSERT_EQ(qel::core::normalizeRowPlane(p, c.width, c.height, c.channels, c.stride, rowPlane),
              c.rowAccepted);
    if (!c.accepted) {
      EXPECT_EQ(plane.data, nullptr);
      continue;
    }
    EXPECT_EQ(plane.data - p, c.offset);
    EXPECT_EQ(plane.stride, c.positive);
  }
}

}  // namespace
