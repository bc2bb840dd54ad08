// The SQL scanner.
#include "platform/dac/sql_scanner.h"

#include <algorithm>

#include "platform/os/ascii.h"

namespace lorvik::dac {
namespace {

// Parameter names: ASCII letters, digits, "_", "$", "#" and every character beyond ASCII
// (":Länge", as a name of a column may be), not starting with a digit. Judged by the byte
// alone, never by the locale, so a UTF-8 sequence is always taken whole.
bool IsBeyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool IsParamStart(char c) { return os::IsAsciiLetter(c) || c == '_' || IsBeyondAscii(c); }
bool IsParamChar(char c) {
  return os::IsAsciiAlnum(c) || c == '_' || c == '$' || c == '#' || IsBeyondAscii(c);
}

}  // namespace

bool IsSqlWordStart(char c) {
  return os::IsAsciiLetter(c) || c == '_' || c == '@' || c == '#' || IsBeyondAscii(c);
}

bool IsSqlWordChar(char c) {
  return IsSqlWordStart(c) || os::IsAsciiDigit(c) || c == '$';
}

std::string SqlToken::Unquoted() const {
  if (kind == SqlTokenKind::kParam) return text == "?" ? std::string() : std::string(text.substr(1));
  if (kind != SqlTokenKind::kString && kind != SqlTokenKind::kQuotedName) return std::string(text);
  // A continued literal (scanning resumed inside it) has no opening quote of its own.
  std::string_view inner = text;
  char open = inner.empty() ? 0 : inner.front();
  char close = open == '[' ? ']' : open;
  if (open == '\'' || open == '"' || open == '[' || open == '`') inner.remove_prefix(1);
  if (closed && !inner.empty()) inner.remove_suffix(1);
  std::string out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
  }
  return out;
}

bool SqlScanner::Next(SqlToken& out) {
  const size_t n = text_.size();
  if (pos_ >= n) return false;
  const size_t begin = pos_;
  out.begin = begin;
  out.closed = true;
  auto finish = [&](SqlTokenKind kind, size_t end) {
    out.kind = kind;
    out.text = text_.substr(begin, end - begin);
    pos_ = end;
    return true;
  };
  // Runs to the closing character (a doubled one stays inside); sets the state when open.
  auto quoted = [&](SqlTokenKind kind, char close, size_t from) {
    size_t i = from;
    for (;;) {
      size_t e = text_.find(close, i);
      if (e == std::string_view::npos) {
        out.closed = false;
        state_.close = close;
        return finish(kind, n);
      }
      if (e + 1 < n && text_[e + 1] == close) {
        i = e + 2;
        continue;
      }
      state_ = {};
      return finish(kind, e + 1);
    }
  };
  auto block_comment = [&](size_t from) {
    size_t e = text_.find("*/", from);
    if (e == std::string_view::npos) {
      out.closed = false;
      state_.close = '*';
      return finish(SqlTokenKind::kComment, n);
    }
    state_ = {};
    return finish(SqlTokenKind::kComment, e + 2);
  };

  // Carried over from the text before.
  if (state_.close == '*') return block_comment(begin);
  if (state_.close != 0) {
    SqlTokenKind kind = state_.close == '\'' ? SqlTokenKind::kString : SqlTokenKind::kQuotedName;
    return quoted(kind, state_.close, begin);
  }

  const char c = text_[begin];
  const char next = begin + 1 < n ? text_[begin + 1] : '\0';
  if (os::IsAsciiSpace(c)) {
    size_t e = begin;
    while (e < n && os::IsAsciiSpace(text_[e])) ++e;
    return finish(SqlTokenKind::kSpace, e);
  }
  if (c == '-' && next == '-') {
    size_t e = text_.find('\n', begin);
    if (e == std::string_view::npos) e = n;
    if (e > begin && text_[e - 1] == '\r') --e;
    return finish(SqlTokenKind::kComment, std::max(e, begin + 2));
  }
  if (c == '/' && next == '*') return block_comment(begin + 2);
  if (c == '\'') return quoted(SqlTokenKind::kString, '\'', begin + 1);
  if (c == '"' || c == '`') return quoted(SqlTokenKind::kQuotedName, c, begin + 1);
  if (c == '[') return quoted(SqlTokenKind::kQuotedName, ']', begin + 1);
  if (c == ':' && (next == ':' || next == '=')) return finish(SqlTokenKind::kPunct, begin + 2);
  if (c == ':' && IsParamStart(next) && (begin == 0 || !IsParamChar(text_[begin - 1]))) {
    size_t e = begin + 1;
    while (e < n && IsParamChar(text_[e])) ++e;
    return finish(SqlTokenKind::kParam, e);
  }
  if (c == '?') return finish(SqlTokenKind::kParam, begin + 1);
  if (os::IsAsciiDigit(c)) {
    size_t e = begin;
    while (e < n && (os::IsAsciiDigit(text_[e]) || text_[e] == '.')) ++e;
    return finish(SqlTokenKind::kNumber, e);
  }
  if (IsSqlWordStart(c)) {
    size_t e = begin;
    while (e < n && IsSqlWordChar(text_[e])) ++e;
    return finish(SqlTokenKind::kWord, e);
  }
  return finish(SqlTokenKind::kPunct, begin + 1);
}

std::vector<SqlToken> SqlTokens(std::string_view text) {
  std::vector<SqlToken> out;
  SqlScanner scanner(text);
  SqlToken t;
  while (scanner.Next(t))
    if (t.kind != SqlTokenKind::kSpace && t.kind != SqlTokenKind::kComment) out.push_back(t);
  return out;
}

}  // namespace lorvik::dac
