// Base64 text of byte strings (standard alphabet, "=" padding), written and read by Nettle.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lorvik {

// Whether a decoder takes text whose "=" padding is left out entirely ("QUI" for "AB").
enum class Base64Padding { kOptional, kRequired };

// The Base64 text of `bytes`, padded with "=", without line breaks.
std::string Base64Encode(std::string_view bytes);

// Decodes Base64 text; line breaks and blanks are skipped. Returns false (and leaves `bytes`
// untouched) for any other character outside the alphabet, a "=" anywhere but at the end, more
// than two of them, bits left over in the last symbol or a broken length.
[[nodiscard]] bool Base64Decode(std::string_view text, std::string& bytes,
                                Base64Padding padding = Base64Padding::kOptional);

// Room the decoder below needs for a text of text_size characters.
[[nodiscard]] constexpr std::size_t Base64DecodedBound(std::size_t text_size) { return text_size / 4 * 3 + 3; }
// As above, into out (room for Base64DecodedBound bytes); size is what was written (0 when false).
[[nodiscard]] bool Base64Decode(std::string_view text, char* out, std::size_t& size,
                                Base64Padding padding = Base64Padding::kOptional);

}  // namespace lorvik
