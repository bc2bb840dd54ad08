// For tests: an embedded database of a kind, made in a folder of its own as the tool makes it,
// removed with its folder at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "platform/dac/connection.h"

namespace lorvik::testing {

class CreatedDb {
 public:
  explicit CreatedDb(const std::string& kind) {
    char tmpl[] = "/tmp/lorvik_cmp_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    path_ = dir_ + "/db.mdb";
    TDB_Create create(nullptr, {}, DBUsageOfKindName(kind), TOperationType::otCopy, nullptr, nullptr, false, {},
                      false, kind, nullptr);
    EXPECT_EQ(create.CreateAccessDatabase(path_), 0) << kind;
    TTableName tables;
    create.Definition()->TableNames(&tables);
    EXPECT_EQ(create.CreateTables(&tables), 0) << kind;
    EXPECT_EQ(create.FinishAccessDatabase(true), 0) << kind;
  }
  ~CreatedDb() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  CreatedDb(const CreatedDb&) = delete;
  CreatedDb& operator=(const CreatedDb&) = delete;

  [[nodiscard]] std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  void Exec(const std::string& sql) const {
    dac::Connection c(ConnectionString());
    c.Open();
    c.ExecSQL(sql);
  }
  [[nodiscard]] const std::string& dir() const { return dir_; }
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

}  // namespace lorvik::testing
