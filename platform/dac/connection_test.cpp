#include "platform/dac/connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <fstream>

#include "platform/dac/command.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

ErrorKind KindOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const DacError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no DacError";
  return ErrorKind::kOther;
}

TEST(Connection, OpenFailsClearlyAndStaysClosed) {
  TempDb db;
  std::ofstream(db.dir() + "/junk.mdb") << "this is not a database file, just some text.......";
  struct Case {
    std::string conn;
    ErrorKind kind;
    const char* text;
  };
  const Case cases[] = {
      {"DriverID=MSAcc;Database=" + db.dir() + "/missing.mdb", ErrorKind::kObjectMissing, "does not exist"},
      {"DriverID=MSAcc;Database=" + db.dir() + "/junk.mdb", ErrorKind::kOther, "not a valid database"},
      {"DriverID=MSAcc;Database=" + db.dir(), ErrorKind::kOther, "folder"},
      {"DriverID=Nope;Database=x", ErrorKind::kOther, "Unknown DriverID 'Nope'"},
      {"DriverID=PG;Server=x", ErrorKind::kOther, "'PG' is not supported"},
      {"Database=x", ErrorKind::kOther, "no DriverID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conn);
    Connection conn(c.conn);
    try {
      conn.Open();
      ADD_FAILURE() << "opened";
    } catch (const DacError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    EXPECT_FALSE(conn.Connected());
  }
}

TEST(Connection, HooksRunAroundConnectAndFactsAreRead) {
  TempDb db;
  Connection conn(db.ConnectionString());
  std::vector<std::string> calls;
  conn.BeforeConnect = [&](Connection& c) {
    calls.push_back("before:" + std::to_string(c.Connected()));
  };
  conn.AfterConnect = [&](Connection& c) { calls.push_back("after:" + std::to_string(c.Connected())); };
  conn.Open();
  EXPECT_EQ(calls, (std::vector<std::string>{"before:0", "after:1"}));
  EXPECT_GT(conn.ServerVersion(), 300000000u);  // 3.x
  EXPECT_EQ(conn.CurrentCatalog(), db.path());
  conn.Close();
  EXPECT_FALSE(conn.Connected());
  EXPECT_EQ(conn.ServerVersion(), 0u);
}

TEST(Connection, NamesAreRegisteredWhileTheConnectionLives) {
  {
    Connection a;
    a.SetName("DacNameTest");
    EXPECT_TRUE(Connection::IsNameInUse("dacnametest"));
  }
  EXPECT_FALSE(Connection::IsNameInUse("DacNameTest"));
}

TEST(Connection, ParametersOfEveryTypeRoundTrip) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL(
      "CREATE TABLE T (ID INTEGER, I64 DECIMAL(19), F FLOAT, D DECIMAL(18, 4), S TEXT(50), "
      "M MEMO, DT DATETIME, G UNIQUEIDENTIFIER, B IMAGE, BO BIT)");
  Command ins(conn.get());
  ins.SetCommandText("INSERT INTO T VALUES (:ID, :I64, :F, :D, :S, :M, :DT, :G, :B, :BO)");
  const Value values[] = {
      Value(7),
      Value(int64_t{9007199254740993}),
      Value(-1.25e-7),
      Value(Decimal{"12345.6789"}),
      Value("Grüße 'quoted' ;"),
      Value(std::string(5000, 'x')),
      Value(EncodeDateTime(2024, 2, 29, 23, 59, 58, 125)),
      Value(Guid{"{0F8FAD5B-D9CB-469F-A165-70867728950E}"}),
      Value(Bytes{0, 1, 2, 255, 0}),
      Value(true),
  };
  for (size_t i = 0; i < std::size(values); ++i) ins.Params()[i].value = values[i];
  EXPECT_EQ(ins.Execute(), 1);
  // A row of NULLs as well.
  for (Param& p : ins.Params()) p.value = Value();
  ins.Params()[0].value = Value(8);
  ins.Execute();

  Query q(conn.get());
  q.SetSQL("SELECT * FROM T WHERE ID = :ID");
  q.ParamByName("id").value = Value(7);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("I64").AsInt64(), 9007199254740993);
  EXPECT_DOUBLE_EQ(q.FieldByName("F").AsFloat(), -1.25e-7);
  EXPECT_DOUBLE_EQ(q.FieldByName("D").AsFloat(), 12345.6789);
  EXPECT_EQ(q.FieldByName("S").AsString(), "Grüße 'quoted' ;");
  EXPECT_EQ(q.FieldByName("M").AsString().size(), 5000u);
  EXPECT_EQ(q.FieldByName("DT").value(), Value(EncodeDateTime(2024, 2, 29, 23, 59, 58, 125)));
  EXPECT_EQ(q.FieldByName("G").value(), Value(Guid{"{0F8FAD5B-D9CB-469F-A165-70867728950E}"}));
  EXPECT_EQ(q.FieldByName("B").value(), Value(Bytes{0, 1, 2, 255, 0}));
  EXPECT_EQ(q.FieldByName("BO").value(), Value(true));
  EXPECT_EQ(q.FieldByName("DT").data_type(), dtDateTime);
  EXPECT_EQ(q.FieldByName("S").def().size, 50);

  q.Close();
  q.ParamByName("ID").value = Value(8);
  q.Open();
  for (int i = 1; i < q.FieldCount(); ++i) EXPECT_TRUE(q.Fields(i).IsNull()) << i;
  EXPECT_EQ(KindOf([&] { q.FieldByName("NOPE"); }), ErrorKind::kObjectMissing);
}

