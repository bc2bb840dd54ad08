#include "db/schema_maintenance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbdef/testing/session_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::FileSession;

TEST(SchemaMaintenance, WideningTextsPerSystem) {
  struct Case {
    const char* driver;
    TDBSystem type;
    int length;
    bool unicode;
    const char* sql;
  } cases[] = {
      {"MSSQL", TDBSystem::kMSSQL, 2000, false, "ALTER TABLE TEIL ALTER COLUMN TEKONFIG VARCHAR(2000)"},
      {"MSSQL", TDBSystem::kMSSQL, 2000, true, "ALTER TABLE TEIL ALTER COLUMN TEKONFIG NVARCHAR(2000)"},
      {"Ora", TDBSystem::kOracle, 2000, false, "ALTER TABLE TEIL MODIFY TEKONFIG VARCHAR2(2000)"},
      {"Ora", TDBSystem::kOracle, 1000, true, "ALTER TABLE TEIL MODIFY TEKONFIG NVARCHAR2(1000)"},
  };
  for (const Case& c : cases) {
    dac::TestServer server(c.driver, IsSystem(c.type, TDBSystem::kOracle)
                                         ? "CREATE TABLE TEIL (TEKONFIG NVARCHAR2(255))"
                                         : "CREATE TABLE TEIL (TEKONFIG NVARCHAR(255))");
    server.Install();
    dac::Connection conn(std::string("DriverID=") + c.driver + ";Server=test;User_Name=QS;Password=x");
    conn.Open();
    server.ClearRecord();
    EXPECT_EQ(ModifyTextFieldInTable(&conn, c.type, "TEIL", "TEKONFIG", c.length, c.unicode), 0);
    EXPECT_EQ(server.Statements(), std::vector<std::string>{c.sql});
    // A refused statement is no error of the routine.
    server.FailOn("ALTER TABLE", dac::ErrorKind::kOther, "refused");
    EXPECT_EQ(ModifyTextFieldInTable(&conn, c.type, "TEIL", "TEKONFIG", c.length, c.unicode), 0);
  }
  EXPECT_EQ(ModifyTextFieldInTable(nullptr, TDBSystem::kPostgres, "TEIL", "TEKONFIG", 2000, true), 0);
}

TEST(SchemaMaintenance, WideningOnTheEmbeddedFile) {
  DataDbCopy db;
  FileSession s(db.ConnectionString());
  dac::Connection& conn = *s.rec.pDBLORVIKConnection;
  auto type_of = [&](const char* column) {
    dac::MetaInfoRequest req;
    req.kind = dac::mkTableFields;
    req.base_object = "TEIL";
    req.wildcard = column;
    auto t = conn.GetCachedMetaInfo(req);
    return t->ValueOf("COLUMN_TYPENAME").AsString() + "/" + t->ValueOf("COLUMN_LENGTH").AsString();
  };
  EXPECT_EQ(ModifyTextFieldInTable(&conn, TDBSystem::kAccess, "TEIL", "TEKONFIG", 255, true), 0);
  const std::string text = type_of("TEKONFIG");
  EXPECT_EQ(ModifyTextFieldInTable(&conn, TDBSystem::kAccess, "TEIL", "TEKONFIG", 256, true), 0);
  const std::string memo = type_of("TEKONFIG");
  EXPECT_NE(text, memo);
  EXPECT_NE(testing::Sqlite3Output(db.path(), "SELECT sql FROM sqlite_master WHERE name = 'TEIL'").find("TEKONFIG"),
            std::string::npos);
  EXPECT_EQ(memo.substr(memo.find('/')), "/0") << memo;
}

std::string Levels(const std::string& file, const std::string& table, bool fields) {
  std::string sql = "SELECT LEVEL_ID, quote(LEVEL_NO), LEVEL_DESC, quote(LEVEL_SOURCE), LEVEL_DESC_NO, "
                    "quote(LEVEL_TYPE_FIELD_NO), LEVEL_DESC_DESC, quote(LEVEL_TYPE_FIELD_DESC), quote(LEVEL_IMAGE), "
                    "LEVEL_NEW_TEXT";
  if (fields)
    for (int i = 1; i <= 5; ++i)
      sql += ", quote(LEVEL_DESC_FIELD_0" + std::to_string(i) + "), quote(LEVEL_TYPE_FIELD_0" + std::to_string(i) + ")";
  return testing::Sqlite3Output(file, sql + " FROM " + table + " ORDER BY LEVEL_ID");
}

