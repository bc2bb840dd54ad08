// Streamed reading of definitions against the whole parse: whenever the streamed reader takes a
// text (and its rest parses), the whole parse must succeed too, give the same document apart
// from the table rows, and the same rows, value for value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/base64.h"
#include "dbdef/db_xml_stream.h"
#include "dbdef/packed_definition.h"
#include "platform/xml/xml_document.h"

namespace {

constexpr std::size_t kColumns = 256;

std::vector<pugi::xml_node> TableRowSections(const pugi::xml_document& doc) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node t : doc.document_element().child("TABLES").children())
    for (pugi::xml_node r : t.children("ROWS")) out.push_back(r);
  return out;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lorvik::StreamedDefinition def;
  if (!lorvik::ReadDefinitionStreamed(lorvik::PackDefinition(text), def)) return 0;
  pugi::xml_document rest;
  if (!lorvik::ParseXmlInPlace(rest, def.skeleton.data(), def.skeleton.size())) return 0;
  const auto rest_sections = TableRowSections(rest);
  if (rest_sections.size() != def.sections.size()) return 0;
  // From here on the load goes the streamed way.
  pugi::xml_document whole;
  Check(lorvik::ParseXml(whole, text));
  auto sections = TableRowSections(whole);
  Check(sections.size() == def.sections.size());
  std::vector<lorvik::RowCell> cells(kColumns);
  std::vector<std::string> bytes(kColumns);
  for (std::size_t s = 0; s < sections.size(); ++s) {
    lorvik::StreamedRows::Cursor cursor(def.sections[s]);
    int count = 0;
    for (pugi::xml_node row : sections[s].children()) {
      Check(std::string_view(row.name()) == "ROW" && row.type() == pugi::node_element && !row.first_child());
      ++count;
      Check(cursor.Next(cells));
      std::vector<const char*> texts(kColumns, nullptr);
      for (pugi::xml_attribute a : row.attributes()) {
        std::size_t i = 0;
        if (lorvik::RowColumnIndex(a.name(), i) && i < kColumns && !texts[i]) texts[i] = a.value();
      }
      for (std::size_t i = 0; i < kColumns; ++i) {
        const bool null = !texts[i] || !*texts[i];
        Check(cells[i].null == null);
        if (null) continue;
        const bool valid = lorvik::Base64Decode(texts[i], bytes[i], lorvik::Base64Padding::kRequired);
        Check(cells[i].invalid == !valid);
        if (valid) Check(cells[i].bytes == bytes[i]);
      }
    }
    Check(count == def.sections[s].count());
    Check(!cursor.Next(cells));
    while (sections[s].first_child()) sections[s].remove_child(sections[s].first_child());
  }
  Check(lorvik::SaveXml(whole, false) == lorvik::SaveXml(rest, false));
  return 0;
}
