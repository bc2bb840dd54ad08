// The case-blind reverse lookup of the text cache (a text to its keys) at 200 to 20,000 texts
// with umlauts, beside a std::unordered_map of the same folded texts: the map's side folds the
// asked text (os::FoldCase) and finds it, the cache's side does its reverse lookup; both are
// asked the same texts in the same run. Asked apart: texts that are there, in other letter case
// ("GRÖẞE" for "Größe"), and texts that are not. The hits of each side are counted before the
// timing and printed, and a run whose sides miss a text there, find one not there or disagree
// on a key fails (exit 1); then the time per lookup at each size, the ratio to the map and the
// exponent of the growth (goal: at most 0.25, a look-up, not a scan; and at 20,000 texts hits
// at most 2 times the map).
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/per_call_timer.h"
#include "platform/os/text_case.h"
#include "text/text_cache.h"

namespace {

struct Word {
  const char* stored;
  const char* asked;  // the same word in capitals that fold back to it ("ẞ" for "ß")
};
constexpr Word kWords[] = {{"Größe", "GRÖẞE"},         {"Länge", "LÄNGE"},     {"Maß", "MAẞ"},
                           {"Übergabe", "ÜBERGABE"}, {"Prüfung", "PRÜFUNG"}, {"Öffnung", "ÖFFNUNG"},
                           {"Ärger", "ÄRGER"},       {"Straße", "STRAẞE"}};

std::string TextOf(int i, bool asked) {
  const Word& w = kWords[i % 8];
  return std::string(asked ? w.asked : w.stored) + " " + std::to_string(i) +
         (asked ? " ÄUẞERE FÜHRUNG" : " äußere Führung");
}

// The cache and the map of one size, and the texts asked for: present ones, and absent ones
// (numbers beyond the size).
struct Fixture {
  explicit Fixture(int size) : cache(49, "DEU") {
    std::vector<lorvik::TextRow> rows;
    for (int i = 0; i < size; ++i) {
      rows.push_back({1 + i / 5000, i % 5000, 0, TextOf(i, false), ""});
      map.emplace(lorvik::os::FoldCase(TextOf(i, false)), i);
    }
    cache.FillAllTexts(rows);
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i) {
      present.push_back(TextOf(static_cast<int>(rng() % static_cast<unsigned>(size)), true));
      absent.push_back(TextOf(size + static_cast<int>(rng() % static_cast<unsigned>(size)), true));
    }
  }
  // The key found (1 + key, 0 when not found).
  size_t FromCache(const std::string& text) const {
    int32_t g = 0, k = 0, s = 0, p = 0;
    return cache.FindTextKeys(text, g, k, s, p, false) ? static_cast<size_t>(k) + 1 : 0;
  }
  size_t FromMap(const std::string& text) const {
    auto it = map.find(lorvik::os::FoldCase(text));
    return it == map.end() ? 0 : static_cast<size_t>(it->second % 5000) + 1;
  }
  lorvik::TDBTextCache cache;
  std::unordered_map<std::string, int> map;
  std::vector<std::string> present, absent;
};

struct Series {
  const char* name;
  std::vector<double> cache_ns, map_ns, ratio;
};

double Exponent(const std::vector<int>& sizes, const std::vector<double>& ns) {
  // Slope of log(time) over log(size), least squares.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const double x = std::log(static_cast<double>(sizes[i])), y = std::log(ns[i]);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double k = static_cast<double>(sizes.size());
  return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

}  // namespace

int main() {
  const std::vector<int> sizes = {200, 2000, 20000};
  Series hits{"texts there", {}, {}, {}}, misses{"texts not there", {}, {}, {}};
  for (int size : sizes) {
    const Fixture f(size);
    for (Series* s : {&hits, &misses}) {
      const std::vector<std::string>& asked = s == &hits ? f.present : f.absent;
      size_t found_cache = 0, found_map = 0, agree = 0;
      for (const std::string& text : asked) {
        const size_t c = f.FromCache(text), m = f.FromMap(text);
        found_cache += c != 0, found_map += m != 0, agree += c == m;
      }
      // Both sides do the same work only when they give the same keys: every text there found,
      // none of the others.
      const size_t wanted = s == &hits ? asked.size() : 0;
      if (found_cache != wanted || found_map != wanted || agree != asked.size()) {
        std::fprintf(stderr, "reverse lookup, %s n=%d: found cache %zu, map %zu of %zu (same key %zu), wanted %zu\n",
                     s->name, size, found_cache, found_map, asked.size(), agree, wanted);
        return 1;
      }
      size_t n_cache = 0, n_map = 0;
      const lorvik::bench::Alternated t = lorvik::bench::MedianPerCall(
          [&] { lorvik::bench::g_sink = f.FromCache(asked[n_cache++ % asked.size()]); },
          [&] { lorvik::bench::g_sink = f.FromMap(asked[n_map++ % asked.size()]); });
      s->cache_ns.push_back(t.ours);
      s->map_ns.push_back(t.reference);
      s->ratio.push_back(t.ratio);
      std::printf("reverse lookup, %-15s n=%-6d found: cache %zu, map %zu of %zu (same key %zu); text cache %7.1f ns, "
                  "std::unordered_map %7.1f ns, ",
                  s->name, size, found_cache, found_map, asked.size(), agree, t.ours, t.reference);
      lorvik::bench::PrintRatio("ratio ", t);
    }
  }
  for (const Series* s : {&hits, &misses}) {
    const double exponent = Exponent(sizes, s->cache_ns), ratio = s->ratio.back();
    std::printf("reverse lookup, %s: exponent %.2f (goal: at most 0.25) %s; at %d texts %.2f times the map (median ratio)", s->name,
                exponent, exponent <= 0.25 ? "met" : "OVER", sizes.back(), ratio);
    if (s == &hits) std::printf(" (goal: at most 2) %s", ratio <= 2 ? "met" : "OVER");
    std::printf("\n");
  }
  return 0;
}
