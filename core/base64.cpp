// Base64 by Nettle's coder; the checks of length and padding it leaves to its callers are here.
#include "core/base64.h"

#include <nettle/base64.h>

#include <cstdint>
#include <utility>

namespace lorvik {

std::string Base64Encode(std::string_view bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

bool Base64Decode(std::string_view text, char* out, std::size_t& size, Base64Padding padding) {
  size = 0;
  // Nettle skips blanks and refuses a symbol after "=" and left-over bits, but takes a third
  // "=" and leaves the length to base64_decode_final: both are counted here.
  std::size_t symbols = 0, pads = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') continue;
    ++symbols;
    if (c == '=') ++pads;
  }
  std::size_t missing = 0;
  if (symbols % 4 != 0) {
    if (padding == Base64Padding::kRequired || pads != 0 || symbols % 4 == 1) return false;
    missing = 4 - symbols % 4;
  }
  if (pads > 2) return false;
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  auto* dst = reinterpret_cast<uint8_t*>(out);
  std::size_t done = 0;
  if (!base64_decode_update(&ctx, &done, dst, text.size(), text.data())) return false;
  for (; missing > 0; --missing) {
    if (base64_decode_single(&ctx, dst + done, '=') != 0) return false;
  }
  if (!base64_decode_final(&ctx)) return false;
  size = done;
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
