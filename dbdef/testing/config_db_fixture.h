// Test fixture of the configuration class: a CONFIG database made by the creation object once per
// program, copied for every test, with an ini file whose tmp folder lies in the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "configdb/db_lorvik_config.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik::testing_config {

namespace fs = std::filesystem;

// Creates a CONFIG database file with the creation object.
void CreateConfigDatabase(const std::string& path);

class ConfigDBTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  std::string ConnStr() const { return "DriverID=MSAcc;Database=" + file.string(); }
  void Open(int user = 5, int group = 0, int modul = 20);
  void Exec(const std::string& sql) { ExecOn(file, sql); }
  static void ExecOn(const fs::path& db, const std::string& sql);
  // The first column of every row of a SELECT, as text ("<NULL>" for NULL).
  static std::vector<std::string> Column(const fs::path& db, const std::string& sql);
  // A second copy of the database as the global one, named in the ini file.
  fs::path MakeGlobal();
  // Q_VALUE of the rows matching `where`, in key order; "<NULL>" for NULL.
  std::vector<std::string> Values(const std::string& table, const std::string& where);
  void Row(const char* table, int user, int group, int modul, int key, int sub, const std::string& entry,
           const std::string& value, int ctx = 0);

  inline static std::unique_ptr<lorvik::testing::TestFolder> master_folder_;
  inline static std::string* master_ = nullptr;
  lorvik::testing::TestFolder folder_{"lorvik_cfgt"};
  const fs::path dir{folder_.path()};
  fs::path file;
  std::string ini;
  std::unique_ptr<TDBLORVIKConfig> cfg;
};

}  // namespace lorvik::testing_config
