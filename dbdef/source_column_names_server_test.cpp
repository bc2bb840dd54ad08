// A source column whose name is no plain identifier (a blank, an umlaut, lower case, a reserved
// word) gets one name on the server whichever road makes it: creation, the update script (its
// unique index too), and the comparison after either finds it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/update_script.h"
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

struct Server {
  const char* name;
  const char* driver;
  const char* fixture;
  const char* conn;
  const char* held_key_table;  // the table with its key column only
};

const Server kServers[] = {
    {"SQL Server 8", "MSSQL", "version 8.00.2039\nschema dbo\n", "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=x",
     "CREATE TABLE T1 (K INT NOT NULL, CONSTRAINT PK_T1 PRIMARY KEY (K))\n"},
    {"SQL Server 15", "MSSQL", "version 15.0.4153.1\nschema dbo\n", "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=x",
     "CREATE TABLE T1 (K INT NOT NULL, CONSTRAINT PK_T1 PRIMARY KEY (K))\n"},
    {"Oracle 11", "Ora", "version 11.2.0.4.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS;Password=x",
     "CREATE TABLE T1 (K NUMBER(10) NOT NULL, CONSTRAINT PK_T1 PRIMARY KEY (K))\n"},
    {"Oracle 19", "Ora", "version 19.0.0.0.0\nuser QS\n", "DriverID=Ora;Database=orcl;User_Name=QS;Password=x",
     "CREATE TABLE T1 (K NUMBER(10) NOT NULL, CONSTRAINT PK_T1 PRIMARY KEY (K))\n"},
};

struct Name {
  const char* what;
  const char* source;      // the source's column, as Access SQL writes it
  const char* sql_server;  // the column SQL Server holds after creation
  const char* sql_server_script;  // and after the update script, which writes it in upper case
  const char* oracle;      // the column Oracle holds after either
};

