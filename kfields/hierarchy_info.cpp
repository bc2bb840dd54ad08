// Finding and removing hierarchy-information entries.
#include "kfields/hierarchy_info.h"

#include <exception>

#include "core/exception_log.h"
#include "datamodel/kernel_data.h"
#include "datamodel/tmg_list.h"

namespace lorvik {

THierarchieInfoRec::~THierarchieInfoRec() {
  // a long list freed node by node: the chain of owners would otherwise recurse once per node
  std::unique_ptr<THierarchieListNode> node = std::move(ListHead);
  while (node) node = std::move(node->Next);
}

THierarchieInfo* FindHierarchieInfo(kernel_data_rec_t* kernel, int32_t Key) {
  if (kernel == nullptr || kernel->P_TMGList == nullptr) return nullptr;
  for (const std::unique_ptr<TObject>& o : kernel->P_TMGList->HierarchyList) {
    auto* entry = dynamic_cast<THierarchieInfo*>(o.get());
    if (entry != nullptr && entry->SourceID == Key) return entry;
  }
  return nullptr;
}

int32_t RemoveHierarchieInfo(kernel_data_rec_t* kernel, THierarchieInfo* Entry) {
  if (Entry == nullptr) return 0;
  try {
    if (kernel == nullptr || kernel->P_TMGList == nullptr) return 0;
    auto& list = kernel->P_TMGList->HierarchyList;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == Entry) {
        try {
          Entry->Object.reset();
        } catch (const std::exception&) {
          NotifyHandledException();
          // a failure of the owned object does not keep the entry
        }
        Entry->Rec = FreeHierarchieInfoRec(std::move(Entry->Rec));
        list.erase(it);
        return 0;
      }
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

std::unique_ptr<THierarchieInfoRec> FreeHierarchieInfoRec(std::unique_ptr<THierarchieInfoRec> Rec) {
  Rec.reset();
  return nullptr;
}

}  // namespace lorvik
