// The update, Unicode and Oracle creation scripts for SQL Server and Oracle through the test
// server: whole script texts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "core/dialog_box.h"
#include "core/sys_record.h"
#include "db/table_create.h"
#include "db/table_names.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_xml.h"
#include "dbdef/unicode_script.h"
#include "dbdef/update_script.h"
#include "platform/dac/connection.h"
#include "platform/dac/meta_info.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/text_case.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

const char kMSSQLConn[] = "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=geheim";
const char kOraConn[] = "DriverID=Ora;Database=orcl;User_Name=QS;PWD=geheim";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The script without its creation date line.
std::string WithoutDate(const std::string& script) {
  std::string out;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("-- Creation Date: ", 0) != 0) out += line + "\n";
  return out;
}

// The server refuses a catalog read qualified by `qualifier`: "[db]." of a database it does not
// hold, or "." (a qualifier with no name) as bad syntax.
void RefuseCatalogOf(dac::TestServer& server, const std::string& qualifier) {
  const std::string name = qualifier.substr(1, qualifier.size() > 3 ? qualifier.size() - 3 : 0);
  server.FailOn("SELECT * FROM " + qualifier, dac::ErrorKind::kOther,
                name.empty() ? "Incorrect syntax near '.'."
                             : "Database '" + name + "' does not exist. Make sure that the name is entered correctly.");
}

struct ScriptRun {
  int compare = 0, write = 0;
  std::string diff, script, error;
};

// Compares the source with the server and writes the update script into folder dir.
ScriptRun WriteFrom(const std::string& source, const std::string& dir, const std::string& dest, bool unicodeUpdate) {
  ScriptRun r;
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  r.compare = CompareDBStructure(nullptr, source, true, dest, true, tree, nullptr, nullptr, nullptr, su, du, {}, true,
                                 true);
  r.diff = tree.ToText();
  const std::string file = dir + "/update.sql";
  r.write = WriteUpdateScript(nullptr, source, true, dest, true, tree, nullptr, nullptr, nullptr, file, su, du,
                              unicodeUpdate, true, &r.error);
  r.script = WithoutDate(ReadFile(file));
  const size_t at = r.script.find(source);
  if (at != std::string::npos) r.script.replace(at, source.size(), "SOURCE");
  return r;
}

// Compares the embedded source with the server and writes the update script.
ScriptRun Write(const dac::testing::TempDb& source, const std::string& dest, bool unicodeUpdate) {
  return WriteFrom(source.ConnectionString(), source.dir(), dest, unicodeUpdate);
}

using dac::testing::RunScript;

std::string Body(const ScriptRun& r) { return r.script.substr(r.script.find("--\n--\n") + 6); }

void MakeSqlServerSource(const dac::testing::TempDb& source) {
  auto c = source.Open();
    c->ExecSQL("CREATE TABLE TEIL (TETEIL INTEGER NOT NULL, TETEILNR TEXT(40), TEBEM MEMO, TEART TEXT(10), "
               "CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))");
    c->ExecSQL("CREATE UNIQUE INDEX U_NR ON TEIL (TETEILNR)");
    c->ExecSQL("CREATE TABLE ABT (ABTKEY COUNTER, ABBEZ TEXT(80), CONSTRAINT PK_ABT PRIMARY KEY (ABTKEY))");
    // The referencing table is the definition's: its column widens with the key.
    c->ExecSQL("CREATE TABLE TEIL_REF (R INTEGER)");
}

// A table under another case with a key column to widen that another table references, a column
// too small, one missing, one under another case, a missing unique index and a missing table with
// a counter.
const char kSqlServerDest[] =
    "schema dbo\n"
    "CREATE TABLE teil (TETEIL SMALLINT NOT NULL, TETEILNR NVARCHAR(20), teart NVARCHAR(10), "
    "CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))\n"
    "CREATE TABLE TEIL_REF (R SMALLINT, CONSTRAINT FK_R FOREIGN KEY (R) REFERENCES teil (TETEIL))\n";

TEST(UpdateScriptServer, SqlServerScript) {
  dac::testing::TempDb source;
  MakeSqlServerSource(source);
  dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\n") + kSqlServerDest);
  server.Answer("SELECT * FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS WHERE UNIQUE_CONSTRAINT_NAME='PK_TEIL'",
                {"CONSTRAINT_NAME"}, {{std::string("FK_R")}});
  server.Answer("SELECT * FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE WHERE CONSTRAINT_NAME='FK_R'",
                {"TABLE_NAME", "COLUMN_NAME"}, {{std::string("TEIL_REF"), std::string("R")}});
  server.Install();
  ScriptRun r = Write(source, kMSSQLConn, true);
  ASSERT_EQ(r.compare, -31);
  ASSERT_EQ(r.write, 0);
  EXPECT_EQ(r.diff,
            "Fehlende Tabellen\n\tABT\n\tTablename differ : teil\n"
            "Fehlende Tabellenspalten\n\tTEIL\n"
            "\t\tDifferent field types : TETEIL Int16 <> Int32\n"
            "\t\tField too small : TETEILNR Length : 20 < 40\n"
            "\t\tMissing : TEBEM\n"
            "\t\tFieldname differ : teart\n"
            "\tTEIL_REF\n\t\tDifferent field types : R Int16 <> Int32\n"
            "Fehlender Unique Index\n\tTEIL\n\t\tU_NR\n"
            "Fehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n");
  // The key column is widened between the drops of the referencing foreign key and the key and
  // their re-creation, the foreign key after every key and unique index; no "Commit;" on SQL Server.
  EXPECT_EQ(r.script,
            "-- DATABASE UPDATE\n"
            "--\n"
            "-- Source Connection: SOURCE\n"
            "-- Dest. Connection: DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=XXXXXX\n"
            "-- Update to Unicode: Yes\n"
            "--\n"
            "--\n"
            "CREATE TABLE [ABT]\n"
            "(\n"
            "\t[ABTKEY]                        \tINT IDENTITY(1,1) NOT NULL,\n"
            "\t[ABBEZ]                         \tNVARCHAR(80),\n"
            "\tCONSTRAINT [PK_ABT] PRIMARY KEY ( [ABTKEY] )\n"
            ")\n"
            "GO\n"
            "\n"
            "EXEC sp_rename 'teil', 'TEIL'\n"
            "GO\n"
            "ALTER TABLE [TEIL_REF] DROP CONSTRAINT [FK_R]\n"
            "GO\n"
            "ALTER TABLE [TEIL] DROP CONSTRAINT [PK_TEIL]\n"
            "GO\n"
            "UPDATE [TEIL] SET [TETEIL] = 0 WHERE [TETEIL] IS NULL\n"
            "GO\n"
            "\n"
            "\n"
            "ALTER TABLE [TEIL] ALTER COLUMN \t[TETEIL]                        \tINT NOT NULL\n"
            "GO\n"
            "\n"
            "ALTER TABLE [TEIL] ALTER COLUMN \t[TETEILNR]                      \tNVARCHAR(40)\n"
            "GO\n"
            "\n"
            "ALTER TABLE [TEIL] ADD \t[TEBEM]                         \tNVARCHAR(MAX)\n"
            "GO\n"
            "\n"
            "EXEC sp_rename 'TEIL.teart', 'TEART', 'COLUMN'\n"
            "GO\n"
            "ALTER TABLE [TEIL_REF] ALTER COLUMN \t[R]                             \tINT\n"
            "GO\n"
            "\n"
            "ALTER TABLE [TEIL] WITH CHECK ADD CONSTRAINT [PK_TEIL] PRIMARY KEY ([TETEIL])\n"
            "GO\n"
            "\n"
            "CREATE UNIQUE INDEX [U_NR] ON [TEIL]([TETEILNR])\n"
            "GO\n"
            "\n"
            "\n"
            "ALTER TABLE [TEIL_REF] WITH CHECK ADD CONSTRAINT [FK_R] FOREIGN KEY ([R]) REFERENCES [TEIL] ([TETEIL])\n"
            "GO\n"
            "\n");
}

// A statement writer that cannot read what it needs ends the script: -1 and no file, never a
// script that lacks the statements (a new table's keys and indexes, or the drop of a foreign key
// that stands in the way of its key).
TEST(UpdateScriptServer, AFailingIndexReadFailsTheScript) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n"
                                  "CREATE TABLE TEIL (TETEIL INTEGER NOT NULL, TETEILNR NVARCHAR(40), "
                                  "CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))\n"
                                  "CREATE UNIQUE INDEX U_NR ON TEIL (TETEILNR)\n");
  server.Install();
  dac::testing::TempDb dest;
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  ASSERT_EQ(CompareDBStructure(nullptr, kMSSQLConn, true, dest.ConnectionString(), true, tree, nullptr, nullptr, nullptr,
                               su, du, {}, true, true),
            -31);
  ASSERT_NE(tree.ToText().find("Fehlende Tabellen\n\tTEIL\n"), std::string::npos) << tree.ToText();
  const std::string file = dest.dir() + "/update.sql";
  auto write = [&] {
    return WriteUpdateScript(nullptr, kMSSQLConn, true, dest.ConnectionString(), true, tree, nullptr, nullptr, nullptr,
                             file, su, du, false, true);
  };
  ASSERT_EQ(write(), 0);
  EXPECT_NE(ReadFile(file).find("ALTER TABLE [TEIL] ADD CONSTRAINT [U_NR] UNIQUE ([TETEILNR]);"), std::string::npos)
      << ReadFile(file);
  std::filesystem::remove(file);

  server.FailOn("META " + std::to_string(static_cast<int>(dac::mkIndexes)) + " TEIL", dac::ErrorKind::kOther,
                "catalog unavailable");
  EXPECT_EQ(write(), -1);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The foreign keys that reference a key are read from the catalog of the database the driver is
// in, which a DATABASE among the ODBC options names over the parameter; the server refuses the
// catalog of a database it does not hold. Without a database the catalog is the one of the
// login's default database, named by no qualifier. The control: no option, the other database
// refused.
TEST(UpdateScriptServer, ReferencingKeysComeFromTheDriversDatabase) {
  const struct {
    const char* dest;
    const char* refused;  // a catalog read the server refuses
  } rows[] = {
      {kMSSQLConn, "[q2]."},  // control
      {"DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=geheim;ODBCAdvanced=\"Encrypt=No;DATABASE=q2\"", "[q]."},
      {"DriverID=MSSQL;Server=s;User_Name=sa;Password=geheim", "."},
  };
  for (const auto& row : rows) {
    dac::testing::TempDb source;
    MakeSqlServerSource(source);
    dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\n") + kSqlServerDest);
    RefuseCatalogOf(server, row.refused);
    server.Install();
    const ScriptRun r = Write(source, row.dest, true);
    ASSERT_EQ(r.write, 0) << row.dest << ": " << r.error;
    EXPECT_NE(r.script.find("ALTER TABLE [TEIL_REF] DROP CONSTRAINT [FK_R]\n"), std::string::npos)
        << row.dest << "\n" << r.script;
  }
}

// A catalog read of the comparison that fails is no "nothing there": the comparison fails with
// the reason. Only an object that does not exist counts as none.
TEST(UpdateScriptServer, AFailingCatalogReadFailsTheComparison) {
  dac::testing::TempDb source;
  MakeSqlServerSource(source);
  for (const auto& [kind, result, error] :
       {std::tuple{dac::ErrorKind::kOther, -1, "catalog unavailable"},
        std::tuple{dac::ErrorKind::kConnectionLost, -1, "catalog unavailable"},
        std::tuple{dac::ErrorKind::kObjectMissing, -31, ""}}) {
    SCOPED_TRACE(result);
    dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\n") + kSqlServerDest);
    server.FailOn("META " + std::to_string(static_cast<int>(dac::mkIndexes)) + " TEIL", kind, "catalog unavailable");
    server.Install();
    TDiffTree tree = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    std::string reason;
    EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, kMSSQLConn, true, tree, nullptr, nullptr,
                                 nullptr, su, du, {}, true, true, &reason),
              result);
    EXPECT_EQ(reason, error);
  }
}

TEST(UpdateScriptServer, AFailingForeignKeyReadFailsTheScript) {
  dac::testing::TempDb source;
  MakeSqlServerSource(source);
  dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\n") + kSqlServerDest);
  server.FailOn("SELECT * FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS", dac::ErrorKind::kOther,
                "catalog unavailable");
  server.Install();
  ScriptRun r = Write(source, kMSSQLConn, true);
  EXPECT_EQ(r.compare, -31);
  EXPECT_EQ(r.write, -1);
  EXPECT_EQ(r.script, "");
}

// SQL Server 2000 gets no index or key statements of its own (the missing unique index U_NR is
// not made), but the key and the foreign key over a column whose type changes go before the
// change and come back after it, as the server refuses the change under them.
// SQL Server 2000 gets the index and key statements around a changed column and those the
// comparison names missing (a unique index), which the comparison after the script would name again.
TEST(UpdateScriptServer, SqlServer2000GetsIndexStatementsAroundAChangedColumnAndWhereMissing) {
  dac::testing::TempDb source;
  MakeSqlServerSource(source);
  dac::TestServer server("MSSQL", std::string("version 8.00.2039\n") + kSqlServerDest);
  server.Install();
  ScriptRun r = Write(source, kMSSQLConn, false);
  ASSERT_EQ(r.write, 0);
  EXPECT_EQ(r.script.substr(r.script.find("EXEC sp_rename 'teil'")),
            "EXEC sp_rename 'teil', 'TEIL'\nGO\n"
            "ALTER TABLE [TEIL_REF] DROP CONSTRAINT [FK_R]\nGO\n"
            "ALTER TABLE [TEIL] DROP CONSTRAINT [PK_TEIL]\nGO\n"
            "UPDATE [TEIL] SET [TETEIL] = 0 WHERE [TETEIL] IS NULL\nGO\n\n\n"
            "ALTER TABLE [TEIL] ALTER COLUMN \t[TETEIL]                        \tINT NOT NULL\nGO\n\n"
            "ALTER TABLE [TEIL] ALTER COLUMN \t[TETEILNR]                      \tNVARCHAR(40)\nGO\n\n"
            "ALTER TABLE [TEIL] ADD \t[TEBEM]                         \tTEXT\nGO\n\n"
            "EXEC sp_rename 'TEIL.teart', 'TEART', 'COLUMN'\nGO\n"
            "ALTER TABLE [TEIL_REF] ALTER COLUMN \t[R]                             \tINT\nGO\n\n"
            "ALTER TABLE [TEIL] WITH CHECK ADD CONSTRAINT [PK_TEIL] PRIMARY KEY ([TETEIL])\nGO\n\n"
            "CREATE UNIQUE INDEX [U_NR] ON [TEIL]([TETEILNR])\nGO\n\n\n"
            "ALTER TABLE [TEIL_REF] WITH CHECK ADD CONSTRAINT [FK_R] FOREIGN KEY ([R]) REFERENCES [TEIL] ([TETEIL])\nGO\n\n");
  EXPECT_NE(r.script.find("-- Update to Unicode: No\n"), std::string::npos);
}


TEST(UpdateScriptServer, OracleScriptBeforeAndFrom12) {
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    c->ExecSQL("CREATE TABLE TEIL (TETEIL INTEGER NOT NULL, TETEILNR TEXT(40), CONSTRAINT PRIMARYKEY PRIMARY KEY "
               "(TETEIL))");
    c->ExecSQL("CREATE TABLE T (ID COUNTER, NAME TEXT(20), CONSTRAINT PK_T PRIMARY KEY (ID))");
  }
  const std::string before12 =
      "CREATE SEQUENCE T_ID_SEQ;\n"
      "\n"
      "CREATE OR REPLACE TRIGGER T_ID_TRG_I BEFORE INSERT ON T\n"
      "\tFOR EACH ROW\n"
      "\tBEGIN\n"
      "\t  SELECT T_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL;\n"
      "\tEND;\n"
      "\t/\n"
      "\n";
  const std::string from12 =
      "CREATE SEQUENCE T_ID_SEQ;\n"
      "\n"
      "ALTER TABLE T MODIFY (ID DEFAULT T_ID_SEQ.nextval);\n"
      "\n";
  for (const auto& [version, counter] : {std::pair{"11.2.0.4.0", before12}, std::pair{"19.0.0.0.0", from12}}) {
    SCOPED_TRACE(version);
    dac::TestServer server("Ora", std::string("version ") + version +
                                      "\nuser QS\nCREATE TABLE TEIL (TETEIL NUMBER(10) NOT NULL, TETEILNR "
                                      "VARCHAR2(20))\n");
    server.Install();
    ScriptRun r = Write(source, kOraConn, false);
    ASSERT_EQ(r.write, 0);
    EXPECT_EQ(r.diff,
              "Fehlende Tabellen\n\tT\nFehlende Tabellenspalten\n\tTEIL\n\t\tField too small : TETEILNR 20 < 40\n"
              "Fehlender Unique Index\n\tTEIL\n\t\tPRIMARYKEY\n"
              "Fehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n");
    // Names bare, ";" terminators, the key named after the table, and "Commit;" at the end.
    EXPECT_EQ(r.script,
              "-- DATABASE UPDATE\n"
              "--\n"
              "-- Source Connection: SOURCE\n"
              "-- Dest. Connection: DriverID=Ora;Database=orcl;User_Name=QS;PWD=XXXXXX\n"
              "-- Update to Unicode: No\n"
              "--\n"
              "--\n"
              "CREATE TABLE T\n"
              "(\n"
              "\tID                            \tNUMBER(10, 0),\n"
              "\tNAME                          \tVARCHAR2(20),\n"
              "\tCONSTRAINT PK_T PRIMARY KEY ( ID )\n"
              ")\n"
              ";\n"
              "\n" +
                  counter +
                  "ALTER TABLE TEIL MODIFY \tTETEILNR                      \tVARCHAR2(40)\n"
                  ";\n"
                  "\n"
                  "ALTER TABLE TEIL ADD ( CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL));\n"
                  "\n"
                  "\n"
                  "Commit;\n");
  }
}


// The Unicode script of the installed server's database (empty where it was not written, which
// fails the test).
std::string InstalledUnicodeScript(bool ora) {
  dac::testing::TempDb dir;
  std::string file = dir.dir() + "/u.sql";
  std::string error;
  const int32_t result = WriteUnicodeScript(3, nullptr, ora ? kOraConn : kMSSQLConn,
                                            ora ? TDBSystem::kOracle : TDBSystem::kMSSQL, ora ? "QS" : "dbo", file, &error);
  EXPECT_EQ(result, 0) << error;
  return result == 0 ? ReadFile(file) : std::string();
}

// The Unicode script of a SQL Server database (its version and tables in the test server's
// definition), where `key` is the one index name of the two that is a key constraint.
std::string MSSQLUnicodeScript(const std::string& definition, const std::string& key, const std::string& index) {
  dac::TestServer server("MSSQL", definition);
  const std::string ask = "SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE CONSTRAINT_NAME = ";
  server.Answer(ask + "'" + key + "'", {"CONSTRAINT_NAME"}, {{std::string(key)}});
  server.Answer(ask + "'" + index + "'", {"CONSTRAINT_NAME"}, {});
  server.Install();
  return InstalledUnicodeScript(false);
}

// The Unicode script of an Oracle database (its version and tables in the test server's definition).
std::string OracleUnicodeScript(const std::string& definition) {
  dac::TestServer server("Ora", definition);
  server.Install();
  return InstalledUnicodeScript(true);
}

// Whether an index is a key constraint is read from the catalog of the database the driver is
// in, which a DATABASE among the ODBC options names over the parameter; the server refuses the
// catalog of a database it does not hold. Without a database the catalog is the one of the
// login's default database, named by no qualifier. The control: no option, the other database
// refused.
TEST(UnicodeScriptServer, KeyConstraintsComeFromTheDriversDatabase) {
  const struct {
    const char* conn;
    const char* held;     // the qualifier of the catalog read
    const char* refused;  // a catalog read the server refuses
  } rows[] = {
      {kMSSQLConn, "[q].", "[q2]."},  // control
      {"DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=geheim;ODBCAdvanced=\"DATABASE=q2\"", "[q2].", "[q]."},
      {"DriverID=MSSQL;Server=s;User_Name=sa;Password=geheim", "", "."},
  };
  for (const auto& row : rows) {
    dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n"
                                    "CREATE TABLE T (K VARCHAR(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                    "CREATE TABLE TEIL (TETEIL INT)\n");
    server.Answer(std::string("SELECT * FROM ") + row.held +
                      "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE CONSTRAINT_NAME = 'PK_T'",
                  {"CONSTRAINT_NAME"}, {{std::string("PK_T")}});
    RefuseCatalogOf(server, row.refused);
    server.Install();
    dac::testing::TempDb dir;
    std::string file = dir.dir() + "/u.sql";
    std::string error;
    ASSERT_EQ(WriteUnicodeScript(3, nullptr, row.conn, TDBSystem::kMSSQL, "dbo", file, &error), 0)
        << row.conn << ": " << error;
    EXPECT_NE(ReadFile(file).find("ALTER TABLE T DROP CONSTRAINT PK_T\nGO\n"), std::string::npos) << row.conn;
  }
}

// A table or column whose name holds a bracket or a blank is changed by the Unicode script under
// its own name: the script runs to its end and, written again, changes nothing. The controls:
// plain names.
TEST(UnicodeScriptServer, SqlServerNamesWithBracketsRunToTheEnd) {
  for (const char* version : {"15.0.4153.1"})
    for (const std::string name : {"T", "T]1", "[T1", "[T1]", "T 1"}) [&] {
      SCOPED_TRACE(std::string(version) + " " + name);
      const auto q = [](const std::string& n) { return dac::QuoteSqlName(n, dac::NameQuote::kBrackets); };
      dac::TestServer server("MSSQL", std::string("version ") + version + "\nschema dbo\nCREATE TABLE " + q(name) +
                                          " (" + q("C" + name) + " VARCHAR(20), I INT)\nCREATE TABLE TEIL (TETEIL INT)\n");
      server.Install();
      const std::string script = InstalledUnicodeScript(false);
      ASSERT_NE(script.find("nvarchar(20)"), std::string::npos) << script;
      ASSERT_EQ(RunScript(kMSSQLConn, script), "") << script;
      // Written again: nothing left to change (1, an empty script).
      dac::testing::TempDb dir;
      std::string error, file = dir.dir() + "/u.sql";
      EXPECT_EQ(WriteUnicodeScript(3, nullptr, kMSSQLConn, TDBSystem::kMSSQL, "dbo", file, &error), 1)
          << error << "\n" << ReadFile(file);
    }();
}

TEST(UnicodeScriptServer, SqlServer) {
  const std::string script = MSSQLUnicodeScript(
      "version 15.0.4153.1\nschema dbo\n"
      "CREATE TABLE T (K1 VARCHAR(50) NOT NULL, K2 VARCHAR(10) NOT NULL, N NTEXT NOT NULL, "
      "M TEXT, X VARCHAR(8000), B IMAGE, I INT, AENDERUNGSGRUND VARCHAR(MAX), CONSTRAINT PK_T PRIMARY KEY (K1, K2))\n"
      "CREATE TABLE U (A VARCHAR(30), C NVARCHAR(30))\n"
      "CREATE UNIQUE INDEX UX ON U (A DESC, C)\n"
      "CREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n",
      "PK_T", "UX");
  // The key is dropped once for its two columns and comes back after the column changes; NOT
  // NULL columns stay NOT NULL, nullable ones (A, under a unique index) nullable; VARCHAR(MAX)
  // becomes NVARCHAR(MAX), never a type of length 0.
  EXPECT_EQ(script,
            "ALTER TABLE T DROP CONSTRAINT PK_T\nGO\n"
            "ALTER TABLE T ALTER COLUMN K1 nvarchar(50) NOT NULL\nGO\n"
            "ALTER TABLE T ALTER COLUMN K2 nvarchar(10) NOT NULL\nGO\n"
            "ALTER TABLE T ALTER COLUMN N nvarchar(max) NOT NULL\nGO\n"
            "ALTER TABLE T ALTER COLUMN M nvarchar(max)\nGO\n"
            "ALTER TABLE T ALTER COLUMN X nvarchar(max)\nGO\n"
            "ALTER TABLE T ALTER COLUMN B varbinary(max)\nGO\n"
            "ALTER TABLE T ALTER COLUMN AENDERUNGSGRUND nvarchar(max)\nGO\n"
            "ALTER TABLE T WITH CHECK ADD CONSTRAINT PK_T PRIMARY KEY (K1, K2)\nGO\n"
            "DROP INDEX UX ON U\nGO\n"
            "ALTER TABLE U ALTER COLUMN A nvarchar(30)\nGO\n"
            "CREATE UNIQUE INDEX UX ON U(A DESC, C ASC)\nGO\n");
}

// An index of ours is dropped as what it is on our table: a UNIQUE constraint of that name on
// another table, or a key of our key's name referenced from another schema, is not ours. Real
// servers refuse ALTER TABLE DROP CONSTRAINT of a plain index (3728) and of a table not in the
// schema (4902). The control: no such object elsewhere.
TEST(UnicodeScriptServer, ObjectsOfTheSameNameElsewhereAreNotOurs) {
  const struct {
    const char* what;
    const char* other;
  } rows[] = {
      {"nothing elsewhere (control)", ""},
      {"a UNIQUE named as our index, other schema", "in other CREATE TABLE U (A INT, CONSTRAINT UX UNIQUE (A))\n"},
      {"a UNIQUE named as our index, our schema", "CREATE TABLE V (B INT, CONSTRAINT UX UNIQUE (B))\n"},
      {"a foreign key on the other schema's key of our key's name",
       "in other CREATE TABLE T (K VARCHAR(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "in other CREATE TABLE R (K VARCHAR(10), CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES T (K))\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\nschema dbo\n") + r.other +
                                        "CREATE TABLE T (K VARCHAR(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                        "CREATE TABLE U (A VARCHAR(30))\nCREATE INDEX UX ON U (A)\n"
                                        "CREATE TABLE TEIL (TETEIL INT)\n");
    server.Install();
    const std::string script = InstalledUnicodeScript(false);
    EXPECT_EQ(script,
              "ALTER TABLE T DROP CONSTRAINT PK_T\nGO\n"
              "ALTER TABLE T ALTER COLUMN K nvarchar(10) NOT NULL\nGO\n"
              "ALTER TABLE T WITH CHECK ADD CONSTRAINT PK_T PRIMARY KEY (K)\nGO\n"
              "DROP INDEX UX ON U\nGO\n"
              "ALTER TABLE U ALTER COLUMN A nvarchar(30)\nGO\n"
              "CREATE INDEX UX ON U(A ASC)\nGO\n");
    EXPECT_EQ(RunScript(kMSSQLConn, script), "") << script;
  }
}

TEST(UnicodeScriptServer, Oracle) {
  dac::TestServer server("Ora",
                         "version 19.0.0.0.0\nuser QS\n"
                         "CREATE TABLE T (A VARCHAR2(2000), B VARCHAR2(4000), L LONG, N NUMBER(10))\n"
                         "CREATE INDEX T_A ON T (A)\n"
                         "CREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n"
                         "CREATE INDEX TETEIL ON TEIL (TETEIL)\n");
  server.Install();
  dac::testing::TempDb dir;
  std::string file = dir.dir() + "/u.sql";
  ASSERT_EQ(WriteUnicodeScript(3, nullptr, kOraConn, TDBSystem::kOracle, "QS", file), 0);
  // VARCHAR2 of 4000 moves into an NCLOB; a table without anything to convert keeps its indexes
  // as they are.
  EXPECT_EQ(ReadFile(file),
            "ALTER TABLE T MODIFY A NVARCHAR2(2000);\n"
            "-- T.B: NVARCHAR2 holds at most 2000 characters, VARCHAR2(4000) becomes NCLOB\n"
            "ALTER TABLE T ADD TMP_B NCLOB;\nUPDATE T SET TMP_B = TO_NCLOB(B);\nALTER TABLE T DROP COLUMN B;\n"
            "ALTER TABLE T RENAME COLUMN TMP_B TO B;\n"
            "ALTER TABLE T MODIFY L NCLOB;\nALTER INDEX T_A REBUILD;\n");
}

TEST(UnicodeScriptServer, NothingToConvertGivesOneAndAnEmptyFile) {
  dac::TestServer server("MSSQL",
                         "version 15.0.4153.1\nschema dbo\nCREATE TABLE CACHE_RAWDATA (CA_ID INT, CA_KEY NVARCHAR(20))\n");
  server.Install();
  dac::testing::TempDb dir;
  std::string file;
  std::string offered;
  // Without a file name the chooser is offered the kind's default name.
  EXPECT_EQ(WriteUnicodeScript(
                21, [&](const std::string& name) { return offered = name, dir.dir() + "/" + name; }, kMSSQLConn, TDBSystem::kMSSQL, "dbo",
                file),
            1);
  EXPECT_EQ(offered, "Cache_UpdateToUnicode.sql");
  EXPECT_EQ(file, dir.dir() + "/Cache_UpdateToUnicode.sql");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadFile(file), "");
  // A chooser that is cancelled writes nothing and answers 0.
  std::string none;
  EXPECT_EQ(WriteUnicodeScript(21, [](const std::string&) { return std::string(); }, kMSSQLConn, TDBSystem::kMSSQL, "dbo", none), 0);
  EXPECT_TRUE(none.empty());
}

// The Oracle creation script of a source database, in lines; true when it was written. SQL
// Server gets none (not implemented).
bool CreationScriptOf(const dac::testing::TempDb& source, std::string& text) {
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
  server.Install();
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, nullptr, source.ConnectionString(), true, kOraConn, true, TOperationType::otActivateOnly, false,
                false, textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  std::vector<std::string> script;
  EXPECT_EQ(copy.CreateNewScript(script, TDBSystem::kMSSQL), static_cast<int>(0x80004001u));
  EXPECT_TRUE(script.empty());
  if (copy.CreateNewScript(script, TDBSystem::kOracle) != 0) return false;
  for (const auto& l : script) text += l + "\n";
  return true;
}

TEST(OracleCreationScript, TableBlocks) {
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    std::string cols = "CREATE TABLE werteVar (";
    for (int i = 1; i <= 12; ++i) cols += (i > 1 ? ", C" : "C") + std::to_string(i) + " INTEGER";
    c->ExecSQL(cols + ", ABCDEFGHIJKLMNOPQRSTUVWXY TEXT(20))");
    c->ExecSQL("CREATE TABLE ABFRAGE1 (A INTEGER)");
    c->ExecSQL("CREATE TABLE ABFRAGE (A INTEGER)");
  }
  std::string text;
  ASSERT_TRUE(CreationScriptOf(source, text));
  const size_t first = text.find("DECLARE\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.substr(0, 22), "SET SERVEROUTPUT ON;\n\n");
  EXPECT_NE(text.find("  :TS_DEFAULTIND := &6;\nEND;\n/\n\n"), std::string::npos);
  // ABFRAGE1 (eight characters, "ABFRAGE" first) gets no block; ABFRAGE does.
  EXPECT_EQ(text.find("'ABFRAGE1'"), std::string::npos);
  EXPECT_NE(text.find("  TABLENAME := 'ABFRAGE'; \n"), std::string::npos);
  // The block of a table: its name in upper case, its tablespace, two blanks after index 10 and
  // three after 9, and a name of 25 characters followed directly by FIELD_TYPES.
  const std::string werte = text.substr(text.find("DECLARE\n", text.find("'ABFRAGE'")));
  EXPECT_EQ(werte,
            "DECLARE\n"
            "  FIELDCOUNT NUMBER(5,0);\n"
            "  TABLENAME  VARCHAR2(30);\n"
            "  FIELD_NAMES FIELD_NAME_ARRAY := FIELD_NAME_ARRAY(NULL);\n"
            "  FIELD_TYPES FIELD_TYPE_ARRAY := FIELD_TYPE_ARRAY(NULL);\n"
            "BEGIN\n"
            "  TABLENAME := 'WERTEVAR'; \n"
            "  FIELDCOUNT := 13;\n"
            "  FIELD_NAMES(1) := NULL;\n"
            "  FIELD_TYPES(1) := NULL;\n"
            "  FIELD_NAMES.EXTEND(FIELDCOUNT,1);\n"
            "  FIELD_TYPES.EXTEND(FIELDCOUNT,1);\n"
            "  FIELD_NAMES(1)   := 'C1';                   FIELD_TYPES(1)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(2)   := 'C2';                   FIELD_TYPES(2)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(3)   := 'C3';                   FIELD_TYPES(3)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(4)   := 'C4';                   FIELD_TYPES(4)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(5)   := 'C5';                   FIELD_TYPES(5)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(6)   := 'C6';                   FIELD_TYPES(6)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(7)   := 'C7';                   FIELD_TYPES(7)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(8)   := 'C8';                   FIELD_TYPES(8)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(9)   := 'C9';                   FIELD_TYPES(9)   := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(10)  := 'C10';                  FIELD_TYPES(10)  := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(11)  := 'C11';                  FIELD_TYPES(11)  := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(12)  := 'C12';                  FIELD_TYPES(12)  := 'NUMBER(10, 0)';\n"
            "  FIELD_NAMES(13)  := 'ABCDEFGHIJKLMNOPQRSTUVWXY';FIELD_TYPES(13)  := 'VARCHAR2(20)';\n"
            "  Q_MAKE_TABLE(TABLENAME, FIELD_NAMES, FIELD_TYPES, FIELDCOUNT, :TS_WERTTAB);\n"
            "EXCEPTION\n"
            "  WHEN OTHERS THEN\n"
            "    DBMS_OUTPUT.PUT_LINE('Error making table ' || TABLENAME);\n"
            "    DBMS_OUTPUT.PUT_LINE(SUBSTR(SQLERRM, 1, 200));\n"
            "END;\n"
            "/\n"
            "\n");
}

// A block names its table as Oracle holds the bare name: every letter upper-cased, one for one.
TEST(OracleCreationScript, TableNamesAsOracleHoldsThem) {
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    for (const char* t : {"teil", "l\xC3\xA4nge", "ma\xC3\x9F" "e"}) c->ExecSQL(std::string("CREATE TABLE [") + t + "] (A INTEGER)");
  }
  std::string text;
  ASSERT_TRUE(CreationScriptOf(source, text));
  for (const char* held : {"TEIL" /* control */, "L\xC3\x84NGE", "MA\xC3\x9F" "E"})
    EXPECT_NE(text.find(std::string("  TABLENAME := '") + held + "'; \n"), std::string::npos) << held;
}

TEST(UpdateScriptServer, DuplicatesAreCleanedUpInTheScriptOnlyAfterAYes) {
  for (const auto& [driver, conn, cleanup] :
       {std::tuple{"MSSQL", kMSSQLConn,
                   "WITH D AS (SELECT ROW_NUMBER() OVER (PARTITION BY [K], [L] ORDER BY (SELECT 0)) AS RN FROM [T]) DELETE "
                   "FROM D WHERE RN > 1"},
        std::tuple{"Ora", kOraConn, "DELETE FROM T WHERE (K IS NOT NULL OR L IS NOT NULL) AND ROWID NOT IN (SELECT MIN(ROWID) FROM T GROUP BY K, L);"}}) {
    SCOPED_TRACE(driver);
    dac::TestServer server(driver, "version 19.0.0.0.0\nuser QS\nschema dbo\nCREATE TABLE T (K INT, L INT)\n");
    const bool ora = std::string(driver) == "Ora";
    server.Answer(ora ? "SELECT  K, L, COUNT(*) AS TEST FROM T WHERE (K IS NOT NULL OR L IS NOT NULL) GROUP BY K, L "
                        "HAVING (COUNT(*)>1)"
                      : "SELECT  [K], [L], COUNT(*) AS TEST FROM [T] GROUP BY [K], [L] HAVING (COUNT(*)>1)",
                  {"K", "L", "TEST"}, {{int32_t(1), int32_t(2), int32_t(3)}});
    server.Install();
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "CACHE", true, conn, true, TOperationType::otActivateOnly, false, false,
                  textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    std::vector<std::string> script;
    // Unattended the answer is No: nothing is written.
    copy.CheckDuplicate("T", {"K", "L"}, script);
    EXPECT_TRUE(script.empty());
    std::string asked;
    DialogBoxHook old = SetDialogBoxHook([&](const DialogBoxRequest& r) {
      asked = r.message;
      return modal_result::Yes;
    });
    copy.CheckDuplicate("T", {"K", "L"}, script);
    SetDialogBoxHook(old);
    EXPECT_EQ(asked, "In table T with new unique/primary index was duplicate data rows fond, clear table?");
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(script[0], cleanup);
    // The destination itself is only read.
    for (const auto& st : server.Statements()) EXPECT_EQ(st.find("DELETE"), std::string::npos) << st;
  }
}

// SQL Server 2000 runs no common table expression (they came with 2005), the form of the
// clean-up: no question is asked whose Yes could do nothing, and the log names the rows.
// Control: the question and the clean-up on 2005.
TEST(UpdateScriptServer, SqlServer2000GetsNoCleanUpItCannotRun) {
  for (const auto& [version, written] : {std::pair{"8.00.2039", false}, std::pair{"9.00.5000", true}}) {
    SCOPED_TRACE(version);
    dac::TestServer server("MSSQL", std::string("version ") + version + "\nschema dbo\nCREATE TABLE T (K INT, L INT)\n");
    server.Answer("SELECT  [K], [L], COUNT(*) AS TEST FROM [T] GROUP BY [K], [L] HAVING (COUNT(*)>1)",
                  {"K", "L", "TEST"}, {{int32_t(1), int32_t(2), int32_t(3)}});
    server.Install();
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "CACHE", true, kMSSQLConn, true, TOperationType::otActivateOnly, false, false,
                  textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    int asked = 0;
    DialogBoxHook old = SetDialogBoxHook([&](const DialogBoxRequest&) {
      ++asked;
      return modal_result::Yes;
    });
    std::vector<std::string> script, log;
    copy.LogMemo = &log;
    copy.CheckDuplicate("T", {"K", "L"}, script);
    EXPECT_EQ(std::any_of(script.begin(), script.end(), [](const std::string& l) { return l.find("DELETE") != std::string::npos; }),
              written);
    EXPECT_EQ(asked, written ? 1 : 0);
    EXPECT_EQ(std::find(log.begin(), log.end(), "Duplicate rows in T (K, L) must be removed by hand") != log.end(),
              !written);
    // The unique index over the rows, outside a missing one or a changed column: made, and asked
    // about, from 2005 on only.
    asked = 0;
    std::vector<std::string> made;
    ASSERT_EQ(copy.CreateIndex("T", "U_T", {"K", "L"}, true, false, nullptr, made, false, {}, {}, false, made, made, true,
                               false),
              0);
    SetDialogBoxHook(old);
    EXPECT_EQ(asked, written ? 1 : 0);
    EXPECT_EQ(std::any_of(made.begin(), made.end(), [](const std::string& l) { return l.find("CREATE UNIQUE") != std::string::npos; }),
              written);
  }
}

// A text module that knows the duplicate question (group 1, key 7095) and nothing else.
class DuplicateQuestionTexts : public TDBTextModule {
 public:
  int _GetText(int32_t group, int32_t key, int32_t subkey, int32_t plural, std::string& text, int32_t, bool) override {
    if (group == 1 && key == 7095 && subkey == 0 && plural == 0) {
      text = "Doppelte Zeilen in # l\xC3\xB6schen?";
      return 0;
    }
    text = TextCodeText(group, key, subkey, plural);
    return -1;
  }
};

TEST(UpdateScriptServer, DuplicateQuestionComesFromTheOpenTextModule) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE T (K INT)\n");
  server.Answer("SELECT  [K], COUNT(*) AS TEST FROM [T] GROUP BY [K] HAVING (COUNT(*)>1)", {"K", "TEST"},
                {{int32_t(1), int32_t(2)}});
  server.Install();
  DB_text_t texts;
  texts.pDBTextModule = Owned<TDBTextModule>(new DuplicateQuestionTexts, HookDeleter<TDBTextModule>{[](TDBTextModule* p) {
                                               delete static_cast<DuplicateQuestionTexts*>(p);
                                             }});
  system_rec_t sys;
  sys.p_DB_text = &texts;
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, &sys, "CACHE", true, kMSSQLConn, true, TOperationType::otActivateOnly, false, false, textOrConfig,
                nullptr, nullptr, nullptr, nullptr, nullptr, false);
  std::string asked;
  DialogBoxHook old = SetDialogBoxHook([&](const DialogBoxRequest& r) {
    asked = r.message;
    return modal_result::No;
  });
  std::vector<std::string> script;
  copy.CheckDuplicate("T", {"K"}, script);
  SetDialogBoxHook(old);
  EXPECT_EQ(asked, "Doppelte Zeilen in T l\xC3\xB6schen?");
  EXPECT_TRUE(script.empty());
}


TEST(UpdateScriptServer, SqlServerRebuildKeepsColumnsRowsKeysAndReferences) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE TAB (ID COUNTER, NAME TEXT(20), NR INTEGER, CONSTRAINT PK_TAB PRIMARY KEY ([ID]))");
  dac::TestServer server("MSSQL",
                         "version 15.0.4153.1\nschema dbo\n"
                         "CREATE TABLE TAB (ID INT NOT NULL, NAME NVARCHAR(10), EXTRA INT, "
                         "CONSTRAINT PK_TAB PRIMARY KEY ([ID]))\n"
                         "CREATE INDEX I_NAME ON TAB (NAME)\n"
                         "CREATE TABLE REF (R INT, CONSTRAINT FK_REF FOREIGN KEY ([R]) REFERENCES [TAB] ([ID]))\n");
  server.Answer("SELECT * FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS WHERE UNIQUE_CONSTRAINT_NAME='PK_TAB'",
                {"CONSTRAINT_NAME"}, {{std::string("FK_REF")}});
  server.Answer("SELECT * FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE WHERE CONSTRAINT_NAME='FK_REF'",
                {"TABLE_NAME", "COLUMN_NAME"}, {{std::string("REF"), std::string("R")}});
  server.Install();
  ScriptRun r = Write(source, kMSSQLConn, true);
  ASSERT_EQ(r.write, 0);
  EXPECT_EQ(r.diff,
            "Fehlende Tabellen\nFehlende Tabellenspalten\n\tTAB\n"
            "\t\tDifferent field types : ID AUTOINC\n"
            "\t\tField too small : NAME Length : 10 < 20\n"
            "\t\tMissing : NR\n"
            "Fehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n");
  // The rebuilt table takes the source's columns (so no column statements of its own) and keeps
  // EXTRA; every row is copied whenever there is one; the key, the index and the foreign key
  // that references the table come back.
  EXPECT_EQ(r.script,
            "-- DATABASE UPDATE\n--\n-- Source Connection: SOURCE\n"
            "-- Dest. Connection: DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=XXXXXX\n"
            "-- Update to Unicode: Yes\n--\n--\n"
            "ALTER TABLE [REF] DROP CONSTRAINT [FK_REF]\n"
            "GO\n"
            "CREATE TABLE [_TMP_TAB_](\n"
            "\t[ID]                            \tINT IDENTITY(1,1) NOT NULL,\n"
            "\t[NAME]                          \tNVARCHAR(20),\n"
            "\t[NR]                            \tINT,\n"
            "\t[EXTRA]                         \tINT\n"
            ") ON [PRIMARY]\n"
            "GO\n\n"
            "SET IDENTITY_INSERT [_TMP_TAB_] ON\n"
            "GO\n\n"
            "IF EXISTS(SELECT * FROM [TAB]) INSERT INTO [_TMP_TAB_](\n"
            "[ID], [NAME], [EXTRA]\n"
            ") SELECT \n"
            "[ID], [NAME], [EXTRA]\n"
            " FROM [TAB] WITH (TABLOCKX)\n"
            "GO\n\n"
            "SET IDENTITY_INSERT [_TMP_TAB_] OFF\n"
            "GO\n\n"
            "DROP TABLE [TAB]\n"
            "GO\n\n"
            "EXEC sp_rename '_TMP_TAB_', 'TAB'\n"
            "GO\n\n"
            "ALTER TABLE [TAB] WITH CHECK ADD CONSTRAINT [PK_TAB] PRIMARY KEY ([ID])\n"
            "GO\n\n"
            "CREATE INDEX [I_NAME] ON [TAB]([NAME])\n"
            "GO\n\n"
            "ALTER TABLE [REF] WITH CHECK ADD CONSTRAINT [FK_REF] FOREIGN KEY ([R]) REFERENCES [TAB] ([ID])\n"
            "GO\n\n"
            "\n");
}


TEST(UpdateScriptEmbedded, TableHasDataLooksAtTheFirstValue) {
  dac::testing::TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (ID INTEGER, N INTEGER)");
  EXPECT_FALSE(TableHasData(*c, "ID", "T"));
  c->ExecSQL("INSERT INTO T VALUES (NULL, 1)");
  EXPECT_FALSE(TableHasData(*c, "ID", "T"));
  EXPECT_TRUE(TableHasData(*c, "N", "T"));
  EXPECT_FALSE(TableHasData(*c, "ID", "NO_SUCH_TABLE"));
}

// The holding table takes the old rows as they are: no column of it refuses NULL but the
// identity column, whatever the source or the destination declares.
TEST(UpdateScriptServer, SqlServerHoldingTableTakesRowsWithNulls) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL(
      "CREATE TABLE TAB (ID COUNTER, NAME TEXT(20) NOT NULL, NR INTEGER NOT NULL, CONSTRAINT PK_TAB PRIMARY KEY (ID))");
  dac::TestServer server("MSSQL",
                         "version 15.0.4153.1\nschema dbo\n"
                         "CREATE TABLE TAB (ID INT NOT NULL, NAME NVARCHAR(20), EXTRA INT NOT NULL, "
                         "CONSTRAINT PK_TAB PRIMARY KEY (ID))\n");
  server.Install();
  ScriptRun r = Write(source, kMSSQLConn, true);
  ASSERT_EQ(r.write, 0);
  const size_t from = r.script.find("CREATE TABLE [_TMP_TAB_](");
  ASSERT_NE(from, std::string::npos) << r.script;
  EXPECT_EQ(r.script.substr(from, r.script.find(") ON [PRIMARY]", from) - from),
            "CREATE TABLE [_TMP_TAB_](\n"
            "\t[ID]                            \tINT IDENTITY(1,1) NOT NULL,\n"
            "\t[NAME]                          \tNVARCHAR(20),\n"
            "\t[NR]                            \tINT,\n"
            "\t[EXTRA]                         \tINT\n");
}


// Oracle: the foreign keys of other tables that reference a key being made again are dropped and
// written again with their columns; a server that lists none of their columns fails the script
// with the reason instead of writing "FOREIGN KEY ()".
TEST(UpdateScriptServer, OracleReferencingForeignKeysComeBackWithTheirColumns) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE TEIL (TETEILNR TEXT(40) NOT NULL, CONSTRAINT PK_TEIL PRIMARY KEY (TETEILNR))");
  const char kDest[] =
      "version 19.0.0.0.0\nuser QS\n"
      "CREATE TABLE TEIL (TETEILNR VARCHAR2(20) NOT NULL, CONSTRAINT PK_TEIL PRIMARY KEY (TETEILNR))\n"
      "CREATE TABLE TEIL_REF (R VARCHAR2(20), CONSTRAINT FK_R FOREIGN KEY (R) REFERENCES TEIL (TETEILNR))\n";
  const std::string referencing = "SELECT CONSTRAINT_NAME, TABLE_NAME FROM USER_CONSTRAINTS WHERE R_CONSTRAINT_NAME='PK_TEIL'";
  const std::string columns = "SELECT COLUMN_NAME FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME='FK_R'";
  {
    dac::TestServer server("Ora", kDest);
    server.Answer(referencing, {"CONSTRAINT_NAME", "TABLE_NAME"}, {{std::string("FK_R"), std::string("TEIL_REF")}});
    server.Answer(columns, {"COLUMN_NAME"}, {{std::string("R")}});
    server.Install();
    ScriptRun r = Write(source, kOraConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(r.script,
              "-- DATABASE UPDATE\n--\n-- Source Connection: SOURCE\n"
              "-- Dest. Connection: DriverID=Ora;Database=orcl;User_Name=QS;PWD=XXXXXX\n"
              "-- Update to Unicode: No\n--\n--\n"
              "ALTER TABLE TEIL_REF DROP CONSTRAINT FK_R\n;\n"
              "ALTER TABLE TEIL DROP CONSTRAINT PK_TEIL DROP INDEX\n;\n"
              "ALTER TABLE TEIL MODIFY \tTETEILNR                      \tVARCHAR2(40)\n;\n\n"
              "ALTER TABLE TEIL ADD ( CONSTRAINT PK_TEIL PRIMARY KEY (TETEILNR));\n\n"
              "ALTER TABLE TEIL_REF ADD ( CONSTRAINT FK_R FOREIGN KEY (R) REFERENCES TEIL (TETEILNR) ENABLE VALIDATE);\n"
              "\n\nCommit;\n");
  }
  std::filesystem::remove(source.dir() + "/update.sql");
  dac::TestServer server("Ora", kDest);
  server.Answer(referencing, {"CONSTRAINT_NAME", "TABLE_NAME"}, {{std::string("FK_R"), std::string("TEIL_REF")}});
  server.Answer(columns, {"COLUMN_NAME"}, {});
  server.Install();
  ScriptRun r = Write(source, kOraConn, false);
  EXPECT_EQ(r.write, -1);
  EXPECT_EQ(r.error, "The database lists no columns for the foreign key FK_R of table TEIL_REF");
  EXPECT_EQ(r.script, "");
}

// A unique index whose columns the server does not list fails the script with the reason, on
// SQL Server as on Oracle.
TEST(UpdateScriptServer, AnIndexWithoutColumnsFailsTheScript) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE T (K INT)\n"
                                  "CREATE UNIQUE INDEX U_K ON T (K)\n");
  server.Install();
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, nullptr, "CACHE", true, kMSSQLConn, true, TOperationType::otActivateOnly, false, false,
                textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  std::vector<std::string> script;
  EXPECT_EQ(copy.CreateIndex("T", "U_K", {}, true, false, nullptr, script, false, {}, {}, false, script, script, true,
                             false),
            -1);
  EXPECT_EQ(copy.LastErrorText, "The database lists no columns for the index or key U_K of table T");
  EXPECT_EQ(copy.CreateMSSQLIndex("T", "FK_T", {"K"}, false, false, script, true, "P", "", false, false), -1);
  EXPECT_EQ(copy.LastErrorText, "The database lists no referenced columns (of P) for the foreign key FK_T of table T");
  EXPECT_TRUE(script.empty());
}

// SQL Server 2000 (version 8) has no (MAX) types: the update script writes the large types that
// creation gives each version.
TEST(UpdateScriptServer, LargeTypesFollowTheServerVersion) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, M MEMO, B LONGBINARY, CONSTRAINT PK_T PRIMARY KEY (K))");
  for (const auto& [version, unicode, memo, blob] :
       {std::tuple{"8.00.2039", false, "TEXT", "IMAGE"}, std::tuple{"8.00.2039", true, "NTEXT", "IMAGE"},
        std::tuple{"15.0.4153.1", false, "VARCHAR(MAX)", "VARBINARY(MAX)"},
        std::tuple{"15.0.4153.1", true, "NVARCHAR(MAX)", "VARBINARY(MAX)"}}) {
    SCOPED_TRACE(std::string(version) + (unicode ? " unicode" : ""));
    dac::TestServer server("MSSQL", std::string("version ") + version +
                                        "\nschema dbo\nCREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n");
    server.Install();
    ScriptRun r = Write(source, kMSSQLConn, unicode);
    ASSERT_EQ(r.write, 0) << r.error;
    const std::string pad(30 - 1, ' ');
    EXPECT_EQ(Body(r),
              "ALTER TABLE [T] ADD \t[M]" + pad + "\t" + memo + "\nGO\n\n" +
              "ALTER TABLE [T] ADD \t[B]" + pad + "\t" + blob + "\nGO\n\n\n");
  }
}

TEST(UnicodeScriptServer, SqlServer2000KeepsItsLargeTypes) {
  const std::string script = MSSQLUnicodeScript(
      "version 8.00.2039\nschema dbo\n"
      "CREATE TABLE T (K VARCHAR(10) NOT NULL, N NTEXT NOT NULL, M TEXT, P TEXT NOT NULL, B IMAGE, "
      "V VARCHAR(20), CONSTRAINT PK_T PRIMARY KEY (K))\n"
      "CREATE INDEX I_V ON T (V)\n"
      "CREATE TABLE TEIL (TETEIL INT)\n",
      "PK_T", "I_V");
  // NTEXT and IMAGE are the types already; a TEXT column cannot be altered to NTEXT, so its values
  // move to a new column that takes its name. That version drops an index as table.index.
  EXPECT_EQ(script,
            "ALTER TABLE T DROP CONSTRAINT PK_T\nGO\n"
            "DROP INDEX T.I_V\nGO\n"
            "ALTER TABLE T ALTER COLUMN K nvarchar(10) NOT NULL\nGO\n"
            "ALTER TABLE T ADD _TMP_M_ ntext\nGO\n"
            "UPDATE T SET _TMP_M_ = M\nGO\n"
            "ALTER TABLE T DROP COLUMN M\nGO\n"
            "EXEC sp_rename 'T._TMP_M_', 'M', 'COLUMN'\nGO\n"
            "ALTER TABLE T ADD _TMP_P_ ntext NOT NULL CONSTRAINT DF_T_TMP_P_ DEFAULT N''\nGO\n"
            "UPDATE T SET _TMP_P_ = P\nGO\n"
            "ALTER TABLE T DROP CONSTRAINT DF_T_TMP_P_\nGO\n"
            "ALTER TABLE T DROP COLUMN P\nGO\n"
            "EXEC sp_rename 'T._TMP_P_', 'P', 'COLUMN'\nGO\n"
            "ALTER TABLE T ALTER COLUMN V nvarchar(20)\nGO\n"
            "ALTER TABLE T WITH CHECK ADD CONSTRAINT PK_T PRIMARY KEY (K)\nGO\n"
            "CREATE INDEX I_V ON T(V ASC)\nGO\n");
}

// SQL Server 2000 cannot ALTER COLUMN to or from text, ntext or image: the update script moves the
// values into a new column of the type creation gives that version, which takes the column's
// name. From version 9 the column is altered.
TEST(UpdateScriptServer, SqlServer2000MovesColumnsIntoAndOutOfItsLargeTypes) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL(
      "CREATE TABLE T (K INTEGER NOT NULL, M MEMO, P MEMO NOT NULL, U MEMO, B LONGBINARY, "
      "CONSTRAINT PK_T PRIMARY KEY (K))");
  const std::string dest =
      "\nschema dbo\nCREATE TABLE T (K INT NOT NULL, M VARCHAR(100), P VARCHAR(10) NOT NULL, U TEXT, "
      "B VARBINARY(100), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  auto moved = [](const std::string& c, const std::string& type, bool notNull, const char* empty = "") {
    const std::string tmp = "[_TMP_" + c + "_]";
    if (!notNull)
      return "ALTER TABLE [T] ADD " + tmp + " " + type + "\nGO\n\nUPDATE [T] SET " + tmp + " = [" + c +
             "]\nGO\n\nALTER TABLE [T] DROP COLUMN [" + c + "]\nGO\n\nEXEC sp_rename 'T._TMP_" + c + "_', '" + c +
             "', 'COLUMN'\nGO\n\n";
    const std::string df = "[DF_T_TMP_" + c + "_]";
    return "ALTER TABLE [T] ADD " + tmp + " " + type + " NOT NULL CONSTRAINT " + df + " DEFAULT " + empty +
           "\nGO\n\nUPDATE [T] SET " + tmp + " = [" + c + "]\nGO\n\nALTER TABLE [T] DROP CONSTRAINT " + df +
           "\nGO\n\nALTER TABLE [T] DROP COLUMN [" + c + "]\nGO\n\nEXEC sp_rename 'T._TMP_" + c + "_', '" + c +
           "', 'COLUMN'\nGO\n\n";
  };
  auto altered = [](const std::string& c, const std::string& type) {
    return "ALTER TABLE [T] ALTER COLUMN \t[" + c + "]" + std::string(29, ' ') + "\t" + type + "\nGO\n\n";
  };
  // On version 8 the comparison finds the TEXT column U wide enough: it is left to the Unicode
  // script. On 15 the definition's large type is NVARCHAR(MAX), which ALTER COLUMN makes of TEXT.
  const std::tuple<const char*, bool, std::string> cases[] = {
      {"8.00.2039", false, moved("M", "TEXT", false) + moved("P", "TEXT", true, "''") + moved("B", "IMAGE", false)},
      {"8.00.2039", true, moved("M", "NTEXT", false) + moved("P", "NTEXT", true, "N''") + moved("B", "IMAGE", false)},
      {"15.0.4153.1", true,
       altered("M", "NVARCHAR(MAX)") + altered("P", "NVARCHAR(MAX) NOT NULL") + altered("U", "NVARCHAR(MAX)") +
           altered("B", "VARBINARY(MAX)")}};
  for (const auto& [version, unicode, expected] : cases) {
    SCOPED_TRACE(std::string(version) + (unicode ? " unicode" : ""));
    std::filesystem::remove(source.dir() + "/update.sql");
    dac::TestServer server("MSSQL", std::string("version ") + version + dest);
    server.Install();
    ScriptRun r = Write(source, kMSSQLConn, unicode);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(Body(r), expected + "\n");
  }
}

// DROP COLUMN is refused while a default or an index holds the column: the move drops the old
// column's own defaults (named or named by the server) and indexes first and makes the defaults
// again; an index cannot hold the new TEXT column, and the script says so. The script runs.
TEST(UpdateScriptServer, SqlServer2000MoveDropsTheColumnsDefaultsAndIndexesFirst) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, M MEMO, P MEMO NOT NULL, CONSTRAINT PK_T PRIMARY KEY ([K]))");
  dac::TestServer server("MSSQL", "version 8.00.2039\nschema dbo\n"
                                  "CREATE TABLE T (K INT NOT NULL, M VARCHAR(100) DEFAULT 'm', "
                                  "P VARCHAR(10) NOT NULL CONSTRAINT DF_T_P DEFAULT 'p', CONSTRAINT PK_T PRIMARY KEY ([K]))\n"
                                  "CREATE INDEX IX_T_M ON T (M)\n");
  server.Install();
  dac::Connection c(kMSSQLConn);
  c.Open();
  c.ExecSQL("INSERT INTO T (K, M, P) VALUES (1, 'eins', 'zwei')");
  ScriptRun r = Write(source, kMSSQLConn, false);
  ASSERT_EQ(r.write, 0) << r.error;
  EXPECT_EQ(Body(r),
            "DROP INDEX [T].[IX_T_M]\nGO\n\n"
            "ALTER TABLE [T] DROP CONSTRAINT [DF__T__M__1001]\nGO\n\n"
            "ALTER TABLE [T] ADD [_TMP_M_] TEXT\nGO\n\n"
            "UPDATE [T] SET [_TMP_M_] = [M]\nGO\n\n"
            "ALTER TABLE [T] DROP COLUMN [M]\nGO\n\n"
            "EXEC sp_rename 'T._TMP_M_', 'M', 'COLUMN'\nGO\n\n"
            "-- Index IX_T_M on T.M is not made again: SQL Server keeps no index or key on a column of type TEXT\n"
            "ALTER TABLE [T] ADD CONSTRAINT [DF__T__M__1001] DEFAULT ('m') FOR [M]\nGO\n\n"
            "ALTER TABLE [T] DROP CONSTRAINT [DF_T_P]\nGO\n\n"
            "ALTER TABLE [T] ADD [_TMP_P_] TEXT NOT NULL CONSTRAINT [DF_T_TMP_P_] DEFAULT ''\nGO\n\n"
            "UPDATE [T] SET [_TMP_P_] = [P]\nGO\n\n"
            "ALTER TABLE [T] DROP CONSTRAINT [DF_T_TMP_P_]\nGO\n\n"
            "ALTER TABLE [T] DROP COLUMN [P]\nGO\n\n"
            "EXEC sp_rename 'T._TMP_P_', 'P', 'COLUMN'\nGO\n\n"
            "ALTER TABLE [T] ADD CONSTRAINT [DF_T_P] DEFAULT ('p') FOR [P]\nGO\n\n\n");
  ASSERT_EQ(RunScript(kMSSQLConn, r.script), "");
  dac::Query q(&c);
  q.SetSQL("SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'T'");
  q.Open();
  std::string columns;
  for (; !q.Eof(); q.Next())
    columns += q.Fields(0).AsString() + " " + (q.Fields(1).IsNull() ? "~" : q.Fields(1).AsString()) + " " +
               q.Fields(2).AsString() + "\n";
  // The server keeps a default's text in parentheses of its own.
  EXPECT_EQ(columns, "K ~ NO\nM (('m')) YES\nP (('p')) NO\n");
  ASSERT_EQ(server.Rows("T").size(), 1u);
  EXPECT_EQ(server.Rows("T")[0][1].AsString() + "|" + server.Rows("T")[0][2].AsString(), "eins|zwei");
}

// SQL Server changes no column's data type under a default, an index or a key: on every version
// the ALTER COLUMN runs between the drops of the column's default (by its name, named by the user
// or by the server), indexes and keys and their making again. The script runs and the values stay;
// A, nullable under a unique index, stays nullable.
TEST(UpdateScriptServer, SqlServerTypeChangeDropsAndRemakesTheColumnsDefaultIndexesAndKeys) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE W (ID INTEGER NOT NULL, N TEXT(20), A INTEGER, CONSTRAINT PK_W PRIMARY KEY ([ID]))");
  for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
    SCOPED_TRACE(version);
    std::filesystem::remove(source.dir() + "/update.sql");
    dac::TestServer server("MSSQL", std::string("version ") + version +
                                        "\nschema dbo\n"
                                        "CREATE TABLE W (ID INT NOT NULL, N INT CONSTRAINT DF_W_N DEFAULT 5, "
                                        "A NVARCHAR(10) DEFAULT N'7', CONSTRAINT PK_W PRIMARY KEY ([ID]))\n"
                                        "CREATE INDEX IX_W_N ON W (N)\n"
                                        "CREATE UNIQUE INDEX U_W_A ON W (A)\n");
    server.Install();
    dac::Connection c(kMSSQLConn);
    c.Open();
    c.ExecSQL("INSERT INTO W (ID, N, A) VALUES (1, 12, N'34')");
    ScriptRun r = Write(source, kMSSQLConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(Body(r),
              "DROP INDEX [W].[U_W_A]\nGO\n"
              "DROP INDEX [W].[IX_W_N]\nGO\n"
              "ALTER TABLE [W] DROP CONSTRAINT [DF_W_N]\nGO\n\n"
              "ALTER TABLE [W] ALTER COLUMN \t[N]                             \tVARCHAR(20)\nGO\n\n"
              "ALTER TABLE [W] ADD CONSTRAINT [DF_W_N] DEFAULT ('5') FOR [N]\nGO\n\n"
              "ALTER TABLE [W] DROP CONSTRAINT [DF__W__A__1002]\nGO\n\n"
              "ALTER TABLE [W] ALTER COLUMN \t[A]                             \tINT\nGO\n\n"
              "ALTER TABLE [W] ADD CONSTRAINT [DF__W__A__1002] DEFAULT (7) FOR [A]\nGO\n\n"
              "CREATE INDEX [IX_W_N] ON [W]([N])\nGO\n\n"
              "CREATE UNIQUE INDEX [U_W_A] ON [W]([A])\nGO\n\n\n");
    ASSERT_EQ(RunScript(kMSSQLConn, r.script), "");
    dac::Query q(&c);
    q.SetSQL("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'W'");
    q.Open();
    std::string columns;
    for (; !q.Eof(); q.Next())
      columns += q.Fields(0).AsString() + " " + q.Fields(1).AsString() + " " +
                 (q.Fields(2).IsNull() ? "~" : q.Fields(2).AsString()) + "\n";
    EXPECT_EQ(columns, "ID int ~\nN varchar (('5'))\nA int ((7))\n");
    ASSERT_EQ(server.Rows("W").size(), 1u);
    EXPECT_EQ(server.Rows("W")[0][1].AsString() + "|" + server.Rows("W")[0][2].AsString(), "12|34");
  }
}

// A column that has the large type of SQL Server 2000 the source asks for already gets no
// statement, whatever the difference tree says about it.
TEST(UpdateScriptServer, SqlServer2000LeavesAColumnOfTheWantedLargeType) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, M MEMO, CONSTRAINT PK_T PRIMARY KEY (K))");
  dac::TestServer server("MSSQL", "version 8.00.2039\nschema dbo\nCREATE TABLE T (K INT NOT NULL, M TEXT, "
                                  "CONSTRAINT PK_T PRIMARY KEY (K))\n");
  server.Install();
  TDiffTree tree = TDiffTree::WithStandardRoots();
  auto rec = std::make_unique<CopyDataFields_Rec_t>();
  rec->FieldName = "M";
  rec->SourcePos = rec->DestPos = 1;
  rec->SourceType = dac::dtWideMemo;
  rec->DestType = dac::dtMemo;
  rec->SourceLen = rec->DestLen = 2147483647u;
  tree[drMissingColumns].Add("T")->Add("Different field types : M Memo <> WideMemo", std::move(rec));
  const std::string file = source.dir() + "/update.sql";
  std::string error;
  ASSERT_EQ(WriteUpdateScript(nullptr, source.ConnectionString(), true, kMSSQLConn, true, tree, nullptr, nullptr,
                              nullptr, file, false, false, false, true, &error),
            0)
      << error;
  const std::string script = WithoutDate(ReadFile(file));
  EXPECT_EQ(script.substr(script.find("--\n--\n") + 6), "\n");
}

// A failure to read the rows of the duplicate check or the users without a GUID is no "no
// duplicates": it goes on to fail the script. Only a table or column that is not there yet is
// passed over; a missing USERGUID column leaves every user without a GUID.
TEST(UpdateScriptServer, DuplicateCheckPassesOnlyAMissingObject) {
  bool textOrConfig = false;
  const std::string duplicates = "SELECT  [K], COUNT(*) AS TEST FROM [T] GROUP BY [K] HAVING (COUNT(*)>1)";
  for (const auto kind : {dac::ErrorKind::kOther, dac::ErrorKind::kConnectionLost}) {
    dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE T (K INT)\n");
    server.FailOn(duplicates, kind, "database disk image is malformed (11)");
    server.Install();
    TDB_Copy copy(nullptr, nullptr, "CACHE", true, kMSSQLConn, true, TOperationType::otActivateOnly, false, false,
                  textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    std::vector<std::string> script;
    EXPECT_THROW(copy.CheckDuplicate("T", {"K"}, script), dac::DacError);
    EXPECT_EQ(copy.CreateIndex("T", "U_K", {"K"}, true, false, nullptr, script, false, {}, {}, false, script, script,
                               true, false),
              -1);
    EXPECT_EQ(copy.LastErrorText, "database disk image is malformed (11)");
  }
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE T (K INT)\n");
  server.FailOn(duplicates, dac::ErrorKind::kObjectMissing, "Invalid column name 'K'");
  server.FailOn("SELECT USERNO FROM LORVIK_USER WHERE", dac::ErrorKind::kObjectMissing, "Invalid column name 'USERGUID'");
  server.FailOn("SELECT  [USERGUID]", dac::ErrorKind::kObjectMissing, "Invalid column name 'USERGUID'");
  server.Answer("SELECT USERNO FROM LORVIK_USER ORDER BY USERNO", {"USERNO"}, {{int32_t(3)}, {int32_t(7)}});
  server.Install();
  TDB_Copy copy(nullptr, nullptr, "CACHE", true, kMSSQLConn, true, TOperationType::otActivateOnly, false, false,
                textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  std::vector<std::string> script;
  copy.CheckDuplicate("T", {"K"}, script);
  EXPECT_TRUE(script.empty());
  copy.CheckDuplicate("LORVIK_USER", {"USERGUID"}, script);
  ASSERT_EQ(script.size(), 6u);
  for (size_t i = 0; i < 2; ++i) {
    const std::string& update = script[i * 3];
    EXPECT_EQ(update.rfind("UPDATE LORVIK_USER SET USERGUID = '{", 0), 0u) << update;
    const std::string end = i == 0 ? "}' WHERE USERNO = 3" : "}' WHERE USERNO = 7";
    EXPECT_EQ(update.substr(update.size() - end.size()), end) << update;
    EXPECT_EQ(script[i * 3 + 1], "GO");
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Oracle changes a type with MODIFY only within a kind (a longer text, a wider number) or between
// the character types; between a text, a LOB, RAW and a number the values move through a new
// column, converted without regard to the session's number format, which then takes the column's
// name, default and NOT NULL, with its index dropped before and made again after.
TEST(UpdateScriptServer, OracleMovesValuesWhereModifyIsRefused) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL(
      "CREATE TABLE T (K INTEGER NOT NULL, M MEMO, S TEXT(20), B LONGBINARY, N TEXT(30) NOT NULL, X INTEGER, "
      "L TEXT(40), CONSTRAINT PK_T PRIMARY KEY (K))");
  source.Open()->ExecSQL("CREATE INDEX I_N ON T (N)");
  const std::string dest =
      "\nuser QS\nCREATE TABLE T (K NUMBER(10) NOT NULL, M VARCHAR2(50) DEFAULT 'x', S CLOB, B RAW(100), "
      "N NUMBER(10) NOT NULL, X VARCHAR2(10), L VARCHAR2(20), CONSTRAINT PK_T PRIMARY KEY (K))\n"
      "CREATE INDEX I_N ON T (N)\n";
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    SCOPED_TRACE(version);
    std::filesystem::remove(source.dir() + "/update.sql");
    dac::TestServer server("Ora", std::string("version ") + version + dest);
    server.Install();
    ScriptRun r = Write(source, kOraConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    const std::string nines(38, '9');
    EXPECT_EQ(Body(r),
              "DROP INDEX I_N\n;\n"
              "ALTER TABLE T ADD TMP_M CLOB DEFAULT 'x'\n;\n\n"
              "UPDATE T SET TMP_M = TO_CLOB(M)\n;\n\n"
              "ALTER TABLE T DROP COLUMN M\n;\n\n"
              "ALTER TABLE T RENAME COLUMN TMP_M TO M\n;\n\n"
              "ALTER TABLE T ADD TMP_B BLOB\n;\n\n"
              "UPDATE T SET TMP_B = TO_BLOB(B)\n;\n\n"
              "ALTER TABLE T DROP COLUMN B\n;\n\n"
              "ALTER TABLE T RENAME COLUMN TMP_B TO B\n;\n\n"
              "ALTER TABLE T ADD TMP_N VARCHAR2(30)\n;\n\n"
              "UPDATE T SET TMP_N = REGEXP_REPLACE(TO_CHAR(N, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,'''), '^(-?)\\.', "
              "'\\10.')\n;\n\n"
              "ALTER TABLE T DROP COLUMN N\n;\n\n"
              "ALTER TABLE T RENAME COLUMN TMP_N TO N\n;\n\n"
              "ALTER TABLE T MODIFY N NOT NULL\n;\n\n"
              "ALTER TABLE T ADD TMP_X NUMBER(10, 0)\n;\n\n"
              "UPDATE T SET TMP_X = TO_NUMBER(X, 'FM" + nines + "D" + nines +
                  "', 'NLS_NUMERIC_CHARACTERS=''.,''')\n;\n\n"
              "ALTER TABLE T DROP COLUMN X\n;\n\n"
              "ALTER TABLE T RENAME COLUMN TMP_X TO X\n;\n\n"
              "ALTER TABLE T MODIFY \tL                             \tVARCHAR2(40)\n;\n\n"
              "CREATE INDEX I_N ON T(N);\n\n\n"
              "Commit;\n");
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The comments of the SQL Server 2000 move name a column beyond ASCII as they name any other (in
// upper case, whichever case the definition and the server spell it in): a foreign key over a
// column that becomes TEXT, and a default that does not fit INT. The script runs. The control: M.
TEST(UpdateScriptServer, SqlServer2000MoveCommentsNameAColumnBeyondAscii) {
  const struct {
    const char *def, *held, *shown;
  } rows[] = {
      {"M", "M", "M"},  // control
      {"\xC3\x84nderung", "\xC3\x84nderung", "\xC3\x84NDERUNG"},
      {"\xC3\xA4nderung", "\xC3\x84NDERUNG", "\xC3\x84NDERUNG"},
      {"\xC3\x84NDERUNG", "\xC3\xA4nderung", "\xC3\x84NDERUNG"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.def) + " held as " + row.held);
    const std::string def = row.def, held = row.held, shown = row.shown;
    dac::testing::TempDb source;
    {
      auto c = source.Open();
      c->ExecSQL("CREATE TABLE P (CODE TEXT(10) NOT NULL, CONSTRAINT PK_P PRIMARY KEY (CODE))");
      c->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, [" + def + "_M] MEMO, [" + def +
                 "_N] INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))");
    }
    dac::TestServer server("MSSQL", "version 8.00.2039\nschema dbo\n"
                                    "CREATE TABLE P (CODE VARCHAR(10) NOT NULL, CONSTRAINT PK_P PRIMARY KEY (CODE))\n"
                                    "CREATE TABLE T (K INT NOT NULL, [" + held + "_M] VARCHAR(10), [" + held +
                                    "_N] NTEXT CONSTRAINT DF_T_N DEFAULT N'd', CONSTRAINT PK_T PRIMARY KEY (K), "
                                    "CONSTRAINT FK_T_P FOREIGN KEY ([" + held + "_M]) REFERENCES P (CODE))\n");
    server.Install();
    const ScriptRun r = Write(source, kMSSQLConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    std::string comments;
    std::istringstream body(Body(r));
    for (std::string line; std::getline(body, line);)
      if (line.starts_with("--")) comments += line + "\n";
    EXPECT_EQ(comments, "-- The default (N'd') of T." + shown + "_N does not fit INT and is dropped\n"
                        "-- Foreign key FK_T_P on T." + shown +
                            "_M is not made again: SQL Server keeps no index or key on a column of type TEXT\n")
        << r.script;
    EXPECT_EQ(RunScript(kMSSQLConn, r.script), "") << r.script;
  }
}

// SQL Server 2000 moves values between its large types and the others only through the
// conversions its chart documents; a column holding no value takes its type without one; a default that does not fit the new type is dropped and named, one that fits comes
// back as the new type's literal. Every statement runs and the values arrive.
TEST(UpdateScriptServer, SqlServer2000MovesConvertEachPairOfTypes) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL(
      "CREATE TABLE AG (K INTEGER NOT NULL, A MEMO, B MEMO, D MEMO, N INTEGER, T DATETIME, X TEXT(40), G LONGBINARY, "
      "CONSTRAINT PK_AG PRIMARY KEY (K))");
  dac::TestServer server("MSSQL", "version 8.00.2039\nschema dbo\n"
                                  "CREATE TABLE AG (K INT NOT NULL, A INT CONSTRAINT DF_AG_A DEFAULT 5, B DATETIME, D IMAGE, "
                                  "N NTEXT CONSTRAINT DF_AG_N DEFAULT N'd', T NTEXT, X IMAGE, G INT, "
                                  "CONSTRAINT PK_AG PRIMARY KEY (K))\n");
  server.Install();
  ScriptRun r = Write(source, kMSSQLConn, true);
  ASSERT_EQ(r.write, 0) << r.error;
  auto moved = [](const std::string& c, const std::string& type, const std::string& value) {
    return "ALTER TABLE [AG] ADD [_TMP_" + c + "_] " + type + "\nGO\n\nUPDATE [AG] SET [_TMP_" + c + "_] = " + value +
           "\nGO\n\nALTER TABLE [AG] DROP COLUMN [" + c + "]\nGO\n\nEXEC sp_rename 'AG._TMP_" + c + "_', '" + c +
           "', 'COLUMN'\nGO\n\n";
  };
  EXPECT_EQ(Body(r),
            "ALTER TABLE [AG] DROP CONSTRAINT [DF_AG_A]\nGO\n\n" +
                moved("A", "NTEXT", "CONVERT(NVARCHAR(4000), [A])") +
                "ALTER TABLE [AG] ADD CONSTRAINT [DF_AG_A] DEFAULT (N'5') FOR [A]\nGO\n\n" +
                moved("B", "NTEXT", "CONVERT(NVARCHAR(4000), [B], 121)") +
                "-- AG.D: values longer than 8000 bytes are cut\n" +
                moved("D", "NTEXT", "CONVERT(VARCHAR(8000), CONVERT(VARBINARY(8000), [D]))") +
                "ALTER TABLE [AG] DROP CONSTRAINT [DF_AG_N]\nGO\n\n" +
                moved("N", "INT", "CONVERT(INT, NULLIF(CONVERT(NVARCHAR(4000), [N]), ''))") +
                "-- The default (N'd') of AG.N does not fit INT and is dropped\n" +
                moved("T", "DATETIME", "CONVERT(DATETIME, NULLIF(CONVERT(NVARCHAR(4000), [T]), ''), 120)") +
                "-- AG.X: values longer than 40 bytes are cut\n" +
                moved("X", "NVARCHAR(40)", "CONVERT(NVARCHAR(40), CONVERT(VARCHAR(8000), CONVERT(VARBINARY(8000), [X])))") +
                moved("G", "IMAGE", "NULL") + "\n");
  dac::Connection c(kMSSQLConn);
  c.Open();
  // Binary values wait for the test server to keep them in a text column.
  c.ExecSQL("INSERT INTO AG (K, A, B, D, N, T, X, G) VALUES (1, 12, '2024-01-02 03:04:05', NULL, N'34', "
            "N'2024-05-06 07:08:09', NULL, NULL)");
  EXPECT_EQ(RunScript(kMSSQLConn, r.script), "");
  ASSERT_EQ(server.Rows("AG").size(), 1u);
  std::string values;
  const auto rows = server.Rows("AG");
  for (const auto& v : rows[0]) values += (v.IsNull() ? "~" : v.AsString()) + "|";
  // Each value converted (the date as style 121 writes it, with its milliseconds); G, which held
  // no value, takes its type.
  EXPECT_EQ(values, "1|12|2024-01-02 03:04:05.000|~|34|2024-05-06 07:08:09|~|~|");
}

// A foreign key the server holds that references a unique constraint (not the primary key) whose
// column changes type: the server's dictionary names the unique constraint as the key referenced, so the script
// drops the foreign key before the constraint and makes both again after the columns changed.
// Every statement runs, on SQL Server and on Oracle, and the values stay.
TEST(UpdateScriptServer, AForeignKeyToAUniqueConstraintFollowsItsKey) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL(
      "CREATE TABLE TEIL (TETEILNR INTEGER NOT NULL, CODE TEXT(40) NOT NULL, CONSTRAINT PK_TEIL PRIMARY KEY "
      "(TETEILNR))");
  source.Open()->ExecSQL("CREATE UNIQUE INDEX UQ_TEIL_CODE ON TEIL (CODE)");
  source.Open()->ExecSQL(
      "CREATE TABLE TEIL_REF (K INTEGER NOT NULL, R TEXT(40), CONSTRAINT PK_TEIL_REF PRIMARY KEY (K))");
  for (const auto& [conn, fixture] :
       {std::pair{kMSSQLConn,
                  "version 15.0.4153.1\nschema dbo\n"
                  "CREATE TABLE TEIL (TETEILNR INT NOT NULL, CODE INT NOT NULL, CONSTRAINT PK_TEIL PRIMARY KEY "
                  "(TETEILNR), CONSTRAINT UQ_TEIL_CODE UNIQUE (CODE))\n"
                  "CREATE TABLE TEIL_REF (K INT NOT NULL, R INT, CONSTRAINT PK_TEIL_REF PRIMARY KEY (K), "
                  "CONSTRAINT FK_R FOREIGN KEY (R) REFERENCES TEIL (CODE))\n"},
        std::pair{kOraConn,
                  "version 19.0.0.0.0\nuser QS\n"
                  "CREATE TABLE TEIL (TETEILNR NUMBER(10) NOT NULL, CODE NUMBER(10) NOT NULL, CONSTRAINT PK_TEIL "
                  "PRIMARY KEY (TETEILNR), CONSTRAINT UQ_TEIL_CODE UNIQUE (CODE))\n"
                  "CREATE TABLE TEIL_REF (K NUMBER(10) NOT NULL, R NUMBER(10), CONSTRAINT PK_TEIL_REF PRIMARY KEY (K), "
                  "CONSTRAINT FK_R FOREIGN KEY (R) REFERENCES TEIL (CODE))\n"}}) {
    SCOPED_TRACE(conn);
    std::filesystem::remove(source.dir() + "/update.sql");
    dac::TestServer server(conn == kOraConn ? "Ora" : "MSSQL", fixture);
    server.Install();
    {
      dac::Connection c(conn);
      c.Open();
      c.ExecSQL("INSERT INTO TEIL (TETEILNR, CODE) VALUES (1, 12)");
      c.ExecSQL("INSERT INTO TEIL_REF (K, R) VALUES (1, 12)");
    }
    ScriptRun r = Write(source, conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(RunScript(conn, r.script), "") << r.script;
    dac::Connection c(conn);
    c.Open();
    auto first = [&](const std::string& sql) {
      dac::Query q(&c);
      q.SetSQL(sql);
      q.Open();
      return q.Eof() ? std::string("none") : q.Fields(0).AsString() + "|" + q.Fields(1).AsString();
    };
    EXPECT_EQ(first("SELECT TETEILNR, CODE FROM TEIL"), "1|12") << r.script;
    EXPECT_EQ(first("SELECT K, R FROM TEIL_REF"), "1|12") << r.script;
    EXPECT_EQ(first(conn == kOraConn
                        ? "SELECT CONSTRAINT_NAME, R_CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'R'"
                        : "SELECT CONSTRAINT_NAME, UNIQUE_CONSTRAINT_NAME FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS"),
              "FK_R|UQ_TEIL_CODE")
        << r.script;
  }
}

// Oracle: a text becomes a DATE in the form the tool writes (never by the session's date
// format); a BLOB becomes a VARCHAR2 through UTL_RAW within the length, and a CLOB through TO_CLOB
// with a character set from 12.2 on, while before it, with no conversion, it stays as it is; an old default that does not fit is dropped and named; an
// index over a column that becomes a CLOB is not made again; a column renamed in case only gets
// its bare name back. Every statement runs.
TEST(UpdateScriptServer, OracleMovesConvertEachPairAndRenameCaseBack) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL(
      "CREATE TABLE ALARM_VALUES (K INTEGER NOT NULL, ALARM_DATETIME DATETIME, S TEXT(100), M MEMO, Q_VALUE MEMO, "
      "L INTEGER, STRATEGYSTATUS INTEGER, CONSTRAINT PK_AV PRIMARY KEY (K))");
  source.Open()->ExecSQL("CREATE INDEX IXD_Q ON ALARM_VALUES (Q_VALUE)");
  const std::string dest =
      "\nuser QS\nCREATE TABLE ALARM_VALUES (K NUMBER(10) NOT NULL, ALARM_DATETIME VARCHAR2(19), S BLOB, M BLOB, "
      "Q_VALUE VARCHAR2(50), L VARCHAR2(10) DEFAULT 'd', \"strategystatus\" NUMBER(10), CONSTRAINT PK_AV PRIMARY KEY (K))\n"
      "CREATE INDEX IXD_Q ON ALARM_VALUES (Q_VALUE)\n";
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    SCOPED_TRACE(version);
    const bool toClob = version[0] == '1' && version[1] == '9';
    std::filesystem::remove(source.dir() + "/update.sql");
    dac::TestServer server("Ora", std::string("version ") + version + dest);
    server.Install();
    dac::Connection c(kOraConn);
    c.Open();
    // The row is there when the script is written: M has a value, which 11 has no conversion for.
    c.ExecSQL("INSERT INTO ALARM_VALUES (K, ALARM_DATETIME, M, Q_VALUE, L, \"strategystatus\") VALUES "
              "(1, '2024-01-02 03:04:05', HEXTORAW('41'), 'q', '7', 3)");
    ScriptRun r = Write(source, kOraConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(r.diff,
              "Fehlende Tabellen\nFehlende Tabellenspalten\n\tALARM_VALUES\n"
              "\t\tDifferent field types : ALARM_DATETIME AnsiString <> DateTime\n"
              "\t\tDifferent field types : S HBlob <> WideString\n"
              "\t\tDifferent field types : M HBlob <> WideMemo\n"
              "\t\tDifferent field types : Q_VALUE AnsiString <> WideMemo\n"
              "\t\tDifferent field types : L AnsiString <> Int32\n"
              "\t\tFieldname differ : strategystatus\n"
              "Fehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n");
    auto moved = [](const std::string& c, const std::string& type, const std::string& value) {
      return "ALTER TABLE ALARM_VALUES ADD TMP_" + c + " " + type + "\n;\n\nUPDATE ALARM_VALUES SET TMP_" + c + " = " +
             value + "\n;\n\nALTER TABLE ALARM_VALUES DROP COLUMN " + c +
             "\n;\n\nALTER TABLE ALARM_VALUES RENAME COLUMN TMP_" + c + " TO " + c + "\n;\n\n";
    };
    const std::string nines(38, '9');
    EXPECT_EQ(Body(r),
              "DROP INDEX IXD_Q\n;\n" +
                  moved("ALARM_DATETIME", "DATE", "TO_DATE(ALARM_DATETIME, 'YYYY-MM-DD HH24:MI:SS')") +
                  "-- ALARM_VALUES.S: values longer than 100 bytes are cut\n" +
                  moved("S", "VARCHAR2(100)", "UTL_RAW.CAST_TO_VARCHAR2(DBMS_LOB.SUBSTR(S, 100, 1))") +
                  (toClob ? moved("M", "CLOB", "TO_CLOB(M, 0)")
                          : "-- ALARM_VALUES.M is left as it is: Oracle converts no BLOB into CLOB\n") +
                  moved("Q_VALUE", "CLOB", "TO_CLOB(Q_VALUE)") +
                  "-- The default 'd' of ALARM_VALUES.L does not fit NUMBER(10, 0) and is dropped\n" +
                  moved("L", "NUMBER(10, 0)",
                        "TO_NUMBER(L, 'FM" + nines + "D" + nines + "', 'NLS_NUMERIC_CHARACTERS=''.,''')") +
                  "ALTER TABLE ALARM_VALUES RENAME COLUMN \"strategystatus\" TO STRATEGYSTATUS\n;\n\n"
                  "-- Index IXD_Q on ALARM_VALUES.Q_VALUE is not made again: Oracle keeps no index or key on a column "
                  "of type CLOB\n\nCommit;\n");
    EXPECT_EQ(RunScript(kOraConn, r.script), "");
    const auto rows = server.Rows("ALARM_VALUES");
    ASSERT_EQ(rows.size(), 1u);
    std::string values;
    for (const auto& v : rows[0]) values += (v.IsNull() ? "~" : v.AsString()) + "|";
    EXPECT_EQ(values, toClob ? "1|3|2024-01-02 03:04:05|~|A|q|7|" : "1|A|3|2024-01-02 03:04:05|~|q|7|");
    // The comparison after the script names the column that could not be brought back.
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    ASSERT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, kOraConn, true, after, nullptr, nullptr,
                                 nullptr, su, du, {}, true, true),
              toClob ? 0 : -31);
    EXPECT_EQ(after.ToText(),
              std::string("Fehlende Tabellen\nFehlende Tabellenspalten\n") +
                  (toClob ? "" : "\tALARM_VALUES\n\t\tDifferent field types : M HBlob <> WideMemo\n") +
              "Fehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n");
  }
}

// A key column and the foreign key column that references it both change type: every drop comes
// first, then both columns, and only then the key and the foreign key, which the server makes
// only over columns of one type. On SQL Server a column that becomes NVARCHAR(MAX) keeps no index
// (a comment says so), a text becomes a DATETIME through style 120, and a default that does not
// fit the new type is dropped and named.
TEST(UpdateScriptServer, KeysAreMadeAgainAfterEveryColumnOfThemChanged) {
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    c->ExecSQL("CREATE TABLE EINHEITKAT (EIKNR INTEGER NOT NULL, CONSTRAINT PK_EINHEITKAT PRIMARY KEY (EIKNR))");
    c->ExecSQL("CREATE TABLE ZU_EI_EIK (ZUNR INTEGER NOT NULL, EIKNR INTEGER, BEM MEMO, AM DATETIME, S INTEGER, "
               "W INTEGER, CONSTRAINT PK_ZU PRIMARY KEY (ZUNR))");
  }
  const std::string mssql =
      "version 15.0.4153.1\nschema dbo\n"
      "CREATE TABLE EINHEITKAT (EIKNR SMALLINT NOT NULL, CONSTRAINT PK_EINHEITKAT PRIMARY KEY (EIKNR))\n"
      "CREATE TABLE ZU_EI_EIK (ZUNR INT NOT NULL, EIKNR SMALLINT, BEM NVARCHAR(40), AM VARCHAR(20), "
      "S NVARCHAR(10) CONSTRAINT DF_ZU_S DEFAULT N'd', W NVARCHAR(10), CONSTRAINT PK_ZU PRIMARY KEY (ZUNR), "
      "CONSTRAINT FK_ZU_EI_EIK_EIKNR FOREIGN KEY (EIKNR) REFERENCES EINHEITKAT (EIKNR))\n"
      "CREATE INDEX IX_ZU_BEM ON ZU_EI_EIK (BEM)\n";
  dac::TestServer server("MSSQL", mssql);
  server.Answer("SELECT * FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS WHERE UNIQUE_CONSTRAINT_NAME='PK_EINHEITKAT'",
                {"CONSTRAINT_NAME"}, {{std::string("FK_ZU_EI_EIK_EIKNR")}});
  server.Answer("SELECT * FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE WHERE CONSTRAINT_NAME='FK_ZU_EI_EIK_EIKNR'",
                {"TABLE_NAME", "COLUMN_NAME"}, {{std::string("ZU_EI_EIK"), std::string("EIKNR")}});
  server.Install();
  dac::Connection c(kMSSQLConn);
  c.Open();
  c.ExecSQL("INSERT INTO EINHEITKAT (EIKNR) VALUES (4)");
  c.ExecSQL("INSERT INTO ZU_EI_EIK (ZUNR, EIKNR, BEM, AM, S, W) VALUES (1, 4, N'b', '2024-01-02 03:04:05', N'7', N'e')");
  ScriptRun r = Write(source, kMSSQLConn, true);
  ASSERT_EQ(r.write, 0) << r.error;
  EXPECT_EQ(Body(r),
            "ALTER TABLE [ZU_EI_EIK] DROP CONSTRAINT [FK_ZU_EI_EIK_EIKNR]\nGO\n"
            "ALTER TABLE [EINHEITKAT] DROP CONSTRAINT [PK_EINHEITKAT]\nGO\n"
            "DROP INDEX [ZU_EI_EIK].[IX_ZU_BEM]\nGO\n"
            "UPDATE [EINHEITKAT] SET [EIKNR] = 0 WHERE [EIKNR] IS NULL\nGO\n\n\n"
            "ALTER TABLE [EINHEITKAT] ALTER COLUMN \t[EIKNR]                         \tINT NOT NULL\nGO\n\n"
            "ALTER TABLE [ZU_EI_EIK] ALTER COLUMN \t[EIKNR]                         \tINT\nGO\n\n"
            "ALTER TABLE [ZU_EI_EIK] ALTER COLUMN \t[BEM]                           \tNVARCHAR(MAX)\nGO\n\n"
            "ALTER TABLE [ZU_EI_EIK] ADD [_TMP_AM_] DATETIME\nGO\n\n"
            "UPDATE [ZU_EI_EIK] SET [_TMP_AM_] = CONVERT(DATETIME, NULLIF([AM], ''), 120)\nGO\n\n"
            "ALTER TABLE [ZU_EI_EIK] DROP COLUMN [AM]\nGO\n\n"
            "EXEC sp_rename 'ZU_EI_EIK._TMP_AM_', 'AM', 'COLUMN'\nGO\n\n"
            "ALTER TABLE [ZU_EI_EIK] DROP CONSTRAINT [DF_ZU_S]\nGO\n\n"
            "ALTER TABLE [ZU_EI_EIK] ALTER COLUMN \t[S]                             \tINT\nGO\n\n"
            "-- The default (N'd') of ZU_EI_EIK.S does not fit INT and is dropped\n"
            "-- ZU_EI_EIK.W is left as it is: 1 value does not convert into INT\n\n"
            "ALTER TABLE [EINHEITKAT] WITH CHECK ADD CONSTRAINT [PK_EINHEITKAT] PRIMARY KEY ([EIKNR])\nGO\n\n"
            "-- Index IX_ZU_BEM on ZU_EI_EIK.BEM is not made again: SQL Server keeps no index or key on a column of "
            "type NVARCHAR(MAX)\n"
            "ALTER TABLE [ZU_EI_EIK] WITH CHECK ADD CONSTRAINT [FK_ZU_EI_EIK_EIKNR] FOREIGN KEY ([EIKNR]) REFERENCES "
            "[EINHEITKAT] ([EIKNR])\nGO\n\n\n");
  EXPECT_EQ(RunScript(kMSSQLConn, r.script), "");
  const auto rows = server.Rows("ZU_EI_EIK");
  ASSERT_EQ(rows.size(), 1u);
  std::string values;
  for (const auto& v : rows[0]) values += (v.IsNull() ? "~" : v.AsString()) + "|";
  EXPECT_EQ(values, "1|4|b|7|e|2024-01-02 03:04:05|");
  // The comparison after the script names the column whose value did not convert.
  TDiffTree after = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  ASSERT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, kMSSQLConn, true, after, nullptr, nullptr,
                               nullptr, su, du, {}, true, true),
            -31);
  EXPECT_EQ(after.ToText(),
            "Fehlende Tabellen\nFehlende Tabellenspalten\n\tZU_EI_EIK\n\t\tDifferent field types : W WideString <> Int32\n"
            "Fehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n");
}

// A missing table whose source has an index on a memo column: the server's type for it takes no
// index, so the index is a comment and the plain column's index is made (the control).
TEST(UpdateScriptServer, ANewTableGetsNoIndexOnALargeColumn) {
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    c->ExecSQL("CREATE TABLE LORVIK_FILTERS (K INTEGER NOT NULL, Q_VALUE MEMO, N INTEGER, CONSTRAINT PK_LF PRIMARY KEY (K))");
    c->ExecSQL("CREATE INDEX IXD_LORVIK_F_Q_VALUE ON LORVIK_FILTERS (Q_VALUE)");
    c->ExecSQL("CREATE INDEX IXD_LORVIK_F_N ON LORVIK_FILTERS (N)");
  }
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"Ora", "version 19.0.0.0.0\nuser QS\nCREATE TABLE OTHER (A NUMBER(10))\n",
       "CREATE TABLE LORVIK_FILTERS\n(\n\tK                             \tNUMBER(10, 0) NOT NULL,\n"
       "\tQ_VALUE                       \tCLOB,\n\tN                             \tNUMBER(10, 0),\n"
       "\tCONSTRAINT PK_LF PRIMARY KEY ( K )\n)\n;\n\nCREATE INDEX IXD_LORVIK_F_N ON LORVIK_FILTERS(N);\n\n"
       "-- Index IXD_LORVIK_F_Q_VALUE on LORVIK_FILTERS.Q_VALUE is not made again: Oracle keeps no index or key on a "
       "column of type CLOB\n\nCommit;\n"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE OTHER (A INT)\n",
       "CREATE TABLE [LORVIK_FILTERS]\n(\n\t[K]                             \tINT NOT NULL,\n"
       "\t[Q_VALUE]                       \tVARCHAR(MAX),\n\t[N]                             \tINT,\n"
       "\tCONSTRAINT [PK_LF] PRIMARY KEY ( [K] )\n)\nGO\n\nCREATE INDEX [IXD_LORVIK_F_N] ON [LORVIK_FILTERS]([N])\nGO\n\n"
       "-- Index IXD_LORVIK_F_Q_VALUE on LORVIK_FILTERS.Q_VALUE is not made again: SQL Server keeps no index or key "
       "on a column of type VARCHAR(MAX)\n\n"},
  };
  for (const auto& [driver, definition, indexes] : cases) {
    SCOPED_TRACE(driver);
    std::filesystem::remove(source.dir() + "/update.sql");
    dac::TestServer server(driver, definition);
    server.Install();
    ScriptRun r = Write(source, std::string(driver) == "Ora" ? kOraConn : kMSSQLConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(Body(r), indexes);
    EXPECT_EQ(RunScript(std::string(driver) == "Ora" ? kOraConn : kMSSQLConn, r.script), "");
  }
}

// Oracle likewise: the foreign key comes back only after the column it starts from has the type
// of the key it references.
TEST(UpdateScriptServer, OracleKeysAreMadeAgainAfterEveryColumnOfThemChanged) {
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    c->ExecSQL("CREATE TABLE EINHEITKAT (EIKNR INTEGER NOT NULL, CONSTRAINT PK_EINHEITKAT PRIMARY KEY (EIKNR))");
    c->ExecSQL("CREATE TABLE ZU_EI_EIK (ZUNR INTEGER NOT NULL, EIKNR INTEGER, CONSTRAINT PK_ZU PRIMARY KEY (ZUNR))");
  }
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n"
                                "CREATE TABLE EINHEITKAT (EIKNR VARCHAR2(5) NOT NULL, CONSTRAINT PK_EINHEITKAT PRIMARY KEY (EIKNR))\n"
                                "CREATE TABLE ZU_EI_EIK (ZUNR NUMBER(10) NOT NULL, EIKNR VARCHAR2(5), "
                                "CONSTRAINT PK_ZU PRIMARY KEY (ZUNR), "
                                "CONSTRAINT FK_ZU_EI_EIK_EIKNR FOREIGN KEY (EIKNR) REFERENCES EINHEITKAT (EIKNR))\n");
  server.Install();
  ScriptRun r = Write(source, kOraConn, false);
  ASSERT_EQ(r.write, 0) << r.error;
  const std::string number =
      "'FM" + std::string(38, '9') + "D" + std::string(38, '9') + "', 'NLS_NUMERIC_CHARACTERS=''.,''')";
  auto moved = [&](const std::string& t) {
    return "ALTER TABLE " + t + " ADD TMP_EIKNR NUMBER(10, 0)\n;\n\nUPDATE " + t + " SET TMP_EIKNR = TO_NUMBER(EIKNR, " +
           number + "\n;\n\nALTER TABLE " + t + " DROP COLUMN EIKNR\n;\n\nALTER TABLE " + t +
           " RENAME COLUMN TMP_EIKNR TO EIKNR\n;\n\n";
  };
  EXPECT_EQ(Body(r), "ALTER TABLE ZU_EI_EIK DROP CONSTRAINT FK_ZU_EI_EIK_EIKNR\n;\n"
                     "ALTER TABLE EINHEITKAT DROP CONSTRAINT PK_EINHEITKAT DROP INDEX\n;\n"
                     "UPDATE EINHEITKAT SET EIKNR = 0 WHERE EIKNR IS NULL\n;\n\n\n" +
                         moved("EINHEITKAT") + "ALTER TABLE EINHEITKAT MODIFY EIKNR NOT NULL\n;\n\n" +
                         moved("ZU_EI_EIK") +
                         "ALTER TABLE EINHEITKAT ADD ( CONSTRAINT PK_EINHEITKAT PRIMARY KEY (EIKNR));\n\n"
                         "ALTER TABLE ZU_EI_EIK ADD ( CONSTRAINT FK_ZU_EI_EIK_EIKNR FOREIGN KEY (EIKNR) REFERENCES "
                         "EINHEITKAT (EIKNR) ENABLE VALIDATE);\n\n\nCommit;\n");
  EXPECT_EQ(RunScript(kOraConn, r.script), "");
}

// Two tables whose identity column's name fills the 30 bytes by itself: each gets a sequence and
// a trigger of its own, which name the table and end with a tag of the whole uncut name.
TEST(UpdateScriptServer, OracleIdentityNamesOfTwoTablesStayApart) {
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    for (const char* t : {"TEIL", "MESS"})
      c->ExecSQL(std::string("CREATE TABLE ") + t +
                             " (ABCDEFGHIJKLMNOPQRSTUVWXYZ_12 COUNTER, CONSTRAINT PK_" + t +
                             " PRIMARY KEY (ABCDEFGHIJKLMNOPQRSTUVWXYZ_12))");
  }
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    SCOPED_TRACE(version);
    dac::TestServer server("Ora", std::string("version ") + version + "\nuser QS\n");
    server.Install();
    ScriptRun r = Write(source, kOraConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    const bool before12 = std::string(version) < "12";
    for (const char* made : {"CREATE SEQUENCE TEIL_ABCDEFGHIJKLMNOPQR_41CB20;\n",
                             "CREATE SEQUENCE MESS_ABCDEFGHIJKLMNOPQR_5CE376;\n"})
      EXPECT_NE(r.script.find(made), std::string::npos) << made << r.script;
    if (before12) {
      EXPECT_NE(r.script.find("CREATE OR REPLACE TRIGGER TEIL_ABCDEFGHIJKLMNOPQR_CA986F BEFORE INSERT ON TEIL\n"),
                std::string::npos);
      EXPECT_NE(r.script.find("CREATE OR REPLACE TRIGGER MESS_ABCDEFGHIJKLMNOPQR_C89489 BEFORE INSERT ON MESS\n"),
                std::string::npos);
    } else {
      EXPECT_NE(r.script.find("ALTER TABLE MESS MODIFY (ABCDEFGHIJKLMNOPQRSTUVWXYZ_12 DEFAULT "
                              "MESS_ABCDEFGHIJKLMNOPQR_5CE376.nextval);\n"),
                std::string::npos);
    }
    EXPECT_EQ(RunScript(kOraConn, r.script), "");
  }
}

// A database made when cut names had no tag keeps the sequence its identity column takes: the
// script names the one in the column's default (as the server keeps it, with its owner), or the
// earlier cut name when only that one exists; with neither, the made name (the control).
TEST(UpdateScriptServer, OracleIdentityKeepsTheSequenceTheDatabaseHas) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE THEORETICAL_FEATURE_DIMENSIONS (ID COUNTER, NAME TEXT(20))");
  const std::string table = "CREATE TABLE THEORETICAL_FEATURE_DIMENSIONS (ID NUMBER(5)";
  const struct {
    std::string dest, sequence;
  } rows[] = {
      // A type the column cannot keep, so that the table's counter is written again.
      {"CREATE TABLE THEORETICAL_FEATURE_DIMENSIONS (ID VARCHAR2(10) DEFAULT \"QS\".\"TFD_SEQ\".\"NEXTVAL\", "
       "NAME VARCHAR2(20))\nCREATE SEQUENCE TFD_SEQ\n",
       "TFD_SEQ"},
      {table + ", NAME VARCHAR2(20))\nCREATE SEQUENCE THEORETICAL_FEATURE_DIM_ID_SEQ\n", "THEORETICAL_FEATURE_DIM_ID_SEQ"},
      {table + ", NAME VARCHAR2(20))\n", "THEORETICAL_FEAT_ID_SEQ_FC14C9"},
      // A sequence named by a reserved word is named quoted.
      {"CREATE TABLE THEORETICAL_FEATURE_DIMENSIONS (ID VARCHAR2(10) DEFAULT \"QS\".\"LEVEL\".\"NEXTVAL\", "
       "NAME VARCHAR2(20))\nCREATE SEQUENCE \"LEVEL\"\n",
       "\"LEVEL\""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dest);
    dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n" + r.dest);
    server.Install();
    ScriptRun run = Write(source, kOraConn, false);
    ASSERT_EQ(run.write, 0) << run.error;
    EXPECT_NE(run.script.find("ALTER TABLE THEORETICAL_FEATURE_DIMENSIONS MODIFY (ID DEFAULT " + r.sequence + ".nextval);\n"),
              std::string::npos)
        << run.script;
    EXPECT_EQ(run.script.find("CREATE SEQUENCE THEORETICAL_FEATURE_DIM_ID_SEQ"), std::string::npos);
    EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
  }
}

// A table or counter column the source names in lower case still finds its bare sequence on
// Oracle (held in upper case): the script makes no second one, which the server would refuse
// (ORA-00955). The control: both named in upper case.
TEST(UpdateScriptServer, OracleCounterNamedInLowerCaseFindsItsBareSequence) {
  const struct {
    const char* table;
    const char* column;
  } rows[] = {{"T", "ID"}, {"t", "id"}, {"T", "id"}, {"t", "ID"}};
  for (const auto& r : rows) {
    for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
      SCOPED_TRACE(std::string(r.table) + "." + r.column + " " + version);
      dac::testing::TempDb source;
      source.Open()->ExecSQL(std::string("CREATE TABLE ") + r.table + " (" + r.column + " COUNTER, NAME TEXT(20))");
      // A type the column cannot keep, so that the table's counter is written again.
      dac::TestServer server("Ora", std::string("version ") + version +
                                        "\nuser QS\nCREATE TABLE T (ID VARCHAR2(10), NAME VARCHAR2(20))\n"
                                        "CREATE SEQUENCE T_ID_SEQ\n");
      server.Install();
      ScriptRun run = Write(source, kOraConn, false);
      ASSERT_EQ(run.write, 0) << run.error;
      const std::string upper = os::AsciiUpper(run.script);
      EXPECT_EQ(upper.find("CREATE SEQUENCE"), std::string::npos) << run.script;
      EXPECT_NE(upper.find(" T_ID_SEQ.NEXTVAL"), std::string::npos) << run.script;
      EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The Unicode script changes a key that a foreign key references: SQL Server drops no such key,
// alters no column under a foreign key, and takes back no foreign key whose column keeps the old
// type. The key without a foreign key is the control.
TEST(UnicodeScriptServer, SqlServerKeyThatAForeignKeyReferencesRunsToItsEnd) {
  const std::string tables =
      "version 15.0.4153.1\nschema dbo\n"
      "CREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
      "CREATE TABLE T (K VARCHAR(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
      "CREATE TABLE R (ID INT NOT NULL, K VARCHAR(10), CONSTRAINT FK_R_T FOREIGN KEY (K) REFERENCES T (K))\n";
  for (const bool referenced : {false, true}) {
    SCOPED_TRACE(referenced ? "referenced" : "alone");
    const std::string definition =
        referenced ? tables : tables.substr(0, tables.find("CREATE TABLE R")) + "CREATE TABLE R (ID INT NOT NULL, K VARCHAR(10))\n";
    const std::string script = MSSQLUnicodeScript(definition, "PK_T", "NONE");
    dac::TestServer server("MSSQL", definition);
    server.Install();
    EXPECT_EQ(RunScript(kMSSQLConn, script), "") << script;
    dac::Connection c(kMSSQLConn);
    c.Open();
    dac::Query q(&c);
    q.SetSQL("SELECT TABLE_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE COLUMN_NAME = 'K'");
    q.Open();
    std::string types;
    for (; !q.Eof(); q.Next()) types += q.Fields(0).AsString() + " " + q.Fields(1).AsString() + "\n";
    EXPECT_EQ(types, "T nvarchar\nR nvarchar\n") << script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The referencing table comes first: its foreign key goes before its column changes, the key it
// references is then dropped without it, and the foreign key comes back last with its rule.
TEST(UnicodeScriptServer, SqlServerForeignKeysComeBackAfterEveryTable) {
  const std::string definition =
      "version 15.0.4153.1\nschema dbo\n"
      "CREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
      "CREATE TABLE R (ID INT NOT NULL, K VARCHAR(10))\n"
      "CREATE TABLE T (K VARCHAR(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
      "ALTER TABLE R ADD CONSTRAINT FK_R_T FOREIGN KEY (K) REFERENCES T (K) ON DELETE CASCADE\n";
  const std::string script = MSSQLUnicodeScript(definition, "PK_T", "NONE");
  EXPECT_EQ(script,
            "ALTER TABLE R DROP CONSTRAINT FK_R_T\nGO\n"
            "ALTER TABLE R ALTER COLUMN K nvarchar(10)\nGO\n"
            "ALTER TABLE T DROP CONSTRAINT PK_T\nGO\n"
            "ALTER TABLE T ALTER COLUMN K nvarchar(10) NOT NULL\nGO\n"
            "ALTER TABLE T WITH CHECK ADD CONSTRAINT PK_T PRIMARY KEY (K)\nGO\n"
            "ALTER TABLE R WITH CHECK ADD CONSTRAINT FK_R_T FOREIGN KEY (K) REFERENCES T (K) ON DELETE CASCADE\nGO\n");
  dac::TestServer server("MSSQL", definition);
  server.Install();
  EXPECT_EQ(RunScript(kMSSQLConn, script), "");
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The Unicode script on a database with rows, run into the server to its end: each column keeps
// its nullability and its rows (a nullable column under a unique index may hold NULL; SQL Server
// refuses NOT NULL over it, 515). The NOT NULL column is the control on the same road.
TEST(UnicodeScriptServer, RunsToItsEndOverRowsAndKeepsEachColumnsNullability) {
  struct Row {
    const char* name;
    const char* driver;
    std::string definition;
    const char* check;     // a catalog query whose lines must read as `expected` after the script
    const char* expected;  // its lines, then those of SELECT A FROM U
    const char* insert;    // the row, written before the script runs
  };
  const std::string ss15 = "version 15.0.4153.1\nschema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n";
  const std::string ss8 = "version 8.00.2039\nschema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n";
  const char* nullable = "SELECT IS_NULLABLE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'U' AND COLUMN_NAME = 'A'";
  const Row rows[] = {
      {"nullable under a unique index, SQL Server 15", "MSSQL",
       ss15 + "CREATE TABLE U (A VARCHAR(30), C NVARCHAR(30))\nCREATE UNIQUE INDEX UX ON U (A DESC, C)\n",
       nullable, "YES\n~\n", "INSERT INTO U (A, C) VALUES (NULL, N'x')"},
      {"nullable under a unique index, SQL Server 8", "MSSQL",
       ss8 + "CREATE TABLE U (A VARCHAR(30), C NVARCHAR(30))\nCREATE UNIQUE INDEX UX ON U (A DESC, C)\n",
       nullable, "YES\n~\n", "INSERT INTO U (A, C) VALUES (NULL, N'x')"},
      {"NOT NULL under a unique index (control)", "MSSQL",
       ss15 + "CREATE TABLE U (A VARCHAR(30) NOT NULL, C NVARCHAR(30))\nCREATE UNIQUE INDEX UX ON U (A DESC, C)\n",
       nullable, "NO\na\n", "INSERT INTO U (A, C) VALUES ('a', N'x')"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool ora = std::string(r.driver) == "Ora";
    const std::string script = ora ? OracleUnicodeScript(r.definition) : MSSQLUnicodeScript(r.definition, "NONE", "UX");
    dac::TestServer server(r.driver, r.definition);
    server.Install();
    const char* conn = ora ? kOraConn : kMSSQLConn;
    dac::Connection c(conn);
    c.Open();
    c.ExecSQL(r.insert);
    EXPECT_EQ(RunScript(conn, script), "") << script;
    std::string lines;
    for (const char* sql : {r.check, "SELECT A FROM U"}) {
      dac::Query q(&c);
      q.SetSQL(sql);
      q.Open();
      for (; !q.Eof(); q.Next()) lines += (q.Fields(0).IsNull() ? "~" : q.Fields(0).AsString()) + "\n";
    }
    EXPECT_EQ(lines, r.expected) << script;
  }
}

// A counter whose joined names ("ALARM" + "VALUES_ID") another table's counter makes too
// ("ALARM_VALUES" + "ID") gets a sequence and a trigger of its own where the joined sequence
// already feeds that table (a second CREATE OR REPLACE TRIGGER of that name is ORA-04095), and the
// script runs to its end on Oracle 11. The control: without that table it keeps the joined names.
TEST(UpdateScriptServer, OracleCounterWhoseJoinedNamesFeedAnotherTableGetsNamesOfItsOwn) {
  const std::string oracle11 = "version 11.2.0.4.0\nuser QS\n";
  const std::string feeding = "CREATE TABLE ALARM_VALUES (ID NUMBER(10), V VARCHAR2(20))\nCREATE SEQUENCE ALARM_VALUES_ID_SEQ\n"
                              "CREATE OR REPLACE TRIGGER ALARM_VALUES_ID_TRG_I BEFORE INSERT ON ALARM_VALUES FOR EACH ROW\n"
                              " BEGIN SELECT ALARM_VALUES_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL; END;\n";
  const std::string apartSequence = IdentitySequenceName("ALARM", "VALUES_ID", true);
  const std::string apartTrigger = IdentityTriggerName("ALARM", "VALUES_ID", true);
  ASSERT_NE(apartSequence, "ALARM_VALUES_ID_SEQ");
  struct Row {
    const char* name;
    std::string dest;  // the server's fixture
    std::string sequence, trigger;
  };
  const Row rows[] = {
      {"the joined sequence feeds the other table", oracle11 + feeding, apartSequence, apartTrigger},
      {"no other table (control)", oracle11, "ALARM_VALUES_ID_SEQ", "ALARM_VALUES_ID_TRG_I"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE ALARM (VALUES_ID COUNTER, N TEXT(20), CONSTRAINT PK_ALARM PRIMARY KEY (VALUES_ID))");
    dac::TestServer server("Ora", r.dest);
    server.Install();
    const ScriptRun run = Write(source, kOraConn, false);
    ASSERT_EQ(run.write, 0) << run.error;
    EXPECT_NE(run.script.find("CREATE SEQUENCE " + r.sequence + ";\n\nCREATE OR REPLACE TRIGGER " + r.trigger +
                              " BEFORE INSERT ON ALARM\n\tFOR EACH ROW\n\tBEGIN\n\t  SELECT " + r.sequence +
                              ".NEXTVAL INTO :new.VALUES_ID FROM DUAL;"),
              std::string::npos)
        << run.script;
    EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
  }
}


// The script names a source's column as the destination gets it ("ÄNDERUNG" is AENDERUNG there):
// a table A_B whose counter becomes AENDERUNG makes the joined names of A's counter B_ÄNDERUNG
// too, so A gets names of its own and the script runs to its end. The control: a counter named
// AENDERUNG at the source.
TEST(UpdateScriptServer, OracleCounterYieldsTheJoinedNamesOfASourceColumnAsTheDestinationNamesIt) {
  const std::string apart = IdentitySequenceName("A", "B_AENDERUNG", true);
  ASSERT_NE(apart, "A_B_AENDERUNG_SEQ");
  for (const char* other : {"ÄNDERUNG", "AENDERUNG"}) {
    SCOPED_TRACE(other);
    dac::TestServer source("MSSQL", std::string("version 15.0.4153.1\nschema dbo\n"
                                                "CREATE TABLE A (B_ÄNDERUNG INT IDENTITY(1,1) NOT NULL, N INT)\n"
                                                "CREATE TABLE A_B (") +
                                        other + " INT IDENTITY(1,1) NOT NULL, N INT)\n");
    source.Install();
    dac::TestServer dest("Ora", "version 11.2.0.4.0\nuser QS\n");
    dest.Install();
    dac::testing::TempDb folder;
    TDiffTree tree = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    (void)CompareDBStructure(nullptr, kMSSQLConn, true, kOraConn, true, tree, nullptr, nullptr, nullptr, su, du, {},
                             true, true);
    const std::string file = folder.dir() + "/update.sql";
    std::string error;
    ASSERT_EQ(WriteUpdateScript(nullptr, kMSSQLConn, true, kOraConn, true, tree, nullptr, nullptr, nullptr, file, su, du,
                                false, true, &error),
              0)
        << error;
    const std::string script = ReadFile(file);
    EXPECT_NE(script.find("CREATE SEQUENCE " + apart + ";"), std::string::npos) << script;
    EXPECT_NE(script.find("CREATE SEQUENCE A_B_AENDERUNG_SEQ;"), std::string::npos) << script;
    EXPECT_EQ(RunScript(kOraConn, script), "") << script;
  }
}

// The first row's value of a column as the server holds it ("~" for NULL).
std::string FirstValue(const dac::TestServer& server, const std::string& table, const std::string& column) {
  const std::vector<std::string> names = server.ColumnNames(table);
  const auto at = std::find(names.begin(), names.end(), column);
  if (at == names.end()) return "no column " + column;
  const auto rows = server.Rows(table);
  if (rows.empty()) return "no row";
  const dac::Value& v = rows[0][static_cast<size_t>(at - names.begin())];
  return v.IsNull() ? "~" : v.AsString();
}

// An Oracle database of this version: T (ID, NAME, X), the sequences T_ID_SEQ and X_SEQ, and the
// insert trigger T_ID_TRG_I of T with this body, disabled or not.
std::string CounterTriggerFixture(const std::string& version, const std::string& body, bool disabled) {
  return "version " + version + "\nuser QS\n"
         "CREATE TABLE T (ID NUMBER(10) NOT NULL, NAME VARCHAR2(20), X NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (ID))\n"
         "CREATE SEQUENCE T_ID_SEQ\nCREATE SEQUENCE X_SEQ\n"
         "CREATE OR REPLACE TRIGGER T_ID_TRG_I BEFORE INSERT ON T FOR EACH ROW\n BEGIN " +
         body + " END;\n" + (disabled ? "ALTER TRIGGER T_ID_TRG_I DISABLE\n" : "");
}

// The script written to the installed server from a source whose T has ID as its counter.
ScriptRun WriteCounterScript() {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE T (ID COUNTER, NAME TEXT(20), X INTEGER, CONSTRAINT PK_T PRIMARY KEY (ID))");
  return Write(source, kOraConn, false);
}

// A counter whose insert trigger is disabled is fed by nothing: the comparison sees it as no
// counter and the script feeds it again with the sequence that trigger gives the counter (Oracle
// 11: the trigger enabled again where it does nothing else, else a trigger of its own beside it;
// from 12: the sequence as the column's default), and runs to its end; a row then written without
// ID gets one, and X none (the trigger's other work stays off). The trigger may give the value by
// ":=" or feed a second column from another sequence first. The controls: the trigger enabled,
// for which the script leaves the counter.
TEST(UpdateScriptServer, OracleCounterWithADisabledTriggerIsFedAgain) {
  const std::string select = "SELECT T_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL;";
  const std::string assigned = ":new.id := t_id_seq.nextval;";
  const std::string twoColumns = "SELECT X_SEQ.NEXTVAL INTO :new.X FROM DUAL; SELECT T_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL;";
  const std::string enabled = "ALTER TRIGGER T_ID_TRG_I ENABLE;\n\n";
  const std::string own = "CREATE OR REPLACE TRIGGER " + IdentityTriggerName("T", "ID", true) + " BEFORE INSERT ON T\n";
  const std::string fedByDefault = "ALTER TABLE T MODIFY (ID DEFAULT T_ID_SEQ.nextval);\n";
  struct Row {
    const char* version;
    std::string body;
    bool disabled;
    std::string feeds;   // what the script holds to feed the counter, "" nothing
    const char* status;  // of T_ID_TRG_I after the script
  };
  const Row rows[] = {
      {"11.2.0.4.0", select, false, "", "ENABLED"},  // control
      {"11.2.0.4.0", select, true, enabled, "ENABLED"},
      {"11.2.0.4.0", assigned, true, enabled, "ENABLED"},
      {"11.2.0.4.0", twoColumns, true, own, "DISABLED"},
      {"19.0.0.0.0", select, false, "", "ENABLED"},  // control
      {"19.0.0.0.0", select, true, fedByDefault, "DISABLED"},
      {"19.0.0.0.0", twoColumns, true, fedByDefault, "DISABLED"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.version) + ", " + r.body + (r.disabled ? " disabled" : " enabled"));
    dac::TestServer server("Ora", CounterTriggerFixture(r.version, r.body, r.disabled));
    server.Install();
    const ScriptRun run = WriteCounterScript();
    ASSERT_EQ(run.write, 0) << run.error;
    EXPECT_EQ(run.script.find("CREATE SEQUENCE"), std::string::npos) << run.script;
    if (r.feeds.empty()) {
      EXPECT_EQ(run.script.find("T_ID_SEQ"), std::string::npos) << run.script;
      continue;
    }
    EXPECT_NE(run.script.find(r.feeds), std::string::npos) << run.script;
    EXPECT_EQ(run.script.find("CREATE OR REPLACE TRIGGER") != std::string::npos, r.feeds == own) << run.script;
    EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
    dac::Connection conn(kOraConn);
    conn.Open();
    EXPECT_EQ(conn.ExecSQLScalar("SELECT STATUS FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'T_ID_TRG_I'").AsString(), r.status);
    conn.ExecSQL("INSERT INTO T (NAME) VALUES ('n')");
    EXPECT_EQ(FirstValue(server, "T", "ID"), "1");
    EXPECT_EQ(FirstValue(server, "T", "X"), "~");
  }
}

// A disabled trigger that feeds the counter but does not compile (made before its sequence, so
// Oracle keeps it INVALID) is not enabled: enabled, it would fail every insert into its table. The
// script says so and feeds the counter with a trigger of its own; a row then written gets its ID.
// The control: the same trigger made after its sequence, VALID, is enabled.
TEST(UpdateScriptServer, OracleInvalidDisabledTriggerIsNotEnabled) {
  const std::string trigger = "CREATE OR REPLACE TRIGGER T_ID_TRG_I BEFORE INSERT ON T FOR EACH ROW\n"
                              " BEGIN SELECT T_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL; END;\n";
  const std::string sequence = "CREATE SEQUENCE T_ID_SEQ\n";
  const struct {
    bool valid;
    std::string fixture;
  } rows[] = {{true, sequence + trigger}, {false, trigger + sequence}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.valid ? "valid" : "invalid");
    dac::TestServer server("Ora", "version 11.2.0.4.0\nuser QS\n"
                                  "CREATE TABLE T (ID NUMBER(10) NOT NULL, NAME VARCHAR2(20), X NUMBER(10), "
                                  "CONSTRAINT PK_T PRIMARY KEY (ID))\n" +
                                      r.fixture + "ALTER TRIGGER T_ID_TRG_I DISABLE\n");
    server.Install();
    const ScriptRun run = WriteCounterScript();
    ASSERT_EQ(run.write, 0) << run.error;
    const std::string note = "-- Trigger T_ID_TRG_I on T is not enabled: it does not compile (INVALID)\n";
    EXPECT_EQ(run.script.find(note) != std::string::npos, !r.valid) << run.script;
    EXPECT_EQ(run.script.find("ALTER TRIGGER T_ID_TRG_I ENABLE;") != std::string::npos, r.valid) << run.script;
    EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
    dac::Connection conn(kOraConn);
    conn.Open();
    EXPECT_EQ(conn.ExecSQLScalar("SELECT STATUS FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'T_ID_TRG_I'").AsString(),
              r.valid ? "ENABLED" : "DISABLED");
    conn.ExecSQL("INSERT INTO T (NAME) VALUES ('n')");
    EXPECT_EQ(FirstValue(server, "T", "ID"), "1");
  }
}

// An enabled trigger that feeds the counter from a sequence the server lacks does not compile
// (INVALID): every insert into its table fails until the script gives the counter a value that
// works. After the script a row written without ID gets one, on 11 and on 19. The controls: the
// sequence there, the trigger valid.
TEST(UpdateScriptServer, OracleEnabledInvalidCounterTriggerIsNotTakenAsFeeding) {
  const std::string trigger = "CREATE OR REPLACE TRIGGER T_ID_TRG_I BEFORE INSERT ON T FOR EACH ROW\n"
                              " BEGIN SELECT T_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL; END;\n";
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"})
    for (const bool valid : {true, false}) {
      SCOPED_TRACE(std::string(version) + (valid ? " valid" : " invalid"));
      dac::TestServer server("Ora", std::string("version ") + version + "\nuser QS\n"
                                    "CREATE TABLE T (ID NUMBER(10) NOT NULL, NAME VARCHAR2(20), X NUMBER(10), "
                                    "CONSTRAINT PK_T PRIMARY KEY (ID))\n" +
                                        (valid ? "CREATE SEQUENCE T_ID_SEQ\n" : "") + trigger);
      server.Install();
      const ScriptRun run = WriteCounterScript();
      ASSERT_EQ(run.write, 0) << run.error;
      EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
      dac::Connection conn(kOraConn);
      conn.Open();
      EXPECT_NO_THROW(conn.ExecSQL("INSERT INTO T (NAME) VALUES ('n')")) << run.script;
      EXPECT_EQ(FirstValue(server, "T", "ID"), "1") << run.script;
    }
}

// A disabled insert trigger that feeds the counter and does other work too (here: X from its own
// sequence) is not switched on by the script: the other work stays off as the database's keeper
// left it, and the counter gets a trigger of its own. After the script a row written with X and
// without ID gets an ID and keeps its X. The control: a disabled trigger that only feeds the
// counter, which the script may switch on.
TEST(UpdateScriptServer, OracleDisabledTriggerWithOtherWorkStaysOff) {
  const struct {
    const char* name;
    const char* body;
  } rows[] = {
      {"the counter only (control)", "SELECT T_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL;"},
      {"X too", "SELECT X_SEQ.NEXTVAL INTO :new.X FROM DUAL; SELECT T_ID_SEQ.NEXTVAL INTO :new.ID FROM DUAL;"},
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(r.name);
    dac::TestServer server("Ora", CounterTriggerFixture("11.2.0.4.0", r.body, true));
    server.Install();
    const ScriptRun run = WriteCounterScript();
    ASSERT_EQ(run.write, 0) << run.error;
    ASSERT_EQ(RunScript(kOraConn, run.script), "") << run.script;
    dac::Connection conn(kOraConn);
    conn.Open();
    conn.ExecSQL("INSERT INTO T (NAME, X) VALUES ('n', 7)");
    EXPECT_EQ(FirstValue(server, "T", "ID"), "1") << run.script;
    EXPECT_EQ(FirstValue(server, "T", "X"), "7") << run.script;
  }();
}

// A disabled trigger that gives ID the sequence's value on UPDATE as well renumbers every row an
// update touches once switched on: that is other work than feeding the counter, so the script
// leaves it off and the counter gets a trigger of its own. After the script a row written without
// ID gets one. The controls: the same trigger on INSERT alone, which the script may switch on, and
// one whose IF keeps a row with an ID out.
TEST(UpdateScriptServer, OracleDisabledTriggerThatAlsoFiresOnUpdateStaysOff) {
  const std::string assigned = "BEGIN :new.ID := T_ID_SEQ.NEXTVAL; END;";
  const std::string ifNull = "BEGIN IF :new.ID IS NULL THEN :new.ID := T_ID_SEQ.NEXTVAL; END IF; END;";
  const struct {
    const char* events;
    const std::string& body;
    const char* status;  // of T_ID_TRG_I after the script
  } rows[] = {
      {"INSERT", assigned, "ENABLED"},  // control
      {"INSERT OR UPDATE", ifNull, "ENABLED"},  // control
      {"INSERT OR UPDATE", assigned, "DISABLED"},
      {"UPDATE OF NAME OR INSERT", assigned, "DISABLED"},
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(std::string(r.events) + ": " + r.body);
    dac::TestServer server("Ora", "version 11.2.0.4.0\nuser QS\n"
                                  "CREATE TABLE T (ID NUMBER(10) NOT NULL, NAME VARCHAR2(20), X NUMBER(10), "
                                  "CONSTRAINT PK_T PRIMARY KEY (ID))\nCREATE SEQUENCE T_ID_SEQ\n"
                                  "CREATE OR REPLACE TRIGGER T_ID_TRG_I BEFORE " + std::string(r.events) +
                                  " ON T FOR EACH ROW\n " + r.body + "\nALTER TRIGGER T_ID_TRG_I DISABLE\n");
    server.Install();
    const ScriptRun run = WriteCounterScript();
    ASSERT_EQ(run.write, 0) << run.error;
    ASSERT_EQ(RunScript(kOraConn, run.script), "") << run.script;
    dac::Connection conn(kOraConn);
    conn.Open();
    EXPECT_EQ(conn.ExecSQLScalar("SELECT STATUS FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'T_ID_TRG_I'").AsString(), r.status)
        << run.script;
    conn.ExecSQL("INSERT INTO T (NAME) VALUES ('n')");
    EXPECT_EQ(FirstValue(server, "T", "ID"), "1") << run.script;
  }();
}

// The script feeds a counter on Oracle 11 unless an enabled trigger feeds that very column for a
// row arriving without it: another insert trigger (feeding X), or one whose WHEN keeps such a row
// out, feeds nothing, and the trigger made never takes a name another trigger holds (of this
// table feeding X, of another table, or the one kept out by WHEN): it gets one of its own. Each
// script runs to its end; a row written afterwards without ID gets one, the other triggers still
// do their work, and the database compares empty. On 19 the column gets the sequence as its
// default. The controls: the enabled trigger of ID, with and without a WHEN that lets the row in.
TEST(UpdateScriptServer, OracleCounterIsFedUnlessAnEnabledTriggerFeedsThatColumn) {
  const std::string table =
      "CREATE TABLE T (ID NUMBER(10) NOT NULL, NAME VARCHAR2(20), X NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (ID))\n"
      "CREATE TABLE U (K NUMBER(10))\nCREATE SEQUENCE T_ID_SEQ\nCREATE SEQUENCE X_SEQ\n";
  const auto trigger = [](const std::string& name, const std::string& on, const std::string& when,
                          const std::string& column, const std::string& sequence) {
    return "CREATE OR REPLACE TRIGGER " + name + " BEFORE INSERT ON " + on + " FOR EACH ROW" + when + "\n BEGIN SELECT " +
           sequence + ".NEXTVAL INTO :new." + column + " FROM DUAL; END;\n";
  };
  const std::string own = IdentityTriggerName("T", "ID", true);
  ASSERT_NE(own, "T_ID_TRG_I");
  const std::string madeAs = "CREATE OR REPLACE TRIGGER ";
  const std::string feedsX = trigger("TR_X", "T", "", "X", "X_SEQ");
  struct Row {
    const char* name;
    const char* version;
    std::string triggers;
    std::string made;  // the start of what the script writes for ID, "" nothing
    const char* x;     // X of the row written afterwards
    // its ID; nullptr: a value, which the WHEN trigger takes again once the counter gave one
    // (Oracle fires triggers of one kind in no fixed order)
    const char* id = "1";
  };
  const Row rows[] = {
      {"ID fed (control)", "11.2.0.4.0", trigger("T_ID_TRG_I", "T", "", "ID", "T_ID_SEQ"), "", "~"},
      {"ID fed where it is null (control)", "11.2.0.4.0",
       trigger("T_ID_TRG_I", "T", " WHEN (NEW.ID IS NULL)", "ID", "T_ID_SEQ"), "", "~"},
      {"another trigger feeds X", "11.2.0.4.0", feedsX, madeAs + "T_ID_TRG_I BEFORE INSERT ON T\n", "1"},
      {"the name feeds X", "11.2.0.4.0", trigger("T_ID_TRG_I", "T", "", "X", "X_SEQ"),
       madeAs + own + " BEFORE INSERT ON T\n", "1"},
      {"the name is another table's", "11.2.0.4.0", trigger("T_ID_TRG_I", "U", "", "K", "X_SEQ"),
       madeAs + own + " BEFORE INSERT ON T\n", "~"},
      {"the name's WHEN keeps a row without ID out", "11.2.0.4.0",
       trigger("T_ID_TRG_I", "T", " WHEN (NEW.ID IS NOT NULL)", "ID", "T_ID_SEQ"),
       madeAs + own + " BEFORE INSERT ON T\n", "~", nullptr},
      {"19: another trigger feeds X", "19.0.0.0.0", feedsX, "ALTER TABLE T MODIFY (ID DEFAULT T_ID_SEQ.nextval);", "1"},
      {"19: WHEN keeps a row without ID out", "19.0.0.0.0",
       trigger("T_ID_TRG_I", "T", " WHEN (NEW.ID IS NOT NULL)", "ID", "T_ID_SEQ"),
       "ALTER TABLE T MODIFY (ID DEFAULT T_ID_SEQ.nextval);", "~", nullptr},
  };
  for (const Row& r : rows) [&] {
    SCOPED_TRACE(r.name);
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE T (ID COUNTER, NAME TEXT(20), X INTEGER, CONSTRAINT PK_T PRIMARY KEY (ID))");
    dac::TestServer server("Ora", std::string("version ") + r.version + "\nuser QS\n" + table + r.triggers);
    server.Install();
    const ScriptRun run = Write(source, kOraConn, false);
    ASSERT_EQ(run.write, 0) << run.error;
    EXPECT_EQ(run.script.find("CREATE SEQUENCE"), std::string::npos) << run.script;
    if (r.made.empty()) {
      EXPECT_EQ(run.script.find("T_ID_SEQ"), std::string::npos) << run.script;
      return;
    }
    EXPECT_NE(run.script.find(r.made), std::string::npos) << run.script;
    EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
    dac::Connection conn(kOraConn);
    conn.Open();
    conn.ExecSQL("INSERT INTO T (NAME) VALUES ('n')");
    if (r.id) EXPECT_EQ(FirstValue(server, "T", "ID"), r.id);
    else EXPECT_NE(FirstValue(server, "T", "ID"), "~");
    EXPECT_EQ(FirstValue(server, "T", "X"), r.x);
    // The other table's trigger is still its own.
    EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM USER_TRIGGERS WHERE TABLE_NAME = 'U'").AsInt64(),
              r.triggers.find(" ON U ") != std::string::npos ? 1 : 0);
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, kOraConn, true, after, nullptr, nullptr,
                                 nullptr, su, du, {}, true, true),
              0)
        << after.ToText() << run.script;
  }();
}


// Drifts the drift table leaves out, each script run into the server to its end: no statement
// refused, the row's value there afterwards under the definition's column name, and the database
// comparing empty where the drift can be brought back.
struct DriftRun {
  const char* name;
  const char* driver;
  std::vector<std::string> source;  // the definition's tables
  std::string dest;                 // the drifted server's fixture
  std::vector<std::string> rows;    // rows on the server before the script
  const char* table;
  const char* column;
  const char* kept;                 // the column's value in the first row afterwards
  bool comparesEmpty = true;
  bool unicode = false;  // an update to Unicode
  const char* note = nullptr;  // a line the script holds
};


// The Unicode script written on a server of `definition`, then run on a fresh one of the same
// definition after `insert` (where given) wrote its row: the statements refused (empty when every
// one ran), `column` of the first row of `table` after and the column's type after.
struct UnicodeRun {
  std::string script, refused, value, type;
};

UnicodeRun RunUnicodeScript(const char* driver, const std::string& definition, const char* insert,
                            const char* table = "T", const char* column = "A") {
  const bool ora = std::string(driver) == "Ora";
  const char* conn = ora ? kOraConn : kMSSQLConn;
  UnicodeRun run;
  run.script = ora ? OracleUnicodeScript(definition) : MSSQLUnicodeScript(definition, "NONE", "NONE");
  dac::TestServer server(driver, definition);
  server.Install();
  if (insert != nullptr) {
    dac::Connection c(conn);
    c.Open();
    c.ExecSQL(insert);
  }
  run.refused = RunScript(conn, run.script);
  run.value = FirstValue(server, table, column);
  dac::Connection c(conn);
  c.Open();
  run.type = c.ExecSQLScalar(std::string("SELECT DATA_TYPE FROM ") +
                             (ora ? "USER_TAB_COLUMNS" : "INFORMATION_SCHEMA.COLUMNS") + " WHERE TABLE_NAME = '" +
                             table + "' AND COLUMN_NAME = '" + column + "'")
                 .AsString();
  return run;
}

// Writes the update script of each run and runs it into its server; gives the script of the last.
std::string RunDrifts(const std::vector<DriftRun>& runs) {
  std::string last;
  // Each row on its own: an assertion ends the row, not the table.
  for (const DriftRun& d : runs) [&] {
    SCOPED_TRACE(d.name);
    dac::testing::TempDb source;
    {
      auto c = source.Open();
      for (const std::string& sql : d.source) c->ExecSQL(sql);
    }
    const char* conn = std::string(d.driver) == "Ora" ? kOraConn : kMSSQLConn;
    dac::TestServer server(d.driver, d.dest);
    server.Install();
    {
      dac::Connection c(conn);
      c.Open();
      for (const std::string& sql : d.rows) c.ExecSQL(sql);
    }
    const ScriptRun r = Write(source, conn, d.unicode);
    last = r.script;
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(RunScript(conn, r.script), "") << r.diff << r.script;
    EXPECT_EQ(FirstValue(server, d.table, d.column), d.kept) << r.script;
    if (d.note) {
      EXPECT_NE(r.script.find(std::string("\n") + d.note + "\n"), std::string::npos) << r.script;
    }
    if (!d.comparesEmpty) return;
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr, nullptr, nullptr,
                                 su, du, {}, true, true),
              0)
        << after.ToText() << r.script;
  }();
  return last;
}

const char kSS15[] = "version 15.0.4153.1\nschema dbo\n";
const char kSS8[] = "version 8.00.2039\nschema dbo\n";
const char kOra19[] = "version 19.0.0.0.0\nuser QS\n";
const char kOra11[] = "version 11.2.0.4.0\nuser QS\n";

// A mandatory column the server lacks comes into a filled table (4901, ORA-01758 without a
// default), a column with NULLs becomes NOT NULL (515, ORA-02296), a key comes over a column
// whose NULLs all get the same value (1505, ORA-02437): none may stop the script. The controls:
// an empty table, a column without NULLs, a single NULL.
TEST(UpdateScriptServer, MandatoryColumnsOnFilledTablesRunToTheEnd) {
  const std::string key = "CREATE TABLE T (K INTEGER NOT NULL, Z INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string textKey = "CREATE TABLE T (K INTEGER NOT NULL, Z TEXT(20) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string keyA = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  RunDrifts({
      {"SQL Server 15, missing, empty table (control)", "MSSQL", {key},
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n", {}, "T", "K", "no row"},
      {"SQL Server 15, missing, filled table", "MSSQL", {key},
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K) VALUES (1)"}, "T", "K", "1", false},
      {"Oracle 19, missing, empty table (control)", "Ora", {key},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n", {}, "T", "K",
       "no row"},
      {"Oracle 19, missing, filled table", "Ora", {key},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K) VALUES (1)"}, "T", "K", "1", false},
      {"SQL Server 15, nullable with no NULL (control)", "MSSQL", {key},
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, Z SMALLINT, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, Z) VALUES (1, 2)"}, "T", "Z", "2"},
      {"SQL Server 15, nullable with a NULL", "MSSQL", {key},
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, Z SMALLINT, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K) VALUES (1)"}, "T", "K", "1", false},
      {"Oracle 19, nullable text with no NULL (control)", "Ora", {textKey},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, Z NVARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, Z) VALUES (1, 'z')"}, "T", "Z", "z"},
      {"Oracle 19, nullable text with a NULL", "Ora", {textKey},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, Z NVARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K) VALUES (1)"}, "T", "K", "1", false},
      // A key the server lacks over a column with NULLs: one NULL filled in is no duplicate.
      {"SQL Server 15, key missing over one NULL (control)", "MSSQL", {keyA},
       std::string(kSS15) + "CREATE TABLE T (K INT, A INT)\n", {"INSERT INTO T (A) VALUES (1)"}, "T", "A", "1"},
      {"SQL Server 15, key missing over two NULLs", "MSSQL", {keyA},
       std::string(kSS15) + "CREATE TABLE T (K INT, A INT)\n",
       {"INSERT INTO T (A) VALUES (1)", "INSERT INTO T (A) VALUES (2)"}, "T", "A", "1", false},
      {"Oracle 19, key missing over two NULLs", "Ora", {keyA},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10), A NUMBER(10))\n",
       {"INSERT INTO T (A) VALUES (1)", "INSERT INTO T (A) VALUES (2)"}, "T", "A", "1", false},
  });
}

// One drift over the given rows on a server (the source made by sourceTable's statements, one a
// line): the script, its run, T.A of the first row read back, the comparison after it, and the
// rows to come that the server takes.
struct OneDrift {
  ScriptRun r;
  std::string errors, value, after, afterwards;
  int compared = 0;
};

OneDrift RunOneDrift(const char* driver, const std::string& sourceTable, const std::string& dest,
                     const std::vector<std::string>& rows, const std::vector<std::string>& afterwards = {},
                     const std::string& column = "A") {
  OneDrift d;
  dac::testing::TempDb source;
  {
    auto c = source.Open();
    std::istringstream statements(sourceTable);
    for (std::string statement; std::getline(statements, statement);) c->ExecSQL(statement);
  }
  dac::TestServer server(driver, dest);
  server.Install();
  const char* conn = std::string(driver) == "Ora" ? kOraConn : kMSSQLConn;
  dac::Connection c(conn);
  c.Open();
  for (const std::string& sql : rows) c.ExecSQL(sql);
  d.r = Write(source, conn, false);
  d.errors = d.r.write == 0 ? RunScript(conn, d.r.script) : "not written: " + d.r.error;
  TDiffTree after = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  d.compared = CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr, nullptr, nullptr,
                                  su, du, {}, true, true);
  d.after = after.ToText();
  // Rows to come: "taken" or the refusal, one line each.
  for (const std::string& sql : afterwards) {
    try {
      c.ExecSQL(sql);
      d.afterwards += "taken\n";
    } catch (const dac::DacError&) {
      d.afterwards += "refused\n";
    }
  }
  try {
    dac::Query q(&c);
    q.SetSQL("SELECT " + column + " FROM T");
    q.Open();
    d.value = q.Eof() ? "no row" : q.Fields(0).IsNull() ? "~" : q.Fields(0).AsString();
  } catch (const dac::DacError&) {
    d.value = "no A";
  }
  return d;
}

// The script of one drift over the given rows and the errors of its run into the server.
std::pair<ScriptRun, std::string> WriteAndRun(const char* driver, const std::string& sourceTable, const std::string& dest,
                                              const std::vector<std::string>& rows) {
  OneDrift d = RunOneDrift(driver, sourceTable, dest, rows);
  return {std::move(d.r), std::move(d.errors)};
}

// Where the rows there have no value for a NOT NULL or a key, the script says so in a comment
// naming the column or key, in place of the statement the server would refuse.
TEST(UpdateScriptServer, ColumnsLeftNullableAndKeysLeftUnmadeAreNamedInTheScript) {
  const std::string key = "CREATE TABLE T (K INTEGER NOT NULL, Z INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string keyText = "CREATE TABLE T (K TEXT(5) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  struct Row {
    const char* name;
    const char* driver;
    std::string source, dest;
    std::vector<std::string> rows;
    const char* comment;
  } rows[] = {
      {"SQL Server 15, missing", "MSSQL", key, std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K) VALUES (1)", "INSERT INTO T (K) VALUES (2)"}, "-- T.Z stays nullable: 2 rows have no value for it"},
      {"Oracle 11, NULL", "Ora", "CREATE TABLE T (K INTEGER NOT NULL, Z TEXT(20) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))",
       std::string(kOra11) + "CREATE TABLE T (K NUMBER(10) NOT NULL, Z VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K) VALUES (1)"}, "-- T.Z stays nullable: 1 row has no value for it"},
      {"SQL Server 8, key over a NULL and a 0", "MSSQL", "CREATE TABLE T (K INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))",
       std::string(kSS8) + "CREATE TABLE T (K INT)\n", {"INSERT INTO T (K) VALUES (0)", "INSERT INTO T (K) VALUES (NULL)"},
       "-- Key PK_T on T is not made: a row holds NULL in K and another 0"},
      {"Oracle 19, key over a text NULL", "Ora", keyText, std::string(kOra19) + "CREATE TABLE T (K NVARCHAR2(5))\n",
       {"INSERT INTO T (K) VALUES (NULL)"}, "-- Key PK_T on T is not made: a row holds NULL in K"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [r, errors] = WriteAndRun(row.driver, row.source, row.dest, row.rows);
    EXPECT_NE(r.script.find(std::string("\n") + row.comment + "\n"), std::string::npos) << r.script;
    EXPECT_EQ(errors, "") << r.script;
  }
}

// A NOT NULL the server's column lacks, its type kept, is a difference the comparison names
// ("Different field types : Z NOT NULL"). The script gives it back on the type the column has (on
// SQL Server around the column's default and index), or, where rows hold no value for it (515,
// ORA-02296, and 4901 or ORA-01758 for a NOT NULL column added to a filled table), leaves the column
// nullable with a comment, and the comparison after the script names it again. Every script runs
// to its end; a NOT NULL given back refuses a NULL afterwards.
TEST(UpdateScriptServer, ALostNotNullIsNamedAndGivenBackWhereTheRowsAllowIt) {
  const std::string source = "CREATE TABLE T (K INTEGER NOT NULL, Z INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string named = "Fehlende Tabellen\nFehlende Tabellenspalten\n\tT\n\t\tDifferent field types : Z NOT NULL\n"
                            "Fehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n";
  const std::string ss = "CREATE TABLE T (K INT NOT NULL, Z INT CONSTRAINT DF_T_Z DEFAULT 5, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                         "CREATE INDEX IX_T_Z ON T (Z)\n";
  const std::string ora = "CREATE TABLE T (K NUMBER(10) NOT NULL, Z NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                          "CREATE INDEX IX_T_Z ON T (Z)\n";
  const std::string access = "CREATE TABLE T (K INTEGER NOT NULL, Z INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string ssMissing = "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::string oraMissing = "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n";
  struct Row {
    const char* name;
    const char* driver;  // null: an embedded database
    std::string dest;
    const char* value;  // Z of the row there; null: no row, "-": a row without Z
    const char* written;  // a line of the script
    bool named;  // the comparison after the script names Z
  };
  const Row rows[] = {
      {"SQL Server 8 (control)", "MSSQL", kSS8 + ss, "2", "ALTER TABLE [T] ALTER COLUMN \t[Z]                             \tINT NOT NULL", false},
      {"SQL Server 8, a NULL", "MSSQL", kSS8 + ss, "NULL", "-- T.Z stays nullable: 1 row has no value for it", true},
      {"SQL Server 15 (control)", "MSSQL", kSS15 + ss, "2", "ALTER TABLE [T] ALTER COLUMN \t[Z]                             \tINT NOT NULL", false},
      {"SQL Server 15, a NULL", "MSSQL", kSS15 + ss, "NULL", "-- T.Z stays nullable: 1 row has no value for it", true},
      {"SQL Server 15, missing, no row (control)", "MSSQL", kSS15 + ssMissing, nullptr, "ALTER TABLE [T] ADD \t[Z]                             \tINT NOT NULL", false},
      {"SQL Server 15, missing, a row", "MSSQL", kSS15 + ssMissing, "-", "-- T.Z stays nullable: 1 row has no value for it", true},
      {"Oracle 11 (control)", "Ora", kOra11 + ora, "2", "ALTER TABLE T MODIFY Z NOT NULL", false},
      {"Oracle 11, a NULL", "Ora", kOra11 + ora, "NULL", "-- T.Z stays nullable: 1 row has no value for it", true},
      {"Oracle 19 (control)", "Ora", kOra19 + ora, "2", "ALTER TABLE T MODIFY Z NOT NULL", false},
      {"Oracle 19, a NULL", "Ora", kOra19 + ora, "NULL", "-- T.Z stays nullable: 1 row has no value for it", true},
      {"Oracle 19, missing, no row (control)", "Ora", kOra19 + oraMissing, nullptr, "ALTER TABLE T ADD \tZ                             \tNUMBER(10, 0) NOT NULL", false},
      {"Oracle 19, missing, a row", "Ora", kOra19 + oraMissing, "-", "-- T.Z stays nullable: 1 row has no value for it", true},
      {"embedded (control)", nullptr, access, "2", "ALTER TABLE [T] ALTER COLUMN \t[Z]                             \tINT NOT NULL", false},
      {"embedded, a NULL", nullptr, access, "NULL", "-- T.Z stays nullable: 1 row has no value for it", true},
  };
  for (const Row& row : rows) [&] {
    SCOPED_TRACE(row.name);
    dac::testing::TempDb src, embedded;
    src.Open()->ExecSQL(source);
    std::optional<dac::TestServer> server;
    std::string conn = embedded.ConnectionString();
    if (row.driver) {
      server.emplace(row.driver, row.dest);
      server->Install();
      conn = std::string(row.driver) == "Ora" ? kOraConn : kMSSQLConn;
    } else {
      embedded.Open()->ExecSQL(row.dest);
    }
    dac::Connection c(conn);
    c.Open();
    if (row.value && std::string(row.value) == "-") c.ExecSQL("INSERT INTO T (K) VALUES (1)");
    else if (row.value) c.ExecSQL(std::string("INSERT INTO T (K, Z) VALUES (1, ") + row.value + ")");
    const ScriptRun r = Write(src, conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_NE(r.diff.find("Z"), std::string::npos) << r.diff;
    EXPECT_NE(r.script.find(std::string("\n") + row.written + "\n"), std::string::npos) << r.script;
    ASSERT_EQ(RunScript(conn, r.script), "") << r.script;
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, src.ConnectionString(), true, conn, true, after, nullptr, nullptr, nullptr, su,
                                 du, {}, true, true),
              row.named ? -31 : 0);
    if (row.named) {
      EXPECT_EQ(after.ToText(), named) << r.script;
    } else {
      EXPECT_THROW(c.ExecSQL("INSERT INTO T (K, Z) VALUES (2, NULL)"), dac::DacError) << r.script;
    }
  }();
}

// A text column whose values become numbers, dates or GUIDs: a value that does not convert would
// stop the change in place or the copy of a move (245, 241, 8169, ORA-01722, ORA-01861), so the
// column stays as it is with a comment, and the comparison after the script names it. The
// controls: values that convert arrive, and the comparison is empty.
TEST(UpdateScriptServer, TextsThatDoNotConvertLeaveTheirColumnNamed) {
  struct Row {
    const char* server;
    const char* driver;
    const char* fixture;
    const char* source;  // A's type in the definition
    const char* type;    // the type the script gives A
    const char* name;    // the definition's type name in the comparison
    const char* value;   // A there
    const char* kept;    // A afterwards; null: the column is left with a comment
  };
  const char* guid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  const std::string braced = std::string("{") + guid + "}";
  std::vector<Row> rows;
  for (const char* ss : {kSS8, kSS15}) {
    const char* server = ss == kSS8 ? "SQL Server 8" : "SQL Server 15";
    rows.push_back({server, "MSSQL", ss, "INTEGER", "INT", "Int32", "x", nullptr});
    rows.push_back({server, "MSSQL", ss, "INTEGER", "INT", "Int32", "7", "7"});
    // SQL Server reads a number past its blanks only: a line end kept from a file is no number.
    rows.push_back({server, "MSSQL", ss, "INTEGER", "INT", "Int32", "5\r\n", nullptr});
    rows.push_back({server, "MSSQL", ss, "INTEGER", "INT", "Int32", " 5 ", "5"});
    rows.push_back({server, "MSSQL", ss, "DATETIME", "DATETIME", "DateTime", "2024-02-30", nullptr});
    rows.push_back({server, "MSSQL", ss, "DATETIME", "DATETIME", "DateTime", "2024-01-02 03:04:05", "2024-01-02 03:04:05"});
    rows.push_back({server, "MSSQL", ss, "GUID", "UNIQUEIDENTIFIER", "GUID", "no guid", nullptr});
    rows.push_back({server, "MSSQL", ss, "GUID", "UNIQUEIDENTIFIER", "GUID", braced.c_str(), guid});
  }
  for (const char* ora : {kOra11, kOra19}) {
    const char* server = ora == kOra11 ? "Oracle 11" : "Oracle 19";
    rows.push_back({server, "Ora", ora, "INTEGER", "NUMBER(10, 0)", "Int32", "x", nullptr});
    rows.push_back({server, "Ora", ora, "INTEGER", "NUMBER(10, 0)", "Int32", "7", "7"});
    rows.push_back({server, "Ora", ora, "DATETIME", "DATE", "DateTime", "02.01.2024", nullptr});
    rows.push_back({server, "Ora", ora, "DATETIME", "DATE", "DateTime", "2024-01-02 03:04:05", "2024-01-02 03:04:05"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.server) + ", " + row.source + ", " + row.value);
    const bool ora = std::string(row.driver) == "Ora";
    const OneDrift d = RunOneDrift(
        row.driver, std::string("CREATE TABLE T (K INTEGER NOT NULL, A ") + row.source + ", CONSTRAINT PK_T PRIMARY KEY (K))",
        std::string(row.fixture) + (ora ? "CREATE TABLE T (K NUMBER(10) NOT NULL, A NVARCHAR2(40), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                        : "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(40), CONSTRAINT PK_T PRIMARY KEY (K))\n"),
        {std::string("INSERT INTO T (K, A) VALUES (1, '") + row.value + "')"});
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    const std::string comment = std::string("\n-- T.A is left as it is: 1 value does not convert into ") + row.type + "\n";
    EXPECT_EQ(d.r.script.find(comment) != std::string::npos, row.kept == nullptr) << d.r.script;
    EXPECT_EQ(d.value, row.kept ? row.kept : row.value) << d.r.script;
    EXPECT_EQ(d.compared, row.kept ? 0 : -31) << d.after;
    if (!row.kept) {
      EXPECT_NE(d.after.find(std::string("\tT\n\t\tDifferent field types : A WideString <> ") + row.name + "\n"),
                std::string::npos)
          << d.after;
    }
  }
}

// A foreign key whose key end is left as it is (a value that does not convert): its other end,
// moved alone, would join two types the server refuses to join (1778, ORA-02267), so it stays with
// the key and the foreign key is kept; the comparison after names both columns. The controls: both
// ends left with the same type, both ends changed (the key is dropped, both move, it is made again).
// The columns' names are found by the server's case rule whichever side spells them in which case.
TEST(UpdateScriptServer, ForeignKeysOverAColumnLeftAsItIsAreNamedWhereTheTypesDiffer) {
  // The key and foreign key columns as the definition and the server spell them.
  struct Names {
    const char* what;
    const char *id, *pid;          // the definition's
    const char *heldId, *heldPid;  // the server's
    const char *heldP = "P", *heldC = "C";  // the server's tables
  };
  const Names upper{"upper-case columns", "ID", "PID", "ID", "PID"};
  const Names lower{"lower-case columns", "id", "pid", "id", "pid"};
  const Names mixed{"mixed-case definition columns", "Id", "pId", "ID", "PID"};
  const Names quoted{"quoted lower-case server columns", "ID", "PID", "\"id\"", "\"pid\""};
  const Names accented{"accented columns in other cases", "\xC3\xAF" "d", "p\xC3\xAF" "d", "\xC3\x8F" "D",
                       "P\xC3\x8F" "D"};
  const Names quotedAccented{"quoted lower-case accented server columns", "\xC3\x8F" "D", "P\xC3\x8F" "D",
                             "\"\xC3\xAF" "d\"", "\"p\xC3\xAF" "d\""};
  const Names mixedAccented{"accented columns in mixed case", "\xC3\x84nderung", "P\xC3\x84nderung",
                            "\xC3\x84nderung", "P\xC3\x84nderung"};
  const Names lowerTables{"lower-case server tables", "ID", "PID", "ID", "PID", "p", "c"};
  const Names quotedTables{"quoted lower-case server tables", "ID", "PID", "ID", "PID", "\"p\"", "\"c\""};
  struct Row {
    std::string name;
    const char* driver;
    const char* fixture;
    const char* child;   // the value of C.PID
    bool childLeft;      // C.PID stays with P.ID
    const char* parent;  // the value of P.ID
    const Names* names = nullptr;
  };
  std::vector<Row> rows = {
      {"SQL Server 15, parent left, child changed", "MSSQL", kSS15, "NULL", true, "x"},
      {"SQL Server 15, both left (control)", "MSSQL", kSS15, "'x'", false, "x"},
      {"SQL Server 15, both changed (control)", "MSSQL", kSS15, "'4'", false, "4"},
      {"SQL Server 8, parent left, child changed", "MSSQL", kSS8, "NULL", true, "x"},
      {"SQL Server 8, both left (control)", "MSSQL", kSS8, "'x'", false, "x"},
      {"Oracle 19, parent left, child changed", "Ora", kOra19, "NULL", true, "x"},
      {"Oracle 19, both left (control)", "Ora", kOra19, "'x'", false, "x"},
      {"Oracle 11, parent left, child changed", "Ora", kOra11, "NULL", true, "x"},
      {"Oracle 11, both changed (control)", "Ora", kOra11, "'4'", false, "4"},
      {"SQL Server 15, lower-case columns, parent left, child changed", "MSSQL", kSS15, "NULL", true, "x", &lower},
      {"SQL Server 15, lower-case columns, both left (control)", "MSSQL", kSS15, "'x'", false, "x", &lower},
  };
  for (const auto& [server, driver, fixture] :
       {std::tuple{"SQL Server 8", "MSSQL", kSS8}, std::tuple{"SQL Server 15", "MSSQL", kSS15},
        std::tuple{"Oracle 11", "Ora", kOra11}, std::tuple{"Oracle 19", "Ora", kOra19}})
    for (const Names* names : {&lower, &mixed, &quoted, &accented, &quotedAccented, &mixedAccented, &lowerTables, &quotedTables}) {
      const std::string at = std::string(server) + ", " + names->what;
      rows.push_back({at + ", parent left, child changed", driver, fixture, "NULL", true, "x", names});
      rows.push_back({at + ", both changed (control)", driver, fixture, "'4'", false, "4", names});
    }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool ora = std::string(row.driver) == "Ora";
    const std::string text = ora ? "NVARCHAR2(10)" : "NVARCHAR(10)", number = ora ? "NUMBER(10)" : "INT";
    const Names& n = row.names ? *row.names : upper;
    const std::string id = n.id, pid = n.pid, heldId = n.heldId, heldPid = n.heldPid;
    dac::testing::TempDb source;
    {
      auto c = source.Open();
      c->ExecSQL("CREATE TABLE P (" + id + " INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (" + id + "))");
      c->ExecSQL("CREATE TABLE C (K INTEGER NOT NULL, " + pid + " INTEGER, CONSTRAINT PK_C PRIMARY KEY (K))");
    }
    const std::string heldP = n.heldP, heldC = n.heldC;
    dac::TestServer server(row.driver, std::string(row.fixture) + "CREATE TABLE " + heldP + " (" + heldId + " " + text +
                                           " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (" + heldId + "))\n"
                                           "CREATE TABLE " + heldC + " (K " + number + " NOT NULL, " + heldPid + " " + text +
                                           ", CONSTRAINT PK_C PRIMARY KEY (K), CONSTRAINT FK_C_P FOREIGN KEY (" +
                                           heldPid + ") REFERENCES " + heldP + " (" + heldId + "))\n");
    server.Install();
    const char* conn = ora ? kOraConn : kMSSQLConn;
    {
      dac::Connection c(conn);
      c.Open();
      c.ExecSQL("INSERT INTO " + heldP + " (" + heldId + ") VALUES ('" + row.parent + "')");
      c.ExecSQL("INSERT INTO " + heldC + " (K, " + heldPid + ") VALUES (1, " + row.child + ")");
    }
    const ScriptRun r = Write(source, conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(RunScript(conn, r.script), "") << r.script;
    EXPECT_EQ(r.script.find("-- Foreign key FK_C_P"), std::string::npos) << r.script;
    // Dropped only where both ends move.
    EXPECT_EQ(r.script.find(ora ? "DROP CONSTRAINT FK_C_P\n" : "DROP CONSTRAINT [FK_C_P]\n") != std::string::npos,
              row.parent[0] == '4')
        << r.script;
    EXPECT_EQ(r.script.find(" is left as it is: the foreign key FK_C_P joins it to ") != std::string::npos, row.childLeft)
        << r.script;
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    const int compared = CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr, nullptr,
                                            nullptr, su, du, {}, true, true);
    EXPECT_EQ(compared == 0, row.parent[0] == '4') << after.ToText();
    if (!row.names) {
      EXPECT_EQ(r.script.find("-- C.PID is left as it is: the foreign key FK_C_P joins it to P.ID, which stays: 1 value "
                              "does not convert into " + std::string(ora ? "NUMBER(10, 0)" : "INT") + "\n") != std::string::npos,
                row.childLeft)
          << r.script;
      if (row.childLeft) {
        EXPECT_EQ(after.ToText(),
                  "Fehlende Tabellen\nFehlende Tabellenspalten\n\tC\n\t\tDifferent field types : PID WideString <> Int32\n"
                  "\tP\n\t\tDifferent field types : ID WideString <> Int32\nFehlender Unique Index\n"
                  "Fehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n")
            << r.script;
      }
    }
    dac::Connection c(conn);
    c.Open();
    dac::Query q(&c);
    q.SetSQL(ora ? "SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'R'"
                 : "SELECT CONSTRAINT_NAME FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS");
    q.Open();
    EXPECT_EQ(q.Eof() ? std::string("none") : q.Fields(0).AsString(), "FK_C_P") << r.script;
  }
}

// A column whose type changes takes the default, index, key and CHECK over it down and back up,
// found by the server's case rule however the definition and the server spell the column's name
// (a collation folds every letter; Oracle folds bare names to upper case, a quoted one in
// another case is renamed first): every statement runs, the value arrives and the comparison
// after it finds nothing. The controls: the name in the same case on both sides.
TEST(UpdateScriptServer, ObjectsOverAChangedColumnAreFoundWhateverTheCaseOfItsName) {
  struct Names {
    const char* what;
    const char *def, *held;  // the column as the definition and the server spell it
  };
  const Names names[] = {
      {"same case (control)", "A", "A"},
      {"lower-case definition", "a", "A"},
      {"lower-case on both sides", "a", "a"},
      {"quoted lower-case on the server", "A", "\"a\""},
      {"accented, other case", "\xC3\xA9", "\xC3\x89"},
      {"accented, same case (control)", "\xC3\x89", "\xC3\x89"},
      {"beyond ASCII in mixed case", "\xC3\x84nderung", "\xC3\x84nderung"},
      {"beyond ASCII, lower-case definition", "\xC3\xA4nderung", "\xC3\x84NDERUNG"},
      {"beyond ASCII, quoted lower-case on the server", "\xC3\x84NDERUNG", "\"\xC3\xA4nderung\""},
  };
  struct Under {
    const char* what;
    const char *ss, *ora;  // the column's declaration from its type on, and what follows the table
  };
  const Under unders[] = {
      {"a named default", " CONSTRAINT DF_T_A DEFAULT '5'", " DEFAULT '5'"},
      {"an index", "", ""},
      {"a unique key", "", ""},
      {"a CHECK", "", ""},
      {"the primary key", " NOT NULL", " NOT NULL"},
  };
  for (const auto& [server, driver, fixture] :
       {std::tuple{"SQL Server 8", "MSSQL", kSS8}, std::tuple{"SQL Server 15", "MSSQL", kSS15},
        std::tuple{"Oracle 11", "Ora", kOra11}, std::tuple{"Oracle 19", "Ora", kOra19}})
    for (const Names& n : names)
      for (const Under& u : unders) {
        SCOPED_TRACE(std::string(server) + ", " + n.what + ", " + u.what);
        const bool ora = std::string(driver) == "Ora";
        const std::string held = n.held, what = u.what;
        const bool key = what == "the primary key";
        std::string table = std::string(fixture) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, " +
                            held + (ora ? " NVARCHAR2(10)" : " NVARCHAR(10)") + (ora ? u.ora : u.ss) +
                            ", CONSTRAINT PK_T PRIMARY KEY (" + (key ? "K, " + held : "K") + ")";
        if (what == "a unique key") table += ", CONSTRAINT U_T_A UNIQUE (" + held + ")";
        if (what == "a CHECK") table += ", CONSTRAINT CK_T_A CHECK (" + held + " IS NOT NULL)";
        table += ")\n";
        if (what == "an index") table += "CREATE INDEX IX_T_A ON T (" + held + ")\n";
        const OneDrift d = RunOneDrift(
            driver,
            "CREATE TABLE T (K INTEGER NOT NULL, " + std::string(n.def) + " INTEGER" + (key ? " NOT NULL" : "") +
                ", CONSTRAINT PK_T PRIMARY KEY (" + (key ? "K, " + std::string(n.def) : "K") + "))",
            table, {"INSERT INTO T (K, " + held + ") VALUES (1, '5')"}, {}, n.def);
        ASSERT_EQ(d.r.write, 0) << d.r.error;
        EXPECT_EQ(d.errors, "") << d.r.script;
        EXPECT_EQ(d.value, "5") << d.r.script;
        EXPECT_EQ(d.compared, 0) << d.after << d.r.script;
      }
}

// A table SQL Server rebuilds (its counter column changes) takes each of its columns once, the
// server's spelling found by the collation's rule in every letter: a column named in another case
// is no column beyond the definition's (a second one is 2705); the unique key over it comes back
// once. The control: the same case.
TEST(UpdateScriptServer, ARebuiltTableTakesEachColumnOnceWhateverTheCaseOfItsName) {
  struct Row {
    const char* name;
    const char *def, *held;  // column A as the definition and the server spell it
  };
  const Row rows[] = {
      {"same case (control)", "\xC3\x89", "\xC3\x89"},
      {"accented, other case", "\xC3\xA9", "\xC3\x89"},
      {"lower-case definition", "a", "A"},
      {"beyond ASCII in mixed case", "\xC3\x84nderung", "\xC3\x84nderung"},
      {"beyond ASCII, upper-case definition", "\xC3\x84NDERUNG", "\xC3\xA4nderung"},
  };
  for (const char* fixture : {kSS8, kSS15})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(fixture == kSS8 ? "SQL Server 8, " : "SQL Server 15, ") + row.name);
      const std::string held = row.held;
      const OneDrift d = RunOneDrift(
          "MSSQL",
          "CREATE TABLE T (K COUNTER, " + std::string(row.def) + " INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))\n"
          "CREATE UNIQUE INDEX U_T_A ON T (" + row.def + ")",
          std::string(fixture) + "CREATE TABLE T (K INT NOT NULL, " + held + " INT, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (" +
              held + "))\n",
          {"INSERT INTO T (K, " + held + ") VALUES (1, 5)"}, {}, row.def);
      ASSERT_EQ(d.r.write, 0) << d.r.error;
      EXPECT_EQ(d.errors, "") << d.r.script;
      EXPECT_EQ(d.value, "5") << d.r.script;
      EXPECT_EQ(d.compared, 0) << d.after << d.r.script;
    }
}

// A CHECK over a text column that becomes a number: its text that does not convert would stop
// the constraint over the rows (245, ORA-01722), so it is not made again; one that converts but
// compares numbers now where it compared texts ('10' < '5' as texts, not as numbers: 547,
// ORA-02293) is made again without checking the rows there, and holds the rows to come. A
// comment names each. The controls: the rows to come that meet it are taken.
TEST(UpdateScriptServer, ChecksThatCannotHoldOverTheNewTypeDoNotStopTheScript) {
  struct Row {
    const char* server;
    const char* driver;
    std::string fixture;
    const char* check;
    const char* value;
    std::string comment;  // the comment's end
  };
  const std::string ss = "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT CK_T_A CHECK ";
  const std::string ora = "CREATE TABLE T (K NUMBER(10) NOT NULL, A NVARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT CK_T_A CHECK ";
  std::vector<Row> rows;
  for (const auto& [server, driver, fixture, type] :
       {std::tuple{"SQL Server 8", "MSSQL", kSS8 + ss, "NVARCHAR(10) to INT"},
        std::tuple{"SQL Server 15", "MSSQL", kSS15 + ss, "NVARCHAR(10) to INT"},
        std::tuple{"Oracle 11", "Ora", kOra11 + ora, "NVARCHAR2(10) to NUMBER(10, 0)"},
        std::tuple{"Oracle 19", "Ora", kOra19 + ora, "NVARCHAR2(10) to NUMBER(10, 0)"}}) {
    const bool o = std::string(driver) == "Ora";
    rows.push_back({server, driver, fixture, "(A <> 'x')", "2",
                    o ? "is not made again: its text 'x' does not convert into NUMBER(10, 0)"
                      : "is not made again: its text 'x' does not convert into INT"});
    const std::string unchecked = std::string("is made again without checking the rows there: its comparisons change from ") + type;
    rows.push_back({server, driver, fixture, "(A < '5')", "10", unchecked});
    rows.push_back({server, driver, fixture, "(A < '5')", "3", unchecked});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.server) + " " + row.check + " over " + row.value);
    const OneDrift d = RunOneDrift(row.driver, "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
                                   row.fixture + row.check + ")\n",
                                   {std::string("INSERT INTO T (K, A) VALUES (1, '") + row.value + "')"},
                                   {"INSERT INTO T (K, A) VALUES (2, 4)", "INSERT INTO T (K, A) VALUES (3, 6)"});
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_NE(d.r.script.find(std::string("\n-- Check CK_T_A on T.A ") + row.comment + "\n"), std::string::npos)
        << d.r.script;
    EXPECT_EQ(d.value, row.value);
    EXPECT_EQ(d.compared, 0) << d.after;
    // Made again, the constraint holds the rows to come: 6 is not below 5.
    EXPECT_EQ(d.afterwards, std::string(row.check) == "(A < '5')" ? "taken\nrefused\n" : "taken\ntaken\n");
  }
}

// A table of the same name in another schema of the database (on 2000: of another owner) is not
// ours, though the object catalog lists every schema's tables: its CHECK over a column of the
// same name is not taken down and up with our changed column, its UNIQUE constraint named as our
// index does not make our index a constraint (dropped with DROP INDEX), and its default or
// computed column is not lent to our column. The controls: no other schema.
TEST(UpdateScriptServer, ATableOfTheSameNameInAnotherSchemaLendsNoObjectsToOurs) {
  const std::string checked = ", CONSTRAINT CK_T_A CHECK (A <> '7'))\nCREATE INDEX IX_T_A ON T (A)\n";
  const struct {
    const char* what;
    std::string ours;   // our table's lines after its key
    const char* other;  // the fixture's lines for the other schema
    const char* made;   // in the script; empty: nothing asked
  } rows[] = {
      {"no other schema, our CHECK and index (control)", checked, "", "DROP INDEX [T].[IX_T_A]"},
      {"a CHECK there", checked,
       "in other CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT CK_X CHECK (A <> 'x'))\n",
       "DROP INDEX [T].[IX_T_A]"},
      {"a UNIQUE named as our index there", checked,
       "in other CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT IX_T_A UNIQUE (A))\n",
       "DROP INDEX [T].[IX_T_A]"},
      {"no other schema (control)", ")\n", "", ""},
      {"a default on the column there", ")\n",
       "in other CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10) CONSTRAINT DF_X DEFAULT 'x')\n", ""},
      {"a computed column there", ")\n",
       "in other CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), GEN_X AS (UPPER(A)))\n", ""},
  };
  for (const char* version : {kSS8, kSS15}) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + r.what);
      const OneDrift d = RunOneDrift(
          "MSSQL", "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
          std::string(version) + r.other +
              "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K)" + r.ours,
          {"INSERT INTO T (K, A) VALUES (1, '5')"});
      ASSERT_EQ(d.r.write, 0) << d.r.error;
      EXPECT_EQ(d.errors, "") << d.r.script;
      // The other schema's CHECK, default and computed column are named ..._X.
      EXPECT_EQ(d.r.script.find("_X"), std::string::npos) << d.r.script;
      if (*r.made) {
        EXPECT_NE(d.r.script.find(r.made), std::string::npos) << d.r.script;
      }
      EXPECT_EQ(d.value, "5");
      EXPECT_EQ(d.compared, 0) << d.after;
    }
  }
}

// A foreign key to our key goes before the key is made again and comes back after it, wherever its
// table is: another schema's table is named by its schema ([other].[R]), a table the bare name
// reaches (ours, or dbo's where our schema has none) by its bare name. Another schema's key of a
// table of our name is not ours: its foreign key stays out of the script.
TEST(UpdateScriptServer, ForeignKeysToAKeyMadeAgainComeBackFromEverySchema) {
  const struct {
    const char* what;
    const char* schema;  // the login's
    const char* dest;
    const char* drop;    // the script's statement, or nullptr: FK_R not in it
    const char* again;   // what a drop of FK_R afterwards gets
  } rows[] = {
      {"our schema (control)", "dbo", "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES T (K))\n",
       "ALTER TABLE [R] DROP CONSTRAINT [FK_R]", "ALTER TABLE [R] DROP CONSTRAINT FK_R"},
      {"another schema", "dbo", "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "in other CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES dbo.T (K))\n",
       "ALTER TABLE [other].[R] DROP CONSTRAINT [FK_R]", "ALTER TABLE [other].[R] DROP CONSTRAINT FK_R"},
      {"another schema's own table of our name", "dbo", "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "in other CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "in other CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES T (K))\n",
       nullptr, "ALTER TABLE [other].[R] DROP CONSTRAINT FK_R"},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + r.what);
      const OneDrift d = RunOneDrift("MSSQL", "CREATE TABLE T (K COUNTER, CONSTRAINT PK_T PRIMARY KEY (K))",
                                     std::string("version ") + version + "\nschema " + r.schema + "\n" + r.dest,
                                     {"INSERT INTO T (K) VALUES (4)"}, {r.again}, "K");
      ASSERT_EQ(d.r.write, 0) << d.r.error;
      EXPECT_EQ(d.errors, "") << d.r.script;
      if (r.drop) EXPECT_NE(d.r.script.find(std::string(r.drop) + "\n"), std::string::npos) << d.r.script;
      else EXPECT_EQ(d.r.script.find("FK_R"), std::string::npos) << d.r.script;
      EXPECT_EQ(d.value, "4");
      EXPECT_EQ(d.afterwards, "taken\n") << d.r.script;
    }
}

// The foreign keys to a key are those to the key of the table the bare name reaches (the login's
// schema's, else dbo's), from every schema; one whose table the bare name does not reach carries
// its schema. The controls: the login's own table where dbo has one of the name too.
TEST(UpdateScriptServer, ReferencingForeignKeysOfTheTableTheBareNameReaches) {
  const struct {
    const char* schema;
    const char* dest;
    const char* want;  // name table schema, each
  } rows[] = {
      {"alice", "in dbo CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "in dbo CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES T (K))\n", "FK_R R ;"},
      {"alice", "in dbo CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "in dbo CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES T (K))\n"
       "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "CREATE TABLE S (K INT, CONSTRAINT FK_S FOREIGN KEY (K) REFERENCES T (K))\n", "FK_S S ;"},
      {"dbo", "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
       "in other CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES dbo.T (K))\n", "FK_R R other;"},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + r.schema + "\n" + r.dest);
      dac::TestServer server("MSSQL", std::string("version ") + version + "\nschema " + r.schema + "\n" + r.dest);
      server.Install();
      dac::Connection c(kMSSQLConn);
      c.Open();
      std::string got;
      for (const ReferencingForeignKey& f : ReferencingForeignKeys(c, TDBSystem::kMSSQL, "PK_T", "T"))
        got += f.name + " " + f.table + " " + f.schema + ";";
      EXPECT_EQ(got, r.want);
    }
}

// A CHECK that compares a column with a date or a number of its own (Oracle's TO_DATE, SQL
// Server's CONVERT into DATETIME, a number literal) is not made again once the column holds
// texts: each text written later would be read as a date or number (Oracle's by the session's
// NLS_DATE_FORMAT, ORA-01861, ORA-01722; SQL Server 241, 245), and no other text could be written.
// The controls: a CHECK against a text, made again, holds the rows to come and takes any other.
TEST(UpdateScriptServer, ChecksAgainstADateOrNumberAreNotMadeAgainOverTexts) {
  struct Row {
    const char* server;
    const char* driver;
    const char* fixture;
    const char* type;         // the column's type there
    const char* check;
    const char* refusedText;  // a text the CHECK made again refuses, or null
    const char* comment;
  };
  const char* date = "is not made again: it compares the column with a date";
  const char* number = "is not made again: it compares the column with a number";
  const char* unchecked = "is made again without checking the rows there";
  const Row rows[] = {
      {"SQL Server 15", "MSSQL", kSS15, "DATETIME", "(A <> CONVERT(DATETIME, '1900-01-01 00:00:00', 120))", nullptr, date},
      {"SQL Server 8", "MSSQL", kSS8, "DATETIME", "(A <> CAST('19000101' AS DATETIME))", nullptr, date},
      {"SQL Server 15", "MSSQL", kSS15, "DATETIME", "(A < GETDATE())", nullptr, date},
      {"SQL Server 15", "MSSQL", kSS15, "DATETIME", "(A <> '19000101')", "19000101", unchecked},
      {"SQL Server 15", "MSSQL", kSS15, "INT", "(A <> 0)", nullptr, number},
      {"SQL Server 8", "MSSQL", kSS8, "INT", "(A > -5)", nullptr, number},
      {"SQL Server 15", "MSSQL", kSS15, "INT", "(A <> '5')", "5", unchecked},
      {"Oracle 19", "Ora", kOra19, "DATE", "(A <> TO_DATE('1900-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS'))", nullptr, date},
      {"Oracle 11", "Ora", kOra11, "DATE", "(A <> DATE '1900-01-01')", nullptr, date},
      {"Oracle 19", "Ora", kOra19, "DATE", "(A <> '01-JAN-1900')", "01-JAN-1900", unchecked},
      {"Oracle 19", "Ora", kOra19, "NUMBER(10)", "(A <> 0)", nullptr, number},
      {"Oracle 11", "Ora", kOra11, "NUMBER(10)", "(A <> '5')", "5", unchecked},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.server) + " " + row.type + " " + row.check);
    const bool o = std::string(row.driver) == "Ora";
    const bool isDate = std::string(row.type).find("DATE") != std::string::npos;
    const std::string value = !isDate ? "7"
                              : o     ? "TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')"
                                      : "'2024-01-02 03:04:05'";
    std::vector<std::string> afterwards = {"INSERT INTO T (K, A) VALUES (2, 'abc')", "UPDATE T SET A = A"};
    if (row.refusedText != nullptr) afterwards.push_back(std::string("INSERT INTO T (K, A) VALUES (3, '") + row.refusedText + "')");
    const OneDrift d = RunOneDrift(
        row.driver, "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(40), CONSTRAINT PK_T PRIMARY KEY (K))",
        std::string(row.fixture) + "CREATE TABLE T (K " + (o ? "NUMBER(10)" : "INT") + " NOT NULL, A " + row.type +
            ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT CK_T_A CHECK " + row.check + ")\n",
        {"INSERT INTO T (K, A) VALUES (1, " + value + ")"}, afterwards);
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_NE(d.r.script.find(std::string("\n-- Check CK_T_A on T.A ") + row.comment), std::string::npos) << d.r.script;
    EXPECT_EQ(d.compared, 0) << d.after;
    EXPECT_EQ(d.afterwards, row.refusedText != nullptr ? "taken\ntaken\nrefused\n" : "taken\ntaken\n") << d.r.script;
  }
}

// Oracle keeps quoted names in their case: a table renamed to "teil" is another name than TEIL
// (ORA-00942 for TEIL), as a key column renamed to "k" is for K (ORA-00904), with its type or
// another. The controls: SQL Server, case-insensitive, for the table; a column outside the key.
TEST(UpdateScriptServer, OracleQuotedNamesInAnotherCaseComeBack) {
  const std::string teil = "CREATE TABLE TEIL (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_TEIL PRIMARY KEY (K))";
  const std::string t = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  RunDrifts({
      {"SQL Server 15, table in lower case (control)", "MSSQL", {teil},
       std::string(kSS15) + "CREATE TABLE teil (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_TEIL PRIMARY KEY (K))\n",
       {"INSERT INTO teil (K, A) VALUES (1, '2')"}, "TEIL", "A", "2"},
      {"Oracle 19, table in quoted lower case", "Ora", {teil},
       std::string(kOra19) + "CREATE TABLE \"teil\" (K NUMBER(10) NOT NULL, A VARCHAR2(10), CONSTRAINT PK_TEIL PRIMARY KEY (K))\n",
       {"INSERT INTO \"teil\" (K, A) VALUES (1, '2')"}, "TEIL", "A", "2"},
      {"Oracle 19, column in quoted lower case (control)", "Ora", {t},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, \"a\" NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, \"a\") VALUES (1, 2)"}, "T", "A", "2"},
      {"Oracle 19, key column in quoted lower case", "Ora", {t},
       std::string(kOra19) + "CREATE TABLE T (\"k\" NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (\"k\"))\n",
       {"INSERT INTO T (\"k\", A) VALUES (1, 2)"}, "T", "K", "1"},
      {"Oracle 19, key column in quoted lower case of another type", "Ora", {t},
       std::string(kOra19) + "CREATE TABLE T (\"k\" VARCHAR2(5) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (\"k\"))\n",
       {"INSERT INTO T (\"k\", A) VALUES ('1', 2)"}, "T", "K", "1"},
      // Passes while the test server's ALTER COLUMN takes the case it was given (SQL Server keeps
      // the column's own): the script then needs sp_rename as for a case-only rename.
      {"SQL Server 15, key column in lower case of another type", "MSSQL", {t},
       std::string(kSS15) + "CREATE TABLE T (k NVARCHAR(5) NOT NULL, A INT, CONSTRAINT PK_T PRIMARY KEY (k))\n",
       {"INSERT INTO T (k, A) VALUES ('1', 2)"}, "T", "K", "1"},
  });
}

// A counter the server holds as a plain number over rows: the sequence the script makes for it
// starts past the highest value there, or the next rows meet the present ones (ORA-00001). The
// control: an empty table, where the sequence starts at 1.
TEST(UpdateScriptServer, OracleCounterOverRowsStartsPastThem) {
  for (const char* version : {kOra11, kOra19}) {
    SCOPED_TRACE(version);
    for (const bool filled : {false, true}) {
      SCOPED_TRACE(filled ? "filled" : "empty (control)");
      const std::string script = RunDrifts(
          {{"counter held as a number", "Ora", {"CREATE TABLE T (K COUNTER, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))"},
            std::string(version) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
            filled ? std::vector<std::string>{"INSERT INTO T (K, A) VALUES (7, 2)"} : std::vector<std::string>{}, "T", "K",
            filled ? "7" : "no row"}});
      const size_t at = script.find("CREATE SEQUENCE T_K_SEQ");
      ASSERT_NE(at, std::string::npos) << script;
      const std::string statement = script.substr(at, script.find(';', at) - at);
      EXPECT_EQ(statement, filled ? "CREATE SEQUENCE T_K_SEQ START WITH 8" : "CREATE SEQUENCE T_K_SEQ") << script;
    }
  }
}

// A counter the server holds in another type, with one value: the script is written and runs to its
// end; K keeps its value, and the comparison after is empty where the value takes the counter's type
// and names the column where it does not.
struct CounterHeld {
  const char* type;   // K there
  const char* value;  // K's value there
  const char* kept;   // K afterwards
  bool taken;         // the value takes the counter's type
};
void ExpectCounterHeldAs(const char* driver, const std::string& version, const char* other, const CounterHeld& row) {
  SCOPED_TRACE(version + row.type + " " + row.value);
  const OneDrift d = RunOneDrift(
      driver, "CREATE TABLE T (K COUNTER, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
      version + "CREATE TABLE T (K " + row.type + " NOT NULL, A " + other + ", CONSTRAINT PK_T PRIMARY KEY (K))\n",
      {std::string("INSERT INTO T (K, A) VALUES (") + row.value + ", 1)"}, {}, "K");
  ASSERT_EQ(d.r.write, 0) << d.r.error;
  EXPECT_EQ(d.errors, "") << d.r.script;
  EXPECT_EQ(d.value, row.kept) << d.r.script;
  EXPECT_EQ(d.compared, row.taken ? 0 : -31) << d.after << d.r.script;
}

// A counter the server holds in another type on Oracle: the column takes NUMBER(10) through the
// move its pair takes (a text or a NUMBER with a scale of whole values), beside its sequence and
// trigger, and the comparison after is empty; a value that does not convert leaves the column with
// a comment, and the script is written all the same and runs to its end. The control: a counter
// held as NUMBER(10).
TEST(UpdateScriptServer, OracleCounterHeldInAnotherTypeTakesItsType) {
  const CounterHeld rows[] = {
      {"NUMBER(10)", "7", "7", true},
      {"VARCHAR2(10)", "'7'", "7", true},
      {"NUMBER(10,2)", "7", "7", true},
      {"VARCHAR2(10)", "'x'", "x", false},
  };
  for (const char* version : {kOra11, kOra19})
    for (const CounterHeld& row : rows) ExpectCounterHeldAs("Ora", version, "NUMBER(10)", row);
}

// A counter held as a number on SQL Server 8 and 15: the rebuild copies the rows under
// IDENTITY_INSERT and the next row takes the value past them, never one a row holds. It keeps
// what the administrator named on the table: a default by its name, and a unique constraint as a
// constraint (not a unique index of the same name).
TEST(UpdateScriptServer, SqlServerCounterRebuildKeepsValuesNamedDefaultsAndUniqueConstraints) {
  for (const char* version : {kSS8, kSS15}) {
    SCOPED_TRACE(version);
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE T (K COUNTER, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))");
    dac::TestServer server("MSSQL", std::string(version) +
                                        "CREATE TABLE T (K INT NOT NULL, A INT CONSTRAINT DF_T_A DEFAULT 5, B INT, "
                                        "CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT UQ_T_B UNIQUE (B))\n");
    server.Install();
    dac::Connection c(kMSSQLConn);
    c.Open();
    c.ExecSQL("INSERT INTO T (K, A, B) VALUES (7, 2, 3)");
    const ScriptRun r = Write(source, kMSSQLConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_NE(r.script.find("\nALTER TABLE [T] ADD CONSTRAINT [DF_T_A] DEFAULT (5) FOR [A]\nGO\n"), std::string::npos)
        << r.script;
    EXPECT_NE(r.script.find("\nALTER TABLE [T] WITH CHECK ADD CONSTRAINT [UQ_T_B] UNIQUE ([B])\nGO\n"), std::string::npos)
        << r.script;
    ASSERT_EQ(RunScript(kMSSQLConn, r.script), "") << r.script;
    c.ExecSQL("INSERT INTO T (B) VALUES (4)");
    std::vector<std::string> rows;
    for (const auto& row : server.Rows("T"))
      rows.push_back(row[0].AsString() + "|" + row[1].AsString() + "|" + row[2].AsString());
    EXPECT_EQ(rows, (std::vector<std::string>{"7|2|3", "8|5|4"})) << r.script;
  }
}

// The counter column's own values in the rebuild: a value INT does not take whole (a text that
// is no integer, a fraction, one beyond INT's range) would stop the copy (245, 248, 8115) or be cut
// (2.5 becoming 2, a key value changed), so the table stays as it is, the script runs to its end
// and the comparison names the column. The controls: whole values of each type, rebuilt.
TEST(UpdateScriptServer, SqlServerCounterRebuildLeavesACounterWhoseValuesIntDoesNotTake) {
  const CounterHeld rows[] = {
      {"NVARCHAR(10)", "'7'", "7", true},     {"NVARCHAR(10)", "'x'", "x", false},
      {"NVARCHAR(10)", "'2.5'", "2.5", false}, {"FLOAT", "7", "7", true},
      {"FLOAT", "2.5", "2.5", false},          {"DECIMAL(10, 2)", "2.5", "2.5", false},
      {"BIGINT", "7", "7", true},              {"BIGINT", "3000000000", "3000000000", false},
  };
  for (const char* version : {kSS8, kSS15})
    for (const CounterHeld& row : rows) ExpectCounterHeldAs("MSSQL", version, "INT", row);
}

// A CHECK constraint of the server's own on a column the script changes: SQL Server alters no
// column a CHECK constraint names (5074, 4922), Oracle drops none a CHECK over more columns names
// (ORA-12991). The script drops the constraint first, or says in a comment that the column stays.
// The controls: the same drift without the constraint.
TEST(UpdateScriptServer, CheckConstraintsOnAChangedColumnDoNotStopTheScript) {
  const std::string t = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  RunDrifts({
      {"SQL Server 15 (control)", "MSSQL", {t},
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A SMALLINT, B INT, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, A, B) VALUES (1, 2, 3)"}, "T", "A", "2"},
      {"SQL Server 15", "MSSQL", {t},
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A SMALLINT, B INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                            "CONSTRAINT CK_T_A CHECK (A > 0))\n",
       {"INSERT INTO T (K, A, B) VALUES (1, 2, 3)"}, "T", "A", "2", false},
      {"Oracle 19 (control)", "Ora", {t},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), B NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, A, B) VALUES (1, '2', 3)"}, "T", "A", "2"},
      {"Oracle 19", "Ora", {t},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), B NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K), "
                             "CONSTRAINT CK_T_AB CHECK (A <> B))\n",
       {"INSERT INTO T (K, A, B) VALUES (1, '2', 3)"}, "T", "A", "2", false},
  });
}

// What the script takes down for a changed column comes back after it: a CHECK constraint (made
// again from the text the server keeps, after which a row that breaks it is refused and one that
// meets it, the control, is taken) and a computed column over it.
TEST(UpdateScriptServer, CheckConstraintsAndComputedColumnsComeBackAfterTheChange) {
  struct Row {
    const char* name;
    const char* driver;
    std::string dest, again, breaks, meets;
    const char* computed;  // a computed column that is there again, or null
  };
  const std::string ss = "CREATE TABLE T (K INT NOT NULL, A SMALLINT, B INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                         "CONSTRAINT CK_T_A CHECK (A > 0))\n";
  const std::string ora = "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), B NUMBER(10), CONSTRAINT PK_T "
                          "PRIMARY KEY (K), CONSTRAINT CK_T_AB CHECK (A <> B))\n";
  const Row rows[] = {
      {"SQL Server 15", "MSSQL", kSS15 + ss, "ALTER TABLE [T] ADD CONSTRAINT [CK_T_A] CHECK ([A]>(0))\nGO\n",
       "INSERT INTO T (K, A, B) VALUES (2, -1, 3)", "INSERT INTO T (K, A, B) VALUES (2, 1, 3)", nullptr},
      {"SQL Server 8", "MSSQL", kSS8 + ss, "ALTER TABLE [T] ADD CONSTRAINT [CK_T_A] CHECK ([A]>(0))\nGO\n",
       "INSERT INTO T (K, A, B) VALUES (2, -1, 3)", "INSERT INTO T (K, A, B) VALUES (2, 1, 3)", nullptr},
      {"SQL Server 15, computed column", "MSSQL",
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A SMALLINT, B INT, CONSTRAINT PK_T PRIMARY KEY (K))\n"
               "ALTER TABLE T ADD D AS (A * 2)\n",
       "ALTER TABLE [T] ADD [D] AS ([A]*(2))\nGO\n", "", "INSERT INTO T (K, A, B) VALUES (2, 1, 3)", "D"},
      {"Oracle 19", "Ora", kOra19 + ora, "ALTER TABLE T ADD CONSTRAINT CK_T_AB CHECK (A <> B)\n;\n",
       "INSERT INTO T (K, A, B) VALUES (2, 3, 3)", "INSERT INTO T (K, A, B) VALUES (2, 3, 4)", nullptr},
      {"Oracle 11", "Ora", kOra11 + ora, "ALTER TABLE T ADD CONSTRAINT CK_T_AB CHECK (A <> B)\n;\n",
       "INSERT INTO T (K, A, B) VALUES (2, 3, 3)", "INSERT INTO T (K, A, B) VALUES (2, 3, 4)", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))");
    dac::TestServer server(row.driver, row.dest);
    server.Install();
    const char* conn = std::string(row.driver) == "Ora" ? kOraConn : kMSSQLConn;
    {
      dac::Connection c(conn);
      c.Open();
      c.ExecSQL(std::string(row.driver) == "Ora" ? "INSERT INTO T (K, A, B) VALUES (1, '2', 3)"
                                                 : "INSERT INTO T (K, A, B) VALUES (1, 2, 3)");
    }
    const ScriptRun r = Write(source, conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_NE(r.script.find(row.again), std::string::npos) << r.script;
    ASSERT_EQ(RunScript(conn, r.script), "") << r.script;
    dac::Connection c(conn);
    c.Open();
    if (!row.breaks.empty()) {
      EXPECT_THROW(c.ExecSQL(row.breaks), dac::DacError);
    }
    EXPECT_NO_THROW(c.ExecSQL(row.meets));
    if (row.computed != nullptr) {
      const std::vector<std::string> names = server.ColumnNames("T");
      EXPECT_NE(std::find(names.begin(), names.end(), row.computed), names.end());
    }
  }
}

// A column's type change reads its table's default, checks and computed columns by the table's
// and the constraints' names: a literal without N passes the database's code page, so a name
// beyond it (Cyrillic on 1252) is read as N'..'. Each comes back after the change. The control: an
// ASCII name. (Upper case: the comparison takes a table in lower case for one to rename.)
TEST(UpdateScriptServer, SqlServerReadsOfATableNamedBeyondTheCodePage) {
  for (const std::string& t : {std::string("T"), std::string("\xD0\x94\xD0\x9B\xD0\x98\xD0\x9D\xD0\x90")})
    for (const char* version : {"version 8.00.2039\n", "version 15.0.4153.1\n"}) {
      SCOPED_TRACE(std::string(version) + t);
      const std::string table = "[" + t + "]";
      dac::testing::TempDb source;
      source.Open()->ExecSQL("CREATE TABLE " + table + " (K INTEGER NOT NULL, A INTEGER, CONSTRAINT [PK_" + t +
                             "] PRIMARY KEY (K))");
      dac::TestServer server("MSSQL", std::string(version) + "CREATE TABLE " + table +
                                          " (K INT NOT NULL, A SMALLINT CONSTRAINT [DF_" + t + "] DEFAULT 7, "
                                          "CONSTRAINT [PK_" + t + "] PRIMARY KEY (K), CONSTRAINT [CK_" + t +
                                          "] CHECK (A > 0))\nALTER TABLE " + table + " ADD D AS (A * 2)\n");
      server.Install();
      const ScriptRun r = Write(source, kMSSQLConn, false);
      ASSERT_EQ(r.write, 0) << r.error;
      EXPECT_EQ(r.script.find("sp_rename"), std::string::npos) << r.script;
      ASSERT_EQ(RunScript(kMSSQLConn, r.script), "") << r.script;
      dac::Connection c(kMSSQLConn);
      c.Open();
      EXPECT_THROW(c.ExecSQL("INSERT INTO " + table + " (K, A) VALUES (1, -1)"), dac::DacError);
      c.ExecSQL("INSERT INTO " + table + " (K) VALUES (2)");
      EXPECT_EQ(c.ExecSQLScalar("SELECT A FROM " + table + " WHERE K = 2").AsString(), "7") << r.script;
      const std::vector<std::string> names = server.ColumnNames(t);
      EXPECT_NE(std::find(names.begin(), names.end(), "D"), names.end()) << r.script;
    }
}

// A drifted table holds a column the server computes from others (SQL Server's computed column on
// 2000 and 2019, Oracle's virtual column on 11g and 19c), which the definition lacks or has as a
// stored column. Neither server alters, moves or drops a column such a column names (5074,
// ORA-54031), alters the computed column itself (4928) or takes a value into it (271,
// ORA-54013): the script takes it down around the change and makes it again, makes it again in a
// rebuilt table without copying into it, and leaves one the definition has as a stored column with
// a comment. Each script runs to its end, the values stay, the column is computed again (a row
// written into it refused, the same row without it taken), and the database compares empty where
// the drift can be brought back.
TEST(UpdateScriptServer, ComputedAndVirtualColumnsDoNotStopTheScript) {
  struct Row {
    std::string name;
    const char* driver;
    std::string source, dest, row;
    const char* kept;       // the value of A afterwards
    std::string written;    // a part of the script
    std::string refused, taken;  // a row into the computed column, and the same row without it
    bool comparesEmpty = true;
  };
  const std::string ssT = "CREATE TABLE T (K INT NOT NULL, A SMALLINT, B INT, CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::string oraT = "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), B NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::string plain = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string withD = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, D TEXT(10), CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string wide = "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(40), B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string counter = "CREATE TABLE T (K COUNTER, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string ssRow = "INSERT INTO T (K, A, B) VALUES (1, 2, 3)", oraRow = "INSERT INTO T (K, A, B) VALUES (1, '2', 3)";
  const std::string ssD = "ALTER TABLE T ADD D AS (A * 2)\n";
  const std::string ssIn = "INSERT INTO T (K, A, D) VALUES (2, 1, 2)", ssOut = "INSERT INTO T (K, A) VALUES (2, 1)";
  const std::string counterIn = "INSERT INTO T (A, D) VALUES (1, 2)", counterOut = "INSERT INTO T (A) VALUES (1)";
  std::vector<Row> rows;
  for (const std::string v : {kSS8, kSS15}) {
    const std::string ver = v == kSS8 ? "SQL Server 8" : "SQL Server 15";
    rows.push_back({ver + ", A altered under D", "MSSQL", plain, v + ssT + ssD, ssRow, "2",
                    "ALTER TABLE [T] DROP COLUMN [D]\nGO\nALTER TABLE [T] ALTER COLUMN ", ssIn, ssOut});
    rows.push_back({ver + ", A moved out of NTEXT under D", "MSSQL", plain,
                    v + "CREATE TABLE T (K INT NOT NULL, A NTEXT, B INT, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                        "ALTER TABLE T ADD D AS (DATALENGTH(A))\n",
                    "INSERT INTO T (K, A, B) VALUES (1, N'34', 3)", "34",
                    "ALTER TABLE [T] ADD [D] AS (datalength([A]))\nGO\n", ssIn, ssOut});
    rows.push_back({ver + ", table rebuilt for its counter", "MSSQL", counter, v + ssT + ssD, ssRow, "2", "AS ([A]*(2))\n) ON [PRIMARY]", counterIn, counterOut});
    rows.push_back({ver + ", D in the definition as a stored column", "MSSQL", withD, v + "CREATE TABLE T (K INT NOT NULL, A INT, B INT, CONSTRAINT PK_T PRIMARY KEY (K))\n" + ssD,
                    ssRow, "2", "-- T.D is left as it is: the server computes it as ([A]*(2))\n", ssIn, ssOut, false});
  }
  for (const std::string v : {kOra11, kOra19}) {
    const std::string ver = v == kOra11 ? "Oracle 11" : "Oracle 19";
    rows.push_back({ver + ", A moved under D", "Ora", plain, v + oraT + "ALTER TABLE T ADD D AS (LENGTH(A))\n", oraRow, "2",
                    "ALTER TABLE T DROP COLUMN D\n;\n\nALTER TABLE T ADD TMP_A", "INSERT INTO T (K, A, D) VALUES (2, 1, 2)",
                    "INSERT INTO T (K, A) VALUES (2, 1)"});
    rows.push_back({ver + ", A widened under D", "Ora", wide, v + oraT + "ALTER TABLE T ADD D AS (LENGTH(A))\n", oraRow,
                    "2", "ALTER TABLE T ADD D AS (LENGTH(\"A\"))\n;\n", "INSERT INTO T (K, A, D) VALUES (2, 1, 2)",
                    "INSERT INTO T (K, A) VALUES (2, 1)"});
    rows.push_back({ver + ", D in the definition as a stored column", "Ora", withD, v + "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), B NUMBER(10), "
                                          "CONSTRAINT PK_T PRIMARY KEY (K))\nALTER TABLE T ADD D AS (A * 2)\n",
                    ssRow, "2", "-- T.D is left as it is: the server computes it as \"A\"*2\n",
                    "INSERT INTO T (K, A, D) VALUES (2, 1, 2)", "INSERT INTO T (K, A) VALUES (2, 1)", false});
  }
  for (const Row& row : rows) [&] {
    SCOPED_TRACE(row.name);
    dac::testing::TempDb source;
    source.Open()->ExecSQL(row.source);
    dac::TestServer server(row.driver, row.dest);
    server.Install();
    const char* conn = std::string(row.driver) == "Ora" ? kOraConn : kMSSQLConn;
    {
      dac::Connection c(conn);
      c.Open();
      c.ExecSQL(row.row);
    }
    const ScriptRun r = Write(source, conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_NE(r.script.find(row.written), std::string::npos) << r.script;
    ASSERT_EQ(RunScript(conn, r.script), "") << r.script;
    EXPECT_EQ(FirstValue(server, "T", "A"), row.kept) << r.script;
    dac::Connection c(conn);
    c.Open();
    EXPECT_THROW(c.ExecSQL(row.refused), dac::DacError);
    EXPECT_NO_THROW(c.ExecSQL(row.taken));
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    const int compared = CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr, nullptr,
                                            nullptr, su, du, {}, true, true);
    if (row.comparesEmpty) {
      EXPECT_EQ(compared, 0) << after.ToText() << r.script;
    } else {
      EXPECT_NE(after.ToText().find("D"), std::string::npos) << after.ToText();
    }
  }();
}

// The Unicode script over a computed (SQL Server 2000, 2019) or virtual (Oracle 11g, 19c) column D
// over a text column A: D goes before A changes and comes again after it, and is itself no column
// to change. The script runs to its end; D is computed again (a row into it refused, the row
// without it taken), A national.
// Writes a row into U of the installed server, then the Unicode script of a DATA database; gives
// the script (empty where it was not written, which fails the test).
std::string UnicodeScriptOverARow(bool Ora) {
  {
    dac::Connection c(Ora ? kOraConn : kMSSQLConn);
    c.Open();
    c.ExecSQL("INSERT INTO U (K, A) VALUES (1, 'a')");
  }
  return InstalledUnicodeScript(Ora);
}

TEST(UnicodeScriptServer, ComputedAndVirtualColumnsDoNotStopIt) {
  struct Row {
    const char* name;
    const char* driver;
    std::string definition, check, expected;
  };
  const std::string ss = "CREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
                         "CREATE TABLE U (K INT NOT NULL, A VARCHAR(30))\nALTER TABLE U ADD D AS (A + 'x')\n";
  const std::string ora = "CREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n"
                          "CREATE TABLE U (K NUMBER(10) NOT NULL, A VARCHAR2(30))\nALTER TABLE U ADD D AS (A || 'x')\n";
  const std::string ssCheck = "SELECT COLUMN_NAME, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'U'";
  const std::string oraCheck = "SELECT COLUMN_NAME, DATA_TYPE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'U'";
  const Row rows[] = {
      {"SQL Server 8", "MSSQL", std::string(kSS8) + ss, ssCheck, "K|int\nA|nvarchar\nD|nvarchar\n"},
      {"SQL Server 15", "MSSQL", std::string(kSS15) + ss, ssCheck, "K|int\nA|nvarchar\nD|nvarchar\n"},
      {"Oracle 11", "Ora", std::string(kOra11) + ora, oraCheck, "K|NUMBER\nA|NVARCHAR2\nD|NVARCHAR2\n"},
      {"Oracle 19", "Ora", std::string(kOra19) + ora, oraCheck, "K|NUMBER\nA|NVARCHAR2\nD|NVARCHAR2\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool ora = std::string(r.driver) == "Ora";
    const char* conn = ora ? kOraConn : kMSSQLConn;
    dac::TestServer server(r.driver, r.definition);
    server.Install();
    const std::string script = UnicodeScriptOverARow(ora);
    ASSERT_FALSE(script.empty());
    ASSERT_EQ(RunScript(conn, script), "") << script;
    dac::Connection c(conn);
    c.Open();
    std::string lines;
    dac::Query q(&c);
    q.SetSQL(r.check);
    q.Open();
    for (const auto& row : q.VisibleRows()) lines += row[0].AsString() + "|" + row[1].AsString() + "\n";
    EXPECT_EQ(lines, r.expected) << script;
    EXPECT_EQ(FirstValue(server, "U", "A"), "a");
    EXPECT_THROW(c.ExecSQL("INSERT INTO U (K, A, D) VALUES (2, 'b', 'c')"), dac::DacError);
    EXPECT_NO_THROW(c.ExecSQL("INSERT INTO U (K, A) VALUES (2, 'b')"));
  }
}

// SQL Server's TEXT, NTEXT and IMAGE become nothing but the (MAX) types in place, on 2005 and
// later too (the layer reads them as those types' data): a column of them moves into the wanted
// type through the conversions the server documents, on version 8 and 15 alike. The controls: the
// (MAX) types on 15, which ALTER COLUMN changes in place.
TEST(UpdateScriptServer, TextNtextAndImageAreMovedAsThemselvesOnEveryVersion) {
  const std::string number = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string text = "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(10), CONSTRAINT PK_T PRIMARY KEY (K))";
  auto dest = [](const std::string& version, const std::string& type) {
    return version + "CREATE TABLE T (K INT NOT NULL, A " + type + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  std::vector<DriftRun> runs;
  for (const char* v : {kSS8, kSS15}) {
    runs.push_back({v == kSS8 ? "SQL Server 8, NTEXT into INT" : "SQL Server 15, NTEXT into INT", "MSSQL", {number}, dest(v, "NTEXT"), {"INSERT INTO T (K, A) VALUES (1, N'34')"},
                    "T", "A", "34"});
    runs.push_back({v == kSS8 ? "SQL Server 8, TEXT into INT" : "SQL Server 15, TEXT into INT", "MSSQL", {number}, dest(v, "TEXT"), {"INSERT INTO T (K, A) VALUES (1, '34')"},
                    "T", "A", "34"});
    runs.push_back({v == kSS8 ? "SQL Server 8, IMAGE into a text" : "SQL Server 15, IMAGE into a text", "MSSQL", {text}, dest(v, "IMAGE"), {"INSERT INTO T (K, A) VALUES (1, 0x414243)"},
                    "T", "A", "ABC"});
  }
  runs.push_back({"NVARCHAR(MAX) into INT (control)", "MSSQL", {number}, dest(kSS15, "NVARCHAR(MAX)"),
                  {"INSERT INTO T (K, A) VALUES (1, N'34')"}, "T", "A", "34"});
  runs.push_back({"VARBINARY(MAX) into a text (control)", "MSSQL", {text}, dest(kSS15, "VARBINARY(MAX)"),
                  {"INSERT INTO T (K, A) VALUES (1, 0x414243)"}, "T", "A", "ABC"});
  RunDrifts(runs);
}

// Drifts the table leaves out that the script brings back whole: a key its own table references,
// two columns of one index, an index of the server's own over a changed column, a text date.
TEST(UpdateScriptServer, KeysAndIndexesBeyondTheDriftTableComeBack) {
  const std::string self = "CREATE TABLE T (K INTEGER NOT NULL, P INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string ab = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string date = "CREATE TABLE T (K INTEGER NOT NULL, D DATETIME, CONSTRAINT PK_T PRIMARY KEY (K))";
  RunDrifts({
      {"SQL Server 15, a key its own table references", "MSSQL", {self},
       std::string(kSS15) + "CREATE TABLE T (K SMALLINT NOT NULL, P SMALLINT, CONSTRAINT PK_T PRIMARY KEY (K), "
                            "CONSTRAINT FK_T_P FOREIGN KEY (P) REFERENCES T (K))\n",
       {"INSERT INTO T (K, P) VALUES (1, 1)"}, "T", "P", "1"},
      {"Oracle 19, a key its own table references", "Ora", {self},
       std::string(kOra19) + "CREATE TABLE T (K VARCHAR2(5) NOT NULL, P VARCHAR2(5), CONSTRAINT PK_T PRIMARY KEY (K), "
                             "CONSTRAINT FK_T_P FOREIGN KEY (P) REFERENCES T (K))\n",
       {"INSERT INTO T (K, P) VALUES ('1', '1')"}, "T", "P", "1"},
      {"Oracle 19, two columns of the key, one moved", "Ora",
       {"CREATE TABLE T (A INTEGER NOT NULL, B TEXT(20) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (A, B))"},
       std::string(kOra19) + "CREATE TABLE T (A VARCHAR2(5) NOT NULL, B NVARCHAR2(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (A, B))\n",
       {"INSERT INTO T (A, B) VALUES ('2', 'b')"}, "T", "A", "2"},
      {"SQL Server 8, the server's own index over a changed column", "MSSQL", {ab},
       std::string(kSS8) + "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), B INT, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                           "CREATE INDEX IX_OWN ON T (B, A)\n",
       {"INSERT INTO T (K, A, B) VALUES (1, '2', 3)"}, "T", "A", "2"},
      {"Oracle 19, the server's own index over a moved column", "Ora", {ab},
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), B NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                             "CREATE INDEX IX_OWN ON T (B, A)\n",
       {"INSERT INTO T (K, A, B) VALUES (1, '2', 3)"}, "T", "A", "2"},
      {"SQL Server 8, a date held as text", "MSSQL", {date},
       std::string(kSS8) + "CREATE TABLE T (K INT NOT NULL, D NVARCHAR(30), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, D) VALUES (1, '2024-01-02 03:04:05')"}, "T", "D", "2024-01-02 03:04:05"},
      {"Oracle 11, a date held as text", "Ora", {date},
       std::string(kOra11) + "CREATE TABLE T (K NUMBER(10) NOT NULL, D NVARCHAR2(30), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, D) VALUES (1, '2024-01-02 03:04:05')"}, "T", "D", "2024-01-02 03:04:05"},
  });
}


// A column the server holds in a national type is wide enough in characters; a script that
// gives it another length or rebuilds its table keeps the national type, since SQL Server and
// Oracle convert national characters into the database's code page with loss. The controls: a
// column the server holds in a narrow type stays narrow.
TEST(UpdateScriptServer, NationalTextColumnsStayNational) {
  struct Row {
    const char* name;
    const char* driver;
    std::string source, dest, statement;
  };
  const Row rows[] = {
      {"SQL Server 15, VARCHAR widened (control)", "MSSQL",
       "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(20), CONSTRAINT PK_T PRIMARY KEY (K))",
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A VARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "ALTER TABLE [T] ALTER COLUMN \t[A]                             \tVARCHAR(20)\n"},
      {"SQL Server 15, NVARCHAR widened", "MSSQL",
       "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(20), CONSTRAINT PK_T PRIMARY KEY (K))",
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "ALTER TABLE [T] ALTER COLUMN \t[A]                             \tNVARCHAR(20)\n"},
      {"SQL Server 8, NVARCHAR in a table rebuilt for its counter", "MSSQL",
       "CREATE TABLE T (K COUNTER, B TEXT(20), CONSTRAINT PK_T PRIMARY KEY (K))",
       std::string(kSS8) + "CREATE TABLE T (K INT NOT NULL, B NVARCHAR(20), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "\t[B]                             \tNVARCHAR(20)\n"},
      {"Oracle 19, VARCHAR2 widened (control)", "Ora",
       "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(20), CONSTRAINT PK_T PRIMARY KEY (K))",
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "ALTER TABLE T MODIFY \tA                             \tVARCHAR2(20)\n"},
      {"Oracle 19, NVARCHAR2 widened", "Ora",
       "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(20), CONSTRAINT PK_T PRIMARY KEY (K))",
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A NVARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "ALTER TABLE T MODIFY \tA                             \tNVARCHAR2(20)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [r, errors] = WriteAndRun(row.driver, row.source, row.dest, {});
    EXPECT_NE(r.script.find(row.statement), std::string::npos) << r.script;
    EXPECT_EQ(errors, "");
  }
}


// A text longer than the server's longest character type of its kind (NVARCHAR 4000 and
// VARCHAR2 4000 bytes; error 2717, ORA-00910) becomes the large type, never a length the server
// refuses: widened, added or on SQL Server 2000. The controls: the longest length there is.
TEST(UpdateScriptServer, TextsOverTheLongestLengthBecomeTheLargeType) {
  auto table = [](int length) {
    return "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(" + std::to_string(length) + "), CONSTRAINT PK_T PRIMARY KEY (K))";
  };
  const std::string ss15 = std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::string ss8 = std::string(kSS8) + "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::string ora = std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::string oraMissing = std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::vector<std::string> row = {"INSERT INTO T (K, A) VALUES (1, 'a')"};
  RunDrifts({
      {"SQL Server 15, Unicode, 4000 (control)", "MSSQL", {table(4000)}, ss15, row, "T", "A", "a", true, true},
      {"SQL Server 15, Unicode, 5000", "MSSQL", {table(5000)}, ss15, row, "T", "A", "a", true, true},
      {"SQL Server 8, Unicode, 4000 (control)", "MSSQL", {table(4000)}, ss8, row, "T", "A", "a", true, true},
      {"SQL Server 8, Unicode, 5000", "MSSQL", {table(5000)}, ss8, row, "T", "A", "a", true, true},
      {"Oracle 19, 4000 (control)", "Ora", {table(4000)}, ora, row, "T", "A", "a"},
      {"Oracle 19, 5000", "Ora", {table(5000)}, ora, row, "T", "A", "a"},
      {"Oracle 19, 5000, missing", "Ora", {table(5000)}, oraMissing, {"INSERT INTO T (K) VALUES (1)"}, "T", "A", "~"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A value as text, bytes marked as such (~ for NULL).
std::string ReadBack(const dac::Value& v) {
  if (v.IsNull()) return "~";
  if (v.type() != dac::ValueType::kBlob) return v.AsString();
  const auto bytes = v.AsBytes();
  return "bytes " + std::string(bytes.begin(), bytes.end());
}

// A column whose values do not all fit the length of the type it is to get (counted as that type
// counts: Oracle's VARCHAR2 in bytes, its NVARCHAR2 and SQL Server's texts in characters) stays
// as it is: the script says so, runs to its end and the comparison after it names the column.
// Each such row has a control on the same road whose values fit, where the column changes. The
// values come back whole either way.
TEST(UpdateScriptServer, AValueLongerThanTheWantedLengthLeavesItsColumn) {
  struct Row {
    const char* road;
    bool ora;           // Oracle 11 and 19, else SQL Server 8 and 15
    const char* held;   // the column's type on the server
    const char* meant;  // the source's type of the column
    std::string value;  // the server's value, as a literal
    std::string kept;   // how the value starts after the script
    const char* left;   // the comment that leaves the column; empty where it changes
    bool only8 = false;  // SQL Server 2000 alone
  };
  const std::string umlauts = "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC";  // 6 characters, 12 bytes
  const std::string longUmlauts = umlauts + umlauts + "\xC3\x9F\xC3\x9F\xC3\x9F\xC3\x9F";  // 16 characters, 32 bytes
  const Row rows[] = {
      {"image moved into a shorter text", false, "IMAGE", "TEXT(10)", "0x414243444546474849505152",
       "bytes ABCDEFGHIPQR", "T.C is left as it is: its longest value has 12 characters, VARCHAR(10) holds 10",
       true},
      {"image moved into a text (control)", false, "IMAGE", "TEXT(10)", "0x414243", "ABC", "", true},
      {"binary into a shorter text", false, "VARBINARY(100)", "TEXT(10)", "0x414243444546474849505152",
       "bytes ABCDEFGHIPQR", "T.C is left as it is: its longest value has 12 characters, VARCHAR(10) holds 10"},
      {"binary into a text (control)", false, "VARBINARY(100)", "TEXT(10)", "0x414243", "ABC", ""},
      {"date with milliseconds into a shorter text", false, "DATETIME", "TEXT(20)",
       "CONVERT(DATETIME, '2024-01-02 03:04:05.120', 121)", "2024-01-02 03:04:05",
       "T.C is left as it is: its longest value has 23 characters, VARCHAR(20) holds 20"},
      {"date of whole seconds into a text (control)", false, "DATETIME", "TEXT(20)",
       "CONVERT(DATETIME, '2024-01-02 03:04:05', 120)", "2024-01-02 03:04:05", ""},
      {"text in characters into fewer bytes", true, "VARCHAR2(20 CHAR)", "TEXT(30)", "'" + longUmlauts + "'",
       longUmlauts, "T.C is left as it is: its longest value has 32 bytes, VARCHAR2(30) holds 30"},
      {"text in characters into bytes (control)", true, "VARCHAR2(20 CHAR)", "TEXT(30)", "'" + umlauts + "'",
       umlauts, ""},
      // A national text stays national under "Update to Unicode: No", so its characters fit.
      {"national text of more bytes stays national", true, "NVARCHAR2(20)", "TEXT(30)", "'" + longUmlauts + "'",
       longUmlauts, ""},
      {"national text into bytes (control)", true, "NVARCHAR2(20)", "TEXT(30)", "'" + umlauts + "'", umlauts, ""},
      {"number of no precision into a shorter text", true, "NUMBER", "TEXT(5)", "123456", "123456",
       "T.C is left as it is: its longest value has 6 bytes, VARCHAR2(5) holds 5"},
      {"number of no precision into a text (control)", true, "NUMBER", "TEXT(5)", "12345", "12345", ""},
      {"raw into a shorter text", true, "RAW(100)", "TEXT(5)", "HEXTORAW('414243444546')", "bytes ABCDEF",
       "T.C is left as it is: its longest value has 6 bytes, VARCHAR2(5) holds 5"},
      {"raw into a text (control)", true, "RAW(100)", "TEXT(5)", "HEXTORAW('414243')", "ABC", ""},
      {"raw narrowed", true, "RAW(100)", "GUID", "HEXTORAW('" + std::string(40, 'A') + "')",
       "bytes " + std::string(20, '\xAA'), "T.C is left as it is: its longest value has 20 bytes, RAW(16) holds 16"},
      {"raw narrowed (control)", true, "RAW(100)", "GUID", "HEXTORAW('" + std::string(32, 'A') + "')",
       "bytes " + std::string(16, '\xAA'), ""},
      {"blob into a shorter text", true, "BLOB", "TEXT(5)", "HEXTORAW('414243444546')", "bytes ABCDEF",
       "T.C is left as it is: its longest value has 6 bytes, VARCHAR2(5) holds 5"},
      {"blob into a text (control)", true, "BLOB", "TEXT(5)", "HEXTORAW('414243')", "ABC", ""},
      {"date into a shorter text", true, "DATE", "TEXT(10)", "TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')",
       "2024-01-02", "T.C is left as it is: its longest value has 19 bytes, VARCHAR2(10) holds 10"},
      {"date into a text (control)", true, "DATE", "TEXT(20)", "TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')",
       "2024-01-02 03:04:05", ""},
  };
  for (const Row& r : rows) {
    std::vector<std::string> versions = r.ora ? std::vector<std::string>{"11.2.0.4.0", "19.0.0.0.0"}
                                                    : std::vector<std::string>{"8.00.2039", "15.0.4153.1"};
    if (r.only8) versions.pop_back();
    for (const std::string& version : versions) {
      SCOPED_TRACE(std::string(r.road) + " " + version);
      dac::testing::TempDb source;
      source.Open()->ExecSQL(std::string("CREATE TABLE T (K INTEGER NOT NULL, C ") + r.meant +
                             ", CONSTRAINT PK_T PRIMARY KEY (K))");
      const std::string conn = r.ora ? kOraConn : kMSSQLConn;
      dac::TestServer server(r.ora ? "Ora" : "MSSQL",
                             "version " + version + (r.ora ? "\nuser QS\n" : "\nschema dbo\n") +
                                 "CREATE TABLE T (K " + (r.ora ? "NUMBER(10)" : "INT") + " NOT NULL, C " + r.held +
                                 ", CONSTRAINT PK_T PRIMARY KEY (K))\n");
      server.Install();
      {
        dac::Connection c(conn);
        c.Open();
        c.ExecSQL("INSERT INTO T (K, C) VALUES (1, " + r.value + ")");
      }
      const ScriptRun run = Write(source, conn, false);
      ASSERT_EQ(run.write, 0) << run.error;
      const std::string left = *r.left ? "-- " + std::string(r.left) + "\n" : "";
      if (!left.empty()) {
        EXPECT_EQ(Body(run), left + "\n\n" + (r.ora ? "Commit;\n" : "")) << run.script;
      } else {
        EXPECT_EQ(Body(run).find("is left as it is"), std::string::npos) << run.script;
      }
      EXPECT_EQ(RunScript(conn, run.script), "") << run.script;
      TDiffTree after = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      const int compared = CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr,
                                              nullptr, nullptr, su, du, {}, true, true);
      EXPECT_EQ(compared, left.empty() ? 0 : -31) << after.ToText();
      EXPECT_EQ(after.ToText().find(" : C ") != std::string::npos, !left.empty()) << after.ToText();
      const std::vector<std::string> names = server.ColumnNames("T");
      const auto at = std::find(names.begin(), names.end(), "C");
      ASSERT_NE(at, names.end());
      const auto values = server.Rows("T");
      ASSERT_EQ(values.size(), 1u);
      const std::string shown = ReadBack(values[0][static_cast<size_t>(at - names.begin())]);
      // A column changed holds the value whole, no more and no less.
      if (left.empty()) EXPECT_EQ(shown, r.kept);
      else EXPECT_EQ(shown.rfind(r.kept, 0), 0u) << shown;
    }
  }
}

// A table rebuilt for its counter takes the source's columns, but a column with a value longer
// than the source's type holds keeps its type (wider than the source's, which the comparison
// takes): the copy into the holding table would stop on it (8152). The control, whose value
// fits, gets the source's type. Either way the script runs to its end, compares empty and keeps
// the value.
TEST(UpdateScriptServer, SqlServerRebuildKeepsTheTypeOfAColumnWithALongerValue) {
  struct Row {
    const char* name;
    const char* value;
    const char* comment;  // empty: the column takes the source's type
  };
  const Row rows[] = {
      {"a value longer than the source's type", "twenty characters ab",
       "-- T.C keeps its type NVARCHAR(40): its longest value has 20 characters, NVARCHAR(10) holds 10\n"},
      {"a value that fits (control)", "fits", ""},
  };
  for (const Row& r : rows) {
    for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
      SCOPED_TRACE(std::string(r.name) + " " + version);
      dac::testing::TempDb source;
      source.Open()->ExecSQL("CREATE TABLE T (K COUNTER, C TEXT(10), CONSTRAINT PK_T PRIMARY KEY (K))");
      dac::TestServer server("MSSQL", std::string("version ") + version +
                                          "\nschema dbo\nCREATE TABLE T (K INT NOT NULL, C NVARCHAR(40), "
                                          "CONSTRAINT PK_T PRIMARY KEY (K))\n");
      server.Install();
      {
        dac::Connection c(kMSSQLConn);
        c.Open();
        c.ExecSQL(std::string("INSERT INTO T (K, C) VALUES (1, N'") + r.value + "')");
      }
      const ScriptRun run = Write(source, kMSSQLConn, false);
      ASSERT_EQ(run.write, 0) << run.error;
      const std::string body = Body(run);
      if (*r.comment) {
        EXPECT_EQ(body.rfind(std::string(r.comment) + "CREATE TABLE [_TMP_T_](\n", 0), 0u) << body;
        EXPECT_NE(body.find("\t[C]                             \tNVARCHAR(40)\n"), std::string::npos) << body;
      } else {
        EXPECT_EQ(body.find("keeps its type"), std::string::npos) << body;
        EXPECT_NE(body.find("\t[C]                             \tNVARCHAR(10)\n"), std::string::npos) << body;
      }
      EXPECT_EQ(RunScript(kMSSQLConn, run.script), "") << run.script;
      TDiffTree after = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, kMSSQLConn, true, after, nullptr, nullptr,
                                   nullptr, su, du, {}, true, true),
                0)
          << after.ToText();
      const auto values = server.Rows("T");
      ASSERT_EQ(values.size(), 1u);
      EXPECT_EQ(ReadBack(values[0][1]), r.value);
    }
  }
}

// NVARCHAR2 holds 2000 characters (ORA-00910 beyond, the limit itself the control): the Oracle
// Unicode script moves a longer VARCHAR2 into an NCLOB with its values, its NOT NULL and its
// default, does not make its index again (none takes a LOB) and leaves a column of a key or a
// foreign key as it is.
// The script runs to its end on 11g and 19c.
TEST(UnicodeScriptServer, OracleTextsLongerThanNVarchar2MoveIntoNClob) {
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    SCOPED_TRACE(version);
    dac::TestServer server("Ora", std::string("version ") + version +
                                      "\nuser QS\n"
                                      "CREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n"
                                      "CREATE TABLE W (ID NUMBER(10) NOT NULL, S VARCHAR2(3000) DEFAULT 'd' NOT NULL, "
                                      "I VARCHAR2(2500), K VARCHAR2(2001), A VARCHAR2(2000), "
                                      "CONSTRAINT PK_W PRIMARY KEY (ID), CONSTRAINT UQ_W_K UNIQUE (K))\n"
                                      "CREATE TABLE R (ID NUMBER(10) NOT NULL, WK VARCHAR2(2001), "
                                      "CONSTRAINT FK_R_W FOREIGN KEY (WK) REFERENCES W (K))\n"
                                      "CREATE INDEX IX_W_I ON W (I, A)\n"
                                      "CREATE INDEX IX_W_A ON W (A)\n");
    server.Install();
    const std::string longText(2500, 'x');
    {
      dac::Connection c(kOraConn);
      c.Open();
      c.ExecSQL("INSERT INTO W (ID, S, I, K, A) VALUES (1, '" + longText + "', 'i', 'k', 'a')");
      for (const auto& [sql, answer] : {std::pair{"ALTER TABLE TEIL MODIFY TEBEM NVARCHAR2(2001)", 910},
                                        std::pair{"ALTER TABLE TEIL MODIFY TEBEM NVARCHAR2(2000)", 0}}) {
        int got = 0;
        try {
          c.ExecSQL(sql);
        } catch (const dac::DacError& e) {
          got = e.native_code();
        }
        EXPECT_EQ(got, answer) << sql;
      }
    }
    dac::testing::TempDb dir;
    std::string file = dir.dir() + "/u.sql";
    ASSERT_EQ(WriteUnicodeScript(3, nullptr, kOraConn, TDBSystem::kOracle, "QS", file), 0);
    const std::string script = ReadFile(file);
    EXPECT_EQ(script,
              "-- W.S: NVARCHAR2 holds at most 2000 characters, VARCHAR2(3000) becomes NCLOB\n"
              "ALTER TABLE W ADD TMP_S NCLOB DEFAULT 'd';\nUPDATE W SET TMP_S = TO_NCLOB(S);\n"
              "ALTER TABLE W DROP COLUMN S;\nALTER TABLE W RENAME COLUMN TMP_S TO S;\nALTER TABLE W MODIFY S NOT NULL;\n"
              "-- W.I: NVARCHAR2 holds at most 2000 characters, VARCHAR2(2500) becomes NCLOB\n"
              "-- The index IX_W_I goes with W.I and is not made again: no index takes an NCLOB\n"
              "ALTER TABLE W ADD TMP_I NCLOB;\nUPDATE W SET TMP_I = TO_NCLOB(I);\n"
              "ALTER TABLE W DROP COLUMN I;\nALTER TABLE W RENAME COLUMN TMP_I TO I;\n"
              "-- W.K stays VARCHAR2(2001): NVARCHAR2 holds at most 2000 characters, and the key UQ_W_K cannot be on "
              "an NCLOB\n"
              "ALTER TABLE W MODIFY A NVARCHAR2(2000);\n"
              "ALTER INDEX PK_W REBUILD;\nALTER INDEX UQ_W_K REBUILD;\nALTER INDEX IX_W_A REBUILD;\n"
              "-- R.WK stays VARCHAR2(2001): NVARCHAR2 holds at most 2000 characters, and the key FK_R_W cannot be on "
              "an NCLOB\n");
    EXPECT_EQ(RunScript(kOraConn, script), "") << script;
    dac::Connection c(kOraConn);
    c.Open();
    dac::Query q(&c);
    q.SetSQL("SELECT S, I, K, A FROM W");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), longText);
    EXPECT_EQ(q.Fields(1).AsString() + q.Fields(2).AsString() + q.Fields(3).AsString(), "ika");
    dac::Query types(&c);
    types.SetSQL("SELECT COLUMN_NAME, DATA_TYPE, NULLABLE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'W'");
    types.Open();
    std::string got;
    for (; !types.Eof(); types.Next())
      got += types.Fields(0).AsString() + " " + types.Fields(1).AsString() + " " + types.Fields(2).AsString() + "\n";
    // A moved column comes last, as Oracle adds it.
    EXPECT_EQ(got, "ID NUMBER N\nK VARCHAR2 Y\nA NVARCHAR2 Y\nS NCLOB N\nI NCLOB Y\n");
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// NVARCHAR holds 4000 characters: the SQL Server Unicode script makes a longer VARCHAR the large
// type (NVARCHAR(MAX), NTEXT through a move on version 8) with its values, and leaves one under an
// index as it is (no index key is a large type). The script runs to its end.
TEST(UnicodeScriptServer, SqlServerTextsLongerThanNVarcharBecomeTheLargeType) {
  for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
    SCOPED_TRACE(version);
    const bool v8 = std::string(version) == "8.00.2039";
    const std::string definition = std::string("version ") + version +
                                   "\nschema dbo\n"
                                   "CREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
                                   "CREATE TABLE T (ID INT NOT NULL, L VARCHAR(5000) NOT NULL, X VARCHAR(6000))\n"
                                   "CREATE INDEX IX_T_X ON T (X)\n";
    const std::string script = MSSQLUnicodeScript(definition, "NONE", "IX_T_X");
    const std::string kept = std::string("-- T.X stays varchar(6000): nvarchar holds at most 4000 characters, and IX_T_X "
                                         "cannot be on ") + (v8 ? "ntext" : "nvarchar(max)") + "\n";
    EXPECT_EQ(script, (v8 ? "ALTER TABLE T ADD _TMP_L_ ntext NOT NULL CONSTRAINT DF_T_TMP_L_ DEFAULT N''\nGO\n"
                            "UPDATE T SET _TMP_L_ = L\nGO\nALTER TABLE T DROP CONSTRAINT DF_T_TMP_L_\nGO\n"
                            "ALTER TABLE T DROP COLUMN L\nGO\nEXEC sp_rename 'T._TMP_L_', 'L', 'COLUMN'\nGO\n"
                          : "ALTER TABLE T ALTER COLUMN L nvarchar(max) NOT NULL\nGO\n") +
                          kept);
    dac::TestServer server("MSSQL", definition);
    server.Install();
    const std::string longText(4500, 'x');
    {
      dac::Connection c(kMSSQLConn);
      c.Open();
      c.ExecSQL("INSERT INTO T (ID, L, X) VALUES (1, '" + longText + "', 'x')");
    }
    EXPECT_EQ(RunScript(kMSSQLConn, script), "") << script;
    dac::Connection c(kMSSQLConn);
    c.Open();
    dac::Query q(&c);
    q.SetSQL("SELECT L FROM T");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), longText);
  }
}

// The reads the script makes of the rows there (the longest value, the NULLs, the highest counter
// value, the CHECK constraints) go by the names the server holds: on Oracle a table or column in
// quoted lower case is read by that name, and the script still runs to its end with the values
// kept; a named default that calls a function comes back as that call. Each row has a control in
// upper case on the same road.
TEST(UpdateScriptServer, ReadsOfTheRowsThereFollowTheHeldNames) {
  struct Row {
    DriftRun run;
    const char* written;  // a line the script holds, or null
  };
  const std::string wide = "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(40), B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string counter = "CREATE TABLE T (K COUNTER, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string shortText = "CREATE TABLE T (K INTEGER NOT NULL, Z TEXT(5), CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string mandatory = "CREATE TABLE T (K INTEGER NOT NULL, Z TEXT(20) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string checked = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string dated = "CREATE TABLE T (K COUNTER, D DATETIME, CONSTRAINT PK_T PRIMARY KEY (K))";
  const Row rows[] = {
      {{"Oracle 19, counter over rows (control)", "Ora", {counter},
        std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, A) VALUES (7, 2)"}, "T", "K", "7"},
       "CREATE SEQUENCE T_K_SEQ START WITH 8"},
      {{"Oracle 19, counter over rows of a table in quoted lower case", "Ora", {counter},
        std::string(kOra19) + "CREATE TABLE \"t\" (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO \"t\" (K, A) VALUES (7, 2)"}, "T", "K", "7"},
       "CREATE SEQUENCE T_K_SEQ START WITH 8"},
      {{"Oracle 11, counter column in quoted lower case over rows", "Ora", {counter},
        std::string(kOra11) + "CREATE TABLE T (\"k\" NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (\"k\"))\n",
        {"INSERT INTO T (\"k\", A) VALUES (7, 2)"}, "T", "K", "7"},
       "CREATE SEQUENCE T_K_SEQ START WITH 8"},
      {{"Oracle 11, counter over rows of a table in quoted lower case", "Ora", {counter},
        std::string(kOra11) + "CREATE TABLE \"t\" (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO \"t\" (K, A) VALUES (7, 2)"}, "T", "K", "7"},
       "CREATE SEQUENCE T_K_SEQ START WITH 8"},
      {{"Oracle 19, counter column in quoted lower case over rows", "Ora", {counter},
        std::string(kOra19) + "CREATE TABLE T (\"k\" NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (\"k\"))\n",
        {"INSERT INTO T (\"k\", A) VALUES (7, 2)"}, "T", "K", "7"},
       "CREATE SEQUENCE T_K_SEQ START WITH 8"},
      {{"Oracle 19, longer value (control)", "Ora", {shortText},
        std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, Z VARCHAR2(20), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, Z) VALUES (1, 'abcdefghij')"}, "T", "Z", "abcdefghij", false},
       nullptr},
      {{"Oracle 19, longer value in a table in quoted lower case", "Ora", {shortText},
        std::string(kOra19) + "CREATE TABLE \"t\" (K NUMBER(10) NOT NULL, Z VARCHAR2(20), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO \"t\" (K, Z) VALUES (1, 'abcdefghij')"}, "T", "Z", "abcdefghij", false},
       nullptr},
      {{"Oracle 11, longer value in a column in quoted lower case", "Ora", {shortText},
        std::string(kOra11) + "CREATE TABLE T (K NUMBER(10) NOT NULL, \"z\" VARCHAR2(20), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, \"z\") VALUES (1, 'abcdefghij')"}, "T", "Z", "abcdefghij", false},
       nullptr},
      {{"Oracle 19, NULL under a NOT NULL (control)", "Ora", {mandatory},
        std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, Z VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K) VALUES (1)"}, "T", "K", "1", false},
       "-- T.Z stays nullable: 1 row has no value for it"},
      {{"Oracle 19, NULL under a NOT NULL in a table in quoted lower case", "Ora", {mandatory},
        std::string(kOra19) + "CREATE TABLE \"t\" (K NUMBER(10) NOT NULL, Z VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO \"t\" (K) VALUES (1)"}, "T", "K", "1", false},
       "-- T.Z stays nullable: 1 row has no value for it"},
      {{"Oracle 11, NULL under a NOT NULL in a column in quoted lower case", "Ora", {mandatory},
        std::string(kOra11) + "CREATE TABLE T (K NUMBER(10) NOT NULL, \"z\" VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K) VALUES (1)"}, "T", "K", "1", false},
       "-- T.Z stays nullable: 1 row has no value for it"},
      {{"Oracle 19, CHECK over a changed column in a table in quoted lower case", "Ora", {checked},
        std::string(kOra19) + "CREATE TABLE \"t\" (K NUMBER(10) NOT NULL, A VARCHAR2(10), B NUMBER(10), CONSTRAINT PK_T "
                              "PRIMARY KEY (K), CONSTRAINT CK_T_AB CHECK (A <> B))\n",
        {"INSERT INTO \"t\" (K, A, B) VALUES (1, '2', 3)"}, "T", "A", "2", false},
       nullptr},
      {{"SQL Server 15, counter rebuild with a named constant default (control)", "MSSQL", {dated},
        std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, D DATETIME CONSTRAINT DF_T_D DEFAULT '2024-01-02', "
                             "CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, D) VALUES (7, '2024-01-02 03:04:05')"}, "T", "K", "7"},
       nullptr},
      {{"SQL Server 15, counter rebuild with a named default that calls a function", "MSSQL", {dated},
        std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, D DATETIME CONSTRAINT DF_T_D DEFAULT GETDATE(), "
                             "CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, D) VALUES (7, '2024-01-02 03:04:05')"}, "T", "K", "7"},
       "ALTER TABLE [T] ADD CONSTRAINT [DF_T_D] DEFAULT (GETDATE()) FOR [D]"},
      {{"SQL Server 8, counter rebuild with a named default that calls a function", "MSSQL", {dated},
        std::string(kSS8) + "CREATE TABLE T (K INT NOT NULL, D DATETIME CONSTRAINT DF_T_D DEFAULT GETDATE(), "
                            "CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, D) VALUES (7, '2024-01-02 03:04:05')"}, "T", "K", "7"},
       "ALTER TABLE [T] ADD CONSTRAINT [DF_T_D] DEFAULT (GETDATE()) FOR [D]"},
      {{"SQL Server 15, two changes in one table, one value longer", "MSSQL",
        {"CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, Z TEXT(5), CONSTRAINT PK_T PRIMARY KEY (K))"},
        std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A SMALLINT, Z NVARCHAR(20), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, A, Z) VALUES (1, 2, N'M\xC3\xBCllerxxxx')"}, "T", "Z", "M\xC3\xBCllerxxxx", false},
       nullptr},
      {{"Oracle 19, two changes in one table, one value longer", "Ora",
        {"CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, Z TEXT(5), CONSTRAINT PK_T PRIMARY KEY (K))"},
        std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), Z VARCHAR2(20), CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, A, Z) VALUES (1, '2', 'abcdefghij')"}, "T", "Z", "abcdefghij", false},
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.run.name);
    const std::string script = RunDrifts({row.run});
    if (row.written != nullptr) {
      EXPECT_NE(script.find(std::string("\n") + row.written), std::string::npos) << script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A number into a text shorter than the type's widest value (INT into 10 characters, SMALLINT
// into 5, NUMBER(10) into 5): every server converts it (CONVERT's chart, TO_CHAR), and the rows
// there decide, as for a text made shorter. Values that all fit move; a value that does not fit
// leaves the column with a comment. The controls: a text as wide as the widest value.
TEST(UpdateScriptServer, NumbersMoveIntoNarrowTextsTheirValuesFit) {
  auto table = [](const char* column) {
    return "CREATE TABLE T (K INTEGER NOT NULL, " + std::string(column) + ", CONSTRAINT PK_T PRIMARY KEY (K))";
  };
  auto ss = [](const char* version, const char* column) {
    return std::string(version) + "CREATE TABLE T (K INT NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  auto ora = [](const char* version, const char* column) {
    return std::string(version) + "CREATE TABLE T (K NUMBER(10) NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  const std::vector<std::string> three = {"INSERT INTO T (K, A) VALUES (1, 3)"};
  RunDrifts({
      {"SQL Server 15, INT into 11 characters (control)", "MSSQL", {table("A TEXT(11)")}, ss(kSS15, "A INT"), three, "T", "A", "3"},
      {"SQL Server 15, INT into 10 characters", "MSSQL", {table("A TEXT(10)")}, ss(kSS15, "A INT"), three, "T", "A", "3"},
      {"SQL Server 15, SMALLINT into 5 characters", "MSSQL", {table("A TEXT(5)")}, ss(kSS15, "A SMALLINT"), three, "T", "A", "3"},
      {"SQL Server 15, INT under a named default into 10 characters", "MSSQL", {table("A TEXT(10)")},
       ss(kSS15, "A INT CONSTRAINT DF_T_A DEFAULT 0"), three, "T", "A", "3"},
      {"SQL Server 15, Unicode, INT into 10 characters", "MSSQL", {table("A TEXT(10)")}, ss(kSS15, "A INT"), three, "T", "A",
       "3", true, true},
      {"SQL Server 15, a value longer than 5 characters stays (control)", "MSSQL", {table("A TEXT(5)")}, ss(kSS15, "A INT"),
       {"INSERT INTO T (K, A) VALUES (1, 1234567)"}, "T", "A", "1234567", false},
      {"SQL Server 8, INT into 20 characters (control)", "MSSQL", {table("A TEXT(20)")}, ss(kSS8, "A INT"), three, "T", "A", "3"},
      {"SQL Server 8, INT into 10 characters", "MSSQL", {table("A TEXT(10)")}, ss(kSS8, "A INT"), three, "T", "A", "3"},
      {"Oracle 19, NUMBER(10) into 20 characters (control)", "Ora", {table("A TEXT(20)")}, ora(kOra19, "A NUMBER(10)"), three,
       "T", "A", "3"},
      {"Oracle 19, NUMBER(10) into 5 characters", "Ora", {table("A TEXT(5)")}, ora(kOra19, "A NUMBER(10)"), three, "T", "A", "3"},
      {"Oracle 11, NUMBER(10) under a default into 10 characters", "Ora", {table("A TEXT(10)")},
       ora(kOra11, "A NUMBER(10) DEFAULT 0"), three, "T", "A", "3"},
  });
}

// A VARBINARY(16) column is no UNIQUEIDENTIFIER: it changes into DATETIME or INT as any other
// VARBINARY does (implicit conversions of the chart), and the comparison after it is empty.
// The controls: VARBINARY(20).
TEST(UpdateScriptServer, SixteenByteBinaryColumnsChangeAsOtherBinaryColumns) {
  auto table = [](const char* column) {
    return "CREATE TABLE T (K INTEGER NOT NULL, " + std::string(column) + ", CONSTRAINT PK_T PRIMARY KEY (K))";
  };
  auto ss15 = [](const char* column) {
    return std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  const std::vector<std::string> row = {"INSERT INTO T (K) VALUES (1)"};
  RunDrifts({
      {"VARBINARY(20) into DATETIME (control)", "MSSQL", {table("A DATETIME")}, ss15("A VARBINARY(20)"), row, "T", "A", "~"},
      {"VARBINARY(16) into DATETIME", "MSSQL", {table("A DATETIME")}, ss15("A VARBINARY(16)"), row, "T", "A", "~"},
      {"VARBINARY(20) into INT (control)", "MSSQL", {table("A INTEGER")}, ss15("A VARBINARY(20)"), row, "T", "A", "~"},
      {"VARBINARY(16) into INT", "MSSQL", {table("A INTEGER")}, ss15("A VARBINARY(16)"), row, "T", "A", "~"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A column narrower than the wanted type: Oracle's NUMBER(5) and SQL Server's DECIMAL(4, 0)
// under an INTEGER refuse its larger values (ORA-01438, 8115), NUMBER(10) under a DOUBLE rounds
// every fraction away, REAL keeps 7 digits of a DOUBLE, DATE drops a DATETIME's time and
// SMALLDATETIME its seconds. The comparison names the column, as SQL Server's SMALLINT under an
// INTEGER is named. The controls: the type itself and a wider one.
TEST(UpdateScriptServer, ColumnsNarrowerThanTheWantedTypeAreNamed) {
  struct Row {
    const char* name;
    const char* driver;
    const char* version;
    const char* source;  // the wanted column
    const char* dest;    // the column there
    bool named;          // the comparison names A
  };
  const Row rows[] = {
      {"Oracle 19, NUMBER(10) under INTEGER (control)", "Ora", kOra19, "A INTEGER", "A NUMBER(10)", false},
      {"Oracle 19, NUMBER(12) under INTEGER (control)", "Ora", kOra19, "A INTEGER", "A NUMBER(12)", false},
      {"Oracle 19, NUMBER(5) under INTEGER", "Ora", kOra19, "A INTEGER", "A NUMBER(5)", true},
      {"Oracle 11, NUMBER(3) under INTEGER", "Ora", kOra11, "A INTEGER", "A NUMBER(3)", true},
      {"Oracle 19, NUMBER(10) under DOUBLE", "Ora", kOra19, "A DOUBLE", "A NUMBER(10)", true},
      {"SQL Server 15, SMALLINT under INTEGER (control)", "MSSQL", kSS15, "A INTEGER", "A SMALLINT", true},
      {"SQL Server 15, INT under DOUBLE (control)", "MSSQL", kSS15, "A DOUBLE", "A INT", true},
      {"SQL Server 15, DECIMAL(12, 0) under INTEGER (control)", "MSSQL", kSS15, "A INTEGER", "A DECIMAL(12, 0)", false},
      {"SQL Server 15, DECIMAL(4, 0) under INTEGER", "MSSQL", kSS15, "A INTEGER", "A DECIMAL(4, 0)", true},
      {"SQL Server 15, REAL under DOUBLE", "MSSQL", kSS15, "A DOUBLE", "A REAL", true},
      {"SQL Server 15, DATETIME2 under DATETIME (control)", "MSSQL", kSS15, "A DATETIME", "A DATETIME2", false},
      {"SQL Server 15, DATE under DATETIME", "MSSQL", kSS15, "A DATETIME", "A DATE", true},
      {"SQL Server 15, SMALLDATETIME under DATETIME", "MSSQL", kSS15, "A DATETIME", "A SMALLDATETIME", true},
      {"SQL Server 8, SMALLDATETIME under DATETIME", "MSSQL", kSS8, "A DATETIME", "A SMALLDATETIME", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool ora = std::string(row.driver) == "Ora";
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, " + std::string(row.source) +
                           ", CONSTRAINT PK_T PRIMARY KEY (K))");
    dac::TestServer server(row.driver, std::string(row.version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") +
                                           " NOT NULL, " + row.dest + ", CONSTRAINT PK_T PRIMARY KEY (K))\n");
    server.Install();
    const ScriptRun r = Write(source, ora ? kOraConn : kMSSQLConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(r.diff.find("Different field types : A ") != std::string::npos, row.named) << r.diff << r.script;
    // A named column is brought back: the script runs to its end and nothing is named after it.
    if (!row.named) continue;
    EXPECT_EQ(RunScript(ora ? kOraConn : kMSSQLConn, r.script), "") << r.script;
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, ora ? kOraConn : kMSSQLConn, true, after,
                                 nullptr, nullptr, nullptr, su, du, {}, true, true),
              0)
        << after.ToText() << r.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A key column that becomes a counter while another table's foreign key references it: the
// table is made again, and SQL Server drops no table a foreign key references (3726), so the
// foreign key goes first and comes back after. The control: SQL Server 15 over the same drift.
TEST(UpdateScriptServer, CounterRebuildOfAReferencedTableRunsToItsEnd) {
  const std::vector<std::string> source = {
      "CREATE TABLE P (K COUNTER, CONSTRAINT PK_P PRIMARY KEY (K))",
      "CREATE TABLE C (K INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (K))"};
  const std::string tables =
      "CREATE TABLE P (K INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n"
      "CREATE TABLE C (K INT NOT NULL, PK INT, CONSTRAINT PK_C PRIMARY KEY (K), "
      "CONSTRAINT FK_C FOREIGN KEY (PK) REFERENCES P (K))\n";
  const std::vector<std::string> rows = {"INSERT INTO P (K) VALUES (4)", "INSERT INTO C (K, PK) VALUES (1, 4)"};
  RunDrifts({
      {"SQL Server 15 (control)", "MSSQL", source, std::string(kSS15) + tables, rows, "P", "K", "4"},
      {"SQL Server 8", "MSSQL", source, std::string(kSS8) + tables, rows, "P", "K", "4"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// SQL Server 2005 and later change an NTEXT or TEXT column only into NVARCHAR(MAX),
// VARCHAR(MAX) or XML (ALTER COLUMN; 206 for any other type), so a long text into INT moves
// through a new column as on SQL Server 2000. The controls: NVARCHAR(10) into INT, and NTEXT into
// INT on SQL Server 2000.
TEST(UpdateScriptServer, SqlServerLongTextsIntoNumbersRunToTheEnd) {
  const std::string table = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  auto dest = [](const char* version, const char* column) {
    return std::string(version) + "CREATE TABLE T (K INT NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  const std::vector<std::string> five = {"INSERT INTO T (K, A) VALUES (1, N'5')"};
  RunDrifts({
      {"SQL Server 15, NVARCHAR(10) into INT (control)", "MSSQL", {table}, dest(kSS15, "A NVARCHAR(10)"), five, "T", "A", "5"},
      {"SQL Server 8, NTEXT into INT (control)", "MSSQL", {table}, dest(kSS8, "A NTEXT"), five, "T", "A", "5"},
      {"SQL Server 15, NTEXT into INT", "MSSQL", {table}, dest(kSS15, "A NTEXT"), five, "T", "A", "5"},
      {"SQL Server 15, TEXT into INT", "MSSQL", {table}, dest(kSS15, "A TEXT"), five, "T", "A", "5"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Drifts beside the ones above, each run into its server to the end: a counter rebuild of a
// table whose foreign key references itself, a CHECK over two columns one of which changes, a
// column narrower than the wanted type that holds a NULL, a computed column over a column that
// becomes a large type.
TEST(UpdateScriptServer, NeighboursOfTheLastDriftsRunToTheEnd) {
  const std::string selfRef = "CREATE TABLE T (K INT NOT NULL, P INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                              "CONSTRAINT FK_T_P FOREIGN KEY (P) REFERENCES T (K))\n";
  const std::vector<std::string> selfRows = {"INSERT INTO T (K, P) VALUES (4, NULL)", "INSERT INTO T (K, P) VALUES (5, 4)"};
  const std::string counter = "CREATE TABLE T (K COUNTER, P INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string ab = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string ssAB = "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), B INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                           "CONSTRAINT CK_T_AB CHECK (A <> B))\n";
  const std::string oraAB = "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), B NUMBER(10), CONSTRAINT PK_T "
                            "PRIMARY KEY (K), CONSTRAINT CK_T_AB CHECK (A <> B))\n";
  const std::string ssNoCk = "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), B INT, CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::vector<std::string> abRows = {"INSERT INTO T (K, A, B) VALUES (1, '2', 3)"};
  auto narrow = [](const char* version, const char* k, const char* column) {
    return std::string(version) + "CREATE TABLE T (K " + k + " NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  const std::vector<std::string> nullRows = {"INSERT INTO T (K) VALUES (1)", "INSERT INTO T (K, A) VALUES (2, 7)"};
  const std::string intA = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string dblA = "CREATE TABLE T (K INTEGER NOT NULL, A DOUBLE, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string memo = "CREATE TABLE T (K INTEGER NOT NULL, A MEMO, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string ssComputed = "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                 "ALTER TABLE T ADD D AS (A + 'x')\n";
  RunDrifts({
      {"SQL Server 15, counter rebuild under a self reference (control)", "MSSQL", {counter}, kSS15 + selfRef, selfRows, "T", "K", "4"},
      {"SQL Server 8, counter rebuild under a self reference", "MSSQL", {counter}, kSS8 + selfRef, selfRows, "T", "K", "4"},
      {"SQL Server 15, A changed, no CHECK (control)", "MSSQL", {ab}, kSS15 + ssNoCk, abRows, "T", "A", "2"},
      {"SQL Server 15, A changed under a CHECK over A and B", "MSSQL", {ab}, kSS15 + ssAB, abRows, "T", "A", "2"},
      {"SQL Server 8, A moved under a CHECK over A and B", "MSSQL", {ab}, kSS8 + ssAB, abRows, "T", "A", "2"},
      {"Oracle 11, A moved under a CHECK over A and B", "Ora", {ab}, kOra11 + oraAB, abRows, "T", "A", "2"},
      {"Oracle 19, A moved under a CHECK over A and B", "Ora", {ab}, kOra19 + oraAB, abRows, "T", "A", "2"},
      {"Oracle 19, NUMBER(5) under INTEGER over a NULL", "Ora", {intA}, narrow(kOra19, "NUMBER(10)", "A NUMBER(5)"), nullRows, "T", "A", "~"},
      {"Oracle 11, NUMBER(10) under DOUBLE over a NULL", "Ora", {dblA}, narrow(kOra11, "NUMBER(10)", "A NUMBER(10)"), nullRows, "T", "A", "~"},
      {"SQL Server 15, DECIMAL(4, 0) under INTEGER over a NULL", "MSSQL", {intA}, narrow(kSS15, "INT", "A DECIMAL(4, 0)"), nullRows, "T", "A", "~"},
      {"SQL Server 8, REAL under DOUBLE over a NULL", "MSSQL", {dblA}, narrow(kSS8, "INT", "A REAL"), nullRows, "T", "A", "~"},
      {"SQL Server 15, computed column over a column that becomes NVARCHAR(MAX) (control)", "MSSQL", {memo},
       kSS15 + ssComputed, {"INSERT INTO T (K, A) VALUES (1, N'a')"}, "T", "A", "a"},
      {"SQL Server 8, computed column over a column that becomes NTEXT", "MSSQL", {memo},
       kSS8 + ssComputed, {"INSERT INTO T (K, A) VALUES (1, N'a')"}, "T", "A", "a"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// SQL Server alters no column, not even its nullability, that an INT index, a UNIQUE constraint
// or a foreign key names (5074): a NOT NULL given back drops each first and makes it again
// after. The control: the index the comparison's own test already holds.
TEST(UpdateScriptServer, ALostNotNullUnderAConstraintDropsItFirst) {
  const std::string source = "CREATE TABLE T (K INTEGER NOT NULL, Z INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string p = "CREATE TABLE P (K INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n";
  struct Row {
    const char* name;
    const char* version;
    std::string dest;
    const char* object;  // what stands on Z
  };
  const Row rows[] = {
      {"SQL Server 15, index (control)", kSS15, "CREATE TABLE T (K INT NOT NULL, Z INT, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                                "CREATE INDEX IX_T_Z ON T (Z)\n", "IX_T_Z"},
      {"SQL Server 15, unique constraint", kSS15, "CREATE TABLE T (K INT NOT NULL, Z INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                                                  "CONSTRAINT UQ_T_Z UNIQUE (Z))\n", "UQ_T_Z"},
      {"SQL Server 8, unique constraint", kSS8, "CREATE TABLE T (K INT NOT NULL, Z INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                                                "CONSTRAINT UQ_T_Z UNIQUE (Z))\n", "UQ_T_Z"},
      {"SQL Server 15, foreign key", kSS15, p + "CREATE TABLE T (K INT NOT NULL, Z INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                                                "CONSTRAINT FK_T_Z FOREIGN KEY (Z) REFERENCES P (K))\n", "FK_T_Z"},
      {"SQL Server 8, foreign key", kSS8, p + "CREATE TABLE T (K INT NOT NULL, Z INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                                              "CONSTRAINT FK_T_Z FOREIGN KEY (Z) REFERENCES P (K))\n", "FK_T_Z"},
      {"SQL Server 15, CHECK", kSS15, "CREATE TABLE T (K INT NOT NULL, Z INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                                      "CONSTRAINT CK_T_Z CHECK (Z > 0))\n", "CK_T_Z"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> there = {"INSERT INTO T (K, Z) VALUES (1, 2)"};
    if (row.dest.starts_with("CREATE TABLE P")) there.insert(there.begin(), "INSERT INTO P (K) VALUES (2)");
    const OneDrift d = RunOneDrift("MSSQL", source, std::string(row.version) + row.dest, there);
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    const size_t alter = d.r.script.find("ALTER COLUMN \t[Z]");
    ASSERT_NE(alter, std::string::npos) << d.r.script;
    // The line that drops the object, before the ALTER COLUMN.
    size_t drop = std::string::npos;
    for (size_t at = d.r.script.find(row.object); at < alter; at = d.r.script.find(row.object, at + 1)) {
      const size_t line = d.r.script.rfind('\n', at) + 1;
      if (d.r.script.compare(line, 4, "DROP") == 0 || d.r.script.find(" DROP ", line) < at) drop = at;
    }
    EXPECT_NE(drop, std::string::npos) << d.r.script;
    EXPECT_NE(d.r.script.find(row.object, alter), std::string::npos) << "not made again\n" << d.r.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A computed or virtual column over a column that becomes a large type: SQL Server 2000 adds no
// NTEXT to a text (402), Oracle makes no virtual column whose expression gives a LOB
// (ORA-54004). Such a column is not made again; the script says so in a comment. The controls:
// NVARCHAR(MAX) on SQL Server 15, and a number over the CLOB on Oracle.
TEST(UpdateScriptServer, ComputedColumnsOverAColumnThatBecomesALargeType) {
  const std::string memo = "CREATE TABLE T (K INTEGER NOT NULL, A MEMO, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string ss = "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                         "ALTER TABLE T ADD D AS (A + 'x')\n";
  const std::string ora = "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  struct Row {
    const char* name;
    const char* driver;
    std::string dest;
    const char* remade;  // the statement that makes D again, or null where D is not made again
  } rows[] = {
      {"SQL Server 15 (control)", "MSSQL", kSS15 + ss, "ALTER TABLE [T] ADD [D] AS ([A]+'x')"},
      {"SQL Server 8", "MSSQL", kSS8 + ss, nullptr},
      {"Oracle 19, a number over the CLOB (control)", "Ora", kOra19 + ora + "ALTER TABLE T ADD D AS (LENGTH(A))\n",
       "ALTER TABLE T ADD D AS (LENGTH(\"A\"))"},
      {"Oracle 19, a text over the CLOB", "Ora", kOra19 + ora + "ALTER TABLE T ADD D AS (A || 'x')\n", nullptr},
      {"Oracle 11, a text over the CLOB", "Ora", kOra11 + ora + "ALTER TABLE T ADD D AS (A || 'x')\n", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [r, errors] = WriteAndRun(row.driver, memo, row.dest, {"INSERT INTO T (K, A) VALUES (1, 'a')"});
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(errors, "") << r.script;
    const size_t add = r.script.find(std::string(row.driver) == "Ora" ? "ADD D AS" : "ADD [D] AS");
    if (row.remade) {
      EXPECT_NE(r.script.find(row.remade), std::string::npos) << r.script;
    } else {
      EXPECT_EQ(add, std::string::npos) << r.script;
      EXPECT_NE(r.script.find("\n-- T.D "), std::string::npos) << r.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A CHECK that compares a column which becomes a large type: SQL Server 2000 compares no NTEXT
// but with IS NULL or LIKE (306), Oracle no CLOB with <> (ORA-00932). Such a CHECK is not made
// again; the script says so. The controls: NVARCHAR(MAX) on SQL Server 15, and LIKE on SQL
// Server 8.
TEST(UpdateScriptServer, ChecksOverAColumnThatBecomesALargeType) {
  const std::string memo = "CREATE TABLE T (K INTEGER NOT NULL, A MEMO, CONSTRAINT PK_T PRIMARY KEY (K))";
  auto ss = [](const char* version, const char* check) {
    return std::string(version) + "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K), "
                                  "CONSTRAINT CK_T_A CHECK " + check + ")\n";
  };
  auto ora = [](const char* version, const char* check) {
    return std::string(version) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A NVARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY "
                                  "(K), CONSTRAINT CK_T_A CHECK " + check + ")\n";
  };
  struct Row {
    const char* name;
    const char* driver;
    std::string dest;
    bool remade;  // CK_T_A is made again after A changed
  } rows[] = {
      {"SQL Server 15, <> (control)", "MSSQL", ss(kSS15, "(A <> 'x')"), true},
      {"SQL Server 8, LIKE (control)", "MSSQL", ss(kSS8, "(A LIKE 'a%')"), true},
      {"SQL Server 8, <>", "MSSQL", ss(kSS8, "(A <> 'x')"), false},
      {"Oracle 19, <>", "Ora", ora(kOra19, "(A <> 'x')"), false},
      {"Oracle 11, <>", "Ora", ora(kOra11, "(A <> 'x')"), false},
      {"SQL Server 8, IS NOT NULL (control)", "MSSQL", ss(kSS8, "(A IS NOT NULL)"), true},
      {"SQL Server 8, IN", "MSSQL", ss(kSS8, "(A IN ('a', 'b'))"), false},
      {"Oracle 19, LIKE (control)", "Ora", ora(kOra19, "(A LIKE 'a%')"), true},
      {"Oracle 19, NOT BETWEEN", "Ora", ora(kOra19, "(A NOT BETWEEN 'x' AND 'z')"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [r, errors] = WriteAndRun(row.driver, memo, row.dest, {"INSERT INTO T (K, A) VALUES (1, 'a')"});
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(errors, "") << r.script;
    const bool remade = r.script.find("ADD CONSTRAINT CK_T_A") != std::string::npos ||
                        r.script.find("ADD CONSTRAINT [CK_T_A]") != std::string::npos;
    EXPECT_EQ(remade, row.remade) << r.script;
    if (!row.remade) {
      EXPECT_NE(r.script.find("\n-- Check CK_T_A on T.A "), std::string::npos) << r.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The foreign keys the script drops come back as the server had them, their delete rule
// included: a key made again without ON DELETE CASCADE refuses the deletes the database took
// (547, ORA-02292). Around a counter rebuild (SQL Server 8, 15) and a key column's new type (SQL
// Server 15, Oracle 19). The control: a foreign key without a rule.
TEST(UpdateScriptServer, ForeignKeysMadeAgainKeepTheirDeleteRule) {
  const std::vector<std::string> counter = {
      "CREATE TABLE P (K COUNTER, CONSTRAINT PK_P PRIMARY KEY (K))",
      "CREATE TABLE C (K INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (K))"};
  const std::vector<std::string> number = {
      "CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))",
      "CREATE TABLE C (K INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (K))"};
  struct Drift {
    const char* name;
    const char* driver;
    const char* version;
    const std::vector<std::string>& source;
    const char* type;  // P.K and C.PK there
  };
  const Drift drifts[] = {
      {"SQL Server 8, counter rebuild", "MSSQL", kSS8, counter, "INT"},
      {"SQL Server 15, counter rebuild", "MSSQL", kSS15, counter, "INT"},
      {"SQL Server 15, key column SMALLINT", "MSSQL", kSS15, number, "SMALLINT"},
      {"Oracle 19, key column NUMBER(5)", "Ora", kOra19, number, "NUMBER(5)"},
  };
  for (const Drift& d : drifts) {
    const bool oracle = std::string(d.driver) == "Ora";
    for (const char* rule : {"", " ON DELETE CASCADE", " ON DELETE SET NULL", " ON UPDATE CASCADE",
                             " ON DELETE CASCADE ON UPDATE CASCADE"}) {
      // SQL Server 2000 has no SET NULL rule, Oracle no update rule.
      const std::string r = rule;
      if ((std::string(d.version) == kSS8 && r.find("SET NULL") != std::string::npos) ||
          (oracle && r.find("UPDATE") != std::string::npos))
        continue;
      SCOPED_TRACE(std::string(d.name) + rule);
      const std::string t = d.type;
      const std::string script = RunDrifts(
          {{"drift", d.driver, d.source,
            std::string(d.version) + "CREATE TABLE P (K " + t + " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n"
                                     "CREATE TABLE C (K " + t + " NOT NULL, PK " + t + ", CONSTRAINT PK_C PRIMARY KEY (K), "
                                     "CONSTRAINT FK_C FOREIGN KEY (PK) REFERENCES P (K)" + rule + ")\n",
            {"INSERT INTO P (K) VALUES (4)", "INSERT INTO C (K, PK) VALUES (1, 4)"}, "P", "K", "4"}});
      size_t at = script.find("ADD CONSTRAINT [FK_C] FOREIGN KEY");
      if (at == std::string::npos) at = script.find("ADD ( CONSTRAINT FK_C FOREIGN KEY");
      EXPECT_NE(at, std::string::npos) << script;
      if (at == std::string::npos) continue;
      const std::string line = script.substr(at, script.find('\n', at) - at);
      const std::string want = std::string(oracle ? "REFERENCES P (K)" : "REFERENCES [P] ([K])") + rule;
      const size_t w = line.find(want);
      ASSERT_NE(w, std::string::npos) << script;
      const std::string after = line.substr(w + want.size());
      EXPECT_TRUE(after.empty() || after == " ENABLE VALIDATE);") << script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A foreign key the script makes fresh (its table there, or the table made anew) takes the
// source's rules as the destination's server spells them: a key made without ON DELETE CASCADE
// refuses the delete the source takes (547, ORA-02292). Oracle has no ON UPDATE and no SET DEFAULT
// (ORA-00905): such a rule is named in a comment, never written. The control: no rule.
TEST(UpdateScriptServer, ForeignKeysMadeFreshTakeTheSourcesRules) {
  struct Row {
    const char* name;
    const char* driver;
    const char* version;
    const char* rule;     // in the source
    const char* written;  // after REFERENCES P (K)
    const char* left;     // the comment's rule, or null
    bool tableMissing;
    const char* deleted;  // DELETE FROM P WHERE K = 4 afterwards
  };
  const Row rows[] = {
      {"SQL Server 15, no rule (control)", "MSSQL", kSS15, "", "", nullptr, false, "refused"},
      {"SQL Server 15, delete cascade", "MSSQL", kSS15, " ON DELETE CASCADE", " ON DELETE CASCADE", nullptr, false, "taken"},
      {"SQL Server 15, delete set null", "MSSQL", kSS15, " ON DELETE SET NULL", " ON DELETE SET NULL", nullptr, false, "taken"},
      {"SQL Server 15, delete set default", "MSSQL", kSS15, " ON DELETE SET DEFAULT", " ON DELETE SET DEFAULT", nullptr,
       false, nullptr},
      {"SQL Server 15, update cascade", "MSSQL", kSS15, " ON UPDATE CASCADE", " ON UPDATE CASCADE", nullptr, false, "refused"},
      {"SQL Server 15, both, table missing", "MSSQL", kSS15, " ON DELETE CASCADE ON UPDATE CASCADE",
       " ON DELETE CASCADE ON UPDATE CASCADE", nullptr, true, "taken"},
      {"Oracle 19, no rule (control)", "Ora", kOra19, "", "", nullptr, false, "refused"},
      {"Oracle 19, delete cascade", "Ora", kOra19, " ON DELETE CASCADE", " ON DELETE CASCADE", nullptr, false, "taken"},
      {"Oracle 11, delete set null", "Ora", kOra11, " ON DELETE SET NULL", " ON DELETE SET NULL", nullptr, false, "taken"},
      {"Oracle 19, delete cascade, table missing", "Ora", kOra19, " ON DELETE CASCADE", " ON DELETE CASCADE", nullptr, true,
       "taken"},
      {"Oracle 19, update cascade", "Ora", kOra19, " ON UPDATE CASCADE", "", " ON UPDATE CASCADE", false, "refused"},
      {"Oracle 19, delete cascade and update set null", "Ora", kOra19, " ON DELETE CASCADE ON UPDATE SET NULL",
       " ON DELETE CASCADE", " ON UPDATE SET NULL", false, "taken"},
      {"Oracle 11, delete set default", "Ora", kOra11, " ON DELETE SET DEFAULT", "", " ON DELETE SET DEFAULT", false, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool ora = std::string(row.driver) == "Ora";
    dac::testing::TempDb source;
    {
      // The engine's own DDL writes no foreign key: the file gets it as another program writes it.
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open_v2(source.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
      const std::string ddl = std::string("CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K)); "
                                          "CREATE TABLE C (K INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (K), "
                                          "CONSTRAINT FK_C FOREIGN KEY (PK) REFERENCES P (K)") + row.rule + ")";
      EXPECT_EQ(sqlite3_exec(raw, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close_v2(raw);
    }
    const std::string n = ora ? "NUMBER(10)" : "INT";
    std::string dest = std::string(row.version) + "CREATE TABLE P (K " + n + " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n";
    if (!row.tableMissing)
      dest += "CREATE TABLE C (K " + n + " NOT NULL, PK " + n + ", CONSTRAINT PK_C PRIMARY KEY (K))\n";
    dac::TestServer server(row.driver, dest);
    server.Install();
    const char* conn = ora ? kOraConn : kMSSQLConn;
    dac::Connection c(conn);
    c.Open();
    c.ExecSQL("INSERT INTO P (K) VALUES (4)");
    if (!row.tableMissing) c.ExecSQL("INSERT INTO C (K, PK) VALUES (1, 4)");
    const ScriptRun r = Write(source, conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    const std::string fk = ora ? "FOREIGN KEY (PK) REFERENCES P (K)" : "FOREIGN KEY ([PK]) REFERENCES [P] ([K])";
    const size_t at = r.script.find(fk);
    ASSERT_NE(at, std::string::npos) << r.script;
    const std::string line = r.script.substr(at, r.script.find('\n', at) - at);
    EXPECT_EQ(line, fk + row.written + (ora ? " ENABLE VALIDATE);" : ""));
    const bool noted = r.script.find("is made without" + std::string(row.left ? row.left : "")) != std::string::npos;
    EXPECT_EQ(noted, row.left != nullptr) << r.script;
    ASSERT_EQ(RunScript(conn, r.script), "") << r.script;
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr, nullptr, nullptr,
                                 su, du, {}, true, true),
              0)
        << after.ToText();
    if (row.tableMissing) c.ExecSQL("INSERT INTO C (K, PK) VALUES (1, 4)");
    if (row.deleted == nullptr) continue;
    std::string deleted = "taken";
    try {
      c.ExecSQL("DELETE FROM P WHERE K = 4");
    } catch (const dac::DacError&) {
      deleted = "refused";
    }
    EXPECT_EQ(deleted, row.deleted) << r.script;
  }
}

// A computed column over a column that becomes NTEXT on SQL Server 2000: the server takes NTEXT
// into DATALENGTH, SUBSTRING, PATINDEX and a CONVERT into NVARCHAR, so such a column is made again;
// LEN, UPPER, REPLACE and an operator refuse it (8116, 402): those are not made
// again, and a comment says so.
TEST(UpdateScriptServer, ComputedColumnsOverNtextKeepTheFunctionsThatTakeIt) {
  const std::string memo = "CREATE TABLE T (K INTEGER NOT NULL, A MEMO, CONSTRAINT PK_T PRIMARY KEY (K))";
  struct Row {
    const char* expression;
    bool remade;
  } rows[] = {
      {"DATALENGTH(A)", true},         {"SUBSTRING(A, 1, 2)", true},        {"PATINDEX('%a%', A)", true},
      {"CONVERT(NVARCHAR(10), A)", true}, {"LEN(A)", false},                {"UPPER(A)", false},
      {"REPLACE(A, 'a', 'b')", false},      {"SUBSTRING(A + 'x', 1, 2)", false}, {"DATALENGTH(A) + LEN(A)", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expression);
    const std::string dest = std::string(kSS8) +
                             "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                             "ALTER TABLE T ADD D AS (" + row.expression + ")\n";
    const auto [r, errors] = WriteAndRun("MSSQL", memo, dest, {"INSERT INTO T (K, A) VALUES (1, 'a')"});
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(errors, "") << r.script;
    EXPECT_EQ(r.script.find("ADD [D] AS") != std::string::npos, row.remade) << r.script;
    EXPECT_EQ(r.script.find("\n-- T.D is not made again: its expression ") != std::string::npos, !row.remade) << r.script;
  }
}

// SQL Server 2005 and later hold a TEXT, NTEXT or IMAGE column that a database brought from 2000
// kept, where the definition's large types are the (MAX) ones; the layer reads both alike. The
// comparison names it by the catalog's type name, and the script makes it the (MAX) type in place
// (ALTER COLUMN, its default around it), its values kept, after which it compares empty. The
// controls: the (MAX) type there already, and SQL Server 2000, whose large type it is.
TEST(UpdateScriptServer, DeprecatedLargeTypesBecomeTheMaxTypesTheDefinitionWants) {
  const std::string memo = "CREATE TABLE T (K INTEGER NOT NULL, A MEMO, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string blob = "CREATE TABLE T (K INTEGER NOT NULL, A LONGBINARY, CONSTRAINT PK_T PRIMARY KEY (K))";
  auto dest = [](const char* version, const std::string& column) {
    return version + std::string("CREATE TABLE T (K INT NOT NULL, A ") + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  struct Row {
    const char* name;
    const std::string& source;
    std::string dest;
    const char* value;
    const char* named;  // the comparison's node before the script, or null for none
  };
  const Row rows[] = {
      {"SQL Server 15, NTEXT", memo, dest(kSS15, "NTEXT"), "N'ab'", "Different field types : A NTEXT <> NVARCHAR(MAX)"},
      {"SQL Server 15, TEXT", memo, dest(kSS15, "TEXT"), "'ab'", "Different field types : A TEXT <> VARCHAR(MAX)"},
      {"SQL Server 15, IMAGE", blob, dest(kSS15, "IMAGE"), "0x6162", "Different field types : A IMAGE <> VARBINARY(MAX)"},
      {"SQL Server 15, NTEXT under a default", memo, dest(kSS15, "NTEXT CONSTRAINT DF_T_A DEFAULT N'd'"), "N'ab'",
       "Different field types : A NTEXT <> NVARCHAR(MAX)"},
      {"SQL Server 15, NVARCHAR(MAX) (control)", memo, dest(kSS15, "NVARCHAR(MAX)"), "N'ab'", nullptr},
      {"SQL Server 8, NTEXT (control)", memo, dest(kSS8, "NTEXT"), "N'ab'", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OneDrift d = RunOneDrift("MSSQL", row.source, row.dest,
                                   {std::string("INSERT INTO T (K, A) VALUES (1, ") + row.value + ")"});
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    if (row.named) {
      EXPECT_NE(d.r.diff.find(row.named), std::string::npos) << d.r.diff;
      EXPECT_NE(d.r.script.find("ALTER TABLE [T] ALTER COLUMN \t[A]"), std::string::npos) << d.r.script;
    } else {
      EXPECT_EQ(d.r.diff.find("Different field types : A"), std::string::npos) << d.r.diff;
      EXPECT_EQ(d.r.script.find("[A]"), std::string::npos) << d.r.script;
    }
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_EQ(d.value, "ab");
    EXPECT_EQ(d.compared, 0) << d.after;
  }
}

// A CHECK that compares the changed column with another column: once A becomes a number, a text
// column C beside it is converted into a number over every row (245, ORA-01722 for a text that is
// none), and '010' <> '10' no longer holds: the constraint is made again without checking the
// rows there, with a comment. The control: C a number before and after, compared as it was.
TEST(UpdateScriptServer, ChecksComparingTheChangedColumnWithAnotherColumn) {
  const std::string ss = "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), C ";
  const std::string ora = "CREATE TABLE T (K NUMBER(10) NOT NULL, A NVARCHAR2(10), C ";
  const std::string tail = ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT CK_T_AC CHECK (A <> C))\n";
  struct Server {
    const char* name;
    const char* driver;
    std::string text, number;  // the fixtures with C a text, a number
    const char* textType;
  } servers[] = {
      {"SQL Server 8", "MSSQL", kSS8 + ss + "NVARCHAR(10)" + tail, kSS8 + ss + "INT" + tail, "NVARCHAR(10)"},
      {"SQL Server 15", "MSSQL", kSS15 + ss + "NVARCHAR(10)" + tail, kSS15 + ss + "INT" + tail, "NVARCHAR(10)"},
      {"Oracle 11", "Ora", kOra11 + ora + "NVARCHAR2(10)" + tail, kOra11 + ora + "NUMBER(10)" + tail, "NVARCHAR2(10)"},
      {"Oracle 19", "Ora", kOra19 + ora + "NVARCHAR2(10)" + tail, kOra19 + ora + "NUMBER(10)" + tail, "NVARCHAR2(10)"},
  };
  for (const Server& s : servers) {
    for (const bool text : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (text ? ", C a text" : ", C a number (control)"));
      const OneDrift d = RunOneDrift(
          s.driver,
          std::string("CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, C ") + (text ? "TEXT(10)" : "INTEGER") +
              ", CONSTRAINT PK_T PRIMARY KEY (K))",
          text ? s.text : s.number, {std::string("INSERT INTO T (K, A, C) VALUES (1, '2', ") + (text ? "'x')" : "3)")});
      ASSERT_EQ(d.r.write, 0) << d.r.error;
      EXPECT_EQ(d.errors, "") << d.r.script;
      const std::string unchecked = std::string("\n-- Check CK_T_AC on T.A is made again without checking the rows there: "
                                                "it compares C (") + s.textType + "), whose values compare otherwise";
      EXPECT_EQ(d.r.script.find(unchecked) != std::string::npos, text) << d.r.script;
      EXPECT_NE(d.r.script.find("ADD CONSTRAINT "), std::string::npos) << d.r.script;
      EXPECT_EQ(d.value, "2");
      EXPECT_EQ(d.compared, 0) << d.after;
    }
  }
}

// Oracle's lengths of a column's values in bytes, where the wanted type counts bytes (RAW here; a
// VARCHAR2 is no difference under a CLOB): SQL reads a CLOB 1000 characters at a time, so a longer
// value's bytes are added up part by part, row by row where the largest parts of different rows
// add up beyond the length. A LONG RAW's values no SQL function takes (ORA-00997): the column is
// left with a comment saying so, never a failed read.
TEST(UpdateScriptServer, OracleLengthsInBytesAreMeasuredWhole) {
  const std::string source = "CREATE TABLE T (K INTEGER NOT NULL, A BINARY(1500), CONSTRAINT PK_T PRIMARY KEY (K))";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string e = "\xC3\xA9";  // two bytes in AL32UTF8
  struct Row {
    const char* name;
    const char* version;
    std::string type;
    std::vector<std::string> values;
    std::string left;  // the comment's reason
  };
  const std::string noConversion = "Oracle converts no CLOB into RAW(1500)";
  const Row rows[] = {
      {"1000 characters and 400 two-byte ones", kOra19, "CLOB", {times("a", 1000) + times(e, 400)},
       "its longest value has 1800 bytes, RAW(1500) holds 1500"},
      {"1600 characters", kOra11, "CLOB", {times("a", 1600)}, "its longest value has 1600 bytes, RAW(1500) holds 1500"},
      {"two rows whose largest parts add up beyond the length (control)", kOra11, "CLOB",
       {times("a", 500) + times(e, 500), times("a", 1400)}, noConversion},
      {"a short value (control)", kOra19, "CLOB", {"ab"}, noConversion},
      {"a LONG RAW", kOra19, "LONG RAW", {"6162"}, "SQL measures no value of a LONG RAW column, RAW(1500) holds 1500 bytes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> inserts;
    for (size_t i = 0; i < row.values.size(); ++i)
      inserts.push_back("INSERT INTO T (K, A) VALUES (" + std::to_string(i + 1) + ", " +
                        (row.type == "LONG RAW" ? "HEXTORAW('" + row.values[i] + "')" : "'" + row.values[i] + "'") + ")");
    const OneDrift d = RunOneDrift(
        "Ora", source,
        std::string(row.version) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A " + row.type + ", CONSTRAINT PK_T PRIMARY KEY (K))\n",
        inserts);
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_NE(d.r.script.find("\n-- T.A is left as it is: " + row.left + "\n"), std::string::npos) << d.r.diff << d.r.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The Unicode scripts move a text longer than the national type holds into NTEXT (SQL Server 2000)
// or NCLOB (Oracle): a computed column over it that puts it into an operator or LEN (402, 8116), or
// a virtual column that would give a LOB (ORA-54004), is not made again, and a comment says so.
// The controls: DATALENGTH and LENGTH, made again.
TEST(UnicodeScriptServer, ComputedColumnsOverATextMovedIntoALargeType) {
  struct Row {
    const char* name;
    const char* driver;
    std::string definition;
    bool remade;
  };
  auto ss = [](const char* expression) {
    return std::string(kSS8) + "CREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
                               "CREATE TABLE U (K INT NOT NULL, A VARCHAR(5000))\nALTER TABLE U ADD D AS (" +
           expression + ")\n";
  };
  auto ora = [](const char* expression) {
    return std::string(kOra19) + "CREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n"
                                 "CREATE TABLE U (K NUMBER(10) NOT NULL, A VARCHAR2(3000))\nALTER TABLE U ADD D AS (" +
           expression + ")\n";
  };
  const Row rows[] = {
      {"SQL Server 8, DATALENGTH (control)", "MSSQL", ss("DATALENGTH(A)"), true},
      {"SQL Server 8, an operator", "MSSQL", ss("A + 'x'"), false},
      {"SQL Server 8, LEN", "MSSQL", ss("LEN(A)"), false},
      {"Oracle 19, LENGTH (control)", "Ora", ora("LENGTH(A)"), true},
      {"Oracle 19, a text of the NCLOB", "Ora", ora("A || 'x'"), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool o = std::string(r.driver) == "Ora";
    const char* conn = o ? kOraConn : kMSSQLConn;
    dac::TestServer server(r.driver, r.definition);
    server.Install();
    const std::string script = UnicodeScriptOverARow(o);
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(RunScript(conn, script), "") << script;
    EXPECT_EQ(script.find(" ADD D AS ") != std::string::npos, r.remade) << script;
    EXPECT_EQ(script.find("\n-- U.D is not made again: its expression ") != std::string::npos, !r.remade) << script;
    EXPECT_EQ(FirstValue(server, "U", "A"), "a");
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A table the server lacks is made with its own foreign keys, and the foreign keys of other
// tables to it come after it: on SQL Server 2000 too, whose scripts get no other index
// statements. SQL Server 15 is the control on the same road.
TEST(UpdateScriptServer, MissingTableComesWithItsForeignKeysAndThoseToIt) {
  for (const char* version : {kSS15, kSS8}) {
    SCOPED_TRACE(version);
    dac::testing::TempDb source;
    {
      // The engine's own DDL writes no foreign key: the file gets them as another program writes
      // them, and the keys' names where the engine keeps them (a key of INT, not the row id, has
      // its index).
      (void)source.Open();
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open_v2(source.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(raw,
                             "INSERT INTO lorvik_keys (table_name, pk_name) VALUES ('G', 'PK_G'), ('P', 'PK_P'), "
                             "('C', 'PK_C'); "
                             "CREATE TABLE G (G INT NOT NULL, CONSTRAINT PK_G PRIMARY KEY ([G])); "
                             "CREATE TABLE P (K INT NOT NULL, G INT, CONSTRAINT PK_P PRIMARY KEY ([K]), "
                             "CONSTRAINT FK_P_G FOREIGN KEY ([G]) REFERENCES [G] ([G])); "
                             "CREATE TABLE C (K INT NOT NULL, PK INT, CONSTRAINT PK_C PRIMARY KEY ([K]), "
                             "CONSTRAINT FK_C_P FOREIGN KEY ([PK]) REFERENCES [P] ([K]))",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close_v2(raw);
    }
    dac::TestServer server("MSSQL", std::string(version) +
                                        "CREATE TABLE G (G INT NOT NULL, CONSTRAINT PK_G PRIMARY KEY ([G]))\n"
                                        "CREATE TABLE C (K INT NOT NULL, PK INT, CONSTRAINT PK_C PRIMARY KEY ([K]))\n");
    server.Install();
    const ScriptRun r = Write(source, kMSSQLConn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(r.diff,
              "Fehlende Tabellen\n\tP\nFehlende Tabellenspalten\nFehlender Unique Index\n"
              "Fehlender Fremdschl\xC3\xBCssel\n\tC\n\t\tFK_C_0\nFehlende Sequence\nFehlender Trigger\n");
    EXPECT_EQ(Body(r),
              "CREATE TABLE [P]\n(\n"
              "\t[K]                             \tINT NOT NULL,\n"
              "\t[G]                             \tINT,\n"
              "\tCONSTRAINT [PK_P] PRIMARY KEY ( [K] )\n)\nGO\n\n\n"
              "ALTER TABLE [P] WITH CHECK ADD CONSTRAINT [FK_P_0] FOREIGN KEY ([G]) REFERENCES [G] ([G])\nGO\n\n"
              "ALTER TABLE [C] WITH CHECK ADD CONSTRAINT [FK_C_0] FOREIGN KEY ([PK]) REFERENCES [P] ([K])\nGO\n\n");
    EXPECT_EQ(RunScript(kMSSQLConn, r.script), "");
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, kMSSQLConn, true, after, nullptr, nullptr,
                                 nullptr, su, du, {}, true, true),
              0)
        << after.ToText();
  }
}

// Oracle's move adds the new column with the old column's default, and an ADD with a default
// writes it into every row there: a default longer than the new text or RAW stops it
// (ORA-12899). Such a default is dropped with a comment; one that fits comes along.
TEST(UpdateScriptServer, OracleMovesDropADefaultLongerThanTheNewType) {
  auto ora = [](const char* version, const char* column) {
    return std::string(version) + "CREATE TABLE T (K NUMBER(10) NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  auto table = [](const char* column) {
    return "CREATE TABLE T (K INTEGER NOT NULL, " + std::string(column) + ", CONSTRAINT PK_T PRIMARY KEY (K))";
  };
  struct Row {
    const char* name;
    std::string source, dest, insert;
    const char* value;
    const char* kept;     // the default written after the new type, or nullptr where it is dropped
    const char* dropped;  // the default that must not be written
  } rows[] = {
      {"NUMBER into 2 characters, default 12 (control)", table("A TEXT(2)"), ora(kOra19, "A NUMBER(10) DEFAULT 12"),
       "INSERT INTO T (K, A) VALUES (1, 3)", "3", "(2) DEFAULT '12'", nullptr},
      {"NUMBER into 2 characters, default 12345", table("A TEXT(2)"), ora(kOra19, "A NUMBER(10) DEFAULT 12345"),
       "INSERT INTO T (K, A) VALUES (1, 3)", "3", nullptr, "DEFAULT '12345'"},
      {"CLOB into 5 characters, default of 10", table("A TEXT(5)"), ora(kOra11, "A CLOB DEFAULT 'abcdefghij'"),
       "INSERT INTO T (K, A) VALUES (1, 'ab')", "ab", nullptr, "DEFAULT 'abcdefghij'"},
      {"BLOB into RAW(2), default of 2 bytes (control)", table("A BINARY(2)"), ora(kOra19, "A BLOB DEFAULT HEXTORAW('0A0B')"),
       "INSERT INTO T (K, A) VALUES (1, HEXTORAW('0A'))", "\n", "(2) DEFAULT HEXTORAW('0A0B')", nullptr},
      {"BLOB into RAW(2), default of 3 bytes", table("A BINARY(2)"), ora(kOra11, "A BLOB DEFAULT HEXTORAW('0A0B0C')"),
       "INSERT INTO T (K, A) VALUES (1, HEXTORAW('0A'))", "\n", nullptr, "DEFAULT HEXTORAW('0A0B0C')"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OneDrift d = RunOneDrift("Ora", row.source, row.dest, {row.insert});
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_EQ(d.value, row.value) << d.r.script;
    if (row.kept != nullptr) {
      EXPECT_NE(d.r.script.find(row.kept), std::string::npos) << d.r.script;
    }
    if (row.dropped != nullptr) {
      EXPECT_EQ(d.r.script.find(row.dropped), std::string::npos) << d.r.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A NOT NULL column moved into a new column gets a passing default for the rows there while it is
// added: one of the new type. 0 is no UNIQUEIDENTIFIER (206, int is incompatible with
// uniqueidentifier: the conversion chart has no int into uniqueidentifier). The controls: the same
// move into INT, and the nullable column, which needs no default.
TEST(UpdateScriptServer, SqlServerNotNullMovesAddTheNewColumnWithADefaultOfItsType) {
  const char* guid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
  struct Row {
    const char* name;
    const char* fixture;
    const char* source;  // A in the definition
    const char* dest;    // A there
    std::string value;
    const char* kept;
  } rows[] = {
      {"SQL Server 15, NTEXT into INT NOT NULL (control)", kSS15, "INTEGER NOT NULL", "NTEXT NOT NULL", "7", "7"},
      {"SQL Server 15, NTEXT into a nullable GUID (control)", kSS15, "GUID", "NTEXT", guid, guid},
      {"SQL Server 15, NTEXT into a GUID NOT NULL", kSS15, "GUID NOT NULL", "NTEXT NOT NULL", guid, guid},
      {"SQL Server 8, NTEXT into a GUID NOT NULL", kSS8, "GUID NOT NULL", "NTEXT NOT NULL", guid, guid},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OneDrift d = RunOneDrift(
        "MSSQL", std::string("CREATE TABLE T (K INTEGER NOT NULL, A ") + row.source + ", CONSTRAINT PK_T PRIMARY KEY (K))",
        std::string(row.fixture) + "CREATE TABLE T (K INT NOT NULL, A " + row.dest + ", CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, A) VALUES (1, '" + row.value + "')"});
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_EQ(d.value, row.kept) << d.r.script;
    EXPECT_EQ(d.r.script.find("UNIQUEIDENTIFIER NOT NULL CONSTRAINT [DF_T_TMP_A_] DEFAULT 0"), std::string::npos) << d.r.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// SQL Server alters no column's type under a default or a CHECK, and drops no column under one
// (5074): the Unicode script's ALTER COLUMN into NVARCHAR and its move of TEXT into NTEXT need
// them dropped first and made again after. The controls: the same columns without either.
TEST(UnicodeScriptServer, SqlServerColumnsUnderADefaultOrACheckRunToTheEnd) {
  struct Row {
    const char* name;
    const char* fixture;
    const char* column;  // A there
  } rows[] = {
      {"SQL Server 15, VARCHAR (control)", "version 15.0.4153.1\n", "A VARCHAR(10)"},
      {"SQL Server 15, VARCHAR under a named default", "version 15.0.4153.1\n", "A VARCHAR(10) CONSTRAINT DF_T_A DEFAULT 'd'"},
      {"SQL Server 8, VARCHAR under an unnamed default", "version 8.00.2039\n", "A VARCHAR(10) DEFAULT 'd'"},
      {"SQL Server 15, VARCHAR under a CHECK", "version 15.0.4153.1\n", "A VARCHAR(10) CONSTRAINT CK_T_A CHECK (A <> 'z')"},
      {"SQL Server 8, TEXT (control)", "version 8.00.2039\n", "A TEXT"},
      {"SQL Server 8, TEXT under a named default", "version 8.00.2039\n", "A TEXT CONSTRAINT DF_T_A DEFAULT 'd'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string definition = std::string(row.fixture) + "schema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
                                   "CREATE TABLE T (K INT NOT NULL, " + row.column +
                                   ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
    const UnicodeRun run = RunUnicodeScript("MSSQL", definition, "INSERT INTO T (K, A) VALUES (1, 'a')");
    EXPECT_NE(run.script.find("ALTER"), std::string::npos) << run.script;
    EXPECT_EQ(run.refused, "") << run.script;
    EXPECT_EQ(run.value, "a") << run.script;
    EXPECT_EQ(run.type, std::string(row.column).rfind("A TEXT", 0) == 0 ? "ntext" : "nvarchar") << run.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Oracle drops no column that a constraint over more than one column names (ORA-12991, DROP
// COLUMN without CASCADE CONSTRAINTS): the Unicode script's move of a long VARCHAR2 into an
// NCLOB drops such a CHECK first, or leaves the column with a comment. The control: a CHECK
// over the column alone, which goes with it.
TEST(UnicodeScriptServer, OracleMoveIntoNClobUnderACheckOverTwoColumnsRunsToTheEnd) {
  struct Row {
    const char* name;
    const char* check;
  } rows[] = {
      {"a CHECK over B alone (control)", "CONSTRAINT CK_T_B CHECK (B <> 'z')"},
      {"a CHECK over B and A", "CONSTRAINT CK_T_B CHECK (B <> A)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string definition = std::string("version 19.0.0.0.0\nuser QS\n") +
                                   "CREATE TABLE T (A NVARCHAR2(10), B VARCHAR2(4000), " + row.check + ")\n"
                                   "CREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n";
    const UnicodeRun run = RunUnicodeScript("Ora", definition, "INSERT INTO T (A, B) VALUES ('a', 'b')", "T", "B");
    EXPECT_EQ(run.refused, "") << run.script;
    EXPECT_EQ(run.value, "b") << run.script;
    EXPECT_EQ(run.type, "NCLOB") << run.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// SQL Server from version 9 moves a column whose pair does not alter in place (NVARCHAR into
// VARBINARY: 257) into a new column and drops the old one, which no CHECK over it may hold (5074).
// The control: the same move without a CHECK.
TEST(UpdateScriptServer, SqlServerMovesOnLaterVersionsDropTheChecksOverTheColumn) {
  const std::string source = "CREATE TABLE T (K INTEGER NOT NULL, A LONGBINARY, CONSTRAINT PK_T PRIMARY KEY (K))";
  for (const char* column : {"A NVARCHAR(10)", "A NVARCHAR(10) CONSTRAINT CK_T_A CHECK (A <> N'z')"}) {
    SCOPED_TRACE(column);
    const OneDrift d = RunOneDrift(
        "MSSQL", source,
        std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n",
        {"INSERT INTO T (K, A) VALUES (1, N'a')"});
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_NE(d.r.script.find("DROP COLUMN [A]"), std::string::npos) << d.r.script;
    EXPECT_EQ(d.errors, "") << d.r.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Oracle reads an unquoted name in capitals: a column whose name was given quoted in another case
// ("strategystatus") is that name only quoted (ORA-00904 otherwise), in the Unicode script's MODIFY
// and move as in any statement. The control: the name in capitals.
TEST(UnicodeScriptServer, OracleColumnsNamedInAnotherCaseAreNamedQuoted) {
  for (const char* column : {"STRATEGYSTATUS", "\"strategystatus\""}) {
    for (const char* type : {"VARCHAR2(10)", "VARCHAR2(4000)"}) {
      SCOPED_TRACE(std::string(column) + " " + type);
      const std::string definition = std::string("version 19.0.0.0.0\nuser QS\nCREATE TABLE T (K NUMBER(10), ") + column +
                                     " " + type + ")\nCREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n";
      const UnicodeRun run = RunUnicodeScript("Ora", definition, nullptr);
      EXPECT_NE(run.script.find("ALTER TABLE T"), std::string::npos) << run.script;
      EXPECT_EQ(run.refused, "") << run.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A column whose name is a reserved keyword (ORDER) or holds a blank is named in brackets, or
// SQL Server refuses the statement (156, 102), in the Unicode script's ALTER COLUMN and move as in
// any statement. The control: a plain name.
TEST(UnicodeScriptServer, SqlServerNamesThatNeedBracketsGetThem) {
  struct Row {
    const char* fixture;
    const char* column;
    const char* type;
    const char* bare;  // the name as the script must not write it, or nullptr
  } rows[] = {
      {"version 15.0.4153.1\n", "[A]", "VARCHAR(10)", nullptr},
      {"version 15.0.4153.1\n", "[ORDER]", "VARCHAR(10)", "COLUMN ORDER "},
      {"version 15.0.4153.1\n", "[NEXT STEP]", "VARCHAR(10)", "COLUMN NEXT STEP "},
      {"version 8.00.2039\n", "[ORDER]", "TEXT", "COLUMN ORDER\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fixture) + row.column + " " + row.type);
    const std::string definition = std::string(row.fixture) +
                                   "schema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
                                   "CREATE TABLE T (K INT NOT NULL, " + row.column + " " + row.type +
                                   ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
    const UnicodeRun run = RunUnicodeScript("MSSQL", definition, nullptr);
    EXPECT_NE(run.script.find("ALTER TABLE T"), std::string::npos) << run.script;
    EXPECT_EQ(run.refused, "") << run.script;
    if (row.bare != nullptr) {
      EXPECT_EQ(run.script.find(row.bare), std::string::npos) << run.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A column renamed in another case whose type drifted too: the script renames it back and moves
// its values into the wanted type, every statement naming it as Oracle reads it then. The
// controls: the type drift alone, the rename alone.
TEST(UpdateScriptServer, OracleColumnRenamedInCaseWithADriftedTypeRunsToTheEnd) {
  auto ora = [](const char* version, const char* column) {
    return std::string(version) + "CREATE TABLE T (K NUMBER(10) NOT NULL, " + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  const std::string table = "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(10), CONSTRAINT PK_T PRIMARY KEY (K))";
  RunDrifts({
      {"Oracle 19, type only (control)", "Ora", {table}, ora(kOra19, "A NUMBER(10)"), {"INSERT INTO T (K, A) VALUES (1, 3)"},
       "T", "A", "3"},
      {"Oracle 19, case only (control)", "Ora", {table}, ora(kOra19, "\"a\" VARCHAR2(10)"),
       {"INSERT INTO T (K, \"a\") VALUES (1, '3')"}, "T", "A", "3"},
      {"Oracle 11, case and type", "Ora", {table}, ora(kOra11, "\"a\" NUMBER(10)"),
       {"INSERT INTO T (K, \"a\") VALUES (1, 3)"}, "T", "A", "3"},
      {"Oracle 19, case and a CLOB", "Ora", {table}, ora(kOra19, "\"a\" CLOB"), {"INSERT INTO T (K, \"a\") VALUES (1, '3')"},
       "T", "A", "3"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Oracle modifies no column a virtual column's expression names (ORA-54031): the Unicode script's
// MODIFY of a VARCHAR2 into NVARCHAR2 drops such a virtual column first and makes it again after,
// or leaves the column with a comment. The control: the table without the virtual column.
TEST(UnicodeScriptServer, OracleModifyUnderAVirtualColumnRunsToTheEnd) {
  for (const char* virtualColumn : {"", ", L NUMBER GENERATED ALWAYS AS (LENGTH(A)) VIRTUAL"}) {
    for (const char* version : {"version 11.2.0.4.0\n", "version 19.0.0.0.0\n"}) {
      SCOPED_TRACE(std::string(version) + virtualColumn);
      const std::string definition = std::string(version) + "user QS\nCREATE TABLE T (K NUMBER(10), A VARCHAR2(10)" +
                                     virtualColumn + ")\nCREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n";
      const UnicodeRun run = RunUnicodeScript("Ora", definition, "INSERT INTO T (K, A) VALUES (1, 'abc')");
      EXPECT_EQ(run.refused, "") << run.script;
      EXPECT_EQ(run.value, "abc") << run.script;
      EXPECT_EQ(run.type, "NVARCHAR2") << run.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Oracle takes a reserved word (LEVEL, ORDER, SIZE) as a name only quoted (ORA-00904; a table's
// number is not confirmed), in the update script's ADD, MODIFY, move and CREATE TABLE as in the
// Unicode script, which quotes them already. The control: a plain name, written bare.
TEST(UpdateScriptServer, OracleReservedWordsAreNamedQuotedInEveryStatement) {
  auto table = [](const char* column) {
    return "CREATE TABLE T (K INTEGER NOT NULL, " + std::string(column) + ", CONSTRAINT PK_T PRIMARY KEY (K))";
  };
  auto ora = [](const char* version, const char* column) {
    return std::string(version) + "CREATE TABLE T (K NUMBER(10) NOT NULL" + column + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  struct Row {
    const char* name;
    std::string source, dest;
    std::vector<std::string> rows;
    std::vector<std::string> written;  // each must stand in the script
  } rows[] = {
      {"Oracle 19, a plain name missing (control)", table("STUFE INTEGER"), ora(kOra19, ""), {"INSERT INTO T (K) VALUES (1)"},
       {"STUFE"}},
      {"Oracle 19, LEVEL missing", table("\"LEVEL\" INTEGER"), ora(kOra19, ""), {"INSERT INTO T (K) VALUES (1)"},
       {"\"LEVEL\""}},
      {"Oracle 19, ORDER longer", table("\"ORDER\" TEXT(20)"), ora(kOra19, ", \"ORDER\" VARCHAR2(5)"),
       {"INSERT INTO T (K, \"ORDER\") VALUES (1, 'a')"}, {"MODIFY \t\"ORDER\""}},
      {"Oracle 11, SIZE moved from NUMBER into a text", table("\"SIZE\" TEXT(20)"), ora(kOra11, ", \"SIZE\" NUMBER(10)"),
       {"INSERT INTO T (K, \"SIZE\") VALUES (1, 5)"}, {"TO_CHAR(\"SIZE\"", "DROP COLUMN \"SIZE\"", "TO \"SIZE\""}},
      {"Oracle 19, table ORDER missing", "CREATE TABLE \"ORDER\" (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_O PRIMARY KEY (K))",
       std::string(kOra19), {}, {"CREATE TABLE \"ORDER\""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OneDrift d = RunOneDrift("Ora", row.source, row.dest, row.rows);
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    for (const std::string& w : row.written) EXPECT_NE(d.r.script.find(w), std::string::npos) << w << "\n" << d.r.script;
  }
}

// The Unicode script drops a UNIQUE constraint over a VARCHAR column before its ALTER COLUMN (5074)
// and makes it again after as the constraint it was, not as a unique index: the catalog's
// constraints stay as they were, foreign keys to it included. The control: the primary key,
// which comes back as a constraint.
TEST(UnicodeScriptServer, SqlServerUniqueConstraintsComeBackAsConstraints) {
  struct Row {
    const char* fixture;
    const char* tables;
    const char* constraint;
  } rows[] = {
      {"version 15.0.4153.1\n", "CREATE TABLE T (K INT NOT NULL, A VARCHAR(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (A))\n", "PK_T"},
      {"version 15.0.4153.1\n",
       "CREATE TABLE T (K INT NOT NULL, A VARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT UQ_T_A UNIQUE (A))\n"
       "CREATE TABLE C (X INT, A VARCHAR(10), CONSTRAINT FK_C_T FOREIGN KEY (A) REFERENCES T (A))\n",
       "UQ_T_A"},
      {"version 8.00.2039\n",
       "CREATE TABLE T (K INT NOT NULL, A VARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT UQ_T_A UNIQUE (A))\n",
       "UQ_T_A"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fixture) + row.tables);
    const std::string definition =
        std::string(row.fixture) + "schema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n" + row.tables;
    const std::string script = MSSQLUnicodeScript(definition, "NONE", "NONE");
    dac::TestServer server("MSSQL", definition);
    server.Install();
    EXPECT_NE(script.find("nvarchar(10)"), std::string::npos) << script;
    EXPECT_EQ(RunScript(kMSSQLConn, script), "") << script;
    dac::Connection c(kMSSQLConn);
    c.Open();
    dac::Query q(&c);
    q.SetSQL(std::string("SELECT * FROM [q].INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE CONSTRAINT_NAME = '") +
             row.constraint + "'");
    q.Open();
    EXPECT_FALSE(q.Eof()) << script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// SQL Server takes a reserved keyword (ORDER) or a name with a blank as a name only in brackets
// (156, 102), in a key's or index's column list as in any statement. The controls: plain names.
TEST(UpdateScriptServer, SqlServerKeyAndIndexColumnsAreNamedInBrackets) {
  const std::vector<std::string> plain = {"CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
                                          "CREATE INDEX IX_T_A ON T (A)"};
  const std::vector<std::string> order = {
      "CREATE TABLE T (\"ORDER\" INTEGER NOT NULL, \"NEXT STEP\" INTEGER, CONSTRAINT PK_T PRIMARY KEY (\"ORDER\"))",
      "CREATE INDEX IX_T_A ON T (\"NEXT STEP\")"};
  const std::vector<std::string> orderIndex = {
      "CREATE TABLE T (K INTEGER NOT NULL, \"ORDER\" INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
      "CREATE UNIQUE INDEX UQ_T_O ON T (\"ORDER\")"};
  RunDrifts({
      {"SQL Server 15, table missing, plain names (control)", "MSSQL", plain, std::string(kSS15), {}, "T", "K", "no row"},
      {"SQL Server 15, table missing, key over ORDER", "MSSQL", order, std::string(kSS15), {}, "T", "ORDER", "no row"},
      {"SQL Server 8, table missing, key over ORDER", "MSSQL", order, std::string(kSS8), {}, "T", "ORDER", "no row"},
      {"SQL Server 15, index over NEXT STEP there (control)", "MSSQL", order,
       std::string(kSS15) + "CREATE TABLE T ([ORDER] INT NOT NULL, [NEXT STEP] INT, CONSTRAINT PK_T PRIMARY KEY ([ORDER]))\n",
       {"INSERT INTO T ([ORDER], [NEXT STEP]) VALUES (1, 2)"}, "T", "ORDER", "1"},
      {"SQL Server 15, unique index missing over ORDER", "MSSQL", orderIndex,
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, [ORDER] INT, CONSTRAINT PK_T PRIMARY KEY (K))\n",
       {"INSERT INTO T (K, [ORDER]) VALUES (1, 2)"}, "T", "ORDER", "2"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A foreign key the server lacks between two tables it has: the script writes it on every
// version (SQL Server 2000 too: the comparison names it there, and after the script it must not),
// and over a column whose name is a reserved word in brackets (156) or quoted (ORA-00904). The
// controls: the key over plain names on SQL Server 15 and Oracle.
TEST(UpdateScriptServer, ForeignKeysMissingBetweenTablesThereAreWrittenAsTheServerReadsThem) {
  struct Row {
    const char* name;
    const char* driver;
    const char* fixture;
    const char* column;  // as the source and the server spell it
    const char* server;  // the column in the server's tables
  } rows[] = {
      {"SQL Server 15, plain (control)", "MSSQL", kSS15, "GNR", "GNR"},
      {"SQL Server 15, ORDER", "MSSQL", kSS15, "\"ORDER\"", "[ORDER]"},
      {"SQL Server 8, plain", "MSSQL", kSS8, "GNR", "GNR"},
      {"SQL Server 8, ORDER", "MSSQL", kSS8, "\"ORDER\"", "[ORDER]"},
      {"Oracle 19, plain (control)", "Ora", kOra19, "GNR", "GNR"},
      {"Oracle 11, LEVEL", "Ora", kOra11, "\"LEVEL\"", "\"LEVEL\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool ora = std::string(row.driver) == "Ora";
    const std::string c = row.column, s = row.server, number = ora ? "NUMBER(10)" : "INT";
    dac::testing::TempDb source;
    {
      (void)source.Open();
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open_v2(source.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
      const std::string ddl = "INSERT INTO lorvik_keys (table_name, pk_name) VALUES ('G', 'PK_G'), ('C', 'PK_C'); "
                              "CREATE TABLE G (" + c + " INT NOT NULL, CONSTRAINT PK_G PRIMARY KEY (" + c + ")); "
                              "CREATE TABLE C (K INT NOT NULL, " + c + " INT, CONSTRAINT PK_C PRIMARY KEY (K), "
                              "CONSTRAINT FK_C_G FOREIGN KEY (" + c + ") REFERENCES G (" + c + "))";
      EXPECT_EQ(sqlite3_exec(raw, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close_v2(raw);
    }
    dac::TestServer server(row.driver, std::string(row.fixture) + "CREATE TABLE G (" + s + " " + number +
                                           " NOT NULL, CONSTRAINT PK_G PRIMARY KEY (" + s + "))\n"
                                           "CREATE TABLE C (K " + number + " NOT NULL, " + s + " " + number +
                                           ", CONSTRAINT PK_C PRIMARY KEY (K))\n");
    server.Install();
    const char* conn = ora ? kOraConn : kMSSQLConn;
    const ScriptRun r = Write(source, conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_NE(r.script.find("FOREIGN KEY"), std::string::npos) << r.diff << r.script;
    EXPECT_EQ(RunScript(conn, r.script), "") << r.script;
    TDiffTree after = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr, nullptr, nullptr,
                                 su, du, {}, true, true),
              0)
        << after.ToText() << r.script;
    if (std::string(row.column) != "GNR") {
      EXPECT_EQ(r.script.find("(ORDER)"), std::string::npos) << r.script;
      EXPECT_EQ(r.script.find("(LEVEL)"), std::string::npos) << r.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The Unicode script's move of TEXT into NTEXT on SQL Server 2000 and its ALTER COLUMN from 2005 on
// drop no column and alter none a CHECK names (5074): named or named by the server, over the
// column alone or over two. The control: the named default on 2000, which already runs.
TEST(UnicodeScriptServer, SqlServerColumnsUnderEveryKindOfCheckRunToTheEnd) {
  struct Row {
    const char* fixture;
    const char* columns;  // A and B there
  } rows[] = {
      {"version 8.00.2039\n", "A TEXT CONSTRAINT DF_T_A DEFAULT 'd', B INT"},
      {"version 8.00.2039\n", "A TEXT CONSTRAINT CK_T_A CHECK (A LIKE 'a%'), B INT"},
      {"version 8.00.2039\n", "A TEXT CHECK (A LIKE 'a%'), B INT"},
      {"version 8.00.2039\n", "A VARCHAR(10), B VARCHAR(10), CONSTRAINT CK_T_AB CHECK (A <> B)"},
      {"version 15.0.4153.1\n", "A VARCHAR(10), B VARCHAR(10), CONSTRAINT CK_T_AB CHECK (A <> B)"},
      {"version 15.0.4153.1\n", "A VARCHAR(10) CHECK (A <> 'z'), B INT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fixture) + row.columns);
    const std::string definition = std::string(row.fixture) + "schema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"
                                   "CREATE TABLE T (K INT NOT NULL, " + row.columns + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
    const UnicodeRun run = RunUnicodeScript("MSSQL", definition, "INSERT INTO T (K, A) VALUES (1, 'a')");
    EXPECT_EQ(run.refused, "") << run.script;
    EXPECT_EQ(run.value, "a") << run.script;
    EXPECT_EQ(run.type, std::string(row.columns).rfind("A TEXT", 0) == 0 ? "ntext" : "nvarchar") << run.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A CHECK or computed column over two columns that both change goes once before the first of them
// and comes once after the last (a second drop is refused: 3728, ORA-02443 - the Oracle number
// is not confirmed), made again trusted where its columns compare as they did (numbers before and
// after), unchecked where the comparisons change ('3' <> '03' as texts, not once both are numbers).
// Each script runs to its end and the constraint holds again after it.
TEST(UpdateScriptServer, ObjectsOverTwoChangedColumnsGoOnceAndComeOnce) {
  struct Row {
    const char* name;
    const char* driver;
    std::string source, dest, insert;
    const char* object;  // as the drop and the making again name it
    bool unchecked;      // made again without checking the rows there
    std::string breaks;  // a row the CHECK refuses afterwards (empty: none tried)
  };
  const std::string ints = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string intText = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, B TEXT(10), CONSTRAINT PK_T PRIMARY KEY (K))";
  auto ss = [](const char* version, const char* type, const char* extra) {
    return std::string(version) + "CREATE TABLE T (K INT NOT NULL, A " + type + ", B " + type +
           ", CONSTRAINT PK_T PRIMARY KEY (K)" + extra + ")\n";
  };
  const char* ck = ", CONSTRAINT CK_T_AB CHECK (A <> B)";
  const Row rows[] = {
      {"SQL Server 15, both SMALLINT into INT", "MSSQL", ints, ss(kSS15, "SMALLINT", ck), "INSERT INTO T (K, A, B) VALUES (1, 2, 3)",
       "[CK_T_AB]", false, "INSERT INTO T (K, A, B) VALUES (2, 4, 4)"},
      {"SQL Server 8, both SMALLINT into INT", "MSSQL", ints, ss(kSS8, "SMALLINT", ck), "INSERT INTO T (K, A, B) VALUES (1, 2, 3)",
       "[CK_T_AB]", false, "INSERT INTO T (K, A, B) VALUES (2, 4, 4)"},
      {"SQL Server 15, both texts into INT", "MSSQL", ints, ss(kSS15, "VARCHAR(10)", ck),
       "INSERT INTO T (K, A, B) VALUES (1, '2', '3')", "[CK_T_AB]", true, "INSERT INTO T (K, A, B) VALUES (2, 4, 4)"},
      {"SQL Server 15, a text into INT beside a text (unchecked)", "MSSQL", intText, ss(kSS15, "VARCHAR(10)", ck),
       "INSERT INTO T (K, A, B) VALUES (1, '2', '3')", "[CK_T_AB]", true, ""},
      {"SQL Server 15, computed column over both", "MSSQL", ints,
       std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A SMALLINT, B SMALLINT, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                            "ALTER TABLE T ADD D AS (A + B)\n",
       "INSERT INTO T (K, A, B) VALUES (1, 2, 3)", "[D]", false, ""},
      {"Oracle 19, both texts into NUMBER", "Ora", ints,
       std::string(kOra19) + "CREATE TABLE T (K NUMBER(10) NOT NULL, A VARCHAR2(10), B VARCHAR2(10), CONSTRAINT PK_T "
                             "PRIMARY KEY (K), CONSTRAINT CK_T_AB CHECK (A <> B))\n",
       "INSERT INTO T (K, A, B) VALUES (1, '2', '3')", "CK_T_AB", true, "INSERT INTO T (K, A, B) VALUES (2, 4, 4)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> afterwards =
        row.breaks.empty() ? std::vector<std::string>() : std::vector<std::string>{row.breaks, "INSERT INTO T (K, A, B) VALUES (3, 4, 5)"};
    const OneDrift d = RunOneDrift(row.driver, row.source, row.dest, {row.insert}, afterwards);
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    const std::string object = row.object;
    const bool column = object == "[D]";
    EXPECT_EQ(Occurrences(d.r.script, (column ? " DROP COLUMN " : " DROP CONSTRAINT ") + object), 1u) << d.r.script;
    EXPECT_EQ(Occurrences(d.r.script, (column ? " ADD " : " ADD CONSTRAINT ") + object), 1u) << d.r.script;
    const bool ora = std::string(row.driver) == "Ora";
    EXPECT_EQ(d.r.script.find(ora ? "ENABLE NOVALIDATE" : "WITH NOCHECK") != std::string::npos, row.unchecked) << d.r.script;
    if (!row.breaks.empty()) {
      EXPECT_EQ(d.afterwards, "refused\ntaken\n") << d.r.script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// Oracle's Unicode script moves each VARCHAR2 longer than NVARCHAR2 holds into an NCLOB, dropping
// the CHECKs over it first (ORA-12991): a CHECK over two such columns is dropped once and made
// once, after both moved (a second drop of it is refused). The control: a CHECK over one.
TEST(UnicodeScriptServer, OracleCheckOverTwoMovedColumnsGoesOnceAndComesOnce) {
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    for (const char* check : {"CHECK (S IS NOT NULL AND I IS NOT NULL)", "CHECK (S IS NOT NULL)"}) {
      SCOPED_TRACE(std::string(version) + " " + check);
      dac::TestServer server("Ora", std::string("version ") + version +
                                        "\nuser QS\nCREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n"
                                        "CREATE TABLE W (ID NUMBER(10) NOT NULL, S VARCHAR2(3000), I VARCHAR2(2500), "
                                        "CONSTRAINT PK_W PRIMARY KEY (ID), CONSTRAINT CK_W " + check + ")\n");
      server.Install();
      {
        dac::Connection c(kOraConn);
        c.Open();
        c.ExecSQL("INSERT INTO W (ID, S, I) VALUES (1, 's', 'i')");
      }
      dac::testing::TempDb dir;
      std::string file = dir.dir() + "/u.sql";
      ASSERT_EQ(WriteUnicodeScript(3, nullptr, kOraConn, TDBSystem::kOracle, "QS", file), 0);
      const std::string script = ReadFile(file);
      EXPECT_EQ(Occurrences(script, "ALTER TABLE W DROP CONSTRAINT CK_W;"), 1u) << script;
      EXPECT_EQ(Occurrences(script, "ALTER TABLE W ADD CONSTRAINT CK_W CHECK ("), 1u) << script;
      // Made again after the last move.
      EXPECT_GT(script.find("ADD CONSTRAINT CK_W"), script.rfind("RENAME COLUMN TMP_")) << script;
      EXPECT_EQ(RunScript(kOraConn, script), "") << script;
    }
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A table and column named by reserved words whose column changes under an index: the drop of
// the index, the move of the values and the index made again name both as the server reads them
// (ORA-00903/ORA-00904, 156). The controls: plain names.
TEST(UpdateScriptServer, ReservedTableAndColumnUnderAnIndexRunToTheEnd) {
  auto source = [](const std::string& t, const std::string& c) {
    return std::vector<std::string>{"CREATE TABLE " + t + " (K INTEGER NOT NULL, " + c + " TEXT(20), CONSTRAINT PK_O PRIMARY KEY (K))",
                                    "CREATE INDEX IX_O_L ON " + t + " (" + c + ")"};
  };
  auto dest = [](const char* version, const std::string& t, const std::string& c, const char* number) {
    return std::string(version) + "CREATE TABLE " + t + " (K " + number + " NOT NULL, " + c + " " + number +
           ", CONSTRAINT PK_O PRIMARY KEY (K))\nCREATE INDEX IX_O_L ON " + t + " (" + c + ")\n";
  };
  auto row = [](const std::string& t, const std::string& c) { return "INSERT INTO " + t + " (K, " + c + ") VALUES (1, 5)"; };
  RunDrifts({
      {"Oracle 19, plain names (control)", "Ora", source("T", "STUFE"), dest(kOra19, "T", "STUFE", "NUMBER(10)"),
       {row("T", "STUFE")}, "T", "STUFE", "5"},
      {"Oracle 19, ORDER.LEVEL", "Ora", source("\"ORDER\"", "\"LEVEL\""),
       dest(kOra19, "\"ORDER\"", "\"LEVEL\"", "NUMBER(10)"), {row("\"ORDER\"", "\"LEVEL\"")}, "ORDER", "LEVEL", "5"},
      {"Oracle 11, ORDER.LEVEL", "Ora", source("\"ORDER\"", "\"LEVEL\""),
       dest(kOra11, "\"ORDER\"", "\"LEVEL\"", "NUMBER(10)"), {row("\"ORDER\"", "\"LEVEL\"")}, "ORDER", "LEVEL", "5"},
      {"SQL Server 15, plain names (control)", "MSSQL", source("T", "STUFE"), dest(kSS15, "T", "STUFE", "INT"),
       {row("T", "STUFE")}, "T", "STUFE", "5"},
      {"SQL Server 15, ORDER.[KEY]", "MSSQL", source("\"ORDER\"", "\"KEY\""), dest(kSS15, "[ORDER]", "[KEY]", "INT"),
       {row("[ORDER]", "[KEY]")}, "ORDER", "KEY", "5"},
  });
}

// Reserved words, blanks and missing objects over them on the versions the first such test leaves
// out: SQL Server 2000's move into its large type (its temporary column, default and sp_rename),
// names with a blank (a column as an earlier version made it, "MY COL", kept with its index, and
// as made now, MY_COL), a CHECK and a default over such a column, SQL Server 2000 and Oracle 11
// making a missing unique index over reserved names, and the update to Unicode over a reserved
// column. Each script runs to its end and the value stays.
TEST(UpdateScriptServer, ReservedAndBlankNamesRunToTheEndOnEveryVersion) {
  auto source = [](const std::string& t, const std::string& c, const char* type) {
    return std::vector<std::string>{"CREATE TABLE " + t + " (K INTEGER NOT NULL, " + c + " " + type + ", CONSTRAINT PK_O PRIMARY KEY (K))",
                                    "CREATE INDEX IX_O_L ON " + t + " (" + c + ")"};
  };
  auto dest = [](const char* version, const std::string& t, const std::string& c, const char* number, const std::string& extra) {
    return std::string(version) + "CREATE TABLE " + t + " (K " + number + " NOT NULL, " + c + " " + number + extra +
           ", CONSTRAINT PK_O PRIMARY KEY (K))\nCREATE INDEX IX_O_L ON " + t + " (" + c + ")\n";
  };
  auto row = [](const std::string& t, const std::string& c) { return "INSERT INTO " + t + " (K, " + c + ") VALUES (1, 5)"; };
  RunDrifts({
      {"SS8 ORDER.KEY memo", "MSSQL", source("\"ORDER\"", "\"KEY\"", "MEMO"), dest(kSS8, "[ORDER]", "[KEY]", "INT", ""),
       {row("[ORDER]", "[KEY]")}, "ORDER", "KEY", "5"},
      {"SS8 ORDER.KEY text default", "MSSQL", source("\"ORDER\"", "\"KEY\"", "TEXT(20)"), dest(kSS8, "[ORDER]", "[KEY]", "INT", " CONSTRAINT DF_O DEFAULT 3"),
       {row("[ORDER]", "[KEY]")}, "ORDER", "KEY", "5"},
      {"SS15 MY COL text check", "MSSQL", source("T", "\"MY COL\"", "TEXT(20)"), dest(kSS15, "T", "[MY COL]", "INT", " CONSTRAINT CK_O CHECK ([MY COL] IS NOT NULL)"),
       {row("T", "[MY COL]")}, "T", "MY COL", "5"},
      {"SS15 MY_COL text check", "MSSQL", source("T", "\"MY COL\"", "TEXT(20)"), dest(kSS15, "T", "MY_COL", "INT", " CONSTRAINT CK_O CHECK (MY_COL IS NOT NULL)"),
       {row("T", "MY_COL")}, "T", "MY_COL", "5"},
      {"Ora19 MY_COL text", "Ora", source("\"MY TAB\"", "\"MY COL\"", "TEXT(20)"), dest(kOra19, "\"MY TAB\"", "MY_COL", "NUMBER(10)", " DEFAULT 3"),
       {row("\"MY TAB\"", "MY_COL")}, "MY TAB", "MY_COL", "5"},
      {"SS8 MY COL memo", "MSSQL", source("\"MY TAB\"", "\"MY COL\"", "MEMO"), dest(kSS8, "[MY TAB]", "[MY COL]", "INT", " CONSTRAINT DF_O DEFAULT 3"),
       {row("[MY TAB]", "[MY COL]")}, "MY TAB", "MY COL", "5"},
      {"Ora19 LEVEL check", "Ora", source("\"ORDER\"", "\"LEVEL\"", "TEXT(20)"), dest(kOra19, "\"ORDER\"", "\"LEVEL\"", "NUMBER(10)", " CONSTRAINT CK_O CHECK (\"LEVEL\" IS NOT NULL)"),
       {row("\"ORDER\"", "\"LEVEL\"")}, "ORDER", "LEVEL", "5"},
      {"Ora11 LEVEL default memo", "Ora", source("\"ORDER\"", "\"LEVEL\"", "MEMO"), dest(kOra11, "\"ORDER\"", "\"LEVEL\"", "NUMBER(10)", " DEFAULT 3"),
       {row("\"ORDER\"", "\"LEVEL\"")}, "ORDER", "LEVEL", "5"},
      {"Ora19 MY COL text", "Ora", source("\"MY TAB\"", "\"MY COL\"", "TEXT(20)"), dest(kOra19, "\"MY TAB\"", "\"MY COL\"", "NUMBER(10)", " DEFAULT 3"),
       {row("\"MY TAB\"", "\"MY COL\"")}, "MY TAB", "MY COL", "5"},
      {"Ora19 SIZE unicode", "Ora", source("T", "\"SIZE\"", "TEXT(20)"), dest(kOra19, "T", "\"SIZE\"", "VARCHAR2(20)", ""),
       {"INSERT INTO T (K, \"SIZE\") VALUES (1, 'x')"}, "T", "SIZE", "x", true, true},
      {"SS15 KEY unicode", "MSSQL", source("T", "\"KEY\"", "TEXT(20)"), dest(kSS15, "T", "[KEY]", "VARCHAR(20)", ""),
       {"INSERT INTO T (K, [KEY]) VALUES (1, 'x')"}, "T", "KEY", "x", true, true},
      {"SQL Server 8, missing unique index over reserved names", "MSSQL",
       {"CREATE TABLE \"GROUP\" (\"KEY\" INTEGER NOT NULL, CONSTRAINT PK_G PRIMARY KEY (\"KEY\"))",
        "CREATE TABLE \"ORDER\" (K INTEGER NOT NULL, \"USER\" INTEGER, CONSTRAINT PK_O PRIMARY KEY (K))",
        "CREATE UNIQUE INDEX UX_O ON \"ORDER\" (\"USER\", K)"},
       std::string(kSS8) + "CREATE TABLE [GROUP] ([KEY] INT NOT NULL, CONSTRAINT PK_G PRIMARY KEY ([KEY]))\n"
                           "CREATE TABLE [ORDER] (K INT NOT NULL, [USER] INT, CONSTRAINT PK_O PRIMARY KEY (K))\n",
       {"INSERT INTO [GROUP] ([KEY]) VALUES (5)", "INSERT INTO [ORDER] (K, [USER]) VALUES (1, 5)"}, "ORDER", "USER", "5"},
      {"Oracle 11, missing unique index over reserved names", "Ora",
       {"CREATE TABLE \"GROUP\" (\"KEY\" INTEGER NOT NULL, CONSTRAINT PK_G PRIMARY KEY (\"KEY\"))",
        "CREATE TABLE \"ORDER\" (K INTEGER NOT NULL, \"USER\" INTEGER, CONSTRAINT PK_O PRIMARY KEY (K))",
        "CREATE UNIQUE INDEX UX_O ON \"ORDER\" (\"USER\", K)"},
       std::string(kOra11) + "CREATE TABLE \"GROUP\" (\"KEY\" NUMBER(10) NOT NULL, CONSTRAINT PK_G PRIMARY KEY (\"KEY\"))\n"
                           "CREATE TABLE \"ORDER\" (K NUMBER(10) NOT NULL, \"USER\" NUMBER(10), CONSTRAINT PK_O PRIMARY KEY (K))\n",
       {"INSERT INTO \"GROUP\" (\"KEY\") VALUES (5)", "INSERT INTO \"ORDER\" (K, \"USER\") VALUES (1, 5)"}, "ORDER", "USER", "5"},
  });
}

// A unique index the server lacks over rows that hold one value twice, as the server compares
// them: SQL Server case-blind and with the shorter text padded with blanks ('a', 'A' and 'a ' are
// one value), Oracle letter by letter. Unattended (or after a No to the clean-up, or on SQL Server
// 2000, which gets no clean-up) the index cannot be made (1505; ORA-02299 for the constraint Oracle
// gets): like a key over NULLs it is left unmade with a comment, and the script runs on. (The
// recording server does not yet pad texts with blanks: its trailing-blank row finds no duplicate.)
// The controls: other letters, and Oracle's other case.
TEST(UpdateScriptServer, AMissingUniqueIndexOverDuplicateRowsDoesNotStopTheScript) {
  const std::vector<std::string> source = {"CREATE TABLE T (K INTEGER NOT NULL, A TEXT(10), CONSTRAINT PK_T PRIMARY KEY (K))",
                                           "CREATE UNIQUE INDEX UX_T_A ON T (A)"};
  auto dest = [](const char* version, bool ora) {
    return std::string(version) + (ora ? "CREATE TABLE T (K NUMBER(10) NOT NULL, A NVARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                       : "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))\n");
  };
  auto rows = [](const char* second) {
    return std::vector<std::string>{"INSERT INTO T (K, A) VALUES (1, 'a')",
                                    std::string("INSERT INTO T (K, A) VALUES (2, '") + second + "')"};
  };
  RunDrifts({
      {"SQL Server 15, other letters (control)", "MSSQL", source, dest(kSS15, false), rows("b"), "T", "A", "a"},
      {"Oracle 19, another case (control)", "Ora", source, dest(kOra19, true), rows("A"), "T", "A", "a"},
      {"SQL Server 15, the same text", "MSSQL", source, dest(kSS15, false), rows("a"), "T", "A", "a", false},
      {"SQL Server 8, the same text", "MSSQL", source, dest(kSS8, false), rows("a"), "T", "A", "a", false},
      {"SQL Server 15, another case", "MSSQL", source, dest(kSS15, false), rows("A"), "T", "A", "a", false},
      {"SQL Server 15, a trailing blank", "MSSQL", source, dest(kSS15, false), rows("a "), "T", "A", "a", false},
      {"Oracle 11, the same text", "Ora", source, dest(kOra11, true), rows("a"), "T", "A", "a", false},
      {"Oracle 19, the same text", "Ora", source, dest(kOra19, true), rows("a"), "T", "A", "a", false},
  });
}

// A key the server lacks over rows that hold one key twice cannot be made (1505, ORA-02437), as
// one over NULLs cannot: it is left unmade with a comment and the script runs on, on every
// version. The controls: rows with keys of their own.
TEST(UpdateScriptServer, AMissingKeyOverDuplicateRowsDoesNotStopTheScript) {
  const std::vector<std::string> source = {"CREATE TABLE T (K INTEGER NOT NULL, A TEXT(10), CONSTRAINT PK_T PRIMARY KEY (K))"};
  const std::string ss = "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10))\n";
  const std::string ora = "CREATE TABLE T (K NUMBER(10) NOT NULL, A NVARCHAR2(10))\n";
  auto rows = [](const char* second) {
    return std::vector<std::string>{"INSERT INTO T (K, A) VALUES (1, 'a')", std::string("INSERT INTO T (K, A) VALUES (") + second + ", 'b')"};
  };
  const std::string last = RunDrifts({
      {"SQL Server 15, keys of their own (control)", "MSSQL", source, kSS15 + ss, rows("2"), "T", "A", "a"},
      {"Oracle 19, keys of their own (control)", "Ora", source, kOra19 + ora, rows("2"), "T", "A", "a"},
      {"SQL Server 8, one key twice", "MSSQL", source, kSS8 + ss, rows("1"), "T", "A", "a", false},
      {"SQL Server 15, one key twice", "MSSQL", source, kSS15 + ss, rows("1"), "T", "A", "a", false},
      {"Oracle 11, one key twice", "Ora", source, kOra11 + ora, rows("1"), "T", "A", "a", false},
      {"Oracle 19, one key twice", "Ora", source, kOra19 + ora, rows("1"), "T", "A", "a", false},
  });
  EXPECT_NE(last.find("-- Key PK_T on T is not made: rows hold one value of (K) more than once"), std::string::npos)
      << last;
}

// A number column whose definition keeps fewer digits after the point or a smaller range:
// Oracle modifies no filled number column narrower (ORA-01440), so the values move through a new
// column, as between types; a value the new type does not keep as it is does not convert without
// loss (SQL Server cuts 1.2 and 1.4 both to 1, and the unique index over them is then refused,
// 1505; a value beyond the range stops the change, 8115, ORA-01438), so its column is left as it
// is with a comment and named by the comparison after the script; a table rebuilt for its
// counter keeps the column's type. The controls: whole values, values within the new scale, an
// empty Oracle column.
TEST(UpdateScriptServer, DecimalsBecomingIntegersRunToTheEndAndKeepTheirFractions) {
  struct Row {
    const char* name;
    const char* driver;
    const char* version;
    const char* defined;  // the definition's type of A
    const char* held;     // the server's
    std::vector<std::string> values;
    const char* kept;     // A of the first row afterwards
    const char* note;     // the comment on a column left as it is
  };
  const char* left = "-- T.A is left as it is: ";
  const Row rows[] = {
      {"SQL Server 15, decimals into integers, whole (control)", "MSSQL", kSS15, "INTEGER", "DECIMAL(10,2)", {"1", "2"}, "1", nullptr},
      {"SQL Server 15, decimals into integers, fractions", "MSSQL", kSS15, "INTEGER", "DECIMAL(10,2)", {"1.2", "1.4"}, "1.2", "2 values do not go into INT unchanged"},
      {"SQL Server 8, decimals into integers, fractions", "MSSQL", kSS8, "INTEGER", "DECIMAL(10,2)", {"1.2", "1.4"}, "1.2", "2 values do not go into INT unchanged"},
      {"SQL Server 8, floats into decimals, two (control)", "MSSQL", kSS8, "DECIMAL(10,2)", "FLOAT", {"2.5", "3"}, "2.5", nullptr},
      {"SQL Server 15, floats into decimals, three", "MSSQL", kSS15, "DECIMAL(10,2)", "FLOAT", {"2.125", "3"}, "2.125", "1 value does not go into DECIMAL(10, 2) unchanged"},
      {"SQL Server 8, floats into decimals, beyond the range", "MSSQL", kSS8, "DECIMAL(10,2)", "FLOAT", {"123456789", "5"}, "123456789", "1 value does not go into DECIMAL(10, 2) unchanged"},
      {"Oracle 19, decimals into integers, empty (control)", "Ora", kOra19, "INTEGER", "NUMBER(10,2)", {}, "no row", nullptr},
      {"Oracle 19, decimals into integers, whole", "Ora", kOra19, "INTEGER", "NUMBER(10,2)", {"1", "2"}, "1", nullptr},
      {"Oracle 11, decimals into integers, whole", "Ora", kOra11, "INTEGER", "NUMBER(10,2)", {"1", "2"}, "1", nullptr},
      {"Oracle 19, decimals into integers, fractions", "Ora", kOra19, "INTEGER", "NUMBER(10,2)", {"1.2", "1.4"}, "1.2", "2 values do not go into NUMBER(10, 0) unchanged"},
      {"Oracle 19, floats into decimals, two", "Ora", kOra19, "DECIMAL(10,2)", "FLOAT", {"2.5", "3"}, "2.5", nullptr},
      {"Oracle 11, floats into decimals, three", "Ora", kOra11, "DECIMAL(10,2)", "FLOAT", {"2.125", "3"}, "2.125", "1 value does not go into NUMBER(10, 2) unchanged"},
      {"Oracle 19, floats into decimals, beyond the range", "Ora", kOra19, "DECIMAL(10,2)", "FLOAT", {"123456789", "5"}, "123456789", "1 value does not go into NUMBER(10, 2) unchanged"},
  };
  std::vector<DriftRun> runs;
  std::vector<std::string> notes;
  notes.reserve(std::size(rows));
  for (const Row& r : rows) {
    const bool ora = std::string(r.driver) == "Ora";
    std::vector<std::string> inserts;
    for (size_t i = 0; i < r.values.size(); ++i)
      inserts.push_back("INSERT INTO T (K, A) VALUES (" + std::to_string(i + 1) + ", " + r.values[i] + ")");
    notes.push_back(r.note ? left + std::string(r.note) : std::string());
    runs.push_back({r.name, r.driver,
                    {std::string("CREATE TABLE T (K INTEGER NOT NULL, A ") + r.defined + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                     "CREATE UNIQUE INDEX UX_T_A ON T (A)"},
                    std::string(r.version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " + r.held +
                        ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE UNIQUE INDEX UX_T_A ON T (A)\n",
                    inserts, "T", "A", r.kept, r.note == nullptr, false, r.note ? notes.back().c_str() : nullptr});
  }
  RunDrifts(runs);
}

// A number column left as it is (a value does not go into the narrower type unchanged) keeps its
// key, its index and the foreign key over it: nothing of them is dropped or made again, and the
// comparison after the script names the column. The control: whole values, where the columns
// change and their key, index and foreign key are dropped and made again.
TEST(UpdateScriptServer, ALeftNumberColumnKeepsItsKeyIndexAndForeignKey) {
  const std::vector<std::string> source = {
      "CREATE TABLE P (A INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (A))",
      "CREATE TABLE C (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_C PRIMARY KEY (K))"};
  struct Row {
    const char* driver;
    const char* version;
    const char* value;
    bool left;
  };
  const Row rows[] = {
      {"MSSQL", kSS15, "1", false},  // control
      {"MSSQL", kSS15, "1.5", true},
      {"MSSQL", kSS8, "1", false},  // control
      {"MSSQL", kSS8, "1.5", true},
      {"Ora", kOra19, "1", false},  // control
      {"Ora", kOra19, "1.5", true},
  };
  for (const Row& row : rows) {
    const bool ora = std::string(row.driver) == "Ora";
    const std::string number = ora ? "NUMBER(10,2)" : "DECIMAL(10,2)";
    const std::string name = std::string(row.version).substr(0, std::string(row.version).find('\n')) + ", " + row.value;
    SCOPED_TRACE(name);
    const std::string script = RunDrifts(
        {{name.c_str(), row.driver, source,
          std::string(row.version) + "CREATE TABLE P (A " + number + " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (A))\n" +
              "CREATE TABLE C (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " + number +
              ", CONSTRAINT PK_C PRIMARY KEY (K), CONSTRAINT FK_C_A FOREIGN KEY (A) REFERENCES P (A))\n"
              "CREATE INDEX IX_C_A ON C (A)\n",
          {std::string("INSERT INTO P (A) VALUES (") + row.value + ")",
           std::string("INSERT INTO C (K, A) VALUES (1, ") + row.value + ")"},
          "C", "A", row.value, !row.left}});
    for (const char* object : {"PK_P", "FK_C_A", "IX_C_A"})
      EXPECT_EQ(script.find(object) != std::string::npos, !row.left) << object << "\n" << script;
    EXPECT_EQ(script.find("-- P.A is left as it is: ") != std::string::npos, row.left) << script;
    EXPECT_EQ(script.find("-- C.A is left as it is: ") != std::string::npos, row.left) << script;
  }
}

// SQL Server rebuilds a table whose counter it lacks, copying every row into a table of the
// definition's types: a number column whose values the definition's type would not keep as they
// are (1.2 and 1.4 both 1) keeps its type there, with a comment. The control: whole values.
TEST(UpdateScriptServer, RebuiltTablesKeepNumbersTheirTypeCannotHold) {
  const std::vector<std::string> source = {"CREATE TABLE T (K COUNTER, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))"};
  const std::string dest = std::string(kSS15) + "CREATE TABLE T (K INT NOT NULL, A DECIMAL(10,2), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  auto rows = [](const char* a) {
    return std::vector<std::string>{std::string("INSERT INTO T (K, A) VALUES (1, ") + a + ")", "INSERT INTO T (K, A) VALUES (2, 2)"};
  };
  const char* kept = "-- T.A keeps its type DECIMAL(10, 2): 1 value does not go into INT unchanged";
  const std::string whole = RunDrifts({{"whole values (control)", "MSSQL", source, dest, rows("1"), "T", "A", "1"}});
  EXPECT_EQ(whole.find(kept), std::string::npos) << whole;
  RunDrifts({{"a fraction", "MSSQL", source, dest, rows("1.2"), "T", "A", "1.2", false, false, kept}});
}

// A key and the foreign key that references it over number columns whose definition keeps fewer
// digits: where one side holds a value the narrower type would round (the parent's 1.5) and is
// left as it is, the other side may not become the narrower type alone, or the foreign key made
// again between them is refused (1778; Oracle takes NUMBER of any precision, ORA-02267 only
// between types). Either both stay or the key is left with a comment; the script runs to its
// end and the parent keeps its value. The control: whole values on both sides, both narrowed.
TEST(UpdateScriptServer, AKeyAndItsForeignKeyNarrowTogetherOrNotAtAll) {
  const std::vector<std::string> source = {
      "CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))",
      "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"};
  auto dest = [](const char* version, bool ora) {
    const std::string d = ora ? "NUMBER(10,2)" : "DECIMAL(10,2)", i = ora ? "NUMBER(10)" : "INT";
    return std::string(version) + "CREATE TABLE P (K " + d + " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
           "CREATE TABLE C (I " + i + " NOT NULL, PK " + d +
           ", CONSTRAINT PK_C PRIMARY KEY (I), CONSTRAINT FK_C_P FOREIGN KEY (PK) REFERENCES P (K))\n";
  };
  auto rows = [](const char* first) {
    return std::vector<std::string>{std::string("INSERT INTO P (K) VALUES (") + first + ")", "INSERT INTO P (K) VALUES (2)",
                                    "INSERT INTO C (I, PK) VALUES (1, 2)"};
  };
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}}) {
    const bool ora = std::string(driver) == "Ora";
    RunDrifts({{(std::string(server) + ", whole values (control)").c_str(), driver, source, dest(version, ora), rows("1"), "P", "K",
                "1"},
               {(std::string(server) + ", a fraction in the parent").c_str(), driver, source, dest(version, ora), rows("1.5"), "P",
                "K", "1.5", false}});
  }
}

// Numbers at the edges of the definition's number type, negative ones included: a value within
// its range goes in and the column takes the definition's type; one past it stops the change
// (8115, ORA-01438) or is rounded into it (-0.5, 99999999.995), so its column is left as it is
// with a comment and the script runs to its end. Each value past an edge has the edge itself as
// its control, on the same pair of types.
TEST(UpdateScriptServer, NumbersAtTheEdgesOfANarrowerRangeRunToTheEnd) {
  struct Row {
    const char* driver;
    const char* version;
    const char* defined;  // the definition's type of A
    const char* held;     // the server's
    const char* value;
    bool left;            // the column is left as it is
  };
  const Row rows[] = {
      {"MSSQL", kSS15, "DECIMAL(10,2)", "FLOAT", "-99999999.99", false},
      {"MSSQL", kSS15, "DECIMAL(10,2)", "FLOAT", "-100000000", true},
      {"MSSQL", kSS8, "DECIMAL(10,2)", "FLOAT", "99999999.99", false},
      {"MSSQL", kSS8, "DECIMAL(10,2)", "FLOAT", "99999999.995", true},
      {"MSSQL", kSS15, "INTEGER", "DECIMAL(10,2)", "-99999999", false},
      {"MSSQL", kSS15, "INTEGER", "DECIMAL(10,2)", "-0.5", true},
      {"Ora", kOra19, "DECIMAL(10,2)", "FLOAT", "-99999999.99", false},
      {"Ora", kOra19, "DECIMAL(10,2)", "FLOAT", "-100000000", true},
      {"Ora", kOra11, "DECIMAL(10,2)", "FLOAT", "99999999.99", false},
      {"Ora", kOra11, "DECIMAL(10,2)", "FLOAT", "99999999.995", true},
      {"Ora", kOra11, "INTEGER", "NUMBER(10,2)", "-99999999", false},
      {"Ora", kOra11, "INTEGER", "NUMBER(10,2)", "-0.5", true},
  };
  for (const Row& r : rows) {
    const std::string name = std::string(r.driver) + " " + r.version + r.held + " into " + r.defined + ": " + r.value;
    const bool ora = std::string(r.driver) == "Ora";
    const std::string script = RunDrifts(
        {{name.c_str(), r.driver, {std::string("CREATE TABLE T (K INTEGER NOT NULL, A ") + r.defined + ", CONSTRAINT PK_T PRIMARY KEY (K))"},
          std::string(r.version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " + r.held +
              ", CONSTRAINT PK_T PRIMARY KEY (K))\n",
          {std::string("INSERT INTO T (K, A) VALUES (1, ") + r.value + ")"}, "T", "A", r.value, !r.left}});
    EXPECT_EQ(script.find("-- T.A is left as it is: ") != std::string::npos, r.left) << name << "\n" << script;
    EXPECT_NE(script.find(r.left ? "-- T.A is left as it is: " : (ora ? "ALTER TABLE T " : "ALTER TABLE [T] ")), std::string::npos)
        << name << ": the column is changed or left\n" << script;
  }
}

// A foreign key and the key it references, named by reserved words, over columns whose type
// changes: both are dropped before the change and made again after it, every statement naming
// them as the server reads them (156; Oracle's reserved words as bare names), and the foreign key
// is there afterwards. The controls: plain names.
TEST(UpdateScriptServer, ReservedForeignKeyNamesRunToTheEnd) {
  auto source = [](const char* key) {
    return std::vector<std::string>{std::string("CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT \"") + key + "\" PRIMARY KEY (K))",
                                    "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"};
  };
  auto dest = [](const char* version, bool ora, const char* key, const char* fk) {
    const std::string q = ora ? "\"" : "[", e = ora ? "\"" : "]";
    const std::string text = ora ? "NVARCHAR2(10)" : "NVARCHAR(10)", number = ora ? "NUMBER(10)" : "INT";
    return std::string(version) + "CREATE TABLE P (K " + text + " NOT NULL, CONSTRAINT " + q + key + e + " PRIMARY KEY (K))\n" +
           "CREATE TABLE C (I " + number + " NOT NULL, PK " + text + ", CONSTRAINT PK_C PRIMARY KEY (I), CONSTRAINT " + q + fk +
           e + " FOREIGN KEY (PK) REFERENCES P (K))\n";
  };
  const std::vector<std::string> rows = {"INSERT INTO P (K) VALUES ('2')", "INSERT INTO C (I, PK) VALUES (1, '2')"};
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}})
    for (const auto& [key, fk] : {std::pair{"PK_P", "FK_C_P"}, std::pair{"UNIQUE", "TABLE"}}) {
      const bool ora = std::string(driver) == "Ora";
      const std::string name = std::string(server) + ", " + key + " and " + fk;
      const std::string script =
          RunDrifts({{name.c_str(), driver, source(key), dest(version, ora, key, fk), rows, "C", "PK", "2", false}});
      // Made again, as the script ran to its end.
      const std::string quoted = ora ? std::string("\"") + fk + "\"" : std::string("[") + fk + "]";
      EXPECT_NE(script.find("CONSTRAINT " + (ora && std::string(fk) != "TABLE" ? std::string(fk) : quoted) + " FOREIGN KEY"),
                std::string::npos)
          << name << "\n" << script;
    }
}

// The server's key under another name than the definition's (a reserved word among them), with a
// foreign key of another table referencing it, over a column whose type changes or not: the key
// is dropped and made again under the definition's name, the foreign key dropped before it
// (3725, ORA-02273) and made again only after it (1776, ORA-02270). The controls: the key under
// the definition's name.
TEST(UpdateScriptServer, AForeignKeyIsMadeAgainAfterTheKeyItReferencesWhateverItsName) {
  const std::vector<std::string> source = {
      "CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))",
      "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"};
  // The key's and the foreign key's columns as texts (their type changes) or as numbers already.
  auto dest = [](const char* version, bool ora, const char* key, bool texts) {
    const std::string q = ora ? "\"" : "[", e = ora ? "\"" : "]";
    const std::string number = ora ? "NUMBER(10)" : "INT", text = texts ? (ora ? "NVARCHAR2(10)" : "NVARCHAR(10)") : number;
    return std::string(version) + "CREATE TABLE P (K " + text + " NOT NULL, CONSTRAINT " + q + key + e + " PRIMARY KEY (K))\n" +
           "CREATE TABLE C (I " + number + " NOT NULL, PK " + text +
           ", CONSTRAINT PK_C PRIMARY KEY (I), CONSTRAINT FK_C_P FOREIGN KEY (PK) REFERENCES P (K))\n";
  };
  const std::vector<std::string> rows = {"INSERT INTO P (K) VALUES (2)", "INSERT INTO C (I, PK) VALUES (1, 2)"};
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}})
    for (const bool texts : {true, false})
      // PK__P__3213E83F: a name SQL Server gives a key made without one.
      for (const char* key : {"PK_P", "PK_OTHER", "UNIQUE", "PK__P__3213E83F"}) {
        const std::string name = std::string(server) + ", the key named " + key + (texts ? ", texts" : ", numbers");
        RunDrifts({{name.c_str(), driver, source, dest(version, std::string(driver) == "Ora", key, texts), rows, "C", "PK", "2", false}});
      }
}

// The values of a number column are read under its name as the server holds it, a reserved word
// or a name in another case included: a fraction the definition's integer type would cut leaves
// the column as it is, whatever its name, and the value stays. The controls: a plain name.
TEST(UpdateScriptServer, NarrowedNumberColumnsAreReadUnderEveryName) {
  struct Row {
    const char* driver;
    const char* version;
    const char* defined;  // the definition's name of the column
    const char* held;     // the server's, as its fixture writes it
    const char* read;     // the server's, as its catalog holds it
  };
  const Row rows[] = {
      {"MSSQL", kSS15, "A", "A", "A"},
      {"MSSQL", kSS15, "ORDER", "[ORDER]", "ORDER"},
      {"MSSQL", kSS8, "ORDER", "[ORDER]", "ORDER"},
      {"MSSQL", kSS15, "a", "a", "a"},
      {"Ora", kOra19, "A", "A", "A"},
      {"Ora", kOra19, "LEVEL", "\"LEVEL\"", "LEVEL"},
      {"Ora", kOra11, "LEVEL", "\"LEVEL\"", "LEVEL"},
      // Renamed to the bare name first, as Oracle reads the definition's.
      {"Ora", kOra19, "a", "\"a\"", "A"},
  };
  for (const Row& r : rows) {
    const bool ora = std::string(r.driver) == "Ora";
    const std::string name = std::string(r.driver) + " " + r.version + r.held;
    const std::string script = RunDrifts(
        {{name.c_str(), r.driver,
          {std::string("CREATE TABLE T (K INTEGER NOT NULL, \"") + r.defined + "\" INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))"},
          std::string(r.version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, " + r.held + " " +
              (ora ? "NUMBER(10,2)" : "DECIMAL(10,2)") + ", CONSTRAINT PK_T PRIMARY KEY (K))\n",
          {std::string("INSERT INTO T (K, ") + r.held + ") VALUES (1, 1.5)"}, "T", r.read, "1.5", false}});
    EXPECT_NE(script.find(" is left as it is: 1 value does not go into "), std::string::npos) << name << "\n" << script;
  }
}

// A filled number column narrowed to the definition's integer type with the server's default and
// NOT NULL on it: Oracle moves the values through a new column, SQL Server changes it in place
// after dropping the default; either way the column keeps its values and stays NOT NULL, and the
// default (a whole number, or a fraction the new type would round) does not stop the script.
// The control: no default.
TEST(UpdateScriptServer, NarrowedNumberColumnsWithADefaultRunToTheEnd) {
  const std::vector<std::string> source = {"CREATE TABLE T (K INTEGER NOT NULL, A INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))"};
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}})
    for (const char* def : {"", " DEFAULT 2", " DEFAULT 2.5"}) {
      const bool ora = std::string(driver) == "Ora";
      const std::string name = std::string(server) + ", default:" + def;
      RunDrifts({{name.c_str(), driver, source,
                  std::string(version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " +
                      (ora ? "NUMBER(10,2)" : "DECIMAL(10,2)") + def + " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n",
                  {"INSERT INTO T (K, A) VALUES (1, 7)"}, "T", "A", "7"}});
    }
}

// The rebuild of a table for its counter keeps a number column its type cannot hold on SQL
// Server 2000 too, and a key over it: the values stay and the script runs to its end. The
// control: whole values, which take the definition's type.
TEST(UpdateScriptServer, RebuiltTablesKeepNumbersTheirTypeCannotHoldOnEveryVersion) {
  const std::vector<std::string> source = {"CREATE TABLE T (K COUNTER, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
                                           "CREATE UNIQUE INDEX UX_T_A ON T (A)"};
  for (const char* version : {kSS8, kSS15}) {
    const std::string dest = std::string(version) + "CREATE TABLE T (K INT NOT NULL, A DECIMAL(10,2), CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                                    "CREATE UNIQUE INDEX UX_T_A ON T (A)\n";
    auto rows = [](const char* a) {
      return std::vector<std::string>{std::string("INSERT INTO T (K, A) VALUES (1, ") + a + ")", "INSERT INTO T (K, A) VALUES (2, 2)"};
    };
    const std::string name = std::string(version).substr(0, 12);
    RunDrifts({{(name + ", whole values (control)").c_str(), "MSSQL", source, dest, rows("1"), "T", "A", "1"},
               {(name + ", a fraction").c_str(), "MSSQL", source, dest, rows("1.2"), "T", "A", "1.2", false}});
  }
}

// A unique index of the definition that the server holds as a unique constraint under another
// name over the same column, which a foreign key of another table references: the script runs to
// its end (Oracle makes no second index over one column list, ORA-01408; the constraint goes only
// with the foreign key, 3725, ORA-02273). The control: the server's index under the definition's
// name.
TEST(UpdateScriptServer, AUniqueIndexHeldUnderAnotherNameRunsToTheEnd) {
  const std::vector<std::string> source = {
      "CREATE TABLE P (K INTEGER NOT NULL, CODE INTEGER, CONSTRAINT PK_P PRIMARY KEY (K))",
      "CREATE UNIQUE INDEX UX_P_CODE ON P (CODE)",
      "CREATE TABLE C (I INTEGER NOT NULL, PCODE INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"};
  auto dest = [](const char* version, bool ora, const char* unique) {
    const std::string number = ora ? "NUMBER(10)" : "INT";
    return std::string(version) + "CREATE TABLE P (K " + number + " NOT NULL, CODE " + number +
           ", CONSTRAINT PK_P PRIMARY KEY (K), CONSTRAINT " + unique + " UNIQUE (CODE))\n" + "CREATE TABLE C (I " + number +
           " NOT NULL, PCODE " + number + ", CONSTRAINT PK_C PRIMARY KEY (I), CONSTRAINT FK_C_P FOREIGN KEY (PCODE) REFERENCES P (CODE))\n";
  };
  const std::vector<std::string> rows = {"INSERT INTO P (K, CODE) VALUES (1, 2)", "INSERT INTO C (I, PCODE) VALUES (1, 2)"};
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}})
    for (const char* unique : {"UX_P_CODE", "UQ_OTHER"}) {
      const std::string name = std::string(server) + ", held as " + unique;
      RunDrifts({{name.c_str(), driver, source, dest(version, std::string(driver) == "Ora", unique), rows, "C", "PCODE", "2", false}});
    }
}

// A unique index the server holds under its name in another case, a letter beyond ASCII
// included, is there by the server's rule of names (SQL Server's collation folds every letter,
// Oracle's bare names fold to upper case): the comparison names it not missing and the script
// makes it not again (SQL Server refuses a second index of the name, 1913). The controls: an
// index the server lacks, and a name in another ASCII case.
TEST(UpdateScriptServer, IndexNamesInAnotherCaseAreThere) {
  auto source = [](const char* index) {
    return std::vector<std::string>{"CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
                                    std::string("CREATE UNIQUE INDEX ") + index + " ON T (A)"};
  };
  auto dest = [](const char* version, const char* number, const std::string& index) {
    return std::string(version) + "CREATE TABLE T (K " + number + " NOT NULL, A " + number + ", CONSTRAINT PK_T PRIMARY KEY (K))\n" +
           (index.empty() ? "" : "CREATE UNIQUE INDEX " + index + " ON T (A)\n");
  };
  struct Row {
    const char* name;
    const char* driver;
    std::vector<std::string> source;
    std::string dest;
    bool made;  // the script makes the index
  };
  const Row table[] = {
      {"SQL Server 15, lacking it (control)", "MSSQL", source("UX_T_\xC3\x84"), dest(kSS15, "INT", ""), true},
      {"SQL Server 8, ASCII in another case (control)", "MSSQL", source("UX_T_A"), dest(kSS8, "INT", "ux_t_a"), false},
      {"SQL Server 15, accented in another case", "MSSQL", source("UX_T_\xC3\x84"), dest(kSS15, "INT", "ux_t_\xC3\xA4"), false},
      {"SQL Server 8, accented in another case", "MSSQL", source("UX_T_\xC3\x84"), dest(kSS8, "INT", "ux_t_\xC3\xA4"), false},
      {"Oracle 19, lacking it (control)", "Ora", source("UX_T_\xC3\x84"), dest(kOra19, "NUMBER(10)", ""), true},
      {"Oracle 11, accented in another case", "Ora", source("UX_T_\xC3\x84"), dest(kOra11, "NUMBER(10)", "\"ux_t_\xC3\xA4\""), false},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.name);
    const std::string script = RunDrifts({{r.name, r.driver, r.source, r.dest, {"INSERT INTO T (K, A) VALUES (1, 5)"}, "T", "A", "5"}});
    EXPECT_EQ(script.find("UNIQUE") != std::string::npos, r.made) << script;
  }
}

// Reserved words as the names of a key, an index, a unique index the server lacks and a CHECK:
// the key's and the index's columns change type, so each is dropped and made again, the CHECK
// with them; every statement names them as the server reads them (156; Oracle's reserved words
// as bare names). The controls: plain names.
TEST(UpdateScriptServer, ReservedIndexKeyAndConstraintNamesRunToTheEnd) {
  struct Names {
    const char *key, *index, *unique, *check;
  };
  const Names plain{"PK_T", "IX_T_A", "UX_T_AK", "CK_T_A"};
  const Names reserved{"GROUP", "ORDER", "INDEX", "CHECK"};
  auto source = [](const Names& n) {
    return std::vector<std::string>{
        std::string("CREATE TABLE T (K INTEGER NOT NULL, A TEXT(20), CONSTRAINT \"") + n.key + "\" PRIMARY KEY (K))",
        std::string("CREATE INDEX \"") + n.index + "\" ON T (A)",
        std::string("CREATE UNIQUE INDEX \"") + n.unique + "\" ON T (A, K)"};
  };
  auto dest = [](const char* version, bool ora, const Names& n) {
    const std::string q = ora ? "\"" : "[", e = ora ? "\"" : "]";
    const std::string small = ora ? "NUMBER(5)" : "SMALLINT", number = ora ? "NUMBER(10)" : "INT";
    return std::string(version) + "CREATE TABLE T (K " + small + " NOT NULL, A " + number + ", CONSTRAINT " + q + n.key + e +
           " PRIMARY KEY (K), CONSTRAINT " + q + n.check + e + " CHECK (A IS NOT NULL))\nCREATE INDEX " + q + n.index + e +
           " ON T (A)\n";
  };
  const std::vector<std::string> rows = {"INSERT INTO T (K, A) VALUES (1, 5)"};
  RunDrifts({
      {"SQL Server 15, plain names (control)", "MSSQL", source(plain), dest(kSS15, false, plain), rows, "T", "A", "5"},
      {"SQL Server 15, reserved names", "MSSQL", source(reserved), dest(kSS15, false, reserved), rows, "T", "A", "5"},
      {"SQL Server 8, reserved names", "MSSQL", source(reserved), dest(kSS8, false, reserved), rows, "T", "A", "5"},
      {"Oracle 19, plain names (control)", "Ora", source(plain), dest(kOra19, true, plain), rows, "T", "A", "5"},
      {"Oracle 19, reserved names", "Ora", source(reserved), dest(kOra19, true, reserved), rows, "T", "A", "5"},
      {"Oracle 11, reserved names", "Ora", source(reserved), dest(kOra11, true, reserved), rows, "T", "A", "5"},
  });
}

// A CHECK that sets a column against a list or range of numbers (IN, NOT IN, BETWEEN, NOT
// BETWEEN) compares the column with numbers as "<>" does: made again once the column holds texts,
// it reads each text written later as a number (245 on SQL Server, ORA-01722 on Oracle), so it is
// not made again and a comment says so, whatever blanks the server keeps after NOT. The
// controls: single comparisons on either side.
TEST(UpdateScriptServer, ChecksAgainstNumberListsAndRangesAreNotMadeAgainOverTexts) {
  const char* number = "is not made again: it compares the column with a number";
  struct Row {
    const char* driver;
    const char* fixture;
    const char* check;
  };
  const Row rows[] = {
      {"MSSQL", kSS15, "(0 < A)"},  // control
      {"Ora", kOra11, "(A >= -1)"},  // control
      {"MSSQL", kSS15, "(A IN (0, 1, 7))"},
      {"MSSQL", kSS8, "(A BETWEEN 0 AND 100)"},
      {"MSSQL", kSS15, "(A NOT IN (0, 1))"},
      {"MSSQL", kSS8, "(A NOT BETWEEN 10 AND 100)"},
      {"Ora", kOra19, "(\"A\" IN (0, 1, 7))"},
      {"Ora", kOra11, "(A BETWEEN 0 AND 100)"},
      {"Ora", kOra19, "(A NOT IN (0, 1))"},
  };
  for (const Row& row : rows) {
    const bool o = std::string(row.driver) == "Ora";
    SCOPED_TRACE(std::string(row.fixture).substr(0, std::string(row.fixture).find('\n')) + " " + row.check);
    const OneDrift d = RunOneDrift(
        row.driver, "CREATE TABLE T (K INTEGER NOT NULL, A TEXT(40), CONSTRAINT PK_T PRIMARY KEY (K))",
        std::string(row.fixture) + "CREATE TABLE T (K " + (o ? "NUMBER(10)" : "INT") + " NOT NULL, A " +
            (o ? "NUMBER(10)" : "INT") + ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT CK_T_A CHECK " + row.check + ")\n",
        {"INSERT INTO T (K, A) VALUES (1, 7)"}, {"INSERT INTO T (K, A) VALUES (2, 'abc')"});
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_NE(d.r.script.find(std::string("\n-- Check CK_T_A on T.A ") + number), std::string::npos) << d.r.script;
    EXPECT_EQ(d.value, "7");
    EXPECT_EQ(d.compared, 0) << d.after;
    EXPECT_EQ(d.afterwards, "taken\n") << d.r.script;
  }
}

// Reserved names renamed in case only (Oracle: another name; SQL Server: the same, in brackets),
// with and without a type change, under an index: each comes back quoted and the script runs to
// its end.
TEST(UpdateScriptServer, ReservedNamesRenamedInCaseOnlyComeBack) {
  const std::vector<std::string> source = {"CREATE TABLE \"ORDER\" (K INTEGER NOT NULL, \"LEVEL\" INTEGER, CONSTRAINT PK_O PRIMARY KEY (K))",
                                           "CREATE INDEX IX_O_L ON \"ORDER\" (\"LEVEL\")"};
  RunDrifts({
      {"Oracle 19, a reserved column in lower case", "Ora", source, std::string(kOra19) + "CREATE TABLE \"ORDER\" (K NUMBER(10) NOT NULL, \"level\" NUMBER(10), CONSTRAINT PK_O PRIMARY KEY (K))\nCREATE INDEX IX_O_L ON \"ORDER\" (\"level\")\n",
       {"INSERT INTO \"ORDER\" (K, \"level\") VALUES (1, 5)"}, "ORDER", "LEVEL", "5"},
      {"Oracle 11, a reserved table in lower case, its column a text", "Ora", source, std::string(kOra11) + "CREATE TABLE \"order\" (K NUMBER(10) NOT NULL, \"LEVEL\" NVARCHAR2(10), CONSTRAINT PK_O PRIMARY KEY (K))\nCREATE INDEX IX_O_L ON \"order\" (\"LEVEL\")\n",
       {"INSERT INTO \"order\" (K, \"LEVEL\") VALUES (1, '5')"}, "ORDER", "LEVEL", "5"},
      {"SQL Server 8, both in lower case, the column a text", "MSSQL", source, std::string(kSS8) + "CREATE TABLE [order] (K INT NOT NULL, [level] NVARCHAR(10), CONSTRAINT PK_O PRIMARY KEY (K))\nCREATE INDEX IX_O_L ON [order] ([level])\n",
       {"INSERT INTO [order] (K, [level]) VALUES (1, '5')"}, "ORDER", "LEVEL", "5"},
  });
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A CURRENCY column takes the type creation gives each server and version, as a DOUBLE beside
// it does; the script runs on the server.
TEST(UpdateScriptServer, ChangedCurrencyColumnsTakeTheTypeCreationGives) {
  dac::testing::TempDb source;
  source.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, M CURRENCY, D DOUBLE, CONSTRAINT PK_T PRIMARY KEY (K))");
  const std::string pad(30 - 1, ' ');
  const std::string kSqlServerBody = "ALTER TABLE [T] ALTER COLUMN \t[M]" + pad + "\tMONEY\nGO\n\n" +
                                     "ALTER TABLE [T] ALTER COLUMN \t[D]" + pad + "\tFLOAT\nGO\n\n\n";
  const std::string kOracleBody = "ALTER TABLE T MODIFY \tM" + pad + "\tNUMBER(18, 4)\n;\n\n" +
                                  "ALTER TABLE T MODIFY \tD" + pad + "\tFLOAT\n;\n\n\nCommit;\n";
  const struct {
    const char *conn, *server, *dest;
    const std::string& body;
  } cases[] = {
      {kMSSQLConn, "MSSQL", "version 8.00.2039\nschema dbo\n", kSqlServerBody},
      {kMSSQLConn, "MSSQL", "version 15.0.4153.1\nschema dbo\n", kSqlServerBody},
      {kOraConn, "Ora", "version 11.2.0.4.0\nuser QS\n", kOracleBody},
      {kOraConn, "Ora", "version 19.0.0.0.0\nuser QS\n", kOracleBody},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dest);
    std::filesystem::remove(source.dir() + "/update.sql");
    const bool ora = std::string(c.server) == "Ora";
    dac::TestServer server(c.server, std::string(c.dest) +
                                         (ora ? "CREATE TABLE T (K NUMBER(10) NOT NULL, M NUMBER(10), D NUMBER(10), "
                                                "CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                              : "CREATE TABLE T (K INT NOT NULL, M INT, D INT, "
                                                "CONSTRAINT PK_T PRIMARY KEY (K))\n"));
    server.Install();
    ScriptRun r = Write(source, c.conn, false);
    ASSERT_EQ(r.write, 0) << r.error;
    EXPECT_EQ(Body(r), c.body);
    EXPECT_EQ(dac::testing::RunScript(c.conn, r.script), "");
  }
}

// Foreign keys among tables the script changes in other ways than a type under a key: the
// referenced table or the referencing one rebuilt for its counter (SQL Server), a key that is a
// foreign key itself and is referenced in turn, a key of two columns of which one changes, a
// table held under its name in another case, foreign keys under lower-case and accented names.
// Every script runs to its end (1778, ORA-02267 for a foreign key over columns of another type;
// 1776, ORA-02270 for one made before its key; 3725, ORA-02273 for a key dropped under one), the
// child's value kept. Each kind has a control row: the same tables without the foreign key.
TEST(UpdateScriptServer, ForeignKeysAmongTablesChangedInOtherWaysRunToTheEnd) {
  struct Versions {
    const char* name;
    const char* driver;
    const char* fixture;
  };
  const Versions versions[] = {{"SQL Server 15", "MSSQL", kSS15},
                               {"SQL Server 8", "MSSQL", kSS8},
                               {"Oracle 19", "Ora", kOra19},
                               {"Oracle 11", "Ora", kOra11}};
  std::vector<DriftRun> runs;
  std::deque<std::string> names;  // the rows' names live as long as the rows
  auto add = [&](const std::string& name, const char* driver, std::vector<std::string> source, std::string dest,
                 std::vector<std::string> rows, const char* table, const char* column, const char* kept) {
    names.push_back(name);
    runs.push_back({names.back().c_str(), driver, std::move(source), std::move(dest), std::move(rows), table, column, kept});
  };
  for (const Versions& v : versions) {
    const bool ora = std::string(v.driver) == "Ora";
    const std::string text = ora ? "NVARCHAR2(10)" : "NVARCHAR(10)", number = ora ? "NUMBER(10)" : "INT";
    const std::string at = std::string(v.name) + ", ";
    // A chain: C's key is a foreign key to P and is referenced by D; every column of it changes.
    for (const bool fk : {true, false}) {
      const std::string cFk = fk ? ", CONSTRAINT FK_C_P FOREIGN KEY (K) REFERENCES P (K)" : "";
      const std::string dFk = fk ? ", CONSTRAINT FK_D_C FOREIGN KEY (CK) REFERENCES C (K)" : "";
      add(at + "a key that is a foreign key and is referenced" + (fk ? "" : " (control)"), v.driver,
          {"CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (K INTEGER NOT NULL, CONSTRAINT PK_C PRIMARY KEY (K))",
           "CREATE TABLE D (I INTEGER NOT NULL, CK INTEGER, CONSTRAINT PK_D PRIMARY KEY (I))"},
          std::string(v.fixture) + "CREATE TABLE P (K " + text + " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE TABLE C (K " + text + " NOT NULL, CONSTRAINT PK_C PRIMARY KEY (K)" + cFk + ")\n" +
              "CREATE TABLE D (I " + number + " NOT NULL, CK " + text + ", CONSTRAINT PK_D PRIMARY KEY (I)" + dFk + ")\n",
          {"INSERT INTO P (K) VALUES ('3')", "INSERT INTO C (K) VALUES ('3')", "INSERT INTO D (I, CK) VALUES (1, '3')"}, "D",
          "CK", "3");
    }
    // A key of two columns that a foreign key of two columns references; only one column changes.
    for (const bool fk : {true, false}) {
      const std::string cFk = fk ? ", CONSTRAINT FK_C_P FOREIGN KEY (PA, PB) REFERENCES P (A, B)" : "";
      add(at + "a two-column key, one column changed" + (fk ? "" : " (control)"), v.driver,
          {"CREATE TABLE P (A INTEGER NOT NULL, B INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (A, B))",
           "CREATE TABLE C (I INTEGER NOT NULL, PA INTEGER, PB INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(v.fixture) + "CREATE TABLE P (A " + number + " NOT NULL, B " + text +
              " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (A, B))\n" + "CREATE TABLE C (I " + number + " NOT NULL, PA " +
              number + ", PB " + text + ", CONSTRAINT PK_C PRIMARY KEY (I)" + cFk + ")\n",
          {"INSERT INTO P (A, B) VALUES (1, '2')", "INSERT INTO C (I, PA, PB) VALUES (1, 1, '2')"}, "C", "PB", "2");
    }
    // Foreign keys under names only a quoted or bracketed name holds.
    for (const char* fkName : {"fk_c_p", "FK_C_\xC3\x84", "FK_C_P"}) {
      const std::string q = ora ? "\"" : "[", e = ora ? "\"" : "]";
      add(at + "the foreign key named " + fkName + (std::string(fkName) == "FK_C_P" ? " (control)" : ""), v.driver,
          {"CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(v.fixture) + "CREATE TABLE P (K " + text + " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE TABLE C (I " + number + " NOT NULL, PK " + text + ", CONSTRAINT PK_C PRIMARY KEY (I), CONSTRAINT " +
              q + fkName + e + " FOREIGN KEY (PK) REFERENCES P (K))\n",
          {"INSERT INTO P (K) VALUES ('2')", "INSERT INTO C (I, PK) VALUES (1, '2')"}, "C", "PK", "2");
    }
  }
  // SQL Server rebuilds a table whose counter the server lacks; the foreign keys on either side
  // of it are dropped and made again around the rebuild, the other table's column changing too.
  for (const char* fixture : {kSS15, kSS8}) {
    const std::string at = fixture == kSS15 ? "15, " : "8, ";
    for (const bool fk : {true, false}) {
      const std::string cFk = fk ? ", CONSTRAINT FK_C_P FOREIGN KEY (PK) REFERENCES P (K)" : "";
      const std::string tFk = fk ? ", CONSTRAINT FK_T_T FOREIGN KEY (UP) REFERENCES T (K)" : "";
      const std::string control = fk ? "" : " (control)";
      add("SQL Server " + at + "the referenced table rebuilt, another column of the child changed" + control, "MSSQL",
          {"CREATE TABLE P (K COUNTER, N TEXT(20), CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, Z INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(fixture) + "CREATE TABLE P (K INT NOT NULL, N NVARCHAR(20), CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE TABLE C (I INT NOT NULL, PK INT, Z SMALLINT, CONSTRAINT PK_C PRIMARY KEY (I)" + cFk + ")\n",
          {"INSERT INTO P (K, N) VALUES (2, N'n')", "INSERT INTO C (I, PK) VALUES (1, 2)"}, "C", "PK", "2");
      add("SQL Server " + at + "the referencing table rebuilt, the parent's key changed" + control, "MSSQL",
          {"CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (I COUNTER, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(fixture) + "CREATE TABLE P (K SMALLINT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE TABLE C (I INT NOT NULL, PK SMALLINT, CONSTRAINT PK_C PRIMARY KEY (I)" + cFk + ")\n",
          {"INSERT INTO P (K) VALUES (2)", "INSERT INTO C (I, PK) VALUES (1, 2)"}, "C", "PK", "2");
      add("SQL Server " + at + "the referenced table rebuilt, its key and the child's column widened" + control, "MSSQL",
          {"CREATE TABLE P (K COUNTER, CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(fixture) + "CREATE TABLE P (K SMALLINT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE TABLE C (I INT NOT NULL, PK SMALLINT, CONSTRAINT PK_C PRIMARY KEY (I)" + cFk + ")\n",
          {"INSERT INTO P (K) VALUES (2)", "INSERT INTO C (I, PK) VALUES (1, 2)"}, "C", "PK", "2");
      add("SQL Server " + at + "both tables rebuilt" + control, "MSSQL",
          {"CREATE TABLE P (K COUNTER, CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (I COUNTER, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(fixture) + "CREATE TABLE P (K INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE TABLE C (I INT NOT NULL, PK INT, CONSTRAINT PK_C PRIMARY KEY (I)" + cFk + ")\n",
          {"INSERT INTO P (K) VALUES (2)", "INSERT INTO C (I, PK) VALUES (1, 2)"}, "C", "PK", "2");
      add("SQL Server " + at + "the table rebuilt referenced through a unique index" + control, "MSSQL",
          {"CREATE TABLE P (K COUNTER, CODE INTEGER, CONSTRAINT PK_P PRIMARY KEY (K))", "CREATE UNIQUE INDEX UX_P_CODE ON P (CODE)",
           "CREATE TABLE C (I INTEGER NOT NULL, PCODE INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(fixture) + "CREATE TABLE P (K INT NOT NULL, CODE INT, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE UNIQUE INDEX UX_P_CODE ON P (CODE)\n" + "CREATE TABLE C (I INT NOT NULL, PCODE INT, CONSTRAINT PK_C PRIMARY KEY (I)" +
              (fk ? ", CONSTRAINT FK_C_P FOREIGN KEY (PCODE) REFERENCES P (CODE)" : "") + ")\n",
          {"INSERT INTO P (K, CODE) VALUES (1, 2)", "INSERT INTO C (I, PCODE) VALUES (1, 2)"}, "C", "PCODE", "2");
      add("SQL Server " + at + "the table rebuilt with its key under another name" + control, "MSSQL",
          {"CREATE TABLE P (K COUNTER, CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(fixture) + "CREATE TABLE P (K INT NOT NULL, CONSTRAINT PK_OTHER PRIMARY KEY (K))\n" +
              "CREATE TABLE C (I INT NOT NULL, PK INT, CONSTRAINT PK_C PRIMARY KEY (I)" + cFk + ")\n",
          {"INSERT INTO P (K) VALUES (2)", "INSERT INTO C (I, PK) VALUES (1, 2)"}, "C", "PK", "2");
      add("SQL Server " + at + "a table referencing itself rebuilt" + control, "MSSQL",
          {"CREATE TABLE T (K COUNTER, UP INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))"},
          std::string(fixture) + "CREATE TABLE T (K INT NOT NULL, UP INT, CONSTRAINT PK_T PRIMARY KEY (K)" + tFk + ")\n",
          {"INSERT INTO T (K, UP) VALUES (1, NULL)", "INSERT INTO T (K, UP) VALUES (2, 1)"}, "T", "K", "1");
    }
  }
  // Oracle: the referenced table held under its name in lower case, its key moved into a number.
  for (const char* fixture : {kOra19, kOra11}) {
    for (const bool fk : {true, false}) {
      const std::string cFk = fk ? ", CONSTRAINT FK_C_P FOREIGN KEY (PK) REFERENCES \"p\" (K)" : "";
      add(std::string("Oracle ") + (fixture == kOra19 ? "19" : "11") + ", the referenced table named in lower case" +
              (fk ? "" : " (control)"),
          "Ora",
          {"CREATE TABLE P (K INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))",
           "CREATE TABLE C (I INTEGER NOT NULL, PK INTEGER, CONSTRAINT PK_C PRIMARY KEY (I))"},
          std::string(fixture) + "CREATE TABLE \"p\" (K NVARCHAR2(10) NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n" +
              "CREATE TABLE C (I NUMBER(10) NOT NULL, PK NVARCHAR2(10), CONSTRAINT PK_C PRIMARY KEY (I)" + cFk + ")\n",
          {"INSERT INTO \"p\" (K) VALUES ('2')", "INSERT INTO C (I, PK) VALUES (1, '2')"}, "C", "PK", "2");
    }
  }
  RunDrifts(runs);
}

// A text column whose definition holds a number: a value the new type would round (a fraction
// into Oracle's NUMBER(10, 0), a fifth place into MONEY or NUMBER(18, 4)) is no value the column
// keeps, so the column is left as it is, as a number narrowed is, and the value stays whole. The
// controls: values the type holds as they are.
TEST(UpdateScriptServer, TextsANumberTypeWouldRoundLeaveTheirColumn) {
  const std::string integer = "CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string currency = "CREATE TABLE T (K INTEGER NOT NULL, A CURRENCY, CONSTRAINT PK_T PRIMARY KEY (K))";
  auto dest = [](const char* version, bool ora) {
    return std::string(version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " +
           (ora ? "NVARCHAR2(20)" : "NVARCHAR(20)") + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  auto row = [](const char* a) { return std::vector<std::string>{std::string("INSERT INTO T (K, A) VALUES (1, '") + a + "')"}; };
  RunDrifts({
      {"Oracle 19, a whole number into INTEGER (control)", "Ora", {integer}, dest(kOra19, true), row("2"), "T", "A", "2"},
      {"Oracle 19, a fraction into INTEGER", "Ora", {integer}, dest(kOra19, true), row("1.5"), "T", "A", "1.5", false},
      {"Oracle 11, a fraction into INTEGER", "Ora", {integer}, dest(kOra11, true), row("1.5"), "T", "A", "1.5", false},
      // Compared afterwards in CurrencyColumnsOfCreationsTypeCompareEmpty.
      {"Oracle 19, four places into CURRENCY (control)", "Ora", {currency}, dest(kOra19, true), row("1.2345"), "T", "A", "1.2345",
       false},
      {"Oracle 19, five places into CURRENCY", "Ora", {currency}, dest(kOra19, true), row("1.23456"), "T", "A", "1.23456", false},
      {"SQL Server 15, a fraction into INTEGER (control)", "MSSQL", {integer}, dest(kSS15, false), row("1.5"), "T", "A", "1.5", false},
      {"SQL Server 15, four places into CURRENCY (control)", "MSSQL", {currency}, dest(kSS15, false), row("1.2345"), "T", "A", "1.2345"},
      {"SQL Server 15, five places into CURRENCY", "MSSQL", {currency}, dest(kSS15, false), row("1.23456"), "T", "A", "1.23456", false},
      {"SQL Server 8, five places into CURRENCY", "MSSQL", {currency}, dest(kSS8, false), row("1.23456"), "T", "A", "1.23456", false},
  });
}

// Texts distinct as texts that become one value in the definition's number type ('1' and '01')
// under a unique index or the key: made again over the new type, the index or key meets a
// duplicate (1505, ORA-01452; ORA-02437 for a key), so the script must not stop there, and the
// rows stay. The controls: texts that stay distinct as numbers.
TEST(UpdateScriptServer, TextsThatBecomeOneNumberUnderAKeyDoNotStopTheScript) {
  const std::vector<std::string> unique = {"CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))",
                                           "CREATE UNIQUE INDEX UX_T_A ON T (A)"};
  const std::vector<std::string> key = {"CREATE TABLE T (A INTEGER NOT NULL, N INTEGER, CONSTRAINT PK_T PRIMARY KEY (A))"};
  auto dest = [](const char* version, bool ora, bool asKey) {
    const std::string text = ora ? "NVARCHAR2(10)" : "NVARCHAR(10)", number = ora ? "NUMBER(10)" : "INT";
    return std::string(version) +
           (asKey ? "CREATE TABLE T (A " + text + " NOT NULL, N " + number + ", CONSTRAINT PK_T PRIMARY KEY (A))\n"
                  : "CREATE TABLE T (K " + number + " NOT NULL, A " + text + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
                    "CREATE UNIQUE INDEX UX_T_A ON T (A)\n");
  };
  auto rows = [](bool asKey, const char* second) {
    return asKey ? std::vector<std::string>{"INSERT INTO T (A, N) VALUES ('1', 1)",
                                            std::string("INSERT INTO T (A, N) VALUES ('") + second + "', 2)"}
                 : std::vector<std::string>{"INSERT INTO T (K, A) VALUES (1, '1')",
                                            std::string("INSERT INTO T (K, A) VALUES (2, '") + second + "')"};
  };
  std::vector<DriftRun> runs;
  std::deque<std::string> names;
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}})
    for (const bool asKey : {false, true})
      for (const char* second : {"2", "01"}) {
        const bool control = std::string(second) == "2";
        names.push_back(std::string(server) + (asKey ? ", the key" : ", a unique index") + ", '1' and '" + second + "'" +
                        (control ? " (control)" : ""));
        runs.push_back({names.back().c_str(), driver, asKey ? key : unique, dest(version, std::string(driver) == "Ora", asKey),
                        rows(asKey, second), "T", "A", "1", control});
      }
  RunDrifts(runs);
}

// An empty text moved into a number, a date or a GUID: SQL Server's conversion would make it 0,
// 1900-01-01 or refuse it (8169), Oracle holds it as NULL already; on every server it becomes
// NULL. Into a column the definition makes NOT NULL it cannot go, and the column is left as it
// is. The controls: a value that converts, the same empty text on Oracle, a nullable column.
TEST(UpdateScriptServer, EmptyTextsBecomeNullInNumbersAndDates) {
  auto source = [](const char* type, bool notNull) {
    return std::vector<std::string>{std::string("CREATE TABLE T (K INTEGER NOT NULL, A ") + type + (notNull ? " NOT NULL" : "") +
                                    ", CONSTRAINT PK_T PRIMARY KEY (K))"};
  };
  auto dest = [](const char* version, bool ora) {
    return std::string(version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " +
           (ora ? "NVARCHAR2(40)" : "NVARCHAR(40)") + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  auto row = [](const char* a) { return std::vector<std::string>{std::string("INSERT INTO T (K, A) VALUES (1, '") + a + "')"}; };
  std::vector<DriftRun> runs;
  std::deque<std::string> names;
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}}) {
    const bool ora = std::string(driver) == "Ora";
    for (const auto& [type, value, converted] :
         {std::tuple{"INTEGER", "5", "5"}, std::tuple{"DOUBLE", "2.5", "2.5"}, std::tuple{"DATETIME", "2024-01-02", "2024-01-02 00:00:00"},
          std::tuple{"GUID", "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"}}) {
      // Oracle leaves a GUID text in its column (RAW(16) holds no braces).
      if (ora && std::string(type) == "GUID") continue;
      auto add = [&](const std::string& what, std::vector<std::string> src, const char* a, const char* kept, bool empty) {
        names.push_back(std::string(server) + ", " + what + " into " + type);
        runs.push_back({names.back().c_str(), driver, std::move(src), dest(version, ora), row(a), "T", "A", kept, empty});
      };
      add("a value (control)", source(type, false), value, converted, true);
      add(std::string("an empty text") + (ora ? " (control)" : ""), source(type, false), "", "~", true);
      // Oracle holds an empty text as NULL, which no NOT NULL column takes.
      if (ora) continue;
      add("blanks", source(type, false), "  ", "~", true);
      add("an empty text, NOT NULL", source(type, true), "", "", false);
    }
  }
  RunDrifts(runs);
}

// The neighbours of texts that become one number under a key: dates written in two forms
// ('2024-01-02' and the same day at 00:00:00), one GUID with and without braces, and on SQL Server an
// empty text beside a NULL (both NULL after the change; SQL Server's unique index takes one NULL,
// Oracle's any number). The controls: values that stay apart.
TEST(UpdateScriptServer, TextsThatBecomeOneDateOrGuidUnderAKeyLeaveTheirColumn) {
  auto source = [](const char* type) {
    return std::vector<std::string>{std::string("CREATE TABLE T (K INTEGER NOT NULL, A ") + type +
                                        ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                    "CREATE UNIQUE INDEX UX_T_A ON T (A)"};
  };
  auto dest = [](const char* version, bool ora) {
    return std::string(version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " +
           (ora ? "NVARCHAR2(40)" : "NVARCHAR(40)") + ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE UNIQUE INDEX UX_T_A ON T (A)\n";
  };
  auto rows = [](const char* first, const char* second) {
    auto value = [](const char* v) { return v ? "'" + std::string(v) + "'" : std::string("NULL"); };
    return std::vector<std::string>{"INSERT INTO T (K, A) VALUES (1, " + value(first) + ")",
                                    "INSERT INTO T (K, A) VALUES (2, " + value(second) + ")"};
  };
  const char* const guid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
  const std::string braced = std::string("{") + guid + "}";
  std::vector<DriftRun> runs;
  std::deque<std::string> names;
  for (const auto& [server, driver, version] :
       {std::tuple{"SQL Server 15", "MSSQL", kSS15}, std::tuple{"SQL Server 8", "MSSQL", kSS8},
        std::tuple{"Oracle 19", "Ora", kOra19}, std::tuple{"Oracle 11", "Ora", kOra11}}) {
    const bool ora = std::string(driver) == "Ora";
    auto add = [&](const std::string& what, const char* type, const char* first, const char* second, const char* kept, bool apart) {
      names.push_back(std::string(server) + ", " + what + (apart ? " (control)" : ""));
      runs.push_back({names.back().c_str(), driver, source(type), dest(version, ora), rows(first, second), "T", "A", kept, apart});
    };
    add("one day in two forms", "DATETIME", "2024-01-02", "2024-01-02 00:00:00", "2024-01-02", false);
    add("two days", "DATETIME", "2024-01-02", "2024-01-03", "2024-01-02 00:00:00", true);
    if (ora) continue;
    add("one GUID with and without braces", "GUID", guid, braced.c_str(), guid, false);
    add("an empty text beside a NULL", "INTEGER", "", nullptr, "", false);
    add("an empty text beside a number", "INTEGER", "", "2", "~", true);
  }
  RunDrifts(runs);
}

// A table SQL Server rebuilds for its counter copies a text column that becomes a number or a
// date by the conversion a moved column gets (style 120, an empty text as NULL), and keeps a
// column whose texts do not convert or become one value under a key in its type. The controls:
// texts that convert.
TEST(UpdateScriptServer, RebuiltTablesConvertTheirTextsAsMovedColumnsDo) {
  auto source = [](const char* type, bool unique) {
    std::vector<std::string> s{std::string("CREATE TABLE T (K COUNTER, A ") + type + ", CONSTRAINT PK_T PRIMARY KEY (K))"};
    if (unique) s.push_back("CREATE UNIQUE INDEX UX_T_A ON T (A)");
    return s;
  };
  auto dest = [](const char* version, bool unique) {
    return std::string(version) + "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(40), CONSTRAINT PK_T PRIMARY KEY (K))\n" +
           (unique ? "CREATE UNIQUE INDEX UX_T_A ON T (A)\n" : "");
  };
  auto rows = [](std::initializer_list<const char*> values) {
    std::vector<std::string> out;
    int k = 0;
    for (const char* v : values) out.push_back("INSERT INTO T (K, A) VALUES (" + std::to_string(++k) + ", '" + v + "')");
    return out;
  };
  std::vector<DriftRun> runs;
  std::deque<std::string> names;
  for (const char* version : {kSS15, kSS8}) {
    auto add = [&](const std::string& what, const char* type, bool unique, std::vector<std::string> values, const char* kept,
                   bool converts) {
      names.push_back(std::string(version == kSS15 ? "SQL Server 15, " : "SQL Server 8, ") + what);
      runs.push_back({names.back().c_str(), "MSSQL", source(type, unique), dest(version, unique), std::move(values), "T", "A",
                      kept, converts});
    };
    add("a number (control)", "INTEGER", false, rows({"5"}), "5", true);
    add("an empty text into a number", "INTEGER", false, rows({""}), "~", true);
    add("a text that is no number", "INTEGER", false, rows({"abc"}), "abc", false);
    add("a date (control)", "DATETIME", false, rows({"2024-01-02 03:04:05"}), "2024-01-02 03:04:05", true);
    add("an empty text into a date", "DATETIME", false, rows({""}), "~", true);
    add("two numbers under a key (control)", "INTEGER", true, rows({"1", "2"}), "1", true);
    add("one number in two forms under a key", "INTEGER", true, rows({"1", "01"}), "1", false);
  }
  RunDrifts(runs);
}

// A date with a time moved into a text too short for the time (CONVERT with style 120 cuts the
// text to the column without an error; Oracle's TO_CHAR stops on it, ORA-12899): the column is
// left as it is and the time stays. The controls: a text that holds the whole date and time.
TEST(UpdateScriptServer, DatesIntoTextsTooShortForTheirTimeLeaveTheirColumn) {
  auto source = [](int length) {
    return std::vector<std::string>{"CREATE TABLE T (K INTEGER NOT NULL, D TEXT(" + std::to_string(length) +
                                    "), CONSTRAINT PK_T PRIMARY KEY (K))"};
  };
  const std::string ssDest = "CREATE TABLE T (K INT NOT NULL, D DATETIME, CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::string oraDest = "CREATE TABLE T (K NUMBER(10) NOT NULL, D DATE, CONSTRAINT PK_T PRIMARY KEY (K))\n";
  const std::vector<std::string> ssRow = {"INSERT INTO T (K, D) VALUES (1, CONVERT(DATETIME, '2024-01-02 03:04:05', 120))"};
  const std::vector<std::string> oraRow = {
      "INSERT INTO T (K, D) VALUES (1, TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS'))"};
  const char* const whole = "2024-01-02 03:04:05";
  RunDrifts({
      {"SQL Server 15, into 19 characters (control)", "MSSQL", source(19), kSS15 + ssDest, ssRow, "T", "D", whole},
      {"SQL Server 15, into 10 characters", "MSSQL", source(10), kSS15 + ssDest, ssRow, "T", "D", whole, false},
      {"SQL Server 8, into 10 characters", "MSSQL", source(10), kSS8 + ssDest, ssRow, "T", "D", whole, false},
      {"Oracle 19, into 19 characters (control)", "Ora", source(19), kOra19 + oraDest, oraRow, "T", "D", whole},
      {"Oracle 19, into 10 characters", "Ora", source(10), kOra19 + oraDest, oraRow, "T", "D", whole, false},
      {"Oracle 11, into 10 characters", "Ora", source(10), kOra11 + oraDest, oraRow, "T", "D", whole, false},
  });
}

// The Unicode script over keys and foreign keys in every arrangement: a key its own table
// references, a key that is itself a foreign key and is referenced in turn, a key of two
// columns, a key referenced from another table. Every column of them becomes national and the
// keys come back after all of them (1778, ORA-02267 for a foreign key over another type; 3725,
// ORA-02273 for a key dropped under one). The controls: the same tables without foreign keys.
TEST(UnicodeScriptServer, KeysInEveryArrangementComeBackAfterTheirColumns) {
  struct Shape {
    const char* name;
    std::string tables;  // with @ where the foreign keys go, % for the text type
    std::vector<std::string> rows;  // on the server before the script, parents first
    const char* table;
    const char* column;
  };
  const Shape shapes[] = {
      {"a key its own table references", "CREATE TABLE T (K % NOT NULL, UP %, CONSTRAINT PK_T PRIMARY KEY (K)@)\n",
       {"INSERT INTO T (K, UP) VALUES ('a', 'a')"}, "T", "UP"},
      {"a key that is a foreign key and is referenced",
       "CREATE TABLE P (K % NOT NULL, CONSTRAINT PK_P PRIMARY KEY (K))\n"
       "CREATE TABLE C (K % NOT NULL, CONSTRAINT PK_C PRIMARY KEY (K)@)\n"
       "CREATE TABLE D (I INTEGER NOT NULL, CK %, CONSTRAINT PK_D PRIMARY KEY (I)@@)\n",
       {"INSERT INTO P (K) VALUES ('a')", "INSERT INTO C (K) VALUES ('a')", "INSERT INTO D (I, CK) VALUES (1, 'a')"}, "D", "CK"},
      {"a key of two columns", "CREATE TABLE P (A % NOT NULL, B % NOT NULL, CONSTRAINT PK_P PRIMARY KEY (A, B))\n"
       "CREATE TABLE C (I INTEGER NOT NULL, PA %, PB %, CONSTRAINT PK_C PRIMARY KEY (I)@)\n",
       {"INSERT INTO P (A, B) VALUES ('a', 'b')", "INSERT INTO C (I, PA, PB) VALUES (1, 'a', 'b')"}, "C", "PB"},
  };
  const std::string fks[] = {", CONSTRAINT FK_T_T FOREIGN KEY (UP) REFERENCES T (K)",
                             ", CONSTRAINT FK_C_P FOREIGN KEY (K) REFERENCES P (K)",
                             ", CONSTRAINT FK_C_P FOREIGN KEY (PA, PB) REFERENCES P (A, B)"};
  const std::string fkD = ", CONSTRAINT FK_D_C FOREIGN KEY (CK) REFERENCES C (K)";
  for (const auto& [server, driver, fixture] :
       {std::tuple{"SQL Server 15", "MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"},
        std::tuple{"SQL Server 8", "MSSQL", "version 8.00.2039\nschema dbo\nCREATE TABLE TEIL (TETEIL INT, TEBEM NVARCHAR(20))\n"},
        std::tuple{"Oracle 19", "Ora", "version 19.0.0.0.0\nuser QS\nCREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n"},
        std::tuple{"Oracle 11", "Ora", "version 11.2.0.4.0\nuser QS\nCREATE TABLE TEIL (TETEIL NUMBER(10), TEBEM NVARCHAR2(20))\n"}})
    for (size_t k = 0; k < std::size(shapes); ++k)
      for (const bool withKeys : {true, false}) {
        const Shape& shape = shapes[k];
        const bool ora = std::string(driver) == "Ora";
        SCOPED_TRACE(std::string(server) + ", " + shape.name + (withKeys ? "" : " (control)"));
        std::string tables = shape.tables;
        for (size_t at; (at = tables.find("@@")) != std::string::npos;) tables.replace(at, 2, withKeys ? fkD : "");
        for (size_t at; (at = tables.find('@')) != std::string::npos;) tables.replace(at, 1, withKeys ? fks[k] : "");
        for (size_t at; (at = tables.find('%')) != std::string::npos;) tables.replace(at, 1, ora ? "VARCHAR2(10)" : "VARCHAR(10)");
        if (ora)
          for (size_t at; (at = tables.find("INTEGER")) != std::string::npos;) tables.replace(at, 7, "NUMBER(10)");
        const std::string definition = std::string(fixture) + tables;
        const char* conn = ora ? kOraConn : kMSSQLConn;
        const std::string script = ora ? OracleUnicodeScript(definition) : MSSQLUnicodeScript(definition, "NONE", "NONE");
        dac::TestServer held(driver, definition);
        held.Install();
        {
          dac::Connection c(conn);
          c.Open();
          for (const std::string& sql : shape.rows) c.ExecSQL(sql);
        }
        EXPECT_EQ(RunScript(conn, script), "") << script;
        EXPECT_EQ(FirstValue(held, shape.table, shape.column), k == 2 ? "b" : "a") << script;
        dac::Connection c(conn);
        c.Open();
        EXPECT_EQ(c.ExecSQLScalar(std::string("SELECT DATA_TYPE FROM ") + (ora ? "USER_TAB_COLUMNS" : "INFORMATION_SCHEMA.COLUMNS") +
                                  " WHERE TABLE_NAME = '" + shape.table + "' AND COLUMN_NAME = '" + shape.column + "'")
                      .AsString(),
                  ora ? "NVARCHAR2" : "nvarchar")
            << script;
      }
}

// A CURRENCY column the server holds in the type creation gives it (MONEY; Oracle's NUMBER(18, 4))
// is no difference: the comparison names nothing and the script changes nothing, on every version.
// The control: a column of another type, which the comparison names.
TEST(UpdateScriptServer, CurrencyColumnsOfCreationsTypeCompareEmpty) {
  const char* const currency = "CREATE TABLE T (K INTEGER NOT NULL, A CURRENCY, CONSTRAINT PK_T PRIMARY KEY (K))";
  auto dest = [](const char* version, bool ora, const char* type) {
    return std::string(version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " + type +
           ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  struct Row {
    const char* name;
    const char* driver;
    std::string dest;
    bool differs;
  };
  const Row rows[] = {
      {"SQL Server 15, MONEY", "MSSQL", dest(kSS15, false, "MONEY"), false},
      {"SQL Server 8, MONEY", "MSSQL", dest(kSS8, false, "MONEY"), false},
      {"SQL Server 15, INT (control)", "MSSQL", dest(kSS15, false, "INT"), true},
      {"Oracle 19, NUMBER(18, 4)", "Ora", dest(kOra19, true, "NUMBER(18, 4)"), false},
      {"Oracle 11, NUMBER(18, 4)", "Ora", dest(kOra11, true, "NUMBER(18, 4)"), false},
      {"Oracle 19, NUMBER(10) (control)", "Ora", dest(kOra19, true, "NUMBER(10)"), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    dac::testing::TempDb source;
    source.Open()->ExecSQL(currency);
    dac::TestServer server(r.driver, r.dest);
    server.Install();
    const ScriptRun run = Write(source, std::string(r.driver) == "Ora" ? kOraConn : kMSSQLConn, false);
    EXPECT_EQ(run.diff.find("Different field types : A ") != std::string::npos, r.differs) << run.diff;
    EXPECT_EQ(run.script.find("MODIFY") != std::string::npos || run.script.find("ALTER COLUMN") != std::string::npos,
              r.differs)
        << run.script;
  }
}

// Number texts the servers read in one way only: an exponent, blanks around the digits, a sign.
// Into DOUBLE (FLOAT) and INTEGER on either server, each script runs to its end and the value
// stays what it was, as a number or in its column left as it is.
TEST(UpdateScriptServer, NumberTextsOfEveryFormRunToTheEnd) {
  auto source = [](const char* type) {
    return std::vector<std::string>{std::string("CREATE TABLE T (K INTEGER NOT NULL, A ") + type +
                                    ", CONSTRAINT PK_T PRIMARY KEY (K))"};
  };
  auto dest = [](const char* version, bool ora) {
    return std::string(version) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, A " +
           (ora ? "NVARCHAR2(20)" : "NVARCHAR(20)") + ", CONSTRAINT PK_T PRIMARY KEY (K))\n";
  };
  auto row = [](const char* a) { return std::vector<std::string>{std::string("INSERT INTO T (K, A) VALUES (1, '") + a + "')"}; };
  struct Case {
    const char* name;
    const char* driver;
    const char* version;
    const char* type;
    const char* value;
    const char* kept;
    bool comparesEmpty;
  };
  const Case cases[] = {
      {"Oracle 19, 12 into DOUBLE (control)", "Ora", kOra19, "DOUBLE", "12", "12", true},
      {"Oracle 19, 1e2 into DOUBLE", "Ora", kOra19, "DOUBLE", "1e2", "1e2", false},
      {"Oracle 11, -5 into INTEGER", "Ora", kOra11, "INTEGER", "-5", "-5", true},
      {"Oracle 19, 1e2 into INTEGER", "Ora", kOra19, "INTEGER", "1e2", "1e2", false},
      {"SQL Server 15, 12 into DOUBLE (control)", "MSSQL", kSS15, "DOUBLE", "12", "12", true},
      {"SQL Server 15, -5 into INTEGER", "MSSQL", kSS15, "INTEGER", "-5", "-5", true},
      {"SQL Server 8, 1e2 into INTEGER", "MSSQL", kSS8, "INTEGER", "1e2", "1e2", false},
  };
  std::vector<DriftRun> runs;
  for (const Case& c : cases) {
    const bool ora = std::string(c.driver) == "Ora";
    runs.push_back({c.name, c.driver, source(c.type), dest(c.version, ora), row(c.value), "T", "A", c.kept, c.comparesEmpty});
  }
  RunDrifts(runs);
}


// A unique index or key over a column the script adds to a filled table: each row there gets
// NULL in it (the ADD writes no value, a definition's default included), which SQL Server counts
// as one value in a unique index, and Oracle leaves out only where the whole key is NULL, a partly
// NULL key comparing its other columns. Where the rows would collide the index is left out with a
// comment naming it; every script runs into the server to its end.
TEST(UpdateScriptServer, KeysOverAnAddedColumnJudgeTheValuesItWillHold) {
  const std::string plain = "CREATE TABLE T (K INTEGER NOT NULL, B INTEGER, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string withDefault =
      "CREATE TABLE T (K INTEGER NOT NULL, B INTEGER, A INTEGER DEFAULT 5, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string key = "CREATE TABLE T (K INTEGER, B INTEGER, A INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (A))";
  auto rowsOf = [](std::vector<const char*> bs) {
    std::vector<std::string> out;
    for (size_t i = 0; i < bs.size(); ++i)
      out.push_back("INSERT INTO T (K, B) VALUES (" + std::to_string(i + 1) + ", " + bs[i] + ")");
    return out;
  };
  const std::string uA = "CREATE UNIQUE INDEX U_A ON T (A)", uBA = "CREATE UNIQUE INDEX U_BA ON T (B, A)";
  const char* const madeA[] = {"CREATE UNIQUE INDEX [U_A] ON [T]([A])", "ALTER TABLE T ADD CONSTRAINT U_A UNIQUE (A);"};
  const char* const madeBA[] = {"CREATE UNIQUE INDEX [U_BA] ON [T]([B], [A])",
                                "ALTER TABLE T ADD CONSTRAINT U_BA UNIQUE (B, A);"};
  const char* const leftA = "-- Index U_A on T is not made: rows hold one value of (A) more than once";
  const char* const leftBA = "-- Index U_BA on T is not made: rows hold one value of (B,A) more than once";
  struct Row {
    const char* name;
    std::vector<std::string> source, rows;
    const char* sqlServer;  // the line the script holds for the key on SQL Server
    const char* oracle;     // ... and on Oracle
  } rows[] = {
      {"unique over an added column, one row (control)", {plain, uA}, rowsOf({"7"}), madeA[0], madeA[1]},
      {"unique over an added column, two rows", {plain, uA}, rowsOf({"1", "2"}), leftA, madeA[1]},
      {"unique over an added column with a default", {withDefault, uA}, rowsOf({"1", "2"}), leftA, madeA[1]},
      {"with a unique column there (control)", {plain, uBA}, rowsOf({"1", "2"}), madeBA[0], madeBA[1]},
      {"with a column there of NULLs", {plain, uBA}, rowsOf({"NULL", "NULL"}), leftBA, madeBA[1]},
      {"with a column there of one value", {plain, uBA}, rowsOf({"1", "1"}), leftBA, leftBA},
      {"primary key over an added column, no row (control)", {key}, {},
       "ALTER TABLE [T] WITH CHECK ADD CONSTRAINT [PK_T] PRIMARY KEY ([A])", "ALTER TABLE T ADD ( CONSTRAINT PK_T PRIMARY KEY (A));"},
      {"primary key over an added column, one row", {key}, rowsOf({"7"}),
       "-- Key PK_T on T is not made: a row holds NULL in A", "-- Key PK_T on T is not made: a row holds NULL in A"},
      {"primary key over an added column, two rows", {key}, rowsOf({"1", "2"}),
       "-- Key PK_T on T is not made: 2 rows hold NULL in A, which no value fills without duplicates",
       "-- Key PK_T on T is not made: 2 rows hold NULL in A, which no value fills without duplicates"},
  };
  for (const char* version : {kSS8, kSS15, kOra11, kOra19})
    for (const Row& row : rows) {
      const bool ora = version == kOra11 || version == kOra19;
      SCOPED_TRACE(std::string(version) + row.name);
      dac::testing::TempDb source;
      {
        auto c = source.Open();
        for (const std::string& sql : row.source) c->ExecSQL(sql);
      }
      const char* conn = ora ? kOraConn : kMSSQLConn;
      dac::TestServer server(ora ? "Ora" : "MSSQL", std::string(version) + (ora ? "CREATE TABLE T (K NUMBER(10) NOT NULL, B NUMBER(10))\n"
                                                                                  : "CREATE TABLE T (K INT NOT NULL, B INT)\n"));
      server.Install();
      {
        dac::Connection c(conn);
        c.Open();
        for (const std::string& sql : row.rows) c.ExecSQL(sql);
      }
      const ScriptRun r = Write(source, conn, false);
      ASSERT_EQ(r.write, 0) << r.error;
      EXPECT_NE(r.script.find(std::string("\n") + (ora ? row.oracle : row.sqlServer) + "\n"), std::string::npos) << r.script;
      EXPECT_EQ(RunScript(conn, r.script), "") << r.script;
    }
}

// A name the user gives (table, column, index, key) reaches the server delimited with its closing
// character doubled: SQL Server takes any of these names, a missing table and a missing column with
// its index, and the script runs to its end, after which the comparison finds nothing. Oracle can
// hold every name but one with a double quote: the script for that one is refused with the reason
// and the server keeps what it had. The controls: a plain name.
TEST(UpdateScriptServer, NamesHoldingBracketsQuotesOrBlanksRunToTheEnd) {
  const char* const names[] = {"TEIL", "TE]IL", "TEIL]", "[TEIL", "[TE]IL]", "TE IL", "TE\"IL", "[TEIL]", "[TE]]IL]"};
  for (const char* driver : {"MSSQL", "Ora"})
    for (const std::string name : names) {
      SCOPED_TRACE(std::string(driver) + " " + name);
      const bool ora = std::string(driver) == "Ora";
      const std::string conn = ora ? kOraConn : kMSSQLConn;
      dac::testing::TempDb source;
      {
        auto c = source.Open();
        auto q = [](const std::string& n) { return dac::QuoteSqlName(n, dac::NameQuote::kBrackets); };
        c->ExecSQL("CREATE TABLE " + q(name) + " (ID INTEGER NOT NULL, " + q("C" + name) + " TEXT(20), CONSTRAINT " +
                   q("PK" + name) + " PRIMARY KEY (ID))");
        c->ExecSQL("CREATE INDEX " + q("IX" + name) + " ON " + q(name) + " (" + q("C" + name) + ")");
        c->ExecSQL("CREATE TABLE K (ID INTEGER NOT NULL, " + q("C" + name) + " TEXT(20), CONSTRAINT PK_K PRIMARY KEY (ID))");
        c->ExecSQL("CREATE INDEX " + q("IXK" + name) + " ON K (" + q("C" + name) + ")");
      }
      dac::TestServer server(driver, ora ? "version 19.0.0.0.0\nuser QS\nCREATE TABLE K (ID NUMBER(10) NOT NULL, "
                                           "CONSTRAINT PK_K PRIMARY KEY (ID))\n"
                                         : "version 15.0.4153.1\nschema dbo\nCREATE TABLE K (ID INT NOT NULL, "
                                           "CONSTRAINT PK_K PRIMARY KEY (ID))\n");
      server.Install();
      const ScriptRun r = Write(source, conn, false);
      if (ora && name.find('"') != std::string::npos) {
        EXPECT_NE(r.write, 0);
        EXPECT_NE(r.error.find("quote"), std::string::npos) << r.error;
        continue;
      }
      ASSERT_EQ(r.write, 0) << r.error;
      EXPECT_EQ(RunScript(conn, r.script), "") << r.script;
      std::filesystem::remove(source.dir() + "/update.sql");
      const ScriptRun again = Write(source, conn, false);
      EXPECT_EQ(again.diff, "Fehlende Tabellen\nFehlende Tabellenspalten\nFehlender Unique Index\n"
                            "Fehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n");
    }
}

// Each table with its indexes and their columns, as the catalog lists them.
std::string CatalogNames(dac::Connection& c) {
  std::string out;
  for (const std::string& t : c.GetTableNames({}, 1u << dac::tkTable)) {
    dac::MetaInfoRequest req;
    req.kind = dac::mkIndexFields;
    req.base_object = t;
    const auto rows = c.GetMetaInfo(req);
    const int ix = rows->FindFieldIndex("INDEX_NAME"), col = rows->FindFieldIndex("COLUMN_NAME");
    std::vector<std::string> held;
    for (const auto& row : rows->AllRows())
      held.push_back(row[static_cast<size_t>(ix)].AsString() + "(" + row[static_cast<size_t>(col)].AsString() + ")");
    std::sort(held.begin(), held.end());
    out += t + ":";
    for (const auto& h : held) out += " " + h;
    out += "\n";
  }
  return out;
}

// A database whose table, column, key, index and counter names hold a bracket, a quote, a blank, a
// point or a leading digit is written to a definition file and made from it on an empty server:
// every object comes under its exact name but a column, which is named as every road names it (a
// blank as "_"); the counter feeds its column (on Oracle 11 through its trigger), and the
// comparison with the source then finds nothing. Oracle holds no double quote in a name (left out
// there). The control: plain names.
TEST(UpdateScriptServer, DefinitionFileNamesBeyondPlainWordsAreMadeAndCompareEmpty) {
  const struct {
    std::string name, column;  // every object's name; the column's on the server
  } names[] = {{"TEIL", "TEIL"},     {"TE]IL", "TE]IL"}, {"[TEIL]", "[TEIL]"}, {"[TE]]IL]", "[TE]]IL]"},
               {"TE IL", "TE_IL"},   {"TE\"IL", "TE\"IL"}, {"1TEIL", "1TEIL"}, {"TE.IL", "TE.IL"}};
  for (const std::string version : {"15.0.4153.1", "19.0.0.0.0", "11.2.0.4.0"})
    for (const auto& n : names) [&] {
      const std::string &name = n.name, &column = n.column;
      const bool ora = version[0] == '1' && version[1] != '5';
      const char* driver = ora ? "Ora" : "MSSQL";
      SCOPED_TRACE(std::string(driver) + " " + version + " " + name);
      if (ora && name.find('"') != std::string::npos) return;
      const std::string conn = ora ? kOraConn : kMSSQLConn;
      dac::testing::TempDb source;
      const std::string file = source.dir() + "/DATA.def";
      {
        auto c = source.Open();
        auto q = [](const std::string& n) { return dac::QuoteSqlName(n, dac::NameQuote::kBrackets); };
        c->ExecSQL("CREATE TABLE " + q(name) + " (ID COUNTER, " + q(name) + " TEXT(20), CONSTRAINT " +
                   q("PK_" + name) + " PRIMARY KEY (ID))");
        c->ExecSQL("CREATE UNIQUE INDEX " + q("IX" + name) + " ON " + q(name) + " (" + q(name) + ")");
        TDB_XML w(c.get(), {}, "DATA");
        w.DefinitionFileName = file;
        w.SaveToFile();
      }
      dac::TestServer server(driver, "version " + version + (ora ? "\nuser QS\n" : "\nschema dbo\n"));
      server.Install();
      dac::Connection dest(conn);
      dest.Open();
      {
        TDB_XML reader(&dest, {}, "DATA");
        reader.DefinitionFileName = file;
        ASSERT_EQ(reader.LoadFromFile(true, true), 0) << reader.LastError();
        TTableName tables;
        reader.TableNames(&tables);
        for (const auto& e : tables) ASSERT_EQ(reader.DoFKList(e->Entry(), true, nullptr), 0) << reader.LastError();
      }
      std::string all;
      for (const auto& st : server.Statements()) all += st + "\n";
      const auto quote = [&](const std::string& n) {
        return dac::QuoteSqlName(n, ora ? dac::NameQuote::kDoubleQuotes : dac::NameQuote::kBrackets);
      };
      // The counter gives the rows their keys; the unique index refuses the second 'a'.
      EXPECT_NO_THROW(dest.ExecSQL("INSERT INTO " + quote(name) + " (" + quote(column) + ") VALUES ('a')")) << all;
      EXPECT_THROW(dest.ExecSQL("INSERT INTO " + quote(name) + " (" + quote(column) + ") VALUES ('a')"), std::exception)
          << "no unique index:\n" << all;
      std::string held = CatalogNames(*source.Open());
      if (column != name) held.replace(held.find("(" + name + ")"), name.size() + 2, "(" + column + ")");
      EXPECT_EQ(CatalogNames(dest), held) << all;
      const ScriptRun again = Write(source, conn, false);
      EXPECT_EQ(again.diff, "Fehlende Tabellen\nFehlende Tabellenspalten\nFehlender Unique Index\n"
                            "Fehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n")
          << all;
    }();
}

// Tables of an embedded source whose names SQL Server takes for one (ß meets ss there, not on the
// embedded engine nor on Oracle): on SQL Server the update script is refused naming them, as the second CREATE TABLE would stop it (2714); on Oracle both are
// made and the script runs to its end. The controls: STRAßE beside STRASSEN.
TEST(UpdateScriptServer, TablesThatMeetOnlyWhereSharpSIsSsAreRefusedOnSqlServerAlone) {
  const std::string sharp = "STRA\xC3\x9F" "E";
  for (const std::string version : {"8.00.2039", "15.0.4153.1", "11.2.0.4.0", "19.0.0.0.0"})
    for (const std::string other : {"STRASSEN", "STRASSE"}) {
      const bool ora = version[1] != '5' && version[0] != '8';
      SCOPED_TRACE(version + " " + other);
      dac::testing::TempDb source;
      {
        auto c = source.Open();
        c->ExecSQL("CREATE TABLE [" + sharp + "] (K INTEGER)");
        c->ExecSQL("CREATE TABLE [" + other + "] (K INTEGER)");
        c->ExecSQL("INSERT INTO [" + other + "] (K) VALUES (3)");
      }
      dac::TestServer server(ora ? "Ora" : "MSSQL", "version " + version + (ora ? "\nuser QS\n" : "\nschema dbo\n"));
      server.Install();
      const std::string conn = ora ? kOraConn : kMSSQLConn;
      const std::string from = source.ConnectionString();
      TDiffTree tree = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      (void)CompareDBStructure(nullptr, from, true, conn, true, tree, nullptr, nullptr, nullptr, su, du, {}, true,
                               true);
      const std::string out = source.dir() + "/update.sql";
      std::string error;
      const bool meet = !ora && other == "STRASSE";
      EXPECT_EQ(WriteUpdateScript(nullptr, from, true, conn, true, tree, nullptr, nullptr, nullptr, out, su, du,
                                  false, true, &error),
                meet ? -1 : 0)
          << ReadFile(out);
      if (meet) {
        EXPECT_NE(error.find("tables STRASSE and " + sharp), std::string::npos) << error;
        continue;
      }
      EXPECT_EQ(RunScript(conn, ReadFile(out)), "") << ReadFile(out);
      EXPECT_TRUE(server.HasTable(sharp));
      EXPECT_TRUE(server.HasTable(other));
      EXPECT_EQ(server.Rows(sharp).size(), 0u);
    }
}

// A table and a column the server holds in another case are renamed through sp_rename, whose
// first argument the server reads as a multi-part name: a point, a bracket or a quote in either
// name stays part of it, and after the script the comparison finds nothing. The control: plain
// names.
TEST(UpdateScriptServer, SqlServerRenamesNamesHoldingPointsBracketsOrQuotes) {
  const struct {
    const char* table;
    const char* column;
  } rows[] = {{"TEIL", "TEART"}, {"TE.IL", "TE.ART"}, {"TE]IL", "TE]ART"}, {"TE'IL", "TE'ART"}, {"[TE.IL]", "[TE]].ART]"}};
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(std::string(r.table) + " " + r.column);
    const auto q = [](const std::string& n) { return dac::QuoteSqlName(n, dac::NameQuote::kBrackets); };
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE " + q(r.table) + " (ID INTEGER NOT NULL, " + q(r.column) +
                           " TEXT(10), CONSTRAINT PK_X PRIMARY KEY (ID))");
    dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE " + q(os::AsciiLower(r.table)) +
                                        " (ID INT NOT NULL, " + q(os::AsciiLower(r.column)) +
                                        " NVARCHAR(10), CONSTRAINT PK_X PRIMARY KEY (ID))\n");
    server.Install();
    const ScriptRun run = Write(source, kMSSQLConn, true);
    ASSERT_EQ(run.write, 0) << run.error;
    ASSERT_NE(run.script.find("sp_rename"), std::string::npos) << run.diff;
    EXPECT_EQ(RunScript(kMSSQLConn, run.script), "") << run.script;
    std::filesystem::remove(source.dir() + "/update.sql");
    const ScriptRun again = Write(source, kMSSQLConn, true);
    EXPECT_EQ(again.diff, "Fehlende Tabellen\nFehlende Tabellenspalten\nFehlender Unique Index\n"
                          "Fehlender Fremdschl\xC3\xBCssel\nFehlende Sequence\nFehlender Trigger\n")
        << run.script;
  }();
}

// A key the server holds under a name of its own (one it made for a key given none) over a column
// the script widens or changes: the script runs to its end, the key comes back under the
// definition's name and the foreign key to it over it, and the comparison after finds nothing.
// On a version that otherwise gets no key statements of the comparison's (before 8) as well: the
// script dropped the key. The controls: the key under the definition's name.
TEST(UpdateScriptServer, AKeyUnderAnotherNameComesBackOverAChangedColumn) {
  struct Server {
    const char* name;
    const char* driver;
    const char* version;
    const char* narrow;  // a type the script widens
    const char* other;   // a type the script changes
    const char* made;    // the name the server gives a key given none
  };
  const Server servers[] = {
      {"SQL Server 7", "MSSQL", "version 7.00.1063\nschema dbo\n", "NVARCHAR(50)", "SMALLINT", "PK__CACHE_RAWDATA__1A2B3C4D"},
      {"SQL Server 8", "MSSQL", kSS8, "NVARCHAR(50)", "SMALLINT", "PK__CACHE_RAWDATA__1A2B3C4D"},
      {"SQL Server 15", "MSSQL", kSS15, "NVARCHAR(50)", "SMALLINT", "PK__CACHE_RA__1A2B3C4D5E6F7A8B"},
      {"Oracle 11", "Ora", kOra11, "NVARCHAR2(50)", "VARCHAR2(5)", "SYS_C0012345"},
      {"Oracle 19", "Ora", kOra19, "NVARCHAR2(50)", "VARCHAR2(5)", "SYS_C0012345"},
  };
  for (const Server& s : servers)
    for (const bool changed : {false, true})
      for (const char* key : {s.made, "PK_CACHE_RAWDATA"})
        for (const bool referenced : {true, false}) [&] {
          const bool ora = std::string(s.driver) == "Ora";
          SCOPED_TRACE(std::string(s.name) + ", " + (changed ? "changed, " : "widened, ") + key +
                       (referenced ? ", referenced" : ""));
          const std::string type = changed ? "INTEGER" : "TEXT(100)";
          dac::testing::TempDb source;
          {
            auto c = source.Open();
            c->ExecSQL("CREATE TABLE CACHE_RAWDATA (CA_KEY " + type +
                       " NOT NULL, CONSTRAINT PK_CACHE_RAWDATA PRIMARY KEY (CA_KEY))");
          }
          if (referenced) {
            // The engine's own DDL writes no foreign key: the file gets it as another program writes it.
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open_v2(source.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            const std::string ddl = "CREATE TABLE REF (K INTEGER NOT NULL, R " + type +
                                    ", CONSTRAINT PK_REF PRIMARY KEY (K), "
                                    "CONSTRAINT FK_REF_0 FOREIGN KEY (R) REFERENCES CACHE_RAWDATA (CA_KEY))";
            EXPECT_EQ(sqlite3_exec(raw, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(raw);
          }
          const std::string held = changed ? s.other : s.narrow;
          std::string dest = std::string(s.version) + "CREATE TABLE CACHE_RAWDATA (CA_KEY " + held +
                             " NOT NULL, CONSTRAINT " + key + " PRIMARY KEY (CA_KEY))\n";
          if (referenced)
            dest += "CREATE TABLE REF (K " + std::string(ora ? "NUMBER(10)" : "INT") + " NOT NULL, R " + held +
                    ", CONSTRAINT PK_REF PRIMARY KEY (K), CONSTRAINT FK_REF_0 FOREIGN KEY (R) REFERENCES "
                    "CACHE_RAWDATA (CA_KEY))\n";
          const char* conn = ora ? kOraConn : kMSSQLConn;
          dac::TestServer server(s.driver, dest);
          server.Install();
          dac::Connection c(conn);
          c.Open();
          c.ExecSQL("INSERT INTO CACHE_RAWDATA (CA_KEY) VALUES ('7')");
          if (referenced) c.ExecSQL("INSERT INTO REF (K, R) VALUES (1, '7')");
          const ScriptRun r = Write(source, conn, false);
          ASSERT_EQ(r.write, 0) << r.error;
          EXPECT_EQ(RunScript(conn, r.script), "") << r.script;
          EXPECT_EQ(FirstValue(server, "CACHE_RAWDATA", "CA_KEY"), "7") << r.script;
          auto constraints = [&](const char* table) {
            std::string names;
            dac::Query q(&c);
            q.SetSQL(ora ? std::string("SELECT CONSTRAINT_TYPE, CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE "
                                       "CONSTRAINT_TYPE IN ('P', 'R') AND TABLE_NAME = '") + table + "'"
                         : std::string("SELECT CONSTRAINT_TYPE, CONSTRAINT_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS "
                                       "WHERE TABLE_NAME = '") + table + "'");
            q.Open();
            for (; !q.Eof(); q.Next()) names += q.Fields(0).AsString() + " " + q.Fields(1).AsString() + ";";
            return names;
          };
          EXPECT_EQ(constraints("CACHE_RAWDATA"), ora ? "P PK_CACHE_RAWDATA;" : "PRIMARY KEY PK_CACHE_RAWDATA;")
              << r.script;
          if (referenced) {
            EXPECT_EQ(constraints("REF"), ora ? "P PK_REF;R FK_REF_0;" : "PRIMARY KEY PK_REF;FOREIGN KEY FK_REF_0;")
                << r.script;
          }
          TDiffTree after = TDiffTree::WithStandardRoots();
          bool su = false, du = false;
          EXPECT_EQ(CompareDBStructure(nullptr, source.ConnectionString(), true, conn, true, after, nullptr, nullptr,
                                       nullptr, su, du, {}, true, true),
                    0)
              << after.ToText() << r.script;
        }();
}

// A table the server holds in other letters than the source's upper case is renamed to it once,
// beyond ASCII as within it: run into the server, the script leaves nothing to compare and a
// second script writes nothing. The controls: ASCII names, and a table already in upper case.
TEST(UpdateScriptServer, TableInOtherLettersIsRenamedOnce) {
  const struct {
    const char* source;  // the table's name in the source
    const char* held;    // as the server holds it
  } rows[] = {
      {"L\xC3\x84NGE", "L\xC3\xA4nge"},                          // LÄNGE / Länge
      {"L\xC3\x84NGE", "l\xC3\xA4nge"},                          // LÄNGE / länge
      {"\xD0\x94\xD0\x9B\xD0\x98\xD0\x9D\xD0\x90", "\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0"},  // ДЛИНА / Длина
      {"TEIL", "teil"},                                          // control
      {"TEIL", "TEIL"},                                          // control: nothing to rename
  };
  const struct {
    const char *driver, *fixture, *conn, *type;
  } servers[] = {
      {"MSSQL", "version 8.00.2039\nschema dbo\n", kMSSQLConn, "INT"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn, "INT"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn, "NUMBER(10)"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn, "NUMBER(10)"},
  };
  for (const auto& sv : servers)
    for (const auto& row : rows) {
      const bool ora = std::string(sv.driver) == "Ora";
      const std::string source = row.source, held = row.held;
      SCOPED_TRACE(std::string(sv.fixture) + held);
      dac::testing::TempDb src;
      src.Open()->ExecSQL("CREATE TABLE " + source + " (NR INTEGER)");
      const std::string heldDdl = ora ? "\"" + held + "\"" : held;
      dac::TestServer server(sv.driver, std::string(sv.fixture) + "CREATE TABLE " + heldDdl + " (NR " + sv.type + ")\n");
      server.Install();
      const ScriptRun first = Write(src, sv.conn, false);
      ASSERT_EQ(first.write, 0) << first.error;
      const bool differs = held != source;
      EXPECT_EQ(first.compare, differs ? -31 : 0) << first.diff;
      // A name beyond ASCII goes quoted on Oracle, as a Unicode literal on SQL Server.
      const bool ascii = std::all_of(held.begin(), held.end(), [](char c) { return (c & 0x80) == 0; });
      const std::string rename =
          !differs       ? ""
          : ora && ascii ? "ALTER TABLE \"" + held + "\" RENAME TO " + source + "\n;\n\n"
          : ora          ? "ALTER TABLE \"" + held + "\" RENAME TO \"" + source + "\"\n;\n\n"
          : ascii        ? "EXEC sp_rename '" + held + "', '" + source + "'\nGO\n"
                         : "EXEC sp_rename N'[" + held + "]', N'" + source + "'\nGO\n";
      const std::string end = ora ? "\nCommit;\n" : "\n";
      EXPECT_EQ(Body(first), rename + end);
      ASSERT_EQ(RunScript(sv.conn, first.script), "") << first.script;
      const ScriptRun second = Write(src, sv.conn, false);
      EXPECT_EQ(second.compare, 0) << second.diff;
      EXPECT_EQ(second.diff, TDiffTree::WithStandardRoots().ToText());
      EXPECT_EQ(Body(second), end);
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A table held in letters whose one-letter capitals differ from the source's ("straße" upper-cases
// to "STRAßE", the source writes "STRAẞE"; the Kelvin sign is a capital of its own, folding to "k")
// is renamed to the source's name once: run into the server, a second script writes nothing. The
// control: "Länge" upper-cases to the source's name. Whether SQL Server's case-blind collations
// take these letters for one is not documented (a letter a collation does not know is passed over),
// so those rows run on Oracle only, whose quoted names are held exactly as written. SQL Server
// holds the source's spelling, small letters too: LÄNGE for a source's länge is renamed to it.
TEST(UpdateScriptServer, TableWhoseCapitalsDifferFromTheSourceIsRenamedOnce) {
  const struct {
    const char* source;
    const char* held;
    bool ora, mssql;
  } rows[] = {
      {"STRA\xE1\xBA\x9E" "E", "stra\xC3\x9F" "e", true, false},  // STRAẞE / straße
      {"KM", "\xE2\x84\xAAM", true, false},                         // KM / KM (Kelvin sign), its own capital
      {"l\xC3\xA4nge", "L\xC3\x84NGE", false, true},              // länge / LÄNGE: SQL Server takes the source's
      {"L\xC3\x84NGE", "L\xC3\xA4nge", true, true},               // control: LÄNGE / Länge
  };
  const struct {
    const char *driver, *fixture, *conn, *type;
  } servers[] = {
      {"MSSQL", "version 8.00.2039\nschema dbo\n", kMSSQLConn, "INT"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn, "INT"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn, "NUMBER(10)"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn, "NUMBER(10)"},
  };
  for (const auto& sv : servers)
    for (const auto& row : rows) {
      const bool ora = std::string(sv.driver) == "Ora";
      if (!(ora ? row.ora : row.mssql)) continue;
      const std::string source = row.source, held = row.held;
      SCOPED_TRACE(std::string(sv.fixture) + held);
      dac::testing::TempDb src;
      src.Open()->ExecSQL("CREATE TABLE " + source + " (NR INTEGER)");
      const std::string heldDdl = ora ? "\"" + held + "\"" : held;
      dac::TestServer server(sv.driver, std::string(sv.fixture) + "CREATE TABLE " + heldDdl + " (NR " + sv.type + ")\n");
      server.Install();
      const ScriptRun first = Write(src, sv.conn, false);
      ASSERT_EQ(first.write, 0) << first.error;
      const bool ascii = std::all_of(source.begin(), source.end(), [](char c) { return (c & 0x80) == 0; });
      const std::string target = !ora ? ", N'" + source + "'\n" : ascii ? " RENAME TO " + source + "\n" : " RENAME TO \"" + source + "\"\n";
      EXPECT_NE(first.script.find(target), std::string::npos) << first.script;
      ASSERT_EQ(RunScript(sv.conn, first.script), "") << first.script;
      const ScriptRun second = Write(src, sv.conn, false);
      EXPECT_EQ(second.compare, 0) << second.diff << "\nfirst script:\n" << first.script << "\nsecond:\n" << second.script;
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A key whose type changes while a table the source does not hold, in our schema or another,
// references it: the foreign key would be made again over the old type (1778, ORA-02267), and the
// tool changes no such table, so the key column stays as it is with a comment naming the foreign
// key, the comparison after it names the column, and the script runs to its end. The controls: the
// key made again in its own type (a counter), and a referencing table the source holds, whose
// column takes the key's new type.
TEST(UpdateScriptServer, ForeignKeyOfAnotherTableOnAKeyWhoseTypeChanges) {
  const std::string text = "CREATE TABLE T (K TEXT(20) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string dbl = "CREATE TABLE T (K DOUBLE NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))";
  const struct {
    const char* what;
    const char* driver;
    std::string fixture, source, in;  // in: the referencing table's schema line prefix
    const char* left;                 // the foreign key the comment names; none: the key changes
    const char* held = nullptr;       // the key's type there; none: INT, NUMBER(10)
  } rows[] = {
      {"to a text, our schema", "MSSQL", kSS8, text, "", "FK_R of R"},
      {"to a text, our schema", "MSSQL", kSS15, text, "", "FK_R of R"},
      {"to a text, another schema", "MSSQL", kSS8, text, "in other ", "FK_R of other.R"},
      {"to a text, another schema", "MSSQL", kSS15, text, "in other ", "FK_R of other.R"},
      {"to a float, another schema", "MSSQL", kSS8, dbl, "in other ", "FK_R of other.R"},
      {"to a float, another schema", "MSSQL", kSS15, dbl, "in other ", "FK_R of other.R"},
      {"made again as a counter (control)", "MSSQL", kSS15, "CREATE TABLE T (K COUNTER, CONSTRAINT PK_T PRIMARY KEY (K))",
       "in other ", nullptr},
      {"to a text, our schema", "Ora", kOra11, text, "", "FK_R of R"},
      {"to a text, our schema", "Ora", kOra19, text, "", "FK_R of R"},
      {"to a float, our schema", "Ora", kOra11, dbl, "", "FK_R of R"},
      {"to a wider text (control)", "Ora", kOra11, text, "", nullptr, "VARCHAR2(10)"},
      {"to a wider text (control)", "Ora", kOra19, text, "", nullptr, "VARCHAR2(10)"},
  };
  for (const auto& r : rows) {
    const bool ora = std::string(r.driver) == "Ora";
    SCOPED_TRACE(r.fixture + r.what);
    const std::string type = r.held ? r.held : ora ? "NUMBER(10)" : "INT";
    const std::string to = ora ? "T" : "dbo.T";
    const OneDrift d = RunOneDrift(r.driver, r.source,
                                   r.fixture + "CREATE TABLE T (K " + type + " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n" + r.in +
                                       "CREATE TABLE R (K " + type + ", CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES " + to + " (K))\n",
                                   {"INSERT INTO T (K) VALUES (4)"}, {}, "K");
    ASSERT_EQ(d.r.write, 0) << d.r.error;
    EXPECT_EQ(d.errors, "") << d.r.script;
    EXPECT_EQ(d.value, "4");
    const std::string comment = r.left ? "\n-- T.K is left as it is: the foreign key " + std::string(r.left) +
                                             ", a table the definition does not hold, references it\n"
                                       : "\n-- T.K is left";
    EXPECT_EQ(d.r.script.find(comment) != std::string::npos, r.left != nullptr) << d.r.script;
    EXPECT_EQ(d.after.find("Different field types : K") != std::string::npos, r.left != nullptr) << d.after;
  }
  // The control of a referencing table the source holds: its column takes the key's new type.
  for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
    SCOPED_TRACE(std::string(version) + " referencing table in the source (control)");
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE T (K TEXT(20) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))");
    // The embedded database holds no foreign key: the table is the definition's all the same.
    source.Open()->ExecSQL("CREATE TABLE R (K TEXT(20))");
    dac::TestServer server("MSSQL", std::string("version ") + version + "\nschema dbo\n" +
                                        "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                        "CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES T (K))\n");
    server.Install();
    const ScriptRun run = Write(source, kMSSQLConn, false);
    ASSERT_EQ(run.write, 0) << run.error;
    EXPECT_EQ(RunScript(kMSSQLConn, run.script), "") << run.script;
    EXPECT_EQ(run.script.find("-- T.K is left"), std::string::npos) << run.script;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A source's column name the script cuts for Oracle ends within the server's limit, which Oracle
// before 12.2 counts in bytes (30): a name of Cyrillic letters is cut as one of ASCII letters is,
// between characters, and the script runs to its end. The controls: an ASCII name longer than the
// limit, and Oracle 19, whose limit is 128 bytes.
TEST(UpdateScriptServer, OracleColumnNamesBeyondASCIIStayWithinTheByteLimit) {
  std::string cyrillic;
  for (int i = 0; i < 20; ++i) cyrillic += "\xD0\x94";  // 20 letters, 40 bytes
  const std::string columns[] = {cyrillic, "B" + cyrillic, std::string(40, 'A') /* control */};
  for (const char* fixture : {"version 11.2.0.4.0\nuser QS\n", "version 19.0.0.0.0\nuser QS\n"})
    for (const std::string& column : columns) {
      SCOPED_TRACE(std::string(fixture) + column);
      dac::testing::TempDb source;
      source.Open()->ExecSQL("CREATE TABLE T (K INTEGER, " + column + " INTEGER)");
      dac::TestServer server("Ora", std::string(fixture) + "CREATE TABLE T (K NUMBER(10))\n");
      server.Install();
      const ScriptRun run = Write(source, kOraConn, false);
      ASSERT_EQ(run.write, 0) << run.error;
      EXPECT_EQ(RunScript(kOraConn, run.script), "") << run.script;
    }
}


// A database an earlier version made from a definition holds a column as the definition spelled
// it ("ÄNDERUNG"), or cut to 30 characters without a tag: the script takes that column for the
// source's and adds no second one. The control: the same table without the column, which gets it.
TEST(UpdateScriptServer, AColumnUnderTheNameAnEarlierVersionGaveIsNotAddedAgain) {
  const std::string longName = std::string(35, 'L');
  const struct {
    const char* what;
    std::string column, held;
    bool added;
  } rows[] = {
      {"as the definition spelled it", "\xC3\x84NDERUNG", "\"\xC3\x84NDERUNG\" INTEGER", false},
      {"cut without a tag", longName, std::string(30, 'L') + " INTEGER", false},
      {"missing (control)", "\xC3\x84NDERUNG", "", true},
  };
  for (const auto& [system, conn, fixture] :
       {std::tuple{"MSSQL", kMSSQLConn, "version 15.0.4153.1\nschema dbo\n"},
        std::tuple{"Ora", kOraConn, "version 19.0.0.0.0\nuser QS\n"}})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(fixture) + r.what);
      dac::testing::TempDb source;
      source.Open()->ExecSQL("CREATE TABLE T (K INTEGER, \"" + r.column + "\" INTEGER)");
      dac::TestServer server(system, std::string(fixture) + "CREATE TABLE T (K INTEGER" +
                                         (r.held.empty() ? "" : ", " + r.held) + ")\n");
      server.Install();
      const ScriptRun run = Write(source, conn, false);
      ASSERT_EQ(run.write, 0) << run.error;
      EXPECT_EQ(run.script.find("ALTER TABLE") != std::string::npos, r.added) << run.script;
      EXPECT_EQ(RunScript(conn, run.script), "") << run.script;
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A database an earlier version made with a column under a blank, an umlaut or both, as the source
// spells it, whose type then drifts (under an index and a default), beside a column the source adds
// with such a name: the first script moves the held column under its name and adds the new one by
// the rule every road names a column; run into the server to its end, the value stays, and a second
// and third script find nothing. The control: a plain name.
TEST(UpdateScriptServer, AColumnAnEarlierVersionNamedKeepsItsNameThroughTwoUpdates) {
  const struct {
    const char* source;  // the column in the source, quoted
    const char* held;    // as the earlier version made it
    const char* added;   // the new column as made now
  } names[] = {{"MYCOL", "MYCOL", "NEU_MYCOL"},
               {"MY COL", "MY COL", "NEU_MY_COL"},
               {"\xC3\x84NDERUNG", "\xC3\x84NDERUNG", "NEU_AENDERUNG"},
               {"M\xC3\x84 COL", "M\xC3\x84 COL", "NEU_MAE_COL"}};
  const struct {
    const char *driver, *fixture, *number;
  } servers[] = {{"MSSQL", kSS8, "INT"}, {"MSSQL", kSS15, "INT"}, {"Ora", kOra11, "NUMBER(10)"}, {"Ora", kOra19, "NUMBER(10)"}};
  for (const auto& sv : servers)
    for (const auto& n : names) [&] {
      const bool ora = std::string(sv.driver) == "Ora";
      SCOPED_TRACE(std::string(sv.fixture) + n.held);
      const char* conn = ora ? kOraConn : kMSSQLConn;
      auto q = [&](const std::string& name) {
        return dac::QuoteSqlName(name, ora ? dac::NameQuote::kDoubleQuotes : dac::NameQuote::kBrackets);
      };
      dac::testing::TempDb source;
      source.Open()->ExecSQL(std::string("CREATE TABLE T (K INTEGER NOT NULL, \"") + n.source +
                             "\" TEXT(20), \"NEU " + n.source + "\" INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))");
      source.Open()->ExecSQL(std::string("CREATE INDEX IX_T_A ON T (\"") + n.source + "\")");
      dac::TestServer server(sv.driver, std::string(sv.fixture) + "CREATE TABLE T (K " + sv.number + " NOT NULL, " +
                                            q(n.held) + " " + sv.number + " DEFAULT 3, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                            "CREATE INDEX IX_T_A ON T (" + q(n.held) + ")\n");
      server.Install();
      {
        dac::Connection c(conn);
        c.Open();
        c.ExecSQL("INSERT INTO T (K, " + q(n.held) + ") VALUES (1, 5)");
      }
      const ScriptRun first = Write(source, conn, false);
      ASSERT_EQ(first.write, 0) << first.error;
      ASSERT_EQ(RunScript(conn, first.script), "") << first.diff << first.script;
      EXPECT_EQ(FirstValue(server, "T", n.held), "5") << first.script;
      EXPECT_NE(first.script.find(n.added), std::string::npos) << first.script;
      for (int round = 2; round <= 3; ++round) {
        const ScriptRun again = Write(source, conn, false);
        ASSERT_EQ(again.write, 0) << again.error;
        EXPECT_EQ(again.compare, 0) << "round " << round << "\n" << again.diff << "\nfirst:\n" << first.script << "\nagain:\n" << again.script;
        EXPECT_EQ(RunScript(conn, again.script), "") << again.script;
      }
      EXPECT_EQ(FirstValue(server, "T", n.held), "5");
    }();
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A held column whose name fills the server's limit (Oracle 11: 30 bytes, an umlaut two of them;
// Oracle 19 and SQL Server: 128) moves to its new type: the temporary column of the move is named
// within the limit too, the script runs to its end, the value stays and a second script finds
// nothing. The control: a short name.
TEST(UpdateScriptServer, AColumnNamedToTheLimitMovesThroughATemporaryColumnWithinIt) {
  const std::string umlauts = "\xC3\x84" "NDERUNGSGRUND_DES_NUTZERS_";  // 30 bytes
  const struct {
    const char *driver, *fixture, *number;
    std::string column;
  } rows[] = {
      {"Ora", kOra11, "NUMBER(10)", "SHORT"},  // control
      {"Ora", kOra11, "NUMBER(10)", std::string(30, 'L')},
      {"Ora", kOra11, "NUMBER(10)", umlauts},
      {"Ora", kOra19, "NUMBER(10)", std::string(128, 'L')},
      {"MSSQL", kSS8, "INT", std::string(128, 'L')},
      {"MSSQL", kSS15, "INT", std::string(128, 'L')},
  };
  for (const auto& r : rows) [&] {
    const bool ora = std::string(r.driver) == "Ora";
    SCOPED_TRACE(std::string(r.fixture) + r.column);
    const char* conn = ora ? kOraConn : kMSSQLConn;
    const std::string q = dac::QuoteSqlName(r.column, ora ? dac::NameQuote::kDoubleQuotes : dac::NameQuote::kBrackets);
    dac::testing::TempDb source;
    source.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, \"" + r.column + "\" TEXT(20), CONSTRAINT PK_T PRIMARY KEY (K))");
    dac::TestServer server(r.driver, std::string(r.fixture) + "CREATE TABLE T (K " + r.number + " NOT NULL, " + q + " " +
                                         r.number + ", CONSTRAINT PK_T PRIMARY KEY (K))\n");
    server.Install();
    {
      dac::Connection c(conn);
      c.Open();
      c.ExecSQL("INSERT INTO T (K, " + q + ") VALUES (1, 5)");
    }
    const ScriptRun first = Write(source, conn, false);
    ASSERT_EQ(first.write, 0) << first.error;
    EXPECT_EQ(RunScript(conn, first.script), "") << first.diff << first.script;
    EXPECT_EQ(FirstValue(server, "T", r.column), "5") << first.script;
    const ScriptRun again = Write(source, conn, false);
    EXPECT_EQ(again.compare, 0) << again.diff << "\nfirst:\n" << first.script << "\nagain:\n" << again.script;
  }();
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The update script from a source database judges the names it gives the server by the limit of
// the server's system and version, as creation and copy do: a table, unique index or key past it
// gives no script (the server would stop half-way, after statements that stay), with
// the limit in its unit. Controls: each at the limit is scripted and the script runs to its end.
TEST(UpdateScriptServer, SourceNamesPastTheServersLimitGiveNoScript) {
  enum Kind { kTable, kIndex, kKey };
  const struct {
    const char *driver, *fixture;
    size_t length;
    Kind kind;
    const char* error;  // empty: the script runs
  } rows[] = {
      {"Ora", kOra11, 30, kTable, ""},
      {"Ora", kOra11, 31, kTable, "Oracle before 12.2 takes names of at most 30 bytes"},
      {"Ora", kOra11, 30, kIndex, ""},
      {"Ora", kOra11, 31, kIndex, "Oracle before 12.2 takes names of at most 30 bytes"},
      {"Ora", kOra11, 30, kKey, ""},
      {"Ora", kOra11, 31, kKey, "Oracle before 12.2 takes names of at most 30 bytes"},
      {"Ora", kOra19, 128, kTable, ""},
      {"Ora", kOra19, 129, kTable, "Oracle takes names of at most 128 bytes"},
      {"Ora", kOra19, 128, kKey, ""},
      {"Ora", kOra19, 129, kKey, "Oracle takes names of at most 128 bytes"},
      {"MSSQL", kSS8, 128, kTable, ""},
      {"MSSQL", kSS8, 129, kTable, "SQL Server takes names of at most 128 characters"},
      {"MSSQL", kSS8, 128, kKey, ""},
      {"MSSQL", kSS8, 129, kKey, "SQL Server takes names of at most 128 characters"},
      {"MSSQL", kSS15, 128, kIndex, ""},
      {"MSSQL", kSS15, 129, kIndex, "SQL Server takes names of at most 128 characters"},
      {"MSSQL", kSS15, 128, kKey, ""},
      {"MSSQL", kSS15, 129, kKey, "SQL Server takes names of at most 128 characters"},
  };
  for (const auto& r : rows) [&] {
    const bool ora = std::string(r.driver) == "Ora";
    SCOPED_TRACE(std::string(r.fixture) + std::to_string(r.length) + " kind " + std::to_string(r.kind));
    const char* conn = ora ? kOraConn : kMSSQLConn;
    const std::string name(r.length, 'L');
    const std::string table = r.kind == kTable ? name : r.kind == kIndex ? "T" : "U";
    dac::testing::TempDb source;
    {
      auto c = source.Open();
      c->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))");
      switch (r.kind) {
        case kTable: c->ExecSQL("CREATE TABLE " + name + " (B INTEGER)"); break;
        case kIndex: c->ExecSQL("CREATE UNIQUE INDEX " + name + " ON T (A)"); break;
        case kKey: c->ExecSQL("CREATE TABLE U (B INTEGER NOT NULL, CONSTRAINT " + name + " PRIMARY KEY (B))"); break;
      }
    }
    dac::TestServer server(r.driver, std::string(r.fixture) + "CREATE TABLE T (K " + (ora ? "NUMBER(10)" : "INT") +
                                         " NOT NULL, A " + (ora ? "NUMBER(10)" : "INT") +
                                         ", CONSTRAINT PK_T PRIMARY KEY (K))\n");
    server.Install();
    const ScriptRun run = Write(source, conn, false);
    if (*r.error == '\0') {
      ASSERT_EQ(run.write, 0) << run.error;
      EXPECT_EQ(RunScript(conn, run.script), "") << run.script;
      EXPECT_TRUE(server.HasTable(table)) << run.diff << run.script;
      EXPECT_NE(run.script.find(name), std::string::npos) << run.diff << run.script;
      return;
    }
    EXPECT_EQ(run.write, -1) << run.script << "\nrun: " << RunScript(conn, run.script);
    EXPECT_EQ(run.error, std::string(r.error) + "; the source database has longer ones: " + name + " (" +
                             std::to_string(r.length) + (ora ? " bytes" : " characters") + ")");
  }();
}

// A foreign key keeps its source's name in the script too: past the destination's limit it gives
// no script, with the same message. The source is a server that holds such names (the embedded
// database holds no foreign keys). Controls: a name at the limit is made and the script runs.
TEST(UpdateScriptServer, SourceForeignKeyNamesPastTheServersLimitGiveNoScript) {
  const std::string ae = "\xC3\x84";  // Ä: two bytes
  std::string umlauts;
  for (int i = 0; i < 64; ++i) umlauts += ae;
  const struct {
    const char *sourceDriver, *sourceFixture, *sourceConn, *driver, *fixture, *conn;
    std::string name;
    const char* error;  // empty: the script runs
  } rows[] = {
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra11, kOraConn, std::string(30, 'L'), ""},
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra11, kOraConn, std::string(31, 'L'),
       "Oracle before 12.2 takes names of at most 30 bytes; the source database has longer ones: "},
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra19, kOraConn, umlauts, ""},
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra19, kOraConn, "L" + umlauts,
       "Oracle takes names of at most 128 bytes; the source database has longer ones: "},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS8, kMSSQLConn, std::string(128, 'L'), ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, std::string(128, 'L'), ""},
  };
  for (const auto& r : rows) [&] {
    const bool ora = std::string(r.driver) == "Ora";
    SCOPED_TRACE(std::string(r.fixture) + r.name);
    const std::string type = ora ? "INT" : "NUMBER(10)";  // the source's
    const std::string q = dac::QuoteSqlName(r.name, ora ? dac::NameQuote::kBrackets : dac::NameQuote::kDoubleQuotes);
    dac::TestServer source(r.sourceDriver, std::string(r.sourceFixture) + "CREATE TABLE T (K " + type +
                                               " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE U (B " + type +
                                               ", CONSTRAINT " + q + " FOREIGN KEY (B) REFERENCES T (K))\n");
    source.Install();
    dac::TestServer server(r.driver, std::string(r.fixture) + "CREATE TABLE T (K " +
                                         (ora ? "NUMBER(10)" : "INT") +
                                         " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n");
    server.Install();
    dac::testing::TempDb folder;
    const ScriptRun run = WriteFrom(r.sourceConn, folder.dir(), r.conn, false);
    if (*r.error == '\0') {
      ASSERT_EQ(run.write, 0) << run.error;
      EXPECT_NE(run.script.find(r.name), std::string::npos) << run.diff << run.script;
      EXPECT_EQ(RunScript(r.conn, run.script), "") << run.script;
      EXPECT_TRUE(server.HasTable("U")) << run.script;
      return;
    }
    EXPECT_EQ(run.write, -1);
    EXPECT_EQ(run.error, r.error + r.name + " (" + std::to_string(r.name.size()) + " bytes)");
  }();
}

// A foreign key whose one end the script makes (a new table, or a column of another type) beside
// the other end held as it is: the end made takes the held end's type where the comparison counts both as one, so the server
// takes the key, which then refuses an orphan row, and a second comparison finds nothing. Where the
// two ends' source types differ, the key is named in a comment and not made. Controls: the held
// type is the one the script writes, or one Oracle joins (it compares the type's word only).
TEST(UpdateScriptServer, ForeignKeyEndMadeBesideAHeldEndTakesItsType) {
  const struct {
    const char *sourceDriver, *sourceFixture, *sourceConn, *driver, *fixture, *conn;
    const char *key, *ref;  // the source's types of T.K and of U.B, which references it
    const char* held;       // the held end's type
    bool keyHeld;           // T is held and U made, or U held and T made
    const char* refHeld;    // with T held: U.B's type held beside it, which the script changes
    const char *value, *orphan;
    const char* comment;  // not empty: the key is not made
  } rows[] = {
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(10)", "NUMBER(10)", "INT", true, "", "1", "2", ""},
      {"Ora", kOra11, kOraConn, "MSSQL", kSS8, kMSSQLConn, "NUMBER(10)", "NUMBER(10)", "INT", true, "", "1", "2", ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(10)", "NUMBER(10)", "INT", false, "", "1", "2", ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS8, kMSSQLConn, "NUMBER(10)", "NUMBER(10)", "INT", false, "", "1", "2", ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(10)", "NUMBER(10)", "DECIMAL(10, 0)", true, "", "1", "2",
       ""},  // control
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(12, 2)", "NUMBER(12, 2)", "DECIMAL(14, 2)", true, "",
       "1.5", "2.5", ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(12, 2)", "NUMBER(12, 2)", "DECIMAL(14, 2)", false, "",
       "1.5", "2.5", ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "VARCHAR2(20)", "VARCHAR2(20)", "VARCHAR(30)", true, "", "'a'",
       "'z'", ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS8, kMSSQLConn, "NVARCHAR2(20)", "NVARCHAR2(20)", "VARCHAR(30)", false, "", "'a'",
       "'z'", ""},
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra19, kOraConn, "NVARCHAR(20)", "NVARCHAR(20)", "VARCHAR2(30)", true, "", "'a'",
       "'z'", ""},  // control
      {"MSSQL", kSS8, kMSSQLConn, "Ora", kOra11, kOraConn, "NVARCHAR(20)", "NVARCHAR(20)", "VARCHAR2(30)", false, "", "'a'",
       "'z'", ""},  // control
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra11, kOraConn, "INT", "INT", "NUMBER(12)", true, "", "1", "2", ""},  // control
      {"MSSQL", kSS8, kMSSQLConn, "Ora", kOra19, kOraConn, "DECIMAL(12, 2)", "DECIMAL(12, 2)", "NUMBER(14, 2)", false, "",
       "1.5", "2.5", ""},  // control
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(10)", "NUMBER(10)", "INT", true, "VARCHAR(10)",
       "1", "2", ""},
      {"Ora", kOra11, kOraConn, "MSSQL", kSS8, kMSSQLConn, "VARCHAR2(20)", "VARCHAR2(20)", "VARCHAR(30)", true,
       "VARCHAR(10)", "'a'", "'z'", ""},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(10)", "NUMBER(12)", "INT", true, "", "1", "2",
       "-- Foreign key FK_U on U.B is not made: U.B becomes DECIMAL(12, 0) where T.K is left as INT"},
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(std::string(r.fixture) + r.key + " " + r.ref + " held " + r.held + (r.keyHeld ? " in T" : " in U") +
                 (*r.refHeld != '\0' ? std::string(", U.B ") + r.refHeld : std::string()));
    dac::TestServer source(r.sourceDriver, std::string(r.sourceFixture) + "CREATE TABLE T (K " + r.key +
                                               " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE U (B " + r.ref +
                                               ", CONSTRAINT FK_U FOREIGN KEY (B) REFERENCES T (K))\n");
    source.Install();
    dac::TestServer server(r.driver, std::string(r.fixture) +
                                         (r.keyHeld ? std::string("CREATE TABLE T (K ") + r.held +
                                                          " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n" +
                                                          (*r.refHeld != '\0'
                                                               ? std::string("CREATE TABLE U (B ") + r.refHeld + ")\n"
                                                               : std::string())
                                                    : std::string("CREATE TABLE U (B ") + r.held + ")\n"));
    server.Install();
    dac::testing::TempDb folder;
    const ScriptRun first = WriteFrom(r.sourceConn, folder.dir(), r.conn, false);
    ASSERT_EQ(first.write, 0) << first.error;
    const std::string& script = first.script;
    ASSERT_EQ(RunScript(r.conn, script), "") << script;
    dac::Connection c(r.conn);
    c.Open();
    c.ExecSQL(std::string("INSERT INTO T (K) VALUES (") + r.value + ")");
    c.ExecSQL(std::string("INSERT INTO U (B) VALUES (") + r.value + ")");
    const std::string orphan = std::string("INSERT INTO U (B) VALUES (") + r.orphan + ")";
    if (*r.comment != '\0') {
      EXPECT_NE(script.find(std::string(r.comment) + "\n"), std::string::npos) << script;
      EXPECT_NO_THROW(c.ExecSQL(orphan)) << script;
      return;
    }
    EXPECT_THROW(c.ExecSQL(orphan), dac::DacError) << script;
    const ScriptRun again = WriteFrom(r.sourceConn, folder.dir(), r.conn, false);
    EXPECT_EQ(again.compare, 0) << again.diff << "first:\n" << script << "\nagain:\n" << again.script;
  }();
}

// A database as source: the source's number key and its referencing columns (one of them in a new
// table), the server's text ones holding a value that does not convert. The key stays with every
// column its foreign keys join; the script runs to its end, the foreign keys refuse an orphan row,
// and the comparison after names the columns left and nothing else. Controls: values that convert.
TEST(UpdateScriptServer, AKeyGroupLeftAsItIsFromADatabaseSource) {
  const struct {
    const char *sourceDriver, *sourceFixture, *sourceConn, *driver, *fixture, *conn;
    const char *number, *text;
    bool converts;
  } rows[] = {
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(10)", "VARCHAR(20)", false},
      {"Ora", kOra19, kOraConn, "MSSQL", kSS15, kMSSQLConn, "NUMBER(10)", "VARCHAR(20)", true},  // control
      {"Ora", kOra11, kOraConn, "MSSQL", kSS8, kMSSQLConn, "NUMBER(10)", "VARCHAR(20)", false},
      {"Ora", kOra11, kOraConn, "MSSQL", kSS8, kMSSQLConn, "NUMBER(10)", "VARCHAR(20)", true},  // control
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra19, kOraConn, "INT", "VARCHAR2(20)", false},
      {"MSSQL", kSS15, kMSSQLConn, "Ora", kOra19, kOraConn, "INT", "VARCHAR2(20)", true},  // control
      {"MSSQL", kSS8, kMSSQLConn, "Ora", kOra11, kOraConn, "INT", "VARCHAR2(20)", false},
      {"MSSQL", kSS8, kMSSQLConn, "Ora", kOra11, kOraConn, "INT", "VARCHAR2(20)", true},  // control
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(std::string(r.fixture) + (r.converts ? "values that convert" : "a value that does not convert"));
    const std::string n = r.number, t = r.text;
    dac::TestServer source(r.sourceDriver, std::string(r.sourceFixture) +
                                               "CREATE TABLE T (K " + n + " NOT NULL, X " + n + " NOT NULL, Y " + n +
                                               " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T UNIQUE (X, Y))\n"
                                               "CREATE TABLE RI (K " + n + ", P " + n + ", Q " + n +
                                               ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K), "
                                               "CONSTRAINT FK_RX FOREIGN KEY (P, Q) REFERENCES T (X, Y))\n"
                                               "CREATE TABLE U (B " + n + ", CONSTRAINT FK_U FOREIGN KEY (B) REFERENCES T (K))\n");
    source.Install();
    dac::TestServer server(r.driver, std::string(r.fixture) +
                                         "CREATE TABLE T (K " + t + " NOT NULL, X " + t + " NOT NULL, Y " + t +
                                         " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T UNIQUE (X, Y))\n"
                                         "CREATE TABLE RI (K " + t + ", P " + t + ", Q " + t +
                                         ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K), "
                                         "CONSTRAINT FK_RX FOREIGN KEY (P, Q) REFERENCES T (X, Y))\n");
    server.Install();
    const std::string bad = r.converts ? "'2'" : "'abc'";
    {
      dac::Connection c(r.conn);
      c.Open();
      c.ExecSQL("INSERT INTO T (K, X, Y) VALUES ('1', '1', '1')");
      c.ExecSQL("INSERT INTO T (K, X, Y) VALUES (" + bad + ", '1', " + bad + ")");
      c.ExecSQL("INSERT INTO RI (K, P, Q) VALUES (" + bad + ", '1', " + bad + ")");
    }
    dac::testing::TempDb folder;
    const ScriptRun first = WriteFrom(r.sourceConn, folder.dir(), r.conn, false);
    ASSERT_EQ(first.write, 0) << first.error;
    EXPECT_EQ(RunScript(r.conn, first.script), "") << first.diff << first.script;
    dac::Connection c(r.conn);
    c.Open();
    EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM RI").AsInt64(), 1) << first.script;
    EXPECT_THROW(c.ExecSQL("INSERT INTO RI (K) VALUES ('99')"), dac::DacError) << first.script;
    EXPECT_THROW(c.ExecSQL("INSERT INTO RI (P, Q) VALUES ('1', '99')"), dac::DacError) << first.script;
    const ScriptRun again = WriteFrom(r.sourceConn, folder.dir(), r.conn, false);
    std::set<std::string> named;
    std::istringstream diff(again.diff);
    std::string table;
    for (std::string line; std::getline(diff, line);) {
      if (line.starts_with("\t\t")) {
        const size_t at = line.find(" : ");
        named.insert(table + "." + (at == std::string::npos ? line.substr(2) : line.substr(at + 3, line.find(' ', at + 3) - at - 3)));
      } else if (line.starts_with("\t")) {
        table = line.substr(1);
      }
    }
    // Not converting, T.K, T.Y and their referencing columns stay; U.B, new, is made beside T.K as
    // it is held or its key is named.
    const std::set<std::string> kept{"RI.K", "RI.Q", "T.K", "T.Y"};
    if (r.converts) {
      EXPECT_EQ(again.compare, 0) << again.diff << "first:\n" << first.script;
    } else {
      std::set<std::string> columns;
      for (const std::string& name : named)
        if (!name.starts_with("U.FK_")) columns.insert(name);
      EXPECT_EQ(columns, kept) << again.diff << "first:\n" << first.script;
    }
  }();
}

// A new table's column referencing two held keys whose held types differ (INT and DECIMAL(10, 0),
// both counted as the source's NUMBER(10)): it takes one held type, and the foreign key to the other,
// which the server would refuse (1778), is named in a comment and not made. The script runs to its
// end and the foreign key made refuses an orphan row. Control: both keys held as INT.
TEST(UpdateScriptServer, AColumnBesideTwoHeldKeysOfDifferentTypesRunsToTheEnd) {
  const struct {
    const char *fixture, *vType;
  } rows[] = {{kSS15, "INT"}, {kSS15, "DECIMAL(10, 0)"}, {kSS8, "INT"}, {kSS8, "DECIMAL(10, 0)"}};
  for (const auto& r : rows) [&] {
    const bool differ = std::string(r.vType) != "INT";
    SCOPED_TRACE(std::string(r.fixture) + "V.K held as " + r.vType);
    dac::TestServer source("Ora", std::string(kOra19) +
                                      "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                      "CREATE TABLE V (K NUMBER(10) NOT NULL, CONSTRAINT PK_V PRIMARY KEY (K))\n"
                                      "CREATE TABLE RI (K NUMBER(10), CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K), "
                                      "CONSTRAINT FK_RV FOREIGN KEY (K) REFERENCES V (K))\n");
    source.Install();
    dac::TestServer server("MSSQL", std::string(r.fixture) +
                                        "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                        "CREATE TABLE V (K " + r.vType + " NOT NULL, CONSTRAINT PK_V PRIMARY KEY (K))\n");
    server.Install();
    dac::testing::TempDb folder;
    const ScriptRun first = WriteFrom(kOraConn, folder.dir(), kMSSQLConn, false);
    ASSERT_EQ(first.write, 0) << first.error;
    EXPECT_EQ(RunScript(kMSSQLConn, first.script), "") << first.diff << first.script;
    dac::Connection c(kMSSQLConn);
    c.Open();
    c.ExecSQL("INSERT INTO T (K) VALUES (1)");
    c.ExecSQL("INSERT INTO V (K) VALUES (1)");
    c.ExecSQL("INSERT INTO V (K) VALUES (2)");
    EXPECT_NO_THROW(c.ExecSQL("INSERT INTO RI (K) VALUES (1)")) << first.script;
    EXPECT_THROW(c.ExecSQL("INSERT INTO RI (K) VALUES (3)"), dac::DacError) << first.script;
    EXPECT_EQ(first.script.find(" is not made") != std::string::npos, differ) << first.script;
  }();
}

// A new table's key referenced by two held columns whose held types differ (INT and DECIMAL(10, 0),
// both counted as the source's NUMBER(10)): the key takes one held type, and the foreign key from
// the other, which the server would refuse (1778), is named in a comment and not made. The script
// runs to its end and the foreign key made refuses an orphan row. Control: both held as INT.
TEST(UpdateScriptServer, AKeyBesideTwoHeldReferencingColumnsOfDifferentTypesRunsToTheEnd) {
  const struct {
    const char *fixture, *wType;
  } rows[] = {{kSS15, "INT"}, {kSS15, "DECIMAL(10, 0)"}, {kSS8, "INT"}, {kSS8, "DECIMAL(10, 0)"}};
  for (const auto& r : rows) [&] {
    const bool differ = std::string(r.wType) != "INT";
    SCOPED_TRACE(std::string(r.fixture) + "W.B held as " + r.wType);
    dac::TestServer source("Ora", std::string(kOra19) +
                                      "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                      "CREATE TABLE U (B NUMBER(10), CONSTRAINT FK_U FOREIGN KEY (B) REFERENCES T (K))\n"
                                      "CREATE TABLE W (B NUMBER(10), CONSTRAINT FK_W FOREIGN KEY (B) REFERENCES T (K))\n");
    source.Install();
    dac::TestServer server("MSSQL", std::string(r.fixture) + "CREATE TABLE U (B INT)\nCREATE TABLE W (B " + r.wType + ")\n");
    server.Install();
    dac::testing::TempDb folder;
    const ScriptRun first = WriteFrom(kOraConn, folder.dir(), kMSSQLConn, false);
    ASSERT_EQ(first.write, 0) << first.error;
    EXPECT_EQ(RunScript(kMSSQLConn, first.script), "") << first.diff << first.script;
    dac::Connection c(kMSSQLConn);
    c.Open();
    c.ExecSQL("INSERT INTO T (K) VALUES (1)");
    EXPECT_NO_THROW(c.ExecSQL("INSERT INTO U (B) VALUES (1)")) << first.script;
    EXPECT_THROW(c.ExecSQL("INSERT INTO U (B) VALUES (3)"), dac::DacError) << first.script;
    EXPECT_EQ(first.script.find(" is not made") != std::string::npos, differ) << first.script;
  }();
}

// A table held in other capitals, beyond ASCII too: the script renames it once to the source's
// name, runs to its end, the row stays, and a second script writes nothing. Rows marked ora run on
// Oracle only (SQL Server's collations do not document these letters). The control: "Länge".
TEST(UpdateScriptServer, TableHeldInOtherCapitalsBeyondAsciiSettlesAndKeepsItsRows) {
  const struct {
    const char* source;
    const char* held;
    bool oraOnly;
  } rows[] = {
      {"L\xC3\x84NGE", "L\xC3\xA4nge", false},               // control: LÄNGE / Länge
      {"l\xC3\xA4nge", "L\xC3\xA4nge", false},               // source länge / Länge
      {"laenge", "Laenge", false},                               // control: source laenge / Laenge
      {"laenge", "LAENGE", false},                               // control: source laenge / LAENGE
      {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", true},    // no rename: source straße / held STRAßE
      {"o\xCE\xB4o\xCF\x82", "O\xCE\x94O\xCE\xA3", true},    // no rename: source oδoς / held OΔOΣ
      {"stra\xC3\x9F" "e", "STRA\xE1\xBA\x9E" "E", true},    // source straße / held STRAẞE
      {"STRA\xE1\xBA\x9E" "E", "Stra\xC3\x9F" "e", true},    // STRAẞE / Straße
      {"O\xCE\x94O\xCE\xA3", "o\xCE\xB4o\xCF\x82", true},    // OΔOΣ / oδoς (final sigma)
      {"o\xCE\xB4o\xCF\x82", "O\xCE\x94O\xCE\xA3", true},    // source oδoς / held OΔOΣ
      {"\xE2\x84\xAB" "RE", "\xC3\xA5re", true},             // ÅRE (Ångström sign) / åre
      {"\xC3\xA5re", "\xE2\x84\xAB" "RE", true},             // source åre / held ÅRE (Ångström sign)
      {"km", "\xE2\x84\xAA" "M", true},                      // source km / held KM (Kelvin sign)
      {"\xEF\xBC\xAB\xEF\xBC\xAD", "\xEF\xBD\x8B\xEF\xBD\x8D", false},  // ＫＭ / ｋｍ full-width
      {"\xEF\xBD\x8B\xEF\xBD\x8D", "\xEF\xBC\xAB\xEF\xBD\x8D", false},  // source ｋｍ / held Ｋｍ
      {"\xC4\xB0L", "\xC4\xB0l", true},                      // İL / İl (dotted capital I)
      {"k\xC4\xB1l", "K\xC4\xB1L", true},                    // source kıl / held KıL (dotless i)
      {"\xEF\xAC\x81LE", "\xEF\xAC\x81le", true},            // ﬁLE / ﬁle (ligature, no capital)
  };
  const struct {
    const char *driver, *fixture, *conn, *type;
  } servers[] = {
      {"MSSQL", "version 8.00.2039\nschema dbo\n", kMSSQLConn, "INT"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn, "INT"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn, "NUMBER(10)"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn, "NUMBER(10)"},
  };
  for (const auto& sv : servers)
    for (const auto& row : rows) {
      const bool ora = std::string(sv.driver) == "Ora";
      if (!ora && row.oraOnly) continue;
      const std::string source = row.source, held = row.held;
      SCOPED_TRACE(std::string(sv.fixture) + source + " / " + held);
      dac::testing::TempDb src;
      src.Open()->ExecSQL("CREATE TABLE \"" + source + "\" (NR INTEGER)");
      const std::string heldDdl = ora ? "\"" + held + "\"" : "[" + held + "]";
      dac::TestServer server(sv.driver, std::string(sv.fixture) + "CREATE TABLE " + heldDdl + " (NR " + sv.type + ")\n");
      server.Install();
      {
        dac::Connection fill(sv.conn);
        fill.Open();
        fill.ExecSQL("INSERT INTO " + heldDdl + " (NR) VALUES (7)");
      }
      const ScriptRun first = Write(src, sv.conn, false);
      ASSERT_EQ(first.write, 0) << first.error;
      const std::string ran = RunScript(sv.conn, first.script);
      EXPECT_EQ(ran, "") << first.script;
      if (!ran.empty()) continue;
      const ScriptRun second = Write(src, sv.conn, false);
      EXPECT_EQ(second.compare, 0) << second.diff << "\nfirst script:\n" << first.script << "\nsecond:\n" << second.script;
      dac::Connection conn(sv.conn);
      conn.Open();
      const std::vector<std::string> names = conn.GetTableNames("");
      std::string listed;
      for (const auto& n : names) listed += n + " ";
      EXPECT_EQ(names.size(), 1u) << listed << "\nfirst script:\n" << first.script;
      if (names.size() == 1) {
        EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM " + (ora ? "\"" + names[0] + "\"" : "[" + names[0] + "]")).AsInt64(), 1)
            << first.script;
      }
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A source table named in small letters beyond ASCII, made by the script on an empty server: each
// following script runs to its end, the row put in stays, and the third writes nothing. The
// control: the same in ASCII.
TEST(UpdateScriptServer, TableMadeUnderASmallLetterNameBeyondAsciiSettles) {
  const char* const names[] = {"laenge", "l\xC3\xA4nge", "stra\xC3\x9F" "e", "o\xCE\xB4o\xCF\x82"};
  const char* const versions[] = {"version 11.2.0.4.0\nuser QS\n", "version 19.0.0.0.0\nuser QS\n"};
  for (const char* version : versions)
    for (const char* name : names) {
      SCOPED_TRACE(std::string(version) + name);
      dac::testing::TempDb src;
      src.Open()->ExecSQL("CREATE TABLE \"" + std::string(name) + "\" (NR INTEGER)");
      dac::TestServer server("Ora", version);
      server.Install();
      std::string scripts, ran;
      for (int run = 0; run < 2 && ran.empty(); ++run) {
        const ScriptRun r = Write(src, kOraConn, false);
        ASSERT_EQ(r.write, 0) << r.error;
        scripts += r.script;
        ran = RunScript(kOraConn, r.script);
        EXPECT_EQ(ran, "") << scripts;
        if (run == 0) {
          dac::Connection fill(kOraConn);
          fill.Open();
          const std::vector<std::string> made = fill.GetTableNames("");
          ASSERT_EQ(made.size(), 1u);
          fill.ExecSQL("INSERT INTO \"" + made[0] + "\" (NR) VALUES (7)");
        }
      }
      if (!ran.empty()) continue;
      const ScriptRun last = Write(src, kOraConn, false);
      EXPECT_EQ(last.compare, 0) << last.diff << "\nscripts:\n" << scripts << "\nlast:\n" << last.script;
      dac::Connection conn(kOraConn);
      conn.Open();
      const std::vector<std::string> held = conn.GetTableNames("");
      ASSERT_EQ(held.size(), 1u);
      EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM \"" + held[0] + "\"").AsInt64(), 1);
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A source column whose name is no plain word, made by one script (in a new table, or added to a
// held one with a row) and compared by the next: every script runs to its end, the second writes
// nothing, the row stays. SQL Server too, where nothing folds. The control: "laenge".
TEST(UpdateScriptServer, ColumnMadeUnderANameThatIsNoPlainWordSettles) {
  const char* const names[] = {
      "laenge",                                          // control
      "l\xC3\xA4nge",                                    // länge
      "\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0",        // длина
      "\xCE\xBC\xCE\xAE\xCE\xBA\xCE\xBF\xCF\x82",        // μήκος
      "order",                                           // reserved, lower case
      "size",                                            // reserved on Oracle
      "my col",                                          // a blank
      "\xC3\xA9t\xC3\xA9 2",                              // été 2
  };
  const struct {
    const char *driver, *fixture, *conn, *type;
  } servers[] = {
      {"MSSQL", "version 8.00.2039\nschema dbo\n", kMSSQLConn, "INT"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn, "INT"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn, "NUMBER(10)"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn, "NUMBER(10)"},
  };
  for (const auto& sv : servers)
    for (const char* name : names)
      for (const bool held : {false, true}) {
        SCOPED_TRACE(std::string(sv.fixture) + name + (held ? " added" : " in a new table"));
        dac::testing::TempDb src;
        src.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, \"" + std::string(name) +
                            "\" INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))");
        dac::TestServer server(sv.driver, std::string(sv.fixture) +
                                              (held ? std::string("CREATE TABLE T (K ") + sv.type +
                                                          " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                                    : std::string()));
        server.Install();
        if (held) {
          dac::Connection fill(sv.conn);
          fill.Open();
          fill.ExecSQL("INSERT INTO T (K) VALUES (7)");
        }
        const ScriptRun first = Write(src, sv.conn, false);
        ASSERT_EQ(first.write, 0) << first.error;
        const std::string ran = RunScript(sv.conn, first.script);
        EXPECT_EQ(ran, "") << first.script;
        if (!ran.empty()) continue;
        if (!held) {
          dac::Connection fill(sv.conn);
          fill.Open();
          fill.ExecSQL("INSERT INTO T (K) VALUES (7)");
        }
        const ScriptRun second = Write(src, sv.conn, false);
        EXPECT_EQ(second.compare, 0) << second.diff << "\nfirst script:\n" << first.script << "\nsecond:\n" << second.script;
        EXPECT_EQ(RunScript(sv.conn, second.script), "") << second.script;
        dac::Connection conn(sv.conn);
        conn.Open();
        EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM T").AsInt64(), 1) << first.script << second.script;
      }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A held column whose name is no plain word, changed by the script (wider, and NOT NULL): the
// script runs to its end, the value read back stays, and the next script writes nothing. The
// control: LAENGE.
TEST(UpdateScriptServer, HeldColumnUnderANameThatIsNoPlainWordChangesAndKeepsItsValue) {
  const struct {
    const char *source, *held;
  } rows[] = {
      {"laenge", "LAENGE"},                                                                   // control
      {"\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0", "\xD0\x94\xD0\x9B\xD0\x98\xD0\x9D\xD0\x90"},  // длина / ДЛИНА
      {"\xCE\xBC\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x82", "\xCE\x9C\xCE\x97\xCE\x9A\xCE\x9F\xCE\xA3"},  // μηκος / ΜΗΚΟΣ
      {"order", "ORDER"},
  };
  const struct {
    const char *driver, *fixture, *conn, *narrow, *quote;
  } servers[] = {
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn, "SMALLINT", "[]"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn, "NUMBER(4)", "\"\""},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn, "NUMBER(4)", "\"\""},
  };
  for (const auto& sv : servers)
    for (const auto& r : rows)
      for (const bool notNull : {false, true}) {
        SCOPED_TRACE(std::string(sv.fixture) + r.source + (notNull ? " not null" : " wider"));
        const std::string held = std::string(1, sv.quote[0]) + r.held + sv.quote[1];
        dac::testing::TempDb src;
        src.Open()->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, \"" + std::string(r.source) + "\" " +
                            (notNull ? "INTEGER NOT NULL" : "INTEGER") + ", CONSTRAINT PK_T PRIMARY KEY (K))");
        dac::TestServer server(sv.driver, std::string(sv.fixture) + "CREATE TABLE T (K " + sv.narrow + " NOT NULL, " + held +
                                              " " + sv.narrow + ", CONSTRAINT PK_T PRIMARY KEY (K))\n");
        server.Install();
        {
          dac::Connection fill(sv.conn);
          fill.Open();
          fill.ExecSQL("INSERT INTO T (K, " + held + ") VALUES (7, 3)");
        }
        const ScriptRun first = Write(src, sv.conn, false);
        ASSERT_EQ(first.write, 0) << first.error;
        EXPECT_NE(first.script.find(r.held), std::string::npos) << first.script;
        const std::string ran = RunScript(sv.conn, first.script);
        EXPECT_EQ(ran, "") << first.script;
        if (!ran.empty()) continue;
        const ScriptRun second = Write(src, sv.conn, false);
        EXPECT_EQ(second.compare, 0) << second.diff << "\nfirst script:\n" << first.script << "\nsecond:\n" << second.script;
        dac::Connection conn(sv.conn);
        conn.Open();
        EXPECT_EQ(conn.ExecSQLScalar("SELECT " + held + " FROM T WHERE K = 7").AsInt64(), 3) << first.script;
      }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A table and column named by no plain word, made by one script; the source then makes the column
// NOT NULL and adds another: the next script runs to its end, the row stays with its value, and
// the one after writes nothing. The control: table T, column LAENGE.
TEST(UpdateScriptServer, TableMadeUnderANameThatIsNoPlainWordTakesAChangedColumn) {
  const struct {
    const char *table, *column;
  } rows[] = {
      {"T", "laenge"},                                                   // control
      {"my tab", "laenge"},                                              // a blank
      {"order", "laenge"},                                               // reserved, lower case
      {"l\xC3\xA4nge 2", "\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0"},  // länge 2 / длина
      {"\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0", "\xCE\xBC\xCE\xB7\xCE\xBA\xCE\xBF\xCF\x82"},  // длина / μηκος
  };
  const struct {
    const char *driver, *fixture, *conn, *quote;
  } servers[] = {
      {"MSSQL", "version 8.00.2039\nschema dbo\n", kMSSQLConn, "[]"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn, "[]"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn, "\"\""},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn, "\"\""},
  };
  for (const auto& sv : servers)
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(sv.fixture) + r.table + " / " + r.column);
      const std::string t = std::string("\"") + r.table + "\"", c = std::string("\"") + r.column + "\"";
      dac::testing::TempDb src;
      src.Open()->ExecSQL("CREATE TABLE " + t + " (K INTEGER NOT NULL, " + c + " INTEGER, CONSTRAINT PK_X PRIMARY KEY (K))");
      dac::TestServer server(sv.driver, sv.fixture);
      server.Install();
      const ScriptRun made = Write(src, sv.conn, false);
      ASSERT_EQ(made.write, 0) << made.error;
      ASSERT_EQ(RunScript(sv.conn, made.script), "") << made.script;
      dac::Connection fill(sv.conn);
      fill.Open();
      const std::vector<std::string> tables = fill.GetTableNames("");
      ASSERT_EQ(tables.size(), 1u);
      const std::string held = std::string(1, sv.quote[0]) + tables[0] + sv.quote[1];
      const std::vector<std::string> cols = fill.GetFieldNames(tables[0]);
      ASSERT_EQ(cols.size(), 2u);
      const std::string col = std::string(1, sv.quote[0]) + cols[1] + sv.quote[1];
      fill.ExecSQL("INSERT INTO " + held + " (K, " + col + ") VALUES (7, 3)");
      {
        auto s = src.Open();
        s->ExecSQL("DROP TABLE " + t);
        s->ExecSQL("CREATE TABLE " + t + " (K INTEGER NOT NULL, " + c + " INTEGER NOT NULL, NEU INTEGER, CONSTRAINT PK_X PRIMARY KEY (K))");
      }
      const ScriptRun changed = Write(src, sv.conn, false);
      ASSERT_EQ(changed.write, 0) << changed.error;
      EXPECT_NE(changed.script.find("NEU"), std::string::npos) << changed.script;
      EXPECT_NE(changed.script.find("NOT NULL"), std::string::npos) << changed.script;
      const std::string ran = RunScript(sv.conn, changed.script);
      EXPECT_EQ(ran, "") << made.script << "\nchanged:\n" << changed.script;
      if (!ran.empty()) continue;
      const ScriptRun last = Write(src, sv.conn, false);
      EXPECT_EQ(last.compare, 0) << last.diff << "\nchanged:\n" << changed.script << "\nlast:\n" << last.script;
      EXPECT_EQ(fill.ExecSQLScalar("SELECT " + col + " FROM " + held + " WHERE K = 7").AsInt64(), 3) << changed.script;
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A source table the script makes, under a name the server keeps as written: the script runs to
// its end, the next comparison is empty and the row stays. The control: LAENGE.
TEST(UpdateScriptServer, TableMadeFromASourceUnderASmallLetterNameSettlesOnEveryServer) {
  const char* const names[] = {"LAENGE", "laenge", "l\xC3\xA4nge", "Laenge", "my tab"};
  const struct {
    const char *driver, *fixture, *conn;
  } servers[] = {
      {"MSSQL", "version 8.00.2039\nschema dbo\n", kMSSQLConn},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn},
  };
  for (const auto& sv : servers)
    for (const char* name : names) {
      SCOPED_TRACE(std::string(sv.fixture) + name);
      dac::testing::TempDb src;
      src.Open()->ExecSQL("CREATE TABLE \"" + std::string(name) + "\" (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_L PRIMARY KEY (K))");
      dac::TestServer server(sv.driver, sv.fixture);
      server.Install();
      const ScriptRun first = Write(src, sv.conn, false);
      ASSERT_EQ(first.write, 0) << first.error;
      const std::string ran = RunScript(sv.conn, first.script);
      EXPECT_EQ(ran, "") << first.script;
      if (!ran.empty()) continue;
      dac::Connection conn(sv.conn);
      conn.Open();
      const std::vector<std::string> made = conn.GetTableNames("");
      ASSERT_EQ(made.size(), 1u) << first.script;
      const std::string table = std::string(sv.driver) == "Ora" ? "\"" + made[0] + "\"" : "[" + made[0] + "]";
      conn.ExecSQL("INSERT INTO " + table + " (K, A) VALUES (1, 7)");
      const ScriptRun second = Write(src, sv.conn, false);
      EXPECT_EQ(second.compare, 0) << second.diff << "\nfirst script:\n" << first.script << "\nsecond:\n" << second.script;
      EXPECT_EQ(RunScript(sv.conn, second.script), "") << second.script;
      EXPECT_EQ(conn.GetTableNames("").size(), 1u);
      EXPECT_EQ(conn.ExecSQLScalar("SELECT A FROM " + table + " WHERE K = 1").AsInt64(), 7);
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A source table's unique index, with the table new to the server or held without it: the first
// script makes it and runs to its end, the next comparison is empty. The control: no index.
TEST(UpdateScriptServer, SourceUniqueIndexIsMadeByTheFirstScriptOnEveryServer) {
  const struct {
    const char *driver, *fixture, *conn, *type;
  } servers[] = {
      {"MSSQL", "version 8.00.2039\nschema dbo\n", kMSSQLConn, "INT"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQLConn, "INT"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", kOraConn, "NUMBER(10)"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", kOraConn, "NUMBER(10)"},
  };
  for (const auto& sv : servers)
    for (const bool index : {false, true})
      for (const bool held : {false, true}) {
        SCOPED_TRACE(std::string(sv.fixture) + (index ? "unique index" : "no index") + (held ? ", table held" : ", new table"));
        dac::testing::TempDb src;
        {
          auto c = src.Open();
          c->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, A INTEGER, CONSTRAINT PK_T PRIMARY KEY (K))");
          if (index) c->ExecSQL("CREATE UNIQUE INDEX UX_T ON T (A)");
        }
        dac::TestServer server(sv.driver, std::string(sv.fixture) +
                                              (held ? std::string("CREATE TABLE T (K ") + sv.type + " NOT NULL, A " + sv.type +
                                                          ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                                    : std::string()));
        server.Install();
        const ScriptRun first = Write(src, sv.conn, false);
        ASSERT_EQ(first.write, 0) << first.error;
        EXPECT_EQ(RunScript(sv.conn, first.script), "") << first.script;
        const ScriptRun second = Write(src, sv.conn, false);
        EXPECT_EQ(second.compare, 0) << second.diff << "\nfirst script:\n" << first.script << "\nsecond:\n" << second.script;
        dac::Connection conn(sv.conn);
        conn.Open();
        conn.ExecSQL("INSERT INTO T (K, A) VALUES (1, 7)");
        // A second row of the same A: refused while the unique index stands.
        bool refused = false;
        try {
          conn.ExecSQL("INSERT INTO T (K, A) VALUES (2, 7)");
        } catch (const dac::DacError&) {
          refused = true;
        }
        EXPECT_EQ(refused, index) << first.script;
      }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A held column whose name meets the source's only where ß is taken for ss: on SQL Server it is
// the source's column (its value stays, no second column is added), on Oracle another one. The
// controls: the held column spelled as the source's.
TEST(UpdateScriptServer, HeldColumnNameWithSharpSPairsAsTheServerCompares) {
  const std::string sharp = "MA\xC3\x9F" "E";
  const struct {
    const char *source, *held;
  } rows[] = {
      {"MASSE", "MASSE"},  // control
      {"MASSE", "MA\xC3\x9F" "E"},
      {"MA\xC3\x9F" "E", "MASSE"},
      {"Ma\xC3\x9F" "e", "MASSE"},
      {"C\xC5\x92UR", "COEUR"},
      {"C\xC5\x93UR", "COEUR"},
      {"\xC3\x86SIR", "AESIR"},
      {"AESIR", "\xC3\xA6sir"},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(version) + " " + row.source + " / " + row.held);
      dac::testing::TempDb src;
      src.Open()->ExecSQL(std::string("CREATE TABLE T (K INTEGER, [") + row.source + "] INTEGER)");
      dac::TestServer server("MSSQL", std::string("version ") + version + "\nschema dbo\nCREATE TABLE T (K INT, [" +
                                          row.held + "] INT)\n");
      server.Install();
      {
        dac::Connection fill(kMSSQLConn);
        fill.Open();
        fill.ExecSQL(std::string("INSERT INTO T (K, [") + row.held + "]) VALUES (1, 7)");
      }
      const ScriptRun first = Write(src, kMSSQLConn, false);
      ASSERT_EQ(first.write, 0) << first.error;
      EXPECT_EQ(RunScript(kMSSQLConn, first.script), "") << first.script;
      EXPECT_EQ(server.Rows("T"), (std::vector<std::vector<dac::Value>>{{int64_t{1}, int64_t{7}}})) << first.script;
      const ScriptRun second = Write(src, kMSSQLConn, false);
      EXPECT_EQ(second.compare, 0) << second.diff << "\nfirst script:\n" << first.script;
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A chain of foreign keys the script makes from a held end: U.B takes the held T.K's type, and V.C,
// which references U.B, takes it too, so every key is taken and refuses an orphan row. The control:
// the held end's type is the one the script writes.
TEST(UpdateScriptServer, ForeignKeyChainMadeFromAHeldEndTakesItsTypeThroughout) {
  const struct {
    const char *fixture, *held;
  } rows[] = {
      {kSS15, "DECIMAL(10, 0)"},  // control
      {kSS15, "INT"},
      {kSS8, "INT"},
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(std::string(r.fixture) + r.held);
    dac::TestServer source("Ora", std::string(kOra19) +
                                      "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                      "CREATE TABLE U (B NUMBER(10) NOT NULL, CONSTRAINT PK_U PRIMARY KEY (B), "
                                      "CONSTRAINT FK_U FOREIGN KEY (B) REFERENCES T (K))\n"
                                      "CREATE TABLE V (C NUMBER(10), CONSTRAINT FK_V FOREIGN KEY (C) REFERENCES U (B))\n");
    source.Install();
    dac::TestServer server("MSSQL", std::string(r.fixture) + "CREATE TABLE T (K " + r.held +
                                        " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n");
    server.Install();
    dac::testing::TempDb folder;
    const ScriptRun first = WriteFrom(kOraConn, folder.dir(), kMSSQLConn, false);
    ASSERT_EQ(first.write, 0) << first.error;
    ASSERT_EQ(RunScript(kMSSQLConn, first.script), "") << first.script;
    dac::Connection c(kMSSQLConn);
    c.Open();
    for (const char* ok : {"INSERT INTO T (K) VALUES (1)", "INSERT INTO U (B) VALUES (1)", "INSERT INTO V (C) VALUES (1)"})
      EXPECT_NO_THROW(c.ExecSQL(ok)) << ok;
    EXPECT_THROW(c.ExecSQL("INSERT INTO V (C) VALUES (2)"), dac::DacError) << first.script;
    const ScriptRun again = WriteFrom(kOraConn, folder.dir(), kMSSQLConn, false);
    EXPECT_EQ(again.compare, 0) << again.diff << "\nfirst:\n" << first.script;
  }();
}

}  // namespace
}  // namespace lorvik