TEST(Connection, ParametersSetInPlaceBindEachRunsOwnValues) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE T (N INTEGER, S MEMO, B IMAGE, F FLOAT)");
  Command ins(conn.get());
  ins.SetCommandText("INSERT INTO T (N, S, B, F) VALUES (:N, :S, :B, :F)");
  auto& p = ins.Params();
  // Texts of growing length (the storage moves), each from a string gone before Execute.
  for (int i = 0; i < 4; ++i) {
    p[0].value.SetInt(i);
    p[1].value.SetText(std::string(static_cast<size_t>(1) << (i * 4), static_cast<char>('a' + i)));
    p[2].value = Value(Bytes(static_cast<size_t>(i + 1), static_cast<uint8_t>(i)));
    p[3].value.SetFloat(i + 0.5);
    ins.Execute();
  }
  // The values of the last run are changed and dropped: nothing may read them any more.
  p[1].value.SetText("never stored");
  p[1].value = Value();
  p[2].value = Value();
  // A value of another type is replaced whole.
  p[0].value.SetText("4");
  p[1].value.SetInt(5);
  ins.Execute();
  EXPECT_EQ(p[0].value, Value("4"));
  EXPECT_EQ(p[1].value, Value(5));

  Query q(conn.get());
  q.SetSQL("SELECT N, S, B, F FROM T ORDER BY N");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 5);
  for (int i = 0; i < 4; ++i, q.Next()) {
    SCOPED_TRACE(i);
    EXPECT_EQ(q.Fields(0).AsInteger(), i);
    EXPECT_EQ(q.Fields(1).AsString(), std::string(static_cast<size_t>(1) << (i * 4), static_cast<char>('a' + i)));
    EXPECT_EQ(q.Fields(2).value(), Value(Bytes(static_cast<size_t>(i + 1), static_cast<uint8_t>(i))));
    EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), i + 0.5);
  }
  EXPECT_EQ(q.Fields(0).AsInteger(), 4);
  EXPECT_EQ(q.Fields(1).AsString(), "5");
  EXPECT_TRUE(q.Fields(2).IsNull());
}

TEST(Connection, ParametersReorderedBetweenRunsStillBindByName) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE T (A INTEGER, B INTEGER)");
  Command ins(conn.get());
  ins.SetCommandText("INSERT INTO T (A, B) VALUES (:A, :B)");
  ins.Params()[0].value.SetInt(1);
  ins.Params()[1].value.SetInt(2);
  ins.Execute();
  auto& p = ins.Params();
  std::swap(p[0], p[1]);  // now B, A
  p[0].value.SetInt(20);
  p[1].value.SetInt(10);
  ins.Execute();
  Query q(conn.get());
  q.SetSQL("SELECT A, B FROM T ORDER BY A");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.Fields(1).AsInteger(), 2);
  q.Next();
  EXPECT_EQ(q.Fields(0).AsInteger(), 10);
  EXPECT_EQ(q.Fields(1).AsInteger(), 20);
}

