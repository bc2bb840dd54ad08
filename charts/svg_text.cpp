/*
 * Prepares one text for the SVG export in a single pass over its bytes, then hands the result to
 * EncodeXmlCharRefs.
 */
#include "charts/svg_text.h"

#include "text/text_helpers.h"

namespace lorvik {

std::string SvgTextRefs(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 on would be negative and fail the 0x20 test.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '&') {
      clean += "&#x26;";
    } else if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
      clean += ch;
    }
  }
  return EncodeXmlCharRefs(clean);
}

}  // namespace lorvik
