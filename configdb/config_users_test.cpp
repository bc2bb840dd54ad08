// Users, groups, the change protocol and the access log of the configuration class, on a
// CONFIG database made by the create tool.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <utility>

#include "configdb/config_test_db.h"
#include "configdb/db_lorvik_config.h"
#include "core/date_time.h"
#include "core/passwords.h"
#include "core/system_info.h"
#include "platform/dac/query.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

using testing::ConfigCopy;
using testing::kStartPassword;

// Every test gets a database copy named after itself, so tests can change rows freely. Rows are
// prepared and checked through db or a separate connection, while the operations under test go
// through cfg.
class ConfigUsersTest : public ::testing::Test {
 protected:
  ConfigUsersTest() : db(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    // The ini file lies in the test's own directory and names a tmp path below it, so parallel
    // tests do not share one.
    ini = (db.dir() / "lorvik.ini").string();
    std::ofstream(ini) << "[path]\r\ntmp=" << (db.dir() / "tmp").string() << "\r\n";
  }
  // Opening is a separate step because OpenDB reads the user and group lists: a test that needs
  // special rows writes them with db.Exec first. A failed ASSERT here leaves only this method, not
  // the test that called it.
  void Open() {
    int rc = -9;
    cfg = std::make_unique<TDBLORVIKConfig>(ini, db.ConnStr(), 0, false, nullptr, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(cfg->OpenDB(1, 1, 1, 20, true, ""), 0);
  }
  // "value@type" of the user's protocol rows in insertion order.
  std::vector<std::string> Protocol(int user) {
    // A connection of its own reads what is stored in the database, independent of any data set
    // cfg holds open.
    dac::Connection c(db.ConnStr());
    c.Open();
    dac::Query q(&c);
    q.SetSQL("SELECT TYPE, CHANGEDVALUE FROM LORVIK_FDA_PROT WHERE USER_GROUP_NO = " + std::to_string(user) +
             " ORDER BY ID");
    q.Open();
    std::vector<std::string> out;
    // NULL gets a text of its own so that it cannot be mistaken for an empty value. The type
    // follows the value: "2@3" is value 2 in a row of type 3.
    for (; !q.Eof(); q.Next())
      out.push_back((q.Fields(1).IsNull() ? "<NULL>" : q.Fields(1).AsString()) + "@" + q.Fields(0).AsString());
    return out;
  }
  // Plants a password change at a chosen time, which a real password change could not do. Expiry
  // and pruning are tested on such rows.
  void ProtocolRow(int user, double when) {
    dac::Connection c(db.ConnStr());
    c.Open();
    dac::Query q(&c);
    // The condition is false for every row, so the query opens empty but with all columns known,
    // which is what Append needs.
    q.SetSQL("SELECT * FROM LORVIK_FDA_PROT WHERE 1 = 2");
    q.Open();
    q.Append();
    q.FieldByName("USER_GROUP_NO").SetValue(user);
    q.FieldByName("TYPE").SetValue(1);
    q.FieldByName("Q_KEY").SetValue("PWD");
    // The time is written into the value as well, so a test can tell from the text alone which
    // rows survived.
    q.FieldByName("CHANGEDVALUE").SetValue("v" + std::to_string(when));
    q.FieldByName("CHANGEDATETIME").SetValue(dac::Value(dac::DateTime{when}));
    q.Post();
  }
  std::string Stored(int user) {
    dac::Value v = db.Scalar("SELECT PASSWORD FROM LORVIK_USER WHERE USERNO = " + std::to_string(user));
    return v.AsString();
  }

  // Members are destroyed in reverse order: cfg closes its connections before db goes away. The
  // order of these declarations must stay.
  ConfigCopy db;
  std::string ini;
  std::unique_ptr<TDBLORVIKConfig> cfg;
};

// Each refusal has a fixed code and text. The table holds operations as lambdas, so all of them
// run through one loop against the same open configuration.
TEST_F(ConfigUsersTest, AdministrationMessagesAndCodes) {
  // User 2 gets the flag value 4 beforehand, so that setting 4 again in the table below is a
  // change to nothing and yields code 116.
  db.Exec("UPDATE LORVIK_USER SET USZUS = 4 WHERE USERNO = 2");
  Open();
  // A default record has no valid number, so EditUser must stop at the id check before it looks
  // for a user.
  calvex_user_rec_t zero;
  std::string e;
  struct Case {
    std::function<int()> op;
    int code;
    std::string text;
  } cases[] = {
      {[&] { return cfg->AddUser(nullptr, "x", e, true); }, 32, "Pointer is NIL."},
      {[&] { return cfg->EditUser(nullptr, nullptr, e, 1); }, 32, "Pointer is NIL."},
      {[&] { return cfg->EditUser(&zero, nullptr, e, 1); }, -990, "User id must be greater than 0."},
      {[&] { return cfg->DeleteUser(0, e); }, -990, "User id must be greater than 0."},
      {[&] { return cfg->SetUserFlag(-1, 1, false, 1, e); }, -990, "User id must be greater than 0."},
      {[&] { return cfg->ChangePassword(nullptr, 12, false, "", "n", e, 1, true); }, -990,
       "Did not find a user having id = 12."},
      {[&] { return cfg->SetUserFlag(2, 4, true, 1, e); }, 116, "Nothing changed."},
      {[&] { return cfg->EditUserGroup(0, "g", e); }, -990, "Group id must be greater than 0."},
      {[&] { return cfg->EditUserGroup(77, "g", e); }, -990, "Did not find a user group having id = 77."},
      {[&] { return cfg->DeleteUserGroup(950, e); }, -990,
       "Group ids from 900 to 999 are reserved and must not be deleted."},
      {[&] { return cfg->DeleteUserGroup(3, e); }, -990,
       "The user group with id = 3 cannot be deleted because it still contains users."},
      {[&] { return cfg->DeleteUserGroup(-3, e); }, -990, "Group id must be greater than 0."},
  };
  for (const Case& c : cases) {
    // The old text must be replaced by each operation; without the reset an operation that left e
    // alone could pass on its predecessor's message.
    e = "stale";
    EXPECT_EQ(c.op(), c.code) << c.text;
    EXPECT_EQ(e, c.text);
  }
  EXPECT_TRUE(Protocol(2).empty());  // "Nothing changed." wrote no protocol row

  // Once the database is offline, calls that would otherwise be valid all give the same code and
  // text. The loop compares with these constants, so the code and text inside the three cases are
  // not read.
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  int g = 0;
  for (const Case& c : {Case{[&] { return cfg->AddUserGroup(g, "x", e); }, 0, ""},
                        Case{[&] { return cfg->DeleteUser(3, e); }, 0, ""},
                        Case{[&] { return cfg->ChangePassword(nullptr, 1, false, "", "n", e, 1, true); }, 0, ""}}) {
    EXPECT_EQ(c.op(), -20007);
    EXPECT_EQ(e, "Configuration database is offline.");
  }
}

TEST_F(ConfigUsersTest, GroupsSkipTheReservedNumbersAndGetDefaultRights) {
  Open();
  std::string e;
  int g = 0;
  ASSERT_EQ(cfg->AddUserGroup(g, "Lab", e), 0) << e;
  // The highest group outside the reserved range is 3, so the next one is 4, although the copy
  // also has a group in the range from 900 to 999.
  EXPECT_EQ(g, 4);
  // 899 is the last number below the reserved range. The next would be 900, so numbering has to
  // jump to 1000.
  db.Exec("INSERT INTO LORVIK_USERGROUP (GROUPNO, GROUPNAME) VALUES (899, 'edge')");
  g = 0;
  // An empty group name is accepted and stored as NULL, as the check below shows.
  ASSERT_EQ(cfg->AddUserGroup(g, "", e), 0) << e;
  EXPECT_EQ(g, 1000);
  EXPECT_TRUE(db.Scalar("SELECT GROUPNAME FROM LORVIK_USERGROUP WHERE GROUPNO = 1000").IsNull());
  // The new group's rights row protects and denies, and grants nothing.
  auto right = [&](const char* column) {
    return db.Scalar(std::string("SELECT ") + column + " FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = 1000").AsInteger();
  };
  EXPECT_EQ(right("ZRPROTECT_IMPORT"), 1);
  EXPECT_EQ(right("ZR_DENIED_LOADSAVE_USER_CFG"), 1);
  EXPECT_EQ(right("ZRMESSWEIN"), 0);
  EXPECT_EQ(right("ZRUSERADMIN"), 0);
  EXPECT_EQ(right("ZRUSERNO"), 0);

  std::string name;
  ASSERT_EQ(cfg->EditUserGroup(4, "Lab 2", e), 0);
  EXPECT_EQ(cfg->GetUserGroup(4, name), 0);
  EXPECT_EQ(name, "Lab 2");
  // Group names are unique without regard to case, and hold no NUL.
  g = 0;
  // The message quotes the stored spelling "Lab 2", not the one that was passed in.
  EXPECT_EQ(cfg->AddUserGroup(g, "LAB 2", e), -990);
  EXPECT_EQ(e, "A user group named \"Lab 2\" already exists.");
  // The length is given explicitly because a string made from the bare literal would end at the
  // NUL and lose the part under test.
  EXPECT_EQ(cfg->AddUserGroup(g, std::string("Lab\0 3", 6), e), -990);
  EXPECT_EQ(e, "A user group name must not hold a NUL character.");
  // Renaming is checked against the other groups only: "administrators" collides with
  // "Administrators", while group 4 may change the case of its own name.
  EXPECT_EQ(cfg->EditUserGroup(4, "administrators", e), -990);
  EXPECT_EQ(cfg->EditUserGroup(4, "LAB 2", e), 0) << e;
  ASSERT_EQ(cfg->EditUserGroup(4, "Lab 2", e), 0) << e;
  EXPECT_EQ(cfg->GetUserGroup(5, name), -1);
  TGroupObjList groups;
  EXPECT_EQ(cfg->GetUserGroups(&groups), 0);
  // Four groups come with the copy; 4, 899 and 1000 were added above.
  EXPECT_EQ(groups.Count(), 7);
  EXPECT_EQ(groups[0]->Entry, "Administrators");

  // Deleting a group takes its rights row along. A row left behind would apply to a later group
  // that gets the same number.
  ASSERT_EQ(cfg->DeleteUserGroup(1000, e), 0) << e;
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = 1000").AsInteger(), 0);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LORVIK_USERGROUP WHERE GROUPNO = 1000").AsInteger(), 0);

  // With no groups left, MAX gives NULL instead of a number, and numbering must start at 1.
  db.Exec("DELETE FROM LORVIK_USERGROUP");
  g = 0;
  ASSERT_EQ(cfg->AddUserGroup(g, "first", e), 0) << e;
  EXPECT_EQ(g, 1);
}

