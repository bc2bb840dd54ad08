// The structure comparison and its checks on SQL Server and Oracle through the test server:
// the difference texts of the server forms and the dictionary statements sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "db/db_connection.h"
#include "db/table_names.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "db/schema_triggers.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

const char kMSSQL[] = "DriverID=MSSQL;Server=s;Database=q";
const char kOra[] = "DriverID=Ora;Database=orcl;User_Name=QS";

bool Sent(const dac::TestServer& server, const std::string& sql) {
  const auto st = server.Statements();
  return std::find(st.begin(), st.end(), sql) != st.end();
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

TEST(StructureCompareServer, FreshCacheDatabaseComparesClean) {
  for (auto [driver, fixture, conn] : {std::tuple{"MSSQL", "version 15.0.4153.1\nschema dbo\n", kMSSQL},
                                       std::tuple{"Ora", "version 19.0.0.0.0\nuser QS\n", kOra}}) {
    dac::TestServer server(driver, fixture);
    server.Install();
    {
      TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "CACHE", nullptr);
      ASSERT_EQ(create.ConnectToServerDB(conn, true), 0);
      TTableName tables;
      create.Definition()->TableNames(&tables);
      ASSERT_EQ(create.CreateTables(&tables), 0);
    }
    TDiffTree tree = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    EXPECT_EQ(CompareDBStructure(nullptr, "CACHE", true, conn, true, tree, nullptr, nullptr, nullptr, su, du, {}, true,
                                 true),
              0)
        << driver << "\n"
        << tree.ToText();
  }
}

// SQL Server holds a table and a column named in other letters as the same ones, beyond ASCII as
// within it, on either version: the comparison reports the spelling, never a missing object. The
// controls: ASCII names.
TEST(StructureCompareServer, SqlServerNamesInOtherLetters) {
  const struct {
    const char* table;        // the table's name in the source
    const char* key;          // its key column
    const char* column;       // its other column
    const char* held;         // the table's name as the server holds it
    const char* held_column;  // the column's: made from the source name as a plain identifier (Ä as AE)
    bool unicode;             // both sides said to hold national texts: told by the column TETEILNR only
  } rows[] = {
      {"TEIL", "TETEIL", "TETEILNR", "teil", "teteilnr", true},                          // control
      {"TLAENGE", "NR", "CLAENGE", "tlaenge", "claenge", false},                          // control
      {"TL\xC3\x84NGE", "NR", "CL\xC3\x84NGE", "tl\xC3\xA4nge", "claenge", false},         // LÄNGE / länge
      {"T\xC3\x9C" "BER", "NR", "C\xC3\x9C" "BER", "t\xC3\xBC" "ber", "cueber", false},  // ÜBER / über
  };
  for (const char* version : {"version 8.00.2039\nschema dbo\n", "version 15.0.4153.1\nschema dbo\n"})
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + r.table);
      const std::string t = r.table, k = r.key, c = r.column, h = r.held, hc = r.held_column;
      dac::testing::TempDb src;
      src.Open()->ExecSQL("CREATE TABLE " + t + " (" + k + " INTEGER NOT NULL, " + c + " TEXT(40), CONSTRAINT PK_" +
                          t + " PRIMARY KEY (" + k + "))");
      dac::TestServer server("MSSQL", std::string(version) + "CREATE TABLE " + h + " (" + k + " INT NOT NULL, " + hc +
                                          " NVARCHAR(40), CONSTRAINT PK_" + t + " PRIMARY KEY (" + k + "))\n");
      server.Install();
      TDiffTree tree = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      EXPECT_EQ(CompareDBStructure(nullptr, src.ConnectionString(), true, kMSSQL, true, tree, nullptr, nullptr, nullptr,
                                   su, du, {}, true, true),
                -31);
      EXPECT_EQ(tree.ToText(),
                "Fehlende Tabellen\n"
                "\tTablename differ : " + h + "\n"
                "Fehlende Tabellenspalten\n"
                "\t" + t + "\n"
                "\t\tFieldname differ : " + hc + "\n"
                "Fehlender Unique Index\n"
                "Fehlender Fremdschl\xC3\xBCssel\n"
                "Fehlende Sequence\n"
                "Fehlender Trigger\n") << Joined(server.Statements());
      EXPECT_EQ(su, r.unicode);
      EXPECT_EQ(du, r.unicode);
    }
}

