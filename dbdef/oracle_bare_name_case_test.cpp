// Oracle folds a bare name to upper case and keeps a letter without a one-letter capital as it
// is: a table created bare as "maße" is held as "MAßE", the very name a bare MAßE reaches. The
// comparison must not take such a held name for one quoted in another case. (Column names go to
// the server as SQL identifiers, ß as SS, so only table names meet this.)
#include <gtest/gtest.h>

#include <string>

#include "dbdef/db_copy.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

const char kOracleQS[] = "DriverID=Ora;Database=orcl;User_Name=QS";

// A held MAßE compares clean with the definition's maße. The controls: a table in ASCII letters and
// one in a letter with a capital of its own (Ä), which compare clean.
TEST(OracleBareNameCase, AHeldNameWithoutAOneLetterCapitalComparesClean) {
  struct Row {
    const char* what;
    const char* source;  // the embedded database's table
    const char* held;    // what Oracle holds for it
  };
  const Row rows[] = {
      {"ASCII (control)", "CREATE TABLE MASSE (K INTEGER NOT NULL, BREITE INTEGER, CONSTRAINT PK_MASSE PRIMARY KEY (K))",
       "CREATE TABLE MASSE (K NUMBER(10) NOT NULL, BREITE NUMBER(10), CONSTRAINT PK_MASSE PRIMARY KEY (K))\n"},
      {"table with a capital umlaut (control)",
       "CREATE TABLE [L\xC3\x84NGE] (K INTEGER NOT NULL, BREITE INTEGER, CONSTRAINT PK_L PRIMARY KEY (K))",
       "CREATE TABLE L\xC3\x84NGE (K NUMBER(10) NOT NULL, BREITE NUMBER(10), CONSTRAINT PK_L PRIMARY KEY (K))\n"},
      {"table with sharp s",
       "CREATE TABLE [MA\xC3\x9F" "E] (K INTEGER NOT NULL, BREITE INTEGER, CONSTRAINT PK_MA PRIMARY KEY (K))",
       "CREATE TABLE MA\xC3\x9F" "E (K NUMBER(10) NOT NULL, BREITE NUMBER(10), CONSTRAINT PK_MA PRIMARY KEY (K))\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    dac::testing::TempDb src;
    src.Open()->ExecSQL(row.source);
    dac::TestServer server("Ora", std::string("version 19.0.0.0.0\nuser QS\n") + row.held);
    server.Install();
    TDiffTree tree = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, src.ConnectionString(), true, kOracleQS, true, tree, nullptr, nullptr, nullptr,
                                 su, du, {}, true, true),
              0)
        << tree.ToText();
  }
}

}  // namespace
}  // namespace lorvik
