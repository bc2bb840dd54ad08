// Factories that map, zip and reduce arrays, compose functions and apply procedures to arrays,
// and the in-place quicksort that the array and list toolkits share.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "numerics/function_types.h"

namespace lorvik {

namespace numerics_detail {

// Heap sort of the elements at(L..R).
template <class At, class Cmp>
void HeapSortPart(At& at, const Cmp& Compare, int32_t L, int32_t R) {
  const int64_t n = int64_t{R} - L + 1;
  auto sift = [&](int64_t root, int64_t end) {
    for (int64_t child; (child = 2 * root + 1) < end; root = child) {
      if (child + 1 < end && Compare(at(static_cast<int32_t>(L + child)), at(static_cast<int32_t>(L + child + 1))) < 0)
        ++child;
      if (!(Compare(at(static_cast<int32_t>(L + root)), at(static_cast<int32_t>(L + child))) < 0)) return;
      std::swap(at(static_cast<int32_t>(L + root)), at(static_cast<int32_t>(L + child)));
    }
  };
  for (int64_t i = n / 2; i-- > 0;) sift(i, n);
  for (int64_t end = n - 1; end > 0; --end) {
    std::swap(at(L), at(static_cast<int32_t>(L + end)));
    sift(0, end);
  }
}

// Hoare quicksort of A[L..R] with the middle element as pivot. The smaller part is sorted by a
// recursive call and the larger one by the loop, so the stack stays within log2 n frames. Err is
// thrown for a position outside A (a bad L or R, or a comparer that is not a consistent order).
// Past 2 log2 n partitions deep a part is heap sorted, so that inputs the middle pivot splits
// badly (rising then falling) stay within n log n comparisons. Up to that depth the partitions,
// and so the result, are those of always recursing into the left part; a part that is heap sorted
// holds the same keys in the same sorted order, but elements whose keys compare equal may come
// in another order than the plain quicksort leaves them.
template <class Err, class V, class Cmp>
void HoareQuickSort(V& A, const Cmp& Compare, int32_t L, int32_t R, int depth = -1) {
  if (A.empty() || int64_t{R} - L <= 0) return;
  const int64_t size = static_cast<int64_t>(A.size());
  auto at = [&A, size](int32_t i) -> auto& {
    if (i < 0 || i >= size) throw Err();
    return A[static_cast<size_t>(i)];
  };
  if (depth < 0) {
    depth = 0;
    for (int64_t n = int64_t{R} - L + 1; n > 1; n >>= 1) depth += 2;
  }
  for (;;) {
    if (depth-- == 0) {
      HeapSortPart(at, Compare, L, R);
      return;
    }
    int32_t I = L, J = R;
    const auto pivot = at(static_cast<int32_t>(L + (int64_t{R} - L) / 2));
    do {
      while (Compare(at(I), pivot) < 0) ++I;
      while (Compare(at(J), pivot) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(at(I), at(J));
        ++I;
        --J;
      }
    } while (I <= J);
    if (int64_t{J} - L < int64_t{R} - I) {
      if (L < J) HoareQuickSort<Err>(A, Compare, L, J, depth);
      if (I >= R) return;
      L = I;
    } else {
      if (I < R) HoareQuickSort<Err>(A, Compare, I, R, depth);
      if (L >= J) return;
      R = J;
    }
  }
}

// The output length of a map: the natural one, or iFunc(1)(0) (ERangeError when negative).
inline int32_t MappedLength(const TIndexFunc& iFunc, int32_t natural) {
  if (!iFunc) return natural;
  const int32_t n = iFunc(1)(0);
  if (n < 0) throw ERangeError();
  return n;
}

// Runs body(i) for every output position, in order or on several threads.
inline void ForPositions(int32_t n, bool UseParallel, const std::function<void(int32_t)>& body) {
  if (UseParallel) {
    ParallelFor(n, body);
  } else {
    for (int32_t i = 0; i < n; ++i) body(i);
  }
}

}  // namespace numerics_detail

// Identity copy and the array fold.
struct TDC0 {
  // x -> x.
  template <class T>
  static TFunc<T, T> GetDummyCopy() {
    return [](const T& x) { return x; };
  }

