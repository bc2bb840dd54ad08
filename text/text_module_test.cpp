#include "text/text_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/format.h"
#include "db/offline_state.h"
#include "platform/dac/error.h"
#include "text/fake_text_store.h"
#include "text/iso_stamp.h"
#include "text/vtx_file.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

using testing::FakeDb;
using testing::FakeStore;
using testing::ThreeLanguages;

class TextModuleTest : public ::testing::Test {
 protected:
  void Open(TDBTextModule& m, int32_t start = 49) {
    m.StoreFactory = [this](const std::string&) { return std::make_unique<FakeStore>(&db); };
    std::string err;
    ASSERT_EQ(m.OpenDB(start, "", "DriverID=MSAcc;Database=fake", "", &err, false, 0), 0) << err;
  }
  FakeDb db = ThreeLanguages();
};

TEST(TextModuleOffline, NeverOpenedAnswersCodeTexts) {
  TDBTextModule m;
  std::string t;
  EXPECT_EQ(m._GetText(2, 4205, 0, 1, t, 49, false), kTextOffline);
  EXPECT_EQ(t, "F,2,4205,0,1");
  EXPECT_FALSE(m.SetCurrentLanguage(44, false));
  EXPECT_FALSE(m.SetSystemLanguage(44));
  m.AddText(49, 1, 1, 0, 0, "x");
  EXPECT_FALSE(m.FindText(1, 1, 0, 0, t));
  int32_t k = 0, s = 0;
  std::string si, pl;
  EXPECT_EQ(m._GetTexts(1, true, &k, &s, &si, &pl, 49, false), kTextOffline);
  EXPECT_EQ(m.GetConnectionState(), 2);
  m.NurNummern = true;
  EXPECT_EQ(m._GetText(1, 2, 3, 0, t, 49, false), 0);
  EXPECT_EQ(t, "F,1,2,3,0");
}

TEST_F(TextModuleTest, LookupsWithEnglishFallbackAndCodeTexts) {
  TDBTextModule m;
  m.UseAltEngText = aetWithoutCache;
  Open(m);
  struct Case { int g, k, s, p, lang, result; const char* text; };
  const Case cases[] = {
      {1, 5, 0, 1, 49, 0, "Teile"},
      {1, 6, 0, 0, 49, 0, "Value(F,1,6,0,0)"},   // from English, marked with its code
      {1, 6, 0, 1, 49, 0, "Values(F,1,6,0,1)"},
      {1, 7, 0, 0, 49, -1, "F,1,7,0,0"},         // nowhere
      {5, 1, 0, 0, 49, -1, "F,5,1,0,0"},         // English text empty
      {2, 4205, 0, 0, 49, 0, "Merkmal"},         // the cache's own group-2 substitute
      {1, 5, 0, 0, 33, 0, "Piece"},              // switching language per lookup
      {1, 5, 0, 0, 44, 0, "Part"},
  };
  for (const Case& c : cases) {
    std::string t;
    EXPECT_EQ(m._GetText(c.g, c.k, c.s, c.p, t, c.lang, false), c.result) << c.text;
    EXPECT_EQ(t, c.text);
  }
  EXPECT_EQ(m.CurrentLanguage(), 44);
  EXPECT_EQ(m.SystemLanguage(), 49);
  EXPECT_EQ(m.GetConnectionState(), 1);
  EXPECT_PRED2(dac::IsSystem, m.DB_Type(), TDBSystem::kAccess);
}

TEST_F(TextModuleTest, DatabaseSystemAndSchemaFromTheConnectionString) {
  TDBTextModule m;
  m.StoreFactory = [this](const std::string&) { return std::make_unique<FakeStore>(&db); };
  std::string err;
  ASSERT_EQ(m.OpenDB(49, "", "DriverID=MSSQL;Server=s;Schema=txt", "", &err, false, 0), 0) << err;
  EXPECT_PRED2(dac::IsSystem, m.DB_Type(), TDBSystem::kMSSQL);
  EXPECT_EQ(m.Text_DB_Schema, "txt");
}