const Name kNames[] = {
    {"plain (control)", "PLAIN", "PLAIN", "PLAIN", "PLAIN"},
    {"lower case", "Name", "Name", "NAME", "NAME"},
    {"reserved word", "[ORDER]", "ORDER", "ORDER", "ORDER"},
    {"blank", "[a b]", "a_b", "A_B", "A_B"},
    {"umlaut and sharp s", "[gr\xC3\xB6\xC3\x9F" "e]", "grOESSe", "GROESSE", "GROESSE"},
    {"accented letter", "[\xC3\xA9t\xC3\xA9]", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89"},
};

int CompareWithSource(const std::string& source, const char* conn, std::string& diff) {
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  const int r = CompareDBStructure(nullptr, source, true, conn, true, tree, nullptr, nullptr, nullptr, su, du, {}, true, true);
  diff = tree.ToText();
  return r;
}

TEST(SourceColumnNames, CreationAndUpdateScriptNameAColumnAlike) {
  for (const Server& s : kServers) {
    for (const Name& n : kNames) {
      SCOPED_TRACE(std::string(s.name) + ", " + n.what);
      const bool ora = std::string(s.driver) == "Ora";
      const std::string made = ora ? n.oracle : n.sql_server, added = ora ? n.oracle : n.sql_server_script;
      dac::testing::TempDb src;
      {
        auto c = src.Open();
        c->ExecSQL(std::string("CREATE TABLE T1 (K INTEGER NOT NULL, ") + n.source +
                   " INTEGER, CONSTRAINT PK_T1 PRIMARY KEY (K))");
        c->ExecSQL(std::string("CREATE UNIQUE INDEX UX_T1 ON T1 (") + n.source + ")");
      }
      std::string diff;
      {
        dac::TestServer server(s.driver, s.fixture);
        server.Install();
        {
          TDB_Create create(nullptr, src.ConnectionString(), 3, TOperationType::otCopy, nullptr, nullptr, false, {},
                            false, {}, nullptr);
          ASSERT_EQ(create.ConnectToServerDB(s.conn, true), 0);
          ASSERT_EQ(create.CreateTable("T1"), 0);
        }
        EXPECT_EQ(server.ColumnNames("T1"), (std::vector<std::string>{"K", made}));
        EXPECT_EQ(CompareWithSource(src.ConnectionString(), s.conn, diff), 0) << diff;
      }
      dac::TestServer server(s.driver, std::string(s.fixture) + s.held_key_table);
      server.Install();
      TDiffTree tree = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      ASSERT_EQ(CompareDBStructure(nullptr, src.ConnectionString(), true, s.conn, true, tree, nullptr, nullptr, nullptr,
                                   su, du, {}, true, true),
                -31);
      std::string error;
      const std::string file = src.dir() + "/update.sql";
      ASSERT_EQ(WriteUpdateScript(nullptr, src.ConnectionString(), true, s.conn, true, tree, nullptr, nullptr, nullptr,
                                  file, su, du, false, true, &error),
                0)
          << error;
      std::ifstream in(file, std::ios::binary);
      std::stringstream script;
      script << in.rdbuf();
      ASSERT_EQ(dac::testing::RunScript(s.conn, script.str()), "") << script.str();
      EXPECT_EQ(server.ColumnNames("T1"), (std::vector<std::string>{"K", added})) << script.str();
      EXPECT_EQ(CompareWithSource(src.ConnectionString(), s.conn, diff), 0) << diff << script.str();
    }
  }
}


// Writes the update script from `src` to the server and runs it; the script's text.
std::string RunUpdateScriptFrom(const dac::testing::TempDb& src, const char* conn) {
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  EXPECT_LE(CompareDBStructure(nullptr, src.ConnectionString(), true, conn, true, tree, nullptr, nullptr, nullptr, su,
                               du, {}, true, true),
            0);
  std::string error;
  const std::string file = src.dir() + "/update.sql";
  EXPECT_EQ(WriteUpdateScript(nullptr, src.ConnectionString(), true, conn, true, tree, nullptr, nullptr, nullptr, file,
                              su, du, false, true, &error),
            0)
      << error;
  std::ifstream in(file, std::ios::binary);
  std::stringstream script;
  script << in.rdbuf();
  EXPECT_EQ(dac::testing::RunScript(conn, script.str()), "") << script.str();
  return script.str();
}

// A long column made from one spelling and compared with the same name in other capitals is the
// same column on servers that fold names: no second column is added beside it. The controls: a
// short name in other capitals, and the long name in the same capitals.
TEST(SourceColumnNames, ALongColumnInOtherCapitalsIsTheSameColumn) {
  const std::string mixed = "Kommentar_zur_Messung_des_Wertes", upper = "KOMMENTAR_ZUR_MESSUNG_DES_WERTES";
  const struct {
    const char* what;
    std::string made_from, compared;
  } rows[] = {
      {"long name in other capitals", mixed, upper},
      {"short name in other capitals (control)", "Kommentar", "KOMMENTAR"},
      {"long name in the same capitals (control)", mixed, mixed},
  };
  for (const Server& s : kServers) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(s.name) + ", " + r.what);
      dac::testing::TempDb first, second;
      first.Open()->ExecSQL("CREATE TABLE T1 (K INTEGER NOT NULL, [" + r.made_from +
                            "] INTEGER, CONSTRAINT PK_T1 PRIMARY KEY (K))");
      second.Open()->ExecSQL("CREATE TABLE T1 (K INTEGER NOT NULL, [" + r.compared +
                             "] INTEGER, CONSTRAINT PK_T1 PRIMARY KEY (K))");
      dac::TestServer server(s.driver, s.fixture);
      server.Install();
      {
        TDB_Create create(nullptr, first.ConnectionString(), 3, TOperationType::otCopy, nullptr, nullptr, false, {},
                          false, {}, nullptr);
        ASSERT_EQ(create.ConnectToServerDB(s.conn, true), 0);
        ASSERT_EQ(create.CreateTable("T1"), 0);
      }
      std::string diff;
      CompareWithSource(second.ConnectionString(), s.conn, diff);
      EXPECT_EQ(diff.find("Missing :"), std::string::npos) << diff;
      const std::string script = RunUpdateScriptFrom(second, s.conn);
      EXPECT_EQ(script.find(" ADD "), std::string::npos) << script;
      EXPECT_EQ(server.ColumnNames("T1").size(), 2u) << script;
    }
  }
}

