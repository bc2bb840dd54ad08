#include "catalogs/catalog_access.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "catalogs/catalog_store.h"
#include "core/date_time.h"
#include "datamodel/kernel_data.h"
#include "db/database_rec.h"
#include "configdb/config_db_rec.h"
#include "configdb/db_lorvik_config.h"
#include "db/config_db_objects.h"
#include "dbdef/testing/created_db.h"
#include "catalogs/catalog_test_fixture.h"
#include "configdb/config_db_rec.h"
#include "configdb/db_lorvik_config.h"
#include "db/config_db_objects.h"
#include "dbdef/testing/created_db.h"
#include "platform/dac/testing/test_driver.h"

namespace lorvik {

const std::string& catalog_testing::DataDbPath() {
  static const testing::CreatedDb db("DATA");
  return db.path();
}

namespace {

// The short names are known in this file's namespace only.
namespace catalog_access_test {
using namespace catalog_testing;

std::vector<std::pair<int32_t, int32_t>> Walk(TCatalogInterface& c) {
  std::vector<std::pair<int32_t, int32_t>> keys;
  int32_t key = 0, subs = 0;
  std::string name;
  TSAPorCAQ soc = socNone;
  for (int32_t rc = c.GetFirstCatalog(key, nullptr, subs, name, soc); rc == 0;
       rc = c.GetNextCatalog(key, nullptr, subs, name, soc)) {
    EXPECT_FALSE(name.empty()) << key;
    keys.emplace_back(soc == socSAP ? -key : key, subs);
  }
  return keys;
}

std::vector<int32_t> Keys(TCatalogInterface& c, int32_t key, int32_t sub, uint8_t which, int32_t* last = nullptr) {
  std::vector<int32_t> keys;
  eg_file_rec_t e;
  int32_t rc = c.GetFirstEntry(key, sub, &e, socNone, which, nullptr);
  for (; rc == 0; rc = c.GetNextEntry(&e, socNone)) keys.push_back(e.Key2);
  if (last) *last = rc;
  return keys;
}

TEST(CatalogAccess, TheCatalogWalkOfACreatedDataDatabase) {
  World w(DataDbConnectionString());
  TCatalogInterface& c = w.Make();
  ASSERT_NE(c.QueryHolder(), nullptr);
  std::vector<int32_t> keys;
  for (auto [k, subs] : Walk(c)) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int32_t>{4000, 4010, 4020, 4030, 4040, 4050, 4060, 4070, 4080, 4090, 4100, 4110, 4120,
                                        4220, 4230, -4230, 4240, 4247, 4250, 4260, 4270, 4280, 4290}));
  EXPECT_EQ(c.GetMaxSubCatalog(4241, socNone), -1);
  EXPECT_EQ(c.GetMaxSubCatalog(4220, socNone), 3);
  EXPECT_TRUE(c.GetCatalogName(4230, socSAP, 0).ends_with(" SAP"));

  std::vector<std::pair<int32_t, int32_t>> subs;
  int32_t sub = 0, def = 0;
  std::string name;
  for (int32_t rc = c.GetFirstSubCatalog(4230, sub, name, def, socNone, 0); rc == 0;
       rc = c.GetNextSubCatalog(4230, sub, name, def, socNone, 0))
    subs.emplace_back(sub, def);
  EXPECT_EQ(subs, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 3}}));
  EXPECT_EQ(c.GetNextSubCatalog(4230, sub, name, def, socNone, 0), kCatEndOfList);
  EXPECT_EQ(c.GetCatalogName(4220, 2, socNone), "Measures");
  EXPECT_EQ(c.GetFirstSubCatalog(4241, sub, name, def, socNone, 0), kCatalogEInvalidArg);
}