TEST_F(ConfigUsersTest, AddEditAndDeleteUsers) {
  Open();
  std::string e;
  calvex_user_rec_t r;
  r.Name1 = "NEWBIE";
  r.Name2 = "New Bie";
  r.UserGroup = 2;
  ASSERT_EQ(cfg->AddUser(&r, "Secret'1", e, false), 0) << e;
  // AddUser writes the new number back into the record. The copy has six users, so this one is 7.
  EXPECT_EQ(r.Nr, 7);
  EXPECT_EQ(Stored(7).size(), 130u);
  EXPECT_TRUE(SamePassword("Secret'1", Stored(7)));  // hashed even when the caller asked for the old form
  // A text field left empty in the record is stored as NULL. Once Fon is set, the later edit fills
  // the same column.
  EXPECT_TRUE(db.Scalar("SELECT USFON FROM LORVIK_USER WHERE USERNO = 7").IsNull());
  EXPECT_EQ(db.Scalar("SELECT USERFLAGS FROM LORVIK_USER WHERE USERNO = 7").AsInteger(), 1);
  EXPECT_EQ(db.Scalar("SELECT USERGUID FROM LORVIK_USER WHERE USERNO = 7").AsString().size(), 38u);

  // A name another user has in any letter case, or one with a NUL, is refused: look-ups and the
  // login compare without case, so such an account could never log in as itself.
  const std::pair<std::string, std::string> refused[] = {
      {"NEWBIE", "A user named \"NEWBIE\" already exists."},
      {"newbie", "A user named \"NEWBIE\" already exists."},
      {"Admin", "A user named \"ADMIN\" already exists."},
      {std::string("NEW\0BIE", 7), "A user name must not hold a NUL character."},
  };
  for (const auto& [name, text] : refused) {
    // Only the name differs from the user just added, and the number is back to 0 as in a new
    // record, so the refusal can only come from the name.
    calvex_user_rec_t dup = r;
    dup.Nr = 0;
    dup.Name1 = name;
    EXPECT_EQ(cfg->AddUser(&dup, "", e, true), -990) << name;
    EXPECT_EQ(e, text) << name;
  }
  // Six users of the copy plus NEWBIE: none of the refused calls left a row.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LORVIK_USER").AsInteger(), 7);
  bool exists = true;
  // The whole string is compared, including what follows the NUL. A look-up that stopped there
  // would find ADMIN. The variable starts as true so that the false must have been written by the
  // call.
  EXPECT_EQ(cfg->UserNameExists(std::string("ADMIN\0x", 7), exists), 0);
  EXPECT_FALSE(exists);
  calvex_user_rec_t found;
  EXPECT_EQ(cfg->GetUser(std::string("ADMIN\0x", 7), &found, nullptr), static_cast<int>(0x80004005u));
  // Renaming to another user's name is refused the same way; its own name in other case is not.
  calvex_user_rec_t ren = r;
  ren.Name1 = "guest";
  EXPECT_EQ(cfg->EditUser(&ren, nullptr, e, 1), -990);
  ren.Name1 = "Newbie";
  EXPECT_EQ(cfg->EditUser(&ren, nullptr, e, 1), 0) << e;
  // The last edit stored the name as "Newbie". The record used from here on follows it, so the
  // next edits change only the group and Fon.
  r.Name1 = "Newbie";

  // A group change is protocolled: the first with its starting point, the next alone.
  FDA_rec_t fda;
  fda.FDA_LOG_User_Drag_Drop = true;
  r.UserGroup = 3;
  r.Fon = "42";
  ASSERT_EQ(cfg->EditUser(&r, &fda, e, 1), 0) << e;
  r.UserGroup = 1;
  ASSERT_EQ(cfg->EditUser(&r, &fda, e, 1), 0) << e;
  // Type 3 is the group change. The first edit finds no earlier row and writes the old group 2 and
  // the new group 3; the second writes only the new group 1.
  EXPECT_EQ(Protocol(7), (std::vector<std::string>{"2@3", "3@3", "1@3"}));
  EXPECT_EQ(db.Scalar("SELECT USFON FROM LORVIK_USER WHERE USERNO = 7").AsString(), "42");

  // A NULL flag is 0: setting 0 changes nothing and protocols nothing.
  db.Exec("UPDATE LORVIK_USER SET USZUS = NULL WHERE USERNO = 7");
  // The user already has the three group rows, so the test compares the count before and after
  // instead of expecting an empty protocol.
  const size_t rows = Protocol(7).size();
  EXPECT_EQ(cfg->SetUserFlag(7, 0, true, 1, e), 116);
  EXPECT_EQ(e, "Nothing changed.");
  EXPECT_EQ(Protocol(7).size(), rows);
  ASSERT_EQ(cfg->SetUserFlag(7, 9, true, 1, e), 0);
  // A flag change is protocolled with type 5 and the new value.
  EXPECT_EQ(Protocol(7).back(), "9@5");
  ASSERT_EQ(cfg->DeleteUser(7, e), 0);
  // Deleting the same number twice is an error, not a silent success.
  EXPECT_EQ(cfg->DeleteUser(7, e), -990);
  EXPECT_EQ(e, "Did not find a user having id = 7.");
}

