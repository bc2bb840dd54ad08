/*
 * Checks the calculus templates of TDummyClass against integrals, a convolution, a derivative and
 * roots that are known in closed form, and the joining of functions piece by piece. The arithmetic
 * of the value type is handed in as function objects, so the zero, sum and product below serve the
 * cases over double. Several test functions log or count their calls, which pins down where and
 * how often they are evaluated as well as the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/dummy_class.h"

namespace lorvik {
namespace {

using D = TDummyClass<double>;
using F = TFunc<double, double>;
const TFunc<bool, double> kZero = [](const bool&) { return 0.0; };
const TFunc<double, double, double> kAdd = [](const double& a, const double& b) { return a + b; };
const TFunc<double, double, double> kMul = [](const double& a, const double& b) { return a * b; };

TEST(Calculus, IntegrationForms) {
  const auto width = D::NumericalIntegration(kZero, kAdd, [](const double& a, const double& b) { return b - a; }, 0, 4);
  // The panel widths add up to the signed length of the interval, so a negative upper limit gives
  // a negative result.
  EXPECT_EQ(width(2), 2);
  EXPECT_EQ(width(-2), -2);

  std::vector<double> calls;
  const F id = [&](const double& t) {
    calls.push_back(t);
    return t;
  };
  const TFunc<double, double, double, double> trapezoid = [](const double& dx, const double& l, const double& r) {
    return dx * (l + r) / 2;
  };
  EXPECT_EQ(D::NumericalIntegration(id, kZero, kAdd, trapezoid, nullptr, 0, 2)(1), 0.5);
  // Two panels over [0, 1] need three evaluations: the shared node 0.5 is computed once and
  // reused. The sum is 0.125 + 0.375 = 0.5.
  EXPECT_EQ(calls, (std::vector<double>{0, 0.5, 1}));
  calls.clear();
  // Zero or negative panel counts yield the zero element.
  EXPECT_EQ(D::NumericalIntegration(id, kZero, kAdd, trapezoid, nullptr, 0, 0)(1), 0);
  EXPECT_EQ(D::NumericalIntegration(kZero, kAdd, [](const double& a, const double& b) { return b - a; }, 0, -3)(1), 0);

  const D::TRule boole = &TDC::PhiNewtonCotes4thD;
  const F cube = [](const double& t) { return t * t * t; };
  EXPECT_NEAR(D::NumericalIntegration(cube, boole, kZero, kAdd, 0, 3)(2), 4, 1e-14);
  // Without a complete substitution the plain integral; with u = sqrt(x) the same value.
  const F sq = [](const double& u) { return u * u; };
  const F twice = [](const double& u) { return 2 * u; };
  const F root = [](const double& x) { return std::sqrt(x); };
  EXPECT_EQ(D::IntegrateSubstitute(cube, nullptr, twice, root, boole, kZero, kAdd, kMul, 0, 3)(2),
            D::NumericalIntegration(cube, boole, kZero, kAdd, 0, 3)(2));
  // x = u^2 turns the integral of x over [0, 4] into that of 2u^3 over [0, 2], which Boole's rule
  // integrates exactly: only a wrong change of limits or factor shows.
  const F linear = [](const double& x) { return x; };
  EXPECT_NEAR(D::IntegrateSubstitute(linear, sq, twice, root, boole, kZero, kAdd, kMul, 0, 3)(4), 8, 1e-14);
}

TEST(Calculus, ConvolutionOfTwoBoxesIsATriangle) {
  const F box = [](const double& t) { return (t >= 0 && t <= 1) ? 1.0 : 0.0; };
  const D::TRule rule = &TDC::PhiGaussLegendre2ndD;
  const auto conv = D::FoldR(box, box, 0, 1, nullptr, nullptr, nullptr, rule, kZero, kAdd, nullptr, kMul, 4000);
  for (double x : {0.25, 0.5, 0.9, 1.0, 1.3, 1.75}) {
    const double triangle = x <= 1 ? x : 2 - x;
    // The box jumps at 0 and 1, and a panel containing a jump is not integrated exactly, hence the
    // wide tolerance.
    EXPECT_NEAR(conv(x), triangle, 1e-3) << x;
  }
  EXPECT_NEAR(conv(2.5), 0, 1e-12);
}

TEST(Calculus, DerivativeAndRoots) {
  int calls = 0;
  const F square = [&](const double& t) {
    ++calls;
    return t * t;
  };
  // A symmetric difference is exact for a square apart from rounding; a one-sided one with step
  // 0.001 would give 2.001.
  EXPECT_NEAR(D::NumericalDerivative(square, kMul, kAdd, 0.001)(1), 2, 1e-12);
  EXPECT_EQ(calls, 2);
  // A vector-valued function searched through its first component.
  using V = TDummyClass<std::vector<double>>;
  const V::FReal curve = [](const double& x) { return std::vector<double>{std::cos(x) - x, 7}; };
  double root = 99;
  EXPECT_EQ(V::RootBisection(curve, [](const std::vector<double>& v) { return v[0]; }, 0, 1, root, 0, false, 0), 0);
  EXPECT_NEAR(root, 0.7390851332151607, 1e-15);
  // The second component is constantly 7, so there is no sign change to bisect.
  EXPECT_EQ(V::RootBisection(curve, [](const std::vector<double>& v) { return v[1]; }, 0, 1, root, 0, false, 0), 1);
}

TEST(Calculus, FunctionConnect) {
  std::vector<std::pair<int, double>> calls;
  TList<F> fs{[&](const double& t) {
                calls.push_back({0, t});
                return 10.0;
              },
              [&](const double& t) {
                calls.push_back({1, t});
                return 20.0;
              }};
  TList<double> ws{1, 3};
  const F g = D::FunctionConnect(fs, ws, -1);
  EXPECT_EQ(g(2), 20);
  EXPECT_EQ(g(1), 10);
  EXPECT_EQ(g(0), 10);
  EXPECT_EQ(g(3.5), -1);
  EXPECT_EQ(g(-1), -1);
  ASSERT_EQ(calls.size(), 3u);
  // The entries of ws are end positions: 2 lies halfway between 1 and 3, so the second function
  // receives 0.5.
  EXPECT_EQ(calls[0], (std::pair<int, double>{1, 0.5}));
  // A shared boundary belongs to the earlier piece, at its local end 1.
  EXPECT_EQ(calls[1], (std::pair<int, double>{0, 1.0}));
  EXPECT_EQ(calls[2].first, 0);
  // At the very start the local argument is about 1e-14, not 0.
  EXPECT_NEAR(calls[2].second, 1e-14, 1e-28);
  ws = {1};  // read at each call
  // One bound for two functions gives the default, although 0.5 lies within the first piece.
  EXPECT_EQ(g(0.5), -1);
}

}  // namespace
}  // namespace lorvik
