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

// The length of the prefix of an alternative-quoted literal at `at` ("q'", "Nq'"), 0 for none.
size_t AlternativeQuotePrefix(std::string_view text, size_t at) {
  size_t i = at;
  if (i < text.size() && (text[i] == 'n' || text[i] == 'N')) ++i;
  const bool q = i + 1 < text.size() && (text[i] == 'q' || text[i] == 'Q') && text[i + 1] == '\'';
  return q ? i + 2 - at : 0;
}

// The closing delimiter of an opening one: the bracket's pair, else the same character.
std::string ClosingDelimiter(std::string_view open) {
  static constexpr std::string_view kOpen = "[{<(", kClose = "]}>)";
  const size_t k = open.size() == 1 ? kOpen.find(open[0]) : std::string_view::npos;
  return k == std::string_view::npos ? std::string(open) : std::string(1, kClose[k]);
}

// The bytes of the UTF-8 character whose lead byte is c.
size_t Utf8Length(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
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
  std::string_view inner = text;
  if (kind == SqlTokenKind::kString) {
    if (const size_t prefix = AlternativeQuotePrefix(inner, 0); prefix > 0 && prefix < inner.size()) {
      // q'<d>...<d>': no doubled characters inside.
      const size_t open = Utf8Length(inner[prefix]);
      inner.remove_prefix(std::min(inner.size(), prefix + open));
      const size_t close = ClosingDelimiter(text.substr(prefix, open)).size() + 1;
      if (closed) inner.remove_suffix(std::min(inner.size(), close));
      return std::string(inner);
    }
  }
  // A continued literal (scanning resumed inside it) has no opening quote of its own.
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

  // Runs to the closing delimiter followed by a quote.
  auto alternative = [&](size_t from) {
    const size_t e = text_.find(state_.delimiter + "'", from);
    if (e == std::string_view::npos) {
      out.closed = false;
      state_.close = '\'';
      return finish(SqlTokenKind::kString, n);
    }
    const size_t end = e + state_.delimiter.size() + 1;
    state_ = {};
    return finish(SqlTokenKind::kString, end);
  };

  // Carried over from the text before.
  if (state_.close == '*') return block_comment(begin);
  if (state_.close == '\'' && !state_.delimiter.empty()) return alternative(begin);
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
  if (quoting_ == SqlQuoting::kAlternative) {
    const size_t prefix = AlternativeQuotePrefix(text_, begin);
    const size_t at = begin + prefix;
    // Any character but a blank, a tab or a line break opens; brackets close with their pair.
    if (prefix > 0 && at < n && !os::IsAsciiSpace(text_[at])) {
      const size_t length = std::min(Utf8Length(text_[at]), n - at);
      state_.delimiter = ClosingDelimiter(text_.substr(at, length));
      return alternative(at + length);
    }
  }
  if (IsSqlWordStart(c)) {
    size_t e = begin;
    while (e < n && IsSqlWordChar(text_[e])) ++e;
    return finish(SqlTokenKind::kWord, e);
  }
  return finish(SqlTokenKind::kPunct, begin + 1);
}

std::vector<SqlToken> SqlTokens(std::string_view text, SqlQuoting quoting) {
  std::vector<SqlToken> out;
  SqlScanner scanner(text, {}, quoting);
  SqlToken t;
  while (scanner.Next(t))
    if (t.kind != SqlTokenKind::kSpace && t.kind != SqlTokenKind::kComment) out.push_back(t);
  return out;
}

}  // namespace lorvik::dac
