// The distribution-fitting library binding.
#include "numerics/mle.h"

#include <dlfcn.h>

#include <limits>

#include "core/exception_log.h"
#include "numerics/mle_entry_points.h"
#include "numerics/numeric_errors.h"
#include "platform/os/late_library.h"

namespace lorvik {

template <class Fn, class... Args>
int32_t TMle::Call(const char* name, Args... args) {
  // Without a loaded library nothing is looked up (LibrarySymbol refuses a null handle).
  void* sym = os::LibrarySymbol(hLib, name);
  if (sym == nullptr) SetError(true, 2, name);
  if (errorID != 0) return -1;
  int32_t value = 0;
  try {
    if (reinterpret_cast<Fn>(sym)(args..., &value) < 0) {
      errorID = 3;
      return -1;
    }
  } catch (...) {
    OnException(getstdcallback(name));
    return CodeForException(-1);
  }
  return value;
}

TMle::TMle(const std::string& path) {
  std::string file = kLibraryName;
  if (!path.empty()) file = (path.back() == '/' ? path : path + "/") + kLibraryName;
  hLib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (hLib != nullptr)
    mle_init(&m_lib_handle);
  else
    SetError(true, 1, "dll nicht gefunden");
}

TMle::TMle(int32_t neuralNetworkKey) { mle_init_with_key(&m_lib_handle, neuralNetworkKey); }

TMle::~TMle() {
  // The context is the library's memory: free it even after an error has stopped the wrappers.
  if (m_lib_handle != nullptr && hLib != nullptr) {
    if (auto fn = reinterpret_cast<mle_free_t>(os::LibrarySymbol(hLib, "mle_free"))) {
      int32_t value = 0;
      fn(&m_lib_handle, &value);
    }
  }
  if (hLib != nullptr) dlclose(hLib);
}

TDoubleArray TMle::solve(const TDoubleArray& values, int32_t& chosen_model) {
  if (values.size() > std::numeric_limits<uint32_t>::max()) throw ERangeError();
  uint32_t count = 0;
  mle_solve(m_lib_handle, nullptr, 0, nullptr, &count, &chosen_model);
  TDoubleArray result(count);
  const uint32_t capacity = count;
  if (!values.empty() && count > 0)
    mle_solve(m_lib_handle, values.data(), static_cast<uint32_t>(values.size()), result.data(), &count,
              &chosen_model);
  if (count > capacity) {
    count = capacity;
    errorID = 3;
  }
  result.resize(count);
  return result;
}

TNeuralNetworkArray TMle::listNeuralNetworks() {
  char name[129] = {};
  uint32_t count = 0;
  mle_count_models(m_lib_handle, &count);
  TNeuralNetworkArray result(count);
  int32_t has_next = 1;
  for (uint32_t i = 0; has_next == 1 && i < count; ++i) {
    int32_t key = 0;
    // A failed call leaves the buffer and the flag as they were: stop rather than repeat them.
    if (mle_get_next_model(m_lib_handle, name, 128, &key, &has_next) == -1 && errorID != 0) break;
    name[128] = '\0';
    result[i] = std::make_unique<TNeuralNetwork>(name, key);
  }
  return result;
}

void TMle::switchNetwork(int32_t a_id) {
  errorID = 0;
  if (dll_version_available(a_id))
    mle_set_model(m_lib_handle, a_id);
  else
    errorID = 4;
}

void TMle::EnableModels(const TInt32Array& models) {
  if (!models.empty())
    mle_enable_distribution_models(m_lib_handle, models.data(), static_cast<uint32_t>(models.size()));
}

void TMle::DisableModels(const TInt32Array& models) {
  if (!models.empty())
    mle_disable_distribution_models(m_lib_handle, models.data(), static_cast<uint32_t>(models.size()));
}

TInt32Array TMle::availablemodels(int32_t version) {
  TInt32Array result(kMleMaxDistributions, 0);
  int32_t count = 0;
  mle_list_available_distributions(result.data(), &count, version);
  return result;
}

std::string TMle::dll_version() {
  if (hLib == nullptr) return "---";
  int32_t major = 0, minor = 0, release = 0;
  mle_get_version(&major, &minor, &release);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
}

TInt32Array TMle::dll_available_nn() {
  if (hLib == nullptr) return {};
  uint32_t count = 0;
  mle_count_models_nocontext(&count);
  TInt32Array keys(count);
  uint32_t listed = count;
  mle_list_all_models(keys.data(), &listed);
  if (listed > count) throw ERangeError();
  keys.resize(listed);
  return keys;
}

bool TMle::dll_version_available(int32_t version) {
  for (int32_t key : dll_available_nn())
    if (key == version) return true;
  return false;
}

TInt32Array TMle::dll_available_blinding_m() {
  if (hLib == nullptr) return {};
  uint32_t count = 0;
  mle_count_models_nocontext(&count);
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw ERangeError();
  TInt32Array flags(count);
  mle_get_blinding_capable_models(flags.data(), static_cast<int32_t>(count));
  return flags;
}

int32_t TMle::dll_available_blinding_m_available(int32_t version) {
  if (hLib == nullptr || version < 0) return -1;
  const TInt32Array flags = dll_available_blinding_m();
  if (static_cast<std::size_t>(version) >= flags.size()) return -1;
  return flags[static_cast<std::size_t>(version)];
}

void TMle::SetError(bool Cond, int32_t Id, const std::string& Text) {
  if (!Cond) return;
  errorID = Id;
  errorS = Text;
}

void TMle::OnException(const std::function<void()>& pExcept) {
  if (pExcept) pExcept();
  errorID = 3;
}

std::function<void()> TMle::getstdcallback(const std::string&) {
  return [] {};
}

int32_t TMle::mle_init(void** context) { return Call<mle_init_t>("mle_init", context); }
int32_t TMle::mle_init_with_key(void** context, int32_t key) {
  return Call<mle_init_with_key_t>("mle_init_with_key", context, key);
}
int32_t TMle::mle_free(void** context) { return Call<mle_free_t>("mle_free", context); }
int32_t TMle::mle_get_version(int32_t* major, int32_t* minor, int32_t* release) {
  return Call<mle_get_version_t>("mle_get_version", major, minor, release);
}
int32_t TMle::mle_count_models(void* context, uint32_t* count) {
  return Call<mle_count_models_t>("mle_count_models", context, count);
}
int32_t TMle::mle_get_next_model(void* context, char* name, uint32_t name_length, int32_t* key,
                                 int32_t* has_next) {
  return Call<mle_get_next_model_t>("mle_get_next_model", context, name, name_length, key, has_next);
}
int32_t TMle::mle_count_models_nocontext(uint32_t* count) {
  return Call<mle_count_models_nocontext_t>("mle_count_models_nocontext", count);
}
int32_t TMle::mle_list_all_models(int32_t* keys, uint32_t* count) {
  return Call<mle_list_all_models_t>("mle_list_all_models", keys, count);
}
int32_t TMle::mle_set_model(void* context, int32_t key) {
  return Call<mle_set_model_t>("mle_set_model", context, key);
}
int32_t TMle::mle_get_current_model_key(void* context, int32_t* key) {
  return Call<mle_get_current_model_key_t>("mle_get_current_model_key", context, key);
}
int32_t TMle::mle_get_blinding_capable_models(int32_t* flags, int32_t length) {
  return Call<mle_get_blinding_capable_models_t>("mle_get_blinding_capable_models", flags, length);
}
int32_t TMle::mle_count_number_of_distributions(int32_t* count, int32_t key) {
  return Call<mle_count_number_of_distributions_t>("mle_count_number_of_distributions", count, key);
}
int32_t TMle::mle_list_available_distributions(int32_t* distributions, int32_t* count, int32_t key) {
  return Call<mle_list_available_distributions_t>("mle_list_available_distributions", distributions,
                                                  count, key);
}
int32_t TMle::mle_enable_distribution_models(void* context, const int32_t* distributions,
                                             uint32_t count) {
  return Call<mle_enable_distribution_models_t>("mle_enable_distribution_models", context,
                                                distributions, count);
}
int32_t TMle::mle_disable_distribution_models(void* context, const int32_t* distributions,
                                              uint32_t count) {
  return Call<mle_disable_distribution_models_t>("mle_disable_distribution_models", context,
                                                 distributions, count);
}
int32_t TMle::mle_solve(void* context, const double* values, uint32_t value_count, double* results,
                        uint32_t* result_count, int32_t* chosen_model) {
  return Call<mle_solve_t>("mle_solve", context, values, value_count, results, result_count,
                           chosen_model);
}
int32_t TMle::mle_test_parameters(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                                  int32_t a6, int32_t a7) {
  return Call<mle_test_parameters_t>("mle_test_parameters", a1, a2, a3, a4, a5, a6, a7);
}
int32_t TMle::mle_solve_classification_and_fit_gmm(int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                                                   int32_t a5, int32_t a6, int32_t a7, int32_t a8) {
  return Call<mle_eight_args_t>("mle_solve_classification_and_fit_gmm", a1, a2, a3, a4, a5, a6, a7,
                                a8);
}
int32_t TMle::mle_fit_gmm(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                          int32_t a7, int32_t a8) {
  return Call<mle_eight_args_t>("mle_fit_gmm", a1, a2, a3, a4, a5, a6, a7, a8);
}
int32_t TMle::mle_solve_mixed_greg(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                                   int32_t a6, int32_t a7, int32_t a8) {
  return Call<mle_eight_args_t>("mle_solve_mixed_greg", a1, a2, a3, a4, a5, a6, a7, a8);
}
int32_t TMle::mle_set_outlier_removal(int32_t a1, int32_t a2) {
  return Call<mle_set_outlier_removal_t>("mle_set_outlier_removal", a1, a2);
}

}  // namespace lorvik
