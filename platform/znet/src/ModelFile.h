// Finds and reads a stand-in model file.
#pragma once

#include <string>

namespace znet_standin {

// The text after the last '/' of a path.
std::string baseName(const std::string& path);

// The file of that base name in the folder named by ZNET_STANDIN_MODEL_DIR
// when it exists there, otherwise the path itself.
std::string resolveModelPath(const std::string& path);

// Whole file into text; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string* text);

}  // namespace znet_standin
