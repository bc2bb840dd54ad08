// Text and names written into SQL. Every dialect the system speaks reads a quote inside a
// literal as two quotes, and a closing quote character inside a quoted name as two of it, so
// these forms are safe for all of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac/conn_def.h"

namespace lorvik::dac {

// `text` between `open` and `close`, each `close` in it doubled: the quoting of SQL literals and
// names, and of connection-string values.
std::string Enclosed(std::string_view text, char open, char close);

// `text` between single quotes, each single quote in it doubled: O'Neil -> 'O''Neil'.
std::string SqlStringLiteral(std::string_view text);

enum class NameQuote {
  kBrackets,      // [name] with "]" doubled: Access and SQL Server
  kDoubleQuotes,  // "name" with '"' doubled: Oracle, the embedded file database
};

// The quoting of names on a system (a connection's System()): brackets on Access and SQL Server.
NameQuote NameQuoteOf(DatabaseSystem system);

// The name quoted in the given style, whatever it holds.
std::string QuoteSqlName(std::string_view name, NameQuote style);

// True when the name needs no quotes in any dialect: an ASCII letter or "_" first, then ASCII
// letters, digits and "_".
bool IsPlainSqlName(std::string_view name);

// The name as it stands when it is plain, else quoted in the style.
std::string SqlNameText(std::string_view name, NameQuote style);

// The items of the parenthesised list that opens at text[open] ("(a, b(1, 2))" gives "a" and
// " b(1, 2)": commas inside inner parentheses stay), untrimmed. Returns the position of the
// closing parenthesis, or npos when the list does not close.
size_t SplitParenthesisedList(std::string_view text, size_t open, std::vector<std::string>& items);

}  // namespace lorvik::dac
