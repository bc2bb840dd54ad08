#include "configdb/lorvik_user.h"

#include <gtest/gtest.h>

#include "configdb/config_db_rec.h"
#include "configdb/config_test_db.h"
#include "core/passwords.h"
#include "db/table_names_of_db.h"
#include "platform/dac/testing/test_driver.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

using testing::ConfigCopy;
using testing::kStartPassword;

class UserDBTest : public ::testing::Test {
 protected:
  UserDBTest() : db(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  void Open() {
    dac::Connection c(db.ConnStr());
    c.Open();
    GetTableNamesOfConnection(c, "", tables);
    user = std::make_unique<TDBLORVIKUser>(db.ConnStr(), &tables, "");
    ASSERT_EQ(user->OpenDB(), 0);
  }
  void SetPassword(int userNo, const std::string& stored) {
    db.Exec("UPDATE LORVIK_USER SET PASSWORD = '" + stored + "' WHERE USERNO = " + std::to_string(userNo));
  }

  ConfigCopy db;
  TTableName tables;
  std::unique_ptr<TDBLORVIKUser> user;
};

TEST_F(UserDBTest, OpenJoinsTheRightsIntoTheUserQuery) {
  Open();
  EXPECT_EQ(user->ADOUser->SQL(),
            "SELECT LORVIK_USER.USERNO,LORVIK_USER.USERGROUP,LORVIK_USER.USERNAME,LORVIK_USER.PASSWORD,"
            "LORVIK_USER.USINIDAT,LORVIK_USER.USHIERA,LORVIK_USER.USBEREICH,LORVIK_USER.USABT,"
            "LORVIK_USER.USWERKSTATT,LORVIK_USER.USNAME,LORVIK_USER.USFIRMA,LORVIK_USER.USABTNAME,"
            "LORVIK_USER.USFON,LORVIK_USER.USFAX,LORVIK_USER.USMAIL,LORVIK_USER.USZUS, LORVIK_USER.USLOGIN, "
            "LORVIK_USER.USLOGOUT, LORVIK_USER.USLOGINIP, LORVIK_USER.USLOGOUTIP, LORVIK_USER.USLOGINPC, "
            "LORVIK_USER.USLOGOUTPC, USERFLAGS, USERDOMAIN, USERGUID, GUSERNO, LORVIK_USERRIGHTS.* FROM LORVIK_USER "
            "LEFT JOIN LORVIK_USERRIGHTS ON LORVIK_USER.USERGROUP = LORVIK_USERRIGHTS.ZRUSERGROUP ORDER BY USERNAME");
  EXPECT_EQ(user->ADOUserRights->SQL(),
            "SELECT LORVIK_USERRIGHTS.*, LORVIK_USERGROUP.GROUPNAME FROM LORVIK_USERGROUP INNER JOIN "
            "LORVIK_USERRIGHTS ON LORVIK_USERGROUP.GROUPNO = LORVIK_USERRIGHTS.ZRUSERGROUP");
  EXPECT_EQ(user->ADOUser->RecordCount(), 6);
  EXPECT_TRUE(user->MitUserSignatur);
  EXPECT_TRUE(user->UserFlagsExist());

  // Without a rights table the first text stays, with UCASE run by the embedded driver.
  TTableName only;
  only.Add("LORVIK_USER");
  only.Add("LORVIK_USERGROUP");
  TDBLORVIKUser plain(db.ConnStr(), &only, "");
  ASSERT_EQ(plain.OpenDB(), 0);
  EXPECT_EQ(plain.ADOUser->SQL(),
            "SELECT USERNO,USERGROUP,UCASE(USERNAME) AS UPPERUSERNAME,USERNAME,PASSWORD,USINIDAT,USHIERA,USBEREICH,"
            "USABT,USWERKSTATT,USNAME,USFIRMA,USABTNAME,USFON,USFAX,USMAIL,USZUS FROM LORVIK_USER ORDER BY USERNAME");
  plain.ADOUser->First();
  EXPECT_EQ(plain.ADOUser->FieldByName("UPPERUSERNAME").AsString(), "ADMIN");

  TDBLORVIKUser nolist(db.ConnStr(), nullptr, "");
  EXPECT_EQ(nolist.OpenDB(), 1);
  EXPECT_EQ(nolist.ReloadDB(), 1);
}

TEST(UserDBServer, OracleAndSqlServerTexts) {
  const char* kTables =
      "CREATE TABLE LORVIK_USER (USERNO INT NOT NULL, USERGROUP INT, USERNAME NVARCHAR(50), PASSWORD NVARCHAR(255), "
      "USINIDAT NVARCHAR(10), USHIERA INT, USBEREICH NVARCHAR(20), USABT NVARCHAR(20), USWERKSTATT NVARCHAR(20), "
      "USNAME NVARCHAR(50), USFIRMA NVARCHAR(50), USABTNAME NVARCHAR(50), USFON NVARCHAR(30), USFAX NVARCHAR(30), "
      "USMAIL NVARCHAR(80), USZUS INT, USERFLAGS INT)\n"
      "CREATE TABLE LORVIK_USERRIGHTS (ZRUSERNO INT NOT NULL, ZRUSERGROUP INT NOT NULL, ZREVALCHANGE INT)\n"
      "CREATE TABLE LORVIK_USERGROUP (GROUPNO INT NOT NULL, GROUPNAME NVARCHAR(50))\n";
  TTableName tables;
  for (const char* t : {"LORVIK_USER", "LORVIK_USERRIGHTS", "LORVIK_USERGROUP"}) tables.Add(t);
  const std::string head =
      "SELECT LORVIK_USER.USERNO,LORVIK_USER.USERGROUP,LORVIK_USER.USERNAME,LORVIK_USER.PASSWORD,"
      "LORVIK_USER.USINIDAT,LORVIK_USER.USHIERA,LORVIK_USER.USBEREICH,LORVIK_USER.USABT,LORVIK_USER.USWERKSTATT,"
      "LORVIK_USER.USNAME,LORVIK_USER.USFIRMA,LORVIK_USER.USABTNAME,LORVIK_USER.USFON,LORVIK_USER.USFAX,"
      "LORVIK_USER.USMAIL,LORVIK_USER.USZUS, USERFLAGS, LORVIK_USERRIGHTS.* FROM LORVIK_USER";
  {
    // Oracle's national text type is NVARCHAR2.
    std::string ora_tables = kTables;
    for (size_t at = ora_tables.find("NVARCHAR("); at != std::string::npos; at = ora_tables.find("NVARCHAR(", at))
      ora_tables.replace(at, 9, "NVARCHAR2("), at += 10;
    dac::TestServer server("Ora", ora_tables);
    server.Install();
    TDBLORVIKUser user("DriverID=Ora;Database=ORCL;User_Name=QS;Password=pw", &tables, "");
    ASSERT_EQ(user.OpenDB(), 0);
    EXPECT_EQ(user.ADOUser->SQL(), head + ", LORVIK_USERRIGHTS WHERE LORVIK_USER.USERGROUP = "
                                          "LORVIK_USERRIGHTS.ZRUSERGROUP(+) ORDER BY USERNAME");
    EXPECT_EQ(user.ADOUserRights->SQL(),
              "SELECT LORVIK_USERRIGHTS.*, LORVIK_USERGROUP.GROUPNAME FROM LORVIK_USERGROUP , LORVIK_USERRIGHTS "
              "WHERE LORVIK_USERGROUP.GROUPNO = LORVIK_USERRIGHTS.ZRUSERGROUP");
  }
  {
    dac::TestServer server("MSSQL", kTables);
    server.Install();
    TTableName users;
    users.Add("LORVIK_USER");
    TDBLORVIKUser user("DriverID=MSSQL;Server=s;Database=CFG;User_Name=sa;Password=pw", &users, "");
    ASSERT_EQ(user.OpenDB(), 0);
    EXPECT_EQ(user.ADOUser->SQL(),
              "SELECT USERNO,USERGROUP,UPPER(USERNAME) AS UPPERUSERNAME,USERNAME,PASSWORD,USINIDAT,USHIERA,USBEREICH,"
              "USABT,USWERKSTATT,USNAME,USFIRMA,USABTNAME,USFON,USFAX,USMAIL,USZUS FROM LORVIK_USER ORDER BY USERNAME");
    // The password never travels in the statements the server saw.
    for (const std::string& s : server.Statements()) EXPECT_EQ(s.find("pw"), std::string::npos) << s;
  }
}

// The user queries are written for the system the server reports, so a server reached through
// another DriverID (ODBC) gets its own join and upper-casing. Controls: each system on its own
// DriverID.
TEST(UserDBServer, TextsFollowTheSystemTheServerReports) {
  const char* kTables =
      "CREATE TABLE LORVIK_USER (USERNO INT NOT NULL, USERGROUP INT, USERNAME NVARCHAR(50), PASSWORD NVARCHAR(255), "
      "USINIDAT NVARCHAR(10), USHIERA INT, USBEREICH NVARCHAR(20), USABT NVARCHAR(20), USWERKSTATT NVARCHAR(20), "
      "USNAME NVARCHAR(50), USFIRMA NVARCHAR(50), USABTNAME NVARCHAR(50), USFON NVARCHAR(30), USFAX NVARCHAR(30), "
      "USMAIL NVARCHAR(80), USZUS INT)\n"
      "CREATE TABLE LORVIK_USERRIGHTS (ZRUSERNO INT NOT NULL, ZRUSERGROUP INT NOT NULL)\n"
      "CREATE TABLE LORVIK_USERGROUP (GROUPNO INT NOT NULL, GROUPNAME NVARCHAR(50))\n";
  const std::string head =
      "SELECT LORVIK_USER.USERNO,LORVIK_USER.USERGROUP,LORVIK_USER.USERNAME,LORVIK_USER.PASSWORD,"
      "LORVIK_USER.USINIDAT,LORVIK_USER.USHIERA,LORVIK_USER.USBEREICH,LORVIK_USER.USABT,LORVIK_USER.USWERKSTATT,"
      "LORVIK_USER.USNAME,LORVIK_USER.USFIRMA,LORVIK_USER.USABTNAME,LORVIK_USER.USFON,LORVIK_USER.USFAX,"
      "LORVIK_USER.USMAIL,LORVIK_USER.USZUS, LORVIK_USERRIGHTS.* FROM LORVIK_USER";
  const std::string plus =
      head + ", LORVIK_USERRIGHTS WHERE LORVIK_USER.USERGROUP = LORVIK_USERRIGHTS.ZRUSERGROUP(+) ORDER BY USERNAME";
  const std::string left =
      head + " LEFT JOIN LORVIK_USERRIGHTS ON LORVIK_USER.USERGROUP = LORVIK_USERRIGHTS.ZRUSERGROUP ORDER BY USERNAME";
  const std::string upper =
      "SELECT USERNO,USERGROUP,UPPER(USERNAME) AS UPPERUSERNAME,USERNAME,PASSWORD,USINIDAT,USHIERA,USBEREICH,"
      "USABT,USWERKSTATT,USNAME,USFIRMA,USABTNAME,USFON,USFAX,USMAIL,USZUS FROM LORVIK_USER ORDER BY USERNAME";
  struct Row {
    const char* driver;
    const char* system;  // "" : the DriverID's own
    bool rights;         // the rights table is listed
    const std::string& want;
  };
  const Row rows[] = {
      {"Ora", "", true, plus},     // control
      {"MSSQL", "", true, left},   // control
      {"MSSQL", "", false, upper}, // control
      {"Ora", "MSSQL", true, left},
      {"MSAcc", "MSSQL", false, upper},
      {"MSSQL", "Ora", true, plus},
      {"ODBC", "Microsoft SQL Server", true, left},
      {"ODBC", "Oracle", true, plus},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.driver) + " / " + r.system + (r.rights ? " / rights" : ""));
    // The tables in the types of the system the server reports, which alone it knows.
    const std::string reported = *r.system ? r.system : r.driver;
    std::string tables_sql = kTables;
    if (reported == "Ora" || reported == "Oracle")
      for (size_t at = 0; (at = tables_sql.find("NVARCHAR(", at)) != std::string::npos; at += 10)
        tables_sql.replace(at, 9, "NVARCHAR2(");
    dac::TestServer server(r.driver, (*r.system ? std::string("system ") + r.system + "\n" : "") + tables_sql);
    server.Install();
    TTableName tables;
    tables.Add("LORVIK_USER");
    if (r.rights) tables.Add("LORVIK_USERRIGHTS");
    TDBLORVIKUser user(std::string("DriverID=") + r.driver + ";Server=s;Database=CFG;User_Name=QS;Password=pw", &tables,
                       "");
    EXPECT_EQ(user.OpenDB(), 0);
    EXPECT_EQ(user.ADOUser->SQL(), r.want);
  }
}

