// The records one K-field operation reads, for the K-field tests: a part, a characteristic with
// its fixed and nominal data, a group, the global record with its format lock and a text module.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "numerics/stat_records.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik::kfield_testing {

struct KFieldRecords {
  KFieldRecords() {
    own_text.pDBTextModule = MakeOwned<TDBTextModule>();
    global.CS_formatLock = std::make_unique<std::recursive_mutex>();
  }
  // `text` points into the object.
  KFieldRecords(const KFieldRecords&) = delete;
  KFieldRecords& operator=(const KFieldRecords&) = delete;

  // The arguments of an operation on field k over all of the records, answering into `info`.
  KFeldArgs Args(int32_t k, uint64_t flags, KeyInfo_t* info) {
    KFeldArgs a;
    a.teil = teil.get();
    a.merkmal = merkmal.get();
    a.mfa_fix = fix.get();
    a.mfa = mfa.get();
    a.gruppen = gruppe.get();
    a.global = &global;
    a.DB_text = text;
    a.KFeldNr = k;
    a.Flags = flags;
    a.KeyInfo = info;
    return a;
  }

  DB_text_t own_text;
  DB_text_t* text = &own_text;  // a test may point it at the texts of a database
  global_rec_t global;
  std::unique_ptr<teil_rec_t> teil = std::make_unique<teil_rec_t>();
  std::unique_ptr<merkmal_rec_t> merkmal = std::make_unique<merkmal_rec_t>();
  std::unique_ptr<mfa_fix_rec_t> fix = std::make_unique<mfa_fix_rec_t>();
  std::unique_ptr<mfa_rec_t> mfa = std::make_unique<mfa_rec_t>();
  std::unique_ptr<gruppen_rec_t> gruppe = std::make_unique<gruppen_rec_t>();
};

}  // namespace lorvik::kfield_testing