// Two source columns that an earlier version's 30-character cut named alike: the longer one, new
// to the database, is added under its own name and does not take the shorter one's column for its
// earlier name, nor does an index over it. The control: the database made by this version holds
// both, and nothing is added.
TEST(SourceColumnNames, AColumnNewToTheDatabaseDoesNotTakeAnotherSourceColumnsName) {
  const std::string cut(30, 'L'), longer(35, 'L');
  for (const Server& s : kServers) {
    for (const bool both_held : {false, true})
    for (const bool indexed : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (both_held ? ", both held (control)" : ", the longer one new") +
                   (indexed ? ", an index over it" : ""));
      dac::testing::TempDb full, shorter;
      for (const auto* db : {&full, &shorter})
        db->Open()->ExecSQL("CREATE TABLE T1 (K INTEGER NOT NULL, " + cut + " INTEGER, " +
                            (db == &full ? longer + " INTEGER, " : "") + "CONSTRAINT PK_T1 PRIMARY KEY (K))");
      if (indexed) full.Open()->ExecSQL("CREATE INDEX IX_T1 ON T1 (" + longer + ")");
      dac::TestServer server(s.driver, s.fixture);
      server.Install();
      {
        TDB_Create create(nullptr, (both_held ? full : shorter).ConnectionString(), 3, TOperationType::otCopy,
                          nullptr, nullptr, false, {}, false, {}, nullptr);
        ASSERT_EQ(create.ConnectToServerDB(s.conn, true), 0);
        ASSERT_EQ(create.CreateTable("T1"), 0);
      }
      const std::string script = RunUpdateScriptFrom(full, s.conn);
      EXPECT_EQ(script.find("ALTER TABLE") != std::string::npos, !both_held) << script;
      EXPECT_EQ(server.ColumnNames("T1").size(), 3u) << script;
      std::string diff;
      EXPECT_EQ(CompareWithSource(full.ConnectionString(), s.conn, diff), 0) << diff << script;
    }
  }
}

