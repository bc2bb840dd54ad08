// Client-side filter expressions over the rows of a data set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dac/value.h"

namespace lorvik::dac {

// A parsed filter text. Grammar: OR, AND, NOT; comparisons =, <>, !=, <, >, <=, >=, LIKE,
// NOT LIKE, IS [NOT] NULL, [NOT] IN (...); operands: field names (plain, [bracketed] or
// "quoted"), 'texts' ('' is a quote), numbers, NULL, TRUE, FALSE, and the functions UPPER,
// LOWER, TRIM, CmpFileName(a, b), CmpFilePath(a, b). A comparison with NULL is false.
// Immutable after Parse; may be evaluated from several threads.
class FilterExpr {
 public:
  // Resolves a field name to its position; returns -1 when there is no such field.
  using FieldResolver = std::function<int(const std::string& name)>;

  // Parses text; throws DacError (kOther) on a syntax error or an unknown field name.
  static std::shared_ptr<const FilterExpr> Parse(const std::string& text,
                                                 const FieldResolver& resolve);

  // True when the row passes. case_insensitive makes text comparisons and LIKE ignore case.
  virtual bool Matches(const std::vector<Value>& row, bool case_insensitive) const = 0;
  virtual ~FilterExpr() = default;
};

// SQL LIKE: "%" any run, "_" one character (UTF-8 aware).
bool LikeMatch(const std::string& text, const std::string& pattern, bool case_insensitive);

}  // namespace lorvik::dac
