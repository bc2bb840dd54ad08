#include "db/structure_caches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/config_defaults.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "kfields/kfeld_operation.h"
#include "dbdef/testing/session_db.h"
#include "platform/dac/mem_table.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::FileSession;
using testing::SharedDataDb;
using Live = std::map<std::string, int32_t>;  // column -> zero-based position

Live Columns(DataBase_Rec_t& rec, const std::string& table) {
  dac::MetaInfoRequest req;
  req.kind = dac::mkTableFields;
  req.base_object = table;
  auto t = rec.pDBLORVIKConnection->GetMetaInfo(req);
  Live out;
  for (t->First(); !t->Eof(); t->Next())
    out[t->ValueOf("COLUMN_NAME").AsString()] = t->ValueOf("COLUMN_POSITION").AsInteger() - 1;
  return out;
}

// Records what the dialog function shows.
std::vector<std::string> g_shown;
int32_t RecordingDialog(const DialogBoxRequest& r) {
  g_shown.push_back(r.message);
  return modal_result::OK;
}

// Checks a cache against the map and the live columns: every K-number of the ranges that the
// map knows and whose column the table of its code holds has exactly its entry (position,
// type, length, table); every other column of the main table has one entry with K -1. `tables`
// maps a table code to the live columns and the code the entry carries.
struct CodeTable {
  Live columns;
  uint8_t entry_table;
};
void ExpectClaims(const TDBFieldCache& cache, const std::vector<std::pair<int32_t, int32_t>>& ranges,
                  const std::map<uint8_t, CodeTable>& tables, uint8_t main_code, bool memo, int& claims) {
  std::map<int32_t, int> entry_of;
  std::map<std::string, int> unclaimed;
  for (int i = 0; i < cache.Count(); ++i) {
    if (cache.Objects(i)->KField_No >= 0)
      entry_of[cache.Objects(i)->KField_No] = i;
    else if (cache.Objects(i)->Table == tables.at(main_code).entry_table)
      ++unclaimed[cache.Strings(i)];  // a column of the same name in another table is its own
  }
  std::set<std::string> claimed_main;
  claims = 0;
  for (auto [lo, hi] : ranges)
    for (int32_t k = lo; k <= hi; ++k) {
      KeyInfo_t info;
      if (CallGetFieldInfoOfKFeld(k, info) != 0) continue;
      if (info.Table == kKFTableNoColumn) {
        EXPECT_EQ(entry_of.count(k), memo ? 1u : 0u) << k;
        if (memo && entry_of.count(k)) {
          const DBFieldCache_Rec_t& e = *cache.Objects(entry_of[k]);
          EXPECT_EQ(e.DBField_No, -1) << k;
          EXPECT_EQ(e.Table, 2) << k;
          EXPECT_EQ(e.FieldLen, info.FieldLength) << k;
        }
        continue;
      }
      auto t = tables.find(info.Table);
      const bool has = t != tables.end() && t->second.columns.count(info.NameOfField);
      if (!has) {
        EXPECT_EQ(entry_of.count(k), 0u) << k;
        continue;
      }
      ++claims;
      ASSERT_EQ(entry_of.count(k), 1u) << k << " " << info.NameOfField;
      const DBFieldCache_Rec_t& e = *cache.Objects(entry_of[k]);
      EXPECT_EQ(cache.Strings(entry_of[k]), info.NameOfField) << k;
      EXPECT_EQ(e.DBField_No, t->second.columns.at(info.NameOfField)) << k;
      EXPECT_EQ(e.FieldType, info.FieldType) << k;
      EXPECT_EQ(e.FieldLen, info.FieldLength) << k;
      EXPECT_EQ(e.Table, t->second.entry_table) << k;
      EXPECT_TRUE(e.IsUsed) << k;
      if (info.Table == main_code) claimed_main.insert(info.NameOfField);
    }
  for (const auto& [name, pos] : tables.at(main_code).columns)
    EXPECT_EQ(unclaimed.count(name), claimed_main.count(name) ? 0u : 1u) << name;
}

class StructureCaches : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { (void)SharedDataDb(); }
  void SetUp() override { g_shown.clear(); }
};

