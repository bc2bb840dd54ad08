// Strategies of the configuration class on a CONFIG database made by the create tool.
#include <gtest/gtest.h>

#include <fstream>

#include "configdb/config_test_db.h"
#include "configdb/db_lorvik_config.h"

namespace lorvik {
namespace {

using testing::ConfigCopy;

class StrategyTest : public ::testing::Test {
 protected:
  StrategyTest() : db(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    ini = (db.dir() / "lorvik.ini").string();
    std::ofstream(ini) << "[path]\r\ntmp=" << (db.dir() / "tmp").string() << "\r\n";
    db.Exec("DELETE FROM LORVIK_STRATEGY");
  }
  void Open(bool server = false) {
    int rc = -9;
    cfg = std::make_unique<TDBLORVIKConfig>(ini, db.ConnStr(), 0, false, nullptr, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(cfg->OpenDB(1, 1, 1, 20, server, ""), 0);
  }
  void Strategy(int company, int modul, int sub, int act, const std::string& name, int std, int visible = 1,
                int changed = 0) {
    db.Exec("INSERT INTO LORVIK_STRATEGY (COMPANYKEY, MODUL, SUBTYPE, ACTNO, COMPANYNAME, STANDARDSTRATEGY, "
            "STRATEGYVISIBLE, STRATEGYSTATUS, STRATEGYCHANGED) VALUES (" +
            std::to_string(company) + "," + std::to_string(modul) + "," + std::to_string(sub) + "," +
            std::to_string(act) + ",'" + name + "'," + std::to_string(std) + "," + std::to_string(visible) + ",0," +
            std::to_string(changed) + ")");
  }
  void Key(int company, int modul, int sub, int act, const std::string& entry) {
    db.Exec("INSERT INTO LORVIK_STRATEGYKEYS_NEW (USERKEY, COMPANYKEY, MODUL, SUBTYPE, ACTNO, ENTRY, VALUE) VALUES "
            "(0," + std::to_string(company) + "," + std::to_string(modul) + "," + std::to_string(sub) + "," +
            std::to_string(act) + ",'" + entry + "','v')");
  }
  int Count(const std::string& table, const std::string& where) {
    return db.Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where).AsInteger();
  }

