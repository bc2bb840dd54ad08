// The :NAME parameter scanner.
#include "platform/dac/sql_params.h"

#include <cctype>

namespace lorvik::dac {
namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

// First words of the text, upper-cased, comments skipped.
std::string LeadingWords(const std::string& sql, int count) {
  std::string out;
  size_t i = 0;
  int words = 0;
  while (i < sql.size() && words < count) {
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      i = e == std::string::npos ? sql.size() : e + 2;
    } else if (IsIdentStart(c)) {
      size_t b = i;
      while (i < sql.size() && IsIdentChar(sql[i])) ++i;
      for (size_t k = b; k < i; ++k)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[k])));
      out += ' ';
      ++words;
    } else {
      break;
    }
  }
  return out;
}

bool IsServerCodeBlock(const std::string& sql) {
  std::string w = LeadingWords(sql, 5);
  if (w.rfind("BEGIN ", 0) == 0 || w.rfind("DECLARE ", 0) == 0) return true;
  if (w.rfind("CREATE ", 0) != 0) return false;
  for (const char* kind : {" TRIGGER ", " PROCEDURE ", " FUNCTION ", " PACKAGE ", " TYPE "})
    if (w.find(kind) != std::string::npos) return true;
  return false;
}

}  // namespace

DriverSql ParseSqlParams(const std::string& sql) {
  DriverSql out;
  out.text = sql;
  if (sql.find(':') == std::string::npos || IsServerCodeBlock(sql)) {
    out.native = sql;
    return out;
  }
  out.native.reserve(sql.size());
  const size_t n = sql.size();
  size_t i = 0;
  auto copy_until = [&](size_t end) {
    out.native.append(sql, i, end - i);
    i = end;
  };
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t e = sql.find(close, i + 1);
      copy_until(e == std::string::npos ? n : e + 1);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t e = sql.find('\n', i);
      copy_until(e == std::string::npos ? n : e);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      copy_until(e == std::string::npos ? n : e + 2);
    } else if (c == ':' && i + 1 < n && (sql[i + 1] == ':' || sql[i + 1] == '=')) {
      copy_until(i + 2);
    } else if (c == ':' && i + 1 < n && IsIdentStart(sql[i + 1]) &&
               (i == 0 || !IsIdentChar(sql[i - 1]))) {
      size_t e = i + 1;
      while (e < n && IsIdentChar(sql[e])) ++e;
      out.param_names.push_back(sql.substr(i + 1, e - i - 1));
      out.native += '?';
      i = e;
    } else {
      out.native += c;
      ++i;
    }
  }
  return out;
}

}  // namespace lorvik::dac
