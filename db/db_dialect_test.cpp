#include "db/db_dialect.h"

#include <gtest/gtest.h>

#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

using enum dac::TFDDataType;

// Long-text mode asks for a text of at least the given length: the bounded type at the server's
// longest, or the unlimited one beyond; a text of a given size is that size up to the longest and
// the unlimited type beyond it. Every answer is a type the server takes.
TEST(DbDialect, LongTextTypesTheServerTakes) {
  struct Case {
    const char* driver;
    const char* version;
    TDBSystem sys;
    bool unicode;
    int length;
    const char* want;
    bool sized = false;  // a text of the length given, not long-text mode
  } cases[] = {
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, true, 1999, "NVARCHAR2(2000)"},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, true, 2000, "NVARCHAR2(2000)"},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, true, 2001, "NCLOB"},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, false, 3999, "VARCHAR2(4000)"},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, false, 4000, "VARCHAR2(4000)"},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, false, 4001, "CLOB"},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, true, 3999, "NVARCHAR(4000)"},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, true, 4000, "NVARCHAR(4000)"},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, true, 4001, "NVARCHAR(MAX)"},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, false, 8000, "VARCHAR(8000)"},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, false, 8001, "VARCHAR(MAX)"},
      // Before version 9 the unlimited texts are the old ones.
      {"MSSQL", "08.00.2039", TDBSystem::kMSSQL, true, 4001, "NTEXT"},
      {"MSSQL", "08.00.2039", TDBSystem::kMSSQL, false, 8001, "TEXT"},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, true, 2000, "NVARCHAR2(2000)", true},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, true, 2001, "NCLOB", true},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, false, 20, "VARCHAR2(20)", true},
      {"Ora", "19.0.0.0.0", TDBSystem::kOracle, false, 5000, "CLOB", true},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, true, 4000, "NVARCHAR(4000)", true},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, true, 5000, "NVARCHAR(MAX)", true},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, false, 8000, "VARCHAR(8000)", true},
      {"MSSQL", "15.00.2000", TDBSystem::kMSSQL, false, 8001, "VARCHAR(MAX)", true},
      {"MSSQL", "08.00.2039", TDBSystem::kMSSQL, true, 5000, "NTEXT", true},
      {"MSSQL", "08.00.2039", TDBSystem::kMSSQL, false, 9000, "TEXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.version + " " + std::to_string(c.length) + (c.sized ? " sized" : ""));
    dac::TestServer server(c.driver, std::string("version ") + c.version);
    server.Install();
    dac::Connection conn(std::string("DriverID=") + c.driver + ";Server=test;User_Name=QS;Password=x");
    conn.Open();
    const std::string type =
        c.sized ? GetSQLFieldTypeName(c.sys, c.unicode ? dtWideString : dtAnsiString, c.length, 0, 0, c.unicode, false,
                                      false, 0, true, conn.ServerVersion())
                : GetSQLFieldTypeName(c.sys, c.unicode ? dtWideMemo : dtMemo, 0, 0, 0, c.unicode, true, false, c.length,
                                      true, conn.ServerVersion());
    EXPECT_EQ(type, c.want);
    EXPECT_NO_THROW(conn.ExecSQL("CREATE TABLE T (C " + type + ")"));
  }
}

// The first column of the rows `sql` reads, joined by commas.
std::string FirstValues(dac::Connection& conn, const std::string& sql) {
  dac::Query q(&conn);
  q.SetSQL(sql);
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) out += (out.empty() ? "" : ",") + q.Fields(0).AsString();
  return out;
}

// SQL Server's object names are unique per schema (before 2005 per owner), and a constraint is an
// object of its table's schema: the one the bare table name reaches (here dbo's D from the login
// alice's schema), else, for a table still to be made (N), the default schema CREATE TABLE puts it
// in. A name another schema holds is no clash, on either generation. The controls: alice's own T.
TEST(DbDialect, SqlServerNameReadsKeepToTheSchemaOfTheNewObject) {
  const TDBDialect& d = DialectOf(TDBSystem::kMSSQL);
  const struct {
    const char* table;    // the new constraint's
    const char* name;
    const char* holders;  // the tables holding a constraint of the name
    const char* objects;  // the objects of no table of the name
  } rows[] = {
      {"T", "PK_T", "T", ""}, {"T", "PK_D", "", ""},  {"T", "X", "", ""},   {"D", "PK_D", "D", ""},
      {"D", "PK_T", "", ""},  {"D", "X", "", "X"},    {"N", "PK_T", "T", ""}, {"N", "PK_D", "", ""},
      {"N", "PK_Y", "", ""},  {"N", "T", "", "T"},    {"N", "Y", "", ""},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
    dac::TestServer server("MSSQL", std::string("version ") + version +
                                        "\nschema alice\n"
                                        "in dbo CREATE TABLE D (K INT NOT NULL, CONSTRAINT PK_D PRIMARY KEY (K))\n"
                                        "in dbo CREATE TABLE X (B INT NOT NULL)\n"
                                        "in other CREATE TABLE Y (B INT NOT NULL, CONSTRAINT PK_Y PRIMARY KEY (B))\n"
                                        "CREATE TABLE T (K INT NOT NULL, CONSTRAINT PK_T PRIMARY KEY (K))\n");
    server.Install();
    dac::Connection conn("DriverID=MSSQL");
    conn.Open();
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + r.table + " " + r.name);
      EXPECT_EQ(FirstValues(conn, d.name_holders_sql(r.name, false, r.table, conn.ServerVersion())), r.holders);
      EXPECT_EQ(FirstValues(conn, d.name_objects_sql(r.name, false, r.table, conn.ServerVersion())), r.objects);
    }
  }
}

