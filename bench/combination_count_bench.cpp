// The binomial count of the combination lists: the multiplicative form against the recursive
// sum C(n-1, k) + C(n-1, k-1) it replaces, both on C(26, 13), and the multiplicative form alone on
// C(33, 16), the largest middle count that fits 32 bits. Prints the ratio on C(26, 13).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "numerics/combination_list.h"

namespace {

int32_t Recursive(int32_t n, int32_t k) {
  if (n < k || n < 0 || k < 0) return 0;
  if (n == 0 || k == 0 || k == n) return 1;
  return Recursive(n - 1, k) + Recursive(n - 1, k - 1);
}

int32_t Multiplicative(int32_t n, int32_t k) {
  int32_t c = 0;
  lorvik::CountCombinations(n, k, c);
  return c;
}

double g_ns[2] = {0, 0};  // multiplicative, recursive on C(26, 13)

template <class F>
void Run(benchmark::State& state, F f, double* ns_per_call) {
  volatile int32_t n = static_cast<int32_t>(state.range(0)), k = static_cast<int32_t>(state.range(1));
  int64_t calls = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(n, k));
    ++calls;
  }
  const std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
  if (ns_per_call != nullptr && calls > 0) *ns_per_call = d.count() / static_cast<double>(calls);
}

void BM_Multiplicative(benchmark::State& state) {
  Run(state, Multiplicative, state.range(0) == 26 ? &g_ns[0] : nullptr);
}
BENCHMARK(BM_Multiplicative)->Args({26, 13})->Args({33, 16});

void BM_RecursiveReference(benchmark::State& state) { Run(state, Recursive, &g_ns[1]); }
BENCHMARK(BM_RecursiveReference)->Args({26, 13})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ns[0] > 0 && g_ns[1] > 0)
    std::printf("C(26,13): recursive / multiplicative = %.0f\n", g_ns[1] / g_ns[0]);
  return 0;
}
