#include "db/database_rec.h"

#include <gtest/gtest.h>

#include "dbdef/testing/session_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

using dac::TestServer;
using Statements = std::vector<std::string>;

// A session whose connection is open on a fake server of `driver`.
struct Session : testing::ServerSession {
  explicit Session(const char* driver) : testing::ServerSession(driver, "version 15.0.2000.5") {}
};

TEST(SessionHelpers, SqlServerSessionsGetDateFormatAndFirstDay) {
  Session s("MSSQL");
  SetMSSQLSessionDefaults(&s.rec);
  EXPECT_EQ(s.server.Statements(), (Statements{"SET DATEFORMAT ymd", "SET DATEFIRST 7"}));
}

TEST(SessionHelpers, ARefusedSettingDoesNotStopTheOther) {
  Session s("MSSQL");
  s.server.FailOn("SET DATEFORMAT", dac::ErrorKind::kOther, "not allowed");
  EXPECT_NO_THROW(SetMSSQLSessionDefaults(&s.rec));
  EXPECT_EQ(s.server.Statements(), (Statements{"SET DATEFORMAT ymd", "SET DATEFIRST 7"}));
}

TEST(SessionHelpers, OtherSystemsAndMissingSessionsSendNothing) {
  Session s("Ora");
  SetMSSQLSessionDefaults(&s.rec);
  SetMSSQLSessionDefaults(nullptr);
  EXPECT_TRUE(s.server.Statements().empty());
}

// Only an open session is usable, whatever its system; a fresh record is not open yet.
TEST(SessionHelpers, UsableOnlyWhenOpen) {
  EXPECT_FALSE(IsSessionUsable(nullptr));
  EXPECT_FALSE(IsSessionUsable(std::make_unique<DataBase_Rec_t>().get()));
  const struct {
    TSessionState state;
    bool usable;
  } cases[] = {{TSessionState::Closed, false}, {TSessionState::KeepsConnection, false}, {TSessionState::Open, true}};
  for (const auto& c : cases) {
    for (TDBSystem sys : {TDBSystem::kUnknown, TDBSystem::kAccess, TDBSystem::kMSSQL, TDBSystem::kOracle}) {
      DataBase_Rec_t rec;
      rec.DatabaseType = sys;
      rec.SessionState = c.state;
      EXPECT_EQ(IsSessionUsable(&rec), c.usable) << static_cast<int>(c.state) << " " << static_cast<int>(sys);
    }
  }
}

TEST(SessionHelpers, FreeResultsQuerysDropsTheLists) {
  DataBase_Rec_t rec;
  FreeResultsQuerys(&rec);  // none yet
  rec.pDbResultsQuerys = std::make_unique<TDBResultsQuerys>();
  rec.pDbResultsQuerys->Add("A=1", "B=2");
  FreeResultsQuerys(&rec);
  EXPECT_EQ(rec.pDbResultsQuerys, nullptr);
  FreeResultsQuerys(nullptr);
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

TEST(SessionHelpers, FreeObjectListEmptiesTheListAndToleratesNone) {
  std::vector<std::unique_ptr<dac::DataSet>> list;
  list.push_back(std::make_unique<dac::DataSet>());
  list.push_back(nullptr);
  FreeObjectList(&list);
  EXPECT_TRUE(list.empty());
  FreeObjectList<dac::DataSet>(nullptr);
}

}  // namespace
}  // namespace lorvik
