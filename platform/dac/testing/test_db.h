// Test helper: a fresh embedded database in its own temporary folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/connection.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik::dac::testing {

class TempDb {
 public:
  TempDb() { CreateAccessDatabase(path_); }
  const std::string& dir() const { return dir_; }
  const std::string& path() const { return path_; }
  std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  std::unique_ptr<Connection> Open() const {
    auto c = std::make_unique<Connection>(ConnectionString());
    c->Open();
    return c;
  }

 private:
  lorvik::testing::TestFolder folder_{"lorvik_dac"};
  std::string dir_{folder_.path()};
  std::string path_{dir_ + "/test.mdb"};
};

}  // namespace lorvik::dac::testing
