// Writing and reading separated fields in file buffers.
#include "fileio/sep_fields.h"

#include <algorithm>
#include <cstring>

namespace lorvik {

// The field arrives already encoded, so only the separator is widened here: for 13 in UTF-16LE the
// bytes are 0D 00 0A 00. The size is checked before any copying, so on -1 neither the buffer nor
// write_ptr has changed.
int PutSepFieldEnc(const std::string& encoded, uint8_t*& write_ptr, const uint8_t* buffer_start,
                   TFileEncoding encoding, uint8_t separator, int buffer_size) {
  std::string sep;
  if (separator == 13 || separator == 10)
    sep = "\r\n";
  else if (separator != 0)
    sep = std::string(1, static_cast<char>(separator));
  std::string sep_bytes;
  for (char c : sep) {
    if (encoding == TFileEncoding::UTF16LE) {
      sep_bytes += c;
      sep_bytes += '\0';
    } else if (encoding == TFileEncoding::UTF16BE) {
      sep_bytes += '\0';
      sep_bytes += c;
    } else {
      sep_bytes += c;
    }
  }
  const ptrdiff_t used = write_ptr - buffer_start;
  const ptrdiff_t total = static_cast<ptrdiff_t>(encoded.size() + sep_bytes.size());
  // With a buffer_size of 10 and 4 bytes used, a total of 5 fits but 6 is refused, because one
  // byte must stay free.
  if (used + total >= buffer_size) return -1;
  std::memcpy(write_ptr, encoded.data(), encoded.size());
  std::memcpy(write_ptr + encoded.size(), sep_bytes.data(), sep_bytes.size());
  write_ptr += total;
  return static_cast<int>(total);
}

// The separator is both input and output: the caller passes the expected one and learns which one
// ended the field. Reading "12 34" CR LF with a blank as separator gives "12" and then "34" with
// separator 13, leaving pos after the LF.
int GetSepField(size_t& pos, const uint8_t* data, size_t data_length, size_t limit,
                std::string& field, uint8_t& separator, bool keep_partial) {
  const size_t end = std::min(data_length, limit);
  const size_t start = pos;
  field.clear();
  while (pos < end) {
    const uint8_t c = data[pos];
    if (c < 10 || c >= 32) {
      ++pos;
      if (c == separator && !field.empty()) return 0;
      if (c == ' ' && separator == ';') {
        separator = ' ';
        return 0;
      }
      if (!(c == ' ' && field.empty())) field += static_cast<char>(c);
      continue;
    }
    separator = c;
    ++pos;
    // Skips the LF of a CR LF pair, and also any blank lines that follow. A lone LF skips nothing
    // further.
    if (c == 13)
      while (pos < end && data[pos] < 32) ++pos;
    return 0;
  }
  pos = start;
  if (!keep_partial) field.clear();
  separator = 0;
  return 0;
}

int GetSepFieldEnc(size_t& pos, const uint8_t* data, size_t data_length, size_t limit,
                   std::u16string& field, uint8_t& separator, bool keep_partial,
                   TFileEncoding encoding) {
  const size_t end = std::min(data_length, limit);
  const size_t start = pos;
  field.clear();
  if (pos >= end) {
    separator = 0;
    return 0;
  }
  uint8_t low = 0, high = 0;
  int length = 0;
  char16_t trail = 0;
  while (pos < end) {
    DecodeBufferChar(data + pos, end - pos, encoding, low, length, high, trail);
    // For a cut character DecodeBufferChar sets the length but leaves low and high untouched, so
    // this test must come before they are used.
    if (pos + static_cast<size_t>(length) > end) break;
    pos += static_cast<size_t>(length);
    if (high == 0 && low >= 10 && low <= 31) {
      // Saved before the loop below, which reuses low for the characters after the CR.
      separator = low;
      if (low == 13) {
        while (pos < end) {
          DecodeBufferChar(data + pos, end - pos, encoding, low, length, high, trail);
          // The first character that is not a control character, or is cut by the end, is left
          // unread for the next call.
          if (pos + static_cast<size_t>(length) > end || high != 0 || low >= 32) break;
          pos += static_cast<size_t>(length);
        }
      }
      return 0;
    }
    if (high == 0 && low == separator && !field.empty()) return 0;
    if (high == 0 && low == ' ' && separator == ';') {
      separator = ' ';
      return 0;
    }
    if (!(high == 0 && low == ' ' && field.empty())) {
      field += static_cast<char16_t>(high * 256 + low);
      if (trail != 0) field += trail;
    }
    if (pos >= end) return 0;
  }
  // Reached only when a character is cut by the end, since running out of data after a whole
  // character has already returned above.
  pos = start;
  if (!keep_partial) field.clear();
  separator = 0;
  return 0;
}

}  // namespace lorvik
