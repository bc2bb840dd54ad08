#include "platform/dac/testing/test_driver.h"

#include <gtest/gtest.h>

#include "platform/dac/conn_def.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"
#include "platform/dac/script_engine.h"
#include "platform/dac/sql_params.h"
#include "platform/dac/testing/test_exec.h"

namespace lorvik::dac {
namespace {

using testing::Exec;
using testing::Lines;

std::vector<std::vector<Value>> Meta(DriverConnection& conn, TFDPhysMetaInfoKind kind,
                                     const std::string& table = {}, const std::string& object = {}) {
  MetaInfoRequest req;
  req.kind = kind;
  req.base_object = table;
  req.object = object;
  std::vector<std::vector<Value>> rows;
  conn.MetaInfo(req, rows);
  return rows;
}

constexpr const char* kSqlServerFixture = R"(
version 16.0.1000.6
edition Express Edition (64-bit)
CREATE TABLE TEIL (TETEIL INT IDENTITY(1,1) NOT NULL, TENAME NVARCHAR(40), TEWERT DECIMAL(12,3),
  TEDATUM DATETIME DEFAULT GETDATE(), [KEY] VARCHAR(MAX), CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))
CREATE TABLE MERKMAL (MEMERKMAL INT NOT NULL PRIMARY KEY, METEIL INT)
ALTER TABLE MERKMAL ADD CONSTRAINT FK_MERKMAL_TEIL FOREIGN KEY (METEIL) REFERENCES TEIL (TETEIL)
  ON DELETE CASCADE
CREATE UNIQUE INDEX I_TEIL_NAME ON TEIL (TENAME DESC, TEWERT)
CREATE INDEX A_TEIL_DATUM ON TEIL (TEDATUM)
CREATE PROCEDURE WVINSERT @A INT AS
  BEGIN
    INSERT INTO X VALUES (@A)
  END
)";

// The catalog lists a key's, unique constraint's, index's and foreign key's columns by the names
// their tables declare, whichever case the statement that made them spelled them in (SQL
// Server's collation takes "ID" for "id"). The control: the statements spell them as declared.
TEST(TestServer, ListsKeyColumnsByTheNamesTheirTablesDeclare) {
  for (const bool other : {false, true}) {
    SCOPED_TRACE(other ? "named in another case" : "named as declared (control)");
    const std::string id = other ? "ID" : "id", pid = other ? "PID" : "pid", k = other ? "K" : "k";
    TestServer server("MSSQL", "version 15.0.4153.1\n"
                               "CREATE TABLE P (id INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (" + id + "))\n"
                               "CREATE TABLE C (k INT, pid INT, CONSTRAINT U_C UNIQUE (" + pid +
                               "), CONSTRAINT FK_C_P FOREIGN KEY (" + pid + ") REFERENCES P (" + id + "))\n"
                               "CREATE INDEX IX_C ON C (" + k + ")\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    EXPECT_EQ(Lines(Meta(*conn, mkPrimaryKeyFields, "P"), 2), (std::vector<std::string>{"dbo|P|PK_P|id|1|A|~"}));
    EXPECT_EQ(Lines(Meta(*conn, mkIndexFields, "C", "U_C"), 4), (std::vector<std::string>{"U_C|pid|1|A|~"}));
    EXPECT_EQ(Lines(Meta(*conn, mkIndexFields, "C", "IX_C"), 4), (std::vector<std::string>{"IX_C|k|1|A|~"}));
    EXPECT_EQ(Lines(Meta(*conn, mkForeignKeyFields, "C"), 3), (std::vector<std::string>{"C|FK_C_P|pid|id|1"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE "
                                "ORDER BY CONSTRAINT_NAME")),
              (std::vector<std::string>{"FK_C_P|pid", "PK_P|id", "U_C|pid"}));
  }
}

// Index, key and foreign-key look-ups by name compare as the server does: Oracle's dictionary
// exactly (INDEX_NAME = :OBJ; a quoted "ix_c" beside IX_C is another object, in either order made),
// SQL Server's catalog by its collation. The controls: each name asked as made.
TEST(TestServer, FindsIndexesAndKeysByNameAsTheServerCompares) {
  const std::string ss = "version 15.0.4153.1\nCREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                         "CREATE TABLE C (K INT, PID INT, CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID))\n"
                         "CREATE INDEX IX_C ON C (K)\n";
  const std::string ora = "version 19.0.0.0.0\nCREATE TABLE P (ID NUMBER(10) NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                          "CREATE TABLE C (K NUMBER(10), PID NUMBER(10), Q NUMBER(10))\n";
  const std::string bare = "CREATE INDEX IX_C ON C (K)\nALTER TABLE C ADD CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID)\n";
  const std::string quoted =
      "CREATE INDEX \"ix_c\" ON C (Q)\nALTER TABLE C ADD CONSTRAINT \"fk_c_p\" FOREIGN KEY (Q) REFERENCES P (ID)\n";
  const struct {
    const char* driver;
    std::string fixture;
    TFDPhysMetaInfoKind kind;
    const char* asked;
    std::vector<std::string> want;  // name, and for columns the column
  } rows[] = {
      {"MSSQL", ss, mkIndexes, "IX_C", {"IX_C"}},
      {"MSSQL", ss, mkIndexes, "ix_c", {"IX_C"}},
      {"MSSQL", ss, mkIndexFields, "ix_c", {"IX_C|K"}},
      {"MSSQL", ss, mkForeignKeys, "fk_c_p", {"FK_C_P"}},
      {"MSSQL", ss, mkForeignKeyFields, "fk_c_p", {"FK_C_P|PID"}},
      {"Ora", ora + bare, mkIndexes, "ix_c", {}},
      {"Ora", ora + bare, mkIndexFields, "ix_c", {}},
      {"Ora", ora + bare, mkForeignKeys, "fk_c_p", {}},
      {"Ora", ora + bare, mkForeignKeyFields, "fk_c_p", {}},
      {"Ora", ora + bare + quoted, mkIndexes, "IX_C", {"IX_C"}},
      {"Ora", ora + quoted + bare, mkIndexes, "ix_c", {"ix_c"}},
      {"Ora", ora + bare + quoted, mkIndexFields, "IX_C", {"IX_C|K"}},
      {"Ora", ora + quoted + bare, mkIndexFields, "IX_C", {"IX_C|K"}},
      {"Ora", ora + bare + quoted, mkIndexFields, "ix_c", {"ix_c|Q"}},
      {"Ora", ora + quoted + bare, mkForeignKeys, "FK_C_P", {"FK_C_P"}},
      {"Ora", ora + bare + quoted, mkForeignKeys, "fk_c_p", {"fk_c_p"}},
      {"Ora", ora + bare + quoted, mkForeignKeyFields, "FK_C_P", {"FK_C_P|PID"}},
      {"Ora", ora + quoted + bare, mkForeignKeyFields, "FK_C_P", {"FK_C_P|PID"}},
      {"Ora", ora + quoted + bare, mkForeignKeyFields, "fk_c_p", {"fk_c_p|Q"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " kind " + std::to_string(r.kind) + " asked " + r.asked + "\n" + r.fixture);
    TestServer server(r.driver, r.fixture);
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    std::vector<std::string> got;
    for (const auto& row : Meta(*conn, r.kind, "C", r.asked)) {
      const bool fields = r.kind == mkIndexFields || r.kind == mkForeignKeyFields;
      got.push_back(row[4].AsString() + (fields ? "|" + row[5].AsString() : std::string()));
    }
    EXPECT_EQ(got, r.want);
  }
}

// SQL Server's INFORMATION_SCHEMA views list every schema of the database, each row with its own
// TABLE_SCHEMA and CONSTRAINT_SCHEMA; a fixture's "in" line makes a table of another schema, which
// the session's unqualified names and the catalog functions never reach.
TEST(TestServer, InformationSchemaViewsListAnotherSchemasTables) {
  TestServer server("MSSQL", "version 15.0.4153.1\n"
                             "in other CREATE TABLE T (B INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (B), "
                             "CONSTRAINT CK_T CHECK (B < 9))\n"
                             "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT TABLE_SCHEMA, CONSTRAINT_SCHEMA, CONSTRAINT_NAME, CONSTRAINT_TYPE FROM "
                              "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_NAME = 'T' ORDER BY TABLE_SCHEMA")),
            (std::vector<std::string>{"dbo|dbo|PK_T|PRIMARY KEY", "other|other|PK_T|PRIMARY KEY",
                                      "other|other|CK_T|CHECK"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'T' AND "
                              "TABLE_SCHEMA = 'dbo'")),
            (std::vector<std::string>{"K"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME FROM INFORMATION_SCHEMA.CHECK_CONSTRAINTS WHERE "
                              "CONSTRAINT_SCHEMA = 'other'")),
            (std::vector<std::string>{"CK_T"}));
  const auto fields = Meta(*conn, mkTableFields, "T");
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0][4].AsString(), "K");
  EXPECT_THROW(server.Load("in other\n"), DacError);
  EXPECT_THROW(server.Load("in other SELECT 1\n"), DacError);
}

