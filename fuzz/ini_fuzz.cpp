// The ini wrapper: parsing, reading every value back, and the trace mask.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/lorvik_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  lorvik::IniDocument doc;
  doc.Parse(text);
  for (const std::string& section : doc.Sections()) {
    for (const auto& [key, value] : doc.SectionValues(section)) {
      std::string got;
      doc.Get(section, key, got);
      (void)lorvik::MaskIniTraceValue(key, value);
    }
  }
  doc.Set("S", "K", text);
  std::string back;
  doc.Get("S", "K", back);
  return 0;
}
