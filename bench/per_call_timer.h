// Nanoseconds per call of a function run a million times after a short warm-up.
#pragma once

#include <chrono>
#include <cstddef>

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

}  // namespace lorvik::bench
