// The update script on embedded databases: a damaged database is brought back to its definition
// by writing the script and running it through the execute step, its rows kept; a script that
// fails leaves the file as it was. Also the comment removal of the execute step.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/action_run.h"
#include "dbdef/testing/created_db.h"
#include "dbdef/db_copy.h"
#include "dbdef/update_script.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"

namespace lorvik {
namespace {

using testing::CreatedDb;
using testing::ReadFileBytes;

std::string Dump(const CreatedDb& db) {
  std::string out;
  FILE* p = ::popen(("sqlite3 '" + db.path() + "' .dump").c_str(), "r");
  if (!p) return {};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string Query1(const CreatedDb& db, const std::string& sql) {
  dac::Connection c(db.ConnectionString());
  c.Open();
  dac::Query q(&c);
  q.SetSQL(sql);
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) {
    for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "|" : "") + (q.Fields(i).IsNull() ? "~" : q.Fields(i).AsString());
    out += "\n";
  }
  return out;
}

struct Round {
  int compare = 0, write = 0;
  std::string script, diff;
};

// Compares the database with the kind's definition and writes the update script.
Round CompareAndWrite(const CreatedDb& db, const std::string& kind) {
  Round r;
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  r.compare = CompareDBStructure(nullptr, kind, false, db.ConnectionString(), true, tree, nullptr, nullptr, nullptr,
                                 su, du, {}, true, true);
  r.diff = tree.ToText();
  if (r.compare != -31) return r;
  const std::string file = db.dir() + "/update.sql";
  r.write = WriteUpdateScript(nullptr, kind, false, db.ConnectionString(), true, tree, nullptr, nullptr, nullptr, file,
                              su, du, false, true);
  r.script = ReadFileBytes(file);
  return r;
}

ScriptRunResult RunScript(const CreatedDb& db, const std::string& file, std::string* errors = nullptr) {
  return ExecuteScript(dac::ConnectionDefinition::Parse(db.ConnectionString()), file, [&](const std::string& m) {
    if (errors) *errors += m + "\n";
  });
}

struct Damage {
  const char* kind;
  std::vector<std::string> rows;    // put in before the damage
  std::vector<std::string> damage;  // a dropped table, column, index and key
  std::vector<std::pair<const char*, const char*>> checks;  // rows that must be there afterwards
};

TEST(UpdateScriptRoad, DamagedDatabasesAreRepairedWithTheirRows) {
  const Damage cases[] = {
      {"DATA",
       {"INSERT INTO TEIL (TETEIL, TETEILNR, TEBEM) VALUES (1, 'P-1', 'first')",
        "INSERT INTO TEIL (TETEIL, TETEILNR, TEBEM) VALUES (2, 'P-2', 'second')",
        "INSERT INTO EG_AEND (EGTEIL, EGMERKMAL, EGUNTERS, EGWERTNR) VALUES (1, 1, 0, 1)",
        "INSERT INTO EG_AEND_ZD (EGTEIL, EGMERKMAL, EGDATA) VALUES (1, 1, 'one')",
        "INSERT INTO EG_AEND_ZD (EGTEIL, EGMERKMAL, EGDATA) VALUES (2, 2, 'two')"},
       {"DROP TABLE ABT", "ALTER TABLE TEIL DROP COLUMN TEBEM", "ALTER TABLE TEIL ALTER COLUMN TETEILNR TEXT(20)",
        "DROP INDEX WVTMW ON WERTEVAR", "ALTER TABLE EG_AEND DROP CONSTRAINT PK_EG_AEND",
        // The counter is lost: the table is rebuilt, and a column of its own must survive that.
        "ALTER TABLE EG_AEND_ZD ALTER COLUMN EGZ_ID INTEGER NOT NULL", "ALTER TABLE EG_AEND_ZD ADD EXTRA TEXT(10)",
        "UPDATE EG_AEND_ZD SET EXTRA = 'x' || EGZ_ID"},
       {{"SELECT TETEIL, TETEILNR, TEBEM FROM TEIL ORDER BY TETEIL", "1|P-1|~\n2|P-2|~\n"},
        {"SELECT EGZ_ID, EGTEIL, EGDATA, EXTRA FROM EG_AEND_ZD ORDER BY EGZ_ID", "1|1|one|x1\n2|2|two|x2\n"},
        {"SELECT EGTEIL, EGWERTNR FROM EG_AEND", "1|1\n"}}},
      {"TEXT",
       {"INSERT INTO CZE (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL) VALUES (999, 1, 0, 'eins', 'viele')"},
       {"DROP TABLE BPR", "ALTER TABLE CZE DROP COLUMN TXTPLURAL", "ALTER TABLE CZE DROP CONSTRAINT PK_CZE"},
       {{"SELECT TXTKEY, TXTSINGULAR, TXTPLURAL FROM CZE WHERE TXTGROUP = 999", "1|eins|~\n"}}},
      {"CONFIG",
       {"INSERT INTO LORVIK_AREA (Q_KEY, Q_NAME) VALUES (999, 'Halle')"},
       {"DROP TABLE LORVIK_COST", "ALTER TABLE LORVIK_AREA DROP COLUMN Q_NAME",
        "ALTER TABLE LORVIK_AREA DROP CONSTRAINT PK_LORVIK_AREA"},
       {{"SELECT Q_KEY, Q_NAME FROM LORVIK_AREA WHERE Q_KEY = 999", "999|~\n"}}},
      {"MONITORING",
       {"INSERT INTO EG_AEND (EGTEIL, EGMERKMAL, EGUNTERS, EGWERTNR, EGCP, EGCPK) VALUES (1, 1, 0, 1, 1.5, 2.5)"},
       {"DROP TABLE MEMO_FIELDS", "ALTER TABLE EG_AEND DROP COLUMN EGCPK", "ALTER TABLE EG_AEND DROP CONSTRAINT PK_EG_AEND"},
       {{"SELECT EGTEIL, EGCP, EGCPK FROM EG_AEND", "1|1.5|~\n"}}},
      {"CACHE",
       {"INSERT INTO CACHE_RAWDATA (CA_KEY) VALUES ('k1')"},
       {"ALTER TABLE CACHE_RAWDATA DROP COLUMN CA_EXPIRES", "ALTER TABLE CACHE_RAWDATA DROP CONSTRAINT PK_CACHE_RAWDATA"},
       {{"SELECT CA_KEY, CA_EXPIRES FROM CACHE_RAWDATA", "k1|~\n"}}},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.kind);
    CreatedDb db(c.kind);
    for (const auto& sql : c.rows) db.Exec(sql);
    for (const auto& sql : c.damage) db.Exec(sql);
    Round r = CompareAndWrite(db, c.kind);
    ASSERT_EQ(r.compare, -31) << r.diff;
    ASSERT_EQ(r.write, 0);
    std::string errors;
    const ScriptRunResult run = RunScript(db, db.dir() + "/update.sql", &errors);
    EXPECT_EQ(run.kind, ScriptRunResult::Kind::Success) << errors << "\n" << r.script;
    Round again = CompareAndWrite(db, c.kind);
    EXPECT_EQ(again.compare, 0) << again.diff << "\n" << r.script;
    for (const auto& [sql, rows] : c.checks) EXPECT_EQ(Query1(db, sql), rows) << sql;
  }
}