// Names fold alike for a Turkish user too: ASCII names as everywhere, and names in any letters by
// simple case folding ("ẞ" is "ß", never "SS").
TEST_F(ConfigUsersTest, NamesAreUniqueUnderTurkishLocale) {
  os::ScopedLocale turkish(os::kTurkishLocale);
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 is not generated (scripts/setup generates it)";
  Open();
  std::string e;
  const struct {
    const char* name;
    int result;
  } adds[] = {
      {"NEWBIE", 0},  {"newbie", -990}, {"NewBie", -990}, {"Admin", -990}, {"admin", -990},
      {"ADMİN", 0},   // a dotted capital I is another letter
      {"MÜLLER", 0},  {"müller", -990}, {"STRAUSS", 0},   {"Strauß", 0},    {"STRAUẞ", -990},
      {"strauss", -990},  // the sharp s is a letter of its own, its capital the same letter
  };
  for (const auto& a : adds) {
    calvex_user_rec_t r;
    r.Name1 = a.name;
    r.UserGroup = 2;
    EXPECT_EQ(cfg->AddUser(&r, "", e, true), a.result) << a.name << ": " << e;
  }
  // Six users of the copy plus the five accepted above: NEWBIE, ADMİN, MÜLLER, STRAUSS and Strauß.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LORVIK_USER").AsInteger(), 11);
  // The look-up has to fold names by the same rule as the check for duplicates, umlauts and sharp
  // s included.
  for (const char* name : {"newbie", "ADMIN", "Müller", "strauß"}) {
    bool exists = false;
    EXPECT_EQ(cfg->UserNameExists(name, exists), 0);
    EXPECT_TRUE(exists) << name;
  }

}

