// Definitions built on SQL Server and Oracle through a recording driver: the statements sent are
// compared as text, and the driver answers the catalog questions from what it was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "core/base64.h"
#include "db/table_create.h"
#include "db/table_names.h"
#include "dbdef/db_xml.h"
#include "dbdef/testing/created_db.h"
#include "platform/dac/meta_info.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/ascii.h"

namespace lorvik {
namespace {

// The servers the definition tests make their tables on, and how each quotes a name.
struct DefinitionServer {
  const char* driver;
  const char* fixture;
  dac::NameQuote quote;
};
constexpr DefinitionServer kDefinitionServers[] = {
    {"MSSQL", "version 15.0.4153.1\nschema dbo\n", dac::NameQuote::kBrackets},
    {"Ora", "version 19.0.0.0.0\nuser QS\n", dac::NameQuote::kDoubleQuotes},
};
// The same with the oldest versions beside them, for what a server's version may change.
constexpr DefinitionServer kEachDefinitionServerVersion[] = {
    {"MSSQL", "version 8.00.2039\nschema dbo\n", dac::NameQuote::kBrackets},
    kDefinitionServers[0],
    {"Ora", "version 11.2.0.4.0\nuser QS\n", dac::NameQuote::kDoubleQuotes},
    kDefinitionServers[1],
};

// A test server of the driver, installed, and a connection to it, open.
struct ServerSession {
  ServerSession(const std::string& driver, const std::string& fixture)
      : server(driver, fixture), conn("DriverID=" + driver) {
    server.Install();
    conn.Open();
  }
  dac::TestServer server;
  dac::Connection conn;
};

// A definition of table C (key ID, column PID) holding the given constraints.
std::string TableCWith(const std::string& constraints) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><C><FIELDS><ID dataType=\"3\" "
         "notnull=\"1\"/><PID dataType=\"3\"/></FIELDS><INDEXES><PK_C fields=\"ID\" unique=\"1\" primary=\"1\"/>"
         "</INDEXES><CONSTRAINTS>" +
         constraints + "</CONSTRAINTS><ROWS/></C></TABLES></DB>";
}

struct Recorder {
  std::vector<std::string> log;  // statements, and "PREPARE ..", "START", "COMMIT", "ROLLBACK"
  std::set<std::string> tables;
  std::map<std::string, std::set<std::string>> foreign_keys;  // table -> names
  uint64_t server_version = 0;
  int executions = 0;
};

std::string Unquote(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '"' || c == '[' || c == ']'; }), s.end());
  return s;
}

class RecordingStatement : public dac::DriverStatement {
 public:
  RecordingStatement(Recorder& r, std::string sql) : r_(r), sql_(std::move(sql)) {}
  bool Execute(std::vector<dac::Param>&) override {
    ++r_.executions;
    if (sql_.rfind("INSERT", 0) != 0) r_.log.push_back(sql_);
    static const std::regex create(R"(^CREATE TABLE (\S+))"), fk(R"(^ALTER TABLE (\S+) ADD CONSTRAINT (\S+) FOREIGN)");
    std::smatch m;
    if (std::regex_search(sql_, m, create)) r_.tables.insert(Unquote(m[1]));
    if (std::regex_search(sql_, m, fk)) r_.foreign_keys[Unquote(m[1])].insert(Unquote(m[2]));
    return false;
  }
  const std::vector<dac::ColumnDesc>& Columns() const override { return columns_; }
  bool Fetch(std::vector<dac::Value>&) override { return false; }
  int64_t RowsAffected() const override { return 1; }

 private:
  Recorder& r_;
  std::string sql_;
  std::vector<dac::ColumnDesc> columns_;
};

class RecordingConnection : public dac::DriverConnection {
 public:
  explicit RecordingConnection(Recorder& r) : r_(r) {}
  std::unique_ptr<dac::DriverStatement> Prepare(const dac::DriverSql& sql) override {
    if (sql.text.rfind("INSERT", 0) == 0) r_.log.push_back("PREPARE " + sql.text);
    return std::make_unique<RecordingStatement>(r_, sql.text);
  }
  void StartTransaction() override { r_.log.push_back("START"); }
  void Commit() override { r_.log.push_back("COMMIT"); }
  void Rollback() override { r_.log.push_back("ROLLBACK"); }
  dac::ServerInfo Info() override {
    dac::ServerInfo i;
    i.server_version = r_.server_version;
    return i;
  }
  void MetaInfo(const dac::MetaInfoRequest& req, std::vector<std::vector<dac::Value>>& rows) override {
    const auto& cols = dac::MetaInfoColumns(req.kind);
    auto column = [&](const char* name) {
      for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name == name) return i;
      return std::size_t{0};
    };
    auto add = [&](std::initializer_list<std::pair<const char*, dac::Value>> values) {
      std::vector<dac::Value> row(cols.size());
      for (const auto& [n, v] : values) row[column(n)] = v;
      rows.push_back(std::move(row));
    };
    if (req.kind == dac::mkTables) {
      for (const auto& t : r_.tables)
        if (req.wildcard.empty() || req.wildcard == t) add({{"TABLE_NAME", t}, {"TABLE_TYPE", int64_t{dac::tkTable}}});
    } else if (req.kind == dac::mkForeignKeys) {
      for (const auto& n : r_.foreign_keys[req.base_object]) add({{"TABLE_NAME", req.base_object}, {"FKEY_NAME", n}});
    }
  }
  bool Ping() override { return true; }

 private:
  Recorder& r_;
};

