// Every kind on SQL Server and Oracle through the test server: a database the creation made
// compares empty with its definition, and so does one that held part of it and got the rest
// through an update script; an empty server gets no update script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/ascii.h"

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
  ASSERT_EQ(dac::testing::RunScript(s.conn, script), "") << script;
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

// An update script brings a server database to the definition, and it then compares empty: an
// empty one, readable, is a database of the kind with every table missing, and one that holds the
// first table of the definition gets the others (the one table of CACHE lacks a column instead).
TEST(ServerRound, UpdateScriptBringsAServerDatabaseToTheDefinition) {
  dac::testing::TempDb dir;
  for (const RoundServer& s : kRoundServers) {
    if (s.tablespaces) continue;  // the update script writes no tablespace
    for (const char* kind : kRoundKinds)
      for (const bool part : {false, true}) {
        SCOPED_TRACE(std::string(s.name) + " " + kind + (part ? " holding a part" : " empty"));
        dac::TestServer server(s.driver, s.fixture);
        InstallServer(server);
        if (part) {
          std::string createLog;
          ASSERT_EQ(CreateOnServer(s, kind, createLog, 1), 0) << createLog;
          if (std::string(kind) == "CACHE") {
            dac::Connection conn(s.conn);
            conn.Open();
            conn.ExecSQL("ALTER TABLE CACHE_RAWDATA DROP COLUMN CA_VALUE");
          }
        }
        UpdateAndCompareEmpty(s, kind, dir.dir() + "/update.sql");
      }
  }
}

// Whether the server holds a column as NOT NULL: declared so, or part of the table's key.
bool Required(const pugi::xml_node& table, const pugi::xml_node& field) {
  if (field.attribute("notnull").as_int() != 0) return true;
  for (pugi::xml_node i : table.child("INDEXES").children())
    if (i.attribute("primary").as_int() != 0)
      for (const std::string& f : SplitFieldList(i.attribute("fields").value()))
        if (f == field.name()) return true;
  return false;
}

// The classes of the types a column holds.
enum class Held { kString, kMemo, kNumber, kDate, kBlob, kBinary };
// What the drifted column is under on the server (kUnique: a unique constraint the definition
// does not have; kCheck: a CHECK of the server's own that the column's value passes).
enum class Under { kNothing, kNamedDefault, kUnnamedDefault, kIndex, kKey, kReferencedKey, kUnique, kCheck };

// One row of the drift table: a column of the definition's type `meant` that the server holds as
// `held`, under `under`, with a row whose value (text, a number, a date as
// 'yyyy-mm-dd hh:nn:ss' or bytes in hexadecimal digits) must be there after the update, shown
// as `kept` (bytes as 0x...). One row of each class runs always, the others with
// LORVIK_DRIFT_ALL set.
struct DriftCase {
  const char* name;
  int meant;
  Held held;
  Under under;
  const char* value;
  const char* kept;
  bool always;
  const char* notOn = nullptr;  // servers (by the start of their name) that keep this drift by design
  bool lowerCased = false;      // the column is renamed in lower case after its drift
  bool left = false;            // the value does not fit the definition's type: the column stays
  const char* keptOnSqlServer = nullptr;  // what SQL Server writes where it differs from `kept`
};

// 1000 bytes, longer than any string of the definitions, and as the drift table shows them.
const std::string kLongBytes = [] {
  std::string hex;
  for (int i = 0; i < 1000; ++i) hex += "4A";
  return hex;
}();
const std::string kLongBytesShown = "0x" + kLongBytes;

