// Constant barcode tables: the extended (full-ASCII) Code 39 texts of the characters 0..127.
#pragma once

#include <array>

namespace lorvik {

// Code 39 full-ASCII: the Code 39 characters that stand for ASCII character i ("%U" for 0 ...
// "%T" for 127).
extern const std::array<const char*, 128> kCode39Extended;

}  // namespace lorvik
