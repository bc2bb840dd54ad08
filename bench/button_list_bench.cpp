// Reading a button-layout text of 100 elements that carry all four groups and writing it back,
// beside a bare pass over the same text that splits it at its separators and parses each
// number with std::from_chars, the two in alternating batches. Prints the median times and the
// median of the batches' ratios.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "graphics/button_list.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kElements = 100;
constexpr int kRounds = 100;
constexpr int kBatches = 30;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string LayoutText() {
  lorvik::TButtonList b;
  for (int i = 0; i < kElements; ++i) {
    lorvik::TastaturStrg_rec_t e;
    lorvik::InitTastaturStrgRec(e);
    e.Art = 16;
    e.Spalte = i / 10 + 1;
    e.Zeile = i % 10 + 1;
    e.Width = 80;
    e.Height = 24;
    e.FunktionsNr = 14000 + i;
    lorvik::rueckgabe_rec_t& f = e.fkt_rueckgabe_rec;
    f.FktGruppe = 5;
    f.FktNummer = 1100 + i;
    f.FktSubNummer = i % 3;
    f.FktZusNummer = 7;
    f.ResourceKey = 300 + i;
    f.ResourceFile = "buttons.res";
    e.text_rueckgabe_rec.TextGroup = 2;
    e.text_rueckgabe_rec.TextKey = 1700 + i;
    e.grafik_rueckgabe_rec.Art = 3;
    e.grafik_rueckgabe_rec.Graphik_Nr = 40 + i;
    e.grafik_rueckgabe_rec.G_Ausgabe_Art = 4294967296LL + i;
    b.CreateElement(e.Spalte, e.Zeile, &e);
  }
  return b.Buttons2String(false) + "{2,3,4}{99,1.0}";
}

// The reference: every number between separators parsed once.
long long BarePass(const std::string& text) {
  long long sum = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* start = p;
    while (p < end && *p != ',' && *p != '{' && *p != '}' && *p != '(' && *p != ')') ++p;
    long long v = 0;
    if (p > start && std::from_chars(start, p, v).ec == std::errc()) sum += v;
    ++p;
  }
  return sum;
}

}  // namespace

int main() {
  const std::string text = LayoutText();
  size_t sink = 0;
  lorvik::TButtonList layout;

  // The machine is shared: both are timed in alternating batches; the median of the batches'
  // ratios counts.
  long long sum = 0;
  std::vector<double> readings;
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      kBatches,
      [&] {
        auto t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
          std::string in = text;
          layout.String2Buttons(in);
          sink += layout.Buttons2String(false).size();
        }
        const double ours = Seconds(t0);
        t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
          std::string in = text;
          layout.String2Buttons(in);
          sink += in.size();
        }
        readings.push_back(Seconds(t0));
        return ours;
      },
      [&] {
        const auto t0 = Clock::now();
        for (int r = 0; r < kRounds; ++r) sum += BarePass(text);
        return Seconds(t0);
      });
  const double ours = t.ours, bare = t.reference, reading = lorvik::bench::Median(readings);
  if (layout.AnzahlButtons() != kElements) {
    std::fprintf(stderr, "read %d elements, expected %d\n", layout.AnzahlButtons(), kElements);
    return 1;
  }

  std::printf("layout text of %d elements, %zu characters (checksums %zu, %lld)\n", kElements, text.size(),
              sink, sum);
  std::printf("read and write back: %.1f us (reading alone %.1f us); bare split and from_chars: %.1f us; "
              "ratio %.2f (median of %d alternating batches; goal: within 3)\n",
              ours / kRounds * 1e6, reading / kRounds * 1e6, bare / kRounds * 1e6, t.ratio, t.rounds);
  return 0;
}
