// Filling a language's text cache from ordered rows and looking texts up in it.
// - Fill: the cache beside the same fill without folded keys (the same thousand-block, key and
//   subkey objects filled by the same ordered append), on 100,000 rows of ASCII texts and of texts
//   with umlauts: time (alternating rounds) and the bytes each holds (goal: at most 1.3 times the
//   time, 1.5 times the bytes); then the fill with the folded keys of the reverse lookup built
//   (by its first call) beside the same reference.
//   `text_cache_bench --fill-once [umlauts]` fills each once, for counting instructions with callgrind.
//   `text_cache_bench --find-once [map]` looks up a million texts in the cache (or the map), likewise.
// - Look-up: FindText beside a std::unordered_map of the same keys and texts, both copying the
//   text found, asked the same random keys (goal: at most 3 times the map's time).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/alternate.h"
#include "bench/per_call_timer.h"
#include "text/text_cache.h"

namespace {

constexpr int kTexts = 60000;
constexpr int kFillRows = 100000;

// Rows ordered by group, key and subkey; every other row has a plural.
std::vector<lorvik::TextRow> MakeRows(int count, bool umlauts = false) {
  std::vector<lorvik::TextRow> rows;
  rows.reserve(static_cast<size_t>(count));
  const std::string si = umlauts ? "Größe der Prüfung " : "Text ", pl = umlauts ? "Größen der Prüfungen " : "Texts ";
  for (int i = 0; i < count; ++i) {
    const int group = 1 + i / 10000, key = (i % 10000) / 4 * 3, subkey = i % 4;
    rows.push_back({group, key, subkey, si + std::to_string(i), i % 2 ? pl + std::to_string(i) : ""});
  }
  return rows;
}

struct TextId {
  int32_t group, key, subkey;
  bool operator==(const TextId&) const = default;
};
struct TextIdHash {
  size_t operator()(const TextId& id) const {
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(id.group)) << 32) ^ static_cast<uint32_t>(id.key);
    h = (h ^ static_cast<uint32_t>(id.subkey)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};
using TextMap = std::unordered_map<TextId, std::string, TextIdHash>;

// The cache and the map of the same texts, and the lookups of both.
struct Lookups {
  // The map is filled first, so that its nodes lie together however the cache allocates.
  Lookups() : rows(MakeRows(kTexts)), cache(49, "DEU") {
    for (const auto& row : rows) map.emplace(TextId{row.group, row.key, row.subkey}, row.singular);
    cache.FillAllTexts(rows);
  }
  bool FromCache(const lorvik::TextRow& row) { return cache.FindText(row.group, row.key, row.subkey, 0, text); }
  bool FromMap(const lorvik::TextRow& row) {
    auto it = map.find(TextId{row.group, row.key, row.subkey});
    if (it == map.end()) return false;
    text = it->second;
    return true;
  }
  std::vector<lorvik::TextRow> rows;
  lorvik::TDBTextCache cache;
  TextMap map;
  std::string text;
};

// The cache's fill without its folded keys: the group level as the cache's (ordered append onto
// the previous group), below it the cache's own thousand-block, key and subkey objects.
class TreeWithoutFoldedKeys {
 public:
  void Fill(const std::vector<lorvik::TextRow>& rows) {
    Group* g = nullptr;
    lorvik::TTextKey1000Obj* b = nullptr;
    lorvik::TTextKeyObj* k = nullptr;
    lorvik::TTextSubKeyObj* s = nullptr;
    for (const lorvik::TextRow& row : rows) {
      Add(row.group, row.key, row.subkey, 0, row.singular, g, b, k, s);
      if (!row.plural.empty()) Add(row.group, row.key, row.subkey, 1, row.plural, g, b, k, s);
    }
  }
  int Count() const { return groups_.Count(); }

 private:
  struct Group {
    explicit Group(int32_t n) : number(n) {}
    int32_t number;
    lorvik::TextNumberList<lorvik::TTextKey1000Obj> blocks;
  };
  void Add(int32_t group, int32_t key, int32_t subkey, int32_t plural, const std::string& text, Group*& g,
           lorvik::TTextKey1000Obj*& b, lorvik::TTextKeyObj*& k, lorvik::TTextSubKeyObj*& s) {
    bool created;
    if (!g || g->number != group) {
      g = groups_.FindOrAdd(group, created);
      b = nullptr, k = nullptr, s = nullptr;
    }
    const int32_t block = lorvik::TextKey1000Of(key);
    if (!b || b->FKey1000 != block) {
      b = g->blocks.FindOrAdd(block, created);
      k = nullptr, s = nullptr;
    }
    b->AddText(key, subkey, plural, text, true, k, s);
  }
  lorvik::TextNumberList<Group> groups_;
};

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // small blocks and the large ones mapped on their own
}

// One fill of the cache and one of the tree without folded keys, on the same rows: instructions
// (one run each), time (alternating rounds) and the bytes each holds once filled.
// The cache filled, and with `built` its folded keys built too (by a first reverse lookup).
std::unique_ptr<lorvik::TDBTextCache> FilledCache(const std::vector<lorvik::TextRow>& rows, bool built) {
  auto cache = std::make_unique<lorvik::TDBTextCache>(49, "DEU");
  cache->FillAllTexts(rows);
  int32_t g = 0, k = 0, s = 0, p = 0;
  if (built) lorvik::bench::g_sink = cache->FindTextKeys(rows.front().singular, g, k, s, p, false) ? 1u : 0u;
  return cache;
}

