// Log dumps of the test-data generator's records: one definition (or an
// expansion's flattened lines) and one elementary member with its value.
// Their lines carry this header's base name.
#pragma once

#include <cstdint>
#include <cstring>

#include "CharacterAnalysis.h"
#include "CharacterAnalysisTexts.h"
#include "LogPrintf.h"

// Reads a value of type T from a member's buffer (0 without one).
template <typename T>
inline T readStructBaseValue(const StructBaseDataInfo* info) {
  T value{};
  if (info->value != nullptr) std::memcpy(&value, info->value, sizeof(T));
  return value;
}

// Writes every name and line of the definition at INFO level.
inline void printfFileStruct(StructInfo& fileStruct) {
  for (int i = 0; i < fileStruct.numStructName && i < kMaxStructNames; ++i) {
    TESK_LOGI(kDumpNameFormat, fileStruct.numStructName, i, fileStruct.structName[i].c_str(),
              static_cast<unsigned long>(fileStruct.structLines.size()));
  }
  for (size_t i = 0; i < fileStruct.structLines.size(); ++i) {
    TESK_LOGI(kDumpLineFormat, static_cast<int>(i), fileStruct.structLines[i].c_str());
  }
  TESK_LOGI(kDumpEndLine);
}

// One line for the member: its type code, name and value.
inline void printfStructBaseDataInfo(StructBaseDataInfo* info) {
  if (info == nullptr) {
    TESK_LOGE(kInfoNullLine);
    return;
  }
  const char* name = info->name.c_str();
  switch (info->type) {
    case kTypeInt8:
      TESK_LOGI(kElementIntFormat, info->type, name, readStructBaseValue<int8_t>(info));
      return;
    case kTypeUint8:
      TESK_LOGI(kElementIntFormat, info->type, name, readStructBaseValue<uint8_t>(info));
      return;
    case kTypeInt16:
      TESK_LOGI(kElementIntFormat, info->type, name, readStructBaseValue<int16_t>(info));
      return;
    case kTypeUint16:
      TESK_LOGI(kElementIntFormat, info->type, name, readStructBaseValue<uint16_t>(info));
      return;
    case kTypeInt32:
      TESK_LOGI(kElementIntFormat, info->type, name, readStructBaseValue<int32_t>(info));
      return;
    case kTypeUint32:
      // Printed as signed.
      TESK_LOGI(kElementIntFormat, info->type, name, readStructBaseValue<int32_t>(info));
      return;
    case kTypeInt64:
      TESK_LOGI(kElementInt64Format, info->type, name,
                static_cast<long>(readStructBaseValue<int64_t>(info)));
      return;
    case kTypeUint64:
      TESK_LOGI(kElementUint64Format, info->type, name,
                static_cast<unsigned long>(readStructBaseValue<uint64_t>(info)));
      return;
    case kTypeFloat:
      TESK_LOGI(kElementRealFormat, info->type, name,
                static_cast<double>(readStructBaseValue<float>(info)));
      return;
    case kTypeDouble:
      TESK_LOGI(kElementRealFormat, info->type, name, readStructBaseValue<double>(info));
      return;
    case kTypeString:
    case kTypePointer:
      TESK_LOGI(kElementPointerFormat, info->type, name, info->value);
      return;
    default:
      break;
  }
  if (info->type >= kTypeEnumBase) {
    // The low 16 bits, as unsigned: -1 reads 65535.
    const int lowBits = static_cast<uint16_t>(readStructBaseValue<int32_t>(info));
    TESK_LOGI(kElementEnumFormat, name, lowBits);
    return;
  }
  // Unknown, unassigned and bool members.
  TESK_LOGE(kElementWithoutValueFormat, info->type, name);
}
