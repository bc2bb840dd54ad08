#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <Eigen/QR>
#include <cmath>
#include <numbers>
#include <random>

#include "numerics/base_help.h"

namespace lorvik {
namespace {

using TB = TBaseHelp;

void ExpectVec(const TVector& want, const TVector& got, double tol, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i], got[i], tol) << what << " [" << i << "]";
}

TEST(HyperSphere, AnglesAndBack) {
  ExpectVec({1}, TB::HyperSphere({}), 0, "no angle");
  ExpectVec({1, 0, 0}, TB::HyperSphere({0, 0}), 0, "zero angles");
  // Both arccos values are pi/2; the last becomes 2 pi - pi/2 because the last element is negative.
  ExpectVec({std::numbers::pi / 2, 3 * std::numbers::pi / 2}, TB::HyperSphereInv({0, 0, -1}), 1e-15, "inverse");
  ExpectVec({0, 0, -1}, TB::HyperSphere({std::numbers::pi / 2, 3 * std::numbers::pi / 2}), 1e-15, "back");
  ExpectVec({std::numbers::pi / 2, std::numbers::pi / 2}, TB::HyperSphereInv({0, 0, 0}), 0, "all partial sums 0");
  EXPECT_TRUE(TB::HyperSphereInv({5}).empty());
  EXPECT_THROW(TB::HyperSphereInv({}), ERangeError);

  // Any vector's angles give back its direction, in every quadrant of the last angle.
  std::mt19937_64 rng(7);
  std::normal_distribution<double> g;
  for (int trial = 0; trial < 200; ++trial) {
    TVector x(2 + trial % 4);
    for (double& v : x) v = g(rng);
    const double norm = VectorNorm(x);
    TVector unit = x;
    for (double& v : unit) v /= norm;
    const TVector phi = TB::HyperSphereInv(x);
    for (size_t i = 0; i + 1 < phi.size(); ++i) EXPECT_TRUE(phi[i] >= 0 && phi[i] <= std::numbers::pi);
    EXPECT_TRUE(phi.back() >= 0 && phi.back() <= 2 * std::numbers::pi);
    ExpectVec(unit, TB::HyperSphere(phi), 1e-13, "round trip");
  }
}

// Mahalanobis distances against Eigen: covariance R diag(Eig^2) R^T, its Cholesky factor L, and
// the distance |L^-1 (P - MP)|.
TEST(Mahalanobis, AgreesWithCholeskyOfTheCovariance) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> g;
  std::uniform_real_distribution<double> axis(0.5, 3);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + trial % 5;
    const Eigen::MatrixXd R = Eigen::HouseholderQR<Eigen::MatrixXd>(Eigen::MatrixXd::NullaryExpr(n, n, [&] {
                                return g(rng);
                              })).householderQ();
    Eigen::VectorXd eig(n), p(n), mp(n);
    for (int i = 0; i < n; ++i) {
      eig(i) = axis(rng);
      p(i) = 3 * g(rng);
      mp(i) = g(rng);
    }
    const Eigen::MatrixXd cov = R * eig.cwiseAbs2().asDiagonal() * R.transpose();
    const Eigen::LLT<Eigen::MatrixXd> llt(cov);
    const double want = llt.matrixL().solve(p - mp).norm();
    const Eigen::MatrixXd covInv = llt.solve(Eigen::MatrixXd::Identity(n, n));

    TMatrix tRot(n, TVector(n)), kInv(n, TVector(n));
    TVector Eig(n), P(n), MP(n);
    for (int i = 0; i < n; ++i) {
      Eig[i] = eig(i);
      P[i] = p(i);
      MP[i] = mp(i);
      for (int j = 0; j < n; ++j) {
        tRot[i][j] = R(j, i);
        kInv[i][j] = covInv(i, j);
      }
    }
    EXPECT_NEAR(want, TB::MahalanobisDistance(P, MP, Eig, tRot), 1e-12 * want) << trial;
    EXPECT_NEAR(want, TB::MahalanobisDistanceK(P, MP, kInv), 1e-11 * want) << trial;
    EXPECT_EQ(want < 1, TB::IsPointInEllipsoid(P, MP, Eig, tRot)) << trial;
  }
}

