// A fresh folder in the temporary directory (TMPDIR, else /tmp), removed with
// everything in it at destruction.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vrel_test {

// Owns one folder on disk from construction to destruction; path_ is both its location and the
// success flag, empty when creation failed. Callers check valid() first, because file() and
// write() build on path_ unchecked, and an empty one would turn "a" into "/a". Copying is deleted
// so that two objects never remove the same folder.
class TempFolder {
 public:
  TempFolder() {
    std::error_code unknown;
    std::string pattern = std::filesystem::temp_directory_path(unknown).string();
    // A TMPDIR that names no directory sets the error code instead of throwing and ends up here.
    if (unknown || pattern.empty()) pattern = "/tmp";
    pattern += "/vrel_img_XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern must be writable and end with them.
    const char* made = ::mkdtemp(pattern.data());
    path_ = made != nullptr ? made : "";
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool valid() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes `bytes` as the whole content of `name`; gives its path.
  std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    const std::string where = file(name);
    std::ofstream out(where, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream closes on return, so the caller finds the bytes flushed.
    return where;
  }

  static bool exists(const std::string& where) {
    struct stat info;
    return ::stat(where.c_str(), &info) == 0;
  }

  static std::vector<unsigned char> read(const std::string& where) {
    std::ifstream in(where, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace vrel_test
