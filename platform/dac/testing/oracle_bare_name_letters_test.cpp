// The stand-in's servers name an object as the real ones do. Oracle reads a bare name as upper
// case in every letter of the database's character set, not in ASCII ones only: a table created
// bare as länge is LÄNGE, reached bare in either case and quoted only as "LÄNGE".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/conn_def.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/dac/testing/test_exec.h"

namespace lorvik::dac {
namespace {

// The first row's first cell a statement reads ("accepted" where it reads none), or its refusal.
std::string Answer(DriverConnection& conn, const std::string& sql) {
  try {
    const auto lines = testing::Lines(testing::Exec(conn, sql));
    return lines.empty() ? "accepted" : lines.front();
  } catch (const DacError& e) {
    return std::to_string(e.native_code()) + " " + e.what();
  }
}

// A bare länge is held as LÄNGE, the name every umlaut row reaches. The controls: ASCII names,
// and a quoted name, which keeps its case.
TEST(OracleBareNameLetters, ABareNameIsUpperCaseInEveryLetter) {
  struct Row {
    const char* create;
    const char* then;
    const char* outcome;
  };
  const Row rows[] = {
      {"CREATE TABLE laenge (A NUMBER(10))", "INSERT INTO LAENGE (A) VALUES (1)", "accepted"},  // control
      {"CREATE TABLE laenge (A NUMBER(10))", "INSERT INTO \"LAENGE\" (A) VALUES (1)", "accepted"},  // control
      {"CREATE TABLE \"l\xC3\xA4nge\" (A NUMBER(10))", "INSERT INTO L\xC3\x84NGE (A) VALUES (1)",
       "942 ORA-00942: table or view does not exist"},  // control: quoted keeps its case
      {"CREATE TABLE l\xC3\xA4nge (A NUMBER(10))", "INSERT INTO L\xC3\x84NGE (A) VALUES (1)", "accepted"},
      {"CREATE TABLE l\xC3\xA4nge (A NUMBER(10))", "INSERT INTO \"L\xC3\x84NGE\" (A) VALUES (1)", "accepted"},
      {"CREATE TABLE l\xC3\xA4nge (A NUMBER(10))", "CREATE TABLE L\xC3\x84NGE (B NUMBER(10))",
       "955 ORA-00955: name is already used by an existing object"},
      {"CREATE TABLE T (l\xC3\xA4nge NUMBER(10))", "INSERT INTO T (\"L\xC3\x84NGE\") VALUES (1)", "accepted"},
  };
  for (const Row& row : rows) {
    TestServer server("Ora", "version 19.0.0.0.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    ASSERT_EQ(Answer(*conn, row.create), "accepted") << row.create;
    EXPECT_EQ(Answer(*conn, row.then), row.outcome) << row.create << "\n" << row.then;
  }
}

// Oracle's UPPER and LOWER map letter by letter: the vendor's NLS_UPPER('große') gives GROßE
// (SS only under NLS_SORT = XGerman), so a value keeps its length and an upper-cased VARCHAR2(4)
// 'Maße' still fits its column. SQL Server's UPPER maps each character by its collation and
// returns the argument's type and length, so ß stays too. The controls: umlauts, whose capitals
// are one letter.
TEST(OracleBareNameLetters, UpperMapsLetterByLetter) {
  struct Row {
    const char* driver;
    const char* sql;
    const char* outcome;
  };
  const Row rows[] = {
      {"Ora", "SELECT UPPER('l\xC3\xA4nge') FROM DUAL", "L\xC3\x84NGE"},  // control
      {"Ora", "SELECT UPPER('gro\xC3\x9F" "e') FROM DUAL", "GRO\xC3\x9F" "E"},
      {"Ora", "SELECT LENGTH(UPPER('gro\xC3\x9F" "e')) FROM DUAL", "5"},
      {"Ora", "SELECT LOWER('L\xC3\x84NGE') FROM DUAL", "l\xC3\xA4nge"},  // control
      {"MSSQL", "SELECT UPPER(N'l\xC3\xA4nge')", "L\xC3\x84NGE"},  // control
      {"MSSQL", "SELECT UPPER(N'gro\xC3\x9F" "e')", "GRO\xC3\x9F" "E"},
      {"MSSQL", "SELECT LEN(UPPER(N'gro\xC3\x9F" "e'))", "5"},
  };
  for (const Row& row : rows) {
    const bool ora = std::string(row.driver) == "Ora";
    TestServer server(row.driver, ora ? "version 19.0.0.0.0\n" : "");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + row.driver));
    EXPECT_EQ(Answer(*conn, row.sql), row.outcome) << row.sql;
  }
  // A column of four characters takes its value upper-cased.
  for (const bool ora : {true, false}) {
    for (const char* value : {"L\xC3\xA4ng" /* control */, "Ma\xC3\x9F" "e"}) {
      TestServer server(ora ? "Ora" : "MSSQL", ora ? "version 19.0.0.0.0\n" : "");
      auto conn = server.Connect(ConnectionDefinition::Parse(ora ? "DriverID=Ora" : "DriverID=MSSQL"));
      testing::Exec(*conn, ora ? "CREATE TABLE T (N VARCHAR2(4 CHAR))" : "CREATE TABLE T (N NVARCHAR(4))");
      testing::Exec(*conn, std::string(ora ? "INSERT INTO T (N) VALUES ('" : "INSERT INTO T (N) VALUES (N'") + value + "')");
      EXPECT_EQ(Answer(*conn, "UPDATE T SET N = UPPER(N)"), "accepted") << value << (ora ? " Ora" : " MSSQL");
    }
  }
}

// A bare name holds letters, digits, "_", "#" and "$" (SQL Server also "@"): a character beyond
// ASCII that is no letter (a currency sign, a multiplication sign) ends it, and the statement is
// refused, by Oracle with 911 and by SQL Server as a syntax error (102). The controls: an umlaut,
// which is a letter, and the same names quoted.
TEST(OracleBareNameLetters, ABareNameHoldsNoOtherCharacterBeyondAscii) {
  struct Row {
    const char* driver;
    const char* sql;
    const char* outcome;  // the answer's start
  };
  const Row rows[] = {
      {"Ora", "CREATE TABLE T (PREIS\xC3\x84 NUMBER(10))", "accepted"},  // control
      {"Ora", "CREATE TABLE T (\"PREIS\xE2\x82\xAC\" NUMBER(10))", "accepted"},  // control
      {"Ora", "CREATE TABLE T (PREIS\xE2\x82\xAC NUMBER(10))", "911 "},
      {"Ora", "CREATE TABLE T (A\xC3\x97" "B NUMBER(10))", "911 "},
      {"MSSQL", "CREATE TABLE T (PREIS\xC3\x84 INT)", "accepted"},  // control
      {"MSSQL", "CREATE TABLE T ([PREIS\xE2\x82\xAC] INT)", "accepted"},  // control
      {"MSSQL", "CREATE TABLE T (PREIS\xE2\x82\xAC INT)", "102 "},
      {"MSSQL", "CREATE TABLE T (A\xC3\x97" "B INT)", "102 "},
      // After its first character a SQL Server bare name also holds decimal digits of other
      // scripts: Arabic-Indic one, Devanagari one, fullwidth one.
      {"MSSQL", "CREATE TABLE T (PREIS\xD9\xA1 INT)", "accepted"},
      {"MSSQL", "CREATE TABLE T (PREIS\xE0\xA5\xA7 INT)", "accepted"},
      {"MSSQL", "CREATE TABLE T (PREIS\xEF\xBC\x91 INT)", "accepted"},
      // SQL Server's letters are those of Unicode 3.2: the capital sharp s came later.
      {"MSSQL", "CREATE TABLE T ([MA\xE1\xBA\x9E" "E] INT)", "accepted"},  // control
      {"MSSQL", "CREATE TABLE T (MA\xE1\xBA\x9E" "E INT)", "102 "},
  };
  for (const Row& row : rows) {
    const bool ora = std::string(row.driver) == "Ora";
    TestServer server(row.driver, ora ? "version 19.0.0.0.0\n" : "");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + row.driver));
    const std::string answer = Answer(*conn, row.sql);
    EXPECT_EQ(answer.substr(0, std::string(row.outcome).size()), row.outcome) << row.sql << "\n" << answer;
  }
}

}  // namespace
}  // namespace lorvik::dac
