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

#include "core/base64.h"
#include "platform/os/file_writes.h"

namespace lorvik {
namespace {

constexpr std::size_t kLineLength = 76;

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

}  // namespace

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
  std::string line = Base64Encode(deflated);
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
  if (!Base64Decode(packed, deflated, Base64Padding::kRequired)) {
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
