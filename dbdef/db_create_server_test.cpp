// Creation on SQL Server and Oracle through the test server: the statements sent are compared
// whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/sys_record.h"
#include "db/db_connection.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

using Chooser = std::function<void(const std::vector<std::string>&, std::string&, std::string&)>;

const char* const kTablespaceQuery =
    "SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE' AND CONTENTS = 'PERMANENT' AND "
    "TABLESPACE_NAME <> 'SYSTEM'";

std::vector<std::string> CreateCache(const char* driver, const char* fixture, const char* conn,
                                     const Chooser& choose = nullptr, std::vector<std::string>* log = nullptr) {
  dac::TestServer server(driver, fixture);
  server.Answer(kTablespaceQuery, {"TABLESPACE_NAME"}, {{dac::Value("USERS")}, {dac::Value("QS_DATA")}});
  server.Install();
  TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CACHE", nullptr);
  create.LogList = log;
  EXPECT_EQ(create.ConnectToServerDB(conn, true), 0);
  create.Definition()->LogMemo = log;
  create.Definition()->ChooseTablespaces = choose;
  TTableName tables;
  create.Definition()->TableNames(&tables);
  server.ClearRecord();
  EXPECT_EQ(create.CreateTables(&tables), 0);
  return server.Statements();
}

std::string JoinedScripts(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n----\n";
  return s;
}

TEST(DBCreateServer, CacheOnSqlServer) {
  const auto st = CreateCache("MSSQL", "version 15.0.4153.1\nschema dbo\n", "DriverID=MSSQL;Server=s;Database=q");
  EXPECT_EQ(st, (std::vector<std::string>{
                    "CREATE TABLE CACHE_RAWDATA (\r\n"
                    "  CA_KEY NCHAR(100) NOT NULL,\r\n"
                    "  CA_EXPIRES DATETIME,\r\n"
                    "  CA_VALUE VARBINARY(MAX)\r\n"
                    ")",
                    "ALTER TABLE CACHE_RAWDATA ADD CONSTRAINT [PK_CACHE_RAWDATA] PRIMARY KEY (CA_KEY)"}))
      << JoinedScripts(st);
}

TEST(DBCreateServer, CacheOnOracle) {
  std::vector<std::string> log;
  const auto st =
      CreateCache("Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS", nullptr, &log);
  // Unattended nobody chooses: no clause, and the log names what was offered.
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "No tablespace chosen, tables and indexes go to the user's default tablespace. Offered : "
                      "USERS, QS_DATA"),
            log.end());
  EXPECT_EQ(st, (std::vector<std::string>{
                    kTablespaceQuery,
                    "CREATE TABLE CACHE_RAWDATA (\r\n"
                    "  CA_KEY NCHAR(100) NOT NULL,\r\n"
                    "  CA_EXPIRES DATE,\r\n"
                    "  CA_VALUE LONG RAW\r\n"
                    ")",
                    "ALTER TABLE CACHE_RAWDATA ADD CONSTRAINT \"PK_CACHE_RAWDATA\" PRIMARY KEY (CA_KEY)"}))
      << JoinedScripts(st);
}

TEST(DBCreateServer, OracleTablespacesChosenGoIntoTheStatements) {
  const auto st = CreateCache("Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS",
                              [](const std::vector<std::string>& names, std::string& t, std::string& i) {
                                EXPECT_EQ(names, (std::vector<std::string>{"USERS", "QS_DATA"}));
                                t = "QS_DATA";
                                i = "USERS";
                              });
  EXPECT_EQ(st, (std::vector<std::string>{
                    kTablespaceQuery,
                    "CREATE TABLE CACHE_RAWDATA (\r\n"
                    "  CA_KEY NCHAR(100) NOT NULL,\r\n"
                    "  CA_EXPIRES DATE,\r\n"
                    "  CA_VALUE LONG RAW\r\n"
                    ")\r\n TABLESPACE QS_DATA",
                    "ALTER TABLE CACHE_RAWDATA ADD CONSTRAINT \"PK_CACHE_RAWDATA\" PRIMARY KEY (CA_KEY)\r\n"
                    " USING INDEX TABLESPACE USERS"}))
      << JoinedScripts(st);
}

// Oracle before 12.2 takes names of 30 bytes: a longer name of the definition refuses the
// creation before its first statement, with the reason in the log; from 12.2 it goes through.
TEST(DBCreateServer, OracleBefore122RefusesLongNamesBeforeTheFirstStatement) {
  dac::testing::TempDb dir;
  const std::string logFile = dir.dir() + "/create.log";
  for (const char* version : {"11.2.0.4.0", "12.1.0.2.0", "12.2.0.1.0"}) {
    SCOPED_TRACE(version);
    std::filesystem::remove(logFile);
    dac::TestServer server("Ora", std::string("version ") + version + "\nuser QS\n");
    server.Install();
    TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, logFile, false, "DATA", nullptr);
    ASSERT_EQ(create.ConnectToServerDB("DriverID=Ora;Database=orcl;User_Name=QS", true), 0);
    TTableName tables;
    create.Definition()->TableNames(&tables);
    server.ClearRecord();
    const int32_t r = create.CreateTables(&tables);
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    if (std::string(version) == "12.2.0.1.0") {
      EXPECT_EQ(r, 0) << log.str();
      EXPECT_TRUE(server.HasTable("THEORETICAL_FEATURE_DIMENSIONS"));
      continue;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(server.Statements(), std::vector<std::string>{});
    EXPECT_EQ(log.str(),
              "Error: Oracle before 12.2 takes names of at most 30 bytes; the definition has longer ones: "
              "PK_THEORETICAL_FEATURE_DIMENSIONS (33 bytes)\n");
  }
}