// A login whose own schema holds no table of the name reaches dbo's by the unqualified name: the
// comparison finds dbo's tables as the session's own, nothing missing, on each version. The
// controls: the same tables in the dbo login's schema, and in the other login's own.
TEST(StructureCompareServer, SqlServerTablesOfDboReachedByAnotherLogin) {
  const std::string ddl = "CREATE TABLE TEIL (TETEIL INT NOT NULL, TENAME NVARCHAR(40), CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))\n";
  const auto compare = [](const std::string& fixture) {
    dac::testing::TempDb src;
    src.Open()->ExecSQL(
        "CREATE TABLE TEIL (TETEIL INTEGER NOT NULL, TENAME TEXT(40), CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))");
    dac::TestServer server("MSSQL", fixture);
    server.Install();
    TDiffTree tree = TDiffTree::WithStandardRoots();
    bool su = false, du = false;
    const int rc = CompareDBStructure(nullptr, src.ConnectionString(), true, kMSSQL, true, tree, nullptr, nullptr,
                                      nullptr, su, du, {}, true, true);
    return std::to_string(rc) + "\n" + tree.ToText();
  };
  for (const char* version : {"version 8.00.2039\n", "version 9.00.5000.00\n", "version 15.0.4153.1\n"}) {
    SCOPED_TRACE(version);
    const std::string dbo = compare(std::string(version) + "schema dbo\n" + ddl);
    EXPECT_EQ(dbo.find("TEIL"), std::string::npos) << dbo;
    EXPECT_EQ(compare(std::string(version) + "schema alice\n" + ddl), dbo);
    EXPECT_EQ(compare(std::string(version) + "schema alice\nin dbo " + ddl), dbo);
  }
}

TEST(StructureCompareServer, ComparisonAsksEachCatalogQuestionOnce) {
  // The unique-index check and the key check both read the table's index list.
  dac::testing::TempDb src;
  src.Open()->ExecSQL(
      "CREATE TABLE TEIL (TETEIL INTEGER NOT NULL, TETEILNR TEXT(40), CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))");
  dac::TestServer server("MSSQL",
                         "version 15.0.4153.1\nschema dbo\n"
                         "CREATE TABLE TEIL (TETEIL INT NOT NULL, TETEILNR NVARCHAR(40), "
                         "CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))\n");
  server.Install();
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, nullptr, src.ConnectionString(), true, kMSSQL, true, TOperationType::otActivateOnly, false,
                false, textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  ASSERT_NE(copy.DestConnection, nullptr);
  for (int run = 0; run < 2; ++run) {
    server.ClearRecord();
    TDiffTree tree = TDiffTree::WithStandardRoots();
    EXPECT_EQ(copy.CompareTables(tree), 0) << tree.ToText();
    std::vector<std::string> meta;
    for (const auto& e : server.Events())
      if (e.rfind("META ", 0) == 0) meta.push_back(e);
    const std::string asked = Joined(meta);
    // The index list is asked once per comparison: a second comparison asks again.
    EXPECT_EQ(std::count(meta.begin(), meta.end(), "META " + std::to_string(dac::mkIndexes) + " TEIL"), 1) << asked;
    std::sort(meta.begin(), meta.end());
    EXPECT_TRUE(std::adjacent_find(meta.begin(), meta.end()) == meta.end()) << asked;
  }
}

TEST(StructureCompareServer, SqlServerTriggerAndIdentityQuestions) {
  dac::TestServer server("MSSQL", "version 15.0.4153.1\nschema dbo\nCREATE TABLE T (A INT IDENTITY(1,1) NOT NULL)\n");
  server.Install();
  server.Answer(
      "SELECT name, is_disabled FROM sys.triggers WHERE parent_id = OBJECT_ID('[T]')",
      {"name", "is_disabled"}, {{std::string("T_INS"), false}});
  server.Answer(
      "SELECT o.[name],c.[text] FROM sys.objects AS o INNER JOIN sys.syscomments AS c ON o.object_id = c.id WHERE "
      "o.[type] = 'TR' AND o.[name] = 'T_INS' AND o.[parent_object_id] = OBJECT_ID('[T]')",
      {"name", "text"}, {{std::string("T_INS"), std::string("create trigger T_INS ... SELECT ISNULL(MAX(A), 0)")}});
  dac::Connection conn(kMSSQL);
  conn.Open();
  std::string text, name;
  EXPECT_TRUE(FindMSSQLIdentityTrigger(conn, "T", text, name, "a"));
  EXPECT_EQ(name, "T_INS");
  // The answer comes from the result column's attributes, which the test server does not set.
  (void)IsAutoIncField(conn, "T", "A");
  EXPECT_TRUE(Sent(server, "SELECT A FROM T WHERE 1=2")) << Joined(server.Statements());
  EXPECT_FALSE(IsAutoIncField(conn, "NOSUCH", "A"));
}

