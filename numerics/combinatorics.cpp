// TBaseHelp's factorials, binomials, spline bases, words, multi-indices, subsets and primes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/base_help.h"
#include "numerics/int_power.h"

namespace lorvik {

namespace {

// Held in 64 bits so that wide products and sums are compared before they are narrowed.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

}  // namespace

// The product is checked after each factor, so it passes the limit at 13! = 6227020800 at the
// latest and cannot overflow 64 bits. An n below 2 skips the loop and gives 1.
int32_t TBaseHelp::Factorial(int32_t n) {
  int64_t r = 1;
  for (int32_t k = 2; k <= n; ++k) {
    r *= k;
    if (r > kIntMax) throw EIntOverflow();
  }
  return static_cast<int32_t>(r);
}

double TBaseHelp::FactorialD(double n) {
  // In the default rounding mode halves go to the even neighbour: 4.5 becomes 4 (result 24), 5.5
  // becomes 6 (result 720).
  const double m = std::nearbyint(n);
  // Phrased as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!(m >= std::numeric_limits<int32_t>::min() && m <= kIntMax)) throw ERangeError();
  double r = 1;
  for (int64_t k = 2; k <= static_cast<int64_t>(m); ++k) r *= static_cast<double>(k);
  return r;
}

int32_t TBaseHelp::Choose(int32_t n, int32_t k) {
  // Through the three factorials as defined: any factorial of 13 or more overflows, a non-positive
  // one is 1, so k outside 0 ... n mostly gives 0 but Choose(0, 1) = Choose(0, -1) = 1.
  const int64_t num = Factorial(n);
  // The difference is formed in 64 bits and clamped, since n - k may leave the 32-bit range.
  const int64_t den = static_cast<int64_t>(Factorial(k)) * Factorial(static_cast<int32_t>(std::clamp<int64_t>(
                                                             static_cast<int64_t>(n) - k, INT32_MIN, INT32_MAX)));
  if (den > kIntMax) throw EIntOverflow();
  // Rounding settles the cases outside 0 ... n: Choose(3, 5) is 6 / 120 = 0.05 and gives 0;
  // Choose(1, 2) is 0.5 and goes to the even 0.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(num) / static_cast<double>(den)));
}

double TBaseHelp::Bernstein(double t, int32_t n, int32_t i) {
  return Choose(n, i) * IntPower(t, i) * IntPower(1 - t, n - i);
}

// Cox-de Boor recursion: a basis of degree p blends two of degree p - 1, starting at knots i and i
// + 1. It reads tau[i] to tau[i + p + 1], so a shorter knot vector throws.
double TBaseHelp::BSplineBasis(double u, int32_t i, int32_t p, const std::vector<double>& tau) {
  if (p < 0) throw ERangeError();
  // The interval is half-open, so a knot belongs to the span on its right and u at the last knot
  // gives 0.
  if (p == 0) return (ArrayAt(tau, i) <= u && u < ArrayAt(tau, static_cast<int64_t>(i) + 1)) ? 1.0 : 0.0;
  const double ti = ArrayAt(tau, i), tip = ArrayAt(tau, static_cast<int64_t>(i) + p);
  const double ti1 = ArrayAt(tau, static_cast<int64_t>(i) + 1), tip1 = ArrayAt(tau, static_cast<int64_t>(i) + p + 1);
  const double d1 = tip - ti, d2 = tip1 - ti1;
  // Repeated knots make a span of width 0; its term is dropped instead of dividing by zero.
  const double w1 = d1 == 0 ? 0.0 : (u - ti) / d1;
  const double w2 = d2 == 0 ? 0.0 : (tip1 - u) / d2;
  return w1 * BSplineBasis(u, i, p - 1, tau) + w2 * BSplineBasis(u, i + 1, p - 1, tau);
}

// Overwrites the last entry with the sum of those before it, ignoring its old value; arrays
// shorter than 2 stay as they are.
TProcVar<TIntVec> GetArraySum() {
  return [](TIntVec& v) {
    if (v.size() < 2) return;
    int64_t s = 0;
    for (size_t k = 0; k + 1 < v.size(); ++k) s += v[k];
    if (s > kIntMax || s < std::numeric_limits<int32_t>::min()) throw EIntOverflow();
    v.back() = static_cast<int32_t>(s);
  };
}

// Rows are the letters A to Z, columns the upper-case count, lower-case count and total. Other
// bytes, including those of multi-byte characters, are skipped.
TIntVecList TBaseHelp::LetterCounter(const std::string& s) {
  TIntVecList table(26, TIntVec(3, 0));
  for (const char c : s) {
    if (c >= 'A' && c <= 'Z') ++table[static_cast<size_t>(c - 'A')][0];
    if (c >= 'a' && c <= 'z') ++table[static_cast<size_t>(c - 'a')][1];
  }
  TDC::ToArrayProcedure<TIntVec>(GetArraySum(), true)(table);
  return table;
}

std::vector<std::string> TBaseHelp::StringToWordArray(const std::string& s) {
  std::vector<std::string> words;
  size_t k = 0;
  while (k < s.size()) {
    while (k < s.size() && s[k] == ' ') ++k;
    const size_t start = k;
    while (k < s.size() && s[k] != ' ') ++k;
    // Trailing spaces leave k at start, so no empty word is added.
    if (k > start) words.push_back(s.substr(start, k - start));
  }
  return words;
}

int32_t TBaseHelp::IncrementMultiIndex(TIntVec& I, const TIntVec& UB, const TIntVec& LB) {
  if (I.size() != UB.size() || I.size() != LB.size()) return -1;
  for (size_t k = I.size(); k-- > 0;) {
    if (I[k] < UB[k]) {
      ++I[k];
      for (size_t m = k + 1; m < I.size(); ++m) I[m] = LB[m];
      return 0;
    }
  }
  return 1;
}

void TBaseHelp::MultiIndexLoop(TIntVec& I, const TIntVec& UB, const TIntVec& LB, const TMultiIndexProc& p) {
  // The procedure runs once before any bound or length is checked.
  do {
    p(I, UB, LB);
  } while (IncrementMultiIndex(I, UB, LB) == 0);
}

// Advances the first nI positions and returns false when they are exhausted. When the last one is
// full, the shorter prefix is advanced by recursion and the last restarts: at its lower bound if
// repeatable, else one above its predecessor, which keeps the indices ascending. With UB {2, 3},
// {0, 3} becomes {1, 2}.
bool TBaseHelp::IncMultiIndex(TIntVec& I, const TIntVec& UB, const TIntVec& LB, int32_t nI, bool repeatable) {
  if (nI <= 0) return false;
  const int32_t last = nI - 1;
  if (ArrayAt(I, last) < ArrayAt(UB, last)) {
    ++I[static_cast<size_t>(last)];
    return true;
  }
  if (!IncMultiIndex(I, UB, LB, last, repeatable)) return false;
  if (repeatable) {
    I[static_cast<size_t>(last)] = ArrayAt(LB, last);
    return true;
  }
  const int64_t next = static_cast<int64_t>(ArrayAt(I, last - 1)) + 1;
  if (next > UB[static_cast<size_t>(last)]) return false;
  I[static_cast<size_t>(last)] = static_cast<int32_t>(next);
  return true;
}

void TBaseHelp::LoopOverMultiIndex(const TIntVec& Numbers, const TMultiIndexProcJ& p) {
  const int32_t nI = Count32(Numbers);
  TIntVec I(Numbers.size(), 0), UB(Numbers.size()), LB(Numbers.size(), 0);
  int64_t N = 1;
  for (size_t k = 0; k < Numbers.size(); ++k) {
    UB[k] = Numbers[k] - 1;
    N *= Numbers[k];
    // A zero or negative size ends the call before p has run. With no sizes at all N stays 1, and
    // p runs once on an empty index.
    if (N <= 0) return;
    if (N > kIntMax) throw EIntOverflow();
  }
  for (int32_t j = 0; j < N; ++j) {
    p(I, UB, LB, j);
    IncMultiIndex(I, UB, LB, nI, true);
  }
}

TIntVecList TBaseHelp::GetAllSubSets(const TIntVec& X) {
  TIntVecList result{TIntVec()};
  for (const int32_t x : X) {
    const TIntVecList extended = TDC::MapA<TIntVec, TIntVec>(
        [x](const TIntVec& v) {
          TIntVec w = v;
          w.push_back(x);
          return w;
        },
        nullptr, false)(result);
    // Appending the extended copies doubles the list, so entry m holds X[j] exactly when bit j of
    // m is set.
    result.insert(result.end(), extended.begin(), extended.end());
  }
  return result;
}

// Returns positions into X, not its values. Asking for more elements than X has gives one empty
// subset.
TIntVecList TBaseHelp::GetkthSubSets(const TIntVec& X, int32_t k) {
  const int32_t a = Count32(X);
  if (k < 0) throw ERangeError();
  if (a == 0 || k == 0 || a < k) return {TIntVec()};
  TIntVec I(static_cast<size_t>(k)), UB(static_cast<size_t>(k)), LB(static_cast<size_t>(k), 0);
  for (int32_t m = 0; m < k; ++m) {
    I[static_cast<size_t>(m)] = m;
    // Leaves room for the later positions: with a = 4 and k = 2 the indices run from {0, 1} up to
    // {2, 3}.
    UB[static_cast<size_t>(m)] = a - k + m;
  }
  TIntVecList result{I};
  while (IncMultiIndex(I, UB, LB, k, false)) result.push_back(I);
  return result;
}

// Orders by length first, then by the first differing entry.
int32_t TBaseHelp::SubSetSTDComparer(const TIntVec& x, const TIntVec& y) {
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  for (size_t k = 0; k < x.size(); ++k) {
    if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
  }
  return 0;
}

// Trial division into {prime, exponent} pairs, ascending. Smaller primes are already divided out,
// so a d that divides is prime. For 360 the loop finds {2, 3} and {3, 2} and leaves 5. Values
// below 2 give an empty list.
TIntVecList TBaseHelp::GetAllPrimeFactors(int32_t n) {
  TIntVecList result;
  int64_t rest = n;
  // d is 64 bits wide because d * d can pass the 32-bit limit: for 2147483647 the loop stops at
  // 46341 squared.
  for (int64_t d = 2; d * d <= rest; ++d) {
    if (rest % d != 0) continue;
    TIntVec pair{static_cast<int32_t>(d), 0};
    while (rest % d == 0) {
      ++pair[1];
      rest /= d;
    }
    result.push_back(pair);
  }
  // What remains has no divisor up to its root, so it is a single prime.
  if (rest > 1) result.push_back({static_cast<int32_t>(rest), 1});
  return result;
}

}  // namespace lorvik
