// Random GUIDs and their text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lorvik::os {

// The 16 bytes of a GUID in the Windows field layout (Data1..Data3 little-endian).
using Guid = std::array<uint8_t, 16>;

// A new random (version 4) GUID from the OpenSSL random generator. Throws std::runtime_error
// when the generator fails.
Guid NewGuid();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
std::string GuidToString(const Guid& guid);

// Reads the braced text form (either case); false and `guid` untouched when it is not one.
bool TryStringToGuid(std::string_view text, Guid& guid);

// NewGuid as text.
std::string NewGuidString();

}  // namespace lorvik::os
