#include "db/query_add_fields.h"

#include <gtest/gtest.h>

#include "db/db_dialect.h"
#include "dbdef/testing/session_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

using testing::DataDbCopy;
using testing::FileSession;

void AddValue(const DataDbCopy& db, int part, int number, const char* batch, const char* time) {
  db.Exec("INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVCHARGE, WVDATZEIT) VALUES (" +
          std::to_string(part) + ", 1, 0, " + std::to_string(number) + ", '" + batch + "', #" + time + "#)");
}

TEST(QueryAddFields, BatchesOfAPartNewestFirst) {
  DataDbCopy db;
  AddValue(db, 5, 1, "B-OLD", "2024/01/01 08:00:00");
  AddValue(db, 5, 2, "B-NEW", "2024/03/01 08:00:00");
  AddValue(db, 5, 3, "B-MID", "2024/02/01 08:00:00");
  AddValue(db, 5, 4, "B-OLD", "2024/01/02 08:00:00");
  AddValue(db, 6, 5, "OTHER", "2025/01/01 08:00:00");
  FileSession s(db.ConnectionString());
  TQueryAddFields q(nullptr, s.rec.pDBLORVIKConnection.get(), &s.rec);
  std::string batch = "x";
  EXPECT_EQ(q.GetFirstCharge(batch), -1);
  EXPECT_EQ(batch, "");
  ASSERT_EQ(q.OpenDB(), 0);
  ASSERT_EQ(q.OpenDB(), 0);
  EXPECT_FALSE(q.IsOldFormat);
  q.CurrentPartDBKey = 5;
  std::vector<std::string> batches;
  for (int r = q.GetFirstCharge(batch); r == 0; r = q.GetNextCharge(batch)) batches.push_back(batch);
  EXPECT_EQ(batches, (std::vector<std::string>{"B-NEW", "B-MID", "B-OLD"}));
  EXPECT_EQ(q.GetNextCharge(batch), -2);
  q.CurrentPartDBKey = 7;
  EXPECT_EQ(q.GetFirstCharge(batch), -2);
  EXPECT_EQ(batch, "");
}

TEST(QueryAddFields, TheSessionConnectionOutlivesTheObjectAndTheIdIsReadWithoutPartconfig) {
  DataDbCopy db;
  db.Exec("DROP TABLE PARTCONFIG");
  FileSession s(db.ConnectionString());
  {
    TQueryAddFields q(nullptr, s.rec.pDBLORVIKConnection.get(), &s.rec);
    ASSERT_EQ(q.OpenDB(), 0);
    q.ADO_DB_ID->Open();
    EXPECT_TRUE(q.ADO_DB_ID->Active());
    EXPECT_EQ(q.ADO_DB_ID->FindFieldIndex("ZYNR"), 0);
  }
  ASSERT_TRUE(s.rec.pDBLORVIKConnection->Connected());
  EXPECT_NO_THROW(s.rec.pDBLORVIKConnection->ExecSQLScalar("SELECT COUNT(*) FROM ZYKLUS"));
}

TEST(QueryAddFields, WithoutAConnectionOpenFailsWithAReasonAndTheObjectStaysUsable) {
  DataDbCopy db;
  FileSession s(db.ConnectionString());
  TQueryAddFields q(nullptr, nullptr, &s.rec);
  try {
    q.OpenDB();
    ADD_FAILURE() << "no error";
  } catch (const dac::DacError& e) {
    EXPECT_STREQ(e.what(), "The batch queries cannot be opened: no connection was given");
  }
  EXPECT_FALSE(q.DBIsOpen);
  std::string batch;
  EXPECT_EQ(q.GetFirstCharge(batch), -1);
  // The connection given later is taken.
  q.LORVIK_ADOConnection = s.rec.pDBLORVIKConnection.get();
  ASSERT_EQ(q.OpenDB(), 0);
  q.CurrentPartDBKey = 7;
  EXPECT_EQ(q.GetFirstCharge(batch), -2);
}

TEST(QueryAddFields, AClosedConnectionIsConnectedAndClosedAgain) {
  DataDbCopy db;
  FileSession s(db.ConnectionString());
  s.rec.pDBLORVIKConnection->Close();
  {
    TQueryAddFields q(nullptr, s.rec.pDBLORVIKConnection.get(), &s.rec);
    ASSERT_EQ(q.OpenDB(), 0);
    EXPECT_TRUE(s.rec.pDBLORVIKConnection->Connected());
  }
  EXPECT_FALSE(s.rec.pDBLORVIKConnection->Connected());
}