class ServerRoad : public ::testing::Test {
 protected:
  void Use(const std::string& driver, uint64_t version) {
    recorder_.server_version = version;
    scoped_ = std::make_unique<dac::ScopedDriver>(driver, [this](const dac::ConnectionDefinition&) {
      return std::make_unique<RecordingConnection>(recorder_);
    });
    conn_ = std::make_unique<dac::Connection>("DriverID=" + driver);
    conn_->Open();
  }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(recorder_.log.begin(), recorder_.log.end(),
                                          [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
  bool Logged(const std::string& statement) const {
    return std::find(recorder_.log.begin(), recorder_.log.end(), statement) != recorder_.log.end();
  }

  Recorder recorder_;
  std::unique_ptr<dac::ScopedDriver> scoped_;
  std::unique_ptr<dac::Connection> conn_;
};

TEST_F(ServerRoad, SqlServerDataCreatesTablesRowsAndForeignKeys) {
  Use("MSSQL", 1500000000ull);
  TDB_XML x(conn_.get(), {}, "DATA");
  std::vector<std::string> log;
  x.LogMemo = &log;
  ASSERT_EQ(x.LoadFromRes(true), 0);
  EXPECT_EQ(testing::MakeTablesThenKeys(x), 0) << (log.empty() ? "" : log.front());
  EXPECT_EQ(recorder_.tables.size(), 255u);
  EXPECT_TRUE(Logged("ALTER TABLE MERKMAL ADD CONSTRAINT FK_MERKMAL_METEIL FOREIGN KEY(METEIL) REFERENCES TEIL (TETEIL)"));
  int fks = 0;
  for (const auto& [t, names] : recorder_.foreign_keys) fks += static_cast<int>(names.size());
  EXPECT_EQ(fks, 46);
  // The rows of a table: one prepared INSERT inside one transaction.
  auto first = std::find_if(recorder_.log.begin(), recorder_.log.end(),
                            [](const std::string& s) { return s.rfind("PREPARE INSERT INTO EINHEIT ", 0) == 0; });
  ASSERT_NE(first, recorder_.log.end());
  EXPECT_EQ(*first, "PREPARE INSERT INTO EINHEIT (EIEINHEIT,EIEINHTEXT,EISTATE,EIBEMERK) VALUES (:P0,:P1,:P2,:P3)");
  EXPECT_EQ(*(first - 1), "START");
  EXPECT_EQ(*(first + 1), "COMMIT");
  EXPECT_EQ(Count("PREPARE INSERT INTO EINHEIT "), 1);
  EXPECT_EQ(Count("ROLLBACK"), 0);
}

TEST_F(ServerRoad, SecondRunCreatesNothingAndScriptsExistingForeignKeys) {
  Use("MSSQL", 1500000000ull);
  {
    TDB_XML x(conn_.get(), {}, "DATA");
    ASSERT_EQ(x.LoadFromRes(true), 0);
    ASSERT_EQ(testing::MakeTablesThenKeys(x), 0);
  }
  recorder_.log.clear();
  TDB_XML x(conn_.get(), {}, "DATA");
  ASSERT_EQ(x.LoadFromRes(true), 0);
  std::vector<std::string> script;
  EXPECT_EQ(testing::MakeTablesThenKeys(x, &script), 0);
  EXPECT_EQ(Count("CREATE TABLE"), 0);
  EXPECT_EQ(Count("PREPARE INSERT"), 0);
  EXPECT_EQ(Count("ALTER TABLE"), 0);
  EXPECT_EQ(script.size(), 46u);
}

TEST_F(ServerRoad, OracleNamesIdentitySequencesAndCreatesTheSequences) {
  Use("Ora", 1900000000ull);
  TDB_XML x(conn_.get(), {}, "DATA");
  std::vector<std::string> log;
  x.LogMemo = &log;
  ASSERT_EQ(x.LoadFromRes(true), 0);
  TFKMemTab* tab = nullptr;
  ASSERT_EQ(x.LoadTable("THEORETICAL_FEATURE_DIMENSIONS", tab, true, false, true), 0)
      << (log.empty() ? "" : log.front());
  // The definition lists this sequence by the name an earlier cut gave: the counter takes it.
  EXPECT_EQ(tab->Definition.update.generator_name, "THEORETICAL_FEATURE_DIM_ID_SEQ");
  bool named = std::any_of(recorder_.log.begin(), recorder_.log.end(), [](const std::string& s) {
    return s.find("THEORETICAL_FEATURE_DIM_ID_SEQ") != std::string::npos;
  });
  EXPECT_TRUE(named);
  std::vector<std::string> list;
  x.GetSequenceList(list, true);
  EXPECT_EQ(list.size(), 38u);
  EXPECT_EQ(list.front(), "CREATE SEQUENCE ALIGNMENTS_ID_SEQ;");
  EXPECT_TRUE(Logged("CREATE SEQUENCE LAST_UPLOAD_KEYS"));
  // Nothing failed; the one line says that no tablespace was chosen.
  EXPECT_EQ(log, (std::vector<std::string>{"No tablespace chosen, tables and indexes go to the user's default "
                                           "tablespace. Offered : none"}));
}

// Two counters of one definition whose joined sequence names meet ("ALARM" + "VALUES_ID",
// "ALARM_VALUES" + "ID") are made with a sequence each: the longer table keeps the joined name,
// the other takes one of its own; TEIL's, which meets no other, stays joined (the control).
TEST_F(ServerRoad, OracleCountersWhoseJoinedNamesMeetGetASequenceEach) {
  Use("Ora", 1900000000ull);
  TDB_XML x(conn_.get(), {}, "DATA");
  ASSERT_TRUE(x.LoadXML("<DB dbType=\"DATA\"><TABLES>"
                        "<ALARM><FIELDS><VALUES_ID dataType=\"14\" fieldType=\"AutoInc\"/></FIELDS></ALARM>"
                        "<ALARM_VALUES><FIELDS><ID dataType=\"14\" fieldType=\"AutoInc\"/></FIELDS></ALARM_VALUES>"
                        "<TEIL><FIELDS><ID dataType=\"14\" fieldType=\"AutoInc\"/></FIELDS></TEIL>"
                        "</TABLES></DB>",
                        true));
  const std::pair<const char*, std::string> expected[] = {
      {"ALARM", IdentitySequenceName("ALARM", "VALUES_ID", true)},
      {"ALARM_VALUES", "ALARM_VALUES_ID_SEQ"},
      {"TEIL", "TEIL_ID_SEQ"},
  };
  for (const auto& [table, sequence] : expected) {
    SCOPED_TRACE(table);
    TFKMemTab* tab = nullptr;
    ASSERT_EQ(x.LoadTable(table, tab, true, false, true), 0);
    EXPECT_EQ(tab->Definition.update.generator_name, sequence);
    EXPECT_EQ(std::count(recorder_.log.begin(), recorder_.log.end(), "CREATE SEQUENCE \"" + sequence + "\""), 1)
        << ::testing::PrintToString(recorder_.log);
  }
  EXPECT_NE(IdentitySequenceName("ALARM", "VALUES_ID", true), "ALARM_VALUES_ID_SEQ");
}

TEST_F(ServerRoad, ForeignKeySchemaTables) {
  Use("MSSQL", 1500000000ull);
  TDB_XML x(conn_.get(), {}, "DATA");
  ASSERT_EQ(x.LoadFromRes(false), 0);
  ASSERT_EQ(x.DoFKList("MERKMAL", false, nullptr), 0);
  dac::MemTable* fk = x.Getschema(9, "MERKMAL");
  ASSERT_EQ(fk->RecordCount(), 1);
  EXPECT_EQ(fk->FieldByName("FKEY_NAME").AsString(), "FK_MERKMAL_METEIL");
  EXPECT_EQ(fk->FieldByName("PKEY_TABLE_NAME").AsString(), "TEIL");
  dac::MemTable* fkf = x.Getschema(10, "MERKMAL");
  ASSERT_EQ(fkf->RecordCount(), 1);
  EXPECT_EQ(fkf->FieldByName("COLUMN_NAME").AsString(), "METEIL");
  EXPECT_EQ(fkf->FieldByName("PKEY_COLUMN_NAME").AsString(), "TETEIL");
  EXPECT_EQ(recorder_.executions, 0);  // nothing created without DoCreateIfNotExist
}

TEST_F(ServerRoad, SqlServerGetsNoSequencesAndProceduresWithoutTextAreSkipped) {
  Use("MSSQL", 1500000000ull);
  TDB_XML x(conn_.get(), {}, "DATA");
  ASSERT_EQ(x.LoadFromRes(true), 0);
  std::vector<std::string> list;
  x.GetSequenceList(list, true);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(recorder_.executions, 0);
}

// The live shape of a table whose name holds a quote: the dictionary queries keep it a literal; a
// name beyond ASCII goes in a national literal, the others plain.
TEST(LiveShape, TableNameWithAQuoteStaysInsideItsLiteral) {
  struct Case {
    const char* driver;
    const char* fixture;
    const char* table;
    const char* wanted;
  } cases[] = {
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "T'1 OR 1=1",
       "select CONSTRAINT_NAME, CONSTRAINT_TYPE from USER_CONSTRAINTS where CONSTRAINT_TYPE<>'R' and "
       "TABLE_NAME = 'T''1 OR 1=1' order by CONSTRAINT_TYPE"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", "T'1 OR 1=1",
       "SELECT CONSTRAINT_NAME,CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE "
       "CONSTRAINT_TYPE<>'FOREIGN KEY' AND TABLE_NAME ='T''1 OR 1=1' AND TABLE_SCHEMA IN (SELECT name FROM "
       "sys.schemas WHERE schema_id IN (SELECT uid FROM sysobjects WHERE id = OBJECT_ID('[T''1 OR 1=1]')))"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", "L\xC3\x84NGE'1",
       "SELECT CONSTRAINT_NAME,CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE "
       "CONSTRAINT_TYPE<>'FOREIGN KEY' AND TABLE_NAME =N'L\xC3\x84NGE''1' AND TABLE_SCHEMA IN (SELECT name FROM "
       "sys.schemas WHERE schema_id IN (SELECT uid FROM sysobjects WHERE id = OBJECT_ID(N'[L\xC3\x84NGE''1]')))"},
  };
  for (const Case& c : cases) {
    ServerSession db(c.driver, c.fixture);
    TDB_XML x(&db.conn, {}, "DATA");
    (void)x.ReadTableShape(c.table);  // only the statement it sends counts here
    const auto st = db.server.Statements();
    EXPECT_NE(std::find(st.begin(), st.end(), c.wanted), st.end()) << c.driver << " " << c.table;
  }
}

// The keys and checks of the live shape of table T on the server, one a line.
static std::string LiveConstraintsOfT(dac::TestServer& server) {
  server.Install();
  dac::Connection conn("DriverID=MSSQL");
  conn.Open();
  TDB_XML x(&conn, {}, "DATA");
  TFKMemTab* tab = x.ReadTableShape("T");
  if (tab == nullptr) return "no shape";
  std::string got;
  for (const auto& [name, item] : tab->FKList)
    got += name + " " + item.CONSTRAINT_TYPE + " " + item.COLUMN_NAME + item.CHECK + "\n";
  return got;
}

// The live shape of a table holds its own schema's keys and checks only: a table of the same name
// in another schema of the database lends it none. The control: no other schema.
TEST(LiveShape, ATableOfTheSameNameInAnotherSchemaLendsNoConstraints) {
  const struct {
    const char* what;
    const char* other;
  } rows[] = {
      {"no other schema (control)", ""},
      {"keys and a CHECK there",
       "in other CREATE TABLE T (K INT NOT NULL, A INT, CONSTRAINT PK_X PRIMARY KEY (K), CONSTRAINT UQ_X UNIQUE (A), "
       "CONSTRAINT CK_X CHECK (A > 1))\n"},
      {"the same constraint names there",
       "in other CREATE TABLE T (B INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (B), CONSTRAINT CK_T CHECK (B < 9))\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    dac::TestServer server("MSSQL", std::string("version 15.0.4153.1\nschema dbo\n") + r.other +
                                        "CREATE TABLE T (K INT NOT NULL, A INT, CONSTRAINT PK_T PRIMARY KEY (K), "
                                        "CONSTRAINT CK_T CHECK (A > 0))\n");
    EXPECT_EQ(LiveConstraintsOfT(server), "PK_T P K\nCK_T C ([A]>(0))\n");
  }
}

// A login whose own schema (on 2000: the objects the user owns) is not dbo reaches, by the
// unqualified name, its own table where it has one, else dbo's: the live shape is that table's.
// The control: the table in the login's schema only.
TEST(LiveShape, TheTableTheUnqualifiedNameReachesLendsItsConstraints) {
  const char* const dbo_t =
      "in dbo CREATE TABLE T (K INT NOT NULL, A INT, CONSTRAINT PK_D PRIMARY KEY (K), CONSTRAINT CK_D CHECK (A > 5))\n";
  const char* const own_t =
      "CREATE TABLE T (K INT NOT NULL, A INT, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT CK_T CHECK (A > 0))\n";
  const struct {
    const char* what;
    std::string tables;
    const char* want;
  } rows[] = {
      {"in the login's schema only (control)", own_t, "PK_T P K\nCK_T C ([A]>(0))\n"},
      {"in dbo only", dbo_t, "PK_D P K\nCK_D C ([A]>(5))\n"},
      {"in both: the login's wins", std::string(dbo_t) + own_t, "PK_T P K\nCK_T C ([A]>(0))\n"},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + r.what);
      dac::TestServer server("MSSQL", std::string("version ") + version + "\nschema alice\n" + r.tables);
      EXPECT_EQ(LiveConstraintsOfT(server), r.want);
    }
}

