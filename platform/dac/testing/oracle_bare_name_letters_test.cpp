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

}  // namespace
}  // namespace lorvik::dac
