// Oracle reads a bare name as upper case: teil, Teil and TEIL are one table, and a refresh of
// the meta-information cache by any bare spelling of it must drop the rows read for it. A
// quoted "TEIL" is that table too; a quoted "teil" is another one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dac/connection.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik::dac {
namespace {

using FieldNameList = std::vector<std::string>;

// A refresh by any bare spelling of a table (teil for TEIL) drops the rows read for it, as Oracle
// holds one table under all of them. The controls refresh by the spelling the rows were read under,
// and by another table's name, which leaves the rows read.
TEST(MetaCacheOracleCase, RefreshByAnyBareSpellingDropsTheTablesRows) {
  struct Row {
    const char* create;   // the table, bare
    const char* asked;    // the spelling the columns are read under
    const char* refresh;  // the spelling the refresh is given
    bool drops = true;
  };
  const Row rows[] = {
      {"TEIL", "TEIL", "TEIL"},  // control
      {"TEIL", "TEIL", "teil"},
      {"TEIL", "TEIL", "Teil"},
      {"TEIL", "TEIL", "QS.teil"},
      {"L\xC3\x84NGE", "L\xC3\x84NGE", "L\xC3\x84NGE"},  // control
      {"L\xC3\x84NGE", "L\xC3\x84NGE", "l\xC3\xA4nge"},
      {"TEIL", "teil", "\"TEIL\""},                            // quoted as held
      {"ma\xC3\x9F" "e", "MA\xC3\x9F" "E", "ma\xC3\x9F" "e"},  // maße is held MAßE
      {"TEIL", "teil", "QS.\"TEIL\""},                        // schema-qualified, quoted as held
      {"TEIL", "teil", "\"QS\".\"TEIL\""},
      {"t\xF0\x90\x90\xA8", "T\xF0\x90\x90\x80", "t\xF0\x90\x90\xA8"},  // a four-byte letter
      {"TEIL", "TEIL", "TEILE", false},                                  // control: another table
  };
  for (const Row& row : rows) {
    TestServer server("Ora", std::string("version 19.0.0.0.0\nCREATE TABLE ") + row.create + " (A NUMBER(10))\n");
    server.Install();
    Connection conn("DriverID=Ora;Database=QS;User_Name=QS;Password=x");
    conn.Open();
    ASSERT_EQ(conn.GetFieldNames(row.asked), FieldNameList{"A"}) << row.asked;
    conn.ExecSQL(std::string("ALTER TABLE ") + (row.drops ? row.refresh : row.create) + " ADD B NUMBER(10)");
    conn.RefreshMetaInfoCache(row.refresh);
    EXPECT_EQ(conn.GetFieldNames(row.asked), (row.drops ? FieldNameList{"A", "B"} : FieldNameList{"A"}))
        << "read as " << row.asked << ", refreshed as " << row.refresh;
  }
}

// A list operation reads a bare name as the server does (normalised: upper case on Oracle), so the
// columns of the table created bare as teil are those of "teil", "Teil" and "TEIL". The controls:
// the name as Oracle holds it.
TEST(MetaCacheOracleCase, ColumnsOfABareNameInAnyCase) {
  const std::pair<const char*, const char*> rows[] = {
      {"teil", "TEIL"},  // control
      {"teil", "teil"},
      {"teil", "Teil"},
      {"l\xC3\xA4nge", "L\xC3\x84NGE"},  // control
      {"l\xC3\xA4nge", "l\xC3\xA4nge"},
      {"teil", "\"TEIL\""},
      {"ma\xC3\x9F" "e", "Ma\xC3\x9F" "e"},
  };
  for (const auto& [create, asked] : rows) {
    TestServer server("Ora", std::string("version 19.0.0.0.0\nCREATE TABLE ") + create + " (A NUMBER(10))\n");
    server.Install();
    Connection conn("DriverID=Ora;Database=QS;User_Name=QS;Password=x");
    conn.Open();
    EXPECT_EQ(conn.GetFieldNames(asked), FieldNameList{"A"}) << "created as " << create << ", asked as " << asked;
  }
  // A quoted name keeps its letters: "teil" is no table created bare as teil.
  TestServer server("Ora", "version 19.0.0.0.0\nCREATE TABLE teil (A NUMBER(10))\n");
  server.Install();
  Connection conn("DriverID=Ora;Database=QS;User_Name=QS;Password=x");
  conn.Open();
  EXPECT_EQ(conn.GetFieldNames("\"teil\""), FieldNameList{});
}

// A table-name pattern is read as Oracle reads a name: bare in upper case letter by letter, quoted
// exactly; its dictionary compares the pattern's letters exactly. A bare pattern in
// another case than held is folded before it reaches the dictionary. The
// controls: patterns as held, no pattern, and SQL Server, whose catalog ignores case.
TEST(MetaCacheOracleCase, TableNamesByAPatternInAnyCase) {
  struct Row {
    const char* driver;
    const char* pattern;
    FieldNameList tables;  // sorted
  };
  const Row rows[] = {
      {"Ora", "TEIL%", {"TEIL_A"}},  // control
      {"Ora", "", {"MASSE", "MA\xC3\x9F" "E", "TEIL_A", "Teil_b"}},  // control
      {"Ora", "teil%", {"TEIL_A"}},
      {"Ora", "Teil_%", {"TEIL_A"}},
      {"Ora", "\"Teil%\"", {"Teil_b"}},
      {"Ora", "\"teil%\"", {}},
      {"Ora", "ma\xC3\x9F" "e", {"MA\xC3\x9F" "E"}},  // maße is MAßE, not MASSE
      {"MSSQL", "teil%", {"TEIL_A", "Teil_b"}},  // control
  };
  for (const Row& row : rows) {
    const bool ora = std::string(row.driver) == "Ora";
    TestServer server(row.driver, std::string(ora ? "version 19.0.0.0.0\n" : "") +
                                      "CREATE TABLE TEIL_A (A INT)\nCREATE TABLE \"Teil_b\" (A INT)\n"
                                      "CREATE TABLE MA\xC3\x9F" "E (A INT)\n" +
                                      // SQL Server takes MAßE and MASSE for one name (2714).
                                      (ora ? "CREATE TABLE MASSE (A INT)\n" : ""));
    server.Install();
    Connection conn(std::string("DriverID=") + row.driver + ";Database=QS;User_Name=QS;Password=x");
    conn.Open();
    FieldNameList got = conn.GetTableNames(row.pattern, 1u << tkTable);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, row.tables) << row.driver << ": " << row.pattern;
  }
}