TEST(SchemaMaintenance, DefaultPlantAndProductLevels) {
  DataDbCopy db;
  FileSession s(db.ConnectionString());
  ASSERT_EQ(CheckPlantProductLevels(&s.rec), 0);
  EXPECT_EQ(Levels(db.path(), "PLANT_LEVEL", true),
            "0|NULL|5,19500,0,0|NULL|5,1001,1,0|NULL|5,19500,0,0|NULL|NULL|3,410,29500,0|'2,25170,29500,0'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
            "1|NULL|5,11303,0,0|NULL|5,11303,101,0|NULL|5,11303,0,0|NULL|NULL|3,410,21303,0|'2,25170,21303,0'|NULL|'5,19515,1,0'|NULL|'5,19513,2,0'|NULL|NULL|NULL|NULL|NULL\n"
            "2|NULL|5,11101,0,0|NULL|5,1403,101,0|NULL|5,11101,0,0|NULL|NULL|3,410,21101,0|'2,25170,21101,0'|NULL|'4,7901,11,0'|'6050'|NULL|NULL|NULL|NULL|NULL|NULL\n"
            "3|NULL|5,11107,0,0|NULL|5,11107,1,0|NULL|5,11107,0,0|NULL|NULL|3,410,21107,0|'2,25170,21107,0'|NULL|'4,7901,11,0'|'6050'|NULL|NULL|NULL|NULL|NULL|NULL\n"
            "4|NULL|5,11091,0,0|NULL|5,11091,2,0|NULL|5,11091,0,0|NULL|NULL|3,410,21092,0|'5,11092,1,0'|NULL|'4,7901,11,0'|'6050'|'3,500,101,0'|'1000'|NULL|NULL|NULL|NULL\n"
            "5|NULL|5,11086,0,0|NULL|5,11086,1,0|NULL|5,11086,0,0|NULL|NULL|3,410,21086,0|'5,4018,1,0'|NULL|'4,7901,11,0'|'6050'|'3,3500,1,0'|'6001'|'3,3500,51,0'|'6004'|'3,500,101,0'|'1000'\n"
            "6|NULL|5,11083,0,0|4060|5,11083,1,0|'4062'|5,11083,0,0|'4063'|NULL|5,1400,11,0|'3,3500,1,0'|'6001'|'3,3500,51,0'|'6004'|'3,500,101,0'|'1000'|NULL|NULL|NULL|NULL\n"
            "7|NULL|5,10012,0,0|4070|5,10012,1,0|'4072'|5,10012,0,0|'4073'|NULL|4,7010,11,0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
            "8|NULL|5,12002,0,0|2995|5,12001,1,0|'2001'|5,12002,0,0|'2002'|NULL|2,32201,8,0|'4,7901,51,0'|'2423'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n");
  EXPECT_EQ(Levels(db.path(), "PRODUCT_LEVEL", false),
            "0|NULL|4,10,1,0|NULL|4,10,101,0|NULL|4,10,1,0|NULL|NULL|4,10,201,0\n"
            "1|NULL|4,15,1,0|NULL|4,15,101,0|NULL|4,15,1,0|NULL|NULL|4,15,201,0\n"
            "2|NULL|4,20,1,0|NULL|4,20,101,0|NULL|4,20,1,0|NULL|NULL|4,20,201,0\n"
            "3|NULL|5,11002,0,0|1000|5,11001,2,0|'1001'|5,11002,0,0|'1002'|NULL|2,28078,301,0\n"
            "4|NULL|5,12002,0,0|2000|5,12001,1,0|'2001'|5,12002,0,0|'2002'|NULL|2,32201,8,0\n"
            "5|NULL|2,7900,0,0|0|2,7900,0,0|NULL|2,7900,0,0|NULL|NULL|4,27800,205,0\n");
  // A second run adds nothing; a level that went missing comes back alone.
  const std::string plant = Levels(db.path(), "PLANT_LEVEL", true);
  db.Exec("DELETE FROM PRODUCT_LEVEL WHERE LEVEL_ID = 3");
  ASSERT_EQ(CheckPlantProductLevels(&s.rec), 0);
  EXPECT_EQ(Levels(db.path(), "PLANT_LEVEL", true), plant);
  EXPECT_EQ(testing::Sqlite3Output(db.path(), "SELECT COUNT(*), SUM(LEVEL_ID) FROM PRODUCT_LEVEL"), "6|15\n");
}

TEST(SchemaMaintenance, NoLevelsWithoutTheProductTableAndAFailureStops) {
  DataDbCopy db;
  db.Exec("DROP TABLE PRODUCT_LEVEL");
  FileSession s(db.ConnectionString());
  EXPECT_EQ(CheckPlantProductLevels(&s.rec), 0);
  EXPECT_EQ(testing::Sqlite3Output(db.path(), "SELECT COUNT(*) FROM PLANT_LEVEL"), "0\n");
  // A table of the old layout: the insert fails, -1.
  DataDbCopy old;
  old.Exec("DROP TABLE PLANT_LEVEL");
  old.Exec("CREATE TABLE PLANT_LEVEL (LEVEL_ID INTEGER NOT NULL, LEBEZ TEXT(80))");
  FileSession o(old.ConnectionString());
  EXPECT_EQ(CheckPlantProductLevels(&o.rec), -1);
}

