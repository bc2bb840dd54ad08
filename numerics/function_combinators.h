// TDummyClass<A, B, C, D>: combinators that build function objects across types: composition,
// constants, partial application, filters, maps and folds with index selection, and blends.
//
// A is the argument and element type, B the type of intermediate and mapped values, C that of
// results and accumulators, D that of combined results. Captured lists are referenced, not owned.
// An absent index list (nullptr) or an empty index array selects every position in ascending order.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "numerics/function_types.h"

namespace lorvik {

template <class A, class B, class C, class D>
struct TDummyClass<A, B, C, D> {
  // x -> f1(f0(x)).
  static TFunc<A, C> Compound(TFunc<A, B> f0, TFunc<B, C> f1) {
    return [f0 = std::move(f0), f1 = std::move(f1)](const A& x) { return f1(f0(x)); };
  }

  // x -> f1(s) with s = f0(x); afterwards FreeS(s), when assigned, releases the intermediate value.
  static TFunc<A, C> CompoundFree(TFunc<A, B> f0, TFunc<B, C> f1, TProcVar<B> FreeS) {
    return [f0 = std::move(f0), f1 = std::move(f1), FreeS = std::move(FreeS)](const A& x) {
      B s = f0(x);
      C result = f1(s);
      if (FreeS) FreeS(s);
      return result;
    };
  }

  // Every argument -> CopyT(X).
  static TFunc<B, C> ToConstFunction(C X, TFunc<C, C> CopyT) {
    return [X = std::move(X), CopyT = std::move(CopyT)](const B&) { return CopyT(X); };
  }

  // y -> f(X, y).
  static TFunc<B, C> Curry2D(A X, TFunc<A, B, C> f) {
    return [X = std::move(X), f = std::move(f)](const B& y) { return f(X, y); };
  }

  // (y, z) -> f(X, y, z).
  static TFunc<B, C, D> Curry3D(A X, TFunc<A, B, C, D> f) {
    return [X = std::move(X), f = std::move(f)](const B& y, const C& z) { return f(X, y, z); };
  }

  // A list -> a new list of the selected elements that FilterFunc accepts (CopyT of them, or the
  // elements themselves when CopyT is unassigned).
  static TFunc<TList<A>, TList<A>> Filter(TFunc<A, bool> FilterFunc, TFunc<A, A> CopyT, const TList<int32_t>* IList) {
    return [FilterFunc = std::move(FilterFunc), CopyT = std::move(CopyT), IList](const TList<A>& X) {
      TList<A> result;
      ForSelected(IList, Count32(X), [&](int32_t p) {
        const A& x = ListAt(X, p);
        if (FilterFunc(x)) result.push_back(CopyT ? CopyT(x) : x);
      });
      return result;
    };
  }

  // The same from an array to a new array.
  static TFunc<std::vector<A>, std::vector<A>> FilterA(TFunc<A, bool> FilterFunc, TFunc<A, A> CopyT,
                                                       const TList<int32_t>* IList) {
    return [FilterFunc = std::move(FilterFunc), CopyT = std::move(CopyT), IList](const std::vector<A>& X) {
      std::vector<A> result;
      ForSelected(IList, Count32(X), [&](int32_t p) {
        const A& x = ArrayAt(X, p);
        if (FilterFunc(x)) result.push_back(CopyT ? CopyT(x) : x);
      });
      return result;
    };
  }

  // A list -> a new list with MapFunc of every selected element.
  static TFunc<TList<A>, TList<B>> Map(TFunc<A, B> MapFunc, const TList<int32_t>* iList) {
    return [MapFunc = std::move(MapFunc), iList](const TList<A>& X) {
      TList<B> result;
      ForSelected(iList, Count32(X), [&](int32_t p) { result.push_back(MapFunc(ListAt(X, p))); });
      return result;
    };
  }

  static TFunc<std::vector<A>, std::vector<B>> MapA(TFunc<A, B> MapFunc, const TList<int32_t>* iList) {
    return [MapFunc = std::move(MapFunc), iList](const std::vector<A>& X) {
      std::vector<B> result;
      ForSelected(iList, Count32(X), [&](int32_t p) { result.push_back(MapFunc(ArrayAt(X, p))); });
      return result;
    };
  }

  // A list -> the fold acc = BinFunc(acc, element) from CopyT(Init) over the selection, walked from
  // its start (GoForward) or its end.
  static TFunc<TList<A>, C> Reduce(bool GoForward, C Init, TFunc<C, C> CopyT, TFunc<C, A, C> BinFunc,
                                   const TList<int32_t>* iList) {
    return [=, Init = std::move(Init), CopyT = std::move(CopyT), BinFunc = std::move(BinFunc)](const TList<A>& X) {
      return Fold(GoForward, Init, CopyT, BinFunc, iList, nullptr, X, true);
    };
  }