TEST_F(UserDBTest, LoginResults) {
  db.Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME, PASSWORD) VALUES (7, 3, 'O''Neil', 'Plain')");
  std::string scrambled;
  ScramblePassword("Mixed", 1, scrambled);
  SetPassword(2, "\x04" + scrambled + "\x04");
  SetPassword(3, "");
  Open();
  struct Case {
    const char* name;
    std::string password;
    int expected;
  } cases[] = {
      {"ADMIN", kStartPassword, 1},
      {"admin", kStartPassword, 1},           // the name matches without regard to case
      {"ADMIN", "start#test1", -2},           // a hashed password only matches the exact text
      {"ADMIN", "", -2},
      {"ADMIN", "wrong", -2},
      {"NOBODY", kStartPassword, -1},
      {"x' OR USERNAME<>'", kStartPassword, -1},  // a crafted name reaches no other row
      {"ADMIN' OR '1'='1", "", -1},
      {"O'Neil", "plain", 7},                 // plain and scrambled compare without case by default
      {"QUALITY", "MIXED", 2},
      {"QUALITY", "Mixe", -2},
      {"OPERATOR", "", 3},                     // an empty password is allowed by default
      {"OPERATOR", "x", -2},
  };
  for (const Case& c : cases) {
    int32_t zus = -5;
    EXPECT_EQ(user->InternalUserConnect(c.name, c.password, true, &zus), c.expected) << c.name << "/" << c.password;
    EXPECT_EQ(user->UserKey(), c.expected > 0 ? c.expected : -1) << c.name;
    if (c.expected != -1) {
      EXPECT_EQ(zus, 0) << c.name;
    }
  }
  // Without the password check any known user gets in.
  EXPECT_EQ(user->InternalUserConnect("GUEST", "anything", false, nullptr), 5);
  // A name with a NUL names nobody: not ADMIN with ADMIN's password, and no new system-logon user.
  const std::string nul("ADMIN\0x", 7);
  EXPECT_EQ(user->InternalUserConnect(nul, kStartPassword, true, nullptr), -1);
  EXPECT_EQ(user->UserKey(), -1);
  EXPECT_EQ(user->InternalGetUserNrViaName(nul), -1);
  EXPECT_EQ(user->Internal_Insert_New_Windows_User(nul), -1);
}

