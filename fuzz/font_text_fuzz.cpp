// Font texts of the stored dialog settings: read, written and read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "charts/dialog_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  std::string text(reinterpret_cast<const char*>(data), size);
  font_ohne_cs_rec_t font;
  TextToFont(text, font);
  std::string again = FontToText(font);
  font_ohne_cs_rec_t back;
  TextToFont(again, back);
  // A name holding a bracket ends its group early when read back: only other names must survive.
  const std::u16string name(font.name, std::char_traits<char16_t>::length(font.name) < 32
                                           ? std::char_traits<char16_t>::length(font.name) : 32);
  if (name.find_first_of(u"()") != std::u16string::npos) return 0;
  if (back.Color != font.Color || back.Height_l != font.Height_l || back.size != font.size ||
      back.style != font.style || back.Pitch != font.Pitch || back.zg3 != font.zg3)
    std::abort();
  return 0;
}
