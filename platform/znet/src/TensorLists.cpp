/*
 * Checks a run's tensor lists against the model and copies the input bytes. RunSession names the
 * tensors for the journal first, so naming copes with bad entries, while copying relies on a list
 * that tensorListProblem has accepted.
 */
#include "TensorLists.h"

namespace znet_standin {
namespace {

// Gives null both for an empty pointer and for a tensor of another class, so callers that must
// tell these apart test the entry itself as well.
const StandinTensor* asStandin(const std::shared_ptr<ZNET::ITensor>& tensor) {
  return dynamic_cast<const StandinTensor*>(tensor.get());
}

const char* directionWord(TensorDirection direction) {
  return direction == TensorDirection::Input ? "input" : "output";
}

// Returns the first mismatch, such as "input 1: 8 bytes, model has 16". The null and class tests
// come first because the later ones read the tensor's fields.
std::string entryProblem(const std::shared_ptr<ZNET::ITensor>& entry, size_t position,
                         TensorDirection direction, uint64_t modelBytes, int sessionSerial) {
  const std::string where = std::string(directionWord(direction)) + " " + std::to_string(position);
  if (entry == nullptr) return where + ": null";
  const StandinTensor* tensor = asStandin(entry);
  if (tensor == nullptr) return where + ": not a tensor of this runtime";
  if (tensor->direction() != direction) return where + ": made for the other direction";
  if (tensor->sessionSerial() != sessionSerial) return where + ": made for another session";
  if (tensor->index() != static_cast<int>(position)) {
    return where + ": made for index " + std::to_string(tensor->index());
  }
  if (tensor->bytes() != modelBytes) {
    return where + ": " + std::to_string(tensor->bytes()) + " bytes, model has " +
           std::to_string(modelBytes);
  }
  return {};
}

}  // namespace

std::string tensorNames(const ZNET::TensorList& list) {
  std::string names;
  for (const auto& entry : list) {
    if (!names.empty()) names += ",";
    const StandinTensor* tensor = asStandin(entry);
    // The entry is tested before the cast result, otherwise a null entry would show as "T?".
    if (entry == nullptr) {
      names += "null";
    } else if (tensor == nullptr) {
      names += "T?";
    } else {
      names += "T" + std::to_string(tensor->serial());
    }
  }
  return names;
}

std::string tensorListProblem(const ZNET::TensorList& list, TensorDirection direction,
                              const std::vector<uint64_t>& modelBytes, int sessionSerial) {
  // Equal lengths are established first, which keeps modelBytes[i] in range below.
  if (list.size() != modelBytes.size()) {
    return std::string(directionWord(direction)) + "s: " + std::to_string(list.size()) +
           " given, model has " + std::to_string(modelBytes.size());
  }
  for (size_t i = 0; i < list.size(); ++i) {
    std::string problem = entryProblem(list[i], i, direction, modelBytes[i], sessionSerial);
    if (!problem.empty()) return problem;
  }
  return {};
}

// Neither the entry nor the cast result is tested here, so an unchecked list could dereference
// null.
InputCopies copyTensorBytes(const ZNET::TensorList& list) {
  InputCopies copies;
  for (const auto& entry : list) {
    const StandinTensor* tensor = asStandin(entry);
    const auto* bytes = static_cast<const uint8_t*>(entry->GetData());
    copies.emplace_back(bytes, bytes + tensor->bytes());
  }
  return copies;
}

// Puts output sizes in the same form as the model's inputBytes, so one check serves both
// directions.
std::vector<uint64_t> outputByteSizes(const Model& model) {
  std::vector<uint64_t> sizes;
  for (const OutputRule& rule : model.outputs) sizes.push_back(rule.bytes);
  return sizes;
}

}  // namespace znet_standin
