// Composite 16-point Gauss-Legendre through the numeric library beside GSL's fixed Gauss-Legendre
// table on the same sub-intervals, in alternating rounds: median time per integrand evaluation,
// both errors and the median ratio.
#include <gsl/gsl_integration.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "bench/alternate.h"
#include "numerics/generic_maps.h"

namespace {

using lorvik::TDC;
using Clock = std::chrono::steady_clock;

struct Case {
  const char* name;
  double (*f)(double);
  double a, b, exact;
};

double Exp(double x) { return std::exp(x); }
double Normal(double x) { return std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi); }
double Runge(double x) { return 1 / (1 + x * x); }

double GslAdapter(double x, void* params) { return reinterpret_cast<double (*)(double)>(params)(x); }

volatile double sink = 0;

}  // namespace

int main() {
  const Case cases[] = {
      {"exp on [0, 1]", &Exp, 0, 1, std::exp(1.0) - 1},
      {"normal density on [-3, 3]", &Normal, -3, 3, std::erf(3 / std::sqrt(2.0))},
      {"1/(1+x^2) on [0, 1]", &Runge, 0, 1, std::numbers::pi / 4},
  };
  constexpr int kPanels = 64;
  constexpr int kRepeats = 5000;  // a round
  const TDC::TPhi gl16 = TDC::GetPhiGaussLegendrenthD(TDC::LegendreRootTable(16), false);
  gsl_integration_glfixed_table* table = gsl_integration_glfixed_table_alloc(16);
  double oursTotal = 0, gslTotal = 0;
  for (const Case& c : cases) {
    const lorvik::TFunc<double, double> f = [fn = c.f](const double& x) { return fn(x); };
    const auto F = TDC::NumericalIntegrationD(f, gl16, c.a, kPanels);
    double ours = 0, theirs = 0;
    gsl_function g{&GslAdapter, reinterpret_cast<void*>(c.f)};
    const double h = (c.b - c.a) / kPanels;
    const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
        6,
        [&] {
          const auto start = Clock::now();
          for (int r = 0; r < kRepeats; ++r) {
            ours = F(c.b);
            sink = sink + ours;
          }
          return std::chrono::duration<double>(Clock::now() - start).count();
        },
        [&] {
          const auto start = Clock::now();
          for (int r = 0; r < kRepeats; ++r) {
            theirs = 0;
            for (int i = 0; i < kPanels; ++i)
              theirs += gsl_integration_glfixed(&g, c.a + i * h, c.a + (i + 1.0) * h, table);
            sink = sink + theirs;
          }
          return std::chrono::duration<double>(Clock::now() - start).count();
        });
    const double tOurs = t.ours, tGsl = t.reference;
    const double evaluations = static_cast<double>(kRepeats) * kPanels * 16;
    std::printf("%-26s ours %.2f ns/eval (error %.2e), GSL %.2f ns/eval (error %.2e), ratio %.2f\n", c.name,
                tOurs / evaluations * 1e9, std::fabs(ours - c.exact) / c.exact, tGsl / evaluations * 1e9,
                std::fabs(theirs - c.exact) / c.exact, t.ratio);
    oursTotal += tOurs;
    gslTotal += tGsl;
  }
  gsl_integration_glfixed_table_free(table);
  std::printf("composite GL16, %d panels: overall ratio %.2f (sum of the medians of six alternating rounds; goal: "
              "within 1.5)\n",
              kPanels, oursTotal / gslTotal);
  return 0;
}