// Each system gets batch queries it takes: a subquery in FROM only where one may go unnamed (the
// file engine, Oracle's inline view); PostgreSQL, whose documentation (SELECT, before version 16)
// requires an alias there, gets the grouped query ordered by its output column, as SQL Server does.
// Either text gives the same batches, newest first, here on the embedded engine.
TEST(QueryAddFields, EachSystemGetsBatchQueriesItTakes) {
  const std::string subquery_wv =
      "SELECT * FROM (SELECT WERTEVAR.WVCHARGE, Max(WERTEVAR.WVDATZEIT) AS MAXDAT FROM WERTEVAR WHERE "
      "(((WERTEVAR.WVTEIL)=:TEILKEY)) GROUP BY WERTEVAR.WVCHARGE) ORDER BY MAXDAT DESC";
  const std::string subquery_mv =
      "SELECT * FROM (SELECT MV_BATCHSTART, MAX(MV_MEASSTARTDATETIME) AS MAXDAT FROM MEASVALUES WHERE "
      "MV_PARTID=:TEILKEY GROUP BY MV_BATCHSTART) ORDER BY MAXDAT DESC";
  const std::string grouped_wv =
      "SELECT WERTEVAR.WVCHARGE, Max(WERTEVAR.WVDATZEIT) AS MAXDAT\r\nFROM WERTEVAR\r\nWHERE "
      "(WERTEVAR.WVTEIL)=:TEILKEY\r\nGROUP BY WERTEVAR.WVCHARGE\r\nORDER BY MAXDAT DESC\r\n";
  const std::string grouped_mv =
      "SELECT MV_BATCHSTART, Max(MV_MEASSTARTDATETIME) AS MAXDAT\r\nFROM MEASVALUES\r\nWHERE "
      "MV_PARTID=:TEILKEY\r\nGROUP BY MV_BATCHSTART\r\nORDER BY MAXDAT DESC\r\n";
  struct Case {
    TDBSystem system;
    const std::string& values_sql;
    const std::string& measvalues_sql;
  };
  const Case cases[] = {
      {TDBSystem::kAccess, subquery_wv, subquery_mv},
      {TDBSystem::kOracle, subquery_wv, subquery_mv},
      {TDBSystem::kPostgres, grouped_wv, grouped_mv},
  };
  DataDbCopy db;
  AddValue(db, 5, 1, "B-OLD", "2024/01/01 08:00:00");
  AddValue(db, 5, 2, "B-NEW", "2024/03/01 08:00:00");
  AddValue(db, 5, 3, "B-MID", "2024/02/01 08:00:00");
  FileSession s(db.ConnectionString());
  for (const Case& c : cases) {
    SCOPED_TRACE(DialectOf(c.system).display_name);
    s.rec.DatabaseType = c.system;
    TQueryAddFields q(nullptr, s.rec.pDBLORVIKConnection.get(), &s.rec);
    ASSERT_EQ(q.OpenDB(), 0);
    EXPECT_EQ(q.ADOWERTEVAR_CHARGE->SQL(), c.values_sql);
    EXPECT_EQ(q.ADOMEASVALUES_CHARGE->SQL(), c.measvalues_sql);
    q.CurrentPartDBKey = 5;
    std::string batch;
    std::vector<std::string> batches;
    for (int r = q.GetFirstCharge(batch); r == 0; r = q.GetNextCharge(batch)) batches.push_back(batch);
    EXPECT_EQ(batches, (std::vector<std::string>{"B-NEW", "B-MID", "B-OLD"}));
  }
}

TEST(QueryAddFields, SqlServerGetsTheFiveLineBatchQueries) {
  testing::ServerSession s("MSSQL", "CREATE TABLE PARTCONFIG (PARTID INT)\nCREATE TABLE WERTEVAR (WVTEIL INT, WVCHARGE NVARCHAR(40), WVDATZEIT DATETIME)");
  dac::TestServer& server = s.server;
  DataBase_Rec_t& rec = s.rec;
  TQueryAddFields q(nullptr, rec.pDBLORVIKConnection.get(), &rec);
  ASSERT_EQ(q.OpenDB(), 0);
  std::string batch;
  q.CurrentPartDBKey = 12;
  EXPECT_EQ(q.GetFirstCharge(batch), -2);
  EXPECT_EQ(q.ADOMEASVALUES_CHARGE->SQL(),
            "SELECT MV_BATCHSTART, Max(MV_MEASSTARTDATETIME) AS MAXDAT\r\nFROM MEASVALUES\r\nWHERE "
            "MV_PARTID=:TEILKEY\r\nGROUP BY MV_BATCHSTART\r\nORDER BY MAXDAT DESC\r\n");
  const auto calls = server.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].sql, "SELECT * FROM PARTCONFIG WHERE PARTID =  :TEILKEY");
  EXPECT_EQ(calls[0].params.at(0).value.AsInteger(), 1);
  EXPECT_EQ(calls[1].sql,
            "SELECT WERTEVAR.WVCHARGE, Max(WERTEVAR.WVDATZEIT) AS MAXDAT\r\nFROM WERTEVAR\r\nWHERE "
            "(WERTEVAR.WVTEIL)=:TEILKEY\r\nGROUP BY WERTEVAR.WVCHARGE\r\nORDER BY MAXDAT DESC\r\n");
  EXPECT_EQ(calls[1].params.at(0).value.AsInteger(), 12);
}

}  // namespace
}  // namespace lorvik
