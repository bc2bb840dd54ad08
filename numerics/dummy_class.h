// TDummyClass<T>: class-level operations over one element type. Function-valued ones build new
// function objects from given ones (composition, accumulation, lifting to arrays and lists,
// adapters); the array and list ones size, filter, sort, multiply and copy.
//
// Captured lists are referenced, not owned: the built function reads the list's current content
// when it runs, and the caller keeps the list alive. An absent index list (nullptr) selects every
// position in ascending order; so does an empty index array, while an empty index list selects none.
// Unassigned CopyT means the identity, unassigned FreeT means nothing to release.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "numerics/base_help.h"
#include "numerics/function_combinators.h"
#include "numerics/function_types.h"
#include "numerics/generic_maps.h"

namespace lorvik {

template <class T>
struct TDummyClass<T> {
  using TArray = std::vector<T>;
  using F1 = TFunc<T, T>;
  // A function of one real variable with values of type T.
  using FReal = TFunc<double, T>;
  using TRule = TFunc<double, double, FReal, T>;

  // ---- calculus over real functions with values in T ----
  // Number 0 or below takes no step: F gives Init(true).

  // F(x) = Acc over Number steps of Measure(dx, f(left), f(right)) from Ia to x; each interior
  // value of f is computed once and copied on as the next left end.
  static FReal NumericalIntegration(FReal f, TFunc<bool, T> Init, TFunc<T, T, T> Acc, TFunc<double, T, T, T> Measure,
                                    F1 CopyT, double Ia, int32_t Number) {
    if (!CopyT) CopyT = TDC0::GetDummyCopy<T>();
    return [=](const double& x) {
      T S = Init(true);
      if (Number < 1) return S;
      const double dx = (x - Ia) / Number;
      T left = f(Ia);
      for (int32_t i = 0; i < Number; ++i) {
        const double xr = (i + 1) * dx + Ia;
        T right = f(xr);
        S = Acc(S, Measure(dx, left, right));
        left = CopyT(right);
      }
      return S;
    };
  }

  // (a, b) -> Phi(a, b, f).
  static TFunc<double, double, T> GetMeasureInline(FReal f, TRule Phi) {
    return [f = std::move(f), Phi = std::move(Phi)](const double& a, const double& b) { return Phi(a, b, f); };
  }

  // F(x) = Acc over Number pieces of Measure(left end, right end) from Ia to x.
  static FReal NumericalIntegration(TFunc<bool, T> Init, TFunc<T, T, T> Acc, TFunc<double, double, T> Measure,
                                    double Ia, int32_t Number) {
    return [=](const double& x) {
      T S = Init(true);
      if (Number < 1) return S;
      const double dx = (x - Ia) / Number;
      for (int32_t i = 0; i < Number; ++i) S = Acc(S, Measure(i * dx + Ia, (i + 1) * dx + Ia));
      return S;
    };
  }

  static FReal NumericalIntegration(FReal f, TRule Phi, TFunc<bool, T> Init, TFunc<T, T, T> Acc, double Ia,
                                    int32_t Number) {
    return NumericalIntegration(std::move(Init), std::move(Acc), GetMeasureInline(std::move(f), std::move(Phi)), Ia,
                                Number);
  }

  // The integral of f from Ia to x; with h, dh, Invh and dMult all given, over u from Invh(Ia) to
  // Invh(x) of dMult(dh(u), f(h(u))).
  static FReal IntegrateSubstitute(FReal f, TFunc<double, double> h, TFunc<double, double> dh,
                                   TFunc<double, double> Invh, TRule Phi, TFunc<bool, T> Init, TFunc<T, T, T> Acc,
                                   TFunc<double, T, T> dMult, double Ia, int32_t Number) {
    if (h && dh && Invh && dMult) {
      return [=](const double& x) {
        const FReal g = [f, h, dh, dMult](const double& u) { return dMult(dh(u), f(h(u))); };
        return NumericalIntegration(g, Phi, Init, Acc, Invh(Ia), Number)(Invh(x));
      };
    }
    return [=](const double& x) { return NumericalIntegration(f, Phi, Init, Acc, Ia, Number)(x); };
  }

