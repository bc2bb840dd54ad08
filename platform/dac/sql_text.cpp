#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {

std::string Enclosed(std::string_view text, char open, char close) {
  std::string out;
  out.reserve(text.size() + 2);
  out += open;
  for (char c : text) {
    out += c;
    if (c == close) out += close;
  }
  out += close;
  return out;
}

std::string SqlStringLiteral(std::string_view text) { return Enclosed(text, '\'', '\''); }

NameQuote NameQuoteOf(DatabaseSystem system) {
  // system: the data-access layer lies below the dialect records (db/db_dialect.h)
  return IsSystem(system, DatabaseSystem::kAccess) || IsSystem(system, DatabaseSystem::kMSSQL)
             ? NameQuote::kBrackets
             : NameQuote::kDoubleQuotes;
}

std::string QuoteSqlName(std::string_view name, NameQuote style) {
  return style == NameQuote::kBrackets ? Enclosed(name, '[', ']') : Enclosed(name, '"', '"');
}

bool IsPlainSqlName(std::string_view name) {
  if (name.empty() || !(os::IsAsciiLetter(name.front()) || name.front() == '_')) return false;
  for (char c : name)
    if (!(os::IsAsciiAlnum(c) || c == '_')) return false;
  return true;
}

std::string SqlNameText(std::string_view name, NameQuote style) {
  return IsPlainSqlName(name) ? std::string(name) : QuoteSqlName(name, style);
}

size_t SplitParenthesisedList(std::string_view text, size_t open, std::vector<std::string>& items) {
  items.clear();
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '(') {
      ++depth;
    } else if (ch == ')') {
      if (--depth == 0) {
        items.emplace_back(text.substr(start, i - start));
        return i;
      }
    } else if (ch == ',' && depth == 1) {
      items.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace lorvik::dac
