// Text and names written into SQL. Every dialect the system speaks reads a quote inside a
// literal as two quotes, and a closing quote character inside a quoted name as two of it, so
// these forms are safe for all of them.
#pragma once

#include <string>
#include <string_view>

namespace lorvik::dac {

// `text` between single quotes, each single quote in it doubled: O'Neil -> 'O''Neil'.
std::string SqlStringLiteral(std::string_view text);

enum class NameQuote {
  kBrackets,      // [name] with "]" doubled: Access and SQL Server
  kDoubleQuotes,  // "name" with '"' doubled: Oracle, the embedded file database
};

// The name quoted in the given style, whatever it holds.
std::string QuoteSqlName(std::string_view name, NameQuote style);

// True when the name needs no quotes in any dialect: an ASCII letter or "_" first, then ASCII
// letters, digits and "_".
bool IsPlainSqlName(std::string_view name);

// The name as it stands when it is plain, else quoted in the style.
std::string SqlNameText(std::string_view name, NameQuote style);

}  // namespace lorvik::dac