// Two counter tables loaded one after the other on one SQL Server session, which holds
// IDENTITY_INSERT for one table at a time: however the first table's rows end (refused by the
// server, refused by the loader, or written), its switch goes off and the second's rows load.
TEST(IdentityInsertRows, FirstTableLeavesTheSwitchOffForTheNext) {
  const auto table = [](const std::string& name, const std::vector<std::string>& ids) {
    std::string rows;
    for (const auto& id : ids) rows += "<ROW c0=\"" + id + "\" c1=\"" + Base64Encode("v" + id) + "\"/>";
    return "<" + name + "><FIELDS><ID dataType=\"14\" fieldType=\"AutoInc\" notnull=\"1\"/>" +
           "<V dataType=\"24\" fieldType=\"WideString\" size=\"20\"/></FIELDS><INDEXES><PK_" + name +
           " fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS>" + rows + "</ROWS></" + name + ">";
  };
  const std::string one = Base64Encode("1"), two = Base64Encode("2");
  struct Case {
    const char* what;
    std::vector<std::string> first_ids;
    const char* failure;  // in the log of the first table's rows; empty: they load
  } cases[] = {
      {"rows written", {one, two}, ""},
      {"duplicate key refused by the server", {one, one}, "Violation of PRIMARY KEY"},
      {"value the loader refuses", {one, "not*base64"}, "not valid Base64"},
  };
  for (const char* version : {"8.0.2039", "15.0.4153.1"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(version) + ": " + c.what);
      ServerSession db("MSSQL", std::string("version ") + version + "\nschema dbo\n");
      TDB_XML x(&db.conn, {}, "DATA");
      std::vector<std::string> log;
      x.LogMemo = &log;
      ASSERT_TRUE(x.LoadXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES>" +
                                table("A", c.first_ids) + table("B", {Base64Encode("5"), Base64Encode("6")}) +
                                "</TABLES></DB>",
                            true));
      TFKMemTab* tab = nullptr;
      const bool first_fails = *c.failure != '\0';
      EXPECT_EQ(x.LoadTable("A", tab, true, false, true), first_fails ? -1 : 0);
      if (first_fails) {
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.front().find(c.failure), std::string::npos) << log.front();
      }
      // A refused load is rolled back: none of its rows stays, the first one written neither.
      EXPECT_EQ(db.conn.ExecSQLScalar("SELECT COUNT(*) FROM A").AsInt64(), first_fails ? 0 : 2);
      log.clear();
      EXPECT_EQ(x.LoadTable("B", tab, true, false, true), 0) << (log.empty() ? "" : log.front());
      EXPECT_EQ(db.conn.ExecSQLScalar("SELECT MAX(ID) FROM B").AsInt64(), 6);
      const auto st = db.server.Statements();
      EXPECT_EQ(std::count(st.begin(), st.end(), "SET IDENTITY_INSERT A OFF"), 1);
    }
  }
}


std::string StatementsOf(const dac::TestServer& server) {
  std::string all;
  for (const auto& st : server.Statements()) all += st + "\n";
  return all;
}

// The definition's tables made on the connection, then their constraints, as a creation does;
// false, with the log's last line in why, where a step reports an error.
bool MakeDefinition(dac::Connection& conn, const std::string& def, std::string& why,
                    std::vector<std::string>* logged = nullptr) {
  TDB_XML x(&conn, {}, "DATA");
  std::vector<std::string> own;
  std::vector<std::string>& log = logged ? *logged : own;
  x.LogMemo = &log;
  why.clear();
  if (!x.LoadXML(def, true)) return why = "not read", false;
  const int rc = testing::MakeTablesThenKeys(x);
  if (rc != 0) why = log.empty() ? "an error, nothing logged" : log.back();
  return rc == 0;
}

