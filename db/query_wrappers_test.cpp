#include "db/query_wrappers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "db/offline_state.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/dac/sqlite/access_service.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

class Db {
 public:
  Db() {
    path_ = (folder_ / "w.mdb").string();
    dac::CreateAccessDatabase(path_);
    conn.SetConnectionString("DriverID=MSAcc;Database=" + path_);
    conn.Open();
    conn.ExecSQL("CREATE TABLE T (ID INTEGER PRIMARY KEY, A VARCHAR(20))");
  }
  ~Db() { conn.Close(); }
  DADIREZOZAdavizerov conn;
  const std::string& path() const { return path_; }

 private:
  lorvik::testing::TestFolder folder_;
  std::string path_;
};

TEST(QueryWrappers, TimeoutsFollowTheConnection) {
  Db db;
  db.conn.SetCommandTimeOut(30000);
  TLORVIKADOQuery q(&db.conn);
  EXPECT_EQ(q.CommandTimeout(), 30000u);
  q.SetCommandTimeout(0);
  EXPECT_EQ(q.CommandTimeout(), 0u);
  EXPECT_EQ(q.dac::Command::CommandTimeout(), dac::kUnlimitedTimeout);

  TLORVIKADOCommand cmd(&db.conn);
  EXPECT_EQ(cmd.CommandTimeout(), 30000u);
  db.conn.SetCommandTimeOut(dac::kUnlimitedTimeout);
  TLORVIKADOQuery unlimited(&db.conn);
  EXPECT_EQ(unlimited.CommandTimeout(), 0u);
}

TEST(QueryWrappers, OpenModesAndDeleting) {
  Db db;
  for (int i = 1; i <= 3; ++i)
    db.conn.ExecSQL("INSERT INTO T (ID, A) VALUES (" + std::to_string(i) + ", 'x')", false);
  TLORVIKADOQuery q(&db.conn);
  q.SetSQL("SELECT ID, A FROM T WHERE ID > 5");
  q.Open();
  q.DeleteRecords(TAffectRecords::arAll);  // nothing to delete
  q.Close();
  q.SetSQL("SELECT ID, A FROM T ORDER BY ID");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3);
  q.DeleteRecords(TAffectRecords::arCurrent);
  q.DeleteRecords(TAffectRecords::arFiltered);  // no effect
  q.Requery();
  EXPECT_EQ(q.RecordCount(), 2);
  q.DeleteRecords(TAffectRecords::arAll);
  q.Requery();
  EXPECT_EQ(q.RecordCount(), 0);

  db.conn.ExecSQL("INSERT INTO T (ID, A) VALUES (9, 'y')", false);
  TLORVIKADOQuery fwd(&db.conn);
  fwd.SetSQL("SELECT ID FROM T");
  fwd.Open(true);
  EXPECT_EQ(fwd.GetFetchMode(), dac::FetchMode::kForwardOnly);
  EXPECT_EQ(fwd.Fields(0).AsInteger(), 9);

  TLORVIKADOQuery sorted(&db.conn);
  db.conn.ExecSQL("INSERT INTO T (ID, A) VALUES (4, 'z')", false);
  sorted.SetSQL("SELECT ID, A FROM T");
  sorted.Open();
  SetQueryIndexFieldNames(sorted, "ID DESC");
  EXPECT_EQ(sorted.Fields(0).AsInteger(), 9);
}

TEST(QueryWrappers, OracleSessionLossReconnectsThreeTimes) {
  Db db;
  std::vector<int> pauses;
  SetReconnectSleeper([&](int ms) { pauses.push_back(ms); });
  TTestADOQuery q(&db.conn);
  q.IsTestMode = true;
  q.SetSQL("SELECT * FROM MISSING_TABLE");
  for (int i = 0; i < 4; ++i) EXPECT_THROW(q.Open(), dac::DacError);
  EXPECT_EQ(pauses, (std::vector<int>{5000, 10000, 15000}));
  EXPECT_EQ(db.conn.SniperError, 3);
  EXPECT_TRUE(db.conn.Connected());

  // a retry that succeeds resets the count
  db.conn.SniperError = 1;
  pauses.clear();
  SetReconnectSleeper([&](int ms) {
    pauses.push_back(ms);
    EXPECT_FALSE(db.conn.Connected());  // closed while it waits
    dac::Connection other("DriverID=MSAcc;Database=" + db.path());
    other.Open();
    other.ExecSQL("CREATE TABLE MISSING_TABLE (X INTEGER)");
  });
  q.Open();
  EXPECT_EQ(pauses, std::vector<int>{10000});
  EXPECT_EQ(db.conn.SniperError, 0);
  SetReconnectSleeper(nullptr);

  // without test mode only the Oracle session errors count
  TLORVIKADOQuery plain(&db.conn);
  plain.SetSQL("SELECT * FROM STILL_MISSING");
  EXPECT_THROW(plain.Open(), dac::DacError);
  EXPECT_EQ(db.conn.SniperError, 0);
}

