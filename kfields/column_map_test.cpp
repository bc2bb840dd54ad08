/*
 * Checks GetFieldInfoOfKFeld, the lookup from a K-number to a column name, type, length and table
 * code, from several sides. Fixed rows pin its results, KFeldOperation's definition output is set
 * beside it, and the columns of a created DATA database and the built-in definition show whether
 * the named columns exist and fit. Where leftover contents matter, the record is filled by Used()
 * first, which tells an answer that writes it from one that leaves it alone. Two tests change the
 * registered handler or the started services and must put them back, because later lookups use the
 * same registrations.
 */
#include "kfields/column_map.h"

#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "core/sys_record.h"
#include "kfields/char_fields.h"
#include "dbdef/builtin_definitions.h"
#include "dbdef/packed_definition.h"
#include "dbdef/testing/created_db.h"
#include "kfields/kfeld_operation.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"

namespace lorvik {
namespace {

// A record as the session's walk leaves it after another K-number.
KeyInfo_t Used() {
  // None of these values occurs in an expected row, so a 777 or an "OLD" seen after a lookup can
  // only be a leftover and not an answer.
  KeyInfo_t info;
  info.IsFieldAvailable = true;
  info.NameOfField = "OLD";
  info.FieldType = 99;
  info.FieldLength = 777;
  info.Table = 77;
  return info;
}

// One expected lookup. The two-argument form is for refused numbers: its column data stay at their
// defaults, and the loops don't compare them when the result is not 0.
struct Expect {
  Expect(int32_t k_, int32_t result_) : k(k_), result(result_) {}
  Expect(int32_t k_, int32_t result_, const char* column_, uint8_t type_, int32_t len_, uint8_t table_)
      : k(k_), result(result_), column(column_), type(type_), len(len_), table(table_) {}
  int32_t k;
  int32_t result;
  const char* column = "";
  uint8_t type = 0;
  int32_t len = 0;
  uint8_t table = 0;
};

// Uses EXPECT checks, so one wrong row reports all of its differing members and the loop goes on.
// The K-number is added to each message because the rows share these lines.
void CheckKnown(const Expect& e, const KeyInfo_t& info) {
  EXPECT_TRUE(info.IsFieldAvailable) << e.k;
  EXPECT_EQ(info.NameOfField, e.column) << e.k;
  EXPECT_EQ(info.FieldType, e.type) << e.k;
  EXPECT_EQ(info.FieldLength, e.len) << e.k;
  EXPECT_EQ(info.Table, e.table) << e.k;
}

// Pins three outcomes. 0 fills the record, 16 means a number inside a served range that has no
// field and clears IsFieldAvailable, and 256 means a number outside the ranges and leaves the
// record as it was. The edge shows at 99, which gives 16, and 100, which gives 256.
TEST(ColumnMap, RangesKnownUnknownAndOutside) {
  const Expect cases[] = {
      {0, 16}, {18, 16}, {99, 16}, {1006, 16}, {1199, 16}, {2099, 16}, {3007, 16}, {5099, 16}, {5500, 16},
      {8999, 16},
      {100, 256}, {999, 256}, {4000, 256}, {6000, 256}, {7999, 256}, {9000, 256}, {10000, 256}, {-1, 256},
      {1, 0, "WVWERT", 13, 8, 0},
      {97, 0, "WV0097", 16, 38, 0},
      {3, 0, "XXXXXXXX", 3, 2, 0},
      {8500, 0, "MEUMFPROZ", 4, 4, 1},
      {8505, 0, "MEUMFPROZ", 4, 4, 1},
      {8010, 0, "EGLAGART", 9, 1, 5},
      {5000, 0, "MEMERKMAL", 3, 4, 1},
      {5020, 0, "ME_2992", 3, 4, 6},
      {5098, 0, "MEKONFIG", 16, 400, 1},
      {3000, 0, "K3000", 4, 0, 1},
      {3001, 0, "K3001", 16, 20, 1},
      {3701, 0, "K3701", 1, 2, 1},
      {3711, 0, "K3711", 9, 2, 1},
      {3180, 0, "K3180", 16, 20000, 2},
      {3772, 0, "K3772", 21, 8, 8},
      {1998, 0, "TEKONFIG", 16, 2000, 1},
      {1032, 0, "TEWERKSTOFFBEZ", 16, 40, 1},
  };
  for (const Expect& e : cases) {
    // A new used record for each number, since an earlier answer would otherwise hide whether this
    // lookup wrote anything.
    KeyInfo_t info = Used();
    EXPECT_EQ(GetFieldInfoOfKFeld(e.k, info), e.result) << e.k;
    if (e.result == 0) {
      CheckKnown(e, info);
    } else if (e.result == 16) {
      EXPECT_FALSE(info.IsFieldAvailable) << e.k;
    } else {  // untouched
      EXPECT_TRUE(info.IsFieldAvailable) << e.k;
      EXPECT_EQ(info.NameOfField, "OLD") << e.k;
      EXPECT_EQ(info.FieldLength, 777) << e.k;
      EXPECT_EQ(info.Table, 77) << e.k;
    }
  }
  // The sample above covers a few numbers of this range only. The total also catches a row added
  // or dropped elsewhere in it, so it must be changed together with the map.
  int known3 = 0;
  for (int32_t k = 3000; k <= 3999; ++k) {
    KeyInfo_t info;
    if (GetFieldInfoOfKFeld(k, info) == 0) ++known3;
  }
  EXPECT_EQ(known3, 370);
}

// The part rows whose map length differs from the field definition: both lengths are data.
TEST(ColumnMap, PartLengthsDifferFromTheDefinition) {
  sys_B_rec_t sys;
  // An odd size that no map row holds. Where def_len below is 4321, the definition must have taken
  // its length from this record, while the map keeps its own 20000.
  sys.memo_feld_groesse = 4321;
  const struct {
    int32_t k;
    const char* column;
    int32_t map_len, def_len;
  } rows[] = {
      {1032, "TEWERKSTOFFBEZ", 40, 80}, {1043, "TEZEICHNUNGINDEX", 40, 80}, {1046, "TE_1046", 60, 80},
      {1052, "TEAUFTRAGGBBEZ", 40, 80},  {1062, "TEKUNDEBEZ", 40, 80},        {1072, "TELIEFERANTBEZ", 40, 80},
      {1115, "TEFERTDAT", 20, 40},       {1202, "TEPREINRBEZ", 40, 80},       {1204, "TEPRBEGINNSTR", 40, 80},
      {1205, "TEPRENDESTR", 40, 80},     {1344, "TE_1344", 40, 50},           {1802, "XXXXXXXX", 20000, 4321},
      {1852, "XXXXXXXX", 20000, 4321},   {1892, "XXXXXXXX", 20000, 4321},     {1900, "TEBEM", 20000, 4321},
      {1998, "TEKONFIG", 2000, 0},
  };
  for (const auto& r : rows) {
    KeyInfo_t map = Used();
    // A failed lookup ends the test here, because the comparisons below would then read the
    // leftovers of Used().
    ASSERT_EQ(GetFieldInfoOfKFeld(r.k, map), 0) << r.k;
    EXPECT_EQ(map.NameOfField, r.column) << r.k;
    EXPECT_EQ(map.FieldLength, r.map_len) << r.k;
    KeyInfo_t def;
    // Asks for the definition without any part record. sys_B has to be passed, as the memo lengths
    // of the definition come from it.
    KFeldArgs a;
    a.KFeldNr = r.k;
    a.Flags = kKFDefinition;
    a.KeyInfo = &def;
    a.sys_B = &sys;
    ASSERT_EQ(KFeldOperation(a), 0) << r.k;
    EXPECT_EQ(def.NameOfField, r.column) << r.k;
    EXPECT_EQ(def.FieldLength, r.def_len) << r.k;
    // Only the lengths may part. Type and table have to agree, or the two sources would describe
    // different columns.
    EXPECT_EQ(def.FieldType, map.FieldType) << r.k;
    EXPECT_EQ(def.Table, map.Table) << r.k;
  }
}

// A characteristic handler standing in for the characteristic-fields range.
int32_t FakeK2000(KFeldArgs& a, uint64_t flags, uint8_t) {
  // Answers definition requests only. A call for a value, or one without a record to fill, gets
  // kKFMissing.
  if ((flags & kKFDefinition) == 0 || a.KeyInfo == nullptr) return kKFMissing;
  KeyInfo_t& info = *a.KeyInfo;
  switch (a.KFeldNr) {
    case 2633:  // answers without a length: whatever the record held stays
      info.IsFieldAvailable = true;
      info.NameOfField = "ME_2633";
      info.FieldType = 13;
      info.Table = 6;
      return 0;
    case 2999:
      info.IsFieldAvailable = true;
      info.NameOfField = "MEANZSTICH";
      info.FieldType = 4;
      info.FieldLength = 4;
      info.Table = 1;
      return 0;
    case 2142:
      info.IsFieldAvailable = true;
      info.NameOfField = "MEEINHEITTEXT";
      info.FieldType = 16;
      info.FieldLength = 80;
      info.Table = 1;
      return 0;
    case 2010:
      // A known field that is not available. Both this refusal and the kKFUnknown of the default
      // branch are expected to leave the map as 16.
      info.IsFieldAvailable = false;
      return kKFNotAvailable;
    default:
      return kKFUnknown;
  }
}

TEST(ColumnMap, CharacteristicRangeAsksTheRegisteredHandler) {
  KeyInfo_t info = Used();
  // Runs before the fake is registered, so it is the range's usual handler that refuses the
  // number.
  EXPECT_EQ(GetFieldInfoOfKFeld(2029, info), 16);  // a number no handler knows
  EXPECT_FALSE(info.IsFieldAvailable);

  // Replaces the handler for later callers too. The checks up to the restoring line are EXPECTs,
  // which don't return early, so a failing row can't leave the fake in place.
  RegisterKFeldRange(KFeldRange::K2000, FakeK2000);
  // The expected lengths are not the handler's. K2633 gives none and must read 8, not the leftover
  // 777; K2999 answers 4 and reads 0; the text K2142 answers 80 and reads 20.
  const Expect cases[] = {
      {2633, 0, "ME_2633", 13, 8, 6},
      {2999, 0, "MEANZSTICH", 4, 0, 1},
      {2142, 0, "MEEINHEITTEXT", 16, 20, 1},
      {2010, 16},
      {2011, 16},
  };
  for (const Expect& e : cases) {
    info = Used();
    EXPECT_EQ(GetFieldInfoOfKFeld(e.k, info), e.result) << e.k;
    if (e.result == 0) {
      CheckKnown(e, info);
    } else {
      EXPECT_FALSE(info.IsFieldAvailable) << e.k;
    }
  }
  RegisterKFeldRange(KFeldRange::K2000, KFeld2000Operation);  // the range as the start installed it
}

TEST(ColumnMap, ThroughTheCoreSeam) {
  // The program's start installed the map; its shutdown removes it, a start installs it again.
  ShutdownKFieldServices();
  // With the services down the call must answer kKFMissing and leave the record alone, which the
  // unchanged "OLD" shows.
  KeyInfo_t info = Used();
  EXPECT_EQ(CallGetFieldInfoOfKFeld(1, info), kKFMissing);
  EXPECT_EQ(info.NameOfField, "OLD");
  // Needed for more than the lines below: tests that run later rely on the started services.
  StartKFieldServices();
  EXPECT_EQ(CallGetFieldInfoOfKFeld(1, info), 0);
  EXPECT_EQ(info.NameOfField, "WVWERT");
  EXPECT_EQ(CallGetFieldInfoOfKFeld(4000, info), 256);
  EXPECT_EQ(CallGetFieldInfoOfKFeld(0, info), 16);
}

// ---- the map against the live columns of a DATA database ----

struct LiveColumn {
  // A column as the database reports it. data_type holds one of the dac dt codes, and length is 0
  // when the database gives none.
  int data_type = 0;
  int length = 0;
};
using LiveTable = std::map<std::string, LiveColumn>;

// Lists the columns of one table by name from the connection's meta information. A table without
// reported columns gives an empty map, which would make each of its fields look missing.
LiveTable ReadColumns(dac::Connection& c, const std::string& table) {
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.base_object = table;
  auto t = c.GetMetaInfo(req);
  LiveTable cols;
  const auto at = [&](const dac::Row& row, const char* name) -> const dac::Value& {
    return row[static_cast<size_t>(t->FindFieldIndex(name))];
  };
  for (const auto& row : t->AllRows()) {
    LiveColumn col;
    col.data_type = static_cast<int>(at(row, "COLUMN_DATATYPE").AsInt64());
    col.length = at(row, "COLUMN_LENGTH").IsNull() ? 0 : static_cast<int>(at(row, "COLUMN_LENGTH").AsInt64());
    cols[at(row, "COLUMN_NAME").AsString()] = col;
  }
  return cols;
}

// The column types a map type code may land on.
const std::map<uint8_t, std::set<int>>& Compatible() {
  using namespace dac;
  // Looked up with at(), which throws for a code not listed here, so a new type code in the map
  // needs an entry as well.
  static const std::map<uint8_t, std::set<int>> m = {
      {1, {dtInt16, dtInt32, dtUInt16, dtByte}},
      {3, {dtInt16, dtInt32, dtInt64, dtUInt16, dtByte}},
      {4, {dtInt32, dtInt64, dtUInt32}},
      {7, {dtInt16, dtInt32, dtUInt16, dtByte}},
      {9, {dtByte, dtInt16, dtInt32, dtUInt16}},
      {13, {dtDouble, dtSingle, dtBCD, dtFmtBCD, dtCurrency}},
      {16, {dtAnsiString, dtWideString, dtMemo, dtWideMemo}},
      {21, {dtDateTime, dtDateTimeStamp, dtDate}},
      {30, {dtGUID, dtAnsiString, dtWideString}},
  };
  return m;
}

// Code 1 stands for three tables and the K-number decides: K1032 is in TEIL, K3000 in EMPB_3000
// and K8500 in MERKMAL. An empty name marks a code without a table, on which the caller stops.
std::string TableOf(int32_t k, uint8_t code) {
  switch (code) {
    case 0: return "WERTEVAR";
    case 5: return "EG_AEND";
    case 6: return "MERKMAL_ZUS";
    case 8: return "EMPB_3000_ZUS";
    case 1:
      if (k >= 1000 && k <= 1999) return "TEIL";
      if (k >= 3000 && k <= 3999) return "EMPB_3000";
      return "MERKMAL";
    default: return "";
  }
}

TEST(ColumnMap, EveryColumnAgainstACreatedDataDatabase) {
  testing::CreatedDb db("DATA");
  dac::Connection c(db.ConnectionString());
  c.Open();
  std::map<std::string, LiveTable> live;
  for (const char* t : {"WERTEVAR", "TEIL", "MERKMAL", "MERKMAL_ZUS", "EG_AEND", "EMPB_3000", "EMPB_3000_ZUS"})
    live[t] = ReadColumns(c, t);
  // If reading the columns failed, the comparison would end in a long list of missing fields.
  // These two checks stop before that.
  ASSERT_FALSE(live["TEIL"].empty());
  ASSERT_FALSE(live["EMPB_3000"].empty());

  // Where the definition and the map part: a column the definition lacks ("missing"), types
  // apart ("type") or makes narrower than the map's text ("short": the session widens TEKONFIG
  // and MEKONFIG, and the map gives the part remark a width of its own).
  std::set<std::string> expected = {
      "K9 missing",  "K11 missing", "K54 missing", "K55 missing", "K56 missing", "K57 missing",
      "K58 missing", "K59 missing", "K61 missing", "K62 missing", "K63 missing", "K80 missing",
      "K81 missing", "K97 missing", "K1301 type",  "K8500 type",
      "K8505 type",  "K1900 short", "K1998 short", "K5098 short",
      // characteristic fields whose columns the definition keeps as another type or narrower
      "K2000 type",  "K2042 type",  "K2045 type",  "K2046 type",  "K2060 type",  "K2137 type",
      "K2221 type",  "K2661 type",  "K2021 short", "K2900 short", "K2998 short",
  };
  std::set<std::string> found;
  for (int32_t k = -1; k <= 9999; ++k) {
    KeyInfo_t info;
    if (GetFieldInfoOfKFeld(k, info) != 0) continue;
    // Fields without a column of their own have nothing to compare with.
    if (info.Table == kKFTableNoColumn || info.NameOfField == kKFNoColumnName) continue;
    const std::string table = TableOf(k, info.Table);
    ASSERT_FALSE(table.empty()) << k << " table code " << int(info.Table);
    const std::string K = "K" + std::to_string(k);
    const LiveTable& cols = live[table];
    auto it = cols.find(info.NameOfField);
    // Each number gets one finding at most, tested in the order missing, type, short, because the
    // later tests make no sense once an earlier one has failed.
    if (it == cols.end()) {
      found.insert(K + " missing");
      continue;
    }
    if (Compatible().at(info.FieldType).count(it->second.data_type) == 0) {
      found.insert(K + " type");
      continue;
    }
    // A length is compared for sized strings only. Memo columns also pass as text, but their
    // reported length is no limit to check against.
    const bool sized = it->second.data_type == dac::dtAnsiString || it->second.data_type == dac::dtWideString;
    if (info.FieldType == kKFTypeText && sized && info.FieldLength > it->second.length) found.insert(K + " short");
  }
  // Compares both ways: a new difference fails, and so does a listed one that no longer occurs.
  EXPECT_EQ(found, expected);
}

// Where the map's own listing and the stored columns (and the field handlers) part, the stored
// columns win: these rows give the sizes of the built-in DATA definition, and the fine-tolerance
// columns of MERKMAL_ZUS are known.
TEST(ColumnMap, RowsFollowTheStoredColumnsWhereTheListingsPart) {
  const Expect cases[] = {
      {3035, 0, "K3035", 16, 50, 1},   {3036, 0, "K3036", 16, 50, 1},   {3038, 0, "K3038", 16, 50, 1},
      {3356, 0, "K3356", 16, 30, 1},   {8502, 0, "MESTIFREQT", 16, 80, 1}, {8519, 0, "ME_8519", 9, 1, 6},
      {8526, 0, "ME_8526", 13, 8, 6},  {8527, 0, "ME_8527", 13, 8, 6},  {8528, 0, "ME_8528", 13, 8, 6},
  };
  std::string xml;
  ASSERT_TRUE(UnpackDefinition(BuiltinDefinition("DATA"), xml));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  for (const Expect& e : cases) {
    KeyInfo_t info = Used();
    ASSERT_EQ(GetFieldInfoOfKFeld(e.k, info), 0) << e.k;
    CheckKnown(e, info);
    // Picks the element by number and table code: K3035 gives EMPB_3000, K8519 with code 6 gives
    // MERKMAL_ZUS and K8502 gives MERKMAL. For the last one the path becomes
    // //MERKMAL/FIELDS/MESTIFREQT.
    const char* table = e.k < 4000 ? "EMPB_3000" : e.table == 6 ? "MERKMAL_ZUS" : "MERKMAL";
    const pugi::xml_node col =
        doc.select_node(("//" + std::string(table) + "/FIELDS/" + e.column).c_str()).node();
    ASSERT_TRUE(col) << e.k;
    // Only text rows carry a size to compare; for the others it is enough that the column exists.
    if (e.type == kKFTypeText) {
      EXPECT_EQ(col.attribute("size").as_int(), e.len) << e.k;
    }
  }
}

}  // namespace
}  // namespace lorvik
