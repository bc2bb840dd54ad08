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
