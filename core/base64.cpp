// Base64 text written by Nettle's coder and read by OpenSSL's block decoder, the faster of the
// two. The block decoder leaves the rules of blanks, padding and length to its caller; they are
// judged here on the ends of the text, so its characters are read once, by the decoder.
#include "core/base64.h"

#include <nettle/base64.h>
#include <openssl/evp.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace lorvik {
namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decodes whole groups of four symbols. The block decoder trims blanks and "-" at the ends and
// then refuses a length it cannot group, so anything it trims shows as fewer bytes than groups.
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

// The text without blanks at either end.
std::string_view Trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Text without blanks inside: the symbols, then at most two "=" that complete the last group.
bool DecodeSymbols(std::string_view text, unsigned char* out, std::size_t& size, Base64Padding padding) {
  const std::size_t n = text.size();
  if (n == 0) return true;
  std::size_t pads = 0;
  while (pads < n && pads < 3 && text[n - 1 - pads] == '=') ++pads;
  if (pads > 2) return false;
  // A "=" before the padding: the block decoder would read it as a zero symbol.
  if (std::memchr(text.data(), '=', n - pads) != nullptr) return false;
  const std::size_t rest = n % 4;
  if (pads > 0) {
    if (rest != 0) return false;
    if (!DecodeGroups(text.data(), n, out)) return false;
    // The decoder counts each "=" as a zero byte; the byte after the real ones holds the bits
    // left over in the last symbol, which must be zero.
    size = n / 4 * 3 - pads;
    return out[size] == 0;
  }
  if (rest == 0) {
    if (!DecodeGroups(text.data(), n, out)) return false;
    size = n / 4 * 3;
    return true;
  }
  // A last group short of padding: one symbol is no byte at all; two or three are completed with
  // "=" where padding is optional.
  if (rest == 1 || padding == Base64Padding::kRequired) return false;
  const std::size_t whole = n - rest;
  if (!DecodeGroups(text.data(), whole, out)) return false;
  char last[4] = {'=', '=', '=', '='};
  std::memcpy(last, text.data() + whole, rest);
  unsigned char bytes[3];
  if (!DecodeGroups(last, 4, bytes) || bytes[rest - 1] != 0) return false;
  std::memcpy(out + whole / 4 * 3, bytes, rest - 1);
  size = whole / 4 * 3 + rest - 1;
  return true;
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
  std::size_t written = 0;
  if (DecodeSymbols(symbols, dst, written, padding)) {
    size = written;
    return true;
  }
  // Blanks inside the text (line breaks of wrapped text) are rare: only then are they taken out
  // and the rest judged again.
  std::string packed;
  for (const char c : symbols)
    if (!IsBlank(c)) packed += c;
  if (packed.size() == symbols.size() || !DecodeSymbols(packed, dst, written, padding)) return false;
  size = written;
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
