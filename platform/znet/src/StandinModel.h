// A stand-in model: the byte sizes of its inputs, how each output is computed
// and the failures it asks the runtime to stage.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace znet_standin {

enum class OutputOp { Copy, Pattern, Rgb, Affine, Channel };

struct OutputRule {
  uint64_t bytes = 0;
  OutputOp op = OutputOp::Copy;
  int source = 0;              // input index (copy, affine, channel)
  std::vector<uint8_t> cycle;  // repeated bytes (pattern, rgb)
  double scale = 1.0;          // affine
  double offset = 0.0;         // affine
  uint64_t channels = 1;       // channel: pixel width in bytes
  uint64_t channel = 0;        // channel: byte taken from each pixel
};

struct FailureDirectives {
  int sessionCode = 0;
  bool nullSession = false;
  int inputNumberCode = 0;
  int outputNumberCode = 0;
  std::map<int, int> inputSizeCode;
  std::map<int, int> outputSizeCode;
  std::set<int> nullInputTensor;
  std::set<int> nullOutputTensor;
  uint64_t runFailFrom = 0;  // 0: runs never fail
  int runFailCode = 0;
};

struct Model {
  std::vector<uint64_t> inputBytes;
  std::vector<OutputRule> outputs;
  FailureDirectives fail;
};

// Parses the model text; false with a reason on malformed text.
bool parseModel(const std::string& text, Model* model, std::string* error);

}  // namespace znet_standin
