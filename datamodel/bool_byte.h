// A Boolean setting as stored: one byte, 0 false and any other value true. Stored texts of other
// programs carry bytes other than 1, which are kept and written back as they are.
#pragma once

#include <cstdint>

namespace lorvik {

using TBoolByte = uint8_t;
constexpr bool IsTrue(TBoolByte b) { return b != 0; }
// Writes a truth into a stored byte: a byte that already has that truth is kept, else 1 or 0.
constexpr void SetTruth(TBoolByte& b, bool v) {
  if (IsTrue(b) != v) b = v ? 1 : 0;
}

}  // namespace lorvik