// A database from before may hold names that fold alike: the exact name finds its own row, a
// third spelling none; "Straße" and "Strasse" are two names.
TEST_F(ConfigUsersTest, StoredNamesThatFoldAlikeAreFoundByTheirExactName) {
  // The rows are inserted directly because AddUser would refuse "Müller" beside "MÜLLER".
  db.Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME) VALUES (40, 2, 'MÜLLER'), (41, 2, 'Müller'), "
          "(42, 2, 'Strasse'), (43, 2, 'Straße')");
  Open();
  const struct {
    const char* name;
    int nr;
  } finds[] = {{"MÜLLER", 40}, {"Müller", 41}, {"müller", 0}, {"STRASSE", 42}, {"STRAẞE", 43}, {"straße", 43}};
  // "müller" folds like users 40 and 41 but equals neither, so it finds nobody rather than picking
  // one. "STRASSE" has a single match by folding, user 42. "STRAẞE" folds to the sharp s and finds
  // 43, not 42.
  for (const auto& f : finds) {
    calvex_user_rec_t r;
    int32_t zus = 0;
    EXPECT_EQ(cfg->GetUser(f.name, &r, &zus), f.nr != 0 ? 0 : kEFail) << f.name;
    if (f.nr != 0) {
      EXPECT_EQ(r.Nr, f.nr) << f.name;
    }
  }
}

