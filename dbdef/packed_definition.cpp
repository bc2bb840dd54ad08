// Packing and unpacking of definition texts (zlib stream under Base64 lines).
#include "dbdef/packed_definition.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <cstdint>

#include "platform/os/file_writes.h"

namespace lorvik {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

[[nodiscard]] constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool DecodeBase64(std::string_view text, char* out, std::size_t& size) {
  char* const first = out;
  size = 0;
  uint32_t acc = 0;
  int bits = 0;
  int padding = 0;
  std::size_t symbols = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // Whole groups of four plain symbols, the bulk of any text, three bytes at a time.
    if (bits == 0 && padding == 0 && end - p >= 4) {
      int8_t a = kDecode[static_cast<uint8_t>(p[0])], b = kDecode[static_cast<uint8_t>(p[1])],
             c = kDecode[static_cast<uint8_t>(p[2])], d = kDecode[static_cast<uint8_t>(p[3])];
      if ((a | b | c | d) >= 0) {
        uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
        out[0] = static_cast<char>(v >> 16);
        out[1] = static_cast<char>((v >> 8) & 0xFF);
        out[2] = static_cast<char>(v & 0xFF);
        out += 3;
        p += 4;
        symbols += 4;
        continue;
      }
    }
    char c = *p++;
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      ++symbols;
      continue;
    }
    int8_t d = kDecode[static_cast<uint8_t>(c)];
    if (d < 0 || padding > 0) {  // foreign character, or data after padding
      size = static_cast<std::size_t>(-1);
      return false;
    }
    ++symbols;
    acc = (acc << 6) | uint32_t(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *out++ = static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  size = static_cast<std::size_t>(out - first);
  return symbols % 4 == 0 && padding <= 2;
}

bool DecodeBase64(std::string_view text, std::string& bytes) {
  bytes.resize(Base64DecodedBound(text.size()));
  std::size_t size = 0;
  const bool ok = DecodeBase64(text, bytes.data(), size);
  if (size == static_cast<std::size_t>(-1)) {
    bytes.clear();  // a foreign character leaves nothing; bad padding leaves what was decoded
    return false;
  }
  bytes.resize(size);
  return ok;
}

std::string PackDefinition(std::string_view xml) {
  uLongf size = compressBound(static_cast<uLong>(xml.size()));
  std::string deflated(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                           reinterpret_cast<const Bytef*>(xml.data()), static_cast<uLong>(xml.size()),
                           Z_DEFAULT_COMPRESSION);
  // A buffer of compressBound's size leaves zlib only running out of memory; a cut stream
  // must never reach a file.
  if (rc == Z_MEM_ERROR) throw std::bad_alloc();
  if (rc != Z_OK) throw std::runtime_error("definition could not be deflated (zlib " + std::to_string(rc) + ")");
  deflated.resize(size);
  std::string line = EncodeBase64(deflated);
  std::string out;
  out.reserve(line.size() + line.size() / kLineLength * 2);
  for (std::size_t pos = 0; pos < line.size(); pos += kLineLength) {
    if (pos > 0) out += "\r\n";
    out.append(line, pos, kLineLength);
  }
  return out;
}

UnpackedText::~UnpackedText() { std::free(data_); }

UnpackedText::UnpackedText(UnpackedText&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

UnpackedText& UnpackedText::operator=(UnpackedText&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool UnpackDefinition(std::string_view packed, UnpackedText& text, std::string* error) {
  text = UnpackedText();
  std::string deflated;
  if (!DecodeBase64(packed, deflated)) {
    SetError(error, "definition is not valid Base64 text");
    return false;
  }
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    SetError(error, "zlib could not start");
    return false;
  }
  zs.next_in = reinterpret_cast<Bytef*>(deflated.data());
  zs.avail_in = static_cast<uInt>(deflated.size());
  // Inflated straight into memory that grows by realloc: large blocks move by remapping, not by
  // copying, and untouched capacity costs nothing.
  std::size_t capacity = deflated.size() * 4 + (1 << 16), used = 0;
  char* buf = static_cast<char*>(std::malloc(capacity + 1));
  int rc = buf ? Z_OK : Z_MEM_ERROR;
  while (rc == Z_OK) {
    if (used == capacity) {
      char* grown = static_cast<char*>(std::realloc(buf, capacity * 2 + 1));
      if (!grown) {
        rc = Z_MEM_ERROR;
        break;
      }
      buf = grown;
      capacity *= 2;
    }
    std::size_t room = std::min<std::size_t>(capacity - used, 1u << 30);
    zs.next_out = reinterpret_cast<Bytef*>(buf + used);
    zs.avail_out = static_cast<uInt>(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    used += room - zs.avail_out;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended before the stream did
    if (rc == Z_BUF_ERROR) rc = Z_OK;                   // output full: grow and go on
  }
  bool whole = rc == Z_STREAM_END && zs.avail_in == 0;
  inflateEnd(&zs);
  if (!whole) {
    std::free(buf);
    SetError(error, rc == Z_MEM_ERROR      ? "out of memory while unpacking"
                    : rc == Z_STREAM_END ? "data after the end of the zlib stream"
                                         : "broken or truncated zlib stream");
    return false;
  }
  buf[used] = '\0';
  text.data_ = buf;
  text.size_ = used;
  return true;
}

bool ReadDefinitionFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

bool WriteDefinitionFile(const std::string& path, std::string_view text) {
  return os::WriteWholeFile(path, text);
}

bool UnpackDefinition(std::string_view packed, std::string& xml, std::string* error) {
  xml.clear();
  UnpackedText text;
  if (!UnpackDefinition(packed, text, error)) return false;
  xml.assign(text.data(), text.size());
  return true;
}

}  // namespace lorvik
