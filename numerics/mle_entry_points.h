// The C entry points of the distribution-fitting library "libmle.so". Every entry point takes its
// listed arguments and then a pointer to a 32-bit integer that receives its result value; it
// returns a status, negative for failure. Counts are 32-bit.
#pragma once

#include <cstdint>

extern "C" {

typedef int32_t (*mle_init_t)(void** context, int32_t* result);
typedef int32_t (*mle_init_with_key_t)(void** context, int32_t key, int32_t* result);
typedef int32_t (*mle_free_t)(void** context, int32_t* result);
typedef int32_t (*mle_get_version_t)(int32_t* major, int32_t* minor, int32_t* release, int32_t* result);
typedef int32_t (*mle_count_models_t)(void* context, uint32_t* count, int32_t* result);
typedef int32_t (*mle_get_next_model_t)(void* context, char* name, uint32_t name_length,
                                        int32_t* key, int32_t* has_next, int32_t* result);
typedef int32_t (*mle_count_models_nocontext_t)(uint32_t* count, int32_t* result);
typedef int32_t (*mle_list_all_models_t)(int32_t* keys, uint32_t* count, int32_t* result);
typedef int32_t (*mle_set_model_t)(void* context, int32_t key, int32_t* result);
typedef int32_t (*mle_get_current_model_key_t)(void* context, int32_t* key, int32_t* result);
typedef int32_t (*mle_get_blinding_capable_models_t)(int32_t* flags, int32_t length, int32_t* result);
typedef int32_t (*mle_count_number_of_distributions_t)(int32_t* count, int32_t key, int32_t* result);
typedef int32_t (*mle_list_available_distributions_t)(int32_t* distributions, int32_t* count,
                                                      int32_t key, int32_t* result);
typedef int32_t (*mle_enable_distribution_models_t)(void* context, const int32_t* distributions,
                                                    uint32_t count, int32_t* result);
typedef int32_t (*mle_disable_distribution_models_t)(void* context, const int32_t* distributions,
                                                     uint32_t count, int32_t* result);
typedef int32_t (*mle_solve_t)(void* context, const double* values, uint32_t value_count,
                               double* results, uint32_t* result_count, int32_t* chosen_model,
                               int32_t* result);
typedef int32_t (*mle_test_parameters_t)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         int32_t, int32_t* result);
typedef int32_t (*mle_eight_args_t)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t* result);
typedef int32_t (*mle_set_outlier_removal_t)(int32_t, int32_t, int32_t* result);

}  // extern "C"

// At most this many distributions come back from mle_list_available_distributions.
inline constexpr int32_t kMleMaxDistributions = 64;
