#include "platform/dac/odbc/odbc_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/odbc/odbc_driver_list.h"
#include "platform/dac/odbc/odbc_handles.h"
#include "platform/dac/odbc/odbc_statement.h"
#include "platform/dac/odbc/odbc_types.h"
#include "platform/dac/sql_params.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/dac/testing/test_exec.h"
#include "platform/os/testing/test_folder.h"

#include <sqlite3.h>

namespace lorvik::dac {
namespace {

namespace fs = std::filesystem;

// The release texts servers report (SQL_DBMS_VER): every part keeps its place.
TEST(OdbcVersionNumber, PartsNeverSpillIntoTheOneBefore) {
  struct Case {
    const char* text;
    uint64_t want;
  } cases[] = {
      {"10.50.6000.34", 1050993400},  // SQL Server 2008 R2 build 6000: still below 11
      {"10.50.1600.1", 1050990100},
      {"11.00.2100", 1100990000},
      {"15.00.4153", 1500990000},
      {"08.00.2039", 800990000},
      {"19.00.0000 Oracle Database 19c", 1900000000},
      {"11.02.0004", 1102040000},
      {"3.45.1", 345010000},
      {"", 0},
      {"abc", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(odbc::VersionNumber(c.text), c.want) << c.text;
  EXPECT_LT(odbc::VersionNumber("10.50.6000.34"), odbc::VersionNumber("11.0"));
}

// The session's schema, asked as each SQL Server version answers it: 2000 has no SCHEMA_NAME()
// and its owner is the database user; later the default schema, which need not be the user's name.
TEST(OdbcSqlServerSchema, AskedAsTheServersVersionAnswers) {
  const struct {
    const char* version;
    const char* schema;  // the fixture's: on 2000 the owner, the database user
    const char* want;
  } rows[] = {
      {"8.00.2039", "anna", "anna"},
      {"9.00.5000.00", "sales", "sales"},  // the default schema, not the user (control)
      {"15.0.4153.1", "sales", "sales"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.version);
    TestServer server("MSSQL", std::string("version ") + r.version + "\nuser anna\nschema " + r.schema + "\n");
    auto conn = server.Connect(ConnectionDefinition::Parse("DriverID=MSSQL"));
    const auto got = testing::Exec(*conn, odbc::SqlServerSchemaQuery(odbc::VersionNumber(r.version)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0].AsString(), r.want);
  }
}

// A session of the real driver manager on an SQLite file through the SQLite ODBC driver.
class OdbcSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    auto installed = odbc::InstalledOdbcDrivers();
    if (!odbc::FirstInstalledDriver(installed, {"SQLite3"})) {
      GTEST_SKIP() << "the SQLite3 ODBC driver is not installed (package libsqliteodbc)";
    }
    std::ofstream(dir_ / "q.db").flush();  // an empty file is an empty database
    def_ = ConnectionDefinition::Parse("DriverID=MSSQL;ODBCDriver=SQLite3;Database=" +
                                       (dir_ / "q.db").string());
    conn_ = OpenOdbcConnection(def_);
  }
  void TearDown() override {
    conn_.reset();
  }

  // Runs sql with params; returns all rows.
  std::vector<std::vector<Value>> Run(const std::string& sql, std::vector<Param> params = {}) {
    auto statement = conn_->Prepare(ParseSqlParams(sql));
    std::vector<std::vector<Value>> rows;
    if (statement->Execute(params)) {
      std::vector<Value> row;
      while (statement->Fetch(row)) rows.push_back(row);
    }
    return rows;
  }

  static Param P(std::string name, Value v, TFDDataType type = dtUnknown) {
    Param p;
    p.name = std::move(name);
    p.value = std::move(v);
    p.data_type = type;
    return p;
  }

  lorvik::testing::TestFolder folder_;
  const fs::path dir_{folder_.path()};
  ConnectionDefinition def_;
  std::unique_ptr<DriverConnection> conn_;
};

TEST_F(OdbcSqlite, RoundTripsParametersOfEveryType) {
  Run("CREATE TABLE T (ID INTEGER PRIMARY KEY, B BIT, BIG BIGINT, F DOUBLE, D DECIMAL(12,2), "
      "S VARCHAR(50), W VARCHAR(50), TS TIMESTAMP, G VARCHAR(38), BL BLOB, N INTEGER)");
  const std::string text = "Größe ü 中 \"quoted\" 'single'";
  const DateTime when = EncodeDateTime(2024, 2, 29, 13, 14, 15, 250);
  const Bytes blob = {0, 1, 2, 255, 0, 7};
  std::string long_text(20000, 'x');
  long_text += "ä";
  Run("INSERT INTO T VALUES (:ID, :B, :BIG, :F, :D, :S, :W, :TS, :G, :BL, :N)",
      {P("ID", 1), P("B", true), P("BIG", int64_t{9007199254740993}), P("F", 2.5),
       P("D", Decimal{"-1234.50"}), P("S", text), P("W", long_text), P("TS", when),
       P("G", Guid{"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"}), P("BL", blob),
       P("N", Value::Null(), dtInt32)});

  auto rows = Run("SELECT ID, B, BIG, F, D, S, W, TS, G, BL, N FROM T");
  ASSERT_EQ(rows.size(), 1u);
  const auto& r = rows[0];
  EXPECT_EQ(r[0].AsInt64(), 1);
  EXPECT_TRUE(r[1].AsBoolean());
  EXPECT_EQ(r[2].AsInt64(), 9007199254740993);
  EXPECT_DOUBLE_EQ(r[3].AsFloat(), 2.5);
  EXPECT_DOUBLE_EQ(r[4].AsFloat(), -1234.5);
  EXPECT_EQ(r[5].AsString(), text);
  EXPECT_EQ(r[6].AsString(), long_text);
  EXPECT_EQ(r[7].AsString(), FormatDateTimeText(when));
  EXPECT_EQ(r[8].AsString(), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  EXPECT_EQ(r[9].AsBytes(), blob);
  EXPECT_TRUE(r[10].IsNull());

  // Parameters select as well as they insert; a literal colon is no marker.
  rows = Run("SELECT COUNT(*) FROM T WHERE S = :S AND TS = :TS AND ':X' <> ''",
             {P("S", text), P("TS", when)});
  EXPECT_EQ(rows.at(0).at(0).AsInt64(), 1);
}

TEST_F(OdbcSqlite, ReportsColumnsAndChangedRows) {
  Run("CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(20))");
  auto insert = conn_->Prepare(ParseSqlParams("INSERT INTO T VALUES (:ID, :NAME)"));
  for (int i = 1; i <= 3; ++i) {
    std::vector<Param> params = {P("ID", i), P("NAME", "n" + std::to_string(i))};
    EXPECT_FALSE(insert->Execute(params));
    EXPECT_EQ(insert->RowsAffected(), 1);
  }
  auto update = conn_->Prepare(ParseSqlParams("UPDATE T SET NAME = 'x' WHERE ID > 1"));
  std::vector<Param> none;
  update->Execute(none);
  EXPECT_EQ(update->RowsAffected(), 2);

  auto select = conn_->Prepare(ParseSqlParams("SELECT ID, NAME FROM T ORDER BY ID"));
  ASSERT_TRUE(select->Execute(none));
  ASSERT_EQ(select->Columns().size(), 2u);
  EXPECT_EQ(select->Columns()[0].name, "ID");
  EXPECT_EQ(select->Columns()[0].data_type, dtInt32);
  EXPECT_EQ(select->Columns()[1].data_type, dtAnsiString);
  EXPECT_EQ(select->Columns()[1].size, 20);
  std::vector<Value> row;
  int count = 0;
  while (select->Fetch(row)) ++count;
  EXPECT_EQ(count, 3);
  // A statement runs again after its rows were read.
  ASSERT_TRUE(select->Execute(none));
  ASSERT_TRUE(select->Fetch(row));
  EXPECT_EQ(row[1].AsString(), "n1");
}

TEST_F(OdbcSqlite, CommitsAndRollsBack) {
  Run("CREATE TABLE T (ID INTEGER)");
  conn_->StartTransaction();
  Run("INSERT INTO T VALUES (1)");
  conn_->Rollback();
  conn_->StartTransaction();
  Run("INSERT INTO T VALUES (2)");
  conn_->Commit();
  EXPECT_THROW(conn_->Commit(), DacError);

  // A second session sees only the committed row.
  auto other = OpenOdbcConnection(def_);
  auto statement = other->Prepare(ParseSqlParams("SELECT ID FROM T"));
  std::vector<Param> none;
  std::vector<Value> row;
  ASSERT_TRUE(statement->Execute(none));
  ASSERT_TRUE(statement->Fetch(row));
  EXPECT_EQ(row[0].AsInt64(), 2);
  EXPECT_FALSE(statement->Fetch(row));
}

TEST_F(OdbcSqlite, StatementErrorsCarryTheServerMessage) {
  try {
    Run("SELECT * FROM NOSUCH");
    FAIL() << "the table does not exist";
  } catch (const DacError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: NOSUCH"), std::string::npos) << e.what();
    EXPECT_EQ(e.sqlstate(), "HY000");
  }
  // The session stays usable after a failed statement.
  EXPECT_TRUE(conn_->Ping());
  EXPECT_EQ(Run("SELECT 1").at(0).at(0).AsInt64(), 1);
}

TEST_F(OdbcSqlite, AnswersCatalogQuestions) {
  Run("CREATE TABLE HEAD (H_ID INTEGER NOT NULL, H_NAME VARCHAR(40) DEFAULT 'x', "
      "CONSTRAINT PK_HEAD PRIMARY KEY (H_ID))");
  Run("CREATE TABLE ITEM (I_ID INTEGER NOT NULL PRIMARY KEY, I_HEAD INTEGER, I_VAL DOUBLE, "
      "I_TS TIMESTAMP, I_BLOB BLOB, "
      "CONSTRAINT FK_ITEM_HEAD FOREIGN KEY (I_HEAD) REFERENCES HEAD (H_ID) ON DELETE CASCADE)");
  Run("CREATE UNIQUE INDEX I_ITEM_VAL ON ITEM (I_VAL DESC, I_TS)");
  Run("CREATE TABLE ITEMXHEAD (X INTEGER)");  // "_" in ITEM_HEAD must not match it
  Run("CREATE VIEW V_HEAD AS SELECT H_ID FROM HEAD");

  auto ask = [&](TFDPhysMetaInfoKind kind, std::string table = {}, std::string object = {},
                 std::string wildcard = {}) {
    MetaInfoRequest req;
    req.kind = kind;
    req.base_object = std::move(table);
    req.object = std::move(object);
    req.wildcard = std::move(wildcard);
    std::vector<std::vector<Value>> rows;
    conn_->MetaInfo(req, rows);
    return rows;
  };

  auto tables = ask(mkTables);
  std::vector<std::string> names;
  for (auto& r : tables) names.push_back(r[3].AsString() + ":" + r[4].AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"HEAD:1", "ITEM:1", "ITEMXHEAD:1", "V_HEAD:2"}));
  EXPECT_EQ(ask(mkTables, {}, {}, "IT%").size(), 2u);

