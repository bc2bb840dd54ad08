// SHA-512 digest (FIPS 180-4) of a byte string.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lorvik {

std::array<uint8_t, 64> Sha512(std::string_view bytes);

}  // namespace lorvik
