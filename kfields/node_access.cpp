// The node record cache and the K-field texts of tree nodes.
#include "kfields/node_access.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <type_traits>

#include "core/exception_log.h"
#include "core/module_keys.h"
#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "datamodel/tmg_navigation.h"
#include "datamodel/tq_nodes.h"
#include "kfields/kfeld_operation.h"
#include "numerics/stat_records.h"

namespace lorvik {
namespace {

// The programs that read every record of a node; the others read only the first six.
bool ReadsAllRecords(int32_t modul_key) {
  return std::ranges::find(kModulsWithAllRecords, modul_key) != kModulsWithAllRecords.end();
}

// The read of a node that the cache does not hold; kept out of line, so that the hit test, which
// runs for every text of a node, stays a few comparisons.
[[gnu::noinline]] int32_t LoadRecordsOfNode(kernel_data_rec_t* kernel, int32_t modul_key, TTMGNode* node, uint8_t Kind,
                          cache_rec_t& c) {
  const TMG_rec_t& d = *node->PTMGData;
  // A part or group record that the reader is about to copy whole from a file or swap store needs
  // no reset first (a zipped record may be shorter and keeps the rest of the buffer).
  const bool reads = d.Teil_Nr > 0 || d.Merkmal_Nr > 0;
  auto whole = [](const Tmp_File_Rec_t* store) { return store != nullptr && store->memoryMode != kStoreZipped; };
  uint32_t skip = 0;
  if (reads && d.TeilNrDataAbs > 0 && whole(kernel->P_teil_rec_file.get())) skip |= kCacheTeil;
  if (reads && (d.GruppeNrDataAbs <= 0 || whole(kernel->P_Gruppen_rec_file.get()))) skip |= kCacheGruppe;
  c.Filled &= ~skip;
  ResetCacheRecords(c);
  if ((Kind == 2 || Kind == 3 || Kind == 8 || Kind == 30 || Kind == 40) && d.Teil_Nr > 0 && d.Merkmal_Nr > 0) {
    c.node = node;
    GetMerkmalSwapHandle(node, &c.Swap_Handle);
  }
  int result = 0;
  if (reads) {
    TNodeDataBuffers b;
    b.Teil = c.P_teil_rec.get();
    // a node without a group has its group record cleared by the reader, unless it still is
    const bool no_group = d.GruppeNrDataAbs <= 0;
    b.Gruppe = no_group && c.GruppeZero ? nullptr : c.P_Gruppen_rec.get();
    b.Merkmal = c.P_Merkmal_rec.get();
    b.MfaFix = c.P_mfa_fix_rec.get();
    b.Mfa = c.P_mfa_rec.get();
    b.MfaNt = c.P_mfa_recnt.get();
    if (ReadsAllRecords(modul_key)) {
      b.Kennw = c.P_kennw_rec.get();
      b.KennwNt = c.P_kennw_recnt.get();
      b.Qrk[0] = c.P_qrk_rec1.get();
      b.Qrk[1] = c.P_qrk_rec2.get();
      b.Qrk[2] = c.P_qrk_rec3.get();
      b.Qrk[3] = c.P_qrk_rec4.get();
      b.Qrk[4] = c.P_qrk_rec5.get();
    }
    // what the reader writes: the part and group records, the characteristic's only with its number
    c.Filled = kCacheTeil | kCacheGruppe;
    if (d.MerkmalNrDataAbs >= 1) c.Filled |= ReadsAllRecords(modul_key) ? kCacheAllRecords : kCacheAllRecords & ~(kCacheKennw | kCacheKennwNt | kCacheQrk);
    result = ReadNodeDataRecords("LoadKFeldRecordsOfNode", kernel, node, b);
    c.GruppeZero = no_group;
  }
  if (result == 0) {
    c.Teil_Nr = d.Teil_Nr;
    c.Merkmal_nr = d.Merkmal_Nr;
    c.Gruppe_nr = d.Gruppe_Nr;
    c.k_r_key = Kind;
    c.KeyNode = node;
    c.KeyGeneration = kernel->LoadGeneration;
  } else {
    c.ClearKey();
  }
  return result;
}

}  // namespace

int32_t LoadKFeldRecordsOfNode(kernel_data_rec_t* kernel, int32_t modul_key, TTMGNode* node, uint8_t Kind,
                               cache_rec_t* Cache) {
  if (kernel == nullptr || Cache == nullptr || node == nullptr || node->PTMGData == nullptr) return kStoreMissing;
  const cache_rec_t& c = *Cache;
  const TMG_rec_t& d = *node->PTMGData;
  if (c.Teil_Nr == d.Teil_Nr && c.Merkmal_nr == d.Merkmal_Nr && c.Gruppe_nr == d.Gruppe_Nr && c.k_r_key == Kind &&
      c.KeyNode == node && c.KeyGeneration == kernel->LoadGeneration)
    return 0;
  return LoadRecordsOfNode(kernel, modul_key, node, Kind, *Cache);
}

TTMGNode* FindTeilNode(TTMGNode* node) {
  TTMGNode* n = node;
  while (n != nullptr && n->PTMGData != nullptr) {
    switch (n->PTMGData->ElementTyp) {
      case kElementTeil: return n;
      case kElementMerkmal:
      case kElementGruppe:
      case kElementMerkmalGruppe: {
        TQNode* upper = n->GetUpperNode();
        n = upper != nullptr ? upper->AsTMGNode() : nullptr;
        break;
      }
      default: return node;
    }
  }
  return node;
}

void GetKFeldTextOfNode(kernel_data_rec_t* kernel, sys_B_rec_t* sys_B, global_rec_t* global, DB_text_t* DB_text,
                        int32_t modul_key, TTMGNode* node, int32_t KFeldNr, int32_t KFeldSubkey, std::string& Text) {
  if (node == nullptr) {
    Text.clear();
    return;
  }
  // One key info per thread serves every text: building and freeing one per call costs more than
  // the get of a short text. The operation reads only its value and default text, both emptied
  // here; a text asked for while one is being got (from inside the operation) takes its own.
  thread_local KeyInfo_t shared_info;
  thread_local bool shared_busy = false;
  std::unique_ptr<KeyInfo_t> own_info;
  KeyInfo_t* info_ptr = &shared_info;
  if (shared_busy) {
    own_info = std::make_unique<KeyInfo_t>();
    info_ptr = own_info.get();
  } else {
    shared_busy = true;
  }
  struct Release {
    bool shared;
    ~Release() {
      if (shared) shared_busy = false;
    }
  } release{info_ptr == &shared_info};
  KeyInfo_t& info = *info_ptr;
  info.FieldValue.clear();
  info.DefaultValue.clear();
  try {
    if ((KFeldNr >= 1000 && KFeldNr <= 1999) || (KFeldNr >= 3000 && KFeldNr <= 3999)) node = FindTeilNode(node);
    cache_rec_t* cache = kernel != nullptr ? kernel->p_cache_rec.get() : nullptr;
    if (LoadKFeldRecordsOfNode(kernel, modul_key, node, 1, cache) != 0) return;
    const TMG_rec_t& d = *node->PTMGData;
    KFeldArgs a;
    a.teil = cache->P_teil_rec.get();
    a.merkmal = cache->P_Merkmal_rec.get();
    a.Teil_Nr = d.Teil_Nr;
    a.Merkmal_Nr = d.Merkmal_Nr;
    a.Gruppe_Nr = d.Gruppe_Nr;
    a.gruppen = cache->P_Gruppen_rec.get();
    a.mfa_fix = cache->P_mfa_fix_rec.get();
    a.mfa = cache->P_mfa_recnt.get();
    a.sys_B = sys_B;
    a.global = global;
    a.DB_text = DB_text;
    a.modul_key = modul_key;
    a.KFeldNr = KFeldNr;
    a.KFeldSubkey = KFeldSubkey;
    a.Flags = kKFValue;
    a.KeyInfo = &info;
    a.kernel = kernel;
    KFeldOperation(a);
    Text = info.FieldValue;  // a copy keeps the buffers of both for the next text
  } catch (const std::exception&) {
    NotifyHandledException();
    // the forms show what they had
  }
}

}  // namespace lorvik
