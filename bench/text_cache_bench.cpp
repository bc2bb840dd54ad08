// Filling a language's text cache from ordered rows and looking texts up in it, beside a
// std::unordered_map of the same keys and texts looked up with the same random keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/alternate.h"
#include "bench/per_call_timer.h"
#include "text/text_cache.h"

namespace {

constexpr int kTexts = 60000;

std::vector<lorvik::TextRow> MakeRows(int count) {
  std::vector<lorvik::TextRow> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int group = 1 + i / 10000, key = (i % 10000) / 4 * 3, subkey = i % 4;
    rows.push_back({group, key, subkey, "Text " + std::to_string(i), i % 2 ? "Texts " + std::to_string(i) : ""});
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratio: rounds of a million lookups each, cache and map in turn under the same load, the
  // median of the rounds' ratios.
  Lookups l;
  std::mt19937 rng_cache(7), rng_map(7);
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      7,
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
