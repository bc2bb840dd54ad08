// Routing of the K-field operation.
#include "kfields/kfeld_operation.h"

#include <array>
#include <atomic>
#include <exception>

#include "core/bits.h"
#include "core/exception_log.h"
#include "core/start_count.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "kfields/char_fields.h"
#include "kfields/chart_fields.h"
#include "kfields/column_map.h"
#include "kfields/group_fields.h"
#include "kfields/system_fields.h"
#include "kfields/kfeld_list.h"
#include "kfields/part_fields.h"
#include "kfields/report_fields.h"
#include "text/field_translation.h"

namespace lorvik {
namespace {

// Constant-initialised: no start-up order to mind.
std::array<KFeldRangeHandler, 7> g_handlers{KFeld1000Operation, nullptr, KFeld3000Operation, KFeld5000Operation,
                                                    KFeld8000Operation};
// Counts registrations, removals included, so that a caller holding an earlier number can tell
// that the table has changed since.
std::atomic<uint64_t> g_generation{0};

// The counter is created on first use, so it exists whichever of start and shutdown is called
// first.
TStartCount& KFieldStarts() {
  static TStartCount starts;
  return starts;
}

// The range's enum value is the index into the table. An empty slot answers kKFUnknown, just like
// a K-number outside all ranges.
int32_t CallRange(KFeldRange range, KFeldArgs& a, uint64_t flags, uint8_t mode) {
  const KFeldRangeHandler h = g_handlers[static_cast<size_t>(range)];
  return h != nullptr ? h(a, flags, mode) : kKFUnknown;
}

// Picks the range by K-number and clears the value flags when the records needed for a value are
// absent; the handler is still called for whatever else was asked. The flags are a reference
// because the later translation step must see the cleared bits. Numbers in the gaps, such as 5100,
// are unknown.
int32_t Route(KFeldArgs& a, uint64_t& flags, uint8_t mode) {
  const int32_t k = a.KFeldNr;
  if (k >= 1000 && k <= 1999) {
    if (a.teil == nullptr) flags &= ~kKFValueFlags;
    return CallRange(KFeldRange::K1000, a, flags, mode);
  }
  if (k >= 2000 && k <= 2999) {
    MaskKFeld2000Flags(flags, k, a.KFeldSubkey, a.merkmal, a.mfa, a.mfa_fix);
    return CallRange(KFeldRange::K2000, a, flags, mode);
  }
  if (k >= 3000 && k <= 3999) {
    if (a.teil == nullptr) flags &= ~kKFValueFlags;
    return CallRange(KFeldRange::K3000, a, flags, mode);
  }
  if (k >= 5000 && k <= 5099) {
    if (a.gruppen == nullptr) flags &= ~kKFValueFlags;
    return CallRange(KFeldRange::K5000, a, flags, mode);
  }
  if (k >= 8000 && k <= 8999) {
    if (a.merkmal == nullptr || a.mfa == nullptr || a.mfa_fix == nullptr) flags &= ~kKFValueFlags;
    return CallRange(KFeldRange::K8000, a, flags, mode);
  }
  if (k >= 9000 && k <= 9999) return CallRange(KFeldRange::K9000, a, flags, mode);
  if (k >= 10000 && k <= 10999) {
    // This range refuses the call without its records instead of clearing flags.
    if (a.merkmal == nullptr || a.mfa == nullptr) return kKFMissing;
    return CallRange(KFeldRange::K10000, a, flags, mode);
  }
  return kKFUnknown;
}

}  // namespace

void RegisterKFeldRange(KFeldRange range, KFeldRangeHandler handler) {
  g_handlers[static_cast<size_t>(range)] = handler;
  // Raised after the table entry is written; the release order pairs with the acquire in
  // KFeldRangeGeneration.
  g_generation.fetch_add(1, std::memory_order_release);
}

uint64_t KFeldRangeGeneration() { return g_generation.load(std::memory_order_acquire); }

uint8_t KFeldFormatMode(uint64_t Flags) {
  // Tested first, so the storage format wins when both are requested.
  if (HasAllBits64(Flags, kKFStorageFormat)) return 2;
  if (HasAllBits64(Flags, kKFUserLanguage)) return 1;
  return 0;
}

void MaskKFeld2000Flags(uint64_t& Flags, int32_t KFeldNr, int32_t, const merkmal_rec_t* merkmal,
                        const mfa_rec_t* mfa, const mfa_fix_rec_t* mfa_fix) {
  // These three need no mfa records: 2001 with just merkmal keeps its value flags, while 2003
  // would lose them.
  const bool merkmal_only = KFeldNr == 2001 || KFeldNr == 2002 || KFeldNr == 2092;
  const bool missing = merkmal_only ? merkmal == nullptr : merkmal == nullptr || mfa == nullptr || mfa_fix == nullptr;
  if (missing) Flags &= ~kKFValueFlags;
}

int32_t KFeldOperation(KFeldArgs& a) {
  const uint8_t mode = KFeldFormatMode(a.Flags);
  // Routing clears bits in this copy, leaving the caller's Flags as they were. The mode is taken
  // from the unmasked flags.
  uint64_t flags = a.Flags;
  int32_t result;
  try {
    result = Route(a, flags, mode);
  } catch (const std::exception&) {
    NotifyHandledException();
    result = kKFMissing;  // an operation never lets an exception out
  }
  // Runs whatever the result was, even after a handled exception, but goes by the flags as left by
  // the routing.
  if (a.KeyInfo != nullptr && a.sys_B != nullptr && a.sys_B->TranslateableFieldList &&
      HasAllBits64(flags, kKFTranslate)) {
    try {
      TranslateFieldValue(a.sys_B, a.DB_text, a.teil != nullptr, a.teil != nullptr ? a.teil->teil_sprache_1250 : 0,
                          a.KFeldNr, a.KFeldSubkey, flags, &a.KeyInfo->FieldValue,
                          [](const TKFeldList& list, int32_t k, int32_t s) { return list.IsInList(k, s); });
    } catch (const std::exception&) {
      NotifyHandledException();
      // the translation never fails the operation
    }
  }
  return result;
}

void StartKFieldServices() {
  if (!KFieldStarts().Enter()) return;
  GetKFieldServices().KFeldOperation = &KFeldOperation;
  InstallColumnMap();
  RegisterSystemFields();
  RegisterCharFields();
}

void ShutdownKFieldServices() {
  if (!KFieldStarts().Leave()) return;
  // Empties the three slots that are null at initialisation. The other four handlers stay, as they
  // come from the table's initialiser.
  for (KFeldRange r : {KFeldRange::K10000, KFeldRange::K9000, KFeldRange::K2000}) RegisterKFeldRange(r, nullptr);
  GetKFieldServices() = KFieldServices{};
}

}  // namespace lorvik