  // The convolution x -> integral over [a, b] of TMult(f(t), g(x - t)).
  static FReal FoldR(FReal f, FReal g, double a, double b, TFunc<double, double> h, TFunc<double, double> dh,
                     TFunc<double, double> Invh, TRule Phi, TFunc<bool, T> Init, TFunc<T, T, T> Acc,
                     TFunc<double, T, T> dMult, TFunc<T, T, T> TMult, int32_t Number) {
    return [=](const double& x) {
      const FReal integrand = [f, g, TMult, x](const double& t) { return TMult(f(t), g(x - t)); };
      return IntegrateSubstitute(integrand, h, dh, Invh, Phi, Init, Acc, dMult, a, Number)(b);
    };
  }

  // The central difference (f(x + eps) - f(x - eps)) / (2 eps).
  static FReal NumericalDerivative(FReal f, TFunc<double, T, T> fScalar, TFunc<T, T, T> fAdd, double eps) {
    return [=](const double& x) {
      const double c = 1 / (2.0 * eps);
      return fScalar(c, fAdd(f(x + eps), fScalar(-1.0, f(x - eps))));
    };
  }

  // The scalar bisection on x -> EvalT(f(x)); its result code.
  static int32_t RootBisection(const FReal& f, const TFunc<T, double>& EvalT, double Ia, double Ib, double& root,
                               double eps, bool UseMaxCount, int32_t MaxCount) {
    return TBaseHelp::RootBisection(TDummyClass<double, T, double, double>::Compound(f, EvalT), Ia, Ib, root, eps,
                                    UseMaxCount, MaxCount);
  }

  // Piecewise: the first piece (wList[i-1], wList[i]] holding x (the first from -1e-14) gives
  // fList[i] at the local parameter in (0, 1]; DummyT outside them all or when the counts differ.
  static FReal FunctionConnect(const TList<FReal>& fList, const TList<double>& wList, T DummyT) {
    const TList<FReal>* fl = &fList;
    const TList<double>* wl = &wList;
    return [fl, wl, DummyT](const double& x) -> T {
      if (fl->size() != wl->size()) return DummyT;
      const int32_t n = Count32(*wl);
      for (int32_t i = 0; i < n; ++i) {
        const double lo = i == 0 ? -1e-14 : ListAt(*wl, i - 1);
        const double hi = ListAt(*wl, i);
        if (lo < x && x <= hi) return ListAt(*fl, i)((x - lo) / (hi - lo));
      }
      return DummyT;
    };
  }

  // ---- composition and accumulation ----

  // x -> f1(f0(x)).
  static F1 Compound(F1 f0, F1 f1) {
    return [f0 = std::move(f0), f1 = std::move(f1)](const T& x) { return f1(f0(x)); };
  }

  // x through every function of fList in order.
  static F1 ListCompound(const TList<F1>& fList) { return PartialListCompound(fList, nullptr); }

  // x through the functions of fList that IndexList selects, in its order.
  static F1 PartialListCompound(const TList<F1>& fList, const TList<int32_t>* IndexList) {
    return [&fList, IndexList](const T& x) { return Chain(fList, IndexList, nullptr, x, true); };
  }

  // As above with an index array; an empty one selects every function.
  static F1 PartialListCompound(const TList<F1>& fList, std::vector<int32_t> IndexArray) {
    return [&fList, IndexArray = std::move(IndexArray)](const T& x) {
      return Chain(fList, nullptr, &IndexArray, x, true);
    };
  }

  static F1 ArrayCompound(std::vector<F1> fArray) { return PartialArrayCompound(std::move(fArray), nullptr); }

  static F1 PartialArrayCompound(std::vector<F1> fArray, const TList<int32_t>* IndexList) {
    return [fArray = std::move(fArray), IndexList](const T& x) { return Chain(fArray, IndexList, nullptr, x, false); };
  }

  static F1 PartialArrayCompound(std::vector<F1> fArray, std::vector<int32_t> IndexArray) {
    return [fArray = std::move(fArray), IndexArray = std::move(IndexArray)](const T& x) {
      return Chain(fArray, nullptr, &IndexArray, x, false);
    };
  }

