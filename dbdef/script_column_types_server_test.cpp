// The column types the update script writes against those creation writes, for every field type
// a definition holds, on SQL Server 8 and 15 and Oracle 11 and 19.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "db/db_connection.h"
#include "db/ddl_table.h"
#include "db/table_create.h"
#include "dbdef/db_copy.h"
#include "dbdef/db_xml.h"
#include "dbdef/diff_tree.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/script_run.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
// Named: the tests build in unity batches beside other files' fixtures.
namespace script_column_types {

const char kMSSQLConn[] = "DriverID=MSSQL;Server=s;Database=q;User_Name=sa;Password=geheim";
const char kOraConn[] = "DriverID=Ora;Database=orcl;User_Name=QS;PWD=geheim";

struct Server {
  const char* driver;
  const char* conn;
  const char* fixture;
};
const Server kServers[] = {
    {"MSSQL", kMSSQLConn, "version 8.00.2039\nschema dbo\n"},
    {"MSSQL", kMSSQLConn, "version 15.0.4153.1\nschema dbo\n"},
    {"Ora", kOraConn, "version 11.2.0.4.0\nuser QS\n"},
    {"Ora", kOraConn, "version 19.0.0.0.0\nuser QS\n"},
};
// SQL Server's among them.
const Server kSqlServers[] = {kServers[0], kServers[1]};
// Version 8, which has no (MAX) types.
bool Version8(const Server& s) { return std::string(s.fixture).starts_with("version 8."); }

// A definition of table T: the key K and column A_COL of the field type.
std::string Definition(int field_type, const std::string& sizes, const std::string& indexes = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS>"
         "<K dataType=\"3\" notnull=\"1\"/><A_COL dataType=\"" +
         std::to_string(field_type) + "\" " + sizes +
         "/></FIELDS><INDEXES><PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>" + indexes +
         "</INDEXES><CONSTRAINTS/><ROWS/></T></TABLES></DB>";
}

// The type of A_COL in a CREATE TABLE text or a script line: what follows the name, without
// NOT NULL and the line's comma.
std::string TypeAfterName(std::string line) {
  for (const char* name : {"[A_COL]", "A_COL"}) {
    const size_t at = line.find(name);
    if (at == std::string::npos) continue;
    line = line.substr(at + std::string(name).size());
    break;
  }
  while (!line.empty() && (line.back() == ',' || line.back() == '\r')) line.pop_back();
  if (const size_t nn = line.find(" NOT NULL"); nn != std::string::npos) line.erase(nn);
  const size_t start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : line.substr(start);
}

// The statements creation writes for table T on a fresh server, each on one line as a fixture
// takes it; empty when the definition is not read or the table not made.
std::vector<std::string> CreationStatements(const Server& s, const std::string& definition) {
  dac::TestServer server(s.driver, s.fixture);
  server.Install();
  dac::Connection conn(s.conn);
  conn.Open();
  TDB_XML x(&conn, {}, "DATA");
  TFKMemTab* tab = nullptr;
  if (!x.LoadXML(definition, false) || x.LoadTable("T", tab, true, false, false) != 0) {
    ADD_FAILURE() << "table T not made from " << definition;
    return {};
  }
  std::vector<std::string> made = server.Statements();
  for (std::string& statement : made)
    std::replace_if(statement.begin(), statement.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return made;
}

// Creation's type: the table made from the definition on a fresh server.
std::string CreationType(const Server& s, const std::string& definition) {
  dac::TestServer server(s.driver, s.fixture);
  server.Install();
  dac::Connection conn(s.conn);
  conn.Open();
  TDB_XML x(&conn, {}, "DATA");
  if (!x.LoadXML(definition, false)) return "(no definition)";
  TFKMemTab* tab = nullptr;
  if (x.LoadTable("T", tab, true, false, false) != 0) return "(not created)";
  for (const std::string& statement : server.Statements()) {
    if (statement.rfind("CREATE TABLE", 0) != 0) continue;
    std::istringstream lines(statement);
    for (std::string line; std::getline(lines, line);)
      if (line.find("A_COL") != std::string::npos) return TypeAfterName(line);
  }
  return "(no CREATE TABLE)";
}

// A script's statements: its lines without separators, comments and the closing commit.
std::string Statements(const std::string& script) {
  std::string out;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line != ";" && line != "Commit;" && line.rfind("--", 0) != 0) out += line + "\n";
  return out;
}

// A script against a server that holds T as `dest` (with `rows`): its lines, what the server
// refuses of it, and what the comparison after it finds.
struct Outcome {
  std::string text, refused, value;  // the value of A_COL in the row K = 1 afterwards
  std::string diff;                  // the comparison before the script
  std::string diff_after;            // the comparison after it
  int compared_before = 0, compared_after = 0;
  int64_t rows = 0;  // rows of T afterwards
  std::vector<bool> after_refused;  // each of the statements run after the script
  std::string key_indexes;          // Oracle: each key of T afterwards as "key=its index "
  std::string objects;              // Oracle: T's keys, then its indexes that enforce no key of that name, sorted each
};

Outcome WriteAndRun(const Server& s, const std::string& definition, const std::string& dest,
                const std::vector<std::string>& rows = {}, const std::vector<std::string>& then = {}) {
  dac::TestServer server(s.driver, std::string(s.fixture) + dest + "\n");
  server.Install();
  {
    dac::Connection c(s.conn);
    c.Open();
    for (const std::string& row : rows) c.ExecSQL(row);
  }
  Outcome out;
  auto compare = [&](TDiffTree& tree, std::vector<std::string>* script) {
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "DATA", false, s.conn, true, TOperationType::otActivateOnly, false, false,
                  textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    if (!copy.db_xml || !copy.db_xml->LoadXML(definition, false)) return -100;
    const int compared = copy.CompareTables(tree);
    if (script && copy.CreateUpdateScript(tree, *script) != 0) script->push_back("(not written: " + copy.LastErrorText + ")");
    return compared;
  };
  TDiffTree tree = TDiffTree::WithStandardRoots();
  std::vector<std::string> lines;
  out.compared_before = compare(tree, &lines);
  out.diff = tree.ToText();
  for (const std::string& line : lines) out.text += line + "\n";
  out.refused = dac::testing::RunScript(s.conn, out.text);
  TDiffTree after = TDiffTree::WithStandardRoots();
  out.compared_after = compare(after, nullptr);
  out.diff_after = after.ToText();
  if (!rows.empty()) {
    dac::Connection c(s.conn);
    c.Open();
    out.value = c.ExecSQLScalar("SELECT A_COL FROM T WHERE K = 1").AsString();
    out.rows = c.ExecSQLScalar("SELECT COUNT(*) FROM T").AsInt64();
  }
  if (std::string(s.driver) == "Ora") {
    dac::Connection c(s.conn);
    c.Open();
    dac::Query q(&c);
    q.SetSQL("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, INDEX_NAME FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'T'");
    q.Open();
    for (; !q.Eof(); q.Next())
      if (q.FieldByName("CONSTRAINT_TYPE").AsString() != "C")
        out.key_indexes += q.FieldByName("CONSTRAINT_NAME").AsString() + "=" + q.FieldByName("INDEX_NAME").AsString() + " ";
    std::set<std::string> keys, indexes;
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("CONSTRAINT_TYPE").AsString() != "C") keys.insert(q.FieldByName("CONSTRAINT_NAME").AsString());
    dac::Query i(&c);
    i.SetSQL("SELECT INDEX_NAME FROM USER_INDEXES WHERE TABLE_NAME = 'T'");
    i.Open();
    for (; !i.Eof(); i.Next())
      if (!keys.count(i.FieldByName("INDEX_NAME").AsString())) indexes.insert(i.FieldByName("INDEX_NAME").AsString());
    for (const std::set<std::string>* names : {&keys, &indexes})
      for (const std::string& n : *names) out.objects += (out.objects.empty() ? "" : " ") + n;
  }
  for (const std::string& statement : then) {
    dac::Connection c(s.conn);
    c.Open();
    try {
      c.ExecSQL(statement);
      out.after_refused.push_back(false);
    } catch (const dac::DacError&) {
      out.after_refused.push_back(true);
    }
  }
  return out;
}

// A run whose database itself a server may refuse: the refusal fails the case and gives no
// outcome, and the next case runs.
std::optional<Outcome> Attempt(const std::function<Outcome()>& run) {
  try {
    return run();
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
    return std::nullopt;
  }
}

// The type the script gives A_COL: its first ADD, ALTER COLUMN or MODIFY of the column.
std::string ScriptType(const std::string& script) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    const bool change = line.find(" ADD ") != std::string::npos || line.find(" ALTER COLUMN ") != std::string::npos ||
                        line.find(" MODIFY ") != std::string::npos;
    if (change && (line.find("\t[A_COL]") != std::string::npos || line.find("\tA_COL") != std::string::npos))
      return TypeAfterName(line);
  }
  return "(no statement)";
}

struct FieldType {
  TFieldType type;
  const char* sizes;
};
// Every field type a definition can hold that creation makes a column of.
const FieldType kFieldTypes[] = {
    {ftString, "size=\"20\""},   {ftSmallint, ""},           {ftInteger, ""},
    {ftWord, ""},                {ftBoolean, ""},            {ftFloat, ""},
    {ftCurrency, ""},            {ftBCD, "prec=\"10\" size=\"2\""},
    {ftDate, ""},                {ftTime, ""},               {ftDateTime, ""},
    {ftBytes, "size=\"20\""},    {ftVarBytes, "size=\"20\""}, {ftBlob, ""},
    {ftMemo, ""},                {ftGraphic, ""},            {ftFmtMemo, ""},
    {ftTypedBinary, ""},         {ftFixedChar, "size=\"20\""}, {ftWideString, "size=\"20\""},
    {ftLargeint, ""},            {ftOraBlob, ""},            {ftOraClob, ""},
    {ftGuid, ""},                {ftTimeStamp, ""},          {ftFMTBcd, "prec=\"12\" size=\"3\""},
    {ftFixedWideChar, "size=\"20\""}, {ftWideMemo, ""},     {ftLongWord, ""},
    {ftShortint, ""},            {ftByte, ""},               {ftExtended, ""},
    {ftStream, ""},              {ftSingle, ""},
};

// Where the script writes another type than creation, on purpose: national texts only with the
// Unicode update (the database keeps its kind of text until then), and on Oracle LOBs for LONG
// and LONG RAW (a table takes one LONG column, ORA-01754).
struct Kept {
  TFieldType type;
  const char* server;  // the fixture's first line
  const char* script_type;
};
constexpr const char *kSS8 = "version 8.00.2039", *kSS15 = "version 15.0.4153.1", *kOra11 = "version 11.2.0.4.0",
                     *kOra19 = "version 19.0.0.0.0";
const Kept kKept[] = {
    {ftFixedWideChar, kSS8, "CHAR(20)"}, {ftFixedWideChar, kSS15, "CHAR(20)"},
    {ftWideString, kSS8, "VARCHAR(20)"}, {ftWideString, kSS15, "VARCHAR(20)"},
    {ftFmtMemo, kSS8, "TEXT"}, {ftFmtMemo, kSS15, "VARCHAR(MAX)"},
    {ftWideMemo, kSS8, "TEXT"}, {ftWideMemo, kSS15, "VARCHAR(MAX)"},
    {ftFixedWideChar, kOra11, "CHAR(20)"}, {ftFixedWideChar, kOra19, "CHAR(20)"},
    {ftWideString, kOra11, "VARCHAR2(20)"}, {ftWideString, kOra19, "VARCHAR2(20)"},
    {ftFmtMemo, kOra11, "CLOB"}, {ftFmtMemo, kOra19, "CLOB"},
    {ftWideMemo, kOra11, "CLOB"}, {ftWideMemo, kOra19, "CLOB"},
    {ftMemo, kOra11, "CLOB"}, {ftMemo, kOra19, "CLOB"},
    {ftBlob, kOra11, "BLOB"}, {ftBlob, kOra19, "BLOB"},
    {ftGraphic, kOra11, "BLOB"}, {ftGraphic, kOra19, "BLOB"},
    {ftTypedBinary, kOra11, "BLOB"}, {ftTypedBinary, kOra19, "BLOB"},
};

// A column the server lacks is added with the type creation gives its field type on that version,
// and the script runs to its end.
TEST(ScriptColumnTypes, UpdateScriptsAddTheTypeCreationWrites) {
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const std::string missing = std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10) NOT NULL" : "K INT NOT NULL") +
                                ", CONSTRAINT PK_T PRIMARY KEY (K))";
    for (const FieldType& f : kFieldTypes) {
      const std::string def = Definition(f.type, f.sizes);
      std::string wanted = CreationType(s, def);
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + FieldTypeName(f.type) +
                   ", creation: " + wanted);
      ASSERT_FALSE(wanted.empty() || wanted.front() == '(');
      // Oracle reads VARCHAR, which creation writes, as VARCHAR2.
      if (ora && wanted.rfind("VARCHAR(", 0) == 0) wanted.insert(7, "2");
      for (const Kept& k : kKept)
        if (k.type == f.type && std::string(s.fixture).rfind(std::string(k.server) + "\n", 0) == 0) wanted = k.script_type;
      const Outcome run = WriteAndRun(s, def, missing);
      EXPECT_EQ(ScriptType(run.text), wanted) << run.text;
      EXPECT_EQ(run.refused, "") << run.text;
    }
  }
}

// Values over the old script's types go into creation's: a number beyond INT into BIGINT, a
// negative one into SMALLINT (no TINYINT), and the comparison after the script finds nothing.
// The control: a value INT holds.
TEST(ScriptColumnTypes, ValuesBeyondTheNarrowerTypesSurviveTheUpdate) {
  struct Row {
    TFieldType type;
    const char* value;
  };
  const Row rows[] = {
      {ftInteger, "7"},  // control
      {ftLargeint, "3000000000"},
      {ftLongWord, "4294967295"},
      {ftShortint, "-5"},
  };
  for (const Server& s : kSqlServers) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " +
                   FieldTypeName(row.type) + " " + row.value);
      const Outcome run = WriteAndRun(s, Definition(row.type, ""),
                                  "CREATE TABLE T (K INT NOT NULL, A_COL NVARCHAR(20), CONSTRAINT PK_T PRIMARY KEY (K))",
                                  {std::string("INSERT INTO T (K, A_COL) VALUES (1, '") + row.value + "')"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("is left as it is"), std::string::npos) << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.value, row.value);
    }
  }
}

// A fixed-length national text too short for the definition becomes creation's longer NCHAR, on
// every version, its value kept; before, it became a variable text.
TEST(ScriptColumnTypes, AFixedTextTooShortStaysFixed) {
  for (const Server& s : kServers) {
    SCOPED_TRACE(s.fixture);
    const bool ora = std::string(s.driver) == "Ora";
    const Outcome run =
        WriteAndRun(s, Definition(ftFixedWideChar, "size=\"20\""),
                    std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10)" : "K INT") +
                        " NOT NULL, A_COL NCHAR(10), CONSTRAINT PK_T PRIMARY KEY (K))",
                    {"INSERT INTO T (K, A_COL) VALUES (1, 'ab')"});
    EXPECT_EQ(ScriptType(run.text), "NCHAR(20)") << run.text;
    EXPECT_EQ(run.refused, "") << run.text;
    EXPECT_EQ(run.value, "ab" + std::string(18, ' '));  // padded by the server to the new length
    EXPECT_EQ(run.compared_after, 0) << run.text;
  }
}

// A text column whose values the definition's type would change stays as it is, named by the
// comparison after the script: a time under DATE, a text TIME cannot read, more digits than REAL,
// FLOAT or BINARY_FLOAT keep, "5." under SQL Server's integers, blanks under Oracle's numbers and
// dates, two texts a unique index would hold as one DATETIME. Each row that stays has a
// neighbour of the same type on the same server that converts; every script runs to its end.
TEST(ScriptColumnTypes, TextsTheDefinitionsTypeWouldChangeLeaveTheirColumn) {
  struct Row {
    const char* servers;  // "SS", "SS15", "Ora" or "all"
    TFieldType type;
    std::vector<std::string> values;  // A_COL of K = 1, 2, ...
    const char* kept;                 // A_COL of K = 1 afterwards ("" NULL); null: left as it is
    bool unique = false;              // a unique index over A_COL
  };
  const std::vector<Row> rows = {
      {"all", ftSingle, {"1.5"}, "1.5"},
      {"all", ftSingle, {"1.2345678"}, nullptr},
      {"SS", ftFloat, {"1.25"}, "1.25"},
      {"SS", ftFloat, {"1.234567890123456"}, nullptr},
      {"all", ftInteger, {"5"}, "5"},
      {"SS", ftInteger, {"5."}, nullptr},
      {"Ora", ftInteger, {"5."}, "5"},
      {"SS", ftInteger, {"   "}, ""},
      {"Ora", ftInteger, {"   "}, nullptr},
      {"Ora", ftDateTime, {"   "}, nullptr},
      {"Ora", ftDateTime, {"2024-01-02 03:04:05"}, "2024-01-02 03:04:05"},
      {"SS15", ftDate, {"2024-01-02 03:04:05"}, nullptr},
      {"SS15", ftDate, {"2024-01-02 00:00:00"}, "2024-01-02 00:00:00"},
      {"SS15", ftTime, {"abc"}, nullptr},
      {"SS15", ftTime, {"03:04:05"}, "03:04:05"},
      {"SS15", ftTime, {""}, ""},
      {"SS", ftDateTime, {"2024-01-02 03:04:05.001", "2024-01-02 03:04:05"}, nullptr, true},
      {"SS", ftDateTime, {"2024-01-02 03:04:05.002", "2024-01-02 03:04:05"}, "2024-01-02 03:04:05.003", true},
  };
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const bool ss15 = std::string(s.fixture).rfind(kSS15, 0) == 0;
    for (const Row& row : rows) {
      const std::string on = row.servers;
      if (on != "all" && (on == "Ora") != ora) continue;
      if (on == "SS15" && !ss15) continue;
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + FieldTypeName(row.type) +
                   " '" + row.values[0] + "'");
      std::vector<std::string> inserts;
      for (size_t k = 0; k < row.values.size(); ++k)
        inserts.push_back("INSERT INTO T (K, A_COL) VALUES (" + std::to_string(k + 1) + ", '" + row.values[k] + "')");
      const Outcome run = WriteAndRun(
          s, Definition(row.type, "", row.unique ? "<U_A fields=\"A_COL\" unique=\"1\"/>" : ""),
          std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10) NOT NULL, A_COL NVARCHAR2(40)" : "K INT NOT NULL, A_COL NVARCHAR(40)") +
              ", CONSTRAINT PK_T PRIMARY KEY (K))" + (row.unique ? "\nCREATE UNIQUE INDEX U_A ON T (A_COL)" : ""),
          inserts);
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("-- T.A_COL is left as it is: ") != std::string::npos, row.kept == nullptr) << run.text;
      EXPECT_EQ(run.value, row.kept ? row.kept : row.values[0]) << run.text;
      EXPECT_EQ(run.compared_after == 0, row.kept != nullptr) << run.text;
    }
  }
}

// Oracle's MODIFY changes no filled column into or out of BINARY_FLOAT or BINARY_DOUBLE
// (ORA-01439): such a change moves the values through a new column, on 11 and 19. The control: a
// NUMBER widened in place. (A text into BINARY_FLOAT: TextsTheDefinitionsTypeWouldChange...)
TEST(ScriptColumnTypes, OracleBinaryFloatingColumnsChangeThroughANewColumn) {
  struct Row {
    const char* now;  // A_COL's type on the server
    TFieldType type;
    bool moved;
  };
  const Row rows[] = {
      {"NUMBER(5)", ftSingle, true},
      {"NUMBER(5, 2)", ftSingle, true},
      {"BINARY_FLOAT", ftFloat, true},
      {"NUMBER(5)", ftInteger, false},
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + row.now + " -> " +
                   FieldTypeName(row.type));
      const Outcome run = WriteAndRun(
          s, Definition(row.type, ""),
          std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL ") + row.now + ", CONSTRAINT PK_T PRIMARY KEY (K))",
          {"INSERT INTO T (K, A_COL) VALUES (1, 2)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("ALTER TABLE T ADD TMP_A_COL ") != std::string::npos, row.moved) << run.text;
      EXPECT_EQ(run.value, "2");
      EXPECT_EQ(run.compared_after, 0) << run.text;
    }
  }
}

// A column whose type cannot hold every value of the definition's field type is a drift the
// script mends: a single-precision REAL or BINARY_FLOAT under an Int32 (16777217 rounds), a
// double under an Int64 (beyond 2^53), a TIME under a date, a DATE under a time, an Oracle FLOAT
// of fewer than 50 bits under a double (the catalog reads one of 38 bits or more as 38), INT
// under an Int64, SMALLMONEY (to 214748.3647) under a currency, DATETIME2(0) under a date and
// time. Each beside a column that holds them all (no drift) or a wider drift the comparison
// already sees.
TEST(ScriptColumnTypes, AColumnTooNarrowForTheFieldTypeIsADrift) {
  struct Row {
    int server;  // into kServers
    const char* now;
    TFieldType type;
    const char* value;
    bool drift;
    const char* sizes = "";
  };
  const Row rows[] = {
      {0, "REAL", ftFloat, "5", true},
      {0, "REAL", ftInteger, "5", true},
      {1, "REAL", ftInteger, "5", true},
      {1, "FLOAT", ftInteger, "5", false},
      {1, "FLOAT", ftLargeint, "5", true},
      {1, "DATE", ftDateTime, "'2024-01-02'", true},
      {1, "TIME", ftDateTime, "'03:04:05'", true},
      {1, "TIME", ftDate, "'03:04:05'", true},
      {1, "DATE", ftTime, "'2024-01-02'", true},
      {2, "BINARY_FLOAT", ftFloat, "5", true},
      {2, "BINARY_FLOAT", ftInteger, "5", true},
      {3, "BINARY_FLOAT", ftInteger, "5", true},
      {3, "BINARY_DOUBLE", ftInteger, "5", false},
      {3, "BINARY_DOUBLE", ftLargeint, "5", true},
      {3, "NUMBER(10)", ftInteger, "5", false},
      {2, "FLOAT(24)", ftFloat, "5", true},
      {2, "FLOAT(126)", ftFloat, "5", false},
      {3, "FLOAT(30)", ftExtended, "5", true},
      {3, "FLOAT", ftExtended, "5", false},
      {3, "NUMBER(1, 1)", ftBoolean, "0", true},
      {3, "NUMBER(1)", ftBoolean, "1", false},
      {0, "SMALLINT", ftBoolean, "1", false},
      {2, "NUMBER(10, 4)", ftFMTBcd, "5", true, "prec=\"10\" size=\"2\""},
      {2, "NUMBER(12, 4)", ftFMTBcd, "5", false, "prec=\"10\" size=\"2\""},
      {1, "DECIMAL(10, 4)", ftFMTBcd, "5", true, "prec=\"10\" size=\"2\""},
      {2, "FLOAT(38)", ftFloat, "5", true},
      {2, "FLOAT(40)", ftFloat, "5", true},
      {3, "FLOAT(49)", ftFloat, "5", true},
      {3, "FLOAT(45)", ftExtended, "5", true},
      {2, "FLOAT(50)", ftFloat, "5", false},
      {3, "FLOAT(53)", ftFloat, "5", false},
      {1, "BIGINT", ftLargeint, "5", false},
      {1, "INT", ftLargeint, "5", true},
      {0, "INT", ftLargeint, "5", true},
      {1, "MONEY", ftCurrency, "5", false},
      {1, "SMALLMONEY", ftCurrency, "5", true},
      {0, "SMALLMONEY", ftCurrency, "5", true},
      {1, "DATETIME2(7)", ftDateTime, "'2024-01-02 03:04:05'", false},
      {1, "DATETIME2(0)", ftDateTime, "'2024-01-02 03:04:05'", true},
      {1, "DATETIME2(3)", ftDateTime, "'2024-01-02 03:04:05'", false},
      {1, "DATETIME2(2)", ftDateTime, "'2024-01-02 03:04:05'", true},
      {1, "TIME(0)", ftTime, "'03:04:05'", true},
      {1, "TIME", ftTime, "'03:04:05'", false},
      {0, "SMALLINT", ftInteger, "5", true},
      {0, "TINYINT", ftSmallint, "5", true},
      {0, "SMALLINT", ftSmallint, "5", false},
      {0, "BIGINT", ftLongWord, "5", false},
      {1, "INT", ftLongWord, "5", true},
      {1, "SMALLINT", ftWord, "5", true},
      {1, "INT", ftWord, "5", false},
      {1, "TINYINT", ftShortint, "5", true},
      {1, "SMALLINT", ftShortint, "5", false},
      {1, "SMALLMONEY", ftInteger, "5", true},
      {1, "MONEY", ftInteger, "5", false},
      {1, "MONEY", ftLargeint, "5", true},
      {3, "NUMBER(18, 4)", ftCurrency, "5", false},
      {2, "NUMBER(10, 4)", ftCurrency, "5", true},
  };
  for (const Row& r : rows) {
    const Server& s = kServers[r.server];
    const bool ora = std::string(s.driver) == "Ora";
    SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + r.now + " under " +
                 FieldTypeName(r.type));
    const Outcome run = WriteAndRun(s, Definition(r.type, r.sizes),
                                    std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10)" : "K INT") + " NOT NULL, A_COL " +
                                        r.now + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                    {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + r.value + ")"});
    EXPECT_EQ(run.text.find("A_COL") != std::string::npos, r.drift) << run.text;
    EXPECT_EQ(run.refused, "") << run.text;
  }
}