  auto fields = ask(mkTableFields, "ITEM");
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0].size(), 12u);
  EXPECT_EQ(fields[2][4].AsString(), "I_VAL");
  EXPECT_EQ(fields[2][5].AsInt64(), 3);
  EXPECT_EQ(fields[2][6].AsInt64(), dtDouble);
  EXPECT_EQ(fields[0][8].AsInt64() & caAllowNull, 0);
  EXPECT_NE(fields[1][8].AsInt64() & caAllowNull, 0);
  EXPECT_EQ(fields[4][6].AsInt64(), dtBlob);
  auto head_fields = ask(mkTableFields, "HEAD");
  ASSERT_EQ(head_fields.size(), 2u);
  EXPECT_NE(head_fields[1][8].AsInt64() & caDefault, 0);
  EXPECT_EQ(head_fields[1][11].AsInt64(), 40);

  auto pk = ask(mkPrimaryKeyFields, "HEAD");
  ASSERT_EQ(pk.size(), 1u);
  EXPECT_EQ(pk[0][5].AsString(), "H_ID");
  EXPECT_EQ(pk[0][6].AsInt64(), 1);

  auto indexes = ask(mkIndexes, "ITEM");
  bool found_unique = false;
  for (auto& r : indexes) {
    if (r[4].AsString() == "I_ITEM_VAL") {
      found_unique = true;
      EXPECT_EQ(r[6].AsInt64(), ikUnique);
    }
  }
  EXPECT_TRUE(found_unique);
  auto index_fields = ask(mkIndexFields, "ITEM", "I_ITEM_VAL");
  ASSERT_EQ(index_fields.size(), 2u);
  EXPECT_EQ(index_fields[0][5].AsString(), "I_VAL");
  EXPECT_EQ(index_fields[1][5].AsString(), "I_TS");
  EXPECT_EQ(index_fields[1][6].AsInt64(), 2);

  auto fks = ask(mkForeignKeys, "ITEM");
  ASSERT_EQ(fks.size(), 1u);
  EXPECT_EQ(fks[0][7].AsString(), "HEAD");
  EXPECT_EQ(fks[0][8].AsInt64(), frCascade);
  auto fk_fields = ask(mkForeignKeyFields, "ITEM");
  ASSERT_EQ(fk_fields.size(), 1u);
  EXPECT_EQ(fk_fields[0][5].AsString(), "I_HEAD");
  EXPECT_EQ(fk_fields[0][6].AsString(), "H_ID");

  EXPECT_TRUE(ask(mkProcs).empty());
  EXPECT_TRUE(ask(mkGenerators).empty());
}