TEST_F(UserDBTest, LoginSettingsForCaseAndEmptyPasswords) {
  SetPassword(3, "");
  db.Exec("UPDATE LORVIK_USER SET PASSWORD = NULL WHERE USERNO = 5");
  SetPassword(2, "Plain");
  std::string scrambled;
  ScramblePassword("Mixed", 1, scrambled);
  SetPassword(6, "\x04" + scrambled + "\x04");
  Open();
  user->LOGIN_WITHOUT_PW_ALLOWED = 0;
  EXPECT_EQ(user->InternalUserConnect("OPERATOR", "", true, nullptr), -2);
  EXPECT_EQ(user->InternalUserConnect("GUEST", "", true, nullptr), -2);
  EXPECT_TRUE(user->User_rec.PasswortCLEAR.empty());
  user->FDA_rec.FDA_PWD_CaseSensitive = true;
  EXPECT_EQ(user->InternalUserConnect("QUALITY", "PLAIN", true, nullptr), -2);
  EXPECT_EQ(user->InternalUserConnect("QUALITY", "Plain", true, nullptr), 2);
  // The stored form itself is no password.
  EXPECT_EQ(user->InternalUserConnect("SERVICE", "\x04" + scrambled + "\x04", true, nullptr), -2);
  EXPECT_EQ(user->InternalUserConnect("SERVICE", "Mixed", true, nullptr), 6);
}