TEST(Connection, OpenCursorKeepsTheParameterItWasOpenedWith) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE T (N INTEGER, S TEXT(20))");
  for (int i = 0; i < 6; ++i) conn->ExecSQL("INSERT INTO T VALUES (:N, :S)", {Value(i), Value(i % 2 ? "odd" : "evn")});
  Query q(conn.get());
  q.SetSQL("SELECT N FROM T WHERE S = :S");  // no sorting: the rows are read step by step
  q.SetFetchMode(FetchMode::kForwardOnly);
  q.ParamByName("S").value.SetText("evn");
  q.Open();
  std::vector<int> seen{q.Fields(0).AsInteger()};
  // Changed in place under the open cursor, the parameter only counts at the next Open.
  q.ParamByName("S").value.SetText("odd");
  for (q.Next(); !q.Eof(); q.Next()) seen.push_back(q.Fields(0).AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 4}));
}

TEST(Connection, DateLiteralsAndSqlSentAsWritten) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE T (A DATETIME, S TEXT(20))");
  conn->ExecSQL("INSERT INTO T VALUES (#2021/03/04 05:06:07#, '#2021/03/04# {fn x} &m')");
  Query q(conn.get());
  q.SetSQL("SELECT A, S FROM T WHERE A = #2021/03/04 05:06:07#");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Fields(0).AsString(), "2021-03-04 05:06:07");
  EXPECT_EQ(q.Fields(1).AsString(), "#2021/03/04# {fn x} &m");
}

TEST(Connection, ForwardOnlyReadsRowByRow) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE T (N INTEGER)");
  conn->StartTransaction();
  for (int i = 1; i <= 5; ++i) conn->ExecSQL("INSERT INTO T VALUES (:N)", {Value(i)});
  conn->Commit();
  Query q(conn.get());
  q.SetSQL("SELECT N FROM T ORDER BY N");
  q.SetFetchMode(FetchMode::kForwardOnly);
  q.Open();
  std::vector<int> seen;
  while (!q.Eof()) {
    seen.push_back(q.Fields(0).AsInteger());
    q.Next();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_EQ(KindOf([&] { q.First(); }), ErrorKind::kOther);
  // Closing the connection under an open cursor leaves the query closed, not dangling.
  q.Close();
  q.Open();
  conn->Close();
  EXPECT_FALSE(q.Active());
}

TEST(Connection, TransactionsCommitAndRollBack) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE T (N INTEGER)");
  conn->StartTransaction();
  EXPECT_TRUE(conn->InTransaction());
  EXPECT_EQ(KindOf([&] { conn->StartTransaction(); }), ErrorKind::kOther);
  conn->ExecSQL("INSERT INTO T VALUES (1)");
  conn->Rollback();
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_EQ(conn->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 0);
  conn->StartTransaction();
  conn->ExecSQL("INSERT INTO T VALUES (2)");
  conn->Commit();
  EXPECT_EQ(conn->ExecSQLScalar("SELECT SUM(N) FROM T").AsInteger(), 2);
  EXPECT_EQ(KindOf([&] { conn->Commit(); }), ErrorKind::kOther);
}

TEST(Connection, TwoConnectionsShareOneFile) {
  TempDb db;
  auto a = db.Open();
  auto b = db.Open();
  a->ExecSQL("CREATE TABLE T (N INTEGER)");
  a->StartTransaction();
  a->ExecSQL("INSERT INTO T VALUES (1)");
  EXPECT_EQ(b->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 0);  // not yet committed
  a->Commit();
  EXPECT_EQ(b->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 1);
  // A writer waits for the other's write lock up to the busy time-out, then fails clearly.
  Connection c("DriverID=MSAcc;BusyTimeout=50;Database=" + db.path());
  c.Open();
  a->StartTransaction();
  a->ExecSQL("INSERT INTO T VALUES (2)");
  EXPECT_EQ(KindOf([&] { c.ExecSQL("INSERT INTO T VALUES (3)"); }), ErrorKind::kOther);
  a->Commit();
  c.ExecSQL("INSERT INTO T VALUES (3)");
  EXPECT_EQ(b->ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 3);
}

