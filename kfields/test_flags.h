// Short names of the K-field flag words, for the case tables of the K-field tests.
#pragma once

#include <cstdint>

#include "core/kfield_types.h"

namespace lorvik::kfield_test_flags {

inline constexpr uint64_t V = kKFValue;
inline constexpr uint64_t D = kKFDefinition;
inline constexpr uint64_t S = kKFStorageFormat;
inline constexpr uint64_t X = kKFDisplayText;
inline constexpr uint64_t B39 = kKFCodeForm;

}  // namespace lorvik::kfield_test_flags
