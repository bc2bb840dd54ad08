// A length-prefixed single-byte text of at most N characters, as the fixed-size statistics records
// hold it, so that the records stay byte-copyable.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lorvik {

template <std::size_t N>
struct ShortString {
  static_assert(N > 0 && N < 256);
  uint8_t len;
  char s[N];

  // The text; a length beyond N (never written by Set) reads as N characters.
  std::string Get() const { return std::string(s, std::min<std::size_t>(len, N)); }
  // Keeps the first N bytes of the text (the rest is cut, as the record type does).
  void Set(std::string_view text) {
    std::memset(s, 0, N);
    len = static_cast<uint8_t>(std::min(text.size(), N));
    std::memcpy(s, text.data(), len);
  }
};

}  // namespace lorvik