// The embedded road checks BusyTimeout as the ODBC road does, before the file is opened: a whole
// number from 0 connects, anything else is refused by name.
TEST(Connection, BusyTimeoutIsCheckedBeforeTheFileOpens) {
  TempDb db;
  db.Open()->ExecSQL("CREATE TABLE T (N INTEGER)");
  const struct {
    const char* busy;
    bool good;
  } cases[] = {{"0", true}, {"250", true}, {"-1", false}, {"abc", false}, {"99999999999", false}};
  for (const auto& [busy, good] : cases) {
    SCOPED_TRACE(busy);
    Connection c("DriverID=MSAcc;BusyTimeout=" + std::string(busy) + ";Database=" + db.path());
    if (good) {
      c.Open();
      EXPECT_EQ(c.ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 0);
      continue;
    }
    try {
      c.Open();
      ADD_FAILURE() << "opened";
    } catch (const DacError& e) {
      EXPECT_EQ(std::string(e.what()),
                "BusyTimeout \"" + std::string(busy) + "\" is no number of milliseconds from 0 to 2147483647");
    }
    EXPECT_FALSE(c.Connected());
  }
}

TEST(Connection, ErrorsCarryKindCodeAndState) {
  TempDb db;
  auto conn = db.Open();
  conn->ExecSQL("CREATE TABLE T (K INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))");
  conn->ExecSQL("INSERT INTO T VALUES (1)");
  struct Case {
    const char* sql;
    ErrorKind kind;
    const char* state;
  };
  const Case cases[] = {
      {"INSERT INTO T VALUES (1)", ErrorKind::kConstraintViolated, "23000"},
      {"INSERT INTO T VALUES (NULL)", ErrorKind::kConstraintViolated, "23000"},
      {"SELECT * FROM NOPE", ErrorKind::kObjectMissing, "42S02"},
      {"SELECT NOPE FROM T", ErrorKind::kObjectMissing, "42S22"},
      {"CREATE TABLE T (A INTEGER)", ErrorKind::kObjectExists, "42S01"},
      {"SELEKT 1", ErrorKind::kOther, "42000"},
      {"SELECT 1; SELECT 2", ErrorKind::kOther, "42000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      conn->ExecSQL(c.sql);
      ADD_FAILURE() << "no error";
    } catch (const DacError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_EQ(e.sqlstate(), c.state) << e.what();
    }
  }
}

TEST(Connection, ExclusiveSessionLocksOthersOut) {
  TempDb db;
  auto plain = db.Open();
  plain->ExecSQL("CREATE TABLE T (N INTEGER)");
  plain->Close();
  Connection excl("DriverID=MSAcc;ODBCAdvanced={Exclusive=1;ExtendedAnsiSQL=1};Database=" + db.path());
  excl.Open();
  excl.ExecSQL("INSERT INTO T VALUES (1)");
  Connection other("DriverID=MSAcc;BusyTimeout=50;Database=" + db.path());
  EXPECT_THROW(other.Open(), DacError);
  excl.Close();
  other.Open();
  EXPECT_EQ(other.ExecSQLScalar("SELECT COUNT(*) FROM T").AsInteger(), 1);
}

TEST(Connection, CommandTimeOutStopsLongStatements) {
  TempDb db;
  auto c = db.Open();
  c->SetCommandTimeout(50);
  EXPECT_THROW(c->ExecSQLScalar("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                                "WHERE I < 1000000000) SELECT COUNT(*) FROM N"),
               DacError);
  c->SetCommandTimeout(kUnlimitedTimeout);
  EXPECT_EQ(c->ExecSQLScalar("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                             "WHERE I < 1000) SELECT COUNT(*) FROM N").AsInteger(), 1000);
}

TEST(Connection, AnotherThreadCancelsARunningStatement) {
  TempDb db;
  auto c = db.Open();
  DriverConnection& d = c->driver();
  std::atomic<bool> done{false};
  // Cancelling before the statement starts has no effect, so it is repeated until it ends.
  std::thread canceller([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      d.Cancel();
    }
  });
  EXPECT_THROW(c->ExecSQLScalar("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                                "WHERE I < 10000000000) SELECT COUNT(*) FROM N"),
               DacError);
  done = true;
  canceller.join();
  EXPECT_EQ(c->ExecSQLScalar("SELECT 1").AsInteger(), 1);
}