// A default the new type would round is no default of that type: it is dropped and named, as
// one that does not convert is; a whole number goes over as it is. On every server.
TEST(ScriptColumnTypes, ADefaultTheNewTypeWouldRoundIsDropped) {
  struct Row {
    const char* fallback;  // the default on the server
    bool dropped;
  };
  const Row rows[] = {{"1.5", true}, {"2", false}};
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " DEFAULT " + r.fallback);
      const std::string col = ora ? std::string("A_COL NUMBER(5, 2) DEFAULT ") + r.fallback
                                  : std::string("A_COL DECIMAL(5, 2) CONSTRAINT DF_T_A_COL DEFAULT ") + r.fallback;
      const Outcome run = WriteAndRun(s, Definition(ftInteger, ""),
                                      std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10)" : "K INT") + " NOT NULL, " +
                                          col + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                      {"INSERT INTO T (K, A_COL) VALUES (1, 2)"});
      EXPECT_EQ(run.text.find(std::string("-- The default ")) != std::string::npos, r.dropped) << run.text;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.value, "2");
    }
  }
}

// A table just made from the definition is no drift: for every field type on every server the
// comparison takes the type creation writes, the narrow-column rule included.
TEST(ScriptColumnTypes, CreationsOwnTypeIsNoDrift) {
  for (const Server& s : kServers) {
    for (const FieldType& f : kFieldTypes) {
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + FieldTypeName(f.type));
      const std::string definition = Definition(f.type, f.sizes);
      std::string made;
      for (const std::string& statement : CreationStatements(s, definition))
        if (statement.rfind("CREATE TABLE", 0) == 0) made = statement;
      const Outcome run = WriteAndRun(s, definition, made);
      EXPECT_EQ(run.text.find("A_COL"), std::string::npos) << made << "\n" << run.text;
    }
  }
}

// A new unique index, key or unique constraint over a column the script changes is judged by
// the values the new type holds: '01' and '1' become one number, 'a' and 'a ' one CHAR on Oracle
// (SQL Server's comparison passes over trailing blanks in any text). Such a key is left unmade
// with a comment, the script runs to its end and every row stays; the control's values stay apart
// and the key is made.
TEST(ScriptColumnTypes, AUniqueIndexOverValuesTheNewTypeMakesEqual) {
  enum Kind { kIndex, kKey, kConstraint };
  struct Row {
    const char* servers;  // "SS", "Ora" or "all"
    Kind kind;
    TFieldType type;
    const char* first;
    const char* second;
    bool made;
  };
  const Row rows[] = {
      {"all", kIndex, ftInteger, "1", "2", true},
      {"all", kIndex, ftInteger, "1", "01", false},
      {"all", kKey, ftInteger, "1", "2", true},
      {"all", kKey, ftInteger, "1", "01", false},
      {"all", kConstraint, ftInteger, "1", "2", true},
      {"all", kConstraint, ftInteger, "1", "01", false},
      {"Ora", kIndex, ftDateTime, "2024-01-02 03:04:05", "2024-01-02 03:04:06", true},
      {"Ora", kIndex, ftDateTime, "2024-01-02 00:00:00", "2024-01-02", false},
      {"SS", kIndex, ftDateTime, "2024-01-02 03:04:05", "2024-01-02 03:04:05.002", true},
      {"SS", kIndex, ftDateTime, "2024-01-02 03:04:05", "2024-01-02 03:04:05.001", false},
      {"all", kIndex, ftFixedChar, "a", "b", true},
      {"all", kIndex, ftFixedChar, "a", "a ", false},
      {"all", kKey, ftFixedChar, "a", "b", true},
      {"all", kKey, ftFixedChar, "a", "a ", false},
      {"all", kConstraint, ftFixedChar, "a", "b", true},
      {"Ora", kConstraint, ftFixedChar, "a", "a ", false},
      {"Ora", kIndex, ftString, "a", "a ", true},
  };
  const std::string names[] = {"U_T_A", "PK_T", "U_T_A"};
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    for (const Row& r : rows) {
      if (std::string(r.servers) != "all" && (std::string(r.servers) == "Ora") != ora) continue;
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + FieldTypeName(r.type) +
                   " " + names[r.kind] + " '" + r.first + "' '" + r.second + "'");
      // A key's column is NOT NULL in the definition as on the server.
      std::string def = Definition(r.type,
                                   std::string(r.type == ftInteger || r.type == ftDateTime ? "" : "size=\"10\"") +
                                       (r.kind == kKey ? " notnull=\"1\"" : ""),
                                   r.kind == kKey ? "" : "<U_T_A fields=\"A_COL\" unique=\"1\"/>");
      const std::string keyOverK = "<PK_T fields=\"K\"";
      if (r.kind == kKey) def.replace(def.find(keyOverK), keyOverK.size(), "<PK_T fields=\"A_COL\"");
      // The server's unique constraint over the column: the script makes it again after the change.
      const std::string constraint = r.kind == kConstraint ? ", CONSTRAINT U_T_A UNIQUE (A_COL)" : "";
      const Outcome run = WriteAndRun(
          s, def,
          std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10) NOT NULL, A_COL VARCHAR2(" : "K INT NOT NULL, A_COL VARCHAR(") +
              (r.type == ftDateTime ? "30)" : "5)") + (r.kind == kKey ? " NOT NULL" : "") + ", CONSTRAINT PK_T PRIMARY KEY (K)" + constraint + ")",
          {std::string("INSERT INTO T (K, A_COL) VALUES (1, '") + r.first + "')",
           std::string("INSERT INTO T (K, A_COL) VALUES (2, '") + r.second + "')"});
      EXPECT_EQ(run.refused, "") << run.text;
      bool made = false, noted = false;
      std::istringstream lines(run.text);
      for (std::string line; std::getline(lines, line);) {
        if (line.find(names[r.kind]) == std::string::npos && line.find("A_COL is left") == std::string::npos) continue;
        if (line.rfind("-- ", 0) == 0)
          noted = noted || line.find(" is not made") != std::string::npos || line.find(" is left as it is") != std::string::npos;
        else
          made = made || line.find("UNIQUE") != std::string::npos || line.find("PRIMARY KEY") != std::string::npos;
      }
      EXPECT_EQ(made, r.made) << run.text;
      EXPECT_EQ(noted, !r.made) << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
      EXPECT_EQ(run.compared_after == 0, r.made) << run.text;
    }
  }
}

// A column of the key the script makes is NOT NULL through the script, whether the definition
// marks it or not: a change of its type keeps it so (SQL Server's ALTER COLUMN without NOT NULL
// makes it nullable, and then refuses the key, 8111). NULLs under the new key are filled where a
// number 0 fills them without a duplicate, else the key is left with a comment; every row stays.
// The controls: the definition marks the column, and a key that stays on K.
TEST(ScriptColumnTypes, AColumnOfTheNewKeyStaysNotNullThroughTheScript) {
  struct Row {
    const char* column;  // A_COL's type and nullability on the server ("VARCHAR" becomes VARCHAR2)
    const char* first;   // A_COL of the rows K = 1 and 2 (a bare NULL or a literal)
    const char* second;
    bool marked;  // notnull in the definition
    bool moved;   // the definition's key is on A_COL, not K
    bool made;    // the key over A_COL is made
  };
  const Row rows[] = {
      {"VARCHAR(10) NOT NULL", "'1'", "'2'", false, true, true},
      {"VARCHAR(10) NOT NULL", "'1'", "'2'", true, true, true},  // control: marked
      {"VARCHAR(10)", "'1'", "'2'", false, true, true},
      {"VARCHAR(10)", "'1'", "NULL", false, true, true},
      {"VARCHAR(10)", "NULL", "NULL", false, true, false},
      {"INT", "1", "2", false, true, true},
      {"INT", "1", "NULL", false, true, true},
      {"INT", "0", "NULL", false, true, false},  // a 0 there already: no fill
      {"INT", "NULL", "NULL", false, true, false},
      {"VARCHAR(10) NOT NULL", "'1'", "'2'", false, false, false},  // control: the key stays on K
  };
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    for (const Row& r : rows) {
      std::string column = r.column;
      if (ora && column.rfind("VARCHAR", 0) == 0) column.insert(7, "2");
      if (ora && column.rfind("INT", 0) == 0) column.replace(0, 3, "NUMBER(10)");
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + column + " " + r.first +
                   " " + r.second + (r.marked ? " marked" : "") + (r.moved ? " moved" : ""));
      std::string def = Definition(ftInteger, r.marked ? "notnull=\"1\"" : "");
      const std::string keyOverK = "<PK_T fields=\"K\"";
      if (r.moved) def.replace(def.find(keyOverK), keyOverK.size(), "<PK_T fields=\"A_COL\"");
      const Outcome run = WriteAndRun(
          s, def,
          std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10)" : "K INT") + " NOT NULL, A_COL " + column +
              ", CONSTRAINT PK_T PRIMARY KEY (K))",
          {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + r.first + ")",
           std::string("INSERT INTO T (K, A_COL) VALUES (2, ") + r.second + ")"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
      const bool made = run.text.find("PRIMARY KEY (A_COL)") != std::string::npos ||
                        run.text.find("PRIMARY KEY ([A_COL])") != std::string::npos;
      EXPECT_EQ(made, r.made) << run.text;
      EXPECT_EQ(run.text.find("-- Key PK_T on T is not made") != std::string::npos, r.moved && !r.made) << run.text;
      EXPECT_EQ(run.compared_after == 0, r.made || !r.moved) << run.text;
    }
  }
}

// A unique constraint, unique index, primary key or foreign key the server holds under the
// definition's name but over other columns is a drift: the comparison names it, the script
// drops it and makes it again over the definition's columns, and runs to its end. The controls:
// each over the definition's columns.
TEST(ScriptColumnTypes, AKeyOrIndexOverOtherColumnsUnderItsNameIsADrift) {
  struct Row {
    const char* servers;     // "SS", "Ora" or "all"
    const char* definition;  // T's indexes and constraints in the definition
    const char* server;      // what the server's T holds beside its columns
    bool drift;
  };
  const char* const unique = "<U_T_A fields=\"A_COL\" unique=\"1\"/>";
  const char* const fk = "<FK_T_P constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"A_COL\" pkey_column_name=\"ID\"/>";
  const Row rows[] = {
      {"all", unique, ", CONSTRAINT U_T_A UNIQUE (A_COL)", false},
      {"all", unique, ", CONSTRAINT U_T_A UNIQUE (B_COL)", true},
      {"all", unique, ", CONSTRAINT U_T_A UNIQUE (A_COL, B_COL)", true},
      {"SS", unique, ", CONSTRAINT U_T_A UNIQUE (K)", true},
      {"all", unique, ")\nCREATE UNIQUE INDEX U_T_A ON T (A_COL", false},
      {"all", unique, ")\nCREATE UNIQUE INDEX U_T_A ON T (B_COL", true},
      {"all", "", ", CONSTRAINT PK_T PRIMARY KEY (K, A_COL)", false},
      {"all", "", ", CONSTRAINT PK_T PRIMARY KEY (K, B_COL)", true},
      {"all", fk, ", CONSTRAINT FK_T_P FOREIGN KEY (A_COL) REFERENCES P (ID)", false},
      {"all", fk, ", CONSTRAINT FK_T_P FOREIGN KEY (B_COL) REFERENCES P (ID)", true},
      // Oracle: a quoted name in another case is another name, brought back by a rename.
      {"Ora", unique, ", CONSTRAINT \"u_t_a\" UNIQUE (A_COL)", true},
      {"Ora", unique, ")\nCREATE UNIQUE INDEX \"u_t_a\" ON T (A_COL", true},
      {"Ora", "", ", CONSTRAINT \"pk_t\" PRIMARY KEY (K, A_COL)", true},
      {"Ora", fk, ", CONSTRAINT \"fk_t_p\" FOREIGN KEY (A_COL) REFERENCES P (ID)", true},
      {"Ora", "<IX_T_B fields=\"B_COL\"/>", ")\nCREATE INDEX \"ix_t_b\" ON T (B_COL", true},
      {"Ora", "<IX_T_B fields=\"B_COL\"/>", ")\nCREATE INDEX IX_T_B ON T (B_COL", false},  // control
  };
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const std::string number = ora ? "NUMBER(10)" : "INT";
    for (const Row& r : rows) {
      if (std::string(r.servers) != "all" && (std::string(r.servers) == "Ora") != ora) continue;
      SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + r.server);
      const std::string server = r.server;
      const bool pk = server.find("PRIMARY KEY") != std::string::npos;
      const bool fkRow = server.find("FOREIGN KEY") != std::string::npos;
      const std::string def =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><P><FIELDS><ID dataType=\"3\" "
          "notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/>"
          "<ROWS/></P><T><FIELDS><K dataType=\"3\" notnull=\"1\"/><A_COL dataType=\"3\"" +
          std::string(pk ? " notnull=\"1\"" : "") + "/><B_COL dataType=\"3\"" + (pk ? " notnull=\"1\"" : "") +
          "/></FIELDS><INDEXES><PK_T fields=\"" + (pk ? "K;A_COL" : "K") + "\" unique=\"1\" primary=\"1\"/>" +
          (fkRow ? "" : r.definition) + "</INDEXES><CONSTRAINTS>" + (fkRow ? r.definition : "") +
          "</CONSTRAINTS><ROWS/></T></TABLES></DB>";
      const std::string dest = "CREATE TABLE P (ID " + number + " NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                               "CREATE TABLE T (K " + number + " NOT NULL, A_COL " + number + (pk ? " NOT NULL" : "") +
                               ", B_COL " + number + (pk ? " NOT NULL" : "") + (pk ? "" : ", CONSTRAINT PK_T PRIMARY KEY (K)") +
                               server + ")";
      const Outcome run = WriteAndRun(s, def, dest,
                                      {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO P (ID) VALUES (2)",
                                       "INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 2)",
                                       "INSERT INTO T (K, A_COL, B_COL) VALUES (2, 2, 1)"});
      EXPECT_EQ(run.compared_before != 0, r.drift) << run.text;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
      if (ora) {
        // Every key and index under the definition's name.
        EXPECT_EQ(run.objects.find('"'), std::string::npos) << run.objects;
        EXPECT_EQ(std::count_if(run.objects.begin(), run.objects.end(), [](char c) { return c >= 'a' && c <= 'z'; }), 0)
            << run.objects << "\n" << run.text;
      }
    }
  }
}

// A unique key over a column the script converts is judged as the server compares the new type's
// values. On SQL Server an empty or blank text is a value apart from NULL, and a unique key takes
// one of each: the key is made, new (an index of the definition) or kept (a constraint the table
// has); a text moved into a number turns an empty text into NULL, so there it is one with NULL.
// Its default collation compares texts without case: bytes that become 'abc' and 'ABC'
// are one value, and such a new key is left unmade with a comment; under a key the table holds
// the column stays as it is with its key. The controls: a text beside NULL,
// bytes that stay apart; Oracle, where the empty text is NULL, a unique key holds any number of
// NULLs, and texts compare with their case.
TEST(ScriptColumnTypes, AUniqueKeyOverConvertedValuesJudgesWhatTheServerCompares) {
  struct Row {
    int server;  // into kServers
    const char* now;
    TFieldType type;
    const char* first;
    const char* second;
    bool existing;  // the table holds the key already
    bool made;
  };
  const Row rows[] = {
      {1, "VARCHAR(5)", ftWideString, "'a'", "NULL", false, true},
      {1, "VARCHAR(5)", ftWideString, "''", "NULL", false, true},
      {0, "VARCHAR(5)", ftWideString, "' '", "NULL", false, true},
      {1, "VARCHAR(5)", ftWideString, "'a'", "NULL", true, true},
      {1, "VARCHAR(5)", ftWideString, "''", "NULL", true, true},
      {2, "VARCHAR2(5)", ftWideString, "''", "NULL", false, true},
      {1, "VARCHAR(5)", ftInteger, "'1'", "'0'", false, true},
      {1, "VARCHAR(5)", ftInteger, "''", "'0'", false, true},
      {1, "VARCHAR(5)", ftInteger, "''", "NULL", false, false},
      {1, "VARBINARY(10)", ftString, "0x616263", "0x616264", false, true},
      {1, "VARBINARY(10)", ftString, "0x616263", "0x414243", false, false},
      {0, "VARBINARY(10)", ftString, "0x616263", "0x414243", false, false},
      {1, "VARBINARY(10)", ftString, "0x616263", "0x616264", true, true},
      {1, "VARBINARY(10)", ftString, "0x616263", "0x414243", true, false},
      {3, "RAW(10)", ftString, "HEXTORAW('616263')", "HEXTORAW('414243')", false, true},
  };
  for (const Row& r : rows) {
    const Server& s = kServers[r.server];
    const bool ora = std::string(s.driver) == "Ora";
    SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " " + r.now + " under " +
                 FieldTypeName(r.type) + ": " + r.first + ", " + r.second + (r.existing ? ", existing key" : ""));
    const Outcome run = WriteAndRun(
        s, Definition(r.type, "size=\"10\"", "<U_T_A fields=\"A_COL\" unique=\"1\"/>"),
        std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10)" : "K INT") + " NOT NULL, A_COL " + r.now +
            ", CONSTRAINT PK_T PRIMARY KEY (K)" + (r.existing ? ", CONSTRAINT U_T_A UNIQUE (A_COL)" : "") + ")",
        {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + r.first + ")",
         std::string("INSERT INTO T (K, A_COL) VALUES (2, ") + r.second + ")"});
    EXPECT_EQ(run.refused, "") << run.text;
    if (r.existing && !r.made) {
      // A key the table holds is never dropped without being made again: the column stays.
      EXPECT_EQ(run.text.find("DROP CONSTRAINT [U_T_A]"), std::string::npos) << run.text;
      EXPECT_NE(run.text.find("T.A_COL is left as it is"), std::string::npos) << run.text;
    } else {
      EXPECT_EQ(run.text.find("U_T_A") != std::string::npos && run.text.find("-- Index U_T_A") == std::string::npos,
                r.made)
          << run.text;
    }
    if (r.made) {
      EXPECT_EQ(run.compared_after, 0) << run.text;
    }
  }
}

// A new unique key over a column the script converts and a text column it keeps: '1' and '01'
// become one number, and the kept texts compare as the server compares them, on SQL Server without
// case and trailing blanks. Rows that become one key leave it unmade with a comment and the script
// runs to its end. The controls: texts apart; Oracle, which compares with case.
TEST(ScriptColumnTypes, AKeyOverAConvertedAndAKeptColumnJudgesTheKeptTextsAsTheServer) {
  struct Row {
    int server;  // into kServers
    const char* second;  // B_COL of the row whose A_COL is '01'; the other's is 'x'
    bool made;
  };
  const Row rows[] = {
      {1, "y", true}, {1, "x ", false}, {1, "X", false}, {0, "X", false}, {3, "X", true},
  };
  const std::string definition =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS>"
      "<K dataType=\"3\" notnull=\"1\"/><A_COL dataType=\"" + std::to_string(ftInteger) +
      "\"/><B_COL dataType=\"" + std::to_string(ftString) + "\" size=\"10\"/></FIELDS><INDEXES>"
      "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL;B_COL\" unique=\"1\"/>"
      "</INDEXES><CONSTRAINTS/><ROWS/></T></TABLES></DB>";
  for (const Row& r : rows) {
    const Server& s = kServers[r.server];
    const bool ora = std::string(s.driver) == "Ora";
    SCOPED_TRACE(std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')) + " 'x' / '" + r.second + "'");
    const Outcome run = WriteAndRun(
        s, definition,
        std::string("CREATE TABLE T (") +
            (ora ? "K NUMBER(10) NOT NULL, A_COL VARCHAR2(10), B_COL VARCHAR2(10)"
                 : "K INT NOT NULL, A_COL VARCHAR(10), B_COL VARCHAR(10)") +
            ", CONSTRAINT PK_T PRIMARY KEY (K))",
        {"INSERT INTO T (K, A_COL, B_COL) VALUES (1, '1', 'x')",
         std::string("INSERT INTO T (K, A_COL, B_COL) VALUES (2, '01', '") + r.second + "')"});
    EXPECT_EQ(run.refused, "") << run.text;
    EXPECT_EQ(run.text.find("U_T_A") != std::string::npos && run.text.find("-- Index U_T_A") == std::string::npos,
              r.made)
        << run.text;
  }
}

// A definition's table Name with its fields, indexes and constraints.
std::string TableOf(const std::string& name, const std::string& fields, const std::string& indexes,
                    const std::string& constraints = {}) {
  return "<" + name + "><FIELDS>" + fields + "</FIELDS><INDEXES>" + indexes + "</INDEXES><CONSTRAINTS>" + constraints +
         "</CONSTRAINTS><ROWS/></" + name + ">";
}
std::string IntField(const std::string& name, bool not_null = false) {
  return "<" + name + " dataType=\"3\"" + (not_null ? " notnull=\"1\"" : "") + "/>";
}
std::string Tables(const std::string& tables) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES>" + tables + "</TABLES></DB>";
}
// The server's spelling of INT.
std::string OnServer(const Server& s, std::string text) {
  if (std::string(s.driver) == "Ora")
    for (size_t at = 0; (at = text.find(" INT", at)) != std::string::npos; at += 11) text.replace(at, 4, " NUMBER(10)");
  return text;
}
std::string ServerName(const Server& s) { return std::string(s.fixture).substr(0, std::string(s.fixture).find('\n')); }

// The definition's name held by a constraint of another kind (a unique constraint where the
// definition has a foreign key, and the other way round) gives way as one over other columns
// does: the name is taken until it goes (2714, ORA-02264). So does the table's primary key under
// the name of another object of the definition: the key is made again under its own name, which
// frees the other. The controls: the same kind over other columns, a plain index of the name, and
// the key under the definition's name.
TEST(ScriptColumnTypes, AnObjectOfAnotherKindUnderTheDefinitionsNameGivesWay) {
  struct Row {
    const char* fk;      // the definition's foreign key over A_COL; null: its unique key U_T_A there
    const char* server;  // T on the server after its column A_COL
  };
  const Row rows[] = {
      // a constraint of another kind under the name
      {"FK_T_P", ", B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT FK_T_P UNIQUE (B_COL))"},
      {"FK_T_P", ", B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT FK_T_P FOREIGN KEY (B_COL) REFERENCES P (ID))"},  // control
      {nullptr, ", B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T_A FOREIGN KEY (B_COL) REFERENCES P (ID))"},
      {nullptr, ", B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (B_COL))"},  // control
      {nullptr, ", B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE INDEX U_T_A ON T (B_COL)"},  // control
      // the primary key under the name
      {nullptr, ", CONSTRAINT U_T_A PRIMARY KEY (K))"},
      {"U_T_A", ", CONSTRAINT U_T_A PRIMARY KEY (K))"},
      {nullptr, ", CONSTRAINT PK_T PRIMARY KEY (K))"},  // control
      {"U_T_A", ", CONSTRAINT PK_T PRIMARY KEY (K))"},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + (r.fk ? r.fk : "U_T_A unique") + " / " + r.server);
      // The definition holds B_COL where the server does: no column drifts.
      const bool b_col = std::string(r.server).find("B_COL") != std::string::npos;
      const std::string def = Tables(
          TableOf("P", IntField("ID", true), "<PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/>") +
          TableOf("T", IntField("K", true) + IntField("A_COL") + (b_col ? IntField("B_COL") : ""),
                  std::string("<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>") +
                      (r.fk ? "" : "<U_T_A fields=\"A_COL\" unique=\"1\"/>"),
                  r.fk ? "<" + std::string(r.fk) +
                             " constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"A_COL\" pkey_column_name=\"ID\"/>"
                       : ""));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT" +
                          std::string(r.server)),
          {"INSERT INTO P (ID) VALUES (1)",
           b_col ? "INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 1)" : "INSERT INTO T (K, A_COL) VALUES (1, 1)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
    }
}

// A unique key of the definition over the columns its primary key moves to stays a unique key:
// a table takes one primary key (1779, ORA-02260). The control: the key stays on K.
TEST(ScriptColumnTypes, AUniqueKeyOverTheMovedPrimaryKeysColumnsIsNoSecondPrimaryKey) {
  struct Row {
    const char* key;     // the definition's PK_T
    const char* server;  // the server's constraints beside PK_T (K)
  };
  const Row rows[] = {
      {"A_COL", ", CONSTRAINT U_T_A UNIQUE (A_COL)"},
      {"A_COL", ""},
      {"K", ""},  // control
      {"K", ", CONSTRAINT U_T_A UNIQUE (B_COL)"},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " key " + r.key + r.server);
      const std::string def =
          Tables(TableOf("T", IntField("K", true) + IntField("A_COL", true) + IntField("B_COL"),
                         "<PK_T fields=\"" + std::string(r.key) +
                             "\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/>"));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT NOT NULL, B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K)" +
                          std::string(r.server) + ")"),
          {"INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 1)", "INSERT INTO T (K, A_COL, B_COL) VALUES (2, 2, 2)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("U_T_A] PRIMARY KEY"), std::string::npos) << run.text;
      EXPECT_EQ(run.text.find("U_T_A PRIMARY KEY"), std::string::npos) << run.text;
      // Oracle refuses a unique key over the primary key's own columns (ORA-02261): the one the table
      // holds goes with a comment, a missing one is no drift there.
      const bool left = std::string(s.driver) == "Ora" && std::string(r.key) == "A_COL" && *r.server != '\0';
      EXPECT_EQ(run.text.find("-- Index U_T_A on T is not made: Oracle takes no unique key over the primary key's "
                              "columns (A_COL)\n") != std::string::npos,
                left)
          << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
    }
}

// A plain index of the definition's name over other columns, or a unique constraint of its name,
// is a drift as a unique one is: dropped and made again over the definition's columns. The
// control: the index over the definition's columns.
TEST(ScriptColumnTypes, APlainIndexOverOtherColumnsUnderItsNameIsADrift) {
  struct Row {
    const char* server;  // what T holds beside its columns and key
    bool drift;
  };
  const Row rows[] = {
      {")\nCREATE INDEX IX_T_A ON T (A_COL)", false},
      {")\nCREATE INDEX IX_T_A ON T (B_COL)", true},
      {")\nCREATE INDEX IX_T_A ON T (A_COL, B_COL)", true},
      {", CONSTRAINT IX_T_A UNIQUE (B_COL))", true},
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.server);
      const std::string def =
          Tables(TableOf("T", IntField("K", true) + IntField("A_COL") + IntField("B_COL"),
                         "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><IX_T_A fields=\"A_COL\"/>"));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT, B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K)" +
                          std::string(r.server)),
          {"INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 1)", "INSERT INTO T (K, A_COL, B_COL) VALUES (2, 1, 2)"});
      EXPECT_EQ(run.compared_before != 0, r.drift) << run.text;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
    }
}