  // A function of X: acc = CopyT(Init), then acc = fBin(acc, X[j]) over the positions, from the
  // first (GoForward) or the last; iFunc, when given, sets the count and maps each position.
  template <class T, class R>
  static TFunc<std::vector<T>, R> ReduceA(bool GoForward, R Init, TFunc<R, R> CopyT, TFunc<R, T, R> fBin,
                                          TIndexFunc iFunc) {
    if (!CopyT) CopyT = GetDummyCopy<R>();
    return [GoForward, Init = std::move(Init), CopyT = std::move(CopyT), fBin = std::move(fBin),
            iFunc = std::move(iFunc)](const std::vector<T>& X) {
      R acc = CopyT(Init);
      const int32_t n = numerics_detail::MappedLength(iFunc, Count32(X));
      for (int32_t i = 0; i < n; ++i) {
        int32_t j = GoForward ? i : n - 1 - i;
        if (iFunc) j = iFunc(0)(j);
        acc = fBin(acc, ArrayAt(X, j));
      }
      return acc;
    };
  }
};

// Generic maps, zip, composition, array procedures and the array quicksort.
struct TDC : TDC0 {
  // A function of X: element i = fMap(X[j]), j = i or iFunc(0)(i).
  template <class T, class S>
  static TFunc<std::vector<T>, std::vector<S>> MapA(TFunc<T, S> fMap, TIndexFunc iFunc, bool UseParallel) {
    return [fMap = std::move(fMap), iFunc = std::move(iFunc), UseParallel](const std::vector<T>& X) {
      const int32_t n = numerics_detail::MappedLength(iFunc, Count32(X));
      std::vector<S> result(static_cast<size_t>(n));
      numerics_detail::ForPositions(n, UseParallel, [&](int32_t i) {
        const int32_t j = iFunc ? iFunc(0)(i) : i;
        result[static_cast<size_t>(i)] = fMap(ArrayAt(X, j));
      });
      return result;
    };
  }

  // As MapA, with the source index as the second argument of fMap.
  template <class T, class S>
  static TFunc<std::vector<T>, std::vector<S>> MapAI(TFunc<T, int32_t, S> fMap, TIndexFunc iFunc,
                                                      bool UseParallel) {
    return [fMap = std::move(fMap), iFunc = std::move(iFunc), UseParallel](const std::vector<T>& X) {
      const int32_t n = numerics_detail::MappedLength(iFunc, Count32(X));
      std::vector<S> result(static_cast<size_t>(n));
      numerics_detail::ForPositions(n, UseParallel, [&](int32_t i) {
        const int32_t j = iFunc ? iFunc(0)(i) : i;
        result[static_cast<size_t>(i)] = fMap(ArrayAt(X, j), j);
      });
      return result;
    };
  }

  // A function of (X, Y): element i = fBin(X[j], Y[j]) over max(n, m) positions (min with UseMin,
  // iFunc(1)(0) with iFunc); UseMod reuses the shorter array cyclically. Empty when X or Y is.
  template <class T1, class T2, class R>
  static TFunc<std::vector<T1>, std::vector<T2>, std::vector<R>> ZipA(TFunc<T1, T2, R> fBin, bool UseMin,
                                                                      TIndexFunc iFunc, bool UseParallel,
                                                                      bool UseMod) {
    return [fBin = std::move(fBin), UseMin, iFunc = std::move(iFunc), UseParallel, UseMod](
               const std::vector<T1>& X, const std::vector<T2>& Y) {
      const int32_t n = Count32(X), m = Count32(Y);
      if (n <= 0 || m <= 0) return std::vector<R>();
      const int32_t len = numerics_detail::MappedLength(iFunc, UseMin ? std::min(n, m) : std::max(n, m));
      std::vector<R> result(static_cast<size_t>(len));
      numerics_detail::ForPositions(len, UseParallel, [&](int32_t i) {
        const int32_t j = iFunc ? iFunc(0)(i) : i;
        const int32_t jx = UseMod ? ((j % n) + n) % n : j;
        const int32_t jy = UseMod ? ((j % m) + m) % m : j;
        result[static_cast<size_t>(i)] = fBin(ArrayAt(X, jx), ArrayAt(Y, jy));
      });
      return result;
    };
  }

  // x -> f1(f0(x)).
  template <class A, class B, class C>
  static TFunc<A, C> Composite(TFunc<A, B> f0, TFunc<B, C> f1) {
    return [f0 = std::move(f0), f1 = std::move(f1)](const A& x) { return f1(f0(x)); };
  }