TEST_F(TextModuleTest, EnglishFallbackOffByDefaultAndCachedAnswers) {
  TDBTextModule plain;
  Open(plain);
  std::string t;
  EXPECT_EQ(plain._GetText(1, 6, 0, 0, t, 49, false), -1);
  EXPECT_EQ(t, "F,1,6,0,0");

  TDBTextModule m;
  m.UseAltEngText = aetWithoutCache;
  Open(m);
  m._GetText(1, 7, 0, 0, t, 49, false);
  m._GetText(1, 7, 0, 0, t, 49, false);
  EXPECT_EQ(db.single_reads, 1);  // the miss is remembered in the English cache

  TDBTextModule cached;
  cached.UseAltEngText = aetWithCache;
  Open(cached);
  const int reads = db.reads;
  EXPECT_EQ(cached._GetText(1, 6, 0, 0, t, 49, false), 0);
  EXPECT_EQ(t, "Value(F,1,6,0,0)");
  EXPECT_EQ(db.reads, reads + 1);  // the whole English table, once
  EXPECT_EQ(cached._GetText(1, 8, 0, 0, t, 49, false), -1);
}

TEST_F(TextModuleTest, UnconvertibleCodePageCannotBeSwitchedTo) {
  db.languages.push_back({86, "CHS", "Zhongwen", 1, 2052, 99999, 134, 156});
  db.tables["CHS"] = {{1, 5, 0, "lingjian", ""}};
  TDBTextModule m;
  Open(m);
  EXPECT_FALSE(m.SetCurrentLanguage(86, false));
  EXPECT_EQ(m.GetLastError(), kTextLanguageNotSwitchable);
  EXPECT_EQ(m.GetLastError(), 0);
  std::string t;
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 86, false), 0);  // the lookup stays in the previous language
  EXPECT_EQ(t, "Teil");
}

TEST_F(TextModuleTest, MissingLanguageTableTakesTheModuleOffline) {
  db.languages.push_back({7, "RUS", "Russki", 1, 1049, 1251, 204, 643});
  TDBTextModule m;
  Open(m);
  std::vector<std::string> events;
  m.OnDatabaseConnectionLostEvent = [&](TDBTextModule* sender, int which, const std::string& msg,
                                        bool lost) {
    EXPECT_EQ(sender, &m);
    EXPECT_EQ(which, kWhichTextDB);
    events.push_back(msg + (lost ? ":lost" : ":available"));
  };
  EXPECT_FALSE(m.SetCurrentLanguage(7, false));
  EXPECT_EQ(m.GetLastError(), kTextLanguageNotSwitchable);
  EXPECT_EQ(events, std::vector<std::string>{":available"});
  EXPECT_TRUE(m.IsOffline());
  std::string t;
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 49, false), kTextOffline);  // no cache for language 7
  EXPECT_EQ(t, "F,1,5,0,0");
}

// An exception reported unclassified carries its message when it is a database or OLE error.
TEST_F(TextModuleTest, UnclassifiedExceptionsAreClassifiedForTheEvent) {
  TDBTextModule m;
  std::string got;
  m.OnDatabaseConnectionLostEvent = [&](TDBTextModule*, int, const std::string& msg, bool) { got = msg; };
  const dac::DacError db_error(dac::ErrorKind::kObjectMissing, "no such table: TXT_RUS");
  const EOleException ole("provider failed", static_cast<int32_t>(0x80004005));
  const std::runtime_error other("something else");
  const struct {
    int type;
    const std::exception* e;
    std::string want;
  } cases[] = {{-2, &db_error, "no such table: TXT_RUS"},
               {-2, &ole, GetOleExceptionText(ole)},
               {-2, &other, ""},
               {-1, &db_error, ""},
               {-3, &other, "something else"}};
  for (const auto& c : cases) {
    got = "unset";
    m.FireDatabaseExceptionEvent(c.type, c.e, true);
    EXPECT_EQ(got, c.want) << c.type << " " << c.e->what();
  }
}

