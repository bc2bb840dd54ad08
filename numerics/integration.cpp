// TDC's one-dimensional integration: local rules, Legendre polynomials and roots, the composite
// integrator and the compositions of an integer.
#include <cmath>
#include <limits>

#include "numerics/base_help.h"
#include "numerics/int_power.h"
#include "numerics/generic_maps.h"

namespace lorvik {

namespace {

// The sum is formed in 64 bits and checked before narrowing, so int32 overflow is reported and
// never wraps.
int32_t CheckedAdd(int64_t a, int64_t b) {
  const int64_t r = a + b;
  if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min()) throw EIntOverflow();
  return static_cast<int32_t>(r);
}

// The non-negative roots of P_1 .. P_16 to double precision.
const std::vector<TVector>& RootRows() {
  // Built once on first use and returned by reference. Row n - 1 belongs to P_n, and odd degrees
  // start with the root 0, which callers announce through the Zero flag.
  static const std::vector<TVector> rows{
      {0},
      {0.57735026918962573},
      {0, 0.7745966692414834},
      {0.33998104358485626, 0.86113631159405257},
      {0, 0.53846931010568311, 0.90617984593866396},
      {0.2386191860831969, 0.66120938646626448, 0.93246951420315205},
      {0, 0.40584515137739718, 0.74153118559939446, 0.94910791234275849},
      {0.18343464249564981, 0.52553240991632899, 0.79666647741362673, 0.96028985649753618},
      {0, 0.32425342340380892, 0.61337143270059036, 0.83603110732663577, 0.96816023950762609},
      {0.14887433898163122, 0.43339539412924721, 0.67940956829902444, 0.86506336668898454, 0.97390652851717174},
      {0, 0.26954315595234496, 0.51909612920681181, 0.73015200557404936, 0.88706259976809532, 0.97822865814605697},
      {0.12523340851146891, 0.36783149899818018, 0.58731795428661748, 0.76990267419430469, 0.90411725637047491,
       0.98156063424671924},
      {0, 0.2304583159551348, 0.44849275103644687, 0.64234933944034023, 0.80157809073330988, 0.91759839922297792,
       0.98418305471858814},
      {0.10805494870734367, 0.31911236892788974, 0.5152486363581541, 0.68729290481168548, 0.82720131506976502,
       0.92843488366357352, 0.98628380869681231},
      {0, 0.20119409399743451, 0.39415134707756339, 0.57097217260853883, 0.72441773136017007, 0.84820658341042721,
       0.93727339240070595, 0.98799251802048538},
      {0.095012509837637441, 0.28160355077925892, 0.45801677765722737, 0.61787624440264377, 0.755404408355003,
       0.86563120238783176, 0.9445750230732326, 0.98940093499164994},
  };
  return rows;
}

}  // namespace

// Length of the chord between the two curve points, so summed over pieces it approximates the arc
// length: a width of 3 with a rise of 4 gives 5.
double TDC::PhiPythagorasD(double x, double y, const TFunc<double, double>& f) {
  const double h = y - x, d = f(y) - f(x);
  return std::sqrt(d * d + h * h);
}

double TDC::PhiNewtonCotes1stD(double x, double y, const TFunc<double, double>& f) {
  return (f(x) + f(y)) * (y - x) / 2;
}

// Simpson's rule, exact up to cubics: x^2 on 0..2 gives (0 + 4 + 4) * 2 / 6 = 8/3.
double TDC::PhiNewtonCotes2ndD(double x, double y, const TFunc<double, double>& f) {
  return (f(x) + 4 * f((x + y) / 2) + f(y)) * (y - x) / 6;
}

double TDC::PhiNewtonCotes3rdD(double x, double y, const TFunc<double, double>& f) {
  const double h = y - x;
  return (f(x) + 3 * f(x + h / 3) + 3 * f(y - h / 3) + f(y)) * h / 8;
}

// The weights 7, 32, 12, 32, 7 add up to 90, so a constant is integrated exactly.
double TDC::PhiNewtonCotes4thD(double x, double y, const TFunc<double, double>& f) {
  const double h = y - x;
  return (7 * f(x) + 32 * f(x + h / 4) + 12 * f((x + y) / 2) + 32 * f(y - h / 4) + 7 * f(y)) * h / 90;
}

double TDC::PhiGaussLegendre1stD(double x, double y, const TFunc<double, double>& f) {
  // c is (1 - 1/sqrt(3)) / 2, the two-point Gauss node moved to 0..1. The ends x and y themselves
  // are never evaluated.
  const double h = y - x, c = 0.21132486540518708;
  return (f(x + c * h) + f(y - c * h)) * h / 2;
}