TEST_F(StructureCaches, PartColumnsAreClaimedByTheMapAndTheRestKeptUnclaimed) {
  FileSession s(SharedDataDb().ConnectionString());
  ASSERT_EQ(LoadDBTeileStruct_IntoCache(&s.rec, nullptr, RecordingDialog), 0);
  int claims = 0;
  const bool memo = IsInTableNames(&s.rec.TableNames, "MEMO_FIELDS");
  ExpectClaims(*s.rec.pDbTeileCache, {{1000, 1999}}, {{1, {Columns(s.rec, "TEIL"), 0}}}, 1, memo, claims);
  EXPECT_GT(claims, 50);
  std::string column;
  EXPECT_TRUE(GetKFeldColumnFromCache(&s.rec, 1001, 1, column));
  EXPECT_EQ(column, "TETEILNR");
  EXPECT_FALSE(GetKFeldColumnFromCache(&s.rec, 1001, 2, column));
  EXPECT_EQ(column, "");
  EXPECT_TRUE(memo);
}

TEST_F(StructureCaches, WithoutTheMapALoaderLogsAndFailsInsteadOfClaimingNothing) {
  FileSession s(SharedDataDb().ConnectionString());
  auto saved = GetKFieldServices().GetFieldInfoOfKFeld;
  GetKFieldServices().GetFieldInfoOfKFeld = nullptr;
  EXPECT_EQ(LoadDBTeileStruct_IntoCache(&s.rec, nullptr, RecordingDialog), -1);
  EXPECT_EQ(LoadDBMerkmalStruct_IntoCache(&s.rec, nullptr, RecordingDialog), -1);
  EXPECT_EQ(LoadDBEmpbStruct_IntoCache(&s.rec, nullptr), -1);
  EXPECT_EQ(LoadDBWerteVarStruct_IntoCache(&s.rec, s.rec.pDbWertevarCache, "WERTEVAR", nullptr), -1);
  GetKFieldServices().GetFieldInfoOfKFeld = saved;
  EXPECT_EQ(s.rec.pDbTeileCache->Count(), 0);
  EXPECT_FALSE(IsKFeldInDBCache(&s.rec, 1001, 1));
}

TEST_F(StructureCaches, CharacteristicColumnsOfMerkmalItsExtensionAndTheChangeTable) {
  FileSession s(SharedDataDb().ConnectionString());
  ASSERT_EQ(s.rec.Merkmal_ZusAvail, TMerkmalZusAvail::mzaFieldsInMerkmalZus);
  ASSERT_EQ(LoadDBMerkmalStruct_IntoCache(&s.rec, nullptr, RecordingDialog), 0);
  int claims = 0;
  const bool memo = IsInTableNames(&s.rec.TableNames, "MEMO_FIELDS");
  // Claims follow the map: they grow as the map learns characteristic rows, the rule stays.
  ExpectClaims(*s.rec.pDbMerkmalCache, {{2000, 2999}, {8000, 8999}},
               {{1, {Columns(s.rec, "MERKMAL"), 1}},
                {5, {Columns(s.rec, "EG_AEND"), 5}},
                {6, {Columns(s.rec, "MERKMAL_ZUS"), 6}}},
               1, memo, claims);
  EXPECT_GT(claims, 0);
  std::string column;
  ASSERT_TRUE(GetKFeldColumnFromCache(&s.rec, 8524, 1, column));
  const TDBFieldCache& cache = *s.rec.pDbMerkmalCache;
  EXPECT_EQ(cache.Objects(cache.IndexOf(column))->Table, 6);
  // MERKMAL has MEZYKLUS, MEPRUEFZST, MEUPPERMERKMAL and MEAUGROUP; NENNMASS is empty and has
  // NMOGW but no NMTEIL.
  EXPECT_EQ(s.rec.GroupFields, 3);
  EXPECT_EQ(s.rec.NennmassNormiert, 4);
  // Unclaimed columns: only the listed ones are used.
  for (int i = 0; i < cache.Count(); ++i) {
    const DBFieldCache_Rec_t& e = *cache.Objects(i);
    if (e.KField_No >= 0) continue;
    const std::string& n = cache.Strings(i);
    const bool used = e.Table == 1 ? (n == "METEIL" || n == "MENLINKSMA" || n == "MEZYKLUS" || n == "MEPMGRUPPE" ||
                                      n == "MEPRUEFZST")
                                   : (n == "METEIL" || (n >= "ME_5010" && n <= "ME_5015"));
    EXPECT_EQ(e.IsUsed, used) << n << " table " << int(e.Table);
  }
  EXPECT_FALSE(IsKFeldInDBCache(&s.rec, 5000, 1));
  EXPECT_FALSE(IsKFeldInDBCache(&s.rec, 0, 1));
  EXPECT_FALSE(IsKFeldInDBCache(&s.rec, 8524, 3));
}