// A foreign key or a check on a table whose name, the parent's or its own cannot stand bare (a
// blank, a bracket, a leading digit: held in the file under a stand-in element) is made on the
// server with the tables: afterwards a row whose parent is missing, or that fails the check, is
// refused. A column's blank is made "_" and an umlaut its pair, as every other road names it;
// a table keeps its name. The controls: plain names.
TEST(DefinitionNames, ConstraintsOfNamesThatCannotStandBareAreMade) {
  const auto element = [](const std::string& name, const std::string& attrs, const std::string& inner) {
    const bool plain = name.find_first_of(" [].") == std::string::npos && !(name[0] >= '0' && name[0] <= '9');
    const std::string tag = plain ? name : "_NAMED";
    return "<" + tag + (plain ? "" : " name=\"" + name + "\"") + attrs + (inner.empty() ? "/>" : ">" + inner + "</" + tag + ">");
  };
  const struct {
    const char* child;
    const char* parent;
    const char* key;
    const char* kind;  // R: a foreign key, C: a check, which refuses PID 99
    const char* pid = "PID";  // the foreign key's column
    const char* id = "ID";    // the column it references
    const char* pid_made = nullptr;  // the foreign key's column on the server, when not pid
  } rows[] = {
      {"C", "P", "FK_C_P", "R"},  // control
      {"C 1", "P", "FK_C_P", "R"},
      {"C]1", "P", "FK_C_P", "R"},
      {"1C", "P", "FK_C_P", "R"},
      {"C", "P 1", "FK_C_P", "R"},
      {"C", "P", "FK C P", "R"},
      {"C", "P", "FK_C_P", "R", "P ID", "ID", "P_ID"},
      {"C", "P", "FK_C_P", "R", "P\xC3\x84ID", "ID", "PAEID"},
      {"C", "P", "FK_C_P", "R", "[PID]", "I]D"},
      {"C", "P", "FK_C_P", "R", "1PID", "I.D"},
      {"C", "P", "CK_C", "C"},  // control
      {"C 1", "P", "CK_C", "C"},
      {"C", "P", "CK C", "C"},
  };
  for (const auto& s : kDefinitionServers)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + r.child + " -> " + r.parent + " " + r.key + " " + r.kind + " " +
                   r.pid + " -> " + r.id);
      const std::string pk = std::string(" fields=\"") + r.id + "\" unique=\"1\" primary=\"1\"";
      const std::string cpk = std::string(" fields=\"ID\" unique=\"1\" primary=\"1\"");
      const std::string def =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES>" +
          element(r.parent, "",
                  "<FIELDS>" + element(r.id, " dataType=\"3\" notnull=\"1\"", "") + "</FIELDS><INDEXES><PK_P" + pk +
                      "/></INDEXES><CONSTRAINTS/><ROWS/>") +
          element(r.child, "",
                  "<FIELDS><ID dataType=\"3\" notnull=\"1\"/>" + element(r.pid, " dataType=\"3\"", "") +
                      "</FIELDS><INDEXES><PK_C" + cpk + "/></INDEXES><CONSTRAINTS>" +
                      element(r.key,
                              std::string(r.kind) == "R"
                                  ? std::string(" pkey_table_name=\"") + r.parent + "\" column_name=\"" + r.pid +
                                        "\" pkey_column_name=\"" + r.id + "\" constraint_type=\"R\""
                                  : std::string(" check=\"PID &lt; 50\" constraint_type=\"C\""),
                              "") +
                      "</CONSTRAINTS><ROWS/>") +
          "</TABLES></DB>";
      ServerSession db(s.driver, s.fixture);
      std::string why;
      ASSERT_TRUE(MakeDefinition(db.conn, def, why)) << why;
      const std::string child = dac::QuoteSqlName(r.child, s.quote), parent = dac::QuoteSqlName(r.parent, s.quote);
      const std::string pid = dac::QuoteSqlName(r.pid_made ? r.pid_made : r.pid, s.quote);
      const std::string id = dac::QuoteSqlName(r.id, s.quote);
      db.conn.ExecSQL("INSERT INTO " + parent + " (" + id + ") VALUES (1)");
      ASSERT_NO_THROW(db.conn.ExecSQL("INSERT INTO " + child + " (ID, " + pid + ") VALUES (1, 1)"));
      EXPECT_THROW(db.conn.ExecSQL("INSERT INTO " + child + " (ID, " + pid + ") VALUES (2, 99)"), std::exception)
          << "no constraint; statements:\n" << StatementsOf(db.server);
    }();
}

// The definition's sequences and routines made on the connection, as listing them does.
void MakeSequencesAndRoutines(dac::Connection& conn, const std::string& def) {
  TDB_XML x(&conn, {}, "DATA");
  ASSERT_TRUE(x.LoadXML(def, true));
  std::vector<std::string> list;
  x.GetSequenceList(list, true);
}

// What `make` run again sends that creates or alters anything: after a first run, nothing.
std::string MadeAgain(dac::TestServer& server, const std::function<void()>& make) {
  server.ClearRecord();
  make();
  std::string made;
  for (const auto& st : server.Statements())
    if (st.starts_with("CREATE") || st.starts_with("ALTER")) made += st + "\n";
  return made;
}

// The definition made twice on a fresh server, each run without an error: the statements of the
// first run, and those of the second that create or alter anything.
struct TwoRuns {
  std::string first, again;
};
TwoRuns MakeTwice(const DefinitionServer& s, const std::string& def) {
  ServerSession db(s.driver, s.fixture);
  const auto make = [&] {
    std::string why;
    EXPECT_TRUE(MakeDefinition(db.conn, def, why)) << why;
  };
  make();
  TwoRuns runs{StatementsOf(db.server), {}};
  runs.again = MadeAgain(db.server, make);
  return runs;
}

// A definition made by a dbo login, then run again by a login whose own schema holds none of its
// tables (on 2000: a user owning none), reaches dbo's tables by their unqualified names: the
// second run finds every column, key, index, check and foreign key there and makes nothing. The
// tables are named plainly, beyond ASCII and beyond the code page (read by N'..' literals). The
// controls: the second run by a dbo login, and by the other login where the tables are its own.
TEST(LiveShape, ALoginWithoutOwnTablesFindsDbosWholeShape) {
  const auto named = [](const std::string& n, const std::string& attrs) { return "<_NAMED name=\"" + n + "\"" + attrs + "/>"; };
  for (const std::string& t : {std::string("T"), std::string("L\xC3\xA4nge"), std::string("\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0")})
    for (const char* version : {"8.00.2039", "9.00.5000.00", "15.0.4153.1"})
      for (const auto& [schema, in_dbo] : {std::pair{"dbo", false} /* control */, std::pair{"alice", false} /* control */,
                                           std::pair{"alice", true}}) [&] {
          SCOPED_TRACE(t + " " + version + " " + schema + (in_dbo ? ", tables in dbo" : ", tables its own"));
          const std::string def =
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><P><FIELDS><NR dataType=\"3\" "
              "notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"NR\" unique=\"1\" primary=\"1\"/></INDEXES>"
              "<CONSTRAINTS/><ROWS/></P><_NAMED name=\"" + t + "\"><FIELDS>"
              "<K dataType=\"3\" notnull=\"1\"/><A dataType=\"3\"/><REF dataType=\"3\"/>"
              "</FIELDS><INDEXES>" + named("PK_" + t, " fields=\"K\" unique=\"1\" primary=\"1\"") +
              named("I_" + t + "_A", " fields=\"A\"") + "</INDEXES><CONSTRAINTS>" +
              named("CK_" + t, " constraint_type=\"C\" check=\"A > 0\"") +
              named("FK_" + t, " pkey_table_name=\"P\" column_name=\"REF\" pkey_column_name=\"NR\" constraint_type=\"R\"") +
              "</CONSTRAINTS><ROWS/></_NAMED></TABLES></DB>";
          // The first run's statements make the second server's tables, in dbo or the login's own schema.
          std::string objects;
          {
            ServerSession first("MSSQL", std::string("version ") + version + "\nschema dbo\n");
            std::string why;
            ASSERT_TRUE(MakeDefinition(first.conn, def, why)) << why;
            for (std::string st : first.server.Statements()) {
              if (!st.starts_with("CREATE") && !st.starts_with("ALTER")) continue;
              std::replace(st.begin(), st.end(), '\r', ' ');
              std::replace(st.begin(), st.end(), '\n', ' ');
              objects += (in_dbo ? "in dbo " : "") + st + "\n";
            }
          }
          ServerSession second("MSSQL", std::string("version ") + version + "\nschema " + schema + "\n" + objects);
          std::string why;
          EXPECT_EQ(MadeAgain(second.server, [&] { EXPECT_TRUE(MakeDefinition(second.conn, def, why)) << why; }), "");
        }();
}

