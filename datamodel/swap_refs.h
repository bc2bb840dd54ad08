// The value stores of one data source (one swap store per value field and statistic) and the list
// that hands out an identifier for every registered set and frees it on removal. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "datamodel/swap_store.h"
#include "datamodel/value_ring.h"
#include "datamodel/value_text_swap.h"

namespace lorvik {

// The value stores of a swap reference record, in their fixed order.
enum class SwapRefStore : int {
  p_w, p_w_nr, p_ereig_dt, p_ma_ne_pr_pr, p_char, p_text, p_pparam, p_k0014, p_k0015, p_k0016,
  p_k0017, P_auftr, p_k0054, p_k0055, p_k0056, p_k0057, p_k0058, p_k0059, p_k0060, p_k0061,
  p_k0062, p_k0063, p_k0080, p_k0081, p_s, p_a, p_b, p_r, p_h_0, p_h_1, p_h_2, p_h_3, p_gc,
  p_C3_trend, p_C3_modell, p_pc_C4, p_pc_n, p_pc_mw_ne, p_pc_mw_ns, p_pc_mw_te, p_pc_mw_ts,
  p_pc_mw_gl_ne, p_pc_mw_gl1_ne, p_pc_med_ne, p_pc_med_ns, p_pc_med_te, p_pc_med_ts, p_pc_min_ne,
  p_pc_min_ns, p_pc_min_te, p_pc_min_ts, p_pc_max_ne, p_pc_max_ns, p_pc_max_te, p_pc_max_ts,
  p_pc_r_ne, p_pc_r_ns, p_pc_r_te, p_pc_r_ts, p_pc_va_ne, p_pc_va_ns, p_pc_va_te, p_pc_va_ts,
  p_pc_sd_ne, p_pc_sd_ns, p_pc_sd_te, p_pc_sd_ts, p_pc_g1_ne, p_pc_g1_ns, p_pc_g1_te, p_pc_g1_ts,
  p_pc_b2_ne, p_pc_b2_ns, p_pc_b2_te, p_pc_b2_ts, p_pc_gt_ne, p_pc_gt_ns, p_pc_gt_te, p_pc_gt_ts,
  p_pc_test_ne, p_pc_test_te
};
inline constexpr int kSwapRefStoreCount = 81;
// Names of the stores, in the order above.
extern const std::array<const char*, kSwapRefStoreCount> kSwapRefStoreNames;

struct swap_ref_rec_t {
  swap_ref_rec_t() = default;
  swap_ref_rec_t(const swap_ref_rec_t&) = delete;
  swap_ref_rec_t& operator=(const swap_ref_rec_t&) = delete;
  // Closes whatever FreeSwapRefRec has not closed yet.
  ~swap_ref_rec_t();

  swap_rec_t*& Store(SwapRefStore which) { return stores[static_cast<size_t>(which)]; }

  int32_t merkm_anz_swap = 0;
  int32_t anz_swap_rec = 0;  // open stores
  std::array<swap_rec_t*, kSwapRefStoreCount> stores{};
  std::unique_ptr<swap_list_t> p_Erg_List;
  std::unique_ptr<swap_list_t> p_pparam_List;
  std::unique_ptr<TDeleteList> DeleteList;
  std::unique_ptr<TK0009Swap> K0009Data;
  int32_t id = 0;
  bool DataSourceDB = false;
  // Groupings of the stores above; they never own them.
  std::unique_ptr<std::vector<swap_rec_t*>> AllSwaps;
  std::unique_ptr<std::vector<swap_rec_t*>> UrwertSwaps;
  std::unique_ptr<std::vector<swap_rec_t*>> NumerikSwaps;
};

// Frees the texts and delete list, closes the 81 stores (each close that succeeds counts one store
// less open), clears and frees both swap lists and the groupings. The OR of the close codes: a
// store never created contributes -9.
int FreeSwapRefRec(swap_ref_rec_t* Rec);

struct SwapRefListEntry_t {
  int32_t ID = 0;
  swap_ref_rec_t* PSwapRefRec = nullptr;
};

// Registered swap reference records under identifiers from 1 that are never reused while the
// list lives. The list owns its entries and their records.
class TSwapRefList {
 public:
  TSwapRefList() = default;
  ~TSwapRefList() { Clear(); }
  TSwapRefList(const TSwapRefList&) = delete;
  TSwapRefList& operator=(const TSwapRefList&) = delete;

  // Takes P_Swap_Ref_Rec over; UniqueID is its new identifier. 0.
  int AddSwap(swap_ref_rec_t* P_Swap_Ref_Rec, int32_t& UniqueID);
  // Frees the entry with that identifier and its record: 0, or 1 when there is none.
  int RemoveSwap(int32_t Swap_Id, swap_ref_rec_t* P_Swap_Ref_Rec = nullptr);
  // Index of the entry with that identifier, or -1 with Entry nil.
  int FindSwap(int32_t Id, SwapRefListEntry_t*& Entry);
  // Frees every entry and its record, from the last to the first.
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }

  SwapRefListEntry_t* LastAccessPtr = nullptr;
  int32_t LastAccessIndex = -1;

 private:
  void ResetAccess();
  std::vector<std::unique_ptr<SwapRefListEntry_t>> items_;
  int32_t fUniqueId = 0;
};

}  // namespace lorvik