TEST(CatalogAccess, ReadsTheRowsOfTheDataDatabase) {
  World w(DataDbConnectionString());
  TCatalogInterface& c = w.Make();
  std::vector<std::unique_ptr<eg_file_rec_t>> units;
  EXPECT_EQ(c.GetAllEntries(units, 4080, 0, false, socNone), 0);
  ASSERT_EQ(units.size(), 12u);
  EXPECT_EQ(EntryText(units[1]->NrText), "µm");
  for (const auto& u : units) EXPECT_EQ(EntryText(u->NrText), EntryText(u->Text));

  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4070, 0, 1, "", &e, socNone), 0);
  EXPECT_EQ(EntryText(e.Gruppe), "Calipers");
  EXPECT_EQ(EntryText(e.NrText), "G01");
  ASSERT_EQ(c.GetEntryByNo(4250, 0, -1, "Cavity 3", &e, socNone), 0);
  EXPECT_EQ(e.Key2, 3);
  EXPECT_EQ(EntryText(e.Text), "T03");
  EXPECT_EQ(c.GetEntryByNo(4250, 0, -1, "Cavity 9", &e, socNone), 1);
  // An outside catalog bypasses the buffers: the statement path.
  ASSERT_EQ(c.GetEntryByNo(4230, 0, 3, "", &e, socCAQ), 0);
  EXPECT_EQ(EntryText(e.OKKurzText), "GO");

  std::string text;
  EXPECT_EQ(c.GetEntryByNo(4220, 0, 101, 4223, text, socNone), 0);
  EXPECT_EQ(text, "Adjust machine");
  c.GetCatalogName(4070, 4, text, 0);
  EXPECT_EQ(text, "G04");
  EXPECT_EQ(c.GetEntryForAxis(4240, 0, 4243, 5, 7, text), 0);
  EXPECT_EQ(text, "[5/7]");
}

TEST(CatalogAccess, TheEventPartsEndTheirLists) {
  World w(DataDbConnectionString());
  TCatalogInterface& c = w.Make();
  int32_t last = 0;
  EXPECT_EQ(Keys(c, 4220, 0, 1, &last), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(last, -1);
  EXPECT_EQ(Keys(c, 4220, 0, 2, &last), (std::vector<int32_t>{101, 102}));
  EXPECT_EQ(last, -1);
  EXPECT_EQ(Keys(c, 4220, 0, 3, &last), (std::vector<int32_t>{201, 202}));
  EXPECT_EQ(last, 1);
  EXPECT_EQ(Keys(c, 4220, 0, 0).size(), 9u);
  // The start key of a part names the whole part.
  EXPECT_EQ(Keys(c, 4220, 100, 2), (std::vector<int32_t>{101, 102}));
  EXPECT_EQ(Keys(c, 4220, 2, 0), (std::vector<int32_t>{101, 102}));
}

TEST(CatalogAccess, MembershipIsAskedOfTheAssignmentTable) {
  World w(DataDbConnectionString());
  TCatalogInterface& c = w.Make();
  EXPECT_TRUE(c.IsEntryInSubkatalog(4220, 2, 101));
  EXPECT_FALSE(c.IsEntryInSubkatalog(4220, 1, 101));
  EXPECT_TRUE(c.IsEntryInSubkatalog(4230, 2, 4));
  EXPECT_FALSE(c.IsEntryInSubkatalog(4230, 2, 1));
  EXPECT_TRUE(c.IsEntryInSubkatalog(4230, 0, 1));
}

TEST(CatalogAccess, LongNumbersAreCutAndBuffersLiveTenMinutes) {
  DbCopy copy;
  copy.Exec("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1) VALUES (1, '" + std::string(50, 'N') + "', 'One')");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  const TDateTime ten = EncodeDate(2026, 3, 2) + 10.0 / 24;
  TDateTime now = ten;
  c.Clock = [&] { return now; };
  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4000, 0, 1, "", &e, socNone), 0);
  EXPECT_EQ(EntryText(e.NrText), std::string(40, 'N'));

  copy.Exec("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1) VALUES (2, 'C2', 'Two')");
  now = ten + (9 * 60 + 59) / 86400.0;
  EXPECT_EQ(c.GetEntryByNo(4000, 0, 2, "", &e, socNone), 1);
  now = ten + (10 * 60 + 1) / 86400.0;
  EXPECT_EQ(c.GetEntryByNo(4000, 0, -1, "C2", &e, socNone), 0);
  EXPECT_EQ(e.Key2, 2);

  copy.Exec("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1) VALUES (3, 'C3', 'Three')");
  EXPECT_EQ(c.GetEntryByNo(4000, 0, 3, "", &e, socNone), 1);
  c.InvalidateKatalogPuffer();
  EXPECT_EQ(c.GetEntryByNo(4000, 0, 3, "", &e, socNone), 0);
}

