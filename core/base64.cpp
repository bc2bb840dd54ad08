// Base64 text written and read by Nettle's coder, one library for both directions (Nettle also
// gives vandrel its SHA-512, so no crypto library is loaded at start for Base64). What it costs:
// Nettle decodes a character a call, about 4 ns a character where OpenSSL's block decoder takes 1;
// the definition load decodes every row value, about 0.3 s of the 5.5 s of the full TEXT
// definition (625,678 rows), which keeps that load within its goal (1.2 times sqlite3 importing the
// same rows). OpenSSL's libcrypto would instead cost every vandrel start about 2.8 M instructions
// in the loader, a fifth of a CREATE DB of CACHE.
// Nettle's decoder already skips blanks, refuses characters outside the alphabet, a symbol after
// "=", a "=" that leaves bits over and a text that ends inside a group; what is judged here is only
// what it lets pass: a third "=" after a lone symbol, and a last group without its padding where
// padding is optional.
#include "core/base64.h"

#include <nettle/base64.h>

#include <cstdint>
#include <utility>

namespace lorvik {
namespace {

// The bytes of `text` into `out` (room for Base64DecodedBound), or false.
bool DecodeInto(std::string_view text, uint8_t* out, std::size_t& size, Base64Padding padding) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t written = 0;
  if (!base64_decode_update(&ctx, &written, out, text.size(), text.data())) return false;
  // Three "=" complete a lone symbol to a group of no byte at all: a broken length.
  if (ctx.padding > 2) return false;
  // Unpadded end: two or three symbols leave 4 or 2 bits, which must be zero; one leaves 6.
  if (ctx.bits != 0 && padding == Base64Padding::kOptional && ctx.padding == 0 && ctx.bits < 6) {
    if ((ctx.word & ((1u << ctx.bits) - 1)) != 0) return false;
    size = written;
    return true;
  }
  if (!base64_decode_final(&ctx)) return false;
  size = written;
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
  std::size_t got = 0;
  if (!DecodeInto(text, reinterpret_cast<uint8_t*>(out), got, padding)) return false;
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