// A key over several columns whose NULLs a 0 fills without a duplicate is made, as one over a
// single column is: the key's rows stay apart by its other columns. The controls: the single
// column, and no NULL.
TEST(ScriptColumnTypes, AKeyOverSeveralColumnsIsMadeWhereAZeroFillsItsNulls) {
  struct Row {
    const char* key;  // the definition's PK_T
    const char* first;
    const char* second;  // A_COL of the rows K = 1 and 2
  };
  const Row rows[] = {
      {"K;A_COL", "NULL", "NULL"},
      {"K;A_COL", "1", "NULL"},
      {"K;A_COL", "1", "1"},  // control
      {"A_COL", "1", "NULL"},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.key + " " + r.first + " " + r.second);
      const std::string def = Tables(TableOf("T", IntField("K", true) + IntField("A_COL"),
                                             "<PK_T fields=\"" + std::string(r.key) + "\" unique=\"1\" primary=\"1\"/>"));
      const Outcome run = WriteAndRun(s, def,
                                      OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))"),
                                      {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + r.first + ")",
                                       std::string("INSERT INTO T (K, A_COL) VALUES (2, ") + r.second + ")"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("is not made"), std::string::npos) << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
    }
}

// The definition's name held on another table of it: constraint names are the schema's on both
// servers (2714, ORA-02264), index names on Oracle (ORA-00955). The other table's object, no part
// of the definition's drift, stays; the definition's is left with a comment naming that table. A
// unique key goes to SQL Server as a unique index, whose name is the table's. The controls:
// another name there, and a plain index there on SQL Server.
TEST(ScriptColumnTypes, TheDefinitionsNameHeldOnAnotherTableGivesWay) {
  struct Row {
    const char* object;  // the definition's object on T over A_COL: FK, UNIQUE or INDEX
    const char* other;   // what Q holds beside its key
    const char* left;    // the comment where the name is held, on SQL Server and on Oracle
    bool mssql_left, ora_left;
  };
  const Row rows[] = {
      {"FK", ", CONSTRAINT FK_T_P UNIQUE (B_COL))", "-- Foreign key FK_T_P on T is not made: table Q holds the name\n",
       true, true},
      {"UNIQUE", ", CONSTRAINT U_T_A FOREIGN KEY (B_COL) REFERENCES P (ID))",
       "-- Index U_T_A on T is not made: table Q holds the name\n", false, true},
      {"UNIQUE", ", CONSTRAINT U_T_A UNIQUE (B_COL))", "-- Index U_T_A on T is not made: table Q holds the name\n",
       false, true},
      {"INDEX", ")\nCREATE INDEX IX_T_B ON Q (B_COL)", "is not made", false, false},  // control
      {"UNIQUE", ", CONSTRAINT U_Q_B UNIQUE (B_COL))", "is not made", false, false},  // control
      {"FK", ", CONSTRAINT FK_Q_P FOREIGN KEY (B_COL) REFERENCES P (ID))", "is not made", false, false},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.object + r.other);
      const std::string object = r.object;
      const std::string def = Tables(
          TableOf("P", IntField("ID", true), "<PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/>") +
          TableOf("Q", IntField("K", true) + IntField("B_COL"), "<PK_Q fields=\"K\" unique=\"1\" primary=\"1\"/>") +
          TableOf("T", IntField("K", true) + IntField("A_COL"),
                  "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>" +
                      std::string(object == "UNIQUE"  ? "<U_T_A fields=\"A_COL\" unique=\"1\"/>"
                                  : object == "INDEX" ? "<IX_T_A fields=\"A_COL\"/>"
                                                      : ""),
                  object == "FK"
                      ? "<FK_T_P constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"A_COL\" pkey_column_name=\"ID\"/>"
                      : ""));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                      "CREATE TABLE Q (K INT NOT NULL, B_COL INT, CONSTRAINT PK_Q PRIMARY KEY (K)" +
                          std::string(r.other)),
          {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO Q (K, B_COL) VALUES (1, 1)",
           "INSERT INTO T (K, A_COL) VALUES (1, 1)"});
      const bool left = std::string(s.driver) == "Ora" ? r.ora_left : r.mssql_left;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find(r.left) != std::string::npos, left) << run.text;
      EXPECT_EQ(run.compared_after != 0, left) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
    }
}

// A key over several number columns whose NULLs the script fills with 0 is left with a comment
// where the 0 meets a row's 0 in one key; the control: the rows stay apart.
TEST(ScriptColumnTypes, AKeyOverSeveralColumnsWhoseZeroFillMakesADuplicateIsLeft) {
  struct Row {
    const char* first;
    const char* second;  // (B_COL, A_COL) of the rows K = 1 and 2
    bool left;
  };
  const Row rows[] = {
      {"1, NULL", "1, 0", true},
      {"NULL, NULL", "0, 0", true},
      {"NULL, NULL", "NULL, 0", true},
      {"1, NULL", "2, 0", false},  // control
      {"NULL, NULL", "0, 1", false},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.first + " / " + r.second);
      const std::string def = Tables(TableOf("T", IntField("K", true) + IntField("A_COL") + IntField("B_COL"),
                                             "<PK_T fields=\"B_COL;A_COL\" unique=\"1\" primary=\"1\"/>"));
      const Outcome run = WriteAndRun(
          s, def, OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT, B_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))"),
          {std::string("INSERT INTO T (K, B_COL, A_COL) VALUES (1, ") + r.first + ")",
           std::string("INSERT INTO T (K, B_COL, A_COL) VALUES (2, ") + r.second + ")"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("is not made") != std::string::npos, r.left) << run.text;
      EXPECT_EQ(run.compared_after != 0, r.left) << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
    }
}

// An index of the definition's name over its columns in another order is a drift: the order is
// what the index serves, and a unique constraint's is its index's. A primary key's is not judged
// (catalogs list a key's columns in either order). Controls: the same order.
TEST(ScriptColumnTypes, AnIndexOverItsColumnsInAnotherOrderIsADrift) {
  struct Row {
    const char* definition;  // T's indexes beside its key
    const char* server;      // what T holds beside its columns
    bool drift;
  };
  const char* const key = "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>";
  const std::string plain = std::string(key) + "<IX_T_AB fields=\"A_COL;B_COL\"/>";
  const std::string unique = std::string(key) + "<U_T_AB fields=\"A_COL;B_COL\" unique=\"1\"/>";
  const Row rows[] = {
      {plain.c_str(), ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE INDEX IX_T_AB ON T (B_COL, A_COL", true},
      {plain.c_str(), ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE INDEX IX_T_AB ON T (A_COL, B_COL", false},
      {unique.c_str(), ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE UNIQUE INDEX U_T_AB ON T (B_COL, A_COL", true},
      {unique.c_str(), ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE UNIQUE INDEX U_T_AB ON T (A_COL, B_COL", false},
      {unique.c_str(), ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T_AB UNIQUE (B_COL, A_COL)", true},
      {unique.c_str(), ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T_AB UNIQUE (A_COL, B_COL)", false},
      {"<PK_T fields=\"A_COL;K\" unique=\"1\" primary=\"1\"/>", ", CONSTRAINT PK_T PRIMARY KEY (K, A_COL)", false},
      {"<PK_T fields=\"A_COL;K\" unique=\"1\" primary=\"1\"/>", ", CONSTRAINT PK_T PRIMARY KEY (K, B_COL)", true},
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.definition + " " + r.server);
      const std::string def =
          Tables(TableOf("T", IntField("K", true) + IntField("A_COL", true) + IntField("B_COL", true), r.definition));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT NOT NULL, B_COL INT NOT NULL" + std::string(r.server) +
                          ")"),
          {"INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 2)", "INSERT INTO T (K, A_COL, B_COL) VALUES (2, 2, 1)"});
      EXPECT_EQ(run.compared_before != 0, r.drift) << run.text;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
      EXPECT_EQ(run.value, "1") << run.text;
    }
}

// On a table the script makes, each object whose name a table outside the definition holds is left
// with a comment
// naming that table (2714, ORA-02264, ORA-00955); an index name is the table's own on SQL Server. The controls: another name there.
TEST(ScriptColumnTypes, ANewTablesNameHeldOnAnotherTableIsLeft) {
  struct Row {
    const char* object;  // the definition's object on T: INDEX or KEY
    const char* other;   // what Q holds beside its columns
    const char* left;    // the comment where the name is held
    bool mssql_left, ora_left;
  };
  const Row rows[] = {
      {"INDEX", ", CONSTRAINT PK_Q PRIMARY KEY (K))\nCREATE INDEX IX_T_A ON Q (B_COL)",
       "-- Index IX_T_A on T is not made: table Q holds the name\n", false, true},
      {"INDEX", ", CONSTRAINT PK_Q PRIMARY KEY (K))\nCREATE INDEX IX_Q_B ON Q (B_COL)", "is not made", false,
       false},  // control
      {"KEY", ", CONSTRAINT PK_T PRIMARY KEY (K))", "-- Key PK_T on T is not made: table Q holds the name\n", true,
       true},
      {"KEY", ", CONSTRAINT PK_Q PRIMARY KEY (K))", "is not made", false, false},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.object + r.other);
      const std::string object = r.object;
      const std::string def = Tables(
          TableOf("T", IntField("K", true) + IntField("A_COL"),
                  "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>" +
                      std::string(object == "INDEX" ? "<IX_T_A fields=\"A_COL\"/>" : "")));
      const Outcome run = WriteAndRun(
          s, def, OnServer(s, "CREATE TABLE Q (K INT NOT NULL, B_COL INT" + std::string(r.other)));
      const bool left = std::string(s.driver) == "Ora" ? r.ora_left : r.mssql_left;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_NE(run.text.find("CREATE TABLE"), std::string::npos) << run.text;
      EXPECT_EQ(run.text.find(r.left) != std::string::npos, left) << run.text;
      if (!left) {
        EXPECT_EQ(run.compared_after, 0) << run.text;
      }
    }
}

// A key left unmade because a table outside the definition holds its name leaves the foreign keys of the
// definition to its columns unmade too, each with a comment (their ADD would fail: 1776,
// ORA-02270); the rows stay. A unique key goes to SQL Server as a unique index of the table's own
// name, which a foreign key takes. The controls: the name free.
TEST(ScriptColumnTypes, AForeignKeyToAKeyLeftUnmadeIsLeftToo) {
  struct Row {
    bool unique;        // the referenced key is T's unique U_T_A over A_COL (else its primary PK_T over K)
    bool made;          // the script makes T
    const char* other;  // Q's constraint
    bool mssql_left, ora_left;
  };
  const Row rows[] = {
      {false, false, "CONSTRAINT PK_T PRIMARY KEY (K)", true, true},
      {false, false, "CONSTRAINT PK_Q PRIMARY KEY (K)", false, false},  // control
      {false, true, "CONSTRAINT PK_T PRIMARY KEY (K)", true, true},
      {false, true, "CONSTRAINT PK_Q PRIMARY KEY (K)", false, false},  // control
      {true, false, "CONSTRAINT PK_Q PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (B_COL)", false, true},
      {true, false, "CONSTRAINT PK_Q PRIMARY KEY (K), CONSTRAINT U_Q_B UNIQUE (B_COL)", false, false},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.other);
      const std::string ref = r.unique ? "A_COL" : "K";
      const std::string def = Tables(
          TableOf("T", IntField("K", true) + IntField("A_COL", true),
                  "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>" +
                      std::string(r.unique ? "<U_T_A fields=\"A_COL\" unique=\"1\"/>" : "")) +
          TableOf("R", IntField("K", true) + IntField("T_REF"), "<PK_R fields=\"K\" unique=\"1\" primary=\"1\"/>",
                  "<FK_R_T constraint_type=\"R\" pkey_table_name=\"T\" column_name=\"T_REF\" pkey_column_name=\"" + ref +
                      "\"/>"));
      const std::string dest =
          OnServer(s, "CREATE TABLE Q (K INT NOT NULL, B_COL INT, " + std::string(r.other) +
                          ")\n" +
                          (r.made ? "" : "CREATE TABLE T (K INT NOT NULL, A_COL INT NOT NULL" +
                                             std::string(r.unique ? ", CONSTRAINT PK_T PRIMARY KEY (K)" : "") + ")\n") +
                          "CREATE TABLE R (K INT NOT NULL, T_REF INT, CONSTRAINT PK_R PRIMARY KEY (K))");
      // R's row references T's where T is there; none where the script makes T.
      std::vector<std::string> rows_there{"INSERT INTO Q (K, B_COL) VALUES (1, 1)",
                                          std::string("INSERT INTO R (K, T_REF) VALUES (1, ") + (r.made ? "NULL)" : "1)")};
      if (!r.made) rows_there.push_back("INSERT INTO T (K, A_COL) VALUES (1, 1)");
      const Outcome run = WriteAndRun(s, def, dest, rows_there);
      const bool left = std::string(s.driver) == "Ora" ? r.ora_left : r.mssql_left;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("-- Foreign key FK_R_T on R is not made") != std::string::npos, left) << run.text;
      EXPECT_EQ(run.compared_after != 0, left) << run.text;
      EXPECT_EQ(run.rows, r.made ? 0 : 1) << run.text;
      EXPECT_EQ(run.value, r.made ? "" : "1") << run.text;
    }
}

// A unique constraint under the name of the definition's foreign key goes, and the foreign keys
// to it with it; those the definition holds are made again in the same run, over the key the
// definition gives those columns. SQL Server takes a second unique key over one column list
// (Oracle: ORA-02261). The control: the constraint under its own name.
TEST(ScriptColumnTypes, AForeignKeyToAUniqueConstraintThatGivesWayIsMadeAgain) {
  struct Row {
    bool mssql_only;
    const char* server;  // T's constraints beside its key
  };
  const Row rows[] = {
      {false, "CONSTRAINT FK_T_P UNIQUE (B_COL)"},
      {true, "CONSTRAINT FK_T_P UNIQUE (B_COL), CONSTRAINT U_T_B UNIQUE (B_COL)"},
      {true, "CONSTRAINT U_T_B UNIQUE (B_COL), CONSTRAINT FK_T_P UNIQUE (B_COL)"},
      {false, "CONSTRAINT U_T_B UNIQUE (B_COL), CONSTRAINT FK_T_P FOREIGN KEY (A_COL) REFERENCES P (ID)"},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      if (r.mssql_only && std::string(s.driver) == "Ora") continue;
      SCOPED_TRACE(ServerName(s) + " " + r.server);
      const std::string def = Tables(
          TableOf("P", IntField("ID", true), "<PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/>") +
          TableOf("T", IntField("K", true) + IntField("A_COL") + IntField("B_COL", true),
                  "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_B fields=\"B_COL\" unique=\"1\"/>",
                  "<FK_T_P constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"A_COL\" pkey_column_name=\"ID\"/>") +
          TableOf("R", IntField("K", true) + IntField("T_B"), "<PK_R fields=\"K\" unique=\"1\" primary=\"1\"/>",
                  "<FK_R_T constraint_type=\"R\" pkey_table_name=\"T\" column_name=\"T_B\" pkey_column_name=\"B_COL\"/>"));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT, B_COL INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K), " +
                          std::string(r.server) +
                          ")\n"
                          "CREATE TABLE R (K INT NOT NULL, T_B INT, CONSTRAINT PK_R PRIMARY KEY (K), "
                          "CONSTRAINT FK_R_T FOREIGN KEY (T_B) REFERENCES T (B_COL))"),
          {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 1)",
           "INSERT INTO R (K, T_B) VALUES (1, 1)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
    }
}

// A decimal column there in fewer digits or places than the definition's is named by what is
// short, its precision or its scale; a number has no length to name. The controls: the same
// digits, and a wider column.
TEST(ScriptColumnTypes, ANarrowDecimalIsNamedByItsPrecisionOrScale) {
  struct Row {
    const char* dest;  // A_COL there
    const char* line;  // the comparison's line for it, or empty for none
  };
  const Row rows[] = {
      {"NUMBER(4, 2)", "Field too small : A_COL Prec : 4 < 10"},
      {"NUMBER(10, 0)", "Field too small : A_COL Scale : 0 < 2"},
      {"NUMBER(10, 2)", ""},  // control
      {"NUMBER(12, 3)", ""},  // control
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.dest);
      const Outcome run = WriteAndRun(s, Definition(ftFMTBcd, "prec=\"10\" size=\"2\""),
                                      std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL ") + r.dest +
                                          ", CONSTRAINT PK_T PRIMARY KEY (K))");
      const size_t at = run.diff.find("\t\t");
      EXPECT_EQ(at == std::string::npos ? std::string() : run.diff.substr(at + 2, run.diff.find('\n', at) - at - 2),
                r.line)
          << run.diff;
    }
  }
}

// P (ID), Q (K, B_COL) with q_indexes, and T (K, A_COL) whose A_COL holds the definition's object
// (FK: a foreign key to P; UNIQUE: a unique index) under name.
std::string NamedObjectOnT(const std::string& object, const std::string& name, const std::string& q_indexes) {
  const bool fk = object == "FK";
  return Tables(
      TableOf("P", IntField("ID", true), "<PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/>") +
      TableOf("Q", IntField("K", true) + IntField("B_COL"), q_indexes) +
      TableOf("T", IntField("K", true) + IntField("A_COL"),
              "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>" +
                  (fk ? std::string() : "<" + name + " fields=\"A_COL\" unique=\"1\"/>"),
              fk ? "<" + name + " constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"A_COL\" pkey_column_name=\"ID\"/>"
                 : std::string()));
}

// T (K, A_COL, B_COL; one row) on Oracle with `before` made before its keys: PK_T over K, unless
// `keys` makes PK_T, then `keys`. The definition holds A_COL as VARCHAR(20) where `text`, else as
// it stands, and `def`'s keys and indexes beside PK_T over K unless they hold PK_T.
Outcome RunWithKeysOverEarlierIndexes(const Server& s, const std::string& before, const std::string& keys,
                                      const std::string& def, bool text) {
  const bool pk = keys.find("PRIMARY") != std::string::npos;
  const std::string a_col =
      text ? "<A_COL dataType=\"" + std::to_string(ftString) + "\" size=\"20\" notnull=\"1\"/>" : IntField("A_COL", true);
  const std::string definition =
      Tables(TableOf("T", IntField("K", true) + a_col + IntField("B_COL", true),
                     pk ? def : "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>" + def));
  return WriteAndRun(
      s, definition,
      std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL NUMBER(10) NOT NULL, B_COL NUMBER(10) NOT NULL") +
          (pk ? ")\n" : ", CONSTRAINT PK_T PRIMARY KEY (K))\n") + before + keys,
      {"INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 1)"});
}

// A key Oracle enforces with an index made before it keeps that index when it is dropped by
// name (DROP INDEX follows a name only from 18c on), so the key made again finds its name taken
// (ORA-00955), or the key dropped for good leaves an index the definition lacks, unless the
// script drops the index too. The controls: the key that made its own index.
TEST(ScriptColumnTypes, AKeyOverAnIndexMadeBeforeItIsMadeAgainOverOtherColumns) {
  struct Row {
    const char* before;  // made before T's key; empty: nothing
    const char* key;     // T's key on the server
    const char* def;     // the definition's key; empty: none beside PK_T over K
    bool text = false;   // A_COL becomes VARCHAR(20) in the definition
  };
  const char* unique_a = "ALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)";
  const char* pk_k_a = "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K, A_COL)";
  const Row rows[] = {
      // made again over other columns
      {"CREATE UNIQUE INDEX U_T_A ON T (A_COL)\n", unique_a, "<U_T_A fields=\"A_COL;B_COL\" unique=\"1\"/>"},
      {"", unique_a, "<U_T_A fields=\"A_COL;B_COL\" unique=\"1\"/>"},  // control
      {"CREATE UNIQUE INDEX PK_T ON T (K)\n", "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)",
       "<PK_T fields=\"K;A_COL\" unique=\"1\" primary=\"1\"/>"},
      {"", "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)", "<PK_T fields=\"K;A_COL\" unique=\"1\" primary=\"1\"/>"},  // control
      // dropped for good
      {"CREATE UNIQUE INDEX U_T_A ON T (A_COL)\n", unique_a, ""},
      {"CREATE INDEX IX_T_A ON T (A_COL, B_COL)\n", unique_a, "<IX_T_A fields=\"A_COL;B_COL\"/>"},
      {"", unique_a, ""},  // control
      // made again over the same columns, one of which changes type
      {"CREATE UNIQUE INDEX U_T_A ON T (A_COL)\n", unique_a, "<U_T_A fields=\"A_COL\" unique=\"1\"/>", true},
      {"", unique_a, "<U_T_A fields=\"A_COL\" unique=\"1\"/>", true},  // control
      {"CREATE UNIQUE INDEX PK_T ON T (K, A_COL)\n", pk_k_a, "<PK_T fields=\"K;A_COL\" unique=\"1\" primary=\"1\"/>", true},
      {"", pk_k_a, "<PK_T fields=\"K;A_COL\" unique=\"1\" primary=\"1\"/>", true},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      if (std::string(s.driver) != "Ora") continue;
      SCOPED_TRACE(ServerName(s) + " " + r.before + r.key + " / " + r.def + (r.text ? " / text" : ""));
      const std::optional<Outcome> run = Attempt([&] {
        return RunWithKeysOverEarlierIndexes(s, r.before, r.key, r.def, r.text);
      });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->text;
      EXPECT_EQ(run->rows, 1) << run->text;
    }
}

// Oracle's key may use an index made before it under another name: the key and that index
// both hold the column, and both come back after its type changes. The controls: the key that
// made its own index beside an index of other columns.
TEST(ScriptColumnTypes, AKeyOverAnIndexOfAnotherNameIsMadeAgainWhenItsColumnChanges) {
  struct Row {
    const char* before;  // made before T's key
    const char* key;     // T's key on the server
    const char* def;     // the definition's keys and indexes beside PK_T over K
    bool text = true;    // A_COL becomes VARCHAR(20) in the definition; false: no drift
  };
  const char* unique_a = "ALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)";
  const char* pk_k_a = "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K, A_COL)";
  const Row rows[] = {
      {"CREATE UNIQUE INDEX IX_T_A ON T (A_COL)\n", unique_a, "<U_T_A fields=\"A_COL\" unique=\"1\"/>"},
      {"CREATE INDEX IX_T_AB ON T (A_COL, B_COL)\n", unique_a,
       "<U_T_A fields=\"A_COL\" unique=\"1\"/><IX_T_AB fields=\"A_COL;B_COL\"/>"},
      {"CREATE INDEX IX_T_B ON T (B_COL)\n", unique_a,
       "<U_T_A fields=\"A_COL\" unique=\"1\"/><IX_T_B fields=\"B_COL\"/>"},  // control
      {"CREATE UNIQUE INDEX IX_T_KA ON T (K, A_COL)\n", pk_k_a, "<PK_T fields=\"K;A_COL\" unique=\"1\" primary=\"1\"/>"},
      {"CREATE INDEX IX_T_KAB ON T (K, A_COL, B_COL)\n", pk_k_a,
       "<PK_T fields=\"K;A_COL\" unique=\"1\" primary=\"1\"/><IX_T_KAB fields=\"K;A_COL;B_COL\"/>"},
      {"CREATE INDEX IX_T_B ON T (B_COL)\n", pk_k_a,
       "<PK_T fields=\"K;A_COL\" unique=\"1\" primary=\"1\"/><IX_T_B fields=\"B_COL\"/>"},  // control
      // no drift: the key and its index as they are
      {"CREATE UNIQUE INDEX IX_T_A ON T (A_COL)\n", unique_a, "<U_T_A fields=\"A_COL\" unique=\"1\"/>", false},
      {"CREATE INDEX IX_T_B ON T (B_COL)\n", unique_a,
       "<U_T_A fields=\"A_COL\" unique=\"1\"/><IX_T_B fields=\"B_COL\"/>", false},  // control
      {"CREATE INDEX IX_T_A ON T (A_COL)\n", unique_a, "<U_T_A fields=\"A_COL\" unique=\"1\"/><IX_T_A fields=\"A_COL\"/>",
       false},
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      if (std::string(s.driver) != "Ora") continue;
      SCOPED_TRACE(ServerName(s) + " " + r.before + r.key + " / " + r.def + (r.text ? " / text" : ""));
      const std::optional<Outcome> run = Attempt([&] {
        return RunWithKeysOverEarlierIndexes(s, r.before, r.key, r.def, r.text);
      });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->diff << run->text;
      EXPECT_EQ(run->rows, 1) << run->text;
      if (!r.text) {
        EXPECT_EQ(run->compared_before, 0) << run->diff;
        EXPECT_EQ(Statements(run->text), "") << run->text;
      }
    }
}

