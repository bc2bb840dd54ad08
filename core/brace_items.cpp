// Tagged brace items and rounded decimal numbers.
#include "core/brace_items.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace lorvik {

void AddBraceItem(int32_t n, std::string& S, const std::string& Text) {
  S += '{';
  S += std::to_string(n);
  S += ',';
  S += Text;
  S += '}';
}

bool TryReadRoundedNumber(std::string_view text, double& rounded) {
  size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  const char* first = text.data() + p;
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  // Whole numbers of up to 15 digits, the usual case, without the floating-point reader.
  {
    const char* q = first;
    const bool negative = *q == '-';
    if (negative) ++q;
    uint64_t whole = 0;  // wraps harmlessly on long runs, which take the other road
    const char* digits = q;
    while (q != last && static_cast<unsigned char>(*q - '0') < 10) whole = whole * 10 + static_cast<unsigned>(*q++ - '0');
    if (q == last && q != digits && q - digits < 16) {
      const double magnitude = static_cast<double>(whole);
      rounded = negative ? -magnitude : magnitude;
      return true;
    }
  }
  double d = 0;
  auto [ptr, ec] = std::from_chars(first, last, d);
  if (ec != std::errc() || ptr != last || !std::isfinite(d)) return false;
  rounded = std::nearbyint(d);  // halves to the even neighbour
  return true;
}

size_t FindClosing(std::string_view s, size_t open, char OpenChar, char CloseChar) {
  // From close to close with the library's search; the opens between two closes only add depth.
  size_t depth = 1;
  size_t from = open + 1;
  while (from < s.size()) {
    const size_t close = s.find(CloseChar, from);
    if (close == std::string_view::npos) return std::string_view::npos;
    const std::string_view between = s.substr(from, close - from);
    for (size_t o = between.find(OpenChar); o != std::string_view::npos; o = between.find(OpenChar, o + 1))
      ++depth;
    if (--depth == 0) return close;
    from = close + 1;
  }
  return std::string_view::npos;
}

TNumberCut CutRoundedNumberSlow(std::string_view& text, int64_t lo, int64_t hi, int64_t& value,
                                size_t maxLength) {
  const size_t comma = text.find(',');
  const std::string_view part = text.substr(0, comma);
  text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  if (part.size() > maxLength) return TNumberCut::TooLong;
  double r = 0;
  if (!TryReadRoundedNumber(part, r)) return TNumberCut::NotANumber;
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return TNumberCut::OutOfRange;
  value = static_cast<int64_t>(r);
  return TNumberCut::Number;
}

int32_t ExtractBraceItem(std::string& S, std::string& Text, char OpenChar, char CloseChar) {
  Text.clear();
  std::string_view rest = S, text;
  const int32_t n = CutBraceItem(rest, text, OpenChar, CloseChar);
  Text.assign(text);
  S.erase(0, S.size() - rest.size());
  return n;
}

int32_t CutBraceItem(std::string_view& S, std::string_view& Text, char OpenChar, char CloseChar) {
  Text = {};
  const size_t open = S.find(OpenChar);
  if (open == std::string_view::npos) return -1;
  size_t close = FindClosing(S, open, OpenChar, CloseChar);
  if (close == std::string_view::npos) close = S.size() - 1;
  const std::string_view inner = close > open ? S.substr(open + 1, close - open - 1) : std::string_view();
  const size_t comma = inner.find(',');
  if (comma != std::string_view::npos && comma >= 255)
    throw std::out_of_range("brace item: comma beyond 255 characters");
  S.remove_prefix(close + 1);
  if (!S.empty() && S[0] == ',') S.remove_prefix(1);
  if (inner.empty()) return -1;
  std::string_view number = inner;
  if (comma != std::string_view::npos) {
    number = inner.substr(0, comma);
    Text = inner.substr(comma + 1);
  }
  // The number itself is read without leading blanks.
  if (!number.empty() && (number[0] == ' ' || number[0] == '\t')) return -1;
  double r = 0;
  if (!TryReadRoundedNumber(number, r)) return -1;
  if (r < -2147483648.0 || r > 2147483647.0) return -1;
  return static_cast<int32_t>(r);
}

}  // namespace lorvik