TEST_F(ConfigUsersTest, PasswordChangesAreHashedCheckedAndProtocolled) {
  std::string scrambled;
  ScramblePassword("Old'one", 1, scrambled);
  // Three stored forms are covered: user 2 has a scrambled password between two bytes of value 4,
  // user 3 a plain one, and user 1 keeps the start password of the copy.
  db.Exec("UPDATE LORVIK_USER SET PASSWORD = '\x04" + scrambled + "\x04' WHERE USERNO = 2");
  db.Exec("UPDATE LORVIK_USER SET PASSWORD = 'plain' WHERE USERNO = 3");
  Open();
  std::string e;
  FDA_rec_t fda;
  fda.FDA_Zyklus_Same_PWD = 5;
  // The old password is checked in whatever form it is stored.
  EXPECT_EQ(cfg->ChangePassword(&fda, 2, true, "old'one", "n", e, 1, true), -990);
  EXPECT_EQ(e, "The old password is not correct.");
  // The two calls differ in their last argument, yet both store the hashed form. The second also
  // checks its old password against the hash that the first has just stored.
  ASSERT_EQ(cfg->ChangePassword(&fda, 2, true, "Old'one", "First'1", e, 1, false), 0) << e;
  ASSERT_EQ(cfg->ChangePassword(&fda, 2, true, "First'1", "Second'2", e, 1, true), 0) << e;
  EXPECT_EQ(cfg->ChangePassword(&fda, 3, true, "PLAIN", "x", e, 1, true), -990);
  ASSERT_EQ(cfg->ChangePassword(&fda, 3, true, "plain", "x", e, 1, true), 0);
  ASSERT_EQ(cfg->ChangePassword(&fda, 1, true, kStartPassword, "y", e, 1, true), 0);
  ASSERT_EQ(cfg->ChangePassword(nullptr, 0, false, "whatever", "z", e, 1, true), -990);  // no user 0 here

  std::string first, second;
  // The same password gives the same hash text each time, so stored values and protocol rows can
  // be compared directly.
  HashPassword("First'1", first);
  HashPassword("Second'2", second);
  EXPECT_EQ(Stored(2), second);
  // Every change leaves its row, with the hashed form only.
  EXPECT_EQ(Protocol(2), (std::vector<std::string>{first + "@1", second + "@1"}));
  // FindPwdInProt compares with the stored text: callers must pass the hash. The plain password is
  // not found, and neither is a value with quotes that would change the condition if it became
  // part of the SQL.
  EXPECT_TRUE(cfg->FindPwdInProt(2, first));
  EXPECT_FALSE(cfg->FindPwdInProt(2, "First'1"));
  EXPECT_FALSE(cfg->FindPwdInProt(2, "x' OR '1'='1"));
  // A freshly changed password has its whole age left.
  EXPECT_EQ(cfg->PasswordExpired(2, 30), 30);

  // Without the old-password check anything goes; an empty new password is no password.
  ASSERT_EQ(cfg->ChangePassword(nullptr, 2, false, "nonsense", "", e, 1, true), 0);
  // The cleared password is stored as NULL, but the change still adds a row to the protocol, the
  // third one.
  EXPECT_TRUE(db.Scalar("SELECT PASSWORD FROM LORVIK_USER WHERE USERNO = 2").IsNull());
  EXPECT_EQ(Protocol(2).size(), 3u);
}

