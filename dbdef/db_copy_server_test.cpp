// Copying into Oracle through the test server: GUIDs as 16-byte values, the sequence set once
// after the rows, the view text and the identity tables of archives with bound values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "db/db_connection.h"
#include "db/sql_dialect.h"
#include "db/table_names.h"
#include "db/table_names_of_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/diff_tree.h"
#include "dbdef/update_script.h"
#include "platform/dac/connection.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/testing/test_folder.h"
#include "platform/os/ascii.h"
#include "platform/os/guid.h"

namespace lorvik {
namespace {

const char kOraTarget[] = "DriverID=Ora;Database=orcl;User_Name=QS";
const char kGuid[] = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

// The statements from the first one that starts with `from` on.
std::vector<std::string> From(const dac::TestServer& server, const std::string& from) {
  const auto st = server.Statements();
  auto it = std::find_if(st.begin(), st.end(), [&](const std::string& s) { return s.rfind(from, 0) == 0; });
  return {it, st.end()};
}

const dac::RecordedStatement* FindCall(const dac::TestServer& server, const std::string& start) {
  static std::vector<dac::RecordedStatement> calls;
  calls = server.Calls();
  for (const auto& c : calls)
    if (c.sql.rfind(start, 0) == 0) return &c;
  return nullptr;
}

TEST(TableCopyOracle, GuidsBecomeBytesAndTheSequenceIsSetOnceAfterTheRows) {
  dac::testing::TempDb src;
  {
    auto c = src.Open();
    c->ExecSQL("CREATE TABLE TG (TGID COUNTER NOT NULL, TGGUID UNIQUEIDENTIFIER, TGTEXT TEXT(20))");
    c->ExecSQL("ALTER TABLE TG ADD CONSTRAINT PK_TG PRIMARY KEY (TGID)");
    c->ExecSQL("INSERT INTO TG (TGID, TGGUID, TGTEXT) VALUES (12, :G, 'a')", {dac::Guid{kGuid}});
    c->ExecSQL("CREATE TABLE PLAIN (PKEY INTEGER NOT NULL, PGUID UNIQUEIDENTIFIER)");
    c->ExecSQL("INSERT INTO PLAIN (PKEY, PGUID) VALUES (1, :G)", {dac::Guid{kGuid}});
  }
  dac::TestServer server("Ora",
                         "version 19.0.0.0.0\nuser QS\n"
                         "CREATE TABLE TG (TGID NUMBER(10) NOT NULL, TGGUID RAW(16), TGTEXT VARCHAR2(20))\n"
                         "CREATE TABLE PLAIN (PKEY NUMBER(10) NOT NULL, PGUID RAW(16))\n"
                         "CREATE SEQUENCE GEN_TG\n");
  server.Install();
  server.Answer("SELECT MAX(TGID) FROM TG", {"M"}, {{int64_t{12}}});
  std::vector<std::string> log;
  bool textOrConfig = false;
  TDB_Copy copy(nullptr, nullptr, src.ConnectionString(), true, kOraTarget, true, TOperationType::otCopy, false, false,
                textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
  ASSERT_NE(copy.DestConnection, nullptr);
  server.ClearRecord();
  EXPECT_EQ(copy.CopyAllTablesWithoutValues(false, false), 0) << copy.LastErrorText;

  os::Guid guid{};
  ASSERT_TRUE(os::TryStringToGuid(kGuid, guid));
  const dac::Value bytes(dac::Bytes(GUIDToVarBytes(guid)));
  const auto* batch = FindCall(server, "INSERT INTO \"TG\"");
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->params.size(), 3u);
  EXPECT_EQ(batch->params[0].value, dac::Value(int64_t{12}));
  EXPECT_EQ(batch->params[1].value, bytes);
  const auto* record = FindCall(server, "INSERT INTO PLAIN");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->sql, "INSERT INTO PLAIN (PKEY, PGUID) VALUES (:P0, :P1)");
  ASSERT_EQ(record->params.size(), 2u);
  EXPECT_EQ(record->params[1].value, bytes);
  // One move of the sequence, after the commit: no rows inserted and deleted to push it on.
  EXPECT_EQ(From(server, "SELECT MAX(TGID)"),
            (std::vector<std::string>{"SELECT MAX(TGID) FROM TG", "SELECT MAX(LAST_NUMBER) FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'GEN_TG'",
                                      "DROP SEQUENCE GEN_TG", "CREATE SEQUENCE GEN_TG START WITH 13"}));
  const auto events = server.Events();
  const auto commit = std::find(events.begin(), events.end(), "COMMIT");
  const auto drop = std::find(events.begin(), events.end(), "DROP SEQUENCE GEN_TG");
  EXPECT_LT(commit, drop);

  // Inside the caller's transaction the sequence is left alone, and the log says where it must
  // go on.
  copy.DestConnection->StartTransaction();
  server.ClearRecord();
  EXPECT_EQ(copy.CopyTable("TG", {}, false, false, false), 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "Sequence GEN_TG must go on from 13"), log.end());
  EXPECT_TRUE(From(server, "DROP SEQUENCE").empty());
  copy.DestConnection->Rollback();
}

// After the rows, the sequence the destination table holds goes on: one made before cut names
// carried a tag ("GEN_" + the table cut to 26 bytes) when its trigger takes that one, else the
// name made now. No second sequence is made beside it, also when the earlier name is shared with a
// table of the same first 26 bytes whose trigger takes it too.
TEST(TableCopyOracle, TheSequenceThatGoesOnIsTheOneTheTableHolds) {
  const std::string table = "MESSWERTE_DER_LAENGEN_UND_W";  // "GEN_" + it is cut
  const std::string earlier = "GEN_MESSWERTE_DER_LAENGEN_UND_", made = "GEN_MESSWERTE_DER_LAENG_43B8E7";
  dac::testing::TempDb src;
  {
    auto c = src.Open();
    c->ExecSQL("CREATE TABLE " + table + " (ID COUNTER NOT NULL, S TEXT(20))");
    c->ExecSQL("INSERT INTO " + table + " (ID, S) VALUES (12, 'a')");
  }
  struct Row {
    const char* name;
    std::string held;
    bool trigger;
    bool shared = false;  // the trigger of a table with the same first 26 bytes takes it too
    int64_t last = 0;     // the sequence's LAST_NUMBER, where the other table drew it past the rows
  };
  const Row rows[] = {
      {"earlier name, taken by the trigger", earlier, true},
      {"earlier name, taken by the trigger and another table's", earlier, true, true},
      {"earlier name, shared and drawn past the copied rows", earlier, true, true, 40},
      {"earlier name alone", earlier, false},
      {"new name, taken by the trigger", made, true},
      {"none held", "", false},
  };
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(version) + ", " + r.name);
      dac::TestServer server("Ora", std::string("version ") + version + "\nuser QS\nCREATE TABLE " + table +
                                        " (ID NUMBER(10) NOT NULL, S VARCHAR2(20))\n" +
                                        (r.held.empty() ? "" : "CREATE SEQUENCE " + r.held + "\n"));
      server.Install();
      server.Answer("SELECT MAX(ID) FROM " + table, {"M"}, {{int64_t{12}}});
      if (r.last > 0)
        server.Answer("SELECT MAX(LAST_NUMBER) FROM USER_SEQUENCES WHERE SEQUENCE_NAME = '" + r.held + "'", {"L"},
                      {{r.last}});
      std::vector<std::string> log;
      bool textOrConfig = false;
      TDB_Copy copy(nullptr, nullptr, src.ConnectionString(), true, kOraTarget, true, TOperationType::otCopy, false,
                    false, textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
      ASSERT_NE(copy.DestConnection, nullptr);
      if (r.trigger)
        copy.DestConnection->ExecSQL("CREATE TRIGGER TR_MESSWERTE_BI BEFORE INSERT ON " + table +
                                     " FOR EACH ROW BEGIN SELECT " + r.held +
                                     ".NEXTVAL INTO :NEW.ID FROM SYS.DUAL; END;");
      if (r.shared) {
        copy.DestConnection->ExecSQL("CREATE TABLE MESSWERTE_DER_LAENGEN_UND_X (ID NUMBER(10) NOT NULL)");
        copy.DestConnection->ExecSQL("CREATE TRIGGER TR_OTHER_BI BEFORE INSERT ON MESSWERTE_DER_LAENGEN_UND_X"
                                     " FOR EACH ROW BEGIN SELECT " + r.held +
                                     ".NEXTVAL INTO :NEW.ID FROM SYS.DUAL; END;");
      }
      server.ClearRecord();
      EXPECT_EQ(copy.CopyAllTablesWithoutValues(false, false), 0) << copy.LastErrorText;
      const std::string goesOn = r.held.empty() ? made : r.held;
      std::vector<std::string> moves, want = {"CREATE SEQUENCE " + goesOn + " START WITH " +
                                                        std::to_string(std::max<int64_t>(13, r.last))};
      if (!r.held.empty()) want.insert(want.begin(), "DROP SEQUENCE " + goesOn);
      for (const std::string& st : server.Statements())
        if (st.rfind("DROP SEQUENCE", 0) == 0 || st.rfind("CREATE SEQUENCE", 0) == 0) moves.push_back(st);
      EXPECT_EQ(moves, want);
      for (const std::string& sequence : {earlier, made})
        EXPECT_EQ(copy.DestConnection
                      ->ExecSQLScalar("SELECT COUNT(*) FROM USER_SEQUENCES WHERE SEQUENCE_NAME = '" + sequence + "'")
                      .AsInteger(),
                  sequence == goesOn ? 1 : 0)
            << sequence;
    }
  }
}

