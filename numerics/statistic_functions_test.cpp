#include "numerics/statistic_functions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lorvik {
namespace {

using Vec = std::vector<double>;

double Apply(const TStatFunc& f, Vec x) { return f(x); }

TEST(StatisticFunctions, ClosedForms) {
  EXPECT_EQ(Apply(TBaseHelp::getfmean(), {1, 2, 3, 4}), 2.5);
  EXPECT_DOUBLE_EQ(Apply(TBaseHelp::getfvariance(), {1, 2, 3, 4}), 5.0 / 3);
  EXPECT_DOUBLE_EQ(Apply(TBaseHelp::getfsd(), {1, 2, 3, 4}), std::sqrt(5.0 / 3));
  EXPECT_EQ(Apply(TBaseHelp::getfdummy(), {1, 2}), 0);
  EXPECT_EQ(Apply(TBaseHelp::getfmin(), {}), 1e300);
  EXPECT_EQ(Apply(TBaseHelp::getfmax(), {}), -1e300);
  EXPECT_EQ(Apply(TBaseHelp::getfrange(), {}), -2e300);
  EXPECT_EQ(Apply(TBaseHelp::getfrange(), {2, 7, -1}), 8);
  EXPECT_EQ(Apply(TBaseHelp::getfmin(), {2, 7, -1}), -1);
  EXPECT_EQ(Apply(TBaseHelp::getfmax(), {2, 7, -1}), 7);
}

TEST(StatisticFunctions, EmptyAndSingleValuesFail) {
  EXPECT_THROW(Apply(TBaseHelp::getfmean(), {}), EInvalidOp);
  EXPECT_THROW(Apply(TBaseHelp::getfvariance(), {}), EInvalidOp);
  EXPECT_THROW(Apply(TBaseHelp::getfvariance(), {3}), EInvalidOp);
  EXPECT_THROW(Apply(TBaseHelp::getfsd(), {3}), EInvalidOp);
  EXPECT_EQ(Apply(TBaseHelp::getfmean(), {3}), 3);
}

TEST(StatisticFunctions, QuantilesSortTheCallersArray) {
  Vec x{3, 1, 2};
  EXPECT_EQ(TBaseHelp::getfquantile(0.5)(x), 2);
  EXPECT_EQ(x, (Vec{1, 2, 3}));
  // Linear interpolation between order statistics, as R's default type.
  struct Case { double q, expected; };
  for (const Case& c : {Case{0.25, 1.75}, Case{1, 4}, Case{0, 1}, Case{0.5, 2.5}, Case{0.9, 3.7}})
    EXPECT_DOUBLE_EQ(Apply(TBaseHelp::getfquantile(c.q), {4, 2, 3, 1}), c.expected) << c.q;
  for (double q : {-0.1, 1.1, std::nan("")}) EXPECT_THROW(Apply(TBaseHelp::getfquantile(q), {1, 2}), ERangeError) << q;
  EXPECT_THROW(Apply(TBaseHelp::getfquantile(0.5), {}), ERangeError);
  // NaN goes after every number and is left out of the quantile.
  const double nan = std::nan("");
  Vec y{5, nan, 3, 1, nan, 4, 2, nan};
  EXPECT_EQ(TBaseHelp::getfquantile(0.5)(y), 3);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(y[i], static_cast<double>(i + 1));
  for (size_t i = 5; i < y.size(); ++i) EXPECT_TRUE(std::isnan(y[i]));
  EXPECT_THROW(Apply(TBaseHelp::getfquantile(0.5), {nan, nan}), ERangeError);
}

// The NIST StRD univariate data sets NumAcc1 to NumAcc4: a centre value followed by pairs
// centre - d, centre + d, so the certified mean is the centre and the certified standard
// deviation follows in closed form. The large offsets defeat a one-pass sum of squares.
Vec NumAcc(double centre, double d, int pairs) {
  Vec x{centre};
  for (int i = 0; i < pairs; ++i) {
    x.push_back(centre - d);
    x.push_back(centre + d);
  }
  return x;
}

TEST(StatisticFunctions, NistNumericalAccuracySets) {
  struct Case { const char* name; Vec data; double mean, sd, sdTolerance; };
  const Case cases[] = {
      {"NumAcc1", {10000001, 10000003, 10000002}, 10000002, 1, 0},
      {"NumAcc2", NumAcc(1.2, 0.1, 500), 1.2, 0.1, 1e-14},
      {"NumAcc3", NumAcc(1000000.2, 0.1, 500), 1000000.2, 0.1, 1e-9},
      {"NumAcc4", NumAcc(10000000.2, 0.1, 500), 10000000.2, 0.1, 1e-8},
  };
  for (const Case& c : cases) {
    // The compensated sum keeps the mean to about 14 digits on these sets.
    EXPECT_NEAR(Apply(TBaseHelp::getfmean(), c.data), c.mean, c.mean * 2e-14) << c.name;
    EXPECT_NEAR(Apply(TBaseHelp::getfsd(), c.data), c.sd, c.sdTolerance) << c.name;
  }
}

// Values with a large common offset: mean and variance against a long double reference.
TEST(StatisticFunctions, LargeOffsetsKeepTheVariance) {
  struct Case { double offset, noise; };
  for (const Case& c : {Case{1e9, 1e-5}, Case{1e12, 1.0}, Case{1e9, 1.0}}) {
    Vec x;
    uint64_t state = 12345;
    for (int i = 0; i < 100000; ++i) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      x.push_back(c.offset + c.noise * static_cast<double>(state >> 11) / 9007199254740992.0);
    }
    long double mean = 0;
    for (double v : x) mean += (static_cast<long double>(v) - c.offset);
    mean = mean / x.size() + c.offset;
    long double squares = 0;
    for (double v : x) squares += (v - mean) * (v - mean);
    const long double variance = squares / (x.size() - 1);
    EXPECT_NEAR(Apply(TBaseHelp::getfmean(), x), static_cast<double>(mean), c.offset * 1e-15) << c.offset;
    EXPECT_NEAR(Apply(TBaseHelp::getfvariance(), x), static_cast<double>(variance), variance * 1e-6) << c.offset;
  }
}

