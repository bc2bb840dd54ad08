// Every kind on SQL Server and Oracle through the test server: a database the creation made
// compares empty with its definition, and so does one that held part of it and got the rest
// through an update script; an empty server gets no update script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "db/ddl_table.h"
#include "db/table_names.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/update_script.h"
#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/script_engine.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

const char kRoundMSSQL[] = "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=x";
const char kRoundOra[] = "DriverID=Ora;Database=orcl;User_Name=QS;Password=x";
const char kRoundTablespaceQuery[] =
    "SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE' AND CONTENTS = 'PERMANENT' AND "
    "TABLESPACE_NAME <> 'SYSTEM'";

struct RoundServer {
  const char* name;
  const char* driver;
  const char* fixture;
  const char* conn;
  bool tablespaces;
};

const RoundServer kRoundServers[] = {
    {"SQL Server 8", "MSSQL", "version 8.00.2039\nschema dbo\n", kRoundMSSQL, false},
    {"SQL Server 15", "MSSQL", "version 15.0.4153.1\nschema dbo\n", kRoundMSSQL, false},
    {"Oracle 11", "Ora", "version 11.2.0.4.0\nuser QS\n", kRoundOra, false},
    {"Oracle 19", "Ora", "version 19.0.0.0.0\nuser QS\n", kRoundOra, false},
    {"Oracle 11 with tablespaces", "Ora", "version 11.2.0.4.0\nuser QS\n", kRoundOra, true},
    {"Oracle 19 with tablespaces", "Ora", "version 19.0.0.0.0\nuser QS\n", kRoundOra, true},
};

const char* const kRoundKinds[] = {"TEXT", "CONFIG", "DATA", "MONITORING", "CACHE"};

// The definition gives DATA a key name of 33 bytes: Oracle before 12.2 takes 30.
bool RefusedForLongNames(const RoundServer& s, const std::string& kind) {
  return kind == "DATA" && std::string(s.fixture).rfind("version 11.", 0) == 0;
}

struct Compared {
  int result = 0;
  std::string diff;
};

Compared CompareWithDefinition(const std::string& kind, const char* conn) {
  Compared c;
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  c.result = CompareDBStructure(nullptr, kind, true, conn, true, tree, nullptr, nullptr, nullptr, su, du, {}, true,
                                true);
  c.diff = tree.ToText();
  return c;
}

void InstallServer(dac::TestServer& server) {
  server.Answer(kRoundTablespaceQuery, {"TABLESPACE_NAME"}, {{dac::Value("USERS")}, {dac::Value("QS_DATA")}});
  server.Install();
}

// Creates the tables of the definition of kind on the installed test server: all of them, or only
// the first `only` when it is not negative. Answers CreateTables' result; log receives its lines.
int CreateOnServer(const RoundServer& s, const std::string& kind, std::string& log, int only = -1) {
  std::vector<std::string> lines;
  int created = 0;
  {
    TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, kind, nullptr);
    create.LogList = &lines;
    if (create.ConnectToServerDB(s.conn, true) != 0) return -1;
    create.Definition()->LogMemo = &lines;
    if (s.tablespaces)
      create.Definition()->ChooseTablespaces = [](const std::vector<std::string>&, std::string& t, std::string& i) {
        t = "QS_DATA";
        i = "USERS";
      };
    TTableName tables;
    create.Definition()->TableNames(&tables);
    while (only >= 0 && tables.Count() > only) tables.Delete(tables.Count() - 1);
    created = create.CreateTables(&tables);
  }
  for (const auto& l : lines) log += l + "\n";
  return created;
}

TEST(ServerRound, CreatedDatabaseComparesEmpty) {
  for (const RoundServer& s : kRoundServers) {
    for (const char* kind : kRoundKinds) {
      SCOPED_TRACE(std::string(s.name) + " " + kind);
      dac::TestServer server(s.driver, s.fixture);
      InstallServer(server);
      std::string logText;
      const int created = CreateOnServer(s, kind, logText);
      if (RefusedForLongNames(s, kind)) {
        EXPECT_NE(created, 0);
        continue;
      }
      ASSERT_EQ(created, 0) << logText;
      const Compared c = CompareWithDefinition(kind, s.conn);
      EXPECT_EQ(c.result, 0) << c.diff;
    }
  }
}

