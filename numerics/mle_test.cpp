#include "numerics/mle.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace lorvik {
namespace {

// The number of entry-point calls the in-tree library has seen, read through its own handle.
int32_t LibraryCalls() {
  void* h = dlopen(LORVIK_MLE_DIR "/libmle.so", RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return -1;
  auto count = reinterpret_cast<int32_t (*)()>(dlsym(h, "mle_stub_call_count"));
  const int32_t n = count ? count() : -1;
  dlclose(h);
  return n;
}

void SetExtraResults(int32_t extra) {
  void* h = dlopen(LORVIK_MLE_DIR "/libmle.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  reinterpret_cast<void (*)(int32_t)>(dlsym(h, "mle_stub_set_extra_results"))(extra);
  dlclose(h);
}

const TDoubleArray kSample = {2.1, 3.4, 1.9, 5.6, 4.2, 2.8, 3.3, 6.1, 2.2, 3.9};

double Mean(const TDoubleArray& x) { return std::accumulate(x.begin(), x.end(), 0.0) / x.size(); }
double VarN(const TDoubleArray& x) {
  const double m = Mean(x);
  double s = 0;
  for (double v : x) s += (v - m) * (v - m);
  return s / x.size();
}

TEST(Mle, WithoutTheLibrary) {
  TMle m("/nonexistent-folder");
  EXPECT_FALSE(m.dll_exists());
  EXPECT_EQ(m.errorID, 1);
  EXPECT_EQ(m.errorS, "dll nicht gefunden");
  EXPECT_EQ(m.dll_version(), "---");
  EXPECT_TRUE(m.dll_available_nn().empty());
  EXPECT_TRUE(m.dll_available_blinding_m().empty());
  EXPECT_EQ(m.dll_available_blinding_m_available(0), -1);
  EXPECT_FALSE(m.dll_version_available(1));
  int32_t chosen = 0;
  EXPECT_TRUE(m.solve(kSample, chosen).empty());
}

TEST(Mle, KeyConstructorHasNoLibrary) {
  TMle m(int32_t{1});
  EXPECT_EQ(m.errorID, 2);
  EXPECT_EQ(m.errorS, "mle_init_with_key");
}

TEST(Mle, MissingEntryPoint) {
  TMle m(LORVIK_MLE_PARTIAL_DIR);
  ASSERT_TRUE(m.dll_exists());
  EXPECT_EQ(m.errorID, 0);
  m.dll_version();
  EXPECT_EQ(m.errorID, 2);
  EXPECT_EQ(m.errorS, "mle_get_version");
  EXPECT_TRUE(m.dll_available_nn().empty());  // the sticky error stops the other calls too
}

TEST(Mle, LibraryFacts) {
  TMle m(std::string(LORVIK_MLE_DIR) + "/");  // a trailing delimiter is kept as it is
  ASSERT_TRUE(m.dll_exists());
  EXPECT_EQ(m.dll_version(), "2.1.0");
  EXPECT_EQ(m.dll_available_nn(), (TInt32Array{1, 2, 3}));
  EXPECT_TRUE(m.dll_version_available(3));
  EXPECT_FALSE(m.dll_version_available(4));
  EXPECT_EQ(m.dll_available_blinding_m(), (TInt32Array{1, 0, 1}));
  EXPECT_EQ(m.dll_available_blinding_m_available(2), 1);
  EXPECT_EQ(m.dll_available_blinding_m_available(3), -1);  // index equal to the length
  EXPECT_EQ(m.dll_available_blinding_m_available(-1), -1);

  const TInt32Array life = m.availablemodels(3);
  ASSERT_EQ(life.size(), 64u);
  EXPECT_EQ(life[0], 3);
  EXPECT_EQ(life[2], 5);
  EXPECT_EQ(life[3], 0);

  const TNeuralNetworkArray nets = m.listNeuralNetworks();
  ASSERT_EQ(nets.size(), 3u);
  ASSERT_TRUE(nets[1]);
  EXPECT_EQ(nets[1]->name(), "MLE normal family");
  EXPECT_EQ(nets[1]->id(), 2);
  EXPECT_EQ(m.errorID, 0);
  EXPECT_FALSE(m.test_parameters());
}

TEST(Mle, FitsAgainstClosedForms) {
  TMle m(LORVIK_MLE_DIR);
  ASSERT_EQ(m.errorID, 0);
  int32_t chosen = 0;

  m.DisableModels({2, 3, 4, 5});
  TDoubleArray r = m.solve(kSample, chosen);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(chosen, 1);
  EXPECT_NEAR(r[0], Mean(kSample), 1e-12);
  EXPECT_NEAR(r[1], std::sqrt(VarN(kSample)), 1e-12);  // divisor n

  m.EnableModels({3});
  m.DisableModels({1});
  r = m.solve(kSample, chosen);
  EXPECT_EQ(chosen, 3);
  EXPECT_NEAR(r[0], 1.0 / Mean(kSample), 1e-12);

  m.EnableModels({2});
  m.DisableModels({3});
  r = m.solve(kSample, chosen);
  EXPECT_EQ(chosen, 2);
  TDoubleArray logs;
  for (double v : kSample) logs.push_back(std::log(v));
  EXPECT_NEAR(r[0], Mean(logs), 1e-12);
  EXPECT_NEAR(r[1], std::sqrt(VarN(logs)), 1e-12);

  // All five: the AIC picks one, and its result is the smallest AIC of the single fits.
  m.EnableModels({1, 2, 3, 4, 5});
  r = m.solve(kSample, chosen);
  const double best_aic = r[4];
  for (int32_t d = 1; d <= 5; ++d) {
    TInt32Array others;
    for (int32_t o = 1; o <= 5; ++o)
      if (o != d) others.push_back(o);
    m.EnableModels({d});
    m.DisableModels(others);
    int32_t single = 0;
    const TDoubleArray one = m.solve(kSample, single);
    EXPECT_EQ(single, d);
    EXPECT_GE(one[4], best_aic - 1e-9) << d;
  }
  EXPECT_EQ(m.errorID, 0);
}

TEST(Mle, GammaAndWeibullSolveTheirLikelihoodEquations) {
  TMle m(LORVIK_MLE_DIR);
  int32_t chosen = 0;
  m.DisableModels({1, 2, 3, 4});
  TDoubleArray r = m.solve(kSample, chosen);
  ASSERT_EQ(chosen, 5);
  // shape * scale is the mean for the gamma fit
  EXPECT_NEAR(r[0] * r[1], Mean(kSample), 1e-9);
  m.EnableModels({4});
  m.DisableModels({5});
  r = m.solve(kSample, chosen);
  ASSERT_EQ(chosen, 4);
  // scale^k is the mean of x^k for the Weibull fit
  double mean_pow = 0;
  for (double v : kSample) mean_pow += std::pow(v, r[0]);
  EXPECT_NEAR(std::pow(r[1], r[0]), mean_pow / kSample.size(), 1e-9 * mean_pow);
}

TEST(Mle, SizingCallAndStickyError) {
  TMle m(LORVIK_MLE_DIR);
  int32_t chosen = -5;
  const int32_t before = LibraryCalls();
  const TDoubleArray sized = m.solve({}, chosen);
  EXPECT_EQ(LibraryCalls(), before + 1);  // only the sizing call
  EXPECT_EQ(sized, TDoubleArray(5, 0.0));

  // One value cannot be fitted: the call fails and later wrappers stay away from the library.
  m.solve({1.0}, chosen);
  EXPECT_EQ(m.errorID, 3);
  const int32_t after_failure = LibraryCalls();
  EXPECT_EQ(m.solve(kSample, chosen), TDoubleArray{});
  EXPECT_EQ(m.dll_version(), "0.0.0");
  EXPECT_EQ(LibraryCalls(), after_failure);

  // switchNetwork clears it; a key the library does not list gives 4.
  m.switchNetwork(7);
  EXPECT_EQ(m.errorID, 4);
  m.switchNetwork(2);
  EXPECT_EQ(m.errorID, 0);
  int32_t key = 0;
  m.mle_get_current_model_key(m.m_lib_handle, &key);
  EXPECT_EQ(key, 2);
}

TEST(Mle, ResultCountIsClampedToTheCapacity) {
  TMle m(LORVIK_MLE_DIR);
  int32_t chosen = 0;
  SetExtraResults(3);
  const TDoubleArray r = m.solve(kSample, chosen);
  SetExtraResults(0);
  EXPECT_EQ(r.size(), 5u);
  EXPECT_EQ(m.errorID, 3);
}

TEST(Mle, UncalledEntryPointsAnswerNotSupported) {
  TMle m(LORVIK_MLE_DIR);
  EXPECT_EQ(m.mle_set_outlier_removal(1, 0), -1);
  EXPECT_EQ(m.errorID, 3);
}

}  // namespace
}  // namespace lorvik