// The answer's lines, or the refusal's code and text.
std::vector<std::string> LinesOrRefusal(DriverConnection& conn, const std::string& sql) {
  try {
    return Lines(Exec(conn, sql));
  } catch (const DacError& e) {
    return {std::to_string(e.native_code()) + " " + e.what()};
  }
}

// A dictionary view asked with TABLE_NAME = 'x' among other conditions answers as the whole view
// filtered by the WHERE: a name met after OR, or inside a subquery, takes no other table's rows away.
// The controls: the name alone, and the same tables through IN.
TEST(TestServer, ADictionaryViewNamedInOrOrASubqueryKeepsEveryTablesRows) {
  const std::string ss = "CREATE TABLE A (X INT, AX INT)\nCREATE TABLE B (X INT, BY1 INT)\n";
  const std::string ora = "CREATE TABLE A (X NUMBER(10), AX NUMBER(10))\nCREATE TABLE B (X NUMBER(10), BY1 NUMBER(10))\n";
  const struct {
    const char *driver, *version, *sql;
    std::vector<std::string> want;
  } rows[] = {
      {"MSSQL", "15.0.4153.1", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'B'", {"B"}},
      {"MSSQL", "15.0.4153.1",
       "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME IN ('A', 'B') ORDER BY TABLE_NAME", {"A", "B"}},
      {"MSSQL", "15.0.4153.1",
       "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'A' OR TABLE_NAME = 'B' ORDER BY TABLE_NAME",
       {"A", "B"}},
      {"MSSQL", "8.00.2039",
       "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'A' AND COLUMN_NAME = 'AX' OR "
       "TABLE_NAME = 'B' AND COLUMN_NAME = 'BY1' ORDER BY COLUMN_NAME",
       {"AX", "BY1"}},
      {"MSSQL", "15.0.4153.1",
       "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE COLUMN_NAME = 'X' AND TABLE_NAME IN "
       "(SELECT TABLE_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'B')",
       {"B"}},
      {"MSSQL", "15.0.4153.1",
       "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE COLUMN_NAME = 'X' AND TABLE_NAME NOT IN "
       "(SELECT TABLE_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'B')",
       {"A"}},
      {"Ora", "19.0.0.0.0", "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'B'", {"B"}},
      {"Ora", "11.2.0.4.0", "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'A' OR TABLE_NAME = 'B' ORDER BY TABLE_NAME",
       {"A", "B"}},
      {"Ora", "19.0.0.0.0",
       "SELECT TABLE_NAME FROM USER_TAB_COLUMNS WHERE COLUMN_NAME = 'X' AND TABLE_NAME NOT IN "
       "(SELECT TABLE_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'B')",
       {"A"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.version + ": " + r.sql);
    const bool is_ora = std::string(r.driver) == "Ora";
    TestServer server(r.driver, std::string("version ") + r.version + "\n" + (is_ora ? ora : ss));
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    EXPECT_EQ(LinesOrRefusal(*conn, r.sql), r.want);
  }
}

// The object catalog (sysobjects and syscolumns on every version, sys.objects from 2005) lists every
// schema's objects, each with its uid or schema_id: dbo 1, the others from 5. USER_ID() names an
// owner on every version, SCHEMA_ID() a schema from 2005 on; OBJECT_ID() reaches the session's own.
TEST(TestServer, ObjectCatalogListsEverySchemasObjectsWithTheirIds) {
  const struct {
    const char* version;
    const char* sql;
    std::vector<std::string> want;  // or the refusal
  } rows[] = {
      {"8.00.2039", "SELECT name, uid FROM sysobjects WHERE name = 'T'", {"T|5", "T|1"}},  // by id: made first
      {"8.00.2039", "SELECT name, uid FROM sysobjects WHERE name = 'T' AND uid = USER_ID(N'dbo')", {"T|1"}},
      {"8.00.2039", "SELECT name, uid FROM sysobjects WHERE name = 'T' AND uid = USER_ID('other')", {"T|5"}},
      {"8.00.2039", "SELECT name FROM sysobjects WHERE name = 'T' AND uid = SCHEMA_ID(N'dbo')",
       {"195 'SCHEMA_ID' is not a recognized built-in function name."}},
      {"8.00.2039", "SELECT name FROM syscolumns WHERE id = OBJECT_ID('T')", {"K"}},
      {"15.0.4153.1", "SELECT name FROM syscolumns ORDER BY name", {"B", "K"}},
      {"15.0.4153.1", "SELECT name, schema_id FROM sys.objects WHERE name = 'T'", {"T|5", "T|1"}},
      {"15.0.4153.1", "SELECT name FROM sys.objects WHERE name = 'T' AND schema_id = SCHEMA_ID(N'other')", {"T"}},
      {"15.0.4153.1", "SELECT name FROM sysobjects WHERE name = 'PK_T' AND uid = SCHEMA_ID(N'nobody')", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.version) + ": " + r.sql);
    TestServer server("MSSQL", std::string("version ") + r.version +
                                   "\nin other CREATE TABLE T (B INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (B))\n"
                                   "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    EXPECT_EQ(LinesOrRefusal(*conn, r.sql), r.want);
  }
}

// Questions to a SQL Server of the row's version whose session schema is alice, the row's tables
// made first: each answers the row's lines, or its refusal.
struct AliceRow {
  const char* version;
  const char* tables;
  const char* sql;
  std::vector<std::string> want;  // or the refusal
};
void ExpectAnswersToAlice(const std::vector<AliceRow>& rows) {
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.version) + ": " + r.tables + r.sql);
    TestServer server("MSSQL", std::string("version ") + r.version + "\nschema alice\n" + r.tables);
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    EXPECT_EQ(LinesOrRefusal(*conn, r.sql), r.want);
  }
}

// An unqualified name reaches the session's own schema's object (2000: the one the user owns),
// else dbo's, in statements and in OBJECT_ID(); sys.schemas (from 2005) and sysusers (before it,
// the owners) name a uid. The controls: the own table, and a name in no schema.
TEST(TestServer, UnqualifiedNamesReachTheOwnSchemaThenDbo) {
  ExpectAnswersToAlice({
      {"8.00.2039", "in dbo CREATE TABLE T (D INT)\n", "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'[T]')", {"D"}},
      {"8.00.2039", "in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n",
       "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'T')", {"K"}},
      {"8.00.2039", "in dbo CREATE TABLE T (D INT)\n",
       "SELECT name FROM sysusers WHERE uid IN (SELECT uid FROM sysobjects WHERE id = OBJECT_ID(N'T'))", {"dbo"}},
      {"8.00.2039", "CREATE TABLE T (K INT)\n", "SELECT name FROM sysusers WHERE uid IN (SELECT uid FROM sysobjects WHERE id = OBJECT_ID(N'T'))",
       {"alice"}},
      {"8.00.2039", "CREATE TABLE T (K INT)\n", "SELECT name FROM sys.schemas", {"208 Invalid object name 'sys.schemas'."}},
      {"8.00.2039", "in dbo CREATE TABLE T (D INT)\n", "SELECT D FROM T", {}},
      {"8.00.2039", "in dbo CREATE TABLE U (D INT)\n", "SELECT D FROM T", {"208 Invalid object name 'T'."}},
      {"15.0.4153.1", "in dbo CREATE TABLE T (D INT)\n",
       "SELECT name FROM sys.schemas WHERE schema_id IN (SELECT uid FROM sysobjects WHERE id = OBJECT_ID(N'T'))", {"dbo"}},
      {"15.0.4153.1", "in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n",
       "SELECT name FROM sys.schemas WHERE schema_id IN (SELECT uid FROM sysobjects WHERE id = OBJECT_ID(N'T'))", {"alice"}},
      {"15.0.4153.1", "in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n",
       "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'T')", {"K"}},
  });
}

// OBJECT_ID() reads its argument as a name of up to three parts: a bracketed part keeps its dots,
// "]]" inside it is one "]", and a schema part names the schema. The controls: the same tables
// reached by names that need none of it.
TEST(TestServer, ObjectIdReadsItsArgumentAsAMultipartName) {
  ExpectAnswersToAlice({
      {"15.0.4153.1", "CREATE TABLE [a]]b] (K INT)\n", "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'[a]]b]')", {"K"}},
      {"15.0.4153.1", "CREATE TABLE [ab] (K INT)\n", "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'[ab]')", {"K"}},
      {"15.0.4153.1", "CREATE TABLE [a]]b] (K INT)\n", "SELECT name FROM sysobjects WHERE name = N'a]b'", {"a]b"}},
      {"15.0.4153.1", "CREATE TABLE [a.b] (K INT)\n", "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'[a.b]')", {"K"}},
      {"15.0.4153.1", "CREATE TABLE [a.b] (K INT)\n", "SELECT name FROM sysobjects WHERE name = N'a.b'", {"a.b"}},
      {"8.00.2039", "CREATE TABLE [a.b] (K INT)\n", "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'[a.b]')", {"K"}},
      {"15.0.4153.1", "in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n",
       "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'dbo.T')", {"D"}},
      {"15.0.4153.1", "in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n",
       "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'[dbo].[T]')", {"D"}},
      {"8.00.2039", "in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n",
       "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'dbo.T')", {"D"}},
      {"15.0.4153.1", "CREATE TABLE T (K INT)\n", "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'dbo.T')", {}},
      {"15.0.4153.1", "in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n",
       "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'alice.T')", {"K"}},
  });
}