// A foreign key over columns whose names cannot stand bare (a blank, a bracket, a leading digit)
// is made with the tables, over the columns as they were made (a blank as "_"), or as an earlier
// version made them where the tables are there already ("P ID"): afterwards a row whose parent is
// missing is refused. The controls: plain column names.
TEST(DefinitionNames, ForeignKeyOverColumnsThatCannotStandBareIsMade) {
  const auto field = [](const std::string& name, const std::string& attrs) {
    const bool plain = name.find_first_of(" []") == std::string::npos && !(name[0] >= '0' && name[0] <= '9');
    return plain ? "<" + name + attrs + "/>" : "<_NAMED name=\"" + name + "\"" + attrs + "/>";
  };
  const struct {
    const char* column;  // the child's column the key is over
    const char* parent_key;  // the parent's key column
    const char* column_made;  // both on the server
    const char* parent_key_made;
    bool earlier = false;  // the tables are there, made by an earlier version
  } rows[] = {
      {"PID", "ID", "PID", "ID"},  // control
      {"P ID", "ID", "P_ID", "ID"},
      {"P]ID", "ID", "P]ID", "ID"},
      {"1PID", "ID", "1PID", "ID"},
      {"PID", "I D", "PID", "I_D"},
      {"PID", "ID", "PID", "ID", true},  // control
      {"P ID", "ID", "P ID", "ID", true},
      {"PID", "I D", "PID", "I D", true},
  };
  for (const auto& s : kDefinitionServers)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + r.column + " -> " + r.parent_key + (r.earlier ? " earlier" : ""));
      const std::string def =
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES>") +
          "<P><FIELDS>" + field(r.parent_key, " dataType=\"3\" notnull=\"1\"") + "</FIELDS><INDEXES><PK_P fields=\"" +
          r.parent_key + "\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS/></P>" +
          "<C><FIELDS><ID dataType=\"3\" notnull=\"1\"/>" + field(r.column, " dataType=\"3\"") +
          "</FIELDS><INDEXES><PK_C fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS><FK_C_P "
          "pkey_table_name=\"P\" column_name=\"" + r.column + "\" pkey_column_name=\"" + r.parent_key +
          "\" constraint_type=\"R\"/></CONSTRAINTS><ROWS/></C></TABLES></DB>";
      ServerSession db(s.driver, s.fixture);
      const std::string column = dac::QuoteSqlName(r.column_made, s.quote);
      const std::string key = dac::QuoteSqlName(r.parent_key_made, s.quote);
      if (r.earlier) {
        db.conn.ExecSQL("CREATE TABLE P (" + key + " INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (" + key + "))");
        db.conn.ExecSQL("CREATE TABLE C (ID INT NOT NULL, " + column + " INT, CONSTRAINT PK_C PRIMARY KEY (ID))");
      }
      std::string why;
      ASSERT_TRUE(MakeDefinition(db.conn, def, why)) << why;
      db.conn.ExecSQL("INSERT INTO P (" + key + ") VALUES (1)");
      ASSERT_NO_THROW(db.conn.ExecSQL("INSERT INTO C (ID, " + column + ") VALUES (1, 1)"));
      EXPECT_THROW(db.conn.ExecSQL("INSERT INTO C (ID, " + column + ") VALUES (2, 99)"), std::exception)
          << "no foreign key; statements:\n" << StatementsOf(db.server);
    }();
}

// A foreign key the server refuses (its parent is no table there) is passed over and named in the
// log, and the table's constraints after it are still made: afterwards a row the check refuses is
// refused. The control: the refused key after the check.
TEST(DefinitionNames, ConstraintAfterARefusedForeignKeyIsMade) {
  const std::string refused = "<FK_C_X pkey_table_name=\"X\" column_name=\"PID\" pkey_column_name=\"ID\" constraint_type=\"R\"/>";
  const std::string check = "<CK_C check=\"PID &lt; 50\" constraint_type=\"C\"/>";
  const struct {
    const char* label;
    std::string constraints;
  } rows[] = {
      {"check first", check + refused},  // control
      {"refused key first", refused + check},
  };
  for (const auto& s : kDefinitionServers)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + r.label);
      const std::string def = TableCWith(r.constraints);
      ServerSession db(s.driver, s.fixture);
      std::string why;
      std::vector<std::string> log;
      ASSERT_TRUE(MakeDefinition(db.conn, def, why, &log)) << why;
      std::string all;
      for (const auto& line : log) all += line + "\n";
      EXPECT_NE(all.find("Error at : ALTER TABLE C ADD CONSTRAINT FK_C_X FOREIGN KEY(PID) REFERENCES X (ID)"),
                std::string::npos)
          << all;
      ASSERT_NO_THROW(db.conn.ExecSQL("INSERT INTO C (ID, PID) VALUES (1, 1)"));
      EXPECT_THROW(db.conn.ExecSQL("INSERT INTO C (ID, PID) VALUES (2, 99)"), std::exception)
          << "no check; statements:\n" << StatementsOf(db.server);
    }();
}

// A table the file names in lower or mixed case, under its element or a stand-in's name, is made:
// the reader lists it in upper case and must find it again. The controls: upper-case names.
TEST(DefinitionNames, TableNamedInLowerCaseIsMade) {
  const struct {
    const char* element;  // the table's element as the file holds it
    const char* made;     // the table the server then holds, quoted
  } rows[] = {
      {"<KUNDE>", "[KUNDE]"},  // control
      {"<Kunde>", "[KUNDE]"},
      {"<_NAMED name=\"KUNDE 1\">", "[KUNDE 1]"},  // control
      {"<_NAMED name=\"Kunde 1\">", "[Kunde 1]"},
  };
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(r.element);
    const std::string tag = std::string(r.element).substr(1, std::string(r.element).find_first_of(" >") - 1);
    const std::string def = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES>") +
                            r.element + "<FIELDS><ID dataType=\"3\" notnull=\"1\"/></FIELDS><INDEXES/><CONSTRAINTS/><ROWS/></" +
                            tag + "></TABLES></DB>";
    ServerSession db("MSSQL", "version 15.0.4153.1\nschema dbo\n");
    std::string why;
    ASSERT_TRUE(MakeDefinition(db.conn, def, why)) << why;
    EXPECT_NO_THROW(db.conn.ExecSQL(std::string("INSERT INTO ") + r.made + " (ID) VALUES (1)")) << "the table was not made";
  }();
}

// The definition's constraints made a second time over the tables the first run made (a
// creation into a database that holds them): what is there is no error. The control: a foreign
// key, which the run finds among the table's keys.
TEST(DefinitionNames, ConstraintsAlreadyThereAreNoError) {
  const struct {
    const char* label;
    const char* constraint;
  } rows[] = {
      {"foreign key", "<FK_C_P pkey_table_name=\"P\" column_name=\"PID\" pkey_column_name=\"ID\" constraint_type=\"R\"/>"},  // control
      {"check", "<CK_C check=\"PID &lt; 50\" constraint_type=\"C\"/>"},
  };
  for (const auto& s : kDefinitionServers)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + r.label);
      const std::string def = std::string(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><P><FIELDS><ID dataType=\"3\" "
          "notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/>"
          "<ROWS/></P><C><FIELDS><ID dataType=\"3\" notnull=\"1\"/><PID dataType=\"3\"/></FIELDS><INDEXES><PK_C "
          "fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS>") + r.constraint +
          "</CONSTRAINTS><ROWS/></C></TABLES></DB>";
      ServerSession db(s.driver, s.fixture);
      for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string why;
        EXPECT_TRUE(MakeDefinition(db.conn, def, why)) << why;
      }
    }();
}

// A check the server refuses (over a column the table lacks) is reported and the result says so,
// while the table's later check is still made. The control: both checks valid.
TEST(DefinitionNames, RefusedCheckIsReportedAndTheNextIsMade) {
  const std::string later = "<CK_C2 check=\"PID &lt; 50\" constraint_type=\"C\"/>";
  const struct {
    const char* label;
    std::string first;
    bool made;
  } rows[] = {
      {"valid check", "<CK_C1 check=\"PID &gt; 0\" constraint_type=\"C\"/>", true},  // control
      {"refused check", "<CK_C1 check=\"NOPE &gt; 0\" constraint_type=\"C\"/>", false},
  };
  for (const auto& s : kDefinitionServers)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + r.label);
      const std::string def = TableCWith(r.first + later);
      ServerSession db(s.driver, s.fixture);
      std::string why;
      EXPECT_EQ(MakeDefinition(db.conn, def, why), r.made) << why;
      if (!r.made) {
        EXPECT_EQ(why.rfind("Error at : ALTER TABLE C ADD CONSTRAINT CK_C1 CHECK(NOPE > 0)", 0), 0u) << why;
      }
      ASSERT_NO_THROW(db.conn.ExecSQL("INSERT INTO C (ID, PID) VALUES (1, 1)"));
      EXPECT_THROW(db.conn.ExecSQL("INSERT INTO C (ID, PID) VALUES (2, 99)"), std::exception)
          << "no later check; statements:\n" << StatementsOf(db.server);
    }();
}

