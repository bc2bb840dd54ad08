// One million KFeldOperation gets of part fields of each kind, beside the core helpers converting
// the same values directly; prints the time per call and the ratio per kind. The part range has no
// date-typed field: the date row is the K-field date conversion of the storage form beside the
// core date formatter.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/format.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "platform/os/codepage.h"

namespace {

using namespace lorvik;

constexpr int kCalls = 1000000;
volatile size_t g_sink = 0;  // keeps the results alive

template <class Fn>
double NanosPerCall(Fn fn) {
  for (int i = 0; i < kCalls / 10; ++i) fn();  // warm-up
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) fn();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
}

}  // namespace

int main() {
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
  struct Row {
    const char* kind;
    double op, direct;
  };
  const Row rows[] = {
      {"text K1001", NanosPerCall(get(1001)), NanosPerCall([&] {
         out = os::Utf16ToUtf8(units);
         g_sink = g_sink + out.size();
       })},
      {"integer K1023", NanosPerCall(get(1023)), NanosPerCall([&] {
         out = std::to_string(teil->BeschrDaten.Hersteller_1023);
         g_sink = g_sink + out.size();
       })},
      {"double K1413", NanosPerCall(get(1413)), NanosPerCall([&] {
         out = FloatToStr(teil->teil_murend_rec.SingleTotalAmount, fs);
         g_sink = g_sink + out.size();
       })},
      {"date (storage form)", NanosPerCall([&] {
         KFeldDateTimeToText(0, 2, &global, 45000.5, nullptr, "", out);
         g_sink = g_sink + out.size();
       }),
       NanosPerCall([&] {
         out = FormatDateTime("dd.mm.yyyy/hh:nn:ss", 45000.5, fs);
         g_sink = g_sink + out.size();
       })},
  };
  std::printf("%-22s %14s %14s %8s\n", "kind (1,000,000 gets)", "operation ns", "direct ns", "ratio");
  for (const Row& r : rows) std::printf("%-22s %14.1f %14.1f %8.2f\n", r.kind, r.op, r.direct, r.op / r.direct);
  return 0;
}