// A memo held where the definition has a string is wide enough, no difference; the definitions
// have no key of a single string column.
const DriftCase kDriftCases[] = {
    {"memo held as string", 39, Held::kString, Under::kNothing, "memo text", "memo text", true},
    {"string held as number", 24, Held::kNumber, Under::kNothing, "12", "12", true},
    {"number held as string", 3, Held::kString, Under::kNothing, "34", "34", true},
    {"date held as string", 36, Held::kString, Under::kNothing, "2024-01-02 03:04:05", "2024-01-02 03:04:05", true},
    // SQL Server writes a DATETIME as text in style 121, with its milliseconds.
    {"string held as date", 24, Held::kDate, Under::kNothing, "2024-01-02 03:04:05", "2024-01-02 03:04:05", true,
     nullptr, false, false, "2024-01-02 03:04:05.000"},
    {"blob held as binary", 15, Held::kBinary, Under::kNothing, "0A1B2C", "0x0A1B2C", true},
    {"number held as string with a named default", 3, Held::kString, Under::kNamedDefault, "56", "56", true},
    {"string held as number with an unnamed default", 24, Held::kNumber, Under::kUnnamedDefault, "78", "78", true},
    {"memo held as string with an unnamed default", 39, Held::kString, Under::kUnnamedDefault, "text default",
     "text default", false},
    {"date held as string with a named default", 36, Held::kString, Under::kNamedDefault, "2024-05-06 07:08:09",
     "2024-05-06 07:08:09", false},
    {"string held as number under an index", 24, Held::kNumber, Under::kIndex, "90", "90", true},
    {"memo held as string under an index", 39, Held::kString, Under::kIndex, "indexed memo", "indexed memo", true},
    {"number held as string under an index", 3, Held::kString, Under::kIndex, "91", "91", false},
    {"date held as string under an index", 36, Held::kString, Under::kIndex, "2024-01-02 03:04:05",
     "2024-01-02 03:04:05", false},
    {"number held as string in the key", 3, Held::kString, Under::kKey, "93", "93", true},
    {"number held as string in a key a foreign key references", 3, Held::kString, Under::kReferencedKey, "95", "95",
     true},
    // Oracle's DATE holds no fraction: there the column stays, as its comment says.
    {"date held as string with a fraction", 36, Held::kString, Under::kNothing, "2024-01-02 03:04:05.123",
     "2024-01-02 03:04:05.123", true, "Oracle"},
    {"blob held as binary with zero bytes", 15, Held::kBinary, Under::kNothing, "00FF00", "0x00FF00", false},
    {"memo held as string with umlauts under an index", 39, Held::kString, Under::kIndex, "Grüße", "Grüße", false},
    {"memo held as string with a named default", 39, Held::kString, Under::kNamedDefault, "named memo", "named memo",
     true},
    {"string held as blob", 24, Held::kBlob, Under::kNothing, "414243", "ABC", true},
    // CONFIG on Oracle 11 has tables for no more rows than it runs.
    {"string held as number renamed in case only", 24, Held::kNumber, Under::kNothing, "61", "61", true, "Oracle 11",
     true},
    {"string held as number under an index renamed in case only", 24, Held::kNumber, Under::kIndex, "62", "62", false,
     nullptr, true},
    // Oracle takes a BLOB into a CLOB from 12.2 on (TO_CLOB with a character set).
    {"memo held as blob", 39, Held::kBlob, Under::kNothing, "444546", "DEF", true, "Oracle 11"},
    // A unique constraint the server holds beyond the definition's, on the drifted column.
    {"string held as number under a unique constraint", 24, Held::kNumber, Under::kUnique, "63", "63", true},
    {"memo held as number", 39, Held::kNumber, Under::kNothing, "7", "7", false},
    {"number held as memo", 3, Held::kMemo, Under::kNothing, "42", "42", false},
    {"date held as memo", 36, Held::kMemo, Under::kNothing, "2024-01-02 03:04:05", "2024-01-02 03:04:05", false},
    {"memo held as date", 39, Held::kDate, Under::kNothing, "2024-01-02 03:04:05", "2024-01-02 03:04:05", false,
     nullptr, false, false, "2024-01-02 03:04:05.000"},
    // CONFIG on Oracle 11 has no table left for it beside the rows that run always.
    {"blob held as string", 15, Held::kString, Under::kNothing, "abc", "0x616263", true, "Oracle 11"},
    {"string held as binary", 24, Held::kBinary, Under::kNothing, "414243", "ABC", false},
    {"date held as string at the first day of DATETIME", 36, Held::kString, Under::kNothing, "1753-01-01 00:00:00",
     "1753-01-01 00:00:00", false},
    {"number held as string at its precision", 3, Held::kString, Under::kNothing, "2147483647", "2147483647", false},
    {"string held as number at its precision", 24, Held::kNumber, Under::kNothing, "-2147483648", "-2147483648", false},
    // No statement may stop on a value the string cannot hold, nor cut it: the column stays as it is.
    // CONFIG on Oracle 11 has no table left for it beside the rows that run always.
    {"string held as blob with a value longer than the string", 24, Held::kBlob, Under::kNothing, kLongBytes.c_str(),
     kLongBytesShown.c_str(), true, "Oracle 11", false, true},
    {"memo held as string under a unique constraint", 39, Held::kString, Under::kUnique, "unique memo", "unique memo",
     false},
    {"number held as string under a unique constraint", 3, Held::kString, Under::kUnique, "64", "64", false},
    {"date held as string under a unique constraint", 36, Held::kString, Under::kUnique, "2024-03-04 05:06:07",
     "2024-03-04 05:06:07", false},
    {"blob held as binary under an index", 15, Held::kBinary, Under::kIndex, "0A0B", "0x0A0B", false},
    {"string held as date with a named default", 24, Held::kDate, Under::kNamedDefault, "2024-01-02 03:04:05",
     "2024-01-02 03:04:05", false, nullptr, false, false, "2024-01-02 03:04:05.000"},
    {"number held as memo with an unnamed default", 3, Held::kMemo, Under::kUnnamedDefault, "43", "43", false},
    {"date held as memo with a named default", 36, Held::kMemo, Under::kNamedDefault, "2024-01-02 03:04:05",
     "2024-01-02 03:04:05", false},
    {"memo held as string under an index renamed in case only", 39, Held::kString, Under::kIndex, "lower memo",
     "lower memo", false, nullptr, true},
    {"number held as string in the key renamed in case only", 3, Held::kString, Under::kKey, "96", "96", false, nullptr,
     true},
    {"number held as string in a key a foreign key references renamed in case only", 3, Held::kString,
     Under::kReferencedKey, "97", "97", false, nullptr, true},
    {"memo held as binary", 39, Held::kBinary, Under::kNothing, "444546", "DEF", false},
    // Oracle leaves an NCLOB where a BLOB is meant, with a comment.
    {"blob held as memo", 15, Held::kMemo, Under::kNothing, "abc", "0x616263", false, "Oracle"},
    // A CHECK of the server's own over the drifted column. CONFIG on Oracle 11 has tables for one
    // of them beside the rows that run always: the date held as string.
    {"number held as string under a check", 3, Held::kString, Under::kCheck, "65", "65", true, "Oracle 11"},
    {"string held as number under a check", 24, Held::kNumber, Under::kCheck, "66", "66", true, "Oracle 11"},
    {"date held as string under a check", 36, Held::kString, Under::kCheck, "2024-01-02 03:04:05",
     "2024-01-02 03:04:05", true},
    {"string held as date under a check", 24, Held::kDate, Under::kCheck, "2024-01-02 03:04:05", "2024-01-02 03:04:05",
     true, "Oracle 11", false, false, "2024-01-02 03:04:05.000"},
    {"memo held as string under a check", 39, Held::kString, Under::kCheck, "checked memo", "checked memo", true,
     "Oracle 11"},
};

