/*
 * Exercises the combinatorial helpers by fixed examples and by independent checks. Binomials are
 * compared with Boost, the quadratic spline with its closed form, subsets with bit masks, and
 * prime factors by multiplying them back. The other cases pin edge behaviour: overflow, rounding
 * of halves, bounds of knot spans, empty input and mismatched lengths. Multi-index tests record
 * the visited indices, so their order is checked as well as their number.
 */
#include <gtest/gtest.h>

#include <boost/math/special_functions/binomial.hpp>
#include <cmath>
#include <cstdint>

#include "numerics/base_help.h"

namespace lorvik {
namespace {

using TB = TBaseHelp;

TEST(Combinatorics, FactorialsAndBinomials) {
  EXPECT_EQ(TB::Factorial(5), 120);
  EXPECT_EQ(TB::Factorial(0), 1);
  EXPECT_EQ(TB::Factorial(-3), 1);
  EXPECT_EQ(TB::Factorial(12), 479001600);
  EXPECT_THROW(TB::Factorial(13), EIntOverflow);
  // 4.5 and 5.5 round to the even neighbours 4 and 6, giving 4! and 6!.
  EXPECT_EQ(TB::FactorialD(4.5), 24);
  EXPECT_EQ(TB::FactorialD(5.5), 720);
  EXPECT_EQ(TB::FactorialD(-2), 1);
  EXPECT_THROW(TB::FactorialD(3e9), ERangeError);
  // NaN must fail the range check rather than reach the integer conversion.
  EXPECT_THROW(TB::FactorialD(std::nan("")), ERangeError);

  struct Case {
    int32_t n, k, value;
  };
  // A value of -1 marks an overflow: any factorial of 13 or more overflows, so every n >= 13 does,
  // and so does a k (or n - k) of 13 or more even when n is small.
  for (const Case& c : {Case{5, 2, 10}, Case{12, 6, 924}, Case{12, 0, 1}, Case{12, 12, 1}, Case{3, 5, 0},
                        Case{0, 0, 1}, Case{0, 1, 1}, Case{0, -1, 1}, Case{1, 2, 0}, Case{1, -1, 0},
                        Case{4, -2, 0}, Case{-3, 1, 1}, Case{-1, 0, 1}, Case{-5, -5, 1}, Case{13, 1, -1},
                        Case{13, 0, -1}, Case{33, 16, -1}, Case{3, 13, -1}, Case{0, -13, -1},
                        Case{INT32_MAX, 0, -1}, Case{INT32_MIN, 1, 1}}) {
    if (c.value < 0) {
      EXPECT_THROW(TB::Choose(c.n, c.k), EIntOverflow) << c.n << " " << c.k;
    } else {
      EXPECT_EQ(TB::Choose(c.n, c.k), c.value) << c.n << " " << c.k;
    }
  }
  // Every coefficient with n <= 12, against an independent implementation.
  for (unsigned n = 0; n <= 12; ++n) {
    for (unsigned k = 0; k <= n; ++k) {
      // Exact comparison works because these counts are small integers, which a double holds
      // without error.
      ASSERT_EQ(TB::Choose(static_cast<int32_t>(n), static_cast<int32_t>(k)),
                boost::math::binomial_coefficient<double>(n, k))
          << n << " " << k;
    }
  }
  EXPECT_EQ(TB::Bernstein(0.5, 2, 1), 0.5);
  EXPECT_EQ(TB::Bernstein(0, 3, 0), 1);
  // Choose(2, 3) is 2 / 6 rounded to 0, which cancels the negative power of 0.7.
  EXPECT_EQ(TB::Bernstein(0.3, 2, 3), 0);
  EXPECT_EQ(TB::Bernstein(0.5, 0, 1), 1);  // Choose(0, 1) = 1, times 0.5^1 (1 - 0.5)^-1
  // The limit comes from 13! inside Choose, although the coefficient itself would be 1.
  EXPECT_THROW(TB::Bernstein(0.5, 13, 0), EIntOverflow);
  // The Bernstein basis is a partition of unity.
  double sum = 0;
  // Degree 12 is the highest that Choose supports.
  for (int32_t i = 0; i <= 12; ++i) sum += TB::Bernstein(0.37, 12, i);
  EXPECT_NEAR(sum, 1, 1e-14);
}

TEST(Combinatorics, BSplineBasis) {
  const std::vector<double> knots{0, 1, 2, 3};
  // u = 1 belongs to [1, 2), so basis 1 is 1 there and basis 0 on the next line is 0.
  EXPECT_EQ(TB::BSplineBasis(1, 1, 0, knots), 1);
  EXPECT_EQ(TB::BSplineBasis(1, 0, 0, knots), 0);
  // The peak of the hat over 0, 1, 2: the rising half contributes 0 at the knot, the falling half
  // (2 - 1) / 1 = 1.
  EXPECT_EQ(TB::BSplineBasis(1, 0, 1, knots), 1);
  EXPECT_EQ(TB::BSplineBasis(3, 2, 0, knots), 0);
  // The doubled knot at 0 drops the first term; the second gives (1 - 0.5) / 1 = 0.5.
  EXPECT_EQ(TB::BSplineBasis(0.5, 0, 1, {0, 0, 1}), 0.5);
  // The uniform quadratic B-spline in closed form.
  const auto closed = [](double u) {
    if (u < 1) return u * u / 2;
    if (u < 2) return (-2 * u * u + 6 * u - 3) / 2;
    return (3 - u) * (3 - u) / 2;
  };
  // 0.125 is exact in binary, so u hits the knots 1 and 2 exactly and the loop ends before 3,
  // where the half-open spans give 0.
  for (double u = 0; u < 3; u += 0.125) EXPECT_NEAR(TB::BSplineBasis(u, 0, 2, knots), closed(u), 1e-15) << u;
  EXPECT_EQ(TB::BSplineBasis(1.5, 0, 2, knots), 0.75);
  EXPECT_THROW(TB::BSplineBasis(1, 0, -1, knots), ERangeError);
  // Degree 2 from knot 1 would need a knot at position 4, one past the end.
  EXPECT_THROW(TB::BSplineBasis(1, 1, 2, knots), ERangeError);
}

TEST(Combinatorics, LettersAndWords) {
  // The last two bytes lie outside both letter ranges and must not be counted.
  const TIntVecList table = TB::LetterCounter("Aab!\xc3\xa4");
  ASSERT_EQ(table.size(), 26u);
  EXPECT_EQ(table[0], (TIntVec{1, 1, 2}));
  EXPECT_EQ(table[1], (TIntVec{0, 1, 1}));
  for (size_t r = 2; r < 26; ++r) EXPECT_EQ(table[r], (TIntVec{0, 0, 0}));
  EXPECT_EQ(TB::StringToWordArray("  a  bc "), (std::vector<std::string>{"a", "bc"}));
  EXPECT_TRUE(TB::StringToWordArray("   ").empty());
  // Only the space separates words; tab and newline stay inside them.
  EXPECT_EQ(TB::StringToWordArray("x\ty\nz"), (std::vector<std::string>{"x\ty\nz"}));
  // The 99 must not enter the sum 1 + 2 + 3 that replaces it.
  TIntVec v{1, 2, 3, 99};
  GetArraySum()(v);
  EXPECT_EQ(v, (TIntVec{1, 2, 3, 6}));
  TIntVec one{5};
  GetArraySum()(one);
  EXPECT_EQ(one, TIntVec{5});
}

TEST(Combinatorics, MultiIndices) {
  TIntVec I{0, 1};
  const TIntVec UB{1, 1}, LB{0, 0};
  EXPECT_EQ(TB::IncrementMultiIndex(I, UB, LB), 0);
  EXPECT_EQ(I, (TIntVec{1, 0}));
  EXPECT_EQ(TB::IncrementMultiIndex(I, UB, LB), 0);
  EXPECT_EQ(I, (TIntVec{1, 1}));
  EXPECT_EQ(TB::IncrementMultiIndex(I, UB, LB), 1);
  // An exhausted index keeps its last value instead of wrapping round to the start.
  EXPECT_EQ(I, (TIntVec{1, 1}));
  TIntVec shortI{0};
  EXPECT_EQ(TB::IncrementMultiIndex(shortI, UB, LB), -1);

  TIntVecList seen;
  TIntVec start{0, 1};
  // The lower bound 1 in the second position shows that a carry resets to LB, not to 0.
  TB::MultiIndexLoop(start, {1, 2}, {0, 1}, [&](const TIntVec& i, const TIntVec&, const TIntVec&) { seen.push_back(i); });
  EXPECT_EQ(seen, (TIntVecList{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));

  std::vector<int32_t> js;
  seen.clear();
  const TMultiIndexProcJ record = [&](const TIntVec& i, const TIntVec&, const TIntVec&, const int32_t& j) {
    seen.push_back(i);
    js.push_back(j);
  };
  TB::LoopOverMultiIndex({2, 3}, record);
  EXPECT_EQ(seen, (TIntVecList{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(js, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  seen.clear();
  // A zero size anywhere leaves no index to visit.
  TB::LoopOverMultiIndex({2, 0, 3}, record);
  EXPECT_TRUE(seen.empty());
  // An empty size list is a product of no factors, so exactly one empty index is visited.
  TB::LoopOverMultiIndex({}, record);
  EXPECT_EQ(seen, TIntVecList{TIntVec{}});
}

TEST(Combinatorics, Subsets) {
  EXPECT_EQ(TB::GetAllSubSets({5, 7}), (TIntVecList{{}, {5}, {7}, {5, 7}}));
  EXPECT_EQ(TB::GetAllSubSets({}), TIntVecList{TIntVec{}});
  const TIntVecList all = TB::GetAllSubSets({10, 11, 12, 13, 14});
  ASSERT_EQ(all.size(), 32u);
  for (size_t m = 0; m < all.size(); ++m) {
    TIntVec expected;
    for (int32_t j = 0; j < 5; ++j) {
      if (m & (1u << j)) expected.push_back(10 + j);
    }
    EXPECT_EQ(all[m], expected) << m;
  }
  // Equal input values make it plain that positions are returned and duplicates are not merged.
  EXPECT_EQ(TB::GetkthSubSets({9, 9, 9, 9}, 2), (TIntVecList{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(TB::GetkthSubSets({1, 2}, 3), TIntVecList{TIntVec{}});
  EXPECT_EQ(TB::GetkthSubSets({}, 1), TIntVecList{TIntVec{}});
  // Seven zeros are enough, since only the length matters: C(7, 3) = 35.
  EXPECT_EQ(TB::GetkthSubSets(TIntVec(7), 3).size(), static_cast<size_t>(TB::Choose(7, 3)));
  EXPECT_EQ(TB::GetkthSubSets({1, 2, 3}, 3), TIntVecList{(TIntVec{0, 1, 2})});
  // Length decides before content: the shorter array comes first despite its larger entries.
  EXPECT_EQ(TB::SubSetSTDComparer({1, 2}, {0, 0, 0}), -1);
  EXPECT_EQ(TB::SubSetSTDComparer({1, 3}, {1, 2}), 1);
  EXPECT_EQ(TB::SubSetSTDComparer({1, 2}, {1, 2}), 0);
}

TEST(Combinatorics, PrimeFactors) {
  EXPECT_EQ(TB::GetAllPrimeFactors(360), (TIntVecList{{2, 3}, {3, 2}, {5, 1}}));
  EXPECT_EQ(TB::GetAllPrimeFactors(13), (TIntVecList{{13, 1}}));
  EXPECT_TRUE(TB::GetAllPrimeFactors(1).empty());
  EXPECT_TRUE(TB::GetAllPrimeFactors(-12).empty());
  // The largest 32-bit value is prime, so the divisor loop runs to its end without a hit.
  EXPECT_EQ(TB::GetAllPrimeFactors(2147483647), (TIntVecList{{2147483647, 1}}));
  EXPECT_EQ(TB::GetAllPrimeFactors(2147483646), (TIntVecList{{2, 1}, {3, 2}, {7, 1}, {11, 1}, {31, 1}, {151, 1}, {331, 1}}));
  // Every factorisation multiplies back to n with ascending primes.
  for (int32_t n = 2; n < 3000; ++n) {
    int64_t product = 1;
    int32_t previous = 1;
    for (const TIntVec& f : TB::GetAllPrimeFactors(n)) {
      // Starting from 1 admits the prime 2; the strict comparison also rejects a prime listed
      // twice.
      EXPECT_GT(f[0], previous);
      previous = f[0];
      for (int32_t e = 0; e < f[1]; ++e) product *= f[0];
    }
    ASSERT_EQ(product, n);
  }
}

}  // namespace
}  // namespace lorvik
