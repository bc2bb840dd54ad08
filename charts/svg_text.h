// Texts of the SVG export. The writer turns "&amp;#" back into "&#" in the finished file, so
// that character references survive the DOM's escaping; a typed "&" is therefore written as the
// reference "&#x26;" first, and a typed "&#..." stays text.
#pragma once

#include <string>
#include <string_view>

namespace lorvik {

// The UTF-8 text with control characters other than TAB, LF and CR dropped, "&" as "&#x26;",
// then character references for every character from 124 on (invalid UTF-8 as U+FFFD).
std::string SvgTextRefs(std::string_view text);

}  // namespace lorvik