TEST_F(TextModuleTest, LostConnectionDuringLookupGivesCodeTextsThenOffline) {
  TDBTextModule m;
  m.UseAltEngText = aetWithoutCache;
  Open(m);
  int lost_events = 0;
  m.OnDatabaseConnectionLostEvent = [&](TDBTextModule*, int, const std::string& msg, bool lost) {
    EXPECT_EQ(msg, "connection lost");
    EXPECT_TRUE(lost);
    ++lost_events;
  };
  db.lost = true;
  std::string t = "left over from the caller";
  EXPECT_EQ(m._GetText(1, 9, 0, 0, t, 49, false), -1);  // English fallback query fails
  EXPECT_EQ(t, "F,1,9,0,0");
  EXPECT_EQ(lost_events, 1);
  EXPECT_TRUE(m.IsOffline());
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 49, false), 0);  // cached texts stay
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 33, false), 0);  // no switching while offline
  EXPECT_EQ(t, "Teil");
}

TEST_F(TextModuleTest, OpenFailureReportsAndStaysOffline) {
  db.lost = true;
  TDBTextModule m;
  m.StoreFactory = [this](const std::string&) { return std::make_unique<FakeStore>(&db); };
  std::string err;
  EXPECT_EQ(m.OpenDB(49, "", "DriverID=MSAcc;Database=x", "", &err, false, 0), kTextOffline);
  EXPECT_EQ(err.rfind("OpenDB( Text )\r", 0), 0u);
  EXPECT_EQ(err, "OpenDB( Text )\rstd::runtime_error\rconnection lost");
  std::string t;
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 49, false), kTextOffline);
}

TEST_F(TextModuleTest, OpenBuildsTheConnectionString) {
  std::vector<std::string> seen;
  TDBTextModule m;
  m.StoreFactory = [&](const std::string& c) {
    seen.push_back(c);
    return std::make_unique<FakeStore>(&db);
  };
  std::string err;
  m.OpenDB(49, "/data/Texte.MDB", "", "", &err, false, 15);
  m.OpenDB(49, "/data/Texte.mdb", "", "", &err, true, 0);
  m.OpenDB(49, "ignored.mdb", "DriverID=MSAcc;Database=a;LoginTimeout=3;X=1", "", &err, false, 20);
  m.OpenDB(49, "ignored.mdb", "DriverID=MSAcc;Database=a", "DriverID=MSSQL;Server=s", &err, false, 0);
  m.OpenDB(49, "TextDSN", "", "", &err, false, 0);
  m.OpenDB(49, "", "", "DriverID=MSSQL;QEncrPwd=BDE0M0IxMTMzNkJCQUJBBA", &err, false, 0);
  const std::vector<std::string> expected = {
      "DriverID=MSAcc;Database=/data/Texte.MDB;Name=Texte;ReadOnly=True;LoginTimeout=15",
      "DriverID=MSAcc;Database=/data/Texte.mdb;Name=Texte",
      "DriverID=MSAcc;Database=a;LoginTimeout=20;X=1",
      "DriverID=MSSQL;Server=s",
      "DriverID=MSSQL;DataSource=TextDSN",
      "DriverID=MSSQL;Password=Secret1",  // the ini password form decoded
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(m.OpenDB(49, "", "/nonexistent/conn.UDL", "", &err, false, 0), kTextOffline);
}

TEST_F(TextModuleTest, LanguageListOrderAndAvailability) {
  db.languages.push_back({886, "CHT", "Zhongwen fanti", 1, 1028, 950, 136, 158});
  db.languages.push_back({999, "AAA", "Aaa", 0, 0, 1252, 0, 0});
  TDBTextModule m;
  Open(m);
  std::vector<std::string> names;
  for (const auto& l : m.LanguageList()) names.push_back(LanguageSortName(*l));
  const std::vector<std::string> expected = {"Deutsch", "English/British", "Francais", "Trad. Chinese", "zzzzzzzzzz"};
  EXPECT_EQ(names, expected);
  EXPECT_FALSE(m.LanguageIsAvailable(999));  // FREE 0
  EXPECT_TRUE(m.LanguageIsAvailable(886));
  m.Refresh_Language_Available();
  EXPECT_FALSE(m.LanguageIsAvailable(886));
  m.RareLanguages = "7, 886";
  m.Refresh_Language_Available();
  EXPECT_TRUE(m.LanguageIsAvailable(886));
  EXPECT_FALSE(m.LanguageIsAvailable(12345));

  std::unique_ptr<DB_Language_t> lang;
  EXPECT_EQ(m.FindLanguageByKey(44, lang), 1);
  ASSERT_TRUE(lang);
  EXPECT_EQ(lang->tablename, "ENG");
  EXPECT_EQ(lang->_index, 1);
  EXPECT_EQ(lang->iso3166, 826);
  EXPECT_EQ(m.FindLanguageByKey(45, lang), -1);
  EXPECT_FALSE(lang);
  EXPECT_EQ(m.FindLanguageByindex(4, lang), 4);
  EXPECT_EQ(lang->languagekey, 999);
  EXPECT_EQ(m.GetSystemLanguageTableName(), "DEU");
  std::vector<TIntObj> keys;
  m.FillLangKeysInList(&keys);
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].fi, 49);
  EXPECT_EQ(m.CSList.size(), 5u);  // TXTAVAIL order
  double stamp;
  ASSERT_TRUE(TryIso8601ToUtc("2020-01-01T00:00:00.000Z", stamp));
  EXPECT_DOUBLE_EQ(m.FLastChangeDateUTC, stamp);
}

