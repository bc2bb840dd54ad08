// Base64 text written by Nettle's coder and read by OpenSSL's block decoder, the faster of the
// two. The block decoder leaves the rules of blanks, padding and length to its caller; they are
// judged here on the ends of the text, so only the decoder and a search for "=" read it whole.
#include "core/base64.h"

#include <nettle/base64.h>
#include <openssl/evp.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace lorvik {
namespace {

constexpr std::size_t kRefused = SIZE_MAX;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decodes whole groups of four symbols, a "=" read as a zero symbol. The block decoder trims
// blanks and "-" at the ends and then refuses a length it cannot group, so anything it trims
// shows as fewer bytes than groups.
bool DecodeGroups(const char* text, std::size_t length, unsigned char* out) {
  constexpr std::size_t kChunk = std::size_t{1} << 30;  // a multiple of 4 that fits an int
  static_assert(kChunk <= INT_MAX && kChunk % 4 == 0);
  while (length > 0) {
    const std::size_t n = length < kChunk ? length : kChunk;
    const int written = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text), static_cast<int>(n));
    if (written < 0 || static_cast<std::size_t>(written) != n / 4 * 3) return false;
    text += n;
    out += written;
    length -= n;
  }
  return true;
}

// Symbols whose last group lacks its padding: one symbol is no byte at all; two or three are
// completed with "=" where padding is optional.
[[gnu::noinline]] std::size_t DecodeUnpadded(const char* text, std::size_t n, unsigned char* out,
                                             Base64Padding padding) {
  const std::size_t rest = n % 4, whole = n - rest;
  if (rest == 1 || padding == Base64Padding::kRequired) return kRefused;
  if (!DecodeGroups(text, whole, out)) return kRefused;
  char last[4] = {'=', '=', '=', '='};
  std::memcpy(last, text + whole, rest);
  unsigned char bytes[3];
  if (!DecodeGroups(last, 4, bytes) || bytes[rest - 1] != 0) return kRefused;
  std::memcpy(out + whole / 4 * 3, bytes, rest - 1);
  return whole / 4 * 3 + rest - 1;
}

// Text without blanks inside: the symbols, then at most two "=" that complete the last group.
// Returns the count of bytes, or kRefused. Inlined: most texts are short, where a call costs.
[[gnu::always_inline]] inline std::size_t DecodeSymbols(const char* text, std::size_t n, unsigned char* out,
                                                        Base64Padding padding) {
  if (n == 0) return 0;
  const std::size_t pads = text[n - 1] != '=' ? 0 : n > 1 && text[n - 2] == '=' ? 2 : 1;
  // A "=" before the padding (a third one included), which the block decoder would read as a
  // zero symbol.
  if (std::memchr(text, '=', n - pads) != nullptr) return kRefused;
  if (n % 4 != 0) return pads == 0 ? DecodeUnpadded(text, n, out, padding) : kRefused;
  if (!DecodeGroups(text, n, out)) return kRefused;
  // Each "=" came out as a zero byte; the byte after the real ones holds the bits left over in
  // the last symbol, which must be zero.
  const std::size_t size = n / 4 * 3 - pads;
  return pads == 0 || out[size] == 0 ? size : kRefused;
}

// The text without blanks at either end.
[[gnu::always_inline]] inline std::string_view Trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Blanks inside the text: taken out, and the rest judged again. The lines of wrapped text are
// joined first, found by their line breaks alone; only where blanks remain inside a line is every
// character looked at.
[[gnu::noinline]] std::size_t DecodeWithoutBlanks(std::string_view text, unsigned char* out, Base64Padding padding) {
  std::string symbols;
  symbols.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    symbols += Trimmed(text.substr(at, end - at));
    at = end + 1;
  }
  if (symbols.size() < text.size()) {
    const std::size_t got = DecodeSymbols(symbols.data(), symbols.size(), out, padding);
    if (got != kRefused) return got;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < symbols.size(); ++i)
    if (!IsBlank(symbols[i])) symbols[kept++] = symbols[i];
  return kept == symbols.size() ? kRefused : DecodeSymbols(symbols.data(), kept, out, padding);
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

bool Base64Decode(std::string_view text, char* out, std::size_t& size, Base64Padding padding) {
  size = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out);
  const std::string_view symbols = Trimmed(text);
  std::size_t got = DecodeSymbols(symbols.data(), symbols.size(), dst, padding);
  if (got == kRefused) got = DecodeWithoutBlanks(symbols, dst, padding);
  if (got == kRefused) return false;
  size = got;
  return true;
}

bool Base64Decode(std::string_view text, std::string& bytes, Base64Padding padding) {
  std::string out(Base64DecodedBound(text.size()), '\0');
  std::size_t size = 0;
  if (!Base64Decode(text, out.data(), size, padding)) return false;
  out.resize(size);
  bytes = std::move(out);
  return true;
}

}  // namespace lorvik
