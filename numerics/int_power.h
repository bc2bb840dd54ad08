// An integer power by repeated multiplication, for the numeric routines whose results are
// defined by that rounding (not by std::pow's).
#pragma once

#include <cstdint>

namespace lorvik {

// x^e: e factors of x, or for a negative e, 1 divided -e times by x. O(|e|).
inline double IntPower(double x, int64_t e) {
  double r = 1;
  for (int64_t k = 0; k < e; ++k) r *= x;
  for (int64_t k = 0; k > e; --k) r /= x;
  return r;
}

}  // namespace lorvik