TEST(StructureCompareServer, OracleSequencesTriggersAndKeys) {
  dac::TestServer server("Ora",
                         "version 19.0.0.0.0\nuser QS\n"
                         "CREATE TABLE TEIL (TETEIL NUMBER(10) NOT NULL, CONSTRAINT PK_TEIL PRIMARY KEY (TETEIL))\n"
                         "CREATE SEQUENCE ALIGNMENTS_ID_SEQ\n"
                         "CREATE OR REPLACE TRIGGER TEIL_INS BEFORE INSERT ON TEIL FOR EACH ROW\n"
                         " BEGIN SELECT TEIL_SEQ.NEXTVAL INTO :NEW.TETEIL FROM DUAL; END;\n");
  server.Install();
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, nullptr, "DATA", true, kOra, true, TOperationType::otActivateOnly, false, false, textOrConfig,
                nullptr, nullptr, nullptr, nullptr, nullptr, false);
  ASSERT_NE(copy.DestConnection, nullptr);
  ASSERT_PRED2(dac::IsSystem, copy.Dest_DB_Type, TDBSystem::kOracle);
  server.ClearRecord();

  EXPECT_TRUE(copy.CheckOraDestSequence("ALIGNMENTS_ID_SEQ"));
  EXPECT_FALSE(copy.CheckOraDestSequence("X"));
  EXPECT_TRUE(Sent(server, "SELECT SEQUENCE_NAME FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'X'"));

  std::string trigger, sequence;
  bool enabled = false;
  EXPECT_TRUE(copy.CheckOraDestInsertTriggerSequence(trigger, sequence, "TEIL", "TETEIL", &enabled));
  EXPECT_EQ(trigger, "TEIL_INS");
  EXPECT_EQ(sequence, "TEIL_SEQ");
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(Sent(server, "SELECT TRIGGER_NAME, STATUS FROM USER_TRIGGERS WHERE TABLE_NAME = 'TEIL'"));
  EXPECT_FALSE(copy.CheckOraDestInsertTriggerSequence(trigger, sequence, "TEIL", "TENAME"));  // feeds another column

  std::vector<TOraTriggerEntry> scripts;
  GetOraTriggerScripts(*copy.DestConnection, "TEIL", scripts, true);
  EXPECT_TRUE(Sent(server,
                   "select TRIGGER_NAME, TRIGGERING_EVENT, TRIGGER_BODY, TRIGGER_TYPE, STATUS, DESCRIPTION, WHEN_CLAUSE "
                   "from USER_TRIGGERS where TABLE_NAME = 'TEIL' order by TRIGGER_NAME"));
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].key, "TEIL.INSERT");
  EXPECT_EQ(scripts[0].trigger.Text,
            "create or replace TRIGGER TEIL_INS BEFORE INSERT ON TEIL FOR EACH ROW\n BEGIN SELECT TEIL_SEQ.NEXTVAL INTO "
            ":NEW.TETEIL FROM DUAL; END;\r\n/");

  std::vector<std::string> unique;
  copy.GetUniqueIndex("TEIL", "QS", copy.DestConnection, unique, false);
  EXPECT_TRUE(Sent(server,
                   "select CONSTRAINT_NAME, INDEX_NAME from USER_CONSTRAINTS where CONSTRAINT_TYPE='P' and "
                   "TABLE_NAME ='TEIL'"))
      << Joined(server.Statements());
  EXPECT_NE(std::find(unique.begin(), unique.end(), "PK_TEIL"), unique.end());

  // The definition's sequences the destination lacks, directly under the category node.
  TDiffNode node("Fehlende Sequence");
  EXPECT_TRUE(copy.CheckSequence({}, copy.SourceConnection, "QS", copy.DestConnection, node));
  ASSERT_GT(node.Count(), 0);
  for (const auto& c : node.Children) {
    EXPECT_EQ(c->Text.find("ALIGNMENTS_ID_SEQ"), std::string::npos);
    EXPECT_TRUE(c->Children.empty());
  }
}

