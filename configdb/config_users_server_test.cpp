// Statement texts of the user administration and the password history on SQL Server and Oracle
// through the test server.
#include <gtest/gtest.h>

#include <algorithm>

#include "configdb/db_lorvik_config.h"
#include "core/date_time.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// Each driver runs the same steps on its own test server. The create tool makes the tables,
// answers are scripted by statement text, and the recorded statements are compared word for word.
// A reworded query in the configuration class therefore needs the same change here.
TEST(ConfigUsersServer, GroupNumbersAndPasswordHistory) {
  struct Case {
    const char* driver;
    const char* fixture;
    const char* conn;
    const char* cut;
  } cases[] = {
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", "DriverID=MSSQL;Server=s;Database=q", "'2024-05-01T10:00:00'"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS",
       "TO_DATE('2024-05-01 10:00:00', 'YYYY-MM-DD HH24:MI:SS')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    dac::TestServer server(c.driver, c.fixture);
    server.Install();
    {
      TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CONFIG", nullptr);
      ASSERT_EQ(create.ConnectToServerDB(c.conn, true), 0);
      TTableName tables;
      create.Definition()->TableNames(&tables);
      ASSERT_EQ(create.CreateTables(&tables), 0);
    }
    // A start value other than 0 proves that the constructor wrote the code.
    int rc = -9;
    TDBLORVIKConfig cfg("", c.conn, 0, false, nullptr, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(cfg.OpenDB(1, 1, 1, 20, true, ""), 0);

    // The maximum leaves out the reserved groups 900 to 999. The scripted 899 would give 900 as
    // the next number, which is reserved, so the new group must become 1000.
    const std::string maxGroup = "SELECT MAX(GROUPNO) FROM LORVIK_USERGROUP WHERE GROUPNO < 900 OR GROUPNO > 999";
    server.Answer(maxGroup, {"M"}, {{dac::Value(899)}});
    server.ClearRecord();
    int group = 0;
    std::string e;
    ASSERT_EQ(cfg.AddUserGroup(group, "G", e), 0) << e;
    EXPECT_EQ(group, 1000);
    const auto sent = server.Statements();
    EXPECT_NE(std::find(sent.begin(), sent.end(), maxGroup), sent.end()) << Joined(sent);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SELECT * FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = :GRNO"),
              sent.end());

    // Three changes a day apart are answered newest first: t+2, t+1, t. Keeping two makes the
    // third, t, the newest row to go, so the DELETE cuts at t inclusive, in the date form of each
    // system.
    const double t = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
    server.Answer(
        "SELECT CHANGEDATETIME FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = :UNO AND TYPE = 1 AND Q_KEY = 'PWD' ORDER "
        "BY CHANGEDATETIME DESC",
        {"CHANGEDATETIME"},
        {{dac::Value(dac::DateTime{t + 2})}, {dac::Value(dac::DateTime{t + 1})}, {dac::Value(dac::DateTime{t})}});
    server.ClearRecord();
    cfg.PrunePasswordHistory(false, 2, 6);
    EXPECT_EQ(server.Statements().back(),
              std::string("DELETE FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = 6 AND TYPE = 1 AND Q_KEY = 'PWD' AND "
                          "(CHANGEDATETIME<=") + c.cut + ")")
        << Joined(server.Statements());
    // No count finds a row, so both calls go through all three tables and send six statements in
    // this order. The key that is not asked for is pinned to 0, except in the user's quick filter
    // count.
    server.ClearRecord();
    EXPECT_FALSE(cfg.Check_User_Group_Settings(5, 0));
    EXPECT_FALSE(cfg.Check_User_Group_Settings(0, 3));
    EXPECT_EQ(server.Statements(),
              (std::vector<std::string>{
                  "SELECT COUNT(*) FROM LORVIK_GRAPHICS WHERE ( Q_USERKEY = 5 AND Q_GROUPKEY = 0 ) AND ( Q_KEY<>1710 )",
                  "SELECT COUNT(*) FROM LORVIK_SYSTEM WHERE ( Q_USERKEY = 5 AND Q_GROUPKEY = 0 ) AND Q_KEY<>31 AND "
                  "Q_KEY<>30",
                  "SELECT COUNT(*) FROM LORVIK_QUICKFILTERS WHERE Q_USERKEY = 5",
                  "SELECT COUNT(*) FROM LORVIK_GRAPHICS WHERE ( Q_GROUPKEY = 3 AND Q_USERKEY = 0 ) AND ( Q_KEY<>1710 )",
                  "SELECT COUNT(*) FROM LORVIK_SYSTEM WHERE ( Q_GROUPKEY = 3 AND Q_USERKEY = 0 ) AND Q_KEY <> 31 AND "
                  "Q_KEY <> 30",
                  "SELECT COUNT(*) FROM LORVIK_QUICKFILTERS WHERE ( Q_GROUPKEY = 3 AND Q_USERKEY = 0 )"}));
    // The stored password travels as a bound value, never as SQL text.
    server.ClearRecord();
    // The quote makes the value easy to recognise if it were pasted into a statement, escaped or
    // not.
    EXPECT_FALSE(cfg.FindPwdInProt(6, "it's"));
    for (const std::string& s : server.Statements()) EXPECT_EQ(s.find("it's"), std::string::npos) << s;
  }
}

}  // namespace
}  // namespace lorvik
