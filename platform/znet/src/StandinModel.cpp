/*
 * Turns model text into a Model: a header, then input, output and fail lines in any order, each
 * split into words whose numbers pass range-checked converters. Inputs and outputs gather in maps
 * by index and become vectors only after the last line, because gaps and references to absent
 * inputs cannot be judged earlier. The first bad line ends parsing. Failure directives go straight
 * into the caller's model, so it may be partly filled when parsing returns false.
 */
#include "StandinModel.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "znet_standin.h"

namespace znet_standin {
namespace {

// 1073741824 bytes, the largest size an input or output line may declare; the limit itself is
// allowed.
constexpr uint64_t kMaxTensorBytes = uint64_t{1} << 30;

using Tokens = std::vector<std::string>;

// Any run of whitespace separates words, so indentation and a trailing carriage return vanish and
// a blank line gives an empty list.
Tokens splitWords(const std::string& line) {
  std::istringstream stream(line);
  Tokens words;
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

bool toInteger(const std::string& word, long long low, long long high, long long* value) {
  if (word.empty()) return false;
  // strtoll sets errno on overflow but does not clear it, so a stale value would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(word.c_str(), &end, 10);
  // Requiring the end of the word refuses "12x", which strtoll would otherwise read as 12.
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

bool toReal(const std::string& word, double* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const double parsed = std::strtod(word.c_str(), &end);
  // strtod accepts "inf" and "nan" and returns infinity on overflow; the finite test refuses all
  // of these.
  if (*end != '\0' || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

bool toIndex(const std::string& word, int* value) {
  long long parsed = 0;
  if (!toInteger(word, 0, 1 << 20, &parsed)) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool toCode(const std::string& word, int* value) {
  long long parsed = 0;
  // Zero is refused because a stored 0 means that no failure is staged.
  if (!toInteger(word, INT32_MIN, INT32_MAX, &parsed) || parsed == 0) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool toBytes(const std::string& word, uint64_t* value) {
  long long parsed = 0;
  if (!toInteger(word, 0, static_cast<long long>(kMaxTensorBytes), &parsed)) return false;
  *value = static_cast<uint64_t>(parsed);
  return true;
}

bool toByteList(const Tokens& words, size_t first, std::vector<uint8_t>* bytes) {
  for (size_t i = first; i < words.size(); ++i) {
    long long parsed = 0;
    if (!toInteger(words[i], 0, 255, &parsed)) return false;
    bytes->push_back(static_cast<uint8_t>(parsed));
  }
  // An empty list is refused, so a parsed pattern has at least one byte to repeat.
  return !bytes->empty();
}

// Everything after "output <index> <bytes>".
bool parseOperation(const Tokens& words, OutputRule* rule) {
  if (words.size() < 4) return false;
  const std::string& op = words[3];
  // Counts the words after the operation's name: "output 0 12 affine 0 0.5 10" has seven words, so
  // argc is 3.
  const size_t argc = words.size() - 4;
  if (op == "copy") {
    rule->op = OutputOp::Copy;
    return argc == 1 && toIndex(words[4], &rule->source);
  }
  if (op == "pattern") {
    rule->op = OutputOp::Pattern;
    return toByteList(words, 4, &rule->cycle);
  }
  if (op == "rgb") {
    rule->op = OutputOp::Rgb;
    // Exactly three bytes are needed here, while pattern takes one or more.
    return argc == 3 && toByteList(words, 4, &rule->cycle);
  }
  if (op == "affine") {
    rule->op = OutputOp::Affine;
    return argc == 3 && toIndex(words[4], &rule->source) && toReal(words[5], &rule->scale) &&
           toReal(words[6], &rule->offset);
  }
  if (op == "channel") {
    rule->op = OutputOp::Channel;
    long long channels = 0;
    long long channel = 0;
    // The channel's upper bound comes from the count parsed just before it, so the order of these
    // tests matters. With 4 channels, 0 to 3 are accepted.
    if (argc != 3 || !toIndex(words[4], &rule->source) ||
        !toInteger(words[5], 1, 1 << 16, &channels) || !toInteger(words[6], 0, channels - 1, &channel)) {
      return false;
    }
    rule->channels = static_cast<uint64_t>(channels);
    rule->channel = static_cast<uint64_t>(channel);
    return true;
  }
  return false;
}

// A repeated directive overwrites the earlier one, unlike a repeated input or output index, which
// is an error. Indices are not compared with the model's tensors.
bool parseFailure(const Tokens& words, FailureDirectives* fail) {
  if (words.size() < 2) return false;
  const std::string& what = words[1];
  const size_t argc = words.size() - 2;
  int index = 0;
  int code = 0;
  if (what == "session") return argc == 1 && toCode(words[2], &fail->sessionCode);
  // The single equals sign is an assignment: it sets the flag and yields true, and is reached only
  // when no extra words follow.
  if (what == "null-session") return argc == 0 && (fail->nullSession = true);
  if (what == "input-number") return argc == 1 && toCode(words[2], &fail->inputNumberCode);
  if (what == "output-number") return argc == 1 && toCode(words[2], &fail->outputNumberCode);
  if (what == "input-size" || what == "output-size") {
    if (argc != 2 || !toIndex(words[2], &index) || !toCode(words[3], &code)) return false;
    (what == "input-size" ? fail->inputSizeCode : fail->outputSizeCode)[index] = code;
    return true;
  }
  if (what == "input-tensor" || what == "output-tensor") {
    if (argc != 1 || !toIndex(words[2], &index)) return false;
    (what == "input-tensor" ? fail->nullInputTensor : fail->nullOutputTensor).insert(index);
    return true;
  }
  if (what == "run") {
    long long from = 0;
    // Runs start at 1, and 0 is kept for "never fails", so 0 is not accepted here.
    if (argc != 2 || !toInteger(words[2], 1, INT64_MAX, &from) || !toCode(words[3], &code)) {
      return false;
    }
    fail->runFailFrom = static_cast<uint64_t>(from);
    fail->runFailCode = code;
    return true;
  }
  return false;
}

// Places an entry at its index; every index once.
template <typename T>
bool placeAt(std::map<int, T>* slots, int index, T value) {
  // emplace keeps an existing entry and reports false, which makes a duplicate index a bad line.
  return slots->emplace(index, std::move(value)).second;
}

// The map iterates in index order, so each key must equal its position: 0, 1, 3 fails at 3, where
// 2 was expected. An empty map passes.
template <typename T>
bool collectContiguous(const std::map<int, T>& slots, std::vector<T>* out) {
  int expected = 0;
  for (const auto& [index, value] : slots) {
    if (index != expected++) return false;
    out->push_back(value);
  }
  return true;
}

bool sourcesExist(const Model& model) {
  for (const OutputRule& rule : model.outputs) {
    // Pattern and rgb rules keep the default source 0 without reading it; checking them too would
    // refuse models that have no inputs.
    const bool readsInput = rule.op == OutputOp::Copy || rule.op == OutputOp::Affine ||
                            rule.op == OutputOp::Channel;
    if (readsInput && static_cast<size_t>(rule.source) >= model.inputBytes.size()) return false;
  }
  return true;
}

}  // namespace

bool parseModel(const std::string& text, Model* model, std::string* error) {
  std::istringstream stream(text);
  std::string line;
  // Comparing words rather than raw text lets the header's spacing vary. Empty text fails at
  // getline.
  if (!std::getline(stream, line) || splitWords(line) != splitWords(ZNET_STANDIN_MODEL_HEADER)) {
    *error = "missing header line";
    return false;
  }
  std::map<int, uint64_t> inputs;
  std::map<int, OutputRule> outputs;
  int lineNumber = 1;
  while (std::getline(stream, line)) {
    ++lineNumber;
    const Tokens words = splitWords(line);
    // The empty test must come first, since words[0] does not exist on a blank line. A # starts a
    // comment only at the first word.
    if (words.empty() || words[0][0] == '#') continue;
    bool ok = false;
    int index = 0;
    uint64_t bytes = 0;
    if (words[0] == "input") {
      // The order of the chain matters: index and bytes are filled in before placeAt stores them.
      ok = words.size() == 3 && toIndex(words[1], &index) && toBytes(words[2], &bytes) &&
           placeAt(&inputs, index, bytes);
    } else if (words[0] == "output") {
      OutputRule rule;
      ok = words.size() >= 4 && toIndex(words[1], &index) && toBytes(words[2], &rule.bytes) &&
           parseOperation(words, &rule) && placeAt(&outputs, index, rule);
    } else if (words[0] == "fail") {
      ok = parseFailure(words, &model->fail);
    }
    if (!ok) {
      *error = "bad line " + std::to_string(lineNumber) + ": " + line;
      return false;
    }
  }
  if (!collectContiguous(inputs, &model->inputBytes) ||
      !collectContiguous(outputs, &model->outputs)) {
    *error = "tensor indices do not run from 0 without gaps";
    return false;
  }
  // Runs last because it needs the finished vectors; an output line may come before the input it
  // reads.
  if (!sourcesExist(*model)) {
    *error = "an output reads an input the model does not have";
    return false;
  }
  return true;
}

}  // namespace znet_standin
