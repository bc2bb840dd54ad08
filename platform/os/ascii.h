// ASCII case folding for names, keys and SQL words. It never touches bytes above 127, so UTF-8
// text passes unchanged whatever the process locale is.
#pragma once

#include <string>
#include <string_view>

namespace lorvik::os {

inline std::string AsciiUpper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

}  // namespace lorvik::os
