// Unicode case mapping for case-blind keys.
#include "numerics/text_case.h"

#include <unicode/unistr.h>

namespace lorvik {

std::string UpperUnicode(const std::string& text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  u.toUpper();
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool EqualsNoCaseUnicode(const std::string& a, const std::string& b) { return UpperUnicode(a) == UpperUnicode(b); }

}  // namespace lorvik
