// The test server holds rows, runs the column changes that carry them, and refuses what the
// servers document as refused.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <tuple>

#include "platform/dac/conn_def.h"
#include "platform/dac/testing/test_exec.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik::dac {
namespace rows_test {
namespace {

using testing::Exec;
using testing::Lines;

std::string Outcome(DriverConnection& conn, const std::string& sql) {
  try {
    Exec(conn, sql);
  } catch (const DacError& e) {
    return std::to_string(e.native_code()) + " " + e.what();
  }
  return "accepted";
}

// The fixture of the newest version of the driver's server the tests know.
std::string NewestVersion(const std::string& driver) {
  return driver == "Ora" ? "version 19.0.0.0.0\n" : "version 15.0.4153.1\n";
}

std::vector<std::string> Names(const std::vector<std::vector<Value>>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row[0].AsString());
  return out;
}

// The SQL Server 2000 move of a column to a new type: a new column (NOT NULL through a named
// default dropped by name), the copy, the old column dropped, the new one renamed. Oracle's
// move renames with RENAME COLUMN. The values and the rows' order survive.
TEST(TestServerRows, RunsAColumnMoveAndKeepsTheValues) {
  {
    TestServer server("MSSQL", "version 8.00.2039\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, "CREATE TABLE [W] ([ID] INT NOT NULL, [TX] NVARCHAR(20) NOT NULL, CONSTRAINT PK_W PRIMARY KEY ([ID]))");
    Exec(*conn, "INSERT INTO [W] ([ID], [TX]) VALUES (1, N'eins')");
    Exec(*conn, "INSERT INTO [W] ([ID], [TX]) VALUES (:ID, :TX)", {Param{"ID", Value(2)}, Param{"TX", Value("zwei")}});
    for (const char* sql : {"ALTER TABLE [W] ADD [_TMP_TX_] NTEXT NOT NULL CONSTRAINT [DF_W_TMP_TX_] DEFAULT N''",
                            "UPDATE [W] SET [_TMP_TX_] = [TX]", "ALTER TABLE [W] DROP CONSTRAINT [DF_W_TMP_TX_]",
                            "ALTER TABLE [W] DROP COLUMN [TX]", "EXEC sp_rename 'W._TMP_TX_', 'TX', 'COLUMN'"})
      EXPECT_EQ(Outcome(*conn, sql), "accepted") << sql;
    EXPECT_EQ(server.ColumnNames("W"), (std::vector<std::string>{"ID", "TX"}));
    EXPECT_EQ(Lines(server.Rows("W")), (std::vector<std::string>{"1|eins", "2|zwei"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT TX FROM W WHERE ID = 2")), (std::vector<std::string>{"zwei"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT COLUMN_NAME, DATA_TYPE, IS_NULLABLE, COLUMN_DEFAULT FROM "
                                "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'W'")),
              (std::vector<std::string>{"ID|int|NO|~", "TX|ntext|NO|~"}));
  }
  {
    TestServer server("Ora", "version 11.2.0.4.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    Exec(*conn, "CREATE TABLE W (ID NUMBER(10) NOT NULL, CONFIRM_USER NUMBER(10))");
    Exec(*conn, "INSERT INTO W (ID, CONFIRM_USER) VALUES (1, 17)");
    Exec(*conn, "INSERT INTO W (ID) VALUES (2)");
    for (const char* sql : {"ALTER TABLE W ADD (TMP_CU VARCHAR2(50))", "UPDATE W SET TMP_CU = TO_CHAR(CONFIRM_USER)",
                            "ALTER TABLE W DROP COLUMN CONFIRM_USER", "ALTER TABLE W RENAME COLUMN TMP_CU TO CONFIRM_USER"})
      EXPECT_EQ(Outcome(*conn, sql), "accepted") << sql;
    EXPECT_EQ(server.ColumnNames("W"), (std::vector<std::string>{"ID", "CONFIRM_USER"}));
    ASSERT_EQ(server.Rows("W").size(), 2u);
    EXPECT_EQ(server.Rows("W")[0][1], Value("17"));  // now text
    EXPECT_TRUE(server.Rows("W")[1][1].IsNull());
    // The same rows back into a number column, and a LOB filled from a string column.
    Exec(*conn, "ALTER TABLE W ADD (N NUMBER(10), C NCLOB)");
    Exec(*conn, "UPDATE W SET N = CONFIRM_USER, C = TO_NCLOB(CONFIRM_USER) WHERE ID = 1");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT * FROM W")), (std::vector<std::string>{"1|17|17|17", "2|~|~|~"}));
    EXPECT_EQ(Outcome(*conn, "UPDATE W SET N = 'x1'"), "1722 ORA-01722: invalid number");
    // A failing statement leaves the table as it was, though its first column was changed.
    EXPECT_EQ(Outcome(*conn, "ALTER TABLE W MODIFY (CONFIRM_USER VARCHAR2(60), C VARCHAR2(10))"),
              "22859 ORA-22859: invalid modification of columns");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT DATA_LENGTH FROM USER_TAB_COLUMNS WHERE COLUMN_NAME = 'CONFIRM_USER'")),
              (std::vector<std::string>{"50"}));
  }
}

// Rows through INSERT ... SELECT (the rebuild of a table through a copy), a default given to the
// rows there when a column comes, DELETE, and the rename of the table.
TEST(TestServerRows, CopiesRowsThroughATableRebuild) {
  TestServer server("MSSQL", "version 15.0.4153.1\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  Exec(*conn, "CREATE TABLE T (ID INT IDENTITY(1,1) NOT NULL, A NVARCHAR(10))");
  Exec(*conn, "INSERT INTO T (A) VALUES ('a')");
  Exec(*conn, "INSERT INTO T (A) VALUES ('b')");
  EXPECT_EQ(Outcome(*conn, "INSERT INTO T (ID, A) VALUES (7, 'c')"),
            "544 Cannot insert explicit value for identity column in table 'T' when IDENTITY_INSERT is set to OFF.");
  Exec(*conn, "CREATE TABLE TMP_T (ID INT IDENTITY(1,1) NOT NULL, A NVARCHAR(10), B INT NOT NULL DEFAULT 5)");
  Exec(*conn, "SET IDENTITY_INSERT [TMP_T] ON");
  Exec(*conn, "IF EXISTS(SELECT * FROM [T]) INSERT INTO [TMP_T]( [ID], [A]) SELECT [ID], [A] FROM [T] WITH (TABLOCKX)");
  Exec(*conn, "SET IDENTITY_INSERT [TMP_T] OFF");
  Exec(*conn, "DROP TABLE [T]");
  Exec(*conn, "EXEC sp_rename 'TMP_T', 'T'");
  EXPECT_EQ(Lines(server.Rows("T")), (std::vector<std::string>{"1|a|5", "2|b|5"}));
  Exec(*conn, "ALTER TABLE T ADD C NVARCHAR(5) NOT NULL CONSTRAINT DF_T_C DEFAULT N'z'");
  Exec(*conn, "ALTER TABLE T ADD D INT NULL DEFAULT 1");  // a nullable column stays NULL
  Exec(*conn, "DELETE FROM T WHERE A = 'a'");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT * FROM T")), (std::vector<std::string>{"2|b|5|z|~"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT MAX(T.ID) FROM T")), (std::vector<std::string>{"2"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT MIN(D) FROM T")), (std::vector<std::string>{"~"}));
  EXPECT_EQ(Outcome(*conn, "UPDATE T SET A = N'elf chars!!'"), "8152 String or binary data would be truncated.");
}

// What a row expects of a statement: "accepted"; the server's error number and message; its
// number alone, where only the number is confirmed, so that the row names the refusal and not its
// wording; or "refused": any refusal the stand-in models, where the number is not confirmed.
struct Refusal {
  const char* driver;
  const char* version;
  const char* sql;
  const char* answer;
  const char* before = nullptr;  // a statement the row runs first, which must be accepted
};

void ExpectAnswer(const std::string& outcome, const std::string& answer) {
  if (answer == "refused") {
    EXPECT_NE(outcome, "accepted");
    EXPECT_EQ(outcome.find("not modelled"), std::string::npos) << outcome;
  } else if (answer != "accepted" && answer.find(' ') == std::string::npos) {
    EXPECT_EQ(outcome.substr(0, outcome.find(' ')), answer) << outcome;
  } else {
    EXPECT_EQ(outcome, answer);
  }
}

// Each over a fresh server holding the tables of its dialect below, with one row in P.
constexpr const char* kSqlServerTables[] = {
    "CREATE TABLE P (ID INT NOT NULL, N NVARCHAR(40) CONSTRAINT DF_P_N DEFAULT N'x', T NTEXT, W NVARCHAR(10), "
    "U INT DEFAULT 0, E INT, CONSTRAINT PK_P PRIMARY KEY (ID))",
    "CREATE INDEX IX_P_W ON P (W)",
    "CREATE TABLE C (ID INT NOT NULL, PID INT, CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID))",
    "INSERT INTO P (ID, N, T, W) VALUES (1, 'n', 't', 'w')",
};
constexpr const char* kOracleTables[] = {
    "CREATE TABLE P (ID NUMBER(10) NOT NULL, N NVARCHAR2(40), R RAW(16), V VARCHAR2(10), M NUMBER(10), "
    "E NUMBER(10), L LONG, B CLOB, CONSTRAINT PK_P PRIMARY KEY (ID))",
    "CREATE INDEX IX_P_V ON P (V)",
    "CREATE TABLE C (ID NUMBER(10), PID NUMBER(10), CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID))",
    "CREATE TABLE K (A NUMBER(10) NOT NULL, B NUMBER(10) NOT NULL, X NUMBER(10), CONSTRAINT PK_K PRIMARY KEY (A, B))",
    "INSERT INTO P (ID, N, R, V, M) VALUES (1, 'n', '72', 'vvvvvv', 42)",
};

// A session of `server` (of `driver`) holding the tables of its dialect.
template <size_t kSqlServer, size_t kOracle>
std::unique_ptr<DriverConnection> ConnectWithTables(TestServer& server, const std::string& driver,
                                                    const char* const (&sql_server_tables)[kSqlServer],
                                                    const char* const (&oracle_tables)[kOracle]) {
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=" + driver));
  if (driver == "Ora") {
    for (const char* sql : oracle_tables) Exec(*conn, sql);
  } else {
    for (const char* sql : sql_server_tables) Exec(*conn, sql);
  }
  return conn;
}

template <size_t kSqlServer, size_t kOracle>
void RunRefusals(const std::vector<Refusal>& cases, const char* const (&sql_server_tables)[kSqlServer],
                 const char* const (&oracle_tables)[kOracle]) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.version + ": " + c.sql);
    TestServer server(c.driver, std::string("version ") + c.version + "\n");
    auto conn = ConnectWithTables(server, c.driver, sql_server_tables, oracle_tables);
    if (c.before != nullptr) {
      ASSERT_EQ(Outcome(*conn, c.before), "accepted") << c.before;
    }
    ExpectAnswer(Outcome(*conn, c.sql), c.answer);
  }
}

void RunRefusals(const std::vector<Refusal>& cases) { RunRefusals(cases, kSqlServerTables, kOracleTables); }

// Column changes, as the servers' documentation gives their answers.
TEST(TestServerRows, RefusesTheColumnChangesTheServersRefuse) {
  RunRefusals({
      // Named defaults are constraints of their own: dropped by name, and only what exists.
      {"MSSQL", "8.00.2039", "ALTER TABLE P DROP CONSTRAINT DF_P_N", "accepted"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P DROP CONSTRAINT DF_P_X",
       "3728 'DF_P_X' is not a constraint.\nCould not drop constraint. See previous errors."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P DROP CONSTRAINT IX_P_W",
       "3728 'IX_P_W' is not a constraint.\nCould not drop constraint. See previous errors."},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P DROP CONSTRAINT DF_P_X",
       "2443 ORA-02443: Cannot drop constraint  - nonexistent constraint"},
      // SQL Server drops no column an object depends on.
      {"MSSQL", "8.00.2039", "ALTER TABLE P DROP COLUMN W",
       "5074 The index 'IX_P_W' is dependent on column 'W'.\n"
       "ALTER TABLE DROP COLUMN W failed because one or more objects access this column."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P DROP COLUMN N",
       "5074 The object 'DF_P_N' is dependent on column 'N'.\n"
       "ALTER TABLE DROP COLUMN N failed because one or more objects access this column."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P DROP COLUMN ID",
       "5074 The object 'PK_P' is dependent on column 'ID'.\n"
       "ALTER TABLE DROP COLUMN ID failed because one or more objects access this column."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE C DROP COLUMN PID",
       "5074 The object 'FK_C_P' is dependent on column 'PID'.\n"
       "ALTER TABLE DROP COLUMN PID failed because one or more objects access this column."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P DROP COLUMN U",  // a default SQL Server named itself
       "5074 The object 'DF__P__U__1002' is dependent on column 'U'.\n"
       "ALTER TABLE DROP COLUMN U failed because one or more objects access this column."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P DROP COLUMN E", "accepted"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P DROP COLUMN X",
       "4924 ALTER TABLE DROP COLUMN failed because column 'X' does not exist in table 'P'."},
      // Oracle drops the column's index with it; a referenced key or a key over more columns
      // only with CASCADE CONSTRAINTS.
      {"Ora", "11.2.0.4.0", "ALTER TABLE P DROP COLUMN V", "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P DROP COLUMN ID", "12992 ORA-12992: cannot drop parent key column"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P DROP COLUMN ID CASCADE CONSTRAINTS", "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE K DROP COLUMN B", "12991 ORA-12991: column is referenced in a multi-column constraint"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE C DROP (PID)", "accepted"},
      // sp_rename renames what exists, to a name not taken.
      {"MSSQL", "8.00.2039", "EXEC sp_rename 'P.W', 'W2', 'COLUMN'", "accepted"},
      {"MSSQL", "8.00.2039", "EXEC sp_rename 'P.NOPE', 'W2', 'COLUMN'",
       "15248 Either the parameter @objname is ambiguous or the claimed @objtype (COLUMN) is wrong."},
      {"MSSQL", "15.0.4153.1", "EXEC sp_rename 'P.W', 'N', 'COLUMN'",
       "15335 Error: The new name 'N' is already in use as a COLUMN name and would cause a duplicate that is not "
       "permitted."},
      // Oracle makes a LOB only of LONG and LONG RAW, and a LOB into nothing else.
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY N NCLOB", "22858 ORA-22858: invalid alteration of datatype"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P MODIFY V CLOB", "22858 ORA-22858: invalid alteration of datatype"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY R BLOB", "22858 ORA-22858: invalid alteration of datatype"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY E CLOB", "22858 ORA-22858: invalid alteration of datatype"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY L CLOB", "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY B VARCHAR2(4000)", "22859 ORA-22859: invalid modification of columns"},
      // A filled column keeps its type family, its precision and room for its values.
      {"Ora", "11.2.0.4.0", "ALTER TABLE P MODIFY M VARCHAR2(50)",
       "1439 ORA-01439: column to be modified must be empty to change datatype"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY E VARCHAR2(50)", "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY V NUMBER(10)",
       "1439 ORA-01439: column to be modified must be empty to change datatype"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY V NVARCHAR2(20)", "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY (V NVARCHAR2(20), M CLOB)", "22858 ORA-22858: invalid alteration of datatype"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY V VARCHAR2(3)",
       "1441 ORA-01441: cannot decrease column length because some value is too big"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY M NUMBER(5)",
       "1440 ORA-01440: column to be modified must be empty to decrease precision or scale"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY ID NOT NULL",
       "1442 ORA-01442: column to be modified to NOT NULL is already NOT NULL"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY E NOT NULL", "2296 ORA-02296: cannot enable (QS.) - null values found"},
      // SQL Server 2000 alters no ntext column; later versions no column a key or index holds
      // to a new type, nor one with NULLs to NOT NULL.
      {"MSSQL", "8.00.2039", "ALTER TABLE P ALTER COLUMN T NVARCHAR(100)", "4928 Cannot alter column 'T' because it is 'ntext'."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ALTER COLUMN W NVARCHAR(20) NULL", "accepted"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ALTER COLUMN W INT NULL",
       "5074 The index 'IX_P_W' is dependent on column 'W'.\n"
       "ALTER TABLE ALTER COLUMN W failed because one or more objects access this column."},
      // A default allows a new length of the same type only; version 8 keeps the same rules.
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ALTER COLUMN N NVARCHAR(60)", "accepted"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ALTER COLUMN N INT",
       "5074 The object 'DF_P_N' is dependent on column 'N'.\n"
       "ALTER TABLE ALTER COLUMN N failed because one or more objects access this column."},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ALTER COLUMN U NVARCHAR(10)",
       "5074 The object 'DF__P__U__1002' is dependent on column 'U'.\n"
       "ALTER TABLE ALTER COLUMN U failed because one or more objects access this column."},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ALTER COLUMN W INT NULL",
       "5074 The index 'IX_P_W' is dependent on column 'W'.\n"
       "ALTER TABLE ALTER COLUMN W failed because one or more objects access this column."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ALTER COLUMN E INT NOT NULL",
       "515 Cannot insert the value NULL into column 'E', table 'QS.dbo.P'; column does not allow nulls. UPDATE fails."},
      // A mandatory column comes into a filled table only with a default.
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z INT NOT NULL CONSTRAINT DF_P_Z DEFAULT 0", "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(10) NOT NULL)",
       "1758 ORA-01758: table must be empty to add mandatory (NOT NULL) column"},
      // A sequence as a column default came with Oracle 12c.
      {"Ora", "11.2.0.4.0", "CREATE TABLE S (A NUMBER(10) DEFAULT S_SEQ.NEXTVAL NOT NULL)",
       "984 ORA-00984: column not allowed here"},
      {"Ora", "19.0.0.0.0", "CREATE TABLE S (A NUMBER(10) DEFAULT S_SEQ.NEXTVAL NOT NULL)", "accepted"},
      // Rows keep NOT NULL.
      {"MSSQL", "15.0.4153.1", "INSERT INTO C (PID) VALUES (1)",
       "515 Cannot insert the value NULL into column 'ID', table 'QS.dbo.C'; column does not allow nulls. INSERT fails."},
      {"Ora", "19.0.0.0.0", "UPDATE P SET ID = NULL", "1407 ORA-01407: cannot update (\"QS\".\"P\".\"ID\") to NULL"},
  });
}

// Keys, indexes and values: a table with a key, a unique constraint, a referencing table, two rows
// that share a value in N, and on SQL Server a table with an identity column and two tables with
// an index of the same name.
constexpr const char* kSqlServerKeyTables[] = {
    "CREATE TABLE P (ID INT NOT NULL, CODE NVARCHAR(10) NOT NULL, N NVARCHAR(40), I INT, T NTEXT, G IMAGE, "
    "B VARBINARY(16), D DATETIME, CONSTRAINT PK_P PRIMARY KEY (ID), CONSTRAINT UQ_P_CODE UNIQUE (CODE))",
    "CREATE TABLE C (ID INT NOT NULL, PID INT, PCODE NVARCHAR(10), PN NVARCHAR(40), TXT NVARCHAR(10), "
    "CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID))",
    "CREATE TABLE A (ID INT IDENTITY(1,1) NOT NULL, V NVARCHAR(10))",
    "CREATE INDEX IX_V ON A (V)",
    "CREATE TABLE B (ID INT NOT NULL, V NVARCHAR(10))",
    "CREATE INDEX IX_V ON B (V)",
    "INSERT INTO B (ID, V) VALUES (1, 'X')",
    "INSERT INTO P (ID, CODE, N) VALUES (1, 'a', 'dup')",
    "INSERT INTO P (ID, CODE, N) VALUES (2, 'b', 'dup')",
};
constexpr const char* kOracleKeyTables[] = {
    "CREATE TABLE P (ID NUMBER(10) NOT NULL, CODE NVARCHAR2(10) NOT NULL, N NVARCHAR2(40), I NUMBER(10), C CLOB, "
    "B BLOB, R RAW(16), D DATE, L LONG, CONSTRAINT PK_P PRIMARY KEY (ID), CONSTRAINT UQ_P_CODE UNIQUE (CODE))",
    "CREATE TABLE C (ID NUMBER(10), PID NUMBER(10), PCODE NVARCHAR2(10), PN NVARCHAR2(40), "
    "CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID))",
    "CREATE INDEX IX_P_N ON P (N)",
    "INSERT INTO P (ID, CODE, N, L) VALUES (1, 'a', 'dup', 'long text')",
    "INSERT INTO P (ID, CODE, N) VALUES (2, 'b', 'dup')",
};

// What the servers refuse of keys, indexes, types and values, each refusal with the nearest
// statement the same server accepts.
TEST(TestServerRows, RefusesTheKeysIndexesAndValuesTheServersRefuse) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  RunRefusals(
      {
          // A foreign key references a key, with columns of the key's types.
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (ID)",
           "1778 Column 'P.ID' is not the same data type as referencing column 'C.PCODE' in foreign key 'FK_C_P2'."},
          {"MSSQL", ss8, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (CODE)", "accepted"},
          {"MSSQL", ss8, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PN) REFERENCES P (N)",
           "1776 There are no primary or candidate keys in the referenced table 'P' that match the referencing column "
           "list in the foreign key 'FK_C_P2'."},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PN) REFERENCES P (CODE)",
           "1753 Column 'P.CODE' is not the same length or scale as referencing column 'C.PN' in foreign key "
           "'FK_C_P2'. Columns participating in a foreign key relationship must be defined with the same length and "
           "scale."},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (ID)",
           "2267 ORA-02267: column type incompatible with referenced column type"},
          {"Ora", ora11, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (CODE)", "accepted"},
          // A reserved word names no table unquoted, in the key's REFERENCES as in ALTER TABLE.
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES ORDER (CODE)",
           "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10) NOT NULL, CONSTRAINT PK_O PRIMARY KEY (CODE))"},
          {"Ora", ora11, "ALTER TABLE GROUP ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (CODE)",
           "903 ORA-00903: invalid table name", "CREATE TABLE \"GROUP\" (PCODE NVARCHAR2(10))"},
          {"Ora", ora11, "ALTER TABLE \"C\" ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES \"P\" (CODE)",
           "accepted"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES ORDER (CODE)",
           "156 Incorrect syntax near the keyword 'ORDER'.",
           "CREATE TABLE [ORDER] (CODE NVARCHAR(10) NOT NULL, CONSTRAINT PK_O PRIMARY KEY (CODE))"},
          {"MSSQL", ss8, "ALTER TABLE GROUP ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (CODE)",
           "156 Incorrect syntax near the keyword 'GROUP'.", "CREATE TABLE [GROUP] (PCODE NVARCHAR(10))"},
          {"MSSQL", ss8, "ALTER TABLE [GROUP] ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (CODE)",
           "accepted", "CREATE TABLE [GROUP] (PCODE NVARCHAR(10))"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES order (CODE)",
           "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10) NOT NULL, CONSTRAINT PK_O PRIMARY KEY (CODE))"},
          {"Ora", ora19, "CREATE INDEX IX_O ON ORDER (CODE)", "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"Ora", ora19, "INSERT INTO ORDER (CODE) VALUES ('x')", "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"Ora", ora19, "DROP TABLE ORDER", "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"Ora", ora19, "DROP TABLE \"ORDER\"", "accepted", "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"Ora", ora19, "UPDATE ORDER SET CODE = 'y'", "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"Ora", ora19, "DELETE FROM ORDER", "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"Ora", ora19, "SELECT CODE FROM ORDER", "903 ORA-00903: invalid table name",
           "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"Ora", ora19, "SELECT CODE FROM \"ORDER\"", "accepted", "CREATE TABLE \"ORDER\" (CODE NVARCHAR2(10))"},
          {"MSSQL", ss15, "INSERT INTO ORDER (CODE) VALUES ('x')", "156 Incorrect syntax near the keyword 'ORDER'.",
           "CREATE TABLE [ORDER] (CODE NVARCHAR(10))"},
          {"MSSQL", ss15, "CREATE INDEX IX_O ON ORDER (CODE)", "156 Incorrect syntax near the keyword 'ORDER'.",
           "CREATE TABLE [ORDER] (CODE NVARCHAR(10))"},
          {"MSSQL", ss15, "CREATE INDEX IX_O ON [ORDER] (CODE)", "accepted", "CREATE TABLE [ORDER] (CODE NVARCHAR(10))"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PN) REFERENCES P (N)",
           "2270 ORA-02270: no matching unique or primary key for this column-list"},
          // A key that a foreign key references is dropped only with it.
          {"MSSQL", ss15, "ALTER TABLE P DROP CONSTRAINT PK_P",
           "3725 The constraint 'PK_P' is being referenced by table 'C', foreign key constraint 'FK_C_P'.\n"
           "Could not drop constraint. See previous errors."},
          {"MSSQL", ss8, "ALTER TABLE P DROP CONSTRAINT PK_P", "accepted", "ALTER TABLE C DROP CONSTRAINT FK_C_P"},
          // Only the key a foreign key holds to: another over the same columns goes freely.
          {"MSSQL", ss15, "ALTER TABLE P DROP CONSTRAINT UQ_P_CODE",
           "3725 The constraint 'UQ_P_CODE' is being referenced by table 'C', foreign key constraint 'FK_C_P2'.\n"
           "Could not drop constraint. See previous errors.",
           "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PCODE) REFERENCES P (CODE)"},
          {"MSSQL", ss15, "ALTER TABLE P DROP CONSTRAINT UQ_P_ID", "accepted",
           "ALTER TABLE P ADD CONSTRAINT UQ_P_ID UNIQUE (ID)"},
          {"MSSQL", ss8, "DROP TABLE P", "3726 Could not drop object 'P' because it is referenced by a FOREIGN KEY constraint."},
          {"MSSQL", ss8, "DROP TABLE C", "accepted"},
          {"Ora", ora11, "ALTER TABLE P DROP CONSTRAINT PK_P",
           "2273 ORA-02273: this unique/primary key is referenced by some foreign keys"},
          {"Ora", ora19, "ALTER TABLE P DROP PRIMARY KEY",
           "2273 ORA-02273: this unique/primary key is referenced by some foreign keys"},
          {"Ora", ora19, "ALTER TABLE P DROP CONSTRAINT PK_P CASCADE", "accepted"},
          {"Ora", ora19, "DROP TABLE P", "2449 ORA-02449: unique/primary keys in table referenced by foreign keys"},
          {"Ora", ora19, "DROP TABLE P CASCADE CONSTRAINTS", "accepted"},
          // No index, key or unique constraint on a long text, an image, a (MAX) type or a LOB.
          {"MSSQL", ss8, "CREATE INDEX IX_P_T ON P (T)",
           "1919 Column 'T' in table 'P' is of a type that is invalid for use as a key column in an index."},
          {"MSSQL", ss15, "ALTER TABLE P ADD CONSTRAINT UQ_P_G UNIQUE (G)",
           "1919 Column 'G' in table 'P' is of a type that is invalid for use as a key column in an index."},
          {"MSSQL", ss15, "CREATE INDEX IX_P_M ON P (M)",
           "1919 Column 'M' in table 'P' is of a type that is invalid for use as a key column in an index.",
           "ALTER TABLE P ADD M NVARCHAR(MAX)"},
          {"MSSQL", ss15, "CREATE INDEX IX_P_M ON P (M)", "accepted", "ALTER TABLE P ADD M NVARCHAR(4000)"},
          // ... and a column under an index becomes no (MAX) type.
          {"MSSQL", ss15, "ALTER TABLE P ALTER COLUMN N NVARCHAR(MAX)",
           "5074 The index 'IX_P_N' is dependent on column 'N'.\n"
           "ALTER TABLE ALTER COLUMN N failed because one or more objects access this column.",
           "CREATE INDEX IX_P_N ON P (N)"},
          {"MSSQL", ss15, "ALTER TABLE P ALTER COLUMN N NVARCHAR(60)", "accepted", "CREATE INDEX IX_P_N ON P (N)"},
          {"Ora", ora11, "CREATE INDEX IX_P_C ON P (C)", "2327 ORA-02327: cannot create index on expression with datatype LOB"},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT UQ_P_B UNIQUE (B)",
           "2329 ORA-02329: column of datatype LOB cannot be unique or a primary key"},
          {"Ora", ora19, "CREATE INDEX IX_P_R ON P (R)", "accepted"},
          // Oracle keeps one index a column list, its key's included; SQL Server takes a second.
          {"Ora", ora19, "CREATE INDEX IX_P_N2 ON P (N)", "1408 ORA-01408: such column list already indexed"},
          {"Ora", ora11, "CREATE INDEX IX_P_ID ON P (ID)", "1408 ORA-01408: such column list already indexed"},
          {"Ora", ora19, "CREATE INDEX IX_P_N2 ON P (N, ID)", "accepted"},
          {"MSSQL", ss15, "CREATE INDEX IX_P_N2 ON P (N)", "accepted", "CREATE INDEX IX_P_N ON P (N)"},
          // A column named twice in one index or key; on Oracle a quoted name in another case is
          // another column. SQL Server's collation reads CODE and code as one.
          {"Ora", ora19, "CREATE INDEX IX_Z ON P (CODE, CODE)", "957 ORA-00957: duplicate column name"},
          {"Ora", ora11, "CREATE INDEX IX_Z ON P (CODE, \"CODE\")", "957 ORA-00957: duplicate column name"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT UQ_Z UNIQUE (PN, PN)", "957 ORA-00957: duplicate column name"},
          {"Ora", ora19, "CREATE INDEX IX_Z ON P (CODE, \"code\")", "accepted", "ALTER TABLE P ADD (\"code\" NVARCHAR2(10))"},
          {"Ora", ora11, "CREATE INDEX IX_Z ON P (CODE, I)", "accepted"},
          {"MSSQL", ss15, "CREATE INDEX IX_Z ON P (CODE, code)", "1909"},
          {"MSSQL", ss8, "CREATE INDEX IX_Z ON P (CODE, CODE)", "1909"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT UQ_Z UNIQUE (PN, PN)", "refused"},
          {"MSSQL", ss8, "CREATE INDEX IX_Z ON P (CODE, I)", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT UQ_Z UNIQUE (PN, TXT)", "accepted"},
          // A unique index over duplicate values; Oracle leaves rows out whose key is all NULL,
          // SQL Server counts NULL as a value.
          {"MSSQL", ss8, "CREATE UNIQUE INDEX UX_P_N ON P (N)",
           "1505 The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name "
           "'dbo.P' and the index name 'UX_P_N'. The duplicate key value is (dup)."},
          {"MSSQL", ss15, "CREATE UNIQUE INDEX UX_P_I ON P (I)",
           "1505 The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name "
           "'dbo.P' and the index name 'UX_P_I'. The duplicate key value is (<NULL>)."},
          {"MSSQL", ss15, "CREATE UNIQUE INDEX UX_P_N ON P (N, ID)", "accepted"},
          {"Ora", ora19, "CREATE UNIQUE INDEX UX_P_N ON P (N, I)", "1452 ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found"},
          {"Ora", ora19, "CREATE UNIQUE INDEX UX_P_I ON P (I)", "accepted"},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT UQ_P_N UNIQUE (N)",
           "2299 ORA-02299: cannot validate (QS.UQ_P_N) - duplicate keys found"},
          // A duplicate key on insert or update; SQL Server's collation finds 'A' equal to 'a'.
          {"MSSQL", ss8, "INSERT INTO P (ID, CODE) VALUES (1, 'c')",
           "2627 Violation of PRIMARY KEY constraint 'PK_P'. Cannot insert duplicate key in object 'dbo.P'. The "
           "duplicate key value is (1)."},
          {"MSSQL", ss15, "UPDATE P SET CODE = 'A' WHERE ID = 2",
           "2627 Violation of UNIQUE KEY constraint 'UQ_P_CODE'. Cannot insert duplicate key in object 'dbo.P'. The "
           "duplicate key value is (A)."},
          {"MSSQL", ss15, "INSERT INTO B (ID, V) VALUES (2, 'x')",
           "2601 Cannot insert duplicate key row in object 'dbo.B' with unique index 'UX_B'. The duplicate key value "
           "is (x).",
           "CREATE UNIQUE INDEX UX_B ON B (V)"},
          {"MSSQL", ss15, "INSERT INTO P (ID, CODE) VALUES (3, 'c')", "accepted"},
          {"Ora", ora11, "INSERT INTO P (ID, CODE) VALUES (1, 'c')", "1 ORA-00001: unique constraint (QS.PK_P) violated"},
          {"Ora", ora19, "UPDATE P SET CODE = 'a'", "1 ORA-00001: unique constraint (QS.UQ_P_CODE) violated"},
          {"Ora", ora19, "INSERT INTO P (ID, CODE) VALUES (3, 'A')", "accepted"},
          // A key added to a column: Oracle makes it NOT NULL unless a row holds NULL there; SQL
          // Server wants it NOT NULL already.
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (PID)",
           "1449 ORA-01449: column contains NULL values; cannot alter to NOT NULL", "INSERT INTO C (ID) VALUES (1)"},
          {"Ora", ora11, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (PID)", "accepted",
           "INSERT INTO C (ID, PID) VALUES (1, 2)"},
          {"MSSQL", ss8, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (PID)",
           "8111 Cannot define PRIMARY KEY constraint on nullable column in table 'C'."},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID)", "accepted"},
          // The lengths a type takes.
          {"Ora", ora11, "ALTER TABLE C ADD (Z VARCHAR2(4001))", "910 ORA-00910: specified length too long for its datatype"},
          {"Ora", ora19, "ALTER TABLE C ADD (Z NVARCHAR2(2001))", "910 ORA-00910: specified length too long for its datatype"},
          {"Ora", ora19, "ALTER TABLE C ADD (Z VARCHAR2(4000), Y NVARCHAR2(2000))", "accepted"},
          {"Ora", ora19, "ALTER TABLE C ADD (Z NVARCHAR2(0))", "1723 ORA-01723: zeros not permitted"},
          {"MSSQL", ss15, "ALTER TABLE C ADD Z NVARCHAR(0)", "1001 Length or precision 0 is invalid."},
          {"MSSQL", ss15, "ALTER TABLE C ALTER COLUMN TXT NVARCHAR(-1)", "102 Incorrect syntax near '-'."},
          {"MSSQL", ss8, "ALTER TABLE C ADD Z NVARCHAR(4001)",
           "131 The size (4001) given to the column 'Z' exceeds the maximum allowed for any data type (4000)."},
          {"MSSQL", ss8, "ALTER TABLE C ADD Z NVARCHAR(1), Y NVARCHAR(4000)", "accepted"},
          // Identity columns: Oracle's came with 12c, SQL Server's is no Oracle word.
          {"Ora", ora11, "CREATE TABLE S (A NUMBER(10) GENERATED BY DEFAULT AS IDENTITY)", "2000 ORA-02000: missing ALWAYS keyword"},
          {"Ora", ora19, "CREATE TABLE S (A NUMBER(10) GENERATED BY DEFAULT AS IDENTITY)", "accepted"},
          {"Ora", ora19, "CREATE TABLE S (A NUMBER(10) IDENTITY(1,1))", "907 ORA-00907: missing right parenthesis"},
          {"MSSQL", ss8, "SET IDENTITY_INSERT P ON", "8106 Table 'P' does not have the identity property. Cannot perform SET operation."},
          {"MSSQL", ss8, "SET IDENTITY_INSERT A ON", "accepted"},
          // Indexes by name: SQL Server's within their table (DROP INDEX ... ON from 2005), a key's
          // index only with its key.
          {"MSSQL", ss8, "DROP INDEX IX_V ON A", "156 Incorrect syntax near the keyword 'ON'."},
          {"MSSQL", ss15, "DROP INDEX IX_V ON A", "accepted"},
          {"MSSQL", ss8, "DROP INDEX IX_V", "159 Must specify the table name and index name for the DROP INDEX statement."},
          {"MSSQL", ss8, "DROP INDEX A.IX_V", "accepted", "DROP INDEX B.IX_V"},
          {"MSSQL", ss8, "DROP INDEX B.IX_V",
           "3701 Cannot drop the index 'B.IX_V', because it does not exist or you do not have permission.",
           "DROP INDEX dbo.B.IX_V"},
          {"MSSQL", ss15, "DROP INDEX P.PK_P",
           "3723 An explicit DROP INDEX is not allowed on index 'P.PK_P'. It is being used for PRIMARY KEY constraint "
           "enforcement."},
          {"Ora", ora19, "DROP INDEX PK_P", "2429 ORA-02429: cannot drop index used for enforcement of unique/primary key"},
          {"Ora", ora11, "DROP INDEX UQ_P_CODE", "2429 ORA-02429: cannot drop index used for enforcement of unique/primary key"},
          {"Ora", ora19, "DROP INDEX IX_P_N", "accepted"},
          // Values SQL Server converts only when told, or not at all.
          {"MSSQL", ss8, "UPDATE P SET B = 'x'",
           "257 Implicit conversion from data type varchar to varbinary is not allowed. Use the CONVERT function to "
           "run this query."},
          {"MSSQL", ss15, "ALTER TABLE C ALTER COLUMN TXT VARBINARY(10)",
           "257 Implicit conversion from data type nvarchar to varbinary is not allowed. Use the CONVERT function to "
           "run this query."},
          {"MSSQL", ss15, "UPDATE P SET B = CONVERT(VARBINARY(16), N'x')", "accepted"},
          {"MSSQL", ss8, "UPDATE P SET B = 0x0A1B", "accepted"},
          {"MSSQL", ss8, "UPDATE P SET T = I", "206 Operand type clash: int is incompatible with ntext"},
          {"MSSQL", ss8, "UPDATE P SET I = T", "206 Operand type clash: ntext is incompatible with int"},
          {"MSSQL", ss15, "UPDATE P SET T = D", "206 Operand type clash: datetime is incompatible with ntext"},
          {"MSSQL", ss15, "UPDATE P SET N = G", "206 Operand type clash: image is incompatible with nvarchar"},
          {"MSSQL", ss8, "UPDATE P SET I = CONVERT(INT, T)", "529 Explicit conversion from data type ntext to int is not allowed."},
          {"MSSQL", ss8, "UPDATE P SET I = CONVERT(INT, CONVERT(NVARCHAR(4000), T))", "accepted"},
          {"MSSQL", ss8, "UPDATE P SET T = CONVERT(NVARCHAR(20), D, 120)", "accepted"},
          {"MSSQL", ss15, "UPDATE P SET N = CAST(CAST(G AS VARBINARY(8000)) AS NVARCHAR(40))", "accepted"},
          {"MSSQL", ss15, "UPDATE P SET T = N", "accepted"},
          {"MSSQL", ss15, "UPDATE P SET D = 'gestern'",
           "241 Conversion failed when converting date and/or time from character string."},
          {"MSSQL", ss15, "UPDATE P SET D = CONVERT(DATETIME, '2024-01-02 03:04:05', 120)", "accepted"},
          // ... and Oracle: a text into a DATE by NLS_DATE_FORMAT only, no BLOB into a text, a
          // RAW from hexadecimal digits.
          {"Ora", ora19, "UPDATE P SET D = '2024-01-02 03:04:05'", "1861 ORA-01861: literal does not match format string"},
          {"Ora", ora11, "UPDATE P SET D = '02-JAN-24'", "accepted"},
          {"Ora", ora19, "UPDATE P SET D = TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')", "accepted"},
          {"Ora", ora19, "UPDATE P SET D = DATE '2024-01-02'", "accepted"},
          {"Ora", ora11, "UPDATE P SET D = SYSDATE", "accepted"},
          {"Ora", ora19, "UPDATE P SET D = I", "932 ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
          {"Ora", ora19, "UPDATE P SET N = B", "932 ORA-00932: inconsistent datatypes: expected CHAR got BLOB"},
          {"Ora", ora19, "UPDATE P SET N = TO_CHAR(B)", "932 ORA-00932: inconsistent datatypes: expected NUMBER got BLOB"},
          {"Ora", ora19, "UPDATE P SET N = UTL_RAW.CAST_TO_VARCHAR2(DBMS_LOB.SUBSTR(B, 2000, 1))", "accepted"},
          {"Ora", ora19, "UPDATE P SET R = 'zz'", "1465 ORA-01465: invalid hex number"},
          {"Ora", ora19, "UPDATE P SET R = HEXTORAW('0A1B')", "accepted"},
          // Oracle makes a LOB of a filled LONG in place.
          {"Ora", ora19, "ALTER TABLE P MODIFY L CLOB", "accepted"},
          {"Ora", ora19, "ALTER TABLE P MODIFY N CLOB", "22858 ORA-22858: invalid alteration of datatype"},
          // A name quoted in another case is another name on Oracle, the same on SQL Server.
          {"Ora", ora19, "SELECT N FROM P", "904 ORA-00904: \"N\": invalid identifier", "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"Ora", ora19, "UPDATE P SET N = 'x'", "904 ORA-00904: \"N\": invalid identifier", "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"Ora", ora19, "UPDATE P SET \"n\" = 'x'", "accepted", "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"Ora", ora19, "SELECT COUNT(*) FROM P WHERE N IS NULL", "904 ORA-00904: \"N\": invalid identifier",
           "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"Ora", ora19, "SELECT COUNT(*) FROM P WHERE \"n\" IS NULL", "accepted", "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"Ora", ora19, "SELECT MAX(N) FROM P", "904 ORA-00904: \"N\": invalid identifier", "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"Ora", ora19, "SELECT MAX(\"n\") FROM P", "accepted", "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"MSSQL", ss15, "UPDATE P SET N = 'x'", "accepted", "EXEC sp_rename 'P.N', 'n', 'COLUMN'"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A key judges each INSERT by the rows the table holds by then: rows deleted, updated, taken
// back by a refusal or a ROLLBACK, and keys dropped or made again count as they are now.
TEST(TestServerRows, KeysJudgeEachInsertByTheRowsHeldThen) {
  struct Step {
    const char* sql;  // "BEGIN", "COMMIT", "ROLLBACK": the session's transaction calls
    const char* answer = "accepted";
  };
  struct Row {
    const char* driver;
    std::vector<Step> steps;
    const char* sql;
    const char* answer;
  };
  const char* const pk1 =
      "2627 Violation of PRIMARY KEY constraint 'PK_T'. Cannot insert duplicate key in object 'dbo.T'. The duplicate "
      "key value is (1).";
  const char* const ux_a =
      "2601 Cannot insert duplicate key row in object 'dbo.T' with unique index 'UX_T'. The duplicate key value is (a).";
  const char* const ora_pk = "1 ORA-00001: unique constraint (QS.PK_T) violated";
  const char* const ora_ux = "1 ORA-00001: unique constraint (QS.UX_T) violated";
  const Row rows[] = {
      {"MSSQL", {}, "INSERT INTO T (ID, V) VALUES (1, 'c')", pk1},  // control
      {"MSSQL", {{"DELETE FROM T WHERE ID = 1"}}, "INSERT INTO T (ID, V) VALUES (1, 'a')", "accepted"},
      {"MSSQL", {{"UPDATE T SET ID = 3, V = 'c' WHERE ID = 1"}}, "INSERT INTO T (ID, V) VALUES (1, 'a')", "accepted"},
      {"MSSQL", {{"UPDATE T SET ID = 3, V = 'c' WHERE ID = 1"}}, "INSERT INTO T (ID, V) VALUES (4, 'C')",
       "2601 Cannot insert duplicate key row in object 'dbo.T' with unique index 'UX_T'. The duplicate key value is "
       "(C)."},
      {"MSSQL", {{"INSERT INTO T (ID, V) VALUES (3, 'a')", ux_a}}, "INSERT INTO T (ID, V) VALUES (3, 'c')", "accepted"},
      {"MSSQL", {{"INSERT INTO T (ID, V) VALUES (3, 'c')"}}, "INSERT INTO T (ID, V) VALUES (4, 'c')",
       "2601 Cannot insert duplicate key row in object 'dbo.T' with unique index 'UX_T'. The duplicate key value is "
       "(c)."},
      {"MSSQL", {{"BEGIN"}, {"INSERT INTO T (ID, V) VALUES (5, 'e')"}, {"ROLLBACK"}},
       "INSERT INTO T (ID, V) VALUES (5, 'e')", "accepted"},
      {"MSSQL", {{"BEGIN"}, {"INSERT INTO T (ID, V) VALUES (5, 'e')"}, {"COMMIT"}},
       "INSERT INTO T (ID, V) VALUES (6, 'e')",
       "2601 Cannot insert duplicate key row in object 'dbo.T' with unique index 'UX_T'. The duplicate key value is "
       "(e)."},
      {"MSSQL", {{"DROP INDEX UX_T ON T"}}, "INSERT INTO T (ID, V) VALUES (3, 'a')", "accepted"},
      {"MSSQL", {{"DROP INDEX UX_T ON T"}, {"INSERT INTO T (ID, V) VALUES (3, 'c')"}},
       "CREATE UNIQUE INDEX UX_T ON T (V)", "accepted"},
      {"MSSQL", {{"DROP INDEX UX_T ON T"}, {"INSERT INTO T (ID, V) VALUES (3, 'a')"}},
       "CREATE UNIQUE INDEX UX_T ON T (V)",
       "1505 The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name "
       "'dbo.T' and the index name 'UX_T'. The duplicate key value is (a)."},
      {"MSSQL",
       {{"DROP INDEX UX_T ON T"}, {"INSERT INTO T (ID, V) VALUES (3, 'c')"}, {"CREATE UNIQUE INDEX UX_T ON T (V)"}},
       "INSERT INTO T (ID, V) VALUES (4, 'c')",
       "2601 Cannot insert duplicate key row in object 'dbo.T' with unique index 'UX_T'. The duplicate key value is "
       "(c)."},
      {"MSSQL", {{"ALTER TABLE T DROP CONSTRAINT PK_T"}}, "INSERT INTO T (ID, V) VALUES (1, 'c')", "accepted"},
      {"MSSQL", {{"DROP TABLE T"}, {"CREATE TABLE T (ID INT NOT NULL, V NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (ID))"}},
       "INSERT INTO T (ID, V) VALUES (1, 'a')", "accepted"},
      {"Ora", {}, "INSERT INTO T (ID, V) VALUES (1, 'c')", ora_pk},  // control
      {"Ora", {}, "INSERT INTO T (ID, V) VALUES (3, 'b')", ora_ux},  // control
      {"Ora", {{"DELETE FROM T WHERE ID = 1"}}, "INSERT INTO T (ID, V) VALUES (1, 'a')", "accepted"},
      {"Ora", {{"UPDATE T SET V = 'c' WHERE ID = 2"}}, "INSERT INTO T (ID, V) VALUES (3, 'b')", "accepted"},
      {"Ora", {{"INSERT INTO T (ID, V) VALUES (3, 'a')", ora_ux}}, "INSERT INTO T (ID, V) VALUES (3, 'c')", "accepted"},
      {"Ora", {{"BEGIN"}, {"INSERT INTO T (ID, V) VALUES (5, 'e')"}, {"ROLLBACK"}},
       "INSERT INTO T (ID, V) VALUES (5, 'e')", "accepted"},
      {"Ora", {{"BEGIN"}, {"INSERT INTO T (ID, V) VALUES (5, 'e')"}, {"COMMIT"}},
       "INSERT INTO T (ID, V) VALUES (5, 'f')", ora_pk},
      {"Ora", {{"DROP INDEX UX_T"}, {"INSERT INTO T (ID, V) VALUES (3, 'a')"}}, "CREATE UNIQUE INDEX UX_T ON T (V)",
       "1452 ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + ": " + r.sql);
    const bool ora = std::string(r.driver) == "Ora";
    TestServer server(r.driver, NewestVersion(r.driver));
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    Exec(*conn, ora ? "CREATE TABLE T (ID NUMBER(10) NOT NULL, V NVARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (ID))"
                    : "CREATE TABLE T (ID INT NOT NULL, V NVARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (ID))");
    Exec(*conn, "CREATE UNIQUE INDEX UX_T ON T (V)");
    Exec(*conn, "INSERT INTO T (ID, V) VALUES (1, 'a')");
    Exec(*conn, "INSERT INTO T (ID, V) VALUES (2, 'b')");
    for (const Step& s : r.steps) {
      const std::string sql = s.sql;
      if (sql == "BEGIN") conn->StartTransaction();
      else if (sql == "COMMIT") conn->Commit();
      else if (sql == "ROLLBACK") conn->Rollback();
      else ASSERT_EQ(Outcome(*conn, sql), s.answer) << sql;
    }
    EXPECT_EQ(Outcome(*conn, r.sql), r.answer);
  }
}

// What the servers keep of the rows: dates written through TO_DATE, a DATE literal or CONVERT,
// binary values through HEXTORAW or a 0x literal, and a column renamed in case only, which
// Oracle's dictionary then names as written.
TEST(TestServerRows, KeepsDatesBinaryValuesAndQuotedNames) {
  {
    TestServer server("Ora", "version 11.2.0.4.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (const char* sql : kOracleKeyTables) Exec(*conn, sql);
    Exec(*conn, "UPDATE P SET D = TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS'), R = HEXTORAW('0A1B') WHERE ID = 1");
    Exec(*conn, "UPDATE P SET D = DATE '2023-12-31', N = TO_CHAR(TO_DATE('05.06.2024', 'DD.MM.YYYY'), 'YYYY-MM-DD') WHERE ID = 2");
    Exec(*conn, "ALTER TABLE P MODIFY L CLOB");
    Exec(*conn, "ALTER TABLE P RENAME COLUMN CODE TO \"code\"");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT ID, \"code\", N, D, L FROM P")),
              (std::vector<std::string>{"1|a|dup|2024-01-02 03:04:05|long text", "2|b|2024-06-05|2023-12-31 00:00:00|~"}));
    EXPECT_EQ(server.Rows("P")[0][6], Value(Bytes{0x0A, 0x1B}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'P' AND COLUMN_NAME = 'code'")),
              (std::vector<std::string>{"code"}));
    // A RAW into a text is its hexadecimal digits; a DATE into a text the session's format.
    Exec(*conn, "INSERT INTO C (ID, PCODE, PN) SELECT ID, R, D FROM P");
    EXPECT_EQ(Lines(server.Rows("C")), (std::vector<std::string>{"1|~|0A1B|02-JAN-24", "2|~|~|31-DEC-23"}));
  }
  {
    TestServer server("MSSQL", "version 8.00.2039\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerKeyTables) Exec(*conn, sql);
    Exec(*conn, "UPDATE P SET B = 0x0A1B, D = CONVERT(DATETIME, '2024-01-02 03:04:05', 120), T = N WHERE ID = 1");
    EXPECT_EQ(server.Rows("P")[0][6], Value(Bytes{0x0A, 0x1B}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT D, T FROM P WHERE ID = 1")), (std::vector<std::string>{"2024-01-02 03:04:05|dup"}));
  }
}

// The dictionary and catalog views have the columns their documentation lists, and the servers'
// versions have the views they came with.
TEST(TestServerRows, RefusesDictionaryColumnsAndViewsTheServersDoNotHave) {
  RunRefusals({
      {"Ora", "19.0.0.0.0", "SELECT TABLE_NAME FROM USER_TABLES WHERE OWNER = 'QS'",
       "904 ORA-00904: \"OWNER\": invalid identifier"},
      {"Ora", "19.0.0.0.0", "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'QS'", "accepted"},
      {"Ora", "11.2.0.4.0", "SELECT owner FROM USER_TAB_COLUMNS", "904 ORA-00904: \"OWNER\": invalid identifier"},
      {"Ora", "11.2.0.4.0", "SELECT OWNER FROM DBA_TAB_COLUMNS WHERE TABLE_NAME = 'P'", "accepted"},
      {"Ora", "19.0.0.0.0", "SELECT SEQUENCE_OWNER FROM USER_SEQUENCES", "904 ORA-00904: \"SEQUENCE_OWNER\": invalid identifier"},
      {"Ora", "19.0.0.0.0", "SELECT OWNER FROM USER_CONSTRAINTS", "accepted"},
      {"Ora", "19.0.0.0.0", "SELECT INDEX_NAME FROM USER_INDEXES WHERE TABEL_NAME = 'P'",
       "904 ORA-00904: \"TABEL_NAME\": invalid identifier"},
      {"Ora", "19.0.0.0.0", "SELECT NOPE FROM P", "904 ORA-00904: \"NOPE\": invalid identifier"},
      {"MSSQL", "15.0.4153.1", "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLENAME = 'P'",
       "207 Invalid column name 'TABLENAME'."},
      {"MSSQL", "15.0.4153.1", "SELECT o.nam FROM sys.objects o WHERE o.type = 'U'", "207 Invalid column name 'nam'."},
      {"MSSQL", "8.00.2039", "SELECT name FROM sys.objects WHERE type = 'U'", "208 Invalid object name 'sys.objects'."},
      {"MSSQL", "8.00.2039", "SELECT name FROM sys.all_objects", "208 Invalid object name 'sys.all_objects'."},
      {"MSSQL", "8.00.2039", "SELECT name FROM sysobjects WHERE xtype = 'U'", "accepted"},
      {"MSSQL", "10.50.1600.1", "SELECT name FROM sys.sequences", "208 Invalid object name 'sys.sequences'."},
      {"MSSQL", "11.0.7001.0", "SELECT name FROM sys.sequences", "accepted"},
      {"MSSQL", "8.00.2039",
       "SELECT name FROM sys.triggers where parent_id IN (Select Object_ID from sys.objects where name = 'P')",
       "208 Invalid object name 'sys.triggers'."},
      // A name's schema: SQL Server 2005's SCHEMA_NAME(), before it the owner, USER_NAME().
      {"MSSQL", "8.00.2039", "SELECT SCHEMA_NAME()", "195 'SCHEMA_NAME' is not a recognized built-in function name."},
      {"MSSQL", "8.00.2039", "SELECT USER_NAME()", "accepted"},
      {"MSSQL", "9.00.5000.00", "SELECT SCHEMA_NAME()", "accepted"},
      {"MSSQL", "15.0.4153.1", "SELECT USER_NAME()", "accepted"},
  });
}

// What the dictionary answers after the changes: Oracle's types by its own names, the index and
// constraints gone with a dropped column, names that follow a rename, and SQL Server's
// sysobjects with each default's name.
TEST(TestServerRows, AnswersTheDictionaryAfterColumnChanges) {
  {
    TestServer server("Ora", "version 19.0.0.0.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (const char* sql : kOracleTables) Exec(*conn, sql);
    Exec(*conn, "CREATE TABLE A (X VARCHAR(10), Y REAL, Z NUMBER(10), CONSTRAINT UQ_A UNIQUE (X))");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT DATA_TYPE, DATA_PRECISION FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'A'")),
              (std::vector<std::string>{"VARCHAR2|~", "FLOAT|63", "NUMBER|10"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT * FROM USER_TABLES WHERE TABLE_NAME = 'A'")),
              (std::vector<std::string>{"A|USERS"}));
    Exec(*conn, "ALTER TABLE A DROP COLUMN X");
    Exec(*conn, "ALTER TABLE P DROP COLUMN V");
    Exec(*conn, "ALTER TABLE P DROP COLUMN ID CASCADE CONSTRAINTS");
    EXPECT_EQ(Names(Exec(*conn, "SELECT INDEX_NAME FROM USER_INDEXES")), (std::vector<std::string>{"PK_K"}));
    EXPECT_EQ(Names(Exec(*conn, "SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS")), (std::vector<std::string>{"PK_K"}));
    Exec(*conn, "ALTER TABLE K RENAME COLUMN B TO B2");
    Exec(*conn, "RENAME K TO K2");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT TABLE_NAME, COLUMN_NAME FROM USER_IND_COLUMNS")),
              (std::vector<std::string>{"K2|A", "K2|B2"}));
  }
  {
    TestServer server("MSSQL", "version 8.00.2039\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerTables) Exec(*conn, sql);
    Exec(*conn, "EXEC sp_rename 'P.ID', 'PID', 'COLUMN'");
    EXPECT_EQ(Names(Exec(*conn, "SELECT name FROM sysobjects WHERE xtype = 'D' AND parent_obj = OBJECT_ID('P')")),
              (std::vector<std::string>{"DF_P_N", "DF__P__U__1002"}));
    // A column's default, by the object id syscolumns keeps for it.
    const auto id = Exec(*conn, "SELECT cdefault FROM syscolumns WHERE id = OBJECT_ID(N'P') AND name = 'U'");
    ASSERT_EQ(id.size(), 1u);
    EXPECT_EQ(Names(Exec(*conn, "SELECT name FROM sysobjects WHERE id = " + id[0][0].AsString())),
              (std::vector<std::string>{"DF__P__U__1002"}));
    Exec(*conn, "ALTER TABLE P DROP CONSTRAINT DF__P__U__1002");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT cdefault FROM syscolumns WHERE id = OBJECT_ID('P') AND name = 'U'")),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT COLUMN_NAME, CONSTRAINT_NAME FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE")),
              (std::vector<std::string>{"PID|PK_P", "PID|FK_C_P"}));
  }
  {
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerTables) Exec(*conn, sql);
    Exec(*conn, "ALTER TABLE P ADD CONSTRAINT DF_P_E DEFAULT (7) FOR E");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT name, parent_column_id, definition FROM sys.default_constraints WHERE "
                                "parent_object_id = OBJECT_ID('P')")),
              (std::vector<std::string>{"DF_P_N|2|(N'x')", "DF__P__U__1002|5|(0)", "DF_P_E|6|((7))"}));
  }
}

// Who holds a name among the schema's objects: SQL Server's sysobjects (every version) with each
// table's default, key and the table itself, the parent's name under the column's alias (a bare
// name compares without case); Oracle's USER_OBJECTS with tables, sequences and indexes, a key's
// own index among them. Controls: a name nothing holds, and the column without an alias.
TEST(TestServerRows, AnswersWhoHoldsANameUnderTheColumnsAlias) {
  const char* const kSs[] = {"CREATE TABLE Q (K INT NOT NULL, B INT CONSTRAINT DF_Q_B DEFAULT 0, CONSTRAINT PK_Q "
                             "PRIMARY KEY (K))"};
  const char* const kOra[] = {"CREATE TABLE Q (K NUMBER(10) NOT NULL, B NUMBER(10), CONSTRAINT PK_Q PRIMARY KEY (K))",
                              "CREATE SEQUENCE S_Q", "CREATE INDEX IX_Q ON Q (B)"};
  const std::string parent = "SELECT name AS TABLE_NAME FROM sysobjects WHERE id IN (SELECT parent_obj FROM "
                             "sysobjects WHERE name = ";
  struct Row {
    const char* driver;
    const char* version;
    std::string sql;
    const char* column;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"MSSQL", "8.00.2039", parent + "'df_q_b')", "TABLE_NAME", {"Q"}},
      {"MSSQL", "15.0.4153.1", parent + "'PK_Q')", "TABLE_NAME", {"Q"}},
      {"MSSQL", "15.0.4153.1", parent + "'DF_X')", "TABLE_NAME", {}},  // control
      {"MSSQL", "8.00.2039", "SELECT name FROM sysobjects WHERE parent_obj = 0 AND name = 'q'", "name", {"Q"}},
      {"Ora", "11.2.0.4.0", "SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_TYPE <> 'INDEX' AND OBJECT_NAME = 'S_Q'",
       "OBJECT_TYPE", {"SEQUENCE"}},
      {"Ora", "19.0.0.0.0", "SELECT OBJECT_TYPE AS KIND FROM USER_OBJECTS WHERE OBJECT_NAME = 'Q'", "KIND", {"TABLE"}},
      {"Ora", "19.0.0.0.0", "SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 's_q'", "OBJECT_TYPE", {}},  // control
      {"Ora", "11.2.0.4.0", "SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'IX_Q'", "OBJECT_TYPE", {"INDEX"}},
      {"Ora", "19.0.0.0.0", "SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'PK_Q'", "OBJECT_TYPE", {"INDEX"}},
      {"Ora", "19.0.0.0.0", "SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE = 'INDEX' AND OBJECT_NAME <> 'IX_Q'",
       "OBJECT_NAME", {"PK_Q"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.version + ": " + r.sql);
    TestServer server(r.driver, std::string("version ") + r.version + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    const bool ora = std::string(r.driver) == "Ora";
    for (const char* sql : ora ? std::vector<const char*>(std::begin(kOra), std::end(kOra))
                               : std::vector<const char*>(std::begin(kSs), std::end(kSs)))
      Exec(*conn, sql);
    auto select = conn->Prepare(ParseSqlParams(r.sql));
    std::vector<Param> none;
    ASSERT_TRUE(select->Execute(none));
    ASSERT_EQ(select->Columns().size(), 1u);
    EXPECT_EQ(select->Columns()[0].name, r.column);
    std::vector<std::vector<Value>> found;
    for (std::vector<Value> row; select->Fetch(row);) found.push_back(row);
    EXPECT_EQ(Lines(found), r.lines);
  }
}

// Every object that holds a name SQL Server refuses again (2714) is a row of sysobjects: a
// sequence (SO) and a synonym (SN) as a table is, so a script's read of it sees why a name is
// taken. Controls: the table, and a name nothing holds.
TEST(TestServerRows, SysobjectsListsEveryObjectWhoseNameItRefusesAgain) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"S_Q", {"S_Q"}},
      {"SY_Q", {"SY_Q"}},
      {"Q", {"Q"}},      // control
      {"X_Q", {}},       // control
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : {"CREATE TABLE Q (K INT NOT NULL)", "CREATE SEQUENCE S_Q", "CREATE SYNONYM SY_Q FOR Q"})
      Exec(*conn, sql);
    // The server holds the name exactly where its dictionary shows it.
    auto add = conn->Prepare(ParseSqlParams(std::string("ALTER TABLE Q ADD CONSTRAINT ") + r.name + " UNIQUE (K)"));
    std::vector<Param> none;
    bool refused = false;
    try {
      (void)add->Execute(none);
    } catch (const DacError& e) {
      refused = e.native_code() == 2714;
    }
    EXPECT_EQ(refused, !r.lines.empty());
    auto select = conn->Prepare(ParseSqlParams(
        std::string("SELECT name AS OBJECT_NAME FROM sysobjects WHERE parent_obj = 0 AND name = '") + r.name + "'"));
    ASSERT_TRUE(select->Execute(none));
    std::vector<std::vector<Value>> found;
    for (std::vector<Value> row; select->Fetch(row);) found.push_back(row);
    EXPECT_EQ(Lines(found), r.lines);
  }
}

// Oracle enforces a key with an index of its columns made before it (unique or not) and makes
// none of its own; dropping the key keeps such an index unless DROP INDEX follows (from 10g on),
// and drops the one the key made. Controls: the key made alone.
TEST(TestServerRows, KeepsTheIndexMadeBeforeAKeyWhenTheKeyIsDropped) {
  struct Row {
    const char* version;
    const char* before;  // made before the key; empty: nothing
    const char* key;
    const char* drop;
    std::vector<std::string> with_key, after_drop;  // W's indexes, the key's first
  };
  const Row rows[] = {
      {"11.2.0.4.0", "CREATE UNIQUE INDEX UQ_W_E ON W (E)", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)",
       "ALTER TABLE W DROP CONSTRAINT UQ_W_E", {"UQ_W_E"}, {"UQ_W_E"}},
      {"11.2.0.4.0", "", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)", "ALTER TABLE W DROP CONSTRAINT UQ_W_E",
       {"UQ_W_E"}, {}},  // control
      {"11.2.0.4.0", "CREATE UNIQUE INDEX PK_W ON W (E)", "ALTER TABLE W ADD CONSTRAINT PK_W PRIMARY KEY (E)",
       "ALTER TABLE W DROP CONSTRAINT PK_W", {"PK_W"}, {"PK_W"}},
      {"11.2.0.4.0", "", "ALTER TABLE W ADD CONSTRAINT PK_W PRIMARY KEY (E)", "ALTER TABLE W DROP CONSTRAINT PK_W",
       {"PK_W"}, {}},  // control
      {"11.2.0.4.0", "CREATE INDEX IX_W_E ON W (E)", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)",
       "ALTER TABLE W DROP CONSTRAINT UQ_W_E", {"IX_W_E"}, {"IX_W_E"}},
      {"19.0.0.0.0", "CREATE UNIQUE INDEX UQ_W_E ON W (E)", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)",
       "ALTER TABLE W DROP CONSTRAINT UQ_W_E", {"UQ_W_E"}, {"UQ_W_E"}},
      {"19.0.0.0.0", "CREATE UNIQUE INDEX UQ_W_E ON W (E)", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)",
       "ALTER TABLE W DROP CONSTRAINT UQ_W_E DROP INDEX", {"UQ_W_E"}, {}},
      {"19.0.0.0.0", "", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)", "ALTER TABLE W DROP CONSTRAINT UQ_W_E",
       {"UQ_W_E"}, {}},  // control
      // Every version takes DROP INDEX after the key named by its kind.
      {"11.2.0.4.0", "CREATE UNIQUE INDEX PK_W ON W (E)", "ALTER TABLE W ADD CONSTRAINT PK_W PRIMARY KEY (E)",
       "ALTER TABLE W DROP PRIMARY KEY DROP INDEX", {"PK_W"}, {}},
      {"11.2.0.4.0", "CREATE INDEX IX_W_E ON W (E, F)", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)",
       "ALTER TABLE W DROP UNIQUE (E) DROP INDEX", {"IX_W_E"}, {}},
      {"11.2.0.4.0", "CREATE INDEX IX_W_E ON W (E, F)", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)",
       "ALTER TABLE W DROP UNIQUE (E)", {"IX_W_E"}, {"IX_W_E"}},  // control
      // A unique index over more columns enforces no key of fewer: the key makes its own.
      {"11.2.0.4.0", "CREATE UNIQUE INDEX UX_W_EF ON W (E, F)", "ALTER TABLE W ADD CONSTRAINT UQ_W_E UNIQUE (E)",
       "ALTER TABLE W DROP CONSTRAINT UQ_W_E", {"UQ_W_E", "UX_W_EF"}, {"UX_W_EF"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.version) + ": " + r.before + " / " + r.key + " / " + r.drop);
    TestServer server("Ora", std::string("version ") + r.version + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    Exec(*conn, "CREATE TABLE W (E NUMBER(10) NOT NULL, F NUMBER(10))");
    if (*r.before != '\0') Exec(*conn, r.before);
    const std::string made = Outcome(*conn, r.key);
    EXPECT_EQ(made, "accepted");
    if (made != "accepted") continue;
    const std::string indexes = "SELECT INDEX_NAME FROM USER_INDEXES WHERE TABLE_NAME = 'W' ORDER BY INDEX_NAME";
    EXPECT_EQ(Lines(Exec(*conn, indexes)), r.with_key);
    // The index the key uses goes only with the key.
    EXPECT_EQ(Outcome(*conn, "DROP INDEX " + r.with_key.front()), "2429 ORA-02429: cannot drop index used for enforcement of unique/primary key");
    EXPECT_EQ(Outcome(*conn, r.drop), "accepted");
    EXPECT_EQ(Lines(Exec(*conn, indexes)), r.after_drop);
    // A key made again over the kept index uses it.
    EXPECT_EQ(Outcome(*conn, r.key), "accepted");
  }
}

// Values that do not convert, defaults that do not fit, names a schema or a table holds once:
// what the servers refuse when a script meets the rows and objects of a drifted database.
TEST(TestServerRows, RefusesValuesAndNamesTheServersRefuseAfterDrift) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  RunRefusals(
      {
          // A text date with a fraction is longer than the format TO_DATE is given.
          {"Ora", ora19, "UPDATE P SET D = TO_DATE('2024-01-02 03:04:05.123', 'YYYY-MM-DD HH24:MI:SS')",
           "1830 ORA-01830: date format picture ends before converting entire input string"},
          {"Ora", ora19, "UPDATE P SET D = TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')", "accepted"},
          // A day the month lacks, a year before the type's range; SQL Server takes milliseconds.
          {"MSSQL", ss15, "UPDATE P SET D = CONVERT(DATETIME, '2024-02-30 00:00:00', 120)",
           "242 The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
          {"MSSQL", ss8, "UPDATE P SET D = CONVERT(DATETIME, '1600-01-01 00:00:00', 120)",
           "242 The conversion of a char data type to a datetime data type resulted in an out-of-range datetime value."},
          {"MSSQL", ss15, "UPDATE P SET D = CONVERT(DATETIME, '2024-01-02 03:04:05.123', 120)", "accepted"},
          {"Ora", ora19, "UPDATE P SET D = TO_DATE('2024-02-30 00:00:00', 'YYYY-MM-DD HH24:MI:SS')",
           "1839 ORA-01839: date not valid for month specified"},
          {"Ora", ora11, "UPDATE P SET D = TO_DATE('2024-02-29 00:00:00', 'YYYY-MM-DD HH24:MI:SS')", "accepted"},
          // A text that is no number, by TO_NUMBER or implicitly.
          {"Ora", ora19, "UPDATE P SET I = TO_NUMBER(N, 'FM999D999', 'NLS_NUMERIC_CHARACTERS=''.,''')",
           "1722 ORA-01722: invalid number"},
          {"Ora", ora19, "UPDATE P SET I = TO_NUMBER(N, 'FM999D999', 'NLS_NUMERIC_CHARACTERS=''.,''')", "accepted",
           "UPDATE P SET N = '12'"},
          {"Ora", ora11, "UPDATE P SET I = N", "1722 ORA-01722: invalid number"},
          {"Ora", ora11, "UPDATE P SET I = N", "accepted", "UPDATE P SET N = '12'"},
          {"MSSQL", ss15, "UPDATE P SET I = N",
           "245 Conversion failed when converting the nvarchar value 'dup' to data type int."},
          {"MSSQL", ss15, "UPDATE P SET I = N", "accepted", "UPDATE P SET N = '12'"},
          {"MSSQL", ss15, "UPDATE P SET D = CONVERT(DATETIME, N, 120)",
           "241 Conversion failed when converting date and/or time from character string."},
          {"MSSQL", ss15, "UPDATE P SET D = CONVERT(DATETIME, N, 120)", "accepted", "UPDATE P SET N = '2024-01-02 03:04:05'"},
          // A number beyond the column's precision.
          {"Ora", ora19, "UPDATE P SET I = 12345678901",
           "1438 ORA-01438: value larger than specified precision allowed for this column"},
          {"Ora", ora19, "UPDATE P SET I = 1234567890", "accepted"},
          {"MSSQL", ss15, "UPDATE P SET I = 3000000000", "8115 Arithmetic overflow error converting expression to data type int."},
          {"MSSQL", ss15, "UPDATE P SET I = 2000000000", "accepted"},
          // A default that the new column's type does not take, on a filled table.
          {"Ora", ora19, "ALTER TABLE P ADD (Z NUMBER(5) DEFAULT 'd')", "1722 ORA-01722: invalid number"},
          {"Ora", ora19, "ALTER TABLE P ADD (Z NUMBER(5) DEFAULT '5')", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE P ADD Z SMALLINT NOT NULL CONSTRAINT DF_P_Z DEFAULT (N'd')",
           "245 Conversion failed when converting the nvarchar value 'd' to data type smallint."},
          {"MSSQL", ss15, "ALTER TABLE P ADD Z SMALLINT NOT NULL CONSTRAINT DF_P_Z DEFAULT (N'5')", "accepted"},
          // One default per column.
          {"MSSQL", ss8, "ALTER TABLE P ADD CONSTRAINT DF_P_I2 DEFAULT (1) FOR I", "accepted",
           "ALTER TABLE P ADD CONSTRAINT DF_P_I DEFAULT (0) FOR D"},
          {"MSSQL", ss8, "ALTER TABLE P ADD CONSTRAINT DF_P_I2 DEFAULT (1) FOR I",
           "1781 Column already has a DEFAULT bound to it.", "ALTER TABLE P ADD CONSTRAINT DF_P_I DEFAULT (0) FOR I"},
          // Constraint and index names: Oracle's per schema, SQL Server's constraints per schema.
          {"Ora", ora19, "CREATE INDEX IX_P_N ON C (PN)", "955 ORA-00955: name is already used by an existing object"},
          {"Ora", ora19, "CREATE INDEX IX_C_PN ON C (PN)", "accepted"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT PK_P PRIMARY KEY (ID)",
           "2264 ORA-02264: name already used by an existing constraint"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID)", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT PK_P PRIMARY KEY (ID)",
           "2714 There is already an object named 'PK_P' in the database."},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID)", "accepted"},
          // An index on a LONG.
          {"Ora", ora19, "CREATE INDEX IX_P_L ON P (L)", "997 ORA-00997: illegal use of LONG datatype"},
          {"Ora", ora19, "CREATE INDEX IX_P_I ON P (I)", "accepted"},
          // A rename to a name the table holds.
          {"Ora", ora19, "ALTER TABLE P RENAME COLUMN N TO I", "957 ORA-00957: duplicate column name"},
          {"Ora", ora19, "ALTER TABLE P RENAME COLUMN N TO Z", "accepted"},
          // A name quoted in another case is not the unquoted one for an index either.
          {"Ora", ora19, "CREATE INDEX IX_P_N2 ON P (N, I)", "904 ORA-00904: \"N\": invalid identifier",
           "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          {"Ora", ora19, "CREATE INDEX IX_P_N2 ON P (\"n\", I)", "accepted", "ALTER TABLE P RENAME COLUMN N TO \"n\""},
          // SQL Server alters no column under a unique constraint to a new type; a longer length it allows.
          {"MSSQL", ss8, "ALTER TABLE P ALTER COLUMN CODE NCHAR(10) NOT NULL",
           "5074 The object 'UQ_P_CODE' is dependent on column 'CODE'.\n"
           "ALTER TABLE ALTER COLUMN CODE failed because one or more objects access this column."},
          {"MSSQL", ss8, "ALTER TABLE P ALTER COLUMN CODE NVARCHAR(20) NOT NULL", "accepted"},
          // One primary key a table; one key and one foreign key a column list on Oracle.
          {"MSSQL", ss15, "ALTER TABLE P ADD CONSTRAINT PK_P2 PRIMARY KEY (CODE)",
           "1779 Table 'P' already has a primary key defined on it."},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT PK_P2 PRIMARY KEY (CODE)", "2260 ORA-02260: table can have only one primary key"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (PCODE)", "accepted"},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT UQ_P_ID UNIQUE (ID)",
           "2261 ORA-02261: such unique or primary key already exists in the table"},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT UQ_P_ID UNIQUE (ID, CODE)", "accepted"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_P3 FOREIGN KEY (PID) REFERENCES P (ID)",
           "2275 ORA-02275: such a referential constraint already exists in the table"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_C_P3 FOREIGN KEY (PID) REFERENCES P (ID)", "accepted"},
          {"MSSQL", ss15, "CREATE INDEX IX_V ON B (ID)",
           "1913 The operation failed because an index or statistics with name 'IX_V' already exists on table 'B'."},
          {"MSSQL", ss15, "CREATE INDEX IX_ID ON B (ID)", "accepted"},
          {"Ora", ora19, "ALTER TABLE P MODIFY ID NULL", "1451 ORA-01451: column to be modified to NULL cannot be modified to NULL"},
          {"Ora", ora19, "ALTER TABLE P MODIFY I NULL", "1451 ORA-01451: column to be modified to NULL cannot be modified to NULL"},
          {"Ora", ora19, "ALTER TABLE P MODIFY I NOT NULL", "accepted", "UPDATE P SET I = 1"},
          // Types the version does not have.
          {"MSSQL", ss8, "ALTER TABLE C ADD Z DATETIME2", "2715 Column or parameter #6: Cannot find data type DATETIME2."},
          {"MSSQL", ss15, "ALTER TABLE C ADD Z DATETIME2", "accepted"},
                },
      kSqlServerKeyTables, kOracleKeyTables);
}

// Rows keep their foreign keys: a child row needs its parent key, a parent row with children stays
// (and keeps its key), and a foreign key added over rows checks them. Oracle's table names are
// case-sensitive when quoted; Oracle 12.2 reads a BLOB into a CLOB through a character set id.
TEST(TestServerRows, RefusesRowsWithoutTheirKeyAndNamesOracleTellsApart) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  const char* const child = "INSERT INTO C (ID, PID) VALUES (1, 1)";
  RunRefusals(
      {
          {"MSSQL", ss8, "INSERT INTO C (ID, PID) VALUES (1, 3)",
           "547 The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_C_P\". The conflict occurred in "
           "database \"QS\", table \"dbo.P\", column 'ID'."},
          {"MSSQL", ss8, "INSERT INTO C (ID, PID) VALUES (1, 2)", "accepted"},
          {"MSSQL", ss15, "INSERT INTO C (ID, PID) VALUES (1, NULL)", "accepted"},
          {"MSSQL", ss15, "UPDATE C SET PID = 3",
           "547 The UPDATE statement conflicted with the FOREIGN KEY constraint \"FK_C_P\". The conflict occurred in "
           "database \"QS\", table \"dbo.P\", column 'ID'.",
           child},
          {"MSSQL", ss15, "UPDATE C SET PID = 2", "accepted", child},
          {"Ora", ora11, "INSERT INTO C (ID, PID) VALUES (1, 3)",
           "2291 ORA-02291: integrity constraint (QS.FK_C_P) violated - parent key not found"},
          {"Ora", ora11, "INSERT INTO C (ID, PID) SELECT ID, ID FROM P", "accepted"},
          {"Ora", ora19, "UPDATE C SET PID = 3", "2291 ORA-02291: integrity constraint (QS.FK_C_P) violated - parent key not found",
           child},
          {"Ora", ora19, "UPDATE C SET PID = 2", "accepted", child},
          // A parent row with children is neither deleted nor given another key.
          {"MSSQL", ss15, "DELETE FROM P WHERE ID = 1",
           "547 The DELETE statement conflicted with the REFERENCE constraint \"FK_C_P\". The conflict occurred in "
           "database \"QS\", table \"dbo.C\", column 'PID'.",
           child},
          {"MSSQL", ss8, "UPDATE P SET ID = 5 WHERE ID = 1",
           "547 The UPDATE statement conflicted with the REFERENCE constraint \"FK_C_P\". The conflict occurred in "
           "database \"QS\", table \"dbo.C\", column 'PID'.",
           child},
          {"MSSQL", ss15, "DELETE FROM P WHERE ID = 2", "accepted", child},
          {"Ora", ora19, "DELETE FROM P", "2292 ORA-02292: integrity constraint (QS.FK_C_P) violated - child record found",
           child},
          {"Ora", ora11, "UPDATE P SET ID = 5 WHERE ID = 1",
           "2292 ORA-02292: integrity constraint (QS.FK_C_P) violated - child record found", child},
          {"Ora", ora19, "UPDATE P SET ID = 5 WHERE ID = 2", "accepted", child},
          // A foreign key added over rows checks them; SQL Server's WITH NOCHECK does not, and its
          // collation finds 'A' in 'a'.
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_P3 FOREIGN KEY (PCODE) REFERENCES P (CODE)",
           "2298 ORA-02298: cannot validate (QS.FK_C_P3) - parent keys not found",
           "INSERT INTO C (ID, PCODE) VALUES (1, 'A')"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_P3 FOREIGN KEY (PCODE) REFERENCES P (CODE)", "accepted",
           "INSERT INTO C (ID, PCODE) VALUES (1, 'a')"},
          {"MSSQL", ss8, "ALTER TABLE C ADD CONSTRAINT FK_C_P3 FOREIGN KEY (PCODE) REFERENCES P (CODE)",
           "547 The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_C_P3\". The conflict occurred "
           "in database \"QS\", table \"dbo.P\", column 'CODE'.",
           "INSERT INTO C (ID, PCODE) VALUES (1, 'zz')"},
          {"MSSQL", ss8, "ALTER TABLE C WITH NOCHECK ADD CONSTRAINT FK_C_P3 FOREIGN KEY (PCODE) REFERENCES P (CODE)",
           "accepted", "INSERT INTO C (ID, PCODE) VALUES (1, 'zz')"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_C_P3 FOREIGN KEY (PCODE) REFERENCES P (CODE)", "accepted",
           "INSERT INTO C (ID, PCODE) VALUES (1, 'A')"},
          // A quoted table name in another case is another table on Oracle, the same on SQL Server.
          {"Ora", ora19, "CREATE TABLE P (ID NUMBER(10))", "955 ORA-00955: name is already used by an existing object"},
          {"Ora", ora19, "CREATE TABLE \"p\" (ID NUMBER(10))", "accepted"},
          {"Ora", ora19, "ALTER TABLE \"p\" ADD (Z NUMBER(10))", "942 ORA-00942: table or view does not exist"},
          {"Ora", ora19, "ALTER TABLE p ADD (Z NUMBER(10))", "accepted"},
          {"Ora", ora11, "DROP TABLE \"c\"", "942 ORA-00942: table or view does not exist"},
          {"Ora", ora11, "DROP TABLE c", "accepted"},
          {"MSSQL", ss15, "CREATE TABLE [p] (ID INT)", "2714 There is already an object named 'p' in the database."},
          {"MSSQL", ss15, "INSERT INTO [p] (ID, CODE) VALUES (3, 'c')", "accepted"},
          // SQL Server's case-blind collations take ß for ss in names as in values; Oracle keeps them apart.
          {"MSSQL", ss8, "CREATE TABLE STRASSE (ID INT)", "2714 There is already an object named 'STRASSE' in the database.",
           "CREATE TABLE [STRAßE] (ID INT)"},
          {"MSSQL", ss15, "CREATE TABLE STRASSE (ID INT)", "2714 There is already an object named 'STRASSE' in the database.",
           "CREATE TABLE [STRAßE] (ID INT)"},
          {"MSSQL", ss15, "CREATE TABLE STRASSEN (ID INT)", "accepted", "CREATE TABLE [STRAßE] (ID INT)"},
          {"Ora", ora19, "CREATE TABLE STRASSE (ID NUMBER(10))", "accepted", "CREATE TABLE \"STRAßE\" (ID NUMBER(10))"},
          {"MSSQL", ss15, "CREATE TABLE Q ([STRAßE] INT, STRASSE INT)",
           "2705 Column names in each table must be unique. Column name 'STRASSE' in table 'Q' is specified more than once."},
          {"MSSQL", ss15, "CREATE TABLE Q ([STRAßE] INT, STRASSEN INT)", "accepted"},
          // ... and œ for oe, æ for ae.
          {"MSSQL", ss15, "ALTER TABLE P ADD [CŒUR] INT",
           "2705 Column names in each table must be unique. Column name 'CŒUR' in table 'P' is specified more than once.",
           "ALTER TABLE P ADD COEUR INT"},
          {"MSSQL", ss15, "ALTER TABLE P ADD [CUR] INT", "accepted", "ALTER TABLE P ADD COEUR INT"},
          {"MSSQL", ss8, "CREATE TABLE [ÆSIR] (ID INT)", "2714 There is already an object named 'ÆSIR' in the database.",
           "CREATE TABLE AESIR (ID INT)"},
          {"MSSQL", ss8, "CREATE TABLE [ÆSIRS] (ID INT)", "accepted", "CREATE TABLE AESIR (ID INT)"},
          // TO_CLOB of a BLOB, with a character set id, from 12.2.
          {"Ora", ora11, "UPDATE P SET C = TO_CLOB(B, 873)", "909 ORA-00909: invalid number of arguments"},
          {"Ora", ora19, "UPDATE P SET C = TO_CLOB(B)", "932 ORA-00932: inconsistent datatypes: expected CLOB got BLOB"},
          {"Ora", ora19, "UPDATE P SET C = TO_CLOB(B, NLS_CHARSET_ID('AL32UTF8'))", "accepted"},
          {"Ora", ora11, "UPDATE P SET C = TO_CLOB(N)", "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// What the rows hold after a cascade, a BLOB read through TO_CLOB and a deleted parent whose
// children lose their key.
TEST(TestServerRows, CarriesForeignKeyRulesAndBlobText) {
  TestServer server("Ora", "version 19.0.0.0.0\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  for (const char* sql : kOracleKeyTables) Exec(*conn, sql);
  Exec(*conn, "CREATE TABLE D (ID NUMBER(10), PID NUMBER(10), CONSTRAINT FK_D_P FOREIGN KEY (PID) REFERENCES P (ID) "
              "ON DELETE CASCADE)");
  Exec(*conn, "CREATE TABLE E (ID NUMBER(10), PID NUMBER(10), CONSTRAINT FK_E_P FOREIGN KEY (PID) REFERENCES P (ID) "
              "ON DELETE SET NULL)");
  Exec(*conn, "INSERT INTO D (ID, PID) VALUES (1, 1)");
  Exec(*conn, "INSERT INTO D (ID, PID) VALUES (2, 2)");
  Exec(*conn, "INSERT INTO E (ID, PID) VALUES (1, 1)");
  Exec(*conn, "DELETE FROM P WHERE ID = 1");
  EXPECT_EQ(Lines(server.Rows("D")), (std::vector<std::string>{"2|2"}));
  EXPECT_EQ(Lines(server.Rows("E")), (std::vector<std::string>{"1|~"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT ID FROM P")), (std::vector<std::string>{"2"}));
  Exec(*conn, "UPDATE P SET B = HEXTORAW('C3BC') WHERE ID = 2");
  Exec(*conn, "UPDATE P SET C = TO_CLOB(B, 873) WHERE ID = 2");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT C FROM P")), (std::vector<std::string>{"\xC3\xBC"}));
}

// Names at the servers' length limits, and a name another object of the kind already holds:
// SQL Server takes 128 characters in every name, Oracle before 12.2 takes 30 bytes in every
// statement that names an object (RENAME too), and a trigger's name is the schema's, so a second
// table's trigger of the same name is refused, with OR REPLACE as well.
TEST(TestServerRows, RefusesNamesOverTheLimitsAndTriggerNamesTaken) {
  const char* ss8 = "8.00.2039";
  const char* ss15 = "15.0.4153.1";
  const char* ora11 = "11.2.0.4.0";
  const std::string x128(128, 'X'), x129 = x128 + "Y", x30(30, 'X'), x31 = x30 + "Y";
  const std::string too_long = "103 The identifier that starts with '" + x128 + "' is too long. Maximum length is 128.";
  const std::string index129 = "CREATE INDEX " + x129 + " ON P (N)", index128 = "CREATE INDEX " + x128 + " ON P (N)";
  const std::string column129 = "ALTER TABLE C ADD " + x129 + " INT", column128 = "ALTER TABLE C ADD " + x128 + " INT";
  const std::string key129 = "ALTER TABLE C ADD CONSTRAINT " + x129 + " PRIMARY KEY (ID)";
  const std::string rename31 = "RENAME C TO " + x31, rename30 = "RENAME C TO " + x30;
  std::string umlauts128;  // 128 characters, 256 bytes
  for (int i = 0; i < 128; ++i) umlauts128 += "\xC3\xBC";
  const std::string column_umlauts = "ALTER TABLE C ADD [" + umlauts128 + "] INT";
  RunRefusals(
      {
          {"MSSQL", ss15, index129.c_str(), too_long.c_str()},
          {"MSSQL", ss15, index128.c_str(), "accepted"},
          {"MSSQL", ss8, column129.c_str(), too_long.c_str()},
          {"MSSQL", ss8, column128.c_str(), "accepted"},
          {"MSSQL", ss15, column_umlauts.c_str(), "accepted"},
          {"MSSQL", ss15, key129.c_str(), too_long.c_str()},
          {"Ora", ora11, rename31.c_str(), "972 ORA-00972: identifier is too long"},
          {"Ora", ora11, rename30.c_str(), "accepted"},
          {"Ora", ora11, "CREATE TRIGGER C_TRG BEFORE INSERT ON P FOR EACH ROW BEGIN NULL; END;",
           "4081 ORA-04081: trigger 'C_TRG' already exists",
           "CREATE TRIGGER C_TRG BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
          {"Ora", "19.0.0.0.0", "CREATE OR REPLACE TRIGGER C_TRG BEFORE INSERT ON P FOR EACH ROW BEGIN NULL; END;",
           "4095 ORA-04095: trigger 'C_TRG' already exists on another table, cannot replace it",
           "CREATE TRIGGER C_TRG BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
          {"Ora", "19.0.0.0.0", "CREATE OR REPLACE TRIGGER C_TRG BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;",
           "accepted", "CREATE TRIGGER C_TRG BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
          {"Ora", ora11, "CREATE TRIGGER P_TRG BEFORE INSERT ON P FOR EACH ROW BEGIN NULL; END;", "accepted",
           "CREATE TRIGGER C_TRG BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
          {"MSSQL", ss15, "CREATE TRIGGER C_TRG ON P FOR INSERT AS SET NOCOUNT ON",
           "2714 There is already an object named 'C_TRG' in the database.",
           "CREATE TRIGGER C_TRG ON C FOR INSERT AS SET NOCOUNT ON"},
          {"MSSQL", ss15, "CREATE TRIGGER P_TRG ON P FOR INSERT AS SET NOCOUNT ON", "accepted",
           "CREATE TRIGGER C_TRG ON C FOR INSERT AS SET NOCOUNT ON"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A table, an index, a key's index or a LOB placed where the database has no such tablespace
// (Oracle) or filegroup (SQL Server) is refused; the default database's USERS and PRIMARY are
// there.
TEST(TestServerRows, RefusesTablespacesAndFilegroupsTheDatabaseLacks) {
  const char* ora11 = "11.2.0.4.0";
  const char* ora19 = "19.0.0.0.0";
  const char* missing = "959 ORA-00959: tablespace 'NOPE' does not exist";
  RunRefusals(
      {
          {"Ora", ora11, "CREATE TABLE X (A NUMBER(10)) TABLESPACE NOPE", missing},
          {"Ora", ora11, "CREATE TABLE X (A NUMBER(10)) TABLESPACE USERS", "accepted"},
          {"Ora", ora19, "CREATE INDEX IX_P_I ON P (I) TABLESPACE NOPE", missing},
          {"Ora", ora19, "CREATE INDEX IX_P_I ON P (I) TABLESPACE USERS", "accepted"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID) USING INDEX TABLESPACE NOPE", missing},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID) USING INDEX TABLESPACE USERS", "accepted"},
          {"Ora", ora19, "CREATE TABLE X (A NUMBER(10), Z CLOB) LOB (Z) STORE AS (TABLESPACE NOPE)", missing},
          {"Ora", ora19, "CREATE TABLE X (A NUMBER(10), Z CLOB) LOB (Z) STORE AS (TABLESPACE USERS)", "accepted"},
          {"MSSQL", "15.0.4153.1", "CREATE TABLE X (A INT) ON [NOPE]", "1921 Invalid filegroup 'NOPE' specified."},
          {"MSSQL", "15.0.4153.1", "CREATE TABLE X (A INT) ON [PRIMARY]", "accepted"},
          {"MSSQL", "8.00.2039", "CREATE INDEX IX_P_I ON P (I) ON [NOPE]", "1921 Invalid filegroup 'NOPE' specified."},
          {"MSSQL", "8.00.2039", "CREATE INDEX IX_P_I ON P (I) ON [PRIMARY]", "accepted"},
          {"MSSQL", "15.0.4153.1", "CREATE TABLE X (A INT, Z NVARCHAR(MAX)) TEXTIMAGE_ON NOPE",
           "1921 Invalid filegroup 'NOPE' specified."},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PID) REFERENCES P (ID) ON DELETE CASCADE",
           "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
  // A database of other tablespaces: the fixture names them.
  TestServer server("Ora", "version 19.0.0.0.0\ntablespaces DATA2 \"Lower\"\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  EXPECT_EQ(Outcome(*conn, "CREATE TABLE X (A NUMBER(10)) TABLESPACE USERS"), "959 ORA-00959: tablespace 'USERS' does not exist");
  EXPECT_EQ(Outcome(*conn, "CREATE TABLE X (A NUMBER(10)) TABLESPACE LOWER"), "959 ORA-00959: tablespace 'LOWER' does not exist");
  EXPECT_EQ(Outcome(*conn, "CREATE TABLE X (A NUMBER(10)) TABLESPACE \"Lower\""), "accepted");
  EXPECT_EQ(Outcome(*conn, "CREATE INDEX IX_X ON X (A) TABLESPACE data2"), "accepted");
}

// Oracle keeps where each table and index lies: a table's TABLESPACE, an index's, a key's USING
// INDEX TABLESPACE, MOVE and REBUILD; an object that names none lies in the user's default
// tablespace (USERS; a key's index too, whatever its table's). A refused placement makes nothing.
TEST(TestServerRows, OracleKeepsTheTablespaceOfEachTableAndIndex) {
  const std::string tables = "version 19.0.0.0.0\nCREATE TABLE T (K NUMBER(10) NOT NULL, V NUMBER(10))\n";
  const std::string where_t = "SELECT TABLESPACE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'T'";
  const std::string where_x = "SELECT TABLESPACE_NAME FROM USER_INDEXES WHERE INDEX_NAME = 'X'";
  const struct {
    std::vector<std::string> statements;
    std::string query;
    std::vector<std::string> want;
    std::string last = "accepted";  // the last statement's outcome
  } rows[] = {
      {{}, where_t, {"USERS"}},
      {{"DROP TABLE T", "CREATE TABLE T (K NUMBER(10)) TABLESPACE QS_DATA"}, where_t, {"QS_DATA"}},
      {{"ALTER TABLE T MOVE TABLESPACE qs_data"}, where_t, {"QS_DATA"}},
      {{"CREATE INDEX X ON T (V)"}, where_x, {"USERS"}},
      {{"CREATE INDEX X ON T (V) TABLESPACE INDX"}, where_x, {"INDX"}},
      {{"CREATE INDEX X ON T (V) TABLESPACE NOPE"}, where_x, {}, "959 ORA-00959: tablespace 'NOPE' does not exist"},
      {{"CREATE INDEX X ON T (V)", "ALTER INDEX X REBUILD TABLESPACE INDX"}, where_x, {"INDX"}},
      {{"ALTER TABLE T ADD CONSTRAINT X PRIMARY KEY (K)"}, where_x, {"USERS"}},
      {{"ALTER TABLE T ADD CONSTRAINT X PRIMARY KEY (K) USING INDEX TABLESPACE INDX"}, where_x, {"INDX"}},
      {{"ALTER TABLE T ADD ( CONSTRAINT X PRIMARY KEY (K) USING INDEX TABLESPACE INDX)",
        "ALTER TABLE T DROP CONSTRAINT X", "ALTER TABLE T ADD CONSTRAINT X PRIMARY KEY (K)"},
       where_x, {"USERS"}},
      {{"ALTER TABLE T ADD CONSTRAINT X UNIQUE (V) USING INDEX TABLESPACE INDX"}, where_x, {"INDX"}},
      {{"ALTER TABLE T ADD CONSTRAINT X UNIQUE (V)"}, where_x, {"USERS"}},
      {{"DROP TABLE T", "CREATE TABLE T (K NUMBER(10), CONSTRAINT X PRIMARY KEY (K)) TABLESPACE QS_DATA"},
       where_x, {"USERS"}},
      {{"DROP TABLE T", "CREATE TABLE T (K NUMBER(10), CONSTRAINT X PRIMARY KEY (K) USING INDEX TABLESPACE INDX) "
                        "TABLESPACE QS_DATA"},
       where_x, {"INDX"}},
      {{}, "SELECT DEFAULT_TABLESPACE FROM USER_USERS", {"USERS"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.statements.empty() ? r.query : r.statements.back());
    TestServer server("Ora", tables);
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (size_t k = 0; k < r.statements.size(); ++k)
      EXPECT_EQ(Outcome(*conn, r.statements[k]), k + 1 == r.statements.size() ? r.last : "accepted");
    EXPECT_EQ(Lines(Exec(*conn, r.query)), r.want);
  }
  // A database of other tablespaces: the first the fixture names is the user's default.
  TestServer server("Ora", "version 11.2.0.4.0\ntablespaces DATA2 INDX\nCREATE TABLE T (K NUMBER(10))\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT DEFAULT_TABLESPACE FROM USER_USERS")), std::vector<std::string>{"DATA2"});
  EXPECT_EQ(Lines(Exec(*conn, where_t)), std::vector<std::string>{"DATA2"});
}

// Values at the edges of their types: Oracle's VARCHAR2 counts bytes (an umlaut takes two),
// NVARCHAR2 and VARCHAR2(n CHAR) characters; SQL Server's DATETIME rounds to 1/300 s, so .999 on
// its last day is past its range, as is SMALLDATETIME's half minute; an integer constant beyond
// SMALLINT or TINYINT is error 220, naming the value (beyond INT a numeric one, 8115).
TEST(TestServerRows, RefusesValuesAtTheEdgesOfTheirTypes) {
  const char* ss8 = "8.00.2039";
  const char* ss15 = "15.0.4153.1";
  RunRefusals({
      {"Ora", "19.0.0.0.0", "UPDATE P SET V = 'M\xC3\xBCllerxxxx'",
       "12899 ORA-12899: value too large for column \"QS\".\"P\".\"V\" (actual: 11, maximum: 10)"},
      {"Ora", "19.0.0.0.0", "UPDATE P SET V = 'M\xC3\xBCllerxxx'", "accepted"},
      {"Ora", "11.2.0.4.0", "UPDATE P SET N = 'M\xC3\xBCller\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC'", "accepted"},
      {"Ora", "11.2.0.4.0", "UPDATE P SET X = 'M\xC3\xBCllerxxxx'", "accepted", "ALTER TABLE P ADD (X VARCHAR2(10 CHAR))"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY V VARCHAR2(6)",
       "1441 ORA-01441: cannot decrease column length because some value is too big", "UPDATE P SET V = 'M\xC3\xBCller'"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P MODIFY V VARCHAR2(7)", "accepted", "UPDATE P SET V = 'M\xC3\xBCller'"},
      {"MSSQL", ss15, "UPDATE P SET D = CONVERT(DATETIME, '9999-12-31 23:59:59.999', 121)",
       "242 The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.",
       "ALTER TABLE P ADD D DATETIME"},
      {"MSSQL", ss15, "UPDATE P SET D = CONVERT(DATETIME, '9999-12-31 23:59:59.997', 121)", "accepted",
       "ALTER TABLE P ADD D DATETIME"},
      {"MSSQL", ss15, "UPDATE P SET D = CONVERT(SMALLDATETIME, '2079-06-06 23:59:30', 120)",
       "242 The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.",
       "ALTER TABLE P ADD D SMALLDATETIME"},
      {"MSSQL", ss15, "UPDATE P SET D = CONVERT(SMALLDATETIME, '2079-06-06 23:59:29', 120)", "accepted",
       "ALTER TABLE P ADD D SMALLDATETIME"},
      {"MSSQL", ss15, "UPDATE P SET S = 40000", "220 Arithmetic overflow error for data type smallint, value = 40000.",
       "ALTER TABLE P ADD S SMALLINT"},
      {"MSSQL", ss15, "UPDATE P SET S = 32767", "accepted", "ALTER TABLE P ADD S SMALLINT"},
      {"MSSQL", ss8, "UPDATE P SET S = 256", "220 Arithmetic overflow error for data type tinyint, value = 256.",
       "ALTER TABLE P ADD S TINYINT"},
      {"MSSQL", ss8, "UPDATE P SET S = 255", "accepted", "ALTER TABLE P ADD S TINYINT"},
      {"MSSQL", ss8, "UPDATE P SET S = -1", "220 Arithmetic overflow error for data type tinyint, value = -1.",
       "ALTER TABLE P ADD S TINYINT"},
      {"MSSQL", ss15, "UPDATE P SET E = 3000000000", "8115 Arithmetic overflow error converting expression to data type int."},
  });
}

// Oracle answers a key or unique constraint on a LOB with its own error, not the index's: the
// constraint is refused before any index is thought of.
TEST(TestServerRows, RefusesKeysOnLobsWithTheConstraintError) {
  const char* ora19 = "19.0.0.0.0";
  RunRefusals(
      {
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT UQ_P_C UNIQUE (C)",
           "2329 ORA-02329: column of datatype LOB cannot be unique or a primary key"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (B)",
           "2329 ORA-02329: column of datatype LOB cannot be unique or a primary key", "ALTER TABLE C ADD (B BLOB)"},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT UQ_P_R UNIQUE (R)", "accepted"},
          {"Ora", ora19, "CREATE INDEX IX_P_C ON P (C)", "2327 ORA-02327: cannot create index on expression with datatype LOB"},
          // A LONG likewise: the constraint's error, the index's own for CREATE INDEX.
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT UQ_P_L UNIQUE (L)", "2269 ORA-02269: key column cannot be of LONG datatype"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE C ADD (X CLOB PRIMARY KEY)",
           "2329 ORA-02329: column of datatype LOB cannot be unique or a primary key"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE C ADD (X NUMBER(10) PRIMARY KEY)", "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// SQL Server renames an index of the table named, and says which argument is wrong otherwise.
TEST(TestServerRows, RenamesTheIndexOfTheTableNamed) {
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "EXEC sp_rename 'B.IX_V', 'IX_W', 'INDEX'", "accepted"},
          {"MSSQL", "8.00.2039", "EXEC sp_rename 'P.IX_V', 'IX_W', 'INDEX'",
           "15248 Either the parameter @objname is ambiguous or the claimed @objtype (INDEX) is wrong."},
          {"MSSQL", "15.0.4153.1", "EXEC sp_rename 'B.V', 'W', 'COLUMN'", "accepted"},
          {"MSSQL", "15.0.4153.1", "EXEC sp_rename 'A.IX_V', 'IX_W', 'INDEX'",
           "15335 Error: The new name 'IX_W' is already in use as a INDEX name and would cause a duplicate that is not "
           "permitted.",
           "CREATE INDEX IX_W ON A (ID)"},
          {"MSSQL", "15.0.4153.1", "EXEC sp_rename 'P.PK_P', 'PK_P2', 'INDEX'", "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// CONVERT lays a date, FLOAT or MONEY out by its style, as the documentation's tables give them,
// and refuses a style the type does not know (281); an implicit conversion writes style 0; a
// style on another type is ignored; a text longer than the type is cut.
TEST(TestServerRows, WritesTheConvertStylesOfEachType) {
  struct Case {
    const char* version;
    const char* expr;
    const char* answer;  // the text written, or the error
  };
  const char* ss8 = "8.00.2039";
  const char* ss15 = "15.0.4153.1";
  const Case cases[] = {
      {ss15, "CONVERT(NVARCHAR(30), D, 121)", "2024-01-02 15:04:05.677"},
      {ss8, "CONVERT(NVARCHAR(30), Z, 121)", "2024-01-02 15:04:05.000"},
      {ss15, "CONVERT(NVARCHAR(30), D, 120)", "2024-01-02 15:04:05"},
      {ss15, "CONVERT(NVARCHAR(10), D, 120)", "2024-01-02"},
      {ss15, "CONVERT(NVARCHAR(30), D, 0)", "Jan  2 2024  3:04PM"},
      {ss15, "CONVERT(NVARCHAR(30), D)", "Jan  2 2024  3:04PM"},
      {ss15, "D", "Jan  2 2024  3:04PM"},
      {ss15, "CONVERT(NVARCHAR(30), D, 101)", "01/02/2024"},
      {ss15, "CONVERT(NVARCHAR(30), D, 3)", "02/01/24"},
      {ss15, "CONVERT(NVARCHAR(30), D, 112)", "20240102"},
      {ss15, "CONVERT(NVARCHAR(30), D, 126)", "2024-01-02T15:04:05.677"},
      {ss15, "CONVERT(NVARCHAR(30), Z, 126)", "2024-01-02T15:04:05"},
      {ss15, "CONVERT(NVARCHAR(30), S, 121)", "2024-01-02 15:04:00.000"},
      {ss15, "CONVERT(NVARCHAR(30), D, 15)", "281 15 is not a valid style number when converting from datetime to a character string."},
      {ss15, "CONVERT(NVARCHAR(30), D, 115)", "281 115 is not a valid style number when converting from datetime to a character string."},
      {ss8, "CONVERT(NVARCHAR(30), F, 2)", "1.234567891000000e+006"},
      {ss15, "CONVERT(NVARCHAR(30), F, 3)", "1.2345678910000001e+006"},
      {ss8, "CONVERT(NVARCHAR(30), F, 3)", "281 3 is not a valid style number when converting from float to a character string."},
      {ss15, "CONVERT(NVARCHAR(30), F, 1)", "1.2345679e+006"},
      {ss15, "CONVERT(NVARCHAR(30), F)", "1.23457e+006"},
      // REAL keeps -0.0025 in single precision, which style 2 writes whole.
      {ss15, "CONVERT(NVARCHAR(30), G, 2)", "-2.499999944120646e-003"},
      {ss15, "CONVERT(NVARCHAR(30), F, 5)", "281 5 is not a valid style number when converting from float to a character string."},
      {ss15, "CONVERT(NVARCHAR(30), M, 2)", "1234.5678"},
      {ss15, "CONVERT(NVARCHAR(30), M, 0)", "1234.57"},
      {ss15, "CONVERT(NVARCHAR(30), M, 1)", "1,234.57"},
      {ss15, "M", "1234.57"},
      {ss15, "CONVERT(NVARCHAR(30), M, 4)", "281 4 is not a valid style number when converting from money to a character string."},
      {ss15, "CONVERT(NVARCHAR(30), I, 121)", "42"},
      {ss15, "CONVERT(NVARCHAR(3), N'abcdef')", "abc"},
      {ss15, "CONVERT(NVARCHAR(30), D, NULL)", "~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + ": " + c.expr);
    TestServer server("MSSQL", std::string("version ") + c.version + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, "CREATE TABLE T (ID INT NOT NULL, D DATETIME, Z DATETIME, S SMALLDATETIME, F FLOAT, G REAL, "
                "M MONEY, I INT, X NVARCHAR(40))");
    Exec(*conn, "INSERT INTO T (ID, D, Z, S, F, G, M, I) VALUES (1, '2024-01-02 15:04:05.678', '2024-01-02 15:04:05', "
                "'2024-01-02 15:04:29.998', 1234567.891, -0.0025, 1234.5678, 42)");
    const std::string update = std::string("UPDATE T SET X = ") + c.expr;
    const std::string outcome = Outcome(*conn, update);
    if (outcome != "accepted") {
      EXPECT_EQ(outcome, c.answer);
      continue;
    }
    EXPECT_EQ(Lines(Exec(*conn, "SELECT X FROM T")), std::vector<std::string>{c.answer});
  }
}

// A CHECK constraint added over rows compares as the servers compare: a text against a number
// converts the text, and a text that is no number stops the constraint (245, ORA-01722), as it
// stops a CHECK made again after its column became a number. The controls: a text that converts.
TEST(TestServerRows, AddedChecksConvertTextsAgainstNumbers) {
  RunRefusals({
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD CONSTRAINT CK_P_U CHECK (U <> '5')", "accepted"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD CONSTRAINT CK_P_U CHECK (U <> 'x')",
       "245 Conversion failed when converting the varchar value 'x' to data type int."},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ADD CONSTRAINT CK_P_U CHECK (U <> 'x')",
       "245 Syntax error converting the varchar value 'x' to a column of data type int."},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M <> '5')", "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M <> 'x')", "1722 ORA-01722: invalid number"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M <> 'x')", "1722 ORA-01722: invalid number"},
  });
}

// The same conversion from either side and on either road: a text column against a number
// literal (its own type in the message; a decimal literal is numeric, 8114), and a row inserted or
// updated against a CHECK that compares a number column with a text. Each refusal has its control.
TEST(TestServerRows, ChecksConvertTextsOnEveryRoad) {
  const char* ss = "15.0.4153.1";
  const char* ora = "19.0.0.0.0";
  const char* text_check = "ALTER TABLE C ADD CONSTRAINT CK_C CHECK (PID <> 'x')";
  const char* number_check = "ALTER TABLE C ADD CONSTRAINT CK_C CHECK (PID <> '5')";
  RunRefusals({
      {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_W CHECK (W <> 5)",
       "245 Conversion failed when converting the nvarchar value 'w' to data type int."},
      {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_W CHECK (W <> 5)", "accepted", "UPDATE P SET W = N' 7'"},
      {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_W CHECK (W <> 5.5)",
       "8114 Error converting data type nvarchar to numeric."},
      {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_W CHECK (W <> 5.5)", "accepted", "UPDATE P SET W = N'7.5'"},
      {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_W CHECK (W <> 7)", "547 The ALTER TABLE statement conflicted "
       "with the CHECK constraint \"CK_P_W\". The conflict occurred in database \"QS\", table \"dbo.P\", column 'W'.",
       "UPDATE P SET W = N'7'"},
      {"MSSQL", ss, "INSERT INTO C (ID, PID) VALUES (2, 1)",
       "245 Conversion failed when converting the varchar value 'x' to data type int.", text_check},
      {"MSSQL", ss, "INSERT INTO C (ID, PID) VALUES (2, 1)", "accepted", number_check},
      {"MSSQL", ss, "UPDATE P SET U = 1",
       "245 Conversion failed when converting the varchar value 'x' to data type int.",
       "ALTER TABLE P WITH NOCHECK ADD CONSTRAINT CK_P_U CHECK (U <> 'x')"},
      {"MSSQL", ss, "UPDATE P SET U = 1", "accepted", "ALTER TABLE P WITH NOCHECK ADD CONSTRAINT CK_P_U CHECK (U <> '5')"},
      {"Ora", ora, "ALTER TABLE P ADD CONSTRAINT CK_P_V CHECK (V <> 5)", "1722 ORA-01722: invalid number"},
      {"Ora", ora, "ALTER TABLE P ADD CONSTRAINT CK_P_V CHECK (V <> 5)", "accepted", "UPDATE P SET V = '7.5'"},
      {"Ora", ora, "INSERT INTO C (ID, PID) VALUES (2, 1)", "1722 ORA-01722: invalid number", text_check},
      {"Ora", ora, "INSERT INTO C (ID, PID) VALUES (2, 1)", "accepted", number_check},
  });
}

// A CHECK compares a date with a text as the servers document it: SQL Server converts the text to
// the date's type (its style-less layouts, 'yyyymmdd' among them, then kept in 1/300 s; 241 for
// one that is no date), CONVERT and CAST in a style it reads alike everywhere (the stored form
// too: CONVERT([datetime],'...',(120))); Oracle's TO_DATE with a format, over a literal or a text
// column, and a text against a date by the session's NLS_DATE_FORMAT (DD-MON-RR, which the tool
// never changes; RR reads a year of four digits whole). TO_DATE without a format (the tool writes
// none) and a language-bound style stay not modelled. Each refusal has its control on the same
// road: over the row there, or a row inserted.
TEST(TestServerRows, ChecksCompareDatesWithTexts) {
  const char* const ss_tables[] = {
      "CREATE TABLE P (ID INT NOT NULL, D DATETIME, CONSTRAINT PK_P PRIMARY KEY (ID))",
      "INSERT INTO P (ID, D) VALUES (1, '1900-01-01 00:00:00.001')",
  };
  const char* const ora_tables[] = {
      "CREATE TABLE P (ID NUMBER(10) NOT NULL, D DATE, T VARCHAR2(40), CONSTRAINT PK_P PRIMARY KEY (ID))",
      "INSERT INTO P (ID, D, T) VALUES (1, TO_DATE('1900-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), '1900-01-01 00:00:00')",
  };
  const char* ss = "15.0.4153.1";
  const char* ora = "19.0.0.0.0";
  const std::string conflict = "547 The ALTER TABLE statement conflicted with the CHECK constraint \"CK_P_D\". The "
                               "conflict occurred in database \"QS\", table \"dbo.P\", column 'D'.";
  const std::string ora_conflict = "2293 ORA-02293: cannot validate (QS.CK_P_D) - check constraint violated";
  auto check = [](const std::string& condition) { return "ALTER TABLE P ADD CONSTRAINT CK_P_D CHECK (" + condition + ")"; };
  auto not_modelled = [](const std::string& condition) {
    return "-1 stand-in: not modelled: a CHECK condition: " + condition;
  };
  const std::vector<std::pair<std::string, std::string>> sql_server = {
      {"D <> '1900-01-01 00:00:00'", conflict},
      {"D <> '1900-01-02 00:00:00'", "accepted"},
      {"D > '19000101'", conflict},
      {"D < '19000102'", "accepted"},
      {"D <> '19000101 00:00:00'", conflict},
      {"D <> '1900-01-01 00:00:00.001'", conflict},  // .001 is .000 in DATETIME on both sides
      {"D <> '1900-01-01 00:00:00.003'", "accepted"},
      {"D <> 'x'", "241 Conversion failed when converting date and/or time from character string."},
      {"D <> CONVERT(DATETIME, '1900-01-01 00:00:00', 120)", conflict},
      {"D <> CONVERT(DATETIME, '1900-01-02 00:00:00', 120)", "accepted"},
      {"D <> CONVERT([datetime],'1900-01-01 00:00:00',(120))", conflict},
      {"D <> CONVERT([datetime],'1900-01-02 00:00:00',(120))", "accepted"},
      {"D <> CAST('19000101' AS DATETIME)", conflict},
      {"D <> CAST('19000102' AS DATETIME)", "accepted"},
      {"D <> CONVERT(DATETIME, '01.01.1900', 104)", not_modelled("D <> CONVERT(DATETIME, '01.01.1900', 104)")},
      {"D > GETDATE()", conflict},
      {"D < GETDATE()", "accepted"},
      {"D <> 0", not_modelled("D <> 0")},
  };
  const std::vector<std::pair<std::string, std::string>> oracle = {
      {"D <> TO_DATE('1900-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS')", ora_conflict},
      {"D <> TO_DATE('1900-01-02 00:00:00', 'YYYY-MM-DD HH24:MI:SS')", "accepted"},
      {"D > TO_DATE('1900-01-01', 'YYYY-MM-DD')", ora_conflict},
      {"D < TO_DATE('1900-01-02', 'YYYY-MM-DD')", "accepted"},
      {"D <> TO_DATE('1900-13-01', 'YYYY-MM-DD')", "1843 ORA-01843: not a valid month"},
      {"D <> TO_DATE('01-JAN-1900')", not_modelled("D <> TO_DATE('01-JAN-1900')")},
      {"D <> DATE '1900-01-01'", ora_conflict},
      {"D <> DATE '1900-01-02'", "accepted"},
      // A text against a date by NLS_DATE_FORMAT.
      {"D <> '01-JAN-1900'", ora_conflict},
      {"D <> '02-JAN-1900'", "accepted"},
      {"D <> '1900-01-01 00:00:00'", "1861 ORA-01861: literal does not match format string"},
      // TO_DATE over the text column by its format.
      {"TO_DATE(T, 'YYYY-MM-DD HH24:MI:SS') <> TO_DATE('1900-01-01', 'YYYY-MM-DD')", ora_conflict},
      {"TO_DATE(T, 'YYYY-MM-DD HH24:MI:SS') <> TO_DATE('1900-01-02', 'YYYY-MM-DD')", "accepted"},
      {"TO_DATE(T, 'YYYY-MM-DD') <> TO_DATE('1900-01-02', 'YYYY-MM-DD')",
       "1830 ORA-01830: date format picture ends before converting entire input string"},
      // The text column against a date, as the update script makes a date's CHECK again over the
      // text the column became: its text is read by NLS_DATE_FORMAT.
      {"T <> TO_DATE('1900-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS')",
       "1861 ORA-01861: literal does not match format string"},      // No call of a function that is not deterministic; the controls: a TO_DATE above, a text.
      {"D > SYSDATE", "2436 ORA-02436: date or system variable wrongly specified in CHECK constraint"},
      {"D < SYSTIMESTAMP", "2436 ORA-02436: date or system variable wrongly specified in CHECK constraint"},
      {"T <> USER", "2436 ORA-02436: date or system variable wrongly specified in CHECK constraint"},
      {"T <> 'QS'", "accepted"},
  };
  std::vector<Refusal> cases;
  std::deque<std::string> texts;  // the rows' statements and answers, where the rows point
  auto add = [&](const char* driver, const char* version, const std::string& sql, const std::string& answer,
                 const char* before = nullptr) {
    texts.push_back(sql);
    const char* s = texts.back().c_str();
    texts.push_back(answer);
    cases.push_back({driver, version, s, texts.back().c_str(), before});
  };
  for (const auto& [condition, answer] : sql_server) add("MSSQL", ss, check(condition), answer);
  add("MSSQL", "8.00.2039", check("D <> '19000101'"), conflict);
  add("MSSQL", "8.00.2039", check("D <> '19000102'"), "accepted");
  for (const auto& [condition, answer] : oracle) add("Ora", ora, check(condition), answer);
  // A row inserted against such a CHECK.
  const char* ss_nocheck = "ALTER TABLE P WITH NOCHECK ADD CONSTRAINT CK_P_D CHECK (D <> '19000102')";
  add("MSSQL", ss, "INSERT INTO P (ID, D) VALUES (2, '1900-01-02')",
      "547 The INSERT statement conflicted with the CHECK constraint \"CK_P_D\". The conflict occurred in database "
      "\"QS\", table \"dbo.P\", column 'D'.",
      ss_nocheck);
  add("MSSQL", ss, "INSERT INTO P (ID, D) VALUES (2, '1900-01-03')", "accepted", ss_nocheck);
  const char* ora_check = "ALTER TABLE P ADD CONSTRAINT CK_P_D CHECK (D <> TO_DATE('1900-01-02', 'YYYY-MM-DD'))";
  add("Ora", ora, "INSERT INTO P (ID, D) VALUES (2, TO_DATE('1900-01-02', 'YYYY-MM-DD'))",
      "2290 ORA-02290: check constraint (QS.CK_P_D) violated", ora_check);
  add("Ora", ora, "INSERT INTO P (ID, D) VALUES (2, TO_DATE('1900-01-03', 'YYYY-MM-DD'))", "accepted", ora_check);
  // The text column's CHECK against a date, over the rows there and then rows inserted.
  const std::string text_check = check("T <> TO_DATE('1900-01-01 00:00:00', 'YYYY-MM-DD HH24:MI:SS')");
  add("Ora", ora, text_check, ora_conflict, "UPDATE P SET T = '01-JAN-1900'");
  add("Ora", ora, text_check, "accepted", "UPDATE P SET T = '01-JAN-00'");
  texts.push_back(text_check + " ENABLE NOVALIDATE");
  const char* unchecked = texts.back().c_str();
  add("Ora", ora, "INSERT INTO P (ID, T) VALUES (2, '2024-01-02 03:04:05')",
      "1861 ORA-01861: literal does not match format string", unchecked);
  add("Ora", ora, "INSERT INTO P (ID, T) VALUES (2, '01-jan-1900')", "2290 ORA-02290: check constraint (QS.CK_P_D) violated",
      unchecked);
  add("Ora", ora, "INSERT INTO P (ID, T) VALUES (2, '02-JAN-24')", "accepted", unchecked);
  RunRefusals(cases, ss_tables, ora_tables);
}

// A CHECK over SQL Server's CONVERT or CAST into a number or a text is judged as the server
// converts a row's value: an integer type takes an integer text only (245, worded otherwise
// before 2005), DECIMAL, NUMERIC and FLOAT any number text (8114), a text too large for INT is 248;
// a number into a text is its digits, a DATETIME into a number its days from 1900. MONEY stays
// not modelled, and says so. Each refusal beside a control on the same road (the same conversion
// over a value that converts).
TEST(TestServerRows, ChecksConvertTextsAndNumbers) {
  const char* const ss_tables[] = {
      "CREATE TABLE P (ID INT NOT NULL, T NVARCHAR(40), N INT, D DATETIME, CONSTRAINT PK_P PRIMARY KEY (ID))",
      "INSERT INTO P (ID, T, N, D) VALUES (1, N'12', 7, '19000101')",
  };
  const char* const ora_tables[] = {"CREATE TABLE P (ID NUMBER(10))"};
  const char* ss = "15.0.4153.1";
  const char* ss8 = "8.00.2039";
  const char* conflict = "547 The ALTER TABLE statement conflicted with the CHECK constraint \"CK_P_T\". The conflict "
                         "occurred in database \"QS\", table \"dbo.P\", column 'T'.";
  const char* n_conflict = "547 The ALTER TABLE statement conflicted with the CHECK constraint \"CK_P_T\". The conflict "
                           "occurred in database \"QS\", table \"dbo.P\", column 'N'.";
  const char* to_x = "UPDATE P SET T = N'x'";
  const char* to_decimal = "UPDATE P SET T = N'1.5'";
  const char* nocheck = "ALTER TABLE P WITH NOCHECK ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, T) <> 12)";
  RunRefusals(
      {
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, T) <> 12)", conflict},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, T) <> 13)", "accepted"},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CAST(T AS INT) > 12)", conflict},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CAST(T AS INT) > 11)", "accepted"},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, T) <> 0)",
           "245 Conversion failed when converting the nvarchar value 'x' to data type int.", to_x},
          {"MSSQL", ss8, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, T) <> 0)",
           "245 Syntax error converting the nvarchar value 'x' to a column of data type int.", to_x},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, T) <> 0)",
           "245 Conversion failed when converting the nvarchar value '1.5' to data type int.", to_decimal},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(DECIMAL(10, 2), T) <> 1.5)", conflict,
           to_decimal},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(DECIMAL(10, 2), T) <> 0)",
           "8114 Error converting data type nvarchar to numeric.", to_x},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CAST(T AS FLOAT) <> 0)",
           "8114 Error converting data type nvarchar to float.", to_x},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CAST(T AS FLOAT) <> 0)", "accepted", to_decimal},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, T) <> 0)",
           "248 The conversion of the nvarchar value '99999999999' overflowed an int column.",
           "UPDATE P SET T = N'99999999999'"},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(BIGINT, T) <> 0)", "accepted",
           "UPDATE P SET T = N'99999999999'"},
          // A number into a text, compared as a text.
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(NVARCHAR(10), N) <> N'7')", n_conflict},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(NVARCHAR(10), N) <> N'8')", "accepted"},
          // Rows inserted against such a CHECK.
          {"MSSQL", ss, "INSERT INTO P (ID, T) VALUES (2, N'12')",
           "547 The INSERT statement conflicted with the CHECK constraint \"CK_P_T\". The conflict occurred in database "
           "\"QS\", table \"dbo.P\", column 'T'.",
           nocheck},
          {"MSSQL", ss, "INSERT INTO P (ID, T) VALUES (2, N'y')",
           "245 Conversion failed when converting the nvarchar value 'y' to data type int.", nocheck},
          {"MSSQL", ss, "INSERT INTO P (ID, T) VALUES (2, N'13')", "accepted", nocheck},
          // A DATETIME into a number counts days from 1900-01-01.
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, D) <> 0)",
           "547 The ALTER TABLE statement conflicted with the CHECK constraint \"CK_P_T\". The conflict occurred in "
           "database \"QS\", table \"dbo.P\", column 'D'."},
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(INT, D) <> 1)", "accepted"},
          // MONEY reads texts by rules of its own: not modelled, never taken as met.
          {"MSSQL", ss, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (CONVERT(MONEY, T) <> 0)",
           "-1 stand-in: not modelled: a CHECK condition: CONVERT(MONEY, T) <> 0"},
      },
      ss_tables, ora_tables);
}

// SQL Server reads a number text past its blanks only: a tab, line feed or carriage return beside
// the digits is no number (245 for an integer type, 8114 for DECIMAL and FLOAT), as in a value
// read in from a file with its line end. The controls: the same conversions past spaces.
TEST(TestServerRows, NumberTextsWithLineEndsDoNotConvertOnSqlServer) {
  const char* const ss_tables[] = {
      "CREATE TABLE P (ID INT NOT NULL, T NVARCHAR(40), N INT, CONSTRAINT PK_P PRIMARY KEY (ID))",
      "INSERT INTO P (ID, T, N) VALUES (1, N'12', 7)",
  };
  const char* const ora_tables[] = {"CREATE TABLE P (ID NUMBER(10))"};
  const char* ss = "15.0.4153.1";
  RunRefusals(
      {
          {"MSSQL", ss, "UPDATE P SET N = CONVERT(INT, T)", "accepted", "UPDATE P SET T = N'  5  '"},
          {"MSSQL", ss, "UPDATE P SET N = CONVERT(INT, T)",
           "245 Conversion failed when converting the nvarchar value '5\r\n' to data type int.",
           "UPDATE P SET T = N'5\r\n'"},
          {"MSSQL", ss, "UPDATE P SET N = CONVERT(INT, T)",
           "245 Conversion failed when converting the nvarchar value '\t5' to data type int.", "UPDATE P SET T = N'\t5'"},
          {"MSSQL", ss, "ALTER TABLE P ALTER COLUMN T INT", "accepted", "UPDATE P SET T = N' 5'"},
          {"MSSQL", ss, "ALTER TABLE P ALTER COLUMN T INT",
           "245 Conversion failed when converting the nvarchar value '5\n' to data type int.", "UPDATE P SET T = N'5\n'"},
          {"MSSQL", ss, "UPDATE P SET N = CAST(CAST(T AS FLOAT) AS INT)", "accepted", "UPDATE P SET T = N'5 '"},
          {"MSSQL", ss, "UPDATE P SET N = CAST(CAST(T AS FLOAT) AS INT)",
           "8114 Error converting data type nvarchar to float.", "UPDATE P SET T = N'5\n'"},
      },
      ss_tables, ora_tables);
}

// A text into UNIQUEIDENTIFIER converts in the form 8-4-4-4-12, braced or not; any other text is
// 8169 (SQL Server 2000's wording differs). Oracle's ENABLE NOVALIDATE adds a CHECK the rows there
// break (ORA-02293 without it); a later statement is judged by the rows it writes.
TEST(TestServerRows, TextsIntoGuidsAndChecksOverTheRowsThere) {
  const char* guid = "ALTER TABLE P ADD G UNIQUEIDENTIFIER";
  RunRefusals({
      {"MSSQL", "15.0.4153.1", "UPDATE P SET G = 'w'",
       "8169 Conversion failed when converting from a character string to uniqueidentifier.", guid},
      {"MSSQL", "8.00.2039", "UPDATE P SET G = ''",
       "8169 Syntax error converting from a character string to uniqueidentifier.", guid},
      {"MSSQL", "15.0.4153.1", "UPDATE P SET G = '6F9619FF-8B86-D011-B42D-00C04FC964FF'", "accepted", guid},
      {"MSSQL", "8.00.2039", "UPDATE P SET G = '{6f9619ff-8b86-d011-b42d-00c04fc964ff}'", "accepted", guid},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M < 5)",
       "2293 ORA-02293: cannot validate (QS.CK_P_M) - check constraint violated"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M < 5) ENABLE NOVALIDATE", "accepted"},
      // The rows a statement writes are judged, the others left as they are.
      {"Ora", "19.0.0.0.0", "INSERT INTO P (ID, M) VALUES (2, 1)", "accepted",
       "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M < 5) ENABLE NOVALIDATE"},
      {"Ora", "19.0.0.0.0", "UPDATE P SET N = 'x' WHERE ID = 1", "2290 ORA-02290: check constraint (QS.CK_P_M) violated",
       "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M < 5) ENABLE NOVALIDATE"},
      {"Ora", "19.0.0.0.0", "UPDATE P SET M = 1 WHERE ID = 1", "accepted",
       "ALTER TABLE P ADD CONSTRAINT CK_P_M CHECK (M < 5) ENABLE NOVALIDATE"},
  });
}

// Every date style the CONVERT table lists is taken on each version, the Hijri ones (130, 131)
// included; a style outside the table is 281. The Hijri calendar is beyond this server, so those
// statements are accepted without effect rather than given a made-up layout. ISO 8601 (126)
// leaves out a zero fraction of any date type, DATETIME2 as DATETIME.
TEST(TestServerRows, TakesEveryListedDateStyle) {
  const char* ss8 = "8.00.2039";
  const char* ss15 = "15.0.4153.1";
  RunRefusals({
      {"MSSQL", ss8, "UPDATE P SET N = CONVERT(NVARCHAR(40), D, 121)", "accepted", "ALTER TABLE P ADD D DATETIME"},
      // The Hijri styles are no error of the server's (no 281) on any version; their calendar is
      // beyond this one.
      {"MSSQL", ss8, "UPDATE P SET N = CONVERT(NVARCHAR(40), D, 130)",
       "-1 stand-in: not modelled: a value of an UPDATE: UPDATE P SET N = CONVERT(NVARCHAR(40), D, 130)",
       "ALTER TABLE P ADD D DATETIME"},
      {"MSSQL", ss15, "UPDATE P SET N = CONVERT(NVARCHAR(40), D, 131)",
       "-1 stand-in: not modelled: a value of an UPDATE: UPDATE P SET N = CONVERT(NVARCHAR(40), D, 131)",
       "ALTER TABLE P ADD D DATETIME"},
      {"MSSQL", ss15, "UPDATE P SET N = CONVERT(NVARCHAR(40), D, 132)",
       "281 132 is not a valid style number when converting from datetime to a character string.",
       "ALTER TABLE P ADD D DATETIME"},
  });
  struct Case {
    const char* type;
    const char* value;
    const char* written;
  };
  const Case cases[] = {
      {"DATETIME", "2024-01-02 15:04:05", "2024-01-02T15:04:05"},
      {"DATETIME2", "2024-01-02 15:04:05.678", "2024-01-02T15:04:05.6780000"},
      {"DATETIME2", "2024-01-02 15:04:05", "2024-01-02T15:04:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, std::string("CREATE TABLE T (D ") + c.type + ", X NVARCHAR(40))");
    Exec(*conn, std::string("INSERT INTO T (D) VALUES ('") + c.value + "')");
    Exec(*conn, "UPDATE T SET X = CONVERT(NVARCHAR(40), D, 126)");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT X FROM T")), std::vector<std::string>{c.written});
  }
}

// A column keeps a date in its type's precision, so a value read back is the server's: DATETIME
// in steps of 1/300 s (.000, .003, .007), SMALLDATETIME to the minute (29.998 s down, 29.999 s
// up), SQL Server's DATE without its time, Oracle's DATE in whole seconds (a TIMESTAMP keeps its
// fraction).
TEST(TestServerRows, KeepsDatesInTheirTypesPrecision) {
  struct Case {
    const char* driver;
    const char* type;
    DateTime given;
    const char* kept;
  };
  const Case cases[] = {
      {"MSSQL", "DATETIME", EncodeDateTime(2024, 1, 2, 3, 4, 5, 1), "2024-01-02 03:04:05"},
      {"MSSQL", "DATETIME", EncodeDateTime(2024, 1, 2, 3, 4, 5, 2), "2024-01-02 03:04:05.003"},
      {"MSSQL", "DATETIME", EncodeDateTime(2024, 1, 2, 3, 4, 5, 5), "2024-01-02 03:04:05.007"},
      {"MSSQL", "DATETIME", EncodeDateTime(2024, 1, 2, 3, 4, 5, 9), "2024-01-02 03:04:05.010"},
      {"MSSQL", "DATETIME", EncodeDateTime(2024, 1, 2, 23, 59, 59, 998), "2024-01-02 23:59:59.997"},
      {"MSSQL", "DATETIME", EncodeDateTime(2024, 1, 2, 23, 59, 59, 999), "2024-01-03 00:00:00"},
      {"MSSQL", "DATETIME", EncodeDateTime(1800, 1, 2, 3, 4, 5, 678), "1800-01-02 03:04:05.677"},
      {"MSSQL", "SMALLDATETIME", EncodeDateTime(2024, 1, 2, 3, 4, 29, 998), "2024-01-02 03:04:00"},
      {"MSSQL", "SMALLDATETIME", EncodeDateTime(2024, 1, 2, 3, 4, 29, 999), "2024-01-02 03:05:00"},
      {"MSSQL", "DATE", EncodeDateTime(2024, 1, 2, 3, 4, 5), "2024-01-02 00:00:00"},
      {"MSSQL", "DATETIME2", EncodeDateTime(2024, 1, 2, 3, 4, 5, 678), "2024-01-02 03:04:05.678"},
      {"Ora", "DATE", EncodeDateTime(2024, 1, 2, 3, 4, 5, 999), "2024-01-02 03:04:05"},
      {"Ora", "TIMESTAMP", EncodeDateTime(2024, 1, 2, 3, 4, 5, 678), "2024-01-02 03:04:05.678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.type + " " + c.kept);
    TestServer server(c.driver, NewestVersion(c.driver));
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    Exec(*conn, std::string("CREATE TABLE T (D ") + c.type + ")");
    Exec(*conn, "INSERT INTO T (D) VALUES (:D)", {Param{"D", Value(c.given)}});
    EXPECT_EQ(Lines(server.Rows("T")), std::vector<std::string>{c.kept});
  }
  // A text takes the same rounding, and a copy into another type rounds again.
  TestServer server("MSSQL", "version 15.0.4153.1\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  Exec(*conn, "CREATE TABLE T (D DATETIME, S SMALLDATETIME)");
  Exec(*conn, "INSERT INTO T (D) VALUES ('2024-01-02 03:04:59.999')");
  Exec(*conn, "UPDATE T SET S = D");
  EXPECT_EQ(Lines(server.Rows("T")), std::vector<std::string>{"2024-01-02 03:05:00|2024-01-02 03:05:00"});
}

// A row statement or a foreign key on a table the database lacks, a key updated under each
// server's foreign key rules, and the statements beyond CREATE and ALTER that read names and
// tablespaces: each refusal beside the nearest statement the server accepts.
TEST(TestServerRows, RefusesMissingTablesUpdateRulesAndNamesInEveryStatement) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  const std::string x128(128, 'X'), x129 = x128 + "Y", x30(30, 'X'), x31 = x30 + "Y";
  const std::string too_long = "103 The identifier that starts with '" + x128 + "' is too long. Maximum length is 128.";
  const std::string ora_too_long = "972 ORA-00972: identifier is too long";
  const std::string ss_select129 = "SELECT ID AS " + x129 + " FROM P", ss_select128 = "SELECT ID AS " + x128 + " FROM P";
  const std::string ss_drop129 = "DROP INDEX B." + x129, ss_drop128 = "DROP INDEX B." + x128;
  const std::string ss_index128 = "CREATE INDEX " + x128 + " ON B (V)";
  const std::string ss_update129 = "UPDATE C SET " + x129 + " = 1";
  // A binary literal is no name, however long.
  const std::string ss_bytes150 = "UPDATE P SET BIN = 0x" + std::string(300, 'A');
  const std::string ora_sequence31 = "CREATE SEQUENCE " + x31, ora_sequence30 = "CREATE SEQUENCE " + x30;
  const std::string ora_drop31 = "DROP SEQUENCE " + x31, ora_drop30 = "DROP SEQUENCE " + x30;
  const std::string ora_select31 = "SELECT ID " + x31 + " FROM P", ora_select30 = "SELECT ID " + x30 + " FROM P";
  const std::string ora_update31 = "UPDATE C SET " + x31 + " = 1";
  const std::string ora_trigger31 = "CREATE TRIGGER " + x31 + " BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;";
  const std::string ora_trigger30 = "CREATE TRIGGER " + x30 + " BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;";
  const std::string ora19_sequence129 = "CREATE SEQUENCE " + x129, ora19_sequence128 = "CREATE SEQUENCE " + x128;
  const char* const no_filegroup = "1921 Invalid filegroup 'NOPE' specified.";
  const char* const no_tablespace = "959 ORA-00959: tablespace 'NOPE' does not exist";
  RunRefusals(
      {
          // Rows of a table the database lacks.
          {"MSSQL", ss15, "INSERT INTO NOPE (ID) VALUES (1)", "208 Invalid object name 'NOPE'."},
          {"MSSQL", ss15, "INSERT INTO C (ID) VALUES (1)", "accepted"},
          {"MSSQL", ss8, "UPDATE NOPE SET ID = 1", "208 Invalid object name 'NOPE'."},
          {"MSSQL", ss8, "UPDATE C SET ID = 1", "accepted"},
          {"MSSQL", ss15, "DELETE FROM NOPE WHERE ID = 1", "208 Invalid object name 'NOPE'."},
          {"MSSQL", ss15, "DELETE FROM C WHERE ID = 1", "accepted"},
          {"Ora", ora11, "INSERT INTO NOPE (ID) VALUES (1)", "942 ORA-00942: table or view does not exist"},
          {"Ora", ora11, "INSERT INTO C (ID) VALUES (1)", "accepted"},
          {"Ora", ora19, "UPDATE NOPE SET ID = 1", "942 ORA-00942: table or view does not exist"},
          {"Ora", ora19, "DELETE FROM NOPE", "942 ORA-00942: table or view does not exist"},
          {"Ora", ora19, "DELETE FROM C", "accepted"},
          // A quote inside Oracle's alternative quoting is a letter of the literal, not an open one.
          {"Ora", ora19, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON C FOR EACH ROW DECLARE V VARCHAR2(9); "
                         "BEGIN V := q'[it's]'; END;", "accepted"},
          {"Ora", ora11, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON C FOR EACH ROW DECLARE V VARCHAR2(9); "
                         "BEGIN V := Q'{it's}'; END;", "accepted"},
          {"Ora", ora19, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON C FOR EACH ROW DECLARE V VARCHAR2(9); "
                         "BEGIN V := 'it''s'; END;", "accepted"},
          {"Ora", ora11, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON C FOR EACH ROW DECLARE V VARCHAR2(9); "
                         "BEGIN V := 'it''s; END;", "1756 ORA-01756: quoted string not properly terminated"},
          // A trigger on a table the database lacks; a schema's event names none.
          {"Ora", ora11, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON NOPE FOR EACH ROW BEGIN NULL; END;",
           "942 ORA-00942: table or view does not exist"},
          {"Ora", ora19, "CREATE TRIGGER TR AFTER DELETE ON nope BEGIN NULL; END;", "942 ORA-00942: table or view does not exist"},
          {"Ora", ora11, "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;", "accepted"},
          {"Ora", ora19, "CREATE TRIGGER TR AFTER DELETE ON c BEGIN NULL; END;", "accepted"},
          {"Ora", ora19, "CREATE TRIGGER TR AFTER LOGON ON SCHEMA BEGIN NULL; END;", "accepted"},
          {"MSSQL", ss15, "CREATE TRIGGER TR ON NOPE FOR INSERT AS SELECT 1",
           "8197 The object 'NOPE' does not exist or is invalid for this operation."},
          {"MSSQL", ss8, "CREATE TRIGGER TR ON dbo.NOPE AFTER UPDATE AS SELECT 1",
           "8197 The object 'NOPE' does not exist or is invalid for this operation."},
          {"MSSQL", ss15, "CREATE TRIGGER TR ON C FOR INSERT AS SELECT 1", "accepted"},
          {"MSSQL", ss8, "CREATE TRIGGER TR ON dbo.C AFTER UPDATE AS SELECT 1", "accepted"},
          // A foreign key to a table the database lacks.
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_C_X FOREIGN KEY (PID) REFERENCES NOPE (ID)",
           "1767 Foreign key 'FK_C_X' references invalid table 'NOPE'."},
          {"MSSQL", ss8, "CREATE TABLE X (ID INT, PID INT, CONSTRAINT FK_X FOREIGN KEY (PID) REFERENCES NOPE (ID))",
           "1767 Foreign key 'FK_X' references invalid table 'NOPE'."},
          {"MSSQL", ss8, "CREATE TABLE X (ID INT, PID INT, CONSTRAINT FK_X FOREIGN KEY (PID) REFERENCES P (ID))",
           "accepted"},
          {"Ora", ora11, "ALTER TABLE C ADD CONSTRAINT FK_C_X FOREIGN KEY (PID) REFERENCES NOPE (ID)",
           "942 ORA-00942: table or view does not exist"},
          {"Ora", ora11, "ALTER TABLE C ADD CONSTRAINT FK_C_X FOREIGN KEY (PCODE) REFERENCES P (CODE)", "accepted"},
          // Oracle's foreign key has no ON UPDATE (a key with children stays, ORA-02292, above).
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_X FOREIGN KEY (PCODE) REFERENCES P (CODE) ON UPDATE CASCADE",
           "905 ORA-00905: missing keyword"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT FK_C_X FOREIGN KEY (PCODE) REFERENCES P (CODE) ON DELETE CASCADE",
           "accepted"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_C_X FOREIGN KEY (PCODE) REFERENCES P (CODE) ON UPDATE CASCADE",
           "accepted"},
          // Names over the limit in statements other than CREATE and ALTER.
          {"MSSQL", ss15, ss_select129.c_str(), too_long.c_str()},
          {"MSSQL", ss15, ss_select128.c_str(), "accepted"},
          {"MSSQL", ss8, ss_drop129.c_str(), too_long.c_str()},
          {"MSSQL", ss8, ss_drop128.c_str(), "accepted", ss_index128.c_str()},
          {"MSSQL", ss15, ss_update129.c_str(), too_long.c_str()},
          {"MSSQL", ss15, ss_bytes150.c_str(), "accepted", "ALTER TABLE P ADD BIN VARBINARY(200)"},
          {"Ora", ora11, ora_sequence31.c_str(), ora_too_long.c_str()},
          {"Ora", ora11, ora_sequence30.c_str(), "accepted"},
          {"Ora", ora19, ora19_sequence129.c_str(), ora_too_long.c_str()},
          {"Ora", ora19, ora19_sequence128.c_str(), "accepted"},
          {"Ora", ora11, ora_drop31.c_str(), ora_too_long.c_str()},
          {"Ora", ora11, ora_drop30.c_str(), "accepted", ora_sequence30.c_str()},
          {"Ora", ora11, ora_select31.c_str(), ora_too_long.c_str()},
          {"Ora", ora11, ora_select30.c_str(), "accepted"},
          {"Ora", ora11, ora_update31.c_str(), ora_too_long.c_str()},
          {"Ora", ora11, ora_trigger31.c_str(), ora_too_long.c_str()},
          {"Ora", ora11, ora_trigger30.c_str(), "accepted"},
          // Tablespaces and filegroups in index and key statements.
          {"Ora", ora19, "ALTER INDEX IX_P_N REBUILD TABLESPACE NOPE", no_tablespace},
          {"Ora", ora19, "ALTER INDEX IX_P_N REBUILD TABLESPACE USERS", "accepted"},
          {"Ora", ora19, "ALTER TABLE C MOVE TABLESPACE NOPE", no_tablespace},
          {"Ora", ora19, "ALTER TABLE C MOVE TABLESPACE USERS", "accepted"},
          {"Ora", ora11, "CREATE TABLE X (A NUMBER(10), CONSTRAINT PK_X PRIMARY KEY (A) USING INDEX TABLESPACE NOPE)",
           no_tablespace},
          {"Ora", ora11, "CREATE TABLE X (A NUMBER(10), CONSTRAINT PK_X PRIMARY KEY (A) USING INDEX TABLESPACE INDX)",
           "accepted"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID) ON [NOPE]", no_filegroup},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID) ON [PRIMARY]", "accepted"},
          {"MSSQL", ss15, "CREATE UNIQUE INDEX UX_C ON C (ID) WITH (FILLFACTOR = 90) ON NOPE", no_filegroup},
          {"MSSQL", ss15, "CREATE UNIQUE INDEX UX_C ON C (ID) WITH (FILLFACTOR = 90) ON [PRIMARY]", "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// What the rows and the dictionary hold after a key's update under SQL Server's ON UPDATE rules,
// a foreign key to a unique constraint (named as the key it references), and sp_rename given a
// name longer than its sysname parameter (cut to 128 characters).
TEST(TestServerRows, CarriesKeyUpdatesAndNamesTheUniqueKeyReferenced) {
  {
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerKeyTables) Exec(*conn, sql);
    Exec(*conn, "ALTER TABLE C ADD CONSTRAINT FK_C_CODE FOREIGN KEY (PCODE) REFERENCES P (CODE) ON UPDATE CASCADE");
    Exec(*conn, "CREATE TABLE E (ID INT, PID INT, CONSTRAINT FK_E_P FOREIGN KEY (PID) REFERENCES P (ID) "
                "ON UPDATE SET NULL)");
    Exec(*conn, "INSERT INTO C (ID, PCODE) VALUES (1, 'a')");
    Exec(*conn, "INSERT INTO C (ID, PCODE) VALUES (2, 'b')");
    Exec(*conn, "INSERT INTO E (ID, PID) VALUES (1, 1)");
    Exec(*conn, "UPDATE P SET CODE = 'z', ID = 7 WHERE ID = 1");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT ID, PCODE FROM C")), (std::vector<std::string>{"1|z", "2|b"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT ID, PID FROM E")), (std::vector<std::string>{"1|~"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME, UNIQUE_CONSTRAINT_NAME, UPDATE_RULE FROM "
                                "INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS")),
              (std::vector<std::string>{"FK_C_P|PK_P|NO ACTION", "FK_C_CODE|UQ_P_CODE|CASCADE", "FK_E_P|PK_P|SET NULL"}));
    const std::string x128(128, 'X');
    Exec(*conn, "EXEC sp_rename 'B', '" + x128 + "Y'");
    EXPECT_TRUE(server.HasTable(x128));
  }
  TestServer server("Ora", "version 19.0.0.0.0\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  for (const char* sql : kOracleKeyTables) Exec(*conn, sql);
  Exec(*conn, "ALTER TABLE C ADD CONSTRAINT FK_C_CODE FOREIGN KEY (PCODE) REFERENCES P (CODE)");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME, R_CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE "
                              "CONSTRAINT_TYPE = 'R'")),
            (std::vector<std::string>{"FK_C_P|PK_P", "FK_C_CODE|UQ_P_CODE"}));
}

// A CHECK constraint and a computed column depend on the columns they name, a key on its own.
// SQL Server alters or drops no such column (5074, then 4922) and checks rows against the
// constraint (547); Oracle
// drops no column a CHECK over more columns names (ORA-12991) and checks rows (ORA-02290). Each
// refusal with the same statement on a column nothing depends on.
constexpr const char* kSqlServerCheckTables[] = {
    "CREATE TABLE K (ID INT NOT NULL, A INT, B INT, E INT, CONSTRAINT PK_K PRIMARY KEY (ID), "
    "CONSTRAINT CK_K_A CHECK (A > 0))",
    "INSERT INTO K (ID, A, B) VALUES (1, 5, 6)",
};
constexpr const char* kOracleCheckTables[] = {
    "CREATE TABLE K (ID NUMBER(10) NOT NULL, A NUMBER(10), B NUMBER(10), E NUMBER(10), CONSTRAINT PK_K PRIMARY KEY (ID), "
    "CONSTRAINT CK_K_AB CHECK (A <> B))",
    "INSERT INTO K (ID, A, B) VALUES (1, 5, 6)",
};

TEST(TestServerRows, RefusesChangesToWhatACheckOrComputedColumnNames) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora19 = "19.0.0.0.0";
  RunRefusals(
      {
          {"MSSQL", ss15, "ALTER TABLE K ALTER COLUMN E BIGINT", "accepted"},
          // A key's column takes no ALTER COLUMN at all, not even to the type it has.
          {"MSSQL", ss15, "ALTER TABLE K ALTER COLUMN ID INT NOT NULL",
           "5074 The object 'PK_K' is dependent on column 'ID'.\n"
           "ALTER TABLE ALTER COLUMN ID failed because one or more objects access this column."},
          {"MSSQL", ss15, "ALTER TABLE K ALTER COLUMN A BIGINT",
           "5074 The object 'CK_K_A' is dependent on column 'A'.\n"
           "ALTER TABLE ALTER COLUMN A failed because one or more objects access this column."},
          {"MSSQL", ss8, "ALTER TABLE K DROP COLUMN E", "accepted"},
          {"MSSQL", ss8, "ALTER TABLE K DROP COLUMN A",
           "5074 The object 'CK_K_A' is dependent on column 'A'.\n"
           "ALTER TABLE DROP COLUMN A failed because one or more objects access this column."},
          {"MSSQL", ss15, "INSERT INTO K (ID, A) VALUES (2, 1)", "accepted"},
          {"MSSQL", ss15, "INSERT INTO K (ID, A) VALUES (2, -1)",
           "547 The INSERT statement conflicted with the CHECK constraint \"CK_K_A\". The conflict occurred in "
           "database \"QS\", table \"dbo.K\", column 'A'."},
          {"Ora", ora19, "ALTER TABLE K DROP COLUMN E", "accepted"},
          {"Ora", ora19, "ALTER TABLE K DROP COLUMN A", "12991 ORA-12991: column is referenced in a multi-column constraint"},
          {"Ora", ora19, "ALTER TABLE K DROP COLUMN A CASCADE CONSTRAINTS", "accepted"},
          {"Ora", ora19, "INSERT INTO K (ID, A, B) VALUES (2, 3, 4)", "accepted"},
          {"Ora", ora19, "INSERT INTO K (ID, A, B) VALUES (2, 3, 3)", "2290 ORA-02290: check constraint (QS.CK_K_AB) violated"},
          // Last: a row whose first statement is refused ends the table.
          {"MSSQL", ss15, "ALTER TABLE K ADD D AS (B * 2)", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE K ALTER COLUMN B BIGINT",
           "5074 The column 'D' is dependent on column 'B'.\n"
           "ALTER TABLE ALTER COLUMN B failed because one or more objects access this column.",
           "ALTER TABLE K ADD D AS (B * 2)"},
      },
      kSqlServerCheckTables, kOracleCheckTables);
}

// A computed column (SQL Server) or virtual column (Oracle from 11g) D AS (B * 2): no ALTER or
// DROP of B while D names it (5074; ORA-54031), and no row statement writes D (271; ORA-54013,
// ORA-54017). Each refusal with the same statement on a column D does not name, or on B once D is
// gone; Oracle before 11g takes no virtual column at all (ORA-00902).
TEST(TestServerRows, RefusesChangesUnderAComputedOrVirtualColumn) {
  const char* const add = "ALTER TABLE K ADD D AS (B * 2)";
  std::vector<Refusal> rows;
  for (const char* v : {"8.00.2039", "15.0.4153.1"}) {
    const std::vector<Refusal> ss = {
        {"MSSQL", v, "ALTER TABLE K ALTER COLUMN E BIGINT", "accepted", add},
        {"MSSQL", v, "ALTER TABLE K ALTER COLUMN B BIGINT",
         "5074 The column 'D' is dependent on column 'B'.\n"
         "ALTER TABLE ALTER COLUMN B failed because one or more objects access this column.", add},
        {"MSSQL", v, "ALTER TABLE K DROP COLUMN E", "accepted", add},
        {"MSSQL", v, "ALTER TABLE K DROP COLUMN B",
         "5074 The column 'D' is dependent on column 'B'.\n"
         "ALTER TABLE DROP COLUMN B failed because one or more objects access this column.", add},
        {"MSSQL", v, "INSERT INTO K (ID, B) VALUES (2, 3)", "accepted", add},
        {"MSSQL", v, "INSERT INTO K VALUES (2, 1, 3, 4)", "accepted", add},  // D is no target of its own
        {"MSSQL", v, "INSERT INTO K (ID, D) VALUES (2, 3)",
         "271 The column \"D\" cannot be modified because it is either a computed column or is the result of a "
         "UNION operator.", add},
        {"MSSQL", v, "ALTER TABLE K ALTER COLUMN D BIGINT", "4928 Cannot alter column 'D' because it is 'COMPUTED'.", add},
        {"MSSQL", v, "UPDATE K SET B = 1", "accepted", add},
        {"MSSQL", v, "UPDATE K SET D = 1",
         "271 The column \"D\" cannot be modified because it is either a computed column or is the result of a "
         "UNION operator.", add},
    };
    rows.insert(rows.end(), ss.begin(), ss.end());
  }
  for (const char* v : {"11.2.0.4.0", "19.0.0.0.0"}) {
    const std::vector<Refusal> ora = {
        {"Ora", v, "ALTER TABLE K MODIFY E NUMBER(12)", "accepted", add},
        {"Ora", v, "ALTER TABLE K MODIFY B NUMBER(12)",
         "54031 ORA-54031: column to be dropped or modified is used by a virtual column expression", add},
        {"Ora", v, "ALTER TABLE K DROP COLUMN E", "accepted", add},
        {"Ora", v, "ALTER TABLE K DROP COLUMN B",
         "54031 ORA-54031: column to be dropped or modified is used by a virtual column expression", add},
        {"Ora", v, "ALTER TABLE K DROP COLUMN B", "accepted", "ALTER TABLE K DROP CONSTRAINT CK_K_AB"},
        {"Ora", v, "INSERT INTO K (ID, B) VALUES (2, 3)", "accepted", add},
        {"Ora", v, "INSERT INTO K (ID, D) VALUES (2, 3)", "54013 ORA-54013: INSERT operation disallowed on virtual columns",
         add},
        {"Ora", v, "UPDATE K SET B = 1", "accepted", add},
        {"Ora", v, "UPDATE K SET D = 1", "54017 ORA-54017: UPDATE operation disallowed on virtual columns", add},
    };
    rows.insert(rows.end(), ora.begin(), ora.end());
  }
  rows.push_back({"Ora", "10.2.0.4.0", "ALTER TABLE K ADD D NUMBER(10)", "accepted"});
  rows.push_back({"Ora", "10.2.0.4.0", add, "902 ORA-00902: invalid datatype"});
  RunRefusals(rows, kSqlServerCheckTables, kOracleCheckTables);
}

// The catalog keeps a CHECK constraint's and a computed column's text, SQL Server in its own form
// ("([A]>(0))"), Oracle as written; a renamed column's name follows in it, and a dropped
// constraint no longer holds its column (the ALTER COLUMN it refused is taken).
TEST(TestServerRows, KeepsCheckAndComputedTextsInItsCatalog) {
  {
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerCheckTables) Exec(*conn, sql);
    Exec(*conn, "ALTER TABLE K ADD D AS (B * 2)");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT name, definition FROM sys.check_constraints")),
              (std::vector<std::string>{"CK_K_A|([A]>(0))"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME, CHECK_CLAUSE FROM INFORMATION_SCHEMA.CHECK_CONSTRAINTS")),
              (std::vector<std::string>{"CK_K_A|([A]>(0))"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT name, definition FROM sys.computed_columns")),
              (std::vector<std::string>{"D|([B]*(2))"}));
    Exec(*conn, "EXEC sp_rename 'K.A', 'A2', 'COLUMN'");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT name, definition FROM sys.check_constraints")),
              (std::vector<std::string>{"CK_K_A|([A2]>(0))"}));
    Exec(*conn, "ALTER TABLE K DROP CONSTRAINT CK_K_A");
    Exec(*conn, "ALTER TABLE K ALTER COLUMN A2 BIGINT");
  }
  {
    TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (const char* sql : kOracleCheckTables) Exec(*conn, sql);
    Exec(*conn, "ALTER TABLE K RENAME COLUMN A TO A2");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT CONSTRAINT_NAME, SEARCH_CONDITION FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'C'")),
              (std::vector<std::string>{"CK_K_AB|A2 <> B"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT COLUMN_NAME FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME = 'CK_K_AB'")),
              (std::vector<std::string>{"A2", "B"}));
    Exec(*conn, "ALTER TABLE K DROP CONSTRAINT CK_K_AB");
    Exec(*conn, "ALTER TABLE K DROP COLUMN A2");
  }
}

// Where the servers keep a computed column's text: SQL Server 2000 (and later, for its old views)
// in syscomments under the table's id and the column's colid, syscolumns marking the column;
// Oracle from 11g in DATA_DEFAULT, the _TAB_COLS views marking it virtual, the expression
// following a renamed column.
TEST(TestServerRows, KeepsComputedAndVirtualColumnTextsWhereTheirDocumentationSays) {
  for (const char* v : {"8.00.2039", "15.0.4153.1"}) {
    SCOPED_TRACE(v);
    TestServer server("MSSQL", std::string("version ") + v + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerCheckTables) Exec(*conn, sql);
    Exec(*conn, "ALTER TABLE K ADD D AS (B * 2)");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT name, colid FROM syscolumns WHERE iscomputed = 1")),
              (std::vector<std::string>{"D|5"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT number, text FROM syscomments WHERE number = 5")),
              (std::vector<std::string>{"5|([B]*(2))"}));
  }
  for (const char* v : {"11.2.0.4.0", "19.0.0.0.0"}) {
    SCOPED_TRACE(v);
    TestServer server("Ora", std::string("version ") + v + "\nuser QS\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (const char* sql : kOracleCheckTables) Exec(*conn, sql);
    Exec(*conn, "ALTER TABLE K ADD D AS (B * 2)");
    const char* const virtual_columns =
        "SELECT COLUMN_NAME, DATA_DEFAULT FROM USER_TAB_COLS WHERE VIRTUAL_COLUMN = 'YES' AND HIDDEN_COLUMN = 'NO'";
    EXPECT_EQ(Lines(Exec(*conn, virtual_columns)), (std::vector<std::string>{"D|\"B\"*2"}));
    Exec(*conn, "ALTER TABLE K RENAME COLUMN B TO B2");
    EXPECT_EQ(Lines(Exec(*conn, virtual_columns)), (std::vector<std::string>{"D|\"B2\"*2"}));
  }
}

// SQL Server's ALTER COLUMN gives a column a type, never a name: a column named in another case
// keeps its own (sp_rename is what renames it, the control).
TEST(TestServerRows, AlterColumnKeepsTheColumnsNameOnSqlServer) {
  for (const auto& [sql, name] : {std::pair{"ALTER TABLE T ALTER COLUMN K BIGINT NOT NULL", "k"},
                                  std::pair{"EXEC sp_rename 'T.k', 'K', 'COLUMN'", "K"}}) {
    SCOPED_TRACE(sql);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, "CREATE TABLE T (k INT NOT NULL, A INT)");
    Exec(*conn, sql);
    EXPECT_EQ(server.ColumnNames("T"), (std::vector<std::string>{name, "A"}));
  }
}


// Types and values past the first drift: a binary value into a number converts by its bytes,
// precisions beyond the type's limits are refused, an Oracle default a text cannot give a DATE
// stops the column coming into a filled table, and SQL Server's index names stay per table
// when a constraint takes one. Each refusal beside the nearest statement the server runs.
TEST(TestServerRows, ConvertsBinaryNumbersAndRefusesPrecisionsAndDefaultsAsDocumented) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  RunRefusals(
      {
          // binary and varbinary convert implicitly into int; datetime into varbinary does not.
          {"MSSQL", ss15, "ALTER TABLE P ALTER COLUMN B INT", "accepted", "UPDATE P SET B = 0x0A1B WHERE ID = 1"},
          {"MSSQL", ss8, "UPDATE P SET I = B", "accepted", "UPDATE P SET B = 0x0A1B WHERE ID = 1"},
          {"MSSQL", ss15, "ALTER TABLE P ALTER COLUMN D VARBINARY(20)",
           "257 Implicit conversion from data type datetime to varbinary is not allowed. Use the CONVERT function to "
           "run this query."},
          // Precision 1 to 38, scale 0 to the precision.
          {"MSSQL", ss15, "ALTER TABLE C ADD Z DECIMAL(39, 2)",
           "2750 Column or parameter #6: Specified column precision 39 is greater than the maximum precision of 38."},
          {"MSSQL", ss8, "ALTER TABLE C ADD Z DECIMAL(5, 6)", "183 The scale (6) for column 'Z' must be within the range 0 to 5."},
          {"MSSQL", ss15, "ALTER TABLE C ADD Z DECIMAL(38, 2), Y DECIMAL(5, 5)", "accepted"},
          {"Ora", ora11, "ALTER TABLE C ADD (Z NUMBER(39))", "1727 ORA-01727: numeric precision specifier is out of range (1 to 38)"},
          {"Ora", ora19, "ALTER TABLE C ADD (Z NUMBER(0))", "1727 ORA-01727: numeric precision specifier is out of range (1 to 38)"},
          {"Ora", ora19, "ALTER TABLE C ADD (Z NUMBER(38))", "accepted"},
          // A default fills the rows there: a text a DATE cannot take under DD-MON-RR stops it,
          // as a text a NUMBER cannot take does.
          {"Ora", ora19, "ALTER TABLE P ADD (Z DATE DEFAULT '2024-01-02 03:04:05')",
           "1861 ORA-01861: literal does not match format string"},
          {"Ora", ora11, "ALTER TABLE P ADD (Z DATE DEFAULT '2024-01-02 03:04:05')",
           "1861 ORA-01861: literal does not match format string"},
          {"Ora", ora19, "ALTER TABLE P ADD (Z NUMBER(5) DEFAULT 'd')", "1722 ORA-01722: invalid number"},
          {"Ora", ora19, "ALTER TABLE P ADD (Z DATE DEFAULT TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS'))",
           "accepted"},
          // An index name is no object of the schema: a constraint may take the name of another
          // table's index, not that of another constraint.
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT IX_V UNIQUE (ID)", "accepted"},
          {"MSSQL", ss8, "ALTER TABLE C ADD CONSTRAINT IX_V PRIMARY KEY (ID)", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT UQ_P_CODE UNIQUE (ID)",
           "2714 There is already an object named 'UQ_P_CODE' in the database."},
      },
      kSqlServerKeyTables, kOracleKeyTables);
  // The bytes 0x0A1B are the number 2587.
  TestServer server("MSSQL", std::string("version ") + ss15 + "\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  Exec(*conn, "CREATE TABLE W (ID INT NOT NULL, B VARBINARY(16))");
  Exec(*conn, "INSERT INTO W (ID, B) VALUES (1, 0x0A1B)");
  ASSERT_EQ(Outcome(*conn, "ALTER TABLE W ALTER COLUMN B INT"), "accepted");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT B FROM W")), (std::vector<std::string>{"2587"}));
}

// SQL Server writes a number into binary as the bytes of its type, most significant first (the
// number 12 in an INT is 0x0000000C), by ALTER COLUMN as by an assignment. The control: bytes
// altered into a wider binary keep theirs.
TEST(TestServerRows, WritesANumberIntoBinaryAsTheBytesOfItsType) {
  struct Row {
    const char* version;
    const char* column;  // of W before
    const char* value;
    const char* change;
    const char* shown;  // B afterwards, in hexadecimal digits
  };
  const Row rows[] = {
      {"15.0.4153.1", "INT", "12", "ALTER TABLE W ALTER COLUMN B VARBINARY(16)", "0000000C"},
      {"8.00.2039", "INT", "12", "ALTER TABLE W ALTER COLUMN B VARBINARY(16)", "0000000C"},
      {"15.0.4153.1", "SMALLINT", "12", "ALTER TABLE W ALTER COLUMN B VARBINARY(16)", "000C"},
      {"15.0.4153.1", "VARBINARY(8)", "0x0000000C", "ALTER TABLE W ALTER COLUMN B VARBINARY(16)", "0000000C"},  // control
      {"15.0.4153.1", "INT", "12", "ALTER TABLE W ADD C VARBINARY(16)", "0000000C"},  // an assignment
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.version) + " " + r.column + " " + r.change);
    TestServer server("MSSQL", std::string("version ") + r.version + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, std::string("CREATE TABLE W (ID INT NOT NULL, B ") + r.column + ")");
    Exec(*conn, std::string("INSERT INTO W (ID, B) VALUES (1, ") + r.value + ")");
    ASSERT_EQ(Outcome(*conn, r.change), "accepted");
    const bool added = std::string(r.change).find(" ADD ") != std::string::npos;
    if (added) {
      ASSERT_EQ(Outcome(*conn, "UPDATE W SET C = B"), "accepted");
    }
    const std::vector<std::string> shown = Lines(Exec(*conn, added ? "SELECT C FROM W" : "SELECT B FROM W"));
    ASSERT_EQ(shown.size(), 1u);
    std::string hex;
    for (unsigned char c : shown[0]) {
      static const char kDigits[] = "0123456789ABCDEF";
      hex += kDigits[c >> 4], hex += kDigits[c & 15];
    }
    EXPECT_EQ(hex, r.shown) << shown[0];
  }
}

// SQL Server reads bytes into a DATETIME as its days from 1900-01-01 and its 1/300 s, 4 bytes
// each, padded on the left; bytes past 9999-12-31 or past a day's last tick are no date.
TEST(TestServerRows, ReadsBytesIntoADateByItsLayout) {
  struct Row {
    const char* bytes;
    const char* type;
    const char* shown;  // B afterwards; or the refusal
  };
  const Row rows[] = {
      {"0x000000000000012C", "DATETIME", "1900-01-01 00:00:01"},
      {"0x0000000100000000", "DATETIME", "1900-01-02 00:00:00"},
      {"0x3132", "DATETIME", "1900-01-01 00:00:41.980"},
      {"0x002D247F018B81FF", "DATETIME", "9999-12-31 23:59:59.997"},  // control of the next two
      {"0x002D248000000000", "DATETIME", "8115 Arithmetic overflow error converting expression to data type datetime."},
      {"0x00000000018B8200", "DATETIME", "8115 Arithmetic overflow error converting expression to data type datetime."},
      {"0x0001003C", "SMALLDATETIME", "1900-01-02 01:00:00"},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + r.bytes + " " + r.type);
      TestServer server("MSSQL", std::string("version ") + version + "\n");
      auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
      Exec(*conn, "CREATE TABLE W (ID INT NOT NULL, B VARBINARY(16))");
      Exec(*conn, std::string("INSERT INTO W (ID, B) VALUES (1, ") + r.bytes + ")");
      const std::string outcome = Outcome(*conn, std::string("ALTER TABLE W ALTER COLUMN B ") + r.type);
      if (outcome != "accepted") {
        EXPECT_EQ(outcome, r.shown);
        continue;
      }
      EXPECT_EQ(Lines(Exec(*conn, "SELECT B FROM W")), (std::vector<std::string>{r.shown}));
    }
  }
}

// Oracle renames a key or unique constraint without its index, and an index without its key; a
// key's index renamed apart goes with the key. The controls: the names as made, and a name no
// index has.
TEST(TestServerRows, RenamesAKeyAndItsIndexApartOnOracle) {
  struct Row {
    std::vector<const char*> statements;
    const char* keys;     // CONSTRAINT_NAME=INDEX_NAME of T's keys afterwards
    const char* indexes;  // T's indexes
    const char* refused;  // the last statement's answer
  };
  const Row rows[] = {
      {{}, "pk_t=pk_t u_t_a=u_t_a", "ix pk_t u_t_a", "accepted"},  // control
      {{"ALTER TABLE T RENAME CONSTRAINT \"pk_t\" TO PK_T"}, "PK_T=pk_t u_t_a=u_t_a", "ix pk_t u_t_a", "accepted"},
      {{"ALTER TABLE T RENAME CONSTRAINT \"pk_t\" TO PK_T", "ALTER INDEX \"pk_t\" RENAME TO PK_T"},
       "PK_T=PK_T u_t_a=u_t_a", "PK_T ix u_t_a", "accepted"},
      {{"ALTER INDEX \"pk_t\" RENAME TO PK_T"}, "pk_t=PK_T u_t_a=u_t_a", "PK_T ix u_t_a", "accepted"},
      {{"ALTER TABLE T RENAME CONSTRAINT \"u_t_a\" TO U_T_A", "ALTER INDEX \"u_t_a\" RENAME TO U_T_A"},
       "U_T_A=U_T_A pk_t=pk_t", "U_T_A ix pk_t", "accepted"},
      {{"ALTER INDEX \"ix\" RENAME TO IX"}, "pk_t=pk_t u_t_a=u_t_a", "IX pk_t u_t_a", "accepted"},
      {{"ALTER INDEX \"ix\" RENAME TO \"u_t_a\""}, "pk_t=pk_t u_t_a=u_t_a", "ix pk_t u_t_a",
       "955 ORA-00955: name is already used by an existing object"},
      {{"ALTER TABLE T RENAME CONSTRAINT \"pk_t\" TO PK_T", "ALTER TABLE T DROP CONSTRAINT PK_T"}, "u_t_a=u_t_a",
       "ix u_t_a", "accepted"},
      // An index is found by its own name only: a key renamed apart names no index.
      {{"ALTER TABLE T RENAME CONSTRAINT \"pk_t\" TO PK_T", "ALTER INDEX PK_T REBUILD"}, "PK_T=pk_t u_t_a=u_t_a",
       "ix pk_t u_t_a", "1418 ORA-01418: specified index does not exist"},
      {{"ALTER TABLE T RENAME CONSTRAINT \"u_t_a\" TO U_T_A", "ALTER INDEX U_T_A REBUILD"}, "U_T_A=u_t_a pk_t=pk_t",
       "ix pk_t u_t_a", "1418 ORA-01418: specified index does not exist"},
      {{"ALTER TABLE T RENAME CONSTRAINT \"pk_t\" TO PK_T", "ALTER INDEX \"pk_t\" REBUILD"}, "PK_T=pk_t u_t_a=u_t_a",
       "ix pk_t u_t_a", "accepted"},  // control
      {{"ALTER INDEX \"pk_t\" REBUILD"}, "pk_t=pk_t u_t_a=u_t_a", "ix pk_t u_t_a", "accepted"},  // control
  };
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + (r.statements.empty() ? "" : r.statements.back()));
      TestServer server("Ora", std::string("version ") + version + "\n");
      auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
      Exec(*conn, "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), B NUMBER(10), CONSTRAINT \"pk_t\" PRIMARY KEY (K), "
                  "CONSTRAINT \"u_t_a\" UNIQUE (A))");
      Exec(*conn, "CREATE INDEX \"ix\" ON T (B)");
      std::string last = "accepted";
      for (const char* sql : r.statements) last = Outcome(*conn, sql);
      EXPECT_EQ(last, r.refused);
      std::set<std::string> key_set, index_set;
      for (const auto& row : Exec(*conn, "SELECT CONSTRAINT_NAME, INDEX_NAME, CONSTRAINT_TYPE FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'T'"))
        if (row[2].AsString() != "C") key_set.insert(row[0].AsString() + "=" + row[1].AsString());
      for (const auto& row : Exec(*conn, "SELECT INDEX_NAME FROM USER_INDEXES WHERE TABLE_NAME = 'T'")) index_set.insert(row[0].AsString());
      std::string keys, indexes;
      for (const std::string& k : key_set) keys += (keys.empty() ? "" : " ") + k;
      for (const std::string& i : index_set) indexes += (indexes.empty() ? "" : " ") + i;
      EXPECT_EQ(keys, r.keys);
      EXPECT_EQ(indexes, r.indexes);
    }
  }
}

// SQL Server converts a national text into CHAR or VARCHAR through the database's code page
// (1252): a character it lacks becomes '?'. The controls: characters it has, and NVARCHAR.
TEST(TestServerRows, ConvertsANationalTextThroughTheCodePage) {
  const std::tuple<const char*, const char*, const char*> rows[] = {
      {"N'Grüße €'", "VARCHAR(20)", "Grüße €"},
      {"N'Łódź'", "VARCHAR(20)", "?ód?"},
      {"N'Łódź'", "CHAR(4)", "?ód?"},
      {"N'Łódź'", "NVARCHAR(20)", "Łódź"},
  };
  for (const auto& [value, type, shown] : rows) {
    SCOPED_TRACE(std::string(value) + " " + type);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, "CREATE TABLE W (ID INT NOT NULL, N NVARCHAR(20))");
    Exec(*conn, std::string("INSERT INTO W (ID, N) VALUES (1, ") + value + ")");
    EXPECT_EQ(Lines(Exec(*conn, std::string("SELECT CONVERT(") + type + ", N) FROM W")), (std::vector<std::string>{shown}));
    EXPECT_EQ(Lines(Exec(*conn, std::string("SELECT CAST(N AS ") + type + ") FROM W")), (std::vector<std::string>{shown}));
  }
}

// SQL Server stores a national text into CHAR, VARCHAR or TEXT through the code page (1252) on
// every road that assigns one: ALTER COLUMN, UPDATE ... SET, INSERT ... SELECT. The controls:
// characters the code page has, and a national column.
TEST(TestServerRows, StoresANationalTextThroughTheCodePage) {
  const std::tuple<const char*, const char*, const char*, const char*> rows[] = {
      {"VARCHAR(20)", "ALTER TABLE W ALTER COLUMN N VARCHAR(20)", "SELECT N FROM W", "?ód?"},
      {"VARCHAR(20)", "ALTER TABLE W ALTER COLUMN N NVARCHAR(30)", "SELECT N FROM W", "Łódź"},
      {"VARCHAR(20)", "UPDATE W SET V = N", "SELECT V FROM W", "?ód?"},
      {"CHAR(4)", "UPDATE W SET V = N", "SELECT V FROM W", "?ód?"},
      {"TEXT", "UPDATE W SET V = N", "SELECT V FROM W", "?ód?"},
            {"NVARCHAR(20)", "UPDATE W SET V = N", "SELECT V FROM W", "Łódź"},
      {"VARCHAR(20)", "INSERT INTO W (ID, V) SELECT 2, N FROM W", "SELECT V FROM W WHERE ID = 2", "?ód?"},
      {"NTEXT", "INSERT INTO W (ID, V) SELECT 2, N FROM W", "SELECT V FROM W WHERE ID = 2", "Łódź"},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
    for (const char* value : {"Łódź", "Grü€"}) {
      for (const auto& [type, sql, select, shown] : rows) {
        SCOPED_TRACE(std::string(version) + " " + value + " " + type + " " + sql);
        TestServer server("MSSQL", std::string("version ") + version + "\n");
        auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
        Exec(*conn, std::string("CREATE TABLE W (ID INT NOT NULL, N NVARCHAR(20), V ") + type + ")");
        Exec(*conn, std::string("INSERT INTO W (ID, N) VALUES (1, N'") + value + "')");
        Exec(*conn, sql);
        // The control value has every character in the code page and comes back whole.
        EXPECT_EQ(Lines(Exec(*conn, select)), (std::vector<std::string>{std::string(value) == "Łódź" ? shown : value}));
      }
    }
  }
}

// SQL Server keeps tables, keys, unique constraints, foreign keys, checks and defaults in one
// name space per schema, compared by its case-blind collation (2714); Oracle keeps tables,
// constraints and indexes apart. Controls: a name nothing holds, and the same names on Oracle.
TEST(TestServerRows, RefusesANameAnotherKindOfObjectHolds) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  RunRefusals({
      {"MSSQL", ss15, "CREATE TABLE pk_p (ID INT)", "2714 There is already an object named 'pk_p' in the database."},
      {"MSSQL", ss8, "CREATE TABLE [Df_P_n] (ID INT)", "2714 There is already an object named 'Df_P_n' in the database."},
      {"MSSQL", ss15, "CREATE TABLE PK_Q (ID INT)", "accepted"},
      {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT [p] PRIMARY KEY (ID)", "2714 There is already an object named 'p' in the database."},
      {"MSSQL", ss8, "ALTER TABLE C ADD CONSTRAINT [fk_c_p] UNIQUE (ID)", "2714 There is already an object named 'fk_c_p' in the database."},
      {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT [df_p_n] CHECK (ID > 0)", "2714 There is already an object named 'df_p_n' in the database."},
      {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT [fk_c_x] UNIQUE (ID)", "accepted"},
      {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_X FOREIGN KEY (PID) REFERENCES P (ID)",
       "2714 There is already an object named 'FK_X' in the database.", "ALTER TABLE P ADD CONSTRAINT [fk_x] UNIQUE (N)"},
      {"MSSQL", ss15, "ALTER TABLE C ADD CONSTRAINT FK_Y FOREIGN KEY (PID) REFERENCES P (ID)", "accepted",
       "ALTER TABLE P ADD CONSTRAINT [fk_x] UNIQUE (N)"},
      {"Ora", ora19, "CREATE TABLE PK_P (ID NUMBER(10))", "accepted"},
      {"Ora", ora11, "ALTER TABLE C ADD CONSTRAINT P UNIQUE (ID)", "accepted"},
      {"Ora", ora11, "CREATE INDEX P ON C (ID)", "accepted"},
      {"Ora", ora19, "CREATE INDEX PK_P ON C (ID)", "955 ORA-00955: name is already used by an existing object"},
  });
}

// SQL Server alters no column (not even its nullability) a foreign key starts from, nor an INT
// column under an index or a UNIQUE constraint (5074); an NVARCHAR column keeping its length
// under an index it alters. Index names are the table's own on SQL Server (1913 for a second
// on the same table, in another case of any letter too), the schema's on Oracle (ORA-00955; a
// quoted name in another case is another name). Oracle reads a text default under
// NLS_DATE_FORMAT DD-MON-RR and a NUMBER by its precision (ORA-01438); a scale goes from -84 to
// 127 (ORA-01728).
TEST(TestServerRows, RefusesNullabilityChangesUnderKeysAndNamesAsDocumented) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  const char* const fk = "5074 The object 'FK_C_P' is dependent on column 'PID'.\n"
                         "ALTER TABLE ALTER COLUMN PID failed because one or more objects access this column.";
  RunRefusals(
      {
          {"MSSQL", ss15, "ALTER TABLE C ALTER COLUMN ID INT NULL", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE C ALTER COLUMN PID INT NOT NULL", fk},
          {"MSSQL", ss8, "ALTER TABLE C ALTER COLUMN PID INT NOT NULL", fk},
          {"MSSQL", ss15, "ALTER TABLE C ALTER COLUMN TXT NVARCHAR(10) NOT NULL", "accepted",
           "CREATE INDEX IX_C_TXT ON C (TXT)"},
          {"MSSQL", ss15, "ALTER TABLE C ALTER COLUMN ID INT NULL",
           "5074 The index 'IX_C_ID' is dependent on column 'ID'.\n"
           "ALTER TABLE ALTER COLUMN ID failed because one or more objects access this column.",
           "CREATE INDEX IX_C_ID ON C (ID)"},
          {"MSSQL", ss8, "ALTER TABLE C ALTER COLUMN ID INT NULL",
           "5074 The object 'UQ_C_ID' is dependent on column 'ID'.\n"
           "ALTER TABLE ALTER COLUMN ID failed because one or more objects access this column.",
           "ALTER TABLE C ADD CONSTRAINT UQ_C_ID UNIQUE (ID)"},
          {"MSSQL", ss15, "CREATE INDEX IX_V ON C (TXT)", "accepted"},
          {"MSSQL", ss15, "CREATE INDEX IX_V ON B (ID)",
           "1913 The operation failed because an index or statistics with name 'IX_V' already exists on table 'B'."},
          {"MSSQL", ss8, "CREATE INDEX ix_b_\xC3\xA4 ON B (ID)",
           "1913 The operation failed because an index or statistics with name 'ix_b_\xC3\xA4' already exists on table 'B'.",
           "CREATE INDEX IX_B_\xC3\x84 ON B (V)"},
          {"Ora", ora19, "CREATE INDEX IX_C_PN ON C (PN)", "accepted"},
          {"Ora", ora19, "CREATE INDEX \"ix_c_\xC3\xA4\" ON C (PN)", "accepted", "CREATE INDEX IX_C_\xC3\x84 ON C (PCODE)"},
          {"Ora", ora11, "CREATE INDEX IX_P_N ON C (PN)", "955 ORA-00955: name is already used by an existing object"},
          // Indexes have a name space of their own; tables, views and sequences share another.
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT IX_P_N UNIQUE (PN)", "955 ORA-00955: name is already used by an existing object"},
          {"Ora", ora19, "ALTER TABLE C ADD CONSTRAINT P UNIQUE (PN)", "accepted"},
          {"Ora", ora11, "CREATE INDEX S_X ON C (PN)", "accepted", "CREATE SEQUENCE S_X"},
          {"Ora", ora19, "CREATE SEQUENCE P", "955 ORA-00955: name is already used by an existing object"},
          {"Ora", ora19, "CREATE SEQUENCE IX_P_N", "accepted"},
          {"Ora", ora11, "CREATE TABLE IX_P_N (A NUMBER(10))", "accepted"},
          {"Ora", ora19, "ALTER TABLE P ADD (Z DATE DEFAULT '02-JAN-24')", "accepted"},
          {"Ora", ora19, "ALTER TABLE P ADD (Z DATE DEFAULT DATE '2024-01-02')", "accepted"},
          {"Ora", ora11, "ALTER TABLE P ADD (Z NUMBER(5) DEFAULT '7')", "accepted"},
          {"Ora", ora19, "ALTER TABLE P ADD (Z NUMBER(1) DEFAULT 12)",
           "1438 ORA-01438: value larger than specified precision allowed for this column"},
          {"Ora", ora19, "ALTER TABLE C ADD (Z NUMBER(5, -2))", "accepted"},
          // A computed column adds no NTEXT to a text on SQL Server 2000 (402); a virtual column
          // gives no LOB (ORA-54004).
          {"MSSQL", ss8, "ALTER TABLE P ADD Z AS (N + 'x')", "accepted"},
          {"MSSQL", ss8, "ALTER TABLE P ADD Z AS (T + 'x')",
           "402 The data types ntext and varchar are incompatible in the add operator."},
          {"Ora", ora19, "ALTER TABLE P ADD Z AS (LENGTH(C))", "accepted"},
          {"Ora", ora19, "ALTER TABLE P ADD Z AS (C || 'x')", "54004 ORA-54004: resultant data type of virtual column is not supported"},
          // A CHECK compares no NTEXT but with IS NULL or LIKE (306), no CLOB with <> (ORA-00932).
          {"MSSQL", ss8, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (T LIKE 'x%')", "accepted"},
          {"MSSQL", ss8, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (T <> 'x')",
           "306 The text, ntext, and image data types cannot be compared or sorted, except when using IS NULL or LIKE "
           "operator."},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT CK_P_C CHECK (LENGTH(C) < 10) ENABLE NOVALIDATE", "accepted"},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT CK_P_C CHECK (C <> 'x')",
           "932 ORA-00932: inconsistent datatypes: expected - got CLOB"},
          // The same over other operators, versions and large types.
          {"MSSQL", ss15, "ALTER TABLE P WITH NOCHECK ADD CONSTRAINT CK_P_T CHECK (T IS NOT NULL)", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE P ADD CONSTRAINT CK_P_T CHECK (T IN ('a', 'b'))",
           "306 The text, ntext, and image data types cannot be compared or sorted, except when using IS NULL or LIKE "
           "operator."},
          {"MSSQL", ss15, "ALTER TABLE P ADD Z AS (DATALENGTH(T))", "accepted"},
          {"MSSQL", ss15, "ALTER TABLE P ADD Z AS (N + T)",
           "402 The data types nvarchar and ntext are incompatible in the add operator."},
          {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT CK_P_C CHECK (C LIKE 'x%')", "accepted"},
          {"Ora", ora11, "ALTER TABLE P ADD CONSTRAINT CK_P_B CHECK (B IS NOT NULL AND LENGTH(B) > 0) ENABLE NOVALIDATE",
           "accepted"},
          {"Ora", ora11, "ALTER TABLE P ADD CONSTRAINT CK_P_B CHECK (I = 1 AND B NOT BETWEEN 'a' AND 'b')",
           "932 ORA-00932: inconsistent datatypes: expected - got BLOB"},
          {"Ora", ora11, "ALTER TABLE P ADD Z AS (LENGTH(B))", "accepted"},
          {"Ora", ora11, "ALTER TABLE P ADD Z AS (B)",
           "54004 ORA-54004: resultant data type of virtual column is not supported"},
          {"Ora", ora19, "ALTER TABLE C ADD (Z NUMBER(5, 128))",
           "1728 ORA-01728: numeric scale specifier is out of range (-84 to 127)"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
  // Binary into INT keeps the rightmost four bytes, as a two's complement.
  for (const auto& [bytes, number] : {std::pair{"0x0A1B", "2587"}, std::pair{"0x0102030405", "33752069"},
                                      std::pair{"0xFFFFFFFF", "-1"}}) {
    SCOPED_TRACE(bytes);
    TestServer server("MSSQL", std::string("version ") + ss15 + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, "CREATE TABLE W (ID INT NOT NULL, B VARBINARY(16))");
    Exec(*conn, std::string("INSERT INTO W (ID, B) VALUES (1, ") + bytes + ")");
    ASSERT_EQ(Outcome(*conn, "ALTER TABLE W ALTER COLUMN B INT"), "accepted");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT B FROM W")), (std::vector<std::string>{number}));
  }
}

// Oracle: an index and a constraint each have a name space of their own; a table or a sequence
// holding a name keeps no index from being renamed to it (ORA-00955 only for another index), nor
// a constraint (ORA-02264 only for another constraint).
TEST(TestServerRows, OracleRenamesAnIndexOrConstraintToANameOfAnotherNameSpace) {
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  RunRefusals({
      {"Ora", ora19, "ALTER INDEX IX_P_V RENAME TO IX_P_V2", "accepted"},
      {"Ora", ora19, "ALTER INDEX IX_P_V RENAME TO C", "accepted"},
      {"Ora", ora11, "ALTER INDEX IX_P_V RENAME TO S_X", "accepted", "CREATE SEQUENCE S_X"},
      {"Ora", ora19, "ALTER INDEX IX_P_V RENAME TO IX_Q", "955 ORA-00955: name is already used by an existing object",
       "CREATE INDEX IX_Q ON C (PID)"},
      {"Ora", ora19, "ALTER TABLE P RENAME CONSTRAINT PK_P TO C", "accepted"},
      {"Ora", ora11, "ALTER TABLE P RENAME CONSTRAINT PK_P TO FK_C_P", "2264 ORA-02264: name already used by an existing constraint"},
  });
}

// Every road a SELECT takes reads a table the database has (208 / ORA-00942) and columns it has
// (207 / ORA-00904): the plain SELECT, a subquery, INSERT ... SELECT, COUNT(*) and MAX, a join.
// Each refusal has its control on the same road over tables that exist.
TEST(TestServerRows, RefusesSelectsFromTablesAndColumnsTheDatabaseLacks) {
  const char* const ss = "15.0.4153.1";
  const char* const ss8 = "8.00.2039";
  const char* const ora = "19.0.0.0.0";
  const char* const no_table = "208 Invalid object name 'NOPE'.";
  const char* const ora_no_table = "942 ORA-00942: table or view does not exist";
  RunRefusals({
      {"MSSQL", ss, "SELECT ID FROM NOPE", no_table},
      {"MSSQL", ss, "SELECT ID FROM P", "accepted"},
      {"MSSQL", ss8, "SELECT ID FROM dbo.NOPE WHERE ID = 1", "208 Invalid object name 'dbo.NOPE'."},
      {"MSSQL", ss8, "SELECT ID FROM dbo.P WHERE ID = 1", "accepted"},
      {"MSSQL", ss, "SELECT ID FROM P WHERE ID IN (SELECT PID FROM NOPE)", no_table},
      {"MSSQL", ss, "SELECT ID FROM P WHERE ID IN (SELECT PID FROM C)", "accepted"},
      {"MSSQL", ss, "INSERT INTO C (ID) SELECT ID FROM NOPE", no_table},
      {"MSSQL", ss, "INSERT INTO C (ID) SELECT ID FROM P", "accepted"},
      {"MSSQL", ss, "SELECT COUNT(*) FROM NOPE", no_table},
      {"MSSQL", ss, "SELECT COUNT(*) FROM P", "accepted"},
      {"MSSQL", ss, "SELECT MAX(ID) FROM NOPE", no_table},
      {"MSSQL", ss, "SELECT MAX(DATALENGTH(N)) FROM NOPE", no_table},
      {"MSSQL", ss, "SELECT MAX(DATALENGTH(N)) FROM P", "accepted"},
      {"MSSQL", ss, "SELECT P.ID FROM P JOIN NOPE ON NOPE.PID = P.ID", no_table},
      {"MSSQL", ss, "SELECT P.ID FROM P, NOPE WHERE NOPE.PID = P.ID", no_table},
      {"MSSQL", ss, "SELECT P.ID FROM P JOIN C ON C.PID = P.ID", "accepted"},
      {"MSSQL", ss, "SELECT NOPE FROM P", "207 Invalid column name 'NOPE'."},
      {"MSSQL", ss, "SELECT ID FROM P WHERE NOPE = 1", "207 Invalid column name 'NOPE'."},
      {"MSSQL", ss, "SELECT ID FROM P WHERE ID IN (SELECT NOPE FROM C)", "207 Invalid column name 'NOPE'."},
      {"MSSQL", ss, "SELECT MAX(LEN(NOPE)) FROM P", "207 Invalid column name 'NOPE'."},
      {"MSSQL", ss, "SELECT MAX(LEN(N)) FROM P", "accepted"},
      {"MSSQL", ss, "SELECT UPPER(NOPE) AS U FROM P", "207 Invalid column name 'NOPE'."},
      {"MSSQL", ss, "SELECT UPPER(N) AS U FROM P", "accepted"},
      {"Ora", ora, "SELECT ID FROM NOPE", ora_no_table},
      {"Ora", ora, "SELECT ID FROM P", "accepted"},
      {"Ora", ora, "SELECT ID FROM P WHERE ID IN (SELECT PID FROM NOPE)", ora_no_table},
      {"Ora", ora, "SELECT ID FROM P WHERE ID IN (SELECT PID FROM C)", "accepted"},
      {"Ora", ora, "INSERT INTO C (ID) SELECT ID FROM NOPE", ora_no_table},
      {"Ora", ora, "INSERT INTO C (ID) SELECT ID FROM P", "accepted"},
      {"Ora", ora, "SELECT COUNT(*) FROM NOPE", ora_no_table},
      {"Ora", ora, "SELECT MAX(LENGTHB(V)) FROM NOPE", ora_no_table},
      {"Ora", ora, "SELECT MAX(LENGTHB(V)) FROM P", "accepted"},
      {"Ora", ora, "SELECT P.ID FROM P JOIN NOPE ON NOPE.PID = P.ID", ora_no_table},
      {"Ora", ora, "SELECT ID FROM DUAL", "904 ORA-00904: \"ID\": invalid identifier"},
      {"Ora", ora, "SELECT SYSDATE FROM DUAL", "accepted"},
      {"Ora", ora, "SELECT NOPE FROM P", "904 ORA-00904: \"NOPE\": invalid identifier"},
      {"Ora", ora, "SELECT ID FROM P WHERE NOPE = 1", "904 ORA-00904: \"NOPE\": invalid identifier"},
      {"Ora", ora, "SELECT MAX(LENGTH(NOPE)) FROM P", "904 ORA-00904: \"NOPE\": invalid identifier"},
  });
}

// Joins name their columns as the servers resolve them: qualified by table or alias, or unqualified
// when only one table has the name. RIGHT and FULL joins, and (+) among ANSI joins, are beyond
// this server and refused as such, never answered as no rows.
TEST(TestServerRows, RefusesJoinColumnsTheServersCannotResolve) {
  const char* const ss = "15.0.4153.1";
  const char* const ora = "19.0.0.0.0";
  RunRefusals({
      {"MSSQL", ss, "SELECT ID FROM P JOIN C ON C.PID = P.ID", "209 Ambiguous column name 'ID'."},
      {"MSSQL", ss, "SELECT N FROM P JOIN C ON C.PID = P.ID", "accepted"},
      {"MSSQL", ss, "SELECT P.N FROM P, C WHERE C.PID = P.ID ORDER BY ID", "209 Ambiguous column name 'ID'."},
      {"MSSQL", ss, "SELECT P.N FROM P, C WHERE C.PID = P.ID ORDER BY PID", "accepted"},
      {"MSSQL", ss, "SELECT P.ID FROM P, C WHERE C.PID = X.ID",
       "4104 The multi-part identifier \"X.ID\" could not be bound."},
      {"MSSQL", ss, "SELECT P.ID FROM P, C WHERE C.PID = P.ID", "accepted"},
      // An alias hides its table's name.
      {"MSSQL", ss, "SELECT P.ID FROM P A INNER JOIN C ON C.PID = A.ID",
       "4104 The multi-part identifier \"P.ID\" could not be bound."},
      {"MSSQL", ss, "SELECT A.ID FROM P AS A INNER JOIN C ON C.PID = A.ID", "accepted"},
      {"MSSQL", ss, "SELECT P.NOPE FROM P LEFT JOIN C ON C.PID = P.ID", "207 Invalid column name 'NOPE'."},
      {"MSSQL", ss, "SELECT P.N FROM P LEFT OUTER JOIN C ON C.PID = P.ID", "accepted"},
      {"MSSQL", ss, "SELECT X.* FROM P, C",
       "107 The column prefix 'X' does not match with a table name or alias name used in the query."},
      {"MSSQL", ss, "SELECT C.* FROM P, C", "accepted"},
      {"MSSQL", ss, "SELECT P.N FROM P RIGHT JOIN C ON C.PID = P.ID",
       "-1 stand-in: not modelled: a join: SELECT P.N FROM P RIGHT JOIN C ON C.PID = P.ID"},
      {"MSSQL", ss, "SELECT P.N FROM P FULL OUTER JOIN C ON C.PID = P.ID",
       "-1 stand-in: not modelled: a join: SELECT P.N FROM P FULL OUTER JOIN C ON C.PID = P.ID"},
      {"MSSQL", ss, "SELECT P.N FROM P, C WHERE C.PID = P.ID OR C.ID = 1",
       "-1 stand-in: not modelled: OR in a join's conditions: SELECT P.N FROM P, C WHERE C.PID = P.ID OR C.ID = 1"},
      {"Ora", ora, "SELECT ID FROM P, C WHERE C.PID = P.ID", "918 ORA-00918: column ambiguously defined"},
      {"Ora", ora, "SELECT N FROM P, C WHERE C.PID = P.ID", "accepted"},
      {"Ora", ora, "SELECT P.NOPE FROM P, C WHERE P.ID = C.PID(+)", "904 ORA-00904: \"P\".\"NOPE\": invalid identifier"},
      {"Ora", ora, "SELECT P.N FROM P, C WHERE P.ID = C.PID(+)", "accepted"},
      {"Ora", ora, "SELECT X.ID FROM P, C", "904 ORA-00904: \"X\".\"ID\": invalid identifier"},
      {"Ora", ora, "SELECT P.ID FROM P, C", "accepted"},
      // Oracle takes no AS before a table's alias.
      {"Ora", ora, "SELECT A.N FROM P AS A, C WHERE C.PID = A.ID", "933 ORA-00933: SQL command not properly ended"},
      {"Ora", ora, "SELECT A.N FROM P A, C WHERE C.PID = A.ID", "accepted"},
      {"Ora", ora, "SELECT P.N FROM P LEFT JOIN C ON C.PID(+) = P.ID",
       "-1 stand-in: not modelled: (+) outside Oracle's FROM list: SELECT P.N FROM P LEFT JOIN C ON C.PID(+) = P.ID"},
      {"Ora", ora, "SELECT P.N FROM P LEFT JOIN C ON C.PID = P.ID", "accepted"},
  });
}

// The rows of a join: an outer join keeps the rows without a match, its ON (or Oracle's (+)
// conditions) choosing the matches and the WHERE filtering after; ORDER BY runs over the joined
// rows, NULLs first on SQL Server and last on Oracle.
TEST(TestServerRows, AnswersJoinsOfTwoTables) {
  for (const char* driver : {"MSSQL", "Ora"}) {
    SCOPED_TRACE(driver);
    const bool ora = std::string(driver) == "Ora";
    TestServer server(driver, ora ? "version 19.0.0.0.0\n" : "version 15.0.4153.1\n");
    auto conn = ConnectWithTables(server, driver, kSqlServerTables, kOracleTables);
    Exec(*conn, "INSERT INTO P (ID, N) VALUES (2, 'm')");
    for (const char* row : {"(8, 2)", "(7, 2)", "(9, NULL)"}) Exec(*conn, std::string("INSERT INTO C (ID, PID) VALUES ") + row);
    using L = std::vector<std::string>;
    EXPECT_EQ(Lines(Exec(*conn, "SELECT A.N, B.ID FROM P A, C B WHERE B.PID = A.ID AND B.ID > 7")), L{"m|8"});
    EXPECT_EQ(Lines(Exec(*conn, "SELECT N, C.ID FROM P, C WHERE C.PID = P.ID AND N = N'm' ORDER BY C.ID")), (L{"m|7", "m|8"}));
    if (!ora) {
      EXPECT_EQ(Lines(Exec(*conn, "SELECT P.ID, C.ID AS CID FROM P LEFT JOIN C ON C.PID = P.ID ORDER BY CID DESC")),
                (L{"2|8", "2|7", "1|~"}));
      EXPECT_EQ(Lines(Exec(*conn, "SELECT P.ID, C.ID FROM P LEFT JOIN C ON C.PID = P.ID AND C.ID = 8 ORDER BY C.ID")),
                (L{"1|~", "2|8"}));
      EXPECT_EQ(Lines(Exec(*conn, "SELECT P.ID FROM P LEFT JOIN C ON C.PID = P.ID WHERE C.ID IS NULL")), L{"1"});
      EXPECT_EQ(Lines(Exec(*conn, "SELECT C.*, P.N FROM P INNER JOIN C ON P.ID = C.PID ORDER BY C.ID DESC")),
                (L{"8|2|m", "7|2|m"}));
      continue;
    }
    EXPECT_EQ(Lines(Exec(*conn, "SELECT P.ID, C.ID FROM P, C WHERE P.ID = C.PID(+) ORDER BY C.ID")),
              (L{"2|7", "2|8", "1|~"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT P.ID, C.ID FROM P, C WHERE P.ID = C.PID(+) AND C.ID(+) = 8 ORDER BY P.ID")),
              (L{"1|~", "2|8"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT P.ID FROM P, C WHERE P.ID = C.PID(+) AND C.ID IS NULL")), L{"1"});
  }
}

// What a query answers on the roads above: the subquery's rows, IN's list, "WHERE 1 = 0".
TEST(TestServerRows, AnswersSubqueriesAndListsOfIn) {
  TestServer server("MSSQL", "version 15.0.4153.1\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  for (const char* sql : kSqlServerTables) Exec(*conn, sql);
  Exec(*conn, "INSERT INTO P (ID, N) VALUES (2, 'm')");
  Exec(*conn, "INSERT INTO C (ID, PID) VALUES (7, 2)");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT N FROM P WHERE ID IN (SELECT PID FROM C)")), std::vector<std::string>{"m"});
  EXPECT_EQ(Lines(Exec(*conn, "SELECT N FROM P WHERE ID IN (1, 3)")), std::vector<std::string>{"n"});
  EXPECT_EQ(Lines(Exec(*conn, "SELECT N FROM P WHERE 1 = 0")), std::vector<std::string>{});
  EXPECT_EQ(Lines(Exec(*conn, "SELECT N FROM P WHERE 1 = 1 AND ID = 2")), std::vector<std::string>{"m"});
  // A group's MAX, a bound value and a column in parentheses, in the order asked.
  Exec(*conn, "INSERT INTO P (ID, N, U) VALUES (3, 'm', 9)");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT P.N, Max(P.U) AS TOP FROM P WHERE (P.ID)<>:K GROUP BY P.N ORDER BY TOP DESC",
                       {Param{"K", Value(int64_t{7})}})),
            (std::vector<std::string>{"m|9", "n|0"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT N, ID FROM P ORDER BY N, ID DESC")), (std::vector<std::string>{"m|3", "m|2", "n|1"}));
  // A function of the row in the select list, ordered by its alias.
  EXPECT_EQ(Lines(Exec(*conn, "SELECT ID, UPPER(N) AS U, LOWER(W) FROM P WHERE ID < 3 ORDER BY U")),
            (std::vector<std::string>{"2|M|~", "1|N|w"}));
}

// An explicit conversion cuts a text or bytes to the length it names (SQL Server; an integer too
// long for CHAR or VARCHAR becomes "*", any other number too long is 8115); only the assignment
// into a shorter column is refused (8152 / ORA-12899). Oracle's CAST of a longer value is refused
// (ORA-25137) where SUBSTR cuts.
TEST(TestServerRows, ExplicitConversionsCutWhereTheServersCut) {
  struct Case {
    const char* driver;
    const char* expr;  // the value written into X
    const char* answer;  // X afterwards, or the error
  };
  const Case cases[] = {
      {"MSSQL", "CONVERT(VARCHAR(10), L)", "abcdefghij"},
      {"MSSQL", "CAST(L AS VARCHAR(10))", "abcdefghij"},
      {"MSSQL", "CAST(L AS NVARCHAR(4))", "abcd"},
      {"MSSQL", "CONVERT(VARCHAR(10), T)", "tttttttttt"},
      {"MSSQL", "CONVERT(VARCHAR(10), CONVERT(VARBINARY(3), L))", "abc"},
      {"MSSQL", "L", "8152 String or binary data would be truncated."},
      {"MSSQL", "CONVERT(VARCHAR(20), L)", "8152 String or binary data would be truncated."},
      {"MSSQL", "SUBSTRING(L, 3, 4)", "cdef"},
      {"MSSQL", "CONVERT(VARCHAR(2), I)", "*"},
      {"MSSQL", "CONVERT(VARCHAR(5), I)", "12345"},
      {"MSSQL", "CONVERT(NVARCHAR(2), I)", "8115 Arithmetic overflow error converting int to data type nvarchar."},
      {"MSSQL", "CONVERT(VARCHAR(2), M)", "8115 Arithmetic overflow error converting money to data type varchar."},
      {"Ora", "CAST(L AS VARCHAR2(10))", "25137 ORA-25137: Data value out of range"},
      {"Ora", "CAST(L AS VARCHAR2(20))", "8152"},
      {"Ora", "CAST(U AS VARCHAR2(10))", "25137 ORA-25137: Data value out of range"},
      {"Ora", "CAST(U AS VARCHAR2(10 CHAR))", "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
      {"Ora", "SUBSTR(L, 1, 10)", "abcdefghij"},
      {"Ora", "SUBSTR(L, 11)", "klmnop"},
      {"Ora", "L", "12899 ORA-12899: value too large for column \"QS\".\"T\".\"X\" (actual: 16, maximum: 12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + ": " + c.expr);
    const bool ora = std::string(c.driver) == "Ora";
    TestServer server(c.driver, ora ? "version 19.0.0.0.0\n" : "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    if (ora) {
      Exec(*conn, "CREATE TABLE T (L VARCHAR2(40), U VARCHAR2(40), X VARCHAR2(12))");
      Exec(*conn, "INSERT INTO T (L, U) VALUES ('abcdefghijklmnop', '\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4')");
    } else {
      Exec(*conn, "CREATE TABLE T (L VARCHAR(40), T TEXT, I INT, M MONEY, X NVARCHAR(10))");
      Exec(*conn, "INSERT INTO T (L, T, I, M) VALUES ('abcdefghijklmnop', '" + std::string(20, 't') + "', 12345, 12.5)");
    }
    const std::string outcome = Outcome(*conn, std::string("UPDATE T SET X = ") + c.expr);
    if (std::string(c.answer) == "8152") {
      // Oracle: the CAST fits, the column is shorter.
      EXPECT_EQ(outcome.substr(0, 26), "12899 ORA-12899: value too");
      continue;
    }
    if (outcome != "accepted") {
      EXPECT_EQ(outcome, c.answer);
      continue;
    }
    EXPECT_EQ(Lines(Exec(*conn, "SELECT X FROM T")), std::vector<std::string>{c.answer});
  }
}

// MAX over a length function of a column, as each server counts: SQL Server's DATALENGTH in bytes
// (two a national character), LEN in characters without trailing blanks (none of NTEXT: 8116);
// Oracle's LENGTHB in bytes (AL32UTF8, a national text AL16UTF16; none of a CLOB in a multibyte
// character set: ORA-22998), LENGTH in characters, DBMS_LOB.GETLENGTH of a LOB, UTL_RAW.LENGTH of
// a RAW. NULL over no rows or only NULLs.
TEST(TestServerRows, AnswersTheLongestValueOfAColumn) {
  struct Case {
    const char* driver;
    const char* select;
    const char* answer;  // the one value, "~" for NULL, or the error
  };
  const Case cases[] = {
      {"MSSQL", "SELECT MAX(DATALENGTH(N)) FROM T", "12"},
      {"MSSQL", "SELECT MAX(LEN(N)) FROM T", "6"},
      {"MSSQL", "SELECT MAX(DATALENGTH(V)) FROM T", "5"},
      {"MSSQL", "SELECT MAX(LEN(V)) FROM T", "3"},
      {"MSSQL", "SELECT MAX(DATALENGTH(B)) FROM T", "4"},
      {"MSSQL", "SELECT MAX(DATALENGTH(NT)) FROM T", "6"},
      {"MSSQL", "SELECT MAX(LEN(NT)) FROM T", "8116 Argument data type ntext is invalid for argument 1 of len function."},
      {"MSSQL", "SELECT MAX(DATALENGTH(I)) FROM T", "4"},
      {"MSSQL", "SELECT MAX(LEN(I)) FROM T", "5"},
      {"MSSQL", "SELECT MAX(DATALENGTH(E)) FROM T", "~"},
      {"MSSQL", "SELECT MAX(LEN(REPLACE(CONVERT(VARCHAR(23), D, 121), '.000', ''))) FROM T", "23"},
      {"MSSQL", "SELECT MAX(LEN(REPLACE(CONVERT(VARCHAR(23), W, 121), '.000', ''))) FROM T", "19"},
      {"MSSQL", "SELECT MAX(DATALENGTH(N)) FROM T WHERE ID = 2", "2"},
      {"MSSQL", "SELECT MAX(DATALENGTH(N)) FROM T WHERE ID = 9", "~"},
      {"MSSQL", "SELECT MAX(DATALENGTH(N)), MAX(LEN(V)) FROM T", "12|3"},
      {"MSSQL", "SELECT MAX(DATALENGTH(N) + 1) FROM T",
       "-1 stand-in: not modelled: an expression of the select list"},
      {"Ora", "SELECT MAX(LENGTHB(V)) FROM T", "12"},
      {"Ora", "SELECT MAX(LENGTH(V)) FROM T", "6"},
      {"Ora", "SELECT MAX(LENGTHB(N)) FROM T", "12"},
      {"Ora", "SELECT MAX(LENGTHB(TO_CHAR(N))) FROM T", "6"},
      {"Ora", "SELECT MAX(LENGTHB(TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS'))) FROM T", "19"},
      {"Ora", "SELECT MAX(LENGTHB(M)) FROM T", "6"},
      {"Ora", "SELECT MAX(LENGTHB(C)) FROM T", "22998 ORA-22998: CLOB or NCLOB in multibyte character set not supported"},
      {"Ora", "SELECT MAX(DBMS_LOB.GETLENGTH(C)) FROM T", "7"},
      {"Ora", "SELECT MAX(LENGTH(B)) FROM T", "932 ORA-00932: inconsistent datatypes: expected NUMBER got BLOB"},
      {"Ora", "SELECT MAX(DBMS_LOB.GETLENGTH(B)) FROM T", "3"},
      {"Ora", "SELECT MAX(UTL_RAW.LENGTH(R)) FROM T", "2"},
      {"Ora", "SELECT MAX(LENGTH(R)) FROM T", "4"},
      {"Ora", "SELECT MAX(LENGTHB(E)) FROM T", "~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    const bool ora = std::string(c.driver) == "Ora";
    TestServer server(c.driver, ora ? "version 19.0.0.0.0\n" : "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C";  // 6 characters, 12 bytes
    if (ora) {
      Exec(*conn, "CREATE TABLE T (ID NUMBER(10), V VARCHAR2(40), N NVARCHAR2(40), D DATE, M NUMBER, C CLOB, "
                  "B BLOB, R RAW(10), E VARCHAR2(5))");
      Exec(*conn, "INSERT INTO T (ID, V, N, D, M, C, B, R) VALUES (1, '" + umlauts + "', 'abcdef', "
                  "TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS'), 123456, '" + umlauts + "x', "
                  "HEXTORAW('414243'), HEXTORAW('4142'))");
      Exec(*conn, "INSERT INTO T (ID, V) VALUES (2, 'ab')");
    } else {
      Exec(*conn, "CREATE TABLE T (ID INT, N NVARCHAR(40), V VARCHAR(40), B VARBINARY(10), NT NTEXT, I INT, "
                  "D DATETIME, W DATETIME, E NVARCHAR(5))");
      Exec(*conn, "INSERT INTO T (ID, N, V, B, NT, I, D, W) VALUES (1, N'" + umlauts + "', 'ab ', 0x01020304, N'abc', "
                  "12345, '2024-01-02 03:04:05.120', '2024-01-02 03:04:05')");
      Exec(*conn, "INSERT INTO T (ID, N, V) VALUES (2, N'x', 'abc  ')");
    }
    std::string outcome;
    try {
      const auto lines = Lines(Exec(*conn, c.select));
      ASSERT_EQ(lines.size(), 1u);
      outcome = lines[0];
    } catch (const DacError& e) {
      outcome = std::to_string(e.native_code()) + " " + e.what();
    }
    EXPECT_EQ(outcome, c.answer);
  }
}

// What the reader of a statement passes over must not run as if it were read: the server either
// does as its documentation says (the follow-up statements show it) or the stand-in says it does
// not model the construct. Each row whose construct is passed over has a control row beside it,
// the form the stand-in reads, on the same road.
TEST(TestServerRows, RunsNothingItPassesOverSilently) {
  struct Case {
    const char* driver;
    const char* version;
    std::vector<std::string> before;  // each must be accepted
    const char* sql;
    std::vector<std::string> then;    // run after sql when it is accepted; the last one's outcome counts
    const char* answer;               // the outcome: "accepted", rows, or a native code and a blank,
                                      // which the outcome starts with
  };
  // Rows of a SELECT as "a|b,c|d"; otherwise as Outcome gives it.
  auto outcome = [](DriverConnection& conn, const std::string& sql) -> std::string {
    try {
      const auto rows = Exec(conn, sql);
      if (rows.empty()) return sql.rfind("SELECT", 0) == 0 ? "no rows" : "accepted";
      std::string out;
      for (const std::string& l : Lines(rows)) out += (out.empty() ? "" : ",") + l;
      return out;
    } catch (const DacError& e) {
      return std::to_string(e.native_code()) + " " + e.what();
    }
  };
  const char* mss = "15.0.4153.1";
  const char* ora = "19.0.0.0.0";
  const std::vector<Case> cases = {
      // A column's own REFERENCES makes a foreign key (SQL Server 547, ORA-02291 for a row without
      // its parent); control: the same key as a table constraint.
      {"MSSQL", mss, {}, "ALTER TABLE C ADD Q INT REFERENCES P (ID)", {"INSERT INTO C (ID, Q) VALUES (5, 99)"}, "547 "},
      {"MSSQL", mss, {"ALTER TABLE C ADD Q INT"}, "ALTER TABLE C ADD CONSTRAINT FK_C_Q FOREIGN KEY (Q) REFERENCES P (ID)",
       {"INSERT INTO C (ID, Q) VALUES (5, 99)"}, "547 "},
      {"Ora", ora, {}, "ALTER TABLE C ADD Q NUMBER(10) REFERENCES P (ID)", {"INSERT INTO C (ID, Q) VALUES (5, 99)"},
       "2291 "},
      {"Ora", ora, {"ALTER TABLE C ADD Q NUMBER(10)"},
       "ALTER TABLE C ADD CONSTRAINT FK_C_Q FOREIGN KEY (Q) REFERENCES P (ID)", {"INSERT INTO C (ID, Q) VALUES (5, 99)"},
       "2291 "},
      // A column's own UNIQUE (2627, ORA-00001 for the second row of one value).
      {"MSSQL", mss, {}, "ALTER TABLE C ADD Q INT UNIQUE",
       {"INSERT INTO C (ID, Q) VALUES (5, 7)", "INSERT INTO C (ID, Q) VALUES (6, 7)"}, "2627 "},
      {"MSSQL", mss, {"ALTER TABLE C ADD Q INT"}, "ALTER TABLE C ADD CONSTRAINT UQ_C_Q UNIQUE (Q)",
       {"INSERT INTO C (ID, Q) VALUES (5, 7)", "INSERT INTO C (ID, Q) VALUES (6, 7)"}, "2627 "},
      {"Ora", ora, {}, "ALTER TABLE C ADD Q NUMBER(10) UNIQUE",
       {"INSERT INTO C (ID, Q) VALUES (5, 7)", "INSERT INTO C (ID, Q) VALUES (6, 7)"}, "1 "},
      // A column's own CHECK (547, ORA-02290), and the columns after it in a CREATE TABLE are
      // the table's (a real server takes a row into B).
      {"MSSQL", mss, {}, "ALTER TABLE C ADD Q INT CHECK (Q > 0)", {"INSERT INTO C (ID, Q) VALUES (5, -1)"}, "547 "},
      {"MSSQL", mss, {"ALTER TABLE C ADD Q INT"}, "ALTER TABLE C ADD CONSTRAINT CK_C_Q CHECK (Q > 0)",
       {"INSERT INTO C (ID, Q) VALUES (5, -1)"}, "547 "},
      {"Ora", ora, {}, "ALTER TABLE C ADD Q NUMBER(10) CHECK (Q > 0)", {"INSERT INTO C (ID, Q) VALUES (5, -1)"},
       "2290 "},
      {"MSSQL", mss, {}, "CREATE TABLE X (A INT CHECK (A > 0), B INT)", {"INSERT INTO X (B) VALUES (1)"}, "accepted"},
      {"MSSQL", mss, {}, "CREATE TABLE X (A INT, B INT, CHECK (A > 0))", {"INSERT INTO X (B) VALUES (1)"}, "accepted"},
      {"Ora", ora, {}, "CREATE TABLE X (A NUMBER(10) CHECK (A > 0), B NUMBER(10))", {"INSERT INTO X (B) VALUES (1)"},
       "accepted"},
      // An ALTER TABLE clause beyond those the stand-in reads is refused as not modelled, never
      // passed over (which words each server's syntax knows is not modelled either). Control: a
      // clause the stand-in reads.
      {"MSSQL", mss, {}, "ALTER TABLE C FROBNICATE PID", {},
       "-1 stand-in: not modelled: a clause of ALTER TABLE: FROBNICATE PID"},
      {"Ora", ora, {}, "ALTER TABLE C FROBNICATE PID", {},
       "-1 stand-in: not modelled: a clause of ALTER TABLE: FROBNICATE PID"},
      {"MSSQL", mss, {}, "ALTER TABLE C ADD Z INT", {}, "accepted"},
      // A foreign key switched off lets a row without its parent in (NOCHECK CONSTRAINT, DISABLE
      // CONSTRAINT); switched on it checks the rows written after, and the rows there only WITH
      // CHECK (SQL Server; 547) or unless NOVALIDATE (Oracle; ORA-02298). Control: the key as it was.
      {"MSSQL", mss, {}, "ALTER TABLE C NOCHECK CONSTRAINT FK_C_P", {"INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "accepted"},
      {"MSSQL", mss, {}, "INSERT INTO C (ID, PID) VALUES (5, 99)", {}, "547 "},
      {"MSSQL", mss, {"ALTER TABLE C NOCHECK CONSTRAINT FK_C_P", "INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "ALTER TABLE C WITH CHECK CHECK CONSTRAINT FK_C_P", {}, "547 "},
      {"MSSQL", mss, {"ALTER TABLE C NOCHECK CONSTRAINT FK_C_P", "INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "ALTER TABLE C CHECK CONSTRAINT FK_C_P", {"INSERT INTO C (ID, PID) VALUES (6, 1)"}, "accepted"},
      {"MSSQL", mss, {"ALTER TABLE C NOCHECK CONSTRAINT FK_C_P", "INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "ALTER TABLE C CHECK CONSTRAINT FK_C_P", {"INSERT INTO C (ID, PID) VALUES (7, 98)"}, "547 "},
      {"Ora", ora, {}, "ALTER TABLE C DISABLE CONSTRAINT FK_C_P", {"INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "accepted"},
      {"Ora", ora, {"ALTER TABLE C DISABLE CONSTRAINT FK_C_P", "INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "ALTER TABLE C ENABLE CONSTRAINT FK_C_P", {}, "2298 "},
      {"Ora", ora, {"ALTER TABLE C DISABLE CONSTRAINT FK_C_P", "INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "ALTER TABLE C ENABLE NOVALIDATE CONSTRAINT FK_C_P", {"INSERT INTO C (ID, PID) VALUES (6, 1)"}, "accepted"},
      {"Ora", ora, {"ALTER TABLE C DISABLE CONSTRAINT FK_C_P", "INSERT INTO C (ID, PID) VALUES (5, 99)"},
       "ALTER TABLE C ENABLE NOVALIDATE CONSTRAINT FK_C_P", {"INSERT INTO C (ID, PID) VALUES (7, 98)"}, "2291 "},
      {"Ora", ora, {}, "ALTER TABLE C DROP CONSTRAINT FK_C_P", {"INSERT INTO C (ID, PID) VALUES (5, 99)"}, "accepted"},
      // A CHECK alike.
      {"MSSQL", mss, {"ALTER TABLE P ADD CONSTRAINT CK_P_E CHECK (E > 0)"}, "ALTER TABLE P NOCHECK CONSTRAINT CK_P_E",
       {"INSERT INTO P (ID, E) VALUES (2, -1)"}, "accepted"},
      {"MSSQL", mss, {"ALTER TABLE P ADD CONSTRAINT CK_P_E CHECK (E > 0)"}, "INSERT INTO P (ID, E) VALUES (2, -1)", {},
       "547 "},
      {"MSSQL", mss,
       {"ALTER TABLE P ADD CONSTRAINT CK_P_E CHECK (E > 0)", "ALTER TABLE P NOCHECK CONSTRAINT CK_P_E",
        "INSERT INTO P (ID, E) VALUES (2, -1)"},
       "ALTER TABLE P WITH CHECK CHECK CONSTRAINT CK_P_E", {}, "547 "},
      {"Ora", ora, {"ALTER TABLE P ADD CONSTRAINT CK_P_E CHECK (E > 0)"}, "ALTER TABLE P DISABLE CONSTRAINT CK_P_E",
       {"INSERT INTO P (ID, E) VALUES (2, -1)"}, "accepted"},
      {"Ora", ora, {"ALTER TABLE P ADD CONSTRAINT CK_P_E CHECK (E > 0)", "ALTER TABLE P DISABLE CONSTRAINT CK_P_E",
                    "INSERT INTO P (ID, E) VALUES (2, -1)"},
       "ALTER TABLE P ENABLE VALIDATE CONSTRAINT CK_P_E", {}, "2293 "},
      {"Ora", ora, {"ALTER TABLE P ADD CONSTRAINT CK_P_E CHECK (E > 0)", "ALTER TABLE P DISABLE CONSTRAINT CK_P_E",
                    "INSERT INTO P (ID, E) VALUES (2, -1)"},
       "ALTER TABLE P ENABLE NOVALIDATE CONSTRAINT CK_P_E", {"INSERT INTO P (ID, E) VALUES (3, -1)"}, "2290 "},
      // A key is switched by other rules (its index goes or comes): not modelled.
      {"Ora", ora, {}, "ALTER TABLE P DISABLE CONSTRAINT PK_P", {},
       "-1 stand-in: not modelled: switching a constraint other than a foreign key or CHECK: PK_P"},
      // Oracle's RENAME CONSTRAINT gives a foreign key its new name, one no constraint has
      // (ORA-02264); a key's keeps its index under the index's name.
      {"Ora", ora, {}, "ALTER TABLE C RENAME CONSTRAINT FK_C_P TO FK_C_Q", {"ALTER TABLE C DROP CONSTRAINT FK_C_Q"},
       "accepted"},
      {"Ora", ora, {}, "ALTER TABLE C RENAME CONSTRAINT FK_C_P TO FK_C_Q", {"ALTER TABLE C DROP CONSTRAINT FK_C_P"},
       "2443 "},
      {"Ora", ora, {}, "ALTER TABLE C RENAME CONSTRAINT FK_C_P TO PK_P", {}, "2264 "},
      {"Ora", ora, {}, "ALTER TABLE P RENAME CONSTRAINT PK_P TO PK_Q",
       {"SELECT INDEX_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'PK_Q'"}, "PK_P"},
      {"Ora", ora, {}, "ALTER TABLE P DROP CONSTRAINT PK_P CASCADE", {}, "accepted"},
      // A DELETE deletes the rows its WHERE names, whatever form names the table (SQL Server's
      // DELETE t FROM t, Oracle's alias); control: the plain form.
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE P FROM P WHERE ID = 2", {"SELECT ID FROM P"}, "1"},
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE FROM P WHERE ID = 2", {"SELECT ID FROM P"}, "1"},
      {"Ora", ora, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE FROM P X WHERE X.ID = 2", {"SELECT ID FROM P"}, "1"},
      {"Ora", ora, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE FROM P WHERE ID = 2", {"SELECT ID FROM P"}, "1"},
      // Oracle's parent key is a unique key too: its column goes only with CASCADE CONSTRAINTS
      // (ORA-12992); control: the primary key's column.
      {"Ora", ora, {"ALTER TABLE P ADD CONSTRAINT UQ_P_M UNIQUE (M)",
                    "ALTER TABLE C ADD CONSTRAINT FK_C_M FOREIGN KEY (ID) REFERENCES P (M)"},
       "ALTER TABLE P DROP COLUMN M", {}, "12992 "},
      {"Ora", ora, {}, "ALTER TABLE P DROP COLUMN ID", {}, "12992 "},
      // NOT before a condition (a NULL stays unknown and is not taken), Oracle's ROWID (the
      // pseudocolumn every table has), the duplicates' clean-up of each server as the update
      // script writes it (SQL Server's groups by its collation). Control: the plain condition.
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE FROM P WHERE NOT ID = 2", {"SELECT ID FROM P"}, "2"},
      {"Ora", ora, {"INSERT INTO P (ID) VALUES (2)"}, "UPDATE P SET M = 5 WHERE NOT ID = 2", {"SELECT M FROM P WHERE ID = 2"},
       "~"},
      {"Ora", ora, {"INSERT INTO P (ID) VALUES (2)"}, "UPDATE P SET M = 5 WHERE ID <> 2", {"SELECT M FROM P WHERE ID = 2"},
       "~"},
      {"Ora", ora, {"INSERT INTO P (ID, N) VALUES (2, 'n')"},
       "DELETE FROM P WHERE ROWID NOT IN (SELECT MIN(ROWID) FROM P GROUP BY N)", {"SELECT COUNT(*) FROM P"}, "1"},
      {"MSSQL", mss, {"INSERT INTO P (ID, N) VALUES (2, 'n')"},
       "WITH D AS (SELECT ROW_NUMBER() OVER (PARTITION BY N ORDER BY (SELECT 0)) AS RN FROM P) DELETE FROM D WHERE RN > 1",
       {"SELECT COUNT(*) FROM P"}, "1"},
      {"MSSQL", mss, {"INSERT INTO P (ID, N) VALUES (2, 'N')"},
       "WITH D AS (SELECT ROW_NUMBER() OVER (PARTITION BY N ORDER BY (SELECT 0)) AS RN FROM P) DELETE FROM D WHERE RN > 1",
       {"SELECT COUNT(*) FROM P"}, "1"},
      {"Ora", ora, {"INSERT INTO P (ID, N) VALUES (2, 'N')"},
       "DELETE FROM P WHERE ROWID NOT IN (SELECT MIN(ROWID) FROM P GROUP BY N)", {"SELECT COUNT(*) FROM P"}, "2"},
      {"MSSQL", mss, {"INSERT INTO P (ID, N) VALUES (2, 'm')"},
       "WITH D AS (SELECT ROW_NUMBER() OVER (PARTITION BY N ORDER BY (SELECT 0)) AS RN FROM P) DELETE FROM D WHERE RN > 1",
       {"SELECT COUNT(*) FROM P"}, "2"},
      // NOT of a comparison with NULL is unknown: the row stays.
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE FROM P WHERE NOT E = 1", {"SELECT COUNT(*) FROM P"}, "2"},
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE FROM P WHERE NOT E IS NULL", {"SELECT COUNT(*) FROM P"}, "2"},
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "DELETE FROM P WHERE NOT E IS NOT NULL", {"SELECT COUNT(*) FROM P"}, "0"},
      // The same in a SELECT's WHERE: NOT, AND and OR over unknown, and NOT IN beside a NULL, which
      // no row meets. The controls: the conditions over known values.
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "SELECT ID FROM P WHERE NOT E = 1", {}, "no rows"},
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "SELECT ID FROM P WHERE NOT ID = 2", {}, "1"},
      {"Ora", ora, {"INSERT INTO P (ID) VALUES (2)"}, "SELECT ID FROM P WHERE NOT (E = 1 OR ID = 2)", {}, "no rows"},
      {"Ora", ora, {"INSERT INTO P (ID) VALUES (2)"}, "SELECT ID FROM P WHERE NOT (E IS NULL AND ID = 2)", {}, "1"},
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "SELECT ID FROM P WHERE NOT (E = 1 AND ID = 2)", {}, "1"},
      {"MSSQL", mss, {"INSERT INTO P (ID) VALUES (2)"}, "SELECT ID FROM P WHERE ID NOT IN (SELECT E FROM P)", {},
       "no rows"},
      {"Ora", ora, {"INSERT INTO P (ID, E) VALUES (2, 2)"}, "SELECT ID FROM P WHERE ID NOT IN (SELECT E FROM P)", {},
       "no rows"},
      {"Ora", ora, {"INSERT INTO P (ID, E) VALUES (2, 2)"}, "SELECT ID FROM P WHERE ID IN (SELECT E FROM P)", {}, "2"},
      {"Ora", ora, {"INSERT INTO P (ID) VALUES (2)"}, "SELECT ID FROM P WHERE ID NOT IN (SELECT ID FROM P WHERE ID = 2)",
       {}, "1"},
      // SQL Server 2000 has no common table expression (from 2005): WITH starts no statement.
      {"MSSQL", "8.00.2039", {"INSERT INTO P (ID, N) VALUES (2, 'n')"},
       "WITH D AS (SELECT ROW_NUMBER() OVER (PARTITION BY N ORDER BY (SELECT 0)) AS RN FROM P) DELETE FROM D WHERE RN > 1",
       {}, "156 Incorrect syntax near the keyword 'WITH'."},
      // A CHECK over a national literal or a CONVERT with a deterministic style (the server
      // keeps both); control: the plain literal
      // (a table with no column named N: P's N would be read in its place).
      {"MSSQL", mss, {"CREATE TABLE Z (A NVARCHAR(40))"}, "ALTER TABLE Z ADD CONSTRAINT CK_Z_A CHECK (A <> N'zz')", {},
       "accepted"},
      {"MSSQL", mss, {"CREATE TABLE Z (A NVARCHAR(40))"}, "ALTER TABLE Z ADD CONSTRAINT CK_Z_A CHECK (A <> 'zz')", {},
       "accepted"},
      {"Ora", ora, {"CREATE TABLE Z (A NVARCHAR2(40))"}, "ALTER TABLE Z ADD CONSTRAINT CK_Z_A CHECK (A <> N'zz')", {},
       "accepted"},
      {"Ora", ora, {"CREATE TABLE Z (A NVARCHAR2(40))"}, "ALTER TABLE Z ADD CONSTRAINT CK_Z_A CHECK (A <> 'zz')", {},
       "accepted"},
      {"MSSQL", mss, {"ALTER TABLE P ADD D DATETIME"},
       "ALTER TABLE P ADD CONSTRAINT CK_P_D CHECK (D <> CONVERT(DATETIME, '1900-01-01 00:00:00', 120))", {}, "accepted"},
      {"MSSQL", mss, {"ALTER TABLE P ADD D DATETIME"}, "ALTER TABLE P ADD CONSTRAINT CK_P_D CHECK (D <> '19000101')", {},
       "accepted"},
      // Oracle changes a default to NULL by DEFAULT NULL (the column stays nullable); control:
      // another default.
      {"Ora", ora, {}, "ALTER TABLE C MODIFY PID DEFAULT NULL", {}, "accepted"},
      {"Ora", ora, {}, "ALTER TABLE C MODIFY PID DEFAULT 0", {}, "accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.version + ": " + c.sql);
    TestServer server(c.driver, std::string("version ") + c.version + "\n");
    auto conn = ConnectWithTables(server, c.driver, kSqlServerTables, kOracleTables);
    for (const std::string& sql : c.before) ASSERT_EQ(outcome(*conn, sql), "accepted") << sql;
    std::string got = outcome(*conn, c.sql);
    for (const std::string& sql : c.then) {
      if (got != "accepted") break;
      got = outcome(*conn, sql);
    }
    const std::string answer = c.answer;
    EXPECT_EQ(answer.back() == ' ' ? got.substr(0, answer.size()) : got, answer) << got;
  }
}

// An identity column numbers rows from its seed by its increment, and a value once given is not
// given again: not after a refused INSERT (its values are lost, a gap follows), nor after the row
// holding the highest value is deleted. The control: inserts that all succeed number 1, 2.
TEST(TestServerRows, IdentityValuesFollowTheSeedAndAreNotGivenTwice) {
  struct Case {
    const char* name;
    const char* identity;            // the column's IDENTITY clause
    std::vector<std::string> steps;  // each refused or accepted, as it comes
    const char* ids;                 // SELECT ID FROM T afterwards
  };
  const Case cases[] = {
      {"two inserts (control)", "IDENTITY(1,1)", {"INSERT INTO T (V) VALUES (1)", "INSERT INTO T (V) VALUES (2)"}, "1,2"},
      {"a seed of 100", "IDENTITY(100,1)", {"INSERT INTO T (V) VALUES (1)", "INSERT INTO T (V) VALUES (2)"}, "100,101"},
      {"an increment of 10", "IDENTITY(1,10)", {"INSERT INTO T (V) VALUES (1)", "INSERT INTO T (V) VALUES (2)"}, "1,11"},
      {"after a refused insert", "IDENTITY(1,1)",
       {"INSERT INTO T (V) VALUES (1)", "INSERT INTO T (V) VALUES (1)", "INSERT INTO T (V) VALUES (2)"}, "1,3"},
      {"after the last row is deleted", "IDENTITY(1,1)",
       {"INSERT INTO T (V) VALUES (1)", "INSERT INTO T (V) VALUES (2)", "DELETE FROM T WHERE V = 2",
        "INSERT INTO T (V) VALUES (3)"},
       "1,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, std::string("CREATE TABLE T (ID INT ") + c.identity + " NOT NULL, V INT, CONSTRAINT UQ_T_V UNIQUE (V))");
    for (const std::string& sql : c.steps) {
      // Only the repeated value is refused, by the unique constraint.
      const bool repeated = c.steps.size() == 3 && &sql == &c.steps[1] && sql == c.steps[0];
      const std::string got = Outcome(*conn, sql);
      EXPECT_EQ(got.substr(0, got.find(' ')), repeated ? "2627" : "accepted") << sql;
    }
    std::string ids;
    for (const std::string& l : Lines(Exec(*conn, "SELECT ID FROM T ORDER BY ID"))) ids += (ids.empty() ? "" : ",") + l;
    EXPECT_EQ(ids, c.ids);
  }
}

// IDENTITY_INSERT is ON for one table of a session at a time (a second table's ON is refused
// while the first's holds, Microsoft's SET IDENTITY_INSERT page), and while it is ON every INSERT
// into that table gives the identity column's value (545, unconfirmed); an explicit value past
// the last becomes the last, whichever way the increment runs. The controls: ON again after OFF,
// the value named.
TEST(TestServerRows, IdentityInsertHoldsForOneTableAndWantsTheValue) {
  struct Case {
    const char* name;
    const char* identity;  // T's IDENTITY clause
    std::vector<std::pair<std::string, bool>> steps;  // each statement, accepted or refused
    const char* ids;       // SELECT ID FROM T afterwards
  };
  const Case cases[] = {
      {"a second table ON while the first is", "IDENTITY(1,1)",
       {{"SET IDENTITY_INSERT T ON", true}, {"SET IDENTITY_INSERT U ON", false}}, ""},
      {"the second table ON after the first is OFF (control)", "IDENTITY(1,1)",
       {{"SET IDENTITY_INSERT T ON", true}, {"SET IDENTITY_INSERT T OFF", true}, {"SET IDENTITY_INSERT U ON", true}}, ""},
      {"OFF for another table leaves the first ON", "IDENTITY(1,1)",
       {{"SET IDENTITY_INSERT T ON", true}, {"SET IDENTITY_INSERT U OFF", true}, {"INSERT INTO T (ID, V) VALUES (7, 1)", true},
        {"SET IDENTITY_INSERT U ON", false}},
       "7"},
      {"the identity column left out while ON", "IDENTITY(1,1)",
       {{"SET IDENTITY_INSERT T ON", true}, {"INSERT INTO T (V) VALUES (1)", false}}, ""},
      {"the identity column named while ON (control)", "IDENTITY(1,1)",
       {{"SET IDENTITY_INSERT T ON", true}, {"INSERT INTO T (ID, V) VALUES (5, 1)", true}, {"SET IDENTITY_INSERT T OFF", true},
        {"INSERT INTO T (V) VALUES (2)", true}},
       "5,6"},
      {"a falling increment", "IDENTITY(10,-1)",
       {{"INSERT INTO T (V) VALUES (1)", true}, {"INSERT INTO T (V) VALUES (2)", true}}, "9,10"},
      {"a falling increment after a value below the last", "IDENTITY(10,-1)",
       {{"INSERT INTO T (V) VALUES (1)", true}, {"SET IDENTITY_INSERT T ON", true}, {"INSERT INTO T (ID, V) VALUES (3, 2)", true},
        {"SET IDENTITY_INSERT T OFF", true}, {"INSERT INTO T (V) VALUES (3)", true}},
       "2,3,10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, std::string("CREATE TABLE T (ID INT ") + c.identity + " NOT NULL, V INT)");
    Exec(*conn, "CREATE TABLE U (ID INT IDENTITY(1,1) NOT NULL, V INT)");
    for (const auto& [sql, accepted] : c.steps) {
      const std::string got = Outcome(*conn, sql);
      if (accepted) {
        EXPECT_EQ(got, "accepted") << sql;
      } else {
        EXPECT_NE(got, "accepted") << sql;
      }
    }
    std::string ids;
    for (const std::string& l : Lines(Exec(*conn, "SELECT ID FROM T ORDER BY ID"))) ids += (ids.empty() ? "" : ",") + l;
    EXPECT_EQ(ids, c.ids);
  }
}

// A number goes into an exact type rounded to its scale, from a number or a text alike: Oracle's
// NUMBER(p, s) rounds (no error while the precision holds), SQL Server's DECIMAL and MONEY round
// to their places. The controls: values with no more places than the type keeps.
TEST(TestServerRows, NumbersAreRoundedToTheScaleOfTheirColumn) {
  struct Case {
    const char* driver;
    const char* table;
    const char* insert;
    const char* read;  // SELECT A, M FROM R
  };
  const Case cases[] = {
      {"Ora", "CREATE TABLE R (A NUMBER(10, 0), M NUMBER(18, 4))", "INSERT INTO R (A, M) VALUES (2, 1.2345)", "2|1.2345"},
      {"Ora", "CREATE TABLE R (A NUMBER(10, 0), M NUMBER(18, 4))", "INSERT INTO R (A, M) VALUES (1.5, 1.23456)", "2|1.2346"},
      {"Ora", "CREATE TABLE R (A NUMBER(10, 0), M NUMBER(18, 4))",
       "INSERT INTO R (A, M) VALUES (TO_NUMBER('1.5'), TO_NUMBER('1.23456'))", "2|1.2346"},
      {"Ora", "CREATE TABLE R (A NUMBER(10, 0), M NUMBER(18, 4))", "INSERT INTO R (A, M) VALUES ('1.5', '1.23456')", "2|1.2346"},
      {"MSSQL", "CREATE TABLE R (A DECIMAL(10, 0), M MONEY)", "INSERT INTO R (A, M) VALUES (2, 1.2345)", "2|1.2345"},
      {"MSSQL", "CREATE TABLE R (A DECIMAL(10, 0), M MONEY)", "INSERT INTO R (A, M) VALUES (N'2', N'1.23456')", "2|1.2346"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    TestServer server(c.driver, NewestVersion(c.driver));
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    Exec(*conn, c.table);
    ASSERT_EQ(Outcome(*conn, c.insert), "accepted");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT A, M FROM R")), (std::vector<std::string>{c.read}));
  }
}

// NULLIF(value, literal) gives NULL where the value equals the literal as the server's "=" has it
// (SQL Server past case and trailing blanks, Oracle letter by letter), else the value.
TEST(TestServerRows, NullIfGivesNullWhereTheValueEqualsTheLiteral) {
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"MSSQL", "''", "''", "~"},     {"MSSQL", "'  '", "''", "~"}, {"MSSQL", "'X'", "'x'", "~"},
      {"MSSQL", "'x'", "''", "x"},    {"Ora", "'x'", "'x'", "~"},   {"Ora", "'X'", "'x'", "X"},
      {"Ora", "'x '", "'x'", "x "},
  };
  for (const auto& [driver, value, literal, read] : cases) {
    SCOPED_TRACE(std::string(driver) + ": " + value + ", " + literal);
    const bool ora = std::string(driver) == "Ora";
    TestServer server(driver, ora ? "version 19.0.0.0.0\n" : "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + driver));
    Exec(*conn, ora ? "CREATE TABLE R (A VARCHAR2(10), B VARCHAR2(10))" : "CREATE TABLE R (A VARCHAR(10), B VARCHAR(10))");
    Exec(*conn, std::string("INSERT INTO R (A) VALUES (") + value + ")");
    ASSERT_EQ(Outcome(*conn, std::string("UPDATE R SET B = NULLIF(A, ") + literal + ")"), "accepted");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT B FROM R")), (std::vector<std::string>{read}));
  }
}

// A refused INSERT adds none of its rows: a key taken (also by the second row of an INSERT ...
// SELECT whose first row is new), a CHECK, a parent missing. The rows of both tables after it are
// those before; control: the same statements with values the constraints take add their rows.
TEST(TestServerRows, RefusedInsertLeavesTheRowsAsTheyWere) {
  struct Case {
    const char* driver;
    std::vector<std::string> before;  // each must be accepted
    const char* sql;
    const char* code;  // the refusal's native code; "accepted" for a control
    const char* p_ids;  // SELECT ID FROM P afterwards
    const char* c_ids;  // SELECT ID FROM C afterwards
  };
  // C's rows, without their parents, as the source of an INSERT ... SELECT into P.
  const std::vector<std::string> mss_source = {"ALTER TABLE C NOCHECK CONSTRAINT FK_C_P",
                                                "INSERT INTO C (ID, PID) VALUES (7, 7)"};
  const std::vector<std::string> ora_source = {"ALTER TABLE C DISABLE CONSTRAINT FK_C_P",
                                                "INSERT INTO C (ID, PID) VALUES (7, 7)"};
  auto with = [](std::vector<std::string> v, const char* last) {
    v.push_back(last);
    return v;
  };
  const Case cases[] = {
      {"MSSQL", {}, "INSERT INTO P (ID) VALUES (1)", "2627", "1", "no rows"},
      {"MSSQL", with(mss_source, "INSERT INTO C (ID, PID) VALUES (1, 1)"), "INSERT INTO P (ID) SELECT ID FROM C", "2627",
       "1", "1,7"},
      {"MSSQL", with(mss_source, "INSERT INTO C (ID, PID) VALUES (8, 8)"), "INSERT INTO P (ID) SELECT ID FROM C",
       "accepted", "1,7,8", "7,8"},
      {"MSSQL", {}, "INSERT INTO P (ID, E) VALUES (2, -1)", "547", "1", "no rows"},
      {"MSSQL", {}, "INSERT INTO P (ID, E) VALUES (2, 1)", "accepted", "1,2", "no rows"},
      {"MSSQL", {}, "INSERT INTO C (ID, PID) VALUES (5, 99)", "547", "1", "no rows"},
      {"MSSQL", {}, "INSERT INTO C (ID, PID) VALUES (5, 1)", "accepted", "1", "5"},
      {"Ora", {}, "INSERT INTO P (ID) VALUES (1)", "1", "1", "no rows"},
      {"Ora", with(ora_source, "INSERT INTO C (ID, PID) VALUES (1, 1)"), "INSERT INTO P (ID) SELECT ID FROM C", "1", "1",
       "1,7"},
      {"Ora", with(ora_source, "INSERT INTO C (ID, PID) VALUES (8, 8)"), "INSERT INTO P (ID) SELECT ID FROM C",
       "accepted", "1,7,8", "7,8"},
      {"Ora", {}, "INSERT INTO P (ID, E) VALUES (2, -1)", "2290", "1", "no rows"},
      {"Ora", {}, "INSERT INTO P (ID, E) VALUES (2, 1)", "accepted", "1,2", "no rows"},
      {"Ora", {}, "INSERT INTO C (ID, PID) VALUES (5, 99)", "2291", "1", "no rows"},
      {"Ora", {}, "INSERT INTO C (ID, PID) VALUES (5, 1)", "accepted", "1", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + ": " + c.sql);
    const bool ora = std::string(c.driver) == "Ora";
    TestServer server(c.driver, ora ? "version 19.0.0.0.0\n" : "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    for (const char* sql : ora ? std::vector<const char*>(std::begin(kOracleTables), std::end(kOracleTables))
                               : std::vector<const char*>(std::begin(kSqlServerTables), std::end(kSqlServerTables)))
      Exec(*conn, sql);
    Exec(*conn, "ALTER TABLE P ADD CONSTRAINT CK_P_E CHECK (E > 0)");
    for (const std::string& sql : c.before) ASSERT_EQ(Outcome(*conn, sql), "accepted") << sql;
    const std::string got = Outcome(*conn, c.sql);
    EXPECT_EQ(got.substr(0, got.find(' ')), c.code) << got;
    for (const auto& [select, want] : {std::pair{"SELECT ID FROM P ORDER BY ID", c.p_ids},
                                       std::pair{"SELECT ID FROM C ORDER BY ID", c.c_ids}}) {
      const auto lines = Lines(Exec(*conn, select));
      std::string ids;
      for (const std::string& l : lines) ids += (ids.empty() ? "" : ",") + l;
      EXPECT_EQ(ids.empty() ? "no rows" : ids, want) << select;
    }
  }
}

// What a column's own constraints, Oracle's clean-up of duplicates and a default of NULL leave:
// the rows and the catalog as a later statement reads them (rows as "a|b", NULL as "~", or the
// refusal's number and text).
TEST(TestServerRows, KeepsWhatColumnConstraintsAndCleanUpsLeave) {
  struct Case {
    const char* driver;
    std::vector<std::string> run;  // each must be accepted
    const char* sql;
    std::vector<std::string> answer;
  };
  auto outcome = [](DriverConnection& conn, const std::string& sql) {
    try {
      return Lines(Exec(conn, sql));
    } catch (const DacError& e) {
      return std::vector<std::string>{std::to_string(e.native_code()) + " " + e.what()};
    }
  };
  const std::string ss_x = "CREATE TABLE X (A INT CONSTRAINT UQ_X_A UNIQUE, B NVARCHAR(10) CONSTRAINT CK_X_B CHECK (B <> N'zz'))";
  const std::vector<std::string> ora_rows = {"CREATE TABLE X (A NUMBER(10), B VARCHAR2(10))",
                                             "INSERT INTO X (A, B) VALUES (1, 'a')", "INSERT INTO X (A, B) VALUES (2, 'a')",
                                             "INSERT INTO X (A, B) VALUES (3, 'b')", "INSERT INTO X (A) VALUES (4)",
                                             "INSERT INTO X (A) VALUES (5)", "INSERT INTO X (A, B) VALUES (6, 'b')"};
  auto then = [](std::vector<std::string> first, const std::string& sql) {
    first.push_back(sql);
    return first;
  };
  const char* const clean_up = "DELETE FROM X WHERE ROWID NOT IN (SELECT MIN(ROWID) FROM X GROUP BY B)";
  const std::vector<Case> cases = {
      // Named column constraints keep their names; the CHECK's text is kept in the server's form.
      {"MSSQL", {ss_x, "ALTER TABLE X ADD D DATETIME CONSTRAINT CK_X_D CHECK (D <> CONVERT(DATETIME, '1900-01-02 00:00:00', 120))"},
       "SELECT name, definition FROM sys.check_constraints",
       {"CK_X_B|([B]<>N'zz')", "CK_X_D|([D]<>CONVERT([datetime],'1900-01-02 00:00:00',(120)))"}},
      {"MSSQL", {ss_x, "INSERT INTO X (A) VALUES (1)"}, "INSERT INTO X (A) VALUES (1)",
       {"2627 Violation of UNIQUE KEY constraint 'UQ_X_A'. Cannot insert duplicate key in object 'dbo.X'. The duplicate "
        "key value is (1)."}},
      {"MSSQL", {ss_x}, "INSERT INTO X (A, B) VALUES (1, N'zz')",
       {"547 The INSERT statement conflicted with the CHECK constraint \"CK_X_B\". The conflict occurred in database "
        "\"QS\", table \"dbo.X\", column 'B'."}},
      // MIN(ROWID) keeps one row of each group, NULLs being one group; ROWID elsewhere is not read.
      {"Ora", then(ora_rows, clean_up), "SELECT A, B FROM X ORDER BY A", {"1|a", "3|b", "4|~"}},
      // The clean-up the update script writes leaves the rows whose key is NULL, no duplicates to Oracle.
      {"Ora", then(ora_rows, "DELETE FROM X WHERE B IS NOT NULL AND ROWID NOT IN (SELECT MIN(ROWID) FROM X GROUP BY B)"),
       "SELECT A, B FROM X ORDER BY A", {"1|a", "3|b", "4|~", "5|~"}},
      {"Ora", ora_rows, "DELETE FROM X WHERE ROWID NOT IN (SELECT MIN(ROWID) FROM X GROUP BY Q)",
       {"904 ORA-00904: \"Q\": invalid identifier"}},
      {"Ora", ora_rows, "SELECT ROWID FROM X", {"-1 stand-in: not modelled: the ROWID pseudocolumn: SELECT ROWID FROM X"}},
      // DEFAULT NULL: the dictionary shows NULL as the default, the column stays nullable.
      {"Ora", {"CREATE TABLE X (A NUMBER(10) DEFAULT 5, B NUMBER(10))", "ALTER TABLE X MODIFY A DEFAULT NULL",
               "INSERT INTO X (B) VALUES (1)"},
       "SELECT A, B FROM X", {"~|1"}},
      {"Ora", {"CREATE TABLE X (A NUMBER(10) DEFAULT 5)", "ALTER TABLE X MODIFY A DEFAULT NULL"},
       "SELECT NULLABLE, DATA_DEFAULT FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'X'", {"Y|NULL"}},
      // A unique key a foreign key references goes with its column only by CASCADE CONSTRAINTS.
      {"Ora", {"CREATE TABLE X (A NUMBER(10) CONSTRAINT UQ_X_A UNIQUE, B NUMBER(10) REFERENCES X (A), C NUMBER(10))"},
       "ALTER TABLE X DROP COLUMN A", {"12992 ORA-12992: cannot drop parent key column"}},
      {"Ora", {"CREATE TABLE X (A NUMBER(10) CONSTRAINT UQ_X_A UNIQUE, B NUMBER(10) REFERENCES X (A), C NUMBER(10))",
               "ALTER TABLE X DROP COLUMN A CASCADE CONSTRAINTS"},
       "SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'X'", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + ": " + c.sql);
    const bool ora = std::string(c.driver) == "Ora";
    TestServer server(c.driver, ora ? "version 19.0.0.0.0\nuser QS\n" : "version 15.0.4153.1\nschema dbo\ncatalog QS\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    for (const std::string& sql : c.run) ASSERT_EQ(Outcome(*conn, sql), "accepted") << sql;
    EXPECT_EQ(outcome(*conn, c.sql), c.answer);
  }
}

// A clause the readers do not model is refused as such, never passed over: each refusal beside the
// nearest statement the server runs, so a row cannot pass for a reason of its own.
TEST(TestServerRows, RefusesTheClausesItDoesNotModel) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  const std::string no = "-1 stand-in: not modelled: ";
  const std::string create_s = "CREATE TABLE S (A NUMBER(10), V NUMBER(10) GENERATED ALWAYS AS (A * 2) VIRTUAL, W NUMBER(10))";
  const std::vector<std::string> texts = {
      no + "a clause of ALTER TABLE: NOCHECK CONSTRAINT ALL",
      no + "a clause of ALTER TABLE: , COLUMN E",
      no + "a clause of ALTER TABLE: KEEP INDEX",
      no + "a clause of ALTER INDEX: UNUSABLE",
      no + "a constraint in a column's change: UNIQUE (\"E\")",
      no + "a constraint of a virtual column: CHECK (Z > 0)",
      no + "a column's option: COLLATE Latin1_General_CS_AS)",
      no + "a clause of CREATE INDEX: WITH (IGNORE_DUP_KEY = ON)",
      no + "the end of a DELETE: DELETE C FROM C, P WHERE C.PID = P.ID",
      no + "a WHERE of a DELETE: DELETE FROM C X WHERE NOT (X.ID = 1)",
      no + "a WHERE of a DELETE: DELETE FROM P WHERE ID = 1 OR ID = 2",
      no + "a WHERE of an UPDATE: UPDATE P SET N = 'x' WHERE E IS NULL OR ID = 2",
      no + "a WHERE of an UPDATE: UPDATE P SET N = 'x' WHERE NOT EXISTS (SELECT 1 FROM C)",
      no + "the end of an INSERT: INSERT INTO C (ID) VALUES (5), (6)",
      no + "a CHECK condition: E > 0 OR E IS NULL",
  };
  RunRefusals({
      // ALTER TABLE: a clause it does not read, or one left after the clause it read.
      {"MSSQL", ss15, "ALTER TABLE P NOCHECK CONSTRAINT ALL", texts[0].c_str()},
      {"MSSQL", ss15, "ALTER TABLE C WITH NOCHECK ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PID) REFERENCES P (ID)", "accepted"},
      {"MSSQL", ss8, "ALTER TABLE P DROP CONSTRAINT DF_P_N, COLUMN E", texts[1].c_str()},
      {"MSSQL", ss8, "ALTER TABLE P DROP CONSTRAINT DF_P_N", "accepted"},
      {"Ora", ora19, "ALTER TABLE P DROP CONSTRAINT UQ_P_V KEEP INDEX", texts[2].c_str(),
       "ALTER TABLE P ADD CONSTRAINT UQ_P_V UNIQUE (E)"},
      // DROP INDEX follows CONSTRAINT name from 18c on; before, PRIMARY KEY or UNIQUE (...) only.
      {"Ora", ora11, "ALTER TABLE P DROP CONSTRAINT UQ_P_V DROP INDEX", "933 ORA-00933: SQL command not properly ended",
       "ALTER TABLE P ADD CONSTRAINT UQ_P_V UNIQUE (E)"},
      {"Ora", ora11, "ALTER TABLE P DROP UNIQUE (E) DROP INDEX", "accepted", "ALTER TABLE P ADD CONSTRAINT UQ_P_V UNIQUE (E)"},
      {"Ora", ora19, "ALTER TABLE P DROP CONSTRAINT UQ_P_V DROP INDEX", "accepted", "ALTER TABLE P ADD CONSTRAINT UQ_P_V UNIQUE (E)"},
      {"Ora", ora11, "ALTER TABLE C DROP CONSTRAINT FK_C_P DROP INDEX", "933 ORA-00933: SQL command not properly ended"},
      {"Ora", ora19, "ALTER TABLE C DROP CONSTRAINT FK_C_P DROP INDEX", "accepted"},
      {"Ora", ora11, "ALTER TABLE C DROP CONSTRAINT FK_C_P", "accepted"},
      {"Ora", ora11, "ALTER INDEX IX_P_V UNUSABLE", texts[3].c_str()},
      {"Ora", ora11, "ALTER INDEX IX_P_V RENAME TO IX_X", "accepted"},
      {"Ora", ora11, "ALTER INDEX IX_P_V REBUILD TABLESPACE USERS", "accepted"},
      // A MOVE leaves the indexes unusable: a key's stops the row statements that keep it.
      {"Ora", ora19, "INSERT INTO P (ID) VALUES (2)",
       "1502 ORA-01502: index 'QS.PK_P' or partition of such index is in unusable state", "ALTER TABLE P MOVE TABLESPACE USERS"},
      {"Ora", ora19, "DELETE FROM P WHERE ID = 1",
       "1502 ORA-01502: index 'QS.PK_P' or partition of such index is in unusable state", "ALTER TABLE P MOVE"},
      {"Ora", ora19, "UPDATE P SET N = 'x'", "accepted", "ALTER TABLE P MOVE"},
      {"Ora", ora19, "INSERT INTO P (ID) VALUES (2)", "accepted"},
      // A column's own constraints and options: its CHECK names only that column.
      {"MSSQL", ss8, "CREATE TABLE S (A INT CHECK (A > 0), B INT)", "accepted"},
      {"MSSQL", ss8, "ALTER TABLE P ADD Z INT CHECK (Z > E)",
       "8141 Column CHECK constraint for column 'Z' references another column, table 'P'."},
      {"MSSQL", ss8, "CREATE TABLE S (A INT, B INT, CHECK (A > 0))", "accepted"},
      {"Ora", ora11, "ALTER TABLE P ADD Z NUMBER(10) CHECK (Z > E)",
       "2438 ORA-02438: Column check constraint cannot reference other columns"},
      {"Ora", ora11, "CREATE TABLE S (A NUMBER(10) REFERENCES P (ID))", "accepted"},
      {"Ora", ora11, "CREATE TABLE S (A NUMBER(10), FOREIGN KEY (A) REFERENCES P (ID))", "accepted"},
      {"Ora", ora19, "ALTER TABLE P MODIFY E UNIQUE", texts[4].c_str()},
      {"Ora", ora19, "ALTER TABLE P ADD (Z NUMBER(10) GENERATED ALWAYS AS (M * 2) VIRTUAL CHECK (Z > 0))", texts[5].c_str()},
      {"MSSQL", ss15, "CREATE TABLE S (A NVARCHAR(10) COLLATE Latin1_General_CS_AS)", texts[6].c_str()},
      {"MSSQL", ss15, "CREATE TABLE S (A NVARCHAR(10) NOT NULL)", "accepted"},
      // A virtual column with its type is a column, and those after it are too.
      {"Ora", ora19, "INSERT INTO S (A, V) VALUES (1, 2)", "54013 ORA-54013: INSERT operation disallowed on virtual columns",
       create_s.c_str()},
      {"Ora", ora19, "INSERT INTO S (A, W) VALUES (1, 2)", "accepted", create_s.c_str()},
      // Index options: those that change only how it is built.
      {"MSSQL", ss15, "CREATE INDEX IX_S ON P (N) WITH (IGNORE_DUP_KEY = ON)", texts[7].c_str()},
      {"MSSQL", ss15, "CREATE INDEX IX_S ON P (N) WITH (FILLFACTOR = 90) ON [PRIMARY]", "accepted"},
      // Row statements: what follows the table, OR and NOT in a WHERE, a second row of values.
      {"MSSQL", ss15, "DELETE C FROM C, P WHERE C.PID = P.ID", texts[8].c_str()},
      {"MSSQL", ss15, "DELETE C FROM C WHERE C.ID = 1", "accepted"},
      {"Ora", ora19, "DELETE FROM C X WHERE NOT (X.ID = 1)", texts[9].c_str()},
      {"Ora", ora19, "DELETE FROM C X WHERE NOT X.ID = 1", "accepted"},
      {"Ora", ora19, "DELETE FROM C WHERE C.ID = 1", "accepted"},
      // An alias hides the table's name.
      {"Ora", ora19, "DELETE FROM C X WHERE C.ID = 1", "904 ORA-00904: \"C\".\"ID\": invalid identifier"},
      {"MSSQL", ss8, "DELETE FROM P WHERE ID = 1 OR ID = 2", texts[10].c_str()},
      {"MSSQL", ss8, "DELETE FROM P WHERE ID = 1 AND E IS NULL", "accepted"},
      {"Ora", ora11, "UPDATE P SET N = 'x' WHERE E IS NULL OR ID = 2", texts[11].c_str()},
      {"Ora", ora11, "UPDATE P SET N = 'x' WHERE NOT EXISTS (SELECT 1 FROM C)", texts[12].c_str()},
      {"Ora", ora11, "UPDATE P SET N = 'x' WHERE NOT ID = 1", "accepted"},
      {"Ora", ora11, "UPDATE P SET N = 'x' WHERE ID <> 1", "accepted"},
      {"MSSQL", ss15, "UPDATE P SET N = 'x' WHERE X.ID = 1", "4104 The multi-part identifier \"X.ID\" could not be bound."},
      {"Ora", ora19, "UPDATE P SET N = 'x' WHERE X.ID = 1", "904 ORA-00904: \"X\".\"ID\": invalid identifier"},
      {"MSSQL", ss15, "UPDATE P SET N = 'x' WHERE P.ID = 1", "accepted"},
      {"MSSQL", ss15, "INSERT INTO C (ID) VALUES (5), (6)", texts[13].c_str()},
      {"MSSQL", ss15, "INSERT INTO C (ID) VALUES (5)", "accepted"},
      // A CHECK judges the rows there by the conditions it reads, and by no other.
      {"MSSQL", ss15, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (E > 0 OR E IS NULL)", texts[14].c_str()},
      {"MSSQL", ss15, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (E > 0)", "accepted"},
      {"MSSQL", ss15, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (N IS NULL)",
       "547 The ALTER TABLE statement conflicted with the CHECK constraint \"CK_X\". The conflict occurred in database "
       "\"QS\", table \"dbo.P\", column 'N'."},
      {"MSSQL", ss15, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (N IS NOT NULL AND N LIKE 'n%')", "accepted"},
      {"MSSQL", ss8, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (ID BETWEEN 2 AND 5)",
       "547 The ALTER TABLE statement conflicted with the CHECK constraint \"CK_X\". The conflict occurred in database "
       "\"QS\", table \"dbo.P\", column 'ID'."},
      {"MSSQL", ss8, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (ID NOT BETWEEN 2 AND 5 AND N IN ('N', 'b'))", "accepted"},
      {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (V IN ('A', 'b'))",
       "2293 ORA-02293: cannot validate (QS.CK_X) - check constraint violated", "UPDATE P SET V = 'a'"},
      {"Ora", ora19, "ALTER TABLE P ADD CONSTRAINT CK_X CHECK (V NOT IN ('A', 'b'))", "accepted", "UPDATE P SET V = 'a'"},
  });
  // The key's index rebuilt, the rows move again.
  TestServer server("Ora", "version 19.0.0.0.0\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  for (const char* sql : kOracleTables) Exec(*conn, sql);
  for (const char* sql : {"ALTER TABLE P MOVE TABLESPACE USERS", "ALTER INDEX PK_P REBUILD", "INSERT INTO P (ID) VALUES (2)"})
    EXPECT_EQ(Outcome(*conn, sql), "accepted") << sql;
}

// Foreign key rules as each server's syntax has them: SQL Server 2000 NO ACTION and CASCADE, SET
// NULL and SET DEFAULT from 2005; Oracle ON DELETE CASCADE and SET NULL.
TEST(TestServerRows, TakesTheForeignKeyRulesEachServerHas) {
  const char* const add = "ALTER TABLE C ADD CONSTRAINT FK_C_P2 FOREIGN KEY (PID) REFERENCES P (ID)";
  const char* const drop = "ALTER TABLE C DROP CONSTRAINT FK_C_P";
  const std::string set_null = std::string(add) + " ON DELETE SET NULL";
  const std::string set_default = std::string(add) + " ON UPDATE SET DEFAULT";
  const std::string cascade = std::string(add) + " ON DELETE CASCADE ON UPDATE NO ACTION";
  const std::string no_action = std::string(add) + " ON DELETE NO ACTION";
  const std::string ora_default = std::string(add) + " ON DELETE SET DEFAULT";
  RunRefusals({
      {"MSSQL", "8.00.2039", set_null.c_str(), "156 Incorrect syntax near the keyword 'SET'."},
      {"MSSQL", "8.00.2039", set_default.c_str(), "156 Incorrect syntax near the keyword 'SET'."},
      {"MSSQL", "8.00.2039", cascade.c_str(), "accepted"},
      {"MSSQL", "15.0.4153.1", set_default.c_str(), "accepted"},
      {"Ora", "11.2.0.4.0", ora_default.c_str(), "905 ORA-00905: missing keyword", drop},
      {"Ora", "19.0.0.0.0", no_action.c_str(), "905 ORA-00905: missing keyword", drop},
      {"Ora", "19.0.0.0.0", set_null.c_str(), "accepted", drop},
  });
}

// ON DELETE SET DEFAULT gives the child rows their columns' defaults, which must find a parent
// of their own (547), as the catalog's rule says.
TEST(TestServerRows, SetsTheDefaultOfChildRowsWhoseParentGoes) {
  TestServer server("MSSQL", "version 15.0.4153.1\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
  Exec(*conn, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))");
  Exec(*conn, "CREATE TABLE C (ID INT NOT NULL, PID INT CONSTRAINT DF_C_PID DEFAULT 1, "
              "CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID) ON DELETE SET DEFAULT)");
  for (const char* sql : {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO P (ID) VALUES (2)",
                          "INSERT INTO C (ID, PID) VALUES (10, 2)", "DELETE FROM P WHERE ID = 2"})
    EXPECT_EQ(Outcome(*conn, sql), "accepted") << sql;
  EXPECT_EQ(Lines(server.Rows("C")), (std::vector<std::string>{"10|1"}));
  EXPECT_EQ(Outcome(*conn, "DELETE FROM P WHERE ID = 1"),
            "547 The DELETE statement conflicted with the REFERENCE constraint \"FK_C_P\". The conflict occurred in "
            "database \"QS\", table \"dbo.C\", column 'PID'.");
  EXPECT_EQ(Lines(server.Rows("P")), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Lines(Exec(*conn, "SELECT DELETE_RULE FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS")),
            (std::vector<std::string>{"SET DEFAULT"}));
}

// SQL Server's functions refuse TEXT, NTEXT and IMAGE where the documentation says so (8116)
// and take them where it does (SUBSTRING, DATALENGTH), on every road a function comes.
TEST(TestServerRows, RefusesLargeTypesAsFunctionArguments) {
  const char* const ss8 = "8.00.2039";
  const char* const ss15 = "15.0.4153.1";
  RunRefusals(
      {
          {"MSSQL", ss8, "UPDATE P SET N = UPPER(T)", "8116 Argument data type ntext is invalid for argument 1 of upper function."},
          {"MSSQL", ss15, "UPDATE P SET B = LOWER(G)", "8116 Argument data type image is invalid for argument 1 of lower function."},
          {"MSSQL", ss8, "UPDATE P SET N = REPLACE(G, 'a', 'b')",
           "8116 Argument data type image is invalid for argument 1 of replace function."},
          {"MSSQL", ss15, "UPDATE P SET I = LEN(T)", "8116 Argument data type ntext is invalid for argument 1 of len function."},
          {"MSSQL", ss15, "SELECT UPPER(T) AS U FROM P", "8116 Argument data type ntext is invalid for argument 1 of upper function."},
          {"MSSQL", ss8, "ALTER TABLE P ADD Z AS (UPPER(T))", "8116 Argument data type ntext is invalid for argument 1 of upper function."},
          {"MSSQL", ss8, "ALTER TABLE P ADD Z AS (UPPER(N))", "accepted"},
          {"MSSQL", ss8, "UPDATE P SET N = UPPER(N)", "accepted"},
          {"MSSQL", ss8, "UPDATE P SET N = SUBSTRING(T, 1, 10)", "accepted"},
          {"MSSQL", ss15, "UPDATE P SET B = SUBSTRING(G, 1, 4)", "accepted"},
          {"MSSQL", ss15, "UPDATE P SET I = DATALENGTH(T)", "accepted"},
          {"MSSQL", ss15, "UPDATE P SET N = UPPER(M)", "accepted", "ALTER TABLE P ADD M NVARCHAR(MAX)"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// An Oracle virtual column over a LOB through DBMS_LOB.SUBSTR (a VARCHAR2 or RAW) is read, with
// or without its type; a LOB it would give is refused (ORA-54004).
TEST(TestServerRows, ReadsPackageFunctionsInVirtualColumns) {
  RunRefusals({
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD Z AS (DBMS_LOB.SUBSTR(B, 100, 1))", "accepted"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD Z AS (SUBSTR(B, 1, 100))",
       "54004 ORA-54004: resultant data type of virtual column is not supported"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z VARCHAR2(100) GENERATED ALWAYS AS (DBMS_LOB.SUBSTR(B, 100, 1)) VIRTUAL)",
       "accepted"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z CLOB GENERATED ALWAYS AS (B) VIRTUAL)",
       "54004 ORA-54004: resultant data type of virtual column is not supported"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z VARCHAR2(100) GENERATED ALWAYS AS (DBMS_LOB.SUBSTR(NOPE, 100, 1)) VIRTUAL)",
       "904 ORA-00904: \"NOPE\": invalid identifier"},
  });
  TestServer server("Ora", "version 19.0.0.0.0\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  for (const char* sql : kOracleTables) Exec(*conn, sql);
  Exec(*conn, "ALTER TABLE P ADD Z AS (DBMS_LOB.SUBSTR(B, 100, 1))");
  EXPECT_EQ(Lines(Exec(*conn, "SELECT DATA_TYPE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'P' AND COLUMN_NAME = 'Z'")),
            (std::vector<std::string>{"VARCHAR2"}));
  EXPECT_EQ(Outcome(*conn, "ALTER TABLE P DROP COLUMN B"),
            "54031 ORA-54031: column to be dropped or modified is used by a virtual column expression");
}

// Oracle's (+) joins a table to one other only before 12c (ORA-01417), to several from 12c; and an
// ORDER BY name resolves through the select list first, once there (209, ORA-00960), else
// through the joined tables.
TEST(TestServerRows, ResolvesOuterJoinsAndOrderByAsTheServersDo) {
  const char* const ss = "15.0.4153.1";
  RunRefusals({
      {"Ora", "11.2.0.4.0", "SELECT P.ID FROM P, K, C WHERE P.ID = C.PID(+) AND K.A = C.ID(+)",
       "1417 ORA-01417: a table may be outer joined to at most one other table"},
      {"Ora", "19.0.0.0.0", "SELECT P.ID FROM P, K, C WHERE P.ID = C.PID(+) AND K.A = C.ID(+)", "accepted"},
      {"Ora", "11.2.0.4.0", "SELECT P.ID FROM P, C, K WHERE P.ID = C.PID(+) AND C.ID = K.A(+)", "accepted"},
      {"Ora", "11.2.0.4.0", "SELECT P.ID FROM P, C WHERE P.ID = C.PID(+) AND P.E = C.ID(+)", "accepted"},
      {"MSSQL", ss, "SELECT P.ID, C.ID FROM P, C WHERE C.PID = P.ID ORDER BY ID", "209 Ambiguous column name 'ID'."},
      {"MSSQL", ss, "SELECT P.ID, P.ID FROM P, C WHERE C.PID = P.ID ORDER BY ID", "209 Ambiguous column name 'ID'."},
      {"MSSQL", ss, "SELECT P.ID, C.ID AS CID FROM P, C WHERE C.PID = P.ID ORDER BY ID", "accepted"},
      {"MSSQL", ss, "SELECT P.ID, C.ID FROM P, C WHERE C.PID = P.ID ORDER BY C.ID", "accepted"},
      {"MSSQL", ss, "SELECT P.ID, C.ID FROM P, C WHERE C.PID = P.ID ORDER BY 3",
       "108 The ORDER BY position number 3 is out of range of the number of items in the select list."},
      {"MSSQL", ss, "SELECT P.ID, C.ID FROM P, C WHERE C.PID = P.ID ORDER BY 2 DESC", "accepted"},
      {"Ora", "19.0.0.0.0", "SELECT P.ID, C.ID FROM P, C WHERE P.ID = C.PID(+) ORDER BY ID",
       "960 ORA-00960: ambiguous column naming in select list"},
      {"Ora", "19.0.0.0.0", "SELECT P.ID, C.ID cid FROM P, C WHERE P.ID = C.PID(+) ORDER BY ID", "accepted"},
      {"Ora", "11.2.0.4.0", "SELECT P.ID FROM P, C WHERE P.ID = C.PID(+) ORDER BY 0",
       "1785 ORA-01785: ORDER BY item must be the number of a SELECT-list expression"},
  });
}


// DISTINCT answers each set of equal rows once (by the server's collation); SQL Server's IF
// EXISTS runs its statement only when its query finds a row; Oracle's ENABLE NOVALIDATE adds a
// foreign key without judging the rows there.
TEST(TestServerRows, KeepsDistinctIfExistsAndNovalidate) {
  {
    TestServer server("MSSQL", "version 8.00.2039\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerKeyTables) Exec(*conn, sql);
    Exec(*conn, "INSERT INTO P (ID, CODE, N) VALUES (3, 'c', 'DUP')");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT DISTINCT N FROM P")), (std::vector<std::string>{"dup"}));
    EXPECT_EQ(Lines(Exec(*conn, "SELECT N FROM P")), (std::vector<std::string>{"dup", "dup", "DUP"}));
    Exec(*conn, "IF EXISTS (SELECT * FROM C) DELETE FROM B");
    EXPECT_EQ(server.Rows("B").size(), 1u);
    Exec(*conn, "IF EXISTS (SELECT * FROM P WHERE ID = 3) DELETE FROM B");
    EXPECT_EQ(server.Rows("B").size(), 0u);
  }
  TestServer server("Ora", "version 19.0.0.0.0\n");
  auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
  for (const char* sql : kOracleTables) Exec(*conn, sql);
  for (const char* sql : {"ALTER TABLE C DROP CONSTRAINT FK_C_P", "INSERT INTO C (ID, PID) VALUES (1, 99)"})
    ASSERT_EQ(Outcome(*conn, sql), "accepted") << sql;
  EXPECT_EQ(Outcome(*conn, "ALTER TABLE C ADD CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID)"),
            "2298 ORA-02298: cannot validate (QS.FK_C_P) - parent keys not found");
  EXPECT_EQ(Outcome(*conn, "ALTER TABLE C ADD CONSTRAINT FK_C_P FOREIGN KEY (PID) REFERENCES P (ID) ENABLE NOVALIDATE"),
            "accepted");
  EXPECT_EQ(Outcome(*conn, "INSERT INTO C (ID, PID) VALUES (2, 98)"),
            "2291 ORA-02291: integrity constraint (QS.FK_C_P) violated - parent key not found");
}

// Oracle's call interface refuses a statement's terminator (a PL/SQL block keeps its own);
// sequence options beyond START WITH and INCREMENT BY, and a trigger on INSERT of another shape
// than a sequence's value into a column, are not modelled.
TEST(TestServerRows, RefusesTerminatorsAndSequencesAndTriggersItDoesNotRun) {
  const char* const ss15 = "15.0.4153.1";
  const char* const ora11 = "11.2.0.4.0";
  const char* const ora19 = "19.0.0.0.0";
  const std::string no = "-1 stand-in: not modelled: ";
  const std::string texts[] = {
      no + "a sequence option: CACHE 20",
      no + "the trigger TR_P, its body",
      no + "the trigger TR_P, its body",
  };
  RunRefusals({
      {"Ora", ora11, "SELECT ID FROM P;", "911 ORA-00911: invalid character"},
      {"Ora", ora11, "SELECT ID FROM P", "accepted"},
      {"Ora", ora19, "INSERT INTO P (ID) VALUES (2);", "911 ORA-00911: invalid character"},
      {"Ora", ora19, "INSERT INTO P (ID, V) VALUES (2, ';')", "accepted"},
      {"MSSQL", ss15, "INSERT INTO P (ID) VALUES (2);", "accepted"},
      {"Ora", ora19, "CREATE OR REPLACE TRIGGER TR_P BEFORE INSERT ON P FOR EACH ROW BEGIN NULL; END;", "accepted"},
      {"Ora", ora11, "CREATE SEQUENCE S START WITH 5 CACHE 20", texts[0].c_str()},
      {"Ora", ora11, "CREATE SEQUENCE S START WITH 5 INCREMENT BY 2", "accepted"},
      {"Ora", ora19, "INSERT INTO P (ID) VALUES (2)", texts[1].c_str(),
       "CREATE TRIGGER TR_P AFTER INSERT ON P FOR EACH ROW BEGIN NULL; END;"},
      {"Ora", ora19, "INSERT INTO P (ID) VALUES (2)", "accepted",
       "CREATE TRIGGER TR_P AFTER UPDATE OF N OR DELETE ON P FOR EACH ROW BEGIN NULL; END;"},
      {"Ora", ora19, "INSERT INTO P (ID) VALUES (2)",
       "4098 ORA-04098: trigger 'QS.TR_P' is invalid and failed re-validation",
       "CREATE TRIGGER TR_P BEFORE INSERT ON P FOR EACH ROW BEGIN SELECT S.NEXTVAL INTO :NEW.M FROM DUAL; END;"},
      {"MSSQL", ss15, "INSERT INTO P (ID) VALUES (2)", texts[2].c_str(), "CREATE TRIGGER TR_P ON P FOR INSERT, UPDATE AS SET NOCOUNT ON"},
      {"MSSQL", ss15, "INSERT INTO P (ID) VALUES (2)", "accepted", "CREATE TRIGGER TR_P ON P AFTER DELETE AS SET NOCOUNT ON"},
  });
}

// The sequences' values reach the rows through the triggers the tool writes (always, or where
// the column is NULL) and through a column's DEFAULT seq.NEXTVAL, from START WITH by INCREMENT BY.
TEST(TestServerRows, FillsKeysFromSequencesThroughTriggersAndDefaults) {
  struct Row {
    const char* name;
    const char* version;
    const char* sequence;
    const char* trigger;  // or the column's default
    std::vector<std::string> expected;  // ID of the rows: 5, without, 100, without
  };
  const Row rows[] = {
      {"always", "11.2.0.4.0", "CREATE SEQUENCE S START WITH 6",
       "CREATE OR REPLACE TRIGGER TR_T BEFORE INSERT ON T\r\n\tFOR EACH ROW\r\n\tBEGIN\r\n"
       "\t  SELECT S.NEXTVAL INTO :new.ID FROM DUAL;\r\n\tEND;",
       {"5", "6", "7", "8"}},
      {"where NULL", "11.2.0.4.0", "CREATE SEQUENCE S START WITH 6 INCREMENT BY 10",
       "CREATE TRIGGER TR_T_BI\r\nBEFORE INSERT ON T FOR EACH ROW \r\nBEGIN\r\n  IF :NEW.ID IS NULL THEN\r\n"
       "    SELECT S.NEXTVAL INTO :NEW.ID FROM SYS.DUAL;\r\n  END IF;\r\nEND;\r\n",
       {"5", "6", "100", "16"}},
      {"default", "19.0.0.0.0", "CREATE SEQUENCE S START WITH 6", "ALTER TABLE T MODIFY (ID DEFAULT S.nextval)",
       {"5", "6", "100", "7"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestServer server("Ora", std::string("version ") + r.version + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (const char* sql : {"CREATE TABLE T (ID NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (ID))",
                            "INSERT INTO T (ID, A) VALUES (5, 1)", r.sequence, r.trigger,
                            "INSERT INTO T (A) VALUES (2)", "INSERT INTO T (ID, A) VALUES (100, 3)",
                            "INSERT INTO T (A) VALUES (4)"})
      ASSERT_EQ(Outcome(*conn, sql), "accepted") << sql;
    EXPECT_EQ(Lines(Exec(*conn, "SELECT ID FROM T")), r.expected);
  }
}

// Oracle compiles a trigger that gives :NEW a value other than BEFORE INSERT or UPDATE ... FOR EACH
// ROW (4084), or names :NEW in a statement trigger (4082), with its errors: it is kept, INVALID,
// and every insert it fires on fails (4098). The controls: the same bodies in a BEFORE row trigger
// on INSERT, and a column named INSERT in UPDATE OF, which is no event.
TEST(TestServerRows, OracleKeepsATriggerThatCannotChangeTheRowWithItsErrors) {
  const std::string select = " BEGIN SELECT S.NEXTVAL INTO :NEW.ID FROM DUAL; END;";
  const std::string assign = " BEGIN :NEW.ID := S.NEXTVAL; END;";
  const struct {
    std::string header;
    std::string body;
    const char* status;
    int code;  // of the insert, 0 when it is accepted
  } rows[] = {
      {"BEFORE INSERT ON T FOR EACH ROW", select, "VALID", 0},  // control
      {"BEFORE INSERT ON T REFERENCING NEW AS N FOR EACH ROW", " BEGIN :N.ID := S.NEXTVAL; END;", "VALID", 0},  // control
      {"BEFORE UPDATE OF \"INSERT\" ON T FOR EACH ROW", select, "VALID", 0},  // control
      {"AFTER INSERT ON T FOR EACH ROW", select, "INVALID", 4098},
      {"AFTER INSERT OR UPDATE ON T FOR EACH ROW", assign, "INVALID", 4098},
      {"BEFORE INSERT OR DELETE ON T FOR EACH ROW", assign, "VALID", 0},  // control
      {"BEFORE DELETE ON T FOR EACH ROW", assign, "INVALID", 0},  // fires on no insert
      {"AFTER INSERT ON T REFERENCING NEW AS N FOR EACH ROW", " BEGIN :N.ID := S.NEXTVAL; END;", "INVALID", 4098},
      {"BEFORE INSERT ON T", select, "INVALID", 4098},
      {"AFTER INSERT ON T", assign, "INVALID", 4098},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.header + r.body);
    TestServer server("Ora", "version 11.2.0.4.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (const std::string& statement : {std::string("CREATE TABLE T (ID NUMBER(10), \"INSERT\" NUMBER(10))"),
                                         std::string("CREATE SEQUENCE S"),
                                         "CREATE OR REPLACE TRIGGER TR_T " + r.header + r.body})
      ASSERT_EQ(Outcome(*conn, statement), "accepted") << statement;
    EXPECT_EQ(Lines(Exec(*conn, "SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'TR_T'")),
              std::vector<std::string>{r.status});
    const std::string inserted = Outcome(*conn, "INSERT INTO T (ID) VALUES (5)");
    if (r.code == 0) {
      EXPECT_EQ(inserted, "accepted");
    } else {
      EXPECT_TRUE(inserted.starts_with(std::to_string(r.code) + " ")) << inserted;
      EXPECT_TRUE(server.Rows("T").empty());
    }
  }
}

// Oracle's dictionary keeps a trigger in parts: TRIGGER_TYPE and TRIGGERING_EVENT (without the
// UPDATE OF columns), REFERENCING_NAMES, WHEN_CLAUSE (within its parentheses), DESCRIPTION (the
// header as written from the name up to WHEN) and TRIGGER_BODY; USER_SOURCE holds the text from
// the word TRIGGER on. The control: a statement trigger with none of the clauses.
TEST(TestServerRows, OracleDictionaryHoldsATriggerInItsParts) {
  const struct {
    std::string after_name;
    std::vector<std::string> trigger;
  } rows[] = {
      {" AFTER DELETE ON T\nBEGIN NULL; END;",
       {"AFTER STATEMENT|DELETE|REFERENCING NEW AS NEW OLD AS OLD|~|TR_T AFTER DELETE ON T\n|BEGIN NULL; END;"}},
      {" BEFORE INSERT OR UPDATE OF A, \"INSERT\" ON T REFERENCING OLD AS O NEW AS N FOR EACH ROW\nWHEN (N.ID IS NULL)\n"
       "BEGIN :N.ID := 1; END;",
       {"BEFORE EACH ROW|INSERT OR UPDATE|REFERENCING NEW AS N OLD AS O|N.ID IS NULL|TR_T BEFORE INSERT OR UPDATE OF A, "
        "\"INSERT\" ON T REFERENCING OLD AS O NEW AS N FOR EACH ROW\n|BEGIN :N.ID := 1; END;"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.after_name);
    TestServer server("Ora", "version 11.2.0.4.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    ASSERT_EQ(Outcome(*conn, "CREATE TABLE T (ID NUMBER(10), A NUMBER(10), \"INSERT\" NUMBER(10))"), "accepted");
    ASSERT_EQ(Outcome(*conn, "CREATE OR REPLACE TRIGGER TR_T" + r.after_name), "accepted");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT TRIGGER_TYPE, TRIGGERING_EVENT, REFERENCING_NAMES, WHEN_CLAUSE, DESCRIPTION, "
                                "TRIGGER_BODY FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'TR_T'")),
              r.trigger);
    std::string source;
    for (const std::string& line : Lines(Exec(*conn, "SELECT LINE, TEXT FROM USER_SOURCE WHERE NAME = 'TR_T' ORDER BY LINE"), 1))
      source += line;
    EXPECT_EQ(source, "TRIGGER TR_T" + r.after_name);
  }
}

// A trigger named in a schema, or on a schema's table, lands there: the server's own schema QS
// takes it (DESCRIPTION keeps the qualifiers as written, the name and table are the bare ones);
// another it does not hold refuses it as Oracle does for an unknown user or table. The control:
// a header without schema.
TEST(TestServerRows, OracleTriggerInASchemaLandsThere) {
  const std::string body = " FOR EACH ROW BEGIN NULL; END;";
  const struct {
    std::string header;
    const char* outcome;
  } rows[] = {
      {"TR_T BEFORE INSERT ON T", "accepted"},  // control
      {"QS.TR_T BEFORE INSERT ON qs.T", "accepted"},
      {"\"QS\" . \"TR_T\"\nBEFORE INSERT ON \"QS\".\"T\"", "accepted"},
      {"QS2.TR_T BEFORE INSERT ON T", "1918 ORA-01918: user 'QS2' does not exist"},
      {"TR_T BEFORE INSERT ON QS2.T", "942 ORA-00942: table or view does not exist"},
      {"TR_T BEFORE INSERT ON \"qs\".T", "942 ORA-00942: table or view does not exist"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.header);
    TestServer server("Ora", "version 19.0.0.0.0\nschema QS\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    ASSERT_EQ(Outcome(*conn, "CREATE TABLE T (ID NUMBER(10))"), "accepted");
    EXPECT_EQ(Outcome(*conn, "CREATE OR REPLACE TRIGGER " + r.header + body), r.outcome);
    const std::vector<std::string> held =
        Lines(Exec(*conn, "SELECT TRIGGER_NAME, TABLE_NAME, DESCRIPTION FROM USER_TRIGGERS"));
    if (std::string(r.outcome) == "accepted") EXPECT_EQ(held, std::vector<std::string>{"TR_T|T|" + r.header + " FOR EACH ROW "});
    else EXPECT_TRUE(held.empty());
  }
}

// A disabled trigger fires on nothing, and a WHEN clause lets the body run only for the rows it
// lets through, as Oracle runs them. The control: the same trigger enabled and without WHEN.
TEST(TestServerRows, DisabledTriggersAndWhenClausesFeedOnlyTheirRows) {
  const std::string head = "CREATE OR REPLACE TRIGGER TR_T BEFORE INSERT ON T FOR EACH ROW";
  const std::string body = " BEGIN SELECT S.NEXTVAL INTO :NEW.ID FROM DUAL; END;";
  struct Row {
    std::string trigger;
    const char* then;  // a statement after the trigger, or nullptr
    std::vector<std::string> expected;  // ID of the rows: without, 100
  };
  const Row rows[] = {
      {head + body, nullptr, {"1", "2"}},  // control
      {head + body, "ALTER TRIGGER TR_T DISABLE", {"~", "100"}},
      {head + body, "ALTER TABLE T DISABLE ALL TRIGGERS", {"~", "100"}},
      {head + " WHEN (NEW.ID IS NULL)" + body, nullptr, {"1", "100"}},
      {head + " WHEN (new.ID IS NOT NULL)" + body, nullptr, {"~", "1"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.trigger + (r.then ? std::string(", ") + r.then : ""));
    TestServer server("Ora", "version 11.2.0.4.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    std::vector<std::string> sql = {"CREATE TABLE T (ID NUMBER(10), A NUMBER(10))", "CREATE SEQUENCE S", r.trigger};
    if (r.then) sql.push_back(r.then);
    sql.insert(sql.end(), {"INSERT INTO T (A) VALUES (1)", "INSERT INTO T (ID, A) VALUES (100, 2)"});
    for (const std::string& statement : sql) ASSERT_EQ(Outcome(*conn, statement), "accepted") << statement;
    EXPECT_EQ(Lines(Exec(*conn, "SELECT ID FROM T")), r.expected);
  }
}

// A compound trigger on INSERT runs its BEFORE EACH ROW section for each row, after its WHEN
// clause; one with any other section is beyond this server and refuses the insert. The controls:
// the section guarded by IF, and a compound trigger on UPDATE alone, which fires on no insert.
TEST(TestServerRows, OracleRunsACompoundTriggersBeforeEachRowSection) {
  const std::string head = "CREATE OR REPLACE TRIGGER TR_T FOR INSERT ON T";
  const std::string section = " COMPOUND TRIGGER\nBEFORE EACH ROW IS BEGIN :NEW.ID := S.NEXTVAL; END BEFORE EACH ROW;\n";
  struct Row {
    std::string trigger;
    std::vector<std::string> expected;  // ID of the rows: without, 100; empty when refused
  };
  const Row rows[] = {
      {head + " COMPOUND TRIGGER BEFORE EACH ROW IS BEGIN IF :NEW.ID IS NULL THEN :NEW.ID := S.NEXTVAL; END IF; "
              "END BEFORE EACH ROW; END TR_T;", {"1", "100"}},  // control
      {"CREATE OR REPLACE TRIGGER TR_T FOR UPDATE ON T" + section + "END;", {"~", "100"}},  // control
      {head + section + "END TR_T;", {"1", "2"}},
      {head + " WHEN (NEW.ID IS NULL)" + section + "END;", {"1", "100"}},
      {head + section + "AFTER STATEMENT IS BEGIN NULL; END AFTER STATEMENT;\nEND TR_T;", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.trigger);
    TestServer server("Ora", "version 11.2.0.4.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    for (const std::string& statement : {std::string("CREATE TABLE T (ID NUMBER(10), A NUMBER(10))"),
                                         std::string("CREATE SEQUENCE S"), r.trigger})
      ASSERT_EQ(Outcome(*conn, statement), "accepted") << statement;
    const std::string inserted = Outcome(*conn, "INSERT INTO T (A) VALUES (1)");
    if (r.expected.empty()) {
      EXPECT_NE(inserted.find("its sections"), std::string::npos) << inserted;
      continue;
    }
    ASSERT_EQ(inserted, "accepted");
    ASSERT_EQ(Outcome(*conn, "INSERT INTO T (ID, A) VALUES (100, 2)"), "accepted");
    EXPECT_EQ(Lines(Exec(*conn, "SELECT ID FROM T")), r.expected);
  }
}

// A CHECK made again from the text SQL Server keeps of it (CONVERT([nvarchar](10),...), CAST(...
// AS [int]), N'...', numbers in parentheses) is taken and kept as the same text; where the
// condition is one this server judges, the rows are held as by the one first written (547 for
// the refused value, the value beside it taken). A function's value is not judged here.
TEST(TestServerRows, MakesAChecksAgainFromItsStoredText) {
  struct Row {
    const char* condition;
    const char* refused = nullptr;  // A's value the condition refuses, where it is judged
    const char* taken = nullptr;    // and one it takes
  };
  const Row rows[] = {
      {"A <> N'x'", "N'x'", "N'y'"},
      {"B > 0 AND A <> 'y'", "N'y'", "N'z'"},
      {"A <> CONVERT(nvarchar(10), 5)"},
      {"B <> CAST('7' AS INT)"},
      {"CONVERT(nvarchar(10), B, 0) <> A"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.condition);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, "CREATE TABLE T (K INT NOT NULL, A NVARCHAR(10), B INT, CONSTRAINT PK_T PRIMARY KEY (K))");
    Exec(*conn, std::string("ALTER TABLE T ADD CONSTRAINT CK_T CHECK (") + r.condition + ")");
    const std::vector<std::string> stored = Lines(Exec(*conn, "SELECT definition FROM sys.check_constraints"));
    ASSERT_EQ(stored.size(), 1u);
    Exec(*conn, "ALTER TABLE T DROP CONSTRAINT CK_T");
    ASSERT_EQ(Outcome(*conn, "ALTER TABLE T ADD CONSTRAINT CK_T CHECK " + stored[0]), "accepted") << stored[0];
    EXPECT_EQ(Lines(Exec(*conn, "SELECT definition FROM sys.check_constraints")), stored);
    if (r.refused == nullptr) continue;
    EXPECT_EQ(Outcome(*conn, std::string("INSERT INTO T (K, A, B) VALUES (1, ") + r.refused + ", 3)").substr(0, 4), "547 ");
    EXPECT_EQ(Outcome(*conn, std::string("INSERT INTO T (K, A, B) VALUES (2, ") + r.taken + ", 3)"), "accepted");
  }
}

// A NOT NULL column added with a function as its default, written with or without parentheses:
// the default fills the rows there (ALTER TABLE, column_definition: DEFAULT constant_expression,
// a function such as GETDATE() among them). The controls: a text default and a nullable column.
TEST(TestServerRows, AddsANotNullColumnWhoseDefaultIsAFunction) {
  RunRefusals(
      {
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z DATETIME NOT NULL DEFAULT '2024-01-02'", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DATETIME NULL DEFAULT GETDATE()", "accepted"},
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z DATETIME NOT NULL DEFAULT GETDATE()", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DATETIME NOT NULL DEFAULT GETDATE()", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DATETIME NOT NULL DEFAULT (GETDATE())", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DATETIME NOT NULL CONSTRAINT DF_P_Z DEFAULT GETDATE()", "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A column added with a default puts the default into every row there, as an UPDATE would: a
// default of another type (ORA-00932) or longer than the column (ORA-12899) stops the ADD. The
// controls: a default of the column's type within its length.
TEST(TestServerRows, OracleAddedDefaultsFillTheRowsAsTheirTypeAllows) {
  RunRefusals(
      {
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z DATE DEFAULT SYSDATE)", "accepted"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(5) DEFAULT 5)", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(5) DEFAULT SYSDATE)",
           "932 ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z DATE DEFAULT 5)",
           "932 ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

TEST(TestServerRows, OracleAddedBinaryDefaultsFitTheColumnsLength) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z RAW(2) DEFAULT HEXTORAW('0A0B'))", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z RAW(2) DEFAULT HEXTORAW('0A0B0C'))",
           "12899 ORA-12899: value too large for column \"QS\".\"P\".\"Z\" (actual: 3, maximum: 2)"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z RAW(2) DEFAULT HEXTORAW('0A0B0C'))",
           "12899 ORA-12899: value too large for column \"QS\".\"P\".\"Z\" (actual: 3, maximum: 2)"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A variable-length column under a CHECK may change its length (ALTER COLUMN: "changing the
// length of a variable-length column used in a CHECK or UNIQUE constraint is allowed"); its type
// may not (5074). The control: the same under a default.
TEST(TestServerRows, SqlServerChangesTheLengthOfAColumnUnderACheck) {
  const char* const tables[] = {
      "CREATE TABLE B (ID INT NOT NULL, W NVARCHAR(10) CONSTRAINT DF_B_W DEFAULT N'w', K NVARCHAR(10), "
      "CONSTRAINT CK_B_K CHECK (K <> N'z'))",
      "INSERT INTO B (ID, K) VALUES (1, 'k')",
  };
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "ALTER TABLE B ALTER COLUMN W NVARCHAR(20)", "accepted"},
          {"MSSQL", "8.00.2039", "ALTER TABLE B ALTER COLUMN K VARCHAR(10)",
           "5074 The object 'CK_B_K' is dependent on column 'K'.\nALTER TABLE ALTER COLUMN K failed because one or more "
           "objects access this column."},
          {"MSSQL", "8.00.2039", "ALTER TABLE B ALTER COLUMN K NVARCHAR(20)", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE B ALTER COLUMN K NVARCHAR(20)", "accepted"},
      },
      tables, kOracleKeyTables);
}

// SQL Server 2000 knows no (MAX) length, in CONVERT and CAST as in a column's type (170). The
// controls: VARBINARY(8000) there, VARBINARY(MAX) from 2005 on.
TEST(TestServerRows, SqlServer2000RefusesMaxLengthsInConversions) {
  RunRefusals(
      {
          {"MSSQL", "8.00.2039", "UPDATE P SET G = CONVERT(IMAGE, CONVERT(VARBINARY(8000), N))", "accepted"},
          {"MSSQL", "9.00.5000", "UPDATE P SET G = CONVERT(VARBINARY(MAX), N)", "accepted"},
          {"MSSQL", "8.00.2039", "UPDATE P SET G = CONVERT(VARBINARY(MAX), N)", "170 Line 1: Incorrect syntax near 'MAX'."},
          {"MSSQL", "8.00.2039", "UPDATE P SET T = CAST(N AS NVARCHAR(MAX))", "170 Line 1: Incorrect syntax near 'MAX'."},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A NOT NULL column added over rows takes its default into each: 0 is no UNIQUEIDENTIFIER (206;
// the conversion chart has no int into uniqueidentifier), as ALTER COLUMN of an INT into one is
// refused. The controls: a GUID text default, and 0 into an INT.
TEST(TestServerRows, SqlServerAddedDefaultsMustConvertIntoTheColumnsType) {
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z INT NOT NULL CONSTRAINT DF_P_Z DEFAULT 0", "accepted"},
          {"MSSQL", "8.00.2039",
           "ALTER TABLE P ADD Z UNIQUEIDENTIFIER NOT NULL CONSTRAINT DF_P_Z DEFAULT '6F9619FF-8B86-D011-B42D-00C04FC964FF'",
           "accepted"},
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z UNIQUEIDENTIFIER NOT NULL CONSTRAINT DF_P_Z DEFAULT 0",
           "206 Operand type clash: int is incompatible with uniqueidentifier"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z UNIQUEIDENTIFIER NOT NULL CONSTRAINT DF_P_Z DEFAULT 0",
           "206 Operand type clash: int is incompatible with uniqueidentifier"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A reserved keyword is no name unless delimited (156, Incorrect syntax near the keyword); in
// brackets it is. The controls: the bracketed column.
TEST(TestServerRows, SqlServerRefusesReservedKeywordsAsBareNames) {
  const char* const tables[] = {
      "CREATE TABLE T (K INT NOT NULL, [ORDER] VARCHAR(10))",
      "INSERT INTO T (K, [ORDER]) VALUES (1, 'a')",
  };
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "ALTER TABLE T ALTER COLUMN [ORDER] NVARCHAR(10)", "accepted"},
          {"MSSQL", "8.00.2039", "ALTER TABLE T DROP COLUMN [ORDER]", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE T ALTER COLUMN ORDER NVARCHAR(10)",
           "156 Incorrect syntax near the keyword 'ORDER'."},
          {"MSSQL", "8.00.2039", "ALTER TABLE T DROP COLUMN ORDER", "156 Incorrect syntax near the keyword 'ORDER'."},
          {"MSSQL", "15.0.4153.1", "UPDATE T SET K = ORDER", "156 Incorrect syntax near the keyword 'ORDER'."},
      },
      tables, kOracleKeyTables);
}

// A LONG column appears in no integrity constraint but NULL and NOT NULL (ORA-00997, illegal use
// of LONG datatype), so in no CHECK. The control: the same CHECK over a text column.
TEST(TestServerRows, OracleRefusesChecksOverALongColumn) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (N IS NOT NULL)", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD CONSTRAINT CK_P_L CHECK (L IS NOT NULL)",
           "997 ORA-00997: illegal use of LONG datatype"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_L CHECK (L IS NOT NULL)",
           "997 ORA-00997: illegal use of LONG datatype"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A word is reserved from the version that reserves it (MERGE from 2008, PIVOT from 2005): before,
// it is a name like any other. Bytes added over rows stay within the column's length (8152).
TEST(TestServerRows, SqlServerReservesWordsByVersionAndKeepsBinaryLengths) {
  RunRefusals(
      {
          {"MSSQL", "8.00.2039", "CREATE TABLE M (K INT, MERGE INT, PIVOT INT)", "accepted"},
          {"MSSQL", "9.00.5000", "CREATE TABLE M (K INT, MERGE INT)", "accepted"},
          {"MSSQL", "9.00.5000", "CREATE TABLE M (K INT, PIVOT INT)", "156 Incorrect syntax near the keyword 'PIVOT'."},
          {"MSSQL", "10.50.6000", "CREATE TABLE M (K INT, merge INT)", "156 Incorrect syntax near the keyword 'merge'."},
          {"MSSQL", "10.50.6000", "CREATE TABLE M (K INT, [MERGE] INT)", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z VARBINARY(2) NOT NULL DEFAULT 0x0A0B", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z VARBINARY(2) NOT NULL DEFAULT 0x0A0B0C",
           "8152 String or binary data would be truncated."},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A table holds one LONG column at most, LONG RAW counted (ORA-01754), in CREATE TABLE as in an
// added column. P of the fixture holds L LONG. The controls: a CLOB beside it, one LONG alone.
TEST(TestServerRows, OracleRefusesASecondLongColumn) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z CLOB)", "accepted"},
          {"Ora", "11.2.0.4.0", "CREATE TABLE Q (K NUMBER(10), A LONG, B CLOB)", "accepted"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z LONG)", "1754"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z LONG RAW)", "1754"},
          {"Ora", "11.2.0.4.0", "CREATE TABLE Q (K NUMBER(10), A LONG, B LONG)", "1754"},
          {"Ora", "19.0.0.0.0", "CREATE TABLE Q (K NUMBER(10), A LONG RAW, B LONG)", "1754"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// Oracle's ascending sequence has MINVALUE 1 unless told otherwise, a descending one MAXVALUE -1:
// START WITH outside them is ORA-04006 / ORA-04008. SQL Server has sequences from 2012 (version 11)
// only. The controls: the first value inside the bounds, and a sequence on version 11.
TEST(TestServerRows, SequencesStartWithinTheirBoundsOnServersThatHaveThem) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "CREATE SEQUENCE S START WITH 1", "accepted"},
          {"Ora", "11.2.0.4.0", "CREATE SEQUENCE S START WITH -1 INCREMENT BY -1", "accepted"},
          {"Ora", "19.0.0.0.0", "CREATE SEQUENCE S START WITH 0", "4006"},
          {"Ora", "11.2.0.4.0", "CREATE SEQUENCE S START WITH -4 INCREMENT BY 1", "4006"},
          {"Ora", "19.0.0.0.0", "CREATE SEQUENCE S START WITH 5 INCREMENT BY -1", "4008"},
          {"MSSQL", "11.0.2100.60", "CREATE SEQUENCE S START WITH 1 INCREMENT BY 1", "accepted"},
          {"MSSQL", "10.50.6000", "CREATE SEQUENCE S START WITH 1 INCREMENT BY 1", "refused"},
          {"MSSQL", "8.00.2039", "CREATE SEQUENCE S START WITH 1 INCREMENT BY 1", "refused"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// Oracle's reserved words are no nonquoted identifiers (ORA-00904 for a column; a table's number is
// not confirmed), as SQL Server's keywords are not (156). The controls: the same names quoted, and
// a word Oracle does not reserve.
TEST(TestServerRows, OracleRefusesReservedWordsAsBareNames) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "CREATE TABLE Q (K NUMBER(10), \"ORDER\" NUMBER(10))", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (\"LEVEL\" NUMBER(10))", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (STUFE NUMBER(10))", "accepted"},
          {"Ora", "19.0.0.0.0", "CREATE TABLE Q (K NUMBER(10), ORDER NUMBER(10))", "904"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (LEVEL NUMBER(10))", "904"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (\"SIZE\" NUMBER(10), COMMENT VARCHAR2(10))", "904"},
          {"Ora", "19.0.0.0.0", "CREATE TABLE ORDER (K NUMBER(10))", "refused"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P RENAME COLUMN N TO \"START\"", "accepted"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P RENAME COLUMN N TO START", "904"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P RENAME TO \"TABLE\"", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P RENAME TO TABLE", "refused"},
          {"Ora", "11.2.0.4.0", "RENAME C TO \"GROUP\"", "accepted"},
          {"Ora", "11.2.0.4.0", "RENAME C TO GROUP", "refused"},
          // Nor names of constraints, indexes and sequences (their error numbers not confirmed).
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT \"CHECK\" CHECK (I > 0)", "accepted"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CHECK CHECK (I > 0)", "refused"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P DROP CONSTRAINT UQ_P_CODE", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P DROP CONSTRAINT GROUP", "refused"},
          {"Ora", "19.0.0.0.0", "CREATE INDEX \"ORDER\" ON C (PN)", "accepted"},
          {"Ora", "19.0.0.0.0", "CREATE UNIQUE INDEX ORDER ON C (PN)", "refused"},
          {"Ora", "11.2.0.4.0", "DROP INDEX IX_P_N", "accepted"},
          {"Ora", "11.2.0.4.0", "DROP INDEX INDEX", "refused"},
          {"Ora", "19.0.0.0.0", "CREATE SEQUENCE \"LEVEL\"", "accepted"},
          {"Ora", "19.0.0.0.0", "CREATE SEQUENCE LEVEL", "refused"},
          // PRIVILEGES left the list after 12c (unconfirmed in which release).
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (PRIVILEGES NUMBER(10))", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (PRIVILEGES NUMBER(10))", "904"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A CHECK converts into a (MAX) type from 2005 on, as it stands and as the server gives its text
// back (CONVERT([nvarchar](max),[N])); SQL Server 2000 reads no (MAX) length wherever a type is
// written, so a CHECK's CAST is refused as the UPDATE's is (170), not as a column named MAX. The
// table is empty, so no row is judged. The control: the CHECK with a length on 2000.
TEST(TestServerRows, ChecksConvertIntoMaxTypesFrom2005Only) {
  const char* const tables[] = {"CREATE TABLE P (ID INT NOT NULL, N NVARCHAR(40), T NTEXT)"};
  RunRefusals(
      {
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (CAST(N AS NVARCHAR(4000)) <> N'')", "accepted"},
          {"MSSQL", "8.00.2039", "UPDATE P SET T = CAST(N AS NVARCHAR(MAX))", "170"},
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (CAST(N AS NVARCHAR(MAX)) <> N'')", "170"},
          {"MSSQL", "9.00.5000", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (CAST(N AS NVARCHAR(MAX)) <> N'')", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK ((CONVERT([nvarchar](max),[N])<>N''))",
           "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (CAST(N AS VARBINARY(MAX)) <> 0x)", "accepted"},
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (CONVERT(VARCHAR(MAX), N) <> '')", "170"},
          // A computed column writes its type where a CHECK does.
          {"MSSQL", "9.00.5000", "ALTER TABLE P ADD C AS (CAST(N AS NVARCHAR(MAX)))", "accepted"},
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD C AS (CAST(N AS NVARCHAR(MAX)))", "170"},
          // A column named MAX is still named.
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (MAX > 0)", "207"},
      },
      tables, kOracleKeyTables);
}

// A reserved word names no Oracle object bare, whatever the statement: the sequences and
// triggers a script drops and makes, and a constraint's new name, as the tables, columns,
// indexes and constraints above (error numbers not confirmed). Each refusal has the quoted name
// on the same statement as its control.
TEST(TestServerRows, OracleRefusesReservedWordsAsBareNamesInEveryStatement) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "DROP SEQUENCE \"LEVEL\"", "accepted", "CREATE SEQUENCE \"LEVEL\""},
          {"Ora", "19.0.0.0.0", "DROP SEQUENCE LEVEL", "refused", "CREATE SEQUENCE \"LEVEL\""},
          {"Ora", "11.2.0.4.0", "CREATE OR REPLACE TRIGGER \"TRIGGER\" BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;",
           "accepted"},
          {"Ora", "11.2.0.4.0", "CREATE OR REPLACE TRIGGER TRIGGER BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;",
           "refused"},
          {"Ora", "19.0.0.0.0", "DROP TRIGGER \"ORDER\"", "accepted",
           "CREATE TRIGGER \"ORDER\" BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
          {"Ora", "19.0.0.0.0", "DROP TRIGGER ORDER", "refused",
           "CREATE TRIGGER \"ORDER\" BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE C RENAME CONSTRAINT FK_C_P TO \"GROUP\"", "accepted"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE C RENAME CONSTRAINT FK_C_P TO GROUP", "refused"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A reserved word names a column bare in no statement that reads or writes rows or indexes it
// either (a script's UPDATE, SELECT, INSERT, index, MODIFY or DROP COLUMN over such a column):
// Oracle's reserved words, SQL Server's keywords (156). Error numbers not confirmed; each refusal
// has the delimited name on the same statement as its control.
TEST(TestServerRows, ReservedWordsNameNoColumnBareInRowsOrIndexes) {
  std::vector<Refusal> cases;
  std::deque<std::string> texts;  // the statements the rows point at
  for (const auto& [driver, version, add] :
       {std::tuple{"Ora", "19.0.0.0.0", "ALTER TABLE C ADD (\"ORDER\" NUMBER(10))"},
        std::tuple{"Ora", "11.2.0.4.0", "ALTER TABLE C ADD (\"ORDER\" NUMBER(10))"},
        std::tuple{"MSSQL", "15.0.4153.1", "ALTER TABLE C ADD [ORDER] INT"},
        std::tuple{"MSSQL", "8.00.2039", "ALTER TABLE C ADD [ORDER] INT"}}) {
    const bool ora = std::string(driver) == "Ora";
    const std::string q = ora ? "\"ORDER\"" : "[ORDER]";
    const std::string statements[] = {
        "UPDATE C SET @ = 1",
        "SELECT @ FROM C",
        "SELECT ID FROM C WHERE @ IS NULL",
        "INSERT INTO C (ID, @) VALUES (3, 1)",
        "CREATE INDEX IX_C_O ON C (@)",
        ora ? "ALTER TABLE C MODIFY @ NUMBER(12)" : "ALTER TABLE C ALTER COLUMN @ BIGINT",
        "ALTER TABLE C DROP COLUMN @",
    };
    for (const std::string& sql : statements) {
      const size_t at = sql.find('@');
      cases.push_back({driver, version, texts.emplace_back(sql.substr(0, at) + q + sql.substr(at + 1)).c_str(), "accepted", add});
      cases.push_back({driver, version, texts.emplace_back(sql.substr(0, at) + "ORDER" + sql.substr(at + 1)).c_str(), "refused", add});
    }
  }
  RunRefusals(cases, kSqlServerKeyTables, kOracleKeyTables);
}

// The same rule where a statement names an existing column elsewhere: a DELETE's WHERE, a value
// read from a column, a constraint's columns, a qualified name, ORDER BY, GROUP BY, a join, and
// Oracle's RENAME COLUMN and DROP (list). The values the servers spell as words (NULL, SYSDATE, CURRENT_TIMESTAMP) are no
// names. Each refusal has the delimited name on the same statement as its control.
TEST(TestServerRows, ReservedWordsNameNoColumnBareWhereverAColumnIsNamed) {
  std::vector<Refusal> cases;
  std::deque<std::string> texts;
  for (const auto& [driver, version, add] :
       {std::tuple{"Ora", "19.0.0.0.0", "ALTER TABLE C ADD (\"ORDER\" NUMBER(10), \"LEVEL\" DATE)"},
        std::tuple{"MSSQL", "15.0.4153.1", "ALTER TABLE C ADD [ORDER] INT, [LEVEL] DATETIME"}}) {
    const bool ora = std::string(driver) == "Ora";
    const std::string q = ora ? "\"ORDER\"" : "[ORDER]";
    std::vector<std::string> statements = {
        "DELETE FROM C WHERE @ IS NULL",
        "UPDATE C SET ID = @",
        "INSERT INTO C (ID, PID) SELECT @, NULL FROM C",
        "ALTER TABLE C ADD CONSTRAINT UQ_C_O UNIQUE (@)",
        "SELECT C.@ FROM C",
        "SELECT ID, # FROM C ORDER BY @",  // #: the name delimited in the row and its control
        "SELECT # FROM C GROUP BY @",
        "SELECT C.@, P.ID FROM C JOIN P ON P.ID = C.PID",
        "SELECT C.ID FROM C JOIN P ON P.ID = C.PID WHERE C.@ IS NULL",
    };
    if (ora) statements.insert(statements.end(), {"ALTER TABLE C RENAME COLUMN @ TO O2", "ALTER TABLE C DROP (@)"});
    auto with = [&](std::string sql, const std::string& name) {
      if (const size_t at = sql.find('#'); at != std::string::npos) sql.replace(at, 1, q);
      const size_t at = sql.find('@');
      return sql.replace(at, 1, name);
    };
    for (const std::string& sql : statements) {
      cases.push_back({driver, version, texts.emplace_back(with(sql, q)).c_str(), "accepted", add});
      cases.push_back({driver, version, texts.emplace_back(with(sql, "ORDER")).c_str(), "refused", add});
    }
    // Reserved words that are values, not names.
    cases.push_back({driver, version, ora ? "UPDATE C SET \"LEVEL\" = SYSDATE WHERE PID IS NULL" : "UPDATE C SET [LEVEL] = CURRENT_TIMESTAMP WHERE PID IS NULL", "accepted", add});
    cases.push_back({driver, version, "UPDATE C SET PID = NULL WHERE ID IS NULL", "accepted", add});
  }
  RunRefusals(cases, kSqlServerKeyTables, kOracleKeyTables);
}

// CREATE OR REPLACE is Oracle's: SQL Server knows no such clause (from 2016 SP1 it has CREATE OR
// ALTER), so a trigger, view or procedure written so is refused there (a syntax error; its
// number unconfirmed). The controls: the plain CREATE on SQL Server, OR REPLACE on Oracle.
TEST(TestServerRows, CreateOrReplaceIsOraclesOnly) {
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "CREATE VIEW V AS SELECT ID FROM P", "accepted"},
          {"MSSQL", "15.0.4153.1", "CREATE OR REPLACE VIEW V AS SELECT ID FROM P", "refused"},
          {"MSSQL", "8.00.2039", "CREATE TRIGGER TRG_C ON C FOR INSERT AS RETURN", "accepted"},
          {"MSSQL", "8.00.2039", "CREATE OR REPLACE TRIGGER TRG_C ON C FOR INSERT AS RETURN", "refused"},
          {"MSSQL", "15.0.4153.1", "CREATE OR REPLACE PROCEDURE PR AS RETURN", "refused"},
          {"Ora", "19.0.0.0.0", "CREATE OR REPLACE VIEW V AS SELECT ID FROM P", "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// An Oracle CHECK calls none of the functions that are not deterministic (2436), but a column
// the table holds under such a name, quoted, is a column, and a text is a text. The control: a
// CHECK over a plain column.
TEST(TestServerRows, OracleChecksTellFunctionsFromColumnsOfTheirName) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_U CHECK (USER <> 'X')", "2436"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_U CHECK (\"USER\" > 0)", "accepted",
           "ALTER TABLE P ADD (\"USER\" NUMBER(10))"},
          {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD CONSTRAINT CK_P_U CHECK (\"UID\" > 0)", "accepted",
           "ALTER TABLE P ADD (\"UID\" NUMBER(10))"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_N CHECK (N <> 'SYSDATE')", "accepted"},
          {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD CONSTRAINT CK_P_I CHECK (I > 0)", "accepted"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// Index names by each server's rule, in CREATE INDEX as in DROP INDEX: SQL Server's within their
// table, folded by its collation in every letter (1913 for a second one, 3701 for one the table
// lacks); Oracle's within the schema, a bare name upper case and a quoted one exactly (955 for a
// second one, 1418 for one it lacks). Each refusal has its neighbour that is accepted.
TEST(TestServerRows, IndexAndTriggerNamesFollowEachServersRuleOfNames) {
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "CREATE INDEX ix_v ON P (N)", "accepted"},
          {"MSSQL", "15.0.4153.1", "CREATE INDEX ix_v ON A (ID)", "1913"},
          {"MSSQL", "8.00.2039", "CREATE INDEX ix_\xC3\xA4 ON A (V)", "accepted", "CREATE INDEX IX_\xC3\x84 ON B (ID)"},
          {"MSSQL", "8.00.2039", "CREATE INDEX ix_\xC3\xA4 ON A (V)", "1913", "CREATE INDEX IX_\xC3\x84 ON A (ID)"},
          {"Ora", "19.0.0.0.0", "CREATE INDEX \"ix_p_n\" ON P (I)", "accepted"},
          {"Ora", "19.0.0.0.0", "CREATE INDEX ix_p_n ON C (PN)", "955"},
          {"Ora", "11.2.0.4.0", "CREATE INDEX \"IX_P_\xC3\x84\" ON C (PN)", "955", "CREATE INDEX ix_p_\xC3\xA4 ON P (I)"},
          {"Ora", "11.2.0.4.0", "CREATE INDEX \"ix_p_\xC3\xA4\" ON C (PN)", "accepted", "CREATE INDEX ix_p_\xC3\xA4 ON P (I)"},
          {"Ora", "19.0.0.0.0", "DROP INDEX \"ix_p_n\"", "accepted", "CREATE INDEX \"ix_p_n\" ON P (I)"},
          {"Ora", "19.0.0.0.0", "DROP INDEX \"ix_p_n\"", "1418"},
          {"Ora", "19.0.0.0.0", "DROP INDEX ix_p_n", "accepted"},
          {"MSSQL", "15.0.4153.1", "DROP INDEX A.IX_\xC3\x84", "accepted", "CREATE INDEX IX_\xC3\x84 ON A (ID)"},
          {"MSSQL", "15.0.4153.1", "DROP INDEX A.ix_\xC3\xA4", "accepted", "CREATE INDEX IX_\xC3\x84 ON A (ID)"},
          {"MSSQL", "15.0.4153.1", "DROP INDEX ix_\xC3\xA4 ON A", "accepted", "CREATE INDEX IX_\xC3\x84 ON A (ID)"},
          {"MSSQL", "8.00.2039", "DROP INDEX B.ix_\xC3\xA4", "3701", "CREATE INDEX IX_\xC3\x84 ON A (ID)"},
          // A trigger's name is the schema's, by the same rule (4081 for a second one).
          {"Ora", "19.0.0.0.0", "CREATE TRIGGER trg_c BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;", "4081",
           "CREATE TRIGGER TRG_C BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
          {"Ora", "19.0.0.0.0", "CREATE TRIGGER \"trg_c\" BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;", "accepted",
           "CREATE TRIGGER TRG_C BEFORE INSERT ON C FOR EACH ROW BEGIN NULL; END;"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// A statement over the two rows of P, then what SELECT Z FROM P reads back (each row's value, ";"
// after each), or the statement's refusal.
struct ReadBackRow {
  const char* driver;
  const char* version;
  const char* sql;
  const char* read;
};

void RunReadBacks(const std::vector<ReadBackRow>& rows) {
  for (const ReadBackRow& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.version + ": " + r.sql);
    TestServer server(r.driver, std::string("version ") + r.version + "\n");
    auto conn = ConnectWithTables(server, r.driver, kSqlServerKeyTables, kOracleKeyTables);
    std::string read;
    // The statements are parted by "|".
    const std::string all = r.sql;
    for (size_t from = 0; from <= all.size();) {
      const size_t bar = std::min(all.find('|', from), all.size());
      const std::string outcome = Outcome(*conn, all.substr(from, bar - from));
      if (outcome != "accepted" && read.empty()) read = outcome;
      from = bar + 1;
    }
    if (read.empty())
      for (const std::string& line : Lines(Exec(*conn, "SELECT Z FROM P"))) read += line + ";";
    EXPECT_EQ(read, r.read);
  }
}

// An UPDATE's and a DELETE's WHERE keep NULL's unknown as a SELECT's does: a comparison with
// NULL takes no row. P's first row has I = 5, its second NULL. The controls: the same
// statements over ID, which holds no NULL.
TEST(TestServerRows, UpdatesAndDeletesTakeNoRowWhoseConditionIsUnknown) {
  std::vector<ReadBackRow> rows;
  for (const auto& [driver, version, add] : {std::tuple{"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z INT"},
                                             std::tuple{"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z INT"},
                                             std::tuple{"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(10))"},
                                             std::tuple{"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(10))"}}) {
    const std::string before = std::string(add) + "|UPDATE P SET Z = 1|UPDATE P SET I = 5 WHERE ID = 1|";
    static std::deque<std::string> texts;  // the rows keep pointers into these
    for (const auto& [sql, read] : {std::pair{"UPDATE P SET Z = 2 WHERE ID <> 7", "2;2;"},
                                    std::pair{"UPDATE P SET Z = 2 WHERE I <> 7", "2;1;"},
                                    std::pair{"DELETE FROM P WHERE ID <> 2", "1;"},
                                    std::pair{"DELETE FROM P WHERE I <> 7", "1;"}}) {
      texts.push_back(before + sql);
      rows.push_back({driver, version, texts.back().c_str(), read});
    }
  }
  RunReadBacks(rows);
}

// A number is stored at its column's scale: Oracle rounds to the scale (123.89 as NUMBER(6,1) is
// 123.9, as NUMBER(3) 124); SQL Server rounds into a DECIMAL of a smaller scale and truncates into
// an integer type (10.6496 as int is 10), in an UPDATE as in the default an added column takes.
// The controls: values within the scale.
TEST(TestServerRows, StoresNumbersAtTheirColumnsScale) {
  RunReadBacks({
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(6,2))|UPDATE P SET Z = 123.89", "123.89;123.89;"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(6,1))|UPDATE P SET Z = 123.89", "123.9;123.9;"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(3))|UPDATE P SET Z = 123.89", "124;124;"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(3) DEFAULT 2.5)", "3;3;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(6,2)|UPDATE P SET Z = 123.89", "123.89;123.89;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(6,1)|UPDATE P SET Z = 123.89", "123.9;123.9;"},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z INT|UPDATE P SET Z = 10.6496", "10;10;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z INT NOT NULL DEFAULT 2.7", "2;2;"},
      // Away from zero when rounding, toward it when cutting; a rounded number beyond the precision
      // overflows.
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(3))|UPDATE P SET Z = -2.5", "-3;-3;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z BIGINT|UPDATE P SET Z = -2.7", "-2;-2;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(4,1)|UPDATE P SET Z = -999.94", "-999.9;-999.9;"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(3))|UPDATE P SET Z = 999.4", "999;999;"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(3))|UPDATE P SET Z = 999.5", "1438 ORA-01438: value larger than specified precision allowed for this column"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(4,1)|UPDATE P SET Z = 999.96", "8115 Arithmetic overflow error converting expression to data type numeric."},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD M MONEY, Z INT|UPDATE P SET M = 2.5|UPDATE P SET Z = M", "3;3;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD M FLOAT, Z INT|UPDATE P SET M = 2.5|UPDATE P SET Z = M", "2;2;"},
      // A text converts as a number does.
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(6,1)|UPDATE P SET Z = '123.85'", "123.9;123.9;"},
  });
}

// SQL Server fills the rows there with an added column's default when the column is NOT NULL or
// the ADD says WITH VALUES; otherwise they hold NULL. A default NEWID() gives each row a GUID.
// The controls: the nullable column without WITH VALUES, and a GUID text as the default.
TEST(TestServerRows, SqlServerAddedColumnsFillTheRowsWithValuesAndNewid) {
  RunReadBacks({
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z INT NULL DEFAULT 5", "~;~;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z INT NULL DEFAULT 5 WITH VALUES", "5;5;"},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z INT NULL CONSTRAINT DF_P_Z DEFAULT 5 WITH VALUES", "5;5;"},
      {"MSSQL", "8.00.2039",
       "ALTER TABLE P ADD Z UNIQUEIDENTIFIER NOT NULL CONSTRAINT DF_P_Z DEFAULT '6F9619FF-8B86-D011-B42D-00C04FC964FF'|"
       "UPDATE P SET Z = '00000000-0000-0000-0000-000000000000'",
       "00000000-0000-0000-0000-000000000000;00000000-0000-0000-0000-000000000000;"},
      {"MSSQL", "15.0.4153.1",
       "ALTER TABLE P ADD Z UNIQUEIDENTIFIER NOT NULL CONSTRAINT DF_P_Z DEFAULT NEWID()|"
       "UPDATE P SET Z = '00000000-0000-0000-0000-000000000000'",
       "00000000-0000-0000-0000-000000000000;00000000-0000-0000-0000-000000000000;"},
  });
}

// DROP SEQUENCE reads as CREATE SEQUENCE does: from 2012 (version 11) on. The error number before
// is not confirmed; the row names it so that a missing sequence's refusal does not pass for it.
TEST(TestServerRows, SqlServerDropsSequencesFrom2012Only) {
  RunReadBacks({
      {"MSSQL", "11.0.2100.60", "CREATE SEQUENCE S START WITH 1|DROP SEQUENCE S|ALTER TABLE P ADD Z INT", "~;~;"},
      {"MSSQL", "10.50.6000", "DROP SEQUENCE S",
       "343 Unknown object type 'SEQUENCE' used in a CREATE, DROP, or ALTER statement."},
  });
}

// Synonyms came with 2005 (version 9): 2000 knows no such kind of object. The error number is
// not confirmed; it is the one CREATE SEQUENCE gets before 2012. Controls: 2005 and 2019, and a
// view of the name on 2000.
TEST(TestServerRows, SqlServerMakesSynonymsFrom2005Only) {
  RunRefusals({
      {"MSSQL", "8.00.2039", "CREATE SYNONYM SY_P FOR P",
       "343 Unknown object type 'SYNONYM' used in a CREATE, DROP, or ALTER statement."},
      {"MSSQL", "9.00.5000.00", "CREATE SYNONYM SY_P FOR P", "accepted"},
      {"MSSQL", "15.0.4153.1", "CREATE SYNONYM SY_P FOR P", "accepted"},
      {"MSSQL", "8.00.2039", "CREATE VIEW SY_P AS SELECT ID FROM P", "accepted"},
  });
}

// NEWID() runs for each row it fills: the rows hold two different GUIDs, with or without NOT NULL.
TEST(TestServerRows, SqlServerNewidGivesEachAddedRowItsOwnGuid) {
  for (const char* add : {"ALTER TABLE P ADD Z UNIQUEIDENTIFIER NOT NULL CONSTRAINT DF_P_Z DEFAULT NEWID()",
                          "ALTER TABLE P ADD Z UNIQUEIDENTIFIER NULL DEFAULT (newid()) WITH VALUES"}) {
    SCOPED_TRACE(add);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerKeyTables) Exec(*conn, sql);
    Exec(*conn, add);
    const std::vector<std::string> guids = Lines(Exec(*conn, "SELECT Z FROM P"));
    ASSERT_EQ(guids.size(), 2u);
    EXPECT_NE(guids[0], guids[1]);
    for (const std::string& g : guids)
      EXPECT_TRUE(g.size() == 36 && g[8] == '-' && g[13] == '-' && g[18] == '-' && g[23] == '-') << g;
  }
}

// Oracle reads a text of no characters as NULL: a NOT NULL column refuses it (ORA-01400 in an
// INSERT, ORA-01407 in an UPDATE) and IS NULL finds it, wherever it comes from (a literal, a
// default, a function's result, a number column's text). SQL Server keeps it as a text. The
// controls: a text of one character, and the same statements on SQL Server.
TEST(TestServerRows, OracleReadsAnEmptyTextAsNull) {
  RunRefusals(
      {
          {"Ora", "19.0.0.0.0", "INSERT INTO P (ID, CODE) VALUES (3, 'c')", "accepted"},
          {"Ora", "19.0.0.0.0", "INSERT INTO P (ID, CODE) VALUES (3, '')", "1400"},
          {"Ora", "11.2.0.4.0", "UPDATE P SET CODE = 'z' WHERE ID = 1", "accepted"},
          {"Ora", "11.2.0.4.0", "UPDATE P SET CODE = '' WHERE ID = 1", "1407"},
          {"MSSQL", "15.0.4153.1", "INSERT INTO P (ID, CODE) VALUES (3, '')", "accepted"},
          {"Ora", "11.2.0.4.0", "UPDATE P SET CODE = SUBSTR(N, 1) WHERE ID = 1", "accepted"},
          {"Ora", "11.2.0.4.0", "UPDATE P SET CODE = SUBSTR(N, 9) WHERE ID = 1", "1407"},
          {"Ora", "19.0.0.0.0", "INSERT INTO P (ID, CODE) VALUES (3, N'')", "1400"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
  RunReadBacks({
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NVARCHAR2(10))|UPDATE P SET Z = 'x' WHERE ID = 1", "x;~;"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NVARCHAR2(10))|UPDATE P SET Z = ''|DELETE FROM P WHERE Z IS NULL",
       ""},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z NVARCHAR(10)|UPDATE P SET Z = ''|DELETE FROM P WHERE Z IS NULL",
       ";;"},
      // A default, a number column's text, a function's result and its length.
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NVARCHAR2(10) DEFAULT 'd')|INSERT INTO P (ID, CODE) VALUES (3, 'c')",
       "d;d;d;"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NVARCHAR2(10) DEFAULT '')|INSERT INTO P (ID, CODE) VALUES (3, 'c')",
       "~;~;~;"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(10))|UPDATE P SET Z = '5'", "5;5;"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(10))|UPDATE P SET Z = ''", "~;~;"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NVARCHAR2(10))|UPDATE P SET Z = SUBSTR(CODE, 2)", "~;~;"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(10))|UPDATE P SET Z = LENGTH('ab')", "2;2;"},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(10))|UPDATE P SET Z = LENGTH('')", "~;~;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z INT|UPDATE P SET Z = LEN('')", "0;0;"},
  });
  // A query's '' is NULL: a comparison with it holds for no row. The control: another text.
  for (const auto& [driver, other, found] : {std::tuple{"Ora", "", 0u}, std::tuple{"Ora", "x", 2u},
                                             std::tuple{"MSSQL", "", 2u}}) {
    SCOPED_TRACE(std::string(driver) + " '" + other + "'");
    TestServer server(driver, NewestVersion(driver));
    auto conn = ConnectWithTables(server, driver, kSqlServerKeyTables, kOracleKeyTables);
    EXPECT_EQ(Lines(Exec(*conn, std::string("SELECT ID FROM P WHERE N <> '") + other + "'")).size(), found);
  }
  // A bound text of no characters too.
  for (const auto& [driver, code, refused] : {std::tuple{"Ora", "", true}, std::tuple{"Ora", "c", false},
                                              std::tuple{"MSSQL", "", false}}) {
    SCOPED_TRACE(std::string(driver) + " '" + code + "'");
    TestServer server(driver, NewestVersion(driver));
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + driver));
    Exec(*conn, std::string(driver) == "Ora" ? kOracleKeyTables[0] : kSqlServerKeyTables[0]);
    try {
      Exec(*conn, "INSERT INTO P (ID, CODE) VALUES (3, :C)", {Param{"C", Value(code)}});
      EXPECT_FALSE(refused);
    } catch (const DacError& e) {
      EXPECT_TRUE(refused) << e.what();
      EXPECT_EQ(e.native_code(), 1400) << e.what();
    }
  }
}

// A text into an exact number type on SQL Server holds digits, a point and a sign only: an
// exponent is 8114 (the CAST and CONVERT documentation: "Character expressions that are being
// converted to an exact numeric data type must consist of digits, a decimal point, and an optional
// plus (+) or minus (-)"); into an integer type it is 245 as any text that is no integer; into FLOAT
// and REAL it converts, and the column holds the number, as Oracle's NUMBER does. The controls: a
// decimal text into DECIMAL and into FLOAT, and the exponent converted into FLOAT.
TEST(TestServerRows, SqlServerTextsWithAnExponentConvertIntoFloatOnly) {
  RunReadBacks({
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(6,1)|UPDATE P SET Z = '12.5'", "12.5;12.5;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z FLOAT|UPDATE P SET Z = '12.5'", "12.5;12.5;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z FLOAT|UPDATE P SET Z = '1e2'", "100;100;"},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z REAL|UPDATE P SET Z = '-1.5E1'", "-15;-15;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z FLOAT|UPDATE P SET Z = CAST(N'1e2' AS FLOAT)", "100;100;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(6,1)|UPDATE P SET Z = '1e2'",
       "8114 Error converting data type nvarchar to numeric."},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NUMBER(6,1))|UPDATE P SET Z = '1e2'", "100;100;"},
      {"Ora", "11.2.0.4.0", "ALTER TABLE P ADD (Z NUMBER(6,1))|UPDATE P SET Z = '12.5'", "12.5;12.5;"},
  });
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "UPDATE P SET I = CONVERT(FLOAT, '1e2')", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(6,1) NOT NULL DEFAULT '12.5'", "accepted"},
          {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z DECIMAL(6,1) NOT NULL DEFAULT '1e2'", "8114"},
          {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z NUMERIC(6,1) NOT NULL DEFAULT '1e2'", "8114"},
          {"MSSQL", "15.0.4153.1", "UPDATE P SET I = CONVERT(DECIMAL(6,1), '1e2')", "8114"},
          {"MSSQL", "15.0.4153.1", "UPDATE P SET I = CAST('12' AS NUMERIC(6,1))", "accepted"},
          {"MSSQL", "8.00.2039", "UPDATE P SET I = CAST('1e2' AS NUMERIC(6,1))", "8114"},
          {"MSSQL", "15.0.4153.1", "UPDATE P SET I = '12'", "accepted"},
          {"MSSQL", "15.0.4153.1", "UPDATE P SET I = '1e2'", "245"},
          {"MSSQL", "15.0.4153.1", "UPDATE P SET I = CAST('1e2' AS INT)", "245"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
}

// SQL Server's usual collations compare texts case-blind and without trailing blanks ('a' = 'A ':
// the shorter text is padded with blanks before the comparison, LIKE excepted, as its knowledge
// base article on strings with trailing spaces says), so a unique key or index finds 'A' and 'a '
// where 'a' is (2627 on insert, 1505 making the index), and a WHERE finds them; Oracle compares
// VARCHAR2 letter by letter and blank by blank. The rows with a trailing blank on SQL Server
// are one value with the row without. The controls: another letter, the case-blind rows, and the same rows on Oracle.
TEST(TestServerRows, UniqueKeysCompareTextsAsTheServersCollate) {
  RunRefusals(
      {
          {"MSSQL", "15.0.4153.1", "INSERT INTO P (ID, CODE) VALUES (3, 'c')", "accepted"},
          {"MSSQL", "15.0.4153.1", "INSERT INTO P (ID, CODE) VALUES (3, 'A')", "2627"},
          {"MSSQL", "8.00.2039", "INSERT INTO P (ID, CODE) VALUES (3, 'a ')", "2627"},
          {"Ora", "19.0.0.0.0", "INSERT INTO P (ID, CODE) VALUES (3, 'a')", "1"},
          {"Ora", "19.0.0.0.0", "INSERT INTO P (ID, CODE) VALUES (3, 'A')", "accepted"},
          {"Ora", "11.2.0.4.0", "INSERT INTO P (ID, CODE) VALUES (3, 'a ')", "accepted"},
          {"MSSQL", "15.0.4153.1", "UPDATE P SET CODE = 'c  ' WHERE ID = 1", "accepted"},
          {"MSSQL", "15.0.4153.1", "UPDATE P SET CODE = 'b  ' WHERE ID = 1", "2627"},
      },
      kSqlServerKeyTables, kOracleKeyTables);
  // A WHERE compares as the key does.
  RunReadBacks({
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z NVARCHAR(5)|UPDATE P SET Z = 'a '|DELETE FROM P WHERE Z = 'b'", "a ;a ;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z NVARCHAR(5)|UPDATE P SET Z = 'a '|DELETE FROM P WHERE Z = 'A'", ""},
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z NVARCHAR2(5))|UPDATE P SET Z = 'a '|DELETE FROM P WHERE Z = 'a'", "a ;a ;"},
      // Oracle pads a CHAR compared with a CHAR or a literal.
      {"Ora", "19.0.0.0.0", "ALTER TABLE P ADD (Z CHAR(5))|UPDATE P SET Z = 'a '|DELETE FROM P WHERE Z = 'a'", ""},
      // LIKE reads every blank of its pattern; SQL Server passes over the trailing blanks of a
      // VARCHAR, not of an NVARCHAR.
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z VARCHAR(5)|UPDATE P SET Z = 'a '|DELETE FROM P WHERE Z LIKE 'a'", ""},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z NVARCHAR(5)|UPDATE P SET Z = 'a '|DELETE FROM P WHERE Z LIKE 'a'",
       "a ;a ;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z VARCHAR(5)|UPDATE P SET Z = 'a'|DELETE FROM P WHERE Z LIKE 'a '", "a;a;"},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z VARCHAR(5)|UPDATE P SET Z = 'a'|DELETE FROM P WHERE Z LIKE 'a%'", ""},
  });
  // B holds V = 'X' under a plain index.
  for (const auto& [second, code] : {std::pair{"Y", "accepted"}, std::pair{"x", "1505"}, std::pair{"X  ", "1505"}}) {
    SCOPED_TRACE(second);
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    for (const char* sql : kSqlServerKeyTables) Exec(*conn, sql);
    Exec(*conn, std::string("INSERT INTO B (ID, V) VALUES (2, '") + second + "')");
    // DISTINCT, GROUP BY and a WHERE of a query see one value where the index does.
    const size_t one = std::string(code) == "1505" ? 1 : 2;
    EXPECT_EQ(Lines(Exec(*conn, "SELECT DISTINCT V FROM B")).size(), one);
    EXPECT_EQ(Lines(Exec(*conn, "SELECT V, COUNT(*) FROM B GROUP BY V")).size(), one);
    EXPECT_EQ(Lines(Exec(*conn, "SELECT ID FROM B WHERE V = 'x '")).size(), 3 - one);
    ExpectAnswer(Outcome(*conn, "CREATE UNIQUE INDEX UX_B ON B (V)"), code);
  }
  // Oracle: a unique CHAR compares blank-padded, a VARCHAR2 letter by letter.
  for (const auto& [type, code] : {std::pair{"VARCHAR2(5)", "accepted"}, std::pair{"CHAR(5)", "1"}}) {
    SCOPED_TRACE(type);
    TestServer server("Ora", "version 19.0.0.0.0\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    Exec(*conn, std::string("CREATE TABLE Q (K ") + type + ", CONSTRAINT UQ_Q UNIQUE (K))");
    Exec(*conn, "INSERT INTO Q (K) VALUES ('a')");
    ExpectAnswer(Outcome(*conn, "INSERT INTO Q (K) VALUES ('a  ')"), code);
  }
}

// SQL Server's MONEY and SMALLMONEY keep four places, rounded (the CAST and CONVERT
// documentation: 10.3496847 as money is 10.3497), from a number or a text. The controls: values
// of four places or fewer.
TEST(TestServerRows, SqlServerMoneyKeepsFourPlaces) {
  RunReadBacks({
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z MONEY|UPDATE P SET Z = 10.3497", "10.3497;10.3497;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z MONEY|UPDATE P SET Z = 10.3496847", "10.3497;10.3497;"},
      {"MSSQL", "8.00.2039", "ALTER TABLE P ADD Z SMALLMONEY|UPDATE P SET Z = '-1.23456'", "-1.2346;-1.2346;"},
      {"MSSQL", "15.0.4153.1", "ALTER TABLE P ADD Z SMALLMONEY|UPDATE P SET Z = '2.5'", "2.5;2.5;"},
  });
}

// A CHECK whose condition is unknown for a row (a NULL compared, matched or listed) lets the row
// in on both servers; only a false one refuses it. The controls: a row that makes it false.
TEST(TestServerRows, ChecksLetInRowsTheyCannotJudge) {
  for (const char* cond : {"Z LIKE 'a%'", "Z > 'a'", "Z IN ('a', 'x')", "Z NOT LIKE '0%'"}) {
    for (const bool ora : {false, true}) {
      const std::string add = std::string(ora ? "ALTER TABLE P ADD (Z NVARCHAR2(5))" : "ALTER TABLE P ADD Z NVARCHAR(5)") +
                              "|ALTER TABLE P ADD CONSTRAINT CK_Z CHECK (" + cond + ")|INSERT INTO P (ID, CODE, Z) VALUES (3, 'c', ";
      const std::string null = add + "NULL)", zero = add + "'0')";
      const char* driver = ora ? "Ora" : "MSSQL";
      const char* version = ora ? "19.0.0.0.0" : "15.0.4153.1";
      RunReadBacks({{driver, version, null.c_str(), "~;~;~;"}});
      TestServer server(driver, std::string("version ") + version + "\n");
      auto conn = ConnectWithTables(server, driver, kSqlServerKeyTables, kOracleKeyTables);
      std::string last;
      for (size_t from = 0; from <= zero.size();) {
        const size_t bar = std::min(zero.find('|', from), zero.size());
        last = Outcome(*conn, zero.substr(from, bar - from));
        from = bar + 1;
      }
      EXPECT_NE(last, "accepted") << driver << ": " << cond;
    }
  }
}

// SQL Server names a default or check given no name from the start of its table's and column's
// names, counted in characters (names are nvarchar): a cut never splits a character. FAILING for
// the rows with a two-byte letter among the first nine: the stand-in cuts nine bytes, so it keeps
// fewer letters than the server, or a lone lead byte, a name no server makes. The controls: ASCII
// names, and letters past the ninth.
TEST(TestServerRows, SqlServerNamesItsConstraintsFromWholeCharacters) {
  const struct {
    const char* table;
    const char* column;
    const char* start;  // of the names, after "DF__" or "CK__"
  } rows[] = {
      {"MESSWERTAB", "STUECKZAHL", "MESSWERTA__STUECKZAH__"},                  // control
      {"MESSWERTA\xC3\x84", "STUECKZAH\xC3\x9C", "MESSWERTA__STUECKZAH__"},  // control: letters past the ninth
      // STÜCKZAHL has nine letters: all of them stay.
      {"M\xC3\x84SSWERTAB", "ST\xC3\x9C" "CKZAHL", "M\xC3\x84SSWERTA__ST\xC3\x9C" "CKZAHL__"},
      {"M\xC3\x84SSWERTAB", "ST\xC3\x9C" "CKZAHLEN", "M\xC3\x84SSWERTA__ST\xC3\x9C" "CKZAHL__"},
      {"MESSWERT\xC3\x84" "B", "X", "MESSWERT\xC3\x84__X__"},
      {"T", "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84",
       "T__\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84__"},
  };
  for (const auto& r : rows) {
    TestServer server("MSSQL", "version 15.0.4153.1\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    Exec(*conn, std::string("CREATE TABLE [") + r.table + "] ([" + r.column + "] INT DEFAULT 0 CHECK ([" + r.column +
                    "] >= 0))");
    for (const char* kind : {"D", "C"}) {
      const std::vector<std::string> names =
          Names(Exec(*conn, std::string("SELECT name FROM sysobjects WHERE xtype = '") + kind + "'"));
      ASSERT_EQ(names.size(), 1u) << r.table;
      EXPECT_EQ(names[0].substr(0, names[0].rfind("__") + 2), std::string(*kind == 'D' ? "DF__" : "CK__") + r.start)
          << r.table << "." << r.column;
    }
  }
}

// Values as their column's type keeps them: REAL, FLOAT(24) and BINARY_FLOAT in single
// precision (FLOAT, FLOAT(53) and BINARY_DOUBLE whole); TIME a time of day, 'abc' refused (241);
// Oracle's DATE from a text that ends before its date (blanks only, '10' by DD-MON-RR) refused
// (ORA-01840). Each refusal beside the nearest value the server takes.
TEST(TestServerRows, StoresValuesAsTheirTypesKeepThem) {
  const std::string single = Value(static_cast<double>(1.2345678f)).AsString();
  struct Row {
    const char* driver;
    const char* type;
    const char* value;  // the INSERT's literal
    std::string read;   // the row afterwards, or the refusal's number
  };
  const std::vector<Row> rows = {
      {"MSSQL", "REAL", "1.2345678", single},
      {"MSSQL", "FLOAT(24)", "'1.2345678'", single},
      {"MSSQL", "FLOAT", "1.2345678", "1.2345678"},
      {"MSSQL", "FLOAT(53)", "1.2345678", "1.2345678"},
      {"Ora", "BINARY_FLOAT", "1.2345678", single},
      {"Ora", "BINARY_DOUBLE", "1.2345678", "1.2345678"},
      {"MSSQL", "REAL", "1.5", "1.5"},
      {"MSSQL", "TIME", "'abc'", "241"},
      {"MSSQL", "TIME", "'03:04:05'", "03:04:05"},
      {"MSSQL", "TIME", "'3:04'", "03:04:00"},
      {"MSSQL", "TIME", "'2024-01-02 03:04:05'", "03:04:05"},
      {"MSSQL", "TIME", "'25:00:00'", "241"},
      {"MSSQL", "TIME", "CONVERT(TIME, 'abc', 120)", "241"},
      {"MSSQL", "TIME", "CONVERT(TIME, '03:04:05.5', 120)", "03:04:05.500"},
      {"Ora", "DATE", "TO_DATE('   ', 'YYYY-MM-DD HH24:MI:SS')", "1840"},
      {"Ora", "DATE", "TO_DATE('2024', 'YYYY-MM-DD HH24:MI:SS')", "1840"},
      {"Ora", "DATE", "TO_DATE('2024-01-02', 'YYYY-MM-DD HH24:MI:SS')", "2024-01-02 00:00:00"},
      {"Ora", "DATE", "'10'", "1840"},
      {"Ora", "DATE", "'10-JAN-24'", "2024-01-10 00:00:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.type + " " + r.value);
    TestServer server(r.driver, NewestVersion(r.driver));
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    Exec(*conn, std::string("CREATE TABLE T (A ") + r.type + ")");
    const std::string outcome = Outcome(*conn, std::string("INSERT INTO T (A) VALUES (") + r.value + ")");
    if (outcome != "accepted") {
      EXPECT_EQ(outcome.substr(0, outcome.find(' ')), r.read) << outcome;
      continue;
    }
    EXPECT_EQ(Lines(server.Rows("T")), std::vector<std::string>{r.read});
  }
}

// ROLLBACK gives back the rows and objects a transaction found; COMMIT keeps them. SQL Server
// rolls DDL back with the rows; Oracle commits before and after each DDL statement, so only what
// came after the last one goes.
TEST(TestServerRows, RollbackGivesBackWhatTheTransactionFound) {
  struct Row {
    const char* driver;
    bool commit;
    std::vector<std::string> rows;  // T's rows afterwards
    bool made;                      // U there afterwards
  };
  const Row rows[] = {
      {"MSSQL", false, {"1"}, false},
      {"MSSQL", true, {"1", "2", "3"}, true},
      {"Ora", false, {"1", "2"}, true},
      {"Ora", true, {"1", "2", "3"}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + (r.commit ? " COMMIT" : " ROLLBACK"));
    TestServer server(r.driver, NewestVersion(r.driver));
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + r.driver));
    Exec(*conn, "CREATE TABLE T (A INT)");
    Exec(*conn, "INSERT INTO T (A) VALUES (1)");
    conn->StartTransaction();
    Exec(*conn, "INSERT INTO T (A) VALUES (2)");
    Exec(*conn, "CREATE TABLE U (B INT)");
    Exec(*conn, "INSERT INTO T (A) VALUES (3)");
    if (r.commit) conn->Commit();
    else conn->Rollback();
    EXPECT_EQ(Lines(server.Rows("T")), r.rows);
    EXPECT_EQ(server.HasTable("U"), r.made);
  }
}

// TO_CHAR of a number by 'TM9' (and without a format) writes the fewest characters: no zero
// before the point of a number below one. A number of one or more writes its whole digits.
TEST(TestServerRows, ToCharWritesNoZeroBeforeThePoint) {
  const std::pair<const char*, const char*> rows[] = {
      {"TO_CHAR(N, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''')", ".5"},
      {"TO_CHAR(M, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''')", "-.25"},
      {"TO_CHAR(N)", ".5"},
      {"TO_CHAR(W, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''')", "1.5"},
  };
  for (const char* version : {"version 11.2.0.4.0\n", "version 19.0.0.0.0\n"}) {
    TestServer server("Ora", version);
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
    Exec(*conn, "CREATE TABLE T (N NUMBER(5, 2), M NUMBER(5, 2), W NUMBER(5, 2))");
    Exec(*conn, "INSERT INTO T (N, M, W) VALUES (0.5, -0.25, 1.5)");
    for (const auto& [expr, text] : rows) {
      SCOPED_TRACE(std::string(version) + expr);
      EXPECT_EQ(Lines(Exec(*conn, std::string("SELECT ") + expr + " FROM T")), std::vector<std::string>{text});
    }
  }
}

// REGEXP_REPLACE's \1 to \9 name one group each: a digit after one is a character of the
// replacement (Oracle takes no \10). The update script's number text relies on it: '\10.' writes
// the sign, then "0.".
TEST(TestServerRows, RegexpReplaceBackReferenceBeforeADigit) {
  struct Row {
    const char* value;
    const char* replacement;
    const char* read;
  };
  const Row rows[] = {
      {"-.5", "\\1X.", "-X.5"},  // control: a letter after the group
      {"-.5", "\\10.", "-0.5"},
      {".5", "\\10.", "0.5"},
      {"-.25", "\\19.", "-9.25"},
      {"7", "\\10.", "7"},  // control: no match
  };
  for (const char* version : {"version 11.2.0.4.0\n", "version 19.0.0.0.0\n"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(version) + r.value + " " + r.replacement);
      TestServer server("Ora", version);
      auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
      Exec(*conn, "CREATE TABLE T (C VARCHAR2(10))");
      Exec(*conn, std::string("INSERT INTO T (C) VALUES ('") + r.value + "')");
      EXPECT_EQ(Lines(Exec(*conn, std::string("SELECT REGEXP_REPLACE(C, '^(-?)\\.', '") + r.replacement + "') FROM T")),
                std::vector<std::string>{r.read});
    }
  }
}

// A NUMBER keeps no trailing zeros: Oracle stores the value, not the literal, so TO_CHAR by 'TM9'
// writes 1.25 for a 1.250 inserted. The update script sizes and fills text columns by that text.
TEST(TestServerRows, OracleNumberTextKeepsNoTrailingZeros) {
  struct Row {
    const char* type;
    const char* value;
    const char* read;
  };
  const Row rows[] = {
      {"NUMBER(10, 3)", "1.25", "1.25"},  // control
      {"NUMBER(10, 3)", "1.250", "1.25"},
      {"NUMBER", "1.50", "1.5"},
      {"NUMBER", "10.000", "10"},
      {"NUMBER", "-2.50", "-2.5"},
      {"NUMBER", "-0.00", "0"},
      {"NUMBER(10, 3)", "2.0006", "2.001"},  // control: rounded to the scale
  };
  for (const char* version : {"version 11.2.0.4.0\n", "version 19.0.0.0.0\n"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(version) + r.type + " " + r.value);
      TestServer server("Ora", version);
      auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=Ora"));
      Exec(*conn, std::string("CREATE TABLE T (N ") + r.type + ")");
      Exec(*conn, std::string("INSERT INTO T (N) VALUES (") + r.value + ")");
      EXPECT_EQ(Lines(Exec(*conn, "SELECT TO_CHAR(N, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''') FROM T")),
                std::vector<std::string>{r.read});
    }
  }
}

}  // namespace
}  // namespace rows_test
}  // namespace lorvik::dac
