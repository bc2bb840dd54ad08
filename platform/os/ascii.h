// Character classes, trimming and case for names, keys, SQL words and number texts: values ASCII
// by nature. The C library's isalpha, isdigit, isspace, toupper, ... follow the process locale
// (under an ISO-8859 locale 65 bytes above 127 are letters, and a byte of a UTF-8 sequence is
// taken for one); these never do. The ASCII case folding lives in the case module (text_case.h),
// included here for them. Bytes above 127 are never touched and belong to no class.
#pragma once

#include <string_view>

#include "platform/os/text_case.h"

namespace lorvik::os {

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
constexpr bool IsAsciiHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The blanks of the C locale: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

// Only the spaces at the ends, where a tab or line end is part of the value.
constexpr std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace lorvik::os
