/*
 * Checks which DBID values count as rows of a data database, and which questions are answered
 * without counting, by planting rows in MERKMAL_REPORT and calling CountRowsForDatabase with
 * records that borrow the fixture's cfg.
 */
#include "configdb/db_utilities.h"

#include <gtest/gtest.h>

#include "configdb/config_db_rec.h"
#include "db/database_rec.h"
#include "dbdef/testing/config_db_fixture.h"

namespace lorvik {
namespace {

using CountRowsTest = testing_config::ConfigDBTest;

TEST_F(CountRowsTest, RowsOfOtherDatabasesDoNotCountRowsForAllDo) {
  Open();
  ConfigDB_rec_t config;
  config.pDBLORVIKConfig = cfg.get();
  DataBase_Rec_t rec;
  auto row = [&](const char* dbid) {
    Exec(std::string("INSERT INTO MERKMAL_REPORT (METEIL, MEMERKMAL, MEREPORT, MODUL, CONFNAME, DBID) VALUES "
                     "(1, 1, 1, 1, 'C', '") + dbid + "')");
  };
  row("7");
  row("8");
  struct Case {
    int id;
    bool found;
  } cases[] = {{7, true}, {8, true}, {9, false}};
  // Ids 7 and 8 each find their own row; 9 finds none, as no row holds 0 yet.
  for (const Case& c : cases) {
    rec.DatabaseID = c.id;
    EXPECT_EQ(CountRowsForDatabase("MERKMAL_REPORT", &rec, &config, true), c.found) << c.id;
  }
  row("0");  // a row for every database
  rec.DatabaseID = 9;
  EXPECT_TRUE(CountRowsForDatabase("MERKMAL_REPORT", &rec, &config, true));
  // SR_REPORTS is a known table without matching rows, so the answer is false here and true once
  // WithRows is off.
  EXPECT_FALSE(CountRowsForDatabase("SR_REPORTS", &rec, &config, true));
  // Without rows asked for, the table list answers alone.
  EXPECT_TRUE(CountRowsForDatabase("SR_REPORTS", &rec, &config, false));
  EXPECT_FALSE(CountRowsForDatabase("NO_SUCH_TABLE", &rec, &config, false));
  EXPECT_FALSE(CountRowsForDatabase("MERKMAL_REPORT", nullptr, &config, false));
  EXPECT_FALSE(CountRowsForDatabase("MERKMAL_REPORT", &rec, nullptr, false));
}

}  // namespace
}  // namespace lorvik
