// TBaseHelp: the stateless class-level operations of the numeric library (statistics, scalar
// helpers, control-flow builders, combinatorics), and the small vector routines beside it.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/function_types.h"
#include "numerics/generic_maps.h"
#include "numerics/tree.h"

namespace lorvik {

// 0/0 in a statistic: the mean or variance of an empty vector, the variance of one value.
class EInvalidOp : public std::domain_error {
 public:
  EInvalidOp() : std::domain_error("Invalid floating point operation") {}
};

// A division by zero in a plain floating-point division (x / 0 with x not 0).
class EZeroDivide : public std::domain_error {
 public:
  EZeroDivide() : std::domain_error("Floating point division by zero") {}
};

// A statistic: a vector of values to one number. The vector is passed by reference because the
// quantile sorts it in place (NaN last, and left out of the quantile).
using TStatFunc = TFuncVar<std::vector<double>, double>;

// The floating-point exception kinds (invalid, denormal, zero divide, overflow, underflow,
// precision), one bit each.
using TArithmeticExceptionMask = std::bitset<6>;

using TIntVec = std::vector<int32_t>;
using TIntVecList = std::vector<TIntVec>;
// Procedures over a multi-index (I, UB, LB) and with the running number j.
using TMultiIndexProc = TProc<TIntVec, TIntVec, TIntVec>;
using TMultiIndexProcJ = TProc<TIntVec, TIntVec, TIntVec, int32_t>;

using TVector = std::vector<double>;
using TMatrix = std::vector<TVector>;
// Two vectors to a number (a bilinear form), a vector to a vector, a vector to a number.
using TBilinearForm = TFunc<TVector, TVector, double>;
using TPointMap = TFunc<TVector, TVector>;
using TScalarField = TFunc<TVector, double>;

struct TBaseHelp : TBaseHelp0 {
  // ---- Statistics -----------------------------------------------------------------------------
  // Always 0.
  static TStatFunc getfdummy();
  // The sum from the first element on, divided by n; EInvalidOp for an empty vector.
  static TStatFunc getfmean();
  // The sample variance (compensated mean, then corrected squared deviations over n - 1); EInvalidOp for
  // fewer than two values.
  static TStatFunc getfvariance();
  // The square root of the sample variance; EInvalidOp for fewer than two values.
  static TStatFunc getfsd();
  // Sorts the vector in place, then interpolates linearly between the order statistics at
  // (n - 1) q; ERangeError for an empty vector or q outside [0, 1].
  static TStatFunc getfquantile(double q);
  // The smallest value; 1e300 for an empty vector.
  static TStatFunc getfmin();
  // The largest value; -1e300 for an empty vector.
  static TStatFunc getfmax();
  // Maximum minus minimum.
  static TStatFunc getfrange();

  // Parses s into a string tree: a text that starts with l and ends with r (after trimming) is an
  // inner node whose children are the pieces between the separators sep at bracket depth 0, each
  // parsed the same way; any other text is a leaf holding it. Markers are single characters; a
  // longer one never matches. The children are assigned directly: their P and I are not set.
  // The tree belongs to the caller.
  static std::unique_ptr<TTreeA<std::string>> StringToStringTree(const std::string& s, const std::string& sep,
                                                                 const std::string& l, const std::string& r);