// Oracle's key may use a wider index made before it: the script drops that index because its other
// column changes type, and the key goes with it. The key comes back under its name after the
// index's change, enforced by it again, the rows kept. The control: the key's own index of its column beside an index of
// the changed column.
TEST(ScriptColumnTypes, AKeyDroppedWithTheWiderIndexThatEnforcesItIsMadeAgain) {
  struct Row {
    const char* before;  // made before T's keys
    const char* keys;    // T's keys on the server, after the table
    const char* def;     // the definition's keys and indexes
    const char* held;    // each key of T afterwards with its index
    const char* key_column;  // the column of the key a foreign key of R may reference
  };
  const Row rows[] = {
      {"CREATE INDEX IX_T_AB ON T (A_COL, B_COL)\n",
       "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)\nALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)",
       "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/>"
       "<IX_T_AB fields=\"A_COL;B_COL\"/>",
       "PK_T=PK_T U_T_A=IX_T_AB ", "A_COL"},
      {"CREATE INDEX IX_T_KB ON T (K, B_COL)\n",
       "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)\nALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)",
       "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/>"
       "<IX_T_KB fields=\"K;B_COL\"/>",
       "PK_T=IX_T_KB U_T_A=U_T_A ", "K"},
      {"CREATE UNIQUE INDEX IX_T_A ON T (A_COL)\nCREATE INDEX IX_T_B ON T (B_COL)\n",  // control
       "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)\nALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)",
       "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/>"
       "<IX_T_B fields=\"B_COL\"/>",
       "PK_T=PK_T U_T_A=IX_T_A ", "A_COL"},
  };
  for (const Server& s : kServers)
    for (const Row& r : rows)
      for (const bool referenced : {false, true}) {
        if (std::string(s.driver) != "Ora") continue;
        SCOPED_TRACE(ServerName(s) + " " + r.before + r.keys + (referenced ? " / referenced" : ""));
        const std::string fk = "FK_R_T FOREIGN KEY (T_X) REFERENCES T (" + std::string(r.key_column) + ")";
        const std::string def =
            Tables(TableOf("T",
                           IntField("K", true) + IntField("A_COL", true) + "<B_COL dataType=\"" +
                               std::to_string(ftString) + "\" size=\"20\" notnull=\"1\"/>",
                           r.def) +
                   (referenced ? TableOf("R", IntField("K", true) + IntField("T_X"),
                                         "<PK_R fields=\"K\" unique=\"1\" primary=\"1\"/>",
                                         "<FK_R_T constraint_type=\"R\" pkey_table_name=\"T\" column_name=\"T_X\" "
                                         "pkey_column_name=\"" + std::string(r.key_column) + "\"/>")
                               : std::string()));
        std::vector<std::string> inserts{"INSERT INTO T (K, A_COL, B_COL) VALUES (1, 7, 1)"};
        if (referenced) inserts.push_back("INSERT INTO R (K, T_X) VALUES (1, " + std::string(r.key_column == std::string("K") ? "1" : "7") + ")");
        const std::optional<Outcome> run = Attempt([&] {
          return WriteAndRun(s, def,
                             std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL NUMBER(10) NOT NULL, "
                                         "B_COL NUMBER(10) NOT NULL)\n") +
                                 r.before + r.keys +
                                 (referenced ? "\nCREATE TABLE R (K NUMBER(10) NOT NULL, T_X NUMBER(10), CONSTRAINT PK_R "
                                               "PRIMARY KEY (K), CONSTRAINT " + fk + ")"
                                             : std::string()),
                             inserts);
        });
        if (!run) continue;
        EXPECT_EQ(run->refused, "") << run->text;
        EXPECT_EQ(run->compared_after, 0) << run->diff << run->text;
        EXPECT_EQ(run->rows, 1) << run->text;
        EXPECT_EQ(run->value, "7") << run->text;
        EXPECT_EQ(run->key_indexes, r.held) << run->text;
      }
}

// The tool's own key over the columns of an index: made with the table from the definition, or
// by a script over an index already there, which Oracle then enforces it with. The comparison
// after finds the key and the script of a table just made writes nothing. The control: an index
// of other columns.
TEST(ScriptColumnTypes, AKeyTheToolMakesOverTheColumnsOfAnIndexIsNoDrift) {
  const char* indexes[] = {"IX_T_A", "IX_T_B"};  // the second a control
  for (const Server& s : kServers)
    for (const std::string index : indexes)
      for (const bool by_script : {false, true}) {
        SCOPED_TRACE(ServerName(s) + " " + index + (by_script ? " by a script" : " by creation"));
        const std::string column = index == "IX_T_A" ? "A_COL" : "B_COL";
        const std::string def = Tables(TableOf(
            "T", IntField("K", true) + IntField("A_COL", true) + IntField("B_COL", true),
            "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/><" + index +
                " fields=\"" + column + "\"/>"));
        std::string made;
        for (const std::string& statement : CreationStatements(s, def))
          // By a script: the table, its primary key and the index; the script makes the key.
          if (!by_script || statement.find("INDEX") == std::string::npos) made += statement + "\n";
        if (by_script) made += "CREATE INDEX " + index + " ON T (" + column + ")\n";
        const Outcome run = WriteAndRun(s, def, made);
        EXPECT_EQ(run.refused, "") << run.text;
        EXPECT_EQ(run.compared_after, 0) << made << run.text;
        EXPECT_EQ(run.text.find("U_T_A") != std::string::npos, by_script) << made << run.text;
        // Oracle's keys each with an index of their own name.
        if (std::string(s.driver) == "Ora") {
          EXPECT_EQ(run.key_indexes, by_script ? "PK_T=PK_T U_T_A=U_T_A " : "PK_T=PK_T ") << made << run.text;
        }
        if (!by_script) {
          EXPECT_EQ(Statements(run.text), "") << made << run.text;
        }
      }
}

// Oracle's key enforced by an index made before it under another name, over a column whose type
// changes: the script runs to its end, the rows stay, the comparison after finds nothing, and
// every index and key the definition holds is on the server afterwards. Controls: the same
// definitions where the index is of other columns.
TEST(ScriptColumnTypes, AKeyOverAnIndexOfAnotherNameKeepsTheIndexesTheDefinitionHolds) {
  struct Row {
    const char* before;  // made before the keys
    const char* keys;    // the keys on the server beside PK_T over K
    const char* def;     // the definition's keys and indexes beside PK_T over K
    const char* held;    // the keys (=index) and indexes of T afterwards
  };
  const char* unique_a = "ALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)";
  const Row rows[] = {
      // the definition holds the index and the key it enforces
      {"CREATE INDEX IX_T_A ON T (A_COL)\n", unique_a, "<U_T_A fields=\"A_COL\" unique=\"1\"/><IX_T_A fields=\"A_COL\"/>",
       "PK_T U_T_A IX_T_A"},
      {"CREATE INDEX IX_T_B ON T (B_COL)\n", unique_a, "<U_T_A fields=\"A_COL\" unique=\"1\"/><IX_T_B fields=\"B_COL\"/>",
       "PK_T U_T_A IX_T_B"},  // control
      {"CREATE INDEX IX_T_A ON T (A_COL)\n", "", "<IX_T_A fields=\"A_COL\"/>", "PK_T IX_T_A"},  // control: no key
      // the definition holds the index but not the key, which the script keeps as the server had it
      {"CREATE INDEX IX_T_A ON T (A_COL)\n", unique_a, "<IX_T_A fields=\"A_COL\"/>", "PK_T U_T_A IX_T_A"},
      {"CREATE INDEX IX_T_B ON T (B_COL)\n", unique_a, "<IX_T_B fields=\"B_COL\"/>", "PK_T U_T_A IX_T_B"},  // control
      // two keys over one index, which the definition holds too
      {"CREATE INDEX IX_T_AK ON T (A_COL, K)\n",
       "ALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)\nALTER TABLE T ADD CONSTRAINT U_T_AK UNIQUE (A_COL, K)",
       "<U_T_A fields=\"A_COL\" unique=\"1\"/><U_T_AK fields=\"A_COL;K\" unique=\"1\"/><IX_T_AK fields=\"A_COL;K\"/>",
       "PK_T U_T_A U_T_AK IX_T_AK"},
      {"CREATE INDEX IX_T_B ON T (B_COL)\n",
       "ALTER TABLE T ADD CONSTRAINT U_T_A UNIQUE (A_COL)\nALTER TABLE T ADD CONSTRAINT U_T_AK UNIQUE (A_COL, K)",
       "<U_T_A fields=\"A_COL\" unique=\"1\"/><U_T_AK fields=\"A_COL;K\" unique=\"1\"/><IX_T_B fields=\"B_COL\"/>",
       "PK_T U_T_A U_T_AK IX_T_B"},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      if (std::string(s.driver) != "Ora") continue;
      SCOPED_TRACE(ServerName(s) + " " + r.before + r.keys + " / " + r.def);
      const Outcome run = RunWithKeysOverEarlierIndexes(s, r.before, r.keys, r.def, true);
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
      EXPECT_EQ(run.value, "1") << run.text;
      EXPECT_EQ(run.objects, r.held) << run.text;
    }
}

// The definition's constraint name held by an object of the schema that is no table's key,
// unique or foreign key: on SQL Server a DEFAULT or a table is an object of the schema as a
// constraint is (2714); on Oracle a unique key's index takes its name among indexes only
// (ORA-00955), so a table or sequence of the name leaves it made. The script runs to its end:
// the object is made or left with a comment. The controls: the name free on the same road.
TEST(ScriptColumnTypes, TheDefinitionsNameHeldByAnotherObjectOfTheSchemaStopsNoScript) {
  struct Row {
    const char* driver;
    const char* object;  // the definition's object on T over A_COL: FK or UNIQUE
    const char* name;    // its name
    const char* other;   // what the schema holds beside P, Q (K, B_COL) and T
    const char* holder;  // what the script's comment names as holding the name; empty: made
  };
  const Row rows[] = {
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT CONSTRAINT FK_T_P DEFAULT 0)", "table Q"},
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT CONSTRAINT DF_Q_B DEFAULT 0)", ""},  // control
      {"MSSQL", "FK", "Q", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)", "object Q"},
      {"MSSQL", "FK", "FK_Q", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)", ""},  // control
      {"MSSQL 15", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nCREATE SEQUENCE FK_T_P", "object FK_T_P"},
      {"MSSQL 15", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nCREATE SEQUENCE S_Q", ""},  // control
      {"MSSQL 15", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nCREATE SYNONYM FK_T_P FOR Q", "object FK_T_P"},
      {"MSSQL 15", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nCREATE SYNONYM SY_Q FOR Q", ""},  // control
      // T's own objects that are no key of it: its column's default.
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nALTER TABLE T ADD CONSTRAINT FK_T_P DEFAULT 0 FOR A_COL", "table T"},
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nALTER TABLE T ADD CONSTRAINT DF_T_A DEFAULT 0 FOR A_COL", ""},  // control
      // T's trigger is no key of it either (on DELETE: the script's rows go in untouched by it).
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nCREATE TRIGGER FK_T_P ON T AFTER DELETE AS SET NOCOUNT ON", "table T"},
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nCREATE TRIGGER TR_T ON T AFTER DELETE AS SET NOCOUNT ON", ""},  // control
      // T's CHECK is no key of it: it holds the name as its default does (2714, ORA-02264).
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nALTER TABLE T ADD CONSTRAINT FK_T_P CHECK (A_COL > 0)", "table T"},
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nALTER TABLE T ADD CONSTRAINT CK_T_A CHECK (A_COL > 0)", ""},  // control
      {"MSSQL", "FK", "FK_T_P", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nALTER TABLE Q ADD CONSTRAINT FK_T_P CHECK (B_COL > 0)", "table Q"},
      {"MSSQL", "UNIQUE", "U_T_A", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nALTER TABLE T ADD CONSTRAINT U_T_A CHECK (A_COL > 0)", "table T"},
      {"MSSQL", "UNIQUE", "U_T_A", "CREATE TABLE Q (K INT NOT NULL, B_COL INT)\nALTER TABLE T ADD CONSTRAINT CK_T_A CHECK (A_COL > 0)", ""},  // control
      {"Ora", "FK", "FK_T_P", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nALTER TABLE T ADD CONSTRAINT FK_T_P CHECK (A_COL > 0)", "table T"},
      {"Ora", "FK", "FK_T_P", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nALTER TABLE T ADD CONSTRAINT CK_T_A CHECK (A_COL > 0)", ""},  // control
      {"Ora", "FK", "FK_T_P", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nALTER TABLE Q ADD CONSTRAINT FK_T_P CHECK (B_COL > 0)", "table Q"},
      {"Ora", "UNIQUE", "U_T_A", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nALTER TABLE T ADD CONSTRAINT U_T_A CHECK (A_COL > 0)", "table T"},
      {"Ora", "UNIQUE", "U_T_A", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nALTER TABLE T ADD CONSTRAINT CK_T_A CHECK (A_COL > 0)", ""},  // control
      // On Oracle a trigger has a name space of its own.
      {"Ora", "FK", "FK_T_P", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nCREATE TRIGGER FK_T_P BEFORE DELETE ON T FOR EACH ROW BEGIN NULL; END;", ""},
      {"Ora", "UNIQUE", "Q", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))", ""},
      {"Ora", "UNIQUE", "U_Q", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))", ""},  // control
      {"Ora", "UNIQUE", "S_Q", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nCREATE SEQUENCE S_Q", ""},
      {"Ora", "UNIQUE", "S_Q", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nCREATE SEQUENCE S_X", ""},  // control
      {"Ora", "UNIQUE", "IX_Q", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nCREATE INDEX IX_Q ON Q (B_COL)", "table Q"},
      {"Ora", "UNIQUE", "U_T_A", "CREATE TABLE Q (K NUMBER(10) NOT NULL, B_COL NUMBER(10))\nCREATE INDEX IX_Q ON Q (B_COL)", ""},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      // A row for one version names it after the driver ("MSSQL 15": sequences and synonyms).
      const std::string version = ServerName(s).substr(std::string("version ").size());
      const std::string major = std::string(s.driver) + " " + version.substr(0, version.find('.'));
      if (std::string(s.driver) != r.driver && major != r.driver) continue;
      SCOPED_TRACE(ServerName(s) + " " + r.object + " " + r.name + ": " + r.other);
      const std::string def = NamedObjectOnT(r.object, r.name, "");
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))\n") +
              r.other,
          {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO Q (K, B_COL) VALUES (1, 1)",
           "INSERT INTO T (K, A_COL) VALUES (1, 1)"});
      EXPECT_EQ(run.refused, "") << run.text;
      const bool left = *r.holder != '\0';
      EXPECT_EQ(run.text.find(" on T is not made: " + std::string(r.holder) + " holds the name") != std::string::npos,
                left) << run.text;
      EXPECT_EQ(run.text.find(" is not made: ") != std::string::npos, left) << run.text;
      EXPECT_EQ(run.compared_after != 0, left) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
    }
}


// A definition's name goes bare into the script, so the server holds it as it folds it: on
// Oracle in upper case, where a quoted name in another case is another name; on SQL Server in any
// case (its collation ignores case). Another table's name in another case leaves the object
// unmade only where it is the same name there. The controls: the same spelling.
TEST(ScriptColumnTypes, ANameHeldElsewhereInAnotherCaseIsHeldAsTheServerFoldsIt) {
  struct Row {
    const char* object;  // the definition's object on T over A_COL: FK or UNIQUE
    const char* name;    // its name
    const char* held;    // the name of Q's unique constraint over B_COL, as written to the server
    bool mssql_left, ora_left;
  };
  const Row rows[] = {
      {"FK", "fk_t_p", "\"fk_t_p\"", true, false},
      {"FK", "fk_t_p", "FK_T_P", true, true},  // control
      {"UNIQUE", "u_t_a", "\"u_t_a\"", false, false},
      {"UNIQUE", "u_t_a", "U_T_A", false, true},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.object + " " + r.name + " held as " + r.held);
      const std::string def = NamedObjectOnT(r.object, r.name, "<PK_Q fields=\"K\" unique=\"1\" primary=\"1\"/>");
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))\n"
                      "CREATE TABLE Q (K INT NOT NULL, B_COL INT, CONSTRAINT PK_Q PRIMARY KEY (K), CONSTRAINT " +
                          std::string(r.held) + " UNIQUE (B_COL))"),
          {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO Q (K, B_COL) VALUES (1, 1)",
           "INSERT INTO T (K, A_COL) VALUES (1, 1)"});
      const bool left = std::string(s.driver) == "Ora" ? r.ora_left : r.mssql_left;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find(" on T is not made: table Q holds the name") != std::string::npos, left) << run.text;
      EXPECT_EQ(run.compared_after != 0, left) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
    }
}


// An index the script makes on T whose name meets one the server holds by the server's own rule,
// though not letter for letter: SQL Server's collation per table, where "ß" is "ss" (1913);
// Oracle's upper case of a bare name in every letter, schema-wide (ORA-00955). It is left unmade
// with a comment, and the comparison after names it. The controls: the name held as written over
// other columns (made again), a name that does not meet, SQL Server's index on another table,
// Oracle's quoted name in another case.
TEST(ScriptColumnTypes, AnAddedIndexWhoseNameMeetsAHeldOneByTheServersRuleIsLeft) {
  const struct {
    const char *driver, *name;
    bool unique;
    const char *held, *holder;  // holder: empty where the index is made
  } rows[] = {
      {"MSSQL", "IX_STRA\xC3\x9F" "E", false, "CREATE INDEX IX_STRASSE ON T (K)", "index IX_STRASSE of table T"},
      {"MSSQL", "U_STRA\xC3\x9F" "E", true, "CREATE INDEX U_STRASSE ON T (K)", "index U_STRASSE of table T"},
      {"MSSQL", "IX_STRA\xC3\x9F" "E", false, "CREATE INDEX IX_STRA\xC3\x9F" "E ON T (K)", ""},  // control
      {"MSSQL", "U_STRA\xC3\x9F" "E", true, "CREATE INDEX U_STRASSEN ON T (K)", ""},  // control
      {"MSSQL", "U_STRA\xC3\x9F" "E", true, "CREATE INDEX U_STRASSE ON Q (B_COL)", ""},  // control
      {"Ora", "u_\xC3\xA4", true, "CREATE INDEX U_\xC3\x84 ON Q (B_COL)", "table Q"},
      {"Ora", "u_\xC3\xA4", true, "CREATE INDEX U_\xC3\x96 ON Q (B_COL)", ""},  // control
      {"Ora", "u_\xC3\xA4", true, "CREATE INDEX \"u_\xC3\xA4\" ON Q (B_COL)", ""},  // control
  };
  for (const Server& s : kServers)
    for (const auto& r : rows) {
      if (std::string(s.driver) != r.driver) continue;
      SCOPED_TRACE(ServerName(s) + " " + r.name + ": " + r.held);
      const std::string def = Tables(
          TableOf("Q", IntField("K", true) + IntField("B_COL"), "<PK_Q fields=\"K\" unique=\"1\" primary=\"1\"/>") +
          TableOf("T", IntField("K", true) + IntField("A_COL"),
                  "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><" + std::string(r.name) + " fields=\"A_COL\"" +
                      (r.unique ? " unique=\"1\"" : "") + "/>"));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE Q (K INT NOT NULL, B_COL INT, CONSTRAINT PK_Q PRIMARY KEY (K))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))\n") +
              r.held,
          {"INSERT INTO Q (K, B_COL) VALUES (1, 1)", "INSERT INTO T (K, A_COL) VALUES (1, 1)"});
      const bool left = *r.holder != '\0';
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find(std::string(" ") + r.name + " on T is not made: " + r.holder + " holds the name") !=
                    std::string::npos,
                left) << run.text;
      EXPECT_EQ(run.compared_after != 0, left) << run.text << run.diff_after;
      EXPECT_EQ(run.rows, 1) << run.text;
    }
}

// Two tables of the definition whose keys, indexes or foreign keys the script makes under one
// name where the server keeps one name space for them (Oracle's schema for each; SQL Server's for
// constraints, while its indexes are the table's): the second is left unmade with a comment
// (ORA-02264, 2714 otherwise), the script runs to its end and the comparison after names it. The
// controls: names apart, and SQL Server's unique indexes.
TEST(ScriptColumnTypes, ObjectsTheScriptMakesOnTwoTablesUnderOneNameAreMadeOnce) {
  const struct {
    const char *object, *name;  // Q's object over B_COL; T's is U_X, or FK_X, over A_COL
    bool mssql_left, ora_left;
  } rows[] = {
      {"UNIQUE", "U_X", false, true},
      {"UNIQUE", "U_Y", false, false},  // control
      {"FK", "FK_X", true, true},
      {"FK", "FK_Y", false, false},  // control
  };
  for (const Server& s : kServers)
    for (const auto& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.object + " " + r.name);
      const bool fk = std::string(r.object) == "FK";
      const auto object = [&](const std::string& name, const std::string& column) {
        return fk ? "<" + name + " constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"" + column +
                        "\" pkey_column_name=\"ID\"/>"
                  : "<" + name + " fields=\"" + column + "\" unique=\"1\"/>";
      };
      const auto table = [&](const std::string& t, const std::string& column, const std::string& name) {
        return TableOf(t, IntField("K", true) + IntField(column),
                       "<PK_" + t + " fields=\"K\" unique=\"1\" primary=\"1\"/>" + (fk ? "" : object(name, column)),
                       fk ? object(name, column) : "");
      };
      const std::string def =
          Tables(TableOf("P", IntField("ID", true), "<PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/>") +
                 table("Q", "B_COL", r.name) + table("T", "A_COL", fk ? "FK_X" : "U_X"));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                      "CREATE TABLE Q (K INT NOT NULL, B_COL INT, CONSTRAINT PK_Q PRIMARY KEY (K))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT, CONSTRAINT PK_T PRIMARY KEY (K))\n"),
          {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO Q (K, B_COL) VALUES (1, 1)",
           "INSERT INTO T (K, A_COL) VALUES (1, 1)"});
      const bool left = std::string(s.driver) == "Ora" ? r.ora_left : r.mssql_left;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find(std::string(fk ? "-- Foreign key FK_X" : "-- Index U_X") +
                              " on T is not made: table Q holds the name") != std::string::npos,
                left) << run.text;
      EXPECT_EQ(run.compared_after != 0, left) << run.text << run.diff_after;
      EXPECT_EQ(run.rows, 1) << run.text;
    }
}

// The table's key under another name, and the definition's key name held on the same table by a
// unique key or index over other columns: that one is a drift under the key's name, dropped so
// the key takes its name (as a foreign key under it is). The controls: a plain index of the name,
// and the name free.
TEST(ScriptColumnTypes, TheKeysNameHeldByAUniqueOneOfItsTableGivesWay) {
  const char* const others[] = {
      ", CONSTRAINT PK_T UNIQUE (A_COL))",
      ", CONSTRAINT PK_T UNIQUE (A_COL))\n"
      "CREATE TABLE R (ID INT NOT NULL, T_A INT, CONSTRAINT FK_R_T FOREIGN KEY (T_A) REFERENCES T (A_COL))",
      ")\nCREATE UNIQUE INDEX PK_T ON T (A_COL)",
      ", CONSTRAINT PK_T FOREIGN KEY (A_COL) REFERENCES P (ID))",
      ")\nCREATE INDEX PK_T ON T (A_COL)",                            // control
      ", CONSTRAINT FK_X FOREIGN KEY (A_COL) REFERENCES P (ID))",  // control
  };
  for (const Server& s : kServers)
    for (const char* other : others) {
      SCOPED_TRACE(ServerName(s) + " " + other);
      const std::string def = Tables(
          TableOf("P", IntField("ID", true), "<PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/>") +
          TableOf("T", IntField("K", true) + IntField("A_COL"), "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>"));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE P (ID INT NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                      "CREATE TABLE T (K INT NOT NULL, A_COL INT, CONSTRAINT PK_X PRIMARY KEY (K)" +
                          std::string(other)),
          {"INSERT INTO P (ID) VALUES (1)", "INSERT INTO T (K, A_COL) VALUES (1, 1)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
      // A foreign key to the unique one goes with it, never made again to other columns.
      EXPECT_EQ(run.text.find("FOREIGN KEY"), std::string::npos) << run.text;
      EXPECT_EQ(run.text.find("-- Foreign key FK_R_T on R is not made again: T.PK_T over (A_COL) gives its name") !=
                    std::string::npos,
                std::string(other).find("FK_R_T") != std::string::npos)
          << run.text;
    }
}


// A key column the definition makes a number from a text whose NULLs the 0 fill is judged for:
// a text that does not convert leaves the column as it is with a comment, and the script is
// written and runs to its end. A column left as it is gets no 0, so a NULL it keeps leaves the
// key unmade. The controls: a text that converts, and no NULL to fill.
TEST(ScriptColumnTypes, AKeyTextThatDoesNotConvertLeavesTheZeroFillJudgedAndTheScriptWritten) {
  struct Row {
    const char* key;  // the definition's PK_T
    const char* first;
    const char* second;  // A_COL of the rows K = 1 and 2
    bool converts, key_made;
  };
  const Row rows[] = {
      {"K;A_COL", "NULL", "'abc'", false, false},
      {"A_COL", "NULL", "'abc'", false, false},
      {"K;A_COL", "NULL", "'1.5'", false, false},
      {"A_COL", "NULL", "'1.5'", false, false},
      {"K;A_COL", "NULL", "'1'", true, true},     // control
      {"K;A_COL", "'2'", "'abc'", false, true},  // control
      {"A_COL", "'2'", "'1.5'", false, true},    // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.key + " " + r.first + " " + r.second);
      const std::string def = Tables(TableOf("T", IntField("K", true) + IntField("A_COL"),
                                             "<PK_T fields=\"" + std::string(r.key) + "\" unique=\"1\" primary=\"1\"/>"));
      const std::string text = std::string(s.driver) == "Ora" ? "VARCHAR2(10)" : "NVARCHAR(10)";
      const Outcome run = WriteAndRun(
          s, def, OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL " + text + ", CONSTRAINT PK_T PRIMARY KEY (K))"),
          {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + r.first + ")",
           std::string("INSERT INTO T (K, A_COL) VALUES (2, ") + r.second + ")"});
      EXPECT_EQ(run.text.find("(not written"), std::string::npos) << run.text;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.text.find("-- T.A_COL is left as it is: ") != std::string::npos, !r.converts) << run.text;
      EXPECT_EQ(run.text.find(" = 0 WHERE ") != std::string::npos, r.converts) << run.text;
      EXPECT_EQ(run.text.find("-- Key PK_T on T is not made: a row holds NULL in ") == std::string::npos, r.key_made)
          << run.text;
      EXPECT_EQ(run.rows, 2) << run.text;
    }
}

