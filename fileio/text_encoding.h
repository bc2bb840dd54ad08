// The encodings of transfer and catalog files: byte-order marks, encoding a text for a file,
// decoding one character from a buffer, and the DOS/ANSI conversions of 8-bit texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/file_encoding.h"

namespace lorvik {


// The byte-order mark of an encoding (none for ANSI).
std::string FileBOM(TFileEncoding encoding);

// Looks at the first four bytes (missing ones count as 0): UTF-8 (3), UTF-16 BE (2), UTF-16 LE (2)
// with result 0; FF FE 00 00 and 00 00 FE FF (UTF-32) give 633 and 634 with ANSI and length 4;
// anything else ANSI, length 0, result 0.
int DetectFileBOM(const uint8_t* buffer, size_t length, int& BOMLength, TFileEncoding& encoding);

// `utf8` as the bytes of a file in `encoding`. UTF-8 writes a surrogate pair as one four-byte
// sequence. ANSI uses the system's ANSI code page; `out_of_ansi` is set when a character had no
// place there (it becomes "?").
std::string EncodeText(const std::string& utf8, TFileEncoding encoding, bool& out_of_ansi);

// Decodes one character at `p` with `avail` bytes left. `length` is the bytes it takes; when that
// exceeds `avail` nothing was read. The code unit is high * 256 + low. A four-byte UTF-8 sequence
// gives its high surrogate there and its low surrogate in `trail` (0 otherwise); the two
// three-byte halves older writers produced decode as two characters. A UTF-8 byte that starts no
// sequence takes one byte and gives U+FFFD.
void DecodeBufferChar(const uint8_t* p, size_t avail, TFileEncoding encoding, uint8_t& low,
                      int& length, uint8_t& high, char16_t& trail);

// The whole text converted from the DOS code page to the ANSI code page, and back. Bytes without a
// place in the target become "?".
std::string OemToAnsiStr(const std::string& text);
std::string AnsiToOemStr(const std::string& text);

}  // namespace lorvik
