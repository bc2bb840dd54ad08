// Test helper: a fresh copy of a CONFIG database made by the create tool (its starting users,
// groups and rights rows), with the starting users' password set to kStartPassword.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"

namespace lorvik::testing {

inline constexpr char kStartPassword[] = "Start#Test1";

// The master file, made once per test program and removed at its end.
inline const std::string& ConfigMaster() {
  struct Master {
    std::string path;
    Master() {
      path = (std::filesystem::temp_directory_path() / ("lorvik_cfgb_" + std::to_string(::getpid()) + ".mdb")).string();
      std::filesystem::remove(path);
      const char* before = std::getenv("LORVIK_DEFAULT_USER_PASSWORD");
      const std::string saved = before ? before : "";
      ::setenv("LORVIK_DEFAULT_USER_PASSWORD", kStartPassword, 1);
      {
        TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CONFIG",
                          nullptr);
        EXPECT_EQ(create.CreateAccessDatabase(path), 0);
        TTableName tables;
        create.Definition()->TableNames(&tables);
        EXPECT_EQ(create.CreateTables(&tables), 0);
        EXPECT_EQ(create.FinishAccessDatabase(true), 0);
      }
      // The setting is the process's: other fixtures see it as it was.
      if (before)
        ::setenv("LORVIK_DEFAULT_USER_PASSWORD", saved.c_str(), 1);
      else
        ::unsetenv("LORVIK_DEFAULT_USER_PASSWORD");
    }
    ~Master() { std::filesystem::remove(path); }
  };
  static Master master;
  return master.path;
}

// A copy of the master in a folder of its own, removed with the object.
class ConfigCopy {
 public:
  explicit ConfigCopy(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() / ("lorvik_cfgb_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = dir_ / "config.mdb";
    std::filesystem::copy_file(ConfigMaster(), file_);
  }
  ~ConfigCopy() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  std::string ConnStr() const { return "DriverID=MSAcc;Database=" + file_.string(); }
  void Exec(const std::string& sql) const {
    dac::Connection c(ConnStr());
    c.Open();
    c.ExecSQL(sql);
  }
  dac::Value Scalar(const std::string& sql) const {
    dac::Connection c(ConnStr());
    c.Open();
    return c.ExecSQLScalar(sql);
  }

 private:
  std::filesystem::path dir_, file_;
};

}  // namespace lorvik::testing
