// TBaseHelp's quadratic and cubic equations and the small complex arithmetic.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/base_help.h"

namespace lorvik {

// Solves x^2 + p x + q = 0 over the reals. Roots come back in ascending order, a double root
// twice, so the size is 0 or 2.
std::vector<double> TBaseHelp::SolveSquaredEquation(double p, double q) {
  const double D = p * p / 4 - q;
  if (D < 0) return {};
  if (D == 0) return {-p / 2, -p / 2};
  // The root of larger magnitude has no cancellation; the other follows from the product q
  // (the direct formula loses the small root of x^2 + 1e8 x + 1 to cancellation).
  const double big = -p / 2 - (p >= 0 ? 1.0 : -1.0) * std::sqrt(D);
  const double small = big == 0 ? 0.0 : q / big;
  return {std::min(big, small), std::max(big, small)};
}

std::vector<double> TBaseHelp::SolveSquaredEquation(double a, double b, double c) {
  if (a != 0) return SolveSquaredEquation(b / a, c / a);
  // The linear case yields a single root, so callers must check the size before reading index 1.
  if (b != 0) return {-c / b};
  return {};
}

// Substituting x = t - s with s = b / (3a) leaves t^3 + p t + q, and the sign of D picks the case:
// one real root with a conjugate pair, three real roots, or repeated roots. With a = 0 the outputs
// keep their old values.
void TBaseHelp::SolveCubicEquation(double a, double b, double c, double d, double& x1, double& y1, double& x2,
                                   double& y2, double& x3, double& y3) {
  if (a == 0) return;
  const double p = (9 * a * c - 3 * b * b) / (9 * a * a);
  const double q = (2 * b * b * b - 9 * a * b * c + 27 * a * a * d) / (27 * a * a * a);
  const double D = std::pow(p / 3, 3) + (q / 2) * (q / 2);
  const double s = b / (3 * a);
  y1 = y2 = y3 = 0;
  if (D > 0) {
    double u = 0, v = 0, unused = 0;
    // For 2x^3 - 16: p = 0, q = -8, D = 16, so u = 2, v = 0, x1 = 2 and the pair is -1 +- i
    // sqrt(3).
    GetnthTrivialComplexRoot(-q / 2 + std::sqrt(D), 0, 3, true, u, unused);
    GetnthTrivialComplexRoot(-q / 2 - std::sqrt(D), 0, 3, true, v, unused);
    x1 = u + v - s;
    x2 = x3 = -(u + v) / 2 - s;
    y2 = std::sqrt(3.0) * (u - v) / 2;
    y3 = -y2;
  } else if (D < 0) {
    // D < 0 implies p < 0, which keeps both square roots real. For x^3 - 6x^2 + 11x - 6: p = -1, q
    // = 0, phi = pi/6, giving 3, 2, 1 in that order.
    const double F = std::sqrt(-4 * p / 3);
    // Near a double root rounding can push the argument just past +-1.
    const double arg = std::clamp(std::sqrt(-27 / (p * p * p)) * (-q / 2), -1.0, 1.0);
    const double phi = std::acos(arg) / 3;
    x1 = F * std::cos(phi) - s;
    x2 = -F * std::cos(phi + std::numbers::pi / 3) - s;
    x3 = -F * std::cos(phi - std::numbers::pi / 3) - s;
  } else if (p == 0) {
    // A triple root: the general form would divide 0 by 0.
    x1 = x2 = x3 = -s;
  } else {
    // The simple root goes first: x^3 - 3x + 2 has p = -3, q = 2, giving -2, then 1 twice.
    x1 = 3 * q / p - s;
    x2 = x3 = -3 * q / (2 * p) - s;
  }
}

double TBaseHelp::GetComplexAngle(double x, double y) {
  if (x > 0) return std::atan(y / x);
  // atan covers the right half-plane, hence the shift by pi: (-1, -1) gives pi/4 - pi = -3 pi/4.
  if (x < 0) return std::atan(y / x) + (y >= 0 ? std::numbers::pi : -std::numbers::pi);
  if (y > 0) return std::numbers::pi / 2;
  if (y < 0) return -std::numbers::pi / 2;
  return 0;
}

void TBaseHelp::GetnthTrivialComplexRoot(double x, double y, int32_t n, bool IgnoreY, double& rx, double& ry) {
  rx = ry = 0;
  if (IgnoreY) {
    // The sign is split off because pow of a negative base with a fractional exponent is NaN.
    rx = Signum(x) * std::pow(std::fabs(x), 1.0 / n);
    return;
  }
  const double r = std::sqrt(x * x + y * y);
  if (!(r > 0)) return;
  const double theta = GetComplexAngle(x, y) / n;
  const double rn = std::pow(r, 1.0 / n);
  rx = rn * std::cos(theta);
  ry = rn * std::sin(theta);
}

std::vector<double> TBaseHelp::ComplexAdd(const std::vector<double>& x, const std::vector<double>& y) {
  return {ArrayAt(x, 0) + ArrayAt(y, 0), ArrayAt(x, 1) + ArrayAt(y, 1)};
}

std::vector<double> TBaseHelp::ComplexMult(const std::vector<double>& x, const std::vector<double>& y) {
  const double x0 = ArrayAt(x, 0), x1 = ArrayAt(x, 1), y0 = ArrayAt(y, 0), y1 = ArrayAt(y, 1);
  return {x0 * y0 - x1 * y1, x0 * y1 + x1 * y0};
}

// Works in polar form on the principal angle: {0, 2} squared has R = 4 and angle pi, so about {-4,
// 0}.
std::vector<double> TBaseHelp::ComplexPower(const std::vector<double>& x, double r) {
  const double theta = GetComplexAngle(ArrayAt(x, 0), ArrayAt(x, 1));
  const double R = std::pow(VectorNorm(x), r);
  return {R * std::cos(r * theta), R * std::sin(r * theta)};
}

}  // namespace lorvik