TEST_F(ConfigUsersTest, PasswordExpiryAndHistory) {
  Open();
  // Whole seconds: the history is cut at a second.
  const double now = std::floor(Now() * 86400) / 86400;
  ProtocolRow(3, now - 10.4);
  ProtocolRow(4, now - 31);
  // The change is 10.4 days old, so 19.6 of 30 days remain, which is reported as 20. After 31 days
  // the answer is 0, not a negative number. User 5 has no change on record and gets the largest
  // int, which means no expiry.
  EXPECT_EQ(cfg->PasswordExpired(3, 30), 20);
  EXPECT_EQ(cfg->PasswordExpired(4, 30), 0);
  EXPECT_EQ(cfg->PasswordExpired(5, 30), 2147483647);

  // The oldest row goes in first, so the order by ID in Protocol is also the order by age.
  for (int d : {40, 30, 20, 10}) ProtocolRow(6, now - d);
  // With false as the first argument, keeping 0 means that nothing is pruned, not that everything
  // goes.
  cfg->PrunePasswordHistory(false, 0, 6);
  EXPECT_EQ(Protocol(6).size(), 4u);
  // Keeping two of the ages 40, 30, 20 and 10 leaves the changes of 20 and 10 days ago.
  cfg->PrunePasswordHistory(false, 2, 6);
  EXPECT_EQ(Protocol(6), (std::vector<std::string>{"v" + std::to_string(now - 20) + "@1",
                                                   "v" + std::to_string(now - 10) + "@1"}));
  // With true as the first argument, the same 0 reduces the history to a single row.
  cfg->PrunePasswordHistory(true, 0, 6);
  EXPECT_EQ(Protocol(6).size(), 1u);
}