std::string ReadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Compares the server database of s with the definition of kind, writes the update script, runs
// it as the execute step runs it (statement by statement, stopping at the first failure) and
// compares again: empty, but for what SQL Server 2000 gets no statements for.
void UpdateAndCompareEmpty(const RoundServer& s, const char* kind, const std::string& file) {
  TDiffTree tree = TDiffTree::WithStandardRoots();
  bool su = false, du = false;
  ASSERT_EQ(CompareDBStructure(nullptr, kind, true, s.conn, true, tree, nullptr, nullptr, nullptr, su, du, {},
                               true, true),
            -31);
  std::string error;
  const int written = WriteUpdateScript(nullptr, kind, true, s.conn, true, tree, nullptr, nullptr, nullptr, file,
                                        su, du, false, true, &error);
  if (RefusedForLongNames(s, kind)) {
    EXPECT_EQ(written, -1);
    EXPECT_NE(error.find("PK_THEORETICAL_FEATURE_DIMENSIONS"), std::string::npos) << error;
    return;
  }
  ASSERT_EQ(written, 0) << error;
  const std::string script = ReadScript(file);
  // Run as the execute step runs it: statement by statement, stopping at the first failure.
  dac::Connection conn(s.conn);
  conn.Open();
  dac::ScriptEngine engine(&conn);
  engine.BreakOnError = true;
  std::string errors;
  engine.OnOutput = [&](dac::ScriptEngine&, const std::string& m, dac::ScriptEngine::OutputKind k) {
    if (k == dac::ScriptEngine::OutputKind::kError) errors += m + "\n";
  };
  engine.AddScriptText(script);
  ASSERT_TRUE(engine.ExecuteAll()) << errors << script;
  const Compared c = CompareWithDefinition(kind, s.conn);
  if (std::string(s.fixture).rfind("version 8.", 0) == 0) {
    // SQL Server 2000 gets no index or key statements in an update script: what stays
    // missing is unique indexes and foreign keys, never a table, a column or a counter.
    EXPECT_EQ(c.diff.substr(0, c.diff.find("Fehlender Unique Index")), "Fehlende Tabellen\nFehlende Tabellenspalten\n")
        << c.diff;
    EXPECT_NE(c.diff.find("Fehlende Sequence\nFehlender Trigger\n"), std::string::npos) << c.diff;
    return;
  }
  EXPECT_EQ(c.result, 0) << c.diff;
}

// An empty server database, readable, is a database of the kind with every table missing: the
// update script builds all of them, and the database then compares empty.
TEST(ServerRound, UpdateScriptIntoAnEmptyServerComparesEmpty) {
  dac::testing::TempDb dir;
  for (const RoundServer& s : kRoundServers) {
    if (s.tablespaces) continue;  // the update script writes no tablespace
    for (const char* kind : kRoundKinds) {
      SCOPED_TRACE(std::string(s.name) + " " + kind);
      dac::TestServer server(s.driver, s.fixture);
      InstallServer(server);
      UpdateAndCompareEmpty(s, kind, dir.dir() + "/update.sql");
    }
  }
}

// A server database that holds the first table of the definition gets the others through the
// update script, and then compares empty. The one table of CACHE lacks a column instead.
TEST(ServerRound, UpdateScriptCompletesAPartOfTheDatabase) {
  dac::testing::TempDb dir;
  for (const RoundServer& s : kRoundServers) {
    if (s.tablespaces) continue;  // the update script writes no tablespace
    for (const char* kind : kRoundKinds) {
      SCOPED_TRACE(std::string(s.name) + " " + kind);
      dac::TestServer server(s.driver, s.fixture);
      InstallServer(server);
      std::string createLog;
      ASSERT_EQ(CreateOnServer(s, kind, createLog, 1), 0) << createLog;
      if (std::string(kind) == "CACHE") {
        dac::Connection conn(s.conn);
        conn.Open();
        conn.ExecSQL("ALTER TABLE CACHE_RAWDATA DROP COLUMN CA_VALUE");
      }
      UpdateAndCompareEmpty(s, kind, dir.dir() + "/update.sql");
    }
  }
}

// A column of the definition that a drift changes: the type the server gets instead, the value a
// row holds then and what it holds after the update.
struct DriftedColumn {
  std::string table, column, heldAs, value, kept;
  bool moved = false;  // the values move through a new column on SQL Server 2000
};

// Whether the server holds a column as NOT NULL: declared so, or part of the table's key.
bool Required(const pugi::xml_node& table, const pugi::xml_node& field) {
  if (field.attribute("notnull").as_int() != 0) return true;
  for (pugi::xml_node i : table.child("INDEXES").children())
    if (i.attribute("primary").as_int() != 0)
      for (const std::string& f : SplitFieldList(i.attribute("fields").value()))
        if (f == field.name()) return true;
  return false;
}

