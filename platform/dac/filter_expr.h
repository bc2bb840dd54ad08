// Client-side filter expressions over the rows of a data set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// SQL LIKE: "%" any run, "_" one character (UTF-8 aware: a byte that starts no well-formed
// sequence is one character and matches only itself).
bool LikeMatch(const std::string& text, const std::string& pattern, bool case_insensitive);
// The same ignoring the case of ASCII letters only ("A" is "a", "Ä" is not "ä"), as engines
// without Unicode tables compare.
bool LikeMatchAsciiBlind(const std::string& text, const std::string& pattern);

// True when `at` is the start of a character of `text` (or its end): not inside a well-formed
// UTF-8 sequence. A byte that starts none is a character of its own.
bool IsCharacterStart(std::string_view text, size_t at);

// True when `text` begins with the whole characters of `start`: "M\xC3" does not begin "Müller".
bool StartsWithCharacters(std::string_view text, std::string_view start);

}  // namespace lorvik::dac
