// Character references and wide-text copies.
#include "text/text_helpers.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <cstdio>

#include "text/db_language.h"

namespace lorvik {

std::string EncodeXmlCharRefs(const std::string& text) {
  std::string out;
  if (text.empty()) return out;
  const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(text);
  out.reserve(text.size());
  for (int32_t i = 0; i < wide.length();) {
    const UChar32 c = wide.char32At(i);
    i += U16_LENGTH(c);
    char buf[16];
    if (c >= 124 && c <= 254) {
      std::snprintf(buf, sizeof buf, "&#x%02X;", static_cast<unsigned>(c));
      out += buf;
    } else if (c >= 256) {
      // Characters beyond the 16-bit range get one reference to their code point: a pair of
      // references to the two surrogate halves would not be well-formed markup.
      std::snprintf(buf, sizeof buf, "&#x%04X;", static_cast<unsigned>(c));
      out += buf;
    } else {
      icu::UnicodeString(c).toUTF8String(out);
    }
  }
  return out;
}

std::string CopyWideText(int /*code_page*/, const char16_t* text) {
  std::string out;
  if (text == nullptr || *text == 0) return out;
  icu::UnicodeString(text).toUTF8String(out);
  return out;
}

std::unique_ptr<DB_Language_t> CopyLanguageRec(const DB_Language_t* source) {
  if (source == nullptr) return nullptr;
  return std::make_unique<DB_Language_t>(*source);
}

}  // namespace lorvik
