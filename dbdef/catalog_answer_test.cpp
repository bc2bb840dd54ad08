// The checks that a database can be the one a definition describes.
#include "dbdef/catalog_answer.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dbdef/testing/created_db.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/testing/test_db.h"
#include "platform/os/number_text.h"

namespace lorvik {
namespace {

// DATA and CONFIG share a table, as the real ones share AENDERUNGSSTAND and REPORTS.
TEST(CatalogAnswer, KindIsKnownByTheTablesOnlyItHolds) {
  const std::vector<KindTables> kinds = {{"DATA", {"TEIL", "MERKMAL", "REPORTS"}},
                                         {"CONFIG", {"BENUTZER", "REPORTS"}},
                                         {"TEXT", {"TXTAVAIL", "CZE"}}};
  struct Case {
    std::vector<std::string> listed;
    std::string kind, problem;
  };
  const Case cases[] = {
      {{"BENUTZER", "REPORTS"}, "DATA",
       "The database holds 1 of the tables only a CONFIG database has (BENUTZER) and none of those only a DATA database "
       "has: it is a CONFIG database, not a DATA database"},
      {{"TEIL", "REPORTS"}, "CONFIG",
       "The database holds 1 of the tables only a DATA database has (TEIL) and none of those only a CONFIG database "
       "has: it is a DATA database, not a CONFIG database"},
      {{"txtavail", "CZE", "BENUTZER"}, "DATA",  // the kind most of whose own tables are there, in any case
       "The database holds 2 of the tables only a TEXT database has (txtavail, CZE) and none of those only a DATA "
       "database has: it is a TEXT database, not a DATA database"},
      {{"PLANTED"}, "DATA",
       "The database lists 1 table (PLANTED), but none of the 3 of the definition of DATA: it is not a DATA database"},
      {{"A", "B", "C", "D"}, "TEXT",
       "The database lists 4 tables (A, B, C, ...), but none of the 2 of the definition of TEXT: it is not a TEXT "
       "database"},
      // The controls: the kind's own tables, in its own case, beside another kind's; only shared
      // tables (an old database); an empty database, to be made whole.
      {{"BENUTZER", "REPORTS", "teil"}, "DATA", ""},
      {{"BENUTZER", "REPORTS"}, "CONFIG", ""},
      {{"REPORTS"}, "DATA", ""},
      {{"REPORTS"}, "CONFIG", ""},
      {{}, "DATA", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogAnswerProblem(c.listed, c.kind, kinds), c.problem) << c.kind;
}

// The built-in definitions: every kind's fresh database is refused as every other kind, and
// passes as its own.
TEST(CatalogAnswer, EveryBuiltinKindRefusesEveryOtherKindsDatabase) {
  dac::testing::TempDb db;
  const auto connection = db.Open();
  const std::vector<KindTables> kinds = BuiltinKindTables(*connection);
  ASSERT_EQ(kinds.size(), 5u);
  for (const KindTables& type : kinds) {
    for (const KindTables& database : kinds) {
      SCOPED_TRACE(type.kind + " on " + database.kind);
      const std::string problem = CatalogAnswerProblem(database.tables, type.kind, kinds);
      if (&type == &database) {
        EXPECT_EQ(problem, "");
      } else {
        EXPECT_NE(problem.find("it is a " + database.kind + " database, not a " + type.kind + " database"),
                  std::string::npos)
            << problem;
      }
    }
  }
}

// The engine's check finds a table whose root page was overwritten while the schema stays whole;
// the intact file passes, a server is not checked, a file that is no database fails with the
// engine's reason.
TEST(CatalogAnswer, EngineCheckFindsADamagedFile) {
  const testing::CreatedDb intact("CACHE"), damaged("CACHE");
  const auto number = [&](const std::string& sql) {
    std::string text = testing::Sqlite3Output(damaged.path(), sql);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::optional<int64_t> n = os::ReadInt64(text);
    EXPECT_TRUE(n) << text;
    return n.value_or(0);
  };
  const int64_t page = number("SELECT rootpage FROM sqlite_master WHERE type = 'table' ORDER BY rootpage DESC LIMIT 1");
  const int64_t size = number("PRAGMA page_size");
  ASSERT_GT(page, 1);
  {
    std::fstream file(damaged.path(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * size);
    const std::string junk(static_cast<size_t>(size), '\x5A');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  EXPECT_EQ(DatabaseFileDamage(dac::ConnectionDefinition::Parse(intact.ConnectionString())), "");
  const std::string found = DatabaseFileDamage(dac::ConnectionDefinition::Parse(damaged.ConnectionString()));
  EXPECT_EQ(found, "The database file \"" + damaged.path() + "\" cannot be checked: database disk image is malformed "
                   "[PRAGMA quick_check]");
  EXPECT_EQ(DatabaseFileDamage(dac::ConnectionDefinition::Parse("DriverID=MSSQL;Server=127.0.0.1,1")), "");
  const std::string junk = damaged.dir() + "/junk.mdb";
  std::ofstream(junk, std::ios::binary) << std::string(8192, '\x5A');
  EXPECT_EQ(DatabaseFileDamage(dac::ConnectionDefinition::Parse("DriverID=MSAcc;Database=" + junk)),
            // The embedded engine refuses such a file as it opens it: the connection's own reason.
            "The file is not a valid database: " + junk +
                " (file is not a database [SELECT count(*) FROM sqlite_master])");
}

}  // namespace
}  // namespace lorvik