// The sequence goes on past the highest copied key, and from 1 at least: an ascending sequence
// starts at no value below its MINVALUE of 1 (ORA-04006), and keys at or below 0 lie under every
// value it gives.
TEST(TableCopyOracle, TheSequenceStartsWhereTheServerTakesIt) {
  const struct {
    int64_t highest;
    const char* start;
  } rows[] = {{12, "13"}, {1, "2"}, {0, "1"}, {-1, "1"}, {-40, "1"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.highest);
    dac::testing::TempDb src;
    {
      auto c = src.Open();
      c->ExecSQL("CREATE TABLE TG (TGID COUNTER NOT NULL, S TEXT(20))");
      c->ExecSQL("INSERT INTO TG (TGID, S) VALUES (" + std::to_string(row.highest) + ", 'a')");
    }
    dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\nCREATE TABLE TG (TGID NUMBER(10) NOT NULL, S VARCHAR2(20))\n");
    server.Install();
    bool textOrConfig = false;
    std::vector<std::string> log;
    TDB_Copy copy(nullptr, nullptr, src.ConnectionString(), true, kOraTarget, true, TOperationType::otCopy, false, false,
                  textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
    ASSERT_NE(copy.DestConnection, nullptr);
    server.ClearRecord();
    EXPECT_EQ(copy.CopyAllTablesWithoutValues(false, false), 0) << copy.LastErrorText;
    std::vector<std::string> made;
    for (const std::string& st : server.Statements())
      if (st.rfind("CREATE SEQUENCE", 0) == 0) made.push_back(st);
    EXPECT_EQ(made, std::vector<std::string>{"CREATE SEQUENCE GEN_TG START WITH " + std::string(row.start)});
  }
}

TEST(TableCopyOracle, CopyModeViewAndIdentityTables) {
  dac::testing::TempDb src;
  {
    auto c = src.Open();
    c->ExecSQL("CREATE TABLE DB_VERSION (VERSION TEXT(10))");
    c->ExecSQL("INSERT INTO DB_VERSION (VERSION) VALUES ('8.1''0')");
    c->ExecSQL("CREATE TABLE ZYKLUS (ZYNR SMALLINT NOT NULL, ZYTXT TEXT(50))");
    c->ExecSQL("INSERT INTO ZYKLUS (ZYNR, ZYTXT) VALUES (1, 'it''s')");
  }
  dac::TestServer server("Ora", "version 19.0.0.0.0\nuser QS\n");
  server.Install();
  TDB_Create create(nullptr, src.ConnectionString(), 3, TOperationType::otCopy, nullptr, nullptr, false, {}, false, {},
                    nullptr);
  ASSERT_EQ(create.ConnectToServerDB(kOraTarget, true), 0);
  server.ClearRecord();
  EXPECT_EQ(create.CreateView("V_WERKZEUGNEST"), 0);
  EXPECT_EQ(server.Statements(),
            (std::vector<std::string>{"DROP VIEW V_WERKZEUGNEST",
                                      "CREATE VIEW V_WERKZEUGNEST AS SELECT NEST.NENEST, WERKZEUG.WENR, NEST.NEBESCH "
                                      "FROM NEST,WERKZEUG WHERE NEST.NEWERKZ = WERKZEUG.WEWERKZ(+)"}));
  EXPECT_EQ(create.CreateView("V_OTHER"), 0);

  // Neither table there: both made with the source's rows and the archive mark, values bound.
  server.ClearRecord();
  EXPECT_EQ(create.FindOrCreateIDTables({}), 0);
  EXPECT_TRUE(server.HasTable("DB_VERSION"));
  EXPECT_TRUE(server.HasTable("ZYKLUS"));
  const auto* version = FindCall(server, "INSERT INTO DB_VERSION (VERSION) VALUES(:VERSION)");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->params.at(0).value.AsString(), "8.1'0");
  EXPECT_NE(FindCall(server, "INSERT INTO DB_VERSION (VERSION) VALUES('ARCMODE=1')"), nullptr);
  const auto* cycle = FindCall(server, "INSERT INTO ZYKLUS (ZYNR,ZYTXT) VALUES(:ZYNR,:ZYTXT)");
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(cycle->params.at(1).value.AsString(), "it's");
  // Both there now, without the mark's row as this server keeps no rows: 225.
  EXPECT_EQ(create.FindOrCreateIDTables({}), 225);
}

TEST(TableCopyOracle, ArchiveSuffix) {
  dac::TestServer server("Ora",
                         "version 19.0.0.0.0\nuser QS\n"
                         "CREATE TABLE EG_AEND_0007 (A NUMBER(10))\nCREATE TABLE EG_AEND_X (A NUMBER(10))\n");
  server.Install();
  dac::testing::TempDb src;
  TDB_Create create(nullptr, src.ConnectionString(), 3, TOperationType::otArchivate, nullptr, nullptr, false, {}, false,
                    {}, nullptr);
  ASSERT_EQ(create.ConnectToServerDB(kOraTarget, true), 0);
  EXPECT_EQ(create.GetHighestSuffix_in_DestDB(), 0);
  EXPECT_EQ(create.Highest_Suffix_Found, 7);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", "_0008"}, {"_0003", "_0008"}, {"_0012", "_0012"}, {"_x", "_0008"}, {"_12345", "_12345"}};
  for (const Case& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(create.Set_Table_Suffix(s), 0);
    EXPECT_EQ(s, c.out) << c.in;
    EXPECT_EQ(create.Table_Suffix(), c.out);
  }
}

// Copy mode checks the names the source gives the Oracle server before its first statement, as
// creation from a definition does: before 12.2 a table, column or index name over 30 bytes
// refuses the creation with the reason in the log; from 12.2 it goes through.
TEST(TableCopyOracle, LongNamesRefusedBeforeTheFirstStatement) {
  dac::testing::TempDb src;
  {
    auto c = src.Open();
    c->ExecSQL("CREATE TABLE ZYKLUS (ZYNR SMALLINT NOT NULL, ZYKLUS_BESCHREIBUNG_IN_LANGER_FORM TEXT(50))");
    c->ExecSQL("CREATE INDEX I_ZYKLUS_BESCHREIBUNG_IN_LANGER_FORM ON ZYKLUS (ZYKLUS_BESCHREIBUNG_IN_LANGER_FORM)");
    c->ExecSQL("CREATE TABLE ABT (ABNR SMALLINT)");
  }
  const std::string logFile = src.dir() + "/create.log";
  for (const char* version : {"11.2.0.4.0", "12.1.0.2.0", "12.2.0.1.0"}) {
    SCOPED_TRACE(version);
    std::filesystem::remove(logFile);
    dac::TestServer server("Ora", std::string("version ") + version + "\nuser QS\n");
    server.Install();
    TDB_Create create(nullptr, src.ConnectionString(), 3, TOperationType::otCopy, nullptr, nullptr, false, logFile,
                      false, {}, nullptr);
    ASSERT_EQ(create.ConnectToServerDB(kOraTarget, true), 0);
    TTableName tables;
    tables.Add("ABT", "TABLE");
    tables.Add("ZYKLUS", "TABLE");
    server.ClearRecord();
    const int32_t r = create.CreateTables(&tables);
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    if (std::string(version) == "12.2.0.1.0") {
      EXPECT_EQ(r, 0) << log.str();
      EXPECT_TRUE(server.HasTable("ZYKLUS"));
      continue;
    }
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(server.HasTable("ABT"));
    for (const std::string& s : server.Statements()) EXPECT_EQ(s.find("CREATE"), std::string::npos) << s;
    // The column is made cut, as the update script makes it; the index keeps its name.
    EXPECT_EQ(log.str(),
              "Error: Oracle before 12.2 takes names of at most 30 bytes; the source database has longer ones: "
              "I_ZYKLUS_BESCHREIBUNG_IN_LANGER_FORM (36 bytes)\n");
  }
}