TEST(Mahalanobis, EdgeCases) {
  const TMatrix id{{1, 0}, {0, 1}};
  // On the surface: distance 1, and not inside (the test is strict).
  EXPECT_DOUBLE_EQ(1, TB::MahalanobisDistance({3, 1}, {1, 1}, {2, 1}, id));
  EXPECT_FALSE(TB::IsPointInEllipsoid({3, 1}, {1, 1}, {2, 1}, id));
  EXPECT_TRUE(TB::IsPointInEllipsoid({2.9, 1}, {1, 1}, {2, 1}, id));
  // A zero semi-axis makes its coordinate count 0; empty semi-axes or rotation skip that step.
  EXPECT_DOUBLE_EQ(2, TB::MahalanobisDistance({4, 7}, {0, 0}, {2, 0}, id));
  EXPECT_DOUBLE_EQ(5, TB::MahalanobisDistance({3, 4}, {}, {}, {}));
  EXPECT_DOUBLE_EQ(5, TB::MahalanobisDistance({4, 3}, {}, {}, {{0, 1}, {1, 0}}));
  // A KInv row shorter than the point gives an empty product: distance 0, every point inside.
  EXPECT_EQ(0, TB::MahalanobisDistanceK({100, 100}, {0, 0}, {{1}}));
  EXPECT_TRUE(TB::IsPointInEllipsoidK({100, 100}, {0, 0}, {{1}}));
  // A form that is not positive semi-definite is an invalid operation, not a NaN passed on.
  EXPECT_THROW(TB::MahalanobisDistanceK({1, 0}, {0, 0}, {{-1, 0}, {0, 1}}), EInvalidOp);
  // Function values hold their own copies: a caller's later change does not reach them.
  TVector eig{2, 1};
  const TBilinearForm b = TB::BilinearFormFromEigtRot(eig, id);
  eig[0] = 100;
  EXPECT_DOUBLE_EQ(1, b({2, 0}, {2, 0}));
}

TEST(LineIntersection, Cases) {
  const TMatrix id{{1, 0}, {0, 1}};
  ExpectVec({-1, 1}, TB::LineEllipsoidIntersection({0, 0}, {1, 0}, {}, {1, 1}, id), 0, "unit circle");
  EXPECT_TRUE(TB::LineEllipsoidIntersection({0, 0}, {0, 0}, {}, {1, 1}, id).empty());
  EXPECT_TRUE(TB::LineEllipsoidIntersection({0, 5}, {1, 0}, {0, 0}, {1, 1}, id).empty()) << "misses";
  // Tangent: the double root twice.
  ExpectVec({2, 2}, TB::LineEllipsoidIntersection({-2, 1}, {1, 0}, {0, 0}, {1, 1}, id), 1e-8, "tangent");
  // Rotated ellipse with semi-axes 3 and 1 along the diagonals, centre (1, 1); the line along its
  // long axis from the centre crosses at +-3 (Dir of length 1).
  const double r = std::sqrt(0.5);
  const TMatrix tRot{{r, r}, {-r, r}};
  ExpectVec({-3, 3}, TB::LineEllipsoidIntersection({1, 1}, {r, r}, {1, 1}, {3, 1}, tRot), 1e-14, "rotated");
  // Each crossing lies on the surface.
  for (double t : TB::LineEllipsoidIntersection({-4, 0.5}, {1, 0.2}, {1, 1}, {3, 1}, tRot)) {
    EXPECT_NEAR(1, TB::MahalanobisDistance({-4 + t, 0.5 + 0.2 * t}, {1, 1}, {3, 1}, tRot), 1e-13);
  }
  // A covariance form at another level.
  ExpectVec({-2, 2}, TB::LineBilinearFormIntersection({0, 0}, {1, 0}, {0, 0}, TB::BilinearFormFromCovInv(id), 4),
            0, "level 4");
}

TEST(IntersectEllipsoid, OneAndTwo) {
  const TMatrix id{{1, 0}, {0, 1}};
  // Ellipse centre (2, 0), semi-axes 1 and 1: the ray along x crosses at 1 and 3.
  ExpectVec({1, 3}, TB::IntersectEllipsoid({1, 0}, id, {1, 1}, {2, 0}), 1e-15, "one");
  EXPECT_TRUE(TB::IntersectEllipsoid({0, 0}, id, {1, 1}, {2, 0}).empty());
  EXPECT_THROW(TB::IntersectEllipsoid({1, 0}, id, {1, 0}, {2, 0}), EInvalidOp);
  EXPECT_THROW(TB::IntersectEllipsoid({1, 1}, id, {1, 0}, {2, 0}), EZeroDivide);
  // Two: the point M1 + t R0 (Dir * S0) on the ellipse centre M0, axes R1, semi-axes S1.
  // M1 = (0, 0), S0 = (2, 2), Dir = (1, 0): points (2t, 0); ellipse centre (5, 0) radius 1: t = 2, 3.
  ExpectVec({2, 3}, TB::IntersectEllipsoid({1, 0}, {id, id}, {{2, 2}, {1, 1}}, {{5, 0}, {0, 0}}), 1e-15, "two");
  EXPECT_THROW(TB::IntersectEllipsoid({1, 0}, {id}, {{2, 2}, {1, 1}}, {{5, 0}, {0, 0}}), ERangeError);
}