// The first nullable column of dataType (outside any index) in a table whose NOT NULL columns are
// numbers or texts, and no table already taken.
DriftedColumn PickColumn(const pugi::xml_node& tables, int dataType, std::vector<std::string>& taken) {
  for (pugi::xml_node t : tables.children()) {
    if (std::find(taken.begin(), taken.end(), t.name()) != taken.end()) continue;
    // A table keeps at least one column: one of a single column is no drift the server takes.
    bool plain = std::distance(t.child("FIELDS").begin(), t.child("FIELDS").end()) > 1;
    for (pugi::xml_node f : t.child("FIELDS").children()) {
      const int type = f.attribute("dataType").as_int();
      if (Required(t, f) && type != 2 && type != 3 && type != 24) plain = false;
      if (type == 14) plain = false;  // a counter
    }
    if (!plain) continue;
    std::string indexed;
    for (pugi::xml_node i : t.child("INDEXES").children()) indexed += ";" + std::string(i.attribute("fields").value());
    for (pugi::xml_node f : t.child("FIELDS").children())
      if (f.attribute("dataType").as_int() == dataType && f.attribute("notnull").as_int() == 0 &&
          indexed.find(f.name()) == std::string::npos) {
        taken.push_back(t.name());
        return {t.name(), f.name(), {}, {}, {}};
      }
  }
  return {};
}