// Counts long enough (seconds) that only a cancel ends it early.
constexpr const char* kLongQuery =
    "WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < 300000000) "
    "SELECT COUNT(*) FROM C";

TEST_F(OdbcSqlite, CancelStopsARunningStatement) {
  DriverConnection* session = conn_.get();
  session->Cancel();  // nothing runs: no effect
  std::atomic<bool> done{false};
  std::thread canceller([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      session->Cancel();
    }
  });
  EXPECT_THROW(Run(kLongQuery), DacError);
  done = true;
  canceller.join();
  EXPECT_EQ(Run("SELECT 2").at(0).at(0).AsInt64(), 2);
}

TEST_F(OdbcSqlite, TimeOutCancelsLongStatements) {
  conn_->SetCommandTimeout(200);
  try {
    Run(kLongQuery);
    FAIL() << "the statement should time out";
  } catch (const DacError& e) {
    EXPECT_EQ(e.sqlstate(), "HYT00");
    EXPECT_NE(std::string(e.what()).find("200 ms"), std::string::npos) << e.what();
  }
  // Statements within the time-out are not touched.
  EXPECT_EQ(Run("SELECT 3").at(0).at(0).AsInt64(), 3);
  conn_->SetCommandTimeout(0xFFFFFFFFu);
  EXPECT_EQ(Run("SELECT 4").at(0).at(0).AsInt64(), 4);
}

