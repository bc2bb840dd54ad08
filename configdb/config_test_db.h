// Test helper: a fresh copy of a CONFIG database made by the create tool (its starting users,
// groups and rights rows), with the starting users' password set to kStartPassword.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dac/connection.h"

namespace lorvik::testing {

inline constexpr char kStartPassword[] = "Start#Test1";

// The master file, made once per test program and removed at its end (config_test_db_test.cpp:
// the creation tool lies above this folder, where only test programs may reach).
const std::string& ConfigMaster();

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