std::string HeldType(Held h, bool ora, bool v8) {
  switch (h) {
    case Held::kString: return ora ? "NVARCHAR2(40)" : "NVARCHAR(40)";
    case Held::kMemo: return ora ? "NCLOB" : v8 ? "NTEXT" : "NVARCHAR(MAX)";
    case Held::kNumber: return ora ? "NUMBER(10)" : "INT";
    case Held::kDate: return ora ? "DATE" : "DATETIME";
    case Held::kBlob: return ora ? "BLOB" : v8 ? "IMAGE" : "VARBINARY(MAX)";
    case Held::kBinary: return ora ? "RAW(100)" : "VARBINARY(100)";
  }
  return {};
}

// The value as a literal of the held type, written as each server takes it.
std::string HeldLiteral(Held h, bool ora, const std::string& value) {
  switch (h) {
    case Held::kString:
    case Held::kMemo: return (ora ? "'" : "N'") + value + "'";
    case Held::kNumber: return value;
    case Held::kDate:
      return ora ? "TO_DATE('" + value + "', 'YYYY-MM-DD HH24:MI:SS')" : "CONVERT(DATETIME, '" + value + "', 120)";
    case Held::kBlob:
    case Held::kBinary: return ora ? "HEXTORAW('" + value + "')" : "0x" + value;
  }
  return {};
}

// A default the definition's type takes: rows there when the column came hold it, and a value
// that does not convert stays where it is (the script's comment says so), no drift the table asks
// to bring back.
std::string HeldDefault(Held h, bool ora, int meant) {
  const bool number = meant == 2 || meant == 3 || meant == 6 || meant == 44;
  switch (h) {
    case Held::kString:
    case Held::kMemo: return std::string(ora ? "'" : "N'") + (number ? "5" : "d") + "'";
    case Held::kNumber: return "5";
    case Held::kDate: return ora ? "SYSDATE" : "GETDATE()";
    default: return {};
  }
}

