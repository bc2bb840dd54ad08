// Copying rows with the table copy object between embedded DATA databases made by database
// creation: which tables are copied, rows and counter values equal afterwards (read through the
// layer and with the sqlite3 tool), the transaction rules and the failure paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/dialog_box.h"
#include "db/db_connection.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/testing/created_db.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// A folder of its own with a database of a kind created from its definition.
class KindDb {
 public:
  // From the definition of a kind, or (with source) with the structure of source's tables.
  explicit KindDb(const std::string& kind, const KindDb* source = nullptr) {
    TDB_Create create(nullptr, source ? source->ConnectionString() : std::string(), DBUsageOfKindName(kind),
                      TOperationType::otCopy, nullptr, nullptr, false, {}, false, source ? std::string() : kind,
                      nullptr);
    EXPECT_EQ(create.CreateAccessDatabase(path_), 0);
    TTableName tables;
    if (source)
      GetTableNamesOfConnection(*create.SourceConnection(), {}, tables);
    else
      create.Definition()->TableNames(&tables);
    EXPECT_EQ(create.CreateTables(&tables), 0);
    EXPECT_EQ(create.FinishAccessDatabase(true), 0);
  }
  const std::string& path() const { return path_; }
  std::string ConnectionString() const { return "DriverID=MSAcc;Database=" + path_; }
  std::unique_ptr<dac::Connection> Open() const {
    auto c = std::make_unique<dac::Connection>(ConnectionString());
    c->Open();
    return c;
  }

 private:
  lorvik::testing::TestFolder folder_{"lorvik_copy"};
  std::string dir_{folder_.path()};
  std::string path_{dir_ + "/db.mdb"};
};

// The output of the sqlite3 tool for a statement on a file.
std::string Sqlite3(const std::string& file, const std::string& sql) { return testing::Sqlite3Output(file, sql); }

std::vector<dac::Row> Rows(dac::Connection& c, const std::string& sql) {
  dac::Query q(&c);
  q.SetSQL(sql);
  q.Open();
  return q.VisibleRows();
}

std::unique_ptr<TDB_Copy> CopyObject(const std::string& source, const std::string& dest,
                                     std::vector<std::string>* log,
                                     TOperationType op = TOperationType::otCopy) {
  bool textOrConfig = false;
  return std::make_unique<TDB_Copy>(nullptr, nullptr, source, true, dest, true, op, false, true, textOrConfig,
                                    nullptr, nullptr, nullptr, nullptr, log, false);
}

void FillDataSource(dac::Connection& c) {
  c.ExecSQL("INSERT INTO TEIL (TETEIL, TETEILNR, TEBEZEICH) VALUES (1, 'P-1', 'Welle')");
  c.ExecSQL("INSERT INTO TEIL (TETEIL, TETEILNR, TEBEZEICH) VALUES (2, 'P-''2', NULL)");
  c.ExecSQL("INSERT INTO MERKMAL (METEIL, MEMERKMAL, MEMERKBEZ, MENENNMAS) VALUES (1, 1, 'Durchmesser', 12.5)");
  c.ExecSQL("INSERT INTO MERKMAL (METEIL, MEMERKMAL, MEMERKBEZ, MENENNMAS) VALUES (2, 1, 'L\xC3\xA4nge', 40)");
  c.ExecSQL("INSERT INTO MERKMAL (METEIL, MEMERKMAL, MEMERKBEZ, MENENNMAS) VALUES (2, 2, NULL, NULL)");
  for (int part = 1; part <= 2; ++part)
    for (int n = 1; n <= 3; ++n)
      c.ExecSQL("INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WV0005) VALUES (:A, 1, 1, :B, :C, :D)",
                {part, n, 10.0 + n / 4.0, n == 2 ? dac::Value() : dac::Value("(3)(7)")});
  c.ExecSQL("INSERT INTO EREIG (ERTEIL, ERMERKMAL, ERUNTERS, ERWERTNR, ERLFDNR, ERTEXTNR) VALUES (1, 1, 1, 2, 1, 4)");
  c.ExecSQL("INSERT INTO RESULTS (RESULTID, RPART, RCHARACTERISTIC, RBATCHNO) VALUES (7, 1, 1, 'B7')");
  c.ExecSQL("INSERT INTO RESULTS (RESULTID, RPART, RCHARACTERISTIC, RBATCHNO) VALUES (12, 2, 1, NULL)");
  c.ExecSQL("INSERT INTO ZYKLUS (ZYNR, ZYTXT) VALUES (1, 'source only')");
}

