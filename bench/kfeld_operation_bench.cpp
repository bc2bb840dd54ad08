// One million KFeldOperation gets of part fields of each kind, beside the standard library writing
// the same value's text (std::codecvt, std::to_string, std::to_chars at 15 digits, the std::chrono
// split of a date written by strftime); prints the time per call, the median ratio and the worst
// round per kind. Extra rows set the project's own paths side by side: the operation beside the
// core helpers (where the goals stand), the core helpers beside the standard library, the chart
// and report fields beside the part fields of their kind, the chart-type text beside formatting
// its items one by one.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/per_call_timer.h"
#include "bench/std_texts.h"
#include "core/format.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "numerics/stat_records.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"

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
  global_rec_t global;
  global.CS_formatLock = std::make_unique<std::recursive_mutex>();

  KeyInfo_t info;
  KFeldArgs a;
  a.teil = teil.get();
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
  const std::u16string units(teil->TeilnummerStr_1001, text.size());
  const FormatSettings& fs = ProcessFormatSettings();
  std::string out;
  teil->empb_rec.K3057 = 45000.5;  // a report date of the part record
  const double amount = teil->teil_murend_rec.SingleTotalAmount;
  auto text_of = [&](auto fn) {
    return [&, fn] {
      out = fn();
      g_sink = g_sink + out.size();
    };
  };
  auto std_text = text_of([&] { return bench::StdUtf8(units); });
  auto std_integer = text_of([&] { return std::to_string(teil->BeschrDaten.Hersteller_1023); });
  auto std_double = text_of([&] { return bench::StdDouble(amount); });
  auto std_date = text_of([&] { return bench::StdDate(teil->empb_rec.K3057); });
  auto core_double = text_of([&] { return FloatToStr(amount, fs); });
  auto core_date = text_of([&] { return FormatDateTime("dd.mm.yyyy/hh:nn:ss", teil->empb_rec.K3057, fs); });
  // the same texts from the operation, the standard library and the core helpers, or the
  // comparison means nothing
  {
    const auto field = [&](int32_t k) {
      a.KFeldNr = k;
      info.FieldValue.clear();
      KFeldOperation(a);
      return info.FieldValue;
    };
    const std::string got[] = {field(1001), field(1023), field(1413), field(3057)};
    const std::string want[] = {bench::StdUtf8(units), std::to_string(teil->BeschrDaten.Hersteller_1023),
                                bench::StdDouble(amount), bench::StdDate(teil->empb_rec.K3057)};
    for (int i = 0; i < 4; ++i)
      if (got[i] != want[i]) {
        std::fprintf(stderr, "texts differ: operation %s, standard library %s\n", got[i].c_str(), want[i].c_str());
        return 1;
      }
    if (got[2] != FloatToStr(amount, fs) || got[3] != FormatDateTime("dd.mm.yyyy/hh:nn:ss", 45000.5, fs)) {
      std::fprintf(stderr, "the core helpers' texts differ: %s / %s\n", got[2].c_str(), got[3].c_str());
      return 1;
    }
  }
  struct Row {
    const char* kind;
    bench::Alternated ns;  // operation, reference
    double goal;
    const char* against;
  };
  std::printf("both sides: the text of one part field's value in a string of its own; operation "
              "KFeldOperation, reference the standard library\n");
  const Row rows[] = {
      {"text K1001", MedianPerCall(get(1001), std_text), 0, "std::codecvt UTF-16 to UTF-8"},
      {"integer K1023", MedianPerCall(get(1023), std_integer), 0, "std::to_string"},
      {"double K1413", MedianPerCall(get(1413), std_double), 0, "std::to_chars, 15 digits"},
      {"date K3057", MedianPerCall(get(3057), std_date), 0, "std::chrono + strftime"},
      // extra rows, the project's paths against each other: the goals stand on the core helpers
      {"extra: double K1413", MedianPerCall(get(1413), core_double), 1.5, "core FloatToStr"},
      {"extra: date K3057", MedianPerCall(get(3057), core_date), 1.5, "core FormatDateTime"},
      {"extra: core FloatToStr", MedianPerCall(core_double, std_double), 1.5, "std::to_chars, 15 digits"},
      {"extra: core FormatDateTime", MedianPerCall(core_date, std_date), 2.0, "std::chrono + strftime"},
  };
  std::printf("%-26s %14s %14s %8s %6s %6s  %s\n", "kind (1,000,000 gets)", "ours ns", "reference ns", "ratio",
              "worst", "goal", "reference");
  for (const Row& r : rows) {
    char goal[16] = "-";
    if (r.goal > 0) std::snprintf(goal, sizeof goal, "%.1f", r.goal);
    std::printf("%-26s %14.1f %14.1f %8.2f %6.2f %6s  %s\n", r.kind, r.ns.ours, r.ns.reference, r.ns.ratio,
                r.ns.highest, goal, r.against);
  }

  // ---- report and chart fields beside the part fields of their kind ----
  auto merkmal = std::make_unique<merkmal_rec_t>();
  auto mfa_fix = std::make_unique<mfa_fix_rec_t>();
  auto mfa = std::make_unique<mfa_rec_t>();
  GetSetFixedText(text, teil->empb_rec.K3001, 1);
  mfa_fix->ueg_f = 1234.5678;
  mfa_fix->uegb_f = 1;
  mfa_fix_rec_t& f = *mfa_fix;
  f.lagekarte_art_f = 10;
  f.streuungsschaetzung_f = 1;
  f.mue_un_f = 0.25;
  f.mue_ob_f = 1.75;
  f.p_f = 0.5;
  f.mittelwertschaetzung_f = 2;
  f.out_of_control_stufe = 1;
  f.l_run_anz_soll_f = f.l_trend_anz_soll_f = 7;
  f.l_mt_anz_soll_f = 25;
  f.l_mt_zul_un_f = 0.42;
  f.l_mt_zul_ob_f = 0.9;
  f.l_eg_verletzung_b_f = true;
  f.sigma_soll_l_f = 1.5;
  a.merkmal = merkmal.get();
  a.mfa_fix = mfa_fix.get();
  a.mfa = mfa.get();
  // the chart-type text's items formatted one by one, joined by blanks
  auto chart_items = [&] {
    const KFeldValue items[] = {
        f.lagekarte_art_f, f.streuungsschaetzung_f, f.erw_grenzen_art_f, f.pearson_art_f, f.mue_un_f, f.mue_ob_f,
        f.p_f, f.ew_f, f.sa_qrk_gs_f, f.mittelwertschaetzung_f, f.out_of_control_stufe, f.l_run_anz_soll_f,
        f.l_trend_anz_soll_f, f.l_mt_anz_soll_f, uint8_t(f.l_toleranz_ueberschreitung_1_b_f), f.l_mt_zul_un_f,
        f.l_mt_zul_ob_f, uint8_t(f.l_eg_verletzung_b_f), uint8_t(f.l_WER_act_b_f), f.l_WER_1_f, f.l_WER_2_f,
        f.l_WER_3_f, f.l_WER_4_f, f.l_WER_5_f, f.l_WER_Z1_f, f.l_WER_Z2_f, f.sigma_soll_l_f};
    out.clear();
    std::string item;
    for (const KFeldValue& v : items) {
      VariantToKFeldText(v, 2, &global, nullptr, -1, "", item);
      out += item;
      out += ' ';
    }
    g_sink = g_sink + out.size();
  };
  struct RangeRow {
    const char* kind;
    bench::Alternated t;
    const char* against;
  };
  const std::u16string report_units(teil->empb_rec.K3001, text.size());
  a.KFeldNr = 8012;
  KFeldOperation(a);
  const std::string chart_double = info.FieldValue;
  a.KFeldNr = 3001;
  KFeldOperation(a);
  if (chart_double != bench::StdDouble(mfa_fix->ueg_f) || info.FieldValue != bench::StdUtf8(report_units)) {
    std::fprintf(stderr, "texts differ: %s / %s\n", chart_double.c_str(), info.FieldValue.c_str());
    return 1;
  }
  const RangeRow range_rows[] = {
      {"chart double K8012", MedianPerCall(get(8012), text_of([&] { return bench::StdDouble(mfa_fix->ueg_f); })),
       "std::to_chars, 15 digits"},
      {"report text K3001", MedianPerCall(get(3001), text_of([&] { return bench::StdUtf8(report_units); })),
       "std::codecvt UTF-16 to UTF-8"},
      // extra rows, the project's paths against each other
      {"extra: chart K8012", MedianPerCall(get(8012), get(1413)), "part double K1413"},
      {"extra: report K3001", MedianPerCall(get(3001), get(1001)), "part text K1001"},
      {"extra: chart type K8010", MedianPerCall(get(8010), chart_items), "its 27 items by VariantToKFeldText"},
  };
  std::printf("\n%-26s %14s %14s %8s %6s  %s\n", "kind (1,000,000 gets)", "ours ns", "reference ns", "ratio",
              "worst", "reference");
  for (const RangeRow& r : range_rows)
    std::printf("%-26s %14.1f %14.1f %8.2f %6.2f  %s\n", r.kind, r.t.ours, r.t.reference, r.t.ratio, r.t.highest,
                r.against);
  return 0;
}