// A source and a destination Oracle server and a copy from the first into the second, for the
// trigger-copy tests. The source's connection opens before the destination is installed, so it
// stays on the source.
class OracleTriggerCopy {
 public:
  explicit OracleTriggerCopy(const std::string& sourceFixture) : source("Ora", sourceFixture) {
    source.Install();
    sourceConn.SetConnectionString(kOra);
    sourceConn.Open();
  }
  // Installs the destination and makes the copy onto it.
  TDB_Copy& Onto(const std::string& destFixture, const std::string& destConn = kOra) {
    dest.emplace("Ora", destFixture);
    dest->Install();
    copy.emplace(nullptr, nullptr, "DATA", true, destConn, true, TOperationType::otActivateOnly, false, false,
                 textOrConfig_, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    copy->XML = false;  // the source is the first server
    copy->SourceConnection = &sourceConn;
    return *copy;
  }

 private:
  bool textOrConfig_ = false;

 public:
  dac::TestServer source;
  DADIREZOZAdavizerov sourceConn;
  std::optional<dac::TestServer> dest;
  std::optional<TDB_Copy> copy;
};

// A disabled trigger runs on no statement. The destination's is reported missing where the
// source's runs, and does not make its column a counter; the source's asks the destination for
// none; beside an enabled trigger of the same event the enabled one counts. The controls: both
// enabled, and a destination without the trigger.
TEST(StructureCompareServer, OracleDisabledTriggerIsNoneOfTheTable) {
  const std::string fixture =
      "version 19.0.0.0.0\nuser QS\nCREATE TABLE TEIL (TETEIL NUMBER(10) NOT NULL)\nCREATE SEQUENCE TEIL_SEQ\n";
  const std::string trigger = "CREATE OR REPLACE TRIGGER TEIL_INS BEFORE INSERT ON TEIL FOR EACH ROW\n"
                              " BEGIN SELECT TEIL_SEQ.NEXTVAL INTO :NEW.TETEIL FROM DUAL; END;\n";
  const std::string disable = "ALTER TRIGGER TEIL_INS DISABLE\n";
  struct Row {
    const char* name;
    std::string source, dest;
    bool reported;  // the comparison reports TEIL.INSERT missing
    bool fed;       // the destination has the trigger and TETEIL counts as a counter there
  };
  const Row rows[] = {
      {"both enabled (control)", trigger, trigger, false, true},
      {"none in the destination (control)", trigger, "", true, false},
      {"disabled in the destination", trigger, trigger + disable, true, false},
      {"disabled in the source", trigger + disable, "", false, false},
      {"disabled in both", trigger + disable, trigger + disable, false, false},
      // A disabled insert trigger first by name, an enabled one after it: the enabled one runs.
      {"disabled beside an enabled one", trigger,
       "CREATE OR REPLACE TRIGGER TEIL_A BEFORE INSERT ON TEIL FOR EACH ROW\n"
       " BEGIN SELECT TEIL_SEQ.NEXTVAL INTO :NEW.TETEIL FROM DUAL; END;\nALTER TRIGGER TEIL_A DISABLE\n" + trigger,
       false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OracleTriggerCopy servers(fixture + r.source);
    TDB_Copy& copy = servers.Onto(fixture + r.dest);
    ASSERT_NE(copy.DestConnection, nullptr);
    TDiffNode node("Fehlender Trigger");
    EXPECT_EQ(copy.CheckTrigger("TEIL", "QS", &servers.sourceConn, "QS", copy.DestConnection, node), r.reported);
    EXPECT_EQ(node.Count() > 0 && node.Children[0]->Count() > 0 && node.Children[0]->Children[0]->Text == "TEIL.INSERT",
              r.reported);
    std::string text, name, sequence;
    EXPECT_EQ(FindOraIdentityTrigger(*copy.DestConnection, "TEIL", text, name, "TETEIL"), r.fed);
    // The trigger the script enables again, or names its own beside: the enabled one first.
    bool enabled = false;
    EXPECT_EQ(copy.CheckOraDestInsertTriggerSequence(name, sequence, "TEIL", "TETEIL", &enabled), !r.dest.empty());
    EXPECT_EQ(enabled, r.fed);
  }
}

// A trigger the comparison finds missing is copied from the source database as it stands there:
// its WHEN clause, REFERENCING names, column list and level with it. The copy, run into the
// destination, then does to rows what the source's trigger does: a row arriving with an ID keeps
// it where the source's WHEN lets only a row without ID through. The control: a trigger with
// none of these clauses.
TEST(StructureCompareServer, OracleTriggerCopiedWithItsWholeHeader) {
  const std::string fixture = "version 11.2.0.4.0\nuser QS\nCREATE TABLE T (ID NUMBER(10) NOT NULL, NAME VARCHAR2(20))\n"
                              "CREATE TABLE LOG (K NUMBER(10))\nCREATE SEQUENCE T_SEQ\n";
  const std::string body = "\n BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;\n";
  struct Row {
    const char* name;
    std::string trigger;  // in the source
    const char* key;
    const char* held;          // a clause the copy must hold
    const char* absent;        // one it must not, or nullptr
    bool rows;                 // the recording server runs both triggers: compare the rows they write
  };
  const Row rows[] = {
      {"no clause (control)", "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW" + body, "T.INSERT",
       "FOR EACH ROW", nullptr, true},
      {"WHEN", "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW WHEN (NEW.ID IS NULL)" + body, "T.INSERT",
       "WHEN (NEW.ID IS NULL)", nullptr, true},
      {"REFERENCING", "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T REFERENCING NEW AS N FOR EACH ROW\n"
       " BEGIN SELECT T_SEQ.NEXTVAL INTO :N.ID FROM DUAL; END;\n", "T.INSERT", "REFERENCING NEW AS N", nullptr, false},
      {"statement level", "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T\n BEGIN INSERT INTO LOG (K) VALUES (1); END;\n",
       "T.INSERT", "BEFORE INSERT ON T", "FOR EACH ROW", false},
      {"UPDATE OF", "CREATE OR REPLACE TRIGGER TR BEFORE UPDATE OF NAME ON T FOR EACH ROW\n"
       " BEGIN :NEW.ID := T_SEQ.NEXTVAL; END;\n", "T.UPDATE", "UPDATE OF NAME", nullptr, false},
  };
  // The IDs of T's rows in the order written ("~" for NULL).
  const auto ids = [](const dac::TestServer& server) {
    std::string out;
    for (const auto& row : server.Rows("T")) out += (row[0].IsNull() ? std::string("~") : row[0].AsString()) + " ";
    return out;
  };
  for (const Row& r : rows) [&] {
    SCOPED_TRACE(r.name);
    OracleTriggerCopy servers(fixture + r.trigger);
    TDB_Copy& copy = servers.Onto(fixture);
    ASSERT_NE(copy.DestConnection, nullptr);
    TDiffNode node("Fehlender Trigger");
    ASSERT_TRUE(copy.CheckTrigger("T", "QS", &servers.sourceConn, "QS", copy.DestConnection, node));
    std::vector<std::string> script;
    copy.CreateTrigger("T", r.key, script);
    ASSERT_EQ(script.size(), 1u);
    EXPECT_NE(script[0].find(r.held), std::string::npos) << script[0];
    if (r.absent) {
      EXPECT_EQ(script[0].find(r.absent), std::string::npos) << script[0];
    }
    if (!r.rows) return;
    ASSERT_EQ(dac::testing::RunScript(kOra, Joined(script)), "") << script[0];
    dac::Connection destConn(kOra);
    destConn.Open();
    for (dac::Connection* c : {static_cast<dac::Connection*>(&servers.sourceConn), &destConn}) {
      c->ExecSQL("INSERT INTO T (ID, NAME) VALUES (50, 'given')");
      c->ExecSQL("INSERT INTO T (NAME) VALUES ('none')");
    }
    EXPECT_EQ(ids(*servers.dest), ids(servers.source)) << script[0];
  }();
}

// A trigger copied from one owner to another names neither the source's schema nor its table,
// however the source's header qualified them: the copy, run as the destination's owner, makes the
// trigger on the destination's own table. A row written on each side then gets its ID from that
// side's trigger, and the source's trigger stands as it was. The control: a header without schema.
TEST(StructureCompareServer, OracleTriggerCopiedToAnotherOwnerLandsOnItsTable) {
  const std::string table = "CREATE TABLE T (ID NUMBER(10), NAME VARCHAR2(20))\nCREATE SEQUENCE T_SEQ\n";
  const std::string body = "\n BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;\n";
  const struct {
    const char* name;
    const char* header;  // up to the body
    const char* when = "";
  } rows[] = {
      {"bare (control)", "CREATE OR REPLACE TRIGGER T_TRG BEFORE INSERT ON T FOR EACH ROW"},
      {"schema.name", "CREATE OR REPLACE TRIGGER QS.T_TRG BEFORE INSERT ON QS.T FOR EACH ROW"},
      {"quoted", "CREATE OR REPLACE TRIGGER \"QS\".\"T_TRG\" BEFORE INSERT ON \"QS\".\"T\" FOR EACH ROW"},
      {"table qualified", "create trigger t_trg before insert on qs.t for each row"},
      {"name qualified", "CREATE TRIGGER qs.T_TRG BEFORE INSERT ON T FOR EACH ROW"},
      {"line breaks", "CREATE OR REPLACE TRIGGER\nqs\n.\nT_TRG\nBEFORE INSERT\nON qs . t\nFOR EACH ROW"},
      {"WHEN kept", "CREATE TRIGGER QS.T_TRG BEFORE INSERT ON QS.T FOR EACH ROW WHEN (NEW.ID IS NULL)", "NEW.ID IS NULL"},
  };
  // The triggers as the dictionary shows them, and the IDs of T's rows.
  const auto triggers = [](dac::Connection& c) {
    dac::Query q(&c);
    q.SetSQL("SELECT TRIGGER_NAME, TABLE_NAME, STATUS, WHEN_CLAUSE, DESCRIPTION FROM USER_TRIGGERS");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
      for (const char* f : {"TRIGGER_NAME", "TABLE_NAME", "STATUS", "WHEN_CLAUSE", "DESCRIPTION"}) out += q.FieldByName(f).AsString() + "|";
    return out;
  };
  const auto ids = [](const dac::TestServer& server) {
    std::string out;
    for (const auto& row : server.Rows("T")) out += (row[0].IsNull() ? std::string("~") : row[0].AsString()) + " ";
    return out;
  };
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    for (const auto& r : rows) [&] {
      SCOPED_TRACE(std::string(version) + ", " + r.name);
      OracleTriggerCopy servers(std::string("version ") + version + "\nschema QS\nuser QS\n" + table);
      DADIREZOZAdavizerov& sourceConn = servers.sourceConn;
      sourceConn.ExecSQL(std::string(r.header) + body);
      const std::string before = triggers(sourceConn);
      ASSERT_NE(before.find("T_TRG|T|ENABLED|"), std::string::npos) << before;
      const std::string destText = "DriverID=Ora;Database=orcl;User_Name=QS2";
      TDB_Copy& copy = servers.Onto(std::string("version ") + version + "\nschema QS2\nuser QS2\n" + table, destText);
      ASSERT_NE(copy.DestConnection, nullptr);
      TDiffNode node("Fehlender Trigger");
      ASSERT_TRUE(copy.CheckTrigger("T", "QS", &sourceConn, "QS2", copy.DestConnection, node));
      std::vector<std::string> script;
      copy.CreateTrigger("T", "T.INSERT", script);
      ASSERT_EQ(script.size(), 1u);
      ASSERT_EQ(dac::testing::RunScript(destText, Joined(script)), "") << script[0];
      dac::Connection destConn(destText);
      destConn.Open();
      for (dac::Connection* c : {static_cast<dac::Connection*>(&sourceConn), &destConn})
        c->ExecSQL("INSERT INTO T (NAME) VALUES ('n')");
      EXPECT_EQ(ids(servers.source), "1 ");
      EXPECT_EQ(ids(*servers.dest), "1 ") << script[0];
      EXPECT_EQ(triggers(sourceConn), before);
      const std::string made = triggers(destConn);
      EXPECT_TRUE(made.starts_with("T_TRG|T|ENABLED|" + std::string(r.when) + "|")) << made;
      EXPECT_EQ(made.find("QS"), std::string::npos) << made;
      EXPECT_EQ(made.find("qs"), std::string::npos) << made;
    }();
  }
}

TEST(StructureCompareServer, ArchivingLocksAnOracleSource) {
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
  server.Install();
  dac::testing::TempDb dest;
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, nullptr, kOra, true, dest.ConnectionString(), true, TOperationType::otArchivate, false, true,
                textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_TRUE(Sent(server, "LOCK TABLE TEIL,MERKMAL,WERTEVAR IN EXCLUSIVE MODE")) << Joined(server.Statements());
}

}  // namespace
}  // namespace lorvik
