// Value output: new draws for every element, the element list, one member's
// value by name and all values copied into a caller's structure at their
// laid-out offsets.
#include <cstring>
#include <string>

#include "CharacterAnalysis.h"
#include "GeneratorLog.h"
#include "SdkStatus.h"
#include "UseCaseCommon.h"

namespace {

// The part of a member path after its last ".", "-" or ">": outer.inner.x,
// p->x and x all give x.
std::string memberKey(const std::string& name) {
  const size_t separator = name.find_last_of(".->");
  return separator == std::string::npos ? name : name.substr(separator + 1);
}

}  // namespace

StructBaseDataList& CharacterAnalysis::getDataInfo() {
  for (size_t i = 0; i < mDataInfo.size(); ++i) {
    StructBaseDataInfo* element = mDataInfo[i];
    if (element == nullptr) continue;
    int type = element->type;
    getDataValue(element->value, type);
  }
  return mDataInfo;
}

int CharacterAnalysis::getDataInfo(StructBaseDataList& out) {
  out.clear();
  for (StructBaseDataInfo* element : mDataInfo) {
    if (element == nullptr) continue;
    int type = element->type;
    getDataValue(element->value, type);
    out.push_back(element);
  }
  return SDK_SUCCESS;
}

int CharacterAnalysis::getElementValue(void* out, std::string name, int length,
                                       StructBaseDataList elements) {
  const int count = static_cast<int>(elements.size());
  if (count <= 0) {
    CA_LOGI(kDataInfoSizeErrorFormat, count);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  CA_LOGI(kElementValueInputFormat, name.c_str(), out, length);
  const std::string key = memberKey(name);
  for (const StructBaseDataInfo* element : elements) {
    if (element == nullptr) continue;
    if (element->name != key || element->typeSize != length) continue;
    // Members without a value buffer (unknown, string, pointer, void) copy nothing.
    if (element->value != nullptr && out != nullptr && length > 0) {
      std::memcpy(out, element->value, static_cast<size_t>(length));
    }
    return SDK_SUCCESS;
  }
  return SDK_SUCCESS;
}

int CharacterAnalysis::copyDataInfoToStruct(void* buffer, StructBaseDataList elements) {
  if (buffer == nullptr) {
    CA_LOGE(kInputStructNullLine);
    return SDK_INPUT_BUFFER_NULL_ERR;
  }
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  for (StructBaseDataInfo* element : elements) {
    if (element == nullptr) continue;
    if (element->type == kTypeString || element->type == kTypePointer) {
      CA_LOGI(kNoCopyElementFormat, element->name.c_str());
      continue;
    }
    unsigned char* destination = bytes + element->offset;
    // A member without a value (unknown type, or a buffer that could not be
    // had) leaves the caller's bytes alone.
    if (element->value != nullptr && element->typeSize > 0) {
      std::memcpy(destination, element->value, static_cast<size_t>(element->typeSize));
    }
    CA_LOGI(kCopyElementFormat, static_cast<void*>(destination), element->offset,
            element->name.c_str());
    printfStructBaseDataInfo(element);
  }
  return SDK_SUCCESS;
}
