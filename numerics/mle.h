// TMle: the binding of the distribution-fitting library "libmle.so", loaded at run time and bound
// by name on every call. Not safe from several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lorvik {

using TDoubleArray = std::vector<double>;
using TInt32Array = std::vector<int32_t>;

class TNeuralNetwork {
 public:
  // Keeps a private copy of the library's null-terminated name.
  TNeuralNetwork(const char* a_name, int32_t a_id) : name_(a_name ? a_name : ""), id_(a_id) {}
  const std::string& name() const { return name_; }
  int32_t id() const { return id_; }

 private:
  std::string name_;
  int32_t id_;
};

// Entries stay nullptr where the library's iteration ended early.
using TNeuralNetworkArray = std::vector<std::unique_ptr<TNeuralNetwork>>;

class TMle {
 public:
  static constexpr const char* kLibraryName = "libmle.so";

  // Loads kLibraryName from `path` (the bare name, found by the library search, for an empty
  // path) and creates the context; errorID 1 and "dll nicht gefunden" when it does not load.
  explicit TMle(const std::string& path);
  // Creates the context for a network key on this object's library: a fresh object has none,
  // so this gives errorID 2.
  explicit TMle(int32_t neuralNetworkKey);
  // Frees the context, then unloads the library.
  ~TMle();
  TMle(const TMle&) = delete;
  TMle& operator=(const TMle&) = delete;

  void* m_lib_handle = nullptr;
  void* hLib = nullptr;
  // 0 none; 1 library not found; 2 an entry point is missing; 3 a call failed; 4 unknown key.
  // Sticky: every wrapper returns -1 without calling while it is not 0.
  int32_t errorID = 0;
  std::string errorS;

  // The fitted results; chosen_model receives the chosen model. A count the library reports
  // beyond the capacity it was given is cut to the capacity, with errorID 3.
  TDoubleArray solve(const TDoubleArray& values, int32_t& chosen_model);
  TNeuralNetworkArray listNeuralNetworks();
  // Resets the error; errorID 4 when the library does not list the key.
  void switchNetwork(int32_t a_id);
  void EnableModels(const TInt32Array& models);
  void DisableModels(const TInt32Array& models);
  // 64 entries; those the library did not fill are 0.
  TInt32Array availablemodels(int32_t version);
  bool test_parameters() const { return false; }
  bool dll_exists() const { return hLib != nullptr; }
  // "major.minor.release", or "---" without library.
  std::string dll_version();
  // Keys of all networks; empty without library. Throws ERangeError when the library reports
  // more keys than it was given room for.
  TInt32Array dll_available_nn();
  bool dll_version_available(int32_t version);
  TInt32Array dll_available_blinding_m();
  // -1 without library or for an index outside dll_available_blinding_m.
  int32_t dll_available_blinding_m_available(int32_t version);
  void SetError(bool Cond, int32_t Id, const std::string& Text);
  void OnException(const std::function<void()>& pExcept);
  std::function<void()> getstdcallback(const std::string& s);

  // One wrapper per entry point: the value the entry point wrote, or -1 (see errorID).
  int32_t mle_init(void** context);
  int32_t mle_init_with_key(void** context, int32_t key);
  int32_t mle_free(void** context);
  int32_t mle_get_version(int32_t* major, int32_t* minor, int32_t* release);
  int32_t mle_count_models(void* context, uint32_t* count);
  int32_t mle_get_next_model(void* context, char* name, uint32_t name_length, int32_t* key,
                             int32_t* has_next);
  int32_t mle_count_models_nocontext(uint32_t* count);
  int32_t mle_list_all_models(int32_t* keys, uint32_t* count);
  int32_t mle_set_model(void* context, int32_t key);
  int32_t mle_get_current_model_key(void* context, int32_t* key);
  int32_t mle_get_blinding_capable_models(int32_t* flags, int32_t length);
  int32_t mle_count_number_of_distributions(int32_t* count, int32_t key);
  int32_t mle_list_available_distributions(int32_t* distributions, int32_t* count, int32_t key);
  int32_t mle_enable_distribution_models(void* context, const int32_t* distributions, uint32_t count);
  int32_t mle_disable_distribution_models(void* context, const int32_t* distributions, uint32_t count);
  int32_t mle_solve(void* context, const double* values, uint32_t value_count, double* results,
                    uint32_t* result_count, int32_t* chosen_model);
  int32_t mle_test_parameters(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                              int32_t a7);
  int32_t mle_solve_classification_and_fit_gmm(int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                                               int32_t a5, int32_t a6, int32_t a7, int32_t a8);
  int32_t mle_fit_gmm(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                      int32_t a7, int32_t a8);
  int32_t mle_solve_mixed_greg(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                               int32_t a7, int32_t a8);
  int32_t mle_set_outlier_removal(int32_t a1, int32_t a2);

 private:
  template <class Fn, class... Args>
  int32_t Call(const char* name, Args... args);
};

}  // namespace lorvik
