#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/sqlite/access_sql.h"
#include "platform/dac/sqlite/sqlite_session.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

// "NAME TYPENAME datatype length precision scale attrs" per column of the catalog answer.
std::vector<std::string> ColumnRows(Connection& c, const std::string& table) {
  MetaInfoRequest req;
  req.kind = mkTableFields;
  req.base_object = table;
  auto t = c.GetMetaInfo(req);
  std::vector<std::string> out;
  for (t->First(); !t->Eof(); t->Next())
    out.push_back(t->FieldByName("COLUMN_NAME").AsString() + " " +
                  t->FieldByName("COLUMN_TYPENAME").AsString() + " " +
                  t->FieldByName("COLUMN_DATATYPE").AsString() + " " +
                  t->FieldByName("COLUMN_LENGTH").AsString() + " " +
                  t->FieldByName("COLUMN_PRECISION").AsString() + " " +
                  t->FieldByName("COLUMN_SCALE").AsString() + " " +
                  t->FieldByName("COLUMN_ATTRIBUTES").AsString());
  return out;
}

// "INDEX_NAME TYPE: col[A|D] ..." per index, or per primary key with kinds mkPrimaryKey*.
std::vector<std::string> IndexRows(Connection& c, const std::string& table, bool pk_only = false) {
  MetaInfoRequest req;
  req.kind = pk_only ? mkPrimaryKey : mkIndexes;
  req.base_object = table;
  auto idx = c.GetMetaInfo(req);
  std::vector<std::string> out;
  for (idx->First(); !idx->Eof(); idx->Next()) {
    std::string name = idx->FieldByName("INDEX_NAME").AsString();
    std::string line = name + " " + idx->FieldByName("INDEX_TYPE").AsString() + ":";
    MetaInfoRequest f;
    f.kind = pk_only ? mkPrimaryKeyFields : mkIndexFields;
    f.base_object = table;
    f.object = name;
    auto cols = c.GetMetaInfo(f);
    for (cols->First(); !cols->Eof(); cols->Next())
      line += " " + cols->FieldByName("COLUMN_NAME").AsString() +
              cols->FieldByName("SORT_ORDER").AsString();
    out.push_back(line);
  }
  return out;
}

TEST(AccessDdl, CreateTableReportsDeclaredTypes) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL(
      "CREATE TABLE [ALL TYPES] (\r\n  ID COUNTER,\r\n  B BIT,\r\n  TI TINYINT,\r\n  SI SMALLINT,\r\n"
      "  I INTEGER NOT NULL,\r\n  D DECIMAL(28, 15),\r\n  D2 DECIMAL(10),\r\n  R REAL,\r\n  F FLOAT,\r\n"
      "  M MONEY,\r\n  DT DATETIME,\r\n  C CHAR(100) NOT NULL,\r\n  T TEXT,\r\n  T2 TEXT(40),\r\n"
      "  ME MEMO,\r\n  V VARCHAR(20) DEFAULT 'x',\r\n  BI BINARY(16),\r\n  IM IMAGE,\r\n"
      "  G UNIQUEIDENTIFIER,\r\n  [PASSWORD] TEXT(10)\r\n)");
  // attributes: 1 searchable, 2 allow null, 4 fixed, 8 blob, 32 autoinc, 128 default, 16384 base
  const std::vector<std::string> want = {
      "ID COUNTER 4 0 0 0 16419",  "B BIT 1 0 0 0 16387",        "TI TINYINT 6 0 0 0 16387",
      "SI SMALLINT 3 0 0 0 16387", "I INTEGER 4 0 0 0 16385",    "D DECIMAL 15 0 28 15 16387",
      "D2 DECIMAL 15 0 10 0 16387", "R REAL 10 0 0 0 16387",     "F FLOAT 11 0 0 0 16387",
      "M MONEY 13 0 0 0 16387",    "DT DATETIME 16 0 0 0 16387", "C CHAR 24 100 0 0 16389",
      "T TEXT 24 255 0 0 16387",     "T2 TEXT 24 40 0 0 16387",    "ME MEMO 28 0 0 0 16394",
      "V VARCHAR 24 20 0 0 16515", "BI BINARY 25 16 0 0 16387",  "IM IMAGE 26 0 0 0 16394",
      "G UNIQUEIDENTIFIER 39 38 0 0 16387", "PASSWORD TEXT 24 10 0 0 16387",
  };
  EXPECT_EQ(ColumnRows(*c, "all types"), want);
  // Declared lengths are reported, never enforced: nothing written is cut.
  c->ExecSQL("INSERT INTO [ALL TYPES] (I, C, T) VALUES (1, 'c', :T)", {Value(std::string(1000, 't'))});
  EXPECT_EQ(c->ExecSQLScalar("SELECT T FROM [ALL TYPES]").AsString().size(), 1000u);
  EXPECT_EQ(c->GetTableNames(), (std::vector<std::string>{"ALL TYPES"}));
  EXPECT_EQ(c->GetTableNames("ALL%"), (std::vector<std::string>{"ALL TYPES"}));
  EXPECT_TRUE(c->GetTableNames("X%").empty());
  EXPECT_EQ(c->GetFieldNames("ALL TYPES", "T%"), (std::vector<std::string>{"TI", "T", "T2"}));
}

TEST(AccessDdl, PrimaryKeyAndIndexesAreAddedWithRowsKept) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE CACHE_RAWDATA (\r\n  CA_KEY CHAR(100) NOT NULL,\r\n  CA_EXPIRES DATETIME,\r\n  CA_VALUE IMAGE\r\n)");
  c->ExecSQL("INSERT INTO CACHE_RAWDATA (CA_KEY) VALUES ('b')");
  c->ExecSQL("INSERT INTO CACHE_RAWDATA (CA_KEY) VALUES ('a')");
  c->ExecSQL("CREATE INDEX I_EXP ON CACHE_RAWDATA (CA_EXPIRES DESC, CA_KEY)");
  c->ExecSQL("ALTER TABLE CACHE_RAWDATA ADD CONSTRAINT [PK_CACHE_RAWDATA] PRIMARY KEY (CA_KEY)");
  c->ExecSQL("CREATE UNIQUE INDEX U_VAL ON CACHE_RAWDATA (CA_KEY, CA_VALUE)");
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM CACHE_RAWDATA").AsInteger(), 2);
  EXPECT_EQ(IndexRows(*c, "CACHE_RAWDATA"),
            (std::vector<std::string>{"I_EXP 0: CA_EXPIRESD CA_KEYA",
                                      "PK_CACHE_RAWDATA 2: CA_KEYA", "U_VAL 1: CA_KEYA CA_VALUEA"}));
  EXPECT_EQ(IndexRows(*c, "CACHE_RAWDATA", true),
            (std::vector<std::string>{"PK_CACHE_RAWDATA 2: CA_KEYA"}));
  EXPECT_EQ(c->GetKeyFieldNames("cache_rawdata"), (std::vector<std::string>{"CA_KEY"}));
  // The key now holds.
  try {
    c->ExecSQL("INSERT INTO CACHE_RAWDATA (CA_KEY) VALUES ('a')");
    ADD_FAILURE();
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
  }
  c->ExecSQL("DROP INDEX I_EXP ON CACHE_RAWDATA");
  EXPECT_EQ(c->GetIndexNames("CACHE_RAWDATA"),
            (std::vector<std::string>{"PK_CACHE_RAWDATA", "U_VAL"}));
}