// A text literal without N is read in the database's code page (1252 here) before it is compared
// or passed on: a letter the code page lacks becomes "?". The controls: the same literal with N,
// and a name whose letters 1252 holds.
TEST(TestServer, APlainLiteralPassesTheCodePage) {
  const struct {
    const char* version;
    const char* sql;
    std::vector<std::string> want;
  } rows[] = {
      {"15.0.4153.1", "SELECT name FROM sysobjects WHERE name = '\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0'", {}},
      {"15.0.4153.1", "SELECT name FROM sysobjects WHERE name = N'\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0'",
       {"\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0"}},
      {"15.0.4153.1", "SELECT name FROM sysobjects WHERE name = 'L\xC3\xA4nge'", {"L\xC3\xA4nge"}},
      {"8.00.2039", "SELECT name FROM sysobjects WHERE name = '\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0'", {}},
      {"8.00.2039", "SELECT name FROM sysobjects WHERE name = N'\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0'",
       {"\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0"}},
      {"15.0.4153.1",
       "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0'", {}},
      {"15.0.4153.1",
       "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = N'\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0'",
       {"K"}},
      {"15.0.4153.1", "SELECT name FROM syscolumns WHERE id = OBJECT_ID('[\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0]')", {}},
      {"15.0.4153.1", "SELECT name FROM syscolumns WHERE id = OBJECT_ID(N'[\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0]')",
       {"K"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.version) + ": " + r.sql);
    TestServer server("MSSQL", std::string("version ") + r.version +
                                   "\nCREATE TABLE [\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0] (K INT)\n"
                                   "CREATE TABLE [L\xC3\xA4nge] (K INT)\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    EXPECT_EQ(LinesOrRefusal(*conn, r.sql), r.want);
  }
}

// DROP TABLE, DROP VIEW and DROP SYNONYM by an unqualified name take the object that name reaches:
// the own schema's (2000: the user's), else dbo's; another schema's stays. The controls: the own
// table where both are there, and a name only another schema holds.
TEST(TestServer, DropByAnUnqualifiedNameTakesWhatTheNameReaches) {
  const struct {
    const char* tables;
    const char* drop;
    std::vector<std::string> want;  // the objects left, name|uid, or the refusal
  } rows[] = {
      {"in dbo CREATE TABLE T (D INT)\n", "DROP TABLE T", {}},
      {"in dbo CREATE TABLE T (D INT)\nCREATE TABLE T (K INT)\n", "DROP TABLE T", {"T|1"}},
      {"in other CREATE TABLE T (D INT)\n", "DROP TABLE T", {"3701 Cannot find the object \"T\" (table)"}},
      {"in dbo CREATE TABLE T (D INT)\nin dbo CREATE VIEW V AS SELECT D FROM T\n", "DROP VIEW V", {"T|1"}},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + ": " + r.tables + r.drop);
      TestServer server("MSSQL", std::string("version ") + version + "\nschema alice\n" + r.tables);
      auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
      std::vector<std::string> got = LinesOrRefusal(*conn, r.drop);
      if (got.empty()) got = Lines(Exec(*conn, "SELECT name, uid FROM sysobjects WHERE xtype IN ('U', 'V')"));
      EXPECT_EQ(got, r.want);
    }
}

// A foreign key of another schema's table may reference ours by our schema's name: the view names
// each side's schema, the key it references stays while it is there, and a statement reaches its
// table by the schema's name only. The controls: the other schema's key of its own table, and
// the key once the foreign key is gone.
TEST(TestServer, ForeignKeysReachAcrossSchemas) {
  const struct {
    std::vector<const char*> sql;
    std::vector<std::string> want;  // the last statement's rows, or the first refusal
  } rows[] = {
      {{"SELECT CONSTRAINT_SCHEMA, CONSTRAINT_NAME, UNIQUE_CONSTRAINT_SCHEMA, UNIQUE_CONSTRAINT_NAME FROM "
        "INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS ORDER BY CONSTRAINT_NAME"},
       {"other|FK_R|dbo|PK_T", "other|FK_S|other|PK_T2"}},
      {{"ALTER TABLE T DROP CONSTRAINT PK_T"},
       {"3725 The constraint 'PK_T' is being referenced by table 'R', foreign key constraint 'FK_R'.\nCould not drop constraint. See previous errors."}},
      {{"ALTER TABLE [other].[R] DROP CONSTRAINT FK_R", "ALTER TABLE T DROP CONSTRAINT PK_T",
        "SELECT name FROM sysobjects WHERE xtype = 'PK' ORDER BY name"},
       {"PK_T2"}},
      {{"ALTER TABLE [R] DROP CONSTRAINT FK_R"}, {"3701 Cannot find the object \"R\" (table)"}},
      {{"ALTER TABLE [other].[T] DROP CONSTRAINT PK_T2"},
       {"3725 The constraint 'PK_T2' is being referenced by table 'S', foreign key constraint 'FK_S'.\nCould not drop constraint. See previous errors."}},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + ": " + r.sql.front());
      TestServer server("MSSQL", std::string("version ") + version +
                                     "\nschema dbo\nCREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                                     "in other CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T2 PRIMARY KEY (K))\n"
                                     "in other CREATE TABLE R (K INT, CONSTRAINT FK_R FOREIGN KEY (K) REFERENCES dbo.T (K))\n"
                                     "in other CREATE TABLE S (K INT, CONSTRAINT FK_S FOREIGN KEY (K) REFERENCES T (K))\n");
      auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
      std::vector<std::string> got;
      for (const char* sql : r.sql) {
        got = LinesOrRefusal(*conn, sql);
        if (!got.empty() && got.front().rfind("37", 0) == 0) break;
      }
      EXPECT_EQ(got, r.want);
    }
}