// Two tables whose names differ by case only: the tool's own look-ups cannot tell them apart, so the
// definition is refused with an error naming both and saying why, and nothing is made. The controls: names that differ by more
// than case.
TEST(DefinitionNames, TablesWhoseNamesDifferByCaseOnlyAreRefused) {
  const struct {
    const char* first;
    const char* second;
    bool refused;
  } rows[] = {
      {"TEIL", "TEILE", false},  // control
      {"teil", "TEIL", true},
      {"Teil", "tEIL", true},
      {"L\xC3\xA4nge", "L\xC3\xA4ngen", false},  // control
      {"l\xC3\xA4nge", "L\xC3\x84NGE", true},
  };
  const auto table = [](const char* name) {
    return std::string("<") + name + "><FIELDS><ID dataType=\"3\" notnull=\"1\"/></FIELDS><INDEXES/><CONSTRAINTS/><ROWS/></" +
           name + ">";
  };
  for (const auto& s : kDefinitionServers)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + r.first + " " + r.second);
      const std::string def = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES>" + table(r.first) +
                              table(r.second) + "</TABLES></DB>";
      ServerSession db(s.driver, s.fixture);
      db.server.ClearRecord();
      std::string why;
      EXPECT_EQ(MakeDefinition(db.conn, def, why), !r.refused) << why;
      if (!r.refused) return;
      EXPECT_EQ(why, "not read");
      TDB_XML x(&db.conn, {}, "DATA");
      std::vector<std::string> log;
      x.LogMemo = &log;
      EXPECT_FALSE(x.LoadXML(def, true));
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), std::string("The definition holds the tables ") + r.first + " and " + r.second +
                                ", whose names differ by case only: the tool finds tables by name without regard "
                                "to case and cannot tell them apart");
      EXPECT_EQ(StatementsOf(db.server).find("CREATE"), std::string::npos) << StatementsOf(db.server);
    }();
}

// A table whose name the definition writes in small or mixed letters is made once, on a server that
// holds a bare name upper-cased as on one that keeps it as written: the definition is made and no
// second CREATE reaches the server. The control: the name in capitals.
TEST(DefinitionNames, TableWrittenInSmallLettersIsMadeOnce) {
  const char* const names[] = {"TEIL" /* control */, "teil", "Teil", "tEIL"};
  for (const auto& s : kDefinitionServers)
    for (const char* name : names) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + name);
      const std::string def = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><") +
                              name + "><FIELDS><ID dataType=\"3\" notnull=\"1\"/></FIELDS><INDEXES/><CONSTRAINTS/>"
                              "<ROWS/></" + name + "></TABLES></DB>";
      ServerSession db(s.driver, s.fixture);
      db.server.ClearRecord();
      std::string why;
      EXPECT_TRUE(MakeDefinition(db.conn, def, why)) << why;
      size_t creates = 0;
      for (const auto& st : db.server.Statements()) creates += st.starts_with("CREATE TABLE") ? 1 : 0;
      EXPECT_EQ(creates, 1u) << StatementsOf(db.server);
    }();
}

// A definition whose names are written in small or mixed letters is made once: made again on the
// same database, its tables, counters, indexes, keys and sequences are found as the server holds
// them and nothing is made twice. The control: the names in capitals.
TEST(DefinitionNames, NamesInSmallLettersAreFoundWhenTheDefinitionIsMadeAgain) {
  // Each name in capitals (the control), in small letters, and with a capital first.
  enum Spelling { kUpper, kLower, kMixed };
  for (const auto& s : kEachDefinitionServerVersion)
    for (const Spelling spelling : {kUpper, kLower, kMixed}) [&] {
      const auto spell = [spelling](const std::string& n) {
        const std::string lower = os::AsciiLower(n);
        return spelling == kUpper ? os::AsciiUpper(n)
               : spelling == kLower ? lower
                                    : os::AsciiUpper(lower.substr(0, 1)) + lower.substr(1);
      };
      const std::string p = spell("teil"), c = spell("lage"), id = spell("nr"), pid = spell("teil_nr"),
                        seq = spell("lage_folge");
      SCOPED_TRACE(std::string(s.driver) + " " + s.fixture + " " + p);
      const std::string def =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><" + p + "><FIELDS><" + id +
          " dataType=\"3\" notnull=\"1\"/></FIELDS><INDEXES><" + spell("pk_teil") + " fields=\"" + id +
          "\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS/></" + p + "><" + c + "><FIELDS><" + id +
          " dataType=\"14\" notnull=\"1\"/><" + pid + " dataType=\"3\"/></FIELDS><INDEXES><" + spell("pk_lage") +
          " fields=\"" + id + "\" unique=\"1\" primary=\"1\"/><" + spell("ix_lage") + " fields=\"" + pid +
          "\"/></INDEXES><CONSTRAINTS><" + spell("fk_lage") + " pkey_table_name=\"" + p + "\" column_name=\"" + pid +
          "\" pkey_column_name=\"" + id + "\" constraint_type=\"R\"/></CONSTRAINTS><ROWS/></" + c +
          "></TABLES><FUNCPROCS><" + seq + "/></FUNCPROCS></DB>";
      ServerSession db(s.driver, s.fixture);
      const auto make = [&] {
        std::string why;
        EXPECT_TRUE(MakeDefinition(db.conn, def, why)) << why;
        MakeSequencesAndRoutines(db.conn, def);
      };
      make();
      const std::string first = StatementsOf(db.server);
      EXPECT_NE(first.find("CREATE TABLE"), std::string::npos) << first;
      EXPECT_NE(first.find("FOREIGN KEY"), std::string::npos) << first;
      EXPECT_EQ(MadeAgain(db.server, make), "");
    }();
}

// A foreign key is made once, whatever its tables and columns are named: a reserved word or a name
// with letters beyond ASCII, in capitals or small letters, stands quoted in its statement as in
// the tables' own, so the key is made on the first run and found on the second, which makes
// nothing. The controls: plain names, and names beyond ASCII.
TEST(DefinitionNames, ForeignKeyBetweenTablesNamedByReservedWordsIsMadeOnce) {
  const struct {
    const char* parent;
    const char* child;
    const char* column;  // the child's column the key is over
  } rows[] = {
      {"teil", "KIND", "REF"},                        // control
      {"L\xC3\x84NGE", "KIND", "REF"},                // control
      {"l\xC3\xa4nge", "kind", "ref"},                // control
      {"ORDER", "KIND", "REF"},
      {"order", "KIND", "REF"},
      {"TEIL", "GROUP", "REF"},
      {"TEIL", "KIND", "TABLE"},
  };
  for (const auto& s : kEachDefinitionServerVersion)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + s.fixture + " " + r.parent + " " + r.child + " " + r.column);
      const auto named = [](const std::string& n, const std::string& attrs) {
        return "<_NAMED name=\"" + n + "\"" + attrs + "/>";
      };
      const std::string p = r.parent, c = r.child, col = r.column;
      const std::string def =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><_NAMED name=\"" + p +
          "\"><FIELDS><NR dataType=\"3\" notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"NR\" unique=\"1\" "
          "primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS/></_NAMED><_NAMED name=\"" + c +
          "\"><FIELDS><NR dataType=\"3\" notnull=\"1\"/>" + named(col, " dataType=\"3\"") +
          "</FIELDS><INDEXES><PK_C fields=\"NR\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS><FK_C "
          "pkey_table_name=\"" + p + "\" column_name=\"" + col +
          "\" pkey_column_name=\"NR\" constraint_type=\"R\"/></CONSTRAINTS><ROWS/></_NAMED></TABLES></DB>";
      const TwoRuns runs = MakeTwice(s, def);
      EXPECT_EQ(runs.again, "") << "first run:\n" << runs.first;
    }();
}

// A sequence the definition lists is made once on Oracle, whatever its name: made on the first run,
// found on the second, which makes nothing. The controls: a plain name in small letters, and a name
// beyond ASCII in capitals.
TEST(DefinitionNames, SequenceNamedInSmallLettersBeyondAsciiIsMadeOnce) {
  const char* const names[] = {"lage_folge" /* control */, "L\xC3\x84NGE_FOLGE" /* control */,
                               "l\xC3\xa4nge_folge", "folge 2"};
  for (const auto& s : kEachDefinitionServerVersion)
    for (const std::string name : names) [&] {
      if (std::string(s.driver) != "Ora") return;  // SQL Server has its counters, no sequences
      SCOPED_TRACE(std::string(s.fixture) + name);
      const std::string def = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES/><FUNCPROCS>"
                              "<_NAMED name=\"" + name + "\"/></FUNCPROCS></DB>";
      ServerSession db("Ora", s.fixture);
      const auto make = [&] { MakeSequencesAndRoutines(db.conn, def); };
      make();
      dac::Query q(&db.conn);
      q.SetSQL("select SEQUENCE_NAME from USER_SEQUENCES");
      q.Open();
      EXPECT_FALSE(q.IsEmpty()) << StatementsOf(db.server);
      EXPECT_EQ(MadeAgain(db.server, make), "");
    }();
}