// Oracle: a table may hold a column bare beside a quoted one of its name in another case (another
// column there). The copied values go into the bare one, whichever the catalog lists first, on
// either road (a counter table moves in one batch, another row by row); the quoted one stays empty.
// A source column spelled in mixed case ("A_Col") is made bare too, and fills the bare one only.
// The controls: the bare one listed first. A quoted one alone takes the values, named quoted.
TEST(TableCopyOracle, ValuesGoIntoTheBareColumnBesideAQuotedOneOfItsName) {
  const struct {
    bool counter;
    const char* columns;
    const char* source = "A_COL";  // the source's spelling
    const char* filled = "A_COL";  // the column that takes the value
  } rows[] = {
      {false, "A_COL NUMBER(10), \"a_col\" NUMBER(10)"},  // control
      {false, "\"a_col\" NUMBER(10), A_COL NUMBER(10)"},
      {true, "A_COL NUMBER(10), \"a_col\" NUMBER(10)"},  // control
      {true, "\"a_col\" NUMBER(10), A_COL NUMBER(10)"},
      {false, "\"a_col\" NUMBER(10)", "A_COL", "a_col"},
      {true, "\"a_col\" NUMBER(10)", "A_COL", "a_col"},
      {false, "A_COL NUMBER(10), \"a_col\" NUMBER(10)", "A_Col"},
      {false, "\"a_col\" NUMBER(10), A_COL NUMBER(10)", "A_Col"},
      {true, "A_COL NUMBER(10), \"a_col\" NUMBER(10)", "A_Col"},
      {true, "\"a_col\" NUMBER(10), A_COL NUMBER(10)", "A_Col"},
      // The source spelled all in lower case is made bare as well (A_COL), beside its quoted twin.
      {false, "A_COL NUMBER(10), \"a_col\" NUMBER(10)", "a_col"},
      {true, "A_COL NUMBER(10), \"a_col\" NUMBER(10)", "a_col"},
      {true, "\"a_col\" NUMBER(10), A_COL NUMBER(10)", "a_col"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.counter ? "counter " : "") + row.source + " into " + row.columns);
    dac::testing::TempDb src;
    {
      auto c = src.Open();
      c->ExecSQL(std::string("CREATE TABLE T (K ") + (row.counter ? "COUNTER" : "INTEGER") + " NOT NULL, \"" + row.source +
                 "\" INTEGER)");
      c->ExecSQL(std::string("INSERT INTO T (K, \"") + row.source + "\") VALUES (1, 5)");
    }
    dac::TestServer server("Ora", std::string("version 19.0.0.0.0\nuser QS\nCREATE TABLE T (K NUMBER(10) NOT NULL, ") +
                                      row.columns + ")\nCREATE SEQUENCE GEN_T\n");
    server.Install();
    bool textOrConfig = false;
    std::vector<std::string> log;
    TDB_Copy copy(nullptr, nullptr, src.ConnectionString(), true, kOraTarget, true, TOperationType::otCopy, false, false,
                  textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
    ASSERT_NE(copy.DestConnection, nullptr);
    EXPECT_EQ(copy.CopyAllTablesWithoutValues(false, false), 0) << copy.LastErrorText;
    const std::vector<std::string> names = server.ColumnNames("T");
    const auto rowsHeld = server.Rows("T");
    ASSERT_EQ(rowsHeld.size(), 1u);
    std::map<std::string, dac::Value> held;
    for (size_t i = 0; i < names.size() && i < rowsHeld[0].size(); ++i) held[names[i]] = rowsHeld[0][i];
    for (const auto& [name, value] : held) {
      if (name == row.filled) {
        EXPECT_EQ(value, dac::Value(int64_t{5}));
      } else if (name != "K") {
        EXPECT_TRUE(value.IsNull()) << name << " " << value.AsString();
      }
    }
    EXPECT_EQ(held.count(row.filled), 1u);
  }
}

}  // namespace
}  // namespace lorvik