// A value of the definition's type other than the drift's, as a literal each server takes; empty
// for a type the table has no row of.
std::string FreshLiteral(int meant, bool ora) {
  switch (meant) {
    case 24:
    case 39: return ora ? "'w'" : "N'w'";
    case 2:
    case 3:
    case 6:
    case 44: return "8";
    case 36:
      return ora ? "TO_DATE('2024-02-03 04:05:06', 'YYYY-MM-DD HH24:MI:SS')" : "CONVERT(DATETIME, '2024-02-03 04:05:06', 120)";
    case 15: return ora ? "HEXTORAW('0B')" : "0x0B";
    default: return {};
  }
}

std::string Shown(const dac::Value& v) {
  if (v.IsNull()) return "~";
  if (v.type() != dac::ValueType::kBlob) return v.AsString();
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (uint8_t b : v.AsBytes()) out += kDigits[b >> 4], out += kDigits[b & 15];
  return out;
}

// A foreign key of the definition from one column to one column.
struct DefForeignKey {
  std::string name, table, column, refTable, refColumn;
};

std::vector<DefForeignKey> ForeignKeys(const pugi::xml_node& tables) {
  std::vector<DefForeignKey> out;
  std::vector<std::string> seen, multi;
  for (pugi::xml_node t : tables.children())
    for (pugi::xml_node c : t.child("CONSTRAINTS").children()) {
      if (std::string(c.attribute("constraint_type").value()) != "R") continue;
      if (std::find(seen.begin(), seen.end(), c.name()) != seen.end()) multi.push_back(c.name());
      seen.push_back(c.name());
      out.push_back({c.name(), t.name(), c.attribute("column_name").value(), c.attribute("pkey_table_name").value(),
                     c.attribute("pkey_column_name").value()});
    }
  std::erase_if(out, [&](const DefForeignKey& f) { return std::find(multi.begin(), multi.end(), f.name) != multi.end(); });
  return out;
}

// The drift of one column as picked from the definition.
struct Drift {
  const DriftCase* c = nullptr;
  std::string table, column;
  int size = 0;                        // the definition's length of the column
  std::string index;                   // a plain index of the definition on the column, or one of the drift's own
  std::vector<std::string> indexColumns;
  bool ownIndex = false;
  std::string key;                     // the table's primary key, when the drift goes through it
  std::vector<std::string> keyColumns;
  std::vector<DefForeignKey> references;  // foreign keys that reference the column
  // The primary key of each referencing table when the referencing column is in it (name, columns).
  std::vector<std::pair<std::string, std::vector<std::string>>> referenceKeys;
};

std::vector<std::string> IndexFields(const pugi::xml_node& i) { return SplitFieldList(i.attribute("fields").value()); }

bool Contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// A table the drift can change and fill: more than one column, no counter, NOT NULL columns that
// take a number or a text and reference no other table, no rows of its own, and not yet taken.
bool Usable(const pugi::xml_node& t, const std::vector<std::string>& taken, const std::string& parent = {}) {
  // Tables the comparison leaves out.
  static const std::vector<std::string> kNotCompared = {"AENDERUNGSSTAND", "HIERATEIL", "WERTTXT", "UNTERS"};
  if (Contains(kNotCompared, t.name())) return false;
  if (Contains(taken, t.name()) || t.child("ROWS").first_child()) return false;
  if (std::distance(t.child("FIELDS").begin(), t.child("FIELDS").end()) < 2) return false;
  for (pugi::xml_node f : t.child("FIELDS").children()) {
    const int type = f.attribute("dataType").as_int();
    if (type == 14 || (Required(t, f) && type != 2 && type != 3 && type != 24)) return false;
  }
  // A row needs no parent row but one of parent, whose row the drift writes first: no other NOT
  // NULL column under a foreign key (the servers check it).
  for (pugi::xml_node c : t.child("CONSTRAINTS").children()) {
    if (std::string(c.attribute("constraint_type").value()) != "R" || c.attribute("pkey_table_name").value() == parent)
      continue;
    const pugi::xml_node f = t.child("FIELDS").child(c.attribute("column_name").value());
    if (f && Required(t, f)) return false;
  }
  return true;
}