// A Turkish user logs in as everybody else: stored names and plain passwords compare by the root
// rules, never by the Turkish "i" and "I".
TEST_F(UserDBTest, LoginUnderTurkishLocale) {
  db.Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME, PASSWORD) VALUES (7, 3, 'MÜLLER', 'Straße')");
  std::string scrambled;
  ScramblePassword("Mixed", 1, scrambled);
  SetPassword(2, "\x04" + scrambled + "\x04");
  os::ScopedLocale turkish(os::kTurkishLocale);
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 is not generated (scripts/setup generates it)";
  Open();
  const struct {
    const char* name;
    const char* password;
    int expected;
  } cases[] = {
      {"ADMIN", kStartPassword, 1}, {"admin", kStartPassword, 1}, {"Admin", kStartPassword, 1},
      {"ADMİN", kStartPassword, -1},  // a dotted capital I names nobody
      {"QUALITY", "MIXED", 2},        {"quality", "mixed", 2},     {"QUALITY", "MİXED", -2},
      {"müller", "STRAẞE", 7},        {"Müller", "straße", 7},     {"MÜLLER", "STRASSE", -2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(user->InternalUserConnect(c.name, c.password, true, nullptr), c.expected) << c.name << "/" << c.password;
  EXPECT_EQ(user->InternalGetUserNrViaName("müller"), 7);
}

// A database from before may hold names that differ in letter case only. By the case rule
// "Strasse" and "Straße" are two users; "MÜLLER" and "Müller" fold alike: each logs in by its exact
// name, a third spelling logs in nobody and says why, and no road adds another such name.
TEST_F(UserDBTest, StoredNamesThatFoldAlikeEachKeepTheirLogin) {
  db.Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME, PASSWORD) VALUES (7, 3, 'Strasse', 'pw-ss'), "
          "(8, 3, 'Straße', 'pw-sz'), (9, 3, 'MÜLLER', 'upper'), (10, 3, 'Müller', 'mixed'), (11, 3, 'ſys', 'long')");
  Open();
  EXPECT_EQ(user->NameClashLog, (std::vector<std::string>{
                                    "The users \"MÜLLER\" and \"Müller\" differ in letter case only: each logs in by "
                                    "its exact name, any other spelling logs in nobody."}));
  const struct {
    const char* name;
    const char* password;
    int expected;
  } cases[] = {
      {"Strasse", "pw-ss", 7},  {"Straße", "pw-sz", 8},   {"STRAẞE", "pw-sz", 8},          {"Straße", "pw-ss", -2},
      {"MÜLLER", "upper", 9},   {"Müller", "mixed", 10},  {"Müller", "upper", -2},         {"müller", "mixed", -3},
      {"müller", "upper", -3},  {"sys", "long", 11},      {"M\xFCller", "mixed", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(user->InternalUserConnect(c.name, c.password, true, nullptr), c.expected) << c.name << "/" << c.password;
    EXPECT_EQ(user->LastLoginError.empty(), c.expected != kLoginNameClash) << c.name;
  }
  (void)user->InternalUserConnect("müller", "mixed", true, nullptr);
  EXPECT_EQ(user->LastLoginError, "The user name \"müller\" matches the users \"MÜLLER\" and \"Müller\" alike in "
                                  "letter case and none exactly; log in with the exact name.");
  EXPECT_EQ(user->InternalGetUserNrViaName("straße"), 8);
  EXPECT_EQ(user->InternalGetUserNrViaName("Müller"), 10);
  EXPECT_EQ(user->InternalGetUserNrViaName("müller"), -1);

  // The system logon's insert refuses every name equal to a stored one by the rule.
  for (const char* taken : {"admin", "Admin", "müller", "STRAẞE", "SYS", "ſYS"}) {
    EXPECT_EQ(user->Internal_Insert_New_Windows_User(taken), -1) << taken;
    EXPECT_NE(user->LastLoginError.find("already exists"), std::string::npos) << taken;
  }
  EXPECT_EQ(user->Internal_Insert_New_Windows_User("Maße"), 12);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LORVIK_USER").AsInteger(), 12);
}