// Until the characteristic range describes its fields, MEKONFIG is described here as the range
// will describe it.
int32_t MekonfigOnly(KFeldArgs& a, uint64_t flags, uint8_t) {
  if ((flags & kKFDefinition) == 0 || !a.KeyInfo || a.KFeldNr != 2998) return kKFUnknown;
  a.KeyInfo->IsFieldAvailable = true;
  a.KeyInfo->NameOfField = "MEKONFIG";
  a.KeyInfo->FieldType = 16;
  a.KeyInfo->FieldLength = 2000;
  a.KeyInfo->Table = 1;
  return kKFOk;
}

// A configuration column (the part's TEKONFIG, the characteristic's MEKONFIG) narrower than its
// field needs is warned of, unless in server mode; once a large text, it is no longer. The column
// stays its field's in the cache, with the width it has.
TEST_F(StructureCaches, NarrowConfigurationColumnWarnsUnlessServerModeOrALargeText) {
  KeyInfo_t probe;
  const bool described = CallGetFieldInfoOfKFeld(2998, probe) == 0;
  if (!described) RegisterKFeldRange(KFeldRange::K2000, MekonfigOnly);
  const struct {
    const char* table;
    const char* column;
    int32_t kfield;
    int (*load)(DataBase_Rec_t*, const sys_B_rec_t*, TDialogBoxFunction);
    int32_t DataBase_Rec_t::*size;
    std::unique_ptr<TDBFieldCache> DataBase_Rec_t::*cache;
  } rows[] = {
      {"TEIL", "TEKONFIG", 1998, LoadDBTeileStruct_IntoCache, &DataBase_Rec_t::K1998Size,
       &DataBase_Rec_t::pDbTeileCache},
      {"MERKMAL", "MEKONFIG", 2998, LoadDBMerkmalStruct_IntoCache, &DataBase_Rec_t::K2998Size,
       &DataBase_Rec_t::pDbMerkmalCache},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.column);
    g_shown.clear();
    {
      FileSession s(SharedDataDb().ConnectionString());
      ASSERT_EQ(r.load(&s.rec, nullptr, RecordingDialog), 0);
      EXPECT_EQ(s.rec.*r.size, 255);
      EXPECT_EQ(g_shown, std::vector<std::string>{std::string("Field ") + r.table + "." + r.column +
                                                  " is too small. Required: 2000 - found: 255."});
      EXPECT_TRUE(IsKFeldInDBCache(&s.rec, r.kfield, 1));
      std::string column;
      ASSERT_TRUE(GetKFeldColumnFromCache(&s.rec, r.kfield, 1, column));
      EXPECT_EQ(column, r.column);
      const TDBFieldCache& cache = *(s.rec.*r.cache);
      EXPECT_TRUE(cache.Objects(cache.IndexOf(r.column))->IsWideChar);
    }
    g_shown.clear();
    {
      FileSession s(SharedDataDb().ConnectionString());
      sys_B_rec_t settings;
      settings.ServerMode = true;
      ASSERT_EQ(r.load(&s.rec, &settings, RecordingDialog), 0);
      EXPECT_EQ(s.rec.*r.size, 255);
      EXPECT_TRUE(g_shown.empty());
    }
    DataDbCopy copy;
    copy.Exec(std::string("ALTER TABLE ") + r.table + " ALTER COLUMN " + r.column + " MEMO");
    FileSession s(copy.ConnectionString());
    ASSERT_EQ(r.load(&s.rec, nullptr, RecordingDialog), 0);
    EXPECT_EQ(s.rec.*r.size, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(g_shown.empty());
  }
  if (!described) RegisterKFeldRange(KFeldRange::K2000, nullptr);
}