TEST(UpdateScriptRoad, AScriptThatFailsLeavesTheDatabaseAsItWas) {
  // The script rebuilds the table with its row.
  CreatedDb db("CACHE");
  db.Exec("INSERT INTO CACHE_RAWDATA (CA_KEY) VALUES ('k1')");
  db.Exec("ALTER TABLE CACHE_RAWDATA DROP COLUMN CA_EXPIRES");
  db.Exec("ALTER TABLE CACHE_RAWDATA DROP CONSTRAINT PK_CACHE_RAWDATA");
  Round r = CompareAndWrite(db, "CACHE");
  ASSERT_EQ(r.write, 0) << r.diff;
  const std::string before = Dump(db);
  ASSERT_NE(before.find("CREATE TABLE"), std::string::npos);
  // Fails at the first statement, in the middle, and at the last.
  const std::string file = db.dir() + "/update.sql";
  const std::string bad = "INSERT INTO NO_SUCH_TABLE VALUES (1)\n;\n";
  const size_t middle = r.script.find("\n;\n", r.script.size() / 2) + 3;
  ASSERT_LT(middle, r.script.size());
  for (const std::string& script :
       {bad + r.script, r.script + bad, r.script.substr(0, middle) + bad + r.script.substr(middle)}) {
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << script; }
    std::string errors;
    EXPECT_NE(RunScript(db, file, &errors).kind, ScriptRunResult::Kind::Success);
    EXPECT_NE(errors.find("NO_SUCH_TABLE"), std::string::npos) << errors;
    EXPECT_EQ(Dump(db), before);
  }
}

// Users without a GUID are no duplicates: the update gives each its own and creates the unique
// index; no user is deleted.
TEST(UpdateScriptRoad, UsersWithoutGuidAreKeptAndGetTheirOwn) {
  CreatedDb db("CONFIG");
  db.Exec("DROP INDEX USERGUID ON LORVIK_USER");
  const std::string before = Query1(db, "SELECT USERNO, USERNAME FROM LORVIK_USER ORDER BY USERNO");
  ASSERT_GE(std::count(before.begin(), before.end(), '\n'), 2) << before;
  db.Exec("UPDATE LORVIK_USER SET USERGUID = NULL");
  db.Exec("UPDATE LORVIK_USER SET USERGUID = '' WHERE USERNO = (SELECT MIN(USERNO) FROM LORVIK_USER)");
  Round r = CompareAndWrite(db, "CONFIG");
  ASSERT_EQ(r.write, 0) << r.diff;
  EXPECT_EQ(r.script.find("DELETE"), std::string::npos) << r.script;
  std::string errors;
  ASSERT_EQ(RunScript(db, db.dir() + "/update.sql", &errors).kind, ScriptRunResult::Kind::Success) << errors;
  EXPECT_EQ(Query1(db, "SELECT USERNO, USERNAME FROM LORVIK_USER ORDER BY USERNO"), before);
  EXPECT_EQ(Query1(db, "SELECT COUNT(*) FROM LORVIK_USER WHERE USERGUID IS NULL OR USERGUID = ''"), "0\n");
  EXPECT_EQ(Query1(db, "SELECT COUNT(DISTINCT USERGUID) = COUNT(*) FROM LORVIK_USER"), "1\n");
  EXPECT_EQ(CompareAndWrite(db, "CONFIG").compare, 0);  // the unique index is there
}