TEST(TableCopy, EveryTableOfADataDatabaseIsCopiedWithItsValuesAndCounters) {
  KindDb src("DATA");
  FillDataSource(*src.Open());
  // The destination's tables have the source's structure, without rows.
  KindDb dst("DATA", &src);
  {
    std::vector<std::string> log;
    auto copy = CopyObject(src.ConnectionString(), dst.ConnectionString(), &log);
    // A destination that is already in a transaction is left alone.
    copy->DestConnection->StartTransaction();
    EXPECT_EQ(copy->CopyAllTablesWithoutValues(false, false), -20);
    copy->DestConnection->Rollback();

    EXPECT_EQ(copy->CopyAllTablesWithoutValues(false, false), 0) << copy->LastErrorText;
    EXPECT_FALSE(copy->DestConnection->InTransaction());
    // The values go row by row and part by part; the tables above moved inside the engine.
    copy->MoveRowsInsideEngine = false;
    EXPECT_EQ(copy->CopyTable("WERTEVAR", {}, false, true, true), 0) << copy->LastErrorText;
    EXPECT_NE(std::find(log.begin(), log.end(), "Copy Table : TEIL"), log.end());
  }
  for (const char* sql : {"SELECT * FROM TEIL ORDER BY TETEIL", "SELECT * FROM MERKMAL ORDER BY METEIL, MEMERKMAL",
                          "SELECT * FROM EREIG", "SELECT * FROM RESULTS ORDER BY RESULTID",
                          "SELECT * FROM WERTEVAR ORDER BY WVTEIL, WVWERTNR"})
    EXPECT_EQ(Sqlite3(src.path(), sql), Sqlite3(dst.path(), sql)) << sql;
  EXPECT_EQ(Sqlite3(dst.path(), "SELECT WVWERTNR, quote(WV0005) FROM WERTEVAR WHERE WVTEIL = 2 ORDER BY 1"),
            "1|'(3)(7)'\n2|NULL\n3|'(3)(7)'\n");
  // WERTEVAR waits for its own copy, ZYKLUS and DB_VERSION are not copied at all.
  EXPECT_EQ(Sqlite3(dst.path(), "SELECT COUNT(*) FROM ZYKLUS WHERE ZYTXT = 'source only'"), "0\n");

  auto d = dst.Open();
  ASSERT_EQ(Rows(*d, "SELECT TETEILNR FROM TEIL WHERE TETEIL = 2").at(0).at(0).AsString(), "P-'2");
  // The counter goes on after the highest copied value.
  d->ExecSQL("INSERT INTO RESULTS (RPART, RCHARACTERISTIC) VALUES (3, 1)");
  EXPECT_EQ(Rows(*d, "SELECT MAX(RESULTID) FROM RESULTS").at(0).at(0).AsInt64(), 13);
}

// A table the destination holds under its name in other letters takes part where the destination
// takes them for one name: SQL Server in every letter, the embedded engine in ASCII letters only
// (there "länge" is another table than "LÄNGE"). The controls: ASCII names, and the embedded engine.
TEST(TableCopy, TablesTakingPartNamedInOtherLetters) {
  const struct {
    const char* dest;  // "" for the embedded engine, else the server's fixture
    const char* entry;
    const char* held;
    int mode;
  } cases[] = {
      {"", "LAENGE", "laenge", 2},                                              // control
      {"", "L\xC3\x84NGE", "l\xC3\xA4nge", 0},                                   // control
      {"version 8.00.2039\nschema dbo\n", "LAENGE", "laenge", 2},                // control
      {"version 15.0.4153.1\nschema dbo\n", "LAENGE", "laenge", 2},              // control
      {"version 8.00.2039\nschema dbo\n", "L\xC3\x84NGE", "l\xC3\xA4nge", 2},
      {"version 15.0.4153.1\nschema dbo\n", "L\xC3\x84NGE", "l\xC3\xA4nge", 2},
      {"version 15.0.4153.1\nschema dbo\n", "\xC3\x9C" "BER", "\xC3\xBC" "ber", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dest) + c.entry);
    dac::testing::TempDb a, b;
    std::optional<dac::TestServer> server;
    if (*c.dest != 0) {
      server.emplace("MSSQL", c.dest);
      server->Install();
    }
    std::vector<std::string> log;
    auto copy = CopyObject(a.ConnectionString(),
                           *c.dest != 0 ? std::string("DriverID=MSSQL;Server=s;Database=q") : b.ConnectionString(), &log);
    TTableName dest;
    dest.Add(c.held, "TABLE");
    EXPECT_EQ(copy->TableToCopy(c.entry, "TABLE", dest, false), c.mode);
  }
}