// A routine's name is in the schema's one name space with tables and the other routines: a name a
// table or a routine of the other kind holds is refused (Oracle 955 even with OR REPLACE, which
// replaces only the routine's own kind; SQL Server 2714). Names compare by the server's rule:
// Oracle's quoted "p" is no P; SQL Server's collation holds Länge and LÄNGE one. The controls:
// the same statements on a free name, and OR REPLACE of the same kind.
TEST(TestServer, ARoutineTakesNoNameAnotherObjectHolds) {
  const std::string ae = "L\xC3\xA4nge", AE = "L\xC3\x84NGE";
  const struct {
    const char* driver;
    const char* version;
    std::string fixture;
    std::string sql;
    std::vector<std::string> want;
  } rows[] = {
      {"Ora", "11.2.0.4.0", "CREATE PROCEDURE P AS BEGIN NULL; END;",
       "CREATE OR REPLACE FUNCTION P RETURN NUMBER AS BEGIN RETURN 1; END;",
       {"955 ORA-00955: name is already used by an existing object"}},
      {"Ora", "19.0.0.0.0", "CREATE FUNCTION P RETURN NUMBER AS BEGIN RETURN 1; END;",
       "CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;", {"955 ORA-00955: name is already used by an existing object"}},
      {"Ora", "19.0.0.0.0", "CREATE PROCEDURE P AS BEGIN NULL; END;", "CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;", {}},
      {"Ora", "19.0.0.0.0", "CREATE PROCEDURE P AS BEGIN NULL; END;",
       "CREATE OR REPLACE FUNCTION Q RETURN NUMBER AS BEGIN RETURN 1; END;", {}},
      {"Ora", "19.0.0.0.0", "CREATE TABLE T (K NUMBER(10))", "CREATE OR REPLACE PROCEDURE T AS BEGIN NULL; END;",
       {"955 ORA-00955: name is already used by an existing object"}},
      {"Ora", "19.0.0.0.0", "CREATE TABLE T (K NUMBER(10))", "CREATE OR REPLACE PROCEDURE U AS BEGIN NULL; END;", {}},
      {"Ora", "19.0.0.0.0", "CREATE PROCEDURE \"p\" AS BEGIN NULL; END;", "CREATE PROCEDURE P AS BEGIN NULL; END;", {}},
      {"MSSQL", "15.0.4153.1", "CREATE TABLE T (K INT)", "CREATE PROCEDURE T AS SELECT 1",
       {"2714 There is already an object named 'T' in the database."}},
      {"MSSQL", "8.00.2039", "CREATE TABLE T (K INT)", "CREATE PROCEDURE T AS SELECT 1",
       {"2714 There is already an object named 'T' in the database."}},
      {"MSSQL", "15.0.4153.1", "CREATE TABLE T (K INT)", "CREATE PROCEDURE U AS SELECT 1", {}},
      {"MSSQL", "15.0.4153.1", "CREATE PROCEDURE " + ae + " AS SELECT 1", "CREATE PROCEDURE " + AE + " AS SELECT 1",
       {"2714 There is already an object named '" + AE + "' in the database."}},
      {"MSSQL", "15.0.4153.1", "CREATE PROCEDURE LANGE AS SELECT 1", "CREATE PROCEDURE " + AE + " AS SELECT 1", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.version + ": " + r.fixture + " / " + r.sql);
    TestServer server(r.driver, std::string("version ") + r.version + "\n" + r.fixture + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    EXPECT_EQ(LinesOrRefusal(*conn, r.sql), r.want);
  }
}

// A routine's parameters are found by its name as the server compares names: Oracle's quoted "p"
// is no P (a bare name comes folded upper); SQL Server's collation holds Länge and LÄNGE one.
TEST(TestServer, ListsARoutinesParametersByTheServersNameRule) {
  const std::string ae = "L\xC3\xA4nge", AE = "L\xC3\x84NGE";
  const struct {
    const char *driver, *version;
    std::string fixture, asked;
    std::vector<std::string> want;
  } rows[] = {
      {"Ora", "19.0.0.0.0", "CREATE PROCEDURE \"p\" (A IN NUMBER) AS BEGIN NULL; END;\n"
                            "CREATE PROCEDURE P (B IN NUMBER) AS BEGIN NULL; END;", "p", {"A"}},
      {"Ora", "19.0.0.0.0", "CREATE PROCEDURE \"p\" (A IN NUMBER) AS BEGIN NULL; END;\n"
                            "CREATE PROCEDURE P (B IN NUMBER) AS BEGIN NULL; END;", "P", {"B"}},
      {"Ora", "11.2.0.4.0", "CREATE PROCEDURE \"p\" (A IN NUMBER) AS BEGIN NULL; END;", "P", {}},
      {"Ora", "11.2.0.4.0", "CREATE PROCEDURE \"p\" (A IN NUMBER) AS BEGIN NULL; END;", "p", {"A"}},
      {"MSSQL", "15.0.4153.1", "CREATE PROCEDURE " + ae + " (@A INT) AS SELECT 1", AE, {"@A"}},
      {"MSSQL", "8.00.2039", "CREATE PROCEDURE P (@A INT) AS SELECT 1", "p", {"@A"}},
      {"MSSQL", "8.00.2039", "CREATE PROCEDURE P (@A INT) AS SELECT 1", "Q", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.version + ": " + r.fixture + " / " + r.asked);
    TestServer server(r.driver, std::string("version ") + r.version + "\n" + r.fixture + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    std::vector<std::string> got;
    for (const auto& row : Meta(*conn, mkProcArgs, {}, r.asked)) got.push_back(row[6].AsString());
    EXPECT_EQ(got, r.want);
  }
}

// Oracle keeps a routine's source from its kind's word on: CREATE [OR REPLACE] is no part of
// USER_SOURCE's text, as for a trigger; read by the definition writer's question too (TEXT only,
// by name and kind, in line order). The control: the trigger.
TEST(TestServer, OracleSourceOfARoutineStartsAtItsKind) {
  const std::string asked = "SELECT TYPE, LINE, TEXT FROM USER_SOURCE WHERE NAME = ";
  const struct {
    const char* sql;
    std::string query;
    std::vector<std::string> want;
  } rows[] = {
      {"CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;", asked + "'P' ORDER BY LINE",
       {"PROCEDURE|1|PROCEDURE P AS BEGIN NULL; END;"}},
      {"CREATE PROCEDURE P AS BEGIN NULL; END;", asked + "'P' ORDER BY LINE", {"PROCEDURE|1|PROCEDURE P AS BEGIN NULL; END;"}},
      {"CREATE OR REPLACE FUNCTION F RETURN NUMBER AS BEGIN RETURN 1; END;", asked + "'F' ORDER BY LINE",
       {"FUNCTION|1|FUNCTION F RETURN NUMBER AS BEGIN RETURN 1; END;"}},
      {"CREATE OR REPLACE FUNCTION F RETURN NUMBER AS\nBEGIN\n  RETURN 1;\nEND;",
       "SELECT TEXT FROM user_source WHERE NAME = 'F' AND TYPE = 'FUNCTION' ORDER BY LINE",
       {"FUNCTION F RETURN NUMBER AS\n", "BEGIN\n", "  RETURN 1;\n", "END;"}},
      {"CREATE OR REPLACE FUNCTION F RETURN NUMBER AS BEGIN RETURN 1; END;",
       "SELECT TEXT FROM user_source WHERE NAME = 'F' AND TYPE = 'PROCEDURE' ORDER BY LINE", {}},
      {"CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW BEGIN NULL; END;", asked + "'TR' ORDER BY LINE",
       {"TRIGGER|1|TRIGGER TR BEFORE INSERT ON T FOR EACH ROW BEGIN NULL; END;"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.sql);
    TestServer server("Ora", "version 19.0.0.0.0\nuser QS\nCREATE TABLE T (K NUMBER(10))\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    Exec(*conn, r.sql);
    EXPECT_EQ(LinesOrRefusal(*conn, r.query), r.want);
  }
}

// sp_helptext takes its name as a literal, '' one quote, and finds the routine by the collation
// (case-blind in every letter). The controls: plain names in their own letters.
TEST(TestServer, HelpTextReadsTheWholeLiteralAndFindsByTheCollation) {
  const struct {
    const char* made;
    const char* asked;
    bool found;
  } rows[] = {
      {"OHara", "N'OHara'", true},
      {"[O'Hara]", "N'O''Hara'", true},
      {"L\xC3\xA4nge", "N'L\xC3\xA4nge'", true},
      {"L\xC3\xA4nge", "N'L\xC3\x84NGE'", true},
      {"L\xC3\xA4nge", "N'LANGE'", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.made) + " / " + r.asked);
    TestServer server("MSSQL", std::string("version 15.0.4153.1\nCREATE PROCEDURE ") + r.made + " AS SELECT 1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    const std::vector<std::string> got = LinesOrRefusal(*conn, std::string("EXEC sp_helptext ") + r.asked);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].starts_with("CREATE PROCEDURE"), r.found) << got[0];
  }
}

// SQL Server's catalog functions list the schema they are asked for, the session's own where none
// is named (the driver passes SCHEMA_NAME()): no other schema's table of the name, dbo's neither.
// The controls: the table in the schema asked.
TEST(TestServer, SqlServerCatalogFunctionsKeepToTheSchemaAsked) {
  const std::string dbo_t = "in dbo CREATE TABLE T (D INT)\n", own_t = "CREATE TABLE T (K INT)\n";
  const struct {
    TFDPhysMetaInfoKind kind;
    const char* schema;
    std::string tables;
    std::vector<std::string> want;  // the table's or the columns' names
  } rows[] = {
      {mkTableFields, "", dbo_t, {}},
      {mkTableFields, "alice", dbo_t, {}},
      {mkTableFields, "dbo", dbo_t, {"D"}},
      {mkTableFields, "", own_t, {"K"}},
      {mkTableFields, "alice", dbo_t + own_t, {"K"}},
      {mkTableFields, "dbo", dbo_t + own_t, {"D"}},
      {mkTables, "dbo", dbo_t, {"T"}},
      {mkTables, "", own_t, {"T"}},
      {mkTables, "", dbo_t, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.kind) + " schema '" + r.schema + "': " + r.tables);
    for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
      SCOPED_TRACE(version);
      TestServer server("MSSQL", std::string("version ") + version + "\nschema alice\n" + r.tables);
      auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
      MetaInfoRequest req;
      req.kind = r.kind;
      req.schema = r.schema;
      if (r.kind == mkTableFields) req.base_object = "T";
      std::vector<std::vector<Value>> rows_got;
      conn->MetaInfo(req, rows_got);
      std::vector<std::string> names;
      for (const auto& row : rows_got) names.push_back(row[r.kind == mkTableFields ? 4 : 3].AsString());
      EXPECT_EQ(names, r.want);
    }
  }
}

TEST(TestServer, AnswersSqlServerCatalogQuestionsFromItsFixture) {
  TestServer server("MSSQL", kSqlServerFixture);
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL;Password=geheim"));

  EXPECT_EQ(Lines(Meta(*conn, mkTables), 3), (std::vector<std::string>{"TEIL|1|0", "MERKMAL|1|0"}));
  EXPECT_EQ(Lines(Meta(*conn, mkTableFields, "TEIL"), 4),
            (std::vector<std::string>{
                "TETEIL|1|4|int identity|33|0|0|0",       // caSearchable | caAutoInc
                "TENAME|2|24|nvarchar|3|0|0|40",          // caSearchable | caAllowNull
                "TEWERT|3|14|decimal|3|12|3|0",
                "TEDATUM|4|19|datetime|131|0|3|0",        // ... | caDefault
                "KEY|5|27|varchar|10|0|0|0"}));           // caBlobData | caAllowNull
  EXPECT_EQ(Lines(Meta(*conn, mkIndexes, "TEIL"), 4),
            (std::vector<std::string>{"PK_TEIL|PK_TEIL|2", "I_TEIL_NAME|~|1", "A_TEIL_DATUM|~|0"}));
  EXPECT_EQ(Lines(Meta(*conn, mkIndexFields, "TEIL", "I_TEIL_NAME"), 5),
            (std::vector<std::string>{"TENAME|1|D|~", "TEWERT|2|A|~"}));
  EXPECT_EQ(Lines(Meta(*conn, mkPrimaryKeyFields, "MERKMAL"), 4),
            (std::vector<std::string>{"PK_MERKMAL|MEMERKMAL|1|A|~"}));
  EXPECT_EQ(Lines(Meta(*conn, mkForeignKeys, "MERKMAL"), 4),
            (std::vector<std::string>{"FK_MERKMAL_TEIL|QS|dbo|TEIL|1|2"}));
  EXPECT_EQ(Lines(Meta(*conn, mkForeignKeyFields, "MERKMAL"), 4),
            (std::vector<std::string>{"FK_MERKMAL_TEIL|METEIL|TETEIL|1"}));
  EXPECT_EQ(Lines(Meta(*conn, mkProcs), 4), (std::vector<std::string>{"WVINSERT|1|0|0|~|~"}));
  EXPECT_TRUE(Meta(*conn, mkTableFields, "NOSUCH").empty());

  EXPECT_EQ(conn->Info().server_version, 1600990600u);  // 16.0.1000.6: the build stays in its place
  EXPECT_EQ(Lines(Exec(*conn, "select serverproperty('productversion'), serverproperty('productlevel'), "
                             "serverproperty('edition')")),
            (std::vector<std::string>{"16.0.1000.6|RTM|Express Edition (64-bit)"}));
  EXPECT_EQ(Lines(Exec(*conn, "EXEC sp_helptext N'WVINSERT'")),
            (std::vector<std::string>{"CREATE PROCEDURE WVINSERT @A INT AS\n", "  BEGIN\n",
                                      "    INSERT INTO X VALUES (@A)\n", "  END"}));
  try {
    Exec(*conn, "EXEC sp_helptext N'WVINSERT2'");
    FAIL() << "the procedure does not exist";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kObjectMissing);
    EXPECT_EQ(e.native_code(), 15009);
  }
  EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME,CONSTRAINT_TYPE FROM "
                             "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE CONSTRAINT_TYPE<>'FOREIGN KEY' "
                             "AND TABLE_NAME ='MERKMAL'")),
            (std::vector<std::string>{"PK_MERKMAL|PRIMARY KEY"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT name FROM sys.all_objects WHERE type_desc = "
                              "'SQL_STORED_PROCEDURE' AND name LIKE 'WV%'")),
            (std::vector<std::string>{"WVINSERT"}));
  // A table of the catalog answers with its columns and no rows.
  auto select = conn->Prepare(ParseSqlParams("SELECT * FROM TEIL WHERE 1 = 0"));
  std::vector<Param> none;
  ASSERT_TRUE(select->Execute(none));
  ASSERT_EQ(select->Columns().size(), 5u);
  EXPECT_EQ(select->Columns()[1].name, "TENAME");
  EXPECT_EQ(select->Columns()[1].data_type, dtWideString);
  EXPECT_EQ(select->Columns()[2].data_type, dtBCD);
  std::vector<Value> row;
  EXPECT_FALSE(select->Fetch(row));
  EXPECT_EQ(server.Connections(), (std::vector<std::string>{"DriverID=MSSQL;Password=XXXXXX"}));
}

