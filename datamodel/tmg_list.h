// The record through which the kernel reaches its node tree: the root and the node of the last
// successful characteristic lookup. Its owner creates and frees it and the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "json/type_info.h"

namespace lorvik {

class TTMGNode;

struct TMGList_rec_t {
  TTMGNode* RootNode = nullptr;  // node type 20; nil for an empty tree
  TTMGNode* CurrentNode = nullptr;
  int32_t CurrentTeilNr = 0;
  int32_t CurrentMerkmalNr = 0;
  // Hierarchy information kept for the kernel's users; navigation leaves it alone.
  std::vector<std::unique_ptr<TObject>> HierarchyList;
};

}  // namespace lorvik