TEST(TableCopy, TablesTakingPart) {
  dac::testing::TempDb a, b;
  std::vector<std::string> log;
  auto copy = CopyObject(a.ConnectionString(), b.ConnectionString(), &log);
  TTableName dest;
  for (const char* t : {"TEIL", "WERTEVAR", "DB_VERSION", "ZYKLUS", "EREIG", "RESULTS", "SIGNATUR_MASTER",
                        "LAST_UPLOAD_KEYS", "A-B", "MERKMAL_ZUS", "V_WERKZEUGNEST"})
    dest.Add(t, "TABLE");
  struct Case {
    const char* entry;
    const char* type;
    TOperationType op;
    bool reallyAll;
    bool wide;
    int mode;
  } cases[] = {
      {"teil", "TABLE", TOperationType::otCopy, false, false, 2},
      {"TEIL", "VIEW", TOperationType::otCopy, false, false, 0},
      {"TEIL", "LINK", TOperationType::otCopy, false, false, 0},
      {"NOT_THERE", "TABLE", TOperationType::otCopy, false, false, 0},
      {"WERTEVAR", "TABLE", TOperationType::otCopy, false, false, 0},
      {"WERTEVAR", "TABLE", TOperationType::otCopy, true, false, 1},
      {"DB_VERSION", "TABLE", TOperationType::otCopy, false, false, 0},
      {"ZYKLUS", "TABLE", TOperationType::otCopy, false, false, 0},
      {"ZYKLUS", "TABLE", TOperationType::otCopy, true, false, 1},
      {"EREIG", "TABLE", TOperationType::otCopy, false, false, 2},
      {"RESULTS", "TABLE", TOperationType::otCopy, false, false, 2},
      {"EREIG", "TABLE", TOperationType::otArchivate, false, false, 0},
      {"SIGNATUR_MASTER", "TABLE", TOperationType::otArchivate, true, false, 0},
      {"LAST_UPLOAD_KEYS", "TABLE", TOperationType::otReload, false, false, 0},
      {"A-B", "TABLE", TOperationType::otCopy, true, false, 0},
      {"A-B", "TABLE", TOperationType::otCopy, false, false, 0},
      {"MERKMAL_ZUS", "TABLE", TOperationType::otCopy, false, true, 0},
      {"MERKMAL_ZUS", "TABLE", TOperationType::otCopy, false, false, 2},
  };
  for (const Case& c : cases) {
    copy->OperationType = c.op;
    copy->MerkmalIstBreit = c.wide;
    EXPECT_EQ(copy->TableToCopy(c.entry, c.type, dest, c.reallyAll), c.mode) << c.entry << " " << c.type;
  }
  // Two names that share their first 26 bytes keep generators of their own.
  EXPECT_EQ(CopyGeneratorName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), "GEN_ABCDEFGHIJKLMNOPQRS_73C43B");
  EXPECT_EQ(CopyGeneratorName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0124"), "GEN_ABCDEFGHIJKLMNOPQRS_73C6AF");
  EXPECT_EQ(CopyGeneratorName("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "GEN_ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(CopyGeneratorName("TEIL"), "GEN_TEIL");
}

// Two small files: a user table with a password column and a counter table.
struct SmallPair {
  dac::testing::TempDb src, dst;
  SmallPair() {
    for (auto* db : {&src, &dst}) {
      auto c = db->Open();
      c->ExecSQL("CREATE TABLE USERS (USKEY INTEGER NOT NULL, USNAME TEXT(20) NOT NULL, PASSWORD TEXT(40), "
                 "USNOTE TEXT(20) DEFAULT 'none')");
      c->ExecSQL("ALTER TABLE USERS ADD CONSTRAINT PK_USERS PRIMARY KEY (USKEY)");
      c->ExecSQL("CREATE TABLE MERKMAL (METEIL INTEGER, MEMERKMAL SMALLINT NOT NULL, MEBEZ TEXT(20) DEFAULT 'x')");
      c->ExecSQL("CREATE TABLE LOGS (LOGID COUNTER NOT NULL, LOGTEXT TEXT(20))");
      c->ExecSQL("ALTER TABLE LOGS ADD CONSTRAINT PK_LOGS PRIMARY KEY (LOGID)");
    }
    auto s = src.Open();
    s->ExecSQL("INSERT INTO USERS VALUES (1, 'anna', 's3cret', 'a')");
    s->ExecSQL("INSERT INTO USERS VALUES (2, 'bert', 'hunter2', NULL)");
    s->ExecSQL("INSERT INTO USERS VALUES (3, 'carl', 'pa55', 'c')");
    s->ExecSQL("INSERT INTO LOGS (LOGID, LOGTEXT) VALUES (5, 'x')");
    s->ExecSQL("INSERT INTO MERKMAL VALUES (1, 1, 'a')");
    s->ExecSQL("INSERT INTO MERKMAL VALUES (1, 2, NULL)");
    s->ExecSQL("INSERT INTO MERKMAL VALUES (2, 1, 'b')");
    s->ExecSQL("INSERT INTO MERKMAL VALUES (NULL, 3, 'c')");
  }
};

TEST(TableCopy, RowByRowPartByPart) {
  SmallPair p;
  std::vector<std::string> log;
  auto copy = CopyObject(p.src.ConnectionString(), p.dst.ConnectionString(), &log);
  // A column with a default keeps the copy row by row: a missing value is left to the default.
  EXPECT_EQ(copy->CopyTable("MERKMAL", " WHERE MEMERKMAL < 3", false, false, false), 0) << copy->LastErrorText;
  EXPECT_EQ(Sqlite3(p.dst.path(), "SELECT quote(METEIL), MEMERKMAL, MEBEZ FROM MERKMAL ORDER BY 1, 2"),
            "1|1|a\n1|2|x\n2|1|b\n");
  EXPECT_EQ(copy->CopyTable("MERKMAL", " WHERE MEMERKMAL = 3", false, false, false), 0) << copy->LastErrorText;
  EXPECT_EQ(Sqlite3(p.dst.path(), "SELECT quote(METEIL), MEBEZ FROM MERKMAL WHERE MEMERKMAL = 3"), "NULL|c\n");

  // A table the destination lacks: nothing is written anywhere, the source least of all.
  p.dst.Open()->ExecSQL("DROP TABLE LOGS");
  p.dst.Open()->ExecSQL("DROP TABLE USERS");
  EXPECT_EQ(copy->CopyTable("LOGS", {}, false, false, false), -1);
  EXPECT_EQ(copy->CopyTable("USERS", {}, false, false, false), -1);
  EXPECT_EQ(Sqlite3(p.src.path(), "SELECT COUNT(*) FROM USERS"), "3\n");
  EXPECT_EQ(Sqlite3(p.src.path(), "SELECT COUNT(*) FROM LOGS"), "1\n");
}

TEST(TableCopy, AFailedRowIsGivenUpWholeAndItsPasswordNeverLogged) {
  SmallPair p;
  // The destination holds user 2 already: its row fails, and the unattended answer to the
  // Cancel/Ignore question is Cancel.
  p.dst.Open()->ExecSQL("INSERT INTO USERS VALUES (2, 'other', NULL, NULL)");
  std::vector<std::string> log;
  auto copy = CopyObject(p.src.ConnectionString(), p.dst.ConnectionString(), &log);
  EXPECT_EQ(copy->CopyTable("USERS", {}, true, false, false), -1);
  std::string all;
  for (const auto& l : log) all += l + "\n";
  EXPECT_NE(all.find("Error copying table USERS\n"), std::string::npos) << all;
  EXPECT_NE(all.find("2,bert,XXXXXX,\n\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("hunter2"), std::string::npos) << all;
  EXPECT_NE(all.find("Error at copy content on Table : USERS ( "), std::string::npos) << all;

  // Ignore goes on with the next row, which gets none of the failed row's values: carl's
  // note stays his, and bert's NULL note leaves the column to its default.
  auto previous = SetDialogBoxHook([](const DialogBoxRequest&) { return modal_result::Ignore; });
  p.dst.Open()->ExecSQL("DELETE FROM USERS WHERE USKEY = 1");
  p.dst.Open()->ExecSQL("DELETE FROM USERS WHERE USKEY = 3");
  EXPECT_EQ(copy->CopyTable("USERS", {}, true, false, false), 0);
  SetDialogBoxHook(previous);
  EXPECT_EQ(Sqlite3(p.dst.path(), "SELECT USKEY, USNAME, quote(PASSWORD), USNOTE FROM USERS ORDER BY 1"),
            "1|anna|'s3cret'|a\n2|other|NULL|\n3|carl|'pa55'|c\n");

  // Another job gives the failed row up, goes on, and reports the failure.
  p.dst.Open()->ExecSQL("DELETE FROM USERS WHERE USKEY <> 2");
  copy->OperationType = TOperationType::otArchivate;
  EXPECT_EQ(copy->CopyTable("USERS", {}, false, false, false), -1);
  EXPECT_EQ(Sqlite3(p.dst.path(), "SELECT USKEY, USNAME, USNOTE FROM USERS ORDER BY 1"),
            "1|anna|a\n2|other|\n3|carl|c\n");
}

// A table fails on an error of the database layer; anything else (here an answer that cannot be
// given) is no table failure and passes on to the caller.
TEST(TableCopy, OnlyDatabaseErrorsBecomeResults) {
  SmallPair p;
  p.dst.Open()->ExecSQL("INSERT INTO USERS VALUES (2, 'other', NULL, NULL)");
  std::vector<std::string> log;
  auto copy = CopyObject(p.src.ConnectionString(), p.dst.ConnectionString(), &log);
  auto previous = SetDialogBoxHook([](const DialogBoxRequest&) -> int32_t { throw std::logic_error("no answer"); });
  EXPECT_THROW((void)copy->CopyTable("USERS", {}, true, false, false), std::logic_error);
  SetDialogBoxHook([](const DialogBoxRequest&) -> int32_t {
    throw dac::DacError(dac::ErrorKind::kConnectionLost, "gone");
  });
  log.clear();
  EXPECT_EQ(copy->CopyTable("USERS", {}, true, false, false), -1);
  SetDialogBoxHook(previous);
  EXPECT_EQ(copy->LastErrorText, "gone");
  EXPECT_NE(std::find(log.begin(), log.end(), "Error at copy content on Table : USERS ( gone )"), log.end());
}

TEST(TableCopy, AFailedTableStaysInTheResultAndRollsEverythingBack) {
  SmallPair p;
  p.dst.Open()->ExecSQL("INSERT INTO LOGS (LOGID, LOGTEXT) VALUES (5, 'taken')");
  std::vector<std::string> log;
  auto copy = CopyObject(p.src.ConnectionString(), p.dst.ConnectionString(), &log);
  // Every table (mode 1), nobody to ask: the copy goes on after LOGS, but fails as a whole.
  EXPECT_NE(copy->CopyAllTablesWithoutValues(false, true), 0);
  EXPECT_EQ(Sqlite3(p.dst.path(), "SELECT COUNT(*) FROM USERS"), "0\n");
  EXPECT_NE(std::find(log.begin(), log.end(), "Copy Table : USERS"), log.end());
  // Tables copied one by one (mode 2): the first failure ends the copy.
  log.clear();
  EXPECT_NE(copy->CopyAllTablesWithoutValues(false, false), 0);
  EXPECT_EQ(Sqlite3(p.dst.path(), "SELECT COUNT(*) FROM USERS"), "0\n");
}

}  // namespace
}  // namespace lorvik