// The first column of the definition that fits the case, in a table not yet taken; its tables
// are taken then. An empty table name when none fits.
Drift PickDrift(const pugi::xml_node& tables, const DriftCase& c, std::vector<std::string>& taken) {
  const std::vector<DefForeignKey> fks = ForeignKeys(tables);
  auto referenced = [&](const std::string& t) {
    return std::any_of(fks.begin(), fks.end(), [&](const DefForeignKey& f) { return f.refTable == t; });
  };
  auto inForeignKey = [&](const std::string& t, const std::string& col) {
    return std::any_of(fks.begin(), fks.end(), [&](const DefForeignKey& f) { return f.table == t && f.column == col; });
  };
  for (pugi::xml_node t : tables.children()) {
    if (!Usable(t, taken)) continue;
    pugi::xml_node primary;
    std::vector<std::string> indexed;
    for (pugi::xml_node i : t.child("INDEXES").children()) {
      if (i.attribute("primary").as_int() != 0) primary = i;
      for (const std::string& f : IndexFields(i)) indexed.push_back(f);
    }
    for (pugi::xml_node f : t.child("FIELDS").children()) {
      if (f.attribute("dataType").as_int() != c.meant || inForeignKey(t.name(), f.name())) continue;
      Drift d;
      d.c = &c, d.table = t.name(), d.column = f.name(), d.size = f.attribute("size").as_int();
      const bool key = primary && Contains(IndexFields(primary), f.name());
      if (c.under == Under::kKey || c.under == Under::kReferencedKey) {
        if (!key || IndexFields(primary).size() != 1) continue;
        d.key = primary.name(), d.keyColumns = IndexFields(primary);
        for (const DefForeignKey& r : fks)
          if (r.refTable == d.table && r.refColumn == d.column) d.references.push_back(r);
        if ((c.under == Under::kKey) != d.references.empty()) continue;
        // The referencing columns change with the key: columns of usable tables under no index
        // but their table's primary key.
        bool plain = true;
        d.referenceKeys.clear();
        for (const DefForeignKey& r : d.references) {
          const pugi::xml_node rt = tables.child(r.table.c_str());
          std::pair<std::string, std::vector<std::string>> rKey;
          for (pugi::xml_node i : rt.child("INDEXES").children()) {
            if (!Contains(IndexFields(i), r.column)) continue;
            if (i.attribute("primary").as_int() != 0) rKey = {i.name(), IndexFields(i)};
            else plain = false;
          }
          d.referenceKeys.push_back(rKey);
          plain = plain && r.table != d.table && Usable(rt, taken, d.table);
        }
        if (!plain) continue;
      } else {
        if (key || Required(t, f) || referenced(t.name())) continue;
        if (c.under == Under::kIndex) {
          for (pugi::xml_node i : t.child("INDEXES").children())
            if (i.attribute("unique").as_int() == 0 && Contains(IndexFields(i), f.name()))
              d.index = i.name(), d.indexColumns = IndexFields(i);
          if (d.index.empty()) {
            if (Contains(indexed, f.name())) continue;
            d.index = "IX_DRIFTED_" + d.column, d.indexColumns = {d.column}, d.ownIndex = true;
          }
        } else if (Contains(indexed, f.name())) {
          continue;
        }
      }
      taken.push_back(d.table);
      for (const DefForeignKey& r : d.references) taken.push_back(r.table);
      return d;
    }
  }
  return {};
}

// A row of the table: the NOT NULL columns get a number or a text, the given column its value.
std::string InsertRow(const pugi::xml_node& t, const std::string& column, const std::string& literal) {
  std::string cols = column, values = literal;
  for (pugi::xml_node f : t.child("FIELDS").children()) {
    if (f.name() == column || !Required(t, f)) continue;
    cols += std::string(", ") + f.name();
    values += f.attribute("dataType").as_int() == 24 ? ", 'k'" : ", 7";
  }
  return "INSERT INTO " + std::string(t.name()) + " (" + cols + ") VALUES (" + values + ")";
}