TEST_F(TextModuleTest, NumberFormatsOfTheLanguage) {
  TDBTextModule m;
  Open(m);
  ASSERT_NE(m.p_Lang_Format_Rec(), nullptr);
  EXPECT_EQ(m.p_Lang_Format_Rec()->decimalseparator, ",");
  EXPECT_EQ(m.p_Lang_Format_Rec()->dateseparator, ".");
  EXPECT_EQ(m.p_Lang_Format_Rec()->malpunkt, "\xC3\x97");
  EXPECT_EQ(m.p_Lang_Format_Rec()->timeseparator, "");  // missing: empty, never a code text

  TDBTextModule local;
  local.SystemLocaleId = 0x0407;  // the WINKEY (1031) of the German row
  Open(local);
  EXPECT_EQ(local.p_Lang_Format_Rec()->decimalseparator, std::string(1, ProcessFormatSettings().decimal_separator));
  EXPECT_EQ(local.p_Lang_Format_Rec()->longtimeformat, ProcessFormatSettings().long_time_format);
  EXPECT_EQ(local.p_Lang_Format_Rec()->malpunkt, "\xC3\x97");

  EXPECT_EQ(m.CloseDB(), 0);
  EXPECT_EQ(m.p_Lang_Format_Rec(), nullptr);
  EXPECT_TRUE(m.IsOffline());
}

TEST_F(TextModuleTest, AddDeleteAndEnumerate) {
  TDBTextModule m;
  Open(m);
  m.AddText(49, 1, 7, 0, 0, "Neu");
  std::string t;
  EXPECT_EQ(m._GetText(1, 7, 0, 0, t, 49, false), 0);
  EXPECT_EQ(t, "Neu");
  int32_t k = 0, s = 0;
  std::string si, pl;
  ASSERT_EQ(m._GetTexts(1, true, &k, &s, &si, &pl, 49, false), 0);
  EXPECT_EQ(si + "/" + pl, "Teil/Teile");
  ASSERT_EQ(m._GetTexts(1, false, &k, &s, &si, &pl, 49, false), 0);
  EXPECT_EQ(k, 7);
  EXPECT_EQ(m._GetTexts(1, false, &k, &s, &si, &pl, 49, false), -1);
  EXPECT_EQ(m._GetTexts(1, true, nullptr, &s, &si, &pl, 49, false), -1);

  m.DeleteText(49, 1, 5, 0, 0, false);
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 49, false), -1);
  EXPECT_TRUE(db.deleted.empty());
  m.DeleteText(49, 1, 7, 0, 0, true);
  EXPECT_EQ(db.deleted, std::vector<std::string>{"DEU:F,1,7,0,0"});

  int32_t g, p;
  EXPECT_TRUE(m.FindTextKeys("neu", g, k, s, p, false) == false);  // deleted
  EXPECT_TRUE(m.FindTextKeys("merkmal", g, k, s, p, false));
  EXPECT_EQ(k, 4105);
}

