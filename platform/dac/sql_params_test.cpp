#include "platform/dac/sql_params.h"

#include <gtest/gtest.h>

namespace lorvik::dac {
namespace {

TEST(SqlParams, FindsMarkersOutsideLiteralsAndComments) {
  struct Case {
    const char* sql;
    const char* native;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :A AND B=:b_2", "SELECT * FROM T WHERE A = ? AND B=?", {"A", "b_2"}},
      {"SELECT ':X', \":Y\", [:Z] FROM T WHERE C = :C", "SELECT ':X', \":Y\", [:Z] FROM T WHERE C = ?", {"C"}},
      {"SELECT 1 -- :no\nFROM T /* :no */ WHERE D = :D", "SELECT 1 -- :no\nFROM T /* :no */ WHERE D = ?", {"D"}},
      {"SELECT x::int, #2020/01/01 10:00:00# FROM T", "SELECT x::int, #2020/01/01 10:00:00# FROM T", {}},
      {"UPDATE T SET A = :V WHERE K = :K OR K2 = :V", "UPDATE T SET A = ? WHERE K = ? OR K2 = ?", {"V", "K", "V"}},
      {"CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW BEGIN :NEW.ID := 1; END;",
       "CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW BEGIN :NEW.ID := 1; END;", {}},
      // Names of columns beyond ASCII make names of parameters beyond ASCII, taken whole.
      {"UPDATE T SET LÄNGE = :NEW_LÄNGE WHERE Größe=:Größe", "UPDATE T SET LÄNGE = ? WHERE Größe=?",
       {"NEW_LÄNGE", "Größe"}},
      {"SELECT :µm, :年 FROM T", "SELECT ?, ? FROM T", {"µm", "年"}},
      {"SELECT Maß:x FROM T", "SELECT Maß:x FROM T", {}},  // after a name character: no marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    DriverSql s = ParseSqlParams(c.sql);
    EXPECT_EQ(s.text, c.sql);
    EXPECT_EQ(s.native, c.native);
    EXPECT_EQ(s.param_names, c.names);
  }
}

// On Oracle q'[...]' is one literal, whatever quote or marker it holds; elsewhere the same text is
// read as a word and standard literals. The controls: texts without such a literal read alike.
TEST(SqlParams, OracleAlternativeQuotingHidesItsMarkers) {
  const struct {
    const char* driver;
    const char* sql;
    const char* native;
    std::vector<std::string> names;
  } cases[] = {
      {"Ora", "SELECT q'[:x ']' FROM T WHERE A = :A", "SELECT q'[:x ']' FROM T WHERE A = ?", {"A"}},
      {"Ora", "SELECT nQ'{:y}' FROM T WHERE A = :A", "SELECT nQ'{:y}' FROM T WHERE A = ?", {"A"}},
      {"Ora", "SELECT q'[it's :y]' FROM T WHERE A = :A", "SELECT q'[it's :y]' FROM T WHERE A = ?", {"A"}},
      // Read as standard literals, the quote inside opens one that never closes.
      {"MSSQL", "SELECT q'[it's :y]' FROM T WHERE A = :A", "SELECT q'[it's ?]' FROM T WHERE A = :A", {"y"}},
      {"Ora", "SELECT ':x' FROM T WHERE A = :A", "SELECT ':x' FROM T WHERE A = ?", {"A"}},    // control
      {"MSSQL", "SELECT ':x' FROM T WHERE A = :A", "SELECT ':x' FROM T WHERE A = ?", {"A"}},  // control
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.sql);
    const DriverSql s = ParseSqlParams(c.sql, SqlQuotingOf(c.driver));
    EXPECT_EQ(s.native, c.native);
    EXPECT_EQ(s.param_names, c.names);
  }
}

}  // namespace
}  // namespace lorvik::dac