TEST(Connection, PingNoticesAVanishedFile) {
  TempDb db;
  auto c = db.Open();
  int lost = 0;
  c->OnLost = [&](Connection&) { ++lost; };
  EXPECT_TRUE(c->Ping());
  std::filesystem::remove(db.path());
  EXPECT_FALSE(c->Ping());
  EXPECT_EQ(lost, 1);
}

// A driver that loses its session once, to drive the recovery path.
class FlakyDriver : public DriverConnection {
 public:
  FlakyDriver(int* opens, bool* lost_once) : lost_once_(*lost_once) { ++*opens; }
  std::unique_ptr<DriverStatement> Prepare(const DriverSql& sql) override {
    if (sql.text == "FOREIGN") throw std::runtime_error("not a layer error");
    if (sql.text == "LOSE" && !lost_once_) {
      lost_once_ = true;
      throw DacError(ErrorKind::kConnectionLost, "gone", 10054, "08S01");
    }
    throw DacError(ErrorKind::kOther, "ran " + sql.text);
  }
  void StartTransaction() override {}
  void Commit() override {}
  void Rollback() override {}
  ServerInfo Info() override { return {}; }
  void MetaInfo(const MetaInfoRequest&, std::vector<std::vector<Value>>&) override {}
  bool Ping() override { return true; }

 private:
  bool& lost_once_;
};

TEST(Connection, LostConnectionIsReportedAndRecovered) {
  int opens = 0;
  bool lost_once = false;
  ScopedDriver scoped("Flaky", [&](const ConnectionDefinition&) {
    return std::make_unique<FlakyDriver>(&opens, &lost_once);
  });
  Connection conn("DriverID=Flaky");
  conn.Open();
  std::vector<std::string> events;
  conn.OnLost = [&](Connection&) { events.push_back("lost"); };
  conn.OnRestored = [&](Connection&) { events.push_back("restored"); };
  conn.OnRecover = [&](Connection&, const DacError& e, RecoverAction& a) {
    events.push_back(std::string("recover:") + e.sqlstate());
    a = RecoverAction::kRetry;
  };
  try {
    conn.ExecSQL("LOSE");
  } catch (const DacError& e) {
    EXPECT_STREQ(e.what(), "ran LOSE");  // the retry on the new session ran the statement
  }
  EXPECT_EQ(events, (std::vector<std::string>{"lost", "recover:08S01", "restored"}));
  EXPECT_EQ(opens, 2);

  // An exception the layer does not know passes through and leaves recovery working.
  EXPECT_THROW(conn.ExecSQL("FOREIGN"), std::runtime_error);
  lost_once = false;
  events.clear();
  EXPECT_THROW(conn.ExecSQL("LOSE"), DacError);
  EXPECT_EQ(events, (std::vector<std::string>{"lost", "recover:08S01", "restored"}));
  EXPECT_EQ(opens, 3);

  // Without a retry the error reaches the caller with its kind.
  conn.OnRecover = nullptr;
  lost_once = false;
  EXPECT_EQ(KindOf([&] { conn.ExecSQL("LOSE"); }), ErrorKind::kConnectionLost);
}

