// One million KFeldOperation gets of characteristic fields of each kind beside the part field of
// the same kind in the same run; prints the time per call and the ratio per kind.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/per_call_timer.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "numerics/stat_records.h"

namespace {

using namespace lorvik;

using bench::g_sink;
using bench::kCalls;
using bench::NanosPerCall;

}  // namespace

int main() {
  InstallKFieldServices();
  auto teil = std::make_unique<teil_rec_t>();
  std::string text = "4711-0815-A";
  GetSetFixedText(text, teil->TeilnummerStr_1001, 1);
  teil->BeschrDaten.Hersteller_1023 = 123456;
  teil->teil_murend_rec.SingleTotalAmount = 1234.5678;

  auto merkmal = std::make_unique<merkmal_rec_t>();
  auto fix = std::make_unique<mfa_fix_rec_t>();
  auto nom = std::make_unique<mfa_rec_t>();
  InitMerkmalRec(merkmal.get());
  InitMfaFixRec(fix.get());
  InitMfaRec(nom.get());
  text = "D-12.5 bore";
  GetSetFixedText(text, merkmal->BeschrDaten.merkmnrein, 1);
  fix->merkm_klasse = 3;
  nom->ugw = 12.4875;
  nom->ugwb = 1;
  nom->nkstb = true;
  nom->nkst = 3;

  global_rec_t global;
  global.CS_formatLock = std::make_unique<std::recursive_mutex>();
  KeyInfo_t info;
  KFeldArgs a;
  a.teil = teil.get();
  a.merkmal = merkmal.get();
  a.mfa_fix = fix.get();
  a.mfa = nom.get();
  a.global = &global;
  a.KeyInfo = &info;
  a.Flags = kKFValue | kKFStorageFormat;
  auto get = [&](int32_t k) {
    return [&, k] {
      a.KFeldNr = k;
      info.FieldValue.clear();
      KFeldOperation(a);
      g_sink = g_sink + info.FieldValue.size();
    };
  };
  struct Row {
    const char* kind;
    double part, characteristic;
  };
  const Row rows[] = {
      {"text K1001 / K2001", NanosPerCall(get(1001)), NanosPerCall(get(2001))},
      {"number K1023 / K2005", NanosPerCall(get(1023)), NanosPerCall(get(2005))},
      {"double K1413 / K2110", NanosPerCall(get(1413)), NanosPerCall(get(2110))},
  };
  std::printf("%-24s %12s %16s %8s\n", "kind (1,000,000 gets)", "part ns", "characteristic ns", "ratio");
  for (const Row& r : rows)
    std::printf("%-24s %12.1f %16.1f %8.2f\n", r.kind, r.part, r.characteristic, r.characteristic / r.part);
  return 0;
}