  // x -> Binfunc(f(x), g(x)).
  static F1 BinaryCompound(F1 f, F1 g, TFunc<T, T, T> Binfunc) {
    return [f = std::move(f), g = std::move(g), Binfunc = std::move(Binfunc)](const T& x) {
      return Binfunc(f(x), g(x));
    };
  }

  // acc = Init(x); for each function F (first to last, or last to first): acc = Binfunc(acc, F(x))
  // with UseX, else acc = Binfunc(acc, F(acc)).
  static F1 BinaryAcc(bool GoForward, bool UseX, F1 Init, std::vector<F1> fArray, TFunc<T, T, T> Binfunc) {
    return [=, Init = std::move(Init), fArray = std::move(fArray), Binfunc = std::move(Binfunc)](const T& x) {
      return Accumulate(GoForward, UseX, Init, fArray, Binfunc, x, false);
    };
  }

  static F1 BinaryAcc(bool GoForward, bool UseX, F1 Init, const TList<F1>& fList, TFunc<T, T, T> Binfunc) {
    return [=, &fList, Init = std::move(Init), Binfunc = std::move(Binfunc)](const T& x) {
      return Accumulate(GoForward, UseX, Init, fList, Binfunc, x, true);
    };
  }

  // ---- procedure lists ----

  // Calls every procedure of pList in order on the same variable.
  static TProcVar<T> ListEvaluate(const TList<TProcVar<T>>& pList) { return PartialListEvaluate(pList, nullptr); }

  // Calls the procedures that IndexList selects, in its order, on the same variable.
  static TProcVar<T> PartialListEvaluate(const TList<TProcVar<T>>& pList, const TList<int32_t>* IndexList) {
    return [&pList, IndexList](T& X) {
      const int32_t n = IndexList ? Count32(*IndexList) : Count32(pList);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t p = IndexList ? ListAt(*IndexList, k) : k;
        ListAt(pList, p)(X);
      }
    };
  }

  // ---- lifting to arrays and lists ----

  // X -> new array with element i = f(X[i]).
  static TFunc<TArray, TArray> ToArrayFunction(F1 f) {
    return [f = std::move(f)](const TArray& X) {
      TArray result(X.size());
      for (size_t i = 0; i < X.size(); ++i) result[i] = f(X[i]);
      return result;
    };
  }

  // As above with X[i] passed by reference, so f may change the elements of X.
  static TFuncVar<TArray, TArray> ToArrayFunction(TFuncVar<T, T> f) {
    return [f = std::move(f)](TArray& X) {
      TArray result(X.size());
      for (size_t i = 0; i < X.size(); ++i) result[i] = f(X[i]);
      return result;
    };
  }

  // (X, Y) -> array of Length(X) with element i = f(X[i], Y[i]); ERangeError when Y is shorter.
  static TFunc<TArray, TArray, TArray> ToBinaryArrayFunction(TFunc<T, T, T> f) {
    return [f = std::move(f)](const TArray& X, const TArray& Y) {
      TArray result(X.size());
      for (size_t i = 0; i < X.size(); ++i) result[i] = f(X[i], ArrayAt(Y, static_cast<int64_t>(i)));
      return result;
    };
  }

  // A function of a source list that appends f(s) for every element to the target: a new list
  // when CreateNewList or no tgtList is given, else tgtList (not cleared). Returns the target.
  static TFunc<TList<T>, std::shared_ptr<TList<T>>> ToListFunction(F1 f, bool CreateNewList,
                                                                   std::shared_ptr<TList<T>> tgtList) {
    return [f = std::move(f), CreateNewList, tgtList = std::move(tgtList)](const TList<T>& src) {
      auto target = (CreateNewList || !tgtList) ? std::make_shared<TList<T>>() : tgtList;
      // By position with the count read once: the target may be the source itself.
      const int32_t n = Count32(src);
      for (int32_t i = 0; i < n; ++i) target->push_back(f(ListAt(src, i)));
      return target;
    };
  }