TEST_F(StructureCaches, Me2601InMerkmalKeepsTheExtensionUnreadAndTheGroupSwitchesFollowTheColumns) {
  DataDbCopy copy;
  copy.Exec("ALTER TABLE MERKMAL ADD COLUMN ME_2601 BYTE");
  copy.Exec("ALTER TABLE MERKMAL DROP COLUMN MEAUGROUP");
  copy.Exec("ALTER TABLE NENNMASS ADD COLUMN NMTEIL INTEGER");
  copy.Exec("INSERT INTO NENNMASS (NMARTIKEL, NMMERKMAL, NMARBEITSGANG) VALUES (1, 1, 1)");
  FileSession s(copy.ConnectionString());
  ASSERT_EQ(LoadDBMerkmalStruct_IntoCache(&s.rec, nullptr, RecordingDialog), 0);
  EXPECT_EQ(s.rec.Merkmal_ZusAvail, TMerkmalZusAvail::mzaFieldsInMerkmal);
  const TDBFieldCache& cache = *s.rec.pDbMerkmalCache;
  for (int i = 0; i < cache.Count(); ++i) EXPECT_NE(cache.Objects(i)->Table, 6) << cache.Strings(i);
  EXPECT_EQ(s.rec.GroupFields, 2);
  EXPECT_EQ(s.rec.NennmassNormiert, 1 + 2 + 4);
}

TEST_F(StructureCaches, ExtensionFieldsAreFoundInTheMainTableWhenTheExtensionIsMissing) {
  DataDbCopy copy;
  copy.Exec("DROP TABLE MERKMAL_ZUS");
  copy.Exec("ALTER TABLE MERKMAL ADD COLUMN ME_8524 DOUBLE");
  copy.Exec("DROP TABLE EMPB_3000_ZUS");
  copy.Exec("ALTER TABLE EMPB_3000 ADD COLUMN K3060 TEXT(20)");
  FileSession s(copy.ConnectionString());
  ASSERT_NE(s.rec.Merkmal_ZusAvail, TMerkmalZusAvail::mzaFieldsInMerkmalZus);
  ASSERT_EQ(LoadDBMerkmalStruct_IntoCache(&s.rec, nullptr, RecordingDialog), 0);
  ASSERT_EQ(LoadDBEmpbStruct_IntoCache(&s.rec, nullptr), 0);
  const struct {
    int32_t k;
    const TDBFieldCache* cache;
    const char* column;
    uint8_t table;
  } cases[] = {{8524, s.rec.pDbMerkmalCache.get(), "ME_8524", 1}, {3060, s.rec.pDbEmpbCache.get(), "K3060", 0}};
  for (const auto& c : cases) {
    std::string column;
    ASSERT_TRUE(GetKFeldColumnFromCache(&s.rec, c.k, 1, column)) << c.k;
    EXPECT_EQ(column, c.column);
    const DBFieldCache_Rec_t& e = *c.cache->Objects(c.cache->IndexOf(column));
    EXPECT_EQ(e.KField_No, c.k);
    EXPECT_EQ(e.Table, c.table) << c.k;  // the table the column was found in
    EXPECT_GE(e.DBField_No, 0) << c.k;
  }
}

TEST_F(StructureCaches, ReportColumnsOfTheMainAndTheExtensionTable) {
  FileSession s(SharedDataDb().ConnectionString());
  ASSERT_EQ(LoadDBEmpbStruct_IntoCache(&s.rec, nullptr), 0);
  int claims = 0;
  const bool memo = IsInTableNames(&s.rec.TableNames, "MEMO_FIELDS");
  ExpectClaims(*s.rec.pDbEmpbCache, {{3000, 3999}},
               {{1, {Columns(s.rec, "EMPB_3000"), 0}}, {8, {Columns(s.rec, "EMPB_3000_ZUS"), 8}}}, 1, memo, claims);
  EXPECT_GT(claims, 0);
}

TEST_F(StructureCaches, AReportTableWithoutColumnsClaimsNothing) {
  DataDbCopy copy;
  copy.Exec("DROP TABLE EMPB_3000");
  FileSession s(copy.ConnectionString());
  ASSERT_EQ(LoadDBEmpbStruct_IntoCache(&s.rec, nullptr), 0);
  EXPECT_EQ(s.rec.pDbEmpbCache->Count(), 0);
}

sys_B_rec_t SwapAll() {
  sys_B_rec_t settings;
  (void)InitSwapUrwerteAll(&settings.swap_urwerte_config);
  return settings;
}

