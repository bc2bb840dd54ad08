// Label settings of a long-term split and their XML form.
#include "numerics/lt_split_text_options.h"

#include <sstream>
#include <string_view>

#include "platform/os/text_case.h"
#include "platform/xml/xml_helpers.h"

namespace lorvik {
namespace {

const std::vector<std::string> kDayPatterns = {
    "ddddd",     "d/m/yyyy",   "dd/mm/yyyy", "d/m/yy",     "dd/mm/yy",  "d/m/",     "dd/mm/",
    "d/m",       "dd/mm",      "d/",         "dd/",        "d",         "dd",       "m/d/yyyy",
    "mm/dd/yyyy", "m/d/yy",    "mm/dd/yy",   "m/d/",       "mm/dd/",    "m/d",      "mm/dd",
    "yyyy-m-d",  "yyyy-mm-dd", "yy-m-d",     "yy-mm-dd",   "m-d",       "mm-dd",    "ddd d/m/yy",
    "ddd m/d/yy", "ddd yy-m-d"};

std::vector<std::string> ShiftPatterns() {
  std::vector<std::string> out;
  for (const std::string& d : kDayPatterns)
    for (const char* suffix : {" Sh", " SH", " hh+"}) out.push_back(d + suffix);
  return out;
}

struct KindDefault {
  uint8_t code;
  std::string chosen;
  std::vector<std::string> offered;
};

// In the order the kinds are created.
const std::vector<KindDefault>& KindDefaults() {
  static const std::vector<KindDefault> kinds = {
      {0, "yyyy", {"yyyy", "yy"}},
      {11, "\"Qq\"/yyyy",
       {"\"Qq\"/yyyy", "\"Qq\"/yy", "yyyy-\"Qq\"", "yy-\"Qq\"", "\"q\"/yyyy", "\"q\"/yy", "yyyy-\"q\"",
        "yy-\"q\""}},
      {1, "mm/yyyy",
       {"mm/yyyy", "mm/yy", "m/yyyy", "m/yy", "yyyy-mm", "yy-mm", "yyyy-m", "yy-m", "mm", "m",
        "mmm yyyy", "mmm yy", "mmm", "mmmm yyyy", "mmmm yy", "mmmm"}},
      {12, "CW yyyy-ww yyyy-ww",
       {"CW yyyy-w yyyy-w", "CW yyyy-ww yyyy-ww", "CW yy-w yy-w", "CW yy-ww yy-ww", "CW w+w",
        "CW ww+ww", "yyyy-w yyyy-w", "yyyy-ww yyyy-ww", "yy-w yy-w", "yy-ww yy-ww", "w+w", "ww+ww",
        "CW w/yyyy w/yyyy", "CW ww/yyyy ww/yyyy", "CW w/yy w/yy", "CW ww/yy ww/yy", "w/yyyy w/yyyy",
        "ww/yyyy ww/yyyy", "w/yy w/yy", "ww/yy ww/yy", "CW yyyy-w+w", "CW yyyy-ww+ww", "CW yy-w+w",
        "CW yy-ww+ww", "yyyy-w+w", "yyyy-ww+ww", "yy-w+w", "yy-ww+ww", "CW w+w/yyyy",
        "CW ww+ww/yyyy", "CW w+w/yy", "CW ww+ww/yy", "w+w/yyyy", "ww+ww/yyyy", "w+w/yy", "ww+ww/yy"}},
      {2, "CW yyyy-ww",
       {"CW yyyy-w", "CW yyyy-ww", "CW yy-w", "CW yy-ww", "CW w", "CW ww", "yyyy-w", "yyyy-ww", "yy-w",
        "yy-ww", "w", "ww", "CW w/yyyy", "CW ww/yyyy", "CW w/yy", "CW ww/yy", "w/yyyy", "ww/yyyy",
        "w/yy", "ww/yy"}},
      {3, "ddddd", kDayPatterns},
      {14, "ddddd Sh", ShiftPatterns()},
      {4, "ddddd hh+",
       {"ddddd hh+", "ddddd h+", "ddddd hh:00+", "ddddd h:00+", "ddddd h AM/PM +", "ddddd hA/P+",
        "ddddd h:00 AM/PM +", "ddddd h:00A/P+", "hh+", "h+", "hh:00+", "h:00+", "h AM/PM +", "hA/P+",
        "h:00 AM/PM +", "h:00A/P+", "ddddd hh", "ddddd h", "ddddd hh:00", "ddddd h:00",
        "ddddd h AM/PM", "ddddd hA/P", "ddddd h:00 AM/PM", "ddddd h:00A/P", "hh", "h", "hh:00",
        "h:00", "h AM/PM", "hA/P", "h:00 AM/PM", "h:00A/P"}},
      {5, "ddddd t",
       {"ddddd t", "ddddd hh:nn", "ddddd h:nn", "ddddd h:nn AM/PM", "ddddd h:nnA/P", "t", "hh:nn",
        "h:nn", "h:nn AM/PM", "h:nnA/P"}},
  };
  return kinds;
}

const std::pair<int32_t, int32_t> kDefaultCatalogColumns[] = {
    {4060, 4062}, {4070, 4072}, {4090, 4092}, {4250, 4252}, {4270, 4272}, {4280, 4282}, {4290, 4292}};

bool ValidCatalogKey(int32_t key) { return key >= 4000 && key <= 4999 && key % 10 == 0; }

}  // namespace

T_LT_AufteilgTextOptions::T_LT_AufteilgTextOptions() {
  for (const KindDefault& k : KindDefaults()) {
    auto kind = std::make_unique<T_LT_AufteilgZeitraumTextFormat>(k.code, k.chosen);
    kind->Formate = k.offered;
    FZeitaufteilungen.push_back(std::move(kind));
  }
  FKatalogSpalten.assign(std::begin(kDefaultCatalogColumns), std::end(kDefaultCatalogColumns));
}

T_LT_AufteilgZeitraumTextFormat* T_LT_AufteilgTextOptions::Find(uint8_t zeitAuft) const {
  for (const auto& k : FZeitaufteilungen)
    if (k->ZeitEinheit == zeitAuft) return k.get();
  return nullptr;
}

std::string T_LT_AufteilgTextOptions::GetTextFormat_Zeit(uint8_t zeitAuft) const {
  const T_LT_AufteilgZeitraumTextFormat* k = Find(zeitAuft);
  return k ? k->Format : std::string();
}

void T_LT_AufteilgTextOptions::SetTextFormat_Zeit(uint8_t zeitAuft, const std::string& Format) {
  T_LT_AufteilgZeitraumTextFormat* k = Find(zeitAuft);
  if (k == nullptr) return;
  k->Format = Format;
  for (const std::string& f : k->Formate)
    if (os::EqualsFoldCase(f, Format)) return;
  k->Formate.push_back(Format);
}

std::vector<std::string>* T_LT_AufteilgTextOptions::GetAllTextFormate_Zeit(uint8_t zeitAuft) {
  T_LT_AufteilgZeitraumTextFormat* k = Find(zeitAuft);
  return k ? &k->Formate : nullptr;
}

int32_t T_LT_AufteilgTextOptions::GetTextSpalte_Kat(int32_t KatKey) const {
  if (!ValidCatalogKey(KatKey)) return 0;
  int32_t column = KatKey + 2;
  for (const auto& [key, col] : FKatalogSpalten)
    if (key == KatKey) column = col;
  return column;
}

void T_LT_AufteilgTextOptions::SetTextSpalte_Kat(int32_t KatKey, int32_t Spalte) {
  if (!ValidCatalogKey(KatKey)) return;
  bool found = false;
  for (auto& [key, col] : FKatalogSpalten)
    if (key == KatKey) {
      col = Spalte;
      found = true;
    }
  if (!found) FKatalogSpalten.emplace_back(KatKey, Spalte);
}

std::string T_LT_AufteilgTextOptions::GetConfigString() const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("DivTextFormats");
  pugi::xml_node times = root.append_child("TimeFormats");
  for (const auto& k : FZeitaufteilungen) {
    pugi::xml_node e = times.append_child("TimeFormat");
    e.append_attribute("unit").set_value(static_cast<int>(k->ZeitEinheit));
    e.append_attribute("format").set_value(k->Format.c_str());
    XmlWriteStringList(e, k->Formate, "FormatList");
  }
  pugi::xml_node catalogs = root.append_child("CatalogColumns");
  for (const auto& [key, column] : FKatalogSpalten) {
    pugi::xml_node e = catalogs.append_child("Catalog");
    e.append_attribute("key").set_value(key);
    e.append_attribute("column").set_value(column);
  }
  XmlIndentDocument(doc);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

void T_LT_AufteilgTextOptions::SetConfigString(const std::string& text) {
  if (text.empty()) return;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return;
  const pugi::xml_node root = doc.document_element();
  if (!root) return;
  for (pugi::xml_node part = XmlFirstChildElement(root); part; part = XmlNextSiblingElement(part)) {
    const std::string_view name = part.name();
    if (name == "TimeFormats") {
      FZeitaufteilungen.clear();
      for (pugi::xml_node e = XmlFirstChildElement(part); e; e = XmlNextSiblingElement(e)) {
        if (std::string_view(e.name()) != "TimeFormat") continue;
        const int unit = XmlGetAttrInt(e, "unit", -1);
        if (unit < 0) continue;
        // The code is a byte: larger units wrap as they would in the record.
        auto kind = std::make_unique<T_LT_AufteilgZeitraumTextFormat>(static_cast<uint8_t>(unit),
                                                                       XmlGetAttrStr(e, "format", ""));
        const pugi::xml_node list = XmlFirstChildElement(e);
        if (list && std::string_view(list.name()) == "FormatList") XmlReadStringList(list, kind->Formate);
        FZeitaufteilungen.push_back(std::move(kind));
      }
    } else if (name == "CatalogColumns") {
      FKatalogSpalten.clear();
      for (pugi::xml_node e = XmlFirstChildElement(part); e; e = XmlNextSiblingElement(e)) {
        if (std::string_view(e.name()) != "Catalog") continue;
        const int key = XmlGetAttrInt(e, "key", 0);
        const int column = XmlGetAttrInt(e, "column", 0);
        if (key >= 4000 && key < 5000 && key < column && column < key + 10)
          FKatalogSpalten.emplace_back(key, column);
      }
    }
  }
}

}  // namespace lorvik
