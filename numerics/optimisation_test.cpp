/*
 * Exercises bisection, the simplex search, the grid that seeds it and the vector maps on functions
 * with known answers. Lambdas count or record their calls, so the tests pin down how often and
 * where the searches evaluate as well as what they return. Output variables start at values the
 * call should replace, or must leave alone, so a missing or unwanted write shows up.
 */
#include <gtest/gtest.h>

#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <limits>

#include "numerics/base_help.h"

namespace lorvik {
namespace {

using Vec = std::vector<double>;
using TB = TBaseHelp;

TEST(Optimisation, BisectionCodes) {
  const TFunc<double, double> id = [](const double& x) { return x; };
  double root = 99;
  EXPECT_EQ(TB::RootBisection(id, -1, 2, root, 1e-9, false, 0), 0);
  // The returned end is the one with the sign of f(-1), so the root is approached from below and
  // never exceeds 0.
  EXPECT_GE(root, -1e-9);
  EXPECT_LE(root, 0);
  root = 99;
  EXPECT_EQ(TB::RootBisection(id, 1, 2, root, 1e-9, false, 0), 1);
  EXPECT_EQ(TB::RootBisection([](const double&) { return 0.0; }, 1, 2, root, 1e-9, false, 0), 1);
  EXPECT_EQ(TB::RootBisection([](const double& x) { return x < 0 ? std::nan("") : x; }, -1, 2, root, 1e-9, false, 0),
            1);
  // None of the three refusals has touched root.
  EXPECT_EQ(root, 99);
  int calls = 0;
  const TFunc<double, double> counted = [&](const double& x) {
    ++calls;
    return x;
  };
  EXPECT_EQ(TB::RootBisection(counted, -1, 2, root, 1e-9, true, 0), 2);
  EXPECT_EQ(calls, 3);  // both ends and one midpoint
  EXPECT_EQ(root, 99);
}

TEST(Optimisation, BisectionAgreesWithAnIndependentSolverAndAlwaysEnds) {
  const TFunc<double, double> f = [](const double& x) { return std::cos(x) - x; };
  boost::uintmax_t iterations = 200;
  const auto bracket = boost::math::tools::toms748_solve([](double x) { return std::cos(x) - x; }, 0.0, 1.0,
                                                          boost::math::tools::eps_tolerance<double>(), iterations);
  const double oracle = (bracket.first + bracket.second) / 2;
  // Neighbouring doubles near the root 0.74 differ by about 1.5e-16 relative to their size, so the
  // last three tolerances cannot be met by the width; the midpoint meeting an end has to stop the
  // loop.
  for (const double eps : {1e-13, 1e-16, 1e-17, 0.0}) {
    double root = 99;
    EXPECT_EQ(TB::RootBisection(f, 0, 1, root, eps, false, 0), 0) << eps;
    EXPECT_NEAR(root, oracle, 1e-12) << eps;
  }
}

TEST(Optimisation, SimplexOnABowlConverges) {
  int calls = 0;
  const TFunc<Vec, double> bowl = [&](const Vec& v) {
    ++calls;
    return (v[0] - 1) * (v[0] - 1) + (v[1] - 1) * (v[1] - 1);
  };
  bool bad = true;
  int32_t iterations = 0;
  const Vec r = TB::DownHillSimplex(bowl, 2, bad, {0, 0}, 1, 1, 2, 0.5, 0.5, &iterations);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[0], 1, 1e-9);
  EXPECT_NEAR(r[1], 1, 1e-9);
  EXPECT_FALSE(bad);
  // More than 64 passes, so the spread check in the 64th has been passed on the way.
  EXPECT_EQ(iterations, 74);
  // Evaluating all three corners anew in each of the 74 passes would take over 222 calls; the
  // bound holds only while values are kept.
  EXPECT_LE(calls, 150);
}

TEST(Optimisation, SimplexReportsAValleyItCannotShrinkIn) {
  int calls = 0;
  const TFunc<Vec, double> valley = [&](const Vec& v) {
    ++calls;
    return 100 * (v[1] - v[0] * v[0]) * (v[1] - v[0] * v[0]) + (1 - v[0]) * (1 - v[0]);
  };
  bool bad = false;
  int32_t iterations = 0;
  const Vec r = TB::DownHillSimplex(valley, 2, bad, {-1.2, 1}, 0.5, 1, 2, 0.5, 0.5, &iterations);
  EXPECT_TRUE(bad);
  // The spread check stops the search in its first window, near the minimum {1, 1} but not on it.
  EXPECT_EQ(iterations, 64);
  EXPECT_NEAR(r[0], 0.994170, 5e-7);
  EXPECT_NEAR(r[1], 0.987832, 5e-7);
  EXPECT_LE(calls, 120);
}

TEST(Optimisation, SimplexEdges) {
  int calls = 0;
  const TFunc<Vec, double> f = [&](const Vec& v) {
    ++calls;
    return DotProduct(v, v);
  };
  bool bad = true;
  // With dist 0 all corners coincide, so the start comes back without a single call of f.
  EXPECT_EQ(TB::DownHillSimplex(f, 2, bad, {3, 4}, 0, 1, 2, 0.5, 0.5), (Vec{3, 4}));
  EXPECT_FALSE(bad);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(TB::DownHillSimplex(f, 0, bad, {}, 1, 1, 2, 0.5, 0.5).empty());
  EXPECT_THROW(TB::DownHillSimplex(f, 1, bad, {1, 2}, 1, 1, 2, 0.5, 0.5), ERangeError);
  EXPECT_THROW(TB::DownHillSimplex(f, 3, bad, {1, 2}, 1, 1, 2, 0.5, 0.5), ERangeError);
  // An empty start with dim 1 begins at the origin, with corners {1} and {0}.
  const Vec fromOrigin = TB::DownHillSimplex([](const Vec& v) { return (v[0] + 2) * (v[0] + 2); }, 1, bad, {}, 1, 1, 2,
                                             0.5, 0.5);
  EXPECT_NEAR(fromOrigin[0], -2, 1e-6);
  EXPECT_EQ(TB::GetInitSimplex(2, {}, 0.5), (std::vector<Vec>{{0.5, 0}, {0, 0.5}, {0, 0}}));
}

TEST(Optimisation, GridSeedsTheSimplex) {
  Vec seen;
  const TFunc<Vec, Vec> identity = [](const Vec& v) { return v; };
  const TFunc<Vec, double> f = [&](const Vec& v) {
    seen.push_back(v[0]);
    return (v[0] - 1.2) * (v[0] - 1.2);
  };
  bool bad = true;
  // The grid values are 1.44, 0.04 and 0.64, so the descent starts from 1; the empty start and
  // distance 0 passed in are replaced.
  const Vec r = TB::OptimizeParametricFunction({3}, {}, 0, {{0, 2}}, identity, f, bad);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ((Vec{seen[0], seen[1], seen[2]}), (Vec{0, 1, 2}));
  // The simplex starts at the best grid point 1, its second vertex 2/3 away.
  EXPECT_EQ(seen[3], 1 + 2.0 / 3);
  EXPECT_NEAR(r[0], 1.2, 1e-6);
  EXPECT_FALSE(bad);
}

TEST(Optimisation, VectorMaps) {
  // The zero divisor yields 0, not infinity.
  EXPECT_EQ(TB::fVecInv()({2, 0})({4, 5}), (Vec{2, 0}));
  EXPECT_EQ(TB::fDelta()({1, 1})({3, 4}), (Vec{2, 3}));
  EXPECT_EQ(TB::ftMat()({{1, 0}, {0, 2}})({3, 4}), (Vec{3, 8}));
  EXPECT_EQ(TB::fVecInv()({})({4, 5}), (Vec{4, 5}));
  EXPECT_EQ(TB::fDelta()({})({4, 5}), (Vec{4, 5}));
  EXPECT_EQ(TB::ftMat()({})({4, 5}), (Vec{4, 5}));
  EXPECT_EQ(TB::fDelta()({1})({3, 4}), (Vec{2, 3}));  // the shorter operand is reused
}

}  // namespace
}  // namespace lorvik