TEST_F(UserDBTest, LoginFillsTheUserRecordWithItsRights) {
  db.Exec("INSERT INTO LORVIK_DEPT (Q_KEY, Q_NAME) VALUES (4, 'Lab')");
  db.Exec("UPDATE LORVIK_USER SET USABT = 4, USFON = '123', USERFLAGS = 8 WHERE USERNO = 1");
  Open();
  ASSERT_EQ(user->InternalUserConnect("admin", kStartPassword, true, nullptr), 1);
  const DB_User_rec_t& r = user->User_rec;
  EXPECT_EQ(user->LastUserConnected, "ADMIN");
  EXPECT_EQ(r.UserNo, 1);
  EXPECT_EQ(r.UserGroup, 1);
  EXPECT_EQ(r.Abteilung, "Lab");
  EXPECT_EQ(r.Telefon, "123");
  EXPECT_EQ(r.UserFlags, 8);
  EXPECT_TRUE(r.PWD_IS_HASH);
  EXPECT_EQ(r.PasswortCRY, r.PasswortCLEAR);
  EXPECT_TRUE(SamePassword(kStartPassword, r.PasswortCRY));
  EXPECT_EQ(r.Rights.GroupName, "Administrators");
  EXPECT_TRUE(r.Rights.ChangeStrategy);
  EXPECT_TRUE(r.Rights.DB_Admin);
  EXPECT_FALSE(r.Rights.PROTECT_IMPORT);

  // The supervisors' rights are fixed whatever their row says.
  db.Exec("UPDATE LORVIK_USERRIGHTS SET ZRMESSWEIN = 0, ZRUSERQUERIES = 1 WHERE ZRUSERGROUP = 995");
  ASSERT_EQ(user->InternalUserConnect("SUPERVISOR", kStartPassword, true, nullptr), 4);
  EXPECT_TRUE(r.Rights.Messw_Eingabe);
  EXPECT_FALSE(r.Rights.UserQueries);
  EXPECT_TRUE(r.Rights.USERADMIN);
  EXPECT_FALSE(r.Rights.DB_Admin);
  EXPECT_TRUE(r.Rights.PROTECT_WebStart_Orvane);
  EXPECT_FALSE(r.Rights.Close_PDCA);

  user->Fill_User_Rec_light(-1);
  EXPECT_EQ(r.UserNo, -1);
  user->Fill_User_Rec_light(1);
  EXPECT_EQ(r.UserName, "ADMIN");
  EXPECT_EQ(r.PasswortCLEAR, GetUserRecordDefaults().PasswortCLEAR);  // the light fill reads no password
}