double TDC::PhiGaussLegendre2ndD(double x, double y, const TFunc<double, double>& f) {
  // c is (1 - sqrt(0.6)) / 2; the weights 5, 8, 5 add up to 18.
  const double h = y - x, c = 0.1127016653792583;
  return (5 * f(x + c * h) + 8 * f(x + h / 2) + 5 * f(y - c * h)) * h / 18;
}

TDC::TPoly TDC::GetLegendrePoly(int32_t n) {
  TPoly P;
  if (n < 0) return P;
  // Terms are {exponent, coefficient} with the highest power first. For n = 2, k = 0 gives 24 / (2
  // * 2 * 1) / 4 = 1.5 and k = 1 gives -2 / 4 = -0.5, that is 1.5x^2 - 0.5.
  for (int32_t k = 0; k <= n / 2; ++k) {
    const double c = TBaseHelp::FactorialD(2.0 * n - 2.0 * k) /
                     (TBaseHelp::FactorialD(n - 2 * k) * TBaseHelp::FactorialD(n - k) * TBaseHelp::FactorialD(k));
    P.push_back({static_cast<double>(n - 2 * k), IntPower(-1, k) * c * IntPower(0.5, n)});
  }
  return P;
}

TDC::TPoly TDC::NormalizePoly(const TPoly& A) {
  // The divisor is the coefficient of the first term, so the highest power must come first, as
  // GetLegendrePoly delivers it.
  const double lead = ArrayAt(ArrayAt(A, 0), 1);  // an empty A has no first term: range error
  TPoly R(A.size(), TVector{0, 0});
  // A leading 0 cannot be divided by; the result is then a list of {0, 0} terms of the same
  // length.
  if (lead == 0) return R;
  for (size_t i = 0; i < A.size(); ++i) R[i] = {ArrayAt(A[i], 0), ArrayAt(A[i], 1) / lead};
  return R;
}

TFunc<double, double> TDC::GetPolyFunction(const TPoly& A) {
  // Short terms are refused here once, so the returned function can index them unchecked.
  for (const TVector& term : A) ArrayAt(term, 1);
  return [A](const double& x) {
    double s = 0;
    for (const TVector& term : A) {
      // Besides saving work, this avoids 0 times infinity, a NaN, for a negative exponent at x =
      // 0.
      if (term[1] == 0) continue;
      s += term[1] * IntPower(x, static_cast<int64_t>(std::nearbyint(term[0])));
    }
    return s;
  };
}

TDC::TPoly TDC::GetPolyDerivative(const TPoly& A) {
  TPoly R;
  for (const TVector& term : A) {
    const double e = ArrayAt(term, 0), c = ArrayAt(term, 1);
    // A constant {0, c} becomes {0, 0} and is kept, so the result has as many terms as A.
    R.push_back({e - 1 < 0 ? 0.0 : e - 1, e * c});
  }
  return R;
}

// lambda_i must be a root of P_n; the value is -2 / ((n + 1) * P_n'(x) * P_{n+1}(x)). For n = 1
// and root 0 the derivative is 1 and P_2(0) is -0.5, which gives the weight 2.
double TDC::GetWeightFromLegendre(int32_t n, double lambda_i) {
  const int32_t n1 = CheckedAdd(n, 1);
  const int32_t n2 = CheckedAdd(2 * static_cast<int64_t>(n), 1);
  // P_{n-1}, P_n and P_{n+1} by the three-term recurrence, carried in extended precision: near
  // the outer roots each step cancels, and in doubles the weights of P_16 lose 2e-14 (the monomial
  // form loses 7e-11).
  using Ext = long double;
  const Ext x = lambda_i;
  Ext prev = n == 0 ? 0 : 1, cur = n == 0 ? 1 : x;  // P_{n-1}, P_n
  // On entry to each pass prev and cur are P_{k-1} and P_k, so the loop ends with P_{n-1} and P_n,
  // which the derivative below needs.
  for (int32_t k = 1; k < n; ++k) {
    const Ext next = ((2.0L * k + 1) * x * cur - k * prev) / (k + 1);
    prev = cur;
    cur = next;
  }
  const Ext pn1 = ((2.0L * n + 1) * x * cur - n * prev) / (n + 1.0L);
  // 1 - x is exact near the outer roots, where x^2 - 1 would cancel.
  const Ext dpn = n * (prev - x * cur) / ((1 - x) * (1 + x));
  return static_cast<double>(-(1 / (dpn * pn1)) * (static_cast<Ext>(n2) / n1) * (2.0L / n2));
}

