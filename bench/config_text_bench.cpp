// Configuration texts: parses and builds of a full MEKONFIG text (162 items, the home
// location filled, a tail) and of a full TEKONFIG text (278 items, the item texts and input
// masks filled, a tail), each beside splitting the same text at "/" with std::string_view and
// std::from_chars and joining as many numbers with std::to_chars, the two sides in alternating
// rounds; prints the median times and the median ratio per direction.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/alternate.h"
#include "datamodel/mekonfig.h"
#include "datamodel/tekonfig.h"
#include "graphics/font_info.h"

namespace {

using namespace lorvik;

constexpr int kRounds = 20000;  // texts a timing
constexpr int kTimings = 10;    // alternating timings of each side
volatile size_t g_sink = 0;

template <class Fn>
double Seconds(Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the text's parse and build against the reference, in alternating rounds, and prints the
// median ratios.
template <class Parse, class Build>
void Measure(const char* name, const std::string& text, size_t items, Parse parse, Build build) {
  const auto ours_parse = [&] {
    return Seconds([&] {
      for (int i = 0; i < kRounds; ++i) g_sink = g_sink + parse(text);
    });
  };
  std::string built;
  const auto ours_build = [&] {
    return Seconds([&] {
      for (int i = 0; i < kRounds; ++i) {
        build(built);
        g_sink = g_sink + built.size();
      }
    });
  };

  // The reference: the same tokens cut and read as plain integers, and joined again.
  std::vector<int32_t> numbers(items + 64);
  const auto ref_parse = [&] {
    return Seconds([&] {
      for (int i = 0; i < kRounds; ++i) {
        std::string_view rest = text;
        size_t n = 0;
        while (!rest.empty() && n < numbers.size()) {
          const size_t slash = rest.find('/');
          const std::string_view token = rest.substr(0, slash);
          int32_t v = 0;
          std::from_chars(token.data(), token.data() + token.size(), v);
          numbers[n++] = v;
          rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        g_sink = g_sink + n;
      }
    });
  };
  const auto ref_build = [&] {
    return Seconds([&] {
      std::string out;
      for (int i = 0; i < kRounds; ++i) {
        out.clear();
        char buf[16];
        for (size_t n = 0; n < items; ++n) {
          if (n) out += '/';
          auto [end, ec] = std::to_chars(buf, buf + sizeof buf, numbers[n]);
          (void)ec;
          out.append(buf, end);
        }
        g_sink = g_sink + out.size();
      }
    });
  };
  ref_parse();  // the numbers the build reference joins
  const bench::Alternated p = bench::AlternateRounds(kTimings, ours_parse, ref_parse);
  const bench::Alternated b = bench::AlternateRounds(kTimings, ours_build, ref_build);

  std::printf("%s text: %zu characters, %d texts a round\n", name, text.size(), kRounds);
  std::printf("  parse: %.3f us per text, reference %.3f us; ", p.ours / kRounds * 1e6, p.reference / kRounds * 1e6);
  bench::PrintRatio("ratio ", p);
  std::printf("  build: %.3f us per text, reference %.3f us; ", b.ours / kRounds * 1e6, b.reference / kRounds * 1e6);
  bench::PrintRatio("ratio ", b);
}

void MeKonfig() {
  auto rec = std::make_unique<merkmal_rec_t>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof(merkmal_rec_t));
  ParseMeKonfig("", rec.get(), 0);
  auto& e = rec->Konfig.Eingabekonfig_rec;
  StrToCharArray("Werk 2, Halle 5, Regal 17 - Messraum", e.CalibPMAuswahlFilter.HomeLocation, 39);
  e.Zusatzdaten.ZusatzdatenEinzeln.K0054.Width = 120;
  e.PruefPlan.PrueffreqEnd = 72000;
  StrToCharArray("163/164/165", rec->Konfig.CompatStr_K2998, 254);
  std::string text;
  BuildMeKonfig(text, rec.get(), 0, 0, nullptr);
  auto target = std::make_unique<merkmal_rec_t>();
  Measure(
      "MEKONFIG", text, kMeKonfigItems,
      [&](const std::string& t) {
        ParseMeKonfig(t, target.get(), 0);
        return static_cast<size_t>(target->Konfig.qrktime);
      },
      [&](std::string& out) { BuildMeKonfig(out, rec.get(), 0, 0, nullptr); });
}

void TeKonfig() {
  auto rec = std::make_unique<teil_rec_t>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof(teil_rec_t));
  StringToTeKonfig("0", rec.get(), 0);
  auto& e = rec->Konfig.Eingabekonfig_rec;
  auto& z = e.Zusatzdaten.ZusatzdatenEinzeln;
  SetFixedText(e.MessungsAbschluss.AttrString, "Attribut i.O., Nacharbeit, Ausschuss");
  SetFixedText(e.MessungsAbschluss.OrdNomString, "Nominal A, Nominal B");
  SetFixedText(e.MessungsAbschluss.ScriptNachMessungIOFile, "C:\\Skripte\\messung_io.cmd");
  SetFixedText(e.MessungsAbschluss.ScriptNachMessungNIOFile, "C:\\Skripte\\messung_nio.cmd");
  for (auto* s : {&z.Charge, &z.Auftrag, &z.Text, &z.K0014, &z.K0016, &z.K0017, &z.K0054, &z.K0055})
    SetFixedText(s->EingabeMaske, "AA-9999-99");
  z.K0054.Width = 120;
  e.PruefPlan.PrueffreqEnd = 72000;
  rec->Konfig.AktivesMerkmal = 1234;
  StrToCharArray("279/280/281", rec->Konfig.CompatStr_K1998, 254);
  std::string text;
  TeKonfigToString(text, rec.get(), 0, 0, nullptr);
  auto target = std::make_unique<teil_rec_t>();
  Measure(
      "TEKONFIG", text, kTeKonfigItems,
      [&](const std::string& t) {
        StringToTeKonfig(t, target.get(), 0);
        return static_cast<size_t>(target->Konfig.AktivesMerkmal);
      },
      [&](std::string& out) { TeKonfigToString(out, rec.get(), 0, 0, nullptr); });
}

}  // namespace

int main() {
  MeKonfig();
  TeKonfig();
  return 0;
}
