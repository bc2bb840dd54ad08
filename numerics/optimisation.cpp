// TBaseHelp's bisection, downhill simplex, grid search and the vector-map builders.
#include <algorithm>
#include <cmath>

#include "numerics/base_help.h"

namespace lorvik {

namespace {

// Bisection halves a double bracket at most about 2100 times before the midpoint meets an end.
constexpr int64_t kBisectionCap = 100000;

// A simplex corner with f's value there. Any step that moves v has to store the new value with it,
// because the sort and the comparisons read value alone.
struct Vertex {
  TVector v;
  double value = 0;
};

}  // namespace

// Returns 0 with root set, 1 when an end gives NaN or both ends have the same sign, and 2 when the
// count runs out; root is written only with 0. Zero counts as a sign of its own, so an end lying
// exactly on the root is accepted.
int32_t TBaseHelp::RootBisection(const TFunc<double, double>& f, double Ia, double Ib, double& root, double eps,
                                 bool UseMaxCount, int32_t MaxCount) {
  const double fa = f(Ia), fb = f(Ib);
  if (std::isnan(fa) || std::isnan(fb)) return 1;
  const int32_t sa = Signum(fa);
  if (sa == Signum(fb)) return 1;
  for (int64_t i = 0;; ++i) {
    // The width is relative to the larger end; 1e-8 keeps the divisor above zero when both ends
    // are 0.
    if (std::fabs(Ia - Ib) / (std::max(std::fabs(Ia), std::fabs(Ib)) + 1e-8) <= eps) {
      root = Ia;
      return 0;
    }
    // i counts finished halvings, so MaxCount 0 still allows one: i = 0 passes, i = 1 returns 2.
    if ((UseMaxCount && i > MaxCount) || i >= kBisectionCap) return 2;
    const double m = (Ia + Ib) * 0.5;
    // Adjacent doubles: the bracket cannot shrink any further.
    if (m == Ia || m == Ib) {
      root = Ia;
      return 0;
    }
    // Ia keeps the sign sa throughout and Ib never has it, so the change of sign stays inside the
    // bracket.
    if (Signum(f(m)) == sa) {
      Ia = m;
    } else {
      Ib = m;
    }
  }
}

// Builds dim + 1 corners: corner k is the start moved by dist along axis k, and the last is the
// start itself. An empty Start means the origin, so dim 2 and dist 0.5 give {0.5, 0}, {0, 0.5},
// {0, 0}.
std::vector<TVector> TBaseHelp::GetInitSimplex(int32_t dim, const TVector& Start, double dist) {
  if (dim < 0) throw ERangeError();
  if (!Start.empty() && Start.size() != static_cast<size_t>(dim)) throw ERangeError();
  const TVector base = Start.empty() ? TVector(static_cast<size_t>(dim), 0.0) : Start;
  std::vector<TVector> simplex(static_cast<size_t>(dim) + 1, base);
  for (size_t k = 0; k < static_cast<size_t>(dim); ++k) simplex[k][k] += dist;
  return simplex;
}

// Minimises f by replacing the worst corner pass after pass. It ends when the corners coincide,
// when the reflected values have gone flat, or with bad_conv set when the simplex has not shrunk
// enough.
TVector TBaseHelp::DownHillSimplex(const TFunc<TVector, double>& f, int32_t dim, bool& bad_conv, const TVector& Start,
                               double dist, double alpha, double gamma, double beta, double sigma,
                               int32_t* iterations) {
  const std::vector<TVector> init = GetInitSimplex(dim, Start, dist);
  bad_conv = false;
  if (iterations) *iterations = 0;
  // Each vertex keeps its value: f is deterministic, so the sort and the steps compare exactly
  // what evaluating again would give, at a fraction of the calls. Values are filled lazily so
  // that a search stopping in its first pass calls f never.
  std::vector<Vertex> S(init.size());
  for (size_t k = 0; k < init.size(); ++k) S[k].v = init[k];
  bool valued = false;
  const size_t n = static_cast<size_t>(dim);
  double absval = 0;
  double spreadMin = 1e300, spreadMax = -1e300, reflMin = 1e300, reflMax = -1e300;
  int32_t i = 0, j = 0;
  TVector Ave, p, e, c;
  for (;;) {
    if (iterations) ++*iterations;
    double sum = 0;
    for (const Vertex& x : S) {
      TVector diff;
      Mixture(x.v, S[0].v, 1, -1, diff);
      sum = std::max(sum, VectorNorm(diff));
      absval += DotProduct(x.v, x.v);
    }
    // Coinciding corners give sum 0 and stop here before f is called. Dim 0 has a single corner
    // and ends here too, so the division by dim below is not reached with 0.
    if (sum / std::sqrt(std::max(absval, 1.0)) < 1e-12) break;
    spreadMin = std::min(spreadMin, sum);
    spreadMax = std::max(spreadMax, sum);
    // Every 64th pass compares the smallest and largest spread of those passes; the smallest must
    // be at most 1 % of the largest. The condition is negated so that a NaN ratio also counts as
    // bad convergence.
    if (i == 63) {
      if (!(spreadMin / spreadMax <= 0.01)) {
        bad_conv = true;
        break;
      }
      spreadMin = 1e300;
      spreadMax = -1e300;
    }
    i = (i + 1) % 64;

    if (!valued) {
      for (Vertex& x : S) x.value = f(x.v);
      valued = true;
    }
    // Both bounds are inclusive, so dim covers all corners. Afterwards S[0] holds the lowest value
    // and S[n] the highest, which the steps below rely on.
    TDC::QuickSortA<Vertex>(
        S,
        [](const Vertex& a, const Vertex& b) -> int32_t {
          if (a.value < b.value) return -1;
          if (a.value > b.value) return 1;
          return 0;
        },
        0, dim);

    // The centre of all corners except the worst, S[n].
    Ave.assign(n, 0.0);
    for (size_t k = 0; k < n; ++k) Mixture(Ave, S[k].v, 1, 1, Ave);
    Mixture(Ave, Ave, 1.0 / dim, 0, Ave);

    // Mirrors the worst corner through the centre: in one dimension, centre 1, worst 0 and alpha 1
    // give p = 2, and gamma 2 would give e = 3.
    Mixture(Ave, S[n].v, 1 + alpha, -alpha, p);
    const double fr = f(p);
    reflMin = std::min(reflMin, fr);
    reflMax = std::max(reflMax, fr);
    if (j == 31) {
      const double H = std::max(1.0, std::max(std::fabs(reflMin), std::fabs(reflMax)));
      if (std::fabs(reflMax - reflMin) / H < 1e-12) {
        bad_conv = false;
        break;
      }
      reflMin = 1e300;
      reflMax = -1e300;
    }
    j = (j + 1) % 32;

    // A new lowest value makes it worth trying further out; the farther point wins ties.
    if (S[0].value > fr) {
      Mixture(Ave, S[n].v, 1 + gamma, -gamma, e);
      const double fe = f(e);
      if (fr >= fe) {
        S[n] = {e, fe};
      } else {
        S[n] = {p, fr};
      }
    } else if (S[n - 1].value > fr) {
      S[n] = {p, fr};
    } else {
      // Contracts from the centre towards the better of the worst corner and its mirror image.
      const double fw = S[n].value;
      const TVector z = fr >= fw ? S[n].v : p;
      Mixture(Ave, z, beta, 1 - beta, c);
      const double fc = f(c);
      if (fc >= fw) {
        // No gain even there, so the corners are drawn towards S[0]. Mixture fills a temporary
        // first, which lets x.v be both input and output, also when x is S[0].
        for (Vertex& x : S) {
          Mixture(S[0].v, x.v, sigma, 1 - sigma, x.v);
          x.value = f(x.v);
        }
      } else {
        S[n] = {c, fc};
      }
    }
  }
  return S[0].v;
}

TVector TBaseHelp::OptimizeParametricFunction(const TIntVec& Numbers, TVector phiMin, double d,
                                          const std::vector<TVector>& Intervals, const TFunc<TVector, TVector>& fParametric,
                                          const TFunc<TVector, double>& fValue, bool& bad_conv) {
  const TFunc<TVector, double> fPhi = TDC::Composite<TVector, TVector, double>(fParametric, fValue);
  if (!Numbers.empty()) {
    // The comparison is strict, so the first of equal grid points wins. If no value is below
    // 1e305, best stays empty and the result is empty.
    double rMin = 1e305;
    TVector best;
    LoopOverMultiIndex(Numbers, [&](const TIntVec& I, const TIntVec&, const TIntVec&, const int32_t&) {
      TVector phi(I.size());
      for (size_t k = 0; k < I.size(); ++k) {
        const std::vector<double>& range = ArrayAt(Intervals, static_cast<int64_t>(k));
        phi[k] = Fit(I[k], 0, Numbers[k] - 1, ArrayAt(range, 0), ArrayAt(range, 1));
      }
      const double r = fPhi(phi);
      if (r < rMin) {
        rMin = r;
        best = phi;
      }
    });
    phiMin = best;
    double width = 1e300;
    for (const TVector& range : Intervals) width = std::min(width, ArrayAt(range, 1) - ArrayAt(range, 0));
    int32_t most = -1;
    for (const int32_t k : Numbers) most = std::max(most, k);
    // Replaces the caller's d: an interval {0, 2} with 3 points gives 2/3.
    d = width / most;
  }
  return DownHillSimplex(fPhi, Count32(phiMin), bad_conv, phiMin, d, 1, 2, 0.5, 0.5);
}

TFunc<TVector, TFunc<TVector, TVector>> TBaseHelp::fDelta() {
  return [](const TVector& Delta) -> TFunc<TVector, TVector> {
    if (Delta.empty()) return TDC::MapA<double, double>(TDC::GetDummyCopy<double>(), nullptr, false);
    const auto zip = TDC::ZipA<double, double, double>([](const double& x, const double& y) { return x - y; }, false,
                                                       nullptr, false, true);
    return [zip, Delta](const TVector& X) { return zip(X, Delta); };
  };
}

TFunc<std::vector<TVector>, TFunc<TVector, TVector>> TBaseHelp::ftMat() {
  return [](const std::vector<TVector>& tMat) -> TFunc<TVector, TVector> {
    if (tMat.empty()) return TDC::MapA<double, double>(TDC::GetDummyCopy<double>(), nullptr, false);
    const auto zip = TDC::ZipA<TVector, TVector, double>([](const TVector& row, const TVector& x) { return DotProduct(row, x); },
                                                 false, nullptr, false, true);
    // X is wrapped as a one-element list, which the zip reuses for each row of tMat.
    return [zip, tMat](const TVector& X) { return zip(tMat, std::vector<TVector>{X}); };
  };
}

// Divides entry by entry, with 0 for a zero divisor: {4, 5} by {2, 0} gives {2, 0}. An empty V
// gives a plain copy.
TFunc<TVector, TFunc<TVector, TVector>> TBaseHelp::fVecInv() {
  return [](const TVector& V) -> TFunc<TVector, TVector> {
    if (V.empty()) return TDC::MapA<double, double>(TDC::GetDummyCopy<double>(), nullptr, false);
    const auto zip = TDC::ZipA<double, double, double>(
        [](const double& x, const double& y) { return y == 0 ? 0.0 : x / y; }, false, nullptr, false, true);
    return [zip, V](const TVector& X) { return zip(X, V); };
  };
}

}  // namespace lorvik
