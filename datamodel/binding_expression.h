// Evaluation of the binding expression texts: scope.Property, numbers, quoted texts, True and
// False, method calls, and one comparison with "=" or "<>".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datamodel/bind_value.h"

namespace lorvik {

// A named input of an expression; `read` answers a property by name and throws TBindingError
// for an unknown one.
struct TBindScope {
  std::string name;
  std::function<TBindValue(std::string_view property)> read;
};

// The value of `expression` over `scopes` (names compared case-insensitively). Throws
// TBindingError on a syntax error, an unknown scope or method, or a wrong argument count.
TBindValue EvaluateBindingExpression(std::string_view expression,
                                     const std::vector<TBindScope>& scopes);

}  // namespace lorvik
