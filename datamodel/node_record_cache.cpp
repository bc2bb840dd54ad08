#include "datamodel/node_record_cache.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace lorvik {
namespace {

// The records as their initialisers leave them, made once: a reset copies them, so that a cache
// miss does not build the initialisers' configuration objects again.
struct InitialRecords {
  teil_rec_t teil;
  gruppen_rec_t gruppe;
  merkmal_rec_t merkmal;
  mfa_fix_rec_t mfa_fix;
  mfa_rec_t mfa;
  kennw_rec_t kennw;
  qrk_rec_t qrk;
};
const InitialRecords& Initial() {
  static const std::unique_ptr<InitialRecords> initial = [] {
    auto r = std::make_unique<InitialRecords>();
    InitTeilRec(&r->teil);
    InitGruppenRec(&r->gruppe);
    InitMerkmalRec(&r->merkmal);
    InitMfaFixRec(&r->mfa_fix);
    InitMfaRec(&r->mfa);
    InitKennwRec(&r->kennw);
    InitQrkRec(&r->qrk);
    return r;
  }();
  return *initial;
}

// Copies a record byte for byte, padding included: the records are written to files as bytes, so a
// reset record must not keep bytes of the record read before.
template <class R>
void ResetTo(R* record, const R& initial) {
  static_assert(std::is_trivially_copyable_v<R>);
  std::memcpy(static_cast<void*>(record), &initial, sizeof(R));
}

}  // namespace

void ResetCacheRecords(cache_rec_t& c) {
  const InitialRecords& i = Initial();
  const uint32_t f = c.Filled;
  if (f & kCacheTeil) ResetTo(c.P_teil_rec.get(), i.teil);
  if (f & kCacheGruppe) {
    ResetTo(c.P_Gruppen_rec.get(), i.gruppe);
    c.GruppeZero = false;
  }
  if (f & kCacheMerkmal) ResetTo(c.P_Merkmal_rec.get(), i.merkmal);
  if (f & kCacheMfaFix) ResetTo(c.P_mfa_fix_rec.get(), i.mfa_fix);
  if (f & kCacheMfa) ResetTo(c.P_mfa_rec.get(), i.mfa);
  if (f & kCacheMfaNt) ResetTo(c.P_mfa_recnt.get(), i.mfa);
  if (f & kCacheKennw) ResetTo(c.P_kennw_rec.get(), i.kennw);
  if (f & kCacheKennwNt) ResetTo(c.P_kennw_recnt.get(), i.kennw);
  if (f & kCacheQrk)
    for (qrk_rec_t* q : {c.P_qrk_rec1.get(), c.P_qrk_rec2.get(), c.P_qrk_rec3.get(), c.P_qrk_rec4.get(),
                         c.P_qrk_rec5.get()})
      ResetTo(q, i.qrk);
  c.Filled = 0;
  c.Swap_Handle = swap_handle_t{};
}

cache_rec_t::cache_rec_t()
    : P_teil_rec(std::make_unique<teil_rec_t>()),
      P_Gruppen_rec(std::make_unique<gruppen_rec_t>()),
      P_Merkmal_rec(std::make_unique<merkmal_rec_t>()),
      P_mfa_fix_rec(std::make_unique<mfa_fix_rec_t>()),
      P_mfa_rec(std::make_unique<mfa_rec_t>()),
      P_mfa_recnt(std::make_unique<mfa_rec_t>()),
      P_kennw_rec(std::make_unique<kennw_rec_t>()),
      P_kennw_recnt(std::make_unique<kennw_rec_t>()),
      P_qrk_rec1(std::make_unique<qrk_rec_t>()),
      P_qrk_rec2(std::make_unique<qrk_rec_t>()),
      P_qrk_rec3(std::make_unique<qrk_rec_t>()),
      P_qrk_rec4(std::make_unique<qrk_rec_t>()),
      P_qrk_rec5(std::make_unique<qrk_rec_t>()),
      Filled(kCacheAllRecords) {
  ResetCacheRecords(*this);
}

cache_rec_t::~cache_rec_t() = default;

void cache_rec_t::ClearKey() {
  Teil_Nr = Merkmal_nr = Gruppe_nr = k_r_key = 0;
  KeyNode = nullptr;
  KeyGeneration = 0;
}

}  // namespace lorvik