constexpr const char* kOracleFixture = R"(
version 12.2.0.1.0
CREATE TABLE teil (TETEIL NUMBER(10) NOT NULL, TENAME NVARCHAR2(40), "Level" VARCHAR2(10),
  TEBILD BLOB, TEDATUM DATE DEFAULT SYSDATE)
ALTER TABLE TEIL ADD CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL)
CREATE SEQUENCE TEIL_TETEIL_SEQ
CREATE OR REPLACE TRIGGER TR_TEIL_BI BEFORE INSERT ON TEIL FOR EACH ROW
  BEGIN
    SELECT TEIL_TETEIL_SEQ.NEXTVAL INTO :NEW.TETEIL FROM SYS.DUAL;
  END;
CREATE OR REPLACE PROCEDURE CLEANUP AS
  BEGIN NULL; END;
)";

TEST(TestServer, AnswersOracleDictionaryQuestions) {
  TestServer server("Ora", kOracleFixture);
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));

  // Unquoted names fold to upper case; the column layout follows the dictionary decode.
  EXPECT_EQ(Lines(Meta(*conn, mkTableFields, {}, "TEIL"), 4),
            (std::vector<std::string>{"TETEIL|1|15|NUMBER|16385|10|0|~",
                                      "TENAME|2|24|NVARCHAR2|16387|~|~|40",
                                      "Level|3|23|VARCHAR2|16387|~|~|10",
                                      "TEBILD|4|30|BLOB|16394|~|~|~",
                                      "TEDATUM|5|16|DATE|16515|~|~|~"}));
  EXPECT_EQ(Lines(Meta(*conn, mkGenerators), 3), (std::vector<std::string>{"TEIL_TETEIL_SEQ|0"}));
  EXPECT_EQ(conn->Info().server_version, 1202000100u);

  EXPECT_EQ(Lines(Exec(*conn, "select SEQUENCE_NAME from USER_SEQUENCES where "
                             "SEQUENCE_NAME='TEIL_TETEIL_SEQ'")),
            (std::vector<std::string>{"TEIL_TETEIL_SEQ"}));
  EXPECT_TRUE(Exec(*conn, "SELECT * FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'LAST_UPLOAD_KEYS'")
                  .empty());
  EXPECT_EQ(Lines(Exec(*conn, "select TRIGGER_NAME, TRIGGERING_EVENT, TRIGGER_TYPE from USER_TRIGGERS "
                             "where TABLE_NAME = 'TEIL'")),
            (std::vector<std::string>{"TR_TEIL_BI|INSERT|BEFORE EACH ROW"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT TEXT FROM all_source where NAME = 'CLEANUP' AND "
                             "TYPE = 'PROCEDURE'")),
            (std::vector<std::string>{"PROCEDURE CLEANUP AS\n",
                                      "  BEGIN NULL; END;"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT COUNT(*) FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'TEIL' AND "
                             "COLUMN_NAME = 'TENAME'")),
            (std::vector<std::string>{"1"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT BANNER FROM V$VERSION WHERE BANNER LIKE 'Oracle%'")),
            (std::vector<std::string>{"Oracle Database Release 12.2.0.1.0"}));
}

// What the server makes of the DDL it is sent, as Oracle's dictionary documents it: types by
// name with their byte lengths, key columns not nullable (and nullable again without the key),
// a MODIFY that changes only the default, the default's text as written, the key's columns, the
// source lines without an owner, the storage clause of a key only inside USING INDEX, and names
// of at most 30 bytes before 12.2.
TEST(TestServer, KeepsDdlAsTheOracleDictionaryDocumentsIt) {
  TestServer server("Ora", "version 11.2.0.4.0\nuser QS\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  Exec(*conn, "CREATE TABLE T (\r\n  ID NUMBER(10, 0),\r\n  G RAW(16),\r\n  N NVARCHAR2(40) DEFAULT 'x',\r\n"
              "  F FLOAT,\r\n  D DATE,\r\n  I INTEGER\r\n)");
  auto refused = [&](const std::string& sql) {
    try {
      Exec(*conn, sql);
    } catch (const DacError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(refused("ALTER TABLE T ADD CONSTRAINT \"PK_T\" PRIMARY KEY (ID)\r\n TABLESPACE USERS"),
            "ORA-01735: invalid ALTER TABLE option");
  Exec(*conn, "ALTER TABLE T ADD CONSTRAINT \"PK_T\" PRIMARY KEY (ID)\r\n USING INDEX TABLESPACE USERS");
  Exec(*conn, "CREATE SEQUENCE T_ID_SEQ");
  // A sequence as a column default came with 12c.
  EXPECT_EQ(refused("ALTER TABLE T MODIFY (ID DEFAULT T_ID_SEQ.nextval)"), "ORA-00984: column not allowed here");
  Exec(*conn, "ALTER TABLE T MODIFY (ID DEFAULT -1)");
  const std::string columns =
      "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, DATA_DEFAULT, CHAR_LENGTH "
      "FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'T'";
  EXPECT_EQ(Lines(Exec(*conn, columns)),
            (std::vector<std::string>{"ID|NUMBER|22|10|0|N|-1|0", "G|RAW|16|~|~|Y|~|0",
                                      "N|NVARCHAR2|80|~|~|Y|'x'|40", "F|FLOAT|22|126|~|Y|~|0", "D|DATE|7|~|~|Y|~|0",
                                      "I|NUMBER|22|~|0|Y|~|0"}));
  // The layer's column facts follow the same rows: RAW(16) is 16 bytes long, the key column
  // allows no NULL and has a default.
  EXPECT_EQ(Lines(Meta(*conn, mkTableFields, {}, "T"), 4),
            (std::vector<std::string>{"ID|1|15|NUMBER|16513|10|0|~", "G|2|25|RAW|16387|~|~|16",
                                      "N|3|24|NVARCHAR2|16515|~|~|40", "F|4|11|FLOAT|16387|126|~|~",
                                      "D|5|16|DATE|16387|~|~|~", "I|6|15|NUMBER|16387|~|0|~"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, POSITION FROM USER_CONS_COLUMNS "
                              "WHERE TABLE_NAME = 'T'")),
            (std::vector<std::string>{"PK_T|T|ID|1"}));
  Exec(*conn, "ALTER TABLE T DROP PRIMARY KEY DROP INDEX");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT NULLABLE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'T' AND COLUMN_NAME = 'ID'")),
            (std::vector<std::string>{"Y"}));

  Exec(*conn, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT OR UPDATE ON T FOR EACH ROW\nBEGIN NULL; END;");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT * FROM USER_SOURCE WHERE NAME = 'TR' AND TYPE = 'TRIGGER'")),
            (std::vector<std::string>{"TR|TRIGGER|1|TRIGGER TR BEFORE INSERT OR UPDATE ON T FOR EACH ROW\n",
                                      "TR|TRIGGER|2|BEGIN NULL; END;"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT TRIGGER_TYPE, TRIGGERING_EVENT FROM USER_TRIGGERS WHERE TABLE_NAME = 'T'")),
            (std::vector<std::string>{"BEFORE EACH ROW|INSERT OR UPDATE"}));

  EXPECT_EQ(refused("CREATE TABLE TABLE_WITH_A_NAME_OF_31_BYTES_X (A NUMBER(10))"), "ORA-00972: identifier is too long");
  EXPECT_EQ(refused("CREATE TABLE TABLE_WITH_A_NAME_OF_30_BYTES_ (A NUMBER(10))"), "accepted");
  TestServer later("Ora", "version 12.2.0.1.0\nuser QS\nCREATE SEQUENCE T_ID_SEQ\n");
  auto later_conn = later.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  Exec(*later_conn, "CREATE TABLE TABLE_WITH_A_NAME_OF_31_BYTES_X (A NUMBER(10) DEFAULT T_ID_SEQ.nextval)");
  EXPECT_EQ(Lines(Exec(*later_conn, "SELECT DATA_DEFAULT FROM USER_TAB_COLUMNS WHERE COLUMN_NAME = 'A'")),
            (std::vector<std::string>{"T_ID_SEQ.nextval"}));
}

// Oracle keeps each trigger's state in USER_TRIGGERS.STATUS: ENABLED when created or replaced,
// switched by ALTER TRIGGER and, for one table's triggers only, by ALTER TABLE ... ALL TRIGGERS.
// A trigger or table it lacks is refused. The control: the state right after creation.
TEST(TestServer, KeepsTheOracleTriggerStatus) {
  TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  Exec(*conn, "CREATE TABLE T (ID NUMBER(10))");
  Exec(*conn, "CREATE TABLE U (ID NUMBER(10))");
  const std::string trigger = "CREATE OR REPLACE TRIGGER TR_T BEFORE INSERT ON T FOR EACH ROW\nBEGIN NULL; END;";
  Exec(*conn, trigger);
  Exec(*conn, "CREATE TRIGGER TR_T2 BEFORE UPDATE ON T FOR EACH ROW\nBEGIN NULL; END;");
  Exec(*conn, "CREATE TRIGGER TR_U BEFORE INSERT ON U FOR EACH ROW\nBEGIN NULL; END;");
  const struct {
    std::string sql;
    std::vector<std::string> status;  // TR_T, TR_T2, TR_U
  } steps[] = {
      {"", {"ENABLED", "ENABLED", "ENABLED"}},  // control
      {"ALTER TRIGGER TR_T DISABLE", {"DISABLED", "ENABLED", "ENABLED"}},
      {"alter trigger tr_t enable", {"ENABLED", "ENABLED", "ENABLED"}},
      {"ALTER TABLE T DISABLE ALL TRIGGERS", {"DISABLED", "DISABLED", "ENABLED"}},
      {trigger, {"ENABLED", "DISABLED", "ENABLED"}},
      {"ALTER TABLE T ENABLE ALL TRIGGERS", {"ENABLED", "ENABLED", "ENABLED"}},
  };
  for (const auto& step : steps) {
    if (!step.sql.empty()) Exec(*conn, step.sql);
    const std::vector<std::string> names{"TR_T|", "TR_T2|", "TR_U|"};
    std::vector<std::string> expected;
    for (size_t i = 0; i < names.size(); ++i) expected.push_back(names[i] + step.status[i]);
    EXPECT_EQ(Lines(Exec(*conn, "SELECT TRIGGER_NAME, STATUS FROM USER_TRIGGERS ORDER BY TRIGGER_NAME")), expected)
        << step.sql;
  }
  const std::pair<const char*, const char*> refused[] = {
      {"ALTER TRIGGER NOSUCH DISABLE", "ORA-04080: trigger 'NOSUCH' does not exist"},
      {"ALTER TABLE NOSUCH DISABLE ALL TRIGGERS", "ORA-00942: table or view does not exist"},
  };
  for (const auto& [sql, message] : refused) {
    try {
      Exec(*conn, sql);
      ADD_FAILURE() << sql << " was accepted";
    } catch (const DacError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

// SQL Server: WITH CHECK before ADD; a key makes its columns NOT NULL inside CREATE TABLE and
// is refused on a nullable column by ALTER TABLE.
TEST(TestServer, KeepsSqlServerKeysAddedWithCheck) {
  TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  Exec(*conn, "CREATE TABLE S (A INT, B INT, CONSTRAINT PK_S PRIMARY KEY (A))");
  Exec(*conn, "CREATE TABLE R (X INT)");
  Exec(*conn, "ALTER TABLE R WITH CHECK ADD CONSTRAINT [FK_R] FOREIGN KEY (X) REFERENCES S (A)");
  EXPECT_EQ(Lines(Meta(*conn, mkForeignKeys, "R"), 4), (std::vector<std::string>{"FK_R|QS|dbo|S|2|2"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT COLUMN_NAME, IS_NULLABLE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'S'")),
            (std::vector<std::string>{"A|NO", "B|YES"}));
  try {
    Exec(*conn, "ALTER TABLE R ADD CONSTRAINT PK_R PRIMARY KEY (X)");
    ADD_FAILURE() << "a key on a nullable column was taken";
  } catch (const DacError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot define PRIMARY KEY constraint on nullable column in table 'R'.");
  }
  EXPECT_EQ(Lines(Meta(*conn, mkPrimaryKey, "R")), std::vector<std::string>{});
}

// What the servers' grammars refuse, whatever the catalog holds: an empty column list of a key,
// index or foreign key on both, and a (MAX) type on SQL Server 2000, which came with 2005.
TEST(TestServer, RefusesEmptyColumnListsAndMaxTypesBeforeSqlServer2005) {
  struct Case {
    const char* driver;
    const char* fixture;
    const char* sql;
    const char* answer;
  };
  const Case cases[] = {
      {"MSSQL", "version 15.0.4153.1\n", "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY ()", "Incorrect syntax near ')'."},
      {"MSSQL", "version 15.0.4153.1\n", "CREATE INDEX IX_T ON T ()", "Incorrect syntax near ')'."},
      {"MSSQL", "version 15.0.4153.1\n", "ALTER TABLE T ADD CONSTRAINT FK_T FOREIGN KEY () REFERENCES S (A)",
       "Incorrect syntax near ')'."},
      {"Ora", "version 19.0.0.0.0\n", "ALTER TABLE T ADD ( CONSTRAINT FK_T FOREIGN KEY () REFERENCES S (A))",
       "ORA-00904: : invalid identifier"},
      {"Ora", "version 19.0.0.0.0\n", "ALTER TABLE T ADD CONSTRAINT FK_T FOREIGN KEY (A) REFERENCES S ()",
       "ORA-00904: : invalid identifier"},
      {"Ora", "version 19.0.0.0.0\n", "ALTER TABLE T ADD CONSTRAINT \"PK_T\" PRIMARY KEY (A)", "accepted"},
      {"MSSQL", "version 8.00.2039\n", "CREATE TABLE M (A NVARCHAR(MAX))", "Line 1: Incorrect syntax near 'MAX'."},
      {"MSSQL", "version 8.00.2039\n", "ALTER TABLE T ALTER COLUMN B VARBINARY(MAX) NULL",
       "Line 1: Incorrect syntax near 'MAX'."},
      {"MSSQL", "version 8.00.2039\n", "ALTER TABLE T ADD C NTEXT", "accepted"},
      {"MSSQL", "version 9.00.1399.06\n", "CREATE TABLE M (A NVARCHAR(MAX))", "accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.fixture + c.sql);
    TestServer server(c.driver, c.fixture);
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    const bool ora = std::string(c.driver) == "Ora";
    Exec(*conn, ora ? "CREATE TABLE S (A NUMBER(10) NOT NULL, CONSTRAINT PK_S PRIMARY KEY (A))"
                    : "CREATE TABLE S (A INT NOT NULL, CONSTRAINT PK_S PRIMARY KEY (A))");
    Exec(*conn, ora ? "CREATE TABLE T (A NUMBER(10) NOT NULL, B RAW(16))" : "CREATE TABLE T (A INT NOT NULL, B IMAGE)");
    std::string answer = "accepted";
    try {
      Exec(*conn, c.sql);
    } catch (const DacError& e) {
      answer = e.what();
    }
    EXPECT_EQ(answer, c.answer);
  }
}

// Each server knows its own types only, wherever a type is named: SQL Server refuses Oracle's
// (2715 in a column, worded as its version words it; 243 in a conversion), Oracle refuses SQL
// Server's (ORA-00902). Each refusal has a control of the server's own type on the same road.
TEST(TestServer, RefusesTypesOfTheOtherServer) {
  struct Case {
    const char* driver;
    const char* version;
    const char* sql;
    const char* answer;
  };
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  const Case cases[] = {
      {"MSSQL", ss15, "CREATE TABLE M (A INT, B NVARCHAR(20))", "accepted"},  // control
      {"MSSQL", ss15, "CREATE TABLE M (A NUMBER(10, 0))", "2715 Column, parameter, or variable #1: Cannot find data type NUMBER."},
      {"MSSQL", ss15, "CREATE TABLE M (A INT, B NVARCHAR2(20))",
       "2715 Column, parameter, or variable #2: Cannot find data type NVARCHAR2."},
      {"MSSQL", ss15, "CREATE TABLE M (A VARCHAR2(20))", "2715 Column, parameter, or variable #1: Cannot find data type VARCHAR2."},
      {"MSSQL", ss8, "CREATE TABLE M (A INT, B NTEXT, C DOUBLE PRECISION, D SYSNAME)", "accepted"},  // control
      {"MSSQL", ss8, "CREATE TABLE M (A INT, B CLOB)", "2715 Column or parameter #2: Cannot find data type CLOB."},
      {"MSSQL", ss15, "ALTER TABLE T ADD B NTEXT", "accepted"},  // control
      {"MSSQL", ss15, "ALTER TABLE T ADD B BLOB", "2715 Column, parameter, or variable #2: Cannot find data type BLOB."},
      {"MSSQL", ss15, "ALTER TABLE T ALTER COLUMN ID BIGINT", "accepted"},  // control
      {"MSSQL", ss15, "ALTER TABLE T ALTER COLUMN ID NUMBER(19)",
       "2715 Column, parameter, or variable #1: Cannot find data type NUMBER."},
      {"MSSQL", ss15, "SELECT CAST(ID AS NVARCHAR(10)), CONVERT(DECIMAL(10, 0), ID) FROM T", "accepted"},  // control
      {"MSSQL", ss15, "SELECT CAST(ID AS VARCHAR2(10)) FROM T", "243 Type VARCHAR2 is not a defined system type."},
      {"MSSQL", ss15, "SELECT CONVERT(NUMBER(10), ID) FROM T", "243 Type NUMBER is not a defined system type."},
      {"Ora", ora19, "CREATE TABLE M (A NUMBER(10, 0), B NVARCHAR2(20), C INT)", "accepted"},  // control
      {"Ora", ora19, "CREATE TABLE M (A DATETIME)", "902 ORA-00902: invalid datatype"},
      {"Ora", ora19, "CREATE TABLE M (A BIT)", "902 ORA-00902: invalid datatype"},
      {"Ora", ora11, "CREATE TABLE M (A NVARCHAR2(20), B LONG RAW, C BINARY_DOUBLE)", "accepted"},  // control
      {"Ora", ora11, "CREATE TABLE M (A NVARCHAR(20))", "902 ORA-00902: invalid datatype"},
      {"Ora", ora19, "ALTER TABLE T ADD B NCLOB", "accepted"},  // control
      {"Ora", ora19, "ALTER TABLE T ADD B NTEXT", "902 ORA-00902: invalid datatype"},
      {"Ora", ora19, "ALTER TABLE T MODIFY ID NUMBER(38)", "accepted"},  // control
      {"Ora", ora19, "ALTER TABLE T MODIFY ID BIGINT", "902 ORA-00902: invalid datatype"},
      {"Ora", ora19, "SELECT CAST(ID AS NUMBER(10)) FROM T", "accepted"},  // control
      {"Ora", ora19, "SELECT CAST(ID AS DATETIME) FROM T", "902 ORA-00902: invalid datatype"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.version + " " + c.sql);
    TestServer server(c.driver, std::string("version ") + c.version + "\nCREATE TABLE T (ID INT)\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    std::string answer = "accepted";
    try {
      Exec(*conn, c.sql);
    } catch (const DacError& e) {
      answer = std::to_string(e.native_code()) + " " + e.what();
    }
    EXPECT_EQ(answer, c.answer);
  }
}

// The large types by their own names, on 2000 and 2019 alike: the driver's TYPE_NAME and the
// INFORMATION_SCHEMA view's DATA_TYPE and CHARACTER_MAXIMUM_LENGTH (2147483647 for TEXT and
// IMAGE, 1073741823 for NTEXT, -1 for XML and the (MAX) types) tell IMAGE from VARBINARY(MAX),
// where the layer's data type does not.
TEST(TestServer, NamesTheLargeTypesAsTheirCatalogDoes) {
  for (const char* v : {"8.00.2039", "15.0.4153.1"}) {
    SCOPED_TRACE(v);
    const bool later = std::string(v) != "8.00.2039";
    TestServer server("MSSQL", std::string("version ") + v + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, later ? "CREATE TABLE L (T TEXT, N NTEXT, I IMAGE, X XML, M NVARCHAR(MAX), B VARBINARY(MAX))"
                      : "CREATE TABLE L (T TEXT, N NTEXT, I IMAGE)");
    std::vector<std::string> names, view = {"T|text|2147483647", "N|ntext|1073741823", "I|image|2147483647"};
    for (const auto& r : Meta(*conn, mkTableFields, "L")) names.push_back(r[4].AsString() + "|" + r[7].AsString());
    if (later) view.insert(view.end(), {"X|xml|-1", "M|nvarchar|-1", "B|varbinary|-1"});
    EXPECT_EQ(Lines(Exec(*conn, "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS "
                                "WHERE TABLE_NAME = 'L'")),
              view);
    std::vector<std::string> expected;
    for (const std::string& line : view) expected.push_back(line.substr(0, line.rfind('|')));
    EXPECT_EQ(names, expected);
  }
}

TEST(TestServer, RecordsEveryStatementAndKeepsItsDdl) {
  TestServer server("Ora", "CREATE TABLE TEIL (TETEIL NUMBER(10))");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  const std::string create = "CREATE TABLE MERKMAL (\r\n  MEMERKMAL NUMBER(10, 0) NOT NULL\r\n)";
  conn->StartTransaction();
  Exec(*conn, create);
  Exec(*conn, "ALTER TABLE MERKMAL ADD CONSTRAINT \"PK_MERKMAL\" PRIMARY KEY (MEMERKMAL)");
  Exec(*conn, "INSERT INTO MERKMAL (MEMERKMAL) VALUES (:ID)", {Param{"ID", Value(7)}});
  conn->Commit();
  EXPECT_THROW(Exec(*conn, "CREATE TABLE merkmal (X NUMBER)"), DacError);
  try {
    Exec(*conn, "DROP SEQUENCE NOSUCH_SEQ");
    FAIL() << "the sequence does not exist";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kObjectMissing);
  }

  EXPECT_EQ(server.Statements(),
            (std::vector<std::string>{
                create, "ALTER TABLE MERKMAL ADD CONSTRAINT \"PK_MERKMAL\" PRIMARY KEY (MEMERKMAL)",
                "INSERT INTO MERKMAL (MEMERKMAL) VALUES (:ID)", "CREATE TABLE merkmal (X NUMBER)",
                "DROP SEQUENCE NOSUCH_SEQ"}));
  ASSERT_EQ(server.Calls()[2].params.size(), 1u);
  EXPECT_EQ(server.Calls()[2].params[0].value.AsInt64(), 7);
  std::vector<std::string> events = server.Events();
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
            (std::vector<std::string>{"CONNECT", "START TRANSACTION", create}));
  EXPECT_EQ(events[5], "COMMIT");

  EXPECT_TRUE(server.HasTable("MERKMAL"));
  EXPECT_EQ(server.ColumnNames("MERKMAL"), (std::vector<std::string>{"MEMERKMAL"}));
  EXPECT_EQ(Lines(Meta(*conn, mkPrimaryKey, "MERKMAL"), 4),
            (std::vector<std::string>{"PK_MERKMAL|PK_MERKMAL|2"}));
  Exec(*conn, "DROP TABLE MERKMAL");
  EXPECT_FALSE(server.HasTable("MERKMAL"));
}

// The catalog's tables hold no rows: a count is 0, a grouped count has no group.
TEST(TestServer, CountsNoRowsInItsTables) {
  TestServer server("MSSQL", kSqlServerFixture);
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT COUNT(*) FROM TEIL")), (std::vector<std::string>{"0"}));
  EXPECT_TRUE(Exec(*conn, "SELECT  TENAME, COUNT(*) AS TEST FROM TEIL GROUP BY TENAME HAVING (COUNT(*)>1)").empty());
  EXPECT_TRUE(Exec(*conn, "select TENAME, count(*) from TEIL group by TENAME").empty());

  // With rows: one row a group in the order the groups first appear, HAVING keeps the duplicates.
  TestServer filled("MSSQL", "version 15.0.2000.5\nCREATE TABLE D (A INT, B NVARCHAR(10), C INT)\n");
  auto d = filled.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  for (const char* row : {"1, 'x', 1", "2, 'y', 1", "1, 'x', 2", "1, 'z', 3", "1, 'x', 4"})
    Exec(*d, std::string("INSERT INTO D (A, B, C) VALUES (") + row + ")");
  EXPECT_EQ(Lines(Exec(*d, "SELECT  A, B, COUNT(*) AS TEST FROM D GROUP BY A, B HAVING (COUNT(*)>1)")),
            (std::vector<std::string>{"1|x|3"}));
  EXPECT_EQ(Lines(Exec(*d, "SELECT B, COUNT(*) FROM D WHERE A = 1 GROUP BY B")),
            (std::vector<std::string>{"x|3", "z|1"}));
}

TEST(TestServer, FailsWhereTheTestSays) {
  TestServer server("MSSQL");
  server.Answer("SELECT COUNT(*) FROM TEIL", {"N"}, {{Value(int64_t{5})}});
  server.FailOn("UPDATE TEIL", ErrorKind::kConstraintViolated, "Violation of PRIMARY KEY", 2627,
                "23000");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  EXPECT_EQ(Lines(Exec(*conn, "  select count(*) from TEIL ")), (std::vector<std::string>{"5"}));
  try {
    Exec(*conn, "update teil set TENAME = 'x'");
    FAIL() << "the update should fail";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
    EXPECT_EQ(e.sqlstate(), "23000");
  }
  // A query or row statement on a table it lacks is refused, as the servers refuse it; session
  // options change nothing; a statement beyond this server fails as not modelled, never as one
  // that ran.
  EXPECT_THROW(Exec(*conn, "SELECT X FROM SOMEWHERE"), DacError);
  EXPECT_NO_THROW(Exec(*conn, "SET NOCOUNT ON"));
  EXPECT_THROW(Exec(*conn, "DELETE FROM SOMEWHERE"), DacError);
  try {
    Exec(*conn, "GRANT SELECT ON TEIL TO PUBLIC");
    FAIL() << "a statement beyond this server ran";
  } catch (const DacError& e) {
    EXPECT_EQ(std::string(e.what()), "stand-in: not modelled: GRANT SELECT ON TEIL TO PUBLIC");
  }
  // A catalog request fails by its event text; the other kinds and tables still answer.
  Exec(*conn, "CREATE TABLE TEIL (TETEIL INTEGER)");
  server.FailOn("META " + std::to_string(static_cast<int>(mkIndexes)) + " TEIL", ErrorKind::kOther, "catalog gone");
  EXPECT_THROW(Meta(*conn, mkIndexes, "TEIL"), DacError);
  EXPECT_EQ(Lines(Meta(*conn, mkTableFields, "TEIL"), 4).size(), 1u);

  server.DropConnections();
  EXPECT_FALSE(conn->Ping());
  try {
    Exec(*conn, "SELECT 1");
    FAIL() << "the connection is gone";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConnectionLost);
  }
  EXPECT_THROW(server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL")), DacError);
  server.Reconnectable();
  auto again = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  EXPECT_TRUE(again->Ping());
}

// A catalog read by an unqualified table name finds what a statement's name reaches: the login's
// own schema's table, else dbo's (on 2000 the user's, else dbo's); the table list holds both, the
// own first. Another schema's table is not reached. The controls: a dbo login, and an own table
// where dbo has one of the name.
TEST(ConnectionCatalog, AnUnqualifiedNameReadsTheTableItReaches) {
  const struct {
    const char* schema;
    const char* tables;
    std::vector<std::string> listed, fields, keys;  // the table list; T's columns and key columns
  } rows[] = {
      {"dbo", "CREATE TABLE T (D INT NOT NULL PRIMARY KEY)\n", {"T"}, {"D"}, {"D"}},
      {"alice", "in dbo CREATE TABLE T (D INT NOT NULL PRIMARY KEY)\n", {"T"}, {"D"}, {"D"}},
      {"alice", "in dbo CREATE TABLE T (D INT NOT NULL PRIMARY KEY)\nCREATE TABLE T (K INT NOT NULL PRIMARY KEY)\n",
       {"T"}, {"K"}, {"K"}},
      {"alice", "in dbo CREATE TABLE T (D INT NOT NULL PRIMARY KEY)\nCREATE TABLE U (K INT)\n", {"U", "T"}, {"D"}, {"D"}},
      {"alice", "in other CREATE TABLE T (D INT NOT NULL PRIMARY KEY)\n", {}, {}, {}},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + r.schema + ": " + r.tables);
      TestServer server("MSSQL", std::string("version ") + version + "\nschema " + r.schema + "\n" + r.tables);
      server.Install();
      Connection conn("DriverID=MSSQL");
      conn.Open();
      EXPECT_EQ(conn.GetTableNames(), r.listed);
      EXPECT_EQ(conn.GetFieldNames("T"), r.fields);
      EXPECT_EQ(conn.GetKeyFieldNames("T"), r.keys);
    }
}

TEST(TestServer, StandsInForItsDriverWhileInstalled) {
  {
    TestServer server("MSSQL", "CREATE TABLE TEIL (TETEIL INT NOT NULL, TENAME NVARCHAR(40))");
    server.Install();
    Connection conn("DriverID=MSSQL;Server=nowhere;Database=QS");
    conn.Open();
    EXPECT_EQ(conn.GetTableNames(), (std::vector<std::string>{"TEIL"}));
    EXPECT_EQ(conn.GetFieldNames("TEIL"), (std::vector<std::string>{"TETEIL", "TENAME"}));
    conn.ExecSQL("UPDATE TEIL SET TENAME = :N", {Value("x")});
    EXPECT_EQ(server.Statements(), (std::vector<std::string>{"UPDATE TEIL SET TENAME = :N"}));
  }
  // Uninstalled, the real driver is back: it looks for an ODBC driver.
  Connection conn("DriverID=MSSQL;ODBCDriver=No Such Driver;Server=nowhere");
  EXPECT_THROW(conn.Open(), DacError);
}

TEST(TestServer, QuotesAFixtureLineItCannotRead) {
  try {
    TestServer server("MSSQL", "CREATE TABLE T (A INT)\nMAKE TABLE U");
    FAIL() << "the second line is no fixture item";
  } catch (const DacError& e) {
    EXPECT_NE(std::string(e.what()).find("\"MAKE TABLE U\""), std::string::npos) << e.what();
  }
}

// A command reads Oracle's q'[...]' literals by the system the server reports, so a connection
// reaching Oracle through another DriverID (ODBC) finds no parameter inside one. The controls: a
// plain literal and a parameter after it, on every road.
TEST(TestServer, ParametersAreReadByTheSystemTheServerReports) {
  const struct {
    const char* driver;
    const char* fixture;
    const char* sql;
    size_t params;
  } rows[] = {
      {"Ora", "", "SELECT 'a:x' FROM DUAL WHERE 1 = :y", 1},                  // control
      {"MSSQL", "system Ora\n", "SELECT 'a:x' FROM DUAL WHERE 1 = :y", 1},  // control
      {"MSSQL", "", "SELECT 'a:x' WHERE 1 = :y", 1},                          // control
      {"Ora", "", "SELECT q'[it's :x]' FROM DUAL", 0},                        // control
      {"MSSQL", "system Ora\n", "SELECT q'[it's :x]' FROM DUAL", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.fixture + r.sql);
    TestServer server(r.driver, r.fixture);
    server.Install();
    Connection conn(std::string("DriverID=") + r.driver);
    conn.Open();
    Command cmd(&conn);
    cmd.SetCommandText(r.sql);
    EXPECT_EQ(cmd.Params().size(), r.params);
  }
}

// A script is split by the system the server reports, as its literals are: SQL Server's GO lines
// end its statements on a road through another DriverID too. The controls: each system on its
// own DriverID.
TEST(TestServer, ScriptsAreSplitByTheSystemTheServerReports) {
  const struct {
    const char* driver;
    const char* fixture;
    size_t statements;
  } rows[] = {
      {"MSSQL", "", 2},  // control
      {"Ora", "system MSSQL\n", 2},
      {"MSAcc", "system MSSQL\n", 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.fixture);
    TestServer server(r.driver, r.fixture);
    server.Install();
    Connection conn(std::string("DriverID=") + r.driver);
    conn.Open();
    ScriptEngine engine(&conn);
    engine.AddScript({"SELECT 1", "GO", "SELECT 2", "GO"});
    EXPECT_TRUE(engine.ValidateAll());
    EXPECT_EQ(engine.Statements().size(), r.statements);
  }
}

}  // namespace
}  // namespace lorvik::dac
