/*
 * Checks the scalar functions, text reading, vector routines, loop builders, exception guards and
 * list runners, mostly through small worked cases. The builders return procedures, so those tests
 * build first and run afterwards, recording visits in a list or letters in a trace string that
 * shows both what ran and in which order. Edge cases stand beside the normal ones: NaN, crossed
 * bounds, mismatched lengths, aliased outputs and the end of the integer range. The text-reading
 * test changes the process-wide locale and has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>

#include "numerics/base_help.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

using Vec = std::vector<double>;
using TB = TBaseHelp;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ScalarHelpers, ScalarTable) {
  EXPECT_EQ(TB::Divi(0, 0), 0);
  EXPECT_EQ(TB::Divi(6, 3), 2);
  // Only 0/0 is turned into 0; other divisions by zero keep their infinity.
  EXPECT_EQ(TB::Divi(1, 0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TB::Signum(-7), -1);
  EXPECT_EQ(TB::Signum(0.0), 0);
  EXPECT_EQ(TB::Signum(kNaN), 0);
  EXPECT_EQ(TB::Kronecker(3, 3) + TB::Kronecker(3, 4), 1);
  EXPECT_EQ(TB::PlusIfZero(0), 1);
  EXPECT_EQ(TB::PlusIfZero(5), -1);
  EXPECT_EQ(TB::Clamp(5, 0, 1), 1);
  EXPECT_EQ(TB::Clamp(-5, 0, 1), 0);
  // With crossed bounds the lower one wins, although 0.5 is below both.
  EXPECT_EQ(TB::Clamp(0.5, 2, 1), 2);
  EXPECT_EQ(TB::Clamp(kNaN, 0, 1), 0);
  EXPECT_EQ(TB::Fit(5, 0, 10, 100, 200), 150);
  EXPECT_EQ(TB::Fit(20, 0, 10, 100, 200), 300);
  EXPECT_EQ(TB::GetMinMaxRel(3, 2, 2), 0);
  EXPECT_EQ(TB::GetMinMaxRel(3, 2, 4), 0.5);
  EXPECT_EQ(TB::StdDoubleCompare(1, 2), -1);
  EXPECT_EQ(TB::StdDoubleCompare(2, 1), 1);
  EXPECT_EQ(TB::StdDoubleCompare(1, 1), 0);
  EXPECT_EQ(TB::StdDoubleCompare(kNaN, 1), 1);
  EXPECT_EQ(TB::StdDoubleCompare(1, kNaN), -1);
  // NaN ranks after numbers whatever their size, and the next line makes it equal to itself; the
  // sort test at the end depends on both.
  EXPECT_EQ(TB::StdDoubleCompare(kNaN, -kInf), 1);
  EXPECT_EQ(TB::StdDoubleCompare(kNaN, kNaN), 0);
  EXPECT_EQ(TB::GetDelta({1, 3}, 4), 0.5);
  EXPECT_THROW(TB::GetDelta({1}, 4), ERangeError);
  EXPECT_EQ(TB::GetOffset(3, 1, 0.5), 2.5);
}

// A numeric facet with a decimal comma, as a German user's locale has.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  // Under this facet a locale-aware reader would not take the point in "1.5E2" for a decimal mark.
  char do_thousands_sep() const override { return '.'; }
};

TEST(ScalarHelpers, StringToDoubleIgnoresTheLocale) {
  // The locale owns the facet made with new and deletes it. The old global locale is kept for the
  // last line, since later tests share it.
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  const os::ScopedNumericLocale de;  // where installed
  struct Case {
    const char* text;
    double value;
  };
  // Comma and point both work in the same run, whatever the locale says.
  for (const Case& c : {Case{"3,25", 3.25}, Case{"1.5E2", 150}, Case{"-0.5", -0.5}, Case{"+2", 2}, Case{"1e-3", 1e-3}}) {
    EXPECT_EQ(TB::StringToDouble(c.text), c.value) << c.text;
  }
  // The reader must consume the whole text: leading blanks, trailing letters and a second
  // separator make it invalid, and so do the words for infinity and NaN.
  for (const char* bad : {"", "abc", "1,2,3", "3.25x", "+-1", " 1", "inf", "nan"})
    EXPECT_TRUE(std::isnan(TB::StringToDouble(bad))) << bad;
  // Beyond the range: the nearest magnitude, as in the C locale.
  EXPECT_EQ(TB::StringToDouble("1.5e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TB::StringToDouble("-1,5e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(TB::StringToDouble("2.5e-400"), 0.0);
  // The smallest positive double must survive and not be flushed to zero.
  EXPECT_EQ(TB::StringToDouble("4,9e-324"), 4.9e-324);
  std::locale::global(saved);
}

TEST(ScalarHelpers, VectorMixtureMayOverwriteItsInput) {
  Vec z;
  TB::Mixture({1, 2}, {3, 4}, 0.5, 0.5, z);
  EXPECT_EQ(z, (Vec{2, 3}));
  Vec x{1, 2};
  // The output is the first operand here and the second one below; both must give the same {2, 3}
  // as a separate output.
  TB::Mixture(x, {3, 4}, 0.5, 0.5, x);
  EXPECT_EQ(x, (Vec{2, 3}));
  Vec y{3, 4};
  TB::Mixture({1, 2}, y, 0.5, 0.5, y);
  EXPECT_EQ(y, (Vec{2, 3}));
  // The second operand is too short for index 1.
  EXPECT_THROW(TB::Mixture({1, 2}, {3}, 1, 1, z), ERangeError);
  double s = 0;
  // The scalar form: 0.25 * 2 + 0.5 * 4.
  TB::Mixture(2, 4, 0.25, 0.5, s);
  EXPECT_EQ(s, 2.5);
}

TEST(ScalarHelpers, VectorRoutines) {
  EXPECT_EQ(DotProduct({1, 2}, {3}), 0);
  EXPECT_EQ(DotProduct({}, {}), 0);
  double r = -1;
  DotProduct({1, 2}, {3, 4}, r);
  EXPECT_EQ(r, 11);
  EXPECT_EQ(VectorNorm({3, 4}), 5);
  // Starts filled, so the calls must replace old content and not append to it.
  Vec mv{9};
  MatrixVectorProduct({{1, 2}, {3, 4}, {5}}, {1, 1}, mv);
  EXPECT_EQ(mv, (Vec{3, 7, 0}));  // the short row contributes 0
  // A first row that does not fit the vector empties the result, unlike the short third row above.
  MatrixVectorProduct({{1, 2}}, {1}, mv);
  EXPECT_TRUE(mv.empty());
  MatrixVectorProduct({}, {1}, mv);
  EXPECT_TRUE(mv.empty());
  std::vector<Vec> T{{7}};
  TransposeMatrix({{1, 2, 3}, {4, 5, 6}}, T);
  EXPECT_EQ(T, (std::vector<Vec>{{1, 4}, {2, 5}, {3, 6}}));
  TransposeMatrix({}, T);
  EXPECT_TRUE(T.empty());
}

TEST(ScalarHelpers, RoundToMultiples) {
  const auto halfAway = [](const double& x) { return std::round(x); };
  EXPECT_EQ(TB::fRound(halfAway)(0.5)(1.3), 1.5);
  // 1.2 / 0.5 is 2.4, which rounds to 2 and gives 1.0.
  EXPECT_EQ(TB::fRound(halfAway)(0.5)(1.2), 1.0);
  // -25 / 10 is -2.5; std::round takes halves away from zero, so -3 gives -30.
  EXPECT_EQ(TB::fRound(halfAway)(10)(-25), -30);
}

TEST(ScalarHelpers, LoopsVisitInDirection) {
  std::vector<int32_t> seen;
  const TProc<int32_t> record = [&](const int32_t& i) { seen.push_back(i); };
  struct Case {
    int32_t from, to;
    std::vector<int32_t> expected;
  };
  // A falling range, a single value and a rising one; equal ends still give one visit.
  for (const Case& c : {Case{3, 1, {3, 2, 1}}, Case{2, 2, {2}}, Case{1, 3, {1, 2, 3}}}) {
    seen.clear();
    TB::ForLoop(c.from, c.to, record);
    EXPECT_EQ(seen, c.expected) << c.from << ".." << c.to;
  }
  seen.clear();
  const TProc<> loop = TB::Get4Loop(1, 3, record, false);
  // Run twice to show that the procedure keeps no position between runs.
  loop();
  loop();
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
  // Edges of the Integer range: no overflow of the counter.
  int64_t calls = 0;
  // A 32-bit counter stepped past the last value would overflow here.
  TB::ForLoop(std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max(),
              [&](const int32_t&) { ++calls; });
  EXPECT_EQ(calls, 2);

  std::mutex m;
  std::vector<int32_t> hits(100, 0);
  // Threads may call the body at once, hence the lock. Only the number of hits per index is
  // checked, as the order is open.
  TB::Get4Loop(99, 0, [&](const int32_t& i) {
    std::lock_guard<std::mutex> lock(m);
    ++hits[static_cast<size_t>(i)];
  }, true)();
  EXPECT_EQ(hits, std::vector<int32_t>(100, 1));
}

TEST(ScalarHelpers, ExceptionGuards) {
  std::string trace;
  const TProc<> fail = [&] {
    trace += "p";
    throw std::runtime_error("p failed");
  };
  const TProc<> q = [&] { trace += "q"; };
  const TProc<> r = [&] { trace += "r"; };

  EXPECT_NO_THROW(TB::TryExcept(fail, q)());
  EXPECT_EQ(trace, "pq");
  trace.clear();
  // The final step runs first, then the original exception goes on to the caller.
  EXPECT_THROW(TB::TryFinally(fail, q)(), std::runtime_error);
  EXPECT_EQ(trace, "pq");
  trace.clear();
  EXPECT_NO_THROW(TB::TryExceptFinally(fail, q, r)());
  EXPECT_EQ(trace, "pqr");
  trace.clear();
  // The body succeeds, so the handler q stays silent; the two letters come from the body and the
  // final step.
  TB::TryExceptFinally(r, q, r)();
  EXPECT_EQ(trace, "rr");
  // An exception of the handler itself propagates.
  EXPECT_THROW(TB::TryExcept(fail, fail)(), std::runtime_error);
  trace.clear();
  TB::Compound(q, TB::Compound(TB::GetDummyProcedure(), r))();
  EXPECT_EQ(trace, "qr");
}

TEST(ScalarHelpers, ListRunnersReadTheListWhenRun) {
  std::string trace;
  TList<TProc<>> list{[&] { trace += "A"; }, [&] { trace += "B"; }, [&] { trace += "C"; }};
  TList<int32_t> index{2, 0, 2};
  // Indices may repeat and need not be in order.
  TB::PartialListEvaluate(list, &index)();
  EXPECT_EQ(trace, "CAC");
  trace.clear();
  const TProc<> all = TB::ListEvaluate(list);
  // Added after the runner was built, yet it runs: the list is read at run time.
  list.push_back([&] { trace += "D"; });
  all();
  EXPECT_EQ(trace, "ABCD");
  trace.clear();
  TB::ArrayEvaluate({list[1], list[0]})();
  EXPECT_EQ(trace, "BA");
  trace.clear();
  index = {0, 7, 1};
  EXPECT_THROW(TB::PartialListEvaluate(list, &index)(), EArgumentOutOfRangeException);
  // Item 0 ran before index 7 threw; its effect stays and item 1 is never reached.
  EXPECT_EQ(trace, "A");
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A million values with 1 % NaN: the numbers come out in order, every NaN after them.
TEST(ScalarHelpers, DoubleSortPutsNaNLastAndKeepsTheNumbersInOrder) {
  // The fixed seed makes each run sort the same data.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  std::vector<double> a(1000000);
  for (double& v : a) v = rng() % 100 == 0 ? std::numeric_limits<double>::quiet_NaN() : u(rng);
  std::vector<double> numbers;
  for (double v : a)
    if (!std::isnan(v)) numbers.push_back(v);
  // The reference leaves NaN out, because std::sort with plain less-than needs a consistent order
  // that NaN would break.
  std::sort(numbers.begin(), numbers.end());
  TDC::QuickSortA<double>(a, TBaseHelp::StdDoubleCompare, 0, static_cast<int32_t>(a.size()) - 1);
  // The counts must add up, so no NaN may be lost or duplicated; the two checks below then cover
  // the number part and the tail.
  ASSERT_EQ(a.size(), numbers.size() + std::count_if(a.begin(), a.end(), [](double v) { return std::isnan(v); }));
  EXPECT_TRUE(std::equal(numbers.begin(), numbers.end(), a.begin()));
  EXPECT_TRUE(std::all_of(a.begin() + static_cast<std::ptrdiff_t>(numbers.size()), a.end(),
                          [](double v) { return std::isnan(v); }));
}

}  // namespace
}  // namespace lorvik