namespace lorvik {
namespace {

// The copy judges the source's names by the limit of the target's system and version, as the
// update script from the same source does: a table at the limit is made, one past it refuses
// both roads before their first statement with the limit in its unit (Oracle 11: 30 bytes,
// Oracle 19: 128 bytes, SQL Server 2000 and 2019: 128 characters). A column is made under the
// name the update script writes, cut within every limit, and the comparison after finds it.
// Controls: the rows at each limit.
TEST(TableCopyServers, NamesAtTheLimitMadeOnePastRefusedBeforeTheFirstStatement) {
  const char kMSSQLTarget[] = "DriverID=MSSQL;Server=s;Database=q";
  const struct {
    const char *driver, *version, *target;
    bool table;  // the long name is the table's, else a column's
    size_t length;
    const char* error;  // empty: made
  } rows[] = {
      {"Ora", "11.2.0.4.0", kOraTarget, true, 30, ""},
      {"Ora", "11.2.0.4.0", kOraTarget, true, 31, "Oracle before 12.2 takes names of at most 30 bytes"},
      {"Ora", "19.0.0.0.0", kOraTarget, true, 128, ""},
      {"Ora", "19.0.0.0.0", kOraTarget, true, 129, "Oracle takes names of at most 128 bytes"},
      {"MSSQL", "8.00.2039", kMSSQLTarget, true, 128, ""},
      {"MSSQL", "8.00.2039", kMSSQLTarget, true, 129, "SQL Server takes names of at most 128 characters"},
      {"MSSQL", "15.0.4153.1", kMSSQLTarget, true, 128, ""},
      {"MSSQL", "15.0.4153.1", kMSSQLTarget, true, 129, "SQL Server takes names of at most 128 characters"},
      {"Ora", "11.2.0.4.0", kOraTarget, false, 30, ""},
      {"Ora", "11.2.0.4.0", kOraTarget, false, 31, ""},
      {"Ora", "19.0.0.0.0", kOraTarget, false, 129, ""},
      {"MSSQL", "8.00.2039", kMSSQLTarget, false, 129, ""},
      {"MSSQL", "15.0.4153.1", kMSSQLTarget, false, 129, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.version) + (r.table ? " table " : " column ") + std::to_string(r.length));
    const bool ora = std::string(r.driver) == "Ora";
    const std::string name(r.length, r.table ? 'T' : 'C');
    const std::string table = r.table ? name : "ABT";
    dac::testing::TempDb src;
    src.Open()->ExecSQL("CREATE TABLE " + table + " (ABNR SMALLINT, " + (r.table ? "B" : name) + " SMALLINT)");
    dac::TestServer server(r.driver, std::string("version ") + r.version + (ora ? "\nuser QS\n" : "\nschema dbo\n"));
    server.Install();
    const std::string refusal = *r.error ? std::string(r.error) + "; the source database has longer ones: " + name +
                                               " (" + std::to_string(r.length) + (ora ? " bytes" : " characters") + ")"
                                         : std::string();
    // The update script from the same source.
    std::string script;
    {
      bool textOrConfig = false;
      std::vector<std::string> log;
      TDB_Copy copy(nullptr, nullptr, src.ConnectionString(), true, r.target, true, TOperationType::otCopy, false,
                    false, textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
      TDiffTree tree = TDiffTree::WithStandardRoots();
      ASSERT_EQ(copy.CompareTables(tree), -31) << copy.LastErrorText;
      const lorvik::testing::TestFolder folder("limit");
      const std::string file = folder.path() + "/limit.sql";
      std::string error;
      EXPECT_EQ(WriteUpdateScript(nullptr, src.ConnectionString(), true, r.target, true, tree, nullptr, nullptr, nullptr,
                                  file, false, false, false, true, &error),
                *r.error ? -1 : 0);
      EXPECT_EQ(error, refusal);
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      script = text.str();
    }
    const std::string logFile = src.dir() + "/create.log";
    TDB_Create create(nullptr, src.ConnectionString(), 3, TOperationType::otCopy, nullptr, nullptr, false, logFile,
                      false, {}, nullptr);
    ASSERT_EQ(create.ConnectToServerDB(r.target, true), 0);
    TTableName tables;
    tables.Add(table, "TABLE");
    server.ClearRecord();
    const int32_t result = create.CreateTables(&tables);
    std::ifstream in(logFile);
    std::stringstream log;
    log << in.rdbuf();
    if (*r.error != '\0') {
      EXPECT_EQ(result, -1);
      EXPECT_FALSE(server.HasTable(table));
      EXPECT_EQ(log.str(), "Error: " + refusal + "\n");
      continue;
    }
    EXPECT_EQ(result, 0) << log.str();
    ASSERT_TRUE(server.HasTable(table)) << log.str();
    // The column the creation made is the one the script makes, and the comparison finds it.
    const std::vector<std::string> held = server.ColumnNames(table);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_LE(held[1].size(), 30u);
    if (!r.table) {
      EXPECT_EQ(held[1].substr(0, 20), name.substr(0, 20));
    }
    std::vector<std::string> scriptColumns;  // the script's column lines, their names unbracketed
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("\t")) {
        std::string n = line.substr(1, line.find_first_of(" \t", 1) - 1);
        if (n.starts_with("[")) n = n.substr(1, n.size() - 2);
        scriptColumns.push_back(n);
      }
    EXPECT_EQ(scriptColumns, held) << script;
    bool textOrConfig = false;
    std::vector<std::string> copyLog;
    TDB_Copy after(nullptr, nullptr, src.ConnectionString(), true, r.target, true, TOperationType::otCopy, false, false,
                   textOrConfig, nullptr, nullptr, nullptr, nullptr, &copyLog, false);
    TDiffTree tree = TDiffTree::WithStandardRoots();
    EXPECT_EQ(after.CompareTables(tree), 0) << after.LastErrorText;
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

const char kTwinSource[] = "DriverID=Ora;Database=src;User_Name=QS";

// "A, B" as "A NUMBER(10), B NUMBER(10)".
std::string Typed(const std::string& names) {
  std::string out;
  for (size_t at = 0; at <= names.size();) {
    const size_t comma = std::min(names.find(',', at), names.size());
    out += (out.empty() ? "" : ", ") + std::string(os::Trim(names.substr(at, comma - at))) + " NUMBER(10)";
    at = comma + 1;
  }
  return out;
}

// The statements and notes of the update script from the twin source into Target, without blank
// lines and commits; none where the script fails.
std::vector<std::string> TwinScriptBody(const std::string& Target, TDiffTree& Tree) {
  const lorvik::testing::TestFolder folder("twins");
  const std::string file = folder.path() + "/twins.sql";
  std::string error;
  if (WriteUpdateScript(nullptr, kTwinSource, true, Target, true, Tree, nullptr, nullptr, nullptr, file, false, false,
                        false, true, &error) != 0) {
    ADD_FAILURE() << error;
    return {};
  }
  std::ifstream in(file);
  std::stringstream script;
  script << in.rdbuf();
  const std::string text = script.str();
  std::vector<std::string> body;
  std::istringstream lines(text.substr(text.find("--\n--\n") + 6));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line != "Commit;") body.push_back(line);
  return body;
}

// A case-sensitive source (Oracle: quoted "a_col" beside "A_Col", or bare A_COL beside quoted
// "a_col") copied into a table where its columns meet: each held column takes at most one source
// column, a name as held first, then the column a bare name reaches, then a quoted name spelled
// exactly, then any case; a source column left over is written nowhere, and the comparison names
// it. The
// one-batch road (a counter table) and the row-by-row road pair alike. Controls: names that pair
// plainly.
TEST(TableCopyServers, TwinsOfACaseSensitiveSourceFillOneHeldColumnEachOnBothRoads) {
  const struct {
    const char *driver, *version;
  } targets[] = {{"MSSQL", "8.00.2039"}, {"MSSQL", "15.0.4153.1"}, {"Ora", "11.2.0.4.0"}, {"Ora", "19.0.0.0.0"}};
  const struct {
    const char* source;  // the source's columns beside K (NUMBER(10) each)
    const char* values;  // their values
    const char* held;    // the target's columns beside K
    bool oracle_only;    // a held table SQL Server cannot hold
    std::map<std::string, int64_t> filled;  // held column: the value it takes; the others stay empty
    const char* missing;                    // the source column named missing, "" for none
    const char* left = missing;             // the source column the update script leaves with a note
    bool sql_server_only = false;           // names only SQL Server's collations take for one
  } rows[] = {
      {"A_COL, B_COL", "7, 8", "A_COL INTEGER, B_COL INTEGER", false, {{"A_COL", 7}, {"B_COL", 8}}, ""},  // control
      {"\"a_col\", B_COL", "5, 8", "A_COL INTEGER, B_COL INTEGER", false, {{"A_COL", 5}, {"B_COL", 8}},
       ""},  // control: one name in another case
      {"\"a_col\", \"A_Col\"", "5, 6", "A_COL INTEGER", false, {{"A_COL", 5}}, "A_Col"},
      {"A_COL, \"a_col\"", "7, 5", "A_COL INTEGER", false, {{"A_COL", 7}}, "a_col"},
      {"\"a_col\", A_COL", "5, 7", "A_COL INTEGER", false, {{"A_COL", 7}}, "a_col"},
      {"A_COL, \"a_col\"", "7, 5", "A_COL INTEGER, \"a_col\" INTEGER", true, {{"A_COL", 7}, {"a_col", 5}}, "",
       "a_col"},
      {"A_COL, \"a_col\"", "7, 5", "\"a_col\" INTEGER, A_COL INTEGER", true, {{"A_COL", 7}, {"a_col", 5}}, "",
       "a_col"},
      {"\"a_col\", \"A_Col\"", "5, 6", "\"a_col\" INTEGER, A_COL INTEGER", true, {{"A_COL", 5}, {"a_col", 6}}, "",
       "A_Col"},
      // SQL Server takes ß for ss: the held MAßE is the source's MASSE.
      {"MASSE", "7", "MASSE INTEGER", false, {{"MASSE", 7}}, ""},  // control
      {"MASSE", "7", "[MA\xC3\x9F" "E] INTEGER", false, {{"MA\xC3\x9F" "E", 7}}, "", "", true},
  };
  for (const auto& target : targets)
    for (const auto& row : rows)
      for (const bool counter : {false, true}) {
        const bool ora = std::string(target.driver) == "Ora";
        if ((row.oracle_only && !ora) || (row.sql_server_only && ora)) continue;
        SCOPED_TRACE(std::string(target.driver) + " " + target.version + (counter ? " counter: " : ": ") + row.source +
                     " into " + row.held);
        dac::TestServer source("Ora", std::string("version 19.0.0.0.0\nuser QS\nCREATE SEQUENCE GEN_T\n") +
                                          "CREATE TABLE T (K NUMBER(10) " + (counter ? "DEFAULT GEN_T.NEXTVAL " : "") +
                                          "NOT NULL, " + Typed(row.source) + ")\n");
        std::string held = std::string("CREATE TABLE T (K ") + (ora ? "NUMBER(10)" : "INT") + " NOT NULL, " + row.held +
                           ")\n";
        if (ora) held = "user QS\n" + held + "CREATE SEQUENCE GEN_T\n";
        else held = "schema dbo\n" + held;
        dac::TestServer dest(target.driver, std::string("version ") + target.version + "\n" + held);
        dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) {
          return def.Get("Database") == "src" ? source.Connect(def) : dest.Connect(def);
        });
        if (!ora) dest.Install();
        {
          dac::Connection fill(kTwinSource);
          fill.Open();
          fill.ExecSQL(std::string("INSERT INTO T (K, ") + row.source + ") VALUES (1, " + row.values + ")");
        }
        const std::string target_conn = ora ? kOraTarget : "DriverID=MSSQL;Server=s;Database=q";
        bool textOrConfig = false;
        std::vector<std::string> log;
        TDB_Copy copy(nullptr, nullptr, kTwinSource, true,
                      target_conn, true, TOperationType::otCopy, false,
                      false, textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
        ASSERT_NE(copy.DestConnection, nullptr);
        EXPECT_EQ(copy.CopyTable("T", "", false, true, false), 0) << copy.LastErrorText;
        const std::vector<std::string> names = dest.ColumnNames("T");
        const auto rowsHeld = dest.Rows("T");
        ASSERT_EQ(rowsHeld.size(), 1u);
        for (size_t i = 0; i < names.size() && i < rowsHeld[0].size(); ++i) {
          if (names[i] == "K") continue;
          const auto want = row.filled.find(names[i]);
          if (want == row.filled.end())
            EXPECT_TRUE(rowsHeld[0][i].IsNull()) << names[i];
          else
            EXPECT_EQ(rowsHeld[0][i], dac::Value(want->second)) << names[i];
        }
        // The comparison after the copy names the source column left over.
        TFieldMap map;
        ASSERT_EQ(copy.BuildFieldMap("T", map, true, false), 0) << copy.LastErrorText;
        std::vector<std::string> missing;
        for (const auto& f : map)
          if (f->DestPos < 0) missing.push_back(f->FieldName);
        EXPECT_EQ(missing, *row.missing ? std::vector<std::string>{row.missing} : std::vector<std::string>{});
        // The update script after it makes or renames no column onto a name its twin fills: it says so
        // (a counter held without its identity is another drift).
        if (!counter) {
          TDiffTree tree = TDiffTree::WithStandardRoots();
          EXPECT_EQ(copy.CompareTables(tree), *row.left ? -31 : 0);
          EXPECT_EQ(TwinScriptBody(target_conn, tree),
                    *row.left ? std::vector<std::string>{std::string("-- T.") + row.left +
                                                         " is left as it is: its name meets A_COL, which another "
                                                         "column fills"}
                              : std::vector<std::string>{});
        }
        // The road taken: the one-batch move numbers its values from 1, the row-by-row copy from 0.
        const auto inserts = From(dest, "INSERT INTO");
        ASSERT_FALSE(inserts.empty());
        EXPECT_NE(inserts[0].find(counter ? "VALUES (:P1" : "VALUES (:P0"), std::string::npos) << inserts[0];
      }
}

// Names a case-sensitive source holds apart that meet on the destination (columns "a_col" beside
// "A_Col" or A_COL beside "a_col", tables T beside "t", written bare into a new table) stop the
// creation and the update script before their first statement, naming both. Controls: names that
// stay apart.
TEST(TableCopyServers, NamesOfACaseSensitiveSourceThatMeetRefuseTheNewTableBeforeTheFirstStatement) {
  const std::string indexed = "CREATE TABLE T (K NUMBER(10), A NUMBER(10), B NUMBER(10))\nCREATE TABLE U (A NUMBER(10))\n";
  const std::string keyed =
      "CREATE TABLE T (K NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE U (A NUMBER(10), B NUMBER(10), ";
  const struct {
    const char *driver, *version;
  } targets[] = {{"MSSQL", "8.00.2039"}, {"MSSQL", "15.0.4153.1"}, {"Ora", "11.2.0.4.0"}, {"Ora", "19.0.0.0.0"}};
  const struct {
    const char* on;      // the destination's driver, "" for both
    std::string source;  // the source's tables
    const char* held;    // the destination's tables
    const char* meet;    // the meeting named, "" for none
    const char* note;    // a line the script holds, "" for none
    bool foreign = false;  // the meeting is of a foreign key, which the creation does not make
    const char* held_error = "";  // both roads refuse with this, naming what the destination holds
  } rows[] = {
      {"", "CREATE TABLE T (K NUMBER(10), A_COL NUMBER(10), B_COL NUMBER(10))\n", "", "", ""},  // control
      {"", "CREATE TABLE T (K NUMBER(10), \"a_col\" NUMBER(10), \"b_Col\" NUMBER(10))\n", "", "", ""},  // control
      {"", "CREATE TABLE T (K NUMBER(10), \"a_col\" NUMBER(10), \"A_Col\" NUMBER(10))\n", "",
       "columns a_col and A_Col of table T", ""},
      {"", "CREATE TABLE T (K NUMBER(10), A_COL NUMBER(10), \"a_col\" NUMBER(10))\n", "",
       "columns A_COL and a_col of table T", ""},
      {"", "CREATE TABLE T (K NUMBER(10))\nCREATE TABLE U (K NUMBER(10))\n", "", "", ""},  // control
      {"", "CREATE TABLE T (K NUMBER(10))\nCREATE TABLE \"t\" (K NUMBER(10))\n", "", "tables T and t", ""},
      // Columns the script adds to a held table.
      {"", "CREATE TABLE T (K NUMBER(10), \"a_col\" NUMBER(10), \"b_Col\" NUMBER(10))\n", "CREATE TABLE T (K INT)\n", "",
       ""},  // control
      {"", "CREATE TABLE T (K NUMBER(10), \"a_col\" NUMBER(10), \"A_Col\" NUMBER(10))\n", "CREATE TABLE T (K INT)\n",
       "columns a_col and A_Col of table T", ""},
      {"", "CREATE TABLE T (K NUMBER(10), A_COL NUMBER(10), \"a_col\" NUMBER(10))\n", "CREATE TABLE T (K INT)\n",
       "columns A_COL and a_col of table T", ""},
      // Index names: the table's on SQL Server, the schema's on Oracle.
      {"", indexed + "CREATE INDEX \"ix_a\" ON T (A)\nCREATE INDEX \"ix_b\" ON T (B)\n", "", "", ""},  // control
      {"MSSQL", indexed + "CREATE INDEX \"ix_a\" ON T (A)\nCREATE INDEX \"IX_A\" ON T (B)\n", "",
       "indexes IX_A and ix_a of table T", ""},
      {"Ora", indexed + "CREATE INDEX \"ix_a\" ON T (A)\nCREATE INDEX \"IX_A\" ON T (B)\n", "", "indexes IX_A and ix_a",
       ""},
      {"MSSQL", indexed + "CREATE INDEX \"ix_a\" ON T (A)\nCREATE INDEX \"IX_A\" ON U (A)\n", "", "", ""},  // control
      {"Ora", indexed + "CREATE INDEX \"ix_a\" ON T (A)\nCREATE INDEX \"IX_A\" ON U (A)\n", "", "indexes ix_a and IX_A",
       ""},
      // Foreign-key names, the schema's on both.
      {"", keyed + "CONSTRAINT \"fk_a\" FOREIGN KEY (A) REFERENCES T (K), CONSTRAINT \"fk_b\" FOREIGN KEY (B) REFERENCES T (K))\n",
       "", "", ""},  // control
      {"", keyed + "CONSTRAINT \"fk_a\" FOREIGN KEY (A) REFERENCES T (K), CONSTRAINT \"FK_A\" FOREIGN KEY (B) REFERENCES T (K))\n",
       "", "foreign keys fk_a and FK_A", ""},
      // A new table's index under a name an index of a held table has.
      {"MSSQL", indexed + "CREATE INDEX IX_A ON T (A)\n", "CREATE TABLE W (A INT)\nCREATE INDEX IX_A ON W (A)\n", "", ""},
      {"Ora", indexed + "CREATE INDEX IX_A ON T (A)\n", "CREATE TABLE W (A INT)\nCREATE INDEX IX_A ON W (A)\n", "",
       "-- Index IX_A on T is not made: table W holds the name"},
      {"Ora", indexed + "CREATE INDEX IX_A ON T (A)\n", "CREATE TABLE W (A INT)\nCREATE INDEX IX_B ON W (A)\n", "",
       ""},  // control
      // Names that meet only after the column name rule (blanks and umlauts written out).
      {"", "CREATE TABLE T (K NUMBER(10), \"Ä B\" NUMBER(10), \"Ä C\" NUMBER(10))\n", "", "", ""},  // control
      {"", "CREATE TABLE T (K NUMBER(10), \"Ä B\" NUMBER(10), AE_B NUMBER(10))\n", "",
       "columns Ä B and AE_B of table T", ""},
      {"", "CREATE TABLE T (K NUMBER(10), \"Ä B\" NUMBER(10), AE_B NUMBER(10))\n", "CREATE TABLE T (K INT)\n",
       "columns Ä B and AE_B of table T", ""},
      {"", "CREATE TABLE T (K NUMBER(10), \"A B\" NUMBER(10), A_B NUMBER(10))\n", "",
       "columns A B and A_B of table T", ""},
      {"", "CREATE TABLE T (K NUMBER(10), \"STRAßE\" NUMBER(10), STRASSE NUMBER(10))\n", "",
       "columns STRAßE and STRASSE of table T", ""},
      // A held table already holding one of two tables that meet.
      {"MSSQL", "CREATE TABLE T (K NUMBER(10))\nCREATE TABLE U (K NUMBER(10), B NUMBER(10))\n", "CREATE TABLE T (K INT)\n",
       "", ""},  // control
      {"MSSQL", "CREATE TABLE T (K NUMBER(10))\nCREATE TABLE \"t\" (K NUMBER(10), B NUMBER(10))\n",
       "CREATE TABLE T (K INT)\n", "tables T and t", ""},
      // SQL Server takes ß for ss in a name as in a value.
      {"MSSQL", "CREATE TABLE T (K NUMBER(10))\nCREATE TABLE \"STRAßE\" (K NUMBER(10))\nCREATE TABLE STRASSEN (K NUMBER(10))\n", "", "", ""},  // control
      {"MSSQL", "CREATE TABLE T (K NUMBER(10))\nCREATE TABLE \"STRAßE\" (K NUMBER(10))\nCREATE TABLE STRASSE (K NUMBER(10))\n", "",
       "tables STRAßE and STRASSE", ""},
      // Held names a new table's index or foreign key meets in another case.
      {"Ora", indexed + "CREATE INDEX \"ix_a\" ON T (A)\n", "CREATE TABLE W (A INT)\nCREATE INDEX IX_A ON W (A)\n", "",
       "-- Index ix_a on T is not made: table W holds the name"},
      {"", keyed + "CONSTRAINT FK_A FOREIGN KEY (A) REFERENCES T (K))\n",
       "CREATE TABLE W (K INT NOT NULL, A INT, CONSTRAINT PK_W PRIMARY KEY (K), CONSTRAINT FK_B FOREIGN KEY (A) REFERENCES W (K))\n",
       "", ""},  // control
      {"", keyed + "CONSTRAINT FK_A FOREIGN KEY (A) REFERENCES T (K))\n",
       "CREATE TABLE W (K INT NOT NULL, A INT, CONSTRAINT PK_W PRIMARY KEY (K), CONSTRAINT FK_A FOREIGN KEY (A) REFERENCES W (K))\n",
       "", "-- Foreign key FK_A on U is not made: table W holds the name"},
      // A new table's key under a name another table's key holds (the constraint names are the schema's).
      {"", "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_W PRIMARY KEY (K))\n", "", ""},  // control
      {"", "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n", "", "-- Key PK_T on T is not made: table W holds the name"},
      // SQL Server keeps tables and constraints in one name space, Oracle keys apart from tables.
      {"MSSQL", keyed + "CONSTRAINT T FOREIGN KEY (A) REFERENCES T (K))\n", "", "table T and constraint T of table U", "",
       true},
      {"Ora", keyed + "CONSTRAINT T FOREIGN KEY (A) REFERENCES T (K))\n", "", "", ""},  // control
      {"MSSQL", "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT \"u\" PRIMARY KEY (K))\nCREATE TABLE U (A NUMBER(10))\n", "",
       "table U and constraint u of table T", ""},
      {"Ora", "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT U PRIMARY KEY (K))\nCREATE TABLE U (A NUMBER(10))\n", "", "",
       ""},  // control
      {"", keyed + "CONSTRAINT \"pk_t\" FOREIGN KEY (A) REFERENCES T (K))\n", "", "foreign keys PK_T and pk_t", ""},
      // A constraint the script adds to a held table beside a new table's of the name in another case.
      {"MSSQL", "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"fk_x\" "
                "FOREIGN KEY (A) REFERENCES T (K))\nCREATE TABLE U (K NUMBER(10), A NUMBER(10), CONSTRAINT FK_X FOREIGN KEY "
                "(A) REFERENCES T (K))\n",
       "CREATE TABLE T (K DECIMAL(10, 0) NOT NULL, A DECIMAL(10, 0), CONSTRAINT PK_T PRIMARY KEY (K))\n",
       "foreign keys FK_X and fk_x", ""},
      {"MSSQL", "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"fk_x\" "
                "FOREIGN KEY (A) REFERENCES T (K))\nCREATE TABLE U (K NUMBER(10), A NUMBER(10), CONSTRAINT FK_Y FOREIGN KEY "
                "(A) REFERENCES T (K))\n",
       "CREATE TABLE T (K DECIMAL(10, 0) NOT NULL, A DECIMAL(10, 0), CONSTRAINT PK_T PRIMARY KEY (K))\n", "", ""},  // control
      // A new table under a held constraint's name; a new key under a held table's.
      {"MSSQL", "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE \"pk_w\" (K NUMBER(10))\n",
       "CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_W PRIMARY KEY (K))\n", "", "", false,
       "The destination holds the names of tables to be made: pk_w (a constraint of table W)"},
      {"Ora", "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE \"pk_w\" (K NUMBER(10))\n",
       "CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_W PRIMARY KEY (K))\n", "", ""},  // control
      {"MSSQL", "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n", "CREATE TABLE PK_T (K INT)\n", "",
       "-- Key PK_T on T is not made: object PK_T holds the name"},
      {"MSSQL", "CREATE TABLE T (K NUMBER(10) NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n", "CREATE TABLE PK_U (K INT)\n", "",
       ""},  // control
      // The key is made under the source's name, as the update script makes it, whatever another table holds.
      {"", "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT T_KEY PRIMARY KEY (K))\n",
       "CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_W PRIMARY KEY (K))\n", "", ""},  // control
      {"", "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT T_KEY PRIMARY KEY (K))\n",
       "CREATE TABLE W (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n", "", ""},
  };
  for (const auto& target : targets)
    for (const auto& row : rows) {
      if (*row.on && std::string(row.on) != target.driver) continue;
      const bool ora = std::string(target.driver) == "Ora";
      SCOPED_TRACE(std::string(target.driver) + " " + target.version + ": " + row.source + row.held);
      dac::TestServer source("Ora", std::string("version 19.0.0.0.0\nuser QS\n") + row.source);
      dac::TestServer dest(target.driver,
                           std::string("version ") + target.version + (ora ? "\nuser QS\n" : "\nschema dbo\n") + row.held);
      dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) {
        return def.Get("Database") == "src" ? source.Connect(def) : dest.Connect(def);
      });
      if (!ora) dest.Install();
      const std::string target_conn = ora ? kOraTarget : "DriverID=MSSQL;Server=s;Database=q";
      const std::string refusal =
          *row.held_error ? std::string(row.held_error)
          : *row.meet     ? std::string("The source database holds names apart that the destination takes for one: ") + row.meet
                          : std::string();
      // The update script.
      {
        bool textOrConfig = false;
        std::vector<std::string> log;
        TDB_Copy copy(nullptr, nullptr, kTwinSource, true, target_conn, true, TOperationType::otCopy, false, false,
                      textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
        TDiffTree tree = TDiffTree::WithStandardRoots();
        ASSERT_EQ(copy.CompareTables(tree), -31);
        const lorvik::testing::TestFolder folder("meet");
        const std::string file = folder.path() + "/meet.sql";
        std::string error;
        EXPECT_EQ(WriteUpdateScript(nullptr, kTwinSource, true, target_conn, true, tree, nullptr, nullptr, nullptr, file,
                                    false, false, false, true, &error),
                  refusal.empty() ? 0 : -1);
        EXPECT_EQ(error, refusal);
        EXPECT_EQ(std::filesystem::exists(file), refusal.empty());
        std::ifstream in(file);
        std::stringstream script;
        script << in.rdbuf();
        // A note for an index left unmade, only where it is due.
        EXPECT_EQ(script.str().find(*row.note ? std::string(row.note) + "\n" : std::string("-- Index ")) != std::string::npos,
                  *row.note != 0)
            << script.str();
      }
      // The creation makes new tables only.
      if (dest.HasTable("T")) continue;
      const lorvik::testing::TestFolder folder("meetlog");
      const std::string logFile = folder.path() + "/create.log";
      TDB_Create create(nullptr, kTwinSource, 3, TOperationType::otCopy, nullptr, nullptr, false, logFile, false, {},
                        nullptr);
      ASSERT_EQ(create.ConnectToServerDB(target_conn, true), 0);
      TTableName tables;
      GetTableNamesOfConnection(*create.SourceConnection(), "", tables);
      dest.ClearRecord();
      const int32_t result = create.CreateTables(&tables);
      std::ifstream in(logFile);
      std::stringstream log;
      log << in.rdbuf();
      // The creation from a live source makes no foreign keys.
      if (refusal.empty() || std::string(row.meet).starts_with("foreign keys") || row.foreign) {
        EXPECT_EQ(result, 0) << log.str();
        // A key or index left unmade is logged and handed to the caller, and the comparison names a key.
        const std::string note = row.note;
        const bool unmade = note.starts_with("-- Index ") || note.starts_with("-- Key ");
        EXPECT_EQ(log.str().find(unmade ? note.substr(3) + "\n" : std::string(" is not made")) != std::string::npos,
                  unmade)
            << log.str();
        EXPECT_EQ(create.LeftUnmade(), unmade ? std::vector<std::string>{note.substr(3)} : std::vector<std::string>{});
        EXPECT_TRUE(dest.HasTable("T")) << log.str();
        // A key is made under the source's name, as the update script makes it.
        if (row.source.find("CONSTRAINT T_KEY") != std::string::npos) {
          const auto keys = From(dest, "ALTER TABLE T ADD CONSTRAINT");
          ASSERT_EQ(keys.size(), 1u);
          EXPECT_EQ(keys[0], std::string("ALTER TABLE T ADD CONSTRAINT ") + (ora ? "\"T_KEY\"" : "[T_KEY]") + " PRIMARY KEY (K)");
        }
        // The comparison judges keys and unique indexes, not plain ones.
        if (!note.starts_with("-- Key ")) continue;
        bool textOrConfig = false;
        std::vector<std::string> copyLog;
        TDB_Copy after(nullptr, nullptr, kTwinSource, true, target_conn, true, TOperationType::otCopy, false, false,
                       textOrConfig, nullptr, nullptr, nullptr, nullptr, &copyLog, false);
        TDiffTree tree = TDiffTree::WithStandardRoots();
        EXPECT_EQ(after.CompareTables(tree), -31);
        const std::string name = note.substr(note.find(' ', 4) + 1, note.find(" on ") - note.find(' ', 4) - 1);
        EXPECT_NE(tree.ToText().find(name), std::string::npos) << name << "\n" << tree.ToText();
        continue;
      }
      EXPECT_EQ(result, -1);
      EXPECT_FALSE(dest.HasTable("T"));
      EXPECT_EQ(log.str(), "Error: " + refusal + "\n");
    }
}