// Who stops a statement at its time-out: Oracle's client only while the process-wide flag says so.
TEST(OdbcTimeouts, LayerStopsStatementsWhereTheDriverDoesNot) {
  using odbc::ServerFamily;
  struct Case {
    ServerFamily family;
    bool driver_keeps, ora_native;
    uint32_t ms;
    bool layer;
  } cases[] = {
      {ServerFamily::kOracle, true, true, 500, false},  {ServerFamily::kOracle, true, false, 500, true},
      {ServerFamily::kSqlServer, true, false, 500, false}, {ServerFamily::kSqlServer, false, true, 500, true},
      {ServerFamily::kOther, true, true, 500, true},    {ServerFamily::kOracle, true, false, 0, false},
      {ServerFamily::kOther, true, true, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(odbc::LayerKeepsTimeoutOf(c.family, c.driver_keeps, c.ms, c.ora_native), c.layer)
        << static_cast<int>(c.family) << " " << c.driver_keeps << " " << c.ora_native << " " << c.ms;
  // The state reads the flag at each statement start, not once per session.
  odbc::ConnectionState state;
  state.family = ServerFamily::kOracle;
  state.timeout_ms = 500;
  EXPECT_FALSE(state.LayerKeepsTimeout());
  g_oracle_native_timeout = false;
  EXPECT_TRUE(state.LayerKeepsTimeout());
  g_oracle_native_timeout = true;
}

TEST_F(OdbcSqlite, OracleSessionsReadMetaInformationThroughTheInstalledSql) {
  Run("CREATE TABLE TEIL (TETEIL INTEGER)");
  Run("CREATE TABLE MERKMAL (MEMERKMAL INTEGER)");
  // An "Ora" session on the same file: its meta-information runs the installed SELECT.
  odbc::OdbcConnection oracle("DRIVER={SQLite3};Database=" + (dir_ / "q.db").string(), DatabaseSystem::kOracle);
  std::vector<MetaInfoRequest> asked;
  MetaInfoSqlBuilder previous = SetOracleMetaInfoSqlBuilder(
      [&](const MetaInfoRequest& req, const ServerInfo&, bool use_dba_views) {
        EXPECT_FALSE(use_dba_views);  // SQLite has no SESSION_PRIVS
        asked.push_back(req);
        if (req.kind != mkTables) return MetaInfoSql{};
        return MetaInfoSql{
            "SELECT NULL AS RECNO, NULL AS CATALOG_NAME, 'QS' AS SCHEMA_NAME, name AS TABLE_NAME, "
            "1.0 AS TABLE_TYPE, 0 AS TABLE_SCOPE, 'extra' FROM sqlite_master "
            "WHERE type = 'table' AND name LIKE :WIL ORDER BY 4",
            {Param{"WIL", Value("T%")}}};
      });
  MetaInfoRequest req;
  req.kind = mkTables;
  std::vector<std::vector<Value>> rows;
  oracle.MetaInfo(req, rows);
  req.kind = mkGenerators;
  oracle.MetaInfo(req, rows);  // a kind without a query adds nothing
  SetOracleMetaInfoSqlBuilder(previous);

  ASSERT_EQ(asked.size(), 2u);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 6u);  // cut to the layout
  EXPECT_TRUE(rows[0][0].IsNull());
  EXPECT_EQ(rows[0][2].AsString(), "QS");
  EXPECT_EQ(rows[0][3].AsString(), "TEIL");
  ASSERT_NE(rows[0][4].Get<int64_t>(), nullptr);  // whole numbers come as integers
  EXPECT_EQ(*rows[0][4].Get<int64_t>(), tkTable);
}

// The SQLite driver has narrow functions only: statement texts, names and messages reach it and
// come back as their UTF-8 bytes, never one byte per character. ASCII names are the control.
TEST_F(OdbcSqlite, TextsOfAnyLetterReachTheNarrowDriverWhole) {
  Connection conn(def_.ToString());
  conn.Open();
  for (const std::string name : {"LAENGE", "L\xC3\x84NGE", "\xE4\xB8\xAD\xCE\xA3"}) {
    SCOPED_TRACE(name);
    conn.ExecSQL("CREATE TABLE " + name + " (" + name + "_K VARCHAR(20) DEFAULT '" + name + "-\xC3\xBC')");
    conn.ExecSQL("INSERT INTO " + name + " DEFAULT VALUES");
    EXPECT_EQ(conn.ExecSQLScalar("SELECT " + name + "_K FROM " + name).AsString(), name + "-\xC3\xBC");
    EXPECT_EQ(conn.ExecSQLScalar("SELECT hex(name) FROM sqlite_master WHERE name = '" + name + "'").AsString(),
              conn.ExecSQLScalar("SELECT hex('" + name + "')").AsString());
    EXPECT_EQ(conn.GetFieldNames(name), std::vector<std::string>{name + "_K"});
    auto statement = conn_->Prepare(ParseSqlParams("SELECT 1 AS " + name));
    std::vector<Param> none;
    statement->Execute(none);
    EXPECT_EQ(statement->Columns().at(0).name, name);
    try {
      conn.ExecSQL("SELECT * FROM " + name + "_MISSING");
      ADD_FAILURE() << "no error";
    } catch (const DacError& e) {
      EXPECT_NE(std::string(e.what()).find("no such table: " + name + "_MISSING"), std::string::npos) << e.what();
    }
  }
  const auto tables = conn.GetTableNames();
  EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()),
            (std::set<std::string>{"LAENGE", "L\xC3\x84NGE", "\xE4\xB8\xAD\xCE\xA3"}));
}

