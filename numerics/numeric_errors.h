// The three run-time errors of the numeric library. Nothing in the library catches them: they end
// the operation where it stands, without undoing what it already changed.
#pragma once

#include <stdexcept>

namespace lorvik {

// A position outside a dynamic array or a child list.
class ERangeError : public std::out_of_range {
 public:
  ERangeError() : std::out_of_range("Range check error") {}
};

// A position outside a generic list.
class EArgumentOutOfRangeException : public std::out_of_range {
 public:
  EArgumentOutOfRangeException() : std::out_of_range("Argument out of range") {}
};

// An integer step that overflowed.
class EIntOverflow : public std::overflow_error {
 public:
  EIntOverflow() : std::overflow_error("Integer overflow") {}
};

}  // namespace lorvik