// Every routine the definition lists is made on the first run and found on the second, which makes
// nothing: procedures and functions, named in capitals, small letters (on Oracle a bare name is held
// in capitals, a quoted one as written) and letters beyond ASCII, on each server version, its kind
// given in any case or only by its text, by a login of dbo or of its own schema. The controls: a
// procedure named in capitals on each server.
TEST(DefinitionNames, RoutineOfEachKindAndNameIsMadeOnce) {
  struct Case {
    const char* driver;
    const char* version;
    const char* type;
    std::string name;
    std::string text;
  };
  const std::string ae = "l\xC3\xa4nge_pr\xC3\xbc" "fen";
  const std::vector<Case> cases = {
      {"Ora", "version 11.2.0.4.0\nuser QS\n", "PROCEDURE", "CLEANUP", "CREATE OR REPLACE PROCEDURE CLEANUP AS BEGIN NULL; END;"},  // control
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "PROCEDURE", "CLEANUP", "CREATE OR REPLACE PROCEDURE CLEANUP AS BEGIN NULL; END;"},  // control
      {"Ora", "version 11.2.0.4.0\nuser QS\n", "PROCEDURE", "cleanup", "CREATE OR REPLACE PROCEDURE cleanup AS BEGIN NULL; END;"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "PROCEDURE", "cleanup", "CREATE OR REPLACE PROCEDURE cleanup AS BEGIN NULL; END;"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", "PROCEDURE", ae, "CREATE OR REPLACE PROCEDURE " + ae + " AS BEGIN NULL; END;"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "PROCEDURE", ae, "CREATE OR REPLACE PROCEDURE " + ae + " AS BEGIN NULL; END;"},
      {"Ora", "version 11.2.0.4.0\nuser QS\n", "FUNCTION", "F_ONE", "CREATE OR REPLACE FUNCTION F_ONE RETURN NUMBER AS BEGIN RETURN 1; END;"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "FUNCTION", "f_one", "CREATE OR REPLACE FUNCTION f_one RETURN NUMBER AS BEGIN RETURN 1; END;"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "PROCEDURE", "Cleanup", "CREATE OR REPLACE PROCEDURE &quot;Cleanup&quot; AS BEGIN NULL; END;"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "function", "F_TWO", "CREATE OR REPLACE FUNCTION F_TWO RETURN NUMBER AS BEGIN RETURN 1; END;"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "", "P_NOKIND", "CREATE OR REPLACE PROCEDURE P_NOKIND AS BEGIN NULL; END;"},
      {"Ora", "version 19.0.0.0.0\nuser QS\n", "", "F_NOKIND", "CREATE OR REPLACE FUNCTION F_NOKIND RETURN NUMBER AS BEGIN RETURN 1; END;"},
      {"MSSQL", "version 15.0.4153.1\nschema alice\n", "PROCEDURE", "CLEANUP", "CREATE PROCEDURE CLEANUP AS SELECT 1"},
      {"MSSQL", "version 8.0.2039\nschema alice\n", "PROCEDURE", "CLEANUP", "CREATE PROCEDURE CLEANUP AS SELECT 1"},
      {"MSSQL", "version 8.0.2039\nschema dbo\n", "PROCEDURE", "CLEANUP", "CREATE PROCEDURE CLEANUP AS SELECT 1"},  // control
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", "PROCEDURE", "CLEANUP", "CREATE PROCEDURE CLEANUP AS SELECT 1"},  // control
      {"MSSQL", "version 8.0.2039\nschema dbo\n", "PROCEDURE", ae, "CREATE PROCEDURE " + ae + " AS SELECT 1"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", "PROCEDURE", ae, "CREATE PROCEDURE " + ae + " AS SELECT 1"},
      {"MSSQL", "version 15.0.4153.1\nschema dbo\n", "FUNCTION", "F_ONE", "CREATE FUNCTION F_ONE() RETURNS INT AS BEGIN RETURN 1 END"},
  };
  for (const Case& c : cases) [&] {
      SCOPED_TRACE(std::string(c.driver) + " " + c.version + c.type + " " + c.name);
      const bool ora = std::string(c.driver) == "Ora";
      const std::string def = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES/><FUNCPROCS>"
                              "<_NAMED name=\"" + c.name + "\" proc_type=\"" + c.type + "\"><P1 " +
                              (ora ? "ora" : "sql") + "=\"" + c.text + "\"/></_NAMED></FUNCPROCS></DB>";
      ServerSession db(c.driver, c.version);
      const auto make = [&] { MakeSequencesAndRoutines(db.conn, def); };
      make();
      const std::vector<std::string> first = db.server.Statements();
      ASSERT_EQ(std::count_if(first.begin(), first.end(), [](const std::string& st) { return st.starts_with("CREATE"); }), 1)
          << StatementsOf(db.server);
      EXPECT_EQ(MadeAgain(db.server, make), "") << StatementsOf(db.server);
    }();
}

// A table whose name stands quoted (small letters beyond ASCII) gets its
// check and its foreign key on the first run, and nothing on the second. The controls: plain names,
// and the name beyond ASCII in capitals.
TEST(DefinitionNames, ChecksAndKeysOfATableNamedBeyondAsciiAreMadeOnce) {
  const char* const words[] = {"teil" /* control */, "L\xC3\x84NGE" /* control */, "T\xC3\xa4TIGKEIT" /* control */,
                               "l\xC3\xa4nge", "Ma\xC3\x9F"};
  for (const auto& s : kEachDefinitionServerVersion)
    for (const std::string w : words) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + s.fixture + " " + w);
      const auto named = [](const std::string& n, const std::string& attrs) {
        return "<_NAMED name=\"" + n + "\"" + attrs + "/>";
      };
      const std::string def =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><P><FIELDS><NR dataType=\"3\" "
          "notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"NR\" unique=\"1\" primary=\"1\"/></INDEXES>"
          "<CONSTRAINTS/><ROWS/></P><_NAMED name=\"" + w + "\"><FIELDS>" +
          named("id_" + w, " dataType=\"3\" notnull=\"1\"") + "<B dataType=\"3\"/><REF dataType=\"3\"/>"
          "</FIELDS><INDEXES>" + named("pk_" + w, " fields=\"id_" + w + "\" unique=\"1\" primary=\"1\"") +
          "</INDEXES><CONSTRAINTS>" + named("ck_" + w, " constraint_type=\"C\" check=\"B > 0\"") +
          named("fk_" + w, " pkey_table_name=\"P\" column_name=\"REF\" pkey_column_name=\"NR\" constraint_type=\"R\"") +
          "</CONSTRAINTS><ROWS/></_NAMED></TABLES></DB>";
      const TwoRuns runs = MakeTwice(s, def);
      EXPECT_NE(runs.first.find(" CHECK(B > 0)"), std::string::npos) << runs.first;
      EXPECT_NE(runs.first.find(" FOREIGN KEY(REF) REFERENCES P (NR)"), std::string::npos) << runs.first;
      EXPECT_EQ(runs.again, "");
    }();
}

// A table asked to be made that the definition does not hold is an error, logged; reading it
// is not. The control: the table the definition holds.
TEST(DefinitionNames, TableTheDefinitionLacksIsAnErrorToMake) {
  const struct {
    const char* table;
    bool create;
    int result;
  } rows[] = {
      {"KUNDE", true, 0},  // control
      {"LIEFERANT", true, -1},
      {"LIEFERANT", false, 0},
  };
  const std::string def =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><KUNDE><FIELDS><ID dataType=\"3\" "
      "notnull=\"1\"/></FIELDS><INDEXES/><CONSTRAINTS/><ROWS/></KUNDE></TABLES></DB>";
  for (const auto& r : rows) [&] {
    SCOPED_TRACE(std::string(r.table) + (r.create ? " made" : " read"));
    ServerSession db("MSSQL", "version 15.0.4153.1\nschema dbo\n");
    TDB_XML x(&db.conn, {}, "DATA");
    std::vector<std::string> log;
    x.LogMemo = &log;
    ASSERT_TRUE(x.LoadXML(def, true));
    TFKMemTab* tab = nullptr;
    EXPECT_EQ(x.LoadTable(r.table, tab, r.create, true, true), r.result);
    EXPECT_EQ(x.DoFKList(r.table, r.create, nullptr), r.result);
    EXPECT_EQ(log.empty(), r.result == 0) << (log.empty() ? "" : log.back());
  }();
}

