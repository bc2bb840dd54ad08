// Before a unique index is made over rows there, the update script asks the server for values held
// twice, and the server answers by its own comparison: SQL Server's collation ignores case and
// trailing blanks, Oracle compares VARCHAR2 exactly and CHAR blank-padded. An index over such
// rows is left unmade (the unattended answer keeps them); any other is made and the server takes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbdef/db_copy.h"
#include "platform/dac/connection.h"
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

const char kDuplicatesMSSQL[] = "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=x";
const char kDuplicatesOra[] = "DriverID=Ora;Database=orcl;User_Name=QS;Password=x";

std::string ScriptText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST(UniqueIndexTextDuplicates, TheServersComparisonDecides) {
  struct Row {
    const char* driver;
    const char* type;
    const char* first;
    const char* second;
    bool made;
  };
  const Row rows[] = {
      {"MSSQL", "NVARCHAR(10)", "a", "b", true},  // control
      {"MSSQL", "NVARCHAR(10)", "a", "A", false},
      {"MSSQL", "NVARCHAR(10)", "a", "a ", false},
      {"MSSQL", "NCHAR(10)", "a", "A", false},
      {"Ora", "NVARCHAR2(10)", "a", "a", false},  // control
      {"Ora", "NVARCHAR2(10)", "a", "A", true},
      {"Ora", "NVARCHAR2(10)", "a", "a ", true},
      {"Ora", "NCHAR(10)", "a", "b", true},  // control
      {"Ora", "NCHAR(10)", "a", "a ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.driver) + " " + row.type + " '" + row.first + "' '" + row.second + "'");
    const bool ora = std::string(row.driver) == "Ora";
    const char* conn = ora ? kDuplicatesOra : kDuplicatesMSSQL;
    dac::TestServer server(row.driver, std::string(ora ? "version 19.0.0.0.0\nuser QS\n" : "version 15.0.4153.1\nschema dbo\n") +
                                           "CREATE TABLE T (K INT, C " + row.type + ")\n");
    server.Install();
    {
      dac::Connection c(conn);
      c.Open();
      c.ExecSQL(std::string("INSERT INTO T (K, C) VALUES (1, '") + row.first + "')");
      c.ExecSQL(std::string("INSERT INTO T (K, C) VALUES (2, '") + row.second + "')");
    }
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "CACHE", true, conn, true, TOperationType::otActivateOnly, false, false, textOrConfig,
                  nullptr, nullptr, nullptr, nullptr, nullptr, false);
    std::vector<std::string> made;
    ASSERT_EQ(copy.CreateIndex("T", "U_T", {"C"}, true, false, nullptr, made, false, {}, {}, false, made, made, true, false),
              0);
    const std::string script = ScriptText(made);
    const std::string create = ora ? "ALTER TABLE T ADD CONSTRAINT U_T UNIQUE (C)" : "CREATE UNIQUE INDEX [U_T] ON [T]([C])";
    EXPECT_EQ(script.find(create) != std::string::npos, row.made) << script;
    // What is made the server takes; what is left unmade it would refuse.
    EXPECT_EQ(dac::testing::RunScript(conn, row.made ? script : create + (ora ? "\n;\n" : "\nGO\n")).empty(), row.made)
        << script;
  }
}

}  // namespace
}  // namespace lorvik