// A CHECK's name and condition are read of the table the bare name reaches: alice's own T, else
// dbo's D; another schema's T holds a CHECK of the same name and another condition. Controls: the
// clause of a name the reached table's schema does not hold is none, on either generation.
TEST(DbDialect, SqlServerCheckReadsKeepToTheTableTheBareNameReaches) {
  const TDBDialect& d = DialectOf(TDBSystem::kMSSQL);
  const struct {
    const char* table;
    const char* names;   // its CHECKs
    const char* check;   // a CHECK asked by name
    const char* clause;  // that CHECK's condition
  } rows[] = {
      {"T", "CK_A", "CK_A", "([A]>(0))"},
      {"D", "CK_D", "CK_D", "([K]>(0))"},
      {"D", "CK_D", "CK_A", ""},
      {"N", "", "CK_A", ""},
  };
  for (const char* version : {"8.00.2039", "15.0.4153.1"}) {
    dac::TestServer server("MSSQL", std::string("version ") + version +
                                        "\nschema alice\n"
                                        "in dbo CREATE TABLE D (K INT, CONSTRAINT CK_D CHECK (K > 0))\n"
                                        "in other CREATE TABLE T (A INT, CONSTRAINT CK_A CHECK (A > 9))\n"
                                        "CREATE TABLE T (A INT, CONSTRAINT CK_A CHECK (A > 0))\n");
    server.Install();
    dac::Connection conn("DriverID=MSSQL");
    conn.Open();
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(version) + " " + r.table + " " + r.check);
      EXPECT_EQ(FirstValues(conn, d.check_names_sql(r.table, conn.ServerVersion())), r.names);
      EXPECT_EQ(FirstValues(conn, d.check_clause_sql(r.check, r.table, conn.ServerVersion())), r.clause);
    }
  }
}

// How each system joins two texts, and whether a subquery in FROM needs a name, as each server's
// documentation has it: PostgreSQL joins with || ("text || text", String Functions and Operators)
// and, before version 16, refuses a subquery in FROM without an alias (SELECT); "+" there would be
// numeric addition. The file engine is not in the table: the text joiner asks its connection.
TEST(DbDialect, TextJoinAndNamedSubqueriesPerSystem) {
  struct Case {
    TDBSystem system;
    const char* append;  // a text column with a parameter appended
    bool derived_named;
  } cases[] = {
      {TDBSystem::kPostgres, "WV0005 = WV0005||:P1", true},
      {TDBSystem::kOracle, "WV0005 = WV0005||:P1", false},
      {TDBSystem::kMSSQL, "WV0005 = WV0005+:P1", true},
      {TDBSystem::kAccess, "WV0005 = WV0005+:P1", false},
  };
  for (const Case& c : cases) {
    const TDBDialect& d = DialectOf(c.system);
    SCOPED_TRACE(d.display_name);
    EXPECT_EQ("WV0005 = WV0005" + std::string(d.text_concat) + ":P1", c.append);
    EXPECT_EQ(d.derived_table_named, c.derived_named);
  }
}