  // A procedure on an array variable: p on every element by reference, ascending when GoForward.
  template <class T>
  static TProcVar<std::vector<T>> ToArrayProcedure(TProcVar<T> p, bool GoForward) {
    return [p = std::move(p), GoForward](std::vector<T>& X) {
      const int32_t n = Count32(X);
      for (int32_t k = 0; k < n; ++k) p(ArrayAt(X, GoForward ? k : n - 1 - k));
    };
  }

  // (x, y) -> Phi(x, y, f): binds an integrand into a two-point rule.
  template <class T>
  static TFunc<T, T, T> GetMeasureInline(TFunc<T, T> f, TFunc<T, T, TFunc<T, T>, T> Phi) {
    return [f = std::move(f), Phi = std::move(Phi)](const T& x, const T& y) { return Phi(x, y, f); };
  }

  // ---- One-dimensional integration --------------------------------------------------------------
  // A local rule: (x, y, f) -> the integral of f from x to y.
  using TPhi = TFunc<double, double, TFunc<double, double>, double>;
  // A polynomial: terms [exponent, coefficient].
  using TPoly = std::vector<std::vector<double>>;

  // The chord length from (x, f(x)) to (y, f(y)).
  static double PhiPythagorasD(double x, double y, const TFunc<double, double>& f);
  // Trapezoid, Simpson, three-eighths and Boole rules.
  static double PhiNewtonCotes1stD(double x, double y, const TFunc<double, double>& f);
  static double PhiNewtonCotes2ndD(double x, double y, const TFunc<double, double>& f);
  static double PhiNewtonCotes3rdD(double x, double y, const TFunc<double, double>& f);
  static double PhiNewtonCotes4thD(double x, double y, const TFunc<double, double>& f);
  // Two- and three-point Gauss-Legendre.
  static double PhiGaussLegendre1stD(double x, double y, const TFunc<double, double>& f);
  static double PhiGaussLegendre2ndD(double x, double y, const TFunc<double, double>& f);
  // P_n in monomial terms, leading term first.
  static TPoly GetLegendrePoly(int32_t n);
  // Every coefficient over the first one; all terms [0, 0] when that is 0.
  static TPoly NormalizePoly(const TPoly& A);
  static TFunc<double, double> GetPolyFunction(const TPoly& A);
  static TPoly GetPolyDerivative(const TPoly& A);
  // The Gauss-Legendre weight of the root lambda_i of P_n.
  static double GetWeightFromLegendre(int32_t n, double lambda_i);
  // All roots of P_n ascending from its non-negative ones (Zero: the first of them is 0).
  static std::vector<double> LegendreRootsFromHalf(const std::vector<double>& A, bool Zero);
  static std::vector<double> WeightsFromHalfRoots(const std::vector<double>& A, bool Zero);
  // The full roots mapped onto [0, 1].
  static std::vector<double> HalfRootsTransformed(const std::vector<double>& A, bool Zero);
  // The non-negative roots of P_n for n in 1..16; empty otherwise.
  static std::vector<double> LegendreRootTable(int32_t n);
  // The n-point Gauss-Legendre rule; nodes and weights are computed once.
  static TPhi GetPhiGaussLegendrenthD(const std::vector<double>& Roots, bool Zero);
  // x -> the sum of Measure over Number equal pieces of [Ia, x]; 0 for Number < 1.
  static TFunc<double, double> NumericalIntegrationD(TFunc<double, double, double> Measure, double Ia, int32_t Number);
  static TFunc<double, double> NumericalIntegrationD(TFunc<double, double> f, TPhi Phi, double Ia, int32_t Number);
  // Every k-tuple of non-negative integers summing to n, ordered by the last part first;
  // ERangeError for k < 1.
  static std::vector<std::vector<int32_t>> PartitionsOfN(int32_t n, int32_t k);

  // Sorts A[L..R] ascending in place (not stable); nothing when A is empty or R - L <= 0.
  // ERangeError for L or R outside A.
  template <class T>
  static void QuickSortA(std::vector<T>& A, const TFunc<T, T, int32_t>& Compare, int32_t L, int32_t R) {
    numerics_detail::HoareQuickSort<ERangeError>(A, Compare, L, R);
  }
};

// The relative position of a value in a range.
struct TBaseHelp0 {
  // (x - xmin) / (xmax - xmin); xmin itself when the range is empty.
  static double Relative(double x, double xmin, double xmax) {
    if (xmax == xmin) return xmin;
    return (x - xmin) / (xmax - xmin);
  }
};

}  // namespace lorvik
