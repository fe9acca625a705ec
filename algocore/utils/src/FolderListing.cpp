// Folder listing by name suffix.
#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FileOperation.h"
#include "LogPrintf.h"
#include "SdkStatus.h"
#include "UtilsTexts.h"

namespace tesk {
namespace {

// Entry names are taken up to this many characters.
constexpr size_t kMaxNameLength = 2047;

bool endsWith(const std::string& name, const char* suffix) {
  const size_t suffixLength = std::strlen(suffix);
  return name.size() >= suffixLength &&
         name.compare(name.size() - suffixLength, suffixLength, suffix) == 0;
}

// Calls take(name) for every selected entry name of the folder, in the order
// the folder delivers them; stops early when take returns false. Gives 264
// when the folder cannot be opened.
template <typename Take>
int forEachMatchingEntry(const char* folder, const char* suffix, Take take) {
  DIR* dir = folder != nullptr ? ::opendir(folder) : nullptr;
  if (dir == nullptr) {
    TESK_LOGE(kFolderNotFoundFormat, folder != nullptr ? folder : "(null)");
    return SDK_FILE_EXIST_ERR;
  }
  const char* wanted = suffix != nullptr ? suffix : "";
  int status = SDK_SUCCESS;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name(entry->d_name, ::strnlen(entry->d_name, kMaxNameLength));
    if (name == "." || name == "..") continue;
    if (!endsWith(name, wanted)) continue;
    if (!take(name)) {
      status = SDK_MEMORY_ALLOCATE_ERR;
      break;
    }
  }
  ::closedir(dir);
  return status;
}

}  // namespace

int getFileNames(const char* folder, std::vector<std::string>& names, const char* suffix) {
  names.clear();
  return forEachMatchingEntry(folder, suffix, [&names](const std::string& name) {
    names.push_back(name);
    return true;
  });
}

int getFiles(const char* folder, std::vector<char*>& names, const char* suffix) {
  // The directory entries die at closedir, so every name handed out is a copy.
  std::vector<char*> copies;
  const int status = forEachMatchingEntry(folder, suffix, [&copies](const std::string& name) {
    char* copy = ::strdup(name.c_str());
    if (copy == nullptr) return false;
    copies.push_back(copy);
    return true;
  });
  if (status == SDK_MEMORY_ALLOCATE_ERR) {
    TESK_LOGE(kFileBufferAllocationFailedLine);
    for (char* copy : copies) std::free(copy);
    return status;
  }
  names.insert(names.end(), copies.begin(), copies.end());
  return status;
}

}  // namespace tesk