// The statement builder is static and needs no database. Its first argument chooses INSERT or
// UPDATE, the fifth adds the UTC_OFFSET column, and the last one decides how the date literal is
// written.
TEST(ConfigUserAccess, StatementTexts) {
  const double t = EncodeDateTime(2024, 5, 1, 10, 0, 0, 0);
  // The bias is in days and is added to local time to get UTC: 12:00 local time minus two hours is
  // 10:00 UTC.
  const double bias = -2.0 / 24;  // UTC+2
  EXPECT_EQ(TDBLORVIKConfig::UserAccessSQL(true, 5, t, bias, true, TDBSystem::kAccess),
            "INSERT INTO LORVIK_USER_ACCESS (Q_USERNO,Q_LAST_ACCESS,UTC_OFFSET) VALUES (5,#2024/05/01 "
            "10.00.00#,-0.0833333333333333287)");
  EXPECT_EQ(TDBLORVIKConfig::UserAccessSQL(true, 5, t, bias, false, TDBSystem::kOracle),
            "INSERT INTO LORVIK_USER_ACCESS (Q_USERNO,Q_LAST_ACCESS) VALUES (5,TO_DATE('2024-05-01 10:00:00', "
            "'YYYY-MM-DD HH24:MI:SS'))");
  EXPECT_EQ(TDBLORVIKConfig::UserAccessSQL(false, 5, t, bias, true, TDBSystem::kMSSQL),
            "UPDATE LORVIK_USER_ACCESS SET Q_LAST_ACCESS='2024-05-01T10:00:00',UTC_OFFSET=-0.0833333333333333287 "
            "WHERE Q_USERNO=5");
  EXPECT_EQ(TDBLORVIKConfig::UserAccessSQL(false, 5, t, 0, false, TDBSystem::kAccess),
            "UPDATE LORVIK_USER_ACCESS SET Q_LAST_ACCESS=#2024/05/01 10.00.00# WHERE Q_USERNO=5");
}

TEST_F(ConfigUsersTest, AccessLogKeepsOneRowPerUser) {
  Open();
  ASSERT_TRUE(cfg->UserAccess_UTC_Ex);
  // With no access recorded the answer is 0, which is also what an unreachable database gives
  // further down.
  EXPECT_EQ(cfg->GetLastUserAccess(5, false), 0);
  ASSERT_TRUE(cfg->LogUserAccess(5, false, TDBSystem::kAccess));
  // The recorded time is moved far into the past. The second call must then bring it up to date in
  // the same row: the count shows there is no second row, the time shows it was rewritten.
  db.Exec("UPDATE LORVIK_USER_ACCESS SET Q_LAST_ACCESS = #2020/01/01 00:00:00#");
  ASSERT_TRUE(cfg->LogUserAccess(5, false, TDBSystem::kAccess));
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LORVIK_USER_ACCESS").AsInteger(), 1);
  // Read back in UTC: local time plus the bias.
  EXPECT_NEAR(cfg->GetLastUserAccess(5, false), Now() + GetTimeZoneBiasDays(), 2.0 / 86400);
  ASSERT_TRUE(cfg->DelUserAccess(5, false));
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM LORVIK_USER_ACCESS").AsInteger(), 0);

  // Nothing recorded is no success.
  db.Exec("DROP TABLE LORVIK_USER_ACCESS");
  EXPECT_FALSE(cfg->LogUserAccess(5, false, TDBSystem::kAccess));
  EXPECT_FALSE(cfg->DelUserAccess(5, false));
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  EXPECT_FALSE(cfg->LogUserAccess(5, false, TDBSystem::kAccess));
  EXPECT_EQ(cfg->GetLastUserAccess(5, false), 0);
  // The database is still offline here, so the success shows that the table list is looked at
  // before the connection.
  cfg->FTableNames->Clear();  // without the table there is nothing to do
  EXPECT_TRUE(cfg->LogUserAccess(5, false, TDBSystem::kAccess));
}

