// The node record cache of the K-fields: the records of the node last loaded, one cache per kernel
// record, which makes and frees it.
#pragma once

#include <cstdint>
#include <memory>

#include "datamodel/kernel_records.h"
#include "datamodel/tmg_rec.h"
#include "numerics/stat_records.h"

namespace lorvik {

class TTMGNode;

// The records of the node last loaded for K-field operations. It owns its record buffers;
// LoadKFeldRecordsOfNode only refills them. Not synchronised: one thread at a time.
struct cache_rec_t {
  cache_rec_t();
  ~cache_rec_t();
  cache_rec_t(const cache_rec_t&) = delete;
  cache_rec_t& operator=(const cache_rec_t&) = delete;

  // the key: numbers and kind of the cached node (all 0: nothing cached), and the node itself
  // with the kernel's load generation, so that a re-sorted tree or another load that hands the
  // same numbers to another node does not show the old node's records
  int32_t Teil_Nr = 0, Merkmal_nr = 0, Gruppe_nr = 0;
  int32_t k_r_key = 0;
  const TTMGNode* KeyNode = nullptr;
  uint64_t KeyGeneration = 0;

  std::unique_ptr<teil_rec_t> P_teil_rec;
  std::unique_ptr<gruppen_rec_t> P_Gruppen_rec;
  std::unique_ptr<merkmal_rec_t> P_Merkmal_rec;
  std::unique_ptr<mfa_fix_rec_t> P_mfa_fix_rec;
  std::unique_ptr<mfa_rec_t> P_mfa_rec, P_mfa_recnt;
  std::unique_ptr<kennw_rec_t> P_kennw_rec, P_kennw_recnt;
  std::unique_ptr<qrk_rec_t> P_qrk_rec1, P_qrk_rec2, P_qrk_rec3, P_qrk_rec4, P_qrk_rec5;
  swap_handle_t Swap_Handle;
  TTMGNode* node = nullptr;  // the cached characteristic node (load kinds 2, 3, 8, 30, 40)

  // Forgets the key: the next load reads.
  void ClearKey();

  // The records a read may have filled since their last reset (a bit per record, in the order
  // above); a reset copies only those. Users of the cache read its records and never write them.
  uint32_t Filled = 0;
  // The group record holds the zeros a read of a node without a group left there: the next such
  // read need not clear it again.
  bool GruppeZero = false;
};

// The records of the cache, a bit each (in the order of cache_rec_t::Filled).
enum : uint32_t {
  kCacheTeil = 1u << 0, kCacheGruppe = 1u << 1, kCacheMerkmal = 1u << 2, kCacheMfaFix = 1u << 3, kCacheMfa = 1u << 4, kCacheMfaNt = 1u << 5,
  kCacheKennw = 1u << 6, kCacheKennwNt = 1u << 7, kCacheQrk = 1u << 8, kCacheAllRecords = (1u << 9) - 1,
};

// Resets every record a read may have touched (the Filled bits) to its initial state; the others
// still hold it. Clears Filled and the swap handle.
void ResetCacheRecords(cache_rec_t& c);

}  // namespace lorvik