// The cache's fill against the same fill without folded keys (time in alternating rounds, bytes
// held once filled): the fill alone, and the fill with the folded keys built.
void CompareFills(const char* name, const std::vector<lorvik::TextRow>& rows) {
  using Clock = std::chrono::steady_clock;
  const auto timed = [](auto fill) {
    return [fill] {
      double best = 1e300;  // the best of three fills, each on a new object destroyed off the clock
      for (int r = 0; r < 3; ++r) {
        const auto start = Clock::now();
        auto filled = fill();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        lorvik::bench::g_sink = filled ? 1 : 0;
      }
      return best;
    };
  };
  size_t bytes_ref = 0;
  {
    const size_t before = HeapInUse();
    TreeWithoutFoldedKeys tree;
    tree.Fill(rows);
    bytes_ref = HeapInUse() - before;
  }
  for (bool built : {false, true}) {
    size_t bytes_ours = 0;
    {
      const size_t before = HeapInUse();
      const auto cache = FilledCache(rows, built);
      bytes_ours = HeapInUse() - before;
    }
    const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
        8, timed([&] { return FilledCache(rows, built); }),
        timed([&] {
          auto tree = std::make_unique<TreeWithoutFoldedKeys>();
          tree->Fill(rows);
          return tree;
        }));
    const char* what = built ? "fill and folded keys built" : "fill";
    std::printf("%s, %s, %zu rows: %.2f ms, without folded keys %.2f ms (medians); ", what, name, rows.size(), t.ours,
                t.reference);
    lorvik::bench::PrintRatio("ratio ", t, built ? "" : " (goal: at most 1.3)");
    std::printf("%s, %s: bytes held %.1f MB, without folded keys %.1f MB, ratio %.2f%s\n", what, name,
                static_cast<double>(bytes_ours) / 1e6, static_cast<double>(bytes_ref) / 1e6,
                bytes_ref > 0 ? static_cast<double>(bytes_ours) / static_cast<double>(bytes_ref) : -1.0,
                built ? "" : " (goal: at most 1.5)");
    std::fflush(stdout);
  }
}

void BM_FillCache(benchmark::State& state) {
  const auto rows = MakeRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    lorvik::TDBTextCache cache(49, "DEU");
    cache.FillAllTexts(rows);
    benchmark::DoNotOptimize(cache.FGroupList.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillCache)->Arg(kTexts);

template <bool kCache>
void BM_Find(benchmark::State& state) {
  Lookups l;
  std::mt19937 rng(7);
  for (auto _ : state) {
    const auto& row = l.rows[rng() % l.rows.size()];
    benchmark::DoNotOptimize(kCache ? l.FromCache(row) : l.FromMap(row));
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_FindText(benchmark::State& state) { BM_Find<true>(state); }
void BM_UnorderedMapFind(benchmark::State& state) { BM_Find<false>(state); }
BENCHMARK(BM_FindText);
BENCHMARK(BM_UnorderedMapFind);

// Each fill once on ASCII or umlaut texts, for counting instructions (valgrind --tool=callgrind
// --toggle-collect= '*FillAllTexts*', '*BuildFoldedTexts*' or '*TreeWithoutFoldedKeys::Fill*').
void FillOnce(bool umlauts) {
  const auto rows = MakeRows(kFillRows, umlauts);
  const auto cache = FilledCache(rows, true);
  TreeWithoutFoldedKeys tree;
  tree.Fill(rows);
  lorvik::bench::g_sink = static_cast<size_t>(cache->FGroupList.Count() + tree.Count());
}

// A million lookups of the cache or the map, for counting instructions (valgrind
// --tool=callgrind --toggle-collect='*LookUpMillion*').
[[gnu::noinline]] size_t LookUpMillion(Lookups& l, bool cache) {
  std::mt19937 rng(7);
  size_t found = 0;
  for (int i = 0; i < lorvik::bench::kCalls; ++i) {
    const auto& row = l.rows[rng() % l.rows.size()];
    found += cache ? l.FromCache(row) : l.FromMap(row);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--find-once") {
    Lookups l;
    lorvik::bench::g_sink = LookUpMillion(l, argc > 2 && std::string(argv[2]) == "map");
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--fill-once") {
    FillOnce(argc > 2 && std::string(argv[2]) == "umlauts");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CompareFills("ASCII texts", MakeRows(kFillRows));
  CompareFills("umlaut texts", MakeRows(kFillRows, true));
  // The look-up ratio: rounds of a million lookups each, cache and map in turn under the same
  // load, the median of the rounds' ratios.
  Lookups l;
  std::mt19937 rng_cache(7), rng_map(7);
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      8,
      [&] {
        return lorvik::bench::NanosPerCall([&] {
          lorvik::bench::g_sink = l.FromCache(l.rows[rng_cache() % l.rows.size()]) + l.text.size();
        });
      },
      [&] {
        return lorvik::bench::NanosPerCall([&] {
          lorvik::bench::g_sink = l.FromMap(l.rows[rng_map() % l.rows.size()]) + l.text.size();
        });
      });
  std::printf("text cache lookup %.1f ns, std::unordered_map %.1f ns (medians); ", t.ours, t.reference);
  lorvik::bench::PrintRatio("ratio ", t, " (goal: at most 3)");
  return 0;
}
