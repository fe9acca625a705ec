/*
 * Reads the command line into RestoreOptions from left to right, stopping at the first mistake
 * with a message in *why. parseOptions sorts the words into file names and options; splitOption
 * separates an inline value, and applyOption checks the value and stores it. Options may stand
 * before, between or after the two file names, and a repeated option keeps its last value.
 */
#include "RestoreOptions.h"

#include <vector>

#include "RestoreTexts.h"

namespace vrel_restore {
namespace {

// Compares text, not numbers, so only the plain spelling passes: "90" matches, "090" and "+90" do
// not.
bool parseChoice(const std::string& text, const std::vector<int>& choices, int* value) {
  for (int choice : choices) {
    if (text == std::to_string(choice)) {
      *value = choice;
      return true;
    }
  }
  return false;
}

// Splits "--name=value" into its parts; a plain word keeps an empty value.
void splitOption(const std::string& word, std::string* name, std::string* value,
                 bool* hasInlineValue) {
  // Only the first '=' splits, so --faces=a=b.txt names the file a=b.txt.
  const size_t equals = word.find('=');
  *hasInlineValue = equals != std::string::npos;
  *name = *hasInlineValue ? word.substr(0, equals) : word;
  *value = *hasInlineValue ? word.substr(equals + 1) : std::string();
}

// Applies option `name` with `value`; false with *why.
bool applyOption(const std::string& name, const std::string& value, RestoreOptions* options,
                 std::string* why) {
  if (name == "--faces") {
    options->facesFile = value;
  } else if (name == "--debug-dir") {
    options->debugDir = value;
  } else if (name == "--orientation") {
    if (!parseChoice(value, {0, 90, 180, 270}, &options->orientation)) {
      *why = "--orientation takes 0, 90, 180 or 270, not \"" + value + "\"";
      return false;
    }
  } else if (name == "--camera-mode") {
    if (!parseChoice(value, {0, 1}, &options->cameraMode)) {
      *why = "--camera-mode takes 0 or 1, not \"" + value + "\"";
      return false;
    }
  } else {
    *why = "unknown option " + name;
    return false;
  }
  // Catches --faces= and --debug-dir=, whose empty value would otherwise read as the option not
  // given.
  if (value.empty()) {
    *why = name + " needs a value";
    return false;
  }
  return true;
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, RestoreOptions* options, std::string* why) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Help ends the parse at once, with the file names unset, so the caller must look at help
    // before using them.
    if (word == "-h" || word == "--help") {
      options->help = true;
      return true;
    }
    // A single dash does not make an option: "-x" is taken as a file name.
    if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
      files.push_back(word);
      continue;
    }
    std::string name;
    std::string value;
    bool inlineValue = false;
    splitOption(word, &name, &value, &inlineValue);
    if (!inlineValue) {
      if (i + 1 >= argc) {
        *why = name + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (!applyOption(name, value, options, why)) return false;
  }
  if (files.size() != 2) {
    *why = "expected the input and the output file, got " + std::to_string(files.size()) +
           " file name(s)";
    return false;
  }
  options->input = files[0];
  options->output = files[1];
  return true;
}

std::string usageText(bool detectorBuilt) {
  return std::string(kUsageHead) + (detectorBuilt ? kUsageDetectorBuilt : kUsageNoDetector) +
         kUsageTail;
}

}  // namespace vrel_restore
