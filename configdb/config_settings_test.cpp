// Settings against other writers: what decides an unchanged value, deletes through held
// queries, read levels, and names with a NUL, on a CONFIG database made by the create tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dbdef/testing/config_db_fixture.h"
#include "configdb/db_lorvik_config.h"

namespace lorvik {
namespace {

using ConfigSettingsTest = testing_config::ConfigDBTest;

// One kind of setting: how the class writes it, and where another program finds it.
struct Kind {
  // Goes into SCOPED_TRACE, so a failure inside the loop over the kinds tells which kind it
  // belongs to.
  const char* name;
  // Takes the configuration as an argument, so the same write can go through either of two
  // connections to one database.
  std::function<void(TDBLORVIKConfig&, const std::string&)> write;
  // These are pasted into SELECT, UPDATE and DELETE texts. The condition must match one row only,
  // because the checks compare the whole result with a single value.
  std::string table, column, where;
};

// Each kind writes the entry E. The system and graphic conditions name user 5 although no writer
// passes it: the row belongs to the user the configuration was opened for. Upload and strategy
// rows are found without a user, and the strategy table has its own column names, which is why the
// column is held per kind.
std::vector<Kind> Kinds() {
  return {
      {"system", [](TDBLORVIKConfig& c, const std::string& v) { c.WriteSystemString(60, "E", v, "", 20, 0, 0, 0); },
       "LORVIK_SYSTEM", "Q_VALUE", "Q_KEY = 60 AND Q_ENTRY = 'E' AND Q_USERKEY = 5"},
      {"graphic", [](TDBLORVIKConfig& c, const std::string& v) { c.WriteGraphicString(60, 0, "E", v, 20); },
       "LORVIK_GRAPHICS", "Q_VALUE", "Q_KEY = 60 AND Q_ENTRY = 'E' AND Q_USERKEY = 5"},
      {"upload", [](TDBLORVIKConfig& c, const std::string& v) { c.WriteUploadValue(7, 0, "E", v); }, "LORVIK_UPLOAD",
       "Q_VALUE", "Q_KEY = 7 AND Q_ENTRY = 'E'"},
      {"strategy", [](TDBLORVIKConfig& c, const std::string& v) { c.WriteStrategyString(20, "E", v, 0, 0); },
       "LORVIK_STRATEGYKEYS_NEW", "VALUE", "ENTRY = 'E' AND MODUL = 20"},
  };
}

// Each round leaves this connection's last written value at A while the row becomes something
// else: B, then C, then no row at all. Writing A again must still reach the table, so a write
// skipped because A was the last value written here would fail the check.
TEST_F(ConfigSettingsTest, TheDatabaseDecidesWhetherAValueIsUnchanged) {
  Open();
  // Starts at a value other than 0, so the check below passes only if the constructor really sets
  // it.
  int rc = -9;
  auto second = std::make_unique<TDBLORVIKConfig>(ini, ConnStr(), 0, false, nullptr, rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(second->OpenDB(5, 0, 1, 20, true, ""), 0);
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    const std::string stored = "SELECT " + k.column + " FROM " + k.table + " WHERE " + k.where;
    // Another connection writes between two writes of the same value.
    k.write(*cfg, "A");
    k.write(*second, "B");
    // Proves that the second connection's B arrived. Without this, the A expected next could
    // simply be the one from the first write.
    ASSERT_EQ(Column(file, stored), std::vector<std::string>{"B"});
    k.write(*cfg, "A");
    EXPECT_EQ(Column(file, stored), std::vector<std::string>{"A"});
    // Another program changes the row.
    Exec("UPDATE " + k.table + " SET " + k.column + " = 'C' WHERE " + k.where);
    k.write(*cfg, "A");
    EXPECT_EQ(Column(file, stored), std::vector<std::string>{"A"});
    // Another program deletes it.
    Exec("DELETE FROM " + k.table + " WHERE " + k.where);
    // The row is gone here, so changing an existing row is not enough: the write has to create it
    // again.
    k.write(*cfg, "A");
    EXPECT_EQ(Column(file, stored), std::vector<std::string>{"A"});
  }
}

// User 6 holds x and user 5 has no row. After x is read for user 6, writing x for user 5 must
// still create a row; if the value just read counted as user 5's own, the write would be skipped
// and the result would be empty.
TEST_F(ConfigSettingsTest, AValueReadForAnotherUserSkipsNoWrite) {
  Row("LORVIK_SYSTEM", 6, 0, 20, 60, 0, "E", "x");
  Open();
  const std::string user5 = "Q_KEY = 60 AND Q_ENTRY = 'E' AND Q_USERKEY = 5";
  struct Case {
    const char* name;
    std::function<std::string()> read;
  } cases[] = {
      {"user argument", [&] { return cfg->ReadSystemString(60, "E", "", 20, 6, 0, 0); }},
      {"save user", [&] {
         cfg->SetSaveUserKey(6);
         std::string v = cfg->ReadSystemString(60, "E", "", 20, 0, 0, 0);
         // Takes the save user back before the value is returned; otherwise the write in the loop
         // would go to user 6 instead of user 5.
         cfg->SetSaveUserKey(-1);
         return v;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves x stored for user 5, so the row is removed before each case. Otherwise
    // the second case would pass without writing.
    Exec("DELETE FROM LORVIK_SYSTEM WHERE " + user5);
    ASSERT_EQ(c.read(), "x");
    cfg->WriteSystemString(60, "E", "x", "", 20, 0, 0, 0);
    EXPECT_EQ(Values("LORVIK_SYSTEM", user5), std::vector<std::string>{"x"});
  }
  // Writes as another user through the save key compare with that user's value.
  cfg->SetSaveUserKey(6);
  cfg->WriteSystemString(60, "E", "x", "", 20, 0, 0, 0);
  cfg->SetSaveUserKey(-1);
  // Exactly one x is expected: the write for user 6 meets the row already there and must not add a
  // second one.
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 60 AND Q_ENTRY = 'E' AND Q_USERKEY = 6"), std::vector<std::string>{"x"});
}

TEST_F(ConfigSettingsTest, EveryDeleteDeletes) {
  Open();
  const std::string row = "Q_KEY = 60 AND Q_ENTRY = 'G' AND Q_USERKEY = 5";
  std::string got;
  // The same key is deleted twice per round on one open configuration, so a delete that relied on
  // what an earlier one had found would leave a row behind from the second delete on.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // Written by this session, then by another program: each delete finds the row.
    cfg->WriteGraphicString(60, 0, "G", "v" + std::to_string(round), 20);
    ASSERT_EQ(Values("LORVIK_GRAPHICS", row).size(), 1u);
    cfg->DeleteGraphicString(60, 0, "G", 20);
    EXPECT_TRUE(Values("LORVIK_GRAPHICS", row).empty());
    // The read must report nothing found, which also shows that the value written at the start of
    // the round is not remembered past the delete.
    EXPECT_FALSE(cfg->ReadGraphicString(60, 0, "G", "none", 20, 0, &got, true));
    Row("LORVIK_GRAPHICS", 5, 0, 20, 60, 0, "G", "other");
    cfg->DeleteGraphicString(60, 0, "G", 20);
    EXPECT_TRUE(Values("LORVIK_GRAPHICS", row).empty());
  }
  // Keyed rows and uploads written by another program after a first delete.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    Row("LORVIK_SYSTEM", 5, 0, 20, 60, 0, "S", "s");
    EXPECT_EQ(cfg->DeleteSystemString(60, "S", 20, 5, 0, 0), 0);
    EXPECT_TRUE(Values("LORVIK_SYSTEM", "Q_ENTRY = 'S'").empty());
    Row("LORVIK_UPLOAD", 0, 0, 0, 7, 0, "U", "u");
    // An empty value is the way to delete an upload row; the upload store has no separate delete
    // for a single entry.
    cfg->WriteUploadValue(7, 0, "U", "");
    EXPECT_TRUE(Values("LORVIK_UPLOAD", "Q_ENTRY = 'U'").empty());
  }
}

TEST_F(ConfigSettingsTest, ReadLevelAndEntryList) {
  // The levels are ordered from nothing found up to the user's own value, so callers can compare
  // them with less and greater.
  EXPECT_LT(rlNone, rlConfigUser);
  EXPECT_LT(rlConfigUser, rlUserGroup);
  EXPECT_LT(rlUserGroup, rlUser);
  Row("LORVIK_SYSTEM", 5, 0, 20, 60, 0, "U", "u");
  Row("LORVIK_GRAPHICS", 5, 0, 20, 60, 0, "U", "u");
  Open();
  ASSERT_EQ(cfg->ReadSystemString(60, "U", "", 20, 0, 0, 0, true), "u");
  EXPECT_EQ(cfg->ReadLevel(), rlUser);
  // A read that finds nothing leaves no level of the read before.
  EXPECT_EQ(cfg->ReadSystemString(60, "MISSING", "d", 20, 0, 0, 0, true), "d");
  EXPECT_EQ(cfg->ReadLevel(), rlNone);
  std::string got;
  ASSERT_TRUE(cfg->ReadGraphicString(60, 0, "U", "", 20, 0, &got, true));
  EXPECT_EQ(cfg->ReadLevel(), rlUser);
  EXPECT_FALSE(cfg->ReadGraphicString(60, 0, "MISSING", "", 20, 0, &got, true));
  EXPECT_EQ(cfg->ReadLevel(), rlNone);
  (void)cfg->ReadSystemString(60, "U", "", 20, 0, 0, 0, true);
  (void)cfg->ReadSystemString(61, "U", "", 20, 0, 0, 0, true);
  std::vector<std::string> pairs;
  for (const auto& e : cfg->EntryList()) pairs.push_back(std::to_string(e->Key) + "/" + e->Entry);
  // Six reads give three pairs. 60/U was asked for three times, through system and graphic
  // settings alike, and is listed once, in the order of first request. 60/MISSING and 61/U are
  // listed although no row exists for them.
  EXPECT_EQ(pairs, (std::vector<std::string>{"60/U", "60/MISSING", "61/U"}));
}

TEST_F(ConfigSettingsTest, NamesWithANulNameNothing) {
  Row("LORVIK_SYSTEM", 5, 0, 20, 60, 0, "k", "v");
  Row("LORVIK_GRAPHICS", 5, 0, 20, 60, 0, "k", "v");
  Row("LORVIK_UPLOAD", 0, 0, 0, 7, 0, "k", "v");
  Open();
  cfg->WriteStrategyString(20, "k", "v", 0, 0);
  // The length is given explicitly, because a string built from the literal alone would end at the
  // NUL and become k, the name of the existing rows.
  const std::string nul("k\0z", 3);
  std::string got;
  EXPECT_EQ(cfg->ReadSystemString(60, nul, "d", 20, 0, 0, 0, true), "d");
  EXPECT_FALSE(cfg->ReadGraphicString(60, 0, nul, "d", 20, 0, &got, true));
  EXPECT_FALSE(cfg->ReadUploadValue(7, 0, nul, "d", got));
  // The default is handed out even though the read returns false.
  EXPECT_EQ(got, "d");
  EXPECT_EQ(cfg->ReadStrategyString(20, nul, "d", 0, 0), "d");
  // A name cut at the NUL would turn these writes into writes to k and replace v with w, and the
  // deletes after them would remove the row.
  cfg->WriteSystemString(60, nul, "w", "", 20, 0, 0, 0);
  cfg->WriteGraphicString(60, 0, nul, "w", 20);
  cfg->WriteUploadValue(7, 0, nul, "w");
  cfg->WriteStrategyString(20, nul, "w", 0, 0);
  EXPECT_EQ(cfg->DeleteSystemString(60, nul, 20, 5, 0, 0), 0);
  cfg->DeleteGraphicString(60, 0, nul, 20);
  cfg->WriteUploadValue(7, 0, nul, "");
  // The strategy delete answers -1 for such a name, whereas the system delete above answers 0.
  EXPECT_EQ(cfg->DeleteStrategyKeyEntry(20, 1, nul, 0, 0), -1);
  for (const char* table : {"LORVIK_SYSTEM", "LORVIK_GRAPHICS", "LORVIK_UPLOAD"})
    EXPECT_EQ(Values(table, "Q_ENTRY LIKE 'k%'"), std::vector<std::string>{"v"}) << table;
  // Selects by module alone, so a row added under any other entry would show up as a second value.
  EXPECT_EQ(Column(file, "SELECT VALUE FROM LORVIK_STRATEGYKEYS_NEW WHERE MODUL = 20"), std::vector<std::string>{"v"});
}

TEST_F(ConfigSettingsTest, MembersForTheCallers) {
  Open();
  cfg->SetStrat_Change_Mode(true);
  cfg->SetDEF_SYS_TOOLBAR("bar");
  cfg->SetDEF_SYS_ADV_TOOLBAR("adv");
  cfg->SetModulKey(21);
  EXPECT_EQ(cfg->DEF_SYS_TOOLBAR(), "");
  EXPECT_EQ(cfg->DEF_SYS_ADV_TOOLBAR(), "adv");
  // Opening again resets the strategy change mode that was set to true above.
  ASSERT_EQ(cfg->OpenDB(5, 0, 1, 20, true, ""), 0);
  EXPECT_FALSE(cfg->Strat_Change_Mode());
  (void)cfg->ReadGraphicString(60, 0, "X", "", 20, 0, nullptr, true);
  std::string v;
  (void)cfg->ReadUploadValue(7, 0, "X", "", v);
  cfg->ADOLORVIK_GRAPHICSGROUPClose();
  cfg->ADOUploadClose();
  EXPECT_FALSE(cfg->ADOLORVIK_GRAPHICSGROUP->Active());
  EXPECT_FALSE(cfg->ADOUpload->Active());
}

}  // namespace
}  // namespace lorvik

