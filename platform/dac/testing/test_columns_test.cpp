// The test server holds rows, runs the column changes that carry them, and refuses what the
// servers document as refused.
#include <gtest/gtest.h>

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

struct Refusal {
  const char* driver;
  const char* version;
  const char* sql;
  const char* answer;  // native code and message, or "accepted"
};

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
    "INSERT INTO P (ID, N, R, V, M) VALUES (1, 'n', 'r', 'vvvvvv', 42)",
};

void RunRefusals(const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.version + ": " + c.sql);
    const bool ora = std::string(c.driver) == "Ora";
    TestServer server(c.driver, std::string("version ") + c.version + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse(std::string("DriverID=") + c.driver));
    if (ora) {
      for (const char* sql : kOracleTables) Exec(*conn, sql);
    } else {
      for (const char* sql : kSqlServerTables) Exec(*conn, sql);
    }
    EXPECT_EQ(Outcome(*conn, c.sql), c.answer);
  }
}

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

}  // namespace
}  // namespace rows_test
}  // namespace lorvik::dac
