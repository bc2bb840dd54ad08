// TBaseHelp's colour conversions and interpolation.
#include <cmath>
#include <numbers>

#include "numerics/base_help.h"

namespace lorvik {

namespace {

// The conversions and the shortest-way test use this value, interpolation and clamping use kTurn.
// kTurn lies slightly above 2 * kPi, so a hue clamped to it lands in sector 6 of the back
// conversion.
constexpr double kPi = std::numbers::pi;
// The full turn as the colour operations round it.
constexpr double kTurn = 6.28318531;

}  // namespace

void TBaseHelp::RGB_HSV_Switch(std::vector<double>& RGB, std::vector<double>& HSV, bool RGBtoHSV) {
  if (RGBtoHSV) {
    const double r = ArrayAt(RGB, 0), g = ArrayAt(RGB, 1), b = ArrayAt(RGB, 2);
    // Called for its range check alone: a short HSV throws before anything is written.
    ArrayAt(HSV, 2);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), diff = mx - mn;
    double h = 0;
    if (mx != mn) {
      // Blue is tested first, so magenta (1, 0, 1) lands here: (1 / 1 + 4) * pi / 3 = 5 pi / 3.
      if (mx == b) {
        h = ((r - g) / diff + 4) * kPi / 3;
      } else if (mx == g) {
        h = ((b - r) / diff + 2) * kPi / 3;
      } else {
        h = ((g - b) / diff) * kPi / 3;
      }
      // Only the red branch can go negative: (1, 0, 0.5) gives -pi / 6, which becomes 11 pi / 6.
      if (h < 0) h += 2 * kPi;
    }
    HSV[0] = h;
    HSV[1] = mx == 0 ? 0 : diff / mx;
    HSV[2] = mx;
    return;
  }
  const double H = ArrayAt(HSV, 0), S = ArrayAt(HSV, 1), V = ArrayAt(HSV, 2);
  ArrayAt(RGB, 2);
  // Splits the hue into a 60-degree sector k and the fraction u inside it: pi / 2 gives e = 1.5, k
  // = 1, u = 0.5 and, with S = V = 1, the colour (0.5, 1, 0).
  const double e = H * 3 / kPi;
  const double k = std::floor(e);
  const double u = e - k;
  const double p = V * (1 - S), q = V * (1 - S * u), t = V * (1 - S * (1 - u));
  double c[3] = {0, 0, 0};
  // Sector 6 is the full turn, red like sector 0. A negative hue matches no branch and stays
  // black.
  if (k == 0 || k == 6) {
    c[0] = V, c[1] = t, c[2] = p;
  } else if (k == 1) {
    c[0] = q, c[1] = V, c[2] = p;
  } else if (k == 2) {
    c[0] = p, c[1] = V, c[2] = t;
  } else if (k == 3) {
    c[0] = p, c[1] = q, c[2] = V;
  } else if (k == 4) {
    c[0] = t, c[1] = p, c[2] = V;
  } else if (k == 5) {
    c[0] = V, c[1] = p, c[2] = q;
  }
  for (size_t i = 0; i < 3; ++i) RGB[i] = c[i];
}

// The result is gathered in a local array and moved out last, so HSV may be the same vector as
// HSV1 or HSV2.
void TBaseHelp::LinearHSVColorInterpolation(const std::vector<double>& HSV1, const std::vector<double>& HSV2,
                                            double lambdaH, double lambdaS, double lambdaV, bool UseShortestWay,
                                            std::vector<double>& HSV) {
  const double H1 = ArrayAt(HSV1, 0), H2 = ArrayAt(HSV2, 0);
  const double d = H2 - H1;
  std::vector<double> out(3);
  if (std::fabs(d) < kPi || !UseShortestWay) {
    Mixture(H1, H2, 1 - lambdaH, lambdaH, out[0]);
  } else {
    // Takes the way across the full turn: from 6.0 to 0.5 at weight 0.5 the step is 0.5 *
    // 0.78318531, and 6.39159 wraps to 0.10841.
    const double step = lambdaH * (kTurn - std::fabs(d));
    double h = H1 > H2 ? H1 + step : H1 - step;
    if (h < 0) h += kTurn;
    if (h > kTurn) h -= kTurn;
    out[0] = h;
  }
  Mixture(ArrayAt(HSV1, 1), ArrayAt(HSV2, 1), 1 - lambdaS, lambdaS, out[1]);
  Mixture(ArrayAt(HSV1, 2), ArrayAt(HSV2, 2), 1 - lambdaV, lambdaV, out[2]);
  HSV = std::move(out);
}

// The hue is clamped, not wrapped. Assigning replaces HSV whole, so an empty vector may be passed.
void TBaseHelp::DirectHSVColorSetting(double lambdaH, double lambdaS, double lambdaV, std::vector<double>& HSV) {
  HSV = {Clamp(lambdaH, 0, kTurn), Clamp(lambdaS, 0, 1), Clamp(lambdaV, 0, 1)};
}

void TBaseHelp::ColorGradient(double intensity, std::vector<double>& RGB, const TFunc<double, double>& f) {
  const double x = intensity;
  double c = 0;
  if (f) {
    c = f(x);
  } else {
    c = x < 0.5 ? 4 * x * x * x : 1 + 4 * (x - 1) * (x - 1) * (x - 1);
  }
  std::vector<double> HSV;
  // As c runs from 0 to 1 the hue falls from blue through green (c = 0.5) to red. The brightness
  // parabola gives 0.5 at x = 0 and 1, and its peak of 1.5 is clamped to 1.
  DirectHSVColorSetting(4.057890510886816 + c * (0.13089969389957473 - 4.057890510886816), 1,
                        1.5 - 4 * (x - 0.5) * (x - 0.5), HSV);
  RGB_HSV_Switch(RGB, HSV, false);
}

TFunc<double, TProcVar<std::vector<double>>> TBaseHelp::HSVColorByFunction(TFunc<double, std::vector<double>> f) {
  return [f = std::move(f)](const double& x) -> TProcVar<std::vector<double>> {
    return [f, x](std::vector<double>& RGB) {
      const std::vector<double> params = f(x);
      std::vector<double> HSV;
      DirectHSVColorSetting(ArrayAt(params, 0), ArrayAt(params, 1), ArrayAt(params, 2), HSV);
      RGB_HSV_Switch(RGB, HSV, false);
    };
  };
}

}  // namespace lorvik
