// Packed definitions: unpacking, and parsing the XML (packed input rarely unpacks, so the raw
// bytes are parsed as XML as well).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dbdef/packed_definition.h"
#include "platform/xml/xml_document.h"

namespace {

void Parse(std::string_view xml) {
  pugi::xml_document doc;
  lorvik::XmlParseError error;
  if (lorvik::ParseXml(doc, xml, &error)) {
    (void)lorvik::SaveXml(doc, true);
  } else if (error.offset > xml.size() || error.line == 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string xml, why;
  if (lorvik::UnpackDefinition(text, xml, &why)) {
    Parse(xml);
    std::string again;
    if (!lorvik::UnpackDefinition(lorvik::PackDefinition(xml), again) || again != xml) std::abort();
  }
  Parse(text);
  return 0;
}