// A link planted at the script's or the difference protocol's name is replaced by the written
// file; the file it points to keeps its text.
TEST(UpdateScriptRoad, ScriptAndProtocolReplaceALinkAtTheirName) {
  CreatedDb db("CACHE");
  db.Exec("ALTER TABLE CACHE_RAWDATA DROP COLUMN CA_EXPIRES");
  const std::string victim = db.dir() + "/victim", script = db.dir() + "/update.sql", prot = db.dir() + "/diff.txt";
  { std::ofstream(victim) << "precious"; }
  ASSERT_EQ(::symlink(victim.c_str(), script.c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), prot.c_str()), 0);
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  ASSERT_EQ(CompareDBStructure(nullptr, "CACHE", false, db.ConnectionString(), true, tree, nullptr, nullptr, nullptr,
                               su, du, prot, true, true),
            -31);
  EXPECT_EQ(WriteUpdateScript(nullptr, "CACHE", false, db.ConnectionString(), true, tree, nullptr, nullptr, nullptr,
                              script, su, du, false, true),
            0);
  EXPECT_EQ(ReadFileBytes(victim), "precious");
  EXPECT_NE(ReadFileBytes(script).find("CACHE_RAWDATA"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(prot), tree.ToText());
}

TEST(ExecuteStep, CommentsGoOnlyOutsideLiterals) {
  EXPECT_EQ(StripScriptComments({"-- DATABASE UPDATE", "  -- indented comment", "UPDATE T SET A = 'a--b' -- why",
                                 "SELECT [x--y], \"q--r\" FROM T", "INSERT INTO T VALUES ('it''s -- kept')",
                                 "VALUES ('open -- ", "still -- in it') -- gone", "GO"}),
            (std::vector<std::string>{"UPDATE T SET A = 'a--b'", "SELECT [x--y], \"q--r\" FROM T",
                                      "INSERT INTO T VALUES ('it''s -- kept')", "VALUES ('open -- ",
                                      "still -- in it')", "GO"}));
}

TEST(ExecuteStep, BlockCommentsGoAlsoOverSeveralLines) {
  EXPECT_EQ(StripScriptComments({"/* DATABASE UPDATE", "   written by the tool -- 'not a literal", "*/",
                                 "SELECT 1 /* one */ FROM T /* two */", "SELECT/*x*/2", "  /* c */ UPDATE T SET A = 1",
                                 "INSERT INTO T VALUES ('/* kept */', [a/*b], \"c*/d\") /* gone", "still gone */ GO",
                                 "VALUES ('open /* ", "still */ in it') /* gone */", "", "GO"}),
            (std::vector<std::string>{"SELECT 1 FROM T", "SELECT 2", "  UPDATE T SET A = 1",
                                      "INSERT INTO T VALUES ('/* kept */', [a/*b], \"c*/d\")", "GO",
                                      "VALUES ('open /* ", "still */ in it')", "", "GO"}));
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// An option counts only at the start of a comma-separated item; a file name holding an option
// word does not set that option.
TEST(UpdateScriptOptions, OptionsAreItemsNotSubstrings) {
  struct Case {
    const char* command;
    bool unicode;
    const char* output;
    const char* diffprot;
  };
  const Case cases[] = {
      {"UNICODE,OUTPUT=/tmp/s.sql", true, "/tmp/s.sql", ""},
      {"DIFFPROT=/srv/OUTPUT/p.txt", false, "", "/srv/OUTPUT/p.txt"},
      {"DIFFPROT=/srv/OUTPUT/p.txt,OUTPUT=/tmp/s.sql", false, "/tmp/s.sql", "/srv/OUTPUT/p.txt"},
      {"OUTPUT=/tmp/UNICODE.sql", false, "/tmp/UNICODE.sql", ""},
      {"OUTPUT=/tmp/s.sql, UNICODE", true, "/tmp/s.sql", ""},
      {"  OUTPUT = '/tmp/my s.sql'", false, "/tmp/my s.sql", ""},
      {"OUTPUTX=/tmp/s.sql", false, "", ""},
      {"OUTPUT=/tmp/a,b.sql", false, "/tmp/a", ""},
  };
  for (const Case& c : cases) {
    const UpdateScriptOptions o = ParseUpdateScriptOptions(c.command);
    EXPECT_EQ(c.unicode, o.Unicode) << c.command;
    EXPECT_EQ(c.output, o.Output) << c.command;
    EXPECT_EQ(c.diffprot, o.DiffProt) << c.command;
  }
}

}  // namespace
}  // namespace lorvik
