// Filling a language's text cache from ordered rows and looking texts up in it.
#include <benchmark/benchmark.h>

#include <random>

#include "text/text_cache.h"

namespace {

std::vector<lorvik::TextRow> MakeRows(int count) {
  std::vector<lorvik::TextRow> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int group = 1 + i / 10000, key = (i % 10000) / 4 * 3, subkey = i % 4;
    rows.push_back({group, key, subkey, "Text " + std::to_string(i), i % 2 ? "Texts " + std::to_string(i) : ""});
  }
  return rows;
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
BENCHMARK(BM_FillCache)->Arg(60000);

void BM_FindText(benchmark::State& state) {
  const auto rows = MakeRows(60000);
  lorvik::TDBTextCache cache(49, "DEU");
  cache.FillAllTexts(rows);
  std::mt19937 rng(7);
  std::string text;
  for (auto _ : state) {
    const auto& row = rows[rng() % rows.size()];
    benchmark::DoNotOptimize(cache.FindText(row.group, row.key, row.subkey, 0, text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindText);

}  // namespace

BENCHMARK_MAIN();
