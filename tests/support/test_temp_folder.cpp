// Temporary folders follow TMPDIR, as a user's test run expects.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "support/temp_folder.h"

namespace {

// Points TMPDIR at one temporary folder, makes a second one inside it, and checks where that lands
// and that it is gone once its scope ends.
TEST(TempFolder, IsMadeInTmpdirAndRemovedAfterwards) {
  vrel_test::TempFolder outer;
  ASSERT_TRUE(outer.valid());
  const char* previous = ::getenv("TMPDIR");
  // Copied because setenv may invalidate the pointer from getenv.
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("TMPDIR", outer.path().c_str(), 1);
  std::string inner;
  {
    vrel_test::TempFolder folder;
    ASSERT_TRUE(folder.valid());
    inner = folder.path();
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(inner.rfind(outer.path() + "/vrel_img_", 0), 0u) << inner;
    EXPECT_TRUE(vrel_test::TempFolder::exists(inner));
  }
  if (previous != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_FALSE(vrel_test::TempFolder::exists(inner));
}

}  // namespace