// A drifted database: created from its definition, then a unique index dropped, a column dropped
// and columns of each type change the definitions can ask for held as another type, with a row in
// each changed table. The update script, run into the server, leaves nothing to compare and the
// rows' values where they were.
TEST(ServerRound, DriftedDatabaseIsUpdatedWithItsValuesKept) {
  dac::testing::TempDb dir;
  for (const RoundServer& s : kRoundServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const bool v8 = std::string(s.fixture).rfind("version 8.", 0) == 0;
    for (const char* kind : {"CONFIG", "DATA", "MONITORING"}) {
      if (RefusedForLongNames(s, kind)) continue;
      SCOPED_TRACE(std::string(s.name) + " " + kind);
      dac::TestServer server(s.driver, s.fixture);
      InstallServer(server);
      std::vector<DriftedColumn> drifts;
      std::string memo, text;
      std::string droppedIndex, droppedIndexTable;
      {
        TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, kind, nullptr);
        ASSERT_EQ(create.ConnectToServerDB(s.conn, true), 0);
        if (s.tablespaces)
          create.Definition()->ChooseTablespaces = [](const std::vector<std::string>&, std::string& t,
                                                      std::string& i) { t = "QS_DATA", i = "USERS"; };
        TTableName tables;
        create.Definition()->TableNames(&tables);
        ASSERT_EQ(create.CreateTables(&tables), 0);
        const pugi::xml_node defTables = create.Definition()->Document().child("DB").child("TABLES");
        std::vector<std::string> taken;
        memo = ora ? "NCLOB" : v8 ? "NTEXT" : "NVARCHAR(MAX)";
        text = ora ? "NVARCHAR2(40)" : "NVARCHAR(40)";
        const std::string number = ora ? "NUMBER(10)" : "INT";
        struct Change {
          int dataType;
          std::string heldAs, value, kept;
        };
        for (const Change& c : {Change{24, memo, "'short text'", "short text"},
                                Change{39, text, "'memo text'", "memo text"},
                                Change{24, number, "12", "12"},
                                Change{3, text, "'34'", "34"},
                                Change{15, ora ? "RAW(100)" : "VARBINARY(100)", "NULL", ""},
                                Change{24, "", "", ""}}) {
          DriftedColumn d = PickColumn(defTables, c.dataType, taken);
          if (d.table.empty()) continue;
          d.heldAs = c.heldAs, d.value = c.value, d.kept = c.kept, d.moved = c.dataType == 39 || c.heldAs == memo;
          drifts.push_back(d);
        }
        for (pugi::xml_node t : defTables.children()) {
          for (pugi::xml_node i : t.child("INDEXES").children())
            if (i.attribute("unique").as_int() != 0 && i.attribute("primary").as_int() == 0) {
              droppedIndex = i.name(), droppedIndexTable = t.name();
              break;
            }
          if (!droppedIndex.empty()) break;
        }
        dac::Connection conn(s.conn);
        conn.Open();
        if (!droppedIndex.empty()) {
          // Made as a key constraint or as a unique index, as the generator of the server does.
          const std::string& T = droppedIndexTable;
          try {
            conn.ExecSQL("ALTER TABLE " + T + " DROP CONSTRAINT " + droppedIndex + (ora ? " DROP INDEX" : ""));
          } catch (const dac::DacError&) {
            conn.ExecSQL(ora ? "DROP INDEX " + droppedIndex
                         : v8 ? "DROP INDEX " + T + "." + droppedIndex
                              : "DROP INDEX " + droppedIndex + " ON " + T);
          }
        }
        for (const DriftedColumn& d : drifts) {
          conn.ExecSQL("ALTER TABLE " + d.table + " DROP COLUMN " + d.column);
          if (!d.heldAs.empty()) {
            // On SQL Server 2000 the columns that move get a default and an index of their own,
            // which are in the way of the move's DROP COLUMN; on SQL Server the columns altered to
            // another type get both, which are in the way of the ALTER COLUMN.
            const bool altered = !ora && !d.moved && d.value != "NULL";
            const bool withDefault = (v8 && d.moved && d.heldAs == memo) || altered,
                       withIndex = (v8 && d.moved && d.heldAs == text) || altered;
            conn.ExecSQL("ALTER TABLE " + d.table + " ADD " + d.column + " " + d.heldAs +
                         (!withDefault ? "" : altered ? " DEFAULT 5" : " DEFAULT N'd'"));
            if (withIndex) conn.ExecSQL("CREATE INDEX IX_DRIFTED_" + d.column + " ON " + d.table + " (" + d.column + ")");
          }
          // One row: the NOT NULL columns get a number or a text, the drifted column its value.
          std::string cols, values;
          const pugi::xml_node t = defTables.child(d.table.c_str());
          for (pugi::xml_node f : t.child("FIELDS").children()) {
            const bool drifted = d.column == f.name();
            if (!(drifted && !d.heldAs.empty()) && !Required(t, f)) continue;
            cols += std::string(cols.empty() ? "" : ", ") + f.name();
            values += std::string(values.empty() ? "" : ", ") +
                      (drifted ? d.value : f.attribute("dataType").as_int() == 24 ? "'k'" : "7");
          }
          if (!cols.empty()) conn.ExecSQL("INSERT INTO " + d.table + " (" + cols + ") VALUES (" + values + ")");
        }
      }
      TDiffTree tree = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      ASSERT_EQ(CompareDBStructure(nullptr, kind, true, s.conn, true, tree, nullptr, nullptr, nullptr, su, du, {}, true,
                                   true),
                -31);
      const std::string file = dir.dir() + "/update.sql";
      std::string error;
      ASSERT_EQ(WriteUpdateScript(nullptr, kind, true, s.conn, true, tree, nullptr, nullptr, nullptr, file, su, du,
                                  false, true, &error),
                0)
          << error;
      const std::string script = ReadScript(file);
      dac::Connection conn(s.conn);
      conn.Open();
      dac::ScriptEngine engine(&conn);
      engine.BreakOnError = true;
      std::string errors;
      engine.OnOutput = [&](dac::ScriptEngine&, const std::string& m, dac::ScriptEngine::OutputKind k) {
        if (k == dac::ScriptEngine::OutputKind::kError) errors += m + "\n";
      };
      engine.AddScriptText(script);
      ASSERT_TRUE(engine.ExecuteAll()) << errors << script;
      const Compared c = CompareWithDefinition(kind, s.conn);
      if (v8) {
        // No index or key statements on SQL Server 2000: the unique index stays missing.
        EXPECT_EQ(c.diff.substr(0, c.diff.find("Fehlender Unique Index")), "Fehlende Tabellen\nFehlende Tabellenspalten\n")
            << c.diff << script;
      } else {
        EXPECT_EQ(c.result, 0) << c.diff << script;
      }
      for (const DriftedColumn& d : drifts) {
        if (d.kept.empty()) continue;
        const std::vector<std::string> names = server.ColumnNames(d.table);
        const auto at = std::find(names.begin(), names.end(), d.column);
        ASSERT_NE(at, names.end()) << d.table << "." << d.column;
        // The definition's own rows of the table are there as well.
        std::vector<std::string> values;
        for (const auto& row : server.Rows(d.table)) {
          const dac::Value& v = row[static_cast<size_t>(at - names.begin())];
          values.push_back(v.IsNull() ? "~" : v.AsString());
        }
        EXPECT_NE(std::find(values.begin(), values.end(), d.kept), values.end()) << d.table << "." << d.column;
      }
    }
  }
}

}  // namespace
}  // namespace lorvik
