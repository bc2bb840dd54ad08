// For the data-database session tests: one DATA database made as the tool makes it, shared by a
// test program, copies of it for cases that alter it, and session records opened on a file or on
// the test server.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/database_rec.h"
#include "db/sql_dialect.h"
#include "dbdef/testing/created_db.h"
#include "core/testing/start_environment.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"
#include "system/system_start.h"

namespace lorvik::testing {

// A program that includes this starts as the tool does, before its first test.
LORVIK_START_TESTS_WITH(StartLorvikSystem, ShutdownLorvikSystem);

// The DATA database of the program, made once.
inline const CreatedDb& SharedDataDb() {
  static const CreatedDb db("DATA");
  return db;
}

// A copy of the shared DATA database in a folder of its own, removed at the end.
class DataDbCopy {
 public:
  DataDbCopy() { std::filesystem::copy_file(SharedDataDb().path(), path_); }
  [[nodiscard]] std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  void Exec(const std::string& sql) const {
    dac::Connection c(ConnectionString());
    c.Open();
    c.ExecSQL(sql);
  }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

 private:
  lorvik::testing::TestFolder folder_{"lorvik_session"};
  std::string dir_{folder_.path()};
  std::string path_{dir_ + "/db.mdb"};
};

// A session record open on an embedded database file, with its table list and the names the
// session start gives the insert procedures.
struct FileSession {
  explicit FileSession(const std::string& connection_string) {
    rec.DatabaseType = TDBSystem::kAccess;
    rec.SessionState = TSessionState::Open;
    rec.pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
    rec.pDBLORVIKConnection->SetConnectionString(connection_string);
    rec.pDBLORVIKConnection->Open();
    for (const std::string& t : rec.pDBLORVIKConnection->GetTableNames()) rec.TableNames.Add(t, "TABLE");
    rec.WVInsertName = "WVINSERT";
    rec.WVInsertTransmitName = "WVINSERTTR";
    if (IsInTableNames(&rec.TableNames, "MERKMAL_ZUS")) rec.Merkmal_ZusAvail = TMerkmalZusAvail::mzaFieldsInMerkmalZus;
  }
  DataBase_Rec_t rec;
};

// A session of the system of `driver` ("MSSQL", "Ora") open on its test server loaded with `fixture`,
// with its table list; the server's record starts empty.
struct ServerSession {
  explicit ServerSession(const char* driver, std::string_view fixture = {}) : server(driver, fixture) {
    server.Install();
    rec.DatabaseType = dac::DatabaseSystemOf(driver);
    rec.SessionState = TSessionState::Open;
    rec.pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
    rec.pDBLORVIKConnection->SetConnectionString(std::string("DriverID=") + driver +
                                                 ";Server=test;User_Name=QS;Password=x");
    rec.pDBLORVIKConnection->Open();
    for (const std::string& t : rec.pDBLORVIKConnection->GetTableNames()) rec.TableNames.Add(t, "TABLE");
    server.ClearRecord();
  }
  dac::TestServer server;
  DataBase_Rec_t rec;
};

}  // namespace lorvik::testing
