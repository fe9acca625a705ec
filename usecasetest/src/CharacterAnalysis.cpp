// Construction, the value range, release of an expansion and destruction.
#include "CharacterAnalysis.h"

#include "GeneratorLog.h"
#include "SdkStatus.h"

CharacterAnalysis::CharacterAnalysis() = default;

CharacterAnalysis::~CharacterAnalysis() {
  // Also when no tree exists: an elementary union choice holds an element
  // without one.
  release();
}

void CharacterAnalysis::setMaxMin(int64_t max, int64_t min) {
  mMaxValue = max;
  mMinValue = min;
}

int CharacterAnalysis::release() {
  if (mRootNode != nullptr) {
    // Leaves first: down the child links, else the continuation links, to a
    // node that has neither; free it, cut its link and go on from its parent.
    NodeList* node = mRootNode;
    while (node != mRootNode || node->child != nullptr || node->next != nullptr) {
      if (node->child != nullptr) {
        node = node->child;
        continue;
      }
      if (node->next != nullptr) {
        node = node->next;
        continue;
      }
      NodeList* parent = node->parent;
      if (parent == nullptr) break;  // unreachable for a well-formed tree
      CA_LOGI(kNodeNameFormat, node->name.c_str());
      if (parent->child == node) parent->child = nullptr;
      if (parent->next == node) parent->next = nullptr;
      deleteNode(node);
      node = parent;
    }
    deleteNode(mRootNode);
    mRootNode = nullptr;
  }

  for (StructBaseDataInfo* element : mDataInfo) {
    if (element == nullptr) continue;
    if (element->value != nullptr) {
      int type = element->type;
      releaseVoidPoint(element->value, type);
      element->value = nullptr;
    }
    character_analysis::unregisterTraced(element, CA_TRACE_SITE);
    delete element;
  }
  mDataInfo.clear();

  mStructInfo.structLines.clear();
  mStructInfo.lineNodes.clear();
  return SDK_SUCCESS;
}

void CharacterAnalysis::releaseVoidPoint(void* value, int& type) {
  if (value == nullptr) {
    CA_LOGE(kNullValueFormat, value);
    return;
  }
  const bool ownsBuffer =
      (type >= kTypeInt8 && type <= kTypeDouble) || type == kTypeBool || type >= kTypeEnumBase;
  if (!ownsBuffer) {
    CA_LOGE(kTypeCodeFormat, type);
    return;
  }
  character_analysis::unregisterTraced(value, CA_TRACE_SITE);
  delete[] static_cast<unsigned char*>(value);
}