TEST(AccessDdl, UniqueConstraintIsAUniqueIndex) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, S TEXT(10))");
  c->ExecSQL("INSERT INTO T VALUES (1, 'one')");
  c->ExecSQL("ALTER TABLE T ADD CONSTRAINT [U_T] UNIQUE (S, K)");
  EXPECT_EQ(IndexRows(*c, "T", false), (std::vector<std::string>{"U_T 1: SA KA"}));
  try {
    c->ExecSQL("INSERT INTO T VALUES (1, 'one')");
    ADD_FAILURE();
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
  }
  c->ExecSQL("ALTER TABLE T DROP CONSTRAINT [U_T]");
  EXPECT_TRUE(c->GetIndexNames("T").empty());
  c->ExecSQL("INSERT INTO T VALUES (1, 'one')");
}

TEST(AccessDdl, AlterAndAddColumnsKeepRows) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, S TEXT(10))");
  c->ExecSQL("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)");
  c->ExecSQL("INSERT INTO T VALUES (1, 'one')");
  c->ExecSQL("INSERT INTO T VALUES (2, 'two')");
  c->ExecSQL("ALTER TABLE T ALTER COLUMN S TEXT(200) NOT NULL");
  c->ExecSQL("ALTER TABLE T ADD COLUMN N SMALLINT");
  c->ExecSQL("ALTER TABLE T ADD X FLOAT, COLUMN Y DATETIME");
  c->ExecSQL("ALTER TABLE T ADD NR COUNTER");
  EXPECT_EQ(ColumnRows(*c, "T"),
            (std::vector<std::string>{"K INTEGER 4 0 0 0 16385", "S TEXT 24 200 0 0 16385",
                                      "N SMALLINT 3 0 0 0 16387", "X FLOAT 11 0 0 0 16387",
                                      "Y DATETIME 16 0 0 0 16387", "NR COUNTER 4 0 0 0 16419"}));
  Query q(c.get());
  q.SetSQL("SELECT K, S, NR FROM T ORDER BY K");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("S").AsString(), "one");
  EXPECT_EQ(q.FieldByName("NR").AsInteger(), 1);
  q.Next();
  EXPECT_EQ(q.FieldByName("NR").AsInteger(), 2);
  EXPECT_EQ(IndexRows(*c, "T", true), (std::vector<std::string>{"PK_T 2: KA"}));
}

TEST(AccessDdl, CounterNumbersItselfAndAcceptsExplicitValues) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (ID COUNTER, S TEXT(10))");
  c->ExecSQL("ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (ID)");
  c->ExecSQL("INSERT INTO T (S) VALUES ('a')");
  EXPECT_EQ(c->ExecSQLScalar("SELECT @@IDENTITY").AsInteger(), 1);
  c->ExecSQL("INSERT INTO T (ID, S) VALUES (10, 'b')");
  EXPECT_EQ(c->ExecSQLScalar("SELECT @@identity").AsInteger(), 10);
  c->ExecSQL("INSERT INTO T (S) VALUES ('c')");
  EXPECT_EQ(c->ExecSQLScalar("SELECT @@IDENTITY").AsInteger(), 11);
  c->ExecSQL("DELETE FROM T WHERE ID = 11");
  c->ExecSQL("INSERT INTO T (S) VALUES ('d')");  // numbers are not reused
  EXPECT_EQ(c->ExecSQLScalar("SELECT MAX(ID) FROM T").AsInteger(), 12);
  // @@IDENTITY belongs to the session that inserted.
  auto other = db.Open();
  EXPECT_TRUE(other->ExecSQLScalar("SELECT @@IDENTITY").IsNull());
  other->ExecSQL("INSERT INTO T (S) VALUES ('e')");
  EXPECT_EQ(other->ExecSQLScalar("SELECT @@IDENTITY").AsInteger(), 13);
  EXPECT_EQ(c->ExecSQLScalar("SELECT @@IDENTITY").AsInteger(), 12);
}

TEST(AccessDdl, KeyColumnsRefuseNull) {
  TempDb db;
  auto c = db.Open();
  // As a creation makes them: the table, then its key; once more with a row already in it.
  c->ExecSQL("CREATE TABLE T (K TEXT(10), N INTEGER, S TEXT(10))");
  c->ExecSQL("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K, N)");
  c->ExecSQL("CREATE TABLE U (K TEXT(10), S TEXT(10))");
  c->ExecSQL("INSERT INTO U (K, S) VALUES ('a', 'x')");
  c->ExecSQL("ALTER TABLE U ADD CONSTRAINT PK_U PRIMARY KEY (K)");
  for (const char* insert : {"INSERT INTO T (K, N) VALUES (NULL, 1)", "INSERT INTO T (K, N) VALUES ('a', NULL)",
                             "INSERT INTO T (S) VALUES ('s')", "INSERT INTO U (S) VALUES ('s')"}) {
    SCOPED_TRACE(insert);
    try {
      c->ExecSQL(insert);
      ADD_FAILURE() << "NULL key taken";
    } catch (const DacError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
    }
  }
  // A counter in the key is filled on insert, and refuses to be set to NULL afterwards, through
  // this driver and through a connection that knows nothing of it.
  c->ExecSQL("CREATE TABLE C (ID COUNTER, S TEXT(10))");
  c->ExecSQL("ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID)");
  c->ExecSQL("INSERT INTO C (S) VALUES ('a')");
  try {
    c->ExecSQL("UPDATE C SET ID = NULL");
    ADD_FAILURE() << "NULL counter key taken";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
    EXPECT_NE(std::string(e.what()).find("NOT NULL constraint failed: C.ID"), std::string::npos) << e.what();
  }
  c->ExecSQL("UPDATE C SET ID = 5, S = 'b'");  // a value is fine
  EXPECT_EQ(c->ExecSQLScalar("SELECT ID FROM C").AsInteger(), 5);
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "UPDATE C SET ID = NULL", nullptr, nullptr, nullptr), SQLITE_CONSTRAINT);
    sqlite3_close_v2(raw);
  }
  c->ExecSQL("INSERT INTO T (K, N, S) VALUES ('a', 1, NULL)");  // a column outside the key still may
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM U").AsInteger(), 1);
  EXPECT_EQ(IndexRows(*c, "T", true), (std::vector<std::string>{"PK_T 2: KA NA"}));
}

