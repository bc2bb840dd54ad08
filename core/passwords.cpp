// Password forms. The scrambled and hashed forms are stored in ini files and user records:
// their layout must never change.
#include "core/passwords.h"

#include <cstdlib>

#include <memory>
#include <stdexcept>

#include "core/sha512.h"

namespace lorvik {

namespace {

// The scrambler's key. Changing it makes every stored scrambled password unreadable.
constexpr std::string_view kPasswordScrambleKey = "Lv7#qR2!mZ9@wX4$";

constexpr char kHexUpper[] = "0123456789ABCDEF";
constexpr char kHexLower[] = "0123456789abcdef";

// Byte i is XORed with the key byte and a position term, then written as two hex digits.
uint8_t ScrambleMask(size_t i) {
  return static_cast<uint8_t>(static_cast<uint8_t>(kPasswordScrambleKey[i % kPasswordScrambleKey.size()]) ^
                              static_cast<uint8_t>((i * 29 + 11) & 0xFF));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool HasMarks(std::string_view text, char mark) {
  return text.size() >= 2 && text.front() == mark && text.back() == mark;
}

enum class Form { Plain, Scrambled, Hashed };

Form FormOf(std::string_view text) {
  if (IsHashedPassword(text)) return Form::Hashed;
  if (IsScrambledPassword(text)) return Form::Scrambled;
  return Form::Plain;
}

std::string Scrambled(std::string_view plain) {
  std::string body;
  ScramblePassword(plain, 1, body);
  return kScrambledPasswordMark + body + kScrambledPasswordMark;
}

std::string Hashed(std::string_view plain) {
  std::string h;
  HashPassword(plain, h);
  return h;
}

std::string Unscrambled(std::string_view scrambled) {
  std::string plain;
  UnscramblePassword(scrambled, plain);
  return plain;
}

}  // namespace

bool IsScrambledPassword(std::string_view text) { return HasMarks(text, kScrambledPasswordMark); }

bool IsHashedPassword(std::string_view text) { return HasMarks(text, kHashedPasswordMark); }

bool IsProtectedPassword(std::string_view text, bool also_hashed) {
  return IsScrambledPassword(text) || (also_hashed && IsHashedPassword(text));
}

void ScramblePassword(std::string_view text, int /*option*/, std::string& result) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]) ^ ScrambleMask(i);
    out += kHexUpper[b >> 4];
    out += kHexUpper[b & 0x0F];
  }
  result = std::move(out);
}

void UnscramblePassword(std::string_view text, std::string& result) {
  if (!IsScrambledPassword(text)) {
    result = std::string(text);
    return;
  }
  std::string_view body = text.substr(1, text.size() - 2);
  if (body.size() % 2 != 0) {
    result = std::string(text);
    return;
  }
  std::string out;
  out.reserve(body.size() / 2);
  for (size_t i = 0; i < body.size() / 2; ++i) {
    int hi = HexDigit(body[2 * i]), lo = HexDigit(body[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      result = std::string(text);
      return;
    }
    out += static_cast<char>(static_cast<uint8_t>(hi * 16 + lo) ^ ScrambleMask(i));
  }
  result = std::move(out);
}

void HashPassword(std::string_view text, std::string& result) {
  std::string out(1, kHashedPasswordMark);
  for (const uint8_t b : Sha512(text)) {
    out += kHexLower[b >> 4];
    out += kHexLower[b & 0x0F];
  }
  out += kHashedPasswordMark;
  result = std::move(out);
}

bool SamePassword(std::string_view a, std::string_view b) {
  std::string x(a), y(b);
  Form fx = FormOf(x), fy = FormOf(y);
  if (fx == Form::Plain && fy != Form::Plain) {
    x = fy == Form::Hashed ? Hashed(x) : Scrambled(x);
    fx = fy;
  } else if (fy == Form::Plain && fx != Form::Plain) {
    y = fx == Form::Hashed ? Hashed(y) : Scrambled(y);
    fy = fx;
  }
  if (fx == Form::Hashed && fy == Form::Scrambled) return x == Hashed(Unscrambled(y));
  if (fx == Form::Scrambled && fy == Form::Hashed) return y == Hashed(Unscrambled(x));
  return x == y;
}

std::string StartingUserPassword() {
  const char* setting = std::getenv("LORVIK_DEFAULT_USER_PASSWORD");
  return setting && *setting ? std::string(setting) : std::string(kDefaultStartingUserPassword);
}

}  // namespace lorvik