TEST_F(UserDBTest, LoginKeepsNothingOfTheUserBeforeAndNeedsFreshRows) {
  // Group 77 has no rights row: its user gets the rights of none, not those of the last login.
  db.Exec("INSERT INTO LORVIK_USERGROUP (GROUPNO, GROUPNAME) VALUES (77, 'Guests')");
  db.Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME, PASSWORD) VALUES (8, 77, 'VISITOR', 'Plain')");
  Open();
  ASSERT_EQ(user->InternalUserConnect("ADMIN", kStartPassword, true, nullptr), 1);
  ASSERT_TRUE(user->User_rec.Rights.DB_Admin);
  ASSERT_EQ(user->InternalUserConnect("VISITOR", "Plain", true, nullptr), 8);
  DB_UserGroup_Right_rec_t none;
  InitUserGroupRightRec(&none);
  EXPECT_FALSE(user->User_rec.Rights.DB_Admin);
  EXPECT_FALSE(user->User_rec.Rights.ChangeStrategy);
  EXPECT_EQ(user->User_rec.Rights.GroupName, none.GroupName);

  // Rows that cannot be read afresh check no password: the login fails.
  db.Exec("DROP TABLE LORVIK_USER");
  EXPECT_EQ(user->InternalUserConnect("ADMIN", kStartPassword, true, nullptr), kLoginFailed);
  EXPECT_EQ(user->UserKey(), -1);
}

