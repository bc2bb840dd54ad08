// Function objects, lists and checked access shared by the generic numeric toolkits.
//
// A function object is a std::function; an empty one is "unassigned". Arrays are std::vector;
// a generic list is a std::vector reached through a pointer (a null pointer is an absent list).
// Arrays raise ERangeError for a position outside them, lists EArgumentOutOfRangeException.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "numerics/numeric_errors.h"

namespace lorvik {

namespace numerics_detail {
template <class... Ts>
struct FuncOf;
template <class R>
struct FuncOf<R> { using type = std::function<R()>; };
template <class A, class R>
struct FuncOf<A, R> { using type = std::function<R(const A&)>; };
template <class A, class B, class R>
struct FuncOf<A, B, R> { using type = std::function<R(const A&, const B&)>; };
template <class A, class B, class C, class R>
struct FuncOf<A, B, C, R> { using type = std::function<R(const A&, const B&, const C&)>; };

template <class... Ts>
struct FuncVarOf;
template <class A, class R>
struct FuncVarOf<A, R> { using type = std::function<R(A&)>; };
template <class A, class B, class R>
struct FuncVarOf<A, B, R> { using type = std::function<R(A&, B&)>; };
}  // namespace numerics_detail

// A function of its leading type arguments; the last type argument is the result.
template <class... Ts>
using TFunc = typename numerics_detail::FuncOf<Ts...>::type;
// A procedure of its type arguments (by value).
template <class... Ts>
using TProc = std::function<void(const Ts&...)>;
// A procedure that takes one value by reference and may change or replace it.
template <class T>
using TProcVar = std::function<void(T&)>;
// A function that takes its leading arguments by reference; the last type argument is the result.
template <class... Ts>
using TFuncVar = typename numerics_detail::FuncVarOf<Ts...>::type;

// The generic list: referenced, never owned, by the operations that take one. A type of its own
// so that the list and array forms of an operation stay apart.
template <class T>
struct TList : std::vector<T> {
  using std::vector<T>::vector;
};

// The index function of the generic maps: iFunc(1)(0) is the output length, iFunc(0)(i) the source
// index of output position i.
using TIndexFunc = TFunc<int32_t, TFunc<int32_t, int32_t>>;

// Both class templates of class-level operations share this name: TDummyClass<T> and
// TDummyClass<A, B, C, D>.
template <class... Ts>
struct TDummyClass;

// Element i of an array; ERangeError outside it.
template <class V>
decltype(auto) ArrayAt(V& a, int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(a.size())) throw ERangeError();
  return a[static_cast<size_t>(i)];
}

// Element i of a list; EArgumentOutOfRangeException outside it.
template <class V>
decltype(auto) ListAt(V& l, int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(l.size())) throw EArgumentOutOfRangeException();
  return l[static_cast<size_t>(i)];
}

// A length for a dynamic array: ERangeError when negative.
inline size_t CheckedLength(int64_t n) {
  if (n < 0) throw ERangeError();
  return static_cast<size_t>(n);
}

// The length of a container as a 32-bit Integer; EIntOverflow past its range.
template <class V>
int32_t Count32(const V& v) {
  if (v.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw EIntOverflow();
  return static_cast<int32_t>(v.size());
}

// Runs body(i) for i in [0, n) on several threads and returns when all are done. Each i runs
// exactly once; the first exception of a body is rethrown here after the loop has stopped.
inline void ParallelFor(int32_t n, const std::function<void(int32_t)>& body) {
  if (n <= 0) return;
  const int32_t workers =
      std::max<int32_t>(1, std::min<int32_t>(n, static_cast<int32_t>(std::thread::hardware_concurrency())));
  std::atomic<int32_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_mutex;
  auto run = [&] {
    for (;;) {
      if (failed.load(std::memory_order_relaxed)) return;
      const int32_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= n) return;
      try {
        body(i);
      } catch (...) {
        // reason: kept in `error` and rethrown to the caller once the other threads are done
        std::lock_guard<std::mutex> lock(error_mutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  {
    std::vector<std::jthread> threads;
    for (int32_t t = 1; t < workers; ++t) threads.emplace_back(run);
    run();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace lorvik
