// Base64 in the process itself, without a crypto library loaded at every start for it.
#include "core/base64.h"

#include <cstdint>

namespace lorvik {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a Base64 character; -1 for any other.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8) | p[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest) {
    const uint32_t v = (uint32_t{p[i]} << 16) | (rest == 2 ? uint32_t{p[i + 1]} << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::string& bytes) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    clean += c;
  }
  while (!clean.empty() && clean.back() == '=') clean.pop_back();
  if (clean.size() % 4 == 1) return false;
  std::string out;
  out.reserve(clean.size() / 4 * 3 + 2);
  uint32_t v = 0;
  int n = 0;
  for (char c : clean) {
    // A "=" inside the text stands for zero bits, as the block coder used before read it.
    const int s = c == '=' ? 0 : Sextet(c);
    if (s < 0) return false;
    v = (v << 6) | static_cast<uint32_t>(s);
    if (++n == 4) {
      out += static_cast<char>(v >> 16);
      out += static_cast<char>((v >> 8) & 0xFF);
      out += static_cast<char>(v & 0xFF);
      v = 0;
      n = 0;
    }
  }
  if (n == 2) out += static_cast<char>(v >> 4);
  if (n == 3) {
    out += static_cast<char>(v >> 10);
    out += static_cast<char>((v >> 2) & 0xFF);
  }
  bytes = std::move(out);
  return true;
}

}  // namespace lorvik