TEST_F(UserDBTest, LookUpsByNumberAndName) {
  db.Exec("UPDATE LORVIK_USER SET USERFLAGS = 2, USERDOMAIN = 'host', USERGUID = '{G}' WHERE USERNO = 6");
  Open();
  EXPECT_EQ(user->InternalGetUserNameViaNR(6), "SERVICE");
  EXPECT_EQ(user->InternalGetUserNameViaNR(60), "");
  EXPECT_EQ(user->InternalGetUserNrViaName("service"), 6);
  EXPECT_EQ(user->InternalGetUserNrViaName("x' OR USERNO>'0"), -1);
  EXPECT_EQ(user->InternalGetUserType(6), 2);
  EXPECT_EQ(user->InternalGetUserDomain(6), "host");
  EXPECT_EQ(user->InternalGetUserGUID(6), "{G}");
  EXPECT_TRUE(IsHashedPassword(user->InternalGetPasswortViaNR(6)));

  // A look-up on an unfiltered query leaves its filter; a filtered one gets its filter back.
  EXPECT_EQ(user->ADOUser->RecordCount(), 1);
  user->ADOUser->SetFilter("USERGROUP = 3");
  user->ADOUser->SetFiltered(true);
  EXPECT_EQ(user->InternalGetUserNameViaNR(1), "ADMIN");
  EXPECT_EQ(user->ADOUser->Filter(), "USERGROUP = 3");
  EXPECT_EQ(user->ADOUser->RecordCount(), 2);

  user->FUserFlagsExist = false;
  EXPECT_EQ(user->InternalGetUserType(6), 0);
}

TEST_F(UserDBTest, NewSystemLogonUsersGetNoKnownPassword) {
  Open();
  EXPECT_EQ(user->Internal_Insert_New_Windows_User(""), -1);
  ASSERT_EQ(user->Internal_Insert_New_Windows_User("jdoe"), 7);
  EXPECT_EQ(db.Scalar("SELECT USERGROUP FROM LORVIK_USER WHERE USERNAME = 'jdoe'").AsInteger(), 998);
  EXPECT_EQ(db.Scalar("SELECT USERFLAGS FROM LORVIK_USER WHERE USERNO = 7").AsInteger(), 2);
  const std::string stored = db.Scalar("SELECT PASSWORD FROM LORVIK_USER WHERE USERNO = 7").AsString();
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_EQ(user->Internal_Insert_New_Windows_User("jdoe2"), 8);
  EXPECT_NE(db.Scalar("SELECT PASSWORD FROM LORVIK_USER WHERE USERNO = 8").AsString(), stored);
  for (const char* typed : {"", "jdoe", "x"}) EXPECT_EQ(user->InternalUserConnect("jdoe", typed, true, nullptr), -2);
  EXPECT_EQ(user->Internal_Insert_New_Windows_User("jdoe"), -1);  // the name is taken

  db.Exec("DELETE FROM LORVIK_USER");
  EXPECT_EQ(user->Internal_Insert_New_Windows_User("first"), 1);
}