TEST_F(TextModuleTest, ReloadAndChangeStamp) {
  TDBTextModule m;
  Open(m);
  db.tables["DEU"].push_back({1, 8, 0, "Nachgeladen", ""});
  std::string t;
  EXPECT_EQ(m._GetText(1, 8, 0, 0, t, 49, false), -1);
  m.ReloadTextCache(49);
  EXPECT_EQ(m._GetText(1, 8, 0, 0, t, 49, false), 0);
  EXPECT_EQ(t, "Nachgeladen");

  const double before = NowUtc();
  ASSERT_TRUE(m.ActualizeChangeDate());
  EXPECT_GE(m.FLastChangeDateUTC, before - 1e-6);
  double stored = 0;
  ASSERT_TRUE(TryIso8601ToUtc(db.languages[0].extname, stored));
  EXPECT_NEAR(stored, m.FLastChangeDateUTC, 1.0 / 86400000 * 2);
}

class LocalFileTest : public TextModuleTest {
 protected:
  void OpenLocal(TDBTextModule& m) {
    m.UseLocalFile = true;
    m.LocalFileFolder = dir.string();
    Open(m);
  }
  lorvik::testing::TestFolder folder_;
  const std::filesystem::path dir{folder_.path()};
};

TEST_F(LocalFileTest, WrittenOnFirstLoadAndTrustedWhileCurrent) {
  {
    TDBTextModule m;
    OpenLocal(m);
  }
  const std::string path = LocalTextFilePath(dir.string(), "DEU");
  std::vector<TextRow> rows;
  ASSERT_TRUE(ReadLocalTextFile(path, rows));
  EXPECT_EQ(rows.size(), db.tables["DEU"].size() + 1);
  EXPECT_EQ(rows.back().singular, "updated");

  // The file is newer than the change stamp: the next start reads it and not the table.
  db.tables["DEU"][0].singular = "changed in the database";
  const int reads = db.reads;
  TDBTextModule m;
  OpenLocal(m);
  EXPECT_EQ(db.reads, reads);
  std::string t;
  m._GetText(1, 5, 0, 0, t, 49, false);
  EXPECT_EQ(t, "Teil");

  // A later change stamp makes the file stale: read again and rewritten.
  db.languages[0].extname = UtcToIso8601(NowUtc() + 1);
  TDBTextModule fresh;
  OpenLocal(fresh);
  EXPECT_EQ(db.reads, reads + 1);
  fresh._GetText(1, 5, 0, 0, t, 49, false);
  EXPECT_EQ(t, "changed in the database");
}

TEST_F(LocalFileTest, BrokenFileIsIgnoredAndRebuilt) {
  const std::string path = LocalTextFilePath(dir.string(), "DEU");
  {
    TDBTextModule m;
    OpenLocal(m);
  }
  std::string data;
  {
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const std::string& broken : {data.substr(0, data.size() / 2), std::string("junk"),
                                    data.substr(0, 20) + "X" + data.substr(21)}) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << broken;
    }
    const int reads = db.reads;
    TDBTextModule m;
    OpenLocal(m);
    EXPECT_EQ(db.reads, reads + 1);
    std::string t;
    EXPECT_EQ(m._GetText(1, 5, 0, 1, t, 49, false), 0);
    EXPECT_EQ(t, "Teile");
    std::vector<TextRow> rows;
    EXPECT_TRUE(ReadLocalTextFile(path, rows));
  }
}

}  // namespace
}  // namespace lorvik
