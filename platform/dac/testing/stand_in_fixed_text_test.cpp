// CHAR and NCHAR in the stand-in's servers as their documentation has them: a text is held
// padded with blanks to the column's length, so it reads back padded, its lengths count the
// blanks (but SQL Server's LEN), and texts that differ only in trailing blanks group as one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dac/conn_def.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/dac/testing/test_exec.h"

namespace lorvik::dac {
namespace {

using Rows = std::vector<std::string>;

TEST(StandInFixedText, HeldPaddedToTheColumnLength) {
  struct Row {
    const char* driver;
    const char* column;  // the type of T.C
    std::vector<const char*> values;
    const char* select;
    Rows rows;  // sorted
  };
  const char* const kGroups = "SELECT  C, COUNT(*) AS TEST FROM T GROUP BY C HAVING (COUNT(*)>1)";
  const Row cases[] = {
      {"Ora", "VARCHAR2(3)", {"a"}, "SELECT C FROM T", {"a"}},  // control
      {"Ora", "CHAR(3)", {"a"}, "SELECT C FROM T", {"a  "}},
      {"Ora", "CHAR", {"a"}, "SELECT C FROM T", {"a"}},
      {"Ora", "NCHAR(3)", {"\xC3\xA4"}, "SELECT C FROM T", {"\xC3\xA4  "}},
      {"Ora", "CHAR(3)", {"\xC3\xA4"}, "SELECT C FROM T", {"\xC3\xA4 "}},  // bytes
      {"Ora", "CHAR(3 CHAR)", {"\xC3\xA4"}, "SELECT C FROM T", {"\xC3\xA4  "}},
      {"Ora", "VARCHAR2(3)", {"a"}, "SELECT LENGTH(C) AS L FROM T", {"1"}},  // control
      {"Ora", "CHAR(3)", {"a"}, "SELECT LENGTH(C) AS L FROM T", {"3"}},
      {"Ora", "VARCHAR2(3)", {"a", "a "}, kGroups, {}},  // control
      {"Ora", "CHAR(3)", {"a", "a "}, kGroups, {"a  |2"}},
      {"Ora", "CHAR(3)", {"a", "b"}, "SELECT C FROM T WHERE C = 'a'", {"a  "}},
      {"MSSQL", "VARCHAR(3)", {"a"}, "SELECT C FROM T", {"a"}},  // control
      {"MSSQL", "CHAR(3)", {"a"}, "SELECT C FROM T", {"a  "}},
      {"MSSQL", "NCHAR(3)", {"a"}, "SELECT C FROM T", {"a  "}},
      {"MSSQL", "CHAR(3)", {"a"}, "SELECT DATALENGTH(C) AS L FROM T", {"3"}},
      {"MSSQL", "NCHAR(3)", {"a"}, "SELECT DATALENGTH(C) AS L FROM T", {"6"}},
      {"MSSQL", "CHAR(3)", {"a"}, "SELECT LEN(C) AS L FROM T", {"1"}},
      {"MSSQL", "VARCHAR(3)", {"a", "b"}, kGroups, {}},  // control
      {"MSSQL", "VARCHAR(3)", {"a", "A "}, kGroups, {"a|2"}},
      {"MSSQL", "CHAR(3)", {"a", "A"}, kGroups, {"a  |2"}},
  };
  for (const Row& row : cases) {
    const bool ora = std::string(row.driver) == "Ora";
    SCOPED_TRACE(std::string(row.driver) + " " + row.column + ": " + row.select);
    TestServer server(row.driver, ora ? "version 19.0.0.0.0\n" : "");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + row.driver));
    testing::Exec(*conn, std::string("CREATE TABLE T (C ") + row.column + ")");
    for (const char* v : row.values) testing::Exec(*conn, std::string("INSERT INTO T (C) VALUES ('") + v + "')");
    Rows got = testing::Lines(testing::Exec(*conn, row.select));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, row.rows);
  }
}

}  // namespace
}  // namespace lorvik::dac
