// Test helper: a fresh embedded database in its own temporary folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/connection.h"

namespace lorvik::dac::testing {

class TempDb {
 public:
  TempDb() {
    char tmpl[] = "/tmp/lorvik_dac_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    path_ = dir_ + "/test.mdb";
    CreateAccessDatabase(path_);
  }
  ~TempDb() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  const std::string& path() const { return path_; }
  std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  std::unique_ptr<Connection> Open() const {
    auto c = std::make_unique<Connection>(ConnectionString());
    c->Open();
    return c;
  }

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace lorvik::dac::testing
