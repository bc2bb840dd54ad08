// Swap reference records and their list.
#include "datamodel/swap_refs.h"

#include <memory>
#include <utility>

#include "core/exception_log.h"

namespace lorvik {

// Names the swap stores and manages the lifetime of the records that hold them. AddSwap takes over
// a record and hands out an ID; RemoveSwap and Clear use FreeEntry, which closes the stores
// through FreeSwapRefRec and then deletes the record. The list operations first drop the
// remembered last access, as it may point to an entry about to go.
const std::array<const char*, kSwapRefStoreCount> kSwapRefStoreNames = {
    "p_w", "p_w_nr", "p_ereig_dt", "p_ma_ne_pr_pr", "p_char", "p_text", "p_pparam", "p_k0014",
    "p_k0015", "p_k0016", "p_k0017", "P_auftr", "p_k0054", "p_k0055", "p_k0056", "p_k0057",
    "p_k0058", "p_k0059", "p_k0060", "p_k0061", "p_k0062", "p_k0063", "p_k0080", "p_k0081", "p_s",
    "p_a", "p_b", "p_r", "p_h_0", "p_h_1", "p_h_2", "p_h_3", "p_gc", "p_C3_trend", "p_C3_modell",
    "p_pc_C4", "p_pc_n", "p_pc_mw_ne", "p_pc_mw_ns", "p_pc_mw_te", "p_pc_mw_ts", "p_pc_mw_gl_ne",
    "p_pc_mw_gl1_ne", "p_pc_med_ne", "p_pc_med_ns", "p_pc_med_te", "p_pc_med_ts", "p_pc_min_ne",
    "p_pc_min_ns", "p_pc_min_te", "p_pc_min_ts", "p_pc_max_ne", "p_pc_max_ns", "p_pc_max_te",
    "p_pc_max_ts", "p_pc_r_ne", "p_pc_r_ns", "p_pc_r_te", "p_pc_r_ts", "p_pc_va_ne", "p_pc_va_ns",
    "p_pc_va_te", "p_pc_va_ts", "p_pc_sd_ne", "p_pc_sd_ns", "p_pc_sd_te", "p_pc_sd_ts",
    "p_pc_g1_ne", "p_pc_g1_ns", "p_pc_g1_te", "p_pc_g1_ts", "p_pc_b2_ne", "p_pc_b2_ns",
    "p_pc_b2_te", "p_pc_b2_ts", "p_pc_gt_ne", "p_pc_gt_ns", "p_pc_gt_te", "p_pc_gt_ts",
    "p_pc_test_ne", "p_pc_test_te"};

// Also covers a record deleted without FreeSwapRefRec. After that function both list pointers are
// null and their branches are skipped.
swap_ref_rec_t::~swap_ref_rec_t() {
  for (swap_rec_t*& s : stores) CloseSwap(s);
  if (p_Erg_List) ClearSwapList(p_Erg_List.get());
  if (p_pparam_List) ClearSwapList(p_pparam_List.get());
}

// Releases the contents but not Rec itself. A store that fails to close doesn't stop the loop; the
// codes are ORed together, so the result shows that something failed but not which store.
int FreeSwapRefRec(swap_ref_rec_t* Rec) {
  if (Rec == nullptr) return kSwapMissing;
  Rec->K0009Data.reset();
  Rec->DeleteList.reset();
  int result = 0;
  for (swap_rec_t*& s : Rec->stores) {
    const int r = CloseSwap(s);
    if (r == kSwapOk) --Rec->anz_swap_rec;
    result |= r;
  }
  for (std::unique_ptr<swap_list_t>* list : {&Rec->p_pparam_List, &Rec->p_Erg_List}) {
    if (*list) ClearSwapList(list->get());
    list->reset();
  }
  Rec->AllSwaps.reset();
  Rec->UrwertSwaps.reset();
  Rec->NumerikSwaps.reset();
  return result;
}

namespace {

// Frees the entry's record and then the entry. A record that fails half-way is not released
// again; the entry still goes.
void FreeEntry(std::unique_ptr<SwapRefListEntry_t> entry) {
  try {
    // The returned code is ignored: only an exception keeps the record from being deleted.
    FreeSwapRefRec(entry->PSwapRefRec);
    const std::unique_ptr<swap_ref_rec_t> freed(entry->PSwapRefRec);  // only once freeing went through
  } catch (...) {
    NotifyHandledException();
  }
}

}  // namespace

void TSwapRefList::ResetAccess() {
  LastAccessPtr = nullptr;
  LastAccessIndex = -1;
}

int TSwapRefList::AddSwap(swap_ref_rec_t* P_Swap_Ref_Rec, int32_t& UniqueID) {
  ResetAccess();
  // Neither RemoveSwap nor Clear lowers the counter, so the ID of a removed entry isn't given to
  // the next one.
  ++fUniqueId;
  items_.push_back(std::make_unique<SwapRefListEntry_t>(SwapRefListEntry_t{fUniqueId, P_Swap_Ref_Rec}));
  UniqueID = fUniqueId;
  return 0;
}

int TSwapRefList::FindSwap(int32_t Id, SwapRefListEntry_t*& Entry) {
  ResetAccess();
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] != nullptr && items_[i]->ID == Id) {
      Entry = items_[i].get();
      return static_cast<int>(i);
    }
  }
  Entry = nullptr;
  return -1;
}

int TSwapRefList::RemoveSwap(int32_t Swap_Id, swap_ref_rec_t* /*P_Swap_Ref_Rec*/) {
  SwapRefListEntry_t* entry = nullptr;
  const int index = FindSwap(Swap_Id, entry);
  if (index < 0) return 1;
  // The entry leaves the list before it is freed, so the list is already consistent while the
  // stores close.
  std::unique_ptr<SwapRefListEntry_t> owned = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  FreeEntry(std::move(owned));
  return 0;
}

void TSwapRefList::Clear() {
  ResetAccess();
  // Testing before the decrement lets the unsigned index stop after 0: three entries are visited
  // as 2, 1, 0.
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i] != nullptr) FreeEntry(std::move(items_[i]));
  }
  items_.clear();
}

}  // namespace lorvik