TEST_F(OdbcSqlite, ReportsItsServer) {
  auto* odbc = dynamic_cast<odbc::OdbcConnection*>(conn_.get());
  ASSERT_NE(odbc, nullptr);
  EXPECT_EQ(odbc->DbmsName(), "SQLite");
  ServerInfo info = conn_->Info();
  EXPECT_GE(info.server_version, 300000000u);  // 3.x
}

TEST_F(OdbcSqlite, ServesTheLayersConnections) {
  Connection conn(def_.ToString());
  conn.Open();
  conn.ExecSQL("CREATE TABLE TEIL (TETEIL INTEGER NOT NULL PRIMARY KEY, TENAME VARCHAR(20))");
  conn.StartTransaction();
  EXPECT_EQ(conn.ExecSQL("INSERT INTO TEIL VALUES (:A, :B)", {Value(1), Value("eins")}), 1);
  conn.Commit();
  conn.StartTransaction();
  conn.ExecSQL("INSERT INTO TEIL VALUES (:A, :B)", {Value(2), Value("zwei")});
  conn.Rollback();
  EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM TEIL").AsInt64(), 1);
  EXPECT_EQ(conn.ExecSQLScalar("SELECT TENAME FROM TEIL WHERE TETEIL = :A", {Value(1)}).AsString(),
            "eins");
  EXPECT_EQ(conn.GetTableNames(), (std::vector<std::string>{"TEIL"}));
  EXPECT_EQ(conn.GetFieldNames("TEIL"), (std::vector<std::string>{"TETEIL", "TENAME"}));
  EXPECT_EQ(conn.GetKeyFieldNames("TEIL"), (std::vector<std::string>{"TETEIL"}));
  EXPECT_GT(conn.ServerVersion(), 0u);
}