TEST(SchemaMaintenance, ServerTextsForThePackageAndTheNumberFunction) {
  {
    testing::ServerSession o("Ora", "CREATE TABLE T (A INT)");
    o.server.Answer("SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE' AND OBJECT_NAME = 'LORVIK'",
                    {"OBJECT_NAME"}, {{dac::Value("LORVIK")}});
    o.server.Answer("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OBJECT_TYPE = 'FUNCTION' AND OBJECT_NAME LIKE 'Q%'",
                    {"OBJECT_NAME"}, {{dac::Value("Q_OTHER")}, {dac::Value("Q_TO_NUMBER")}});
    DropOraPackage(&o.rec);
    CheckQToNumberFunction(&o.rec);
    EXPECT_TRUE(o.rec.Func_Q_TO_NUMBER_Exists);
    EXPECT_EQ(o.server.Statements(),
              (std::vector<std::string>{
                  "SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE' AND OBJECT_NAME = 'LORVIK'",
                  "DROP PACKAGE LORVIK",
                  "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OBJECT_TYPE = 'FUNCTION' AND OBJECT_NAME LIKE 'Q%'"}));
  }
  testing::ServerSession m("MSSQL", "CREATE TABLE T (A INT)");
  m.server.Answer("SELECT name FROM sys.all_objects WHERE type_desc = 'SQL_SCALAR_FUNCTION' AND name LIKE 'Q%'",
                  {"name"}, {{dac::Value("Q_OTHER")}});
  m.rec.Func_Q_TO_NUMBER_Exists = true;
  DropOraPackage(&m.rec);
  CheckQToNumberFunction(&m.rec);
  EXPECT_FALSE(m.rec.Func_Q_TO_NUMBER_Exists);
  EXPECT_EQ(m.server.Statements(), std::vector<std::string>{"SELECT name FROM sys.all_objects WHERE type_desc = "
                                                            "'SQL_SCALAR_FUNCTION' AND name LIKE 'Q%'"});
}

TEST(SchemaMaintenance, OracleVersionsAndDottedNumbers) {
  struct Case {
    const char* text;
    bool dotted;
  } dotted[] = {{"", true}, {"11.2", true}, {"11..", true}, {".1", false}, {"11a", false}, {"1 2", false}};
  for (const Case& c : dotted) EXPECT_EQ(IsDottedNumber(c.text), c.dotted) << c.text;

  DataBase_Rec_t rec;
  rec.DatabaseType = TDBSystem::kOracle;
  struct Version {
    const char* banner;
    const char* wanted;
    bool at_least;
  } versions[] = {
      {"Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production", "9.2", true},
      {"Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production", "12.1", false},
      {"Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production", "11.2.0.4.0.1", true},
      {"Oracle Database 11g Enterprise Edition Release 9.0.1 - Production", "9.0.1", true},
      {"Oracle Database 11g Enterprise Edition Release 9.0.0 - Production", "9.0.1", false},
      {"Oracle without numbers", "99", true},
      {"Release 9.2", "9.x", true},
  };
  for (const Version& v : versions) {
    rec.DatabaseVersion = v.banner;
    EXPECT_EQ(OraVersionAtLeast(&rec, v.wanted), v.at_least) << v.banner << " " << v.wanted;
  }
  rec.DatabaseType = TDBSystem::kMSSQL;
  rec.DatabaseVersion = "1.0";
  EXPECT_TRUE(OraVersionAtLeast(&rec, "9.2"));
  EXPECT_TRUE(OraVersionAtLeast(nullptr, "9.2"));
}

TEST(SchemaMaintenance, AppendingLinesNeverFollowsALink) {
  const lorvik::testing::TestFolder folder("lorvik_lines");
  const std::string dir = folder.path();
  AppendTextLine("first", dir + "/log.txt");
  AppendTextLine("second", dir + "/log.txt");
  AppendTextLine("ignored", "");
  std::stringstream text;
  text << std::ifstream(dir + "/log.txt").rdbuf();
  EXPECT_EQ(text.str(), "first\nsecond\n");
  { std::ofstream(dir + "/target.txt") << "kept\n"; }
  std::filesystem::create_symlink(dir + "/target.txt", dir + "/link.txt");
  EXPECT_THROW(AppendTextLine("planted", dir + "/link.txt"), std::runtime_error);
  std::stringstream target;
  target << std::ifstream(dir + "/target.txt").rdbuf();
  EXPECT_EQ(target.str(), "kept\n");
}

}  // namespace
}  // namespace lorvik
