// Nanoseconds per call of a function run a million times after a short warm-up.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

namespace lorvik::bench {

constexpr int kCalls = 1000000;
inline volatile std::size_t g_sink = 0;  // keeps the results alive

template <class Fn>
double NanosPerCall(Fn fn) {
  for (int i = 0; i < kCalls / 10; ++i) fn();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) fn();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
}

// An operation and its reference each timed three times, alternating, the best of each kept
// (first the operation's): a load burst on a shared machine then spoils neither side's figure.
template <class Op, class Ref>
std::pair<double, double> BestPerCall(Op op, Ref ref) {
  std::pair<double, double> best{1e300, 1e300};
  for (int round = 0; round < 3; ++round) {
    best.first = std::min(best.first, NanosPerCall(op));
    best.second = std::min(best.second, NanosPerCall(ref));
  }
  return best;
}

}  // namespace lorvik::bench