  // As above with each element passed to f by reference; source[i] then receives CopyT of the
  // element as f left it.
  static TFuncVar<TList<T>, std::shared_ptr<TList<T>>> ToListFunction(TFuncVar<T, T> f, bool CreateNewList,
                                                                      std::shared_ptr<TList<T>> tgtList, F1 CopyT) {
    if (!CopyT) CopyT = GetDummyCopy();
    return [f = std::move(f), CreateNewList, tgtList = std::move(tgtList), CopyT = std::move(CopyT)](TList<T>& src) {
      auto target = (CreateNewList || !tgtList) ? std::make_shared<TList<T>>() : tgtList;
      for (int32_t i = 0; i < Count32(src); ++i) {
        T v = ListAt(src, i);
        target->push_back(f(v));
        ListAt(src, i) = CopyT(v);
      }
      return target;
    };
  }

  // p on every element of an array variable by reference, ascending when GoForward.
  static TProcVar<TArray> ToArrayProcedure(TProcVar<T> p, bool GoForward) {
    return TDC::ToArrayProcedure<T>(std::move(p), GoForward);
  }

  // p on X[IndexList[i]] for every i in list order; every position ascending when IndexList is absent.
  static TProcVar<TArray> ToPartialArrayProcedure(TProcVar<T> p, const TList<int32_t>* IndexList) {
    return [p = std::move(p), IndexList](TArray& X) {
      const int32_t n = IndexList ? Count32(*IndexList) : Count32(X);
      for (int32_t k = 0; k < n; ++k) p(ArrayAt(X, IndexList ? ListAt(*IndexList, k) : k));
    };
  }