TEST(OdbcDriver, OpensAccessThroughOdbcOnlyWhenTheConnectionNamesADriver) {
  Connection conn("DriverID=MSAcc;ODBCDriver=No Access Driver;Database=/tmp/x.mdb");
  try {
    conn.Open();
    FAIL() << "the driver is not installed";
  } catch (const DacError& e) {
    EXPECT_STREQ(e.what(), "ODBC driver \"No Access Driver\" is not installed");
    EXPECT_EQ(e.native_code(), 0);
  }
  EXPECT_FALSE(conn.Connected());
}

TEST_F(OdbcSqlite, ASessionThatIsGoneIsALostConnection) {
  // A session whose link went away under it, as a server restart leaves it.
  auto state = std::make_shared<odbc::ConnectionState>();
  state->env = odbc::SharedEnvironment();
  state->dbc = odbc::Handle(SQL_HANDLE_DBC, state->env->get());
  odbc::WideString text = odbc::ToWide("DRIVER={SQLite3};Database=" + (dir_ / "q.db").string());
  ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnectW(state->dbc.get(), nullptr, text.data(), SQL_NTS,
                                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
  SQLDisconnect(state->dbc.get());
  try {
    odbc::OdbcStatement statement(state);
    FAIL() << "no statement on a closed link";
  } catch (const DacError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kConnectionLost) << e.what();
    EXPECT_EQ(e.sqlstate(), "08003");
  }
}

TEST(OdbcDriver, NamesADriverThatIsNotInstalled) {
  try {
    OpenOdbcConnection(ConnectionDefinition::Parse(
        "DriverID=MSSQL;ODBCDriver=No Such Driver 1.0;Server=x;Database=y"));
    FAIL() << "the driver is not installed";
  } catch (const DacError& e) {
    EXPECT_STREQ(e.what(), "ODBC driver \"No Such Driver 1.0\" is not installed");
    EXPECT_EQ(e.native_code(), static_cast<int>(0x80040E53u));
  }
}

// A session on the SQLite file `path` through the SQLite ODBC driver, with the lock wait `busy`.
std::unique_ptr<DriverConnection> OpenSqliteFile(const std::string& path, const std::string& busy = "") {
  ConnectionDefinition def;
  def.Set("DriverID", "MSSQL");
  def.Set("ODBCDriver", "SQLite3");
  if (!busy.empty()) def.Set("BusyTimeout", busy);
  def.Set("Database", path);
  return OpenOdbcConnection(def);
}

// The names of the tables, as the session reads them.
std::string TablesOf(DriverConnection& conn) {
  auto statement = conn.Prepare(ParseSqlParams("SELECT group_concat(name) FROM sqlite_master"));
  std::vector<Param> none;
  std::vector<Value> row;
  if (!statement->Execute(none) || !statement->Fetch(row) || row.empty()) return "(no row)";
  return row[0].IsNull() ? "" : row[0].AsString();
}

std::string RawExec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) result = err ? err : "error";
    sqlite3_free(err);
  } else {
    result = "cannot open";
  }
  sqlite3_close_v2(db);
  return result;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Every path reaches the file it names, byte for byte, whatever the connection text and the