TEST(AccessDdl, PlainSqliteInsertsIntoACounterTable) {
  TempDb db;
  {
    auto c = db.Open();
    c->ExecSQL("CREATE TABLE T (ID COUNTER, S TEXT(10))");
    c->ExecSQL("ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (ID)");
    c->ExecSQL("CREATE TABLE P (S TEXT(10))");
    c->ExecSQL("INSERT INTO T (S) VALUES ('a')");
  }
  // A connection without any function of ours, as the sqlite3 tool opens the file.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(raw, "INSERT INTO T (S) VALUES ('b')", nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close_v2(raw);
  auto c = db.Open();
  EXPECT_EQ(c->ExecSQLScalar("SELECT ID FROM T WHERE S = 'b'").AsInteger(), 2);
  // @@IDENTITY still follows the session's own inserts into a counter table only.
  c->ExecSQL("INSERT INTO T (S) VALUES ('c')");
  c->ExecSQL("INSERT INTO P (S) VALUES ('no counter')");
  EXPECT_EQ(c->ExecSQLScalar("SELECT @@IDENTITY").AsInteger(), 3);
}

// The column answers read by statements the session keeps: asked again after another connection
// changed the table they follow the change, and none leaves a read open that would keep the
// other connection from writing. Names around "_" (between the two letter cases in ASCII) find
// their declared types whatever the case they are asked in.
TEST(AccessDdl, ColumnAnswersFollowChangesAndLeaveNoReadOpen) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, A_B TEXT(10), AB SMALLINT, A TEXT(200) NOT NULL)");
  const std::vector<std::string> declared = {"K INTEGER 4 0 0 0 16385", "A_B TEXT 24 10 0 0 16387",
                                             "AB SMALLINT 3 0 0 0 16387", "A TEXT 24 200 0 0 16385"};
  EXPECT_EQ(ColumnRows(*c, "t"), declared);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, "ALTER TABLE T ADD COLUMN z INTEGER; INSERT INTO T (K, A) VALUES (1, 'x')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const std::vector<std::string> grown = ColumnRows(*c, "T");
  ASSERT_EQ(grown.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(grown.begin(), grown.begin() + 4), declared);
  EXPECT_EQ(grown[4].substr(0, 2), "z ");
  EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO T (K, A) VALUES (2, 'y')", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(raw);
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 2);
}

TEST(AccessDdl, CatalogOfAKeyMadeOutsideTheDriver) {
  TempDb db;
  db.Open()->ExecSQL("CREATE TABLE P (S TEXT(10))");  // the side catalog exists, knows no key of T
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE T (A TEXT, B TEXT, C TEXT, PRIMARY KEY (A, B));"
                         "CREATE UNIQUE INDEX UC ON T (C)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close_v2(raw);
  auto c = db.Open();
  EXPECT_EQ(IndexRows(*c, "t"), (std::vector<std::string>{"PrimaryKey 2: AA BA", "UC 1: CA"}));
  // Inside the caller's transaction the catalog reads leave it open.
  c->StartTransaction();
  EXPECT_EQ(IndexRows(*c, "T", true), (std::vector<std::string>{"PrimaryKey 2: AA BA"}));
  c->ExecSQL("INSERT INTO P (S) VALUES ('x')");
  c->Rollback();
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM P").AsInteger(), 0);
}

TEST(AccessDdl, FailedRebuildLeavesTableAsItWas) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (K INTEGER, S TEXT(10))");
  c->ExecSQL("INSERT INTO T VALUES (1, 'a')");
  c->ExecSQL("INSERT INTO T VALUES (1, 'b')");
  auto before = ColumnRows(*c, "T");
  try {
    c->ExecSQL("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)");  // duplicate keys
    ADD_FAILURE();
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated);
  }
  EXPECT_EQ(ColumnRows(*c, "T"), before);
  EXPECT_TRUE(IndexRows(*c, "T").empty());
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 2);
  EXPECT_EQ(c->GetTableNames(), (std::vector<std::string>{"T"}));

  // Inside the caller's transaction the failed statement is undone alone.
  c->StartTransaction();
  c->ExecSQL("INSERT INTO T VALUES (3, 'c')");
  EXPECT_THROW(c->ExecSQL("ALTER TABLE T ADD N INTEGER NOT NULL"), DacError);  // rows have none
  c->Rollback();
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 2);
  EXPECT_EQ(ColumnRows(*c, "T"), before);
}

// Denies reading the statements of the schema, as a rebuild does to re-create the indexes.
int DenySchemaText(void*, int action, const char* table, const char* column, const char*,
                   const char*) {
  bool schema = table && (std::strcmp(table, "sqlite_master") == 0 ||
                          std::strcmp(table, "sqlite_schema") == 0);
  return action == SQLITE_READ && schema && column && std::strcmp(column, "sql") == 0
             ? SQLITE_DENY
             : SQLITE_OK;
}

