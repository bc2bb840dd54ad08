// K-field values of a node of the part/characteristic tree: the node's records are read into
// the kernel's node record cache and the K-field operation runs on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/kfield_types.h"
#include "datamodel/tmg_rec.h"

namespace lorvik {

class TTMGNode;
struct kennw_rec_t;
struct qrk_rec_t;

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

// Makes the kernel's cache hold the node's records for load kind Kind: 0 when it does (read now
// or already held), else the record reader's result (the key is then cleared). A nil kernel,
// cache or node gives -1.
int32_t LoadKFeldRecordsOfNode(kernel_data_rec_t* kernel, int32_t modul_key, TTMGNode* node, uint8_t Kind,
                               cache_rec_t* Cache);

// The part node above a characteristic or group node, or the node itself.
TTMGNode* FindTeilNode(TTMGNode* node);

// The value text of K-field KFeldNr for the node (part and report fields from its part node).
// Every failure is swallowed: a failed load leaves Text as it was; a failed operation gives the
// value of the cleared key info (as a rule empty). Main thread.
void GetKFeldTextOfNode(kernel_data_rec_t* kernel, sys_B_rec_t* sys_B, global_rec_t* global, DB_text_t* DB_text,
                        int32_t modul_key, TTMGNode* node, int32_t KFeldNr, int32_t KFeldSubkey, std::string& Text);

}  // namespace lorvik
