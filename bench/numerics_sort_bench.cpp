// The numeric library's quicksorts on 1,000,000 random doubles beside std::sort, all given the
// same comparer the same way (a std::function returning an Integer order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "numerics/dummy_class.h"
#include "numerics/generic_maps.h"

namespace {

constexpr int kCount = 1000000;

const std::vector<double>& Input() {
  static const std::vector<double> input = [] {
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<double> uniform(-1e9, 1e9);
    std::vector<double> v(kCount);
    for (double& x : v) x = uniform(rng);
    return v;
  }();
  return input;
}

const lorvik::TFunc<double, double, int32_t> kCompare = [](double a, double b) { return a < b ? -1 : a > b ? 1 : 0; };

double g_best[4] = {0, 0, 0, 0};  // seconds per sort: std::sort, QuickSortA, Quicksort array, list

template <class Sort>
void Run(benchmark::State& state, int slot, Sort sort) {
  for (auto _ : state) {
    state.PauseTiming();
    lorvik::TList<double> v(Input().begin(), Input().end());
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    sort(v);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g_best[slot] == 0 || secs < g_best[slot]) g_best[slot] = secs;
    if (!std::is_sorted(v.begin(), v.end())) state.SkipWithError("not sorted");
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdSort(benchmark::State& state) {
  Run(state, 0, [](std::vector<double>& v) {
    std::sort(v.begin(), v.end(), [](double a, double b) { return kCompare(a, b) < 0; });
  });
}
void BM_QuickSortA(benchmark::State& state) {
  Run(state, 1, [](std::vector<double>& v) { lorvik::TDC::QuickSortA<double>(v, kCompare, 0, kCount - 1); });
}
void BM_QuicksortArray(benchmark::State& state) {
  Run(state, 2, [](std::vector<double>& v) {
    lorvik::TDummyClass<double>::Quicksort(v, kCompare, 0, kCount - 1);
  });
}
void BM_QuicksortList(benchmark::State& state) {
  Run(state, 3, [](lorvik::TList<double>& v) {
    lorvik::TDummyClass<double>::Quicksort(v, kCompare, 0, kCount - 1);
  });
}
BENCHMARK(BM_StdSort)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSortA)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuicksortArray)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuicksortList)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* names[] = {"std::sort", "QuickSortA", "Quicksort (array)", "Quicksort (list)"};
  if (g_best[0] > 0) {
    for (int i = 1; i < 4; ++i)
      if (g_best[i] > 0)
        std::printf("%s %.1f ms, std::sort %.1f ms: %.2fx (goal: at most 1.5x)\n", names[i], g_best[i] * 1e3,
                    g_best[0] * 1e3, g_best[i] / g_best[0]);
  }
  return 0;
}
