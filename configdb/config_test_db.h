// Test helper: a fresh copy of a CONFIG database made by the create tool (its starting users,
// groups and rights rows), with the starting users' password set to kStartPassword.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dac/connection.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik::testing {

inline constexpr char kStartPassword[] = "Start#Test1";

// The master file, made once per test program and removed at its end (config_test_db_test.cpp:
// the creation tool lies above this folder, where only test programs may reach).
const std::string& ConfigMaster();

// A copy of the master in a folder of its own, removed with the object.
class ConfigCopy {
 public:
  explicit ConfigCopy(const std::string& name) : folder_("lorvik_cfgb_" + name) {
    std::filesystem::copy_file(ConfigMaster(), file_);
  }
  std::filesystem::path dir() const { return folder_.path(); }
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
  TestFolder folder_;
  std::filesystem::path file_{folder_ / "config.mdb"};
};

}  // namespace lorvik::testing
