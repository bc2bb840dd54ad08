// The text encodings of transfer, catalog and export files.
#pragma once

#include <cstdint>

namespace lorvik {

enum class TFileEncoding : uint8_t { Ansi, UTF8, UTF16LE, UTF16BE };

}  // namespace lorvik