TEST(Connection, MetaInfoCacheAsksTheServerOncePerObject) {
  TestServer server("MSSQL",
                    "CREATE TABLE TEIL (TETEIL INT NOT NULL, TENAME NVARCHAR(40), CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))\n"
                    "CREATE INDEX I_TENAME ON TEIL (TENAME)\n"
                    "CREATE TABLE MERKMAL (MEMERKMAL INT)");
  server.Install();
  Connection conn("DriverID=MSSQL;Server=s;Database=QS");
  conn.Open();
  auto asked = [&] {
    std::vector<std::string> meta;
    for (const std::string& e : server.Events())
      if (e.rfind("META ", 0) == 0) meta.push_back(e);
    server.ClearRecord();
    return meta;
  };
  using Names = std::vector<std::string>;
  asked();
  EXPECT_EQ(conn.GetFieldNames("TEIL"), (Names{"TETEIL", "TENAME"}));
  EXPECT_EQ(conn.GetFieldNames("teil", "ten%"), (Names{"TENAME"}));  // same object, narrowed
  EXPECT_EQ(conn.GetFieldNames("TEIL", "X%"), Names{});
  EXPECT_EQ(conn.GetFieldNames("MERKMAL"), (Names{"MEMERKMAL"}));
  EXPECT_EQ(asked(), (Names{"META 4 TEIL", "META 4 MERKMAL"}));
  EXPECT_EQ(conn.GetKeyFieldNames("TEIL"), (Names{"TETEIL"}));
  EXPECT_EQ(conn.GetKeyFieldNames("TEIL"), (Names{"TETEIL"}));
  EXPECT_EQ(conn.GetIndexNames("TEIL").size(), conn.GetIndexNames("TEIL").size());
  EXPECT_EQ(asked(), (Names{"META 8 TEIL", "META 5 TEIL"}));
  MetaInfoRequest numbered;
  numbered.kind = mkTableFields;
  numbered.base_object = "TEIL";
  numbered.wildcard = "TEN%";
  auto narrowed = conn.GetCachedMetaInfo(numbered);
  ASSERT_EQ(narrowed->AllRows().size(), 1u);
  EXPECT_EQ(narrowed->AllRows()[0][0].AsInteger(), 1);  // RECNO of the narrowed rows

  // A changed structure shows after the table's rows are dropped; other tables stay cached,
  // also across a reconnect.
  conn.ExecSQL("ALTER TABLE TEIL ADD TEZUS INT");
  EXPECT_EQ(conn.GetFieldNames("TEIL").size(), 2u);
  conn.RefreshMetaInfoCache("dbo.teil");
  conn.Close();
  conn.Open();
  asked();
  EXPECT_EQ(conn.GetFieldNames("TEIL"), (Names{"TETEIL", "TENAME", "TEZUS"}));
  EXPECT_EQ(conn.GetFieldNames("MERKMAL").size(), 1u);
  EXPECT_EQ(asked(), (Names{"META 4 TEIL"}));
  conn.RefreshMetaInfoCache();
  conn.GetFieldNames("MERKMAL");
  // Table lists are read each time.
  conn.GetTableNames();
  conn.GetTableNames();
  EXPECT_EQ(asked(), (Names{"META 4 MERKMAL", "META 3 ", "META 3 "}));
}

// Rows read where the cache holds them are what the table would hold, for every kind and pattern;
// a list handed out outlives a refresh, and a table edited by its caller leaves the cache alone.
TEST(Connection, MetaInfoRowsAreTheCachedAnswerAndOutliveARefresh) {
  TestServer server("MSSQL",
                    "CREATE TABLE TEIL (TETEIL INT NOT NULL, TENAME NVARCHAR(40), CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))");
  server.Install();
  Connection conn("DriverID=MSSQL;Server=s;Database=QS");
  conn.Open();
  const auto texts = [](const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& r : rows)
      for (const Value& v : r) out.push_back(v.IsNull() ? "<null>" : v.AsString());
    return out;
  };
  const struct {
    TFDPhysMetaInfoKind kind;
    const char* object;
    const char* wildcard;
    size_t rows;
  } cases[] = {
      {mkTableFields, "TEIL", "", 2},        // the whole list, from the cache
      {mkTableFields, "teil", "TEN%", 1},    // narrowed and numbered anew
      {mkTableFields, "TEIL", "X%", 0},      // narrowed to nothing
      {mkPrimaryKeyFields, "TEIL", "", 1},   // another cached kind
      {mkTables, "", "", 1},                 // a kind read each time
  };
  for (const auto& c : cases) {
    MetaInfoRequest req;
    req.kind = c.kind;
    req.base_object = c.object;
    req.wildcard = c.wildcard;
    const MetaInfoRows rows = conn.GetCachedMetaInfoRows(req);
    auto table = conn.GetCachedMetaInfo(req);
    EXPECT_EQ(rows.rows->size(), c.rows) << c.kind << c.wildcard;
    EXPECT_EQ(texts(*rows.rows), texts(table->AllRows())) << c.kind << c.wildcard;
    EXPECT_EQ(rows.fields->size(), table->FieldDefs().size());
    EXPECT_EQ(rows.FieldIndex("recno"), 0);
    EXPECT_EQ(rows.FieldIndex("NO_SUCH_FIELD"), -1);
  }

  MetaInfoRequest fields;
  fields.kind = mkTableFields;
  fields.base_object = "TEIL";
  const MetaInfoRows held = conn.GetCachedMetaInfoRows(fields);
  const int name = held.FieldIndex("COLUMN_NAME");
  auto edited = conn.GetCachedMetaInfo(fields);
  edited->First();
  edited->Edit();
  edited->Fields(name).SetValue(Value(std::string("CHANGED")));
  edited->Post();
  ASSERT_EQ(edited->Fields(name).AsString(), "CHANGED");
  EXPECT_EQ((*conn.GetCachedMetaInfoRows(fields).rows)[0][static_cast<size_t>(name)].AsString(), "TETEIL");

  conn.ExecSQL("ALTER TABLE TEIL ADD TEZUS INT");
  conn.RefreshMetaInfoCache("TEIL");
  EXPECT_EQ(conn.GetCachedMetaInfoRows(fields).rows->size(), 3u);
  ASSERT_EQ(held.rows->size(), 2u);  // the list handed out before the refresh stays whole
  EXPECT_EQ((*held.rows)[1][static_cast<size_t>(name)].AsString(), "TENAME");
}

