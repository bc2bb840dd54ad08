#include "db/result_caches.h"

#include <gtest/gtest.h>

#include "dbdef/testing/session_db.h"
#include "db/structure_caches.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::FileSession;
using testing::ServerSession;
using testing::SharedDataDb;

TEST(ResultCaches, ResultAndNodeResultKeysFromTheColumnNames) {
  DataDbCopy copy;
  for (const char* c : {"R12", "R12_3", "R12_3_T", "RX_1", "K1001", "K2002_A"})
    copy.Exec(std::string("ALTER TABLE RESULTS ADD COLUMN ") + c + " DOUBLE");
  for (const char* c : {"NRPS4_M2", "NRPS4_2", "NRRF4_2", "NRRF4_2_T", "NRRF4"})
    copy.Exec(std::string("ALTER TABLE NODERESULTS ADD COLUMN ") + c + " DOUBLE");
  FileSession s(copy.ConnectionString());
  ASSERT_EQ(LoadDBResultsStruct_IntoCache(&s.rec), 0);
  ASSERT_EQ(LoadDBNodeResultsStruct_IntoCache(&s.rec), 0);
  const ResultsCache_rec_t& r = *s.rec.pDBResultsCache;
  EXPECT_TRUE(r.ResultTableOK);
  EXPECT_EQ(r.PartKeyField, 1);  // RESULTID is column 0 and no result value
  EXPECT_EQ(r.RIDField, 32);
  struct Key {
    const char* key;
    int32_t first, second, k, text;
  };
  const Key result_keys[] = {{"R12_0", 12, 0, 0, 0},   {"R12_3", 12, 3, 0, 0},  {"R12_3_T", 12, 3, 0, 1},
                             {"K1001_0", 0, 0, 1001, 0}, {"K2002_0", 0, 0, 2002, 0}};
  ASSERT_EQ(r.ResultFields.Count(), 5);
  for (const Key& k : result_keys) {
    const int i = r.ResultFields.IndexOf(k.key);
    ASSERT_GE(i, 0) << k.key;
    const ResultColumn_Rec_t& c = *r.ResultFields.Objects(i);
    EXPECT_EQ(c.FirstNo, k.first) << k.key;
    EXPECT_EQ(c.SecondNo, k.second) << k.key;
    EXPECT_EQ(c.KFeldNo, k.k) << k.key;
    EXPECT_EQ(c.TextFlag, k.text) << k.key;
  }
  // RESULTS_FILES holds the key columns only.
  ASSERT_TRUE(s.rec.pDBResultsFCache);
  EXPECT_TRUE(s.rec.pDBResultsFCache->ResultTableOK);
  EXPECT_EQ(s.rec.pDBResultsFCache->ResultFields.Count(), 0);
  std::string column;
  EXPECT_TRUE(GetKFeldColumnFromCache(&s.rec, 2002, 2, column));
  EXPECT_EQ(column, "K2002_0");

  const NodeResltCache_rec_t& n = *s.rec.pDBNodeResltCache;
  EXPECT_TRUE(n.NodeResTableOK);
  EXPECT_EQ(n.NodeIdField, 1);
  const Key ps[] = {{"NRPS4_M2", 4, -2, 0, 0}, {"NRPS4_2", 4, 2, 0, 0}};
  const Key rf[] = {{"NRRF4_2", 4, 0, 0, 0}, {"NRRF4_2_T", 4, 2, 0, 1}, {"NRRF4", 4, 0, 0, 0}};
  for (const auto& [list, keys, count] : {std::tuple{&n.ResultPSFields, &ps[0], 2}, {&n.ResultRFields, &rf[0], 3}}) {
    ASSERT_EQ(list->Count(), count);
    for (int j = 0; j < count; ++j) {
      const int i = list->IndexOf(keys[j].key);
      ASSERT_GE(i, 0) << keys[j].key;
      EXPECT_EQ(list->Objects(i)->FirstNo, keys[j].first) << keys[j].key;
      EXPECT_EQ(list->Objects(i)->SecondNo, keys[j].second) << keys[j].key;
      EXPECT_EQ(list->Objects(i)->TextFlag, keys[j].text) << keys[j].key;
    }
  }
}