// Values copied after the update script land in the column each source column is paired with:
// its own, or the one an earlier version's cut gave it when no other source column claims it.
// Each row: the columns the held table has (made by this or an earlier version), the source's
// columns with a value each, and the value read back from each held column afterwards.
TEST(SourceColumnNames, CopiedValuesLandInTheColumnEachSourceColumnIsPairedWith) {
  const std::string cut(30, 'L'), longer(35, 'L'), mixed = "Kommentar_zur_Messung_des_Wertes";
  const struct {
    const char* what;
    std::vector<std::string> made_from;  // the source columns the held table was made from
    std::vector<std::string> source;     // the source columns now, valued 10, 20, ...
    bool earlier = false;                // made_from: the columns as an earlier version named them
  } rows[] = {
      {"both held (control)", {cut, longer}, {cut, longer}},
      {"the longer one new", {cut}, {cut, longer}},
      {"the longer one new, listed first", {cut}, {longer, cut}},
      {"long name made from other capitals", {"KOMMENTAR_ZUR_MESSUNG_DES_WERTES"}, {mixed}},
      {"held under the earlier cut", {cut}, {longer}, true},
      {"two sharing the earlier cut", {cut}, {longer, longer + "M"}, true},
      {"held under the earlier cut, in other capitals", {std::string(30, 'l')}, {longer}, true},
  };
  for (const Server& s : kServers)
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(s.name) + ", " + r.what);
      dac::testing::TempDb made, now;
      const auto create = [](dac::testing::TempDb& db, const std::vector<std::string>& cols) {
        std::string sql = "CREATE TABLE T1 (K INTEGER NOT NULL, ";
        for (const std::string& c : cols) sql += "[" + c + "] INTEGER, ";
        db.Open()->ExecSQL(sql + "CONSTRAINT PK_T1 PRIMARY KEY (K))");
      };
      if (!r.earlier) create(made, r.made_from);
      create(now, r.source);
      now.Open()->ExecSQL("CREATE UNIQUE INDEX IX_T1 ON T1 ([" + r.source.back() + "])");
      {
        std::string cols = "K", values = "1";
        for (size_t i = 0; i < r.source.size(); ++i) {
          cols += ", [" + r.source[i] + "]";
          values += ", " + std::to_string(10 * (i + 1));
        }
        now.Open()->ExecSQL("INSERT INTO T1 (" + cols + ") VALUES (" + values + ")");
      }
      dac::TestServer server(s.driver, s.fixture);
      server.Install();
      if (r.earlier) {
        std::string sql = "CREATE TABLE T1 (K INTEGER NOT NULL, ";
        for (const std::string& c : r.made_from) sql += c + " INTEGER, ";
        ASSERT_EQ(dac::testing::RunScript(s.conn, sql + "CONSTRAINT PK_T1 PRIMARY KEY (K));\n"), "");
      } else {
        TDB_Create create_db(nullptr, made.ConnectionString(), 3, TOperationType::otCopy, nullptr, nullptr, false, {},
                             false, {}, nullptr);
        ASSERT_EQ(create_db.ConnectToServerDB(s.conn, true), 0);
        ASSERT_EQ(create_db.CreateTable("T1"), 0);
      }
      const std::string script = RunUpdateScriptFrom(now, s.conn);
      std::vector<std::string> log;
      bool textOrConfig = false;
      TDB_Copy copy(nullptr, nullptr, now.ConnectionString(), true, s.conn, true, TOperationType::otCopy, false, false,
                    textOrConfig, nullptr, nullptr, nullptr, nullptr, &log, false);
      ASSERT_NE(copy.DestConnection, nullptr);
      EXPECT_EQ(copy.CopyTable("T1", {}, false, false, false), 0) << copy.LastErrorText;
      // Each source column's value is in a column of its own, and no held column is left empty
      // where a source column went elsewhere.
      const std::vector<std::string> names = server.ColumnNames("T1");
      const auto held = server.Rows("T1");
      ASSERT_EQ(held.size(), 1u) << script;
      std::vector<int64_t> got;
      for (size_t i = 1; i < names.size(); ++i)
        got.push_back(held[0][i].IsNull() ? -1 : held[0][i].AsInt64());
      std::sort(got.begin(), got.end());
      std::vector<int64_t> want;
      for (size_t i = 0; i < r.source.size(); ++i) want.push_back(int64_t(10 * (i + 1)));
      EXPECT_EQ(got, want) << script;
      // The index over the last source column is over the column its values went to.
      std::string indexed;
      for (size_t i = 1; i < names.size(); ++i)
        if (!held[0][i].IsNull() && held[0][i].AsInt64() == want.back()) indexed = names[i];
      std::string line;
      for (size_t at = script.find("IX_T1"); at != std::string::npos; at = script.find("IX_T1", at + 1)) {
        const size_t start = script.rfind('\n', at) + 1;
        line = script.substr(start, script.find('\n', at) - start);
        if (line.find("UNIQUE") != std::string::npos) break;
      }
      ASSERT_NE(line.find("UNIQUE"), std::string::npos) << script;
      const std::string column = os::UpperCase(indexed), upper = os::UpperCase(line);
      EXPECT_TRUE(upper.find("(" + column) != std::string::npos || upper.find("[" + column + "]") != std::string::npos ||
                  upper.find("\"" + column + "\"") != std::string::npos)
          << line << " is not over " << indexed;
    }
}

}  // namespace
}  // namespace lorvik