TEST(AccessDdl, RebuildThatCannotReadTheIndexesFailsAndKeepsThem) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (K INTEGER, S TEXT(10))");
  c->ExecSQL("CREATE UNIQUE INDEX I_S ON T (S)");
  const auto indexes = IndexRows(*c, "T");
  ASSERT_EQ(indexes.size(), 1u);

  auto session = SqliteSession::Open(ConnectionDefinition::Parse(db.ConnectionString()));
  sqlite3_set_authorizer(session->db(), &DenySchemaText, nullptr);
  AccessDdl ddl;
  ASSERT_TRUE(ParseAccessDdl("ALTER TABLE T ADD N INTEGER", ddl));
  try {
    session->RunDdl(ddl);
    ADD_FAILURE() << "no error";
  } catch (const DacError& e) {
    EXPECT_NE(std::string(e.what()).find("type IN ('index', 'trigger')"), std::string::npos)
        << e.what();
  }
  sqlite3_set_authorizer(session->db(), nullptr, nullptr);
  session.reset();

  EXPECT_EQ(IndexRows(*c, "T"), indexes);
  EXPECT_EQ(c->GetFieldNames("T"), (std::vector<std::string>{"K", "S"}));
}

TEST(AccessDdl, ViewsAreListedAsViews) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE NEST (NENEST INTEGER, NEWERKZ INTEGER, NEBESCH TEXT(40))");
  c->ExecSQL("CREATE TABLE WERKZEUG (WEWERKZ INTEGER, WENR TEXT(20))");
  c->ExecSQL("INSERT INTO NEST VALUES (1, 7, 'n')");
  c->ExecSQL("CREATE VIEW V_WERKZEUGNEST AS SELECT NEST.NENEST, WERKZEUG.WENR, NEST.NEBESCH FROM "
             "NEST LEFT JOIN WERKZEUG ON NEST.NEWERKZ = WERKZEUG.WEWERKZ;");
  EXPECT_EQ(c->GetTableNames("", 1u << tkView), (std::vector<std::string>{"V_WERKZEUGNEST"}));
  EXPECT_EQ(c->GetTableNames("", 1u << tkTable), (std::vector<std::string>{"NEST", "WERKZEUG"}));
  EXPECT_EQ(c->ExecSQLScalar("SELECT NEBESCH FROM V_WERKZEUGNEST").AsString(), "n");
}

// Inside a transaction a new table without key waits for its next statement (see below): the
// faults must still show at the statement that has them.
// "sqlite-type size precision scale attributes" of a type text, or "refused".
TEST(AccessDdl, TypeTextsAreReadWithTheirSizes) {
  const auto describe = [](const std::string& text) {
    AccessTypeInfo info;
    if (!DescribeAccessType(text, info)) return std::string("refused");
    return info.sqlite_type + " " + std::to_string(info.size) + " " + std::to_string(info.precision) + " " +
           std::to_string(info.scale) + " " + std::to_string(info.attributes);
  };
  const std::pair<const char*, const char*> cases[] = {
      {"counter", "INT 0 0 0 32"},
      {"COUNTER(5)", "refused"},
      {"TEXT", "TEXT 255 0 0 0"},
      {"Text(50)", "TEXT 50 0 0 0"},
      {"CHAR (10)", "TEXT 10 0 0 4"},
      {"TEXT(50, 2)", "refused"},
      {"TEXT(x)", "refused"},
      {"BINARY", "BLOB 510 0 0 0"},
      {"DECIMAL", "DECIMAL 0 18 0 0"},
      {"DECIMAL(28, 15)", "DECIMAL 0 28 15 0"},
      {"NUMERIC(5,2,1)", "refused"},
      {"GUID", "GUID 38 0 0 0"},
      {"MEMO", "TEXT 0 0 0 8"},
      {"TEXTS", "refused"},
      {"TEST", "refused"},  // the length and first letter of TEXT
      {"tExT(20)", "TEXT 20 0 0 0"},
      {"(10)", "refused"},
      {"", "refused"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(describe(text), want) << text;
}

class AccessDdlErrors : public ::testing::TestWithParam<bool> {};

TEST_P(AccessDdlErrors, BadStatementsGiveKindedErrors) {
  TempDb db;
  auto c = db.Open();
  if (GetParam()) c->StartTransaction();
  c->ExecSQL("CREATE TABLE T (K INTEGER, S TEXT(10))");
  c->ExecSQL("CREATE INDEX I_T ON T (S)");
  struct Case {
    const char* sql;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"CREATE TABLE t (A INTEGER)", ErrorKind::kObjectExists},
      {"CREATE TABLE U (A WHATEVER)", ErrorKind::kOther},
      {"CREATE TABLE U (A INTEGER, a TEXT)", ErrorKind::kObjectExists},
      {"ALTER TABLE NOPE ADD X INTEGER", ErrorKind::kObjectMissing},
      {"ALTER TABLE T ADD S INTEGER", ErrorKind::kObjectExists},
      {"ALTER TABLE T ALTER COLUMN NOPE INTEGER", ErrorKind::kObjectMissing},
      {"ALTER TABLE T ADD CONSTRAINT PK PRIMARY KEY (NOPE)", ErrorKind::kObjectMissing},
      {"CREATE INDEX I_T ON T (K)", ErrorKind::kObjectExists},
      {"DROP INDEX NOPE ON T", ErrorKind::kObjectMissing},
      {"DROP TABLE NOPE", ErrorKind::kObjectMissing},
      {"ALTER TABLE T ADD CONSTRAINT FK FOREIGN KEY (K) REFERENCES X (K)", ErrorKind::kOther},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    try {
      c->ExecSQL(k.sql);
      ADD_FAILURE() << "no error";
    } catch (const DacError& e) {
      EXPECT_EQ(e.kind(), k.kind) << e.what();
    }
  }
  c->ExecSQL("DROP TABLE T");
  EXPECT_TRUE(c->GetTableNames().empty());
  if (GetParam()) c->Commit();
}

INSTANTIATE_TEST_SUITE_P(InTransactionOrNot, AccessDdlErrors, ::testing::Bool());

// A table made in a transaction and given its key by the next statement is made once, with the
// key; whatever else comes next finds the table made without it.
TEST(AccessDdl, NewTableInATransactionIsMadeWithItsKeyAtOnce) {
  TempDb db;
  auto c = db.Open();
  c->StartTransaction();
  c->ExecSQL("CREATE TABLE FIRST (A INTEGER)");  // the side catalog comes with the first table
  const auto schemaVersion = [&] { return c->ExecSQLScalar("PRAGMA schema_version").AsInteger(); };
  const int64_t before = schemaVersion();
  c->ExecSQL("CREATE TABLE CACHE_RAWDATA (CA_KEY CHAR(100) NOT NULL, CA_VALUE IMAGE)");
  c->ExecSQL("ALTER TABLE CACHE_RAWDATA ADD CONSTRAINT [PK_CACHE_RAWDATA] PRIMARY KEY (CA_KEY)");
  EXPECT_EQ(schemaVersion() - before, 1);  // one CREATE: no table made and then rebuilt
  EXPECT_EQ(IndexRows(*c, "CACHE_RAWDATA", true), (std::vector<std::string>{"PK_CACHE_RAWDATA 2: CA_KEYA"}));
  EXPECT_EQ(ColumnRows(*c, "CACHE_RAWDATA"),
            (std::vector<std::string>{"CA_KEY CHAR 24 100 0 0 16389", "CA_VALUE IMAGE 26 0 0 0 16394"}));

  // Other next statements: a query, the catalog, an index, a second creation.
  c->ExecSQL("CREATE TABLE Q (ID COUNTER, S TEXT(10))");
  c->ExecSQL("INSERT INTO Q (S) VALUES ('a')");
  EXPECT_EQ(c->ExecSQLScalar("SELECT ID FROM Q").AsInteger(), 1);
  c->ExecSQL("CREATE TABLE M (A INTEGER)");
  EXPECT_EQ(c->GetTableNames("M"), (std::vector<std::string>{"M"}));
  c->ExecSQL("CREATE TABLE I (A INTEGER)");
  c->ExecSQL("CREATE INDEX I_A ON I (A)");
  c->ExecSQL("CREATE TABLE TWICE (A INTEGER)");
  EXPECT_THROW(c->ExecSQL("CREATE TABLE TWICE (B INTEGER)"), DacError);
  // A key naming no column fails alone: the table stays, without key.
  c->ExecSQL("CREATE TABLE K (A INTEGER)");
  EXPECT_THROW(c->ExecSQL("ALTER TABLE K ADD CONSTRAINT PK_K PRIMARY KEY (NOPE)"), DacError);
  EXPECT_TRUE(c->GetKeyFieldNames("K").empty());
  c->ExecSQL("CREATE TABLE LAST (A INTEGER)");
  c->Commit();

  auto again = db.Open();
  EXPECT_EQ(again->GetTableNames(), (std::vector<std::string>{"CACHE_RAWDATA", "FIRST", "I", "K", "LAST", "M", "Q", "TWICE"}));
  EXPECT_EQ(again->GetIndexNames("I"), (std::vector<std::string>{"I_A"}));
  EXPECT_EQ(again->ExecSQLScalar("SELECT COUNT(*) FROM TWICE").AsInteger(), 0);

  // Rolled back, the waiting table goes with its transaction.
  again->StartTransaction();
  again->ExecSQL("CREATE TABLE GONE (A INTEGER)");
  again->Rollback();
  EXPECT_TRUE(again->GetTableNames("GONE").empty());
}

// Statements that stop early or misspell the key words are syntax errors, never read past
// their end nor taken as a key.
TEST(AccessDdl, TruncatedOrMisspelledKeyStatementsAreSyntaxErrors) {
  for (const char* sql : {"CREATE INDEX i ON t (a) WITH", "CREATE INDEX i ON t (a) WITH DISALLOW",
                          "CREATE INDEX i ON t (a) WITH FOO NULL", "ALTER TABLE t ADD PRIMARY",
                          "ALTER TABLE t ADD PRIMARY FOO (a)", "CREATE TABLE t (a INTEGER CONSTRAINT x PRIMARY",
                          "CREATE TABLE t (a INTEGER CONSTRAINT x PRIMARY FOO)", "ALTER TABLE t ADD CONSTRAINT"}) {
    SCOPED_TRACE(sql);
    AccessDdl ddl;
    try {
      ParseAccessDdl(sql, ddl);
      ADD_FAILURE() << "no error";
    } catch (const DacError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kOther) << e.what();
      EXPECT_NE(std::string(e.what()).find("Syntax error in DDL"), std::string::npos) << e.what();
    }
  }
  AccessDdl ddl;
  ASSERT_TRUE(ParseAccessDdl("CREATE UNIQUE INDEX i ON t (a) WITH IGNORE NULL", ddl));
  EXPECT_EQ(ddl.kind, AccessDdlKind::kCreateIndex);
  ASSERT_TRUE(ParseAccessDdl("CREATE INDEX pk ON t (a) WITH PRIMARY", ddl));
  EXPECT_EQ(ddl.kind, AccessDdlKind::kAddPrimaryKey);
  ASSERT_TRUE(ParseAccessDdl("ALTER TABLE t ADD PRIMARY KEY (a)", ddl));
  EXPECT_EQ(ddl.kind, AccessDdlKind::kAddPrimaryKey);
}

