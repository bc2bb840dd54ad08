// Small text helpers of the text module: character references for markup output and wide texts.
#pragma once

#include <string>

namespace lorvik {

// The UTF-8 text with every character from 124 to 254 and from 256 on written as a hexadecimal
// character reference (&#x7C;, &#x20AC;); other characters unchanged. Invalid UTF-8 bytes are
// taken as U+FFFD.
std::string EncodeXmlCharRefs(const std::string& text);

// The zero-terminated UTF-16 text as UTF-8; empty for nullptr or an empty text. The code page
// has no effect (kept for callers that pass one).
std::string CopyWideText(int code_page, const char16_t* text);

}  // namespace lorvik
