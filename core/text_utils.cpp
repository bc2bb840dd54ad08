// Small text helpers.
#include "core/text_utils.h"
#include "platform/dac/sql_text.h"
#include "platform/os/ascii.h"
#include "platform/os/text_case.h"

#include <vector>

namespace lorvik {

namespace {

// Decodes one UTF-8 character at `pos` and advances past it; a broken byte is taken as is
// (Latin-1), so that every byte string can be walked.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || pos + static_cast<size_t>(extra) >= s.size()) {
    ++pos;
    return c;
  }
  char32_t cp = c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char cc = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
    if ((cc & 0xC0) != 0x80) {
      ++pos;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

bool IsSkipped(char32_t c) { return (c >= 1 && c <= 32) || c == 127 || c == 255; }

}  // namespace

void TruncateAtNul(std::string& text) {
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string_view Utf8Left(std::string_view text, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count) return text.substr(0, i);
  return text;
}

std::string_view Utf8LeftBytes(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

void PadString(std::string_view text, char fill, bool at_right, int length, std::string& result) {
  const size_t have = Utf8Length(text);
  std::string out(text);
  if (length > 0 && static_cast<size_t>(length) > have) {
    std::string pad(static_cast<size_t>(length) - have, fill);
    out = at_right ? out + pad : pad + out;
  }
  result = std::move(out);
}

bool SameTextIgnoreBlanks(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return true;
  size_t i = 0, j = 0;
  for (;;) {
    char32_t ca = 0, cb = 0;
    bool more_a = false, more_b = false;
    while (i < a.size()) {
      ca = NextCodePoint(a, i);
      if (!IsSkipped(ca)) {
        more_a = true;
        break;
      }
    }
    while (j < b.size()) {
      cb = NextCodePoint(b, j);
      if (!IsSkipped(cb)) {
        more_b = true;
        break;
      }
    }
    if (!more_a || !more_b) return more_a == more_b;
    if (os::UpperCaseChar(ca) != os::UpperCaseChar(cb)) return false;
  }
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void CutAtDelimiter(std::string& text, char delimiter, std::string& before) {
  size_t p = text.find(delimiter);
  if (p == std::string::npos) {
    before = std::move(text);
    text.clear();
    return;
  }
  before = text.substr(0, p);
  text.erase(0, p + 1);
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) out += c;
  return out;
}

void RemoveFormatPart(std::string_view format, char letter, std::string& result) {
  // Works on whole characters, so that a separator of several bytes ("年", "時") is kept or
  // removed whole, never cut.
  const char lo = os::AsciiLowerChar(letter);
  const auto is_letter = [](std::string_view ch) { return ch.size() == 1 && os::IsAsciiLetter(ch[0]); };
  std::vector<std::string_view> chars;
  size_t first = std::string::npos;
  for (size_t i = 0; i < format.size();) {
    const size_t start = i;
    NextCodePoint(format, i);
    const std::string_view ch = format.substr(start, i - start);
    if (ch.size() == 1 && os::AsciiLowerChar(ch[0]) == lo) {
      if (first == std::string::npos) first = chars.size();
      continue;
    }
    chars.push_back(ch);
  }
  if (first != std::string::npos) {
    // `first` is 0-based here; the rules speak of the 1-based position p = first + 1.
    if (first >= 1 && first < chars.size() && chars[first] == chars[first - 1]) {
      chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(first - 1));
    } else if (first == 0 && !chars.empty() && !is_letter(chars.front())) {
      chars.erase(chars.begin());
    } else if (first == chars.size() && !chars.empty() && !is_letter(chars.back()) && lo != 'y') {
      chars.pop_back();
    }
  }
  std::string out;
  out.reserve(format.size());
  for (std::string_view ch : chars) out += ch;
  result = std::move(out);
}

void BracketIdentifier(std::string_view name, bool bracket, std::string& result) {
  // Built aside: `name` may view `result`. Always enclosed: "[X]" is an ordinary name.
  std::string out = bracket && !name.empty() ? dac::Enclosed(name, '[', ']') : std::string(name);
  result = std::move(out);
}

}  // namespace lorvik