  static TFunc<TList<A>, C> Reduce(bool GoForward, C Init, TFunc<C, C> CopyT, TFunc<C, A, C> BinFunc,
                                   std::vector<int32_t> iArray) {
    return [=, Init = std::move(Init), CopyT = std::move(CopyT), BinFunc = std::move(BinFunc),
            iArray = std::move(iArray)](const TList<A>& X) {
      return Fold(GoForward, Init, CopyT, BinFunc, nullptr, &iArray, X, true);
    };
  }

  static TFunc<std::vector<A>, C> ReduceA(bool GoForward, C Init, TFunc<C, C> CopyT, TFunc<C, A, C> BinFunc,
                                          const TList<int32_t>* iList) {
    return [=, Init = std::move(Init), CopyT = std::move(CopyT),
            BinFunc = std::move(BinFunc)](const std::vector<A>& X) {
      return Fold(GoForward, Init, CopyT, BinFunc, iList, nullptr, X, false);
    };
  }

  static TFunc<std::vector<A>, C> ReduceA(bool GoForward, C Init, TFunc<C, C> CopyT, TFunc<C, A, C> BinFunc,
                                          std::vector<int32_t> iArray) {
    return [=, Init = std::move(Init), CopyT = std::move(CopyT), BinFunc = std::move(BinFunc),
            iArray = std::move(iArray)](const std::vector<A>& X) {
      return Fold(GoForward, Init, CopyT, BinFunc, nullptr, &iArray, X, false);
    };
  }

  // x -> Binfunc(f(x), g(x)).
  static TFunc<A, D> BinaryCompound(TFunc<A, B> f, TFunc<A, C> g, TFunc<B, C, D> Binfunc) {
    return [f = std::move(f), g = std::move(g), Binfunc = std::move(Binfunc)](const A& x) {
      return Binfunc(f(x), g(x));
    };
  }

  // An array X -> array with element i = f(X[i]), X[i] passed by reference.
  static TFuncVar<std::vector<A>, std::vector<B>> ToArrayFunction(TFuncVar<A, B> f) {
    return [f = std::move(f)](std::vector<A>& X) {
      std::vector<B> result;
      result.reserve(X.size());
      for (A& x : X) result.push_back(f(x));
      return result;
    };
  }

  // A list -> the target (a new list when CreateNewList or no tgtList, else tgtList, appended to)
  // with f(v) for every element v; each source element is then replaced by CopyT(v).
  static TFuncVar<TList<A>, std::shared_ptr<TList<B>>> ToListFunction(TFuncVar<A, B> f, bool CreateNewList,
                                                                      std::shared_ptr<TList<B>> tgtList,
                                                                      TFunc<A, A> CopyT) {
    return [f = std::move(f), CreateNewList, tgtList = std::move(tgtList), CopyT = std::move(CopyT)](TList<A>& X) {
      auto target = (CreateNewList || !tgtList) ? std::make_shared<TList<B>>() : tgtList;
      for (int32_t i = 0; i < Count32(X); ++i) {
        A v = ListAt(X, i);
        target->push_back(f(v));
        ListAt(X, i) = CopyT(v);
      }
      return target;
    };
  }

  // lambda -> (x -> MixtureF(f(x), g(x), lambda)).
  static TFunc<double, TFunc<A, D>> FunctionBlend(TFunc<A, B> f, TFunc<A, C> g, TFunc<B, C, double, D> MixtureF) {
    return [f = std::move(f), g = std::move(g), MixtureF = std::move(MixtureF)](const double& lambda) {
      return TFunc<A, D>([f, g, MixtureF, lambda](const A& x) { return MixtureF(f(x), g(x), lambda); });
    };
  }

 private:
  template <class Body>
  static void ForSelected(const TList<int32_t>* sel, int32_t count, const Body& body) {
    const int32_t n = sel ? Count32(*sel) : count;
    for (int32_t i = 0; i < n; ++i) body(sel ? ListAt(*sel, i) : i);
  }

  template <class X>
  static C Fold(bool GoForward, const C& Init, const TFunc<C, C>& CopyT, const TFunc<C, A, C>& BinFunc,
                const TList<int32_t>* iList, const std::vector<int32_t>* iArray, const X& input, bool isList) {
    C acc = CopyT(Init);
    const bool byArray = iArray && !iArray->empty();
    const int32_t n = iList ? Count32(*iList) : byArray ? Count32(*iArray) : Count32(input);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t j = GoForward ? k : n - 1 - k;
      const int32_t p = iList ? ListAt(*iList, j) : byArray ? (*iArray)[static_cast<size_t>(j)] : j;
      acc = BinFunc(acc, isList ? ListAt(input, p) : ArrayAt(input, p));
    }
    return acc;
  }
};

}  // namespace lorvik
