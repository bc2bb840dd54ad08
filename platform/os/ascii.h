// ASCII case folding and trimming for names, keys and SQL words. They never touch bytes above
// 127, so UTF-8 text passes unchanged whatever the process locale is.
#pragma once

#include <string>
#include <string_view>

namespace lorvik::os {

constexpr char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiUpper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = AsciiUpperChar(c);
  return u;
}

constexpr char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view s) {
  std::string l(s);
  for (char& c : l) c = AsciiLowerChar(c);
  return l;
}

// Equal when upper-casing the ASCII letters makes them equal.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
  return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

constexpr bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  return false;
}

// Orders as strcasecmp does in the C locale, whatever the process locale is: bytes compared
// unsigned with the ASCII letters folded to lower case. Negative, 0 or positive.
constexpr int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiLowerChar(a[i]));
    const auto y = static_cast<unsigned char>(AsciiLowerChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Case-blind "less" for ordered containers and sorting.
struct LessNoCase {
  using is_transparent = void;
  constexpr bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

// Trimming removes the blank and every control character (codes 0 to 32) at the ends: spaces,
// tabs, line ends and the padding NULs of fixed-width fields alike.
constexpr bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

constexpr std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  return s;
}

constexpr std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

}  // namespace lorvik::os
