// Names on a server that ignores case in every letter (SQL Server's usual collation,
// Latin1_General_CI_AS): "Länge" is the table "LÄNGE", for the server's stand-in as for the
// meta-information cache, whose refresh of a name drops that table's rows in every case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dac/connection.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik::dac {
namespace {

using FieldNameList = std::vector<std::string>;

struct CaseOfName {
  const char* table;  // as created
  const char* other;  // the same name in another case
};
const CaseOfName kCasesOfNames[] = {{"TEIL", "teil"},  // control: ASCII
                                    {"L\xC3\x84NGE", "L\xC3\xA4nge"}};

// A refresh by the name in another case, in every letter, drops the rows read under it.
TEST(MetaCacheCase, RefreshOfANameDropsItsRowsInEveryCase) {
  for (const CaseOfName& c : kCasesOfNames) {
    TestServer server("MSSQL", std::string("CREATE TABLE ") + c.table + " (A INT)\n");
    server.Install();
    Connection conn("DriverID=MSSQL;Server=s;Database=QS");
    conn.Open();
    ASSERT_EQ(conn.GetFieldNames(c.table), FieldNameList{"A"}) << c.table;
    conn.ExecSQL(std::string("ALTER TABLE ") + c.table + " ADD B INT");
    conn.RefreshMetaInfoCache(c.other);
    EXPECT_EQ(conn.GetFieldNames(c.table), (FieldNameList{"A", "B"})) << c.table;
  }
}

// SQL Server's usual collation finds a name in any case, in every letter; its accents count (CI_AS),
// so LANGE is no LÄNGE.
TEST(MetaCacheCase, TheSqlServerStandInFindsANameInAnyCase) {
  for (const CaseOfName& c : kCasesOfNames) {
    TestServer server("MSSQL", std::string("CREATE TABLE ") + c.table + " (A INT)\n");
    server.Install();
    Connection conn("DriverID=MSSQL;Server=s;Database=QS");
    conn.Open();
    EXPECT_EQ(conn.GetFieldNames(c.other), FieldNameList{"A"}) << c.other;
  }
  TestServer server("MSSQL", "CREATE TABLE L\xC3\x84NGE (A INT)\n");
  server.Install();
  Connection conn("DriverID=MSSQL;Server=s;Database=QS");
  conn.Open();
  EXPECT_EQ(conn.GetFieldNames("LANGE"), FieldNameList{});
}

// On SQL Server a delimited name ([x] or "x") is the same name as the bare one under the
// collation's rule: [Teil] is the table TEIL, so a refresh by it drops the rows read for TEIL. The
// controls: the refresh by a bare spelling, and one of another table, which leaves the rows read.
TEST(MetaCacheCase, RefreshByADelimitedOrBareSpellingDropsTheSameTable) {
  const std::pair<const char*, const char*> rows[] = {
      {"TEIL", "teil"},      // control
      {"TEIL", "[TEIL]"},
      {"TEIL", "[teil]"},
      {"TEIL", "dbo.[Teil]"},
      {"TEIL", "\"TEIL\""},
      {"TEIL", "[TEILE]"},  // control: another table
  };
  for (const auto& [asked, refresh] : rows) {
    TestServer server("MSSQL", "CREATE TABLE TEIL (A INT)\n");
    server.Install();
    Connection conn("DriverID=MSSQL;Server=s;Database=QS");
    conn.Open();
    ASSERT_EQ(conn.GetFieldNames(asked), FieldNameList{"A"}) << asked;
    conn.ExecSQL("ALTER TABLE TEIL ADD B INT");
    conn.RefreshMetaInfoCache(refresh);
    const FieldNameList after = std::string(refresh) == "[TEILE]" ? FieldNameList{"A"} : FieldNameList{"A", "B"};
    EXPECT_EQ(conn.GetFieldNames(asked), after) << "read as " << asked << ", refreshed as " << refresh;
  }
}

}  // namespace
}  // namespace lorvik::dac
