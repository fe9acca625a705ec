// Computes a stand-in model's outputs from its inputs.
#pragma once

#include <cstdint>
#include <vector>

#include "StandinModel.h"

namespace znet_standin {

struct ByteSpan {
  const uint8_t* data = nullptr;
  uint64_t size = 0;
};

// Writes rule.bytes bytes into out; an input byte past the end reads as 0.
void computeOutput(const OutputRule& rule, const std::vector<ByteSpan>& inputs, uint8_t* out);

}  // namespace znet_standin