// A column-name pattern is read as Oracle reads a name, as a table-name pattern is: bare in upper
// case, quoted exactly. The quoted column "Id" beside ID tells: narrowed
// ignoring case, a bare id or ID would also give "Id", and a quoted pattern would find nothing. The controls: no pattern, a pattern that only one column can match, and i_,
// which Oracle's LIKE reads as I_ and so matches Id too.
TEST(MetaCacheOracleCase, FieldNamesByAPatternAsOracleReadsIt) {
  const std::pair<const char*, FieldNameList> rows[] = {
      {"", {"ID", "Id", "X"}},  // control
      {"x%", {"X"}},            // control
      {"\"X\"", {"X"}},
      {"ID", {"ID"}},
      {"i_", {"ID", "Id"}},  // I_ as Oracle's LIKE reads it: "_" takes d too
      {"_d", {"ID"}},
      {"\"Id\"", {"Id"}},
  };
  for (const auto& [pattern, columns] : rows) {
    TestServer server("Ora", "version 19.0.0.0.0\nCREATE TABLE T (ID NUMBER(10), \"Id\" NUMBER(10), X NUMBER(10))\n");
    server.Install();
    Connection conn("DriverID=Ora;Database=QS;User_Name=QS;Password=x");
    conn.Open();
    FieldNameList got = conn.GetFieldNames("T", pattern);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, columns) << pattern;
  }
}

}  // namespace
}  // namespace lorvik::dac
