// The checks and copies RunSession makes on its tensor lists.
#pragma once

#include <string>
#include <vector>

#include "Registry.h"
#include "StandinTensor.h"
#include "common/znet/ZnetRuntime.h"

namespace znet_standin {

// "T1,T2"; a null entry shows as "null", a tensor of another runtime as "T?".
std::string tensorNames(const ZNET::TensorList& list);

// Empty when entry i is a stand-in tensor of that direction, made for that
// session with index i and the model's byte size, for every i; otherwise why not.
std::string tensorListProblem(const ZNET::TensorList& list, TensorDirection direction,
                              const std::vector<uint64_t>& modelBytes, int sessionSerial);

// The bytes of every tensor of a checked list.
InputCopies copyTensorBytes(const ZNET::TensorList& list);

// The byte size of each output of the model.
std::vector<uint64_t> outputByteSizes(const Model& model);

}  // namespace znet_standin
