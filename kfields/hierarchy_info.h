// Hierarchy information: one entry per data source the kernel holds (a loaded file or a
// database selection), kept in the HierarchyList of the kernel's node tree, with the source's
// identity, its file path and its hierarchy record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "json/type_info.h"

namespace lorvik {

struct kernel_data_rec_t;

// A node of the record's singly linked list; each node owns the next.
struct THierarchieListNode {
  std::array<uint8_t, 16> Data{};
  std::unique_ptr<THierarchieListNode> Next;
};

// The hierarchy data of one source; the loader of the source fills it. Owns everything it
// points to; its destructor frees the list without recursion.
struct THierarchieInfoRec {
  THierarchieInfoRec() = default;
  THierarchieInfoRec(const THierarchieInfoRec&) = delete;
  THierarchieInfoRec& operator=(const THierarchieInfoRec&) = delete;
  ~THierarchieInfoRec();

  int32_t Count1 = 0;
  int32_t Reserved = 0;
  int32_t Count2 = 0;
  std::vector<std::array<uint8_t, 80>> Elements1;  // Count1 elements
  std::unique_ptr<THierarchieListNode> ListHead;
  std::vector<std::array<uint8_t, 12>> Elements2;  // Count2 elements
  std::unique_ptr<TObject> Object;
};

// An entry of HierarchyList; owns its record and its object.
class THierarchieInfo : public TObject {
 public:
  int32_t SourceID = 0;
  std::string FilePath;
  std::unique_ptr<THierarchieInfoRec> Rec;
  std::unique_ptr<TObject> Object;
};

// The first entry of the kernel's HierarchyList with identity Key; nil when there is none or the
// kernel, its tree record or the list is missing. Main thread.
THierarchieInfo* FindHierarchieInfo(kernel_data_rec_t* kernel, int32_t Key);

// Frees the entry's object and record and removes the entry (its first occurrence) from the
// list, freeing it. 0 (also for a nil entry or one the list does not hold: then nothing is
// freed), -1 when freeing failed. Main thread.
int32_t RemoveHierarchieInfo(kernel_data_rec_t* kernel, THierarchieInfo* Entry);

// Frees a record and everything it owns; returns nil so that a caller can clear its pointer.
std::unique_ptr<THierarchieInfoRec> FreeHierarchieInfoRec(std::unique_ptr<THierarchieInfoRec> Rec);

}  // namespace lorvik
