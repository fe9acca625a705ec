// Structure expansion: a tree of scan nodes over the definition table that
// flattens a named structure into its elementary member lines, each nested
// struct or union member replaced in place by that definition's members.
#include <new>
#include <string>
#include <vector>

#include "CharacterAnalysis.h"
#include "GeneratorLog.h"
#include "SdkStatus.h"
#include "UseCaseCommon.h"

namespace {

constexpr char kRootNodeName[] = "root";
constexpr char kExpandFunction[] = "structElementaryUnit";

// Fragments of base type names that make a word an elementary type.
constexpr const char* kBaseTypeFragments[] = {
    "int",  "short",  "int16", "char",   "int8", "long", "int64",
    "void", "string", "float", "double", "bool", "BOOL",
};

bool containsBaseTypeFragment(const std::string& word) {
  for (const char* fragment : kBaseTypeFragments) {
    if (word.find(fragment) != std::string::npos) return true;
  }
  return false;
}

bool startsWith(const std::string& word, const char* prefix) { return word.rfind(prefix, 0) == 0; }

// Whether the definition is already open on the path from the root to node
// (node included): nesting it again would never end.
bool isOpenOnPath(const NodeList* node, int structIndex) {
  for (; node != nullptr; node = node->parent) {
    if (node->structIndex == structIndex) return true;
  }
  return false;
}

// The next node to scan once the scan of `ended` is over: the nearest
// continuation not yet resumed on the way up to the root, or null when the
// tree is complete. Marking a continuation at its resumption makes every node
// scanned at most once.
NodeList* resumeAfter(NodeList* ended) {
  for (NodeList* node = ended; node != nullptr; node = node->parent) {
    NodeList* continuation = node->next;
    if (continuation != nullptr && !continuation->finished) {
      continuation->finished = true;
      return continuation;
    }
  }
  return nullptr;
}

}  // namespace

int CharacterAnalysis::getStructInfo(std::string name) {
  const int status = structElementaryUnit(mStructInfo, name);
  if (status == SDK_SUCCESS) {
    printfFileStruct(mStructInfo);
  } else {
    CA_LOGE(kStructElementaryUnitFailedFormat, statusToStringSafe(status));
  }
  return status;
}

