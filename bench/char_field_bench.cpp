// One million KFeldOperation gets of characteristic fields of each kind, beside the standard
// library writing the same value's text (std::codecvt, std::to_string, std::to_chars, the
// std::chrono split of a date written by strftime); prints the time per call, the median ratio
// and the worst round per kind. Extra rows set the project's own paths side by side: each
// characteristic field beside the part field of its kind, and the plain double and date beside
// the core helpers writing the same text, with the goal of each ratio.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/per_call_timer.h"
#include "bench/std_texts.h"
#include "core/format.h"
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
using bench::MedianPerCall;

}  // namespace

int main() {
  StartKFieldServices();
  auto teil = std::make_unique<teil_rec_t>();
  std::string text = "4711-0815-A";
  GetSetFixedText(text, teil->TeilnummerStr_1001, 1);
  teil->BeschrDaten.Hersteller_1023 = 123456;
  teil->teil_murend_rec.SingleTotalAmount = 1234.5678;
  teil->empb_rec.K3057 = 45000.5;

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
  merkmal->Konfig.Eingabekonfig_rec.WerteEingabe.BezugsWert = 1234.5678;  // K2071
  merkmal->Gage.GageSetting.calib_Date = 45000.5;                         // K2076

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
  const auto field = [&](int32_t k) {
    a.KFeldNr = k;
    info.FieldValue.clear();
    KFeldOperation(a);
    return info.FieldValue;
  };
  auto text_of = [&](auto fn) {
    return [fn] { g_sink = g_sink + fn().size(); };
  };
  const std::u16string name_units(merkmal->BeschrDaten.merkmnrein, std::char_traits<char16_t>::length(
                                                                        merkmal->BeschrDaten.merkmnrein));
  struct Row {
    const char* kind;
    int32_t k;
    std::function<std::string()> reference;
    const char* against;
  };
  const Row rows[] = {
      {"text K2001", 2001, [&] { return bench::StdUtf8(name_units); }, "std::codecvt UTF-16 to UTF-8"},
      {"number K2005", 2005, [&] { return std::to_string(fix->merkm_klasse); }, "std::to_string"},
      // the storage format writes a limit with the characteristic's decimals and two more
      {"double K2110", 2110, [&] { return bench::StdFixed(nom->ugw, nom->nkst + 2); }, "std::to_chars, fixed"},
      {"double K2071", 2071,
       [&] { return bench::StdDouble(merkmal->Konfig.Eingabekonfig_rec.WerteEingabe.BezugsWert); },
       "std::to_chars, 15 digits"},
      {"date K2076", 2076, [&] { return bench::StdDate(merkmal->Gage.GageSetting.calib_Date); },
       "std::chrono + strftime"},
  };
  // the same texts on both sides, or the comparison means nothing
  for (const Row& r : rows)
    if (field(r.k) != r.reference()) {
      std::fprintf(stderr, "%s: the operation gives %s, the standard library %s\n", r.kind, field(r.k).c_str(),
                   r.reference().c_str());
      return 1;
    }
  std::printf("both sides: the text of one characteristic field's value in a string of its own; ours "
              "KFeldOperation, reference the standard library\n");
  std::printf("%-24s %16s %14s %8s %6s  %s\n", "kind (1,000,000 gets)", "characteristic ns", "reference ns",
              "ratio", "worst", "reference");
  for (const Row& r : rows) {
    const bench::Alternated t = MedianPerCall(get(r.k), text_of(r.reference));
    std::printf("%-24s %16.1f %14.1f %8.2f %6.2f  %s\n", r.kind, t.ours, t.reference, t.ratio, t.highest, r.against);
  }

  // ---- extra rows, the project's paths against each other ----
  struct Pair {
    const char* kind;
    bench::Alternated t;  // the characteristic against the part
  };
  const Pair pairs[] = {
      {"text K1001 / K2001", MedianPerCall(get(2001), get(1001))},
      {"number K1023 / K2005", MedianPerCall(get(2005), get(1023))},
      {"double K1413 / K2110", MedianPerCall(get(2110), get(1413))},
      {"double K1413 / K2071", MedianPerCall(get(2071), get(1413))},
      {"date K3057 / K2076", MedianPerCall(get(2076), get(3057))},
  };
  std::printf("\nextra rows, the characteristic field beside the part field of its kind:\n%-24s %12s %16s %8s\n",
              "kind (1,000,000 gets)", "part ns", "characteristic ns", "ratio");
  for (const Pair& r : pairs)
    std::printf("%-24s %12.1f %16.1f %8.2f\n", r.kind, r.t.reference, r.t.ours, r.t.ratio);

  // ---- extra rows: the plain double and date beside the core helpers ----
  const FormatSettings& fs = ProcessFormatSettings();
  std::string out;
  struct Direct {
    const char* kind;
    bench::Alternated ns;  // get, direct
    const char* against;
  };
  const Direct direct[] = {
      {"double K2071", MedianPerCall(get(2071), [&] {
         out = FloatToStr(1234.5678, fs);
         g_sink = g_sink + out.size();
       }),
       "core FloatToStr"},
      {"date K2076", MedianPerCall(get(2076), [&] {
         out = FormatDateTime("dd.mm.yyyy/hh:nn:ss", 45000.5, fs);
         g_sink = g_sink + out.size();
       }),
       "core FormatDateTime"},
  };
  std::printf("\nextra rows, the plain double and date beside the core helpers:\n%-24s %12s %16s %8s %6s  %s\n",
              "kind (1,000,000 gets)", "get ns", "direct ns", "ratio", "goal", "direct");
  for (const Direct& r : direct)
    std::printf("%-24s %12.1f %16.1f %8.2f %6.1f  %s\n", r.kind, r.ns.ours, r.ns.reference, r.ns.ratio, 1.5,
                r.against);
  // the same texts on both sides, or the comparison means nothing
  a.KFeldNr = 2071;
  KFeldOperation(a);
  const std::string dbl = info.FieldValue;
  a.KFeldNr = 2076;
  KFeldOperation(a);
  if (dbl != FloatToStr(1234.5678, fs) || info.FieldValue != FormatDateTime("dd.mm.yyyy/hh:nn:ss", 45000.5, fs)) {
    std::fprintf(stderr, "texts differ: %s / %s\n", dbl.c_str(), info.FieldValue.c_str());
    return 1;
  }
  return 0;
}