// The statements that make the drift on a database made from the definition.
std::vector<std::string> DriftStatements(const pugi::xml_node& tables, const Drift& d, bool ora, bool v8) {
  std::vector<std::string> out;
  const DriftCase& c = *d.c;
  const std::string held = HeldType(c.held, ora, v8);
  const std::string literal = HeldLiteral(c.held, ora, c.value);
  for (const DefForeignKey& r : d.references) out.push_back("ALTER TABLE " + r.table + " DROP CONSTRAINT " + r.name);
  if (!d.key.empty()) out.push_back("ALTER TABLE " + d.table + " DROP CONSTRAINT " + d.key);
  if (!d.index.empty() && !d.ownIndex)
    out.push_back(ora ? "DROP INDEX " + d.index
                  : v8 ? "DROP INDEX " + d.table + "." + d.index
                       : "DROP INDEX " + d.index + " ON " + d.table);
  out.push_back("ALTER TABLE " + d.table + " DROP COLUMN " + d.column);
  std::string add = "ALTER TABLE " + d.table + " ADD " + d.column + " " + held;
  if (c.under == Under::kNamedDefault)
    add += (ora ? "" : " CONSTRAINT DF_DRIFTED_" + d.column) + " DEFAULT " + HeldDefault(c.held, ora, c.meant);
  if (c.under == Under::kUnnamedDefault) add += " DEFAULT " + HeldDefault(c.held, ora, c.meant);
  if (!d.key.empty()) add += " NOT NULL";
  out.push_back(add);
  if (!d.key.empty())
    out.push_back("ALTER TABLE " + d.table + " ADD CONSTRAINT " + d.key + " PRIMARY KEY (" + d.column + ")");
  if (c.under == Under::kUnique)
    out.push_back("ALTER TABLE " + d.table + " ADD CONSTRAINT UQ_DRIFTED_" + d.column + " UNIQUE (" + d.column + ")");
  if (c.under == Under::kCheck) {
    const std::string other = c.held == Held::kNumber                ? "0"
                              : c.held != Held::kDate                  ? "'zz'"
                              : ora ? HeldLiteral(c.held, ora, "1900-01-01 00:00:00") : "'19000101'";
    out.push_back("ALTER TABLE " + d.table + " ADD CONSTRAINT CK_DRIFTED_" + d.column + " CHECK (" + d.column +
                  " <> " + other + ")");
  }
  if (!d.index.empty()) {
    std::string cols;
    for (const std::string& f : d.indexColumns) cols += (cols.empty() ? "" : ", ") + f;
    out.push_back("CREATE INDEX " + d.index + " ON " + d.table + " (" + cols + ")");
  }
  out.push_back(InsertRow(tables.child(d.table.c_str()), d.column, literal));
  for (size_t k = 0; k < d.references.size(); ++k) {
    const DefForeignKey& r = d.references[k];
    const auto& [rKey, rKeyColumns] = d.referenceKeys[k];
    if (!rKey.empty()) out.push_back("ALTER TABLE " + r.table + " DROP CONSTRAINT " + rKey);
    out.push_back("ALTER TABLE " + r.table + " DROP COLUMN " + r.column);
    out.push_back("ALTER TABLE " + r.table + " ADD " + r.column + " " + held + (rKey.empty() ? "" : " NOT NULL"));
    if (!rKey.empty()) {
      std::string cols;
      for (const std::string& f : rKeyColumns) cols += (cols.empty() ? "" : ", ") + f;
      out.push_back("ALTER TABLE " + r.table + " ADD CONSTRAINT " + rKey + " PRIMARY KEY (" + cols + ")");
    }
    out.push_back("ALTER TABLE " + r.table + " ADD CONSTRAINT " + r.name + " FOREIGN KEY (" + r.column +
                  ") REFERENCES " + d.table + " (" + d.column + ")");
    out.push_back(InsertRow(tables.child(r.table.c_str()), r.column, literal));
  }
  return out;
}

// What the table runs: in CI each server gets one database with one drift of each class, a
// column renamed in case only and a table missing; with LORVIK_DRIFT_ALL set each row of the
// table gets a database of its own on each server; LORVIK_DRIFT_ROW runs the row it names alone.
struct DriftPlan {
  std::vector<const DriftCase*> cases;
  bool renameInCase = false, dropTable = false;
};

std::vector<DriftPlan> DriftPlans() {
  std::vector<DriftPlan> plans;
  if (const char* row = std::getenv("LORVIK_DRIFT_ROW")) {
    for (const DriftCase& c : kDriftCases)
      if (c.name == std::string(row)) plans.push_back({{&c}, false, false});
    if (plans.empty()) ADD_FAILURE() << "no drift row named " << row;
    return plans;
  }
  if (std::getenv("LORVIK_DRIFT_ALL") == nullptr) {
    DriftPlan all{{}, true, true};
    for (const DriftCase& c : kDriftCases)
      if (c.always) all.cases.push_back(&c);
    plans.push_back(all);
    return plans;
  }
  for (const DriftCase& c : kDriftCases) plans.push_back({{&c}, false, false});
  plans.push_back({{}, true, false});
  plans.push_back({{}, false, true});
  return plans;
}

