// Ellipsoid geometry: hyperspherical angles, bilinear forms, Mahalanobis distances, line
// intersections and the search for the extreme surface point of one ellipsoid against another.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/base_help.h"

namespace lorvik {

namespace {

// Serves both as an absolute bound, below which a length counts as zero, and as a relative bound
// for telling two values apart.
constexpr double kTiny = 1e-12;

// x / y element-wise with cyclic reuse and no zero guard: a zero divisor raises as the hardware
// division would under the default floating-point settings.
TVector PlainDivide(const TVector& x, const TVector& y) {
  const auto zip = TDC::ZipA<double, double, double>(
      [](const double& a, const double& b) {
        // Floating-point division in C++ would normally go on with an infinity or NaN, so the
        // exceptions are thrown by hand: 0 / 0 gives EInvalidOp, 1 / 0 gives EZeroDivide.
        if (b == 0) {
          if (a == 0 || std::isnan(a)) throw EInvalidOp();
          throw EZeroDivide();
        }
        return a / b;
      },
      false, nullptr, false, true);
  return zip(x, y);
}

TVector Times(const TVector& x, const TVector& y) {
  return TDC::ZipA<double, double, double>([](const double& a, const double& b) { return a * b; }, false, nullptr,
                                           false, true)(x, y);
}

TVector Plus(const TVector& x, const TVector& y) {
  return TDC::ZipA<double, double, double>([](const double& a, const double& b) { return a + b; }, false, nullptr,
                                           false, true)(x, y);
}

// fDelta takes the vector to subtract first, so y is bound before x and the result is x - y.
TVector Minus(const TVector& x, const TVector& y) { return TBaseHelp::fDelta()(y)(x); }

TMatrix Transposed(const TMatrix& A) {
  TMatrix T;
  TransposeMatrix(A, T);
  return T;
}

TVector MatVec(const TMatrix& A, const TVector& v) {
  TVector r;
  MatrixVectorProduct(A, v, r);
  return r;
}

// The minimum or maximum of the absolute values above kTiny, with the position where it last
// changed by more than a relative kTiny (-1 when no element counted).
struct AbsFold {
  // Keeps its start value, -1 for a maximum or 1e300 for a minimum, when no element counted.
  double acc;
  int32_t index = -1;
};

AbsFold FoldAbs(const TVector& v, bool maximum) {
  AbsFold fold{maximum ? -1.0 : 1e300};
  for (size_t i = 0; i < v.size(); ++i) {
    const double a = std::fabs(v[i]);
    // Vanishing entries are skipped so that they cannot become the minimum: {0, 2, 5} gives 2 at
    // index 1.
    if (a <= kTiny) continue;
    const double old = fold.acc;
    const double now = maximum ? std::max(old, a) : std::min(old, a);
    // On a tie the first position stays: the maximum of {3, 3, 5} moves the index to 0 and then
    // straight to 2.
    if (std::fabs(now - old) / std::max(std::fabs(old), std::fabs(now)) > kTiny) fold.index = static_cast<int32_t>(i);
    fold.acc = now;
  }
  return fold;
}

}  // namespace

// Turns n angles into n + 1 coordinates of a unit vector. Each coordinate is the product of the
// earlier sines times its own cosine; the last has no angle left and takes the product alone.
// {pi/2, 0} gives about (0, 1, 0), and no angles give {1}.
TVector TBaseHelp::HyperSphere(const TVector& phi) {
  const size_t n = phi.size();
  TVector x(n + 1);
  double sines = 1;
  for (size_t i = 0; i <= n; ++i) {
    x[i] = i < n ? sines * std::cos(phi[i]) : sines;
    if (i < n) sines *= std::sin(phi[i]);
  }
  return x;
}

// Recovers the angles for HyperSphere. Only the direction of X counts, so it need not have unit
// length; a single coordinate yields no angles.
TVector TBaseHelp::HyperSphereInv(const TVector& X) {
  if (X.empty()) throw ERangeError();
  const size_t n = X.size();
  TVector phi(n - 1);
  // The tail sums from the back, so each angle costs one step.
  double s = 0;
  std::vector<double> tail(n);
  // Testing before decrementing lets the unsigned k reach 0 without wrapping. For {3, 4} the tails
  // are 25 and 16.
  for (size_t k = n; k-- > 0;) {
    s += X[k] * X[k];
    tail[k] = s;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    // Used when the remaining coordinates are all zero and leave the angle open.
    double angle = std::numbers::pi / 2;
    // arccos(X[i] / sqrt(tail)) in the form that keeps its precision near 0 and pi.
    if (tail[i] > 0) angle = std::atan2(std::sqrt(tail[i + 1]), X[i]);
    // The square root loses the sign of the last coordinate, so the final angle is mirrored into
    // the lower half circle: (0, -1) gives 3 * pi / 2 rather than pi / 2.
    if (i + 2 == n && X[n - 1] < 0) angle = 2 * std::numbers::pi - angle;
    phi[i] = angle;
  }
  return phi;
}

// Rotates both vectors into the ellipsoid's axes and divides by the semi-axes, so the form is 1 on
// the surface. With semi-axes (2, 1) and no rotation, (2, 0) maps to (1, 0) and gives 1.
TBilinearForm TBaseHelp::BilinearFormFromEigtRot(const TVector& Eig, const TMatrix& tRot) {
  const TPointMap rotate = ftMat()(tRot);
  const TPointMap scale = fVecInv()(Eig);
  return [rotate, scale](const TVector& x, const TVector& y) {
    return DotProduct(scale(rotate(x)), scale(rotate(y)));
  };
}

TBilinearForm TBaseHelp::BilinearFormFromCovInv(const TMatrix& CovInv) {
  return [CovInv](const TVector& x, const TVector& y) { return DotProduct(x, MatVec(CovInv, y)); };
}

double TBaseHelp::BilinearFormDistance(const TVector& P, const TVector& MP, const TBilinearForm& b) {
  const TVector d = fDelta()(MP)(P);
  const double q = b(d, d);
  // A form that is not positive definite can give a negative value, which has no real root.
  if (q < 0) throw EInvalidOp();
  return std::sqrt(q);
}

// Returns line parameters t, not points, for Start + t * Dir. Expanding the form gives t²e + 2th +
// c = val, which needs b to be symmetric. From the centre of a unit circle with Dir (2, 0), t is
// 0.5 and -0.5.
TVector TBaseHelp::LineBilinearFormIntersection(const TVector& Start, const TVector& Dir, const TVector& MP,
                                                const TBilinearForm& b, double val) {
  const TVector s = fDelta()(MP)(Start);
  const double c = b(s, s), h = b(s, Dir), e = b(Dir, Dir);
  // A zero direction leaves no quadratic to solve, and dividing by e would fail.
  if (e == 0) return {};
  return SolveSquaredEquation(2 * h / e, (c - val) / e);
}

TVector TBaseHelp::LineEllipsoidIntersection(const TVector& Start, const TVector& Dir, const TVector& MP,
                                             const TVector& Eig, const TMatrix& tRot) {
  // An empty MP stands for the origin in the dimension of Start.
  const TVector centre = MP.empty() ? TVector(Start.size(), 0.0) : MP;
  return LineBilinearFormIntersection(Start, Dir, centre, BilinearFormFromEigtRot(Eig, tRot), 1);
}

double TBaseHelp::MahalanobisDistance(const TVector& P, const TVector& MP, const TVector& Eig, const TMatrix& tRot) {
  return BilinearFormDistance(P, MP, BilinearFormFromEigtRot(Eig, tRot));
}

double TBaseHelp::MahalanobisDistanceK(const TVector& P, const TVector& MP, const TMatrix& KInv) {
  return BilinearFormDistance(P, MP, BilinearFormFromCovInv(KInv));
}

bool TBaseHelp::IsPointInEllipsoid(const TVector& P, const TVector& MP, const TVector& Eig, const TMatrix& tRot) {
  // The comparison is strict, so a point exactly on the surface counts as outside.
  return MahalanobisDistance(P, MP, Eig, tRot) < 1;
}

bool TBaseHelp::IsPointInEllipsoidK(const TVector& P, const TVector& MP, const TMatrix& KInv) {
  return MahalanobisDistanceK(P, MP, KInv) < 1;
}

TVector TBaseHelp::IntersectEllipsoid(const TVector& Dir, const TMatrix& R, const TVector& S, const TVector& M) {
  const TMatrix T = Transposed(R);
  const TVector u = PlainDivide(MatVec(T, Dir), S);
  const TVector v = PlainDivide(MatVec(T, M), S);
  return SolveSquaredEquation(DotProduct(u, u), -2 * DotProduct(u, v), DotProduct(v, v) - 1);
}

TVector TBaseHelp::IntersectEllipsoid(const TVector& Dir, const std::vector<TMatrix>& R, const TMatrix& S,
                                      const TMatrix& M) {
  const TMatrix& R0 = ArrayAt(R, 0);
  const TMatrix& R1 = ArrayAt(R, 1);
  const TVector& S0 = ArrayAt(S, 0);
  const TVector& S1 = ArrayAt(S, 1);
  const TVector& M0 = ArrayAt(M, 0);
  const TVector& M1 = ArrayAt(M, 1);
  // g stretches a vector by the first ellipsoid's semi-axes and rotates it; h undoes the second
  // one's rotation and scaling, so that the second becomes a unit sphere.
  const auto g = [&](const TVector& x) { return MatVec(R0, Times(x, S0)); };
  const auto h = [&](const TVector& y) { return PlainDivide(MatVec(Transposed(R1), y), S1); };
  const TVector u = h(g(Dir));
  const TVector w = h(Minus(M0, M1));
  return SolveSquaredEquation(DotProduct(u, u), -2 * DotProduct(u, w), DotProduct(w, w) - 1);
}

TPointMap TBaseHelp::EvalEllipsoid(const TVector& MP, const TVector& Eig, const TMatrix& Rot) {
  const TPointMap rotate = ftMat()(Rot);
  return [MP, Eig, rotate](const TVector& phi) {
    TVector x = HyperSphere(phi);
    // Scaling has to precede the rotation, because Eig refers to the unrotated axes, and the shift
    // comes last. An empty Eig keeps the unit sphere, an empty MP the origin.
    if (!Eig.empty()) x = Times(x, Eig);
    x = rotate(x);
    if (!MP.empty()) x = Plus(x, MP);
    return x;
  };
}

TVector TBaseHelp::OptimizefEllipsoid(const TIntVec& Numbers, const TVector& phiMin, double d,
                                      const TScalarField& fEllipsoid, const TVector& MP, const TVector& Eig,
                                      const TMatrix& tRot) {
  TMatrix intervals(Numbers.size(), TVector{0, std::numbers::pi});
  // Only the last angle runs round the full circle, matching HyperSphereInv. Numbers may be empty,
  // and back() on an empty vector is undefined.
  if (!intervals.empty()) intervals.back() = {0, 2 * std::numbers::pi};
  bool bad_conv = false;
  return OptimizeParametricFunction(Numbers, phiMin, d, intervals, EvalEllipsoid(MP, Eig, Transposed(tRot)),
                                    fEllipsoid, bad_conv);
}

// Searches the surface of ellipsoid t for the extreme of a measure taken against ellipsoid s: the
// Mahalanobis distance if Maha is set, otherwise a scaling factor along the ray from t's centre.
// opt receives angles, not a point, and the result is the measure at those angles.
double TBaseHelp::GrowShrinkEllipsoid(const TVector& MP_t, const TVector& Eig_t, const TMatrix& Rot_t,
                                      const TVector& MP_s, const TVector& Eig_s, const TMatrix& Rot_s, bool Maha,
                                      TVector& opt, bool& valid) {
  valid = true;
  if (VectorNorm(Eig_t) < kTiny || VectorNorm(Eig_s) < kTiny) {
    // This exit leaves opt as the caller passed it.
    valid = false;
    return 0;
  }
  const TMatrix tRot_t = Transposed(Rot_t);
  const TMatrix tRot_s = Transposed(Rot_s);

  TScalarField fE;
  if (Maha) {
    fE = [MP_s, Eig_s, tRot_s](const TVector& x) { return MahalanobisDistance(x, MP_s, Eig_s, tRot_s); };
  } else {
    fE = [MP_t, MP_s, Eig_s, tRot_s](const TVector& x) {
      // Parameter 1 is x itself, so each root tells how far t must be scaled along this ray to
      // meet s. With t centred at 0, x = 1 and s spanning 2 to 4, the roots are 2 and 4 and the
      // result is -4.
      TVector ts = LineEllipsoidIntersection(MP_t, Minus(x, MP_t), MP_s, Eig_s, tRot_s);
      // A ray that misses s gets 1.0, above the values of the other branch, which are at most
      // zero.
      if (ts.empty()) return 1.0;
      TDC::QuickSortA<double>(
          ts,
          [](const double& a, const double& b) {
            const double fa = std::fabs(a), fb = std::fabs(b);
            return fa < fb ? -1 : (fa > fb ? 1 : 0);
          },
          0, static_cast<int32_t>(ts.size()) - 1);
      return -std::fabs(ts.back());
    };
  }

  // The line from t's centre towards s's; along s's longest axis when the centres coincide.
  TVector Start = MP_t;
  TVector Dir = Minus(MP_s, MP_t);
  if (VectorNorm(Dir) < kTiny) {
    Start = MP_s;
    Dir = ArrayAt(Rot_s, FoldAbs(Eig_s, true).index);
  }

  TVector start_angles;
  double d = 0;
  const TVector ts = LineEllipsoidIntersection(Start, Dir, MP_t, Eig_t, tRot_t);
  if (ts.size() < 2) {
    valid = false;
  } else {
    TVector z;
    Mixture(Start, Dir, 1, ts[1], z);
    // Undoes EvalEllipsoid in reverse order, shift, rotation, then scaling, to get the unit vector
    // whose angles start the search.
    const TVector u = fVecInv()(Eig_t)(ftMat()(tRot_t)(fDelta()(MP_t)(z)));
    start_angles = HyperSphereInv(u);
    // The step shrinks when s is small against t: a smallest semi-axis of 1 against a largest of 4
    // gives pi / 8.
    d = FoldAbs(Eig_s, false).acc / FoldAbs(Eig_t, true).acc * std::numbers::pi / 2;
  }

  TIntVec Numbers;
  // Without a start point the search gets 32 for each angle instead of start angles and a step.
  // The empty check keeps the unsigned size from wrapping below zero.
  if (!valid) Numbers.assign(MP_t.empty() ? 0 : MP_t.size() - 1, 32);
  opt = OptimizefEllipsoid(Numbers, start_angles, d, fE, MP_t, Eig_t, tRot_t);
  return fE(EvalEllipsoid(MP_t, Eig_t, Rot_t)(opt));
}

}  // namespace lorvik
