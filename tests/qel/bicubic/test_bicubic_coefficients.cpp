// Coefficient tables of the two bicubic bodies: the worked fractions, the
// mapping of exact ratios, and the sizes where the two single-precision
// sequences give different entries (each body must keep its own).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bicubic_test_support.h"

namespace {

using namespace bicubic_test;
using Weights = std::array<int16_t, 4>;

struct FracCase {
  float frac;
  Weights expected;
};

const FracCase kFracCases[] = {
    {0.0f, {0, 2048, 0, 0}},         {0.125f, {-147, 1981, 235, -21}},
    {0.25f, {-216, 1800, 536, -72}}, {0.5f, {-192, 1216, 1216, -192}},
    {0.75f, {-72, 536, 1800, -216}},
};

TEST(BicubicCoefficients, VectorBodyWorkedFractions) {
  for (const FracCase& c : kFracCases) {
    EXPECT_EQ(VectorBody::calculateInterpolatedCoeffs(c.frac), c.expected) << c.frac;
  }
}

// The portable body reaches the same fractions through exact ratios: a 3:1
// reduction lands on whole samples, 4x enlargement entry 2 on 0.125, 2x
// enlargement on 0.75 / 0.25 alternately and 2:1 reduction on 0.5.
struct RatioEntry {
  int srcSize, dstSize, entry;
  int32_t index;
  Weights weights;
};

const RatioEntry kRatioEntries[] = {
    {30, 10, 4, 13, {0, 2048, 0, 0}},         {5, 20, 2, 0, {-147, 1981, 235, -21}},
    {8, 16, 0, -1, {-72, 536, 1800, -216}},   {8, 16, 1, 0, {-216, 1800, 536, -72}},
    {8, 16, 2, 0, {-72, 536, 1800, -216}},    {8, 16, 3, 1, {-216, 1800, 536, -72}},
    {16, 8, 5, 10, {-192, 1216, 1216, -192}},
};

TEST(BicubicCoefficients, ExactRatiosAgreeInBothBodies) {
  for (const RatioEntry& r : kRatioEntries) {
    SCOPED_TRACE(testing::Message() << r.srcSize << "->" << r.dstSize << " entry " << r.entry);
    const AxisTable v = vectorTable(r.srcSize, r.dstSize);
    const AxisTable p = portableTable(r.srcSize, r.dstSize);
    EXPECT_EQ(v.index[r.entry], r.index);
    EXPECT_EQ(v.weights[r.entry], r.weights);
    EXPECT_EQ(p.index[r.entry], r.index);
    EXPECT_EQ(p.weights[r.entry], r.weights);
  }
}

struct BodyEntry {
  int entry;
  int32_t vectorIndex;
  Weights vectorWeights;
  int32_t portableIndex;
  Weights portableWeights;
};

struct DivergentAxis {
  int srcSize, dstSize;
  std::vector<BodyEntry> entries;  // every entry in which the bodies differ
};

const DivergentAxis kDivergentAxes[] = {
    {9,
     300,
     {{89, 2, {-189, 1907, 373, -43}, 2, {-189, 1906, 373, -43}},
      {110, 2, {-43, 373, 1906, -189}, 2, {-43, 373, 1907, -189}},
      {289, 8, {-189, 1907, 373, -43}, 8, {-189, 1906, 373, -43}}}},
    {10, 41, {{30, 6, {-5, 104, 2031, -83}, 6, {-5, 105, 2031, -83}}}},
    // Both select sample 4: the vector body lands just below it (frac 1).
    {9, 29, {{14, 3, {0, 0, 2048, 0}, 4, {0, 2048, 0, 0}}}},
};

class BicubicDivergentTables : public ::testing::TestWithParam<DivergentAxis> {};

TEST_P(BicubicDivergentTables, EachBodyKeepsItsOwnEntries) {
  const DivergentAxis& a = GetParam();
  const AxisTable v = vectorTable(a.srcSize, a.dstSize);
  const AxisTable p = portableTable(a.srcSize, a.dstSize);
  size_t listed = 0;
  for (int i = 0; i < a.dstSize; ++i) {
    const BodyEntry* e = nullptr;
    if (listed < a.entries.size() && a.entries[listed].entry == i) e = &a.entries[listed++];
    if (e == nullptr) {
      EXPECT_EQ(v.index[i], p.index[i]) << "entry " << i;
      EXPECT_EQ(v.weights[i], p.weights[i]) << "entry " << i;
      continue;
    }
    EXPECT_EQ(v.index[i], e->vectorIndex) << "entry " << i;
    EXPECT_EQ(v.weights[i], e->vectorWeights) << "entry " << i;
    EXPECT_EQ(p.index[i], e->portableIndex) << "entry " << i;
    EXPECT_EQ(p.weights[i], e->portableWeights) << "entry " << i;
  }
  EXPECT_EQ(listed, a.entries.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, BicubicDivergentTables, ::testing::ValuesIn(kDivergentAxes),
                         [](const auto& info) {
                           return std::to_string(info.param.srcSize) + "to" +
                                  std::to_string(info.param.dstSize);
                         });

// Every weight quadruple of many axes sums to 2047..2049, and the tap index
// stays within one sample of the mapped coordinate's range.
TEST(BicubicCoefficients, WeightSumsStayWithinOne) {
  for (int s = 1; s <= 40; ++s) {
    for (int d = 1; d <= 40; ++d) {
      for (const AxisTable& t : {vectorTable(s, d), portableTable(s, d)}) {
        for (int i = 0; i < d; ++i) {
          const int sum = t.weights[i][0] + t.weights[i][1] + t.weights[i][2] + t.weights[i][3];
          ASSERT_GE(sum, 2047) << s << "->" << d << " entry " << i;
          ASSERT_LE(sum, 2049) << s << "->" << d << " entry " << i;
          ASSERT_GE(t.index[i], -1);
          ASSERT_LE(t.index[i], s - 1);
        }
      }
    }
  }
}

}  // namespace
