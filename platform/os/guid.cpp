// Random GUIDs from the kernel's random generator, written in the Windows text layout.
#include "platform/os/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace lorvik::os {

namespace {

// Text order of the bytes: Data1..Data3 are stored little-endian.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Guid NewGuid() {
  Guid g{};
  // The generator OpenSSL seeds itself from, without the start of OpenSSL's own (its settings
  // file and generator), which every program start paid for the session's GUID.
  ssize_t n;
  do {
    n = ::getrandom(g.data(), g.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(g.size())) throw std::runtime_error("random generator failed");
  g[7] = static_cast<uint8_t>((g[7] & 0x0F) | 0x40);  // version 4 (high nibble of Data3)
  g[8] = static_cast<uint8_t>((g[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

std::string GuidToString(const Guid& guid) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    uint8_t b = guid[static_cast<size_t>(kTextOrder[i])];
    s += kHex[b >> 4];
    s += kHex[b & 0x0F];
  }
  s += '}';
  return s;
}

bool TryStringToGuid(std::string_view text, Guid& guid) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  Guid g{};
  size_t pos = 1;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      if (text[pos++] != '-') return false;
    }
    int hi = HexValue(text[pos]), lo = HexValue(text[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    g[static_cast<size_t>(kTextOrder[i])] = static_cast<uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  guid = g;
  return true;
}

std::string NewGuidString() { return GuidToString(NewGuid()); }

}  // namespace lorvik::os