// The key's name held by a unique constraint of its table over other columns, with a foreign key
// of the definition to those columns: the definition keeps a unique key there under its own
// name, so the foreign key is made again over it once the name is given. The control: the
// unique one under the definition's name on the same road (the key renamed).
TEST(ScriptColumnTypes, ADefinitionsForeignKeyToTheUniqueOneGivingTheKeysNameIsMadeAgain) {
  const char* const uniques[] = {
      "CONSTRAINT PK_T UNIQUE (A_COL)",
      "CONSTRAINT U_T_A UNIQUE (A_COL)",  // control
  };
  for (const Server& s : kServers)
    for (const char* unique : uniques) {
      SCOPED_TRACE(ServerName(s) + " " + unique);
      const std::string def = Tables(
          TableOf("T", IntField("K", true) + IntField("A_COL", true),
                  "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/>") +
          TableOf("R", IntField("ID", true) + IntField("T_A"), "<PK_R fields=\"ID\" unique=\"1\" primary=\"1\"/>",
                  "<FK_R_T constraint_type=\"R\" pkey_table_name=\"T\" column_name=\"T_A\" pkey_column_name=\"A_COL\"/>"));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT NOT NULL, CONSTRAINT PK_X PRIMARY KEY (K), " +
                          std::string(unique) +
                          ")\n"
                          "CREATE TABLE R (ID INT NOT NULL, T_A INT, CONSTRAINT PK_R PRIMARY KEY (ID), "
                          "CONSTRAINT FK_R_T FOREIGN KEY (T_A) REFERENCES T (A_COL))"),
          {"INSERT INTO T (K, A_COL) VALUES (1, 1)", "INSERT INTO R (ID, T_A) VALUES (1, 1)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
      EXPECT_EQ(run.text.find("is not made again"), std::string::npos) << run.text;
    }
}

// A unique key under a name the server made, referenced by another table's foreign key, over a
// column whose type changes (on Oracle also enforced by an index made before it): the script runs
// to its end, the rows stay and the comparison after finds nothing. Controls: the definition's name.
TEST(ScriptColumnTypes, AReferencedKeyUnderAServerMadeNameComesBackOverAChangedColumn) {
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const std::string made = ora ? "SYS_C0012345"
                             : std::string(s.fixture).rfind("version 8", 0) == 0 ? "UQ__T__1A2B3C4D"
                                                                               : "UQ__T__3213E83F1A2B3C4D";
    for (const std::string& key : {made, std::string("U_T_A")})
      for (const bool before : {false, true}) {
        if (before && !ora) continue;
        SCOPED_TRACE(ServerName(s) + " " + key + (before ? " over IX_T_A" : ""));
        const std::string text = "<A_COL dataType=\"" + std::to_string(ftString) + "\" size=\"20\" notnull=\"1\"/>";
        const std::string def = Tables(
            TableOf("T", IntField("K", true) + text,
                    "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/>") +
            TableOf("R", IntField("ID", true) + "<T_A dataType=\"" + std::to_string(ftString) + "\" size=\"20\"/>",
                    "<PK_R fields=\"ID\" unique=\"1\" primary=\"1\"/>",
                    "<FK_R_T constraint_type=\"R\" pkey_table_name=\"T\" column_name=\"T_A\" pkey_column_name=\"A_COL\"/>"));
        const Outcome run = WriteAndRun(
              s, def,
              OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n" +
                              std::string(before ? "CREATE INDEX IX_T_A ON T (A_COL)\n" : "") +
                              "ALTER TABLE T ADD CONSTRAINT " + key + " UNIQUE (A_COL)\n"
                              "CREATE TABLE R (ID INT NOT NULL, T_A INT, CONSTRAINT PK_R PRIMARY KEY (ID), "
                              "CONSTRAINT FK_R_T FOREIGN KEY (T_A) REFERENCES T (A_COL))"),
              {"INSERT INTO T (K, A_COL) VALUES (1, 1)", "INSERT INTO R (ID, T_A) VALUES (1, 1)"},
              {"INSERT INTO R (ID, T_A) VALUES (2, '1')", "INSERT INTO T (K, A_COL) VALUES (2, '1')"});
        EXPECT_EQ(run.refused, "") << run.text;
        EXPECT_EQ(run.compared_after, 0) << run.diff << run.text;
        EXPECT_EQ(run.rows, 1) << run.text;
        EXPECT_EQ(run.value, "1") << run.text;
        // the foreign key holds a row to the key's value; the key refuses the value twice
        EXPECT_EQ(run.after_refused, (std::vector<bool>{false, true})) << run.text;
      }
  }
}

// A unique constraint over its columns in another order is remade; a foreign key to it goes
// first (3725, ORA-02273) and is made again after it, each column still paired with the one it
// referenced, whether the definition holds the foreign key or only the database does. The
// controls: the same order.
TEST(ScriptColumnTypes, AForeignKeyToAUniqueConstraintRemadeInItsOrderIsMadeAgain) {
  struct Row {
    const char* server;
    bool defined;  // the definition holds FK_R_T
  };
  const std::string reordered =
      "CONSTRAINT U_T_AB UNIQUE (B_COL, A_COL))\nCREATE TABLE R (ID INT NOT NULL, X INT, Y INT, "
      "CONSTRAINT PK_R PRIMARY KEY (ID), CONSTRAINT FK_R_T FOREIGN KEY (Y, X) REFERENCES T (B_COL, A_COL))";
  const std::string same =
      "CONSTRAINT U_T_AB UNIQUE (A_COL, B_COL))\nCREATE TABLE R (ID INT NOT NULL, X INT, Y INT, "
      "CONSTRAINT PK_R PRIMARY KEY (ID), CONSTRAINT FK_R_T FOREIGN KEY (X, Y) REFERENCES T (A_COL, B_COL))";
  const Row rows[] = {
      {reordered.c_str(), true},
      {same.c_str(), true},  // control
      {reordered.c_str(), false},
      {same.c_str(), false},  // control
  };
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + (r.defined ? " defined " : " database only ") + r.server);
      const std::string def = Tables(
          TableOf("T", IntField("K", true) + IntField("A_COL", true) + IntField("B_COL", true),
                  "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_AB fields=\"A_COL;B_COL\" unique=\"1\"/>") +
          TableOf("R", IntField("ID", true) + IntField("X") + IntField("Y"),
                  "<PK_R fields=\"ID\" unique=\"1\" primary=\"1\"/>",
                  r.defined ? "<FK_R_T constraint_type=\"R\" pkey_table_name=\"T\" column_name=\"X;Y\" "
                              "pkey_column_name=\"A_COL;B_COL\"/>"
                            : ""));
      const Outcome run = WriteAndRun(
          s, def,
          OnServer(s, "CREATE TABLE T (K INT NOT NULL, A_COL INT NOT NULL, B_COL INT NOT NULL, "
                      "CONSTRAINT PK_T PRIMARY KEY (K), " +
                          std::string(r.server)),
          {"INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 2)", "INSERT INTO R (ID, X, Y) VALUES (1, 1, 2)"},
          // The key is there, its pairs as they were: T holds (A_COL, B_COL) = (1, 2) only.
          {"INSERT INTO R (ID, X, Y) VALUES (2, 2, 1)", "INSERT INTO R (ID, X, Y) VALUES (3, 1, 2)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
      EXPECT_EQ(run.text.find("gives its name"), std::string::npos) << run.text;
      EXPECT_EQ(run.after_refused, (std::vector<bool>{true, false})) << run.text;
    }
}

// Oracle: a quoted name in another case is another name. A column or table renamed in case only,
// and a key or unique constraint held under the definition's name in small letters, come back
// under the definition's name, the rows kept. The controls: the column and the table, and the key
// held so over a column whose type changes, which the script makes again.
TEST(ScriptColumnTypes, AnObjectRenamedInCaseOnlyIsBroughtBackOnOracle) {
  struct Row {
    const char* pk;      // the key's name as made
    const char* unique;  // the unique constraint's
    const char* rename;  // after the row; empty: none
    int meant;           // A_COL's type in the definition
  };
  const Row rows[] = {
      {"PK_T", "U_T_A", "ALTER TABLE T RENAME COLUMN A_COL TO \"a_col\"", ftInteger},  // control
      {"PK_T", "U_T_A", "ALTER TABLE T RENAME TO \"t\"", ftInteger},
      {"\"pk_t\"", "U_T_A", "", ftInteger},
      {"PK_T", "\"u_t_a\"", "", ftInteger},
      // the key made again over a changed column; the control: its name as the definition's
      {"PK_T", "\"u_t_a\"", "", ftWideString},
      {"PK_T", "U_T_A", "", ftWideString},
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.pk + " " + r.unique + " " + r.rename + " " + std::to_string(r.meant));
      std::vector<std::string> then{"INSERT INTO T (K, A_COL) VALUES (1, 7)"};
      if (*r.rename) then.push_back(r.rename);
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, Definition(r.meant, r.meant == ftInteger ? "" : "size=\"20\"", "<U_T_A fields=\"A_COL\" unique=\"1\"/>"),
                           std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL NUMBER(10), CONSTRAINT ") + r.pk +
                               " PRIMARY KEY (K), CONSTRAINT " + r.unique + " UNIQUE (A_COL))",
                           then);
      });
      if (!run) continue;
      EXPECT_NE(run->compared_before, 0) << run->diff;
      EXPECT_EQ(run->refused, "") << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->text;
      EXPECT_EQ(run->rows, 1) << run->text;
      EXPECT_EQ(run->value, "7") << run->text;
      EXPECT_EQ(run->key_indexes, "PK_T=PK_T U_T_A=U_T_A ") << run->text;
    }
  }
}

// A number or a time and bytes have no conversion that keeps what the value says: the bytes of
// '12' are no 12594 nor a time of 1900-01-01, the number 12 no four bytes 0x0000000C. Such a
// column is left as it is with a comment and named by the comparison after, on every server as
// Oracle does, or goes through the text of the value; the value stays. The controls: text into
// bytes and bytes into text.
TEST(ScriptColumnTypes, NumbersAndBytesAreNotReinterpreted) {
  struct Row {
    const char *ora, *v8, *v15, *value_ora, *value_ms;
    int meant;
    const char* sizes;
    const char* kept;  // A_COL afterwards as text
  };
  const Row rows[] = {
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftInteger, "", "12"},
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftSmallint, "", "12"},
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftTimeStamp, "", "12"},
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftWideString, "size=\"20\"",
       "12"},  // control
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftLargeint, "", "12"},
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftFloat, "", "12"},
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftBCD, "prec=\"10\" size=\"2\"", "12"},
      {"RAW(100)", "VARBINARY(100)", "VARBINARY(100)", "HEXTORAW('3132')", "0x3132", ftDateTime, "", "12"},
      {"BLOB", "IMAGE", "VARBINARY(MAX)", "HEXTORAW('3132')", "0x3132", ftInteger, "", "12"},
      {"BLOB", "IMAGE", "VARBINARY(MAX)", "HEXTORAW('3132')", "0x3132", ftDateTime, "", "12"},
      {"BLOB", "IMAGE", "VARBINARY(MAX)", "HEXTORAW('3132')", "0x3132", ftWideString, "size=\"20\"", "12"},  // control
      {"NUMBER(10)", "INT", "INT", "12", "12", ftBlob, "", "12"},
      {"NUMBER(10)", "INT", "INT", "12", "12", ftVarBytes, "size=\"20\"", "12"},
      {"NUMBER(5)", "SMALLINT", "SMALLINT", "12", "12", ftBytes, "size=\"20\"", "12"},
      {"NUMBER(19)", "BIGINT", "BIGINT", "12", "12", ftBlob, "", "12"},
      {"FLOAT", "FLOAT", "FLOAT", "12", "12", ftVarBytes, "size=\"20\"", "12"},
      {"NUMBER(10, 2)", "DECIMAL(10, 2)", "DECIMAL(10, 2)", "12", "12", ftBlob, "", "12"},
      {"NUMBER(10)", "INT", "INT", "12", "12", ftWideString, "size=\"20\"", "12"},  // control
      {"NVARCHAR2(40)", "NVARCHAR(40)", "NVARCHAR(40)", "'12'", "N'12'", ftBlob, "", "12"},  // control
  };
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const bool v8 = Version8(s);
    for (const Row& r : rows) {
      const std::string held = ora ? r.ora : v8 ? r.v8 : r.v15;
      SCOPED_TRACE(ServerName(s) + " " + held + " as " + std::to_string(r.meant));
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, Definition(r.meant, r.sizes),
                           std::string("CREATE TABLE T (") + (ora ? "K NUMBER(10)" : "K INT") + " NOT NULL, A_COL " + held +
                               ", CONSTRAINT PK_T PRIMARY KEY (K))",
                           {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + (ora ? r.value_ora : r.value_ms) + ")"});
      });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->text;
      EXPECT_EQ(run->rows, 1);
      EXPECT_EQ(run->value, r.kept) << run->text;
      if (run->compared_after != 0) {
        EXPECT_NE(run->text.find("-- T.A_COL"), std::string::npos) << run->text;
      }
    }
  }
}

// SQL Server moves a national text into bytes through VARCHAR, the database's code page: a
// value with a character the code page lacks would come back with '?'. Such a column stays as it
// is with a comment, on versions 8 and 15. The controls: characters the code page has.
TEST(ScriptColumnTypes, NationalTextsIntoBytesLoseNoCharacter) {
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"N'Grüße €'", "Grüße €", false},
      {"N'Łódź'", "Łódź", true},
  };
  for (const Server& s : kSqlServers) {
    for (const auto& [value, kept, left] : rows) {
      SCOPED_TRACE(ServerName(s) + " " + value);
      const Outcome run = WriteAndRun(s, Definition(ftBlob, ""),
                                      "CREATE TABLE T (K INT NOT NULL, A_COL NVARCHAR(40), CONSTRAINT PK_T PRIMARY KEY (K))",
                                      {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + value + ")"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.value, kept) << run.text;
      EXPECT_EQ(run.text.find("-- T.A_COL is left as it is: 1 value holds characters the database's code page lacks") !=
                    std::string::npos,
                left)
          << run.text;
      EXPECT_EQ(run.compared_after != 0, left) << run.text;
    }
  }
}

// SQL Server: the rebuild for a new counter copies its rows as the column's own change would
// move them: a national text with characters the code page lacks into bytes, bytes and numbers
// into each other, a pair with no conversion leave the column with a comment; a date into a text
// in the form the move writes, never the session's; texts and bytes into each other (IMAGE and
// TEXT or NTEXT too) through the move's conversions. A national column keeps its kind of text on
// every road. Controls: characters the code page has, a number or a GUID into a text, bytes into
// a text of another family.
TEST(ScriptColumnTypes, NoRoadTurnsValuesIntoOthers) {
  struct Row {
    bool counter;  // K becomes a counter: the table is made again
    int field_type;
    const char* sizes;
    const char* now;
    const char* value;
    const char* kept;
    const char* why;  // the comment's reason; empty: the column changes or is already right
  };
  const char* lost = "1 value holds characters the database's code page lacks";
  const Row rows[] = {
      {false, ftString, "size=\"40\"", "NVARCHAR(40)", "N'Łódź'", "Łódź", ""},
      {false, ftMemo, "", "NTEXT", "N'Łódź'", "Łódź", ""},
      {false, ftFixedChar, "size=\"4\"", "NVARCHAR(40)", "N'Łódź'", "Łódź", ""},
      {true, ftString, "size=\"40\"", "NVARCHAR(40)", "N'Łódź'", "Łódź", ""},
      {true, ftBlob, "", "NVARCHAR(40)", "N'Łódź'", "Łódź", lost},
      {true, ftBlob, "", "NVARCHAR(40)", "N'Grü€'", "Grü€", ""},
      {true, ftInteger, "", "VARBINARY(100)", "0x3132", "12", "by its bytes, not by its values"},
      {true, ftBlob, "", "INT", "12", "12", "by its bytes, not by its values"},
      {true, ftWideString, "size=\"20\"", "INT", "12", "12", ""},
      {true, ftBlob, "", "NTEXT", "N'ab'", "ab", ""},
      {true, ftBlob, "", "NVARCHAR(40)", "N'ab'", "ab", ""},
      {true, ftMemo, "", "IMAGE", "0x6162", "ab", ""},
      {true, ftMemo, "", "VARBINARY(100)", "0x6162", "ab", ""},
      {true, ftInteger, "", "UNIQUEIDENTIFIER", "'6F9619FF-8B86-D011-B42D-00C04FC964FF'",
       "6F9619FF-8B86-D011-B42D-00C04FC964FF", "SQL Server converts no UNIQUEIDENTIFIER into INT"},
      {true, ftString, "size=\"40\"", "UNIQUEIDENTIFIER", "'6F9619FF-8B86-D011-B42D-00C04FC964FF'",
       "6F9619FF-8B86-D011-B42D-00C04FC964FF", ""},
      {true, ftString, "size=\"40\"", "DATETIME", "'2024-01-02 03:04:05'", "2024-01-02 03:04:05.000", ""},
  };
  for (const Server& s : kSqlServers) {
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.now + " " + r.value + (r.counter ? " counter" : ""));
      std::string definition = Definition(r.field_type, r.sizes);
      if (r.counter) definition.replace(definition.find("<K dataType=\"3\""), 15, "<K dataType=\"14\"");
      const Outcome run = WriteAndRun(s, definition,
                                      std::string("CREATE TABLE T (K INT NOT NULL, A_COL ") + r.now +
                                          ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                      {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + r.value + ")"});
      const bool left = *r.why != 0;
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.value, r.kept) << run.text;
      EXPECT_EQ(run.rows, 1) << run.text;
      const bool commented = run.text.find("-- T.A_COL is left as it is: ") != std::string::npos ||
                             run.text.find("-- T.A_COL keeps its type ") != std::string::npos;
      EXPECT_EQ(commented, left) << run.text;
      if (left) {
        EXPECT_NE(run.text.find(r.why), std::string::npos) << run.text;
      }
      EXPECT_EQ(run.compared_after != 0, left) << run.text;
    }
  }
}

// Oracle: a key, unique constraint or index held under a quoted name in another case comes back
// under the definition's name when an index over other columns holds that name, when a foreign
// key references the key, and when the key's index was renamed apart, and beside a table or a
// sequence of that name (of another name space); another constraint, or the index of another key,
// holding the name is not touched and the quoted name stays, with a comment. A key's index that
// holds the name of a missing one takes its key's name (a table of that name holds none of it);
// where another index holds the key's name, the missing one is left unmade and the key stays. The
// script runs to its end and the rows stay. The controls: the quoted name alone, the other
// constraint, an index that backs nothing.
TEST(ScriptColumnTypes, ANameHeldInAnotherCaseComesBackBesideItsNeighboursOnOracle) {
  struct Row {
    const char* p_key;  // P's key as made
    const char* t_rest;  // T's keys and indexes beside its columns
    const char* then;    // one more statement before the script; empty: none
    const char* holder;  // empty: the comparison after finds nothing; else what keeps the quoted name
    const char* note = "";  // a line the script holds, for what it leaves unmade
    const char* keys = "";  // T's constraints afterwards as "name=its index "; empty: not read
  };
  const Row rows[] = {
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))", "", ""},  // control
      {"\"pk_p\"", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (A_COL))", "", ""},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))\nCREATE INDEX U_T_A ON T (K, B_COL)",
       "", ""},  // control: a plain index of T that backs nothing goes
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE UNIQUE INDEX U_T_A ON T (K, B_COL)", "", "", "",
       "PK_T=PK_T FK_T_P= U_T_A=U_T_A "},  // control: the name's unique index over other columns is made again
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))\nCREATE UNIQUE INDEX U_T_A ON T (K, B_COL)",
       "", "", "", "PK_T=PK_T FK_T_P= U_T_A=U_T_A "},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE UNIQUE INDEX \"u_t_a\" ON T (A_COL)\n"
       "CREATE UNIQUE INDEX U_T_A ON T (K, B_COL)", "", ""},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))\nCREATE TABLE U_T_A (X NUMBER(10))",
       "", ""},  // a table's name is no index's nor constraint's
      {"PK_P", ", CONSTRAINT \"pk_t\" PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (A_COL))", "", ""},  // control
      {"PK_P", ", CONSTRAINT \"pk_t\" PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (A_COL))",
       "ALTER INDEX \"pk_t\" RENAME TO \"ix_k\"", ""},
      {"PK_P", ", CONSTRAINT \"pk_t\" PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (A_COL))",
       "ALTER INDEX \"pk_t\" RENAME TO PK_T", ""},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))", "CREATE SEQUENCE U_T_A", ""},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))\nCREATE TABLE Q (Z NUMBER(10), "
       "CONSTRAINT U_T_A UNIQUE (Z))", "", "the constraint U_T_A of Q"},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))\nCREATE TABLE Q (Z NUMBER(10))\n"
       "CREATE UNIQUE INDEX U_T_A ON Q (Z)\nALTER TABLE Q ADD CONSTRAINT UQ_Z UNIQUE (Z)", "",
       "the index U_T_A of Q's constraint UQ_Z"},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))\nCREATE TABLE Q (Z NUMBER(10))\n"
       "CREATE UNIQUE INDEX U_T_A ON Q (Z)", "", "the index U_T_A of Q"},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))\nCREATE TABLE Q (Z NUMBER(10))\n"
       "CREATE INDEX U_T_A ON Q (Z)", "", "the index U_T_A of Q"},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT \"u_t_a\" UNIQUE (A_COL))", "ALTER INDEX PK_T RENAME TO U_T_A",
       "the index U_T_A of T's constraint PK_T"},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K))", "ALTER INDEX PK_T RENAME TO U_T_A", ""},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE PK_T (X NUMBER(10))", "ALTER INDEX PK_T RENAME TO U_T_A", "",
       "", "PK_T=PK_T FK_T_P= U_T_A=U_T_A "},  // control: a table holds no index's name
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE TABLE Q (Z NUMBER(10))",
       "ALTER INDEX PK_T RENAME TO U_T_A\nCREATE INDEX PK_T ON Q (Z)", "",
       "-- Index U_T_A on T is not made: the index of T's key PK_T holds its name, and the index PK_T of Q holds the key's",
       "PK_T=U_T_A FK_T_P= "},
      {"PK_P", ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT UQ_B UNIQUE (B_COL))", "ALTER INDEX UQ_B RENAME TO U_T_A", ""},
  };
  const std::string def =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><P><FIELDS><ID dataType=\"3\" "
      "notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/>"
      "<ROWS/></P><T><FIELDS><K dataType=\"3\" notnull=\"1\"/><A_COL dataType=\"3\"/><B_COL dataType=\"3\"/></FIELDS>"
      "<INDEXES><PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><U_T_A fields=\"A_COL\" unique=\"1\"/></INDEXES>"
      "<CONSTRAINTS><FK_T_P constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"A_COL\" pkey_column_name=\"ID\"/>"
      "</CONSTRAINTS><ROWS/></T></TABLES></DB>";
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.p_key + " " + r.t_rest + " " + r.then);
      std::vector<std::string> before{"INSERT INTO P (ID) VALUES (1)", "INSERT INTO P (ID) VALUES (2)",
                                      "INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 2)",
                                      "INSERT INTO T (K, A_COL, B_COL) VALUES (2, 2, 1)"};
      for (std::string_view then = r.then; !then.empty();) {
        const size_t end = std::min(then.find('\n'), then.size());
        before.emplace_back(then.substr(0, end));
        then.remove_prefix(std::min(end + 1, then.size()));
      }
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, def,
                           std::string("CREATE TABLE P (ID NUMBER(10) NOT NULL, CONSTRAINT ") + r.p_key +
                               " PRIMARY KEY (ID))\nCREATE TABLE T (K NUMBER(10) NOT NULL, A_COL NUMBER(10), B_COL NUMBER(10), "
                               "CONSTRAINT FK_T_P FOREIGN KEY (A_COL) REFERENCES P (ID)" + r.t_rest,
                           before);
      });
      if (!run) continue;
      EXPECT_NE(run->compared_before, 0) << run->diff;
      EXPECT_EQ(run->refused, "") << run->text;
      EXPECT_EQ(run->compared_after == 0, *r.holder == 0 && *r.note == 0) << run->text;
      if (*r.note) {
        EXPECT_NE(run->text.find(r.note), std::string::npos) << run->text;
      }
      if (*r.keys) {
        EXPECT_EQ(run->key_indexes, r.keys) << run->text;
      }
      EXPECT_EQ(run->text.find(std::string("-- T: \"u_t_a\" keeps its name, which ") + r.holder + " holds") !=
                    std::string::npos,
                *r.holder != 0)
          << run->text;
      EXPECT_EQ(run->rows, 2) << run->text;
      EXPECT_EQ(run->value, "1") << run->text;
    }
  }
}