  // ---- Scalar helpers ---------------------------------------------------------------------------
  static double Add(double x, double y) { return x + y; }
  static double Sub(double x, double y) { return x - y; }
  static double Mult(double x, double y) { return x * y; }
  // 0 when x is 0 (also over 0); otherwise x / y with IEEE results for y = 0.
  static double Divi(double x, double y);
  static int32_t Kronecker(int32_t i, int32_t j) { return i == j ? 1 : 0; }
  static int32_t Signum(int32_t i) { return i > 0 ? 1 : (i < 0 ? -1 : 0); }
  // 0 also for NaN.
  static int32_t Signum(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
  static int32_t BoolToInt(bool b) { return b ? 1 : 0; }
  static bool IntToBool(int32_t i) { return i != 0; }
  static int32_t PlusIfZero(int32_t i) { return i == 0 ? 1 : -1; }
  // xmax caps first, then xmin: xmin wins when the range is inverted, and a NaN x gives xmin.
  static double Clamp(double x, double xmin, double xmax);
  // Maps x linearly from [srcmin, srcmax] onto [tgtmin, tgtmax], without clamping.
  static double Fit(double x, double srcmin, double srcmax, double tgtmin, double tgtmax);
  // -1, 0, 1; NaN sorts after every number and equals another NaN.
  static int32_t StdDoubleCompare(double x, double y);
  // Reads a decimal number with "," or "." as decimal mark, whatever the locale; NaN when the
  // text is not a number.
  static double StringToDouble(const std::string& s);
  // (I[1] - I[0]) / res; ERangeError for fewer than two elements.
  static double GetDelta(const std::vector<double>& I, int32_t res);
  static double GetOffset(int32_t Index, double Start, double Delta) { return Start + Index * Delta; }
  // (value - Xmin) / (Xmax - Xmin); 0 for an empty range.
  static double GetMinMaxRel(double value, double Xmin, double Xmax);
  static void Mixture(double x, double y, double lambda, double mu, double& z) { z = lambda * x + mu * y; }
  // z = lambda X + mu Y over X's length; z may be X or Y. ERangeError when Y is shorter.
  static void Mixture(const std::vector<double>& X, const std::vector<double>& Y, double lambda, double mu,
                      std::vector<double>& z);
  // Kept for callers that switch the exception mask around foreign graphics code: nothing to do here.
  static void OpenGL64bit_ExcpMask(TArithmeticExceptionMask& Ex, bool Init);

  // ---- Control-flow builders --------------------------------------------------------------------
  // r -> (x -> round_func(x / r) * r).
  static TFunc<double, TFunc<double, double>> fRound(TFunc<double, double> round_func);
  static TProc<> GetDummyProcedure();
  // Runs p0, then p1.
  static TProc<> Compound(TProc<> p0, TProc<> p1);
  // Runs p for every Integer from iStart to iEnd, both included, in that direction.
  static void ForLoop(int32_t iStart, int32_t iEnd, const TProc<int32_t>& p);
  // A procedure running ForLoop(i0, i1, p); with Parallel the calls are spread over threads in
  // no fixed order, each index still exactly once.
  static TProc<> Get4Loop(int32_t i0, int32_t i1, TProc<int32_t> p, bool Parallel);
  // Runs p; an exception of p is discarded and pExcept runs instead.
  static TProc<> TryExcept(TProc<> p, TProc<> pExcept);
  // Runs p, then always pFinally; p's exception continues afterwards.
  static TProc<> TryFinally(TProc<> p, TProc<> pFinally);
  static TProc<> TryExceptFinally(TProc<> p, TProc<> pExcept, TProc<> pFinally);
  // The list is referenced: a later change is seen by the next run.
  static TProc<> ListEvaluate(const TList<TProc<>>& pList);
  static TProc<> ArrayEvaluate(std::vector<TProc<>> pArray);
  // Runs pList[IndexList[0]], pList[IndexList[1]], ...; every item when IndexList is null.
  static TProc<> PartialListEvaluate(const TList<TProc<>>& pList, const TList<int32_t>* IndexList);

  // ---- Combinatorics ----------------------------------------------------------------------------
  // n! in 32 bits, 1 for n <= 0; EIntOverflow from 13 on.
  static int32_t Factorial(int32_t n);
  // n rounded half to even, then its factorial in Doubles; ERangeError past the Integer range.
  static double FactorialD(double n);
  // n! / (k! (n - k)!) through Factorial, the quotient rounded half to even: EIntOverflow for any
  // factorial of 13 or more; 0 for k outside 0..n except Choose(0, 1) = Choose(0, -1) = 1.
  static int32_t Choose(int32_t n, int32_t k);
  // Choose(n, i) t^i (1 - t)^(n - i).
  static double Bernstein(double t, int32_t n, int32_t i);
  // The B-spline basis N(i, p) at u by the Cox-de Boor recursion; ERangeError for p < 0 or too
  // few knots.
  static double BSplineBasis(double u, int32_t i, int32_t p, const std::vector<double>& tau);
  // 26 rows A..Z of [upper-case count, lower-case count, total]; other characters are ignored.
  static TIntVecList LetterCounter(const std::string& s);
  // The maximal runs of non-blank characters.
  static std::vector<std::string> StringToWordArray(const std::string& s);
  // Steps the last position below its bound and resets those after it: 0 stepped, 1 at the end,
  // -1 when the lengths differ.
  static int32_t IncrementMultiIndex(TIntVec& I, const TIntVec& UB, const TIntVec& LB);
  // Runs p for I and every following index.
  static void MultiIndexLoop(TIntVec& I, const TIntVec& UB, const TIntVec& LB, const TMultiIndexProc& p);
  // Steps the first nI positions; without repeatable they stay strictly increasing.
  static bool IncMultiIndex(TIntVec& I, const TIntVec& UB, const TIntVec& LB, int32_t nI, bool repeatable);
  // Runs p over the grid 0..Numbers[k]-1 in counting order, last position fastest.
  static void LoopOverMultiIndex(const TIntVec& Numbers, const TMultiIndexProcJ& p);
  // All 2^n subsets; the subset at position m holds the elements whose bit is set in m.
  static TIntVecList GetAllSubSets(const TIntVec& X);
  // The k-element combinations of X's positions in lexicographic order; [[]] for an empty X,
  // k = 0 or k > n; ERangeError for k < 0.
  static TIntVecList GetkthSubSets(const TIntVec& X, int32_t k);
  // Shorter first, then element by element.
  static int32_t SubSetSTDComparer(const TIntVec& x, const TIntVec& y);
  // [[prime, exponent], ...] ascending; empty for n <= 1.
  static TIntVecList GetAllPrimeFactors(int32_t n);

  // ---- Equations and complex numbers ------------------------------------------------------------
  // The real roots of x^2 + p x + q, smaller first, a double root twice; empty when complex.
  static std::vector<double> SolveSquaredEquation(double p, double q);
  // The real roots of a x^2 + b x + c; the single root when a = 0, empty when a = b = 0.
  static std::vector<double> SolveSquaredEquation(double a, double b, double c);
  // The three roots x_k + i y_k of a x^3 + b x^2 + c x + d; nothing written when a = 0. Three real
  // roots come in descending order.
  static void SolveCubicEquation(double a, double b, double c, double d, double& x1, double& y1, double& x2,
                                 double& y2, double& x3, double& y3);
  // The angle of x + i y in (-pi, pi]; 0 for 0.
  static double GetComplexAngle(double x, double y);
  // The principal n-th root of x + i y, or with IgnoreY the real n-th root carrying x's sign.
  static void GetnthTrivialComplexRoot(double x, double y, int32_t n, bool IgnoreY, double& rx, double& ry);
  // [re, im] arithmetic; ERangeError for fewer than two elements.
  static std::vector<double> ComplexAdd(const std::vector<double>& x, const std::vector<double>& y);
  static std::vector<double> ComplexMult(const std::vector<double>& x, const std::vector<double>& y);
  // The principal value of x^r.
  static std::vector<double> ComplexPower(const std::vector<double>& x, double r);

  // ---- Colours (hue in radians, saturation and value in [0, 1]) ---------------------------------
  // Converts the first three elements of RGB into HSV (RGBtoHSV) or back; a hue outside
  // [0, 7 pi / 3) gives black. ERangeError for fewer than three elements.
  static void RGB_HSV_Switch(std::vector<double>& RGB, std::vector<double>& HSV, bool RGBtoHSV);
  static int32_t RGB(uint8_t r, uint8_t g, uint8_t b) { return r + 256 * g + 65536 * b; }
  // A colour between HSV1 and HSV2, one lambda per component; UseShortestWay takes the hue the
  // shorter way round through 0.
  static void LinearHSVColorInterpolation(const std::vector<double>& HSV1, const std::vector<double>& HSV2,
                                          double lambdaH, double lambdaS, double lambdaV, bool UseShortestWay,
                                          std::vector<double>& HSV);
  // The parameters clamped to hue [0, 2 pi], saturation and value [0, 1].
  static void DirectHSVColorSetting(double lambdaH, double lambdaS, double lambdaV, std::vector<double>& HSV);
  // The colour of an intensity on the blue-to-red scale; f, when given, reshapes the hue curve.
  static void ColorGradient(double intensity, std::vector<double>& RGB, const TFunc<double, double>& f);
  static void SetColor(std::vector<double>& Color, double value) { ColorGradient(value, Color, nullptr); }
  // x -> a procedure writing the colour of f(x) (hue, saturation, value parameters) into an RGB vector.
  static TFunc<double, TProcVar<std::vector<double>>> HSVColorByFunction(TFunc<double, std::vector<double>> f);

  // ---- Root finding and optimisation ------------------------------------------------------------
  // Bisection for a sign change of f on [Ia, Ib]: 0 converged (root := the end on Ia's side),
  // 1 no sign change or a NaN end value, 2 iteration limit (MaxCount with UseMaxCount, and in any
  // case a cap far beyond the steps a double bracket can take). Stops once the midpoint rounds
  // onto an end, so eps 0 terminates.
  static int32_t RootBisection(const TFunc<double, double>& f, double Ia, double Ib, double& root, double eps,
                               bool UseMaxCount, int32_t MaxCount);
  // The dim + 1 start vertices: Start (or the origin) moved by dist along each axis, then Start.
  // ERangeError when a non-empty Start does not have dim elements.
  static std::vector<std::vector<double>> GetInitSimplex(int32_t dim, const std::vector<double>& Start, double dist);
  // Nelder-Mead minimisation of a deterministic f; bad_conv tells a simplex that stopped
  // shrinking. iterations, when given, receives the number of passes.
  static std::vector<double> DownHillSimplex(const TFunc<std::vector<double>, double>& f, int32_t dim,
                                             bool& bad_conv, const std::vector<double>& Start, double dist,
                                             double alpha, double gamma, double beta, double sigma,
                                             int32_t* iterations = nullptr);
  // A grid search over Intervals (Numbers points each) seeding the simplex on fValue(fParametric(phi)).
  static std::vector<double> OptimizeParametricFunction(
      const TIntVec& Numbers, std::vector<double> phiMin, double d,
      const std::vector<std::vector<double>>& Intervals,
      const TFunc<std::vector<double>, std::vector<double>>& fParametric,
      const TFunc<std::vector<double>, double>& fValue, bool& bad_conv);
  // Delta -> (X -> X - Delta); X itself for an empty Delta.
  static TFunc<std::vector<double>, TFunc<std::vector<double>, std::vector<double>>> fDelta();
  // tMat -> (X -> tMat X); X itself for an empty matrix.
  static TFunc<std::vector<std::vector<double>>, TFunc<std::vector<double>, std::vector<double>>> ftMat();
  // Vec -> (X -> X / Vec element-wise, 0 where Vec is 0); X itself for an empty Vec.
  static TFunc<std::vector<double>, TFunc<std::vector<double>, std::vector<double>>> fVecInv();

  // ---- Ellipsoids ---------------------------------------------------------------------------------
  // An ellipsoid is its centre MP, its semi-axes Eig and either its rotation Rot (axes as columns)
  // or tRot, the transpose (axes as rows), or the inverse covariance KInv. Element-wise operations
  // reuse the shorter operand cyclically; an empty MP, Eig or rotation skips its step. Function
  // values hold copies of the arrays they are built from.

  // The unit vector of n + 1 elements given by n hyperspherical angles; [1] for none.
  static TVector HyperSphere(const TVector& phi);
  // The n - 1 angles of X (X need not be a unit vector); pi/2 where the remaining part is 0.
  // ERangeError for an empty X.
  static TVector HyperSphereInv(const TVector& X);
  // (x, y) -> f(x) . f(y) with f(v) = (tRot v) / Eig, a zero semi-axis contributing 0.
  static TBilinearForm BilinearFormFromEigtRot(const TVector& Eig, const TMatrix& tRot);
  // (x, y) -> x . (CovInv y).
  static TBilinearForm BilinearFormFromCovInv(const TMatrix& CovInv);
  // sqrt(b(P - MP, P - MP)); EInvalidOp when the form is negative there.
  static double BilinearFormDistance(const TVector& P, const TVector& MP, const TBilinearForm& b);
  // The t (smaller first) where b(s + t Dir, s + t Dir) = val, s = Start - MP; empty when the
  // line is parallel to the form or misses the level.
  static TVector LineBilinearFormIntersection(const TVector& Start, const TVector& Dir, const TVector& MP,
                                              const TBilinearForm& b, double val);
  // The t where Start + t Dir crosses the surface; an empty MP is the origin.
  static TVector LineEllipsoidIntersection(const TVector& Start, const TVector& Dir, const TVector& MP,
                                           const TVector& Eig, const TMatrix& tRot);
  static double MahalanobisDistance(const TVector& P, const TVector& MP, const TVector& Eig, const TMatrix& tRot);
  static double MahalanobisDistanceK(const TVector& P, const TVector& MP, const TMatrix& KInv);
  // Strictly inside: a point on the surface is not.
  static bool IsPointInEllipsoid(const TVector& P, const TVector& MP, const TVector& Eig, const TMatrix& tRot);
  static bool IsPointInEllipsoidK(const TVector& P, const TVector& MP, const TMatrix& KInv);
  // The t where t Dir lies on the ellipsoid (centre M, axes the columns of R, semi-axes S).
  // EZeroDivide / EInvalidOp for a zero semi-axis.
  static TVector IntersectEllipsoid(const TVector& Dir, const TMatrix& R, const TVector& S, const TVector& M);
  // Two ellipsoids: entries 0 and 1 of R, S and M (ERangeError for fewer).
  static TVector IntersectEllipsoid(const TVector& Dir, const std::vector<TMatrix>& R, const TMatrix& S,
                                    const TMatrix& M);
  // Angles -> MP + Rot (Eig * HyperSphere(angles)).
  static TPointMap EvalEllipsoid(const TVector& MP, const TVector& Eig, const TMatrix& Rot);
  // The angles whose surface point minimises fEllipsoid: a grid of Numbers points per angle over
  // [0, pi] ([0, 2 pi] for the last), or the simplex from phiMin with step d when Numbers is empty.
  static TVector OptimizefEllipsoid(const TIntVec& Numbers, const TVector& phiMin, double d,
                                    const TScalarField& fEllipsoid, const TVector& MP, const TVector& Eig,
                                    const TMatrix& tRot);
  // The value, over the surface of ellipsoid t, of the point most extreme with respect to
  // ellipsoid s: the smallest Mahalanobis distance to s (Maha), or minus the farthest reach of s
  // along a ray from t's centre in units of the distance to the surface point. opt receives its
  // angles; valid tells whether the analytic start was used (false: a grid of 32^(n-1) points,
  // or a degenerate ellipsoid, which gives 0 and leaves opt unchanged).
  static double GrowShrinkEllipsoid(const TVector& MP_t, const TVector& Eig_t, const TMatrix& Rot_t,
                                    const TVector& MP_s, const TVector& Eig_s, const TMatrix& Rot_s, bool Maha,
                                    TVector& opt, bool& valid);
};

// Overwrites the last element of a vector of at least two elements with the sum of the others.
TProcVar<TIntVec> GetArraySum();

// The sum of x[i] y[i]; 0 when the lengths differ.
double DotProduct(const std::vector<double>& x, const std::vector<double>& y);
void DotProduct(const std::vector<double>& x, const std::vector<double>& y, double& r);
double VectorNorm(const std::vector<double>& x);
// r = A v; empty when A has no rows or v does not match the first row. A row of another length
// contributes 0.
void MatrixVectorProduct(const std::vector<std::vector<double>>& A, const std::vector<double>& v,
                         std::vector<double>& r);
// T[i][j] = A[j][i], shaped by the first row of A.
void TransposeMatrix(const std::vector<std::vector<double>>& A, std::vector<std::vector<double>>& T);

}  // namespace lorvik
