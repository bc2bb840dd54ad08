// The numeric library's quicksorts on 1,000,000 random doubles beside std::sort, all given the
// same comparer the same way (a std::function returning an Integer order). Both sides sort a fresh
// copy of the same numbers (the copy made outside the clock) and are checked sorted; each
// quicksort and std::sort alternate over six rounds, the median and the worst round printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/alternate.h"
#include "numerics/dummy_class.h"
#include "numerics/generic_maps.h"

namespace {

constexpr int kCount = 1000000;
constexpr double kGoal = 1.5;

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

// Seconds one sort of a fresh copy takes; -1 when the result is not sorted.
template <class Sort>
double TimedSort(Sort sort) {
  lorvik::TList<double> v(Input().begin(), Input().end());
  const auto start = std::chrono::steady_clock::now();
  sort(v);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return std::is_sorted(v.begin(), v.end()) ? secs : -1;
}

void StdSort(lorvik::TList<double>& v) {
  std::sort(v.begin(), v.end(), [](double a, double b) { return kCompare(a, b) < 0; });
}

}  // namespace

int main() {
  struct Sort {
    const char* name;
    void (*sort)(lorvik::TList<double>&);
  };
  const Sort sorts[] = {
      {"QuickSortA",
       [](lorvik::TList<double>& v) {
         lorvik::TDC::QuickSortA<double>(static_cast<std::vector<double>&>(v), kCompare, 0, kCount - 1);
       }},
      {"Quicksort (array)",
       [](lorvik::TList<double>& v) {
         lorvik::TDummyClass<double>::Quicksort(static_cast<std::vector<double>&>(v), kCompare, 0, kCount - 1);
       }},
      {"Quicksort (list)",
       [](lorvik::TList<double>& v) { lorvik::TDummyClass<double>::Quicksort(v, kCompare, 0, kCount - 1); }},
  };
  bool ok = true;
  for (const Sort& s : sorts) {
    const lorvik::bench::Alternated t =
        lorvik::bench::AlternateRounds(6, [&] { return TimedSort(s.sort); }, [] { return TimedSort(StdSort); });
    std::printf("%-18s %.1f ms, std::sort %.1f ms (medians); ", s.name, t.ours * 1e3, t.reference * 1e3);
    lorvik::bench::PrintRatio("ratio ", t, " (goal: at most 1.5)");
    ok = ok && lorvik::bench::Meets(t, kGoal);
  }
  return ok ? 0 : 1;
}
