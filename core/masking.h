// The %XX masking of special characters in stored setting texts.
#pragma once

#include <string>
#include <string_view>

namespace lorvik {

// Masks % " ' ( ) , . / : ; < = > @ [ \ ] { | } and the pair CR LF as %XX codes ("%" first,
// so that every text round-trips). A lone CR or LF stays.
std::string MaskSpecialChars(std::string_view text);

// The same without "=" (it stays), and also chr(4) and chr(5) as %04 and %05.
std::string MaskSpecialCharsNoEq(std::string_view text);

// Reverses both masks ("%25" last).
std::string UnmaskSpecialChars(std::string_view text);

}  // namespace lorvik
