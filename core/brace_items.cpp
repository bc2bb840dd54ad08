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
  double d = 0;
  auto [ptr, ec] = std::from_chars(first, last, d);
  if (ec != std::errc() || ptr != last || !std::isfinite(d)) return false;
  rounded = std::nearbyint(d);  // halves to the even neighbour
  return true;
}

int32_t ExtractBraceItem(std::string& S, std::string& Text, char OpenChar, char CloseChar) {
  Text.clear();
  const size_t open = S.find(OpenChar);
  if (open == std::string::npos) return -1;
  int depth = 1;
  size_t close = std::string::npos;
  for (size_t i = open + 1; i < S.size(); ++i) {
    if (S[i] == OpenChar) ++depth;
    if (S[i] == CloseChar) --depth;
    if (depth == 0) {
      close = i;
      break;
    }
  }
  if (close == std::string::npos) close = S.size() - 1;
  const std::string inner = close > open ? S.substr(open + 1, close - open - 1) : "";
  const size_t comma = inner.find(',');
  if (comma != std::string::npos && comma >= 255)
    throw std::out_of_range("brace item: comma beyond 255 characters");
  S.erase(0, close + 1);
  if (!S.empty() && S[0] == ',') S.erase(0, 1);
  if (inner.empty()) return -1;
  std::string_view number = inner;
  if (comma != std::string::npos) {
    number = std::string_view(inner).substr(0, comma);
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
