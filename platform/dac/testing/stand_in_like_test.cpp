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
      {"Ora", "E NOT LIKE 'A%'", {"a_b2"}},
      {"MSSQL", "E LIKE 'A[^_]B%'", {"AXB1"}},
      {"MSSQL", "E LIKE 'A[^X]B_'", {"A_B1", "a_b2"}},
      {"MSSQL", "E LIKE '_[W-Y]%'", {"AXB1"}},
      {"MSSQL", "E LIKE '%[0-1]'", {"AXB1", "A_B1"}},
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

// The same rule in a CHECK and in a DELETE's WHERE: Oracle refuses the row whose letter is in
// another case, SQL Server takes it; a "[" left open or a range beyond ASCII is refused as not
// modelled (a collation decides it), never read as a bracket.
TEST(StandInLike, ChecksDeletesAndSetsNotModelled) {
  for (const bool ora : {true, false}) {
    TestServer server(ora ? "Ora" : "MSSQL", ora ? "version 19.0.0.0.0\n" : "");
    auto conn = server.Connect(ConnectionDefinition::Parse(ora ? "DriverID=Ora" : "DriverID=MSSQL"));
    testing::Exec(*conn, ora ? "CREATE TABLE T (E VARCHAR2(20) CHECK (E LIKE 'A%'))"
                             : "CREATE TABLE T (E NVARCHAR(20) CHECK (E LIKE 'A%'))");
    testing::Exec(*conn, "INSERT INTO T (E) VALUES ('AB')");  // control
    bool refused = false;
    try {
      testing::Exec(*conn, "INSERT INTO T (E) VALUES ('ab')");
    } catch (const DacError&) {
      refused = true;
    }
    EXPECT_EQ(refused, ora) << (ora ? "Ora" : "MSSQL");
    testing::Exec(*conn, "DELETE FROM T WHERE E LIKE 'a%'");
    EXPECT_EQ(testing::Lines(testing::Exec(*conn, "SELECT E FROM T")), ora ? Rows{"AB"} : Rows{}) << ora;
  }
  TestServer server("MSSQL", "");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  testing::Exec(*conn, "CREATE TABLE T (E NVARCHAR(20))");
  testing::Exec(*conn, "INSERT INTO T (E) VALUES ('\xC3\xA4" "b')");
  for (const char* pattern : {"A[B%", "[a-z]b", "[\xC3\xA4-\xC3\xB6]b"}) {
    try {
      testing::Exec(*conn, std::string("SELECT E FROM T WHERE E LIKE '") + pattern + "'");
      ADD_FAILURE() << pattern << " was answered";
    } catch (const DacError& e) {
      EXPECT_EQ(e.native_code(), -1) << pattern << ": " << e.what();
    }
  }
  EXPECT_EQ(testing::Lines(testing::Exec(*conn, "SELECT E FROM T WHERE E LIKE '[\xC3\xA4x]B'")),
            Rows{"\xC3\xA4" "b"});  // control: a set of single letters
}

