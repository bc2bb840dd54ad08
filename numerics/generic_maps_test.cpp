/*
 * Exercises the array maps, folds, zips, composed functions, in-place procedures, measures and
 * range quicksort of generic_maps. The map, fold and zip calls have two stages: the first call
 * fixes the function, the optional index function and the flags, and the callable it returns is
 * then applied to arrays. Small inputs are compared with results worked out by hand, and parallel
 * runs with sequential runs of the same function. The sort is checked against std::sort, against a
 * local reference quicksort that reveals the order of equal keys, and by counting comparisons and
 * measuring stack depth.
 */
#include "numerics/generic_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace lorvik {
namespace {

using Vec = std::vector<double>;
const TFunc<double, double, double> kMapAdd = [](double a, double b) { return a + b; };
// Subtraction shows a swap of the two arrays, which the commutative kMapAdd would hide: 1 - 10 is
// -9, not 9.
const TFunc<double, double, double> kSub = [](double a, double b) { return a - b; };
// Three-way result: only the sign matters to the sort, and 0 means neither value has to move past
// the other.
const TFunc<double, double, int32_t> kAscending = [](double a, double b) { return a < b ? -1 : a > b ? 1 : 0; };

TEST(GenericMaps, ZipLengthsAndCyclicReuse) {
  struct Case { const char* name; TFunc<double, double, double> f; bool useMin, useMod; Vec x, y, expected; };
  // Without useMin the result is as long as the longer array, and with useMod the shorter one is
  // read cyclically. In "y longer" x is the one reused: 1 - 10, 2 - 20, then x[0] again for 1 - 30
  // = -29. An empty array has nothing to reuse, so the result is empty.
  const Case cases[] = {
      {"longer, cyclic", kMapAdd, false, true, {1, 2, 3}, {10}, {11, 12, 13}},
      {"shorter", kMapAdd, true, true, {1, 2, 3}, {10}, {11}},
      {"x empty", kMapAdd, false, true, {}, {10}, {}},
      {"y empty", kMapAdd, false, true, {1}, {}, {}},
      {"y longer", kSub, false, true, {1, 2}, {10, 20, 30}, {-9, -18, -29}},
      {"equal, no reuse", kSub, false, false, {5, 6}, {1, 2}, {4, 4}},
  };
  // The extra parentheses keep the commas of the template arguments from splitting the macro's
  // arguments.
  for (const Case& c : cases)
    EXPECT_EQ((TDC::ZipA<double, double, double>(c.f, c.useMin, nullptr, false, c.useMod)(c.x, c.y)), c.expected)
        << c.name;
  // Without reuse the positions past the shorter array are outside it.
  EXPECT_THROW((TDC::ZipA<double, double, double>(kMapAdd, false, nullptr, false, false)({1, 2, 3}, {10})), ERangeError);
}

TEST(GenericMaps, ReduceForwardBackwardAndIndexFunction) {
  // Appends a decimal digit, so the result spells out the visiting order: forward 1, 12, 123 and
  // backward 3, 32, 321.
  const TFunc<double, double, double> digits = [](double acc, double x) { return 10 * acc + x; };
  EXPECT_EQ((TDC0::ReduceA<double, double>(true, 0, nullptr, digits, nullptr)({1, 2, 3})), 123);
  EXPECT_EQ((TDC0::ReduceA<double, double>(false, 0, nullptr, digits, nullptr)({1, 2, 3})), 321);
  // With no elements the fold returns its start value, here 7, untouched.
  EXPECT_EQ((TDC0::ReduceA<double, double>(true, 7, nullptr, digits, nullptr)({})), 7);
  // The index function sets the count and maps each position: two reads of index 2.
  const TIndexFunc twiceLast = [](int32_t which) {
    return which == 1 ? TFunc<int32_t, int32_t>([](int32_t) { return 2; })
                      : TFunc<int32_t, int32_t>([](int32_t) { return 2; });
  };
  // Both reads give the element 3, so the fold runs 0, 3, 10 * 3 + 3 = 33.
  EXPECT_EQ((TDC0::ReduceA<double, double>(true, 0, nullptr, digits, twiceLast)({1, 2, 3})), 33);
  // Asked with 1 it yields the count, otherwise the position map: one read at position 5, past the
  // end of a three-element array.
  const TIndexFunc outside = [](int32_t which) {
    return TFunc<int32_t, int32_t>([which](int32_t) { return which == 1 ? 1 : 5; });
  };
  EXPECT_THROW((TDC0::ReduceA<double, double>(true, 0, nullptr, digits, outside)({1, 2, 3})), ERangeError);
  // Returns -1 for the count and the position alike; the call has to report a range error, not an
  // empty result.
  const TIndexFunc negative = [](int32_t) { return TFunc<int32_t, int32_t>([](int32_t) { return -1; }); };
  EXPECT_THROW((TDC::MapA<double, double>([](double x) { return x; }, negative, false)({1})), ERangeError);
}

TEST(GenericMaps, MapsSequentialAndParallel) {
  // The plain counter is captured by reference without synchronisation, so it may only be used
  // with the parallel flag off.
  int calls = 0;
  const TFunc<double, double> counted = [&calls](double x) { ++calls; return x * x; };
  EXPECT_TRUE((TDC::MapA<double, double>(counted, nullptr, false)({})).empty());
  EXPECT_EQ(calls, 0);
  // Equal elements leave the index as the only source of difference: 5 * 0, 5 * 1, 5 * 2.
  EXPECT_EQ((TDC::MapAI<double, double>([](double x, int32_t i) { return x * i; }, nullptr, false)({5, 5, 5})),
            (Vec{0, 5, 10}));
  Vec big(10000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<double>(i) * 0.5;
  const TFunc<double, double> pure = [](double x) { return x * x + 1; };
  // Exact comparison of doubles is valid here because each result depends on its own element
  // alone, so the split between threads cannot change the rounding.
  EXPECT_EQ((TDC::MapA<double, double>(pure, nullptr, true)(big)), (TDC::MapA<double, double>(pure, nullptr, false)(big)));
  // The cyclic index has to follow the absolute position, y[i % 2], also where a thread starts in
  // the middle of the array.
  EXPECT_EQ((TDC::ZipA<double, double, double>(kMapAdd, false, nullptr, true, true)(big, {1, 2})),
            (TDC::ZipA<double, double, double>(kMapAdd, false, nullptr, false, true)(big, {1, 2})));
  // An error of the element function reaches the caller after the parallel loop has stopped.
  const TFunc<double, double> failing = [](double x) -> double {
    // 300 is big[600] exactly (600 * 0.5), so a single element throws.
    if (x == 300) throw std::runtime_error("bad element");
    return x;
  };
  EXPECT_THROW((TDC::MapA<double, double>(failing, nullptr, true)(big)), std::runtime_error);
}

TEST(GenericMaps, CompositionProceduresAndMeasure) {
  const auto f = TDC::Composite<double, std::string, size_t>([](double x) { return std::to_string(static_cast<int>(x)); },
                                                             [](const std::string& s) { return s.size(); });
  // The first function runs first: 12345 becomes "12345", whose length is 5.
  EXPECT_EQ(f(12345), 5u);
  std::vector<std::string> order;
  Vec v{1, 2, 3};
  // The procedure takes its element by reference and so changes v in place; the flag true walks
  // forward.
  TDC::ToArrayProcedure<double>([](double& x) { x += 1; }, true)(v);
  EXPECT_EQ(v, (Vec{2, 3, 4}));
  std::vector<int32_t> seen{1, 2, 3}, visits;
  // With the flag false the walk starts at the last element, which the recorded visits make
  // visible.
  TDC::ToArrayProcedure<int32_t>([&visits](int32_t& x) { visits.push_back(x); }, false)(seen);
  EXPECT_EQ(visits, (std::vector<int32_t>{3, 2, 1}));
  const TFunc<double, double, TFunc<double, double>, double> trapezoid =
      [](double a, double b, const TFunc<double, double>& g) { return (b - a) * (g(a) + g(b)) / 2; };
  // GetMeasureInline binds the function into the rule and leaves a function of the two interval
  // ends: (2 - 0) * (0 + 4) / 2 = 4, the trapezoid value and not the exact integral 8/3.
  EXPECT_EQ(TDC::GetMeasureInline<double>([](double x) { return x * x; }, trapezoid)(0, 2), 4);
  EXPECT_EQ(TBaseHelp0::Relative(5, 0, 10), 0.5);
  // Equal bounds have width 0 and allow no fraction; the expected result is the bound itself.
  EXPECT_EQ(TBaseHelp0::Relative(5, 3, 3), 3);
}

TEST(GenericMaps, QuickSortMatchesStdSortAndChecksBounds) {
  Vec small{3, 1, 2};
  // Both bounds are inclusive, so 0 and 2 cover all three elements.
  TDC::QuickSortA<double>(small, kAscending, 0, 2);
  EXPECT_EQ(small, (Vec{1, 2, 3}));
  Vec untouched{3, 1, 2};
  TDC::QuickSortA<double>(untouched, kAscending, 1, 1);
  EXPECT_EQ(untouched, (Vec{3, 1, 2}));
  Vec empty;
  // Bounds 0 and -1 are what size() - 1 yields for an empty array; this must pass without an
  // exception.
  TDC::QuickSortA<double>(empty, kAscending, 0, -1);
  EXPECT_THROW(TDC::QuickSortA<double>(small, kAscending, 0, 3), ERangeError);

  std::mt19937 rng(11);
  std::uniform_real_distribution<double> uniform(-1e6, 1e6);
  std::vector<Vec> inputs;
  Vec random(5000);
  for (double& x : random) x = uniform(rng);
  inputs.push_back(random);
  // Ordered runs and heavy duplicates stress the partition scans: one value, 17 values and 3
  // values over 3000 places.
  Vec sorted(3000), reversed(3000), equal(3000, 4.0), sawtooth(3000), fewValues(3000);
  for (int i = 0; i < 3000; ++i) {
    sorted[i] = i;
    reversed[i] = 3000 - i;
    sawtooth[i] = i % 17;
    fewValues[i] = static_cast<double>(rng() % 3);
  }
  inputs.insert(inputs.end(), {sorted, reversed, equal, sawtooth, fewValues});
  // Taken by value, since the sort works in place and expected needs the unsorted copy.
  for (Vec v : inputs) {
    Vec expected = v;
    std::sort(expected.begin(), expected.end());
    TDC::QuickSortA<double>(v, kAscending, 0, static_cast<int32_t>(v.size()) - 1);
    EXPECT_EQ(v, expected);
  }
  // Strings, and a sub-range leaves the rest alone.
  std::vector<std::string> words{"pear", "fig", "apple", "kiwi", "date"};
  const TFunc<std::string, std::string, int32_t> byText = [](const std::string& a, const std::string& b) {
    return a.compare(b);
  };
  // Only indices 1 to 3 are sorted; "pear" and "date" stay put although they are out of order with
  // their neighbours.
  TDC::QuickSortA<std::string>(words, byText, 1, 3);
  EXPECT_EQ(words, (std::vector<std::string>{"pear", "apple", "fig", "kiwi", "date"}));
}

// The quicksort as first written, recursing into the left part only.
template <class T, class Cmp>
void LeftRecursiveQuickSort(std::vector<T>& A, const Cmp& cmp, int L, int R) {
  if (A.empty() || R - L <= 0) return;
  int I;
  do {
    I = L;
    int J = R;
    // The pivot is a copy because the swaps below may move another element into its place.
    const T pivot = A[L + (R - L) / 2];
    do {
      while (cmp(A[I], pivot) < 0) ++I;
      while (cmp(A[J], pivot) > 0) --J;
      // The scans stop on elements equal to the pivot, so ties are swapped as well. At I == J both
      // indices still step on, which ends the loop.
      if (I <= J) {
        if (I != J) std::swap(A[I], A[J]);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) LeftRecursiveQuickSort(A, cmp, L, J);
    // The right part is handled by the outer loop, not by a call. For {3, 1, 2} the pivot 1 gives
    // {1, 3, 2} with I = 1 and J = 0, then the range 1..2 is sorted in the next pass.
    L = I;
  } while (I < R);
}

// Equal keys show the partitions: the order of equal elements must be that of the first form.
TEST(GenericMaps, QuickSortKeepsThePartitionsOfTheLeftRecursiveForm) {
  using Item = std::pair<int, int>;  // key, original position
  const TFunc<Item, Item, int32_t> byKey = [](const Item& a, const Item& b) { return a.first - b.first; };
  std::mt19937 rng(5);
  for (int round = 0; round < 20; ++round) {
    std::vector<Item> v(500 + round * 37);
    // Seven keys over at least 500 items force many ties, and the stored position tells tied items
    // apart.
    for (size_t i = 0; i < v.size(); ++i) v[i] = {static_cast<int>(rng() % 7), static_cast<int>(i)};
    std::vector<Item> expected = v;
    LeftRecursiveQuickSort(expected, byKey, 0, static_cast<int>(v.size()) - 1);
    TDC::QuickSortA<Item>(v, byKey, 0, static_cast<int32_t>(v.size()) - 1);
    // Pair equality includes the position, so a different order among equal keys fails even though
    // both results are sorted.
    ASSERT_EQ(v, expected) << round;
  }
}

// An input on which the middle pivot is always the largest value of the range, so every
// partition splits off one element. Always recursing into the left part then nests n calls; the
// smaller-part recursion nests at most log2 n. The comparer measures the stack through the frame
// address.
Vec MiddlePivotKiller(int n) {
  // slot[i] is the input index of the element that stands at position i after the partitions
  // simulated so far.
  std::vector<int> slot(n);
  for (int i = 0; i < n; ++i) slot[i] = i;
  Vec v(n);
  for (int R = n - 1; R >= 1; --R) {
    const int mid = R / 2;
    // The middle of 0..R receives the largest remaining value, then the swap repeats what the
    // partition does with it. For n = 3 this gives {1, 2, 0}: pivot 2 goes to the end, leaving {1,
    // 0} with pivot 1.
    v[slot[mid]] = R;
    std::swap(slot[mid], slot[R]);
  }
  v[slot[0]] = 0;
  return v;
}

// Rising then falling values split badly at the middle pivot; the comparisons stay near n log n.
TEST(GenericMaps, QuickSortOrganPipeStaysNLogN) {
  const int n = 80000;
  std::vector<double> a(n);
  // Rises from 0 to 39999, peaks at 40000 in the middle and falls to 1.
  for (int i = 0; i < n; ++i) a[static_cast<size_t>(i)] = i < n / 2 ? i : n - i;
  std::vector<double> expected = a;
  std::sort(expected.begin(), expected.end());
  int64_t comparisons = 0;
  const TFunc<double, double, int32_t> compare = [&comparisons](double x, double y) {
    ++comparisons;
    return x < y ? -1 : x > y ? 1 : 0;
  };
  TDC::QuickSortA<double>(a, compare, 0, n - 1);
  EXPECT_EQ(a, expected);
  EXPECT_LT(comparisons, int64_t{n} * 17 * 6);  // 17 = log2 n; quadratic would be ~1.6e9
}

TEST(GenericMaps, QuickSortStackDepthStaysLogarithmic) {
  const int n = 3000;
  Vec v = MiddlePivotKiller(n);
  const char* top = static_cast<const char*>(__builtin_frame_address(0));
  std::ptrdiff_t deepest = 0;
  const TFunc<double, double, int32_t> probe = [&](double a, double b) {
    // The stack grows downward on the usual platforms, so a deeper frame has a lower address and
    // the difference is positive.
    deepest = std::max(deepest, top - static_cast<const char*>(__builtin_frame_address(0)));
    return a < b ? -1 : a > b ? 1 : 0;
  };
  TDC::QuickSortA<double>(v, probe, 0, n - 1);
  // The input is a permutation of 0..n-1, so a sorted result has v[i] == i.
  for (int i = 0; i < n; ++i) ASSERT_EQ(v[i], i);
  // log2(3000) is about 12 frames; n frames would take hundreds of kilobytes.
  EXPECT_LT(deepest, 48 * 1024);
}

}  // namespace
}  // namespace lorvik