// SQL Server: a long text or bytes value moved into bytes or a text keeps every character and
// byte past 4000 and 8000, and loses no character the code page lacks wherever it stands. The
// controls: the same pairs with short values, and the character within the first 4000.
TEST(ScriptColumnTypes, LongValuesMovedBetweenTextsAndBytesStayWhole) {
  const std::string many(4000, 'a'), more(9000, 'a');
  std::string hex = "0x";
  for (size_t i = 0; i < more.size(); ++i) hex += "61";
  struct Row {
    const char *v8, *v15;
    int meant;
    std::string literal, value;  // the value as inserted and as it must read back
    bool left;                   // left as it is with the code page comment
    bool cut8;                   // version 8, which has no (MAX) types: left as it is, too long to move
  };
  const Row rows[] = {
      {"NTEXT", "NVARCHAR(MAX)", ftBlob, "N'\xC5\x81" + many + "'", "\xC5\x81" + many, true, false},  // control
      {"NTEXT", "NVARCHAR(MAX)", ftBlob, "N'" + many + "\xC5\x81'", many + "\xC5\x81", true, false},
      {"NTEXT", "NVARCHAR(MAX)", ftBlob, "N'ab\xC3\xBC'", "ab\xC3\xBC", false, false},  // control
      {"NTEXT", "NVARCHAR(MAX)", ftBlob, "N'" + many + "\xC3\xBC'", many + "\xC3\xBC", false, true},
      {"TEXT", "VARCHAR(MAX)", ftBlob, "'ab'", "ab", false, false},  // control
      {"TEXT", "VARCHAR(MAX)", ftBlob, "'" + more + "'", more, false, true},
      {"IMAGE", "VARBINARY(MAX)", ftMemo, "0x6162", "ab", false, false},  // control
      {"IMAGE", "VARBINARY(MAX)", ftMemo, hex, more, false, true},
  };
  for (const Server& s : kSqlServers) {
    const bool v8 = Version8(s);
    for (const Row& r : rows) {
      const std::string held = v8 ? r.v8 : r.v15;
      SCOPED_TRACE(ServerName(s) + " " + held + " as " + std::to_string(r.meant) + ", " + std::to_string(r.value.size()) +
                   " bytes ending " + r.value.substr(r.value.size() - 2));
      const Outcome run = WriteAndRun(s, Definition(r.meant, ""),
                                      "CREATE TABLE T (K INT NOT NULL, A_COL " + held + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                      {"INSERT INTO T (K, A_COL) VALUES (1, " + r.literal + ")"});
      // The values are long: the script and the value's end tell what happened.
      const std::string end = run.value.size() > 4 ? run.value.substr(run.value.size() - 4) : run.value;
      EXPECT_EQ(run.refused, "") << Statements(run.text);
      EXPECT_TRUE(run.value == r.value) << "ends with " << end << ", " << run.value.size() << " bytes\n"
                                        << Statements(run.text).substr(0, 600);
      EXPECT_EQ(run.text.find("-- T.A_COL is left as it is: 1 value holds characters the database's code page lacks") !=
                    std::string::npos,
                r.left)
          << Statements(run.text).substr(0, 600);
      EXPECT_EQ(run.text.find("-- T.A_COL is left as it is: 1 value is longer than 8000 bytes, which the move into ") !=
                    std::string::npos,
                v8 && r.cut8)
          << Statements(run.text).substr(0, 600);
    }
  }
}

// SQL Server: a column of bytes, a number or a date that holds only NULLs takes its new type
// and the script runs to its end; only values could be turned by their layout. The control: a
// national text holding only NULLs.
TEST(ScriptColumnTypes, BytesAndValuesHoldingOnlyNullsTakeTheirType) {
  struct Row {
    const char *v8, *v15;
    int meant;
    const char* sizes;
  };
  const Row rows[] = {
      {"NVARCHAR(40)", "NVARCHAR(40)", ftInteger, ""},  // control
      {"VARBINARY(100)", "VARBINARY(100)", ftInteger, ""},
      {"IMAGE", "VARBINARY(MAX)", ftInteger, ""},
      {"IMAGE", "VARBINARY(MAX)", ftDateTime, ""},
      {"VARBINARY(100)", "VARBINARY(100)", ftDateTime, ""},
      {"INT", "INT", ftBlob, ""},
      {"DATETIME", "DATETIME", ftBlob, ""},
      {"DATETIME", "DATETIME", ftVarBytes, "size=\"20\""},
      {"DECIMAL(10, 2)", "DECIMAL(10, 2)", ftVarBytes, "size=\"20\""},
  };
  for (const Server& s : kSqlServers) {
    const bool v8 = Version8(s);
    for (const Row& r : rows) {
      const std::string held = v8 ? r.v8 : r.v15;
      SCOPED_TRACE(ServerName(s) + " " + held + " as " + std::to_string(r.meant));
      const Outcome run = WriteAndRun(s, Definition(r.meant, r.sizes),
                                      "CREATE TABLE T (K INT NOT NULL, A_COL " + held + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                      {"INSERT INTO T (K, A_COL) VALUES (1, NULL)"});
      EXPECT_EQ(run.refused, "") << run.text;
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1);
      EXPECT_EQ(run.value, "") << run.text;
    }
  }
}

// Oracle holds a quoted name as written: an index or key in lower case is another one than the
// key's index or the key in upper case, and the lists keep them apart. The controls: other names.
TEST(ScriptColumnTypes, OracleKeysOverEarlierIndexesKeepNamesInOtherCaseApart) {
  struct Row {
    const char* other;   // made after PK_T over K, which takes IX_T made before it
    bool fields;         // the fields of PK_T, else T's indexes
    const char* want;
  };
  const Row rows[] = {
      {"CREATE INDEX \"ix_t\" ON T (B_COL)", false, "PK_T ix_t"},
      {"CREATE INDEX IX_T2 ON T (B_COL)", false, "PK_T IX_T2"},  // control
      {"CREATE UNIQUE INDEX IX_U ON T (B_COL)\nALTER TABLE T ADD CONSTRAINT \"pk_t\" UNIQUE (B_COL)", true, "K"},
      {"CREATE UNIQUE INDEX IX_U ON T (B_COL)\nALTER TABLE T ADD CONSTRAINT U_T UNIQUE (B_COL)", true, "K"},  // control
  };
  const std::string definition =
      Tables(TableOf("T", IntField("K", true) + IntField("B_COL", true), "<PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>"));
  for (const Server& s : kServers)
    for (const Row& r : rows) {
      if (std::string(s.driver) != "Ora") continue;
      SCOPED_TRACE(ServerName(s) + " " + r.other);
      dac::TestServer server(s.driver, std::string(s.fixture) +
                                           "CREATE TABLE T (K NUMBER(10) NOT NULL, B_COL NUMBER(10) NOT NULL)\n"
                                           "CREATE UNIQUE INDEX IX_T ON T (K)\n"
                                           "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)\n" +
                                           r.other + "\n");
      server.Install();
      bool textOrConfig = false;
      TDB_Copy copy(nullptr, nullptr, "DATA", false, s.conn, true, TOperationType::otActivateOnly, false, false,
                    textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
      ASSERT_TRUE(copy.db_xml && copy.db_xml->LoadXML(definition, false));
      TMetaResult list = copy.GetMetaInfoQuery(copy.DestConnection, r.fields ? dac::mkIndexFields : dac::mkIndexes, "T",
                                               {}, {}, r.fields ? "PK_T" : "", false, false);
      ASSERT_TRUE(list);
      std::string names;
      for (; !list.ds->Eof(); list.ds->Next())
        names += (names.empty() ? "" : " ") + list.ds->FieldByName(r.fields ? "COLUMN_NAME" : "INDEX_NAME").AsString();
      EXPECT_EQ(names, r.want);
    }
}

// A definition's counter is named as the destination gets its column ("ÄNDERUNG" is AENDERUNG
// there): A_B's counter ÄNDERUNG makes the joined names of A's counter B_ÄNDERUNG too, so A gets
// names of its own and the script runs to its end. The control: the counter AENDERUNG.
TEST(ScriptColumnTypes, OracleCounterOfADefinitionYieldsTheJoinedNamesOfAColumnAsTheDestinationNamesIt) {
  const std::string apart = IdentitySequenceName("A", "B_AENDERUNG", true);
  const std::string counter = "dataType=\"" + std::to_string(ftAutoInc) + "\" notnull=\"1\"/>";
  for (const char* other : {"ÄNDERUNG", "AENDERUNG"}) {
    SCOPED_TRACE(other);
    const std::string definition =
        Tables(TableOf("A", "<B_ÄNDERUNG " + counter + IntField("N"), "") +
               TableOf("A_B", "<" + std::string(other) + " " + counter + IntField("N"), ""));
    const Outcome run = WriteAndRun(kServers[2], definition, "");
    EXPECT_NE(run.text.find("CREATE SEQUENCE " + apart + ";"), std::string::npos) << run.text;
    EXPECT_EQ(run.refused, "") << run.text;
  }
}

// A database made from a definition is what its update script wants: the script of the same
// definition against it writes nothing. Creation names a column as the definition spells it
// ("B_ÄNDERUNG"), and the counters' sequences and triggers after it; names beyond the server's
// limit are cut alike. The controls: ASCII names, counters whose joined names meet too.
TEST(ScriptColumnTypes, ADatabaseMadeFromADefinitionIsWhatItsScriptWants) {
  const std::string counter = "dataType=\"" + std::to_string(ftAutoInc) + "\" notnull=\"1\"/>";
  std::string cyrillic;
  for (int i = 0; i < 20; ++i) cyrillic += "\xD0\x94";
  const auto pair = [&](const std::string& a, const std::string& ab) {
    return TableOf("A", "<" + a + " " + counter + IntField("N"), "") + TableOf("A_B", "<" + ab + " " + counter, "");
  };
  const struct {
    const char* what;
    std::string tables;
  } rows[] = {
      {"a column beyond the conversion", TableOf("A", IntField("\xC3\x84NDERUNG"), "")},
      {"counters meeting beyond the conversion", pair("B_\xC3\x84NDERUNG", "AENDERUNG")},
      {"an ASCII column (control)", TableOf("A", IntField("AENDERUNG"), "")},
      {"counters meeting in ASCII (control)", pair("B_AENDERUNG", "AENDERUNG")},
      {"a column of 40 bytes in 20 letters", TableOf("A", IntField(cyrillic), "")},
      {"a counter of 40 bytes in 20 letters", TableOf("A", "<" + cyrillic + " " + counter, "")},
      {"a column of 40 ASCII letters (control)", TableOf("A", IntField(std::string(40, 'L')), "")},
  };
  for (const Server& s : kServers)
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(s.fixture) + r.what);
      const std::string definition = Tables(r.tables);
      std::string made;
      {
        dac::TestServer server(s.driver, s.fixture);
        server.Install();
        dac::Connection conn(s.conn);
        conn.Open();
        TDB_XML x(&conn, {}, "DATA");
        ASSERT_TRUE(x.LoadXML(definition, false));
        for (const char* table : {"A", "A_B"}) {
          if (r.tables.find("<" + std::string(table) + ">") == std::string::npos) continue;
          TFKMemTab* tab = nullptr;
          ASSERT_EQ(x.LoadTable(table, tab, true, false, false), 0) << table;
        }
        for (std::string statement : server.Statements()) {
          std::replace_if(statement.begin(), statement.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
          made += statement + "\n";
        }
      }
      const Outcome run = WriteAndRun(s, definition, made);
      EXPECT_EQ(Statements(run.text), "") << "made:\n" << made;
      EXPECT_EQ(run.compared_before, 0) << run.diff;
    }
}

// Oracle: a column holding only NULLs takes its new type where no conversion reaches its pair,
// as on SQL Server: no value is lost, so nothing is left for the comparison after to name. The
// controls: a pair that converts, and the same column holding a value, which stays as it is with
// the comment that names the pair.
TEST(ScriptColumnTypes, OracleColumnsHoldingOnlyNullsTakeTheirType) {
  struct Row {
    const char* held;
    int meant;
    const char* sizes;
    const char* literal;  // a value the held type takes; none: the column is only run holding NULL
    bool converts;
  };
  const Row rows[] = {
      {"NVARCHAR2(40)", ftInteger, "", "'12'", true},  // control
      {"RAW(100)", ftInteger, "", nullptr, false},
      {"BLOB", ftInteger, "", "HEXTORAW('41')", false},
      {"BLOB", ftDateTime, "", nullptr, false},
      {"NUMBER(10)", ftBlob, "", "5", false},
      {"DATE", ftBlob, "", nullptr, false},
      {"DATE", ftVarBytes, "size=\"20\"", "DATE '2024-01-02'", false},
      {"RAW(20)", ftDateTime, "", "HEXTORAW('41')", false},
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows)
      for (const bool value : {false, true}) {
        if (value && r.literal == nullptr) continue;
        SCOPED_TRACE(ServerName(s) + " " + r.held + " as " + std::to_string(r.meant) + (value ? " with a value" : ""));
        const Outcome run = WriteAndRun(s, Definition(r.meant, r.sizes),
                                        std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL ") + r.held +
                                            ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                        {std::string("INSERT INTO T (K, A_COL) VALUES (1, ") + (value ? r.literal : "NULL") + ")"});
        const bool left = value && !r.converts;
        EXPECT_EQ(run.refused, "") << run.text;
        EXPECT_EQ(run.compared_after == 0, !left) << run.text;
        EXPECT_EQ(run.text.find("-- T.A_COL is left as it is: Oracle converts no ") != std::string::npos, left) << run.text;
        EXPECT_EQ(run.rows, 1);
        if (!value || r.converts) {
          EXPECT_EQ(run.value, value ? "12" : "") << run.text;
        }
      }
  }
}

// SQL Server: the rebuild for a new counter copies a column holding only NULLs into its new
// type too, where the pair has no implicit conversion (206, 257 even for NULLs: the server
// refuses the statement as it compiles it): the copy takes NULL, or the script stops with the
// table half rebuilt. The controls: a pair that converts, and the same pairs without the
// counter.
TEST(ScriptColumnTypes, TheCounterRebuildGivesAColumnHoldingOnlyNullsItsType) {
  struct Row {
    bool counter;
    const char *v8, *v15;
    int meant;
  };
  const Row rows[] = {
      {true, "NVARCHAR(40)", "NVARCHAR(40)", ftInteger},  // control
      {false, "IMAGE", "VARBINARY(MAX)", ftInteger},      // control
      {true, "IMAGE", "VARBINARY(MAX)", ftInteger},
      {true, "IMAGE", "VARBINARY(MAX)", ftDateTime},
      {false, "DATETIME", "DATETIME", ftBlob},  // control
      {true, "DATETIME", "DATETIME", ftBlob},
      {true, "INT", "INT", ftBlob},
  };
  for (const Server& s : kSqlServers) {
    const bool v8 = Version8(s);
    for (const Row& r : rows) {
      const std::string held = v8 ? r.v8 : r.v15;
      SCOPED_TRACE(ServerName(s) + " " + held + " as " + std::to_string(r.meant) + (r.counter ? ", K a counter" : ""));
      std::string definition = Definition(r.meant, "");
      if (r.counter) definition.replace(definition.find("<K dataType=\"3\""), 15, "<K dataType=\"14\"");
      const Outcome run = WriteAndRun(s, definition,
                                      "CREATE TABLE T (K INT NOT NULL, A_COL " + held + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                                      {"INSERT INTO T (K, A_COL) VALUES (1, NULL)"});
      EXPECT_EQ(run.refused, "") << Statements(run.text);
      EXPECT_EQ(run.compared_after, 0) << run.text;
      EXPECT_EQ(run.rows, 1);
    }
  }
}

// Oracle: the definition's key, unique key, index or foreign key held bare over its own columns
// beside a quoted one of its name in another case over other columns is in place, whichever of
// the two the catalog lists first (it lists the primary key, then unique indexes, then plain
// ones, and foreign keys in no order of name); the quoted one is no object of the definition's
// and stays. The controls: the same pairs listed bare first, and a key of another name.
TEST(ScriptColumnTypes, TheBareNameOverItsColumnsIsInPlaceBesideAQuotedOneListedFirstOnOracle) {
  struct Row {
    const char* pk;      // T's primary key as made
    const char* fk;      // T's first foreign key as made
    const char* then;    // more statements making T's objects
  };
  const Row rows[] = {
      {"PK_T", "FK_T_P FOREIGN KEY (A_COL)", "CREATE INDEX \"ix_b\" ON T (A_COL)"},  // control: both plain, bare listed first
      {"PK_T", "FK_T_P FOREIGN KEY (A_COL)", "CREATE UNIQUE INDEX \"ix_b\" ON T (A_COL)"},
      {"PK_T", "FK_T_P FOREIGN KEY (A_COL)", "ALTER TABLE T ADD CONSTRAINT \"ix_b\" UNIQUE (A_COL)"},
      {"PK_T", "FK_T_P FOREIGN KEY (A_COL)", "ALTER TABLE T ADD CONSTRAINT \"fk_t_p\" FOREIGN KEY (B_COL) REFERENCES P (ID)"},  // control
      {"PK_T", "\"fk_t_p\" FOREIGN KEY (B_COL)", "ALTER TABLE T ADD CONSTRAINT FK_T_P FOREIGN KEY (A_COL) REFERENCES P (ID)"},
      {"\"zz\"", "FK_T_P FOREIGN KEY (A_COL)", ""},  // control: a key of another name, listed first
      {"\"u_t_a\"", "FK_T_P FOREIGN KEY (A_COL)", ""},
  };
  const std::string def =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><P><FIELDS><ID dataType=\"3\" "
      "notnull=\"1\"/></FIELDS><INDEXES><PK_P fields=\"ID\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS/>"
      "<ROWS/></P><T><FIELDS><K dataType=\"3\" notnull=\"1\"/><A_COL dataType=\"3\"/><B_COL dataType=\"3\"/></FIELDS>"
      "<INDEXES><PK_T fields=\"K\" unique=\"1\" primary=\"1\"/><IX_B fields=\"B_COL\"/>"
      "<U_T_A fields=\"A_COL;B_COL\" unique=\"1\"/></INDEXES>"
      "<CONSTRAINTS><FK_T_P constraint_type=\"R\" pkey_table_name=\"P\" column_name=\"A_COL\" pkey_column_name=\"ID\"/>"
      "</CONSTRAINTS><ROWS/></T></TABLES></DB>";
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.pk + " " + r.fk + " " + r.then);
      const std::string dest = std::string("CREATE TABLE P (ID NUMBER(10) NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID))\n"
                                           "CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL NUMBER(10), B_COL NUMBER(10), "
                                           "CONSTRAINT ") + r.pk + " PRIMARY KEY (K), CONSTRAINT U_T_A UNIQUE (A_COL, B_COL), "
                               "CONSTRAINT " + r.fk + " REFERENCES P (ID))\n"
                               "CREATE INDEX IX_B ON T (B_COL)";
      std::vector<std::string> before{"INSERT INTO P (ID) VALUES (1)", "INSERT INTO P (ID) VALUES (2)",
                                      "INSERT INTO T (K, A_COL, B_COL) VALUES (1, 1, 2)",
                                      "INSERT INTO T (K, A_COL, B_COL) VALUES (2, 2, 1)"};
      if (*r.then) before.emplace_back(r.then);
      const std::optional<Outcome> run = Attempt([&] { return WriteAndRun(s, def, dest, before); });
      if (!run) continue;
      // Only a key of another name is a drift.
      EXPECT_EQ(run->compared_before != 0, std::string(r.pk) != "PK_T") << run->diff << run->text;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->text;
      EXPECT_EQ(run->rows, 2) << run->text;
    }
  }
}


// Oracle: a table may hold the definition's column bare beside a quoted one of its name in another
// case (another column there). The bare one over the definition's type is the definition's, in
// whichever place the table lists the two: the script renames nothing (ORA-00957) and moves
// nothing, and both columns keep their values. The controls: the bare one listed first. The
// definition's index over the quoted one is over another column, and is made again.
TEST(ScriptColumnTypes, TheBareColumnIsInPlaceBesideAQuotedOneOfItsNameOnOracle) {
  struct Row {
    const char* columns;
    const char* indexed;  // the column IX_A is made over
    const char* more;     // a further statement making T's objects
  };
  const Row rows[] = {
      {"A_COL NUMBER(10), \"a_col\" VARCHAR2(10)", "A_COL", ""},  // control
      {"\"a_col\" VARCHAR2(10), A_COL NUMBER(10)", "A_COL", ""},
      {"A_COL NUMBER(10), \"a_col\" NUMBER(10)", "A_COL", ""},  // control
      {"\"a_col\" NUMBER(10), A_COL NUMBER(10)", "A_COL", ""},
      {"A_COL NUMBER(10), \"a_col\" NUMBER(10)", "\"a_col\"", ""},
      {"\"a_col\" NUMBER(10), A_COL NUMBER(10)", "\"a_col\"", ""},
      // The bare one moves to its type; the quoted one's index stays over it (made again over the
      // bare one, ORA-01408).
      {"A_COL VARCHAR2(10), \"a_col\" NUMBER(10)", "A_COL", "\nCREATE INDEX IX_Q ON T (\"a_col\")"},
      {"\"a_col\" NUMBER(10), A_COL VARCHAR2(10)", "A_COL", "\nCREATE INDEX IX_Q ON T (\"a_col\")"},
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.columns + " " + r.indexed);
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, Definition(ftInteger, "", "<IX_A fields=\"A_COL\"/>"),
                           std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, ") + r.columns +
                               ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE INDEX IX_A ON T (" + r.indexed + ")" + r.more,
                           {"INSERT INTO T (K, A_COL, \"a_col\") VALUES (1, 5, '6')"},
                           {"SELECT K FROM T WHERE \"a_col\" = '6'"});
      });
      if (!run) continue;
      EXPECT_EQ(run->compared_before != 0, std::string(r.indexed) != "A_COL" || *r.more) << run->diff;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->text;
      EXPECT_EQ(run->value, "5") << run->text;
      EXPECT_EQ(run->after_refused, std::vector<bool>{false}) << run->text;
    }
  }
}

// Oracle: a unique index over a quoted column beside the bare one of its name is over another
// column: the bare one's values, which become one number ('1' and '01'), clash under no key, and
// the bare one takes its type. The controls: the key over the bare one itself, which leaves it as
// it is, and the quoted one's key over values that stay apart; a key over both counts the pairs.
TEST(ScriptColumnTypes, AKeyOverAQuotedColumnBesideTheBareOneIsNoClashOfItsValuesOnOracle) {
  struct Row {
    const char* columns;
    const char* unique;  // the column U_Q is made over
    const char* second;  // A_COL of the row K = 2
    bool converted;
    const char* quoted_second = "2";  // "a_col" of the row K = 2
  };
  const Row rows[] = {
      {"A_COL VARCHAR2(10), \"a_col\" NUMBER(10)", "A_COL", "01", false},  // control
      {"A_COL VARCHAR2(10), \"a_col\" NUMBER(10)", "A_COL", "2", true},    // control
      {"A_COL VARCHAR2(10), \"a_col\" NUMBER(10)", "\"a_col\"", "01", true},
      {"\"a_col\" NUMBER(10), A_COL VARCHAR2(10)", "\"a_col\"", "01", true},
      // A key over both: the pairs stay apart unless the quoted one's values are one as well.
      {"A_COL VARCHAR2(10), \"a_col\" NUMBER(10)", "A_COL, \"a_col\"", "01", true},
      {"\"a_col\" NUMBER(10), A_COL VARCHAR2(10)", "A_COL, \"a_col\"", "01", true},
      {"\"a_col\" NUMBER(10), A_COL VARCHAR2(10)", "\"a_col\", A_COL", "01", true},
      {"A_COL VARCHAR2(10), \"a_col\" NUMBER(10)", "A_COL, \"a_col\"", "01", false, "1"},  // control
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(ServerName(s) + " " + r.columns + " " + r.unique + " " + r.second);
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, Definition(ftInteger, ""),
                           std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, ") + r.columns +
                               ", CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE UNIQUE INDEX U_Q ON T (" + r.unique + ")",
                           {"INSERT INTO T (K, A_COL, \"a_col\") VALUES (1, '1', 1)",
                            std::string("INSERT INTO T (K, A_COL, \"a_col\") VALUES (2, '") + r.second + "', " +
                                r.quoted_second + ")"},
                           {"SELECT K FROM T WHERE \"a_col\" = 2"});
      });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->compared_after == 0, r.converted) << run->text;
      EXPECT_EQ(run->text.find("rows hold one value") == std::string::npos, r.converted) << run->text;
      EXPECT_EQ(run->rows, 2) << run->text;
      EXPECT_EQ(run->after_refused, std::vector<bool>{false}) << run->text;
    }
  }
}

// Oracle: an index over a column that changes its type and a quoted one of its name beside it is
// made again over the two columns as held, the quoted one quoted (bare, it would name the first
// twice). The controls: an index over the changing column and the key's.
TEST(ScriptColumnTypes, AnIndexMadeAgainKeepsAQuotedColumnBesideTheBareOneOnOracle) {
  const char* indexes[] = {"K, A_COL", "A_COL, \"a_col\"", "\"a_col\", A_COL"};
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const char* ix : indexes) {
      SCOPED_TRACE(ServerName(s) + " " + ix);
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, Definition(ftInteger, ""),
                           std::string("CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL VARCHAR2(10), \"a_col\" NUMBER(10), "
                                       "CONSTRAINT PK_T PRIMARY KEY (K))\nCREATE INDEX IX_Z ON T (") + ix + ")",
                           {"INSERT INTO T (K, A_COL, \"a_col\") VALUES (1, '5', 6)"},
                           {"SELECT K FROM T WHERE \"a_col\" = 6"});
      });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_NE(run->text.find(std::string("CREATE INDEX IX_Z ON T(") + ix + ");"), std::string::npos) << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->text;
      EXPECT_EQ(run->value, "5") << run->text;
      EXPECT_EQ(run->after_refused, std::vector<bool>{false}) << run->text;
    }
  }
}

}  // namespace script_column_types
}  // namespace lorvik