// A pattern's own characters taken literally: SQL Server's "[[]", "[%]", "[-]" and a "-" last in
// a set; Oracle's "[" as a letter; and the ESCAPE clause of both servers, which makes the
// character after it a plain one (Oracle: only "%", "_" and itself may follow it, else ORA-01424;
// SQL Server: any character, also in a set, and one last makes a pattern that matches nothing). The escape
// character is one character (ORA-01425, SQL Server's 506). No ESCAPE row may pass as a
// "not modelled" refusal. The controls: the same rows without ESCAPE, a
// wildcard left unescaped beside an escaped one.
TEST(StandInLike, LiteralWildcardsAndEscape) {
  struct Row {
    const char* driver;
    const char* where;
    Rows rows;              // sorted
    std::string error = {};  // the refusal, none for an answer
  };
  const Row cases[] = {
      {"MSSQL", "E LIKE 'A_1'", {"A!1", "A%1", "A-1", "A_1"}},  // control
      {"MSSQL", "E LIKE '[[]A]_'", {"[A]1"}},
      {"MSSQL", "E LIKE 'A[%]_'", {"A%1"}},
      {"MSSQL", "E LIKE 'A[-]_'", {"A-1"}},
      {"MSSQL", "E LIKE 'A[%-]_'", {"A%1", "A-1"}},
      {"Ora", "E LIKE '[A]_'", {"[A]1"}},  // control
      {"Ora", "E LIKE 'A!_%' ESCAPE '!'", {"A_1"}},
      {"Ora", "E LIKE 'A\\%_' ESCAPE '\\'", {"A%1"}},
      {"MSSQL", "E LIKE 'a!_%' ESCAPE '!'", {"A_1"}},
      {"MSSQL", "E NOT LIKE 'A!%%' ESCAPE '!'", {"A!1", "A-1", "A_1", "[A]1"}},
      {"Ora", "E LIKE 'A%' ESCAPE '!'", {"A!1", "A%1", "A-1", "A_1"}},  // control
      {"Ora", "E LIKE 'A!!_' ESCAPE '!'", {"A!1"}},
      {"Ora", "E LIKE 'a!_%' ESCAPE '!'", {}},  // letters exactly, escaped or not
      {"Ora", "E LIKE 'A!-%' ESCAPE '!'", {}, "1424 ORA-01424: missing or illegal character following the escape character"},
      {"Ora", "E LIKE 'A%!' ESCAPE '!'", {}, "1424 ORA-01424: missing or illegal character following the escape character"},
      {"Ora", "E LIKE 'A%' ESCAPE '!!'", {}, "1425 ORA-01425: escape character must be character string of length 1"},
      {"MSSQL", "E LIKE 'A%' ESCAPE '!'", {"A!1", "A%1", "A-1", "A_1"}},  // control
      {"MSSQL", "E LIKE 'A!-_' ESCAPE '!'", {"A-1"}},
      {"MSSQL", "E LIKE '![A]_' ESCAPE '!'", {"[A]1"}},
      {"MSSQL", "E LIKE 'A%!' ESCAPE '!'", {}},
      {"MSSQL", "E LIKE 'A_1' ESCAPE '_'", {}},  // "_" escapes the "1": an "A" then a "1"
      {"MSSQL", "E LIKE 'A%' ESCAPE N'!!'", {}, "506 The invalid escape character \"!!\" was specified in a LIKE predicate."},
      {"MSSQL", "E LIKE 'A[!-x]_' ESCAPE '!'", {"A-1"}},  // an escaped "-" in a set is itself
  };
  for (const Row& row : cases) {
    const bool ora = std::string(row.driver) == "Ora";
    TestServer server(row.driver, ora ? "version 19.0.0.0.0\n" : "");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + row.driver));
    testing::Exec(*conn, ora ? "CREATE TABLE T (E VARCHAR2(20))" : "CREATE TABLE T (E NVARCHAR(20))");
    for (const char* v : {"A_1", "A%1", "A-1", "[A]1", "A!1"})
      testing::Exec(*conn, std::string("INSERT INTO T (E) VALUES ('") + v + "')");
    Rows got;
    std::string error;
    try {
      got = testing::Lines(testing::Exec(*conn, std::string("SELECT E FROM T WHERE ") + row.where));
    } catch (const DacError& e) {
      error = std::to_string(e.native_code()) + " " + e.what();
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(error, row.error) << row.driver << ": " << row.where;
    EXPECT_EQ(got, row.rows) << row.driver << ": " << row.where;
  }
}

// ESCAPE in a DELETE's WHERE and in a CHECK, where the product's clean-ups and a column's rule
// send it: the escaped "_" is an underscore only. The controls: the same statements without
// ESCAPE, where "!_" is an exclamation mark and any character.
TEST(StandInLike, EscapeInDeletesAndChecks) {
  struct Row {
    const char* where;
    Rows left;  // sorted
  };
  const Row rows[] = {
      {"E LIKE 'A!_%'", {"A_1", "Ax1"}},  // control
      {"E LIKE 'A!_%' ESCAPE '!'", {"A!x", "Ax1"}},
      {"E LIKE :P ESCAPE '!'", {"A!x", "Ax1"}},
  };
  for (const bool ora : {true, false}) {
    for (const Row& row : rows) {
      TestServer server(ora ? "Ora" : "MSSQL", ora ? "version 19.0.0.0.0\n" : "");
      auto conn = server.Connect(ConnectionDefinition::Parse(ora ? "DriverID=Ora" : "DriverID=MSSQL"));
      testing::Exec(*conn, ora ? "CREATE TABLE T (E VARCHAR2(20))" : "CREATE TABLE T (E NVARCHAR(20))");
      for (const char* v : {"A_1", "Ax1", "A!x"}) testing::Exec(*conn, std::string("INSERT INTO T (E) VALUES ('") + v + "')");
      Param p;
      p.name = "P";
      p.value = Value("A!_%");
      testing::Exec(*conn, std::string("DELETE FROM T WHERE ") + row.where, {p});
      Rows got = testing::Lines(testing::Exec(*conn, "SELECT E FROM T"));
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, row.left) << (ora ? "Ora: " : "MSSQL: ") << row.where;
    }
    TestServer server(ora ? "Ora" : "MSSQL", ora ? "version 19.0.0.0.0\n" : "");
    auto conn = server.Connect(ConnectionDefinition::Parse(ora ? "DriverID=Ora" : "DriverID=MSSQL"));
    testing::Exec(*conn, std::string("CREATE TABLE T (E ") + (ora ? "VARCHAR2" : "NVARCHAR") +
                             "(20) CHECK (E NOT LIKE '%!_%' ESCAPE '!'))");
    testing::Exec(*conn, "INSERT INTO T (E) VALUES ('A!x')");  // control
    EXPECT_THROW(testing::Exec(*conn, "INSERT INTO T (E) VALUES ('A_1')"), DacError) << ora;
  }
}

