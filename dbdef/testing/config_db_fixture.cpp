/*
 * Builds one CONFIG database per test suite and gives each test its own copy, so the tables are
 * created only once and no test sees the rows of another. A test first changes its copy or its ini
 * file through the helpers, then calls Open to get the config object under test. The reading and
 * writing helpers with their own connection bypass that object, so they show what is really stored
 * in the file.
 */
#include "dbdef/testing/config_db_fixture.h"

#include <unistd.h>

#include <fstream>

#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"

namespace lorvik::testing_config {

// The order is fixed: the file must exist before its tables, and the finishing step comes last.
// The table list comes from the definition itself, so every table it names is created. ASSERT_EQ
// leaves only this function, which must therefore return void.
void CreateConfigDatabase(const std::string& path) {
  TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CONFIG", nullptr);
  ASSERT_EQ(create.CreateAccessDatabase(path), 0);
  TTableName tables;
  create.Definition()->TableNames(&tables);
  ASSERT_EQ(create.CreateTables(&tables), 0);
  ASSERT_EQ(create.FinishAccessDatabase(true), 0);
}

void ConfigDBTest::SetUpTestSuite() {
  master_folder_ = std::make_unique<lorvik::testing::TestFolder>("lorvik_cfg");
  master_ = new std::string((*master_folder_ / "config.mdb").string());
  CreateConfigDatabase(*master_);
}

void ConfigDBTest::TearDownTestSuite() {
  delete master_;
  master_ = nullptr;
  master_folder_.reset();
}

void ConfigDBTest::SetUp() {
  file = dir / "config.mdb";
  fs::copy_file(*master_, file);
  ini = (dir / "lorvik.ini").string();
  std::ofstream(ini) << "[path]\r\ntmp=" << (dir / "tmp").string() << "\r\n";
}

void ConfigDBTest::TearDown() {
  cfg.reset();
}

void ConfigDBTest::Open(int user, int group, int modul) {
  // A start value other than 0 makes the assertion fail if the constructor never sets rc.
  int rc = -9;
  cfg = std::make_unique<TDBLORVIKConfig>(ini, ConnStr(), 0, false, nullptr, rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(cfg->OpenDB(user, group, 1, modul, true, ""), 0);
}

void ConfigDBTest::ExecOn(const fs::path& db, const std::string& sql) {
  dac::Connection c("DriverID=MSAcc;Database=" + db.string());
  c.Open();
  c.ExecSQL(sql);
}

std::vector<std::string> ConfigDBTest::Column(const fs::path& db, const std::string& sql) {
  dac::Connection c("DriverID=MSAcc;Database=" + db.string());
  c.Open();
  dac::Query q(&c);
  q.SetSQL(sql);
  q.Open();
  std::vector<std::string> out;
  // NULL becomes a visible marker, so that a test can tell it from an empty string.
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.Fields(0).IsNull() ? "<NULL>" : q.Fields(0).AsString());
  return out;
}

// The copy comes from the master, so it lacks whatever the test has already written to its own
// file. Opening the ini for writing empties it, which is why the tmp entry is written again. A
// second call in one test throws, because copy_file does not overwrite.
fs::path ConfigDBTest::MakeGlobal() {
  const fs::path g = dir / "global.mdb";
  fs::copy_file(*master_, g);
  std::ofstream(ini) << "[path]\r\ntmp=" << (dir / "tmp").string() << "\r\n[SYSTEM]\r\nsys_config_global_db="
                     << g.string() << "\r\n";
  return g;
}

std::vector<std::string> ConfigDBTest::Values(const std::string& table, const std::string& where) {
  dac::Connection c(ConnStr());
  c.Open();
  dac::Query q(&c);
  q.SetSQL("SELECT Q_VALUE FROM " + table + " WHERE " + where + " ORDER BY Q_USERKEY, Q_GROUPKEY, Q_ENTRY");
  q.Open();
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.Fields(0).IsNull() ? "<NULL>" : q.Fields(0).AsString());
  return out;
}

// The context comes last in the parameters but sixth in the column list, before the two fixed
// zeros for Q_SUBCONTEXT and Q_HISTORYKEY.
void ConfigDBTest::Row(const char* table, int user, int group, int modul, int key, int sub, const std::string& entry,
                       const std::string& value, int ctx) {
  Exec(std::string("INSERT INTO ") + table +
       " (Q_USERKEY, Q_GROUPKEY, Q_MODUL, Q_KEY, Q_SUBKEY, Q_CONTEXT, Q_SUBCONTEXT, Q_HISTORYKEY, Q_ENTRY, Q_VALUE) "
       "VALUES (" + std::to_string(user) + "," + std::to_string(group) + "," + std::to_string(modul) + "," +
       std::to_string(key) + "," + std::to_string(sub) + "," + std::to_string(ctx) + ",0,0,'" + entry + "','" +
       value + "')");
}

}  // namespace lorvik::testing_config