TEST_F(ConfigUsersTest, ReadingUsers) {
  // Each user's value is ten times the user number, so an entry that got another user's value is
  // noticed: 50 belongs to user 5, 30 to user 3.
  db.Exec("UPDATE LORVIK_USER SET USZUS = USERNO * 10, USABT = 77 WHERE USERNO > 0");
  db.Exec("INSERT INTO LORVIK_DEPT (Q_KEY, Q_NAME) VALUES (77, 'QA')");
  // This one row gives user 2 settings of its own. GetUser and Check_User_Group_Settings both have
  // to notice it below.
  db.Exec("INSERT INTO LORVIK_SYSTEM (Q_USERKEY, Q_GROUPKEY, Q_MODUL, Q_KEY, Q_SUBKEY, Q_CONTEXT, Q_SUBCONTEXT, "
          "Q_HISTORYKEY, Q_ENTRY, Q_VALUE) VALUES (2, 0, 20, 500, 0, 0, 0, 0, 'E', 'V')");
  Open();
  TUserObjList users;
  int32_t zus = -1, group = 3;
  ASSERT_EQ(cfg->GetUsers(&users, &zus, &group), 0);
  ASSERT_EQ(users.Count(), 2);
  EXPECT_EQ(users[0]->p_user_rec->Name1, "GUEST");
  EXPECT_EQ(users[0]->p_user_rec->UsZusValue, 50);  // each entry keeps its own value
  EXPECT_EQ(users[1]->p_user_rec->UsZusValue, 30);
  EXPECT_EQ(users[0]->p_user_rec->Abt, "QA");
  // The output value is left with that of the last user read, here user 3.
  EXPECT_EQ(zus, 30);
  // The first entry holds the address of the caller's variable, not a copy, so that variable must
  // live as long as the pointer is used. Later entries hold no pointer.
  EXPECT_EQ(users[0]->p_GroupFilter, &group);
  EXPECT_EQ(users[1]->p_GroupFilter, nullptr);
  // An unknown group gives -1 and empties the list, so the users of the previous call do not
  // remain in it.
  group = 77;
  EXPECT_EQ(cfg->GetUsers(&users, &zus, &group), -1);
  EXPECT_TRUE(users.Empty());
  EXPECT_EQ(cfg->GetUsers(nullptr, &zus, &group), 32);

  calvex_user_rec_t r;
  bool settings = false;
  EXPECT_EQ(cfg->GetUser(2, &r, nullptr, nullptr, nullptr, &settings, false), 0);
  EXPECT_EQ(r.Name1, "QUALITY");
  EXPECT_TRUE(settings);
  // The two failures have different codes: an unknown number is an invalid argument, a missing
  // record a general failure.
  EXPECT_EQ(cfg->GetUser(12, &r, nullptr, nullptr, nullptr, nullptr, false), kEInvalidArg);
  EXPECT_EQ(cfg->GetUser(2, nullptr, nullptr, nullptr, nullptr, nullptr, false), kEFail);
  EXPECT_EQ(cfg->GetUser("operator", &r, &zus), 0);
  EXPECT_EQ(r.Nr, 3);
  // Quotes in a name stay part of the name. As SQL text this condition would match other users.
  EXPECT_EQ(cfg->GetUser("x' OR USERNAME<>'", &r, &zus), kEFail);
  bool exists = false;
  EXPECT_EQ(cfg->UserNameExists("Admin", exists), 0);
  EXPECT_TRUE(exists);
  EXPECT_EQ(cfg->UserNameExists("Admin'", exists), 0);
  EXPECT_FALSE(exists);
  int g = 0;
  EXPECT_EQ(cfg->GetUsersGroupNo(4, g), 0);
  // User 4 belongs to a group in the reserved range, which a look-up must return like any other.
  EXPECT_EQ(g, 995);
  EXPECT_EQ(cfg->GetUsersGroupNo(40, g), kEFail);

  // User 2 has the row inserted above, user 3 and group 1 have none, and a call with neither user
  // nor group finds nothing.
  EXPECT_TRUE(cfg->Check_User_Group_Settings(2, 0));
  EXPECT_FALSE(cfg->Check_User_Group_Settings(3, 1));
  EXPECT_FALSE(cfg->Check_User_Group_Settings(0, 0));
}

}  // namespace
}  // namespace lorvik
