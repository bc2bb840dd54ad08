// Text as an SQL string literal. Every dialect the system speaks reads a quote inside a literal
// as two quotes, so this one form is safe for all of them.
#pragma once

#include <string>
#include <string_view>

namespace lorvik::os {

// `text` between single quotes, each single quote in it doubled: O'Neil -> 'O''Neil'.
inline std::string SqlStringLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

}  // namespace lorvik::os
