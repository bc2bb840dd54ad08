// One million KFeldOperation gets of part fields of each kind, beside the core helpers converting
// the same values directly; prints the time per call, the ratio per kind and its goal. The core
// number and date helpers stand beside the standard library's own conversions of the same value
// (std::to_chars at 15 digits; the std::chrono split of the date written by strftime, as chrono's
// own formatting is not in this compiler's library). Then the chart and report fields beside the
// part fields of their kind, and the chart-type text beside formatting its items one by one.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "bench/per_call_timer.h"
#include "core/format.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "numerics/stat_records.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "platform/os/codepage.h"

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
  // the same date split by std::chrono and written by strftime into a new string, as chrono's
  // std::format gives one
  auto chrono_date = [&](double value) {
    using namespace std::chrono;
    const auto ms = milliseconds(std::llround(value * 86400000.0)) - days(25569);
    const sys_time<milliseconds> tp{ms};
    const auto day = floor<days>(tp);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> hms{tp - day};
    std::tm tm{};
    tm.tm_year = static_cast<int>(ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    tm.tm_hour = static_cast<int>(hms.hours().count());
    tm.tm_min = static_cast<int>(hms.minutes().count());
    tm.tm_sec = static_cast<int>(hms.seconds().count());
    char buf[32];
    out = std::string(buf, std::strftime(buf, sizeof buf, "%d.%m.%Y/%H:%M:%S", &tm));
  };
  struct Row {
    const char* kind;
    bench::Alternated ns;  // operation, direct
    double goal;
    const char* against;
  };
  const Row rows[] = {
      {"text K1001", MedianPerCall(get(1001), [&] {
         out = os::Utf16ToUtf8(units);
         g_sink = g_sink + out.size();
       }),
       0, "UTF-16 to UTF-8"},
      {"integer K1023", MedianPerCall(get(1023), [&] {
         out = std::to_string(teil->BeschrDaten.Hersteller_1023);
         g_sink = g_sink + out.size();
       }),
       0, "std::to_string"},
      {"double K1413", MedianPerCall(get(1413), [&] {
         out = FloatToStr(amount, fs);
         g_sink = g_sink + out.size();
       }),
       1.5, "core FloatToStr"},
      {"date K3057", MedianPerCall(get(3057), [&] {
         out = FormatDateTime("dd.mm.yyyy/hh:nn:ss", 45000.5, fs);
         g_sink = g_sink + out.size();
       }),
       1.5, "core FormatDateTime"},
      {"core FloatToStr", MedianPerCall(
                              [&] {
                                out = FloatToStr(amount, fs);
                                g_sink = g_sink + out.size();
                              },
                              [&] {
                                char buf[32];
                                out.assign(buf, std::to_chars(buf, buf + sizeof buf, amount,
                                                              std::chars_format::general, 15).ptr);
                                g_sink = g_sink + out.size();
                              }),
       1.5, "std::to_chars, 15 digits"},
      {"core FormatDateTime", MedianPerCall(
                                  [&] {
                                    out = FormatDateTime("dd.mm.yyyy/hh:nn:ss", 45000.5, fs);
                                    g_sink = g_sink + out.size();
                                  },
                                  [&] {
                                    chrono_date(45000.5);
                                    g_sink = g_sink + out.size();
                                  }),
       2.0, "std::chrono + strftime"},
  };
  std::printf("%-22s %14s %14s %8s %6s  %s\n", "kind (1,000,000 gets)", "operation ns", "direct ns", "ratio", "goal",
              "direct");
  for (const Row& r : rows) {
    char goal[16] = "-";
    if (r.goal > 0) std::snprintf(goal, sizeof goal, "%.1f", r.goal);
    std::printf("%-22s %14.1f %14.1f %8.2f %6s  %s\n", r.kind, r.ns.ours, r.ns.reference, r.ns.ratio, goal,
                r.against);
  }
  // the same texts on both sides, or the comparison means nothing
  KFeldDateTimeToText(0, 2, &global, 45000.5, nullptr, "", out);
  const std::string kfeld_date = out;
  chrono_date(45000.5);
  if (out != kfeld_date || out != FormatDateTime("dd.mm.yyyy/hh:nn:ss", 45000.5, fs)) {
    std::fprintf(stderr, "date texts differ: %s / %s\n", kfeld_date.c_str(), out.c_str());
    return 1;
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
  const RangeRow range_rows[] = {
      {"chart double K8012", MedianPerCall(get(8012), get(1413)), "part double K1413"},
      {"report text K3001", MedianPerCall(get(3001), get(1001)), "part text K1001"},
      {"chart type K8010", MedianPerCall(get(8010), chart_items), "its 27 items formatted"},
  };
  std::printf("\n%-22s %14s %14s %8s  %s\n", "kind (1,000,000 gets)", "operation ns", "reference ns", "ratio",
              "reference");
  for (const RangeRow& r : range_rows)
    std::printf("%-22s %14.1f %14.1f %8.2f  %s\n", r.kind, r.t.ours, r.t.reference, r.t.ratio, r.against);
  return 0;
}
