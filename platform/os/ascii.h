// Trimming for names, keys and SQL words; the ASCII case folding they use lives in the case
// module (text_case.h), included here for them. Bytes above 127 are never touched.
#pragma once

#include <string_view>

#include "platform/os/text_case.h"

namespace lorvik::os {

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