// A table list asked for one name answers that table (as stored) or nothing: no other table
// the name would match as a pattern, no catalog table, no view unless views are asked for.
TEST(AccessDdl, OneTableIsLookedUpByItsName) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE AXB (A INTEGER)");
  c->ExecSQL("CREATE TABLE Mixed_Case (A INTEGER)");
  c->ExecSQL("CREATE TABLE [it's] (A INTEGER)");
  c->ExecSQL("CREATE VIEW V1 AS SELECT A FROM AXB");
  const auto lookup = [&](const std::string& name, TFDPhysTableKinds kinds) {
    MetaInfoRequest req;
    req.kind = mkTables;
    req.object = name;
    req.table_kinds = kinds;
    auto t = c->GetMetaInfo(req);
    std::vector<std::string> out;
    for (t->First(); !t->Eof(); t->Next())
      out.push_back(t->FieldByName("TABLE_NAME").AsString() + " " + t->FieldByName("TABLE_TYPE").AsString());
    return out;
  };
  const TFDPhysTableKinds tables = 1u << tkTable, both = tables | (1u << tkView);
  using Names = std::vector<std::string>;
  EXPECT_EQ(lookup("axb", tables), Names{"AXB 1"});
  EXPECT_EQ(lookup("MIXED_CASE", tables), Names{"Mixed_Case 1"});
  EXPECT_EQ(lookup("IT'S", tables), Names{"it's 1"});
  EXPECT_EQ(lookup("v1", both), Names{"V1 2"});
  for (const char* none : {"A_B", "A%", "V1", "lorvik_columns", "sqlite_master", "sqlite_schema", "NOPE"}) {
    SCOPED_TRACE(none);
    EXPECT_TRUE(lookup(none, tables).empty());
  }
  c->StartTransaction();
  c->ExecSQL("CREATE TABLE WAITING (A INTEGER)");  // waits for a key in the transaction
  EXPECT_EQ(lookup("waiting", tables), Names{"WAITING 1"});
  c->Rollback();
  EXPECT_TRUE(lookup("WAITING", tables).empty());
}

