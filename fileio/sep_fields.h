// Separated fields in file buffers: putting one field with its separator into a write buffer,
// and reading one field back (from 8-bit text or from any file encoding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fileio/text_encoding.h"

namespace lorvik {

// Copies the encoded field and its separator (none for 0, CR LF for 13 or 10, else the character;
// two bytes per character in UTF-16) to `write_ptr`, which must point into the buffer at
// `buffer_start`, and advances it. Returns the bytes written, or -1 (nothing written) when they
// would not leave at least one byte of the `buffer_size` free.
int PutSepFieldEnc(const std::string& encoded, uint8_t*& write_ptr, const uint8_t* buffer_start,
                   TFileEncoding encoding, uint8_t separator, int buffer_size);

// Reads the field at `pos` of an 8-bit buffer whose end is the smaller of `data_length` and
// `limit`. The field ends at `separator` (when not empty), at a blank when the separator is ";"
// (the separator then becomes the blank), or at a control character 10..31 (the separator then
// becomes it; after CR the following bytes below 32 are skipped). Leading blanks are skipped.
// Without a terminator before the end, `pos` stays, the field is emptied unless `keep_partial`,
// and the separator becomes 0 so that the caller refills and reads again. Returns 0.
int GetSepField(size_t& pos, const uint8_t* data, size_t data_length, size_t limit,
                std::string& field, uint8_t& separator, bool keep_partial);

// The same on characters of `encoding`; the field holds UTF-16 code units. A field that reaches
// the end of the data after a whole character ends there with the separator unchanged; a call at
// or past the end gives an empty field and separator 0; only a character cut by the end makes the
// call return to its start as above.
int GetSepFieldEnc(size_t& pos, const uint8_t* data, size_t data_length, size_t limit,
                   std::u16string& field, uint8_t& separator, bool keep_partial,
                   TFileEncoding encoding);

}  // namespace lorvik
