#include "db/server_routines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/config_defaults.h"
#include "dbdef/testing/session_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::FileSession;
using testing::ServerSession;
using testing::SharedDataDb;

TEST(ServerRoutines, VersionSettingsMatchTheirWholeKey) {
  DataDbCopy db;
  db.Exec("INSERT INTO DB_VERSION (VERSION) VALUES ('ARCMODE')");
  FileSession s(db.ConnectionString());
  struct Case {
    const char* key;
    bool found;
    const char* value;
  } cases[] = {{"LOGMODE", true, "0"}, {"logmode", true, "0"}, {"MODE", false, ""},
               {"ARCMODE", true, ""},  {"ARC", false, ""},      {"SV_IMGS", false, ""}};
  for (const Case& c : cases) {
    std::string value = "x";
    EXPECT_EQ(ReadDBVersionValue(&s.rec, c.key, &value), c.found) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
  EXPECT_TRUE(ReadDBVersionValue(&s.rec, "LOGMODE", nullptr));
  EXPECT_FALSE(ReadDBVersionValue(nullptr, "LOGMODE", nullptr));
  s.rec.TableNames.Clear();
  EXPECT_FALSE(ReadDBVersionValue(&s.rec, "LOGMODE", nullptr));
}

TEST(ServerRoutines, StationsAreRegisteredOnceAndFoundByNumberOrGuid) {
  DataDbCopy db;
  Workstation_rec_t st;
  ASSERT_TRUE(os::TryStringToGuid("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", st.STATION_GUID));
  st.STATION_NO = "O'Brien 7";
  st.STATION_IP = "10.0.0.7";
  st.STATION_DESC = "Line 7";
  {
    FileSession s(db.ConnectionString());
    RegisterStation(&s.rec, &st);
  }
  EXPECT_EQ(testing::Sqlite3Output(db.path(), "SELECT STATION_NO, STATION_IP, STATION_DESC FROM STATION"),
            "O'Brien 7|10.0.0.7|Line 7\n");
  // Found again by its number (with the quote): the row's GUID and description come back.
  Workstation_rec_t again = st;
  again.STATION_GUID = {};
  again.STATION_DESC = "changed";
  {
    FileSession s(db.ConnectionString());
    RegisterStation(&s.rec, &again);
  }
  EXPECT_EQ(os::GuidToString(again.STATION_GUID), os::GuidToString(st.STATION_GUID));
  EXPECT_EQ(again.STATION_DESC, "Line 7");
  // Another number with the same GUID: found by the GUID, nothing appended.
  Workstation_rec_t renamed = st;
  renamed.STATION_NO = "8";
  {
    FileSession s(db.ConnectionString());
    RegisterStation(&s.rec, &renamed);
  }
  EXPECT_EQ(testing::Sqlite3Output(db.path(), "SELECT COUNT(*) FROM STATION"), "1\n");
  // Without the table nothing happens.
  FileSession s(db.ConnectionString());
  s.rec.TableNames.Clear();
  Workstation_rec_t other = st;
  other.STATION_NO = "9";
  RegisterStation(&s.rec, &other);
  RegisterStation(&s.rec, nullptr);
  EXPECT_EQ(testing::Sqlite3Output(db.path(), "SELECT COUNT(*) FROM STATION"), "1\n");
}


TEST(ServerRoutines, TheServerMarkerIsAskedOnce) {
  for (bool marked : {false, true}) {
    ServerSession s("MSSQL", "CREATE TABLE DB_VERSION (VERSION NVARCHAR(50))");
    std::vector<std::vector<dac::Value>> rows = {{dac::Value("LOGMODE=1")}};
    if (marked) rows.push_back({dac::Value("SERVER_DB")});
    s.server.Answer("SELECT * FROM DB_VERSION", {"VERSION"}, rows);
    EXPECT_EQ(CheckIsServerDb(&s.rec), marked);
    EXPECT_EQ(CheckIsServerDb(&s.rec), marked);
    EXPECT_EQ(s.server.Statements(), std::vector<std::string>{"SELECT * FROM DB_VERSION"});
  }
  ServerSession none("MSSQL", "CREATE TABLE OTHER (A INT)");
  EXPECT_FALSE(CheckIsServerDb(&none.rec));
  EXPECT_EQ(none.rec.IsServerDb, TIsServerDb::isdUnknown);
  EXPECT_FALSE(CheckIsServerDb(nullptr));
}

const char* kFilesQuery = "SELECT file_id, name, type_desc, physical_name, size, max_size FROM sys.database_files";

TEST(ServerRoutines, SqlServerExpressSpace) {
  // size and max_size in pages of 8 KB; MB are pages * 8 / 1000.
  struct Case {
    const char* edition;
    int64_t size_pages, max_pages;
    bool plain, warning;
  } cases[] = {
      {"Express Edition", 1275000, -1, true, false},    // 10200 of 10240 MB: 40 MB free
      {"Express Edition", 1275000, 1287500, true, false},  // 10300 MB max: 100 MB free is not above 100
      {"Express Edition", 1000, -1, true, true},
      {"Express Edition", 1279000, -1, false, false},   // 10232 MB: 8 MB free
      {"Enterprise Edition", 1279000, -1, true, true},  // no limit outside Express
  };
  for (const Case& c : cases) {
    ServerSession s("MSSQL", (std::string("version 15.0.2000.5\nedition ") + c.edition).c_str());
    s.server.Answer(kFilesQuery, {"file_id", "name", "type_desc", "physical_name", "size", "max_size"},
                    {{dac::Value(1), dac::Value("DATA"), dac::Value("ROWS"), dac::Value("x.mdf"),
                      dac::Value(c.size_pages), dac::Value(c.max_pages)}});
    EXPECT_EQ(CheckDatabaseSpace(&s.rec, false), c.plain) << c.edition << " " << c.size_pages;
    EXPECT_EQ(CheckDatabaseSpace(&s.rec, true), c.warning) << c.edition << " " << c.size_pages;
  }
  ServerSession s("MSSQL", "version 15.0.2000.5\nedition Express Edition");
  double size = 0, max = 0;
  EXPECT_EQ(GetMSSQLDatabaseSize(&s.rec, size, max), -1);  // no row
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(CheckMSSQLFreeSpace(&s.rec, true));
  EXPECT_TRUE(IsExpressEdition(&s.rec));
  EXPECT_EQ(s.rec.DatabaseVersion.find("15.0.2000.5 "), 0u);
}

TEST(ServerRoutines, VersionTextsOfSqlServerAndOracle) {
  ServerSession ms("MSSQL", "CREATE TABLE T (A INT)");
  ms.server.Answer("select serverproperty('productversion'), serverproperty('productlevel'), serverproperty('edition')",
                   {"a", "b", "c"}, {{dac::Value("16.0.1000.6"), dac::Value("RTM"), dac::Value("Express Edition (64-bit)")}});
  ReadServerVersion(&ms.rec);
  EXPECT_EQ(ms.rec.DatabaseVersion, "16.0.1000.6 RTM Express Edition (64-bit) ");
  ServerSession ora("Ora", "CREATE TABLE T (A INT)");
  ora.server.Answer("SELECT BANNER FROM V$VERSION WHERE BANNER LIKE 'Oracle%'", {"BANNER"},
                    {{dac::Value("Oracle Database 19c Standard Edition 2 Release 19.0.0.0.0 - Production")}});
  EXPECT_FALSE(IsExpressEdition(&ora.rec));
  EXPECT_EQ(ora.rec.DatabaseVersion, "Oracle Database 19c Standard Edition 2 Release 19.0.0.0.0 - Production");
  FileSession access(SharedDataDb().ConnectionString());
  access.rec.DatabaseVersion = "old";
  ReadServerVersion(&access.rec);
  EXPECT_EQ(access.rec.DatabaseVersion, "");
}

TEST(ServerRoutines, OracleAndMissingSessionsHaveSpace) {
  ServerSession s("Ora", "version 19.0.0.0.0\nedition Express Edition");
  EXPECT_TRUE(CheckDatabaseSpace(&s.rec, true));
  EXPECT_TRUE(IsExpressEdition(&s.rec));
  EXPECT_TRUE(CheckDatabaseSpace(nullptr, true));
}

TEST(ServerRoutines, AccessFilesAtTheLimitAndBeyondFourGigabytes) {
  const lorvik::testing::TestFolder folder("lorvik_size");
  const std::string dir = folder.path();
  const std::string file = dir + "/big.mdb";
  struct Case {
    uint64_t bytes;
    bool plain, warning;
  } cases[] = {
      {2086665ull * 1024, true, false},             // one KB below the limit
      {2086666ull * 1024, false, false},            // at the limit
      {1881865ull * 1024, true, true},
      {(4ull << 30) + 1024, false, false},          // 4 GiB + 1 KiB: its low 32 bits would be 1 KB
  };
  for (const Case& c : cases) {
    { std::ofstream(file, std::ios::trunc); }
    std::filesystem::resize_file(file, c.bytes);  // sparse
    EXPECT_EQ(CheckAccessFileSize(file, false), c.plain) << c.bytes;
    EXPECT_EQ(CheckAccessFileSize(file, true), c.warning) << c.bytes;
  }
  EXPECT_FALSE(CheckAccessFileSize(dir + "/missing.mdb", false));
  // The record form reads the file of the session's connection.
  FileSession s(SharedDataDb().ConnectionString());
  EXPECT_TRUE(CheckAccessFileSize(&s.rec, true));
  EXPECT_TRUE(CheckDatabaseSpace(&s.rec, true));
}

}  // namespace
}  // namespace lorvik
