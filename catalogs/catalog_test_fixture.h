// For the catalog tests: the DATA database made once, copies of it that a test may change, and a
// catalog object over a session on one of them with two file sources.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_store.h"
#include "datamodel/kernel_data.h"
#include "db/database_rec.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik::catalog_testing {

// The DATA database file made once for the test program (defined beside the tests).
const std::string& DataDbPath();
inline std::string DataDbConnectionString() { return "DriverID=MSAcc;Database=" + DataDbPath(); }

// The first column of the first row of a statement on the database.
inline int64_t Scalar(const std::string& connection_string, const std::string& sql) {
  dac::Connection c(connection_string);
  c.Open();
  dac::Query q(&c);
  q.SetSQL(sql);
  q.Open();
  return q.Eof() || q.Fields(0).IsNull() ? -1 : q.Fields(0).AsInt64();
}

// A copy of the DATA database that a test may change.
class DbCopy {
 public:
  DbCopy() { std::filesystem::copy_file(DataDbPath(), path_); }
  std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  int64_t Scalar(const std::string& sql) const { return catalog_testing::Scalar(ConnectionString(), sql); }
  void Exec(const std::string& sql) const {
    dac::Connection c(ConnectionString());
    c.Open();
    c.ExecSQL(sql);
  }

 private:
  lorvik::testing::TestFolder folder_{"lorvik_catalogs"};
  std::string path_{(folder_ / "db.mdb").string()};
};

// A catalog object over a session on an embedded database, with two file sources.
struct World {
  explicit World(const std::string& connection_string, uint8_t source = 2) {
    sys.KatalogRec.From_DB = source;
    sys.KatalogRec.MassnahmeStartKey = 100;
    sys.KatalogRec.UrsacheStartKey = 200;
    db.DatabaseType = TDBSystem::kAccess;
    db.SessionState = TSessionState::Open;
    db.pDBLORVIKConnection = std::make_unique<DADIREZOZAdavizerov>();
    db.pDBLORVIKConnection->SetConnectionString(connection_string);
    db.pDBLORVIKConnection->Open();
    for (const std::string& t : db.pDBLORVIKConnection->GetTableNames()) db.TableNames.Add(t, "TABLE");
    EXPECT_EQ(OpenKatalogData(std_data), 0);
    EXPECT_EQ(OpenKatalogData(vrk_data), 0);
    kernel.p_katalog_data_std = &std_data;
    kernel.p_katalog_data_vrk = &vrk_data;
  }
  TCatalogInterface& Make() {
    TCatalogInterfaceArgs a;
    a.p_sys_rec = &sys;
    a.p_kernel_data_rec = &kernel;
    a.P_DataBase_Rec = &db;
    obj = std::make_unique<TCatalogInterface>(a);
    return *obj;
  }
  sys_B_rec_t sys;
  DataBase_Rec_t db;
  katalog_data_rec_t std_data, vrk_data;
  kernel_data_rec_t kernel;
  std::unique_ptr<TCatalogInterface> obj;
};


// File source 1 with entries of the general store.
struct FileWorld : World {
  FileWorld() : World(DataDbConnectionString(), 1) {}
  void Put(int32_t key, int32_t sub, int32_t k, const std::string& nr, const std::string& name) {
    eg_file_rec_t e = ZeroEntry(key, sub, k);
    SetEntryText(e.NrText, nr);
    if (key <= 4020)
      SetEntryText(e.FName1, name);
    else
      SetEntryText(e.Text, name);
    ASSERT_EQ(std_data.Store(CatalogTypeOfKey(key))->KatFileWriteEntry(&e), 0);
  }
};

}  // namespace lorvik::catalog_testing
