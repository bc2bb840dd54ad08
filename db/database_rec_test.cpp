#include "db/database_rec.h"

#include <gtest/gtest.h>

#include "dbdef/testing/session_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {
namespace {

using dac::TestServer;
using Statements = std::vector<std::string>;

// A session of `type` whose connection is open on a fake server of `driver`.
struct Session : testing::ServerSession {
  Session(const char* driver, int type) : testing::ServerSession(driver, type, "version 15.0.2000.5") {}
};

TEST(SessionHelpers, SqlServerSessionsGetDateFormatAndFirstDay) {
  Session s("MSSQL", 2);
  SetMSSQLSessionDefaults(&s.rec);
  EXPECT_EQ(s.server.Statements(), (Statements{"SET DATEFORMAT ymd", "SET DATEFIRST 7"}));
}

TEST(SessionHelpers, ARefusedSettingDoesNotStopTheOther) {
  Session s("MSSQL", 2);
  s.server.FailOn("SET DATEFORMAT", dac::ErrorKind::kOther, "not allowed");
  EXPECT_NO_THROW(SetMSSQLSessionDefaults(&s.rec));
  EXPECT_EQ(s.server.Statements(), (Statements{"SET DATEFORMAT ymd", "SET DATEFIRST 7"}));
}

TEST(SessionHelpers, OtherSystemsAndMissingSessionsSendNothing) {
  Session s("Ora", 3);
  SetMSSQLSessionDefaults(&s.rec);
  SetMSSQLSessionDefaults(nullptr);
  EXPECT_TRUE(s.server.Statements().empty());
}

TEST(SessionHelpers, UsableUnlessMissingOrNotOpen) {
  EXPECT_FALSE(IsSessionUsable(nullptr));
  const struct {
    int type;
    bool usable;
  } cases[] = {{-2, false}, {-1, false}, {0, true}, {1, true}, {2, true}, {3, true}, {9, true}};
  for (const auto& c : cases) {
    DataBase_Rec_t rec;
    rec.DatabaseType = c.type;
    EXPECT_EQ(IsSessionUsable(&rec), c.usable) << c.type;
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