// The buffer's look-up answers what a walk of its entries in order answers: the first entry
// whose number text is equal byte for byte, or whose key is equal.
TEST(CatalogBuffer, FindsTheFirstEntryAWalkOfTheListFinds) {
  const std::vector<std::pair<int32_t, std::string>> entries = {
      {1, "C1"}, {2, "c1"}, {3, "C1"}, {3, "X3"}, {4, "007"}, {5, "7"},   {6, ""},
      {7, "Ä1"}, {8, "ä1"}, {-1, "M"}, {0, "Z"},  {9, "C1 "}, {10, "7"}, {11, std::string(45, 'L')}};
  const auto walk = [&](const std::string& nr, int32_t key) {
    for (size_t i = 0; i < entries.size(); ++i) {
      eg_file_rec_t e = ZeroEntry(4000, 0, entries[i].first);
      SetEntryText(e.NrText, entries[i].second);  // cut as the buffer's copy is
      if (key == -1 ? EntryText(e.NrText) == nr : e.Key2 == key) return static_cast<int32_t>(i);
    }
    return -1;
  };
  TKatalogPufferObj buffer(4000);
  for (size_t i = 0; i < entries.size(); ++i) {
    eg_file_rec_t e = ZeroEntry(4000, 0, entries[i].first);
    SetEntryText(e.NrText, entries[i].second);
    e.Subkey1 = static_cast<int32_t>(i);  // which entry answered
    buffer.Add(e);
  }
  const std::vector<std::pair<std::string, int32_t>> asks = {
      {"C1", -1}, {"c1", -1}, {"C1 ", -1}, {" C1", -1}, {"7", -1}, {"007", -1}, {"", -1}, {"Ä1", -1},
      {"ä1", -1}, {"M", -1},  {"Z", -1},   {"X3", -1},  {"none", -1}, {std::string(45, 'L'), -1},
      {std::string(40, 'L'), -1}, {"", 3}, {"C1", 1}, {"", 0}, {"", 10}, {"", 12}, {"", -2}, {"", 9}};
  for (const auto& [nr, key] : asks) {
    const eg_file_rec_t* found = buffer.Find(nr, key);
    EXPECT_EQ(found ? found->Subkey1 : -1, walk(nr, key)) << "'" << nr << "' " << key;
  }

  // A buffer loaded anew answers from its new entries only; an entry added later does not hide
  // an earlier one of the same number.
  buffer.Clear();
  EXPECT_EQ(buffer.Find("C1", -1), nullptr);
  EXPECT_EQ(buffer.Find("", 1), nullptr);
  eg_file_rec_t e = ZeroEntry(4000, 0, 20);
  SetEntryText(e.NrText, std::string("C1"));
  buffer.Add(e);
  e.Key2 = 21;
  buffer.Add(e);
  ASSERT_NE(buffer.Find("C1", -1), nullptr);
  EXPECT_EQ(buffer.Find("C1", -1)->Key2, 20);
  ASSERT_NE(buffer.Find("", 21), nullptr);
  EXPECT_EQ(buffer.Find("", 21)->Key2, 21);
}

TEST(CatalogAccess, BufferedLookUpsOfDuplicatesAndCaseVariants) {
  DbCopy copy;
  copy.Exec("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1) VALUES (12, 'D', 'second D'), (11, 'd', 'small d'),"
            " (10, 'D', 'first D'), (13, '07', 'seven'), (14, '7', 'Seven')");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  const struct {
    const char* nr;
    int32_t key;
    int32_t rc;
    int32_t found;
  } asks[] = {{"D", -1, 0, 10}, {"d", -1, 0, 11}, {"7", -1, 0, 14}, {"07", -1, 0, 13}, {"007", -1, 1, 0},
              {"E", -1, 1, 0},  {"", 12, 0, 12},  {"", 99, 1, 0}};
  for (const auto& a : asks) {
    eg_file_rec_t e;
    EXPECT_EQ(c.GetEntryByNo(4000, 0, a.key, a.nr, &e, socNone), a.rc) << a.nr << " " << a.key;
    if (a.rc == 0) {
      EXPECT_EQ(e.Key2, a.found) << a.nr << " " << a.key;
    }
  }
  // An entry renumbered through the object is found by its new number at once.
  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4000, 0, 10, "", &e, socNone), 0);
  SetEntryText(e.NrText, std::string("F"));
  ASSERT_EQ(c.WriteEntry(&e), 0);
  EXPECT_EQ(c.GetEntryByNo(4000, 0, -1, "F", &e, socNone), 0);
  EXPECT_EQ(e.Key2, 10);
  ASSERT_EQ(c.GetEntryByNo(4000, 0, -1, "D", &e, socNone), 0);
  EXPECT_EQ(e.Key2, 12);
}

