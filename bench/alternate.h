// Two sides of a comparison timed in turn over several rounds, the side timed first alternating:
// a load burst on a shared machine then falls on both sides of a round, and the median of the
// rounds' ratios is what a single noisy reference run cannot swing.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lorvik::bench {

// Medians of each side's times and of the rounds' ratios (ours / reference).
struct Alternated {
  double ours = 0, reference = 0, ratio = 0;
  double lowest = 0, highest = 0;  // of the rounds' ratios
  int rounds = 0;
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `ours` and `reference` each run once per round and return their time (any unit, the same for
// both); a negative time stops the rounds and is returned as the ratio.
template <class Ours, class Reference>
Alternated AlternateRounds(int rounds, Ours ours, Reference reference) {
  std::vector<double> a, b, r;
  for (int round = 0; round < rounds; ++round) {
    double x = 0, y = 0;
    if (round % 2 == 0) {
      x = ours();
      y = x < 0 ? 0 : reference();
    } else {
      y = reference();
      x = y < 0 ? 0 : ours();
    }
    if (x < 0 || y < 0) return {x, y, -1, 0, 0, round};
    a.push_back(x);
    b.push_back(y);
    r.push_back(y > 0 ? x / y : 0);
  }
  const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
  return {Median(a), Median(b), Median(r), r.empty() ? 0 : *lo, r.empty() ? 0 : *hi, rounds};
}

// "<label><median> (median of <n> alternating rounds, <lowest>-<highest>)<tail>", one line.
inline void PrintRatio(const char* label, const Alternated& t, const char* tail = "") {
  std::printf("%s%.2f (median of %d alternating rounds, %.2f-%.2f)%s\n", label, t.ratio, t.rounds, t.lowest,
              t.highest, tail);
}

}  // namespace lorvik::bench
