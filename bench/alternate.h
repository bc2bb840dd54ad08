// Two sides of a comparison timed in turn over an even number of rounds, the side timed first
// alternating: a load burst on a shared machine then falls on both sides of a round, a steady
// drift slows the first side of half the rounds and the second of the other half, and the median
// of the rounds' ratios is what a single noisy reference run cannot swing. The worst round is
// kept beside it: a side slow in fewer than half the rounds hides under the median, not there.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace lorvik::bench {

// Medians of each side's times and of the rounds' ratios (ours / reference); `failed` when a side
// reported an error (a negative time) or a time of zero, which gives no ratio.
struct Alternated {
  double ours = 0, reference = 0, ratio = 0;
  double lowest = 0, highest = 0;  // of the rounds' ratios: the best and the worst round
  int rounds = 0;
  bool failed = false;
};

// The median; of an even count, the geometric mean of the middle two, so that a drift's 1/q and
// q, which the alternation pairs, give exactly 1.
constexpr double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  if (n % 2) return v[n / 2];
  const double a = v[n / 2 - 1], b = v[n / 2];
  return a > 0 && b > 0 ? std::sqrt(a * b) : (a + b) / 2;
}

// Rounds asked for, made even (at least two).
constexpr int EvenRounds(int rounds) { return rounds < 2 ? 2 : rounds + rounds % 2; }

// `ours` and `reference` each run once per round and return their time (any unit, the same for
// both). A negative time (the side failed) or a zero one (nothing measurable) stops the rounds and
// gives `failed` with a ratio of -1.
template <class Ours, class Reference>
constexpr Alternated AlternateRounds(int rounds, Ours ours, Reference reference) {
  rounds = EvenRounds(rounds);
  std::vector<double> a, b, r;
  for (int round = 0; round < rounds; ++round) {
    double x = 0, y = 0;
    if (round % 2 == 0) {
      x = ours();
      y = x <= 0 ? 0 : reference();
    } else {
      y = reference();
      x = y <= 0 ? 0 : ours();
    }
    if (x <= 0 || y <= 0) {
      Alternated failed;
      failed.ours = x;
      failed.reference = y;
      failed.ratio = -1;
      failed.rounds = round;
      failed.failed = true;
      return failed;
    }
    a.push_back(x);
    b.push_back(y);
    r.push_back(x / y);
  }
  const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
  Alternated t;
  t.ours = Median(a);
  t.reference = Median(b);
  t.ratio = Median(r);
  t.lowest = *lo;
  t.highest = *hi;
  t.rounds = rounds;
  return t;
}

// How a goal on the ratio is judged: on the median of the rounds, or, where the goal says it
// holds for every run, on the worst round.
enum class Judged { kMedian, kEveryRound };

constexpr bool Meets(const Alternated& t, double goal, Judged judged = Judged::kMedian) {
  return !t.failed && (judged == Judged::kEveryRound ? t.highest : t.ratio) <= goal;
}

// "<label><median> (median of <n> alternating rounds, best <lowest>, worst <highest>)<tail>", one
// line; a failed comparison says so instead.
inline void PrintRatio(const char* label, const Alternated& t, const char* tail = "") {
  if (t.failed) {
    std::printf("%sno ratio: a side failed or took no measurable time in round %d (ours %g, reference %g)%s\n",
                label, t.rounds + 1, t.ours, t.reference, tail);
    return;
  }
  std::printf("%s%.2f (median of %d alternating rounds, best %.2f, worst %.2f)%s\n", label, t.ratio, t.rounds,
              t.lowest, t.highest, tail);
}

namespace alternate_check {

// Times that a clock slowing by 5 % at every step would read for equal work on both sides.
struct Drift {
  double now = 1;
  constexpr double operator()() { return now *= 1.05; }
};

constexpr bool DriftCancels() {
  Drift clock;
  const Alternated t = AlternateRounds(5, [&] { return clock(); }, [&] { return clock(); });
  const double off = t.ratio > 1 ? t.ratio - 1 : 1 - t.ratio;
  return t.rounds == 6 && off < 1e-9;
}

// One round in six where our side is three times slower: the median stays 1, the worst shows it,
// and a goal for every run is missed.
constexpr bool WorstRoundShows() {
  int call = 0;
  const Alternated t = AlternateRounds(6, [&] { return ++call == 3 ? 3.0 : 1.0; }, [] { return 1.0; });
  return t.ratio == 1 && t.highest == 3 && t.lowest == 1 && Meets(t, 2) && !Meets(t, 2, Judged::kEveryRound);
}

// A reference that took no time gives no ratio, nor does a failed side.
constexpr bool ZeroRefused() {
  const Alternated zero = AlternateRounds(4, [] { return 1.0; }, [] { return 0.0; });
  const Alternated failed = AlternateRounds(4, [] { return -1.0; }, [] { return 1.0; });
  return zero.failed && zero.ratio < 0 && !Meets(zero, 1e9) && failed.failed && failed.rounds == 0;
}

static_assert(EvenRounds(1) == 2 && EvenRounds(5) == 6 && EvenRounds(6) == 6);
static_assert(DriftCancels(), "a steady drift must cancel over the alternating rounds");
static_assert(WorstRoundShows(), "a round slow on one side must show as the worst");
static_assert(ZeroRefused(), "a zero or failed time must give no ratio");

}  // namespace alternate_check

}  // namespace lorvik::bench