// Oracle holding twins apart (A_COL beside "a_col"), texts where the source has numbers: the
// update script judges A_COL's conversion by A_COL's own values, never its twin's. Rows: the value
// that does not convert in either twin.
TEST(TableCopyServers, TwinsHeldApartAreEachReadByTheirOwnName) {
  const std::string note = "-- T.a_col is left as it is: its name meets A_COL, which another column fills";
  const struct {
    const char *upper, *lower;  // the held values of A_COL and "a_col"
    std::vector<std::string> body;
  } rows[] = {
      {"abc", "5", {"-- T.A_COL is left as it is: 1 value does not convert into NUMBER(10, 0)", note}},
      {"5", "abc",
       {"ALTER TABLE T ADD TMP_A_COL NUMBER(10, 0)", ";",
        "UPDATE T SET TMP_A_COL = TO_NUMBER(A_COL, "
        "'FM99999999999999999999999999999999999999D99999999999999999999999999999999999999', "
        "'NLS_NUMERIC_CHARACTERS=''.,''')",
        ";", "ALTER TABLE T DROP COLUMN A_COL", ";", "ALTER TABLE T RENAME COLUMN TMP_A_COL TO A_COL", ";", note}},
  };
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"})
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(version) + " " + row.upper);
      dac::TestServer source("Ora", "version 19.0.0.0.0\nuser QS\nCREATE TABLE T (K NUMBER(10), A_COL NUMBER(10), "
                                    "\"a_col\" NUMBER(10))\n");
      dac::TestServer dest("Ora", std::string("version ") + version +
                                      "\nuser QS\nCREATE TABLE T (K NUMBER(10), A_COL VARCHAR2(20), \"a_col\" VARCHAR2(20))\n");
      dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) {
        return def.Get("Database") == "src" ? source.Connect(def) : dest.Connect(def);
      });
      {
        dac::Connection fill(kOraTarget);
        fill.Open();
        fill.ExecSQL(std::string("INSERT INTO T (K, A_COL, \"a_col\") VALUES (1, '") + row.upper + "', '" + row.lower +
                     "')");
      }
      bool textOrConfig = false;
      std::vector<std::string> log;
      TDB_Copy copy(nullptr, nullptr, kTwinSource, true, kOraTarget, true, TOperationType::otCopy, false, false,
                    textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
      TDiffTree tree = TDiffTree::WithStandardRoots();
      ASSERT_EQ(copy.CompareTables(tree), -31);
      EXPECT_EQ(TwinScriptBody(kOraTarget, tree), row.body);
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A source holding T beside a quoted "t" (each with its own columns, key, index, counter trigger
// and sequence; T's foreign key references "t"), updated into a destination holding both, one or
// none of them: on Oracle every statement names "t" quoted, each table's objects are made once and
// on it, the script runs to its end, the values stay and the comparison after it is empty. Where a
// new table would meet the other, and on SQL Server, the script is refused. Controls: T beside U.
TEST(TableCopyServers, TablesOfANameInOtherCaseAreEachUpdatedOnTheirOwn) {
  const auto source = [](const std::string& u, const std::string& su) {
    return "CREATE TABLE " + u + " (K NUMBER(10) NOT NULL, B NUMBER(10), CONSTRAINT " + su + " PRIMARY KEY (K))\n"
           "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K), "
           "CONSTRAINT FK_T_A FOREIGN KEY (A) REFERENCES " + u + " (K))\n"
           "CREATE INDEX IX_T ON T (A)\nCREATE INDEX " + (u == "U" ? "IX_U" : "\"ix_t\"") + " ON " + u + " (B)\n"
           "CREATE SEQUENCE T_K_SEQ\nCREATE SEQUENCE " + (u == "U" ? "U_K_SEQ" : "\"t_K_SEQ\"") + "\n"
           "CREATE TRIGGER T_K_TRG_I BEFORE INSERT ON T FOR EACH ROW BEGIN SELECT T_K_SEQ.NEXTVAL INTO :NEW.K FROM DUAL; END;\n"
           "CREATE TRIGGER " + (u == "U" ? "U_K_TRG_I" : "\"t_K_TRG_I\"") + " BEFORE INSERT ON " + u +
           " FOR EACH ROW BEGIN SELECT " + (u == "U" ? "U_K_SEQ" : "\"t_K_SEQ\"") + ".NEXTVAL INTO :NEW.K FROM DUAL; END;\n";
  };
  const std::string twins = source("\"t\"", "\"pk_t\""), plain = source("U", "PK_U");
  // T's own key, foreign key and index named in small letters, "t"'s in capitals: a bare name would
  // reach the other table's.
  const std::string swapped =
      "CREATE TABLE \"t\" (K NUMBER(10) NOT NULL, B NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K), "
      "CONSTRAINT FK_T_A FOREIGN KEY (B) REFERENCES \"t\" (K))\n"
      "CREATE TABLE T (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT \"pk_t\" PRIMARY KEY (K), "
      "CONSTRAINT \"fk_t_a\" FOREIGN KEY (A) REFERENCES \"t\" (K))\n"
      "CREATE INDEX \"ix_t\" ON T (A)\nCREATE INDEX IX_T ON \"t\" (B)\n" +
      twins.substr(twins.find("CREATE SEQUENCE"));
  const struct {
    const char* what;
    const std::string* source;
    bool t, u;           // T held, the other held
    const char* refusal;  // on Oracle; SQL Server refuses every twin row
  } rows[] = {
      {"plain, both held (control)", &plain, true, true, ""},
      {"plain, T held (control)", &plain, true, false, ""},
      {"plain, U held (control)", &plain, false, true, ""},
      {"both held", &twins, true, true, ""},
      {"t held", &twins, false, true, ""},
      {"T held", &twins, true, false, ""},
      {"none held", &twins, false, false, "tables t and T"},
      {"names swapped, both held", &swapped, true, true, ""},
      {"names swapped, t held", &swapped, false, true, ""},
      {"names swapped, T held", &swapped, true, false, ""},
  };
  const struct {
    const char *driver, *version;
  } targets[] = {{"Ora", "11.2.0.4.0"}, {"Ora", "19.0.0.0.0"}, {"MSSQL", "8.00.2039"}, {"MSSQL", "15.0.4153.1"}};
  for (const auto& target : targets)
    for (const auto& row : rows) {
      const bool ora = std::string(target.driver) == "Ora", twin = row.source != &plain;
      if (!ora && twin && row.t && row.u) continue;  // one name there
      SCOPED_TRACE(std::string(target.driver) + " " + target.version + ": " + row.what);
      const std::string u = twin ? (ora ? "\"t\"" : "[t]") : "U", uHeld = twin ? "t" : "U";
      std::string held = ora ? "user QS\n" : "schema dbo\n";
      if (row.t) held += "CREATE TABLE T (K " + std::string(ora ? "NUMBER(10)" : "INT") + " NOT NULL, A0 INT)\n";
      if (row.u) held += "CREATE TABLE " + u + " (K " + std::string(ora ? "NUMBER(10)" : "INT") + " NOT NULL, B0 INT)\n";
      dac::TestServer src("Ora", "version 19.0.0.0.0\nuser QS\n" + *row.source);
      dac::TestServer dest(target.driver, std::string("version ") + target.version + "\n" + held);
      dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) {
        return def.Get("Database") == "src" ? src.Connect(def) : dest.Connect(def);
      });
      if (!ora) dest.Install();
      const std::string target_conn = ora ? kOraTarget : "DriverID=MSSQL;Server=s;Database=q";
      {
        dac::Connection fill(target_conn);
        fill.Open();
        if (row.t) fill.ExecSQL("INSERT INTO T (K, A0) VALUES (1, 10)");
        if (row.u) fill.ExecSQL("INSERT INTO " + u + " (K, B0) VALUES (2, 20)");
      }
      const auto compare = [&] {
        TDiffTree tree = TDiffTree::WithStandardRoots();
        bool su = false, du = false;
        (void)CompareDBStructure(nullptr, kTwinSource, true, target_conn, true, tree, nullptr, nullptr, nullptr, su, du,
                                 {}, true, true);
        return tree;
      };
      TDiffTree tree = compare();
      const lorvik::testing::TestFolder folder("twintables");
      const std::string file = folder.path() + "/update.sql";
      std::string error;
      const int written = WriteUpdateScript(nullptr, kTwinSource, true, target_conn, true, tree, nullptr, nullptr, nullptr,
                                            file, false, false, false, true, &error);
      const std::string refusal = ora ? row.refusal : (twin ? "tables t and T" : "");
      if (*refusal.c_str()) {
        EXPECT_EQ(written, -1);
        EXPECT_EQ(error.substr(0, error.find(';')),
                  "The source database holds names apart that the destination takes for one: " + refusal);
        EXPECT_FALSE(std::filesystem::exists(file));
        continue;
      }
      ASSERT_EQ(written, 0) << error;
      std::ifstream in(file);
      std::stringstream script;
      script << in.rdbuf();
      EXPECT_EQ(dac::testing::RunScript(target_conn, script.str()), "") << script.str();
      if (!ora) continue;
      // Each table holds its own columns and values, and one counter trigger of its own.
      using Names = std::vector<std::string>;
      using Held = std::vector<std::vector<dac::Value>>;
      EXPECT_EQ(dest.ColumnNames("T"), (row.t ? Names{"K", "A0", "A"} : Names{"K", "A"}));
      EXPECT_EQ(dest.ColumnNames(uHeld), (row.u ? Names{"K", "B0", "B"} : Names{"K", "B"}));
      EXPECT_EQ(dest.Rows("T"), (row.t ? Held{{int64_t{1}, int64_t{10}, dac::Value()}} : Held{}));
      EXPECT_EQ(dest.Rows(uHeld), (row.u ? Held{{int64_t{2}, int64_t{20}, dac::Value()}} : Held{}));
      dac::Connection check(target_conn);
      check.Open();
      for (const std::string& table : {std::string("T"), uHeld})
        EXPECT_EQ(check.ExecSQLScalar("SELECT COUNT(*) FROM USER_TRIGGERS WHERE TABLE_NAME = '" + table + "'").AsInteger(), 1)
            << table;
      const TDiffTree after = compare();
      EXPECT_EQ(after.ToText(), TDiffTree::WithStandardRoots().ToText()) << script.str();
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A definition's table T with a counter, into Oracle holding it as a quoted "t" whose counter its
// trigger already feeds: the script renames "t" back and judges the counter by "t"'s own triggers
// (which go with the rename), so T ends with one feed; an insert takes a key, the comparison after
// is empty. Control: T held bare.
TEST(TableCopyServers, ACounterFedOnATableHeldInOtherCaseIsNotFedTwice) {
  const std::string definition =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS>"
      "<K dataType=\"14\" fieldType=\"AutoInc\"/><A dataType=\"3\"/></FIELDS><INDEXES/><CONSTRAINTS/><ROWS/></T>"
      "</TABLES></DB>";
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"})
    for (const std::string held : {"\"t\"", "T"}) {
      SCOPED_TRACE(std::string(version) + " " + held);
      dac::TestServer dest("Ora", std::string("version ") + version + "\nuser QS\n"
                           "CREATE TABLE " + held + " (K NUMBER(10) NOT NULL, A NUMBER(10))\n"
                           "CREATE SEQUENCE T_K_SEQ\n"
                           "CREATE TRIGGER T_K_TRG_I BEFORE INSERT ON " + held + " FOR EACH ROW BEGIN SELECT "
                           "T_K_SEQ.NEXTVAL INTO :NEW.K FROM DUAL; END;\n");
      dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) { return dest.Connect(def); });
      const auto compare = [&](std::vector<std::string>* lines) {
        bool textOrConfig = false;
        TDB_Copy copy(nullptr, nullptr, "DATA", false, kOraTarget, true, TOperationType::otActivateOnly, false, false,
                      textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
        EXPECT_TRUE(copy.db_xml && copy.db_xml->LoadXML(definition, false));
        TDiffTree tree = TDiffTree::WithStandardRoots();
        (void)copy.CompareTables(tree);
        if (lines) {
          EXPECT_EQ(copy.CreateUpdateScript(tree, *lines), 0) << copy.LastErrorText;
        }
        return tree.ToText();
      };
      std::vector<std::string> lines;
      (void)compare(&lines);
      std::string script;
      for (const std::string& line : lines) script += line + "\n";
      EXPECT_EQ(dac::testing::RunScript(kOraTarget, script), "") << script;
      dac::Connection check(kOraTarget);
      check.Open();
      EXPECT_EQ(check.ExecSQLScalar("SELECT COUNT(*) FROM USER_TRIGGERS WHERE TABLE_NAME = 'T'").AsInteger(), 1) << script;
      check.ExecSQL("INSERT INTO T (A) VALUES (1)");
      EXPECT_EQ(check.ExecSQLScalar("SELECT K FROM T WHERE A = 1").AsInteger(), 1) << script;
      EXPECT_EQ(compare(nullptr), TDiffTree::WithStandardRoots().ToText()) << script;
    }
}

// A destination holding a table whose name meets the source's only where ß is taken for ss: on
// SQL Server the held table is the source's (its columns added, its values kept, no second table),
// on Oracle it is another table. Controls: the held table spelled as the source's.
TEST(TableCopyServers, HeldTableNameWithSharpSPairsAsTheServerCompares) {
  const struct {
    const char *driver, *version, *held;  // held: the table's name as held
    bool paired;                          // the held table is the source's
  } rows[] = {
      {"MSSQL", "8.00.2039", "STRASSE", true},  // control
      {"MSSQL", "8.00.2039", "STRA\xC3\x9F" "E", true},
      {"MSSQL", "15.0.4153.1", "STRASSE", true},  // control
      {"MSSQL", "15.0.4153.1", "STRA\xC3\x9F" "E", true},
      {"MSSQL", "15.0.4153.1", "Stra\xC3\x9F" "e", true},
      {"Ora", "19.0.0.0.0", "STRASSE", true},  // control
      {"Ora", "19.0.0.0.0", "STRA\xC3\x9F" "E", false},
      {"Ora", "11.2.0.4.0", "STRASSE", true},  // control
      {"Ora", "11.2.0.4.0", "STRA\xC3\x9F" "E", false},
  };
  for (const auto& row : rows) {
    const bool ora = std::string(row.driver) == "Ora";
    SCOPED_TRACE(std::string(row.driver) + " " + row.version + ": " + row.held);
    const std::string held = ora ? "\"" + std::string(row.held) + "\"" : "[" + std::string(row.held) + "]";
    dac::TestServer src("Ora", "version 19.0.0.0.0\nuser QS\nCREATE TABLE STRASSE (K NUMBER(10) NOT NULL, B NUMBER(10))\n");
    dac::TestServer dest(row.driver, std::string("version ") + row.version + (ora ? "\nuser QS\n" : "\nschema dbo\n") +
                                         "CREATE TABLE " + held + " (K " + (ora ? "NUMBER(10)" : "INT") + " NOT NULL)\n");
    dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) {
      return def.Get("Database") == "src" ? src.Connect(def) : dest.Connect(def);
    });
    if (!ora) dest.Install();
    const std::string target_conn = ora ? kOraTarget : "DriverID=MSSQL;Server=s;Database=q";
    {
      dac::Connection fill(target_conn);
      fill.Open();
      fill.ExecSQL("INSERT INTO " + held + " (K) VALUES (7)");
    }
    const auto compare = [&] {
      TDiffTree tree = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      (void)CompareDBStructure(nullptr, kTwinSource, true, target_conn, true, tree, nullptr, nullptr, nullptr, su, du, {},
                               true, true);
      return tree;
    };
    TDiffTree tree = compare();
    const lorvik::testing::TestFolder folder("sharps");
    const std::string file = folder.path() + "/update.sql";
    std::string error;
    ASSERT_EQ(WriteUpdateScript(nullptr, kTwinSource, true, target_conn, true, tree, nullptr, nullptr, nullptr, file, false,
                                false, false, true, &error),
              0)
        << error;
    std::ifstream in(file);
    std::stringstream script;
    script << in.rdbuf();
    EXPECT_EQ(dac::testing::RunScript(target_conn, script.str()), "") << script.str();
    using Names = std::vector<std::string>;
    using Held = std::vector<std::vector<dac::Value>>;
    // Paired: the held table takes the column and keeps its row; else a table of the source's name is made beside it.
    EXPECT_EQ(dest.ColumnNames(row.held), (row.paired ? Names{"K", "B"} : Names{"K"})) << script.str();
    EXPECT_EQ(dest.Rows(row.held), (row.paired ? Held{{int64_t{7}, dac::Value()}} : Held{{int64_t{7}}}));
    if (!row.paired) {
      EXPECT_EQ(dest.ColumnNames("STRASSE"), (Names{"K", "B"}));
    }
    EXPECT_EQ(compare().ToText(), TDiffTree::WithStandardRoots().ToText()) << script.str();
  }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A source table named in small letters with no twin beside it, updated into Oracle holding