// A bracketed name with a doubled "]" names the table the DDL made, in every statement; the
// same pair inside a literal or a plain bracketed name stays as written (the controls).
TEST(AccessDdl, BracketedNameWithADoubledBracketIsOneName) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE [TE]]IL] ([C]]1] TEXT(10))");
  c->ExecSQL("CREATE TABLE [TEIL] (C1 TEXT(10))");
  for (const char* sql : {"INSERT INTO [TE]]IL] ([C]]1]) VALUES ('a]]b')", "INSERT INTO [TEIL] (C1) VALUES ('a]]b')",
                          "UPDATE [TE]]IL] SET [C]]1] = [C]]1] || 'c' WHERE [C]]1] = 'a]]b'",
                          "UPDATE [TEIL] SET C1 = C1 || 'c' WHERE C1 = 'a]]b'"})
    EXPECT_NO_THROW(c->ExecSQL(sql)) << sql;
  for (const char* sql : {"SELECT [C]]1] FROM [TE]]IL]", "SELECT C1 FROM [TEIL]"}) {
    Query q(c.get());
    q.SetSQL(sql);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1) << sql;
    EXPECT_EQ(q.Fields(0).AsString(), "a]]bc") << sql;
  }
  MetaInfoRequest req;
  req.kind = mkTables;
  req.object = "TE]IL";
  req.table_kinds = 1u << tkTable;
  EXPECT_EQ(c->GetMetaInfo(req)->RecordCount(), 1);
}

// The fields of one index asked for by its name, as the update script asks them, while the
// schema changes through this session, through another and in an undone transaction.
TEST(AccessDdl, OneIndexIsLookedUpByItsNameWhileTheSchemaChanges) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (A INTEGER NOT NULL, B INTEGER, C INTEGER)");
  c->ExecSQL("CREATE TABLE U (A INTEGER)");
  c->ExecSQL("CREATE INDEX I1 ON T (A)");
  c->ExecSQL("CREATE INDEX IU ON U (A)");
  const auto fields = [&](const std::string& index, bool key_only = false) {
    MetaInfoRequest req;
    req.kind = key_only ? mkPrimaryKeyFields : mkIndexFields;
    req.base_object = "T";
    req.object = index;
    auto t = c->GetMetaInfo(req);
    std::string out;
    for (t->First(); !t->Eof(); t->Next())
      out += t->FieldByName("INDEX_NAME").AsString() + ":" + t->FieldByName("COLUMN_NAME").AsString() +
             t->FieldByName("SORT_ORDER").AsString() + " ";
    return out;
  };
  EXPECT_EQ(fields("i1"), "I1:AA ");
  EXPECT_EQ(fields("IU"), "");  // an index of another table
  EXPECT_EQ(fields("NOPE"), "");
  c->ExecSQL("ALTER TABLE T ADD CONSTRAINT [PK_T] PRIMARY KEY (A)");
  EXPECT_EQ(fields("pk_t"), "PK_T:AA ");
  EXPECT_EQ(fields("PK_T", true), "PK_T:AA ");
  EXPECT_EQ(fields("I1", true), "");
  EXPECT_EQ(fields(""), "I1:AA PK_T:AA ");

  auto other = db.Open();
  other->ExecSQL("DROP INDEX I1 ON T");
  other->ExecSQL("CREATE INDEX I1 ON T (B DESC, C)");
  EXPECT_EQ(fields("I1"), "I1:BD I1:CA ");
  // Undoing the transaction counts the schema back, the next index up to the same number again.
  c->StartTransaction();
  c->ExecSQL("CREATE INDEX I2 ON T (C)");
  EXPECT_EQ(fields("I2"), "I2:CA ");
  c->Rollback();
  c->ExecSQL("CREATE INDEX I3 ON T (B)");
  EXPECT_EQ(fields("I2"), "");
  EXPECT_EQ(fields("I3"), "I3:BA ");
}

// Inside a transaction a failing index statement undoes only itself.
TEST(AccessDdl, FailedIndexInATransactionKeepsTheWorkBefore) {
  TempDb db;
  auto c = db.Open();
  c->StartTransaction();
  c->ExecSQL("CREATE TABLE T (K INTEGER, S TEXT(10))");
  c->ExecSQL("INSERT INTO T VALUES (1, 'a')");
  c->ExecSQL("INSERT INTO T VALUES (2, 'a')");
  EXPECT_THROW(c->ExecSQL("CREATE UNIQUE INDEX I_S ON T (S)"), DacError);
  c->ExecSQL("CREATE INDEX I_K ON T (K)");
  c->Commit();
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 2);
  EXPECT_EQ(c->GetIndexNames("T"), (std::vector<std::string>{"I_K"}));
}

// The file's schema entries in their order, "type name", without the side catalog's and the
// keys' own indexes, read as the sqlite3 program reads them.
std::vector<std::string> FileSchema(const std::string& file) {
  sqlite3* raw = nullptr;
  std::vector<std::string> out;
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT type || ' ' || name FROM sqlite_schema WHERE sql IS NOT NULL AND tbl_name NOT IN "
                       "('lorvik_columns', 'lorvik_keys', 'lorvik_counters') ORDER BY rowid",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(raw);
  return out;
}

// Runs SQL on the file through a connection that knows nothing of the driver; "" or the error.
std::string RawExec(const std::string& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    char* err = nullptr;
    result = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK ? "" : (err ? err : "error");
    sqlite3_free(err);
  }
  sqlite3_close_v2(raw);
  return result;
}