// A drifted database: created from its definition, then columns of each type pair the
// definitions hold changed to another type under nothing, a default, an index, the key or a key
// that foreign keys reference, with rows of real values (texts, numbers, dates, bytes); a column
// renamed in case only and a table dropped. The update script, run into the server to its end,
// leaves nothing to compare and the rows' values where they were.
TEST(ServerRound, DriftedDatabaseIsUpdatedWithItsValuesKept) {
  dac::testing::TempDb dir;
  for (const RoundServer& s : kRoundServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const bool v8 = std::string(s.fixture).rfind("version 8.", 0) == 0;
    // DATA holds the indexes and foreign keys; Oracle before 12.2 takes none of its long names.
    const char* kind = RefusedForLongNames(s, "DATA") ? "CONFIG" : "DATA";
    // Each plan on its own: an assertion ends the plan, not the table.
    for (const DriftPlan& plan : DriftPlans()) [&] {
      SCOPED_TRACE(std::string(s.name) + " " + kind + (plan.cases.size() == 1 ? ": " + std::string(plan.cases[0]->name) : ""));
      dac::TestServer server(s.driver, s.fixture);
      InstallServer(server);
      std::vector<Drift> drifts;
      std::string renamed, renamedTo, droppedTable;
      std::string made;  // the drift's statements, for the messages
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
        dac::Connection conn(s.conn);
        conn.Open();
        for (const DriftCase* c : plan.cases) {
          if (c->notOn != nullptr && std::string(s.name).rfind(c->notOn, 0) == 0) continue;
          Drift d = PickDrift(defTables, *c, taken);
          // CONFIG has no foreign keys: Oracle 11 gets no such row.
          if (d.table.empty() && c->under == Under::kReferencedKey && std::string(kind) == "CONFIG") continue;
          ASSERT_FALSE(d.table.empty()) << "no column of the definition for " << c->name;
          for (const std::string& sql : DriftStatements(defTables, d, ora, v8)) {
            ASSERT_NO_THROW(conn.ExecSQL(sql)) << sql;
            made += sql + "\n";
          }
          if (c->lowerCased) {
            const std::string lower = os::AsciiLower(d.column);
            const std::string sql = ora ? "ALTER TABLE " + d.table + " RENAME COLUMN " + d.column + " TO \"" + lower + "\""
                                        : "EXEC sp_rename '" + d.table + "." + d.column + "', '" + lower + "', 'COLUMN'";
            ASSERT_NO_THROW(conn.ExecSQL(sql)) << sql;
            made += sql + "\n";
          }
          drifts.push_back(d);
        }
        if (plan.renameInCase) {
          const DriftCase text{"renamed", 24, Held::kString, Under::kNothing, "case kept", "case kept", true};
          Drift d = PickDrift(defTables, text, taken);
          ASSERT_FALSE(d.table.empty());
          renamed = d.table + "." + d.column;
          renamedTo = os::AsciiLower(d.column);
          conn.ExecSQL(InsertRow(defTables.child(d.table.c_str()), d.column, "'case kept'"));
          conn.ExecSQL(ora ? "ALTER TABLE " + d.table + " RENAME COLUMN " + d.column + " TO \"" + renamedTo + "\""
                           : "EXEC sp_rename '" + renamed + "', '" + renamedTo + "', 'COLUMN'");
          d.c = nullptr;
          drifts.push_back(d);
        }
        if (plan.dropTable) {
          // A table that foreign keys reference where the definition has them.
          const std::vector<DefForeignKey> fks = ForeignKeys(defTables);
          for (pugi::xml_node t : defTables.children()) {
            if (!Usable(t, taken)) continue;
            const bool refd = std::any_of(fks.begin(), fks.end(), [&](const DefForeignKey& f) {
              return f.refTable == t.name() && f.table != t.name() && !Contains(taken, f.table);
            });
            if (refd || (fks.empty() && droppedTable.empty())) droppedTable = t.name();
            if (refd) break;
          }
          ASSERT_FALSE(droppedTable.empty());
          for (const DefForeignKey& f : fks)
            if (f.refTable == droppedTable && f.table != droppedTable)
              conn.ExecSQL("ALTER TABLE " + f.table + " DROP CONSTRAINT " + f.name);
          conn.ExecSQL("DROP TABLE " + droppedTable);
        }
      }
      if (drifts.empty() && droppedTable.empty()) return;  // no such column in this kind
      TDiffTree tree = TDiffTree::WithStandardRoots();
      bool su = false, du = false;
      ASSERT_EQ(CompareDBStructure(nullptr, kind, true, s.conn, true, tree, nullptr, nullptr, nullptr, su, du, {}, true,
                                   true),
                -31)
          << made;
      // Oracle tells the quoted name from the definition's; SQL Server's collation does not.
      if (!renamed.empty() && ora) {
        EXPECT_NE(tree.ToText().find(" " + renamedTo + "\n"), std::string::npos) << renamed << "\n" << tree.ToText();
      }
      const std::string file = dir.dir() + "/update.sql";
      std::string error;
      ASSERT_EQ(WriteUpdateScript(nullptr, kind, true, s.conn, true, tree, nullptr, nullptr, nullptr, file, su, du,
                                  false, true, &error),
                0)
          << error;
      const std::string script = ReadScript(file);
      const std::string errors = dac::testing::RunScript(s.conn, script);
      ASSERT_EQ(errors, "") << script;
      Compared c = CompareWithDefinition(kind, s.conn);
      // A column left for a value that does not fit is named again, and nothing else is.
      for (const Drift& d : drifts) {
        if (d.c == nullptr || !d.c->left) continue;
        const std::string table = "\t" + d.table + "\n", line = "\t\tDifferent field types : " + d.column + " ";
        const size_t at = c.diff.find(table + line);
        if (at == std::string::npos) {
          ADD_FAILURE() << d.table << "." << d.column << " is not named\n" << c.diff;
          continue;
        }
        c.diff.erase(at, c.diff.find('\n', at + table.size()) + 1 - at);
        c.result = c.diff.find("\t") == std::string::npos ? 0 : c.result;
      }
      EXPECT_EQ(c.result, 0) << c.diff << script;
      if (!droppedTable.empty()) {
        EXPECT_TRUE(server.HasTable(droppedTable)) << droppedTable;
      }
      for (const Drift& d : drifts) {
        const std::vector<std::string> names = server.ColumnNames(d.table);
        // The definition's name, in its case.
        const auto at = std::find(names.begin(), names.end(), d.column);
        if (at == names.end()) {
          ADD_FAILURE() << d.table << "." << d.column << " is missing";
          continue;
        }
        // SQL Server's text of a date is style 121's where the string is long enough for it.
        const bool styled = !ora && d.c != nullptr && d.c->keptOnSqlServer != nullptr &&
                            (d.c->meant != 24 || d.size >= static_cast<int>(std::strlen(d.c->keptOnSqlServer)));
        const std::string kept = d.c == nullptr ? "case kept" : styled ? d.c->keptOnSqlServer : d.c->kept;
        std::vector<std::string> values;
        for (const auto& row : server.Rows(d.table)) values.push_back(Shown(row[static_cast<size_t>(at - names.begin())]));
        EXPECT_TRUE(Contains(values, kept)) << d.table << "." << d.column << " (" << (d.c ? d.c->name : "renamed")
                                            << ") holds no " << kept << " but " << ::testing::PrintToString(values);
        for (const DefForeignKey& r : d.references) {
          const std::vector<std::string> rNames = server.ColumnNames(r.table);
          const auto rAt = std::find(rNames.begin(), rNames.end(), r.column);
          if (rAt == rNames.end()) {
            ADD_FAILURE() << r.table << "." << r.column << " is missing";
            continue;
          }
          std::vector<std::string> rValues;
          for (const auto& row : server.Rows(r.table)) rValues.push_back(Shown(row[static_cast<size_t>(rAt - rNames.begin())]));
          EXPECT_TRUE(Contains(rValues, kept)) << r.table << "." << r.column << " holds no " << kept;
        }
      }
      // The column brought back takes a new value of its type: nothing the script made again over
      // it reads the value as another type. Keys, foreign keys and unique columns keep their values.
      dac::Connection conn(s.conn);
      conn.Open();
      for (const Drift& d : drifts) {
        if (d.c == nullptr || d.c->left || d.c->under == Under::kUnique || !d.key.empty() || !d.references.empty()) continue;
        const std::string sql = "UPDATE " + d.table + " SET " + d.column + " = " + FreshLiteral(d.c->meant, ora);
        try {
          if (!FreshLiteral(d.c->meant, ora).empty()) conn.ExecSQL(sql);
        } catch (const dac::DacError& e) {
          ADD_FAILURE() << d.c->name << ": " << sql << ": " << e.what() << "\n" << script;
        }
      }
    }();
  }
}

}  // namespace
}  // namespace lorvik
