// The window of the one-channel windowed bilinear bodies: 16 * N consecutive
// pixels of one source row in N byte vectors, and the lookup of 16 taps in it.
// The vectors form tables of up to four (the longest table one lookup reads):
// table 0 is read with TBL, which gives 0 for an offset past it, and each
// further table j with the offsets lowered by 64 * j and TBX, which keeps a
// lane whose lowered offset is past that table. An offset of 16 * N or more
// therefore reads no table and gives 0, on every build.
#pragma once

#include <algorithm>
#include <cstdint>

#include "qel_neon.h"

namespace qel::neon::imgproc::internal_resize_v01 {

template <int N>
class WindowGather {
  static_assert(N >= 2 && N <= 16, "N = 2..16");

 public:
  static constexpr int kBytes = 16 * N;

  // The pixels base .. base + 16 * N - 1 of a row, from `rowAtBase` on.
  [[gnu::always_inline]] void load(const uint8_t* rowAtBase) {
#pragma GCC unroll 16
    for (int k = 0; k < N; ++k) v_[k] = vld1q_u8(rowAtBase + 16 * k);
  }

  // Lane k: the window byte at offsets[k], or 0 when that is 16 * N or more.
  [[gnu::always_inline]] uint8x16_t lookup(uint8x16_t offsets) const {
    uint8x16_t result = zeroingLookup(offsets);
    if constexpr (N > 4) result = keepingLookup<1>(result, offsets);
    if constexpr (N > 8) result = keepingLookup<2>(result, offsets);
    if constexpr (N > 12) result = keepingLookup<3>(result, offsets);
    return result;
  }

  // The window base of a block: its first tap, pulled back so the window
  // ends at the row's last pixel at the latest.
  static int windowBase(int firstIndex, int srcW) { return std::min(firstIndex, srcW - kBytes); }

 private:
  // Table 0 (vectors 0 .. min(N, 4) - 1) with TBL.
  [[gnu::always_inline]] uint8x16_t zeroingLookup(uint8x16_t offsets) const {
    constexpr int kVectors = std::min(N, 4);
    if constexpr (kVectors == 2) {
      const uint8x16x2_t table{{v_[0], v_[1]}};
      return vqtbl2q_u8(table, offsets);
    } else if constexpr (kVectors == 3) {
      const uint8x16x3_t table{{v_[0], v_[1], v_[2]}};
      return vqtbl3q_u8(table, offsets);
    } else {
      const uint8x16x4_t table{{v_[0], v_[1], v_[2], v_[3]}};
      return vqtbl4q_u8(table, offsets);
    }
  }

  // Table j (vectors 4j .. min(4j + 3, N - 1)) with TBX on offsets - 64j.
  template <int J>
  [[gnu::always_inline]] uint8x16_t keepingLookup(uint8x16_t result, uint8x16_t offsets) const {
    constexpr int kFirst = 4 * J;
    constexpr int kVectors = std::min(N - kFirst, 4);
    const uint8x16_t lowered = vsubq_u8(offsets, vdupq_n_u8(static_cast<uint8_t>(64 * J)));
    const uint8x16_t* t = &v_[kFirst];
    if constexpr (kVectors == 1) {
      return vqtbx1q_u8(result, t[0], lowered);
    } else if constexpr (kVectors == 2) {
      const uint8x16x2_t table{{t[0], t[1]}};
      return vqtbx2q_u8(result, table, lowered);
    } else if constexpr (kVectors == 3) {
      const uint8x16x3_t table{{t[0], t[1], t[2]}};
      return vqtbx3q_u8(result, table, lowered);
    } else {
      const uint8x16x4_t table{{t[0], t[1], t[2], t[3]}};
      return vqtbx4q_u8(result, table, lowered);
    }
  }

  uint8x16_t v_[N];
};

}  // namespace qel::neon::imgproc::internal_resize_v01
