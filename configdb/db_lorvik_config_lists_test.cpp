// Filter and quick-filter walks, stored queries, output-point assignments, upload
// configurations, global users and the read-only connection of the configuration class.
#include <gtest/gtest.h>

#include "dbdef/testing/config_db_fixture.h"
#include "core/dialog_box.h"

namespace lorvik {
namespace {

using ConfigDBTest = testing_config::ConfigDBTest;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string Names(const TFilterObjList& list) {
  std::string s;
  for (const auto& e : list)
    s += std::to_string(e->Userkey) + ":" + std::to_string(e->FilterIdent) + ":" + e->FilterName + " ";
  return s;
}

TEST_F(ConfigDBTest, FilterWalksListTheConfigurationUserFirstAndHoldWhileWalking) {
  Row("LORVIK_FILTERS", 0, 0, 20, 1, 2, "Shared", "s1\r\n");
  Row("LORVIK_FILTERS", 5, 0, 20, 1, 2, "Mine", "m1\r\nm2\r\n");
  Row("LORVIK_FILTERS", 5, 0, 20, 3, 1, "Also", "a\r\n");
  Row("LORVIK_FILTERS", 6, 0, 20, 4, 1, "Theirs", "t\r\n");
  Open();
  // The user's own row beats user 0's under the same number.
  std::string name;
  Lines lines;
  cfg->ReadFilterStringList(5, 0, 1, name, lines, 20);
  EXPECT_EQ(lines, (Lines{"m1", "m2"}));
  EXPECT_EQ(name, "Mine");

  TFilterObjList list;
  EXPECT_EQ(cfg->GetFilters(&list, true, 20), 0);
  EXPECT_EQ(Names(list), "0:1:Shared 5:3:Also 5:1:Mine ");
  EXPECT_EQ(list[2]->FilterLevel, 2);
  EXPECT_EQ(cfg->GetFilters(&list, false, 20), 0);
  EXPECT_EQ(Names(list), "5:3:Also 5:1:Mine ");
  EXPECT_EQ(cfg->GetFiltersComplete(&list, false, 20), 0);
  EXPECT_EQ(list[1]->FilterDefList, "m1\r\nm2\r\n");
  EXPECT_EQ(cfg->GetFilters(nullptr, false, 20), 32);

  // A walk holds the connection from its first row until it runs off the end.
  const int holds = cfg->LetOpenCount();
  int level, ident, user, group;
  Lines def;
  ASSERT_EQ(cfg->GetFirstFilterComplete(level, ident, name, user, &def, true, 20), 0);
  EXPECT_EQ(def, Lines{"s1"});
  EXPECT_EQ(cfg->LetOpenCount(), holds + 1);
  EXPECT_EQ(cfg->GetNextFilterComplete(level, ident, name, user, &def), 0);
  EXPECT_EQ(cfg->LetOpenCount(), holds + 1);
  EXPECT_EQ(cfg->GetNextFilterComplete(level, ident, name, user, &def), 0);
  EXPECT_EQ(cfg->GetNextFilterComplete(level, ident, name, user, &def), -1);
  EXPECT_EQ(cfg->LetOpenCount(), holds);

  // An empty list is stored as NULL and reads back empty.
  cfg->WriteFilterStringList(1, 3, "Also", {}, 20);
  EXPECT_EQ(Values("LORVIK_FILTERS", "Q_KEY = 3"), Lines{"<NULL>"});
  lines = {"x"};
  cfg->ReadFilterStringList(5, 0, 3, name, lines, 20);
  EXPECT_TRUE(lines.empty());

  cfg->LORVIKADOConfig->SetDBOfflineonly();
  EXPECT_EQ(cfg->GetFirstFilter(level, ident, name, user, group, true, 20), -20007);
  EXPECT_EQ(cfg->GetFilters(&list, true, 20), -20007);
}

TEST_F(ConfigDBTest, QuickFiltersOfUsersGroupsAndTheDutyFilter) {
  Row("LORVIK_QUICKFILTERS", 5, 0, 20, 1, 0, "Q1", "a\r\n");
  Row("LORVIK_QUICKFILTERS", 0, 5, 20, 1, 0, "Q1", "group5\r\n");
  Row("LORVIK_QUICKFILTERS", 9, 0, 20, 1, 0, "Q1", "user9\r\n");
  Row("LORVIK_QUICKFILTERS", 5, 0, 20, 2, 0, "Empty1", "\r\n");
  Row("LORVIK_QUICKFILTERS", 5, 0, 20, 3, 0, "Empty2", "\r\n\r\n");
  Open();
  Lines lines;
  cfg->ReadQuickFilterStringList(1, "Q1", lines, 20, -1, 5);  // only group 5
  EXPECT_EQ(lines, Lines{"group5"});
  cfg->ReadQuickFilterStringList(1, "Q1", lines, 20, 9, -1);
  EXPECT_EQ(lines, Lines{"user9"});
  cfg->ReadQuickFilterStringList(1, "Q1", lines, 20, 7, -1);
  EXPECT_TRUE(lines.empty());
  // The query's own keys are back afterwards.
  EXPECT_EQ(cfg->ADOQuickFilters->Params()[0].value.AsInteger(), 5);
  EXPECT_EQ(cfg->ADOQuickFilters->Params()[1].value.AsInteger(), 0);

  EXPECT_FALSE(cfg->IsQuickFilterStringList(2, "Empty1", lines, 20, 5, 0));
  EXPECT_TRUE(cfg->IsQuickFilterStringList(3, "Empty2", lines, 20, 5, 0));
  EXPECT_TRUE(cfg->IsQuickFilterStringList(1, "Q1", lines, 20, 5, 0));

  // Group 3 has one duty filter, whoever writes it.
  const char duty[] = "DB_QueryTree_01_DutyFilter";
  cfg->WriteQuickFilterStringList(-2, duty, {"first"}, 20, 5, 3);
  cfg->WriteQuickFilterStringList(-2, duty, {"second"}, 20, 6, 3);
  EXPECT_EQ(Values("LORVIK_QUICKFILTERS", "Q_KEY = -2"), Lines{"second\r\n"});
  EXPECT_EQ(cfg->UserKey(), 5);
  EXPECT_EQ(cfg->GroupKey(), 0);

  TFilterObjList list;
  EXPECT_EQ(cfg->GetQuickFilters(&list, 20), 0);
  EXPECT_EQ(Names(list), "0:2:Empty1 0:3:Empty2 0:1:Q1 ");
  EXPECT_EQ(cfg->GetQuickFiltersExt(&list, 5, 20, false), 0);
  EXPECT_EQ(Names(list), "5:2:Empty1 5:3:Empty2 5:1:Q1 0:1:Q1 ");
  EXPECT_EQ(list[3]->GroupKey, 5);
  EXPECT_EQ(cfg->ADOQuickfiltersAll->SQL(),
            "SELECT * FROM LORVIK_QUICKFILTERS WHERE ( (Q_USERKEY = :PARA_USERKEY) OR (Q_GROUPKEY = :PARA_GROUPKEY) ) "
            "AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL = 0) OR (Q_MODUL IS NULL) ) ORDER BY Q_GROUPKEY, Q_USERKEY, "
            "Q_MODUL, Q_ENTRY ASC");
  EXPECT_EQ(cfg->GetQuickFiltersExt(&list, 7, 20, true), 0);
  EXPECT_EQ(cfg->ADOQuickfiltersAll->SQL(),
            "SELECT * FROM LORVIK_QUICKFILTERS WHERE ( (Q_USERKEY = :PARA_USERKEY) OR (Q_USERKEY = 0) OR (Q_GROUPKEY = "
            ":PARA_GROUPKEY) ) AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL = 0) OR (Q_MODUL IS NULL) ) ORDER BY "
            "Q_GROUPKEY, Q_USERKEY, Q_MODUL, Q_ENTRY ASC");
  EXPECT_EQ(Names(list), "5:2:Empty1 5:3:Empty2 5:1:Q1 0:1:Q1 ");
  EXPECT_EQ(cfg->GetQuickFiltersExt(&list, 7, 20, false), 0);
  EXPECT_EQ(Names(list), "5:2:Empty1 5:3:Empty2 5:1:Q1 ");

  cfg->DeleteQuickFilterStringList(-2, duty, 20, 8, 3);
  EXPECT_TRUE(Values("LORVIK_QUICKFILTERS", "Q_KEY = -2").empty());
  cfg->DeleteQuickFilterStringList(1, "x' OR Q_ENTRY<>'", 20, 5, -1);
  EXPECT_EQ(Values("LORVIK_QUICKFILTERS", "Q_USERKEY = 5").size(), 3u);
  cfg->DeleteQuickFilterStringList(1, "Q1", 20, 5, -1);
  EXPECT_EQ(Values("LORVIK_QUICKFILTERS", "Q_USERKEY = 5").size(), 2u);
}

TEST_F(ConfigDBTest, StoredQueries) {
  Open();
  cfg->WriteQueryString(0, 1, "It's mine", 4, "SELECT 1", 20);
  cfg->WriteQueryString(0, 2, "Other", 4, "SELECT 2", 20);
  EXPECT_EQ(cfg->GroupKey(), 0);
  EXPECT_EQ(cfg->ContextKey(), 0);
  EXPECT_EQ(Column(file, "SELECT Q_CONTEXT FROM LORVIK_QUERIES WHERE Q_KEY = 1"), Lines{"4"});
  std::string text;
  cfg->ReadQueryString(0, 5, 1, "It's mine", 4, text, 20);
  EXPECT_EQ(text, "SELECT 1");
  cfg->ReadQueryString(0, 5, 1, "x' OR Q_ENTRY<>'", 4, text, 20);
  EXPECT_EQ(text, "");
  // Renaming keeps the text.
  cfg->WriteQueryName(0, 5, 1, "Renamed", 4, 20);
  cfg->ReadQueryString(0, 5, 1, "Renamed", 4, text, 20);
  EXPECT_EQ(text, "SELECT 1");

  TQueryObjList list;
  EXPECT_EQ(cfg->GetQuerysComplete(&list, 0, 4, 20), 0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->QueryName, "Other");
  EXPECT_EQ(list[1]->QueryName, "Renamed");
  EXPECT_EQ(list[1]->QueryString, "SELECT 1");

  // An empty text deletes the query.
  cfg->WriteQueryString(0, 1, "Renamed", 4, "", 20);
  cfg->ReadQueryString(0, 5, 1, "Renamed", 4, text, 20);
  EXPECT_EQ(text, "");
  EXPECT_EQ(cfg->DeleteQueryString(0, 5, 2, "Other", 4, 20), 0);
  EXPECT_EQ(cfg->GetQuerys(&list, 0, 4, 20), -1);
  EXPECT_TRUE(list.Empty());
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  int g, id;
  std::string name;
  EXPECT_EQ(cfg->GetFirstQuery(0, g, id, name, 4, 20), -20007);
  EXPECT_EQ(cfg->GetNextQuery(g, id, name, 4), -1);
}

TEST_F(ConfigDBTest, OutputPointAssignments) {
  Exec("INSERT INTO SAVE_RESULTS VALUES ('  Line Ä  ', 20, 'text-a', NULL, 7)");
  Exec("INSERT INTO SAVE_RESULTS VALUES ('Kind two', 20, 'text-2', 2, 1)");
  Exec("INSERT INTO SAVE_RESULTS VALUES ('Plain', 0, 'text-p', 0, NULL)");
  Exec("INSERT INTO SAVE_RESULTS VALUES ('Elsewhere', 30, 'text-e', 0, 3)");
  Open();
  std::string value;
  EXPECT_EQ(cfg->FindAusgabepunktZuordnung("line ä", value, 20), 0);
  EXPECT_EQ(value, "text-a");
  EXPECT_EQ(cfg->FindAusgabepunktZuordnung(" KIND TWO", value, 20), 0);
  EXPECT_EQ(value, "text-2");
  EXPECT_EQ(cfg->FindAusgabepunktZuordnung("Elsewhere", value, 20), -1);
  EXPECT_EQ(value, "");

  TAGPZOObjList list;
  EXPECT_EQ(cfg->GetAusgabepunktZuordnungs_EXT(&list, 20), 0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->ConfName, "Plain");
  EXPECT_EQ(list[0]->StratKey, 0);
  EXPECT_EQ(list[1]->ConfName, "  Line Ä  ");
  EXPECT_EQ(list[1]->StratKey, 7);
}

TEST_F(ConfigDBTest, UploadConfigurations) {
  Open();
  int key = 0;
  EXPECT_EQ(cfg->GetNewUploadConfigKey(key), 0);
  EXPECT_EQ(key, 1);
  cfg->WriteUploadString(9, 0, "4000", "Second", 0);
  cfg->WriteUploadString(4, 0, "4000", "First", 0);
  cfg->WriteUploadString(4, 3, "4002", "c", 0);
  cfg->WriteUploadString(4, 1, "4002", "c", 0);
  cfg->WriteUploadString(4, 1, "B", "vb", 0);
  cfg->WriteUploadString(4, 1, "A", "va", 0);
  EXPECT_EQ(cfg->GetNewUploadConfigKey(key), 0);
  EXPECT_EQ(key, 10);
  EXPECT_EQ(cfg->ReadUploadString(4, 1, "A", "d", 0), "va");
  EXPECT_EQ(cfg->ReadUploadString(4, 2, "A", "d", 0), "d");

  TUploadObjList names;
  EXPECT_EQ(cfg->GetUploadConfigNames(&names, 0), 0);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0]->UploadConfigKey, 4);
  EXPECT_EQ(names[0]->UploadConfigName, "First");
  EXPECT_EQ(cfg->FindUploadConfigName("Second", key), 0);
  EXPECT_EQ(key, 9);
  EXPECT_EQ(cfg->FindUploadConfigName("second", key), -1);
  TUploadChildObjList children;
  EXPECT_EQ(cfg->GetUploadConfigChilds(&children, 4), 0);
  ASSERT_EQ(children.Count(), 2);
  EXPECT_EQ(children[0]->UploadChildKey, 1);
  EXPECT_EQ(children[1]->UploadChildKey, 3);

