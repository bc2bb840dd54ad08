// TBaseHelp's scalar operations, control-flow builders and the small vector routines.
#include <cmath>
#include <limits>

#include "core/exception_log.h"
#include "numerics/base_help.h"
#include "platform/os/number_text.h"

namespace lorvik {

// Only a zero numerator is caught: 0/0 gives 0, while 1/0 still gives infinity.
double TBaseHelp::Divi(double x, double y) { return x == 0 ? 0.0 : x / y; }

// The upper bound is applied first, so xmin wins when the bounds cross: Clamp(0.5, 2, 1) gives 2.
// NaN also becomes xmin.
double TBaseHelp::Clamp(double x, double xmin, double xmax) {
  const double t = x >= xmax ? xmax : x;
  return (t <= xmin || std::isnan(t)) ? xmin : t;
}

// Does not clamp: 20 on 0..10 mapped to 100..200 gives 300.
double TBaseHelp::Fit(double x, double srcmin, double srcmax, double tgtmin, double tgtmax) {
  return tgtmin + (tgtmax - tgtmin) * Relative(x, srcmin, srcmax);
}

int32_t TBaseHelp::StdDoubleCompare(double x, double y) {
  // NaN after every number and equal to itself: a total order, so sorts stay sorted.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) - std::isnan(y);
  if (x > y) return 1;
  if (x == y) return 0;
  return -1;
}

// Takes comma and point alike as the decimal mark, so neither can group thousands: "1,2,3" becomes
// "1.2.3" and gives NaN.
double TBaseHelp::StringToDouble(const std::string& s) {
  std::string t = s;
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  double value = std::numeric_limits<double>::quiet_NaN();
  // Overflow and underflow give the nearest magnitude (infinity, zero), as a decimal reader does.
  if (os::ReadDouble(t, value) == os::NumberRead::Invalid) return std::numeric_limits<double>::quiet_NaN();
  return value;
}

// The width of one of res equal steps: {1, 3} in 4 steps gives 0.5.
double TBaseHelp::GetDelta(const std::vector<double>& I, int32_t res) { return (ArrayAt(I, 1) - ArrayAt(I, 0)) / res; }

// The check avoids dividing by an empty range; values outside the range are not clamped.
double TBaseHelp::GetMinMaxRel(double value, double Xmin, double Xmax) {
  if (Xmax == Xmin) return 0;
  return (value - Xmin) / (Xmax - Xmin);
}

// The result has X's length. Extra entries of Y are ignored, and a shorter Y throws before z is
// changed. Building in r lets z be X or Y itself.
void TBaseHelp::Mixture(const std::vector<double>& X, const std::vector<double>& Y, double lambda, double mu,
                        std::vector<double>& z) {
  std::vector<double> r(X.size());
  for (size_t i = 0; i < X.size(); ++i) r[i] = lambda * X[i] + mu * ArrayAt(Y, static_cast<int64_t>(i));
  z = std::move(r);
}

void TBaseHelp::OpenGL64bit_ExcpMask(TArithmeticExceptionMask& /*Ex*/, bool /*Init*/) {}

// Rounds to multiples of r by rounding the quotient: 1.3 with r = 0.5 is 2.6, rounds to 3 and
// gives 1.5.
TFunc<double, TFunc<double, double>> TBaseHelp::fRound(TFunc<double, double> round_func) {
  return [round_func = std::move(round_func)](const double& r) -> TFunc<double, double> {
    return [round_func, r](const double& x) { return round_func(x / r) * r; };
  };
}

TProc<> TBaseHelp::GetDummyProcedure() {
  return [] {};
}

// An exception from p0 leaves p1 unrun.
TProc<> TBaseHelp::Compound(TProc<> p0, TProc<> p1) {
  return [p0 = std::move(p0), p1 = std::move(p1)] {
    p0();
    p1();
  };
}

// Both ends are included and the direction follows their order, so p is called at least once: 3 to
// 1 has step -1 and count 3. Counting in 64 bits lets a range end at the largest int32_t.
void TBaseHelp::ForLoop(int32_t iStart, int32_t iEnd, const TProc<int32_t>& p) {
  const int64_t step = iStart <= iEnd ? 1 : -1;
  const int64_t count = (static_cast<int64_t>(iEnd) - iStart) * step + 1;
  for (int64_t k = 0; k < count; ++k) p(static_cast<int32_t>(iStart + k * step));
}

TProc<> TBaseHelp::Get4Loop(int32_t i0, int32_t i1, TProc<int32_t> p, bool Parallel) {
  if (!Parallel) {
    return [i0, i1, p = std::move(p)] { ForLoop(i0, i1, p); };
  }
  // p must bear concurrent calls here and may not rely on their order. ParallelFor takes a 32-bit
  // count, so a longer range throws when the procedure is run, not when it is built.
  return [i0, i1, p = std::move(p)] {
    const int64_t step = i0 <= i1 ? 1 : -1;
    const int64_t count = (static_cast<int64_t>(i1) - i0) * step + 1;
    if (count > std::numeric_limits<int32_t>::max()) throw EIntOverflow();
    ParallelFor(static_cast<int32_t>(count), [&](int32_t k) { p(static_cast<int32_t>(i0 + k * step)); });
  };
}

TProc<> TBaseHelp::TryExcept(TProc<> p, TProc<> pExcept) {
  return [p = std::move(p), pExcept = std::move(pExcept)] {
    bool failed = false;
    try {
      p();
    } catch (...) {
      NotifyHandledException();
      failed = true;
    }
    // Runs after the catch block has ended, so an exception from pExcept reaches the caller.
    if (failed) pExcept();
  };
}

TProc<> TBaseHelp::TryFinally(TProc<> p, TProc<> pFinally) {
  return [p = std::move(p), pFinally = std::move(pFinally)] {
    try {
      p();
    } catch (...) {
      pFinally();
      throw;
    }
    // Stands outside the try, so that a throwing pFinally is not run a second time.
    pFinally();
  };
}

// The finally part encloses the handler, so it runs even when pExcept throws.
TProc<> TBaseHelp::TryExceptFinally(TProc<> p, TProc<> pExcept, TProc<> pFinally) {
  return [p = std::move(p), pExcept = std::move(pExcept), pFinally = std::move(pFinally)] {
    TryFinally(TryExcept(p, pExcept), pFinally)();
  };
}

TProc<> TBaseHelp::ListEvaluate(const TList<TProc<>>& pList) { return PartialListEvaluate(pList, nullptr); }

// Owns its copy of the array, unlike the list runners, which read the caller's list at run time.
TProc<> TBaseHelp::ArrayEvaluate(std::vector<TProc<>> pArray) {
  return [pArray = std::move(pArray)] {
    for (const auto& p : pArray) p();
  };
}

// Keeps pointers only: both lists must outlive the returned procedure, and changes made before the
// run take effect. Without an IndexList the items run in list order.
TProc<> TBaseHelp::PartialListEvaluate(const TList<TProc<>>& pList, const TList<int32_t>* IndexList) {
  const TList<TProc<>>* list = &pList;
  return [list, IndexList] {
    // Counted once at the start, so entries appended during the run wait for the next one.
    const int32_t n = IndexList ? Count32(*IndexList) : Count32(*list);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t j = IndexList ? ListAt(*IndexList, k) : k;
      // Copied out: the item may change the list while it runs.
      const TProc<> p = ListAt(*list, j);
      p();
    }
  };
}