// The cache tells names apart by the system the server reports, whichever DriverID reached it:
// SQL Server's collation takes "teil" quoted for TEIL (one question), Oracle holds the quoted
// "teil" as a table of its own. The controls: each server on its own DriverID.
TEST(Connection, MetaInfoCacheTellsNamesApartByTheSystemTheServerReports) {
  using Names = std::vector<std::string>;
  const char* const sql_server = "CREATE TABLE TEIL (TETEIL INT)";
  const char* const oracle = "CREATE TABLE TEIL (TETEIL NUMBER(10))\nCREATE TABLE \"teil\" (X NUMBER(10))";
  const struct {
    const char* driver;
    const char* fixture;
    const char* tables;
    Names quoted;  // the columns of "teil"
    Names asked;
  } rows[] = {
      {"MSSQL", "", sql_server, {"TETEIL"}, {"META 4 TEIL"}},  // control
      {"Ora", "system MSSQL\n", sql_server, {"TETEIL"}, {"META 4 TEIL"}},
      {"Ora", "", oracle, {"X"}, {"META 4 TEIL", "META 4 teil"}},  // control
      {"MSSQL", "system Ora\n", oracle, {"X"}, {"META 4 TEIL", "META 4 teil"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.fixture);
    TestServer server(r.driver, r.fixture);
    server.Load(r.tables);
    server.Install();
    Connection conn(std::string("DriverID=") + r.driver + ";Server=s;Database=QS");
    conn.Open();
    server.ClearRecord();
    EXPECT_EQ(conn.GetFieldNames("TEIL"), Names{"TETEIL"});
    EXPECT_EQ(conn.GetFieldNames("\"teil\""), r.quoted);
    Names meta;
    for (const std::string& e : server.Events())
      if (e.starts_with("META ")) meta.push_back(e);
    EXPECT_EQ(meta, r.asked);
  }
}

// An unqualified name is the login's own object (on Oracle the user is the schema): a connection
// pointed at another login or another server between questions does not answer from the lists
// read for the first one, whichever item carries the login or names the server (a data source
// too). The controls: the same login again, which the cache answers.
TEST(Connection, MetaInfoCacheKeepsEachLoginsLists) {
  const struct {
    const char* driver;
    const char* login;  // of the second connect; the first is User_Name=QS
    bool asks;
  } rows[] = {
      {"Ora", "User_Name=QS", false},  // control
      {"Ora", "User_Name=PRUEF", true},
      {"Ora", "User_Name=QS;ODBCAdvanced=UID=PRUEF", true},
      {"MSSQL", "User_Name=QS", false},  // control
      {"MSSQL", "User_Name=PRUEF", true},
      {"MSSQL", "OSAuthent=Yes", true},
      {"MSSQL", "User_Name=QS;DataSource=Zweit", true},
      {"Ora", "User_Name=QS;DataSource=Zweit", true},
  };
  for (const auto& r : rows) {
    const bool oracle = std::string(r.driver) == "Ora";
    TestServer server(r.driver, std::string("CREATE TABLE TEIL (A ") + (oracle ? "NUMBER(10))" : "INT)"));
    server.Install();
    const std::string base = std::string("DriverID=") + r.driver + ";Server=s;Database=QS;Password=x;";
    Connection conn(base + "User_Name=QS");
    conn.Open();
    ASSERT_EQ(conn.GetFieldNames("TEIL"), std::vector<std::string>{"A"});
    conn.Close();
    conn.SetConnectionString(base + r.login);
    conn.Open();
    server.ClearRecord();
    EXPECT_EQ(conn.GetFieldNames("TEIL"), std::vector<std::string>{"A"});
    const auto events = server.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "META 4 TEIL"), r.asks ? 1 : 0) << r.driver << " " << r.login;
  }
}