  std::vector<std::pair<std::string, std::unique_ptr<TUploadPropObj>>> props;
  EXPECT_EQ(cfg->LoadUploadStrings(4, 1, &props), 0);
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[0].first, "4002");
  EXPECT_EQ(props[1].second->PropValue, "va");
  EXPECT_EQ(cfg->LoadUploadStrings(4, 8, &props), -1);
  EXPECT_EQ(cfg->LoadUploadStrings(4, 1, nullptr), -1);
}

TEST_F(ConfigDBTest, ClearUploadStringKeepsTheListedSubKeys) {
  const struct {
    const char* exclude;
    Lines kept;
  } cases[] = {{"2,5", {"2", "5"}}, {"2,x,5", {"2"}}, {"", {}}, {"x,2", {}}};
  for (const auto& c : cases) {
    Exec("DELETE FROM LORVIK_UPLOAD");
    for (int sub : {1, 2, 5, 6}) Row("LORVIK_UPLOAD", 0, 0, 0, 7, sub, "P", "v");
    Row("LORVIK_UPLOAD", 0, 0, 0, 8, 1, "P", "other");
    Open();
    EXPECT_EQ(cfg->ClearUploadString(7, c.exclude), 0) << c.exclude;
    EXPECT_EQ(Column(file, "SELECT Q_SUBKEY FROM LORVIK_UPLOAD WHERE Q_KEY = 7 ORDER BY Q_SUBKEY"), c.kept)
        << c.exclude;
    EXPECT_EQ(Values("LORVIK_UPLOAD", "Q_KEY = 8"), Lines{"other"});
    cfg.reset();
  }
}

