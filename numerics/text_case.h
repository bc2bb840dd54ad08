// Case-blind comparison of UTF-8 texts by their Unicode upper case (so "µm" matches "ΜM"), for
// the keys and patterns the users type; ASCII-only names use os::EqualsNoCase instead.
#pragma once

#include <string>

namespace lorvik {

// The text in Unicode upper case.
std::string UpperUnicode(const std::string& text);
// True when both texts have the same Unicode upper case.
bool EqualsNoCaseUnicode(const std::string& a, const std::string& b);

}  // namespace lorvik
