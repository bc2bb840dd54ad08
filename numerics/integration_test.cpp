#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <boost/math/special_functions/binomial.hpp>
#include <boost/math/special_functions/legendre.hpp>
#include <cmath>
#include <numbers>

#include "numerics/base_help.h"
#include "numerics/generic_maps.h"

namespace lorvik {
namespace {

using Vec = std::vector<double>;
using F = TFunc<double, double>;

double Ulps(double a, double b) { return std::fabs(a - b) / (std::nextafter(b, INFINITY) - b); }

TEST(Integration, LocalRules) {
  const F x5 = [](const double& x) { return std::pow(x, 5); };
  const F x2 = [](const double& x) { return x * x; };
  EXPECT_LE(Ulps(TDC::PhiNewtonCotes4thD(0, 1, x5), 1.0 / 6), 4);
  EXPECT_LE(Ulps(TDC::PhiGaussLegendre2ndD(0, 1, x5), 1.0 / 6), 4);
  EXPECT_LE(Ulps(TDC::PhiNewtonCotes1stD(0, 1, x2), 0.5), 4);
  const F x3 = [](const double& x) { return x * x * x; };
  EXPECT_NEAR(TDC::PhiNewtonCotes2ndD(0, 2, x3), 4, 1e-14);
  EXPECT_NEAR(TDC::PhiNewtonCotes3rdD(0, 2, x3), 4, 1e-14);
  EXPECT_NEAR(TDC::PhiGaussLegendre1stD(0, 2, x3), 4, 1e-14);
  EXPECT_EQ(TDC::PhiPythagorasD(0, 3, [](const double& x) { return 4 * x / 3; }), 5);
  using Rule = double (*)(double, double, const F&);
  for (const Rule rule : {&TDC::PhiNewtonCotes1stD, &TDC::PhiNewtonCotes2ndD, &TDC::PhiNewtonCotes3rdD,
                          &TDC::PhiNewtonCotes4thD, &TDC::PhiGaussLegendre1stD, &TDC::PhiGaussLegendre2ndD}) {
    EXPECT_EQ(rule(0.7, 0.7, x5), 0);
    EXPECT_NEAR(rule(1.5, 0.2, x5), -rule(0.2, 1.5, x5), 1e-15);
  }
}

TEST(Integration, Polynomials) {
  EXPECT_EQ(TDC::GetLegendrePoly(2), (TDC::TPoly{{2, 1.5}, {0, -0.5}}));
  EXPECT_EQ(TDC::NormalizePoly(TDC::GetLegendrePoly(2)), (TDC::TPoly{{2, 1}, {0, -1.0 / 3}}));
  EXPECT_EQ(TDC::GetPolyDerivative(TDC::GetLegendrePoly(2)), (TDC::TPoly{{1, 3}, {0, 0}}));
  EXPECT_EQ(TDC::NormalizePoly({{3, 0}, {1, 2}}), (TDC::TPoly{{0, 0}, {0, 0}}));
  EXPECT_EQ(TDC::GetPolyFunction({{-1, 2}, {2, 1}})(2), 5);
  EXPECT_THROW(TDC::GetPolyFunction({{1}}), ERangeError);
  EXPECT_THROW(TDC::NormalizePoly({}), ERangeError);
  EXPECT_THROW(TDC::NormalizePoly({{2}}), ERangeError);
  for (int n = 0; n <= 10; ++n) {
    const F P = TDC::GetPolyFunction(TDC::GetLegendrePoly(n));
    for (double x = -1; x <= 1; x += 0.25) EXPECT_NEAR(P(x), boost::math::legendre_p(n, x), 1e-13) << n << " " << x;
  }
}

TEST(Integration, RootTableAndWeightsAgainstTwoOracles) {
  EXPECT_TRUE(TDC::LegendreRootTable(0).empty());
  EXPECT_TRUE(TDC::LegendreRootTable(17).empty());
  EXPECT_EQ(TDC::LegendreRootTable(1), Vec{0});
  EXPECT_EQ(TDC::LegendreRootsFromHalf({0, 0.774596669241483}, true), (Vec{-0.774596669241483, 0, 0.774596669241483}));
  const Vec w3 = TDC::WeightsFromHalfRoots({0, 0.774596669241483}, true);
  EXPECT_NEAR(w3[0], 5.0 / 9, 1e-14);
  EXPECT_NEAR(w3[1], 8.0 / 9, 1e-14);
  EXPECT_NEAR(w3[2], 5.0 / 9, 1e-14);
  for (int n = 1; n <= 16; ++n) {
    const bool odd = n % 2 == 1;
    const Vec roots = TDC::LegendreRootsFromHalf(TDC::LegendreRootTable(n), odd);
    const Vec weights = TDC::WeightsFromHalfRoots(TDC::LegendreRootTable(n), odd);
    ASSERT_EQ(roots.size(), static_cast<size_t>(n));
    // Golub-Welsch: the roots are the eigenvalues of the Jacobi matrix, the weights 2 v0^2.
    Eigen::MatrixXd J = Eigen::MatrixXd::Zero(n, n);
    for (int k = 1; k < n; ++k) J(k, k - 1) = J(k - 1, k) = k / std::sqrt(4.0 * k * k - 1);
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(J);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      const double lambda = roots[static_cast<size_t>(i)];
      const double exact = -2 / ((n + 1) * boost::math::legendre_p_prime(n, lambda) * boost::math::legendre_p(n + 1, lambda));
      const double w = weights[static_cast<size_t>(i)];
      EXPECT_NEAR(w, exact, 2e-15 * exact) << n << " " << i;
      EXPECT_NEAR(lambda, eig.eigenvalues()(i), 1e-14) << n << " " << i;
      const double v0 = eig.eigenvectors()(0, i);
      EXPECT_NEAR(w, 2 * v0 * v0, 1e-13) << n << " " << i;
      sum += w;
    }
    EXPECT_NEAR(sum, 2, 1e-14) << n;
  }
}

TEST(Integration, GaussLegendreRules) {
  const F e = [](const double& x) { return std::exp(x); };
  EXPECT_EQ(TDC::GetPhiGaussLegendrenthD(TDC::LegendreRootTable(1), true)(0, 2, e), 2 * std::exp(1.0));
  EXPECT_NEAR(TDC::GetPhiGaussLegendrenthD(TDC::LegendreRootTable(2), false)(0.3, 1.7, e),
              TDC::PhiGaussLegendre1stD(0.3, 1.7, e), 1e-15);
  EXPECT_EQ(TDC::GetPhiGaussLegendrenthD({}, false)(0, 1, e), 0);
  const TDC::TPhi gl16 = TDC::GetPhiGaussLegendrenthD(TDC::LegendreRootTable(16), false);
  const double expE = std::exp(1.0) - 1;
  EXPECT_NEAR(TDC::NumericalIntegrationD(e, gl16, 0, 1)(1), expE, 1e-15);
  const F normal = [](const double& x) { return std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi); };
  // One 16-point panel over [-3, 3] is itself 1.4e-13 off (truncation); two panels are not.
  EXPECT_NEAR(TDC::NumericalIntegrationD(normal, gl16, -3, 2)(3), std::erf(3 / std::sqrt(2.0)), 1e-15);
  // Composite Boole over more pieces converges on 1/(1+x^2).
  const F runge = [](const double& x) { return 1 / (1 + x * x); };
  EXPECT_NEAR(TDC::NumericalIntegrationD(runge, &TDC::PhiNewtonCotes4thD, 0, 64)(1), std::numbers::pi / 4, 1e-13);
  EXPECT_EQ(TDC::NumericalIntegrationD(runge, gl16, 0, 0)(1), 0);
  EXPECT_EQ(TDC::NumericalIntegrationD(runge, gl16, 0, -2)(1), 0);
  // The chord rule gives the polyline length.
  EXPECT_NEAR(TDC::NumericalIntegrationD([](const double& x) { return std::fabs(x); }, &TDC::PhiPythagorasD, -1, 2)(1),
              2 * std::sqrt(2.0), 1e-15);
}

TEST(Integration, Partitions) {
  using P = std::vector<std::vector<int32_t>>;
  EXPECT_EQ(TDC::PartitionsOfN(2, 2), (P{{2, 0}, {1, 1}, {0, 2}}));
  EXPECT_EQ(TDC::PartitionsOfN(2, 3), (P{{2, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 2}}));
  EXPECT_EQ(TDC::PartitionsOfN(3, 1), (P{{3}}));
  EXPECT_TRUE(TDC::PartitionsOfN(-1, 2).empty());
  EXPECT_EQ(TDC::PartitionsOfN(0, 3), (P{{0, 0, 0}}));
  EXPECT_THROW(TDC::PartitionsOfN(2, 0), ERangeError);
  for (int n = 0; n <= 6; ++n) {
    for (int k = 1; k <= 4; ++k) {
      const P all = TDC::PartitionsOfN(n, k);
      EXPECT_EQ(all.size(), boost::math::binomial_coefficient<double>(static_cast<unsigned>(n + k - 1),
                                                                       static_cast<unsigned>(k - 1)));
      for (const auto& t : all) {
        int s = 0;
        for (int v : t) s += v;
        EXPECT_EQ(s, n);
      }
    }
  }
}

}  // namespace
}  // namespace lorvik