TEST(ResultCaches, ResultsWithoutItsLastDateAreNotUsable) {
  DataDbCopy copy;
  copy.Exec("ALTER TABLE RESULTS DROP COLUMN RLASTDATE");
  FileSession s(copy.ConnectionString());
  ASSERT_EQ(LoadDBResultsStruct_IntoCache(&s.rec), 0);
  EXPECT_FALSE(s.rec.pDBResultsCache->ResultTableOK);
  EXPECT_EQ(s.rec.pDBResultsCache->LastDateField, -1);
  EXPECT_EQ(s.rec.pDBResultsCache->FirstDateField, 4);
}

TEST(ResultCaches, AuxiliaryCachesUserLockLengthsAndFreeing) {
  FileSession s(SharedDataDb().ConnectionString());
  EXPECT_EQ(LoadDBSignaturStruct_IntoCache(&s.rec), 0);
  EXPECT_EQ(LoadDBAlarmsStruct_IntoCache(&s.rec), 0);
  EXPECT_EQ(LoadDBSerialStruct_IntoCache(&s.rec), 0);
  for (auto* c : {&s.rec.pDBSignaturCache, &s.rec.pDBSigMasterCache, &s.rec.pDBAlarmsCache, &s.rec.pDBAlarmValCache})
    ASSERT_TRUE(*c);
  const TDBColumnCache& alarms = *s.rec.pDBAlarmsCache;
  const int id = alarms.IndexOf("ALARM_ID");
  ASSERT_GE(id, 0);
  EXPECT_EQ(alarms.Objects(id)->Position, id);
  EXPECT_EQ(alarms.Objects(id)->FieldType, 3);
  EXPECT_FALSE(TableHasK80K81(&s.rec, "ALARMS"));

  ReadUserLockLengths(&s.rec);
  EXPECT_EQ(s.rec.UserLockLength, 255);  // the embedded driver reports texts with 255
  EXPECT_EQ(s.rec.UserLockADDINFOLength, 255);

  FreeColumnCache(&s.rec);
  EXPECT_FALSE(s.rec.pDBSignaturCache);
  EXPECT_FALSE(s.rec.pDBEquipmentCache);
}


TEST(ResultCaches, UserLockColumnsReportedWithoutLengthCount255) {
  // NVARCHAR(MAX) is reported with length 0: the user column then holds 255, while the extra
  // information keeps what was reported, its default being 0.
  struct Case {
    const char* fixture;
    int32_t user, addinfo;
  } cases[] = {
      {"CREATE TABLE USERLOCK (LCUSER NVARCHAR(90), LCADDINFO NVARCHAR(40))", 90, 40},
      {"CREATE TABLE USERLOCK (LCUSER NVARCHAR(MAX), LCADDINFO NVARCHAR(40))", 255, 40},
      {"CREATE TABLE USERLOCK (LCUSER NVARCHAR(MAX), LCADDINFO NVARCHAR(MAX))", 255, 0},
      {"CREATE TABLE USERLOCK (LCTEIL INT)", 50, 0},
      {"CREATE TABLE OTHER (A INT)", 50, 0},
  };
  for (const Case& c : cases) {
    ServerSession s("MSSQL", c.fixture);
    ReadUserLockLengths(&s.rec);
    EXPECT_EQ(s.rec.UserLockLength, c.user) << c.fixture;
    EXPECT_EQ(s.rec.UserLockADDINFOLength, c.addinfo) << c.fixture;
  }
}

