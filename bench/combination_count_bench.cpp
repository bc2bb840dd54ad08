// The binomial count of the combination lists beside GSL's gsl_sf_choose: both sides count C(n, k)
// for every k of one n (26, and 33, the largest whose middle count fits 32 bits) a million times,
// and give the same counts (checked before timing). The recursive sum C(n-1, k) + C(n-1, k-1) that
// the multiplicative form replaced stands beside it as an extra row on C(26, 13) only. Each pair
// alternates over six rounds; prints the median time per count, the median of the rounds' ratios
// and the worst round.
#include <gsl/gsl_sf_gamma.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bench/alternate.h"
#include "numerics/combination_list.h"

namespace {

constexpr int kRounds = 6;
volatile double g_sink = 0;  // keeps the counts alive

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

// GSL counts in doubles, off the exact count by a rounding error: rounded to the integer, as a
// caller of a count needs it.
int32_t Gsl(int32_t n, int32_t k) {
  return static_cast<int32_t>(std::lround(gsl_sf_choose(static_cast<unsigned>(n), static_cast<unsigned>(k))));
}

// Nanoseconds per count of `count` over `calls` counts, k running over 0..n.
template <class F>
double NanosPerCount(F count, int32_t n, int calls) {
  volatile int32_t vn = n;  // not folded into constants
  const auto start = std::chrono::steady_clock::now();
  double sum = 0;
  for (int i = 0; i < calls; ++i) sum += static_cast<double>(count(vn, i % (n + 1)));
  g_sink = g_sink + sum;
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

template <class Ours, class Reference>
void Row(const char* label, int32_t n, int calls, Ours ours, Reference reference, const char* tail) {
  const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
      kRounds, [&] { return NanosPerCount(ours, n, calls); }, [&] { return NanosPerCount(reference, n, calls); });
  std::printf("%s: ours %.2f ns, reference %.2f ns per count (medians); ", label, t.ours, t.reference);
  lorvik::bench::PrintRatio("ratio ", t, tail);
}

}  // namespace

int main() {
  for (int32_t n : {26, 33})
    for (int32_t k = 0; k <= n; ++k)
      if (Multiplicative(n, k) != Gsl(n, k) || (n == 26 && Recursive(n, k) != Multiplicative(n, k))) {
        std::fprintf(stderr, "C(%d, %d) differs: %d, GSL %d\n", n, k, Multiplicative(n, k), Gsl(n, k));
        return 1;
      }
  std::printf("both sides: C(n, k) for k = 0..n in turn; ours lorvik::CountCombinations, reference GSL "
              "gsl_sf_choose rounded to the integer\n");
  Row("C(26, k), 1,000,000 counts", 26, 1000000, Multiplicative, Gsl, "");
  Row("C(33, k), 1,000,000 counts", 33, 1000000, Multiplicative, Gsl, "");
  // extra row, the project against its own former form: the recursive sum is slow, so few counts
  const lorvik::bench::Alternated old = lorvik::bench::AlternateRounds(
      kRounds, [&] { return NanosPerCount([](int32_t n, int32_t) { return Recursive(n, n / 2); }, 26, 20); },
      [&] { return NanosPerCount([](int32_t n, int32_t) { return Multiplicative(n, n / 2); }, 26, 20); });
  std::printf("extra, C(26, 13) by the former recursive sum against the multiplicative form: %.0f ns against "
              "%.2f ns; ",
              old.ours, old.reference);
  lorvik::bench::PrintRatio("ratio ", old);
  return 0;
}
