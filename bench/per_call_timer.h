// Nanoseconds per call of a function run a million times after a short warm-up.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

#include "bench/alternate.h"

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

// An operation and its reference each timed six times, alternating (the side timed first
// alternates too): the medians of each side and of the rounds' ratios, which a load burst on a
// shared machine cannot swing, and the worst round.
template <class Op, class Ref>
Alternated MedianPerCall(Op op, Ref ref) {
  return AlternateRounds(6, [&] { return NanosPerCall(op); }, [&] { return NanosPerCall(ref); });
}

}  // namespace lorvik::bench
