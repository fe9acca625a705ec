// The natural layout of an expansion's flat element list: each member at the
// next multiple of its own size, a nested structure at the next multiple of
// its largest member and padded to it on the way out, the whole structure
// padded to its own largest member. It works from the element list, the
// declaring definitions and the expansion-tree nodes alone.
#include <string>

#include "CharacterAnalysis.h"
#include "GeneratorLog.h"
#include "SdkStatus.h"

namespace {

// Strings align to this fixed value because their typeSize is not used as an alignment.
constexpr int kStringAlignment = 8;

// x rounded up to a multiple of alignment; x itself for an alignment of 0.
int roundUp(int x, int alignment) {
  // The guard also keeps a zero alignment out of the modulo. With alignment 8, 13 gives 8 * (1 +
  // 1) = 16, while 16 is returned unchanged.
  if (alignment <= 0 || x % alignment == 0) return x;
  return alignment * (x / alignment + 1);
}

int ownAlignment(const StructBaseDataInfo* element) {
  return element->type == kTypeString ? kStringAlignment : element->typeSize;
}

}  // namespace

// An index outside the table gives 0, which roundUp takes as no alignment and the two size methods
// log.
int CharacterAnalysis::maxElemSizeOf(int structIndex) const {
  if (structIndex < 0 || structIndex >= kMaxStructDefinitions) return 0;
  return mFileStruct.structInfo[structIndex].maxElemSize;
}

// The expansion pushes lineNodes and structLines together, so one index serves both. A null result
// makes checkFatherNode answer false.
NodeList* CharacterAnalysis::nodeOfElement(const StructInfo& expansion,
                                           const StructBaseDataInfo* element) const {
  if (element->lineIndex < 0 ||
      static_cast<size_t>(element->lineIndex) >= expansion.lineNodes.size()) {
    return nullptr;
  }
  return expansion.lineNodes[element->lineIndex];
}

// One forward pass: each offset builds on the previous element's, and the largest-member sizes
// must already be in the table. Take char a, a nested {int x; char y;}, then int b. a is at 0; x
// enters the nested structure at roundUp(1, 4) = 4; y follows at 8; b leaves it, whose run starts
// at 4 and is padded from 5 to 8 bytes, so b lands at 12.
int CharacterAnalysis::calElementOffset(StructInfo& expansion, StructBaseDataList& elements) {
  for (size_t i = 0; i < elements.size(); ++i) {
    StructBaseDataInfo* element = elements[i];
    if (element == nullptr) continue;
    const StructBaseDataInfo* previous = i > 0 ? elements[i - 1] : nullptr;
    if (i == 0) {
      element->offset = 0;
    } else if (previous != nullptr) {
      const int end = previous->offset + previous->typeSize;
      const bool isString = element->type == kTypeString;
      if (element->structIndex == previous->structIndex) {
        element->offset = roundUp(end, ownAlignment(element));
      } else if (previous->structIndex == mStructIndex ||
                 checkFatherNode(nodeOfElement(expansion, element), previous->structIndex)) {
        // Entering a nested structure: aligned to its largest member.
        element->offset =
            roundUp(end, isString ? kStringAlignment : maxElemSizeOf(element->structIndex));
      } else {
        // Leaving a nested structure: past its padded run.
        int start = previous->offset;
        // The call moves start back from the previous element to the first element of its run.
        const int size = getPreStructSize(elements, static_cast<int>(i) - 1, start);
        const int alignment = isString ? kStringAlignment
                              : element->structIndex == mStructIndex
                                  ? element->typeSize
                                  : maxElemSizeOf(element->structIndex);
        element->offset = roundUp(start + size, alignment);
      }
    }
    CA_LOGI(kElementOffsetFormat, static_cast<int>(i), element->name.c_str(), element->offset,
            element->typeSize);
  }
  return SDK_SUCCESS;
}

// The same rounding for a caller without an element: offset 9 with size 4 gives 12, or 16 for a
// string.
int CharacterAnalysis::getOffset(int offset, int size, int type) {
  return roundUp(offset, type == kTypeString ? kStringAlignment : size);
}

int CharacterAnalysis::getPreStructSize(StructBaseDataList& elements, int index, int& start) {
  const int count = static_cast<int>(elements.size());
  if (index < 0 || index >= count) {
    CA_LOGE(kPreStructIndexInvalidFormat, index, count);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  const StructBaseDataInfo* current = elements[index];
  if (current == nullptr) {
    CA_LOGE(kCurrentInfoNullLine);
    return 0;
  }
  if (index == 0) {
    start = current->offset;
    return current->typeSize;
  }
  const int alignment = maxElemSizeOf(current->structIndex);
  if (alignment == 0) {
    CA_LOGE(kMaxElemValueInvalidFormat, 0);
    return 0;
  }
  int first = index;
  // The run extends back over neighbours with the same definition index and stops at a null entry.
  while (first > 0 && elements[first - 1] != nullptr &&
         elements[first - 1]->structIndex == current->structIndex) {
    --first;
  }
  start = elements[first]->offset;
  // The length is padded, not the absolute end, so the result is relative to start.
  return roundUp(current->offset + current->typeSize - start, alignment);
}

// Offsets must be calculated first, since the size is the last element's end, padded: offset 16
// plus 1 byte with alignment 8 gives 24. Without a known alignment the unpadded end is returned.
int CharacterAnalysis::getCurrentStructSize(int structIndex, StructBaseDataList& elements) {
  if (elements.empty()) {
    CA_LOGE(kDataSizeInvalidFormat, 0);
    return 0;
  }
  const StructBaseDataInfo* last = elements.back();
  if (last == nullptr) {
    CA_LOGE(kBaseInfoNullLine);
    return 0;
  }
  const int size = last->offset + last->typeSize;
  const int alignment = maxElemSizeOf(structIndex);
  if (alignment == 0) {
    CA_LOGE(kMaxElemSizeInvalidFormat, 0);
    return size;
  }
  return roundUp(size, alignment);
}

// The search begins at the parent, so the node itself is not tested. Refusing negative indexes
// keeps the root, whose index is -1, from matching.
bool CharacterAnalysis::checkFatherNode(NodeList* node, int structIndex) {
  if (node == nullptr || structIndex < 0) {
    CA_LOGE(kInputNodeInfoFormat, static_cast<void*>(node), structIndex);
    return false;
  }
  for (const NodeList* ancestor = node->parent; ancestor != nullptr; ancestor = ancestor->parent) {
    if (ancestor->structIndex == structIndex) {
      CA_LOGI(kParentNodeFormat, structIndex, node->structIndex);
      return true;
    }
  }
  return false;
}

// Raises the largest-member size of the definitions above the node, not through the node's own
// entry. Values only grow, so sizes 4, 8 and 2 leave 8 in whatever order they come.
int CharacterAnalysis::updateParentInfo(NodeList* node, int size) {
  if (node == nullptr) {
    CA_LOGE(kNodeNullLine);
    return SDK_INVALID_HANDLE_ERR;
  }
  for (const NodeList* ancestor = node->parent; ancestor != nullptr; ancestor = ancestor->parent) {
    // The root stands for no definition, so its index of -1 must not reach the table.
    if (ancestor->structIndex < 0 || ancestor->structIndex >= kMaxStructDefinitions) continue;
    StructInfo& definition = mFileStruct.structInfo[ancestor->structIndex];
    if (definition.maxElemSize < size) definition.maxElemSize = size;
  }
  return SDK_SUCCESS;
}