TEST_F(StructureCaches, InsertNamesListTheOptionalValueColumnsTheStoreKeeps) {
  const sys_B_rec_t all = SwapAll();
  const sys_B_rec_t none;
  struct Case {
    const sys_B_rec_t* settings;
    const char* add;
    const char* name;
    const char* transmit;
    bool me8;
  } cases[] = {
      {&none, nullptr, "WVINSERT0534", "WVINSERTTR0534DU", false},
      {&all, nullptr, "WVINSERT051415161734", "WVINSERTTR051415161734DU", true},
      {&none, "ALTER TABLE WERTEVAR ADD COLUMN WV0097 TEXT(38)", "WVINSERT053497", "WVINSERTTR0534DU", false},
  };
  for (const Case& c : cases) {
    DataDbCopy copy;
    if (c.add) copy.Exec(c.add);
    FileSession s(copy.ConnectionString());
    ASSERT_EQ(LoadDBWerteVarStruct_IntoCache(&s.rec, s.rec.pDbWertevarCache, "WERTEVAR", c.settings), 0);
    ASSERT_EQ(LoadDBWerteVarStruct_IntoCache(&s.rec, s.rec.pDbWerteVarTransmitCache, "TRANSMIT_WERTEVAR", c.settings),
              0);
    EXPECT_EQ(s.rec.WVInsertName, c.name) << c.name;
    EXPECT_EQ(s.rec.WVInsertTransmitName, c.transmit) << c.name;
    EXPECT_EQ(s.rec.WVInsertNewFieldsMe8, c.me8) << c.name;
    const Live wv = Columns(s.rec, "WERTEVAR");
    EXPECT_EQ(s.rec.SupportWV0005, wv.at("WV0005"));
    EXPECT_EQ(s.rec.SupportWV0034, wv.at("WV0034"));
    EXPECT_EQ(s.rec.SupportWV0014, c.settings == &all ? wv.at("WV0014") : 0);
    EXPECT_EQ(s.rec.SupportWV0097, c.add ? wv.at("WV0097") : 0);
    const Live tr = Columns(s.rec, "TRANSMIT_WERTEVAR");
    EXPECT_EQ(s.rec.SupportTransAENDDAT, tr.at("WVAENDDAT"));
    EXPECT_EQ(s.rec.SupportTransAENDUSER, tr.at("WVAENDUSER"));
    const TDBFieldCache& tc = *s.rec.pDbWerteVarTransmitCache;
    EXPECT_EQ(tc.Objects(tc.IndexOf("WVAENDUSER"))->FieldLen, 255);
  }
}

TEST_F(StructureCaches, AdditionalValueColumnsArePackedAfterTheClaimedOnes) {
  FileSession s(SharedDataDb().ConnectionString());
  ASSERT_EQ(LoadDBWerteVarStruct_IntoCache(&s.rec, s.rec.pDbWertevarCache, "WERTEVAR", nullptr), 0);
  const TDBFieldCache& c = *s.rec.pDbWertevarCache;
  // Claimed: K1, 2, 4, 5, 6, 7, 8, 10, 12, 13 (WVWERTNR), 34 and 53; the store keeps none of
  // K14-K17 and K60, so their columns come after the keys as additional data.
  EXPECT_EQ(s.rec.Zusatz_DBFelder_Start, 12);
  struct Extra {
    const char* name;
    int32_t offset;
    int32_t bytes;
  } extras[] = {{"WVTEIL", 0, 4},     {"WVSTIANF", 0, 1},  {"WV0014", 0, 256}, {"WV0015", 256, 4},
                {"WV0016", 260, 256}, {"WV0017", 516, 256}, {"WV0060", 772, 256}};
  for (const Extra& x : extras) {
    const int i = c.IndexOf(x.name);
    ASSERT_GE(i, 12) << x.name;
    EXPECT_EQ(c.Objects(i)->KField_No, -1) << x.name;
    EXPECT_EQ(c.Objects(i)->WertZusatzOffsetPos, x.offset) << x.name;
    EXPECT_EQ(c.Objects(i)->FieldByteSize, x.bytes) << x.name;
  }
  EXPECT_EQ(s.rec.Zusatz_DBFelder_Size, 1028);
  // The embedded driver reports every text column of a made database with 255 characters.
  const DBFieldCache_Rec_t& auftrag = *c.Objects(c.IndexOf("WVAUFTRAG"));
  EXPECT_EQ(auftrag.KField_No, 53);
  EXPECT_EQ(auftrag.FieldLen, 255);
  EXPECT_EQ(auftrag.DBFieldLen, 255);
  EXPECT_TRUE(auftrag.IsWideChar);
  EXPECT_TRUE(s.rec.WVIsUnicode);
  std::string column;
  EXPECT_TRUE(GetKFeldColumnFromCache(&s.rec, 13, 1, column));
  EXPECT_EQ(column, "WVWERTNR");
}