namespace lorvik {
namespace script_column_types {

// Oracle: the bare column moves to the definition's type of every class (a memo, a date, a text, a
// binary) beside a quoted one of its name in another case, listed before or after it: the script
// runs to its end, the bare one holds its value in the new type, the quoted one keeps its own, and
// the comparison after is empty. The control: the bare one alone.
TEST(ScriptColumnTypes, TheBareColumnMovesToEveryTypeBesideAQuotedTwinOnOracle) {
  struct Row {
    TFieldType type;
    const char* sizes;
    const char* held;   // A_COL's type there
    const char* value;  // A_COL's value there, as SQL
    const char* kept;   // A_COL afterwards
  };
  const Row rows[] = {
      {ftMemo, "", "NUMBER(10)", "5", "5"},
      {ftString, "size=\"20\"", "NUMBER(10)", "5", "5"},
      {ftDateTime, "", "VARCHAR2(20)", "'2024-01-02 03:04:05'", "2024-01-02 03:04:05"},
      {ftInteger, "", "VARCHAR2(20)", "'5'", "5"},
      {ftBlob, "", "VARCHAR2(20)", "'ab'", "ab"},
  };
  const char* twins[] = {"", "\"a_col\" NUMBER(10), ", "! , \"a_col\" NUMBER(10)"};  // none (control), before, after
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows)
      for (const std::string twin : twins) {
        SCOPED_TRACE(ServerName(s) + " " + r.held + " to " + std::to_string(r.type) + " twin [" + twin + "]");
        const bool has = !twin.empty();
        const std::string bare = std::string("A_COL ") + r.held;
        const std::string cols = !has ? bare : twin[0] == '!' ? bare + twin.substr(2) : twin + bare;
        const std::optional<Outcome> run = Attempt([&] {
          return WriteAndRun(s, Definition(r.type, r.sizes),
                             "CREATE TABLE T (K NUMBER(10) NOT NULL, " + cols + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                             {std::string("INSERT INTO T (K, A_COL") + (has ? ", \"a_col\"" : "") + ") VALUES (1, " +
                              r.value + (has ? ", 6" : "") + ")"},
                             {has ? "SELECT K FROM T WHERE \"a_col\" = 6" : "SELECT K FROM T"});
        });
        if (!run) continue;
        EXPECT_EQ(run->refused, "") << run->diff << run->text;
        EXPECT_EQ(run->compared_after, 0) << run->text;
        if (r.type != ftBlob) {
          EXPECT_EQ(run->value, r.kept) << run->text;
        }
        EXPECT_EQ(run->rows, 1);
        EXPECT_EQ(run->after_refused, std::vector<bool>{false}) << run->text;
      }
  }
}

// Oracle: the definition's table held bare beside a quoted one of its name in another case ("t"),
// made before or after it: the bare one is the definition's and moves its column; the quoted one is
// another table, kept with its rows. The control: the bare one alone.
TEST(ScriptColumnTypes, TheBareTableMovesBesideAQuotedTwinOnOracle) {
  const std::string bare = "CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))";
  const std::string twin = "CREATE TABLE \"t\" (K NUMBER(10) NOT NULL, A_COL VARCHAR2(10), CONSTRAINT \"pk_t\" PRIMARY KEY (K))";
  const std::string orders[] = {bare, twin + "\n" + bare, bare + "\n" + twin};
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const std::string& dest : orders) {
      const bool has = dest.find("\"t\"") != std::string::npos;
      SCOPED_TRACE(ServerName(s) + " " + dest);
      std::vector<std::string> rows{"INSERT INTO T (K, A_COL) VALUES (1, '5')"};
      if (has) rows.emplace_back("INSERT INTO \"t\" (K, A_COL) VALUES (1, 'x')");
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, Definition(ftInteger, ""), dest, rows,
                           {has ? "SELECT K FROM \"t\" WHERE A_COL = 'x'" : "SELECT K FROM T"});
      });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->text;
      EXPECT_EQ(run->value, "5") << run->text;
      EXPECT_EQ(run->after_refused, std::vector<bool>{false}) << run->text;
    }
  }
}

// The columns a foreign key joins are one group: where one of them stays as it is (an outside
// table's foreign key over it, values that do not convert, a clash under a unique key, a value too
// long), every other one that would change with it stays too and keeps its foreign key: moved
// alone, the foreign key made again would join two types (1778, ORA-02267). The walk goes from a
// key to its referencing columns, from a referencing column to its key and on along a chain, and
// finds the columns by the server's case rule. The script runs to its end, the values stay, the
// foreign keys still hold, and the comparison after names every column left. Each row has a
// control where nothing holds the group and every column moves.
TEST(ScriptColumnTypes, AColumnLeftAsItIsKeepsItsWholeForeignKeyGroup) {
  struct Case {
    std::string what;
    bool ora_only = false;
    std::string def, dest;
    std::vector<std::string> rows;
    std::string then;                // a row to no key, refused while the foreign key under test stands
    std::vector<std::string> left;   // the comments, whole, naming the columns left
    std::string after;               // the columns the comparison after names
    std::string not_made;            // the comment of a foreign key the script does not make
    std::string missing_fk;          // the foreign keys the comparison after names
    bool then_refused = true;
  };
  auto fk = [](const std::string& name, const std::string& table, const std::string& column = "K") {
    return "<" + name + " constraint_type=\"R\" pkey_table_name=\"" + table + "\" column_name=\"" + column +
           "\" pkey_column_name=\"" + column + "\"/>";
  };
  auto pk = [](const std::string& table) { return "<PK_" + table + " fields=\"K\" unique=\"1\" primary=\"1\"/>"; };
  const std::string aCol = "<A_COL dataType=\"3\"/>";
  auto differs = [](const std::vector<std::string>& tables, const std::string& column, const std::string& from,
                    const std::string& to) {
    std::string out;
    for (const std::string& t : tables) out += "\t" + t + "\n\t\tDifferent field types : " + column + " " + from + " <> " + to + "\n";
    return out;
  };
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const std::string num = ora ? "NUMBER(10)" : "INT", text = ora ? "VARCHAR2(20)" : "VARCHAR(20)";
    const std::string number = ora ? "NUMBER(10, 0)" : "INT", string5 = ora ? "VARCHAR2(5)" : "VARCHAR(5)";
    const std::string intKey = "<K dataType=\"3\" notnull=\"1\"/>", strKey = "<K dataType=\"1\" size=\"20\" notnull=\"1\"/>";
    const std::string heldNumber = ora ? "FmtBCD" : "Int32";
    const std::string outsideReason = "the foreign key FK_RO of RO, a table the definition does not hold, references it";
    std::vector<Case> cases;
    // An outside table's foreign key keeps the number key; the definition's referencing column stays.
    for (const bool outside : {true, false}) {
      Case c;
      c.what = std::string("outside foreign key on the key") + (outside ? "" : " (control)");
      c.def = Tables(TableOf("T", strKey + aCol, pk("T")) +
                     TableOf("RI", "<K dataType=\"1\" size=\"20\"/>", "", fk("FK_RI", "T")));
      c.dest = "CREATE TABLE T (K " + num + " NOT NULL, A_COL " + num + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
               "CREATE TABLE RI (K " + num + ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K))";
      c.rows = {"INSERT INTO T (K, A_COL) VALUES (1, 7)", "INSERT INTO RI (K) VALUES (1)"};
      if (outside) {
        c.dest += "\nCREATE TABLE RO (K " + num + ", CONSTRAINT FK_RO FOREIGN KEY (K) REFERENCES T (K))";
        c.rows.emplace_back("INSERT INTO RO (K) VALUES (1)");
        c.left = {"T.K is left as it is: " + outsideReason,
                  "RI.K is left as it is: the foreign key FK_RI joins it to T.K, which stays: " + outsideReason};
        c.after = differs({"T", "RI"}, "K", heldNumber, "AnsiString");
      }
      c.then = "INSERT INTO RI (K) VALUES ('99')";
      cases.push_back(c);
    }
    // Oracle: an outside table held as "ri" beside the definition's RI is another table; its foreign
    // key keeps the key as RO's does. Control: RO.
    for (const char* outside : {"\"ri\"", "RO"}) {
      Case c;
      c.what = std::string("Oracle, outside foreign key of ") + outside;
      c.ora_only = true;
      c.def = Tables(TableOf("T", strKey + aCol, pk("T")) +
                     TableOf("RI", "<K dataType=\"1\" size=\"20\"/>", "", fk("FK_RI", "T")));
      c.dest = "CREATE TABLE T (K " + num + " NOT NULL, A_COL " + num + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
               "CREATE TABLE RI (K " + num + ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K))\n"
               "CREATE TABLE " + outside + " (K " + num + ", CONSTRAINT FK_RO FOREIGN KEY (K) REFERENCES T (K))";
      c.rows = {"INSERT INTO T (K, A_COL) VALUES (1, 7)", "INSERT INTO RI (K) VALUES (1)",
                "INSERT INTO " + std::string(outside) + " (K) VALUES (1)"};
      const std::string held = outside == std::string("RO") ? "RO" : "ri";
      const std::string why = "the foreign key FK_RO of " + held + ", a table the definition does not hold, references it";
      c.left = {"T.K is left as it is: " + why, "RI.K is left as it is: the foreign key FK_RI joins it to T.K, which stays: " + why};
      c.after = differs({"T", "RI"}, "K", heldNumber, "AnsiString");
      c.then = "INSERT INTO RI (K) VALUES ('99')";
      cases.push_back(c);
    }
    // The same, one step further: RI.K is itself a key, referenced by SI.K.
    for (const bool outside : {true, false}) {
      Case c;
      c.what = std::string("outside foreign key on the key of a chain") + (outside ? "" : " (control)");
      c.def = Tables(TableOf("T", strKey + aCol, pk("T")) + TableOf("RI", strKey, pk("RI"), fk("FK_RI", "T")) +
                     TableOf("SI", "<K dataType=\"1\" size=\"20\"/>", "", fk("FK_SI", "RI")));
      c.dest = "CREATE TABLE T (K " + num + " NOT NULL, A_COL " + num + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
               "CREATE TABLE RI (K " + num + " NOT NULL, CONSTRAINT PK_RI PRIMARY KEY (K), "
               "CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K))\n"
               "CREATE TABLE SI (K " + num + ", CONSTRAINT FK_SI FOREIGN KEY (K) REFERENCES RI (K))";
      c.rows = {"INSERT INTO T (K, A_COL) VALUES (1, 7)", "INSERT INTO RI (K) VALUES (1)", "INSERT INTO SI (K) VALUES (1)"};
      if (outside) {
        c.dest += "\nCREATE TABLE RO (K " + num + ", CONSTRAINT FK_RO FOREIGN KEY (K) REFERENCES T (K))";
        c.rows.emplace_back("INSERT INTO RO (K) VALUES (1)");
        c.left = {"T.K is left as it is: " + outsideReason,
                  "RI.K is left as it is: the foreign key FK_RI joins it to T.K, which stays: " + outsideReason,
                  "SI.K is left as it is: the foreign key FK_SI joins it to RI.K, which stays with T.K: " + outsideReason};
        c.after = differs({"T", "RI", "SI"}, "K", heldNumber, "AnsiString");
      }
      c.then = "INSERT INTO SI (K) VALUES ('99')";
      cases.push_back(c);
    }
    // A text key, wanted a number, whose values do not convert or become one under its key; a
    // number key with a value too long for the wanted text; the definition's referencing column stays.
    struct Held {
      const char* what;
      bool number;         // the server holds the key as a number, else as a text
      std::string second;  // T's second key value
      const char* type;    // the key's and the referencing column's wanted type
      std::string reason;  // why the key stays; empty where it moves
    };
    const std::string toNumber = "dataType=\"3\"", toText = "dataType=\"1\" size=\"5\"";
    for (const Held& h : {Held{"a key value that does not convert", false, "'abc'", toNumber.c_str(),
                               "1 value does not convert into " + number},
                          Held{"key values one under its primary key", false, "'01'", toNumber.c_str(),
                               "2 rows hold one value of " + number + " under PK_T"},
                          Held{"a text key (control)", false, "'2'", toNumber.c_str(), ""},
                          Held{"a key value too long", true, "1234567", toText.c_str(),
                               "its longest value has 7 " + std::string(ora ? "bytes" : "characters") + ", " + string5 + " holds 5"},
                          Held{"a number key (control)", true, "2", toText.c_str(), ""}}) {
      Case c;
      c.what = h.what;
      const std::string held = h.number ? num : text;
      c.def = Tables(TableOf("T", std::string("<K ") + h.type + " notnull=\"1\"/>" + aCol, pk("T")) +
                     TableOf("RI", std::string("<K ") + h.type + "/>", "", fk("FK_RI", "T")));
      c.dest = "CREATE TABLE T (K " + held + " NOT NULL, A_COL " + num + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
               "CREATE TABLE RI (K " + held + ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K))";
      c.rows = {"INSERT INTO T (K, A_COL) VALUES (" + std::string(h.number ? "1" : "'1'") + ", 7)",
                "INSERT INTO T (K, A_COL) VALUES (" + h.second + ", 8)",
                "INSERT INTO RI (K) VALUES (" + std::string(h.number ? "1" : "'1'") + ")"};
      c.then = "INSERT INTO RI (K) VALUES ('99')";
      if (!h.reason.empty()) {
        c.left = {"T.K is left as it is: " + h.reason, "RI.K is left as it is: the foreign key FK_RI joins it to T.K, which stays: " + h.reason};
        c.after = h.number ? differs({"T", "RI"}, "K", heldNumber, "AnsiString") : differs({"T", "RI"}, "K", "AnsiString", "Int32");
      }
      cases.push_back(c);
    }
    // The other way: a referencing column whose values do not convert (its foreign key made without
    // a check of the rows there) keeps its key, and the key the other referencing column.
    for (const bool converts : {false, true}) {
      Case c;
      c.what = std::string("a referencing value that does not convert") + (converts ? " (control)" : "");
      c.def = Tables(TableOf("T", "<K dataType=\"3\" notnull=\"1\"/>" + aCol, pk("T")) +
                     TableOf("RI", "<K dataType=\"3\"/>", "", fk("FK_RI", "T")) +
                     TableOf("RJ", "<K dataType=\"3\"/>", "", fk("FK_RJ", "T")));
      c.dest = "CREATE TABLE T (K " + text + " NOT NULL, A_COL " + num + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
               "CREATE TABLE RI (K " + text + ")\n"
               "CREATE TABLE RJ (K " + text + ", CONSTRAINT FK_RJ FOREIGN KEY (K) REFERENCES T (K))";
      c.rows = {"INSERT INTO T (K, A_COL) VALUES ('1', 7)", "INSERT INTO RJ (K) VALUES ('1')",
                std::string("INSERT INTO RI (K) VALUES ('") + (converts ? "1" : "abc") + "')",
                ora ? "ALTER TABLE RI ADD CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K) ENABLE NOVALIDATE"
                    : "ALTER TABLE RI WITH NOCHECK ADD CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K)"};
      c.then = "INSERT INTO RJ (K) VALUES ('99')";
      if (!converts) {
        const std::string why = "1 value does not convert into " + number;
        c.left = {"T.K is left as it is: the foreign key FK_RI joins it to RI.K, which stays: " + why,
                  "RI.K is left as it is: " + why,
                  "RJ.K is left as it is: the foreign key FK_RJ joins it to T.K, which stays with RI.K: " + why};
        c.after = differs({"T", "RI", "RJ"}, "K", "AnsiString", "Int32");
      }
      cases.push_back(c);
    }
    // Oracle: the key column held in quotes in another case, or with a letter beyond ASCII, is found.
    for (const bool quotedK : {true, false})
      for (const bool converts : {false, true}) {
        const std::string held = quotedK ? "\"k\"" : "\"\xC3\xA4nderung\"", name = quotedK ? "K" : "\xC3\xA4nderung";
        Case c;
        c.what = "Oracle, the key held as " + held + (converts ? " (control)" : "");
        c.ora_only = true;
        // Beside the key held as "änderung", T keeps K for the value read back.
        const std::string key = quotedK ? pk("T") : pk("T") + "<U_T fields=\"" + name + "\" unique=\"1\"/>";
        c.def = Tables(TableOf("T", (quotedK ? "" : intKey) + "<" + name + " dataType=\"3\" notnull=\"1\"/>" + aCol, key) +
                       TableOf("RI", "<" + name + " dataType=\"3\"/>", "", fk("FK_RI", "T", name)));
        c.dest = "CREATE TABLE T (" + (quotedK ? "" : "K " + num + " NOT NULL, ") + held + " " + text + " NOT NULL, A_COL " +
                 num + ", CONSTRAINT PK_T PRIMARY KEY (" + (quotedK ? held : "K") + ")" +
                 (quotedK ? "" : ", CONSTRAINT U_T UNIQUE (" + held + ")") + ")\n"
                 "CREATE TABLE RI (" + held + " " + text + ", CONSTRAINT FK_RI FOREIGN KEY (" + held + ") REFERENCES T (" +
                 held + "))";
        const std::string k = quotedK ? "" : "K, ";
        c.rows = {"INSERT INTO T (" + k + held + ", A_COL) VALUES (" + (quotedK ? "" : "1, ") + "'1', 7)",
                  "INSERT INTO T (" + k + held + ", A_COL) VALUES (" + (quotedK ? "" : "2, ") + "'" +
                      (converts ? "2" : "abc") + "', 8)",
                  "INSERT INTO RI (" + held + ") VALUES ('1')"};
        c.then = "INSERT INTO RI (" + (quotedK ? std::string("K") : held) + ") VALUES ('99')";
        if (!converts) {
          const std::string named = quotedK ? "K" : "\xC3\x84NDERUNG", why = "1 value does not convert into " + number;
          c.left = {"T." + named + " is left as it is: " + why,
                    "RI." + named + " is left as it is: the foreign key FK_RI joins it to T." + named + ", which stays: " + why};
          c.after = differs({"T", "RI"}, quotedK ? "K" : "\xC3\x84NDERUNG", "AnsiString", "Int32");
        }
        cases.push_back(c);
      }
    // A foreign key the definition makes new, from a column that would move to a key left as it is;
    // on Oracle also to a unique column beyond ASCII (beside the key K, read back), which the
    // comments name as the comparison does.
    for (const std::string name : {"K", "\xC3\xA4nderung"})
      for (const bool converts : {false, true}) {
        const bool ascii = name == "K";
        // Held quoted in small letters, as the server keeps a name the definition wrote so.
        const std::string held = ascii ? name : "\"" + name + "\"";
        const std::string named = ascii ? "K" : "\xC3\x84NDERUNG", k = ascii ? "" : "K, ";
        Case c;
        c.what = "a new foreign key to a key " + name + " left as it is" + (converts ? " (control)" : "");
        c.ora_only = !ascii;
        c.def = Tables(TableOf("T", (ascii ? "" : intKey) + "<" + name + " dataType=\"3\" notnull=\"1\"/>" + aCol,
                               ascii ? pk("T") : pk("T") + "<U_T fields=\"" + name + "\" unique=\"1\"/>") +
                       TableOf("RN", "<" + name + " dataType=\"3\"/>", "", fk("FK_RN", "T", name)));
        c.dest = "CREATE TABLE T (" + (ascii ? "" : "K " + num + " NOT NULL, ") + held + " " + text + " NOT NULL, A_COL " +
                 num + ", CONSTRAINT PK_T PRIMARY KEY (K)" + (ascii ? "" : ", CONSTRAINT U_T UNIQUE (" + held + ")") +
                 ")\nCREATE TABLE RN (" + held + " " + text + ")";
        c.rows = {"INSERT INTO T (" + k + held + ", A_COL) VALUES (" + (ascii ? "" : "1, ") + "'1', 7)",
                  "INSERT INTO T (" + k + held + ", A_COL) VALUES (" + (ascii ? "" : "2, ") + "'" +
                      (converts ? "2" : "abc") + "', 8)",
                  "INSERT INTO RN (" + held + ") VALUES ('1')"};
        // The script gives the column back its name in capitals.
        c.then = "INSERT INTO RN (" + (ascii ? name : "\"" + named + "\"") + ") VALUES ('99')";
        if (!converts) {
          c.left = {"T." + named + " is left as it is: 1 value does not convert into " + number};
          c.not_made = "-- Foreign key FK_RN on RN." + named + " is not made again: RN." + named + " becomes " + number +
                       " where T." + named + " is left as " + std::string(ora ? "VARCHAR2(20)" : "VARCHAR(20)") + "\n";
          c.then_refused = false;
          c.after = differs({"T"}, named, "AnsiString", "Int32");
          c.missing_fk = "\tRN\n\t\tFK_RN\n";
        }
        cases.push_back(c);
      }
    for (const Case& c : cases) {
      if (c.ora_only && !ora) continue;
      SCOPED_TRACE(ServerName(s) + ", " + c.what);
      const std::optional<Outcome> run = Attempt([&] { return WriteAndRun(s, c.def, c.dest, c.rows, {c.then}); });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->value, "7") << run->text;
      std::string left;
      std::istringstream lines(run->text);
      for (std::string line; std::getline(lines, line);)
        if (line.find(" is left as it is: ") != std::string::npos) left += line + "\n";
      std::string wanted;
      for (const std::string& l : c.left) wanted += "-- " + l + "\n";
      EXPECT_EQ(left, wanted) << run->text;
      EXPECT_EQ(run->text.find(" is not made again") != std::string::npos, !c.not_made.empty()) << run->text;
      if (!c.not_made.empty()) {
        EXPECT_NE(run->text.find(c.not_made), std::string::npos) << run->text;
      }
      EXPECT_EQ(run->after_refused, std::vector<bool>{c.then_refused}) << run->text;
      EXPECT_EQ(run->diff_after, "Fehlende Tabellen\nFehlende Tabellenspalten\n" + c.after +
                                     "Fehlender Unique Index\nFehlender Fremdschl\xC3\xBCssel\n" + c.missing_fk +
                                     "Fehlende Sequence\nFehlender Trigger\n")
          << run->text;
      EXPECT_EQ(run->compared_after == 0, c.after.empty() && c.missing_fk.empty()) << run->text;
    }
  }
}