// driver make of its characters; a missing file fails with its name, and nothing is made, neither
// at the name nor at another spelling of it. Each missing row has its existing one beside it.
TEST(OdbcSqliteFiles, ReachTheFileTheyNameAndNeverMakeOne) {
  if (!odbc::FirstInstalledDriver(odbc::InstalledOdbcDrivers(), {"SQLite3"}))
    GTEST_SKIP() << "the SQLite3 ODBC driver is not installed (package libsqliteodbc)";
  lorvik::testing::TestFolder folder;
  const char* const names[] = {
      "plain.mdb", "\xC3\xBC.mdb", "\xFC.mdb", "a b.mdb",   "a;b.mdb",  "a}b.mdb",  "a{b.mdb",
      "a=b.mdb",   "a'b.mdb",      "a\"b.mdb", "a%3Bb.mdb", " lead.mdb", "x?y#z.mdb",
  };
  int number = 0;
  for (const char* name : names) {
    for (const bool exists : {true, false}) {
      SCOPED_TRACE(std::string(name) + (exists ? ", exists" : ", missing"));
      const fs::path in = fs::path(folder.path()) / ("f" + std::to_string(++number));
      fs::create_directories(in);
      const std::string path = (in / name).string();
      if (exists) {
        ASSERT_EQ(RawExec(path, "CREATE TABLE T_ONLY_HERE (A INTEGER)"), "");
        auto conn = OpenSqliteFile(path);
        EXPECT_EQ(TablesOf(*conn), "T_ONLY_HERE");
        conn.reset();
        EXPECT_EQ(Names(in), std::set<std::string>{name});
        continue;
      }
      try {
        OpenSqliteFile(path);
        ADD_FAILURE() << "connected to a missing file";
      } catch (const DacError& e) {
        EXPECT_EQ(std::string(e.what()), "The database file does not exist: " + path);
        EXPECT_EQ(e.kind(), ErrorKind::kObjectMissing);
      }
      EXPECT_EQ(Names(in), std::set<std::string>{});
    }
  }
}

// A file another writer holds is waited for BusyTimeout ms, 0 not at all; then a statement and
// the catalog (which the driver would answer with no tables) fail naming the lock. The same file
// without the writer reads at once.
TEST(OdbcSqliteFiles, LockedFileFailsAfterBusyTimeout) {
  if (!odbc::FirstInstalledDriver(odbc::InstalledOdbcDrivers(), {"SQLite3"}))
    GTEST_SKIP() << "the SQLite3 ODBC driver is not installed (package libsqliteodbc)";
  lorvik::testing::TestFolder folder;
  const std::string path = (fs::path(folder.path()) / "held.mdb").string();
  ASSERT_EQ(RawExec(path, "CREATE TABLE T (A INTEGER)"), "");
  const auto catalog = [&](const std::string& busy) {
    Connection conn("DriverID=MSSQL;ODBCDriver=SQLite3;BusyTimeout=" + busy + ";Database=" + path);
    conn.Open();
    const auto names = conn.GetTableNames();
    return names.size() == 1 ? names[0] : std::to_string(names.size()) + " tables";
  };
  for (const char* busy : {"0", "1", "50"}) {
    SCOPED_TRACE(busy);
    EXPECT_EQ(TablesOf(*OpenSqliteFile(path, busy)), "T");
    EXPECT_EQ(catalog(busy), "T");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE; INSERT INTO T VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const bool by_catalog : {false, true}) {
      try {
        const std::string tables = by_catalog ? catalog(busy) : TablesOf(*OpenSqliteFile(path, busy));
        ADD_FAILURE() << "read a locked file: " << tables;
      } catch (const DacError& e) {
        EXPECT_NE(std::string(e.what()).find("database is locked"), std::string::npos) << e.what();
      }
    }
    sqlite3_close_v2(writer);
  }
}

// An option that has the driver manager write a file (the connection's attributes saved under
// the name it gives, or a file data source it names made when missing) is refused before
// connecting, in any spelling, and nothing is written; the same connection with other options,
// or with the word inside a value, connects.
TEST(OdbcSqliteFiles, AnOptionThatWritesAFileIsRefused) {
  if (!odbc::FirstInstalledDriver(odbc::InstalledOdbcDrivers(), {"SQLite3"}))
    GTEST_SKIP() << "the SQLite3 ODBC driver is not installed (package libsqliteodbc)";
  lorvik::testing::TestFolder folder;
  const fs::path dir = folder.path();
  const std::string path = (dir / "q.mdb").string();
  ASSERT_EQ(RawExec(path, "CREATE TABLE T (A INTEGER)"), "");
  const std::string made = (dir / "made.dsn").string();
  struct Case {
    std::string options;
    const char* refused;  // the option named in the error; nullptr: connects
  };
  const Case cases[] = {
      {"SAVEFILE=" + made, "SAVEFILE"},
      {" savefile = " + made + " ", "SAVEFILE"},
      {"SaveFile={" + made + "}", "SAVEFILE"},
      {"Timeout=900;\"SAVEFILE=" + made + ";Timeout=800\"", "SAVEFILE"},
      {"FILEDSN=" + made, "FILEDSN"},
      {"Timeout=900;filedsn={" + made + "}", "FILEDSN"},
      {"Timeout=900", nullptr},
      {"Timeout=900;APP={SAVEFILE=" + made + "};WSID={FILEDSN=" + made + "}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ConnectionDefinition def = ConnectionDefinition::Parse("DriverID=MSSQL;ODBCDriver=SQLite3;Database=" + path);
    def.Set("ODBCAdvanced", c.options);
    Connection conn(def.ToString());
    try {
      conn.Open();
      EXPECT_EQ(c.refused, nullptr) << "connected";
      EXPECT_EQ(conn.GetTableNames(), std::vector<std::string>{"T"});
    } catch (const DacError& e) {
      ASSERT_NE(c.refused, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()),
                "The ODBC option " + std::string(c.refused) + " is refused: it has the driver manager write a file");
    }
    conn.Close();
    EXPECT_EQ(Names(dir), std::set<std::string>{"q.mdb"});
    fs::remove(made);
  }
}

