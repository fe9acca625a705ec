// The three wrappers on a device without libZNET.so: the shared loader stays
// closed and hands out empty interpreters, and the restoration runner cannot
// open the library. Every init fails with its load status, and nothing is
// dereferenced on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SdkStatus.h"
#include "common/znet/ZNETLoad.h"
#include "features/ModelFiles.h"
#include "features/blurdetect/BlurDetect.h"
#include "features/blurdetect/BlurDetectTexts.h"
#include "features/faceseg/FaceSeg.h"
#include "features/faceseg/FaceSegTexts.h"
#include "features/gfpgan/GFPGAN.h"
#include "features/gfpgan/GFPGANTexts.h"
#include "support/log_capture.h"

namespace {

// The line's message: the text after the call-site head.
std::string message(const std::string& line) {
  const size_t call = line.find("() ");
  return call == std::string::npos ? line : line.substr(call + 3);
}

std::string pathOf(const char* file) {
  return std::string(vrel::models::kModelFolder) + "/" + file;
}

TEST(NetworksWithoutRuntime, EveryInitFailsWithItsLoadStatus) {
  ZNET::ZNETLoad loader;
  ASSERT_FALSE(loader.GetInitState());
  vrel_test::MaskedLogCapture log(0x0f);

  auto blur = std::make_unique<BlurDetect>();
  EXPECT_EQ(blur->init(&loader), SDK_INIT_ERROR);
  EXPECT_TRUE(log.anyLineEndsWith(
      "() blurdet has no interpreter for model=" + pathOf(vrel::models::kBlurDetectModelFile)));
  blur->uninit();
  blur.reset();

  auto seg = std::make_unique<FaceSeg>();
  EXPECT_EQ(seg->init(&loader), SDK_INIT_ERROR);
  EXPECT_TRUE(log.anyLineEndsWith("() faceSeg has no interpreter for model=" +
                                  pathOf(vrel::models::kFaceSegModelFile)));
  EXPECT_TRUE(log.anyLineEndsWith("() FaceSeg init err: SDK_INIT_ERROR"));
  seg.reset();

  log.clear();
  auto gfpgan = std::make_unique<GFPGAN>();
  EXPECT_EQ(gfpgan->init(), SDK_INIT_ERROR);
  const auto lines = log.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(message(lines.back()), vrel::gfpgan::kInitFailedLine);
  EXPECT_EQ(log.count("Failed to read the libZNET.so"), 1u);
  gfpgan.reset();
}

}  // namespace
