// Init in a process whose library search path holds no network runtime: the
// loader cannot open it, init fails and, with memory tracing on, leaves
// nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GalleryLog.h"
#include "LogPrintf.h"
#include "MemoryTexts.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"
#include "android_properties.h"
#include "features/GalleryTexts.h"
#include "features/harnVrelFaceGallery.h"

namespace gallery_test {
namespace {

TEST(GalleryNoRuntime, InitFailsWithoutTheRuntimeAndLeavesNothing) {
  ASSERT_EQ(__system_property_set(tesk::kDebugEnableProperty, "1"), 0);
  ASSERT_EQ(__system_property_set(tesk::kLogLevelProperty, "15"), 0);
  GalleryLog log;
  void* handle = nullptr;
  EXPECT_EQ(vrelFaceInitGallery(&handle), SDK_INIT_ERROR);
  EXPECT_EQ(handle, nullptr);
  const std::vector<std::string> errors = log.messages(tesk::kLogLevelError);
  const std::vector<std::string> expected = {vrel::kLoaderMissing, vrel::kInitFailed};
  EXPECT_TRUE(std::search(errors.begin(), errors.end(), expected.begin(), expected.end()) !=
              errors.end());
  log.clear();
  EXPECT_EQ(vrelUninitGallery(nullptr), SDK_SUCCESS);
  EXPECT_TRUE(log.has(tesk::kLogLevelError, tesk::kReleaseOkLine));
  EXPECT_FALSE(log.has(tesk::kLogLevelError, tesk::kLeakLine));
}

}  // namespace
}  // namespace gallery_test