TEST(OdbcDriver, MapsServerTypes) {
  struct Case {
    odbc::SqlTypeInfo info;
    TFDDataType type;
    TFDDataAttributes attributes;
  };
  const Case cases[] = {
      {{SQL_INTEGER, 10, 0, "int identity"}, dtInt32, caSearchable | caAutoInc},
      {{SQL_TINYINT, 3, 0, "tinyint", true}, dtByte, caSearchable},
      {{SQL_DECIMAL, 19, 4, "money"}, dtCurrency, caSearchable},
      {{SQL_DECIMAL, 10, 3, "decimal"}, dtBCD, caSearchable},
      {{SQL_NUMERIC, 38, 15, "numeric"}, dtFmtBCD, caSearchable},
      {{SQL_WCHAR, 100, 0, "nchar"}, dtWideString, caSearchable | caFixedLen},
      {{SQL_WVARCHAR, 0, 0, "nvarchar"}, dtWideMemo, caBlobData},
      {{SQL_VARCHAR, 50, 0, "varchar"}, dtAnsiString, caSearchable},
      {{SQL_VARBINARY, 0, 0, "varbinary"}, dtBlob, caBlobData},
      {{SQL_BINARY, 8, 0, "timestamp"}, dtByteString,
       caSearchable | caFixedLen | caReadOnly | caRowVersion},
      {{SQL_TYPE_TIMESTAMP, 23, 3, "datetime"}, dtDateTimeStamp, caSearchable},
      {{SQL_GUID, 36, 0, "uniqueidentifier"}, dtGUID, caSearchable},
      {{-152, 0, 0, "xml"}, dtXML, caBlobData},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(odbc::DataTypeOf(c.info), c.type) << c.info.type_name;
    EXPECT_EQ(odbc::TypeAttributesOf(c.info), c.attributes) << c.info.type_name;
  }
}

TEST(OdbcDriver, ClassifiesDiagnostics) {
  struct Case {
    const char* state;
    int native;
    odbc::ServerFamily family;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"08S01", 0, odbc::ServerFamily::kSqlServer, ErrorKind::kConnectionLost},
      {"HY000", 3113, odbc::ServerFamily::kOracle, ErrorKind::kConnectionLost},
      {"42S02", 208, odbc::ServerFamily::kSqlServer, ErrorKind::kObjectMissing},
      {"42000", 3701, odbc::ServerFamily::kSqlServer, ErrorKind::kObjectMissing},
      {"HY000", 2289, odbc::ServerFamily::kOracle, ErrorKind::kObjectMissing},
      {"42S01", 0, odbc::ServerFamily::kOther, ErrorKind::kObjectExists},
      {"HY000", 955, odbc::ServerFamily::kOracle, ErrorKind::kObjectExists},
      {"23000", 2627, odbc::ServerFamily::kSqlServer, ErrorKind::kConstraintViolated},
      {"23505", 0, odbc::ServerFamily::kOther, ErrorKind::kConstraintViolated},
      // Native codes mean different things on different servers.
      {"HY000", 942, odbc::ServerFamily::kSqlServer, ErrorKind::kOther},
      {"42000", 102, odbc::ServerFamily::kSqlServer, ErrorKind::kOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(odbc::ClassifyError(c.state, c.native, c.family), c.kind)
        << c.state << " " << c.native;
  }
}

}  // namespace
}  // namespace lorvik::dac
