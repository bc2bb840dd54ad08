// Creation on SQL Server and Oracle through the test server: the statements sent are compared
// whole.
#include <gtest/gtest.h>

#include "core/sys_record.h"
#include "db/db_connection.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

std::vector<std::string> CreateCache(const char* driver, const char* fixture, const char* conn) {
  dac::TestServer server(driver, fixture);
  server.Install();
  TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CACHE", nullptr);
  EXPECT_EQ(create.ConnectToServerDB(conn, true), 0);
  TTableName tables;
  create.Definition()->TableNames(&tables);
  server.ClearRecord();
  EXPECT_EQ(create.CreateTables(&tables), 0);
  return server.Statements();
}

std::string Joined(const std::vector<std::string>& v) {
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
      << Joined(st);
}

TEST(DBCreateServer, CacheOnOracle) {
  const auto st = CreateCache("Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS");
  EXPECT_EQ(st, (std::vector<std::string>{
                    "CREATE TABLE CACHE_RAWDATA (\r\n"
                    "  CA_KEY NCHAR(100) NOT NULL,\r\n"
                    "  CA_EXPIRES DATE,\r\n"
                    "  CA_VALUE LONG RAW\r\n"
                    ")",
                    "ALTER TABLE CACHE_RAWDATA ADD CONSTRAINT \"PK_CACHE_RAWDATA\" PRIMARY KEY (CA_KEY)"}))
      << Joined(st);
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
  EXPECT_THROW(create.getProps(false, "DriverID=MSSQL;Server=s;Database=q", ""), dac::DacError);
}

}  // namespace
}  // namespace lorvik