// Counter triggers made in a transaction act at once, and reach the file at its commit after
// the transaction's indexes, in the order a compaction would write them.
TEST(AccessDdl, CounterTriggersOfATransactionFollowItsIndexesInTheFile) {
  TempDb db;
  auto c = db.Open();
  c->StartTransaction();
  c->ExecSQL("CREATE TABLE A (ID COUNTER, S TEXT(10))");
  c->ExecSQL("ALTER TABLE A ADD CONSTRAINT PK_A PRIMARY KEY (ID)");
  c->ExecSQL("INSERT INTO A (S) VALUES ('a')");
  c->ExecSQL("INSERT INTO A (ID, S) VALUES (7, 'b')");
  c->ExecSQL("INSERT INTO A (S) VALUES ('c')");
  EXPECT_EQ(c->ExecSQLScalar("SELECT @@IDENTITY").AsInteger(), 8);
  try {
    c->ExecSQL("UPDATE A SET ID = NULL WHERE S = 'a'");
    ADD_FAILURE() << "NULL counter key taken";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConstraintViolated) << e.what();
  }
  c->ExecSQL("CREATE TABLE B (NR COUNTER, S TEXT(10))");
  c->ExecSQL("CREATE INDEX A_S ON A (S)");
  c->ExecSQL("CREATE TABLE GONE (ID COUNTER)");
  c->ExecSQL("DROP TABLE GONE");  // its triggers go with it
  c->ExecSQL("INSERT INTO B (S) VALUES ('x')");
  c->ExecSQL("ALTER TABLE B ADD X INTEGER");  // made anew, with its triggers made again
  c->ExecSQL("INSERT INTO B (S) VALUES ('y')");
  EXPECT_EQ(FileSchema(db.path()), (std::vector<std::string>{}));  // nothing committed yet
  c->Commit();
  EXPECT_EQ(FileSchema(db.path()),
            (std::vector<std::string>{"table A", "index A_S", "table B", "trigger lorvik_counter_1_A_ID",
                                      "trigger lorvik_counter_nn_1_A_ID", "trigger lorvik_counter_1_B_NR"}));
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM sqlite_temp_schema").AsInteger(), 0);
  EXPECT_EQ(c->ExecSQLScalar("SELECT group_concat(ID || S, ' ') FROM A").AsString(), "1a 7b 8c");
  EXPECT_EQ(c->ExecSQLScalar("SELECT group_concat(NR || S, ' ') FROM B").AsString(), "1x 2y");
  c->Close();
  // The file goes on counting, and refusing NULL, without the driver.
  EXPECT_EQ(RawExec(db.path(), "INSERT INTO A (S) VALUES ('d'); INSERT INTO B (S) VALUES ('z')"), "");
  EXPECT_EQ(RawExec(db.path(), "UPDATE A SET ID = NULL"), "NOT NULL constraint failed: A.ID");
  c->Open();
  EXPECT_EQ(c->ExecSQLScalar("SELECT ID FROM A WHERE S = 'd'").AsInteger(), 9);
  EXPECT_EQ(c->ExecSQLScalar("SELECT NR FROM B WHERE S = 'z'").AsInteger(), 3);
}

// A transaction that ends without commit leaves no trigger behind; one that SQL commits itself
// puts its triggers into the file at once.
TEST(AccessDdl, CounterTriggersOfATransactionEndedOtherwise) {
  struct Case {
    const char* name;
    std::function<void(Connection&)> end;
    std::vector<std::string> schema;
  };
  const Case cases[] = {
      {"rollback", [](Connection& c) { c.Rollback(); }, {}},
      {"SQL rollback", [](Connection& c) { c.ExecSQL("ROLLBACK"); }, {}},
      {"SQL commit", [](Connection& c) { c.ExecSQL("COMMIT"); }, {"table R", "trigger lorvik_counter_1_R_ID"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempDb db;
    auto c = db.Open();
    c->StartTransaction();
    c->ExecSQL("CREATE TABLE R (ID COUNTER, S TEXT(10))");
    c->ExecSQL("INSERT INTO R (S) VALUES ('a')");
    k.end(*c);
    EXPECT_EQ(FileSchema(db.path()), k.schema);
    EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM sqlite_temp_schema").AsInteger(), 0);
    if (k.schema.empty()) continue;
    EXPECT_EQ(RawExec(db.path(), "INSERT INTO R (S) VALUES ('b')"), "");
    EXPECT_EQ(c->ExecSQLScalar("SELECT group_concat(ID || S, ' ') FROM R").AsString(), "1a 2b");
  }
  // After a rollback the next transaction defers and stores its own triggers only.
  TempDb db;
  auto c = db.Open();
  c->StartTransaction();
  c->ExecSQL("CREATE TABLE R (ID COUNTER)");
  c->ExecSQL("CREATE INDEX R_ID ON R (ID)");
  c->Rollback();
  c->StartTransaction();
  c->ExecSQL("CREATE TABLE Q (ID COUNTER)");
  c->ExecSQL("CREATE INDEX Q_ID ON Q (ID)");
  c->Commit();
  EXPECT_EQ(FileSchema(db.path()), (std::vector<std::string>{"table Q", "index Q_ID", "trigger lorvik_counter_1_Q_ID"}));
  EXPECT_FALSE(AccessCompactionChangesFile(*c));
}

// The name files written before this driver's counter names had for a counter trigger:
// "lorvik_ctr_" + table + "_" + column, "_nn" after the guard against NULL; other names as they are.
std::string EarlierTriggerName(const std::string& name) {
  const std::string prefix = "lorvik_counter_";
  if (name.rfind(prefix, 0) != 0) return name;
  std::string rest = name.substr(prefix.size());
  const bool guard = rest.rfind("nn_", 0) == 0;
  if (guard) rest.erase(0, 3);
  const size_t digits = rest.find('_');
  const size_t table = std::stoul(rest.substr(0, digits));
  return "lorvik_ctr_" + rest.substr(digits + 1, table) + "_" + rest.substr(digits + 2 + table) + (guard ? "_nn" : "");
}

// Gives every counter trigger of the file the name an earlier driver gave it, the statement
// otherwise the same: the file as that driver left it. "" or the error.
std::string StoreEarlierTriggerNames(const std::string& file) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return "cannot open";
  std::vector<std::pair<std::string, std::string>> triggers;  // name, statement
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "SELECT name, sql FROM sqlite_schema WHERE type = 'trigger'", -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW)
    triggers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                          reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  sqlite3_close_v2(raw);
  std::string script;
  for (const auto& [name, sql] : triggers) {
    const std::string quoted = "\"" + name + "\"";
    const size_t at = sql.find(quoted);
    if (at == std::string::npos) return "unnamed trigger: " + sql;
    script += "DROP TRIGGER " + quoted + "; " + sql.substr(0, at) + "\"" + EarlierTriggerName(name) + "\"" +
              sql.substr(at + quoted.size()) + "; ";
  }
  return RawExec(file, script);
}

