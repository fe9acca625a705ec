#include <gtest/gtest.h>

TEST(ChromaRoundingPlaceholder, Builds) {}
