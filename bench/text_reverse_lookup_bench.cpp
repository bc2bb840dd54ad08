// The case-blind reverse lookup of the text cache (a text to its keys) at 200 to 20,000 texts
// with umlauts, beside a std::unordered_map of the same folded texts looked up with the same
// texts in the same run. Prints the time per lookup at each size, the exponent of its growth
// (goal: at most 0.25, a look-up, not a scan) and the ratio to the map.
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

std::string TextOf(int i) {
  static const char* const kWords[] = {"Größe", "Länge", "Maß", "Übergabe", "Prüfung", "Öffnung", "Ärger", "Straße"};
  return std::string(kWords[i % 8]) + " " + std::to_string(i) + " äußere Führung";
}

// The cache and the map of one size, and the texts asked for (upper case, so every lookup folds).
struct Fixture {
  explicit Fixture(int size) : cache(49, "DEU") {
    std::vector<lorvik::TextRow> rows;
    for (int i = 0; i < size; ++i) {
      rows.push_back({1 + i / 5000, i % 5000, 0, TextOf(i), ""});
      map.emplace(lorvik::os::FoldCase(TextOf(i)), i);
    }
    cache.FillAllTexts(rows);
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i) asked.push_back(lorvik::os::UpperCase(TextOf(static_cast<int>(rng() % size))));
  }
  size_t FromCache(size_t n) {
    int32_t g = 0, k = 0, s = 0, p = 0;
    return cache.FindTextKeys(asked[n % asked.size()], g, k, s, p, false) ? static_cast<size_t>(k) : 0;
  }
  size_t FromMap(size_t n) {
    auto it = map.find(lorvik::os::FoldCase(asked[n % asked.size()]));
    return it == map.end() ? 0 : static_cast<size_t>(it->second);
  }
  lorvik::TDBTextCache cache;
  std::unordered_map<std::string, int> map;
  std::vector<std::string> asked;
};

}  // namespace

int main() {
  const std::vector<int> sizes = {200, 2000, 20000};
  std::vector<double> cache_ns, map_ns;
  for (int size : sizes) {
    Fixture f(size);
    size_t n_cache = 0, n_map = 0;
    const auto [c, m] = lorvik::bench::BestPerCall([&] { lorvik::bench::g_sink = f.FromCache(n_cache++); },
                                                   [&] { lorvik::bench::g_sink = f.FromMap(n_map++); });
    cache_ns.push_back(c);
    map_ns.push_back(m);
    std::printf("reverse lookup n=%-6d text cache %8.1f ns  std::unordered_map %8.1f ns  %.2fx\n", size, c, m, c / m);
  }
  // Slope of log(time) over log(size), least squares.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const double x = std::log(static_cast<double>(sizes[i])), y = std::log(cache_ns[i]);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double k = static_cast<double>(sizes.size());
  const double exponent = (k * sxy - sx * sy) / (k * sxx - sx * sx);
  std::printf("reverse lookup exponent %.2f (goal: at most 0.25) %s; at 20000 texts %.2fx the map\n", exponent,
              exponent <= 0.25 ? "met" : "OVER", cache_ns.back() / map_ns.back());
  return 0;
}