// The foreign-key group over keys of every shape: two columns paired by position under a unique key
// (not the primary), a column in two foreign keys, a table referencing itself, a circle, and a
// group whose referencing column is new. A column whose values do not convert keeps its whole group;
// the script runs to its end, the foreign keys still refuse an orphan row, and the comparison after
// names exactly the columns left. Each row has a control where the values convert.
TEST(ScriptColumnTypes, AForeignKeyGroupOfAnyShapeStaysWhole) {
  struct Case {
    std::string what, def, dest;
    std::vector<std::string> rows;
    std::string then;              // an orphan row, refused while the foreign key stands
    std::set<std::string> left;    // the columns left as they are ("T.K")
    bool fk_kept = true;           // else the foreign key is named in a comment, not made, and named after
    bool any_left = false;         // the columns left are the server's to choose: those named after
    std::vector<std::string> written;  // whole statements the script holds
  };
  auto pkOn = [](const std::string& table, const std::string& fields) {
    return "<PK_" + table + " fields=\"" + fields + "\" unique=\"1\" primary=\"1\"/>";
  };
  auto fk = [](const std::string& name, const std::string& table, const std::string& from, const std::string& to) {
    return "<" + name + " constraint_type=\"R\" pkey_table_name=\"" + table + "\" column_name=\"" + from +
           "\" pkey_column_name=\"" + to + "\"/>";
  };
  const std::string aCol = "<A_COL dataType=\"3\"/>";
  auto num = [](const char* n, bool notNull = false) {
    return std::string("<") + n + " dataType=\"3\"" + (notNull ? " notnull=\"1\"" : "") + "/>";
  };
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const std::string text = ora ? "VARCHAR2(20)" : "VARCHAR(20)", n10 = ora ? "NUMBER(10)" : "INT";
    std::vector<Case> cases;
    for (const bool converts : {false, true}) {
      const std::string bad = converts ? "'2'" : "'abc'";
      const std::string tag = converts ? " (control)" : "";
      {
        // Two columns under a unique key, referenced by columns of other names in the same order.
        Case c;
        c.what = "two-column unique key" + tag;
        c.def = Tables(TableOf("T", num("K", true) + aCol + num("X", true) + num("Y", true),
                               pkOn("T", "K") + "<U_T fields=\"X;Y\" unique=\"1\"/>") +
                       TableOf("RI", num("P") + num("Q"), "", fk("FK_RI", "T", "P;Q", "X;Y")));
        c.dest = "CREATE TABLE T (K " + n10 + " NOT NULL, A_COL " + n10 + ", X " + text + " NOT NULL, Y " + text +
                 " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T UNIQUE (X, Y))\n"
                 "CREATE TABLE RI (P " + text + ", Q " + text + ", CONSTRAINT FK_RI FOREIGN KEY (P, Q) REFERENCES T (X, Y))";
        c.rows = {"INSERT INTO T (K, A_COL, X, Y) VALUES (1, 7, '1', " + bad + ")",
                  "INSERT INTO RI (P, Q) VALUES ('1', " + bad + ")"};
        c.then = "INSERT INTO RI (P, Q) VALUES ('5', '6')";
        if (!converts) c.left = {"T.Y", "RI.Q"};
        cases.push_back(c);
      }
      {
        // RI.K references both T.K and U.K: U.K staying keeps RI.K, so T.K, so RJ.K.
        Case c;
        c.what = "a column in two foreign keys" + tag;
        c.def = Tables(TableOf("T", num("K", true) + aCol, pkOn("T", "K")) + TableOf("U", num("K", true), pkOn("U", "K")) +
                       TableOf("RI", num("K"), "", fk("FK_RI", "T", "K", "K") + fk("FK_RU", "U", "K", "K")) +
                       TableOf("RJ", num("K"), "", fk("FK_RJ", "T", "K", "K")));
        c.dest = "CREATE TABLE T (K " + text + " NOT NULL, A_COL " + n10 + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
                 "CREATE TABLE U (K " + text + " NOT NULL, CONSTRAINT PK_U PRIMARY KEY (K))\n"
                 "CREATE TABLE RI (K " + text + ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K), "
                 "CONSTRAINT FK_RU FOREIGN KEY (K) REFERENCES U (K))\n"
                 "CREATE TABLE RJ (K " + text + ", CONSTRAINT FK_RJ FOREIGN KEY (K) REFERENCES T (K))";
        c.rows = {"INSERT INTO T (K, A_COL) VALUES ('1', 7)", "INSERT INTO U (K) VALUES ('1')",
                  "INSERT INTO U (K) VALUES (" + bad + ")", "INSERT INTO RI (K) VALUES ('1')",
                  "INSERT INTO RJ (K) VALUES ('1')"};
        c.then = "INSERT INTO RJ (K) VALUES ('99')";
        if (!converts) c.left = {"T.K", "U.K", "RI.K", "RJ.K"};
        cases.push_back(c);
      }
      {
        // T references itself.
        Case c;
        c.what = "a table referencing itself" + tag;
        c.def = Tables(TableOf("T", num("K", true) + aCol + num("P"), pkOn("T", "K"), fk("FK_TP", "T", "P", "K")));
        c.dest = "CREATE TABLE T (K " + text + " NOT NULL, A_COL " + n10 + ", P " + text +
                 ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT FK_TP FOREIGN KEY (P) REFERENCES T (K))";
        c.rows = {"INSERT INTO T (K, A_COL) VALUES ('1', 7)", "INSERT INTO T (K, A_COL, P) VALUES (" + bad + ", 8, '1')"};
        c.then = "INSERT INTO T (K, A_COL, P) VALUES ('5', 9, '99')";
        if (!converts) c.left = {"T.K", "T.P"};
        cases.push_back(c);
      }
      {
        // T.K and B.K reference each other.
        Case c;
        c.what = "a circle of two foreign keys" + tag;
        c.def = Tables(TableOf("T", num("K", true) + aCol, pkOn("T", "K"), fk("FK_T", "B", "K", "K")) +
                       TableOf("B", num("K", true), pkOn("B", "K"), fk("FK_B", "T", "K", "K")));
        c.dest = "CREATE TABLE T (K " + text + " NOT NULL, A_COL " + n10 + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
                 "CREATE TABLE B (K " + text + " NOT NULL, CONSTRAINT PK_B PRIMARY KEY (K))";
        c.rows = {"INSERT INTO T (K, A_COL) VALUES ('1', 7)", "INSERT INTO T (K, A_COL) VALUES (" + bad + ", 8)",
                  "INSERT INTO B (K) VALUES ('1')", "INSERT INTO B (K) VALUES (" + bad + ")",
                  "ALTER TABLE T ADD CONSTRAINT FK_T FOREIGN KEY (K) REFERENCES B (K)",
                  "ALTER TABLE B ADD CONSTRAINT FK_B FOREIGN KEY (K) REFERENCES T (K)"};
        c.then = "INSERT INTO B (K) VALUES ('99')";
        if (!converts) c.left = {"T.K", "B.K"};
        cases.push_back(c);
      }
      {
        // RN.K is new: added beside a key left as it is, it takes the key's type, so the foreign key holds.
        Case c;
        c.what = "a new referencing column" + tag;
        c.def = Tables(TableOf("T", num("K", true) + aCol, pkOn("T", "K")) +
                       TableOf("RN", num("Z") + num("K"), "", fk("FK_RN", "T", "K", "K")));
        c.dest = "CREATE TABLE T (K " + text + " NOT NULL, A_COL " + n10 + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
                 "CREATE TABLE RN (Z " + n10 + ")";
        c.rows = {"INSERT INTO T (K, A_COL) VALUES ('1', 7)", "INSERT INTO T (K, A_COL) VALUES (" + bad + ", 8)",
                  "INSERT INTO RN (Z) VALUES (1)"};
        c.then = "INSERT INTO RN (Z, K) VALUES (2, '99')";
        if (!converts) {
          c.left = {"T.K"};
          c.fk_kept = false;
        }
        cases.push_back(c);
      }
    }
    // Values of the second column of a two-column unique key that become one ('01' and '1').
    for (const bool clash : {true, false}) {
      Case c;
      c.what = std::string("a clash under a two-column unique key") + (clash ? "" : " (control)");
      c.def = Tables(TableOf("T", num("K", true) + aCol + num("X", true) + num("Y", true),
                             pkOn("T", "K") + "<U_T fields=\"X;Y\" unique=\"1\"/>") +
                     TableOf("RI", num("P") + num("Q"), "", fk("FK_RI", "T", "P;Q", "X;Y")));
      c.dest = "CREATE TABLE T (K " + n10 + " NOT NULL, A_COL " + n10 + ", X " + text + " NOT NULL, Y " + text +
               " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T UNIQUE (X, Y))\n"
               "CREATE TABLE RI (P " + text + ", Q " + text + ", CONSTRAINT FK_RI FOREIGN KEY (P, Q) REFERENCES T (X, Y))";
      c.rows = {"INSERT INTO T (K, A_COL, X, Y) VALUES (1, 7, '1', '1')",
                std::string("INSERT INTO T (K, A_COL, X, Y) VALUES (2, 8, '1', '") + (clash ? "01" : "2") + "')",
                "INSERT INTO RI (P, Q) VALUES ('1', '1')"};
      c.then = "INSERT INTO RI (P, Q) VALUES ('5', '6')";
      if (clash) c.left = {"T.Y", "RI.Q"};
      cases.push_back(c);
    }
    // An outside table's foreign key to a unique key, not the primary one.
    for (const bool outside : {true, false}) {
      Case c;
      c.what = std::string("an outside foreign key to a unique key") + (outside ? "" : " (control)");
      c.def = Tables(TableOf("T", num("K", true) + aCol + num("X", true), pkOn("T", "K") + "<U_T fields=\"X\" unique=\"1\"/>") +
                     TableOf("RI", num("X"), "", fk("FK_RI", "T", "X", "X")));
      c.dest = "CREATE TABLE T (K " + n10 + " NOT NULL, A_COL " + n10 + ", X " + text +
               " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T UNIQUE (X))\n"
               "CREATE TABLE RI (X " + text + ", CONSTRAINT FK_RI FOREIGN KEY (X) REFERENCES T (X))";
      c.rows = {"INSERT INTO T (K, A_COL, X) VALUES (1, 7, '1')", "INSERT INTO RI (X) VALUES ('1')"};
      if (outside) {
        c.dest += "\nCREATE TABLE RO (X " + text + ", CONSTRAINT FK_RO FOREIGN KEY (X) REFERENCES T (X))";
        c.rows.emplace_back("INSERT INTO RO (X) VALUES ('1')");
        c.left = {"T.X", "RI.X"};
      }
      c.then = "INSERT INTO RI (X) VALUES ('99')";
      cases.push_back(c);
    }
    // A text key growing longer under an outside table's foreign key, with its referencing column.
    for (const bool outside : {true, false}) {
      Case c;
      c.what = std::string("a key growing longer") + (outside ? " under an outside foreign key" : " (control)");
      const std::string t5 = ora ? "VARCHAR2(5)" : "VARCHAR(5)";
      c.def = Tables(TableOf("T", "<K dataType=\"1\" size=\"20\" notnull=\"1\"/>" + aCol, pkOn("T", "K")) +
                     TableOf("RI", "<K dataType=\"1\" size=\"20\"/>", "", fk("FK_RI", "T", "K", "K")));
      c.dest = "CREATE TABLE T (K " + t5 + " NOT NULL, A_COL " + n10 + ", CONSTRAINT PK_T PRIMARY KEY (K))\n"
               "CREATE TABLE RI (K " + t5 + ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K))";
      c.rows = {"INSERT INTO T (K, A_COL) VALUES ('1', 7)", "INSERT INTO RI (K) VALUES ('1')"};
      if (outside) {
        c.dest += "\nCREATE TABLE RO (K " + t5 + ", CONSTRAINT FK_RO FOREIGN KEY (K) REFERENCES T (K))";
        c.rows.emplace_back("INSERT INTO RO (K) VALUES ('1')");
        c.any_left = true;
      }
      c.then = "INSERT INTO RI (K) VALUES ('99')";
      cases.push_back(c);
    }
    // A key, a unique key and an index of columns that change, each made again where it lay: in a
    // tablespace of its own; the user's default (USERS), named or not, is written as before.
    for (const std::string placed : {"INDX", "USERS", ""}) {
      if (!ora) break;
      Case c;
      c.what = "a key and indexes in " + (placed.empty() ? std::string("no tablespace (control)") : placed);
      const std::string at = placed.empty() ? "" : " USING INDEX TABLESPACE " + placed;
      c.def = Tables(TableOf("T", num("K", true) + aCol + num("X") + num("Y"),
                             pkOn("T", "K") + "<U_T fields=\"X\" unique=\"1\"/><IX_T_Y fields=\"Y\"/>") +
                     TableOf("RI", num("K"), "", fk("FK_RI", "T", "K", "K")));
      c.dest = "CREATE TABLE T (K " + text + " NOT NULL, A_COL " + n10 + ", X " + text + ", Y " + text +
               ", CONSTRAINT PK_T PRIMARY KEY (K)" + at + ", CONSTRAINT U_T UNIQUE (X)" + at + ")\n"
               "CREATE TABLE RI (K " + text + ", CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K))";
      c.rows = {"CREATE INDEX IX_T_Y ON T (Y)" + (placed.empty() ? "" : " TABLESPACE " + placed),
                "INSERT INTO T (K, A_COL, X, Y) VALUES ('1', 7, '2', '3')", "INSERT INTO RI (K) VALUES ('1')"};
      c.then = "INSERT INTO RI (K) VALUES ('99')";
      const std::string again = placed == "INDX" ? " TABLESPACE INDX" : "";
      c.written = {"ALTER TABLE T ADD ( CONSTRAINT PK_T PRIMARY KEY (K)" + (again.empty() ? "" : " USING INDEX" + again) + ");",
                   "ALTER TABLE T ADD CONSTRAINT U_T UNIQUE (X)" + (again.empty() ? "" : " USING INDEX" + again) + ";",
                   "CREATE INDEX IX_T_Y ON T(Y)" + again + ";",
                   "ALTER TABLE RI ADD ( CONSTRAINT FK_RI FOREIGN KEY (K) REFERENCES T (K) ENABLE VALIDATE);"};
      cases.push_back(c);
    }
    for (const Case& c : cases)
      for (const bool tablespace : {false, true}) {
      if (tablespace && !ora) continue;
      SCOPED_TRACE(ServerName(s) + ", " + c.what + (tablespace ? ", tables in QS_DATA" : ""));
      // Oracle: the tables held in a tablespace of their own, their keys' indexes beside them.
      std::string dest;
      std::istringstream made(c.dest);
      for (std::string line; std::getline(made, line);)
        dest += line + (tablespace ? " TABLESPACE QS_DATA" : "") + "\n";
      const std::optional<Outcome> run = Attempt([&] { return WriteAndRun(s, c.def, dest, c.rows, {c.then}); });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->value, "7") << run->text;
      std::set<std::string> left;
      std::istringstream lines(run->text);
      for (std::string line; std::getline(lines, line);)
        if (const size_t at = line.find(" is left as it is: "); line.starts_with("-- ") && at != std::string::npos)
          left.insert(line.substr(3, at - 3));
      if (!c.any_left) {
        EXPECT_EQ(left, c.left) << run->text;
      }
      EXPECT_EQ(run->after_refused, std::vector<bool>{c.fk_kept}) << run->text;
      EXPECT_EQ(run->diff_after.find("\t\tFK_") == std::string::npos, c.fk_kept) << run->diff_after;
      std::set<std::string> named;
      std::istringstream diff(run->diff_after);
      std::string table;
      for (std::string line; std::getline(diff, line);) {
        if (line.starts_with("\t\t")) {
          if (const size_t at = line.find(" : "); at != std::string::npos) {
            const std::string rest = line.substr(at + 3);
            named.insert(table + "." + rest.substr(0, rest.find(' ')));
          }
        } else if (line.starts_with("\t")) {
          table = line.substr(1);
        }
      }
      EXPECT_EQ(named, c.any_left ? left : c.left) << run->diff_after << run->text;
      std::vector<std::string> statements;
      std::istringstream script(run->text);
      for (std::string line; std::getline(script, line);) statements.push_back(line);
      for (const std::string& w : c.written)
        EXPECT_NE(std::find(statements.begin(), statements.end(), w), statements.end()) << w << "\n" << run->text;
      }
  }
}

// The key left for an outside table's foreign key, under a chain of the definition's keys as long
// as a schema may hold: each table's key references the one before it. Every column of the chain
// stays, however long it is; a link moved alone gets its foreign key refused over the new type
// (1778, ORA-02267). Controls: a short chain, and a long one with no outside table (all change).
TEST(ScriptColumnTypes, AKeyLeftForAnOutsideForeignKeyLeavesAChainOfAnyLength) {
  struct Case {
    int links;
    bool outside;
  };
  const Case cases[] = {{2, true}, {12, true}, {12, false}};
  for (const Case& c : cases) {
    std::string def =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS><K dataType=\"1\" size=\"20\" "
        "notnull=\"1\"/><A_COL dataType=\"3\"/></FIELDS><INDEXES><PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>"
        "</INDEXES><CONSTRAINTS/><ROWS/></T>";
    for (int i = 1; i <= c.links; ++i) {
      const std::string n = "C" + std::to_string(i), up = i == 1 ? "T" : "C" + std::to_string(i - 1);
      def += "<" + n + "><FIELDS><K dataType=\"1\" size=\"20\" notnull=\"1\"/></FIELDS><INDEXES><PK_" + n +
             " fields=\"K\" unique=\"1\" primary=\"1\"/></INDEXES><CONSTRAINTS><FK_" + n +
             " constraint_type=\"R\" pkey_table_name=\"" + up + "\" column_name=\"K\" pkey_column_name=\"K\"/>"
             "</CONSTRAINTS><ROWS/></" + n + ">";
    }
    def += "</TABLES></DB>";
    for (const Server& s : kServers) {
      const bool ora = std::string(s.driver) == "Ora";
      const std::string num = ora ? "NUMBER(10)" : "INT";
      SCOPED_TRACE(ServerName(s) + " " + std::to_string(c.links) + " links" + (c.outside ? " with an outside table" : ""));
      std::string dest = "CREATE TABLE T (K " + num + " NOT NULL, A_COL " + num + ", CONSTRAINT PK_T PRIMARY KEY (K))";
      std::vector<std::string> rows{"INSERT INTO T (K, A_COL) VALUES (1, 7)"};
      for (int i = 1; i <= c.links; ++i) {
        const std::string n = "C" + std::to_string(i), up = i == 1 ? "T" : "C" + std::to_string(i - 1);
        dest += "\nCREATE TABLE " + n + " (K " + num + " NOT NULL, CONSTRAINT PK_" + n + " PRIMARY KEY (K), CONSTRAINT FK_" +
                n + " FOREIGN KEY (K) REFERENCES " + up + " (K))";
        rows.push_back("INSERT INTO " + n + " (K) VALUES (1)");
      }
      if (c.outside) {
        dest += "\nCREATE TABLE RO (K " + num + ", CONSTRAINT FK_RO FOREIGN KEY (K) REFERENCES T (K))";
        rows.emplace_back("INSERT INTO RO (K) VALUES (1)");
      }
      // A row of each link to no key before it (a value of its own): refused while the link's foreign key stands.
      std::vector<std::string> orphans;
      for (int i = 1; i <= c.links; ++i)
        orphans.push_back("INSERT INTO C" + std::to_string(i) + " (K) VALUES ('" + std::to_string(100 + i) + "')");
      const std::optional<Outcome> run = Attempt([&] { return WriteAndRun(s, def, dest, rows, orphans); });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->value, "7") << run->text;
      EXPECT_EQ(run->after_refused, std::vector<bool>(c.links, true)) << run->text;
    }
  }
}


// Oracle: the definition's index or unique key over a column that moves to its new type, held bare
// beside a quoted one of its name in another case over the quoted twin column, made before or after
// it: the bare one is dropped and made again over the moved column, the quoted one stays over its
// own, and the script runs to its end. The controls: the bare one alone.
TEST(ScriptColumnTypes, AnIndexOverAMovedColumnBesideAQuotedTwinIndexIsMadeAgainOnOracle) {
  struct Row {
    const char* indexes;  // the definition's
    const char* bare;     // the bare one as made
    const char* twin;     // the quoted one as made, or none
    const char* kept;     // T's keys and indexes afterwards
  };
  const Row rows[] = {
      {"<IX_A fields=\"A_COL\"/>", "CREATE INDEX IX_A ON T (A_COL)", "", "PK_T IX_A"},  // control
      {"<IX_A fields=\"A_COL\"/>", "CREATE INDEX IX_A ON T (A_COL)", "CREATE INDEX \"ix_a\" ON T (\"a_col\")", "PK_T IX_A ix_a"},
      {"<U_A fields=\"A_COL\" unique=\"1\"/>", "ALTER TABLE T ADD CONSTRAINT U_A UNIQUE (A_COL)", "", "PK_T U_A"},  // control
      {"<U_A fields=\"A_COL\" unique=\"1\"/>", "ALTER TABLE T ADD CONSTRAINT U_A UNIQUE (A_COL)",
       "ALTER TABLE T ADD CONSTRAINT \"u_a\" UNIQUE (\"a_col\")", "PK_T U_A u_a"},
      {"<U_A fields=\"A_COL\" unique=\"1\"/>", "CREATE UNIQUE INDEX U_A ON T (A_COL)",
       "CREATE UNIQUE INDEX \"u_a\" ON T (\"a_col\")", "PK_T U_A u_a"},
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const Row& r : rows)
      for (const bool twinFirst : {false, true}) {
        if (!*r.twin && twinFirst) continue;
        SCOPED_TRACE(ServerName(s) + " " + r.bare + " | " + r.twin + (twinFirst ? " (twin first)" : ""));
        std::vector<std::string> made{"INSERT INTO T (K, A_COL, \"a_col\") VALUES (1, '5', 6)",
                                      "INSERT INTO T (K, A_COL, \"a_col\") VALUES (2, '7', 8)"};
        if (twinFirst) made.emplace_back(r.twin);
        made.emplace_back(r.bare);
        if (*r.twin && !twinFirst) made.emplace_back(r.twin);
        const std::optional<Outcome> run = Attempt([&] {
          return WriteAndRun(s, Definition(ftInteger, "", r.indexes),
                             "CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL VARCHAR2(10), \"a_col\" NUMBER(10), "
                             "CONSTRAINT PK_T PRIMARY KEY (K))",
                             made, {"SELECT K FROM T WHERE \"a_col\" = 6"});
        });
        if (!run) continue;
        EXPECT_EQ(run->refused, "") << run->diff << run->text;
        EXPECT_EQ(run->compared_after, 0) << run->text;
        EXPECT_EQ(run->value, "5") << run->text;
        EXPECT_EQ(run->rows, 2);
        EXPECT_EQ(run->objects, r.kept) << run->text;
        EXPECT_EQ(run->after_refused, std::vector<bool>{false}) << run->text;
      }
  }
}


// A unique key, or a key over two columns, whose column changes type while a table the definition
// does not hold references it: the column stays as it is with a comment naming the foreign key, the
// script runs to its end, the values stay and the foreign key still refuses a row to no key. The
// controls: no table outside the definition, where the column changes.
TEST(ScriptColumnTypes, AUniqueOrTwoColumnKeyReferencedFromOutsideKeepsItsColumn) {
  const std::string uniqueDef =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS><K dataType=\"3\" notnull=\"1\"/>"
      "<A_COL dataType=\"1\" size=\"20\"/></FIELDS><INDEXES><PK_T fields=\"K\" unique=\"1\" primary=\"1\"/>"
      "<U_T fields=\"A_COL\" unique=\"1\"/></INDEXES><CONSTRAINTS/><ROWS/></T></TABLES></DB>";
  const std::string pairDef =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"DATA\"><TABLES><T><FIELDS><K dataType=\"3\" notnull=\"1\"/>"
      "<A_COL dataType=\"1\" size=\"20\" notnull=\"1\"/></FIELDS><INDEXES><PK_T fields=\"K;A_COL\" unique=\"1\" "
      "primary=\"1\"/></INDEXES><CONSTRAINTS/><ROWS/></T></TABLES></DB>";
  for (const Server& s : kServers) {
    const bool ora = std::string(s.driver) == "Ora";
    const std::string num = ora ? "NUMBER(10)" : "INT";
    for (const bool pair : {false, true})
      for (const bool outside : {false, true}) {
        SCOPED_TRACE(ServerName(s) + (pair ? " key over two columns" : " unique key") + (outside ? "" : " (control)"));
        std::string dest = pair ? "CREATE TABLE T (K " + num + " NOT NULL, A_COL " + num +
                                      " NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K, A_COL))"
                                : "CREATE TABLE T (K " + num + " NOT NULL, A_COL " + num +
                                      ", CONSTRAINT PK_T PRIMARY KEY (K), CONSTRAINT U_T UNIQUE (A_COL))";
        const std::string cols = pair ? "K, A" : "A";
        if (outside)
          dest += "\nCREATE TABLE RO (K " + num + ", A " + num + ", CONSTRAINT FK_RO FOREIGN KEY (" + cols +
                  ") REFERENCES T (" + (pair ? "K, A_COL" : "A_COL") + "))";
        std::vector<std::string> rows{"INSERT INTO T (K, A_COL) VALUES (1, 7)"};
        if (outside) rows.emplace_back("INSERT INTO RO (K, A) VALUES (1, 7)");
        const std::vector<std::string> then{outside ? "INSERT INTO RO (K, A) VALUES (1, 99)" : "SELECT K FROM T"};
        const std::optional<Outcome> run = Attempt([&] { return WriteAndRun(s, pair ? pairDef : uniqueDef, dest, rows, then); });
        if (!run) continue;
        EXPECT_EQ(run->refused, "") << run->diff << run->text;
        EXPECT_EQ(run->value, "7") << run->text;
        EXPECT_EQ(run->text.find("T.A_COL is left as it is: the foreign key FK_RO") != std::string::npos, outside)
            << run->text;
        EXPECT_EQ(run->after_refused, std::vector<bool>{outside}) << run->text;
      }
  }
}


// Oracle: the definition's column held only quoted, in another case, once or twice ("a_col" and
// "A_Col", two columns), in either order: one is renamed to the bare name and takes its type, the
// other stays with its values, and the script runs to its end. The control: one quoted column.
TEST(ScriptColumnTypes, TwoQuotedTwinsWithoutTheBareColumnGiveOneRenameOnOracle) {
  const char* columns[] = {
      "\"a_col\" VARCHAR2(10)",  // control
      "\"a_col\" VARCHAR2(10), \"A_Col\" VARCHAR2(10)",
      "\"A_Col\" VARCHAR2(10), \"a_col\" VARCHAR2(10)",
  };
  for (const Server& s : kServers) {
    if (std::string(s.driver) != "Ora") continue;
    for (const std::string c : columns) {
      SCOPED_TRACE(ServerName(s) + " " + c);
      const bool two = c.find("A_Col") != std::string::npos;
      const std::optional<Outcome> run = Attempt([&] {
        return WriteAndRun(s, Definition(ftInteger, "", "<IX_A fields=\"A_COL\"/>"),
                           "CREATE TABLE T (K NUMBER(10) NOT NULL, " + c + ", CONSTRAINT PK_T PRIMARY KEY (K))",
                           {std::string("INSERT INTO T (K, \"a_col\"") + (two ? ", \"A_Col\"" : "") + ") VALUES (1, '5'" +
                            (two ? ", '6'" : "") + ")"},
                           {"SELECT A_COL FROM T"});
      });
      if (!run) continue;
      EXPECT_EQ(run->refused, "") << run->diff << run->text;
      EXPECT_EQ(run->compared_after, 0) << run->text;
      EXPECT_EQ(run->after_refused, std::vector<bool>{false}) << run->text;
      EXPECT_EQ(run->rows, 1);
    }
  }
}

// One copy object compares and writes its script twice, the server's structure changed between
// the two by another session: the second script answers the structure as it is then, not as the
// first read it (the catalog answers kept while one writing runs are forgotten when it ends). The
// control: the same two writings with no change between them give one script.
TEST(ScriptColumnTypes, ASecondWritingReadsTheStructureAnew) {
  const std::string definition = Definition(ftString, "size=\"20\"", "<UX_T_A fields=\"A_COL\" unique=\"1\"/>");
  const char* const kHeldKey = "CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (K))\n";
  // The key over an index made before it under another name.
  const char* const kKeyOverOldIndex = "CREATE TABLE T (K NUMBER(10) NOT NULL, A_COL VARCHAR2(10))\n"
                                       "CREATE UNIQUE INDEX IX_OLD ON T (K)\n"
                                       "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (K)\n";
  const struct {
    const char* name;
    const char* dest;
    std::vector<std::string> change;  // run between the writings by another session
    const char* gone;                 // a text of the first writing the second lacks; none for the control
  } cases[] = {
      {"the column widened", kHeldKey, {"ALTER TABLE T MODIFY A_COL VARCHAR2(20)"}, "MODIFY"},
      {"the unique index made", kHeldKey, {"CREATE UNIQUE INDEX UX_T_A ON T (A_COL)"}, "Fehlender Unique Index\n\tT\n"},
      {"the key over an index of another name, the column widened", kKeyOverOldIndex,
       {"ALTER TABLE T MODIFY A_COL VARCHAR2(20)"}, "MODIFY"},
      {"nothing changed (control)", kKeyOverOldIndex, {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dac::TestServer server("Ora", std::string("version 19.0.0.0.0\nuser QS\n") + c.dest);
    server.Install();
    bool textOrConfig = false;
    TDB_Copy copy(nullptr, nullptr, "DATA", false, kOraConn, true, TOperationType::otActivateOnly, false, false,
                  textOrConfig, nullptr, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(copy.db_xml && copy.db_xml->LoadXML(definition, false));
    const auto write = [&copy] {
      TDiffTree tree = TDiffTree::WithStandardRoots();
      std::vector<std::string> lines;
      (void)copy.CompareTables(tree);
      EXPECT_EQ(copy.CreateUpdateScript(tree, lines), 0) << copy.LastErrorText;
      std::string text = tree.ToText();
      for (const std::string& line : lines)
        if (line.rfind("-- Creation Date", 0) != 0) text += line + "\n";
      return text;
    };
    const std::string first = write();
    if (!c.change.empty()) {
      dac::Connection other(kOraConn);
      other.Open();
      for (const std::string& sql : c.change) other.ExecSQL(sql);
    }
    const std::string second = write();
    if (c.gone) {
      EXPECT_NE(first.find(c.gone), std::string::npos) << first;
      EXPECT_EQ(second.find(c.gone), std::string::npos) << second;
    } else {
      EXPECT_NE(first.find("MODIFY"), std::string::npos) << first;
      EXPECT_EQ(second, first);
    }
  }
}

}  // namespace script_column_types
}  // namespace lorvik

