// The distribution-fitting library "libmle.so": maximum-likelihood fits of five distributions
// with a choice by AIC, behind the C entry points of numerics/mle_entry_points.h.
//
// Distributions: 1 normal (mean, deviation), 2 lognormal (mean and deviation of ln x),
// 3 exponential (rate), 4 Weibull (shape, scale), 5 gamma (shape, scale). Networks (model keys):
// 1 all five, 2 the normal family (1, 2), 3 life data (3, 4, 5). mle_solve writes five results:
// the three parameters (unused ones 0), the log-likelihood and the AIC, and the chosen
// distribution into chosen_model. Errors: -1 bad argument, -2 fewer than two values, -3 a value
// that is not finite, -4 no enabled distribution fits the values, -5 an internal error.
#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/trigamma.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "numerics/mle_entry_points.h"

namespace {

constexpr int kDistributions = 5;
constexpr uint32_t kResultCount = 5;

struct Network {
  int32_t key;
  const char* name;
  int32_t distributions[kDistributions];  // 0 ends the list
  int32_t blinding_capable;
};

const Network kNetworks[] = {
    {1, "MLE all distributions (AIC)", {1, 2, 3, 4, 5}, 1},
    {2, "MLE normal family", {1, 2, 0, 0, 0}, 0},
    {3, "MLE life data", {3, 4, 5, 0, 0}, 1},
};
constexpr uint32_t kNetworkCount = sizeof(kNetworks) / sizeof(kNetworks[0]);

const Network* FindNetwork(int32_t key) {
  for (const Network& n : kNetworks)
    if (n.key == key) return &n;
  return nullptr;
}

struct Context {
  int32_t key = 1;
  bool enabled[kDistributions + 1] = {false, true, true, true, true, true};
  uint32_t next_model = 0;  // iteration of mle_get_next_model
};

// Test hooks: the number of entry-point calls, and extra results the solving call claims.
std::atomic<int32_t> g_calls{0};
std::atomic<int32_t> g_extra_results{0};

struct Fit {
  int32_t distribution = 0;
  double p[3] = {0, 0, 0};
  double loglik = 0;
  int parameters = 0;
  double Aic() const { return 2.0 * parameters - 2.0 * loglik; }
};

struct Sums {
  double n = 0, mean = 0, var = 0;         // var with divisor n
  double mean_ln = 0, var_ln = 0, sum_ln = 0;
  bool positive = true, non_negative = true;
};

Sums Summarise(const double* x, uint32_t n) {
  Sums s;
  s.n = n;
  for (uint32_t i = 0; i < n; ++i) {
    s.mean += x[i];
    if (x[i] <= 0) s.positive = false;
    if (x[i] < 0) s.non_negative = false;
  }
  s.mean /= n;
  for (uint32_t i = 0; i < n; ++i) s.var += (x[i] - s.mean) * (x[i] - s.mean);
  s.var /= n;
  if (s.positive) {
    for (uint32_t i = 0; i < n; ++i) s.sum_ln += std::log(x[i]);
    s.mean_ln = s.sum_ln / n;
    for (uint32_t i = 0; i < n; ++i) s.var_ln += (std::log(x[i]) - s.mean_ln) * (std::log(x[i]) - s.mean_ln);
    s.var_ln /= n;
  }
  return s;
}

const double kLn2Pi = std::log(2.0 * std::numbers::pi);

bool FitNormal(const Sums& s, Fit& f) {
  if (!(s.var > 0)) return false;
  f = {1, {s.mean, std::sqrt(s.var), 0}, -s.n / 2 * (kLn2Pi + std::log(s.var) + 1), 2};
  return true;
}

bool FitLognormal(const Sums& s, Fit& f) {
  if (!s.positive || !(s.var_ln > 0)) return false;
  f = {2, {s.mean_ln, std::sqrt(s.var_ln), 0}, -s.n / 2 * (kLn2Pi + std::log(s.var_ln) + 1) - s.sum_ln, 2};
  return true;
}

bool FitExponential(const Sums& s, Fit& f) {
  if (!s.non_negative || !(s.mean > 0)) return false;
  const double rate = 1.0 / s.mean;
  f = {3, {rate, 0, 0}, s.n * std::log(rate) - s.n, 1};
  return true;
}

// Newton on the shape of the profile likelihood, with the values scaled by their maximum.
bool FitWeibull(const double* x, uint32_t n, const Sums& s, Fit& f) {
  if (!s.positive || !(s.var_ln > 0)) return false;
  const double xmax = *std::max_element(x, x + n);
  std::vector<double> ly(n);
  for (uint32_t i = 0; i < n; ++i) ly[i] = std::log(x[i] / xmax);
  const double mean_ly = s.mean_ln - std::log(xmax);
  double k = 1.2825 / std::sqrt(s.var_ln);
  for (int it = 0; it < 100; ++it) {
    double a = 0, b = 0, c = 0;
    for (double l : ly) {
      const double yk = std::exp(k * l);
      b += yk;
      a += yk * l;
      c += yk * l * l;
    }
    const double g = a / b - 1.0 / k - mean_ly;
    const double dg = (c * b - a * a) / (b * b) + 1.0 / (k * k);
    double next = k - g / dg;
    if (!(next > 0)) next = k / 2;
    const bool done = std::fabs(next - k) <= 1e-12 * k;
    k = next;
    if (done) break;
  }
  double b = 0;
  for (double l : ly) b += std::exp(k * l);
  const double scale = xmax * std::pow(b / n, 1.0 / k);
  double sum_pow = 0;
  for (uint32_t i = 0; i < n; ++i) sum_pow += std::pow(x[i] / scale, k);
  const double loglik = n * std::log(k) - n * k * std::log(scale) + (k - 1) * s.sum_ln - sum_pow;
  if (!std::isfinite(loglik)) return false;
  f = {4, {k, scale, 0}, loglik, 2};
  return true;
}

// Newton on ln a - digamma(a) = ln(mean) - mean(ln x).
bool FitGamma(const Sums& s, Fit& f) {
  if (!s.positive) return false;
  const double t = std::log(s.mean) - s.mean_ln;
  if (!(t > 0)) return false;
  double a = (3 - t + std::sqrt((t - 3) * (t - 3) + 24 * t)) / (12 * t);
  for (int it = 0; it < 100; ++it) {
    const double g = std::log(a) - boost::math::digamma(a) - t;
    const double dg = 1.0 / a - boost::math::trigamma(a);
    double next = a - g / dg;
    if (!(next > 0)) next = a / 2;
    const bool done = std::fabs(next - a) <= 1e-12 * a;
    a = next;
    if (done) break;
  }
  const double scale = s.mean / a;
  const double loglik =
      (a - 1) * s.sum_ln - s.n * s.mean / scale - s.n * a * std::log(scale) - s.n * boost::math::lgamma(a);
  if (!std::isfinite(loglik)) return false;
  f = {5, {a, scale, 0}, loglik, 2};
  return true;
}

bool Allowed(const Context& c, int32_t distribution) {
  const Network* net = FindNetwork(c.key);
  if (net == nullptr || !c.enabled[distribution]) return false;
  for (int32_t d : net->distributions)
    if (d == distribution) return true;
  return false;
}

int32_t Solve(Context& c, const double* x, uint32_t n, Fit& best) {
  if (n < 2) return -2;
  for (uint32_t i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) return -3;
  const Sums s = Summarise(x, n);
  bool any = false;
  for (int32_t d = 1; d <= kDistributions; ++d) {
    if (!Allowed(c, d)) continue;
    Fit f;
    bool ok = false;
    switch (d) {
      case 1: ok = FitNormal(s, f); break;
      case 2: ok = FitLognormal(s, f); break;
      case 3: ok = FitExponential(s, f); break;
      case 4: ok = FitWeibull(x, n, s, f); break;
      case 5: ok = FitGamma(s, f); break;
    }
    if (ok && std::isfinite(f.loglik) && (!any || f.Aic() < best.Aic())) {
      best = f;
      any = true;
    }
  }
  return any ? 0 : -4;
}

int32_t Counted() { return ++g_calls; }

}  // namespace

