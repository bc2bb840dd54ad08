// Tests on flag sets.
#pragma once

#include <cstdint>

namespace lorvik {

// True when every bit of `mask` is set in `value`; the value comes first.
inline bool HasAllBits64(uint64_t value, uint64_t mask) { return (value & mask) == mask; }
inline bool HasAllBits(uint32_t value, uint32_t mask) { return (value & mask) == mask; }

// Bit n (taken modulo 32) of a 32-bit value.
inline bool IsBitSet(uint32_t value, int n) { return ((value >> (static_cast<unsigned>(n) & 31u)) & 1u) != 0; }

}  // namespace lorvik
