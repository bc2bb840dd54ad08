// Every row of the report, group and chart ranges against the built-in DATA definition and
// against the column map: the column exists in the table its code names, the type agrees (or is
// one of the listed answers that differ from the column), the length fits; and the column map
// gives the same column, type, length and table.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <pugixml.hpp>

#include "datamodel/kernel_records.h"
#include "dbdef/builtin_definitions.h"
#include "dbdef/packed_definition.h"
#include "kfields/chart_fields.h"
#include "kfields/column_map.h"
#include "kfields/group_fields.h"
#include "kfields/kfeld_operation.h"
#include "kfields/report_fields.h"

namespace lorvik {
namespace {

std::string RangeTableOf(int32_t k, uint8_t code) {
  switch (code) {
    case kKFTableMain: return k < 4000 ? "EMPB_3000" : "MERKMAL";
    case kKFTableEgAend: return "EG_AEND";
    case kKFTableMerkmalZus: return "MERKMAL_ZUS";
    case kKFTableEmpbZus: return "EMPB_3000_ZUS";
    default: return "";
  }
}

// The column type a type code lands on, unless the field is listed below.
const char* NaturalType(uint8_t type) {
  switch (type) {
    case kKFTypeInteger3:
    case kKFTypeInteger: return "Integer";
    case kKFTypeByte: return "Byte";
    case kKFTypeSmallInt:
    case kKFTypeWord: return "SmallInt";
    case kKFTypeDouble: return "Float";
    case kKFTypeDateTime: return "SQLTimeStamp";
    case kKFTypeGuid: return "Guid";
    default: return "";
  }
}

std::set<int32_t> Span(int32_t lo, int32_t hi) {
  std::set<int32_t> s;
  for (int32_t k = lo; k <= hi; ++k) s.insert(k);
  return s;
}

// The fields whose answer differs from their column's type: SmallInt columns answered as
// integer, byte or word, and the group's feature type, a Byte column answered as integer.
std::map<int32_t, std::string> TypeExceptions() {
  std::map<int32_t, std::string> m;
  std::set<int32_t> small = {3037, 3040, 3600, 3650, 3020, 3021, 3022, 3115, 3442, 3108, 3109,
                             3750, 3752, 3754, 3756, 3763, 3760, 3711, 5000, 5008,
                             8500, 8501, 8504, 8505, 8530, 8540, 8600, 8612};
  for (const auto& span : {Span(3418, 3438), Span(3500, 3510), Span(3840, 3847)}) small.insert(span.begin(), span.end());
  for (int32_t k : small) m[k] = "SmallInt";
  m[5020] = "Byte";
  return m;
}

struct Answer {
  std::string column;
  uint8_t type = 0;
  int32_t length = 0;
  uint8_t table = 0;
};

// With a group record: without one the group's word and GUID answer no length.
Answer Definition(int32_t k) {
  KeyInfo_t info;
  static gruppen_rec_t group{};
  KFeldArgs a;
  a.gruppen = &group;
  a.KFeldNr = k;
  a.Flags = kKFDefinition;
  a.KeyInfo = &info;
  EXPECT_EQ(KFeldOperation(a), 0) << k;
  return {info.NameOfField, info.FieldType, info.FieldLength, info.Table};
}

TEST(RangeColumns, EveryRowAgreesWithTheDataDefinitionAndTheColumnMap) {
  std::string xml;
  ASSERT_TRUE(UnpackDefinition(BuiltinDefinition("DATA"), xml));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  const std::map<int32_t, std::string> exceptions = TypeExceptions();
  // the map's own widths: the session widens the configuration column, long texts have none
  const std::map<int32_t, int32_t> map_lengths = {{5098, 400}};

  std::vector<const FieldDef*> rows = ReportFieldRows();
  for (auto* more : {ChartFieldRows, GroupFieldRows})
    for (const FieldDef* r : more()) rows.push_back(r);
  ASSERT_EQ(rows.size(), 370u + 40u + 22u);
  for (const FieldDef* row : rows) {
    SCOPED_TRACE("K" + std::to_string(row->k));
    const Answer def = Definition(row->k);
    EXPECT_EQ(def.column, row->column);

    KeyInfo_t map;
    ASSERT_EQ(GetFieldInfoOfKFeld(row->k, map), 0);
    EXPECT_EQ(map.NameOfField, def.column);
    EXPECT_EQ(map.FieldType, def.type);
    EXPECT_EQ(map.Table, def.table);
    if (def.table != kKFTableNoColumn) {
      const auto own = map_lengths.find(row->k);
      EXPECT_EQ(map.FieldLength, own != map_lengths.end() ? own->second : def.length);
    }

    if (def.table == kKFTableNoColumn) continue;
    const std::string table = RangeTableOf(row->k, def.table);
    ASSERT_FALSE(table.empty()) << int(def.table);
    pugi::xml_node col = doc.select_node(("//" + table + "/FIELDS").c_str()).node().child(def.column.c_str());
    ASSERT_TRUE(col) << table << "." << def.column;
    const std::string ft = col.attribute("fieldType").value();
    if (def.type == kKFTypeText) {
      EXPECT_TRUE(ft == "WideString" || ft == "WideMemo") << ft;
      if (ft == "WideString") {
        EXPECT_LE(def.length, col.attribute("size").as_int());
      }
      continue;
    }
    const auto ex = exceptions.find(row->k);
    EXPECT_EQ(ft, ex != exceptions.end() ? ex->second : NaturalType(def.type)) << int(def.type);
  }
}

// The report tables hold every column of the report fields and nothing else: the long texts
// have none, the four facility columns without a field stay.
TEST(RangeColumns, ReportTablesHoldTheReportColumns) {
  std::string xml;
  ASSERT_TRUE(UnpackDefinition(BuiltinDefinition("DATA"), xml));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  std::set<std::string> expected[2] = {{"K3000", "K3564", "K3565", "K3566", "K3569"}, {"K3000"}};
  for (const FieldDef* row : ReportFieldRows()) {
    if (row->table == kKFTableMain) expected[0].insert(row->column);
    if (row->table == kKFTableEmpbZus) expected[1].insert(row->column);
  }
  const char* tables[2] = {"EMPB_3000", "EMPB_3000_ZUS"};
  for (int t = 0; t < 2; ++t) {
    std::set<std::string> found;
    for (pugi::xml_node c : doc.select_node((std::string("//") + tables[t] + "/FIELDS").c_str()).node().children())
      found.insert(c.name());
    EXPECT_EQ(found, expected[t]) << tables[t];
  }
}

}  // namespace
}  // namespace lorvik
