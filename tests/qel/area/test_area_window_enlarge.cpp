#include <gtest/gtest.h>

#include "support/array_probe.h"

TEST(Placeholder, Builds) {}
