// Rotation against OpenCV's cv::rotate and cv::flip, which move the same
// pixels, on strided images of many sizes.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cstdint>
#include <tuple>

#include "rotate_runtime.h"
#include "support/test_image.h"

namespace {

int matType(int ch) { return CV_8UC(ch); }

// Modes 2 and 3 swap width and height, so callers must take the output size from the returned
// matrix.
cv::Mat openCvRotation(int mode, const cv::Mat& src) {
  cv::Mat out;
  switch (mode) {
    // Flip code -1 mirrors both axes, which equals a turn by 180 degrees.
    case 1: cv::flip(src, out, -1); break;
    case 2: cv::rotate(src, out, cv::ROTATE_90_CLOCKWISE); break;
    case 3: cv::rotate(src, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: out = src.clone(); break;
  }
  return out;
}

class RotateAgainstOpenCv : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RotateAgainstOpenCv, SameBytes) {
  const auto [mode, ch] = GetParam();
  for (int w : {1, 5, 16, 17, 37, 64, 99}) {
    for (int h : {1, 8, 9, 16, 31, 50}) {
      // Nine spare bytes end each source row: w = 5 with ch = 3 gives 15 + 9 = 24.
      const int srcStride = ch * w + 9;
      vrel_test::TestImage srcImage = vrel_test::TestImage::tight(
          w, h, ch, static_cast<uint32_t>(w * 131 + h + mode), srcStride);
      // This header wraps srcImage's buffer without copying, so srcImage must outlive it and both
      // rotations read the same bytes.
      const cv::Mat src(h, w, matType(ch), srcImage.data(), static_cast<size_t>(srcStride));
      const cv::Mat want = openCvRotation(mode, src);
      // Sized from the reference: a 37x8 source in mode 2 needs 8 columns and 37 rows.
      cv::Mat got(want.rows, want.cols, matType(ch), cv::Scalar::all(0));
      ASSERT_EQ(rotate_test::rotate(mode, ch, srcImage.data(), got.data, w, h, srcStride,
                                    static_cast<int>(got.step)),
                0);
      // NORM_INF is the largest absolute difference over all channels, so zero means every byte
      // matches.
      ASSERT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0)
          << "mode " << mode << " ch " << ch << " " << w << "x" << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllInstances, RotateAgainstOpenCv,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Values(1, 3, 4)));

}  // namespace