// A foreign key's column list names its columns as their creation did: a name whose bare form
// neither server reads as one name (a currency sign or a multiplication sign is no letter, digit,
// "_", "#", "$" or "@": Oracle refuses it with 911, SQL Server with a syntax error) stands
// quoted, or the key is refused and, as a refused key is, passed over with only a line in the
// log. A blank, an umlaut and a sharp s are made "_" and pairs, as the creation made them. The
// controls: an ASCII name, a blank, an umlaut, a capital sharp s.
TEST(DefinitionNames, ForeignKeyNamesColumnsBeyondAsciiAsTheirCreationDid) {
  const struct {
    const char* column;
    const char* made;  // the column as the creation names it
    bool quoted;  // the creation and the key quote it
  } rows[] = {
      {"PID", "PID", false},                                  // control
      {"P ID", "P_ID", false},                                // control
      {"L\xC3\x84NGE", "LAENGE", false},                       // control
      {"MA\xE1\xBA\x9E" "E", "MASSE", false},                   // control: capital sharp s as a pair
      {"PREIS\xE2\x82\xAC", "PREIS\xE2\x82\xAC", true},         // euro sign
      {"A\xC3\x97" "B", "A\xC3\x97" "B", true},                 // multiplication sign
      {"\xC2\xA7" "12", "\xC2\xA7" "12", true},                 // section sign first
      {"PREIS\xD9\xA1", "PREIS\xD9\xA1", true},               // a digit of another script
  };
  for (const auto& s : kDefinitionServers)
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(s.driver) + " " + r.column);
      const std::string def =
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES>") +
          "<P><FIELDS><ID dataType=\"3\" notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"ID\" unique=\"1\" "
          "primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS/></P>"
          "<C><FIELDS><ID dataType=\"3\" notnull=\"1\"/><_NAMED name=\"" + r.column + "\" dataType=\"3\"/></FIELDS>"
          "<INDEXES><PK_C fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS><FK_C_P "
          "pkey_table_name=\"P\" column_name=\"" + r.column + "\" pkey_column_name=\"ID\" constraint_type=\"R\"/>"
          "</CONSTRAINTS><ROWS/></C></TABLES></DB>";
      ServerSession db(s.driver, s.fixture);
      std::string why;
      std::vector<std::string> logged;
      ASSERT_TRUE(MakeDefinition(db.conn, def, why, &logged)) << why;
      const std::string all = StatementsOf(db.server);
      const std::string name = r.quoted ? dac::QuoteSqlName(r.made, s.quote) : std::string(r.made);
      EXPECT_NE(all.find("FOREIGN KEY(" + name + ")"), std::string::npos) << "statements:\n" << all;
      for (const std::string& line : logged) EXPECT_EQ(line.find("Error at : ALTER"), std::string::npos) << line;
    }();
}

// The definition made once under the names `first`, then again under `again`, on the server
// `driver`: the statements that make something on the second run, and elsewhere than on Oracle
// what it logged.
std::string MadeAgainOn(const char* driver, const char* version, const std::string& first, const std::string& again) {
  ServerSession db(driver, version);
  std::string why;
  if (!MakeDefinition(db.conn, first, why)) return "first run: " + why;
  db.server.ClearRecord();
  std::vector<std::string> logged;
  (void)MakeDefinition(db.conn, again, why, &logged);
  std::string made;
  for (const auto& st : db.server.Statements())
    if (st.starts_with("CREATE") || st.starts_with("ALTER")) made += st + "\n";
  // Oracle's runs each log the tablespace chosen: its statements tell.
  if (std::string(driver) != "Ora")
    for (const auto& l : logged) made += l + "\n";
  return made;
}


// SQL Server tells names apart without regard to case, beyond ASCII as within it: a definition made
// again with its table, or its key and check, named in other letters finds them and makes nothing
// (making them would be refused as a second object of the name). The control: ASCII names.
TEST(DefinitionNames, NamesInOtherLettersAreFoundOnSqlServer) {
  const char* const versions[] = {"version 8.00.2039\nschema dbo\n", "version 15.0.4153.1\nschema dbo\n"};
  const struct {
    const char* first;  // the names' stem at the first run
    const char* again;  // at the second
  } rows[] = {
      {"LAENGE", "laenge"},                   // control
      {"L\xC3\x84NGE", "l\xC3\xA4nge"},       // LÄNGE / länge
      {"\xC3\x9C" "BER", "\xC3\xBC" "ber"},   // ÜBER / über
  };
  const std::function<std::string(const std::string&)> defs[] = {
      [](const std::string& stem) {  // the table
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><_NAMED name=\"" + stem +
               "\"><FIELDS><NR dataType=\"3\" notnull=\"1\"/></FIELDS><INDEXES/><CONSTRAINTS/><ROWS/></_NAMED></TABLES>"
               "</DB>";
      },
      [](const std::string& stem) {  // the key and the check
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><P><FIELDS><NR dataType=\"3\" "
               "notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"NR\" unique=\"1\" primary=\"1\"/></INDEXES>"
               "<CONSTRAINTS/><ROWS/></P><C><FIELDS><ID dataType=\"3\" notnull=\"1\"/><REF dataType=\"3\"/></FIELDS>"
               "<INDEXES><PK_C fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS><_NAMED name=\"FK_" +
               stem + "\" pkey_table_name=\"P\" column_name=\"REF\" pkey_column_name=\"NR\" constraint_type=\"R\"/>"
               "<_NAMED name=\"CK_" + stem + "\" check=\"ID &gt; 0\" constraint_type=\"C\"/></CONSTRAINTS><ROWS/></C>"
               "</TABLES></DB>";
      },
  };
  for (const char* v : versions)
    for (const auto& r : rows)
      for (const auto& def : defs) {
        SCOPED_TRACE(std::string(v) + r.first + " " + r.again + "\n" + def(r.again));
        EXPECT_EQ(MadeAgainOn("MSSQL", v, def(r.first), def(r.again)), "");
      }
}

// A column and an index named in other letters at the second run are the ones the first made, on
// SQL Server (case-blind in every letter) and on Oracle (a bare name held in capitals, beyond ASCII
// too): nothing is made. The controls: ASCII names.
TEST(DefinitionNames, ColumnsAndIndexesInOtherLettersAreFoundOnEachServer) {
  const struct {
    const char* driver;
    const char* version;
  } servers[] = {{"MSSQL", "version 8.00.2039\nschema dbo\n"},
                 {"MSSQL", "version 15.0.4153.1\nschema dbo\n"},
                 {"Ora", "version 11.2.0.4.0\nuser QS\n"},
                 {"Ora", "version 19.0.0.0.0\nuser QS\n"}};
  const struct {
    const char* first;
    const char* again;
  } rows[] = {
      {"LAENGE", "laenge"},                                       // control
      {"L\xC3\x84NGE", "l\xC3\xA4nge"},                           // LÄNGE / länge
      {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83"},  // ΟΔΟΣ / οδοσ
  };
  const std::function<std::string(const std::string&)> defs[] = {
      [](const std::string& stem) {  // a column
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS><NR dataType=\"3\" "
               "notnull=\"1\"/><" + stem + " dataType=\"3\"/></FIELDS><INDEXES/><CONSTRAINTS/><ROWS/></T></TABLES></DB>";
      },
      [](const std::string& stem) {  // an index named like it, on a column named like it
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS><NR dataType=\"3\" "
               "notnull=\"1\"/><" + stem + " dataType=\"3\"/></FIELDS><INDEXES><IX_" + stem + " fields=\"" + stem +
               "\"/></INDEXES><CONSTRAINTS/><ROWS/></T></TABLES></DB>";
      },
  };
  for (const auto& s : servers)
    for (const auto& r : rows)
      for (const auto& def : defs) {
        SCOPED_TRACE(std::string(s.driver) + " " + s.version + r.first + " " + r.again + "\n" + def(r.again));
        EXPECT_EQ(MadeAgainOn(s.driver, s.version, def(r.first), def(r.again)), "");
      }
}

}  // namespace
}  // namespace lorvik
