// LIKE in the stand-in's servers as their documentation has it: Oracle compares the pattern's
// letters exactly (its "=" does too); SQL Server ignores case under its usual collation and
// reads "[...]" as one character of a set, so "[_]" is an underscore.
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

// FAILING for Oracle's rows whose pattern holds a letter in another case than a stored value
// (LIKE 'A%' lists a_b2) and for SQL Server's "[...]" rows (read as a bracket, nothing found).
// The controls: patterns that no other case or set touches, and Oracle's "=".
TEST(StandInLike, PatternsMatchAsTheServerDocumentsThem) {
  struct Row {
    const char* driver;
    const char* where;
    Rows rows;  // sorted
  };
  const Row cases[] = {
      {"Ora", "E LIKE 'AX%'", {"AXB1"}},             // control
      {"Ora", "E = 'A_B2'", {}},                     // control
      {"Ora", "E LIKE 'A[_]B%'", {}},                // control: no sets on Oracle
      {"Ora", "E LIKE 'A%'", {"AXB1", "A_B1"}},
      {"Ora", "E LIKE 'a%'", {"a_b2"}},
      {"MSSQL", "E LIKE 'A_B%'", {"AXB1", "A_B1", "a_b2"}},  // control
      {"MSSQL", "E LIKE 'A[_]B%'", {"A_B1", "a_b2"}},
      {"MSSQL", "E LIKE 'A[X_]B%'", {"AXB1", "A_B1", "a_b2"}},
  };
  for (const Row& row : cases) {
    const bool ora = std::string(row.driver) == "Ora";
    TestServer server(row.driver, ora ? "version 19.0.0.0.0\n" : "");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + row.driver));
    testing::Exec(*conn, ora ? "CREATE TABLE T (E VARCHAR2(20))" : "CREATE TABLE T (E NVARCHAR(20))");
    for (const char* v : {"A_B1", "AXB1", "a_b2"})
      testing::Exec(*conn, std::string("INSERT INTO T (E) VALUES ('") + v + "')");
    Rows got = testing::Lines(testing::Exec(*conn, std::string("SELECT E FROM T WHERE ") + row.where));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, row.rows) << row.driver << ": " << row.where;
  }
}

}  // namespace
}  // namespace lorvik::dac