  ConfigCopy db;
  std::string ini;
  std::unique_ptr<TDBLORVIKConfig> cfg;
};

TEST_F(StrategyTest, SettingsOfTheCurrentStrategy) {
  Open();
  cfg->WriteStrategyString("X", "main", 0, 0);
  cfg->WriteStrategyString("X", "sub", 1, 2);
  cfg->WriteStrategyString("X", "main2", 0, 0);  // the stored row is updated
  EXPECT_EQ(Count("LORVIK_STRATEGYKEYS_NEW", "ENTRY = 'X' AND USERKEY = 0 AND COMPANYKEY = 1 AND MODUL = 20"), 2);
  EXPECT_EQ(cfg->ReadStrategyString("X", "d", 0, 7), "main2");  // a main strategy ignores the action number
  EXPECT_EQ(cfg->ReadStrategyString("X", "d", 1, 2), "sub");
  EXPECT_EQ(cfg->ADOStrategyKeys->Filter(), "SUBTYPE = 1 AND  ActNo = 2 AND  ENTRY = 'X'");
  EXPECT_EQ(cfg->ReadStrategyString("X", "d", 1, 3), "d");
  EXPECT_EQ(cfg->ReadStrategyString("Y", "d", 0, 0), "d");
  EXPECT_EQ(cfg->ReadStrategyString("X' OR ENTRY<>'", "d", 0, 0), "d");  // no other row through a quote
  EXPECT_EQ(cfg->ADOStrategyKeys->Filter(), "SUBTYPE = 0 AND  ENTRY = 'X'' OR ENTRY<>'''");
  cfg->WriteStrategyString(30, "Z", "m30", 0, 0);
  EXPECT_EQ(cfg->ModulKey(), 30);
  EXPECT_EQ(cfg->ReadStrategyString(30, "Z", "d", 0, 0), "m30");
  EXPECT_EQ(cfg->ReadStrategyString(20, "Z", "d", 0, 0), "d");
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  EXPECT_EQ(cfg->ReadStrategyString("X", "d", 0, 0), "end");
}

TEST_F(StrategyTest, DefaultStrategyOfAModule) {
  Strategy(3, 20, 0, 0, "C", 0);
  Strategy(1, 20, 0, 0, "A", 0);
  Strategy(2, 20, 0, 0, "B", 1);
  Open();
  EXPECT_EQ(cfg->ReadDefaultStrategy(20, 0), 2);
  EXPECT_EQ(cfg->CompanyKey(), 2);
  int key = 0;
  std::string name;
  EXPECT_TRUE(cfg->GetDefaultStrategy(70, key, name));  // module 70 uses module 20's strategies
  EXPECT_EQ(key, 2);
  EXPECT_EQ(name, "B");
  EXPECT_FALSE(cfg->GetDefaultStrategy(50, key, name));
  EXPECT_EQ(key, -1);

  EXPECT_EQ(cfg->WriteDefaultStrategy(20, 3, 0, 0), 0);
  EXPECT_EQ(Count("LORVIK_STRATEGY", "STANDARDSTRATEGY = 1"), 1);
  EXPECT_EQ(Count("LORVIK_STRATEGY", "STANDARDSTRATEGY = 1 AND COMPANYKEY = 3"), 1);
  EXPECT_EQ(cfg->WriteDefaultStrategy(20, 3, 0, 0), 0);  // already the default
  EXPECT_EQ(Count("LORVIK_STRATEGY", "STANDARDSTRATEGY = 1 AND COMPANYKEY = 3"), 1);
  // A strategy that does not exist: the old default is cleared, -1.
  EXPECT_EQ(cfg->WriteDefaultStrategy(20, 9, 0, 0), -1);
  EXPECT_EQ(Count("LORVIK_STRATEGY", "STANDARDSTRATEGY = 1"), 0);
  // Without a marked default the first strategy of the module counts.
  EXPECT_EQ(cfg->ReadDefaultStrategy(20, 0), 1);
  EXPECT_EQ(cfg->ReadDefaultStrategy(50, 0), 0);
  cfg->ServerMode = true;
  EXPECT_EQ(cfg->ReadDefaultStrategy(50, 0), -1);

  // Murend mode marks the default with STRATEGYCHANGED.
  cfg->MurendMode = true;
  EXPECT_EQ(cfg->WriteDefaultStrategy(20, 2, 0, 0), 0);
  EXPECT_EQ(Count("LORVIK_STRATEGY", "STRATEGYCHANGED = 1 AND COMPANYKEY = 2"), 1);
  EXPECT_TRUE(cfg->GetDefaultStrategy(20, key, name));
  EXPECT_EQ(name, "B");
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  EXPECT_EQ(cfg->ReadDefaultStrategy(20, 0), -1);
  EXPECT_FALSE(cfg->GetDefaultStrategy(20, key, name));
  EXPECT_EQ(cfg->WriteDefaultStrategy(20, 2, 0, 0), -1);
}

TEST_F(StrategyTest, FindStoreAndList) {
  Strategy(1, 20, 0, 0, "Alpha", 1);
  Strategy(2, 20, 0, 0, "Hidden", 0, 0);
  Open();
  DB_Strategy_rec_t rec;
  rec.CompanyKey = 5;
  rec.Modul = 20;
  rec.StrategyName = "New one";
  rec.Visible = true;
  rec.Status = 7;
  ASSERT_EQ(cfg->SetStrategy(&rec), 0);
  std::unique_ptr<DB_Strategy_rec_t> found;
  ASSERT_EQ(cfg->FindStrategy(found, 20, 5, 0, 0), 0);
  EXPECT_EQ(found->StrategyName, "New one");
  EXPECT_EQ(found->Status, 7);
  EXPECT_TRUE(found->Visible);
  EXPECT_EQ(cfg->FindStrategy(found, 20, 6, 0, 0), -1);
  ASSERT_NE(found, nullptr);  // the record is always made
  rec.StrategyName = "Renamed";
  ASSERT_EQ(cfg->SetStrategy(&rec), 0);
  EXPECT_EQ(Count("LORVIK_STRATEGY", "COMPANYNAME = 'Renamed' AND COMPANYKEY = 5"), 1);
  EXPECT_EQ(cfg->SetStrategy(nullptr), -2);

  TStrategyObjList list;
  ASSERT_EQ(cfg->GetStrategys(&list, 20, true, 0), 0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->StrategyName, "Alpha");
  EXPECT_EQ(list[1]->StrategyName, "Renamed");
  EXPECT_EQ(list.ModulKey, 20);
  ASSERT_EQ(cfg->GetStrategys(&list, 20, false, 0), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(cfg->GetStrategys(&list, 44, false, 0), -1);
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(cfg->GetStrategys(nullptr, 20, false, 0), 32);

  EXPECT_FALSE(cfg->IsNameAcceptable(20, " al pha"));
  EXPECT_TRUE(cfg->IsNameAcceptable(20, "Hidden"));  // an invisible strategy does not block its name
  EXPECT_TRUE(cfg->IsNameAcceptable(20, "Beta"));
  EXPECT_EQ(cfg->DefineNewStrategy(20, 0), -1);
}

TEST_F(StrategyTest, DeletingStrategiesAndTheirKeys) {
  Strategy(4, 30, 0, 0, "Main", 1);
  Strategy(4, 30, 1, 1, "Sub 1", 0);
  Strategy(4, 30, 1, 2, "Sub 2", 0);
  Strategy(5, 30, 0, 0, "Other", 0);
  for (int act : {0, 1, 2}) Key(4, 30, act == 0 ? 0 : 1, act, "E");
  Key(5, 30, 0, 0, "E");
  for (const char* e : {"Abc", "Abd", "xAb", "A%c", "Axc", "A_c"}) Key(1, 20, 0, 0, e);
  Open();
  ASSERT_EQ(cfg->DeleteStrategyAndStrings(30, 4, 0, 0), 0);
  EXPECT_EQ(Count("LORVIK_STRATEGY", "MODUL = 30"), 1);
  EXPECT_EQ(Count("LORVIK_STRATEGYKEYS_NEW", "MODUL = 30"), 1);

  EXPECT_EQ(cfg->DeleteStrategyKeyEntry(20, 1, "Ab", 0, 0), 1);
  EXPECT_EQ(Count("LORVIK_STRATEGYKEYS_NEW", "MODUL = 20"), 4);
  // Wildcards and quotes in the prefix are only themselves.
  EXPECT_EQ(cfg->DeleteStrategyKeyEntry(20, 1, "A%", 0, 0), 1);
  EXPECT_EQ(cfg->DeleteStrategyKeyEntry(20, 1, "x' OR '1'='1", 0, 0), 1);
  EXPECT_EQ(Count("LORVIK_STRATEGYKEYS_NEW", "MODUL = 20"), 3);
  EXPECT_EQ(Count("LORVIK_STRATEGYKEYS_NEW", "ENTRY = 'A%c'"), 0);
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  EXPECT_EQ(cfg->DeleteStrategyKeyEntry(20, 1, "A", 0, 0), -20007);
  EXPECT_EQ(cfg->DeleteStrategyAndStrings(20, 1, 0, 0), -20007);
}

TEST_F(StrategyTest, SwitchingTheKeyTable) {
  Open();
  cfg->SwitchStrategyKeys(true);
  EXPECT_NE(cfg->ADOStrategyKeys->SQL().find("FROM LORVIK_STRATEGYKEYS_NEW WHERE"), std::string::npos);
  cfg->SwitchStrategyKeys(false);
  EXPECT_NE(cfg->ADOStrategyKeys->SQL().find("FROM LORVIK_STRATEGYKEYS WHERE"), std::string::npos);
  cfg->SwitchStrategyKeys(true);
  EXPECT_NE(cfg->ADOStrategyKeys->SQL().find("FROM LORVIK_STRATEGYKEYS_NEW WHERE"), std::string::npos);
  EXPECT_TRUE(cfg->ADOStrategyKeys->Active());
}

}  // namespace
}  // namespace lorvik
