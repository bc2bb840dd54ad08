// Tagged items "{n,text}" of the stored setting texts (alarm settings, hot keys, button
// layouts), and the rounded decimal numbers those texts carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvik {

// Appends "{n,Text}" to S.
void AddBraceItem(int32_t n, std::string& S, const std::string& Text);
// Takes the first item off S and returns its number (-1 when there is none or it is no
// number); its text goes to Text. Throws std::out_of_range when the item's first comma lies
// beyond its 255th character.
int32_t ExtractBraceItem(std::string& S, std::string& Text, char OpenChar, char CloseChar);
// ExtractBraceItem on a view, without copying: `S` is left as ExtractBraceItem leaves it, `Text`
// views the item's text inside the viewed characters (empty when there is none).
int32_t CutBraceItem(std::string_view& S, std::string_view& Text, char OpenChar, char CloseChar);

// The position of the CloseChar that closes the OpenChar at `open`, counting nested pairs;
// npos when none closes it.
size_t FindClosing(std::string_view s, size_t open, char OpenChar, char CloseChar);

// Reads a decimal number (leading blanks, a sign, fractions and an exponent allowed) and
// rounds it half to even into `rounded`. False when the text is no finite number.
bool TryReadRoundedNumber(std::string_view text, double& rounded);

// The first `c` at or after `from`, or npos. For the short distances between the separators of
// setting texts, where a library search costs more than the scan.
inline size_t ScanFor(std::string_view s, char c, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] == c) return i;
  return std::string_view::npos;
}

enum class TNumberCut { NotANumber, Number, OutOfRange, TooLong };
// The general case of CutRoundedNumber.
TNumberCut CutRoundedNumberSlow(std::string_view& text, int64_t lo, int64_t hi, int64_t& value,
                                size_t maxLength);
// Cuts the part before the first "," (all of the text when there is none) off `text` and reads
// it as a rounded decimal number. `value` is set only for Number; OutOfRange when the rounded
// number lies outside [lo, hi], TooLong for a part over `maxLength` characters.
// Always inline: the setting texts cut millions of short numbers, and a call costs as much as
// the digits.
[[gnu::always_inline]] inline TNumberCut CutRoundedNumber(std::string_view& text, int64_t lo, int64_t hi,
                                                          int64_t& value,
                                                          size_t maxLength = std::string_view::npos) {
  // The usual part: an optional "-" and up to 15 digits, then "," or the end.
  const char* p = text.data();
  const size_t n = text.size();
  const size_t first = n != 0 && p[0] == '-' ? 1 : 0;
  const size_t limit = n - first > 15 ? first + 15 : n;
  size_t i = first;
  int64_t whole = 0;
  for (unsigned d; i != limit && (d = static_cast<unsigned char>(p[i]) - unsigned{'0'}) < 10; ++i) whole = whole * 10 + d;
  if (i == first || (i != n && p[i] != ',') || i > maxLength) return CutRoundedNumberSlow(text, lo, hi, value, maxLength);
  text.remove_prefix(i + (i != n ? 1 : 0));
  if (first != 0) whole = -whole;
  if (whole < lo || whole > hi) return TNumberCut::OutOfRange;
  value = whole;
  return TNumberCut::Number;
}

}  // namespace lorvik