// Each counter trigger's name is its own: ALARM.VALUES_ID beside ALARM_VALUES.ID, a counter X_nn
// beside the NULL guard of counter X. A file whose triggers carry the earlier names ("earlier")
// goes on counting, and a table rebuilt there (a column changed, a counter added, a column or the
// counter dropped) keeps one trigger per counter: every row is numbered once, in order, by the
// driver and by a plain sqlite3 connection alike.
TEST(AccessDdl, CounterTriggerNamesNeverMeet) {
  struct Numbered {
    const char* table;
    const char* values;  // read per row in row order, with S
    const char* want;
  };
  struct Row {
    const char* name;
    std::vector<const char*> ddl;
    bool in_transaction;
    std::vector<const char*> rebuilt;      // tables made anew by ddl, whose triggers all have the new names
    std::vector<std::string> triggers;     // the file's, by name, as a fresh file has them
    std::vector<Numbered> numbered;
  };
  const std::vector<std::string> alarm = {"lorvik_counter_5_ALARM_VALUES_ID", "lorvik_counter_nn_5_ALARM_VALUES_ID"};
  const std::vector<std::string> t = {"lorvik_counter_1_T_X", "lorvik_counter_nn_1_T_X"};
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Row rows[] = {
      {"nothing changed", {}, false, {}, join(alarm, t), {{"ALARM", "VALUES_ID", "1a 2b 3c"}, {"T", "X", "1a 2b 3c"}}},
      {"joined names meet",
       {"CREATE TABLE ALARM_VALUES (ID COUNTER, S TEXT(10))"},
       false,
       {"ALARM_VALUES"},
       join(join(alarm, {"lorvik_counter_12_ALARM_VALUES_ID"}), t),
       {{"ALARM_VALUES", "ID", "1b 2c"}, {"ALARM", "VALUES_ID", "1a 2b 3c"}}},
      {"joined names meet in one transaction",
       {"CREATE TABLE ALARM_VALUES (ID COUNTER, S TEXT(10))", "ALTER TABLE ALARM_VALUES ADD CONSTRAINT PK_AV PRIMARY KEY (ID)"},
       true,
       {"ALARM_VALUES"},
       join(join(alarm, {"lorvik_counter_12_ALARM_VALUES_ID", "lorvik_counter_nn_12_ALARM_VALUES_ID"}), t),
       {{"ALARM_VALUES", "ID", "1b 2c"}, {"ALARM", "VALUES_ID", "1a 2b 3c"}}},
      {"counter X_nn added beside X",
       {"ALTER TABLE T ADD X_nn COUNTER"},
       false,
       {"T"},
       join(alarm, {"lorvik_counter_1_T_X", "lorvik_counter_1_T_X_nn", "lorvik_counter_nn_1_T_X"}),
       {{"T", "X || '.' || X_nn", "1.1a 2.2b 3.3c"}}},
      {"counter X_nn added in one transaction",
       {"ALTER TABLE T ADD X_nn COUNTER NOT NULL"},
       true,
       {"T"},
       join(alarm, {"lorvik_counter_1_T_X", "lorvik_counter_1_T_X_nn", "lorvik_counter_nn_1_T_X",
                    "lorvik_counter_nn_1_T_X_nn"}),
       {{"T", "X || '.' || X_nn", "1.1a 2.2b 3.3c"}}},
      {"column changed", {"ALTER TABLE ALARM ALTER COLUMN S TEXT(20)"}, false, {"ALARM"}, join(alarm, t),
       {{"ALARM", "VALUES_ID", "1a 2b 3c"}}},
      {"column dropped", {"ALTER TABLE T DROP COLUMN N"}, false, {"T"}, join(alarm, t), {{"T", "X", "1a 2b 3c"}}},
      {"counter dropped", {"ALTER TABLE T DROP COLUMN X"}, false, {"T"}, alarm, {{"T", "'-'", "-a -b -c"}}},
  };
  for (const bool earlier : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (earlier ? ", earlier names" : ""));
      TempDb db;
      {
        auto c = db.Open();
        c->ExecSQL("CREATE TABLE ALARM (VALUES_ID COUNTER, S TEXT(10))");
        c->ExecSQL("ALTER TABLE ALARM ADD CONSTRAINT PK_ALARM PRIMARY KEY (VALUES_ID)");
        c->ExecSQL("CREATE TABLE T (X COUNTER NOT NULL, S TEXT(10), N INTEGER)");
        c->ExecSQL("INSERT INTO ALARM (S) VALUES ('a')");
        c->ExecSQL("INSERT INTO T (S) VALUES ('a')");
      }
      if (earlier) {
        ASSERT_EQ(StoreEarlierTriggerNames(db.path()), "");
      }
      auto c = db.Open();
      if (r.in_transaction) c->StartTransaction();
      for (const char* ddl : r.ddl) ASSERT_NO_THROW(c->ExecSQL(ddl)) << ddl;
      if (r.in_transaction) c->Commit();
      for (const Numbered& n : r.numbered) {
        SCOPED_TRACE(n.table);
        c->ExecSQL(std::string("INSERT INTO ") + n.table + " (S) VALUES ('b')");
        EXPECT_EQ(RawExec(db.path(), std::string("INSERT INTO ") + n.table + " (S) VALUES ('c')"), "");
        EXPECT_EQ(c->ExecSQLScalar(std::string("SELECT group_concat(v, ' ') FROM (SELECT ") + n.values +
                                   " || S AS v FROM " + n.table + " ORDER BY rowid)")
                      .AsString(),
                  n.want);
      }
      std::vector<std::string> want;
      for (const std::string& name : r.triggers) {
        const bool madeAnew = std::any_of(r.rebuilt.begin(), r.rebuilt.end(), [&](const char* table) {
          return name.find("_" + std::to_string(std::strlen(table)) + "_" + table + "_") != std::string::npos;
        });
        want.push_back(earlier && !madeAnew ? EarlierTriggerName(name) : name);
      }
      std::sort(want.begin(), want.end());
      std::vector<std::string> got;
      for (const std::string& entry : FileSchema(db.path()))
        if (entry.rfind("trigger ", 0) == 0) got.push_back(entry.substr(8));
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want);
    }
  }
}

TEST(AccessDdl, UserTablesSharingTheSideCatalogPrefixAreListed) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE LORVIK_USER (USERNO SMALLINT)");
  EXPECT_EQ(c->GetTableNames(), (std::vector<std::string>{"LORVIK_USER"}));
  EXPECT_EQ(c->GetFieldNames("LORVIK_USER"), (std::vector<std::string>{"USERNO"}));
}

}  // namespace
}  // namespace lorvik::dac
