// Small text helpers shared by the whole system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvik {

// Cuts the text at its first character of code 0.
void TruncateAtNul(std::string& text);

// `text` filled with `fill` up to `length` characters, after it (`at_right`) or before it;
// a text as long or longer comes back as it is.
void PadString(std::string_view text, char fill, bool at_right, int length, std::string& result);

// True when either text is empty; otherwise compares the texts upper-cased character by
// character, skipping in both the characters of code 1 to 32, 127 and 255.
bool SameTextIgnoreBlanks(std::string_view a, std::string_view b);

// Appends the UTF-8 bytes of one code point (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, uint32_t cp);

// Splits at the first `delimiter`: `before` gets the part before it and `text` keeps what
// follows it. Without the delimiter `before` gets the whole text and `text` becomes empty.
void CutAtDelimiter(std::string& text, char delimiter, std::string& before);

// The text without every character of code 32 or less.
std::string RemoveBlanks(std::string_view text);

// A date or time format without the parts of one letter (case ignored), and without the
// separator left over where that part stood.
void RemoveFormatPart(std::string_view format, char letter, std::string& result);

// The name, or, when `bracket` is set and the name is not empty, the name in "[" and "]" with
// every "]" in it doubled ("A]B" gives "[A]]B]", "[A]" gives "[[A]]]"): the name is bare.
void BracketIdentifier(std::string_view name, bool bracket, std::string& result);

// Number of characters (code points) of UTF-8 text.
size_t Utf8Length(std::string_view text);

// The first `count` characters (code points) of UTF-8 text; all of it when it is shorter.
std::string_view Utf8Left(std::string_view text, size_t count);
// The longest start of UTF-8 text of at most `max_bytes` bytes that ends between characters,
// for fields whose limit is in bytes.
std::string_view Utf8LeftBytes(std::string_view text, size_t max_bytes);

}  // namespace lorvik