TEST_F(StructureCaches, ServerSchemasNameAMissingTableAndTheValueOwner) {
  testing::ServerSession ora("Ora", "user QS\nCREATE TABLE WERTEVAR (WVTEIL INT)");
  ora.rec.DBSchema = "QS";
  ASSERT_EQ(LoadDBTeileStruct_IntoCache(&ora.rec, nullptr, RecordingDialog), 0);
  ASSERT_EQ(LoadDBMerkmalStruct_IntoCache(&ora.rec, nullptr, RecordingDialog), 0);
  EXPECT_EQ(g_shown, (std::vector<std::string>{
                         "Could not find any columns of table \"TEIL\" in schema \"QS\". Please check if the table "
                         "exists and the name of the schema is written in correct case.",
                         "Could not find any columns of table \"MERKMAL\" in schema \"QS\". Please check if the "
                         "table exists and the name of the schema is written in correct case."}));
  g_shown.clear();
  sys_B_rec_t settings;
  settings.ServerMode = true;
  ASSERT_EQ(LoadDBTeileStruct_IntoCache(&ora.rec, &settings, RecordingDialog), 0);
  EXPECT_TRUE(g_shown.empty());

  testing::ServerSession ms("MSSQL", "schema dbo\nCREATE TABLE WERTEVAR (WVTEIL INT, WV0005 NVARCHAR(35))");
  ms.rec.WVInsertName = "WVINSERT";
  ASSERT_EQ(LoadDBWerteVarStruct_IntoCache(&ms.rec, ms.rec.pDbWertevarCache, "WERTEVAR", nullptr), 0);
  EXPECT_EQ(ms.rec.WerteVarOwner, "dbo");
  EXPECT_EQ(ms.rec.WVInsertName, "WVINSERT05");
  EXPECT_EQ(ms.rec.SupportWV0005, 1);
}

// A column is the map's by the server's rule: Oracle holds a quoted "teteilnr" apart from
// TETEILNR, which the table then lacks, so the number stays unclaimed and the column is one of
// the rest; SQL Server's collation takes it for TETEILNR. The controls: TETEILNR as the map names it.
TEST_F(StructureCaches, ColumnsAreTheMapsByTheServersNameRule) {
  struct Row {
    const char* driver;
    const char* fixture;
    bool claimed;  // K1001 claims the second column
  };
  const Row rows[] = {
      {"Ora", "user QS\nCREATE TABLE TEIL (TETEIL NUMBER(10), \"teteilnr\" NVARCHAR2(40))", false},
      {"Ora", "user QS\nCREATE TABLE TEIL (TETEIL NUMBER(10), TETEILNR NVARCHAR2(40))", true},  // control
      {"MSSQL", "schema dbo\nCREATE TABLE TEIL (TETEIL INT, teteilnr NVARCHAR(40))", true},
      {"MSSQL", "schema dbo\nCREATE TABLE TEIL (TETEIL INT, TETEILNR NVARCHAR(40))", true},  // control
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.fixture);
    testing::ServerSession session(r.driver, r.fixture);
    ASSERT_EQ(LoadDBTeileStruct_IntoCache(&session.rec, nullptr, RecordingDialog), 0);
    std::string column;
    EXPECT_EQ(GetKFeldColumnFromCache(&session.rec, 1001, 1, column), r.claimed);
    EXPECT_EQ(column, r.claimed ? "TETEILNR" : "");
    const TDBFieldCache& cache = *session.rec.pDbTeileCache;
    std::vector<std::string> rest;
    for (int i = 0; i < cache.Count(); ++i)
      if (cache.Objects(i)->KField_No < 0) rest.push_back(cache.Strings(i));
    EXPECT_EQ(rest, r.claimed ? std::vector<std::string>{} : std::vector<std::string>{"teteilnr"});
  }
  // The value table: Oracle's "wv0005" beside WV0005 is a further column of its own.
  for (const char* other : {"\"wv0005\"", "WV0006"}) {  // the second: control
    SCOPED_TRACE(other);
    testing::ServerSession ora("Ora", std::string("user QS\nCREATE TABLE WERTEVAR (WVTEIL NUMBER(10), WV0005 "
                                                  "NVARCHAR2(35), ") + other + " NUMBER(10))");
    ASSERT_EQ(LoadDBWerteVarStruct_IntoCache(&ora.rec, ora.rec.pDbWertevarCache, "WERTEVAR", nullptr), 0);
    const TDBFieldCache& cache = *ora.rec.pDbWertevarCache;
    std::vector<std::string> names;
    for (int i = 0; i < cache.Count(); ++i) names.push_back(cache.Strings(i));
    const std::string further = std::string(other) == "WV0006" ? "WV0006" : "wv0005";
    EXPECT_NE(std::find(names.begin(), names.end(), further), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "WV0005"), names.end());
  }
}