// Two connections whose driver options differ only in the database, server or login the driver
// gets keep their own lists, however another option among them is written (a value in quotes
// with text after them is plain text to the driver). Controls: the same options again.
TEST(Connection, MetaInfoCacheKeepsEachDriverOptionsLists) {
  const struct {
    const char* driver;
    const char* first;  // ODBCAdvanced of the first connect
    const char* second;
    bool asks;
  } rows[] = {
      {"MSSQL", "DATABASE=Eins;APP=Lauf", "DATABASE=Zwei;APP=Lauf", true},
      {"MSSQL", "DATABASE=Eins;APP='QS' Lauf", "DATABASE=Eins;APP='QS' Lauf", false},  // control
      {"MSSQL", "DATABASE=Eins;APP='QS' Lauf", "DATABASE=Zwei;APP='QS' Lauf", true},
      {"MSSQL", "SERVER=eins;APP='QS' Lauf", "SERVER=zwei;APP='QS' Lauf", true},
      {"Ora", "UID=EINS;APP=Lauf", "UID=ZWEI;APP=Lauf", true},
      {"Ora", "UID=EINS;APP='QS' Lauf", "UID=ZWEI;APP='QS' Lauf", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.first + " -> " + r.second);
    const bool oracle = std::string(r.driver) == "Ora";
    TestServer server(r.driver, std::string("CREATE TABLE TEIL (A ") + (oracle ? "NUMBER(10))" : "INT)"));
    server.Install();
    const std::string base = std::string("DriverID=") + r.driver + ";Server=s;Database=QS;User_Name=QS;Password=x;";
    Connection conn(base + "ODBCAdvanced=\"" + r.first + "\"");
    conn.Open();
    ASSERT_EQ(conn.GetFieldNames("TEIL"), std::vector<std::string>{"A"});
    conn.Close();
    conn.SetConnectionString(base + "ODBCAdvanced=\"" + r.second + "\"");
    conn.Open();
    server.ClearRecord();
    EXPECT_EQ(conn.GetFieldNames("TEIL"), std::vector<std::string>{"A"});
    const auto events = server.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "META 4 TEIL"), r.asks ? 1 : 0);
  }
}

// The cached lists fold a name once by Oracle's rule before the driver is asked: a bare name
// upper-cased, a quoted one exact and without its quotes.
TEST(Connection, OracleNamesReachTheDriverFoldedOnce) {
  TestServer server("Ora", "user QS\nCREATE TABLE \"Teil\" (A NUMBER(10))\nCREATE TABLE TEIL (B NUMBER(10))\n");
  server.Install();
  Connection conn("DriverID=Ora;Database=orcl;User_Name=QS;PWD=geheim");
  conn.Open();
  using Names = std::vector<std::string>;
  const struct {
    const char* name;
    const char* asked;
    Names fields;
  } cases[] = {
      {"teil", "META 4 TEIL", {"B"}},
      {"\"Teil\"", "META 4 Teil", {"A"}},
      {"\"TEIL\"", "META 4 TEIL", {"B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    conn.RefreshMetaInfoCache();
    server.ClearRecord();
    EXPECT_EQ(conn.GetFieldNames(c.name), c.fields);
    Names meta;
    for (const std::string& e : server.Events())
      if (e.rfind("META ", 0) == 0) meta.push_back(e);
    EXPECT_EQ(meta, Names{c.asked});
  }
}

TEST(Connection, ScopedDriverRestoresTheBuiltIn) {
  TempDb db;
  {
    ScopedDriver scoped("msacc", [](const ConnectionDefinition&) -> std::unique_ptr<DriverConnection> {
      throw DacError(ErrorKind::kOther, "test driver");
    });
    Connection c(db.ConnectionString());
    EXPECT_EQ(KindOf([&] { c.Open(); }), ErrorKind::kOther);
  }
  Connection c(db.ConnectionString());
  c.Open();
  EXPECT_TRUE(c.Connected());
}

}  // namespace
}  // namespace lorvik::dac