TVector TDC::LegendreRootsFromHalf(const TVector& A, bool Zero) {
  // A holds the non-negative roots in ascending order. A leading 0 is removed before mirroring so
  // that it appears once: {0, 0.77} becomes {-0.77, 0, 0.77}.
  TVector rest = A;
  if (Zero) {
    ArrayAt(A, 0);
    rest.erase(rest.begin());
  }
  TVector neg = MapA<double, double>([](const double& v) { return -v; }, nullptr, false)(rest);
  TVector R(neg.rbegin(), neg.rend());
  if (Zero) R.push_back(0);
  R.insert(R.end(), rest.begin(), rest.end());
  return R;
}

TVector TDC::WeightsFromHalfRoots(const TVector& A, bool Zero) {
  const TVector roots = LegendreRootsFromHalf(A, Zero);
  // The degree is the number of full roots, so A must be the complete half set of one polynomial.
  const int32_t n = Count32(roots);
  return MapA<double, double>([n](const double& r) { return GetWeightFromLegendre(n, r); }, nullptr, false)(roots);
}

TVector TDC::HalfRootsTransformed(const TVector& A, bool Zero) {
  // Moves the roots from -1..1 to 0..1, so that they serve as fractions of an interval; 0 becomes
  // 0.5.
  return MapA<double, double>([](const double& r) { return (r + 1) / 2; }, nullptr, false)(LegendreRootsFromHalf(A, Zero));
}

TVector TDC::LegendreRootTable(int32_t n) {
  if (n < 1 || n > 16) return {};
  return RootRows()[static_cast<size_t>(n - 1)];
}

TDC::TPhi TDC::GetPhiGaussLegendrenthD(const TVector& Roots, bool Zero) {
  // Nodes and weights are computed once, when the rule is built. Both come from the same root
  // list, so G[i] and W[i] belong together.
  return [G = HalfRootsTransformed(Roots, Zero), W = WeightsFromHalfRoots(Roots, Zero)](
             const double& x, const double& y, const TFunc<double, double>& f) {
    const double h = y - x;
    double s = 0;
    // The weights refer to an interval of length 2, hence h / 2. With the single root 0, G is 0.5
    // and W is 2, which gives the midpoint rule h * f(middle).
    for (size_t i = 0; i < G.size(); ++i) s += f(x + G[i] * h) * (h / 2 * W[i]);
    return s;
  };
}

TFunc<double, double> TDC::NumericalIntegrationD(TFunc<double, double, double> Measure, double Ia, int32_t Number) {
  return [Measure = std::move(Measure), Ia, Number](const double& x) {
    if (Number < 1) return 0.0;
    const double b = (x - Ia) / Number;
    double s = 0;
    // Piece ends are computed from the index, not by repeated addition, so rounding errors do not
    // build up and neighbouring pieces share their border.
    for (int32_t i = 0; i < Number; ++i) s += Measure(Ia + i * b, Ia + (i + 1.0) * b);
    return s;
  };
}

TFunc<double, double> TDC::NumericalIntegrationD(TFunc<double, double> f, TPhi Phi, double Ia, int32_t Number) {
  // Binding f into Phi leaves a function of the two piece ends, which is the form the other
  // overload sums.
  return NumericalIntegrationD(GetMeasureInline<double>(std::move(f), std::move(Phi)), Ia, Number);
}

std::vector<std::vector<int32_t>> TDC::PartitionsOfN(int32_t n, int32_t k) {
  if (k < 1) throw ERangeError();
  // The last remaining part has to take everything that is left.
  if (k == 1) return {{n}};
  std::vector<std::vector<int32_t>> R;
  // i is the final part and the recursion splits the other n - i into k - 1 parts. Zeros are
  // allowed and order counts: n = 2, k = 2 gives {2, 0}, {1, 1}, {0, 2}.
  for (int32_t i = 0; i <= n; ++i) {
    const auto extended = MapA<std::vector<int32_t>, std::vector<int32_t>>(
        [i](const std::vector<int32_t>& t) {
          std::vector<int32_t> u = t;
          u.push_back(i);
          return u;
        },
        nullptr, false)(PartitionsOfN(n - i, k - 1));
    R.insert(R.end(), extended.begin(), extended.end());
  }
  return R;
}

}  // namespace lorvik
