// The configuration class on SQL Server and Oracle through the test server: the statement
// texts it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "configdb/db_lorvik_config.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/dac/testing/test_exec.h"

namespace lorvik {
namespace {

bool Sent(const dac::TestServer& server, const std::string& sql) {
  const auto st = server.Statements();
  return std::find(st.begin(), st.end(), sql) != st.end();
}

std::string JoinedLines(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// The CONFIG database's tables, made by the create tool.
void CreateConfigTables(const std::string& conn) {
  TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CONFIG", nullptr);
  ASSERT_EQ(create.ConnectToServerDB(conn, true), 0);
  TTableName tables;
  create.Definition()->TableNames(&tables);
  ASSERT_EQ(create.CreateTables(&tables), 0);
}

TEST(ConfigDBServer, StatementTextsOnSqlServerAndOracle) {
  for (auto [driver, fixture, conn] :
       {std::tuple{"MSSQL", "version 15.0.4153.1\nschema dbo\n", "DriverID=MSSQL;Server=s;Database=q"},
        std::tuple{"Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS"}}) {
    SCOPED_TRACE(driver);
    dac::TestServer server(driver, fixture);
    server.Install();
    ASSERT_NO_FATAL_FAILURE(CreateConfigTables(conn));
    server.ClearRecord();
    int rc = -9;
    TDBLORVIKConfig cfg("", conn, 0, false, nullptr, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(cfg.OpenDB(5, 0, 1, 20, true, ""), 0) << JoinedLines(server.Statements());
    // The two probes of the user columns, each with its own text.
    EXPECT_TRUE(Sent(server, "SELECT * FROM LORVIK_USER WHERE 1=2"));
    EXPECT_TRUE(Sent(server, "SELECT * FROM LORVIK_USER WHERE 1 = 2"));
    EXPECT_TRUE(Sent(server, "SELECT * FROM LORVIK_USER_ACCESS WHERE Q_USERNO=-1"));
    EXPECT_TRUE(Sent(server,
                     "SELECT USERNO, USERNAME, USNAME, USABTNAME,USFON, USFAX, USMAIL, USZUS, USHIERA, USBEREICH, "
                     "USABT,USWERKSTATT, USERGROUP, PASSWORD, USERGUID, USERFLAGS, USLOGIN, USLOGOUT FROM LORVIK_USER "
                     "ORDER BY USERNAME"))
        << JoinedLines(server.Statements());
    EXPECT_TRUE(Sent(server, "SELECT * FROM LORVIK_USERGROUP ORDER BY GROUPNAME"));

    server.ClearRecord();
    EXPECT_EQ(cfg.GetGlobalUserKey(7), -1);
    EXPECT_EQ(cfg.GetUserKeyOverGlobalUserKey(8), -1);
    int key = 0;
    EXPECT_EQ(cfg.GetNewUploadConfigKey(key), 0);
    EXPECT_EQ(key, 1);
    cfg.Proc_RefreshORA();
    cfg.MakeLocalCryptCopy();
    std::string value;
    cfg.ReadQueryString(0, 5, 1, "Q'1", 4, value, 20);
    EXPECT_EQ(server.Statements(),
              (std::vector<std::string>{
                  "SELECT GUSERNO FROM LORVIK_USER WHERE USERNO = 7",
                  "SELECT USERNO FROM LORVIK_USER WHERE GUSERNO = 8",
                  "SELECT MAX(Q_KEY) FROM LORVIK_UPLOAD",
                  "SELECT SYSDATE FROM DUAL",
                  "DELETE FROM LORVIK_SYSTEM WHERE Q_USERKEY = 0 AND Q_GROUPKEY = 0 AND Q_KEY = 29 AND Q_CONTEXT=5",
                  "SELECT * FROM LORVIK_QUERIES WHERE (((Q_USERKEY = :PARA_USERKEY) AND (Q_GROUPKEY = "
                  ":PARA_GROUPKEY)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL)) AND "
                  "((Q_CONTEXT = :PARA_CONTEXT) OR (Q_CONTEXT=0) OR (Q_CONTEXT IS NULL)))ORDER BY "
                  "Q_USERKEY,Q_GROUPKEY ,Q_MODUL, Q_ENTRY"}));
    EXPECT_FALSE(cfg.CheckDBOffline());
  }
}

// A key entry's prefix is bound with its wildcards escaped (LIKE :ENTRY ESCAPE '!'): on both
// servers it deletes the entries that begin with it, and no other, and the check that none is
// left finds none. The control: a prefix without wildcards.
TEST(ConfigDBServer, KeyEntriesDeletedByAPrefixHoldingWildcards) {
  const std::vector<std::string> entries = {"Abc", "A_c", "Axc", "A%c", "A%%", "A!c", "A[x]", "Ax"};
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {"Ab", {"A_c", "Axc", "A%c", "A%%", "A!c", "A[x]", "Ax"}},  // control
      {"A_", {"Abc", "Axc", "A%c", "A%%", "A!c", "A[x]", "Ax"}},
      {"A%", {"Abc", "A_c", "Axc", "A!c", "A[x]", "Ax"}},
      {"A!", {"Abc", "A_c", "Axc", "A%c", "A%%", "A[x]", "Ax"}},
      {"A[", {"Abc", "A_c", "Axc", "A%c", "A%%", "A!c", "Ax"}},
  };
  for (auto [driver, fixture, conn] :
       {std::tuple{"MSSQL", "version 15.0.4153.1\nschema dbo\n", "DriverID=MSSQL;Server=s;Database=q"},
        std::tuple{"Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS"}}) {
    dac::TestServer server(driver, fixture);
    server.Install();
    ASSERT_NO_FATAL_FAILURE(CreateConfigTables(conn));
    int rc = -9;
    TDBLORVIKConfig cfg("", conn, 0, false, nullptr, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(cfg.OpenDB(5, 0, 1, 20, true, ""), 0);
    auto session = server.Connect(dac::ConnectionDefinition::Parse(conn));
    const std::vector<std::string> columns = server.ColumnNames("LORVIK_STRATEGYKEYS_NEW");
    const size_t entry = static_cast<size_t>(std::find(columns.begin(), columns.end(), "ENTRY") - columns.begin());
    ASSERT_LT(entry, columns.size());
    for (const auto& [prefix, left] : rows) {
      dac::testing::Exec(*session, "DELETE FROM LORVIK_STRATEGYKEYS_NEW");
      for (const std::string& e : entries)
        dac::testing::Exec(*session, "INSERT INTO LORVIK_STRATEGYKEYS_NEW (USERKEY, COMPANYKEY, MODUL, SUBTYPE, ACTNO, "
                                     "ENTRY, VALUE) VALUES (0, 1, 20, 0, 0, '" + e + "', 'v')");
      EXPECT_EQ(cfg.DeleteStrategyKeyEntry(20, 1, prefix, 0, 0), 1) << driver << ": " << prefix;
      std::vector<std::string> got;
      for (const auto& r : server.Rows("LORVIK_STRATEGYKEYS_NEW")) got.push_back(r[entry].AsString());
      EXPECT_EQ(got, left) << driver << ": " << prefix;
    }
  }
}

}  // namespace
}  // namespace lorvik