// Oracle: the upload keys come from the trigger that fills LAST_UPLOAD_KEYS.NEXTVAL only while
// it is enabled (a disabled one fills nothing). The controls:
// the trigger as created, and enabled again.
TEST(ResultCaches, OracleUploadKeysNeedAnEnabledTrigger) {
  const char* fixture =
      "version 19.0.0.0.0\n"
      "CREATE TABLE LAST_UPLOAD (MEUPLOADKEY NUMBER(10), STATION_NO NVARCHAR2(20))\n"
      "CREATE TABLE LAST_UPLOAD_KEYS (NEXTVAL NUMBER(10))\n"
      "CREATE SEQUENCE LUK_SEQ\n"
      "CREATE TRIGGER TR_LUK BEFORE INSERT ON LAST_UPLOAD_KEYS FOR EACH ROW BEGIN :NEW.NEXTVAL := LUK_SEQ.NEXTVAL; END;\n";
  const struct {
    std::vector<std::string> then;
    uint8_t expected;
  } cases[] = {
      {{}, 1},  // control
      {{"ALTER TRIGGER TR_LUK DISABLE"}, 0},
      {{"ALTER TABLE LAST_UPLOAD_KEYS DISABLE ALL TRIGGERS"}, 0},
      {{"ALTER TRIGGER TR_LUK DISABLE", "ALTER TRIGGER TR_LUK ENABLE"}, 1},  // control
  };
  for (const auto& c : cases) {
    ServerSession s("Ora", fixture);
    for (const std::string& sql : c.then) s.rec.pDBLORVIKConnection->ExecSQL(sql);
    EXPECT_EQ(CheckLastUploadKeys(&s.rec, nullptr), 0);
    EXPECT_EQ(s.rec.Last_Upload_Keys_Exists, c.expected) << (c.then.empty() ? "" : c.then.front());
  }
}

TEST(ResultCaches, KeyTablesServeOnlyWhenTheirNextValueIsNotBehind) {
  const char* fixture =
      "CREATE TABLE LAST_UPLOAD (MEUPLOADKEY INT, STATION_NO NVARCHAR(20))\n"
      "CREATE TABLE LAST_UPLOAD_KEYS (NEXTVAL INT NOT NULL)\n"
      "CREATE TABLE ALARMS (ALARM_ID INT)\n"
      "CREATE TABLE ALARM_FILES (ALARM_ID INT)\n";
  // On SQL Server the generator also needs the trigger that fills NEXTVAL, enabled.
  struct Case {
    int next, upload, alarm;
    bool trigger;
    uint8_t expected;
    bool disabled = false;
  } cases[] = {{10, 5, 9, true, 1}, {10, 5, 11, true, 0}, {10, 10, 10, true, 1}, {10, 5, 9, false, 0},
               {10, 5, 9, true, 0, true}};
  for (const Case& c : cases) {
    ServerSession s("MSSQL", fixture);
    s.server.Answer("SELECT MAX(NEXTVAL) AS ACTVAL FROM LAST_UPLOAD_KEYS", {"ACTVAL"}, {{dac::Value(c.next)}});
    s.server.Answer("SELECT MAX(MEUPLOADKEY) AS ACTVAL FROM LAST_UPLOAD", {"ACTVAL"}, {{dac::Value(c.upload)}});
    s.server.Answer("SELECT MAX(ALARM_ID) AS ACTVAL FROM ALARMS", {"ACTVAL"}, {{dac::Value(c.alarm)}});
    s.server.Answer("SELECT MAX(ALARM_ID) AS ACTVAL FROM ALARM_FILES", {"ACTVAL"}, {{dac::Value()}});
    if (c.trigger) {
      s.server.Answer("SELECT name, is_disabled FROM sys.triggers WHERE parent_id = OBJECT_ID('[LAST_UPLOAD_KEYS]')",
                      {"name", "is_disabled"}, {{dac::Value("TR_LUK"), dac::Value(c.disabled)}});
      s.server.Answer("SELECT o.[name],c.[text] FROM sys.objects AS o INNER JOIN sys.syscomments AS c ON "
                      "o.object_id = c.id WHERE o.[type] = 'TR' AND o.[name] = 'TR_LUK' AND o.[parent_object_id] = "
                      "OBJECT_ID('[LAST_UPLOAD_KEYS]')",
                      {"name", "text"},
                      {{dac::Value("TR_LUK"), dac::Value("CREATE TRIGGER TR_LUK ... SELECT ISNULL(MAX(NEXTVAL), 0)")}});
    }
    s.rec.Last_Upload_Keys_Exists = 7;
    EXPECT_EQ(CheckLastUploadKeys(&s.rec, nullptr), 0);
    EXPECT_EQ(s.rec.Last_Upload_Keys_Exists, c.expected) << c.alarm << " " << c.trigger << " " << c.disabled;
    EXPECT_EQ(s.rec.Signature_Keys_Exists, 0);
    EXPECT_EQ(s.rec.SupportLASTUPLOAD_STATION, 1);
  }
}

}  // namespace
}  // namespace lorvik