#define MLE_EXPORT extern "C" __attribute__((visibility("default")))

MLE_EXPORT int32_t mle_stub_call_count() { return g_calls.load(); }
MLE_EXPORT void mle_stub_set_extra_results(int32_t extra) { g_extra_results = extra; }

MLE_EXPORT int32_t mle_init(void** context, int32_t* result) {
  Counted();
  if (context == nullptr || result == nullptr) return -1;
  *context = new Context;
  *result = 0;
  return 0;
}

MLE_EXPORT int32_t mle_init_with_key(void** context, int32_t key, int32_t* result) {
  Counted();
  if (context == nullptr || result == nullptr || FindNetwork(key) == nullptr) return -1;
  auto* c = new Context;
  c->key = key;
  *context = c;
  *result = 0;
  return 0;
}

MLE_EXPORT int32_t mle_free(void** context, int32_t* result) {
  Counted();
  if (context == nullptr || result == nullptr) return -1;
  delete static_cast<Context*>(*context);  // a C caller holds the context only as void*
  *context = nullptr;
  *result = 0;
  return 0;
}

#ifndef MLE_WITHOUT_GET_VERSION
MLE_EXPORT int32_t mle_get_version(int32_t* major, int32_t* minor, int32_t* release, int32_t* result) {
  Counted();
  if (!major || !minor || !release || !result) return -1;
  *major = 2;
  *minor = 1;
  *release = 0;
  *result = 0;
  return 0;
}
#endif

