// SHA-512 by Nettle: small to load at start, unlike a whole crypto library for a few passwords.
#include "core/sha512.h"

#include <nettle/sha2.h>

namespace lorvik {

std::array<uint8_t, 64> Sha512(std::string_view bytes) {
  static_assert(SHA512_DIGEST_SIZE == 64);
  sha512_ctx ctx;
  sha512_init(&ctx);
  sha512_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  std::array<uint8_t, 64> digest{};
  sha512_digest(&ctx, digest.size(), digest.data());
  return digest;
}

}  // namespace lorvik