TEST(OfflineState, MarksOfflineOnlyWhenTheProbeFails) {
  Db db;
  db.conn.ExecSQL("CREATE TABLE LORVIK_SYSTEM (Q_USERKEY INTEGER)", false);
  db.conn.FDB_Type = DBRole::kConfig;
  std::vector<std::pair<TLORVIKDBType, std::string>> events;
  db.conn.OnDatabaseConnectionLostEvent = [&](DADIREZOZAdavizerovBase* sender, TLORVIKDBType which,
                                              const std::string& msg, bool lost) {
    EXPECT_EQ(sender, &db.conn);
    EXPECT_TRUE(lost);
    // the handler runs while the connection still counts as online
    EXPECT_FALSE(db.conn.CheckDBOffline());
    events.emplace_back(which, msg);
  };
  const dac::DacError failure(dac::ErrorKind::kConnectionLost, "link down");
  db.conn.SetDBOffline(kDBExcUnclassified, &failure);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(db.conn.CheckDBOffline());

  db.conn.ExecSQL("DROP TABLE LORVIK_SYSTEM", false);
  db.conn.SetDBOffline(kDBExcUnclassified, &failure);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, qdbtConfigDB);
  EXPECT_EQ(events[0].second, "link down");
  EXPECT_TRUE(db.conn.CheckDBOffline());
  EXPECT_FALSE(db.conn.CheckDatabaseAvail());
  db.conn.SetDBOffline(kDBExcUnclassified, &failure);
  EXPECT_EQ(events.size(), 1u);

  db.conn.SetDBOnline();
  db.conn.GLOBAL = true;
  const EOleException ole("Unspecified error", static_cast<int32_t>(0x80004005), "Provider");
  db.conn.SetDBOffline(kDBExcUnclassified, &ole);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, qdbtGlobalConfigDB);
  EXPECT_EQ(events[1].second,
            "Unspecified error\r\n\r\nSource: Provider\r\nError Code: -2147467259 [80004005]"
            "\r\nFacility: Null Code: 0");

  db.conn.SetDBOnline();
  db.conn.SetDBOffline(kDBExcClosing, &failure);
  EXPECT_EQ(events.back().second, "");
  EXPECT_TRUE(db.conn.CheckDBOffline());
}

TEST(OfflineState, ProbeWithoutSystemTable) {
  Db db;
  db.conn.FDB_Type = DBRole::kData;
  EXPECT_TRUE(db.conn.CheckDatabaseAvail());
  db.conn.SetDBOfflineonly();
  EXPECT_FALSE(db.conn.CheckDatabaseAvail());
}

// The probe is asked in the language of the system the server reports, so a road to a server
// through another DriverID (ODBC) does not call it lost. The controls: each system on its own
// DriverID.
TEST(OfflineState, ProbeSpeaksTheSystemTheServerReports) {
  const struct {
    const char* driver;
    const char* fixture;
  } rows[] = {
      {"MSSQL", ""},  // control
      {"Ora", ""},    // control
      {"Ora", "system MSSQL\n"},
      {"MSSQL", "system Ora\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " " + r.fixture);
    dac::TestServer server(r.driver, r.fixture);
    server.Install();
    DADIREZOZAdavizerov conn;
    conn.SetConnectionString(std::string("DriverID=") + r.driver + ";Server=srv;Database=Q");
    conn.Open();
    conn.FDB_Type = DBRole::kData;
    EXPECT_TRUE(conn.CheckDatabaseAvail());
  }
}

TEST(OfflineState, FacilityTexts) {
  struct {
    int32_t code;
    const char* want;
  } cases[] = {{static_cast<int32_t>(0x80070005), "Facility: Win32 Code: 7"},
               {static_cast<int32_t>(0x80040E14), "Facility: ITF Code: 4"},
               {static_cast<int32_t>(0x88900001), "Facility: 0890 Code: 2192"},
               {static_cast<int32_t>(0x87FF0001), "Facility: Backup Code: 2047"},
               // what a failed delay load of a library raises
               {static_cast<int32_t>(0xC06D007E), "Facility: Visual C++ Code: 109"}};
  for (const auto& c : cases) EXPECT_EQ(OleFacilityText(c.code), c.want);
  EXPECT_EQ(GetOleExceptionText(EOleException("m", 1)), "m\r\n\r\nError Code: 1 [00000001]\r\n"
                                                        "Facility: Null Code: 0");
}

}  // namespace
}  // namespace lorvik