MLE_EXPORT int32_t mle_count_models(void* context, uint32_t* count, int32_t* result) {
  Counted();
  if (context == nullptr || count == nullptr || result == nullptr) return -1;
  static_cast<Context*>(context)->next_model = 0;
  *count = kNetworkCount;
  *result = static_cast<int32_t>(kNetworkCount);
  return 0;
}

MLE_EXPORT int32_t mle_get_next_model(void* context, char* name, uint32_t name_length, int32_t* key,
                                      int32_t* has_next, int32_t* result) {
  Counted();
  if (!context || !name || !key || !has_next || !result || name_length == 0) return -1;
  auto* c = static_cast<Context*>(context);
  if (c->next_model >= kNetworkCount) return -1;
  const Network& net = kNetworks[c->next_model++];
  std::strncpy(name, net.name, name_length - 1);
  name[name_length - 1] = '\0';
  *key = net.key;
  *has_next = c->next_model < kNetworkCount ? 1 : 0;
  *result = 0;
  return 0;
}

MLE_EXPORT int32_t mle_count_models_nocontext(uint32_t* count, int32_t* result) {
  Counted();
  if (count == nullptr || result == nullptr) return -1;
  *count = kNetworkCount;
  *result = static_cast<int32_t>(kNetworkCount);
  return 0;
}

MLE_EXPORT int32_t mle_list_all_models(int32_t* keys, uint32_t* count, int32_t* result) {
  Counted();
  if (count == nullptr || result == nullptr || (keys == nullptr && *count > 0)) return -1;
  const uint32_t n = std::min(*count, kNetworkCount);
  for (uint32_t i = 0; i < n; ++i) keys[i] = kNetworks[i].key;
  *count = n;
  *result = static_cast<int32_t>(n);
  return 0;
}

MLE_EXPORT int32_t mle_set_model(void* context, int32_t key, int32_t* result) {
  Counted();
  if (context == nullptr || result == nullptr || FindNetwork(key) == nullptr) return -1;
  static_cast<Context*>(context)->key = key;
  *result = 0;
  return 0;
}

MLE_EXPORT int32_t mle_get_current_model_key(void* context, int32_t* key, int32_t* result) {
  Counted();
  if (context == nullptr || key == nullptr || result == nullptr) return -1;
  *key = static_cast<Context*>(context)->key;
  *result = *key;
  return 0;
}