TEST(EvalEllipsoid, MapsAnglesOntoTheSurface) {
  const double r = std::sqrt(0.5);
  const TMatrix Rot{{r, -r}, {r, r}};  // axes as columns
  const TPointMap f = TB::EvalEllipsoid({1, 2}, {3, 1}, Rot);
  ExpectVec({1 + 3 * r, 2 + 3 * r}, f({0}), 1e-15, "long axis");
  ExpectVec({1 - r, 2 + r}, f({std::numbers::pi / 2}), 1e-15, "short axis");
  TMatrix tRot;
  TransposeMatrix(Rot, tRot);
  for (double phi = 0; phi < 2 * std::numbers::pi; phi += 0.1) {
    EXPECT_NEAR(1, TB::MahalanobisDistance(f({phi}), {1, 2}, {3, 1}, tRot), 1e-14);
  }
  ExpectVec({0, 1}, TB::EvalEllipsoid({}, {}, {})({std::numbers::pi / 2}), 1e-16, "bare sphere");
}

TEST(OptimizefEllipsoid, GridSpansPiAndTwoPiForTheLast) {
  // Four dimensions, three angles, a 3x3x3 grid: call 13 is grid point (1, 1, 1), which reads
  // (pi/2, pi/2, pi) when the last interval is [0, 2 pi] and would be (pi/2, pi/2, pi/2) otherwise.
  std::vector<TVector> seen;
  const TScalarField f = [&seen](const TVector& x) {
    seen.push_back(x);
    return x[0];
  };
  TB::OptimizefEllipsoid({3, 3, 3}, {}, 0, f, {}, {}, {});
  ASSERT_GE(seen.size(), 27u);
  ExpectVec({0, 0, -1, 0}, seen[13], 1e-15, "grid point (1, 1, 1)");
}

TEST(GrowShrinkEllipsoid, FindsTheExtremeSurfacePoint) {
  const TMatrix id{{1, 0}, {0, 1}};
  TVector opt{42};
  bool valid = true;
  // Degenerate ellipsoid: 0, invalid, opt untouched.
  EXPECT_EQ(0, TB::GrowShrinkEllipsoid({0, 0}, {0, 0}, id, {0, 0}, {2, 0.5}, id, true, opt, valid));
  EXPECT_FALSE(valid);
  ExpectVec({42}, opt, 0, "opt unchanged");

  // Unit circle t against ellipse s with semi-axes 2 and 0.5, common centre. The smallest
  // Mahalanobis distance to s on t is 0.5 (at angle 0 or pi); s reaches farthest along x, 2.
  EXPECT_NEAR(0.5, TB::GrowShrinkEllipsoid({0, 0}, {1, 1}, id, {0, 0}, {2, 0.5}, id, true, opt, valid), 1e-6);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(0, std::sin(opt[0]), 1e-3);
  EXPECT_NEAR(-2, TB::GrowShrinkEllipsoid({0, 0}, {1, 1}, id, {0, 0}, {2, 0.5}, id, false, opt, valid), 1e-6);
  EXPECT_TRUE(valid);

  // Separate centres: s = circle of radius 1 at (3, 0), t = unit circle at the origin. The nearest
  // point of t to s is (1, 0), at Mahalanobis distance 2.
  EXPECT_NEAR(2, TB::GrowShrinkEllipsoid({0, 0}, {1, 1}, id, {3, 0}, {1, 1}, id, true, opt, valid), 1e-6);
  EXPECT_TRUE(valid);
  ExpectVec({1, 0}, TB::EvalEllipsoid({0, 0}, {1, 1}, id)(opt), 1e-3, "nearest point");

  // A start line that misses t (s's longest axis a zero row) falls back to the grid.
  // Against s's one remaining axis the circle's points (+-1, 0) are at distance 0.
  EXPECT_NEAR(0, TB::GrowShrinkEllipsoid({0, 0}, {1, 1}, id, {0, 0}, {2, 0.5}, {{0, 0}, {0, 1}}, true, opt, valid),
              1e-6);
  EXPECT_FALSE(valid);
}

}  // namespace
}  // namespace lorvik