namespace lorvik {
namespace {

// The lost-connection handler given to the configuration goes to both of its connections: a read
// that fails where the database no longer answers raises it once per connection.
TEST_F(ConfigSettingsTest, LostConnectionHandlerReachesBothConnections) {
  // The global database is made before Open, so that the configuration has a second connection to
  // open; the test dereferences it later.
  const std::filesystem::path global = MakeGlobal();
  Open();
  ASSERT_TRUE(cfg->LORVIKADOConfigGLOBAL);
  std::vector<std::pair<const DADIREZOZAdavizerovBase*, TLORVIKDBType>> lost;
  EXPECT_FALSE(cfg->OnDatabaseConnectionLostEvent());
  cfg->SetOnDatabaseConnectionLostEvent(
      [&](DADIREZOZAdavizerovBase* sender, TLORVIKDBType which, const std::string&, bool is_lost) {
        EXPECT_TRUE(is_lost);
        lost.emplace_back(sender, which);
      });
  EXPECT_TRUE(cfg->OnDatabaseConnectionLostEvent());

  (void)cfg->_CloseQuerys();
  // With the table gone, the next read fails in the database instead of merely finding no row. The
  // caller still gets the default d, and the failure shows only through the handler and the
  // offline state.
  Exec("DROP TABLE LORVIK_SYSTEM");
  EXPECT_EQ(cfg->ReadSystemString(60, "E", "d", 20, 0, 0, 0, true), "d");
  // One failed read gives one event, although a levelled read can go through user, group and
  // general queries.
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].first, cfg->LORVIKADOConfig.get());
  EXPECT_EQ(lost[0].second, qdbtConfigDB);
  EXPECT_TRUE(cfg->CheckDBOffline());

  ExecOn(global, "DROP TABLE LORVIK_SYSTEM");
  const std::runtime_error failure("link down");
  // The global connection is put offline directly. The count goes from 1 to 2, so the handler ran
  // once more, this time with the global connection as sender and its own database type.
  cfg->LORVIKADOConfigGLOBAL->SetDBOffline(kDBExcUnclassified, &failure);
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(lost[1].first, cfg->LORVIKADOConfigGLOBAL.get());
  EXPECT_EQ(lost[1].second, qdbtGlobalConfigDB);
}

}  // namespace
}  // namespace lorvik