TEST(KeyInfoTable, TheExtensionCodeCountsAsMerkmalWhenItsFieldsLiveThere) {
  KeyInfo_t info;
  DataBase_Rec_t rec;
  EXPECT_EQ(GetKeyInfoTable(nullptr, &rec), 0);
  for (uint8_t code : {0, 1, 2, 5, 6, 8}) {
    info.Table = code;
    rec.Merkmal_ZusAvail = TMerkmalZusAvail::mzaFieldsInMerkmalZus;
    EXPECT_EQ(GetKeyInfoTable(&info, &rec), code);
    EXPECT_EQ(GetKeyInfoTable(&info, nullptr), code);
    rec.Merkmal_ZusAvail = TMerkmalZusAvail::mzaFieldsInMerkmal;
    EXPECT_EQ(GetKeyInfoTable(&info, &rec), code == 6 ? 1 : code);
  }
}

// A cache's name list: positions in the order added (the first of a repeated name), names found
// without regard to ASCII case only, and a sorted list in upper-case byte order ("A_B" after
// "AZ", as '_' follows 'Z'), a repeat dropped, sorted again after late adds.
TEST(OwnedNameList, FindsNamesBlindToAsciiCaseOnlyAndKeepsTheOrderOfItsKind) {
  const auto add = [](TOwnedStringList<int>& list, std::initializer_list<const char*> names) {
    int n = 0;
    for (const char* name : names) list.AddObject(name, std::make_unique<int>(++n));
  };
  TOwnedStringList<int> plain;
  add(plain, {"ME_2601", "meteil", "MEteil", "MÄNGEL", "a_very_long_column_name_beyond_sso"});
  struct Ask {
    const char* name;
    int at;
  };
  for (const Ask& a : {Ask{"ME_2601", 0}, Ask{"me_2601", 0}, Ask{"METEIL", 1}, Ask{"MÄNGEL", 3}, Ask{"MäNGEL", -1},
                       Ask{"A_VERY_LONG_COLUMN_NAME_BEYOND_SSO", 4}, Ask{"ME_260", -1}, Ask{"", -1}})
    EXPECT_EQ(plain.IndexOf(a.name), a.at) << a.name;
  EXPECT_EQ(plain.Count(), 5);
  EXPECT_EQ(plain.Strings(2), "MEteil");
  EXPECT_EQ(*plain.Objects(2), 3);

  TOwnedStringList<int> sorted(true);
  add(sorted, {"b", "AZ", "A_B", "a", "B", "Ab"});
  std::vector<std::string> order;
  for (int i = 0; i < sorted.Count(); ++i) order.push_back(sorted.Strings(i) + "=" + std::to_string(*sorted.Objects(i)));
  EXPECT_EQ(order, (std::vector<std::string>{"a=4", "Ab=6", "AZ=2", "A_B=3", "b=1"}));
  EXPECT_EQ(sorted.IndexOf("a_b"), 3);
  sorted.AddObject("AA", std::make_unique<int>(7));
  EXPECT_EQ(sorted.IndexOf("ab"), 2);
  EXPECT_EQ(sorted.IndexOf("A"), 0);
  EXPECT_EQ(sorted.IndexOf("C"), -1);
  sorted.Clear();
  EXPECT_EQ(sorted.IndexOf("a"), -1);
  EXPECT_EQ(sorted.Count(), 0);
}

}  // namespace
}  // namespace lorvik