// SQL Server passes over the trailing blanks of a non-Unicode text matched by LIKE (a VARCHAR or
// a CHAR's padding); a Unicode one keeps them, and so does Oracle. A SELECT, an UPDATE and a DELETE
// find the same rows, a join on LIKE pairs the same rows, and a CHECK takes the same values. The
// controls: a pattern ending in "%", and the Unicode column.
TEST(StandInLike, TrailingBlanksOfTheMatchedTextAsTheServerReadsThem) {
  const struct {
    const char *driver, *version, *type, *pattern;
    bool match;
  } rows[] = {
      {"MSSQL", "8.00.2039", "VARCHAR(10)", "'abc%'", true},
      {"MSSQL", "8.00.2039", "VARCHAR(10)", "'abc'", true},
      {"MSSQL", "15.0.4153.1", "VARCHAR(10)", "'ABC'", true},
      {"MSSQL", "15.0.4153.1", "CHAR(6)", "'abc'", true},
      {"MSSQL", "15.0.4153.1", "NVARCHAR(10)", "N'abc'", false},
      {"MSSQL", "15.0.4153.1", "NVARCHAR(10)", "N'abc%'", true},
      {"Ora", "19.0.0.0.0", "VARCHAR2(10)", "'abc'", false},
      {"Ora", "11.2.0.4.0", "CHAR(6)", "'abc'", false},
      {"Ora", "11.2.0.4.0", "CHAR(6)", "'abc%'", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.version + " " + r.type + " LIKE " + r.pattern);
    for (const char* how : {"SELECT", "UPDATE", "DELETE", "CHECK", "JOIN"}) {
      SCOPED_TRACE(how);
      TestServer server(r.driver, std::string("version ") + r.version + "\n");
      auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
      const std::string h = how;
      const std::string check = h == "CHECK" ? std::string(", CHECK (E LIKE ") + r.pattern + ")" : "";
      testing::Exec(*conn, std::string("CREATE TABLE T (ID INT, F INT, E ") + r.type + check + ")");
      bool stored = true;
      try {
        testing::Exec(*conn, "INSERT INTO T (ID, F, E) VALUES (1, 0, 'abc  ')");
      } catch (const DacError&) {
        stored = false;
      }
      const std::string where = std::string(" WHERE E LIKE ") + r.pattern;
      Rows found;
      if (h == "CHECK") {
        found = stored ? testing::Lines(testing::Exec(*conn, "SELECT ID FROM T")) : Rows{};
      } else if (h == "JOIN") {
        // The pattern as a column's value, of the matched column's kind (Unicode or not).
        const std::string ptype = std::string(r.driver) == "Ora" ? "VARCHAR2(10)"
                                  : r.pattern[0] == 'N'          ? "NVARCHAR(10)"
                                                                 : "VARCHAR(10)";
        testing::Exec(*conn, "CREATE TABLE P (Q " + ptype + ")");
        testing::Exec(*conn, std::string("INSERT INTO P (Q) VALUES (") + r.pattern + ")");
        found = testing::Lines(testing::Exec(*conn, "SELECT T.ID FROM T JOIN P ON T.E LIKE P.Q"));
      } else if (h == "SELECT") {
        found = testing::Lines(testing::Exec(*conn, "SELECT ID FROM T" + where));
      } else if (h == "UPDATE") {
        testing::Exec(*conn, "UPDATE T SET F = 1" + where);
        found = testing::Lines(testing::Exec(*conn, "SELECT ID FROM T WHERE F = 1"));
      } else {
        testing::Exec(*conn, "DELETE FROM T" + where);
        found = testing::Lines(testing::Exec(*conn, "SELECT ID FROM T"));
        found = found.empty() ? Rows{"1"} : Rows{};
      }
      EXPECT_EQ(found, r.match ? Rows{"1"} : Rows{});
    }
  }
}

}  // namespace
}  // namespace lorvik::dac
