// The box filters against OpenCV's normalised box filter (cv::blur with the
// reflect-101 border), out of place, for the window sizes where its rounding
// of the mean is the same: all three-channel windows, and one-channel radii
// small enough that the single-precision normalisation rounds exactly.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>

#include "qel/extension/neon/boxFilter.h"
#include "qel/neon/imgproc/boxFilter.h"
#include "support/test_image.h"

namespace {

using qel::BorderType;
namespace rgb = qel::neon::imgproc::internal_boxFilter_v01;

// A w x h matrix of `channels` bytes per pixel from the tests' seeded noise.
cv::Mat noiseImage(int w, int h, int channels, uint32_t seed) {
  const vrel_test::TestImage image = vrel_test::TestImage::tight(w, h, channels, seed);
  cv::Mat m(h, w, CV_8UC(channels));  // packed, as is the tight image
  std::memcpy(m.data, image.data(), image.span());
  return m;
}

cv::Mat openCvBlur(const cv::Mat& src, int k) {
  cv::Mat out;
  cv::blur(src, out, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REFLECT_101);
  return out;
}

void runRgb(int k, const cv::Mat& src, cv::Mat& dst) {
  constexpr auto B = BorderType::REFLECT_101;
  const int w = src.cols, h = src.rows, ss = static_cast<int>(src.step), ds = static_cast<int>(dst.step);
  switch (k) {
    case 3: rgb::BoxFilter<unsigned char, 3, 1, 3, B, true>()(src.data, dst.data, w, h, ss, ds, nullptr); break;
    case 5: rgb::BoxFilter<unsigned char, 3, 1, 5, B, true>()(src.data, dst.data, w, h, ss, ds, nullptr); break;
    default:
      ASSERT_EQ((qel::neon::imgproc::boxFilter_v01<unsigned char, unsigned char, 3, 1, 9, B, true>(
                    src.data, dst.data, w, h, ss, ds, nullptr)),
                0);
      break;
  }
}

TEST(BoxFilterAgainstOpenCv, ThreeChannels) {
  for (int k : {3, 5, 9}) {
    for (int w : {9, 16, 17, 35, 64, 101}) {
      for (int h : {9, 10, 33}) {
        const cv::Mat src = noiseImage(w, h, 3, static_cast<uint32_t>(k * 1000 + w * 10 + h));
        cv::Mat got(h, w, CV_8UC3, cv::Scalar::all(0));
        runRgb(k, src, got);
        ASSERT_EQ(cv::norm(got, openCvBlur(src, k), cv::NORM_INF), 0.0)
            << "K " << k << " " << w << "x" << h;
      }
    }
  }
}

TEST(BoxFilterAgainstOpenCv, OneChannel) {
  for (int r : {1, 2, 3, 5, 7, 12}) {
    const int k = 2 * r + 1;
    for (int w : {k, k + 1, 40, 77, 256}) {
      for (int h : {k, k + 3, 64}) {
        const cv::Mat src = noiseImage(w, h, 1, static_cast<uint32_t>(r * 1000 + w * 10 + h));
        cv::Mat got(h, w, CV_8UC1, cv::Scalar::all(0));
        ASSERT_EQ((qel_extension::neon::boxFilter_v00<unsigned char, BorderType::REFLECT_101, true>(
                      src.data, got.data, w, h, static_cast<int>(src.step), static_cast<int>(got.step),
                      r, 0)),
                  0);
        ASSERT_EQ(cv::norm(got, openCvBlur(src, k), cv::NORM_INF), 0.0)
            << "r " << r << " " << w << "x" << h;
      }
    }
  }
}

}  // namespace