TEST_F(UserDBTest, GroupRights) {
  Open();
  DB_UserGroup_Right_rec_t rec;
  rec.GroupName = "untouched";
  EXPECT_EQ(user->GetUserRights(1, nullptr), 32);
  EXPECT_EQ(user->GetUserRights(77, &rec), kRightsNoRow);
  EXPECT_EQ(rec.GroupName, "untouched");
  ASSERT_EQ(user->GetUserRights(3, &rec), 0);
  EXPECT_TRUE(rec.Messw_Eingabe);
  EXPECT_TRUE(rec.DBSave);
  EXPECT_FALSE(rec.ChangeStrategy);

  EXPECT_FALSE(user->InternalCanUserChangeStrategy(5));  // GUEST, group 3
  EXPECT_TRUE(user->InternalCanUserChangeStrategy(2));
  // Storing what is stored writes (and logs) only the web-start switches.
  TRightsLog log;
  EXPECT_EQ(user->SetUserRights(3, &rec, &log), 0);
  EXPECT_EQ(log, (TRightsLog{{"ZRPROTECT_WEBSTART_HESKET", 0}, {"ZRPROTECT_WEBSTART_GARNOW", 0},
                             {"ZRPROTECT_WEBSTART_CALVEX", 0}, {"ZRPROTECT_WEBSTART_ORVANE", 0}}));
  log.clear();
  rec.ChangeStrategy = true;
  EXPECT_EQ(user->SetUserRights(3, &rec, &log), 0);
  EXPECT_EQ(log.front(), (std::pair<std::string, int>{"ZREVALCHANGE", 1}));
  EXPECT_TRUE(user->InternalCanUserChangeStrategy(5));
  EXPECT_FALSE(user->InternalCanUserChangeStrategy(99));

  // A group without a row gets one; group 995 is never written.
  EXPECT_EQ(user->SetUserRights(40, &rec, nullptr), 0);
  EXPECT_EQ(db.Scalar("SELECT ZREVALCHANGE FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = 40").AsInteger(), 1);
  EXPECT_EQ(user->SetUserRights(995, &rec, &log), kRightsFixedGroup);
  EXPECT_EQ(user->SetUserRights(3, nullptr, nullptr), 32);
}

TEST_F(UserDBTest, RightsOfOlderTablesFollowTheirNeighbours) {
  db.Exec("ALTER TABLE LORVIK_USERRIGHTS DROP COLUMN ZR_EDIT_SUBCAT");
  db.Exec("ALTER TABLE LORVIK_USERRIGHTS DROP COLUMN ZRSYSKONF_LIGHT");
  db.Exec("ALTER TABLE LORVIK_USERRIGHTS DROP COLUMN ZRDBADMIN");
  Open();
  DB_UserGroup_Right_rec_t rec;
  ASSERT_EQ(user->GetUserRights(1, &rec), 0);
  EXPECT_TRUE(rec.SubKatEdit);
  EXPECT_TRUE(rec.Syskonfig_Light);
  EXPECT_FALSE(rec.DB_Admin);
  ASSERT_EQ(user->GetUserRights(3, &rec), 0);
  EXPECT_FALSE(rec.SubKatEdit);
  EXPECT_FALSE(rec.Syskonfig_Light);
}

TEST(UserTracking, CountsUsesAsIniText) {
  TUserTracking t;
  t.SetProp("Form", "Main");  // before ConnectDB nothing counts
  std::string mac = "m", guid = "g";
  double in = 1, out = 2;
  EXPECT_EQ(t.GetEntryString(mac, guid, in, out), "");
  EXPECT_EQ(mac, "m");
  t.ConnectDB("AA-BB");
  t.LogOn("{U}");
  for (const char* v : {"Main", "Edit", "Main", "Main", "ain", "a=b", "[a]b"}) t.SetProp("Form", v);
  EXPECT_EQ(t.GetEntryString(mac, guid, in, out),
            "[Form]\r\nMain=3\r\nEdit=1\r\nain=1\r\nab=1\r\n\r\n[CUSTNO]\r\nNR=0\r\n\r\n");
  EXPECT_EQ(mac, "AA-BB");
  EXPECT_EQ(guid, "{U}");
  EXPECT_GT(in, 0);
  EXPECT_EQ(t.GetEntryString(mac, guid, in, out), "[CUSTNO]\r\nNR=0\r\n\r\n");
}

TEST_F(UserDBTest, UserNameOfTheConfigRecord) {
  Open();
  ConfigDB_rec_t rec;
  std::string name = "x";
  GetUserNameViaNR(&rec, 2, name);
  EXPECT_EQ(name, "");
  rec.pDBLORVIKUser = user.get();
  GetUserNameViaNR(&rec, 2, name);
  EXPECT_EQ(name, "QUALITY");
}

}  // namespace
}  // namespace lorvik
