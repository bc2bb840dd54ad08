// Test fixture of the configuration class: a CONFIG database made by the creation object once per
// program, copied for every test, with an ini file whose tmp folder lies in the test's folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "configdb/db_lorvik_config.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"

namespace lorvik::testing_config {

namespace fs = std::filesystem;

// Creates a CONFIG database file with the creation object (defined beside the tests, which may
// link the folders above this one).
void CreateConfigDatabase(const std::string& path);

class ConfigDBTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    master_ = new std::string(
        (fs::temp_directory_path() / ("lorvik_cfg_" + std::to_string(::getpid()) + ".mdb")).string());
    fs::remove(*master_);
    CreateConfigDatabase(*master_);
  }
  static void TearDownTestSuite() {
    fs::remove(*master_);
    delete master_;
  }

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("lorvik_cfgt_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "config.mdb";
    fs::copy_file(*master_, file);
    ini = (dir / "lorvik.ini").string();
    std::ofstream(ini) << "[path]\r\ntmp=" << (dir / "tmp").string() << "\r\n";
  }
  void TearDown() override {
    cfg.reset();
    fs::remove_all(dir);
  }

  std::string ConnStr() const { return "DriverID=MSAcc;Database=" + file.string(); }
  void Open(int user = 5, int group = 0, int modul = 20) {
    int rc = -9;
    cfg = std::make_unique<TDBLORVIKConfig>(ini, ConnStr(), 0, false, nullptr, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(cfg->OpenDB(user, group, 1, modul, true, ""), 0);
  }
  void Exec(const std::string& sql) { ExecOn(file, sql); }
  static void ExecOn(const fs::path& db, const std::string& sql) {
    dac::Connection c("DriverID=MSAcc;Database=" + db.string());
    c.Open();
    c.ExecSQL(sql);
  }
  // The first column of every row of a SELECT, as text ("<NULL>" for NULL).
  static std::vector<std::string> Column(const fs::path& db, const std::string& sql) {
    dac::Connection c("DriverID=MSAcc;Database=" + db.string());
    c.Open();
    dac::Query q(&c);
    q.SetSQL(sql);
    q.Open();
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.Fields(0).IsNull() ? "<NULL>" : q.Fields(0).AsString());
    return out;
  }
  // A second copy of the database as the global one, named in the ini file.
  fs::path MakeGlobal() {
    const fs::path g = dir / "global.mdb";
    fs::copy_file(*master_, g);
    std::ofstream(ini) << "[path]\r\ntmp=" << (dir / "tmp").string() << "\r\n[SYSTEM]\r\nsys_config_global_db="
                       << g.string() << "\r\n";
    return g;
  }
  // Q_VALUE of the rows matching `where`, in key order; "<NULL>" for NULL.
  std::vector<std::string> Values(const std::string& table, const std::string& where) {
    dac::Connection c(ConnStr());
    c.Open();
    dac::Query q(&c);
    q.SetSQL("SELECT Q_VALUE FROM " + table + " WHERE " + where + " ORDER BY Q_USERKEY, Q_GROUPKEY, Q_ENTRY");
    q.Open();
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.Fields(0).IsNull() ? "<NULL>" : q.Fields(0).AsString());
    return out;
  }
  void Row(const char* table, int user, int group, int modul, int key, int sub, const std::string& entry,
           const std::string& value, int ctx = 0) {
    Exec(std::string("INSERT INTO ") + table +
         " (Q_USERKEY, Q_GROUPKEY, Q_MODUL, Q_KEY, Q_SUBKEY, Q_CONTEXT, Q_SUBCONTEXT, Q_HISTORYKEY, Q_ENTRY, Q_VALUE) "
         "VALUES (" + std::to_string(user) + "," + std::to_string(group) + "," + std::to_string(modul) + "," +
         std::to_string(key) + "," + std::to_string(sub) + "," + std::to_string(ctx) + ",0,0,'" + entry + "','" +
         value + "')");
  }

  inline static std::string* master_ = nullptr;
  fs::path dir, file;
  std::string ini;
  std::unique_ptr<TDBLORVIKConfig> cfg;
};

}  // namespace lorvik::testing_config