// Whether a database compares texts by case, as each server's documentation has it: a SQL Server
// collation with _CS_ does (COLLATE, Windows collation name), Oracle compares binary unless
// NLS_COMP names a linguistic comparison. The database's name enters the query as a literal.
// The embedded engine serves the file database's connections unless one names an ODBC driver or a
// data source (the road through ODBC), whatever the case of its DriverID; no server's connection.
TEST(DbDialect, EmbeddedEngineServesTheFileDatabaseOnly) {
  const struct {
    const char* text;
    bool embedded;
  } cases[] = {
      {"DriverID=MSAcc;Database=/data/a.db", true},
      {"DriverID=msacc;Database=/data/a.db", true},
      {"DriverID=MSAcc;Database=/data/a.db;ODBCDriver=SQLite3", false},
      {"DriverID=MSAcc;DataSource=Files", false},
      {"DriverID=MSSQL;Server=s;Database=a", false},
      {"DriverID=Ora;Database=orcl", false},
      {"DriverID=PG;Database=a", false},
      {"DriverID=Other;Database=/data/a.db", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EmbeddedEngineServes(dac::ConnectionDefinition::Parse(c.text)), c.embedded) << c.text;
}

// What the driver gets for a parameter: the ODBC option of its keyword overrides it where the
// connection goes through an ODBC driver (any case of the keyword, its first item); the
// parameter where no option gives one, and always on the embedded engine.
TEST(DbDialect, DriverValueIsTheOptionOverTheParameter) {
  const struct {
    const char* text;
    const char* parameter;
    const char* value;
  } cases[] = {
      {"DriverID=MSSQL;Server=p;ODBCAdvanced=\"SERVER=o1;Encrypt=No\"", "Server", "o1"},
      {"DriverID=MSSQL;Database=p;ODBCAdvanced={Encrypt=No;database=o2;DATABASE=o3}", "Database", "o2"},
      {"DriverID=Ora;Database=p;ODBCAdvanced=\"DBQ=o4\"", "Database", "o4"},
      {"DriverID=Ora;User_Name=p;ODBCAdvanced=\"Uid=o5\"", "User_Name", "o5"},
      {"DriverID=MSSQL;Password=p;ODBCAdvanced={PWD={o;6}}}", "Password", "o;6"},
      {"DriverID=MSAcc;Database=p;ODBCDriver=SQLite3;ODBCAdvanced=\"DBQ=o7\"", "Database", "o7"},
      // SQL Server's driver goes to the Address (or Addr) over any server; an empty one leaves it.
      {"DriverID=MSSQL;Server=p;ODBCAdvanced=\"SERVER=o;Address=a1\"", "Server", "a1"},
      {"DriverID=MSSQL;Server=p;ODBCAdvanced={addr=a2;Encrypt=No}", "Server", "a2"},
      {"DriverID=MSSQL;Server=p;ODBCAdvanced=\"Address=;SERVER=o8\"", "Server", "o8"},
      {"DriverID=MSSQL;Server=p;ODBCAdvanced=\"Addr=\"", "Server", "p"},
      // Controls: another keyword, a keyword the system's driver does not take, the embedded engine.
      {"DriverID=MSSQL;Server=p;ODBCAdvanced=\"DBQ=o;Encrypt=No\"", "Server", "p"},
      {"DriverID=MSSQL;Database=p;ODBCAdvanced=\"DBQ=o\"", "Database", "p"},
      {"DriverID=Ora;Database=p;ODBCAdvanced=\"DATABASE=o\"", "Database", "p"},
      {"DriverID=MSAcc;Database=p;ODBCAdvanced=\"DBQ=o\"", "Database", "p"},
      {"DriverID=Ora;User_Name=p", "User_Name", "p"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DriverValueOf(dac::ConnectionDefinition::Parse(c.text), c.parameter), c.value) << c.text;
}

TEST(DbDialect, CaseRuleOfAnOpenSession) {
  struct Case {
    TDBSystem system;
    const char* answer;
    bool sensitive;
  } cases[] = {
      {TDBSystem::kMSSQL, "Latin1_General_CS_AS", true}, {TDBSystem::kMSSQL, "Latin1_General_CI_AS", false},
      {TDBSystem::kMSSQL, "", false},                    {TDBSystem::kOracle, "BINARY", true},
      {TDBSystem::kOracle, "LINGUISTIC", false},         {TDBSystem::kOracle, "", true},
  };
  for (const Case& c : cases) {
    const TDBDialect& d = DialectOf(c.system);
    SCOPED_TRACE(std::string(d.display_name) + " " + c.answer);
    ASSERT_NE(d.case_rule_sql, nullptr);
    EXPECT_EQ(d.case_sensitive_by_rule(c.answer), c.sensitive);
  }
  EXPECT_EQ(DialectOf(TDBSystem::kMSSQL).case_rule_sql("Q'DAS"), "SELECT DATABASEPROPERTYEX('Q''DAS', 'COLLATION')");
  EXPECT_EQ(DialectOf(TDBSystem::kAccess).case_rule_sql, nullptr);
  EXPECT_FALSE(DialectOf(TDBSystem::kAccess).case_sensitive_unasked);
}

}  // namespace
}  // namespace lorvik