TEST_F(ConfigDBTest, UserAndGroupListsAndAccessColumn) {
  Open();
  std::string users;
  for (const auto& e : cfg->UserList()) users += std::to_string(e->Key) + e->Entry + " ";
  EXPECT_EQ(users, "1ADMIN 5GUEST 3OPERATOR 2QUALITY 6SERVICE 4SUPERVISOR ");
  ASSERT_EQ(cfg->GroupList().Count(), 5);
  EXPECT_EQ(cfg->GroupList()[0]->Entry, "Administrators");
  EXPECT_EQ(cfg->GroupList()[4]->Key, 998);
  EXPECT_TRUE(cfg->UserAccess_UTC_Ex);
  cfg.reset();
  Exec("DROP TABLE LORVIK_USER_ACCESS");
  Open();
  EXPECT_FALSE(cfg->UserAccess_UTC_Ex);
}

TEST_F(ConfigDBTest, ReadOnlyConnectionWarnsOnceAndWritesNothing) {
  int shown = 0;
  std::string text;
  DialogBoxHook previous = SetDialogBoxHook([&](const DialogBoxRequest& r) {
    ++shown;
    text = r.message;
    return modal_result::OK;
  });
  Row("LORVIK_FILTERS", 5, 0, 20, 1, 1, "F", "keep\r\n");
  int rc = -9;
  cfg = std::make_unique<TDBLORVIKConfig>(ini, ConnStr(), 0, false, nullptr, rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(cfg->OpenDB(5, 0, 1, 20, false, "Read only!"), 0);
  EXPECT_FALSE(cfg->IsConnectionWriteProtected());
  cfg->LORVIKADOConfig->SetUpdatesReadOnly(true);
  EXPECT_TRUE(cfg->IsConnectionWriteProtected());
  cfg->WriteFilterStringList(1, 1, "F", {"new"}, 20);
  cfg->WriteUploadValue(7, 0, "P", "v");
  cfg->DeleteFilterStringList(1, 1, "F", 20);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(text, "Read only!");
  EXPECT_EQ(Values("LORVIK_FILTERS", "Q_KEY = 1"), Lines{"keep\r\n"});
  EXPECT_TRUE(Values("LORVIK_UPLOAD", "Q_KEY = 7").empty());
  EXPECT_FALSE(cfg->CheckDBOffline());  // a refused write is no failure of the database
  SetDialogBoxHook(previous);
}

TEST_F(ConfigDBTest, GlobalUsersAreLinkedByGuid) {
  const fs::path g = MakeGlobal();
  ExecOn(g, "DELETE FROM LORVIK_USER");
  Exec("INSERT INTO LORVIK_USER (USERNO, USERNAME) VALUES (-1, 'NEGATIVE')");
  Open();
  ASSERT_TRUE(cfg->GCheckON());
  const Lines guids = Column(file, "SELECT USERGUID FROM LORVIK_USER ORDER BY USERNO");
  ASSERT_EQ(guids.size(), 7u);
  for (const std::string& guid : guids) EXPECT_EQ(guid.size(), 38u) << guid;
  // Every user but the negative one has a global twin with the same GUID.
  EXPECT_EQ(Column(file, "SELECT GUSERNO FROM LORVIK_USER WHERE USERNO = -1"), Lines{"<NULL>"});
  EXPECT_EQ(Column(g, "SELECT COUNT(*) FROM LORVIK_USER"), Lines{"6"});
  for (int user = 1; user <= 6; ++user) {
    const std::string guid = guids[static_cast<size_t>(user)];
    const Lines global = Column(g, "SELECT USERNO FROM LORVIK_USER WHERE USERGUID = '" + guid + "'");
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(std::to_string(cfg->GetGlobalUserKey(user)), global[0]);
    EXPECT_EQ(cfg->GetUserKeyOverGlobalUserKey(std::stoi(global[0])), user);
  }
  EXPECT_EQ(std::to_string(cfg->G_UserKey()),
            Column(file, "SELECT GUSERNO FROM LORVIK_USER WHERE USERNO = 5")[0]);
  EXPECT_EQ(cfg->GetGlobalUserKey(99), -1);
  cfg.reset();

  // A second run changes nothing; a global number that moved is followed and logged.
  const Lines before = Column(file, "SELECT GUSERNO FROM LORVIK_USER ORDER BY USERNO");
  ExecOn(g, "UPDATE LORVIK_USER SET USERNO = 40 WHERE USERGUID = '" + guids[3] + "'");
  Open();
  const std::string old3 = before[3];
  Lines after = before;
  after[3] = "40";
  EXPECT_EQ(Column(file, "SELECT GUSERNO FROM LORVIK_USER ORDER BY USERNO"), after);
  EXPECT_EQ(Column(g, "SELECT COUNT(*) FROM LORVIK_USER"), Lines{"6"});
  EXPECT_EQ(cfg->GlobalUserLog, Lines{"MakeGlobalUsers: Change of global user number: " + old3 + " --> 40"});
  std::string error;
  EXPECT_TRUE(cfg->MakeGlobalUsers(error));
  EXPECT_EQ(error, "");
}

TEST_F(ConfigDBTest, GlobalUsersNeedTheGlobalDatabase) {
  Open();
  std::string error = "old";
  EXPECT_FALSE(cfg->MakeGlobalUsers(error));  // no global database: no message either
  EXPECT_EQ(error, "");
  cfg.reset();

  const fs::path g = MakeGlobal();
  ExecOn(g, "DROP TABLE LORVIK_USER");
  int rc = -9;
  cfg = std::make_unique<TDBLORVIKConfig>(ini, ConnStr(), 0, false, nullptr, rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(cfg->OpenDB(5, 0, 1, 20, true, ""), -2);
  EXPECT_FALSE(cfg->MakeGlobalUsers(error));
  EXPECT_EQ(error, "Table LORVIK_USER does not exist");
  cfg.reset();

  // A global user that cannot be made stops the run with the reason.
  ExecOn(g, "CREATE TABLE LORVIK_USER (USERNO INTEGER NOT NULL PRIMARY KEY, USERGUID TEXT(50), USERNAME TEXT(50) "
            "NOT NULL)");
  cfg = std::make_unique<TDBLORVIKConfig>(ini, ConnStr(), 0, false, nullptr, rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(cfg->OpenDB(5, 0, 1, 20, true, ""), -2);
  ASSERT_EQ(cfg->GlobalUserLog.size(), 1u);
  EXPECT_EQ(cfg->GlobalUserLog[0].rfind("MakeGlobalUsers: exception at copy User : DacError --> ", 0), 0u)
      << ::testing::PrintToString(Column(file, "SELECT USERGUID FROM LORVIK_USER ORDER BY USERNO"));
  EXPECT_EQ(Column(g, "SELECT COUNT(*) FROM LORVIK_USER"), Lines{"0"});
}

TEST_F(ConfigDBTest, DuplicateGlobalGuidsAreLoggedAndTheFirstCounts) {
  const fs::path g = MakeGlobal();
  ExecOn(g, "DELETE FROM LORVIK_USER");
  ExecOn(g, "DROP INDEX USERGUID ON LORVIK_USER");
  const std::string guid = "{0A1B2C3D-0000-4000-8000-000000000001}";
  Exec("UPDATE LORVIK_USER SET USERGUID = '" + guid + "' WHERE USERNO = 5");
  ExecOn(g, "INSERT INTO LORVIK_USER (USERNO, USERGUID) VALUES (21, '" + guid + "')");
  ExecOn(g, "INSERT INTO LORVIK_USER (USERNO, USERGUID) VALUES (22, '" + guid + "')");
  // The LDAP setting row of the global database is copied into the local one.
  Row("LORVIK_SYSTEM", 0, 0, 0, 29, 0, "OLD", "x", 5);
  Row("LORVIK_SYSTEM", 0, 0, 0, 0, 0, "LDAPFN", "local");
  ExecOn(g, "INSERT INTO LORVIK_SYSTEM (Q_USERKEY, Q_GROUPKEY, Q_MODUL, Q_KEY, Q_SUBKEY, Q_CONTEXT, Q_SUBCONTEXT, "
            "Q_HISTORYKEY, Q_ENTRY, Q_VALUE) VALUES (0, 0, 0, 0, 3, 0, 0, 0, 'LDAPFN', 'global')");
  Open();
  EXPECT_EQ(cfg->GetGlobalUserKey(5), 21);
  EXPECT_EQ(cfg->GlobalUserLog.front(), "MakeGlobalUsers: Duplicate user GUID: " + guid);
  cfg->MakeLocalCryptCopy();
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_ENTRY = 'LDAPFN'"), Lines{"global"});
  EXPECT_EQ(Column(file, "SELECT Q_SUBKEY FROM LORVIK_SYSTEM WHERE Q_ENTRY = 'LDAPFN'"), Lines{"3"});
  EXPECT_TRUE(Values("LORVIK_SYSTEM", "Q_KEY = 29").empty());
  cfg.reset();
  Open();
  EXPECT_EQ(cfg->GlobalUserLog, Lines{"MakeGlobalUsers: Duplicate user GUID: " + guid});
}

}  // namespace
}  // namespace lorvik
