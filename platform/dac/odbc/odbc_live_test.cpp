// Tests against a live SQL Server or Oracle. Each reads an ODBC connection string from its
// environment variable and is skipped when it is not set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "platform/dac/error.h"
#include "platform/dac/odbc/odbc_driver.h"
#include "platform/dac/sql_params.h"

namespace lorvik::dac {
namespace {

struct Server {
  const char* variable;
  const char* driver_id;
  const char* create;  // %s: table name
  const char* missing_table_state;
};

const Server kServers[] = {
    {"LORVIK_TEST_MSSQL", "MSSQL",
     "CREATE TABLE %s (ID INT NOT NULL PRIMARY KEY, NAME NVARCHAR(40), AMOUNT DECIMAL(12,2), "
     "WHEN_ DATETIME, DATA VARBINARY(MAX), G UNIQUEIDENTIFIER)",
     "42S02"},
    {"LORVIK_TEST_ORA", "Ora",
     "CREATE TABLE %s (ID NUMBER(10) NOT NULL PRIMARY KEY, NAME NVARCHAR2(40), "
     "AMOUNT NUMBER(12,2), WHEN_ DATE, DATA BLOB, G VARCHAR2(38))",
     "42S02"},
};

void PrintTo(const Server& server, std::ostream* os) { *os << server.driver_id; }

class OdbcLive : public ::testing::TestWithParam<Server> {
 protected:
  void SetUp() override {
    const char* text = std::getenv(GetParam().variable);
    if (text == nullptr || *text == '\0') {
      GTEST_SKIP() << GetParam().variable
                   << " is not set: put an ODBC connection string of a test database there to "
                      "run the tests against a live server";
    }
    conn_ = std::make_unique<odbc::OdbcConnection>(text, DatabaseSystemOf(GetParam().driver_id), 15);
    table_ = "LORVIK_ODBC_" + std::to_string(::getpid());
    std::string sql = GetParam().create;
    sql.replace(sql.find("%s"), 2, table_);
    Exec(sql);
  }
  void TearDown() override {
    if (conn_) {
      try {
        Exec("DROP TABLE " + table_);
      } catch (const DacError&) {
        // a set-up that failed before creating the table leaves nothing to drop
      }
    }
  }

  std::vector<std::vector<Value>> Exec(const std::string& sql, std::vector<Param> params = {}) {
    auto statement = conn_->Prepare(ParseSqlParams(sql));
    std::vector<std::vector<Value>> rows;
    if (statement->Execute(params)) {
      std::vector<Value> row;
      while (statement->Fetch(row)) rows.push_back(row);
    }
    return rows;
  }

  std::unique_ptr<odbc::OdbcConnection> conn_;
  std::string table_;
};

TEST_P(OdbcLive, RoundTripsValuesAndReadsTheCatalog) {
  EXPECT_GT(conn_->Info().server_version, 0u);
  const std::string name = "Größe ü 中";
  const DateTime when = EncodeDateTime(2024, 2, 29, 13, 14, 15);
  const Bytes data(70000, 0x5A);
  conn_->StartTransaction();
  Exec("INSERT INTO " + table_ + " (ID, NAME, AMOUNT, WHEN_, DATA, G) VALUES (:ID, :N, :A, :W, :D, :G)",
       {{"ID", 1}, {"N", name}, {"A", Decimal{"-1234.50"}}, {"W", when}, {"D", data},
        {"G", Guid{"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"}}});
  conn_->Commit();
  auto rows = Exec("SELECT ID, NAME, AMOUNT, WHEN_, DATA, G FROM " + table_ + " WHERE ID = :ID",
                   {{"ID", 1}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1].AsString(), name);
  EXPECT_DOUBLE_EQ(rows[0][2].AsFloat(), -1234.5);
  EXPECT_EQ(rows[0][3].AsString(), FormatDateTimeText(when));
  EXPECT_EQ(rows[0][4].AsBytes(), data);

  MetaInfoRequest req;
  req.kind = mkTableFields;
  req.base_object = table_;
  req.object = table_;
  std::vector<std::vector<Value>> fields;
  conn_->MetaInfo(req, fields);
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[1][4].AsString(), "NAME");
  EXPECT_EQ(fields[1][11].AsInt64(), 40);
}

TEST_P(OdbcLive, MissingTablesHaveTheirKind) {
  try {
    Exec("SELECT * FROM " + table_ + "_NONE");
    FAIL() << "the table does not exist";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kObjectMissing) << e.what();
    EXPECT_EQ(e.sqlstate(), GetParam().missing_table_state);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, OdbcLive, ::testing::ValuesIn(kServers),
                         [](const auto& info) { return std::string(info.param.driver_id); });

}  // namespace
}  // namespace lorvik::dac
