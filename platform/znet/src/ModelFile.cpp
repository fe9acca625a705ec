/*
 * Maps a requested model path to the file that is actually read, preferring one of the same base
 * name in the folder from the environment, and loads files whole.
 */
#include "ModelFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "znet_standin.h"

namespace znet_standin {

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string resolveModelPath(const std::string& path) {
  const char* folder = std::getenv(ZNET_STANDIN_MODEL_DIR_ENV);
  // An empty variable counts as unset; otherwise the candidate would land in the root folder.
  if (folder == nullptr || *folder == '\0') return path;
  const std::string candidate = std::string(folder) + "/" + baseName(path);
  std::ifstream probe(candidate, std::ios::binary);
  return probe.good() ? candidate : path;
}

bool readWholeFile(const std::string& path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  // An empty file sets failbit on contents, not on file, so it still succeeds with empty text.
  contents << file.rdbuf();
  if (file.bad()) return false;
  *text = contents.str();
  return true;
}

}  // namespace znet_standin