TEST(CatalogAccess, ACustomerTableWithoutStateReadsAndWritesTheRest) {
  DbCopy copy;
  copy.Exec("ALTER TABLE KUNDE DROP COLUMN KUSTATE");
  copy.Exec("INSERT INTO KUNDE (KULFDNR, KUNR, KUNAME1, KUMEMO) VALUES (4, 'C4', 'Four', 'note')");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4000, 0, 4, "", &e, socNone), 0);
  EXPECT_EQ(e.State, 0);
  EXPECT_EQ(EntryText(e.Comment), "note");
  e.State = 1;
  SetEntryText(e.FName2, std::string("Ltd."));
  ASSERT_EQ(c.WriteEntry(&e), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDE WHERE KUNAME2 = 'Ltd.' AND KUMEMO = 'note'"), 1);
}

TEST(CatalogAccess, EmptyTextsAreWrittenAsNull) {
  DbCopy copy;
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  eg_file_rec_t e = ZeroEntry(4000, 0, 5);
  SetEntryText(e.NrText, std::string("C5"));
  SetEntryText(e.FName1, std::string("Five"));
  ASSERT_EQ(c.WriteEntry(&e), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDE WHERE KULFDNR = 5 AND KUNAME1 = 'Five' AND KUNAME2 IS NULL"
                        " AND KUMEMO IS NULL"),
            1);
  // a text emptied later is cleared to NULL as well
  SetEntryText(e.FName1, std::string());
  ASSERT_EQ(c.WriteEntry(&e), 0);
  EXPECT_EQ(copy.Scalar("SELECT COUNT(*) FROM KUNDE WHERE KULFDNR = 5 AND KUNAME1 IS NULL"), 1);
}

TEST(CatalogAccess, WithoutTheCatalogTablesThereIsNoQueryHolder) {
  DbCopy copy;
  copy.Exec("DROP TABLE NEST");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  EXPECT_EQ(c.QueryHolder(), nullptr);
  EXPECT_FALSE(c.DatabaseOK());
  EXPECT_FALSE(c.CatalogAvail(4000));
  EXPECT_EQ(c.GetMaxSubCatalog(4250, socNone), 1);
  eg_file_rec_t e;
  EXPECT_EQ(c.GetFirstEntry(4000, 0, &e, socNone, 0, nullptr), kCatNoSource);
  c.setCurrentKatalogSource(1);
  EXPECT_TRUE(c.CatalogAvail(4000));
  EXPECT_FALSE(c.CatalogAvail(4241));
}

TEST(CatalogAccess, AFailingCheckQueryLeavesNoQueryHolder) {
  DbCopy copy;
  copy.Exec("DROP TABLE EREIGTXT");
  World w(copy.ConnectionString());
  w.db.TableNames.Add("EREIGTXT", "TABLE");  // a table list older than the database
  TCatalogInterface* c = nullptr;
  EXPECT_NO_THROW(c = &w.Make());
  EXPECT_EQ(c->QueryHolder(), nullptr);
}

TEST(CatalogAccess, AnUnknownSourceAnswersItsCode) {
  World w(DataDbConnectionString(), 7);
  TCatalogInterface& c = w.Make();
  EXPECT_TRUE(c.CatalogAvail(4000));
  eg_file_rec_t e;
  EXPECT_EQ(c.GetFirstEntry(4000, 0, &e, socNone, 0, nullptr), kCatNoSource);
  int32_t sub = 0, def = 0;
  std::string name;
  EXPECT_EQ(c.GetFirstSubCatalog(4000, sub, name, def, socNone, 0), kCatNoSource);
  EXPECT_EQ(c.GetMaxSubCatalog(4000, socNone), kCatalogEFail);
  EXPECT_EQ(c.GetKatalog(ctGeneral), nullptr);
  // the built-in reasons for test answer in every source
  ASSERT_EQ(c.GetFirstEntry(4260, 0, &e, socNone, 0, nullptr), 0);
  EXPECT_EQ(e.Key2, 0);
  EXPECT_EQ(EntryText(e.Text), GetTestReasonText(nullptr, 0));
  EXPECT_EQ(Keys(c, 4260, 0, 0), (std::vector<int32_t>{0, 10, 20, 30, 40, 50}));
  ASSERT_EQ(c.GetEntryByNo(4260, 0, 30, "", &e, socNone), 0);
  EXPECT_EQ(EntryText(e.Text), GetTestReasonText(nullptr, 30));
  EXPECT_EQ(c.GetEntryByNo(4260, 0, 35, "", &e, socNone), -1);
}