// nothing, the bare T or the quoted "t": the table ends as T (written bare), the script runs to its
// end, keeps the held row, and the comparison after it is empty. The control: a source table T.
TEST(TableCopyServers, SmallLetteredTableWithoutTwinIsUpdatedIntoOracle) {
  const struct {
    const char *source, *held;  // held: "" nothing, else the table as created
  } rows[] = {
      {"T", ""}, {"T", "T"},  // controls
      {"\"t\"", ""}, {"\"t\"", "T"}, {"\"t\"", "\"t\""},
  };
  for (const char* version : {"11.2.0.4.0", "19.0.0.0.0"})
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(version) + " " + row.source + " into " + row.held);
      dac::TestServer src("Ora", std::string("version 19.0.0.0.0\nuser QS\nCREATE TABLE ") + row.source +
                                     " (K NUMBER(10) NOT NULL, A NUMBER(10), CONSTRAINT PK_T PRIMARY KEY (K))\n");
      dac::TestServer dest("Ora", std::string("version ") + version + "\nuser QS\n" +
                                      (*row.held ? std::string("CREATE TABLE ") + row.held + " (K NUMBER(10) NOT NULL)\n" : ""));
      dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) {
        return def.Get("Database") == "src" ? src.Connect(def) : dest.Connect(def);
      });
      if (*row.held) {
        dac::Connection fill(kOraTarget);
        fill.Open();
        fill.ExecSQL(std::string("INSERT INTO ") + row.held + " (K) VALUES (5)");
      }
      const auto compare = [&] {
        TDiffTree tree = TDiffTree::WithStandardRoots();
        bool su = false, du = false;
        (void)CompareDBStructure(nullptr, kTwinSource, true, kOraTarget, true, tree, nullptr, nullptr, nullptr, su, du, {},
                                 true, true);
        return tree;
      };
      TDiffTree tree = compare();
      const lorvik::testing::TestFolder folder("smallt");
      const std::string file = folder.path() + "/update.sql";
      std::string error;
      ASSERT_EQ(WriteUpdateScript(nullptr, kTwinSource, true, kOraTarget, true, tree, nullptr, nullptr, nullptr, file, false,
                                  false, false, true, &error),
                0)
          << error;
      std::ifstream in(file);
      std::stringstream script;
      script << in.rdbuf();
      EXPECT_EQ(dac::testing::RunScript(kOraTarget, script.str()), "") << script.str();
      // A lone table is written bare, as every other one: held as T, "t" renamed to it.
      const std::string held = "T";
      EXPECT_EQ(dest.ColumnNames(held), (std::vector<std::string>{"K", "A"})) << script.str();
      EXPECT_EQ(dest.Rows(held).size(), *row.held ? 1u : 0u);
      EXPECT_EQ(compare().ToText(), TDiffTree::WithStandardRoots().ToText()) << script.str();
    }
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// A held column whose name meets the source's only where ß is taken for ss is the source's column
// on SQL Server: the copy fills it on both roads. The control: the held column spelled as the source's.
TEST(TableCopyServers, HeldColumnWithSharpSTakesTheValueOnSqlServer) {
  for (const char* version : {"8.00.2039", "15.0.4153.1"})
    for (const char* held : {"MASSE", "MA\xC3\x9F" "E"})
      for (const bool counter : {false, true}) {
        SCOPED_TRACE(std::string(version) + " " + held + (counter ? " counter" : ""));
        dac::TestServer source("Ora", std::string("version 19.0.0.0.0\nuser QS\nCREATE SEQUENCE GEN_T\n") +
                                          "CREATE TABLE T (K NUMBER(10) " + (counter ? "DEFAULT GEN_T.NEXTVAL " : "") +
                                          "NOT NULL, MASSE NUMBER(10))\n");
        dac::TestServer dest("MSSQL", std::string("version ") + version + "\nschema dbo\nCREATE TABLE T (K INT NOT NULL, [" +
                                          held + "] INT)\n");
        dac::ScopedDriver ora_driver("Ora", [&](const dac::ConnectionDefinition& def) { return source.Connect(def); });
        dest.Install();
        {
          dac::Connection fill(kTwinSource);
          fill.Open();
          fill.ExecSQL("INSERT INTO T (K, MASSE) VALUES (1, 7)");
        }
        bool textOrConfig = false;
        std::vector<std::string> log;
        TDB_Copy copy(nullptr, nullptr, kTwinSource, true, "DriverID=MSSQL;Server=s;Database=q", true,
                      TOperationType::otCopy, false, false, textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
        ASSERT_NE(copy.DestConnection, nullptr);
        EXPECT_EQ(copy.CopyTable("T", "", false, true, false), 0) << copy.LastErrorText;
        EXPECT_EQ(dest.Rows("T"), (std::vector<std::vector<dac::Value>>{{int64_t{1}, int64_t{7}}}));
      }
}

}  // namespace
}  // namespace lorvik
