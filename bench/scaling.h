// How an operation's cost grows with its work: the time at several sizes and the exponent of a
// least-squares fit of log(time) over log(size), printed beside the exponent the work needs.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lorvik::bench {

// Seconds of one run of fn(n), the best of `rounds` (a load burst spoils no figure).
inline double SecondsFor(const std::function<void(int)>& fn, int n, int rounds = 3) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    fn(n);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Slope of the least-squares line through (log size, log seconds).
inline double FitExponent(const std::vector<int>& sizes, const std::vector<double>& seconds) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double k = static_cast<double>(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    const double x = std::log(static_cast<double>(sizes[i])), y = std::log(std::max(seconds[i], 1e-9));
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

// Runs fn at each size, prints one line per size and the fitted exponent against the goal
// (1.0 for linear work, about 1.1 for n log n); returns false when the exponent is over the goal
// by more than 0.25 (noise of a loaded machine).
inline bool ReportScaling(const std::string& name, const std::vector<int>& sizes,
                          const std::function<void(int)>& fn, double goal) {
  std::vector<double> seconds;
  for (int n : sizes) {
    seconds.push_back(SecondsFor(fn, n));
    std::printf("%-48s n=%-9d %10.4f s\n", name.c_str(), n, seconds.back());
  }
  const double e = FitExponent(sizes, seconds);
  const bool ok = e <= goal + 0.25;
  std::printf("%-48s exponent %.2f  goal %.2f  %s\n", name.c_str(), e, goal, ok ? "met" : "OVER");
  std::fflush(stdout);
  return ok;
}

}  // namespace lorvik::bench