MLE_EXPORT int32_t mle_get_blinding_capable_models(int32_t* flags, int32_t length, int32_t* result) {
  Counted();
  if (result == nullptr || length < 0 || (flags == nullptr && length > 0)) return -1;
  const int32_t n = std::min<int32_t>(length, kNetworkCount);
  for (int32_t i = 0; i < n; ++i) flags[i] = kNetworks[i].blinding_capable;
  *result = n;
  return 0;
}

MLE_EXPORT int32_t mle_count_number_of_distributions(int32_t* count, int32_t key, int32_t* result) {
  Counted();
  const Network* net = FindNetwork(key);
  if (count == nullptr || result == nullptr || net == nullptr) return -1;
  int32_t n = 0;
  for (int32_t d : net->distributions) n += d != 0;
  *count = n;
  *result = n;
  return 0;
}

MLE_EXPORT int32_t mle_list_available_distributions(int32_t* distributions, int32_t* count, int32_t key,
                                                    int32_t* result) {
  Counted();
  const Network* net = FindNetwork(key);
  if (distributions == nullptr || count == nullptr || result == nullptr || net == nullptr) return -1;
  int32_t n = 0;
  for (int32_t d : net->distributions)
    if (d != 0 && n < kMleMaxDistributions) distributions[n++] = d;
  *count = n;
  *result = n;
  return 0;
}

static int32_t SetEnabled(void* context, const int32_t* distributions, uint32_t count, bool on,
                          int32_t* result) {
  if (context == nullptr || result == nullptr || (distributions == nullptr && count > 0)) return -1;
  auto* c = static_cast<Context*>(context);
  int32_t changed = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t d = distributions[i];
    if (d < 1 || d > kDistributions) return -1;
    c->enabled[d] = on;
    ++changed;
  }
  *result = changed;
  return 0;
}

MLE_EXPORT int32_t mle_enable_distribution_models(void* context, const int32_t* distributions,
                                                  uint32_t count, int32_t* result) {
  Counted();
  return SetEnabled(context, distributions, count, true, result);
}

MLE_EXPORT int32_t mle_disable_distribution_models(void* context, const int32_t* distributions,
                                                   uint32_t count, int32_t* result) {
  Counted();
  return SetEnabled(context, distributions, count, false, result);
}

MLE_EXPORT int32_t mle_solve(void* context, const double* values, uint32_t value_count, double* results,
                             uint32_t* result_count, int32_t* chosen_model, int32_t* result) {
  Counted();
  if (context == nullptr || result_count == nullptr || chosen_model == nullptr || result == nullptr)
    return -1;
  if (values == nullptr || value_count == 0) {  // the sizing call
    *result_count = kResultCount;
    *result = 0;
    return 0;
  }
  if (results == nullptr && *result_count > 0) return -1;
  try {
    Fit best;
    const int32_t status = Solve(*static_cast<Context*>(context), values, value_count, best);
    if (status < 0) return status;
    const double out[kResultCount] = {best.p[0], best.p[1], best.p[2], best.loglik, best.Aic()};
    const uint32_t n = std::min(*result_count, kResultCount);
    std::copy(out, out + n, results);
    *result_count = kResultCount + static_cast<uint32_t>(g_extra_results.load());
    *chosen_model = best.distribution;
    *result = best.distribution;
    return 0;
  } catch (...) {
    // reason: a C entry point of a library of its own, which has no exception log; -5 from `mle_solve` says it
    return -5;
  }
}

// The entry points below have no caller in the system; they answer "not supported".
MLE_EXPORT int32_t mle_test_parameters(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                       int32_t*) {
  Counted();
  return -1;
}
MLE_EXPORT int32_t mle_solve_classification_and_fit_gmm(int32_t, int32_t, int32_t, int32_t, int32_t,
                                                        int32_t, int32_t, int32_t, int32_t*) {
  Counted();
  return -1;
}
MLE_EXPORT int32_t mle_fit_gmm(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t*) {
  Counted();
  return -1;
}
MLE_EXPORT int32_t mle_solve_mixed_greg(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                        int32_t, int32_t*) {
  Counted();
  return -1;
}
MLE_EXPORT int32_t mle_set_outlier_removal(int32_t, int32_t, int32_t*) {
  Counted();
  return -1;
}

#undef MLE_EXPORT