// Different lengths give 0, not an error.
double DotProduct(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size()) return 0;
  double s = 0;
  for (size_t i = 0; i < x.size(); ++i) s += x[i] * y[i];
  return s;
}

void DotProduct(const std::vector<double>& x, const std::vector<double>& y, double& r) { r = DotProduct(x, y); }

double VectorNorm(const std::vector<double>& x) { return std::sqrt(DotProduct(x, x)); }

// Only the first row is checked against v; a later row of another length contributes 0 through
// DotProduct. The separate out lets r be v.
void MatrixVectorProduct(const std::vector<std::vector<double>>& A, const std::vector<double>& v,
                         std::vector<double>& r) {
  if (A.empty() || A[0].empty() || A[0].size() != v.size()) {
    r.clear();
    return;
  }
  std::vector<double> out(A.size());
  for (size_t i = 0; i < A.size(); ++i) out[i] = DotProduct(A[i], v);
  r = std::move(out);
}

// The first row sets the width: a shorter later row throws, a longer one is cut. T may be A
// itself.
void TransposeMatrix(const std::vector<std::vector<double>>& A, std::vector<std::vector<double>>& T) {
  const size_t rows = A.empty() ? 0 : A[0].size();
  std::vector<std::vector<double>> out(rows, std::vector<double>(A.size()));
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < A.size(); ++j) out[i][j] = ArrayAt(A[j], static_cast<int64_t>(i));
  }
  T = std::move(out);
}

}  // namespace lorvik
