// LIKE patterns that match a text literally.
#pragma once

#include <string>

namespace lorvik {

// A LIKE pattern matching every text that begins with Prefix, with "!" as the escape character
// (use it with ESCAPE '!'): "%", "_" and "!" in the prefix match only themselves.
inline std::string LikePrefixPattern(const std::string& Prefix) {
  std::string out;
  for (char c : Prefix) {
    if (c == '%' || c == '_' || c == '!') out += '!';
    out += c;
  }
  return out + "%";
}

}  // namespace lorvik