TEST(CatalogAccess, ReasonsForTestAreBuiltIn) {
  World w(DataDbConnectionString(), 1);
  TCatalogInterface& c = w.Make();
  EXPECT_EQ(Keys(c, 4260, 0, 0), (std::vector<int32_t>{0, 10, 20, 30, 40, 50}));
  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4260, 0, 30, "", &e, socNone), 0);
  EXPECT_EQ(EntryText(e.Text), GetTestReasonText(nullptr, 30));
  EXPECT_NE(EntryText(e.Text), GetTestReasonText(nullptr, 20));
  EXPECT_EQ(c.GetEntryByNo(4260, 0, 35, "", &e, socNone), -1);
  EXPECT_TRUE(c.ReadOnly(4260));
}

TEST(CatalogAccess, PersonsComeFromTheUsers) {
  const testing::CreatedDb config("CONFIG");
  config.Exec("UPDATE LORVIK_USER SET USZUS = -1 WHERE USERNO = 2");
  const std::string ini = config.dir() + "/lorvik.ini";
  std::ofstream(ini) << "[path]\r\ntmp=" << config.dir() << "/tmp\r\n";
  int rc = -9;
  TDBLORVIKConfig cfg(ini, config.ConnectionString(), 0, false, nullptr, rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(cfg.OpenDB(1, 1, 1, 20, true, ""), 0);
  TUserObjList users;
  int32_t zus = 0;
  ASSERT_EQ(cfg.GetUsers(&users, &zus, nullptr), 0);
  ASSERT_GT(users.Count(), 1);

  World w(DataDbConnectionString());
  w.sys.KatalogRec.PersonsFromUsers = true;
  ConfigDB_rec_t config_rec;
  config_rec.pDBLORVIKConfig = &cfg;
  TCatalogInterfaceArgs a;
  a.p_sys_rec = &w.sys;
  a.P_DataBase_Rec = &w.db;
  a.p_ConfigDB_Rec = &config_rec;
  TCatalogInterface c(a);
  EXPECT_TRUE(c.ReadOnly(4120));
  EXPECT_FALSE(c.SubKatAvail(4090));
  std::vector<std::unique_ptr<eg_file_rec_t>> persons;
  c.GetAllEntries(persons, 4090, 0, false, socNone);
  ASSERT_EQ(persons.size(), static_cast<size_t>(users.Count()));
  for (size_t i = 0; i < persons.size(); ++i) {
    const calvex_user_rec_t& u = *users[static_cast<int>(i)]->p_user_rec;
    EXPECT_EQ(persons[i]->Key2, u.Nr);
    EXPECT_EQ(EntryText(persons[i]->NrText), u.Name1);
    EXPECT_EQ(persons[i]->State, u.Nr == 2 ? 1 : 0) << u.Nr;
  }
  eg_file_rec_t e;
  ASSERT_EQ(c.GetEntryByNo(4090, 0, -1, users[0]->p_user_rec->Name1, &e, socNone), 0);
  EXPECT_EQ(e.Key2, users[0]->p_user_rec->Nr);
}

TEST(CatalogAccess, EventSubCatalogsByPart) {
  FileWorld w;
  w.sys.KatalogRec.MassnahmeStartKey = 1000;
  w.sys.KatalogRec.UrsacheStartKey = 2000;
  for (int32_t sub : {1, 2, 1000, 1001, 2000}) {
    eg_file_rec_t head = ZeroEntry(4220, sub, 0);
    SetEntryText(head.Text, "Group " + std::to_string(sub));
    ASSERT_EQ(w.std_data.P_ereignis_kat->KatFileWriteEntry(&head), 0);
  }
  TCatalogInterface& c = w.Make();
  auto walk = [&](uint8_t which) {
    std::vector<int32_t> subs;
    int32_t sub = 0, def = 0;
    std::string name;
    int32_t rc = c.GetFirstSubCatalog(4220, sub, name, def, socNone, which);
    for (; rc == 0; rc = c.GetNextSubCatalog(4220, sub, name, def, socNone, which)) subs.push_back(sub);
    EXPECT_EQ(rc, kCatEndOfList);
    return subs;
  };
  EXPECT_EQ(walk(2), (std::vector<int32_t>{1000, 1001}));
  EXPECT_EQ(walk(3), (std::vector<int32_t>{2000}));
  EXPECT_EQ(walk(1), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(walk(0), (std::vector<int32_t>{1, 2, 1000, 1001, 2000}));
  EXPECT_EQ(c.GetCatalogName(4220, 1001, socNone), "Group 1001");
  EXPECT_EQ(c.GetStartKey(1), 0);
  EXPECT_EQ(c.GetStartKey(2), 1000);
}

TEST(CatalogAccess, SapOrderClassesFollowTheEventsWithoutTheirOwnTables) {
  DbCopy copy;
  copy.Exec("DROP TABLE ZU_OK_OKK");
  copy.Exec("DROP TABLE ORDKLASS");
  copy.Exec("INSERT INTO SAP_ALL_QAICA (KATALOG_ID, KATALOG_ENTRY, CODE, KURZTEXT, BEWERTUNG, FEHLKLASSE, CODEGRUPPE, "
            "AUSWMGWRK, AUSWMENGE) VALUES (3, 1, ' 12 ', 'Scratch', 'R', 'F1', 'G', 'W1', 'M1')");
  copy.Exec("INSERT INTO SAP_ALL_QAICA (KATALOG_ID, KATALOG_ENTRY, CODE, KURZTEXT, BEWERTUNG, FEHLKLASSE, CODEGRUPPE, "
            "AUSWMGWRK, AUSWMENGE) VALUES (3, 2, ' 13 ', 'Dent', 'R', 'F1', 'G', 'W2', 'M2')");
  World w(copy.ConnectionString());
  TCatalogInterface& c = w.Make();
  std::vector<int32_t> keys;
  for (auto [k, subs] : Walk(c)) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int32_t>{4000, 4010, 4020, 4030, 4040, 4050, 4060, 4070, 4080, 4090, 4100, 4110, 4120,
                                        4220, -4230, 4240, 4247, 4250, 4260, 4270, 4280, 4290}));
  EXPECT_EQ(c.GetMaxSubCatalog(4230, socSAP), 3);
  int32_t sub = 0, def = 0;
  std::string name;
  // One sub-catalog per plant, quantity and group; the first and the next are named alike.
  std::vector<std::pair<int32_t, std::string>> subs;
  int32_t rc = c.GetFirstSubCatalog(4230, sub, name, def, socSAP, 0);
  for (; rc == 0; rc = c.GetNextSubCatalog(4230, sub, name, def, socSAP, 0)) subs.emplace_back(sub, name);
  EXPECT_EQ(rc, kCatEndOfList);
  std::sort(subs.begin(), subs.end());
  EXPECT_EQ(subs, (std::vector<std::pair<int32_t, std::string>>{{3, "W1 / M1 / G"}, {3, "W2 / M2 / G"}}));
  eg_file_rec_t e;
  ASSERT_EQ(c.GetFirstEntry(4230, 3, &e, socSAP, 0, nullptr), 0);
  EXPECT_EQ(e.OKBewert, 2);
  EXPECT_EQ(e.OKRang, 12);
  EXPECT_EQ(EntryText(e.OKLangText), "Scratch");
}

