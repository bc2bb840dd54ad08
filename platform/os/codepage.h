// Conversions between UTF-8, UTF-16 and the Windows code pages that files and databases use.
#pragma once

#include <string>
#include <string_view>

namespace lorvik::os {

inline constexpr int kCodePageUtf8 = 65001;

// UTF-8 to UTF-16 and back. Invalid sequences become U+FFFD; nothing throws.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The longest start of UTF-16 text of at most `max_units` code units that ends between
// characters: a surrogate pair is kept whole or left out.
std::u16string_view Utf16LeftUnits(std::u16string_view text, size_t max_units);

// True for the code pages this system converts: the DOS ("OEM") pages 437 and 850, 874, 932,
// 936, 949, 950, 1250 to 1258 and 65001 (UTF-8).
bool IsCodePageSupported(int code_page);

// UTF-8 text to bytes of a code page; characters the code page cannot hold become "?".
// Throws std::invalid_argument for a code page IsCodePageSupported rejects.
std::string Utf8ToCodePage(std::string_view text, int code_page);

// Bytes of a code page to UTF-8; bytes without a mapping become U+FFFD.
// Throws std::invalid_argument for a code page IsCodePageSupported rejects.
std::string CodePageToUtf8(std::string_view bytes, int code_page);

// The code page that stands for the Windows "ANSI" code page of this system (default 1252).
// Safe from several threads; a change affects later conversions only.
int SystemAnsiCodePage();
void SetSystemAnsiCodePage(int code_page);

// The code page that stands for the Windows "OEM" (DOS) code page (default 850). Safe from several
// threads. Throws std::invalid_argument for a code page IsCodePageSupported rejects.
int SystemOemCodePage();
void SetSystemOemCodePage(int code_page);

}  // namespace lorvik::os
