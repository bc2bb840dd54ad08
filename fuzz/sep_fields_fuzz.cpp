// The separated-field tokenizers of transfer files on any bytes: the byte-order mark, then every
// field to the end in each encoding, and every character decoded one by one. Reading always ends
// inside the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fileio/sep_fields.h"
#include "fileio/text_encoding.h"

namespace {

using lorvik::TFileEncoding;

constexpr TFileEncoding kEncodings[] = {TFileEncoding::Ansi, TFileEncoding::UTF8, TFileEncoding::UTF16LE,
                                        TFileEncoding::UTF16BE};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  if (size == 0) return 0;
  // The first byte chooses the separator and the limit; the rest is the buffer.
  const uint8_t first = data[0];
  const uint8_t* buf = data + 1;
  const size_t len = size - 1;
  const size_t limit = first & 1 ? len : len / 2;
  const uint8_t separators[] = {0, ';', ',', '\t', first};

  int bom_length = 0;
  TFileEncoding detected = TFileEncoding::Ansi;
  (void)DetectFileBOM(buf, len, bom_length, detected);
  if (bom_length < 0 || bom_length > 4) std::abort();

  for (uint8_t sep0 : separators) {
    for (bool keep : {false, true}) {
      size_t pos = 0;
      std::string field;
      for (size_t guard = 0; guard <= len + 1; ++guard) {
        uint8_t sep = sep0;
        const size_t before = pos;
        GetSepField(pos, buf, len, limit, field, sep, keep);
        if (pos > len) std::abort();
        if (sep == 0 || pos == before) break;
      }
      for (TFileEncoding enc : kEncodings) {
        size_t at = static_cast<size_t>(bom_length) <= len ? static_cast<size_t>(bom_length) : 0;
        std::u16string wide;
        for (size_t guard = 0; guard <= len + 1; ++guard) {
          uint8_t sep = sep0;
          const size_t before = at;
          GetSepFieldEnc(at, buf, len, limit, wide, sep, keep, enc);
          if (at > len) std::abort();
          if (sep == 0 || at == before) break;
        }
      }
    }
  }

  for (TFileEncoding enc : kEncodings) {
    size_t pos = 0;
    while (pos < len) {
      uint8_t low = 0, high = 0;
      int length = 0;
      char16_t trail = 0;
      DecodeBufferChar(buf + pos, len - pos, enc, low, length, high, trail);
      if (length <= 0 || static_cast<size_t>(length) > len - pos) break;
      pos += static_cast<size_t>(length);
    }
  }
  return 0;
}