TEST(StringTree, Parsing) {
  auto t = TBaseHelp::StringToStringTree(" (a,(b,c), d ) ", ",", "(", ")");
  ASSERT_EQ(t->C.size(), 3u);
  EXPECT_EQ(t->K, "");
  EXPECT_EQ(t->C[0]->K, "a");
  ASSERT_EQ(t->C[1]->C.size(), 2u);
  EXPECT_EQ(t->C[1]->C[1]->K, "c");
  EXPECT_EQ(t->C[2]->K, "d");
  EXPECT_EQ(t->C[0]->P, nullptr);  // links are left to the caller
  EXPECT_EQ(t->C[0]->I, -1);
  EXPECT_EQ(TBaseHelp::StringToStringTree("x", ",", "(", ")")->K, "x");
  EXPECT_EQ(TBaseHelp::StringToStringTree("(a", ",", "(", ")")->K, "(a");
  auto empty = TBaseHelp::StringToStringTree("()", ",", "(", ")");
  EXPECT_TRUE(empty->C.empty());
  EXPECT_EQ(empty->K, "");
  auto trailing = TBaseHelp::StringToStringTree("(a,)", ",", "(", ")");
  ASSERT_EQ(trailing->C.size(), 2u);
  EXPECT_EQ(trailing->C[1]->K, "");
  EXPECT_TRUE(TBaseHelp::StringToStringTree("[[a]]", ",", "[[", "]]")->C.empty());
  // Unbalanced brackets still split where the running depth is 0.
  auto unbalanced = TBaseHelp::StringToStringTree("(a),b,(c)", ",", "(", ")");
  ASSERT_EQ(unbalanced->C.size(), 1u);
  EXPECT_EQ(unbalanced->C[0]->K, "a),b,(c");
  // Markers are characters, also outside ASCII.
  auto sections = TBaseHelp::StringToStringTree("«x§y»", "§", "«", "»");
  ASSERT_EQ(sections->C.size(), 2u);
  EXPECT_EQ(sections->C[1]->K, "y");
}

}  // namespace
}  // namespace lorvik