int CharacterAnalysis::structElementaryUnit(StructInfo& result, std::string name) {
  if (name.empty() || mFileStruct.numStruct < 1) {
    CA_LOGE(kExpandArgumentFormat, static_cast<unsigned long>(name.size()), mFileStruct.numStruct);
    return SDK_INPUT_ARGUMENT_ERR;
  }
  int structIndex = -1;
  int nameIndex = -1;
  const int found = findStruct(name, structIndex, nameIndex);
  if (found != SDK_SUCCESS) {
    CA_LOGE(kFindStructFailedFormat, statusToStringSafe(found));
    return found;
  }

  // One expansion at a time: the earlier tree and elements are freed, not lost.
  release();

  NodeList* root = makeNode(-1, 0, 0, kRootNodeName, nullptr);
  if (root == nullptr) {
    CA_LOGE(kNewNodeFailedLine);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  CA_LOGI(kNodeAddressFormat, static_cast<void*>(root));
  mRootNode = root;
  mStructIndex = structIndex;

  NodeList* top = makeNode(structIndex, nameIndex, 0, name, root);
  if (top == nullptr) {
    CA_LOGE(kNewNodeFailedLine);
    abandonExpansion(result);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  CA_LOGI(kNodeAddressFormat, static_cast<void*>(top));
  root->child = top;

  result.structLines.clear();
  result.lineNodes.clear();
  result.structName[0] = name;

  NodeList* node = top;
  while (node != nullptr) {
    NodeList* child = nullptr;
    const int status = scanNode(result, node, &child);
    if (status != SDK_SUCCESS) {
      abandonExpansion(result);
      return status;
    }
    node = child != nullptr ? child : resumeAfter(node);
  }

  tranversalNode(mRootNode);
  getStructDataInfo(result, mDataInfo);
  calElementOffset(result, mDataInfo);
  return SDK_SUCCESS;
}

// Scans the node's body lines from its first line: records elementary
// members, stops at an unknown type, and at a nested member sets
// *descendTo to the child that is to be scanned next.
int CharacterAnalysis::scanNode(StructInfo& result, NodeList* node, NodeList** descendTo) {
  CA_LOGI_IN(kExpandFunction, kCurrentNodeFormat, node->name.c_str(), static_cast<void*>(node));
  StructInfo& definition = mFileStruct.structInfo[node->structIndex];
  for (int i = node->lineIndex; i >= 0 && i < static_cast<int>(definition.structLines.size());
       ++i) {
    if (isAnnotatingCode(definition, i)) {
      CA_LOGI_IN(kExpandFunction, kAnnotatingCodeLine);
      continue;
    }
    std::string& line = definition.structLines[i];
    std::string typeName;
    int structIndex = -1;
    int nameIndex = -1;
    if (isSpreadAnalytic(line, typeName, structIndex, nameIndex)) {
      node->finished = true;
      node->lines.push_back(line);
      result.structLines.push_back(line);
      CA_LOGI_IN(kExpandFunction, kPushInfoFormat, line.c_str());
      result.lineNodes.push_back(node);
      continue;
    }
    // An unknown type ends this definition's member list.
    if (structIndex < 0) return SDK_SUCCESS;
    return addNestedMember(node, i, static_cast<int>(definition.structLines.size()), structIndex,
                           nameIndex, typeName, descendTo);
  }
  return SDK_SUCCESS;
}

// A nested member on line lineIndex of the node's definition: the rest of
// the definition goes to a continuation, the nested definition to a child.
int CharacterAnalysis::addNestedMember(NodeList* node, int lineIndex, int lineCount,
                                       int structIndex, int nameIndex, const std::string& typeName,
                                       NodeList** descendTo) {
  if (isOpenOnPath(node, structIndex)) {
    CA_LOGE_IN(kExpandFunction, kSelfContainedStructFormat, typeName.c_str());
    return SDK_DATA_TYPE_ERR;
  }
  if (lineIndex + 1 < lineCount && node->next == nullptr) {
    NodeList* continuation =
        makeNode(node->structIndex, node->structNameIndex, lineIndex + 1, node->name, node);
    if (continuation == nullptr) {
      CA_LOGE_IN(kExpandFunction, kNewNodeFailedLine);
      return SDK_MEMORY_ALLOCATE_ERR;
    }
    node->next = continuation;
    CA_LOGI_IN(kExpandFunction, kContinuationFormat, static_cast<void*>(continuation),
               typeName.c_str());
  } else {
    node->finished = true;
  }
  if (node->child != nullptr) return SDK_SUCCESS;
  NodeList* child = makeNode(structIndex, nameIndex, 0, typeName, node);
  if (child == nullptr) {
    CA_LOGE_IN(kExpandFunction, kNewNodeFailedLine);
    return SDK_MEMORY_ALLOCATE_ERR;
  }
  node->child = child;
  CA_LOGI_IN(kExpandFunction, kNodeAddressFormat, static_cast<void*>(child));
  *descendTo = child;
  return SDK_SUCCESS;
}

bool CharacterAnalysis::isAnnotatingCode(StructInfo& definition, int& lineIndex) {
  const int lineCount = static_cast<int>(definition.structLines.size());
  if (lineIndex < 0 || lineIndex >= lineCount) return false;
  std::vector<std::string> words;
  splitByDelimiters(definition.structLines[lineIndex], words, " ");
  if (words.empty()) return false;
  if (words.size() == 1) return true;
  if (startsWith(words[0], "//")) return true;
  if (!startsWith(words[0], "/*")) return false;
  // A block comment runs to the first line holding "*/", or to the end.
  for (int j = lineIndex; j < lineCount; ++j) {
    if (definition.structLines[j].find("*/") != std::string::npos) {
      lineIndex = j;
      return true;
    }
  }
  lineIndex = lineCount - 1;
  return true;
}

bool CharacterAnalysis::isSpreadAnalytic(std::string& line, std::string& typeName, int& structIndex,
                                         int& nameIndex) {
  if (line.empty()) return true;
  structIndex = -1;
  nameIndex = -1;
  std::vector<std::string> words;
  splitByDelimiters(line, words, " ");
  for (const std::string& word : words) {
    if (word.find('*') != std::string::npos) return true;  // a pointer
  }
  for (const std::string& word : words) {
    if (findStruct(word, structIndex, nameIndex) == SDK_SUCCESS) {
      if (mFileStruct.structInfo[structIndex].structType == kStructTypeEnum) return true;
      typeName = word;
      return false;
    }
    if (containsBaseTypeFragment(word)) return true;
  }
  return false;
}

void CharacterAnalysis::tranversalNode(NodeList* node) {
  // In order, child as the left link and continuation as the right link.
  std::vector<NodeList*> pending;
  NodeList* current = node;
  while (current != nullptr || !pending.empty()) {
    while (current != nullptr) {
      pending.push_back(current);
      current = current->child;
    }
    current = pending.back();
    pending.pop_back();
    CA_LOGI(kNodeNameFormat, current->name.c_str());
    current = current->next;
  }
}

// A registered node scanning the definition from lineIndex on; null when it
// cannot be made.
NodeList* CharacterAnalysis::makeNode(int structIndex, int nameIndex, int lineIndex,
                                      const std::string& name, NodeList* parent) {
  NodeList* node = new (std::nothrow) NodeList();
  if (node == nullptr) return nullptr;
  character_analysis::registerTraced(node, sizeof(NodeList), CA_TRACE_SITE);
  node->structIndex = structIndex;
  node->structNameIndex = nameIndex;
  node->lineIndex = lineIndex;
  node->name = name;
  node->parent = parent;
  return node;
}

void CharacterAnalysis::deleteNode(NodeList* node) {
  character_analysis::unregisterTraced(node, CA_TRACE_SITE);
  delete node;
}

// Frees a tree left incomplete by a failure; the caller's result keeps no
// line of it.
void CharacterAnalysis::abandonExpansion(StructInfo& result) {
  release();
  result.structLines.clear();
  result.lineNodes.clear();
}
