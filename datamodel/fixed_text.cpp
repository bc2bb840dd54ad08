// Fixed UTF-16 text fields of the input configuration records.
#include "datamodel/eingabekonfig_rec.h"
#include "graphics/font_info.h"

namespace lorvik {

void SetFixedText(TFixedText& field, const std::string& text) { StrToCharArray(text, field, 254); }

std::string GetFixedText(const TFixedText& field) {
  std::string text;
  CharArrayToStr(field, 254, text);
  return text;
}

const TDynSamplingArray DynSamplingDefaults = {{{5, 2, 2, 1}, {5, 1, 2, 1}, {0, 0, 2, 1}, {1, 1, 2, 1}}};

}  // namespace lorvik
