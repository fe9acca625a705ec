/*
 * Produces one output buffer per call by applying the rule's operation byte by byte; rule.source
 * must be a valid index into inputs, as it is not checked here.
 */
#include "Operations.h"

#include <algorithm>
#include <cmath>

namespace znet_standin {
namespace {

uint8_t byteAt(const ByteSpan& input, uint64_t position) {
  return position < input.size ? input.data[position] : 0;
}

// The cycle must not be empty when bytes is above 0, or the modulo would divide by zero.
void fillCycle(const std::vector<uint8_t>& cycle, uint64_t bytes, uint8_t* out) {
  for (uint64_t i = 0; i < bytes; ++i) out[i] = cycle[i % cycle.size()];
}

uint8_t affineByte(uint8_t value, double scale, double offset) {
  const double mapped = static_cast<double>(value) * scale + offset;
  // Clamping first keeps the rounded value within a byte: 200 * 1.5 - 20 = 280 becomes 255.
  return static_cast<uint8_t>(std::lround(std::clamp(mapped, 0.0, 255.0)));
}

}  // namespace

void computeOutput(const OutputRule& rule, const std::vector<ByteSpan>& inputs, uint8_t* out) {
  switch (rule.op) {
    case OutputOp::Copy:
      for (uint64_t i = 0; i < rule.bytes; ++i) out[i] = byteAt(inputs[rule.source], i);
      return;
    case OutputOp::Pattern:
    case OutputOp::Rgb:
      fillCycle(rule.cycle, rule.bytes, out);
      return;
    case OutputOp::Affine:
      for (uint64_t i = 0; i < rule.bytes; ++i) {
        out[i] = affineByte(byteAt(inputs[rule.source], i), rule.scale, rule.offset);
      }
      return;
    case OutputOp::Channel:
      for (uint64_t i = 0; i < rule.bytes; ++i) {
        // With 3 channels and channel 1 this picks input bytes 1, 4, 7 and so on.
        out[i] = byteAt(inputs[rule.source], i * rule.channels + rule.channel);
      }
      return;
  }
}

}  // namespace znet_standin
