// Base64 by Nettle's coder; the checks of length and padding it leaves to its callers are read
// from its state.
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
  // One pass of Nettle's decoder judges the characters (blanks skipped, a symbol after "=" and
  // bits left over refused); what it leaves to its caller, the length and the count of "=",
  // its state tells afterwards: the bits still held (6 per symbol, 8 per byte, 2 less per "=")
  // and the "=" met.
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  auto* dst = reinterpret_cast<uint8_t*>(out);
  std::size_t done = 0;
  if (!base64_decode_update(&ctx, &done, dst, text.size(), text.data())) return false;
  if (ctx.padding > 2) return false;
  if (ctx.bits != 0) {
    // Symbols short of a group: 2 bits held after three symbols, 4 after two, 6 after one (no
    // group at all). Where padding is optional and none was given, it is supplied.
    if (padding == Base64Padding::kRequired || ctx.padding != 0 || ctx.bits == 6) return false;
    for (int missing = ctx.bits / 2; missing > 0; --missing)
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
