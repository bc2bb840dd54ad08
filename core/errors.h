// The error kinds that the shared utilities raise, named after what went wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace lorvik {

// A value or index outside its allowed range (an over-long token, a separator too far on).
class RangeCheckError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// An integer result that does not fit its type.
class IntOverflowError : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

// A text that is not a valid value of the type asked for.
class ConvertError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace lorvik