// A name the server did not offer never reaches a statement (it would go in unquoted).
TEST(DBCreateServer, OracleTablespaceNotOfferedIsNotUsed) {
  std::vector<std::string> log;
  const auto st = CreateCache("Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS",
                              [](const std::vector<std::string>&, std::string& t, std::string& i) {
                                t = "USERS (x) --";
                                i.clear();
                              },
                              &log);
  ASSERT_GE(st.size(), 2u);
  EXPECT_EQ(st[1].find("TABLESPACE"), std::string::npos) << st[1];
  EXPECT_NE(std::find(log.begin(), log.end(), "Tablespace not offered by the server, not used : USERS (x) --"),
            log.end());
}

// A destination that does not open fails the connect step with -1 (not "not connected"); one
// that opens reports a lost session to the program's receiver.
TEST(DBCreateServer, ConnectRaisesOnAFailedOpenAndHandsOverTheReceiver) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n");
  server.Install();
  TConnTXTModulBasis receiver;
  system_rec_t sys;
  sys.ConnTXTModul = &receiver;
  {
    TDB_Create create(&sys, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CACHE", nullptr);
    EXPECT_EQ(create.ConnectToServerDB("DriverID=MSSQL;Server=s;Database=q", true), 0);
    ASSERT_NE(create.DestConnection(), nullptr);
    EXPECT_EQ(create.DestConnection()->ConnTXTModul, &receiver);
  }
  server.DropConnections();
  TDB_Create create(&sys, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CACHE", nullptr);
  EXPECT_EQ(create.ConnectToServerDB("DriverID=MSSQL;Server=s;Database=q", true), -1);
  EXPECT_THROW((void)create.getProps(false, "DriverID=MSSQL;Server=s;Database=q", ""), dac::DacError);
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A definition's column at the limit of the server's system and version is made; one past it
// refuses the creation before its first statement, with the limit in its unit in the log
// (Oracle 11: 30 bytes, Oracle 19: 128 bytes, SQL Server 2000 and 2019: 128 characters).
// Controls: the rows at each limit.
TEST(DBCreateServer, DefinitionNamesAtTheLimitMadeOnePastRefusedBeforeTheFirstStatement) {
  const struct {
    const char *driver, *version, *conn;
    size_t length;
    const char* error;  // empty: made
  } rows[] = {
      {"Ora", "11.2.0.4.0", "DriverID=Ora;Database=orcl;User_Name=QS", 30, ""},
      {"Ora", "11.2.0.4.0", "DriverID=Ora;Database=orcl;User_Name=QS", 31, "Oracle before 12.2 takes names of at most 30 bytes"},
      {"Ora", "19.0.0.0.0", "DriverID=Ora;Database=orcl;User_Name=QS", 128, ""},
      {"Ora", "19.0.0.0.0", "DriverID=Ora;Database=orcl;User_Name=QS", 129, "Oracle takes names of at most 128 bytes"},
      {"MSSQL", "8.00.2039", "DriverID=MSSQL;Server=s;Database=q", 128, ""},
      {"MSSQL", "8.00.2039", "DriverID=MSSQL;Server=s;Database=q", 129, "SQL Server takes names of at most 128 characters"},
      {"MSSQL", "15.0.4153.1", "DriverID=MSSQL;Server=s;Database=q", 128, ""},
      {"MSSQL", "15.0.4153.1", "DriverID=MSSQL;Server=s;Database=q", 129, "SQL Server takes names of at most 128 characters"},
  };
  dac::testing::TempDb dir;
  const std::string logFile = dir.dir() + "/create.log";
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.version) + " " + std::to_string(r.length));
    const bool ora = std::string(r.driver) == "Ora";
    const std::string column(r.length, 'C');
    std::filesystem::remove(logFile);
    dac::TestServer server(r.driver, std::string("version ") + r.version + (ora ? "\nuser QS\n" : "\nschema dbo\n"));
    server.Answer(kTablespaceQuery, {"TABLESPACE_NAME"}, {{dac::Value("USERS")}});
    server.Install();
    TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, logFile, false, "DATA", nullptr);
    ASSERT_EQ(create.ConnectToServerDB(r.conn, true), 0);
    ASSERT_TRUE(create.Definition()->LoadXML(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><ABT><FIELDS><ID dataType=\"3\" "
        "fieldType=\"Integer\" notnull=\"1\"/><" + column + " dataType=\"3\" fieldType=\"Integer\"/></FIELDS>"
        "<INDEXES/><CONSTRAINTS/><ROWS/></ABT></TABLES></DB>", true));
    TTableName tables;
    create.Definition()->TableNames(&tables);
    server.ClearRecord();
    const int32_t result = create.CreateTables(&tables);
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    if (*r.error == '\0') {
      EXPECT_EQ(result, 0) << log.str();
      EXPECT_TRUE(server.HasTable("ABT")) << log.str();
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(server.Statements(), std::vector<std::string>{});
    EXPECT_EQ(log.str(), "Error: " + std::string(r.error) + "; the definition has longer ones: " + column + " (" +
                             std::to_string(r.length) + (ora ? " bytes" : " characters") + ")\n");
  }
}

}  // namespace
}  // namespace lorvik
