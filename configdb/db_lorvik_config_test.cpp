/*
 * Runs the configuration-database class and its two save-list classes against database files and
 * checks what they answer and what they leave in the tables. A typical test plants rows with Row,
 * calls Open to build cfg, calls a method and reads the stored rows back with Values. Open without
 * arguments works as user 5 in module 20, so expected rows carry those keys. The offline test adds
 * a second half: writes collect in lists, the lists go to files, cfg is reset, and the next Open
 * replays the files, so the order of those calls matters.
 */
#include "configdb/db_lorvik_config.h"

#include "dbdef/testing/config_db_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "db/table_names.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"

namespace lorvik {

namespace {

using ConfigDBTest = testing_config::ConfigDBTest;
namespace fs = std::filesystem;

TEST_F(ConfigDBTest, OpenBindsTheQueriesWithTheirExactTexts) {
  Open();
  EXPECT_EQ(cfg->ADOUsers->SQL(),
            "SELECT USERNO, USERNAME, USNAME, USABTNAME,USFON, USFAX, USMAIL, USZUS, USHIERA, USBEREICH, "
            "USABT,USWERKSTATT, USERGROUP, PASSWORD, USERGUID, USERFLAGS, USLOGIN, USLOGOUT FROM LORVIK_USER ORDER BY "
            "USERNAME");
  // The positions are zero-based indexes into the select list above: USERNO is 0, PASSWORD 13,
  // USERGUID 14 and USLOGOUT 17. A column inserted before USERGUID shifts all four.
  EXPECT_EQ(cfg->FUserGuidPos, 14);
  EXPECT_EQ(cfg->FUserFlagsPos, 15);
  EXPECT_EQ(cfg->FUSLoginPos, 16);
  EXPECT_EQ(cfg->FUSLogoutPos, 17);
  EXPECT_TRUE(cfg->GUSERKEYEXISTS);
  // The texts are compared character by character, so spacing counts too, such as the two blanks
  // before MODUL.
  EXPECT_EQ(cfg->ADOStrategy->SQL(), "SELECT * FROM LORVIK_STRATEGY ORDER BY  MODUL,COMPANYKEY,SUBTYPE,ACTNO");
  EXPECT_EQ(cfg->ADOStrategyKeys->SQL(),
            "SELECT * FROM LORVIK_STRATEGYKEYS_NEW WHERE((USERKEY = :PARA_USER) OR (USERKEY=0) OR (USERKEY IS NULL)) "
            "AND (COMPANYKEY = :PARA_COMPANY) AND (MODUL = :PARA_MODUL)");
  EXPECT_EQ(cfg->ADOLORVIK_SYSTEMUSER->SQL(),
            "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = :PARA_USERKEY)) AND ((Q_GROUPKEY = 0 ) OR (Q_GROUPKEY IS "
            "NULL)) AND ((Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_MODUL DESC");
  // Ascending order puts the rows with key 0 ahead of those of a particular user, group or module,
  // so the most specific match comes last. The SYSTEMUSER query above sorts the module descending
  // instead, which brings the module's own row first.
  EXPECT_EQ(cfg->ADOLORVIK_System->SQL(),
            "SELECT * FROM LORVIK_SYSTEM WHERE (((Q_USERKEY = :PARA_USERKEY) OR (Q_USERKEY = 0) OR (Q_USERKEY IS "
            "NULL)) AND ((Q_GROUPKEY = :PARA_GROUPKEY) OR (Q_GROUPKEY = 0) OR (Q_GROUPKEY IS NULL)) AND ((Q_MODUL = "
            ":PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL))) ORDER BY Q_USERKEY ,Q_GROUPKEY,Q_MODUL");
  EXPECT_EQ(cfg->ADOLORVIK_GRAPHICSGES->SQL(),
            "SELECT * FROM LORVIK_GRAPHICS WHERE ( (Q_USERKEY = 0) OR (Q_USERKEY IS NULL) ) AND ( (Q_GROUPKEY = 0) "
            "OR (Q_GROUPKEY IS NULL) ) AND ( (Q_MODUL = :PARA_MODUL) OR (Q_MODUL=0) OR (Q_MODUL IS NULL) ) AND "
            "(Q_KEY = :PARA_KEY) ORDER BY Q_MODUL DESC");
  // Every prepared query runs on the created database.
  for (dac::Query* q : cfg->AllQueries()) {
    if (q == cfg->ADOSAVERESULT.get() || q == cfg->ADOStrategyKeys.get()) continue;  // tables of other definitions
    // No parameters are set here: the point is that the tables and columns exist, not which rows
    // come back.
    EXPECT_NO_THROW(q->Open()) << q->SQL();
    q->Close();
  }
  // A successful construction leaves one hold on the connection, and CloseDB gives it back.
  EXPECT_EQ(cfg->LetOpenCount(), 1);
  EXPECT_EQ(cfg->CloseDB(), 0);
  EXPECT_EQ(cfg->LetOpenCount(), 0);
}

TEST_F(ConfigDBTest, ConstructionFailsWithoutADatabase) {
  int rc = 0;
  // The folder "missing" does not exist, so the database cannot be opened. The constructor reports
  // this through rc instead of throwing, and the object can still be asked for its state.
  TDBLORVIKConfig c(ini, "DriverID=MSAcc;Database=" + (dir / "missing" / "none.mdb").string(), 0, false, nullptr, rc);
  EXPECT_NE(rc, 0);
  EXPECT_FALSE(c.LORVIKADOConfigGLOBAL);
  EXPECT_EQ(c.LetOpenCount(), 0);
  EXPECT_EQ(c.STDStratFieldName, "");
}

TEST_F(ConfigDBTest, ConnectionAccessorsReadTheirOwnConnection) {
  const fs::path g = MakeGlobal();
  // The two statements together set the value whether or not the row exists: with a DBIDENT row
  // the UPDATE changes it and the INSERT adds nothing; without one the UPDATE hits no row and the
  // INSERT supplies it.
  ExecOn(g, "UPDATE LORVIK_SYSTEM SET Q_VALUE = '4711' WHERE Q_ENTRY = 'DBIDENT'");
  ExecOn(g, "INSERT INTO LORVIK_SYSTEM (Q_USERKEY, Q_GROUPKEY, Q_MODUL, Q_KEY, Q_SUBKEY, Q_CONTEXT, Q_SUBCONTEXT, "
            "Q_HISTORYKEY, Q_ENTRY, Q_VALUE) SELECT 0,0,0,0,0,0,0,0,'DBIDENT','4711' "
            "WHERE NOT EXISTS (SELECT 1 FROM LORVIK_SYSTEM WHERE Q_ENTRY = 'DBIDENT')");
  Open();
  ASSERT_TRUE(cfg->GCheckON());
  EXPECT_EQ(cfg->DriverID(), "MSAcc");
  EXPECT_EQ(cfg->GDriverID(), "MSAcc");
  EXPECT_NE(cfg->DBIDENT(), 0);
  EXPECT_EQ(cfg->GDBIDENT(), 4711);
  // The two numbers must differ, or an accessor that read the wrong connection would go unnoticed.
  EXPECT_NE(cfg->DBIDENT(), cfg->GDBIDENT());
  // The holder's view through the interface.
  const IConfigDBAccess& access = *cfg;
  EXPECT_TRUE(access.CheckON());
  EXPECT_FALSE(access.CheckDBOffline());
  EXPECT_EQ(access.GetConnectionString(), ConnStr());
}

TEST_F(ConfigDBTest, ConnectionAccessorsWithoutAConnection) {
  int rc = 0;
  TDBLORVIKConfig c(ini, "DriverID=MSAcc;Database=" + (dir / "missing" / "none.mdb").string(), 0, false, nullptr, rc);
  ASSERT_NE(rc, 0);
  EXPECT_EQ(c.GDriverID(), "");
  EXPECT_EQ(c.GDBIDENT(), 0);
  // A global connection that does not exist counts as offline, while the driver and the ident fall
  // back to an empty string and 0.
  EXPECT_TRUE(c.GCheckDBOffline());
}

TEST_F(ConfigDBTest, ReadLevels) {
  // Row takes user, group, module, key, subkey, entry and value, so this is a row of user 5 for
  // module 20 and key 60.
  Row("LORVIK_SYSTEM", 5, 0, 20, 60, 0, "X", "user5");
  Row("LORVIK_SYSTEM", 0, 0, 0, 60, 0, "X", "global");
  Row("LORVIK_SYSTEM", 0, 7, 20, 60, 0, "X", "group7");
  Row("LORVIK_SYSTEM", 5, 0, 20, 101, 0, "Y", "user-101");
  Row("LORVIK_SYSTEM", 0, 0, 20, 101, 0, "Y", "global-101");
  Open();
  // Both the user row and the global row match these keys; the user row wins.
  EXPECT_EQ(cfg->ReadSystemString(60, "X", "d", 20, 5, 0, 0), "user5");
  EXPECT_EQ(cfg->ReadLevel(), rlUser);
  // User 6 has no row of its own and no group is given, so the global row answers and ReadLevel
  // names that level.
  EXPECT_EQ(cfg->ReadSystemString(60, "X", "d", 20, 6, 0, 0), "global");
  EXPECT_EQ(cfg->ReadLevel(), rlConfigUser);
  // The row of user 5 belongs to module 20, so a read for module 0 passes it by and finds the
  // global row.
  EXPECT_EQ(cfg->ReadSystemString(60, "X", "d", 0, 5, 0, 0), "global");
  EXPECT_EQ(cfg->ReadSystemString(60, "X", "d", 20, 6, 7, 0), "group7");
  EXPECT_EQ(cfg->ReadLevel(), rlUserGroup);
  // Key 101 is answered from the global level even though user 5 has a row for it;
  // WriteSystemString treats this key the same way in the next test.
  EXPECT_EQ(cfg->ReadSystemString(101, "Y", "d", 20, 5, 0, 0), "global-101");
  EXPECT_EQ(cfg->ReadSystemString(60, "NONE", "dflt", 20, 5, 0, 0), "dflt");
  cfg->set_ignore_user_settings(true);
  EXPECT_EQ(cfg->ReadSystemString(60, "X", "d", 20, 5, 0, 0), "global");
  cfg->set_ignore_user_settings(false);
  // A save group reads that group, then the global rows.
  cfg->SetSaveGroupKey(7);
  // The row "user5" still exists and user 5 is asked for, yet the save group takes precedence over
  // it.
  EXPECT_EQ(cfg->ReadSystemString(60, "X", "d", 20, 5, 0, 0), "group7");
}

TEST_F(ConfigDBTest, WritesGoToTheLevelTheKeysSelect) {
  Open();
  // The user argument is 0, so the row goes to the session's user 5.
  cfg->WriteSystemString(60, "SYS_A", "u", "", 20, 0, 0, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 60 AND Q_ENTRY = 'SYS_A' AND Q_USERKEY = 5 AND Q_MODUL = 20"),
            std::vector<std::string>{"u"});
  cfg->WriteSystemString(101, "G", "g", "", 20, 0, 0, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 101 AND Q_ENTRY = 'G' AND Q_USERKEY = 0 AND Q_GROUPKEY = 0"),
            std::vector<std::string>{"g"});
  cfg->SetSaveGroupKey(7);
  // With save group 7 set, LOGIN_LOG still goes to the global level, while sys_mail_x follows the
  // save group.
  cfg->WriteSystemString(60, "LOGIN_LOG", "1", "", 20, 0, 0, 0);
  cfg->WriteSystemString(60, "sys_mail_x", "2", "", 20, 0, 0, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_ENTRY = 'LOGIN_LOG'"), std::vector<std::string>{"1"});
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_ENTRY = 'LOGIN_LOG' AND Q_GROUPKEY = 0 AND Q_USERKEY = 0").size(), 1u);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_ENTRY = 'sys_mail_x' AND Q_GROUPKEY = 7").size(), 1u);
  // An empty value is stored as NULL.
  cfg->SetSaveGroupKey(-1);
  // Save group -1 means no group, so this write reaches the user row made at the start. The single
  // result shows that the row was updated and not doubled.
  cfg->WriteSystemString(60, "SYS_A", "", "", 20, 0, 0, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_ENTRY = 'SYS_A'"), std::vector<std::string>{"<NULL>"});
}

TEST_F(ConfigDBTest, QuotesInEntryNamesCannotReachOtherRows) {
  Row("LORVIK_SYSTEM", 5, 0, 20, 60, 0, "OTHER", "keep");
  Row("LORVIK_GRAPHICS", 5, 0, 20, 60, 0, "OTHER", "keep");
  Open();
  // Placed unescaped between quotes, this name would turn the condition into Q_ENTRY = 'x' OR
  // Q_ENTRY<>'', which also matches OTHER. Reads, writes and deletes must instead compare it as
  // one literal name.
  const std::string crafted = "x' OR Q_ENTRY<>'";
  EXPECT_EQ(cfg->ReadSystemString(60, crafted, "dflt", 20, 5, 0, 0), "dflt");
  cfg->WriteSystemString(60, crafted, "evil", "", 20, 0, 0, 0);
  cfg->WriteGraphicString(60, 0, crafted, "evil", 20);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_ENTRY = 'OTHER'"), std::vector<std::string>{"keep"});
  EXPECT_EQ(Values("LORVIK_GRAPHICS", "Q_ENTRY = 'OTHER'"), std::vector<std::string>{"keep"});
  EXPECT_EQ(cfg->ReadSystemString(60, crafted, "dflt", 20, 5, 0, 0, true), "evil");
  std::string got;
  EXPECT_TRUE(cfg->ReadGraphicString(60, 0, crafted, "", 20, 0, &got, true));
  EXPECT_EQ(got, "evil");
  cfg->DeleteGraphicString(60, 0, crafted, 20);
  EXPECT_EQ(Values("LORVIK_GRAPHICS", "Q_ENTRY = 'OTHER'"), std::vector<std::string>{"keep"});
  // With OTHER left out, key 60 has no rows, so the delete found the crafted name itself.
  EXPECT_TRUE(Values("LORVIK_GRAPHICS", "Q_KEY = 60 AND Q_ENTRY <> 'OTHER'").empty());
}

TEST_F(ConfigDBTest, NoWriteIsLostToAValueRememberedElsewhere) {
  Row("LORVIK_SYSTEM", 5, 0, 20, 60, 0, "E", "v");
  Row("LORVIK_SYSTEM", 5, 0, 20, 61, 0, "E", "old");
  Row("LORVIK_SYSTEM", 5, 0, 20, 62, 0, "F", "stored");
  Open();
  // This read is what makes cfg remember "v" for key 60, which the first and the last case below
  // depend on.
  ASSERT_EQ(cfg->ReadSystemString(60, "E", "", 20, 0, 0, 0), "v");
  // Same entry name, other key: the remembered "v" of key 60 says nothing about key 61.
  cfg->WriteSystemString(61, "E", "v", "", 20, 0, 0, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 61 AND Q_ENTRY = 'E'"), std::vector<std::string>{"v"});
  // Never read, value equal to its default, stored row different: written.
  cfg->WriteSystemString(62, "F", "dflt", "dflt", 20, 0, 0, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 62"), std::vector<std::string>{"dflt"});
  // Written, then set back to the value first read: both writes arrive.
  cfg->WriteSystemString(60, "E", "w", "", 20, 0, 0, 0);
  // Comparing with the "v" first read, rather than with the "w" written since, would drop this
  // write and leave "w" in the table.
  cfg->WriteSystemString(60, "E", "v", "", 20, 0, 0, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 60 AND Q_ENTRY = 'E'"), std::vector<std::string>{"v"});
}

TEST_F(ConfigDBTest, CurrentKeys) {
  Open();  // the starting users and groups of a new database
  cfg->SetSaveUserKey(5);
  EXPECT_EQ(cfg->SaveUserKeyName(), "GUEST");
  EXPECT_EQ(cfg->SaveUserKeyGroup(), 3);
  // An unknown user is no error: the name is empty and the group is -1.
  cfg->SetSaveUserKey(99);
  EXPECT_EQ(cfg->SaveUserKeyName(), "");
  EXPECT_EQ(cfg->SaveUserKeyGroup(), -1);
  cfg->SetSaveGroupKey(3);
  EXPECT_EQ(cfg->SaveGroupKeyName(), "Operators");
  EXPECT_EQ(cfg->FindGroupKey(5), 3);
  EXPECT_EQ(cfg->FindGroupKey(-1), -1);
  cfg->SetGroupKey(4);
  // SetGroupKey passes the group straight to the prepared query. The parameters stand in the order
  // of the text, so 0 is PARA_USERKEY and 1 is PARA_GROUPKEY; the user parameter is 0 while a
  // group is selected.
  EXPECT_EQ(cfg->ADOLORVIK_System->Params()[0].value.AsInteger(), 0);
  EXPECT_EQ(cfg->ADOLORVIK_System->Params()[1].value.AsInteger(), 4);
  // The count is 1 after Open and is not stopped at zero: two releases take it to 0 and then to
  // -1, and LetOpen reports false.
  cfg->SetLetOpen(false);
  cfg->SetLetOpen(false);
  EXPECT_EQ(cfg->LetOpenCount(), -1);
  EXPECT_FALSE(cfg->LetOpen());
  // With nothing holding it, an operation resets the connection and still answers.
  EXPECT_EQ(cfg->ReadSystemString(0, "LANGUAGE", "d", 0, 0, 0, 0), "49");
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  // While the connection is offline a change of module is not taken over, so the key stays at 20.
  cfg->SetModulKey(33);
  EXPECT_EQ(cfg->ModulKey(), 20);
}

TEST_F(ConfigDBTest, IdentListHoldsEachNameOnce) {
  Row("LORVIK_SYSTEM", 5, 0, 20, 60, 0, "B", "1");
  Row("LORVIK_SYSTEM", 0, 0, 20, 60, 0, "B", "2");
  Row("LORVIK_SYSTEM", 0, 0, 20, 60, 0, "A", "3");
  Open();
  // Without a list to fill the call fails with -1.
  EXPECT_EQ(cfg->ReadSystemIdentList(60, 0, nullptr, 20, 0, 0, false), -1);
  TSysIdentList list;
  ASSERT_EQ(cfg->ReadSystemIdentList(60, 0, &list, 20, 0, 0, true), 0);
  // B exists for user 5 and globally but is listed once, and the names come back sorted although A
  // was planted last.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->Ident, "A");
  EXPECT_EQ(list[1]->Ident, "B");
}

TEST_F(ConfigDBTest, MenuStringsPreferGroupAndProduct) {
  Row("LORVIK_SYSTEM", 0, 0, 20, 80, 0, "M", "base");
  Row("LORVIK_SYSTEM", 0, 3, 20, 80, 0, "M", "group");
  Row("LORVIK_SYSTEM", 0, 0, 20, 81, 0, "M", "base");
  // The product number is kept in the subkey column, so this row answers for product 9.
  Row("LORVIK_SYSTEM", 0, 0, 20, 81, 9, "M", "product");
  Open();
  EXPECT_EQ(cfg->ReadMenuString(80, "M", "d", 20, 3, 0), "group");
  // Group 4 has no row yet, so the row without a group answers. The write below gives the group
  // its own row and leaves the base row as it was.
  EXPECT_EQ(cfg->ReadMenuString(80, "M", "d", 20, 4, 0), "base");
  EXPECT_EQ(cfg->ReadMenuString(81, "M", "d", 20, 0, 9), "product");
  EXPECT_EQ(cfg->ReadMenuString(82, "M", "d", 20, 0, 0), "d");
  cfg->WriteMenuString(80, "M", "g4", 20, 4, 0);
  EXPECT_EQ(cfg->ReadMenuString(80, "M", "d", 20, 4, 0), "g4");
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 80 AND Q_GROUPKEY = 0"), std::vector<std::string>{"base"});
  cfg->WriteMenuString(80, "x' OR Q_KEY=80 OR Q_ENTRY='", "evil", 20, 3, 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 80 AND Q_GROUPKEY = 3 AND Q_ENTRY = 'M'"),
            std::vector<std::string>{"group"});
}

TEST_F(ConfigDBTest, KeyedRowsListsUploadsAndDeletes) {
  Open();
  cfg->WriteKeyedRow(*cfg->ADOLORVIK_System, 90, 0, "L", "", 20, nullptr, nullptr);  // empty: nothing to delete
  const std::vector<std::string> lines{"A", "B"};
  cfg->WriteKeyedRow(*cfg->ADOLORVIK_System, 90, 0, "L", "", 20, &lines, nullptr);
  // A list is stored as one text in which each line, the last included, ends with CR LF.
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 90"), std::vector<std::string>{"A\r\nB\r\n"});
  std::vector<std::string> back;
  std::string result;
  // When a list is passed, the text is split into it and the string result stays empty.
  EXPECT_TRUE(cfg->ReadKeyedRow(*cfg->ADOLORVIK_System, 90, 0, "L", "d", 20, result, &back, true, nullptr));
  EXPECT_EQ(back, lines);
  EXPECT_EQ(result, "");

  cfg->WriteUploadValue(7, 2, "O'Neil", "v");
  EXPECT_TRUE(cfg->ReadUploadValue(7, 2, "O'Neil", "d", result));
  EXPECT_EQ(result, "v");
  // A failed read returns false and also puts the default into result.
  EXPECT_FALSE(cfg->ReadUploadValue(7, 2, "x' OR Q_ENTRY<>'", "d", result));
  EXPECT_EQ(result, "d");
  // An empty value removes an upload row, whereas WriteSystemString keeps its row and stores NULL.
  cfg->WriteUploadValue(7, 2, "O'Neil", "");
  EXPECT_TRUE(Values("LORVIK_UPLOAD", "Q_KEY = 7").empty());

  // A delete that raised is reported as failed.
  const std::string broken = "Q_KEY = = (";
  EXPECT_EQ(cfg->DeleteKeyedRows(*cfg->ADOLORVIK_System, 90, 0, "L", 20, &broken, false), -1);
  // The deletes that follow need an online connection; the last check shows that an offline one
  // answers -20007.
  cfg->LORVIKADOConfig->SetDBOnline();

  Row("LORVIK_SYSTEM", 0, 3, 20, 60, 0, "K", "group");
  Row("LORVIK_SYSTEM", 0, 3, 20, 60, 0, "OTHER", "keep");
  // A delete that matches no row still returns 0, so the result reports success and not a number
  // of rows.
  EXPECT_EQ(cfg->DeleteSystemString(60, "x' OR Q_ENTRY<>'", 20, 0, 3, 0), 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_GROUPKEY = 3").size(), 2u);
  EXPECT_EQ(cfg->DeleteSystemString(60, "K", 20, 0, 3, 0), 0);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_GROUPKEY = 3"), std::vector<std::string>{"keep"});
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  EXPECT_EQ(cfg->DeleteSystemString(60, "OTHER", 20, 0, 3, 0), -20007);
}

TEST_F(ConfigDBTest, Filters) {
  Open();
  // An empty filter table gives 0, so the highest number plus one is usable from the first filter
  // on.
  EXPECT_EQ(cfg->GetMaxFilterIdent(), 0);
  cfg->WriteFilterStringList(1, 1, "F1", {"a", "b"}, 20);
  EXPECT_EQ(cfg->GetMaxFilterIdent(), 1);
  cfg->WriteFilterStringList(1, 2, "F2", {"c"}, 20);
  EXPECT_EQ(cfg->GetMaxFilterIdent(), 2);  // a new number each time
  cfg->SetLetOpen(false);
  const int holds = cfg->LetOpenCount();
  std::string name;
  std::vector<std::string> lines;
  cfg->ReadFilterStringList(5, 0, 1, name, lines, 20);
  EXPECT_EQ(name, "F1");
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(cfg->LetOpenCount(), holds);  // the read gives its hold back
  // An unknown filter number clears the lines, so those of F1 from the read before do not linger.
  cfg->ReadFilterStringList(5, 0, 9, name, lines, 20);
  EXPECT_TRUE(lines.empty());
  cfg->DeleteFilterStringList(1, 1, "x' OR Q_ENTRY<>'", 20);
  EXPECT_EQ(Values("LORVIK_FILTERS", "Q_USERKEY = 5").size(), 2u);
  cfg->DeleteFilterStringList(1, 1, "F1", 20);
  EXPECT_EQ(Values("LORVIK_FILTERS", "Q_USERKEY = 5"), std::vector<std::string>{"c\r\n"});
}

TEST(KoKoSaver, FileNamesAndLines) {
  TKoKoGraphicSaver g;
  g.TMPPath = "/x";
  g.SaveUserKey = 12;
  g.SaveGroupKey = -1;
  // A separator is added when TMPPath lacks one and not doubled when it has one, as the second
  // saver shows. The two classes use different file name prefixes.
  EXPECT_EQ(g.FileName(), "/x/TKoKoGraphicSaver_12_-1.txt");
  TKoKoSystemSaver s;
  s.TMPPath = "/x/";
  s.SaveUserKey = -1;
  s.SaveGroupKey = 3;
  EXPECT_EQ(s.FileName(), "/x/KoKoSystemSaver_-1_3.txt");
  // The ID holds key, subkey, module, entry and the fourth argument, split by 0x04, and 0x05 ends
  // it before the value. The dot and slash inside the parts are masked as %2E and %2F. The
  // literals are broken up because a hex escape swallows following hex digits: "\x05a" would be
  // one character.
  EXPECT_EQ(TKoKoSystemSaver::FileLine(TKoKoSystemSaver::GetID(60, 0, "X", "d.1", 20), "a/b"),
            "60\x04" "0\x04" "20\x04X\x04" "d%2E1\x05" "a%2Fb");
  // A lone CR or LF cannot split a line, and every value comes back whole.
  for (const std::string v : {"A\r\nB\r\n", "a\rb", "a\nb", "%0D literal", "x\x05y"}) {
    // The percent sign has to be masked as well, or "%0D literal" would come back with a CR in
    // place of its first three characters.
    std::string line = TKoKoGraphicSaver::FileLine("id", v);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << v;
    EXPECT_EQ(SaveFileUnmask(line.substr(line.find('\x05') + 1)), v);
  }
  // The latest value of a setting wins; IDs match without regard to case.
  s.AddToList(1, 0, "abc", "", 20, "one");
  s.AddToList(1, 0, "ABC", "", 20, "two");
  EXPECT_EQ(s.SaveList.size(), 1u);
  EXPECT_EQ(s.GetFromToList(TKoKoSystemSaver::GetID(1, 0, "abc", "", 20)), "two");
  s.AddToList(2, 0, "x", "", 20, "x2");
  s.ClearList();
  EXPECT_EQ(s.GetFromToList(TKoKoSystemSaver::GetID(1, 0, "abc", "", 20)), "");
  s.AddToList(2, 0, "x", "", 20, "again");
  // Before the clear "x" was the second entry and now it is the first, so a position kept from
  // before would miss it.
  EXPECT_EQ(s.GetFromToList(TKoKoSystemSaver::GetID(2, 0, "X", "", 20)), "again");
  EXPECT_EQ(s.SaveList.size(), 1u);
}

TEST_F(ConfigDBTest, OfflineWritesGoToAPrivateFileAndAreReplayed) {
  Open();
  cfg->LORVIKADOConfig->SetDBOfflineonly();
  cfg->WriteSystemString(60, "S", "line1\nline2", "d", 20, 0, 0, 0);
  cfg->SetContextKey(4);
  cfg->WriteGraphicString(70, 1, "G", "gv", 20);
  EXPECT_EQ(cfg->ReadSystemString(60, "S", "d", 20, 0, 0, 0), "line1\nline2");  // pending value
  // The context changes between the graphic write and the saving. The replayed row must carry 4,
  // the context at the time of the write, and the session must keep 9.
  cfg->SetContextKey(9);
  EXPECT_TRUE(cfg->WriteSystemSaveList(true));
  EXPECT_TRUE(cfg->WriteGraphicSaveList(true));
  EXPECT_EQ(cfg->ContextKey(), 9);
  const std::string folder = cfg->TMPPath();
  EXPECT_EQ(fs::path(folder).parent_path(), dir / "tmp");
  struct stat st{};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string sysfile = folder + "/KoKoSystemSaver_5_-1.txt";
  ASSERT_EQ(::stat(sysfile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(fs::exists(folder + "/TKoKoGraphicSaver_5_-1.txt"));
  // A second, later list write for another user does not carry the first file's lines.
  cfg->SetUserKey(6);
  cfg->WriteSystemString(60, "T", "t", "", 20, 0, 0, 0);
  cfg->WriteSystemSaveList(true);
  {
    std::ifstream in(folder + "/KoKoSystemSaver_6_-1.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole text is compared, so a leftover line of user 5 would show. The empty part before
    // 0x05 is the empty default passed to the write.
    EXPECT_EQ(text, "60\x04" "0\x04" "20\x04T\x04\x05t\r\n");
  }
  // Removed so that the replay below does not bring in user 6.
  fs::remove(folder + "/KoKoSystemSaver_6_-1.txt");
  // A link in the folder is never replayed.
  fs::create_symlink(sysfile, folder + "/KoKoSystemSaver_7_-1.txt");
  cfg.reset();

  // Opening as user 1 shows that the replay takes the user from the file name and not from the
  // session.
  Open(1, 0, 20);
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_KEY = 60 AND Q_ENTRY = 'S' AND Q_USERKEY = 5"),
            std::vector<std::string>{"line1\nline2"});
  EXPECT_EQ(Values("LORVIK_GRAPHICS", "Q_KEY = 70 AND Q_ENTRY = 'G' AND Q_USERKEY = 5 AND Q_CONTEXT = 4"),
            std::vector<std::string>{"gv"});
  EXPECT_TRUE(Values("LORVIK_SYSTEM", "Q_USERKEY = 7").empty());
  EXPECT_FALSE(fs::exists(sysfile));
  EXPECT_FALSE(fs::exists(folder + "/TKoKoGraphicSaver_5_-1.txt"));
  // The replay leaves the session's own keys as they were.
  EXPECT_EQ(cfg->UserKey(), 1);
  EXPECT_EQ(cfg->SystemGroupKey(), 0);
  EXPECT_EQ(cfg->SaveUserKey(), -1);
  EXPECT_EQ(cfg->SaveGroupKey(), -1);
}

TEST_F(ConfigDBTest, SaveFilesInAFolderOthersCanReachStayUntouched) {
  Open();
  // The first session serves to learn the folder's path; it is closed before the folder is rebuilt
  // with other modes.
  const fs::path folder = cfg->TMPPath();
  cfg.reset();
  const fs::path elsewhere = dir / "elsewhere";
  const std::string name = "KoKoSystemSaver_5_-1.txt";
  auto saveFileIn = [&](const fs::path& f, fs::perms mode) {
    fs::create_directories(f);
    std::ofstream(f / name, std::ios::binary) << "60\x04" "0\x04" "20\x04" "R\x04" "\x05" "r\r\n";
    // The file itself is private in each case, so a refusal can come from the folder alone.
    fs::permissions(f / name, fs::perms::owner_read | fs::perms::owner_write);
    // The mode is set explicitly because the one given at creation depends on the process umask.
    fs::permissions(f, mode);
  };
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"link to an open folder",
       [&] {
         saveFileIn(elsewhere, fs::perms::all);
         fs::create_directories(folder.parent_path());
         fs::create_directory_symlink(elsewhere, folder);
       },
       "is a link"},
      {"open to everybody", [&] { saveFileIn(folder, fs::perms::all); }, "does not have mode 0700"},
      {"open to the group",
       [&] { saveFileIn(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec); },
       "does not have mode 0700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a link leaves its target in place, so the target folder is cleared separately.
    fs::remove_all(folder);
    fs::remove_all(elsewhere);
    // The folder must be ready before Open, since that is when the save files are looked for.
    c.make();
    Open();
    EXPECT_TRUE(Values("LORVIK_SYSTEM", "Q_ENTRY = 'R'").empty());
    EXPECT_TRUE(fs::exists(folder / name));
    // One line for the graphic and one for the system save files.
    ASSERT_EQ(cfg->SaveFileLog.size(), 2u);
    for (const std::string& line : cfg->SaveFileLog) EXPECT_NE(line.find(c.why), std::string::npos) << line;
    cfg.reset();
  }
  // The same file in a private folder is replayed and deleted.
  fs::remove_all(folder);
  saveFileIn(folder, fs::perms::owner_all);
  Open();
  EXPECT_EQ(Values("LORVIK_SYSTEM", "Q_ENTRY = 'R'"), std::vector<std::string>{"r"});
  EXPECT_FALSE(fs::exists(folder / name));
  EXPECT_TRUE(cfg->SaveFileLog.empty());
  // LoadFromFile reads the own files of a private folder only.
  TKoKoSystemSaver saver;
  saver.TMPPath = folder.string();
  std::ofstream(folder / name, std::ios::binary) << "a\r\nb\r\n";
  EXPECT_TRUE(saver.LoadFromFile());
  EXPECT_EQ(saver.filelist, (std::vector<std::string>{"a", "b"}));
  fs::permissions(folder, fs::perms::all);
  // A refused load also drops the lines of the earlier successful one.
  EXPECT_FALSE(saver.LoadFromFile());
  EXPECT_TRUE(saver.filelist.empty());
  saver.AddToList(1, 0, "x", "", 20, "one");
  // Given a position, GetID returns the value stored there, and an empty string past the end; the
  // static form used above builds an ID instead.
  EXPECT_EQ(saver.GetID(0), "one");
  EXPECT_EQ(saver.GetID(1), "");
}

}  // namespace
}  // namespace lorvik