  // p on every element of a list through a temporary that is written back, ascending when GoForward.
  static TProcVar<TList<T>> ToListProcedure(TProcVar<T> p, bool GoForward) {
    return [p = std::move(p), GoForward](TList<T>& L) {
      const auto apply = ProcedureToFunction1dVarREF(p);
      const int32_t n = Count32(L);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t i = GoForward ? k : n - 1 - k;
        ListAt(L, i) = apply(ListAt(L, i));
      }
    };
  }

  // As ToListProcedure, then frees the list and resets the variable; an exception in p leaves it alive.
  static TProcVar<std::unique_ptr<TList<T>>> ToListProcedureFree(TProcVar<T> p, bool GoForward) {
    return [run = ToListProcedure(std::move(p), GoForward)](std::unique_ptr<TList<T>>& L) {
      if (L) run(*L);
      L.reset();
    };
  }

  // p on L[IndexList[i]] in list order; with no IndexList as ToListProcedure forward.
  static TProcVar<TList<T>> ToPartialListProcedure(TProcVar<T> p, const TList<int32_t>* IndexList) {
    if (!IndexList) return ToListProcedure(std::move(p), true);
    return [p = std::move(p), IndexList](TList<T>& L) {
      const auto apply = ProcedureToFunction1dVarREF(p);
      for (int32_t k = 0; k < Count32(*IndexList); ++k) {
        const int32_t i = ListAt(*IndexList, k);
        ListAt(L, i) = apply(ListAt(L, i));
      }
    };
  }

  static TProcVar<std::unique_ptr<TList<T>>> ToPartialListProcedureFree(TProcVar<T> p,
                                                                        const TList<int32_t>* IndexList) {
    return [run = ToPartialListProcedure(std::move(p), IndexList)](std::unique_ptr<TList<T>>& L) {
      if (L) run(*L);
      L.reset();
    };
  }

  // ---- adapters ----

  // x -> a copy of x after p changed it.
  static F1 ProcedureToFunction1dVarREF(TProcVar<T> p) {
    return [p = std::move(p)](const T& x) {
      T result = x;
      p(result);
      return result;
    };
  }

  // Ignores its argument and returns a fresh CopyT(X) on every call.
  static F1 ToConstFunction(T X, F1 CopyT) {
    if (!CopyT) CopyT = GetDummyCopy();
    return [X = std::move(X), CopyT = std::move(CopyT)](const T&) { return CopyT(X); };
  }

  static F1 GetDummyCopy() { return TDC0::GetDummyCopy<T>(); }
  static TProcVar<T> GetDummyProc() {
    return [](T&) {};
  }
  // The absent procedure.
  static TProcVar<T> GetNilProc() { return {}; }

  // ---- sizing ----

  // A gets n rows of m elements; ERangeError for a negative size.
  static void SetLength2DArray(std::vector<TArray>& A, int32_t n, int32_t m) {
    A.resize(CheckedLength(n));
    for (auto& row : A) row.resize(CheckedLength(m));
  }

  // n = rows, m = length of the first row (0 without rows).
  static void GetLength2DArray(const std::vector<TArray>& A, int32_t& n, int32_t& m) {
    n = Count32(A);
    m = A.empty() ? 0 : Count32(A[0]);
  }

  static void SetLength3DArray(std::vector<std::vector<TArray>>& A, int32_t n, int32_t m, int32_t k) {
    A.resize(CheckedLength(n));
    for (auto& plane : A) SetLength2DArray(plane, m, k);
  }

  static void GetLength3DArray(const std::vector<std::vector<TArray>>& A, int32_t& n, int32_t& m, int32_t& k) {
    n = Count32(A);
    m = k = 0;
    if (!A.empty()) GetLength2DArray(A[0], m, k);
  }

  static void SetLengthZero(TArray& X) { X.clear(); }

  // A when Bool, else B.
  static T QuestionMark(bool Bool, const T& A, const T& B) { return Bool ? A : B; }

  // ---- filters ----

  // Releases the elements of tgt with FreeT, clears it, then appends CopyT of every element of
  // src that FilterFunc accepts. src and tgt must be different lists.
  static void Filter(const TList<T>& src, TList<T>& tgt, const TFunc<T, bool>& FilterFunc, F1 CopyT,
                     const TProcVar<T>& FreeT) {
    if (!CopyT) CopyT = GetDummyCopy();
    const int32_t n = Count32(src);
    if (FreeT) ToListProcedure(FreeT, true)(tgt);
    tgt.clear();
    for (int32_t i = 0; i < n; ++i) {
      const T& x = ListAt(src, i);
      if (FilterFunc(x)) tgt.push_back(CopyT(x));
    }
  }

  // A function of a list: a new list with CopyT of the accepted elements; the source is unchanged.
  static TFunc<TList<T>, TList<T>> Filter(TFunc<T, bool> FilterFunc, F1 CopyT) {
    if (!CopyT) CopyT = GetDummyCopy();
    return [FilterFunc = std::move(FilterFunc), CopyT = std::move(CopyT)](const TList<T>& src) {
      TList<T> result;
      for (const T& x : src)
        if (FilterFunc(x)) result.push_back(CopyT(x));
      return result;
    };
  }

  // IndexOutput = the candidate positions (IndexInput's items, or all) whose element FilterFunc accepts.
  static void FilterIndex(const TList<T>& src, const TList<int32_t>* IndexInput, TList<int32_t>& IndexOutput,
                          const TFunc<T, bool>& FilterFunc) {
    FilterPositions(src, IndexInput, IndexOutput, FilterFunc, [&src](int32_t p) -> const T& { return ListAt(src, p); });
  }

  static void FilterIndex(const TArray& src, const TList<int32_t>* IndexInput, TList<int32_t>& IndexOutput,
                          const TFunc<T, bool>& FilterFunc) {
    FilterPositions(src, IndexInput, IndexOutput, FilterFunc, [&src](int32_t p) -> const T& { return ArrayAt(src, p); });
  }

  // ---- sorting ----

  // Sorts Values[L..R] ascending in place (not stable); the element under test is the comparer's
  // first argument, the pivot its second.
  static void Quicksort(TList<T>& Values, const TFunc<T, T, int32_t>& Comparer, int32_t L, int32_t R) {
    numerics_detail::HoareQuickSort<EArgumentOutOfRangeException>(Values, Comparer, L, R);
  }

  static void Quicksort(TArray& Values, const TFunc<T, T, int32_t>& Comparer, int32_t L, int32_t R) {
    numerics_detail::HoareQuickSort<ERangeError>(Values, Comparer, L, R);
  }

  // ---- matrices ----

  // (M, v) -> array with element i = f(M[i], v).
  static TFunc<std::vector<TArray>, TArray, TArray> MatrixOnArray(TFunc<TArray, TArray, T> f) {
    return [f = std::move(f)](const std::vector<TArray>& M, const TArray& v) {
      TArray result(M.size());
      for (size_t i = 0; i < M.size(); ++i) result[i] = f(M[i], v);
      return result;
    };
  }

  // tC gets Length(tB) rows; when A has rows, tC[i][k] = Reduce(A[k], tB[i]).
  static void GeneralMatrixMult(const std::vector<TArray>& A, const std::vector<TArray>& tB, std::vector<TArray>& tC,
                                const TFunc<TArray, TArray, T>& Reduce) {
    tC.resize(tB.size());
    if (A.empty()) return;
    const auto product = MatrixOnArray(Reduce);
    for (size_t i = 0; i < tB.size(); ++i) tC[i] = product(A, tB[i]);
  }

  // (X, Y) -> element i = f(X[i], Y[i]); an empty array when the lengths differ.
  static TFunc<TArray, TArray, TArray> GetArrayMixture(TFunc<T, T, T> f) {
    return [f = std::move(f)](const TArray& X, const TArray& Y) {
      TArray result;
      if (X.size() != Y.size()) return result;
      result.resize(X.size());
      for (size_t i = 0; i < X.size(); ++i) result[i] = f(X[i], Y[i]);
      return result;
    };
  }

  // ---- copies ----

  // With FreeB, releases tgt's elements with FreeT; then tgt = CopyT of every element of src.
  static void ArrayCopyClosure(const TArray& src, TArray& tgt, F1 CopyT, bool FreeB, const TProcVar<T>& FreeT) {
    if (!CopyT) CopyT = GetDummyCopy();
    if (FreeB && FreeT) ToArrayProcedure(FreeT, true)(tgt);
    TArray copy(src.size());
    for (size_t i = 0; i < src.size(); ++i) copy[i] = CopyT(src[i]);
    tgt = std::move(copy);
  }

  // With FreeB, releases tgt's elements with FreeT and clears it; then appends CopyT of every
  // element of src.
  static void ListCopyClosure(const TList<T>& src, TList<T>& tgt, F1 CopyT, bool FreeB, const TProcVar<T>& FreeT) {
    if (FreeB) {
      if (FreeT) ToListProcedure(FreeT, true)(tgt);
      tgt.clear();
    }
    if (!CopyT) CopyT = GetDummyCopy();
    const int32_t n = Count32(src);
    for (int32_t i = 0; i < n; ++i) tgt.push_back(CopyT(ListAt(src, i)));
  }

 private:
  template <class Fs>
  static T Chain(const Fs& fs, const TList<int32_t>* IndexList, const std::vector<int32_t>* IndexArray, const T& x,
                 bool isList) {
    const bool byArray = IndexArray && !IndexArray->empty();
    const int32_t n = IndexList ? Count32(*IndexList) : byArray ? Count32(*IndexArray) : Count32(fs);
    T v = x;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t p = IndexList ? ListAt(*IndexList, k) : byArray ? (*IndexArray)[static_cast<size_t>(k)] : k;
      v = isList ? ListAt(fs, p)(v) : ArrayAt(fs, p)(v);
    }
    return v;
  }

  template <class Fs>
  static T Accumulate(bool GoForward, bool UseX, const F1& Init, const Fs& fs, const TFunc<T, T, T>& Binfunc,
                      const T& x, bool isList) {
    T acc = Init(x);
    const int32_t n = Count32(fs);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = GoForward ? k : n - 1 - k;
      const F1& F = isList ? ListAt(fs, i) : ArrayAt(fs, i);
      acc = Binfunc(acc, UseX ? F(x) : F(acc));
    }
    return acc;
  }

  template <class Src, class Get>
  static void FilterPositions(const Src& src, const TList<int32_t>* IndexInput, TList<int32_t>& IndexOutput,
                              const TFunc<T, bool>& FilterFunc, const Get& get) {
    IndexOutput.clear();
    const int32_t n = IndexInput ? Count32(*IndexInput) : Count32(src);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t p = IndexInput ? ListAt(*IndexInput, k) : k;
      if (FilterFunc(get(p))) IndexOutput.push_back(p);
    }
  }
};

}  // namespace lorvik
