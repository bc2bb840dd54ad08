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

std::string BareNameOutcome(DriverConnection& conn, const std::string& sql) {
  try {
    testing::Exec(conn, sql);
  } catch (const DacError& e) {
    return std::to_string(e.native_code()) + " " + e.what();
  }
  return "accepted";
}

// FAILING for the umlaut rows: the stand-in upper-cases ASCII letters only, so bare länge is
// held as "LäNGE", another name than LÄNGE. The controls: ASCII names, and a quoted name, which
// keeps its case.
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
    ASSERT_EQ(BareNameOutcome(*conn, row.create), "accepted") << row.create;
    EXPECT_EQ(BareNameOutcome(*conn, row.then), row.outcome) << row.create << "\n" << row.then;
  }
}

// SQL Server compares names by the database's collation. Its default collations (Windows rules
// for Unicode text, so sysname names too) are case-blind and take "ß" as equal to "ss": a table
// [straße] is the table STRASSE.
// FAILING for the sharp s rows: the stand-in folds names by simple case folding, where "ß" and
// "ss" stay apart. The controls: names in another case of an umlaut, and a name one letter apart.
TEST(SqlServerNameCollation, SharpSAndSsNameTheSameObject) {
  struct Row {
    const char* create;
    const char* then;
    const char* outcome;
  };
  const Row rows[] = {
      {"CREATE TABLE [L\xC3\x84NGE] (A INT)", "INSERT INTO [l\xC3\xA4nge] (A) VALUES (1)", "accepted"},  // control
      {"CREATE TABLE [STRASSE] (A INT)", "CREATE TABLE [STRASE] (A INT)", "accepted"},                    // control
      {"CREATE TABLE [STRASSE] (A INT)", "INSERT INTO [stra\xC3\x9F" "e] (A) VALUES (1)", "accepted"},
      {"CREATE TABLE [STRASSE] (A INT)", "CREATE TABLE [stra\xC3\x9F" "e] (A INT)",
       "2714 There is already an object named 'stra\xC3\x9F" "e' in the database."},
  };
  for (const Row& row : rows) {
    TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    ASSERT_EQ(BareNameOutcome(*conn, row.create), "accepted") << row.create;
    EXPECT_EQ(BareNameOutcome(*conn, row.then), row.outcome) << row.create << "\n" << row.then;
  }
}

}  // namespace
}  // namespace lorvik::dac
