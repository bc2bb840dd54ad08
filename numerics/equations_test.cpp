/*
 * Checks the quadratic and cubic solvers and the complex helpers against hand-computed values,
 * std::complex and randomly built polynomials. The cubic tests go through a small wrapper that
 * gathers the six output parameters into one struct. Fixed cases compare roots position by
 * position, so they also pin the order in which the solver returns them. The random cases instead
 * put the roots back into the polynomial and bound the residual. The generator has a fixed seed,
 * so the inputs repeat from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "numerics/base_help.h"

namespace lorvik {
namespace {

using Vec = std::vector<double>;
using TB = TBaseHelp;

TEST(Equations, Quadratics) {
  EXPECT_EQ(TB::SolveSquaredEquation(-3.0, 2.0), (Vec{1, 2}));
  EXPECT_TRUE(TB::SolveSquaredEquation(0.0, 1.0).empty());
  EXPECT_EQ(TB::SolveSquaredEquation(2.0, 1.0), (Vec{-1, -1}));
  EXPECT_EQ(TB::SolveSquaredEquation(0.0, 0.0), (Vec{0, 0}));
  EXPECT_EQ(TB::SolveSquaredEquation(0.0, -4.0), (Vec{-2, 2}));
  EXPECT_EQ(TB::SolveSquaredEquation(0, 2, -4), (Vec{2}));
  EXPECT_TRUE(TB::SolveSquaredEquation(0, 0, 5).empty());
  EXPECT_EQ(TB::SolveSquaredEquation(2, -6, 4), (Vec{1, 2}));
  EXPECT_EQ(TB::SolveSquaredEquation(1, 0, 0), (Vec{0, 0}));
}

TEST(Equations, QuadraticSmallRootsKeepTheirDigits) {
  const Vec r = TB::SolveSquaredEquation(1, 1e8, 1);
  ASSERT_EQ(r.size(), 2u);
  const double expected = -1.0000000000000002e-8;
  // The allowed error is one step between adjacent doubles at this size. Subtracting two numbers
  // near 5e7, whose spacing is about 7.5e-9, could not get near that for a root of 1e-8.
  EXPECT_LE(std::fabs(r[1] - expected), std::nextafter(expected, 0) - expected) << r[1];
  EXPECT_NEAR(r[0], -1e8, 1e-7);
  // A negative p takes the other sign branch: the large root is now positive and must be sorted
  // into second place.
  const Vec s = TB::SolveSquaredEquation(1, -1e5, 1);
  // Roots 1e5 - 1e-5 - ... and 1e-5 + 1e-15 + ...
  EXPECT_NEAR(s[0], 1.00000000010000000002e-5, 1e-20);
  EXPECT_NEAR(s[1], 99999.99999, 1e-9);
}

// Field order matches the solver's output parameters, so the table's braces read as x, y pairs.
struct Roots {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

Roots Cubic(double a, double b, double c, double d) {
  Roots r;
  TB::SolveCubicEquation(a, b, c, d, r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
  return r;
}

// Covers each branch on D: three distinct real roots, a double root, two conjugate pairs, and a
// triple root, both monic and scaled by 2.
TEST(Equations, CubicTable) {
  struct Case {
    double a, b, c, d;
    Roots expected;
  };
  const double s3 = std::sqrt(3.0);
  for (const Case& c : {Case{1, -6, 11, -6, {3, 0, 2, 0, 1, 0}}, Case{1, 0, -3, 2, {-2, 0, 1, 0, 1, 0}},
                        Case{1, 0, 1, 0, {0, 0, 0, 1, 0, -1}}, Case{2, 0, 0, -16, {2, 0, -1, s3, -1, -s3}},
                        Case{1, -3, 3, -1, {1, 0, 1, 0, 1, 0}}, Case{2, -6, 6, -2, {1, 0, 1, 0, 1, 0}}}) {
    const Roots r = Cubic(c.a, c.b, c.c, c.d);
    const double tol = 1e-12;
    EXPECT_NEAR(r.x1, c.expected.x1, tol) << c.a << c.b << c.c << c.d;
    EXPECT_NEAR(r.y1, c.expected.y1, tol);
    EXPECT_NEAR(r.x2, c.expected.x2, tol);
    EXPECT_NEAR(r.y2, c.expected.y2, tol);
    EXPECT_NEAR(r.x3, c.expected.x3, tol);
    EXPECT_NEAR(r.y3, c.expected.y3, tol);
  }
  Roots untouched{7, 7, 7, 7, 7, 7};
  TB::SolveCubicEquation(0, 1, 2, 3, untouched.x1, untouched.y1, untouched.x2, untouched.y2, untouched.x3,
                         untouched.y3);
  // Six outputs preset to 7 must still add up to 42 when a = 0.
  EXPECT_EQ(untouched.x1 + untouched.y1 + untouched.x2 + untouched.y2 + untouched.x3 + untouched.y3, 42);
}

// |a z^3 + b z^2 + c z + d| relative to the size of its terms.
double RelativeResidual(double a, double b, double c, double d, std::complex<double> z) {
  const std::complex<double> value = ((a * z + b) * z + c) * z + d;
  // std::norm is the squared magnitude, so this is the |b| |z|^2 term.
  const double scale = std::abs(a) * std::pow(std::abs(z), 3) + std::abs(b) * std::norm(z) + std::abs(c) * std::abs(z) +
                       std::abs(d);
  // A zero scale means that every term vanishes; returning 0 avoids 0 / 0.
  return scale == 0 ? 0 : std::abs(value) / scale;
}

TEST(Equations, CubicsWithMultipleRootsNeverGiveNaN) {
  std::mt19937_64 gen(43);
  std::uniform_real_distribution<double> root(-10, 10), lead(0.1, 5);
  double worst = 0;
  for (int k = 0; k < 10000; ++k) {
    // Odd k gives a positive leading coefficient, even k a negative one.
    const double a = lead(gen) * (k % 2 ? 1 : -1);
    const double r = root(gen);
    // Every third case a triple root, otherwise a double root r and a simple root t.
    const double t = k % 3 == 0 ? r : root(gen);
    // a (x - r)^2 (x - t) expanded.
    const double b = -a * (2 * r + t), c = a * (r * r + 2 * r * t), d = -a * r * r * t;
    const Roots z = Cubic(a, b, c, d);
    for (const std::complex<double> w : {std::complex<double>(z.x1, z.y1), std::complex<double>(z.x2, z.y2),
                                         std::complex<double>(z.x3, z.y3)}) {
      // NaN needs its own check: std::max(worst, NaN) compares false and keeps worst, so the final
      // bound would not notice it.
      ASSERT_FALSE(std::isnan(w.real()) || std::isnan(w.imag())) << a << " " << r << " " << t;
      worst = std::max(worst, RelativeResidual(a, b, c, d, w));
    }
  }
  // The bound is on the residual because a double root moves by roughly the square root of a
  // rounding error in the coefficients, which makes distance to r a poor measure.
  EXPECT_LT(worst, 1e-9);
}

TEST(Equations, ComplexArithmetic) {
  EXPECT_EQ(TB::GetComplexAngle(0, 1), std::numbers::pi / 2);
  EXPECT_EQ(TB::GetComplexAngle(0, -1), -std::numbers::pi / 2);
  EXPECT_EQ(TB::GetComplexAngle(-1, 0), std::numbers::pi);
  EXPECT_EQ(TB::GetComplexAngle(0, 0), 0);
  EXPECT_EQ(TB::GetComplexAngle(1, 1), std::numbers::pi / 4);
  EXPECT_NEAR(TB::GetComplexAngle(-1, -1), -3 * std::numbers::pi / 4, 1e-15);
  double rx = 9, ry = 9;
  TB::GetnthTrivialComplexRoot(-8, 0, 3, true, rx, ry);
  EXPECT_EQ(rx, -2);
  EXPECT_EQ(ry, 0);
  // Without IgnoreY the same -8 gives the principal root: magnitude 2 at angle pi/3, which is 1 +
  // i sqrt(3).
  TB::GetnthTrivialComplexRoot(-8, 0, 3, false, rx, ry);
  EXPECT_NEAR(rx, 1, 1e-15);
  EXPECT_NEAR(ry, std::sqrt(3.0), 1e-15);
  // The outputs still hold the previous root here, so a sum of 0 shows that they were reset.
  TB::GetnthTrivialComplexRoot(0, 0, 3, false, rx, ry);
  EXPECT_EQ(rx + ry, 0);
  EXPECT_EQ(TB::ComplexMult({0, 1}, {0, 1}), (Vec{-1, 0}));
  EXPECT_EQ(TB::ComplexAdd({1, 2}, {3, -4}), (Vec{4, -2}));
  const Vec p = TB::ComplexPower({0, 2}, 2);
  // Tolerances are needed since sin and cos are taken at a rounded pi.
  EXPECT_NEAR(p[0], -4, 1e-14);
  EXPECT_NEAR(p[1], 0, 1e-14);
  const std::complex<double> oracle = std::pow(std::complex<double>(1.5, -0.7), 0.3);
  const Vec q = TB::ComplexPower({1.5, -0.7}, 0.3);
  EXPECT_NEAR(q[0], oracle.real(), 1e-15);
  EXPECT_NEAR(q[1], oracle.imag(), 1e-15);
  // A vector without an imaginary part is rejected, not padded with 0.
  EXPECT_THROW(TB::ComplexAdd({1}, {1, 2}), ERangeError);
  EXPECT_THROW(TB::ComplexPower({1}, 2), ERangeError);
}

}  // namespace
}  // namespace lorvik
