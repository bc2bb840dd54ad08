// The methods that binding expressions call (IfThenElseInt, FindPosInList, ...). Pure functions
// without any widget library, so that forms reuse them on their controls.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "datamodel/bind_value.h"

namespace lorvik {

// Raised by an evaluation that cannot go on (wrong argument count, unknown name, syntax).
class TBindingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits a comma list as a comma text: items end at "," and, outside double quotes, at blanks;
// double quotes enclose an item ("" inside stands for one quote); a trailing "," adds an empty
// item.
std::vector<std::string> SplitCommaList(std::string_view text);

// Each method checks its argument count first (TBindingError "Expected 3 arguments, but
// received 2"), then answers Empty when any argument is Empty.
TBindValue IfThenElseInt(const std::vector<TBindValue>& args);  // Int64; Empty when unconvertible
TBindValue BoolOr(const std::vector<TBindValue>& args);         // Boolean; Empty when unconvertible
TBindValue EnumToInt(const std::vector<TBindValue>& args);      // Integer; Empty above 255
TBindValue FindPosInList(const std::vector<TBindValue>& args);  // position or -1
TBindValue FindEntryInList(const std::vector<TBindValue>& args);  // item as Integer, -1, or Empty
TBindValue FindStringEntryInList(const std::vector<TBindValue>& args);
TBindValue FindItemIndexByString(const std::vector<TBindValue>& args);  // item text or null GUID
TBindValue Round(const std::vector<TBindValue>& args);  // Int64, halves to even

// The shape of every method; expressions find them by name in the binding registry.
using TBindMethod = TBindValue (*)(const std::vector<TBindValue>&);

}  // namespace lorvik
