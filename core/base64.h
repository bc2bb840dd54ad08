// Base64 text of byte strings (standard alphabet, "=" padding).
#pragma once

#include <string>
#include <string_view>

namespace lorvik {

// The Base64 text of `bytes`, padded with "=", without line breaks.
std::string Base64Encode(std::string_view bytes);

// Decodes Base64 text; line breaks and blanks are skipped, missing "=" padding is tolerated.
// Returns false (and leaves `bytes` untouched) for any other character or a broken length.
bool Base64Decode(std::string_view text, std::string& bytes);

}  // namespace lorvik