TEST(CatalogAccess, ColumnKeyLists) {
  World w(DataDbConnectionString());
  TCatalogInterface& c = w.Make();
  std::vector<int32_t> l;
  EXPECT_EQ(c.GetColumnKeyList(l, 4070), 0);
  EXPECT_EQ(l, (std::vector<int32_t>{4072, 4073, 4074, 4075, 4076, 4077, 4078, 4079, 4575, 4576, 4572}));
  c.GetColumnKeyList(l, 4247);
  EXPECT_EQ(l, (std::vector<int32_t>{4245, 4246, 4249}));
  c.GetColumnKeyList(l, 4260);
  EXPECT_EQ(l, (std::vector<int32_t>{4262, 4263}));
  EXPECT_EQ(c.ColumnKeyListToString(4030), "(4032,0)(4033,0)(4532,0)");
}

TEST(CatalogAccess, SortedListsFollowTheirSortItem) {
  FileWorld w;
  for (auto [k, name] : std::vector<std::pair<int32_t, std::string>>{{1, "beta"}, {2, "Gamma"}, {3, "alpha"}}) {
    w.Put(4000, 0, k, "C" + std::to_string(k), name);
    w.Put(4020, 0, k, "S" + std::to_string(k), name);
  }
  TCatalogInterface& c = w.Make();
  c.SetSortBy("K4003");
  c.WriteSorted(true);
  EXPECT_TRUE(c.IsSortedBy(4000));
  EXPECT_FALSE(c.IsSortedBy(4020));
  EXPECT_EQ(Keys(c, 4000, 0, 0), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(Keys(c, 4020, 0, 0), (std::vector<int32_t>{1, 2, 3}));
  c.WriteSorted(false);
  EXPECT_EQ(Keys(c, 4000, 0, 0), (std::vector<int32_t>{1, 2, 3}));
}

TEST(CatalogAccess, CaseIsIgnoredOverAllOfUnicode) {
  FileWorld w;
  const std::vector<std::pair<int32_t, std::string>> names = {{1, "Zander"}, {2, "MÜLLER"}, {3, "öhler"},
                                                               {4, "Mueller"}, {5, "ärger"}};
  for (auto [k, name] : names) w.Put(4000, 0, k, "C" + std::to_string(k), name);
  TCatalogInterface& c = w.Make();
  const struct {
    const char* value;
    int32_t key;
  } finds[] = {{"müller", 2}, {"ÖHLER", 3}, {"ÄRGER", 5}, {"zander", 1}, {"muller", 0}};
  for (const auto& f : finds) {
    int32_t key = -7;
    EXPECT_EQ(c.FindEntry(4000, 0, socNone, 4003, false, f.value, key), f.key != 0) << f.value;
    EXPECT_EQ(key, f.key) << f.value;
  }
  eg_file_rec_t probe = ZeroEntry(4000, 0, 0);
  SetEntryText(probe.NrText, "c2");
  SetEntryText(probe.FName1, "Müller");
  int32_t key = 0;
  EXPECT_TRUE(c.FindEntryExt(4000, socNone, &probe, key));
  EXPECT_EQ(key, 2);
  // sorted by the user's locale without regard to case: umlauts beside their base letters
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  c.SetSortBy("K4003");
  c.WriteSorted(true);
  EXPECT_EQ(Keys(c, 4000, 0, 0), (std::vector<int32_t>{5, 4, 2, 3, 1}));
  if (old != nullptr)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

TEST(CatalogAccess, FileSubCatalogsAndLookUps) {
  FileWorld w;
  w.Put(4000, 1, 0, "", "Line A");
  w.Put(4000, 2, 0, "", "Line B");
  for (int32_t k : {3, 9, 4}) w.Put(4000, 0, k, "C" + std::to_string(k), "Firm " + std::to_string(k));
  w.Put(4000, 1, 9, "C9", "Firm 9");
  w.Put(4000, 2, 4, "C4", "Firm 4");
  TCatalogInterface& c = w.Make();
  EXPECT_EQ(c.GetMaxSubCatalog(4000, socNone), 2);
  int32_t sub = 0, def = 0;
  std::string name;
  ASSERT_EQ(c.GetFirstSubCatalog(4000, sub, name, def, socNone, 0), 0);
  EXPECT_EQ(std::make_pair(sub, name), std::make_pair(1, std::string("Line A")));
  ASSERT_EQ(c.GetNextSubCatalog(4000, sub, name, def, socNone, 0), 0);
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(c.GetNextSubCatalog(4000, sub, name, def, socNone, 0), kCatEndOfList);
  EXPECT_EQ(Keys(c, 4000, 1, 0), (std::vector<int32_t>{9}));
  EXPECT_TRUE(c.IsEntryInSubkatalog(4000, 2, 4));
  EXPECT_FALSE(c.IsEntryInSubkatalog(4000, 1, 4));

  int32_t key = -5;
  EXPECT_FALSE(c.FindSubKatalog(4000, socNone, "LINE A", key));
  EXPECT_TRUE(c.FindSubKatalog(4000, socNone, "Line B", key));
  EXPECT_EQ(key, 2);
  EXPECT_TRUE(c.FindEntry(4000, 0, socNone, 4003, false, "FIRM 4", key));
  EXPECT_EQ(key, 4);
  EXPECT_FALSE(c.FindEntry(4000, 0, socNone, 4003, true, "x", key));
  eg_file_rec_t probe = ZeroEntry(4000, 0, 0);
  SetEntryText(probe.NrText, std::string("C7"));
  EXPECT_FALSE(c.FindEntryExt(4000, socNone, &probe, key));
  EXPECT_EQ(key, 10);
  EXPECT_EQ(c.GetNrOfEntries(4000, 0, socNone, false), 3);
}

// The next header is read on from the last one; a write between the steps must be seen.
TEST(CatalogAccess, FileSubCatalogStepsSeeWritesBetweenThem) {
  FileWorld w;
  for (int32_t s : {1, 2, 4}) w.Put(4000, s, 0, "", "Line " + std::to_string(s));
  w.Put(4000, 1, 7, "C7", "Firm 7");
  TCatalogInterface& c = w.Make();
  int32_t sub = 0, def = 0;
  std::string name;
  ASSERT_EQ(c.GetFirstSubCatalog(4000, sub, name, def, socNone, 0), 0);
  ASSERT_EQ(c.GetNextSubCatalog(4000, sub, name, def, socNone, 0), 0);
  EXPECT_EQ(sub, 2);
  // An entry before the walk's place removed: every header moves one record back.
  eg_file_rec_t gone = ZeroEntry(4000, 1, 7);
  ASSERT_EQ(w.std_data.Store(CatalogTypeOfKey(4000))->KatFileDeleteEntry(&gone), 0);
  w.Put(4000, 3, 0, "", "Line 3");
  ASSERT_EQ(c.GetNextSubCatalog(4000, sub, name, def, socNone, 0), 0);
  EXPECT_EQ(std::make_pair(sub, name), std::make_pair(3, std::string("Line 3")));
  ASSERT_EQ(c.GetNextSubCatalog(4000, sub, name, def, socNone, 0), 0);
  EXPECT_EQ(sub, 4);
  EXPECT_EQ(c.GetNextSubCatalog(4000, sub, name, def, socNone, 0), kCatEndOfList);
}

TEST(CatalogAccess, NumberTextsReachTheServerBound) {
  for (const char* driver : {"MSSQL", "Ora"}) {
    const std::string text = std::string(driver) == "Ora" ? "NVARCHAR2(40)" : "NVARCHAR(40)";
    dac::TestServer server(driver,
                           "CREATE TABLE EREIGTXT (ETTEXTNR INT)\nCREATE TABLE NEST (NENEST INT)\n"
                           "CREATE TABLE PRUEFER (PRPRUEFER INT)\nCREATE TABLE MASCHINE (MAMASCHINE INT)\n"
                           "CREATE TABLE PRUEFMIT (PMPRUEFMIT INT)\nCREATE TABLE KUNDE (KULFDNR INT, KUNR " + text + ")\n"
                           "CREATE TABLE KUNDEKAT (KUKNR INT)\nCREATE TABLE ZU_KU_KUK (KUKEY INT, KUKNR INT)");
    server.Install();
    World w(std::string("DriverID=") + driver + ";Server=test;User_Name=QS;Password=x");
    TCatalogInterface& c = w.Make();
    ASSERT_NE(c.QueryHolder(), nullptr) << driver;
    server.ClearRecord();
    eg_file_rec_t e;
    c.GetEntryByNo(4000, 3, -1, "O'Neil", &e, socCAQ);
    const auto calls = server.Calls();
    ASSERT_FALSE(calls.empty()) << driver;
    EXPECT_EQ(calls.back().sql,
              "SELECT KUNDE.* FROM KUNDE, ZU_KU_KUK WHERE KUNDE.KULFDNR = ZU_KU_KUK.KUKEY AND ZU_KU_KUK.KUKNR = 3 AND "
              "KUNDE.KUNR = :NR")
        << driver;
    ASSERT_EQ(calls.back().params.size(), 1u) << driver;
    EXPECT_EQ(calls.back().params[0].value.AsString(), "O'Neil") << driver;
  }
}

}  // namespace catalog_access_test
}  // namespace
}  // namespace lorvik
