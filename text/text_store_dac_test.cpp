// The text module and the field translator on a TEXT database of the embedded driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dac/sqlite/access_service.h"
#include "platform/dac/connection.h"
#include "text/db_text.h"
#include "text/field_translator.h"
#include "text/iso_stamp.h"
#include "text/text_module.h"
#include "text/vtx_file.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// A TEXT database with German, English and French made by the test.
class TextDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = (dir / "Texte.mdb").string();
    dac::CreateAccessDatabase(file);
    dac::Connection c(ConnStr());
    c.Open();
    c.ExecSQL("CREATE TABLE TXTAVAIL (INTKEY SMALLINT NOT NULL, TABLENAME TEXT(50), EXTNAME TEXT(50), "
              "FREE SMALLINT, WINKEY INTEGER, CODEPAGE INTEGER, CHARSET INTEGER, ISO3166 INTEGER, "
              "CONSTRAINT PK_TXTAVAIL PRIMARY KEY (INTKEY))");
    const char* languages[] = {
        "(-2, 'Changed', '2020-01-01T00:00:00.000Z', 0, 0, 0, 0, 0)",
        "(33, 'FRA', 'Francais', 1, 1036, 1252, 0, 250)",
        "(44, 'ENG', 'English', 1, 2057, 1252, 0, 826)",
        "(49, 'DEU', 'Deutsch', 1, 1031, 1252, 0, 276)",
        "(7, 'RUS', 'Russki', 1, 1049, 1251, 204, 643)",  // its table is missing
    };
    for (const char* row : languages)
      c.ExecSQL(std::string("INSERT INTO TXTAVAIL VALUES ") + row);
    struct Text { const char* table; int g, k, s; const char* si; const char* pl; };
    const Text texts[] = {
        {"DEU", 1, 5, 0, "Teil", "Teile"},     {"DEU", 2, 4105, 0, "Merkmal", nullptr},
        {"DEU", 8, 1, 0, "Mutter", "Muttern"}, {"DEU", 3, 1020, 1, ",", nullptr},
        {"ENG", 1, 5, 0, "Part", "Parts"},     {"ENG", 1, 6, 0, "Value", "Values"},
        {"ENG", 8, 1, 0, "Nut", "Nuts"},       {"ENG", 2, 4210, 0, "Char 10", nullptr},
        {"FRA", 1, 5, 0, "Piece", "Pieces"},
    };
    for (const char* table : {"DEU", "ENG", "FRA"})
      c.ExecSQL(std::string("CREATE TABLE ") + table +
                " (TXTGROUP SMALLINT NOT NULL, TXTKEY INTEGER NOT NULL, TXTSUBKEY INTEGER NOT NULL, "
                "TXTSINGULAR TEXT(255), TXTPLURAL TEXT(255), TXTLEN INTEGER, TXTATTR INTEGER, "
                "ATTENTION_MODIFICATION BIT, TODO BIT, "
                "CONSTRAINT PK_" + table + " PRIMARY KEY (TXTGROUP, TXTKEY, TXTSUBKEY))");
    for (const Text& t : texts)
      c.ExecSQL(std::string("INSERT INTO ") + t.table +
                    " (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL) VALUES (:G, :K, :S, :SI, :PL)",
                {t.g, t.k, t.s, t.si, t.pl ? dac::Value(t.pl) : dac::Value()});
    c.Close();
  }
  std::string ConnStr() const { return "DriverID=MSAcc;Database=" + file; }
  int Open(TDBTextModule& m, bool read_write = false) {
    std::string err;
    const int r = m.OpenDB(49, file, "", "", &err, read_write, 0);
    EXPECT_EQ(err, "");
    return r;
  }

  lorvik::testing::TestFolder folder_;
  const fs::path dir{folder_.path()};
  std::string file;
};

TEST_F(TextDbTest, LookupsWithFallbackToEnglishAndCodeTexts) {
  DB_text_t rec;
  rec.pDBTextModule = MakeOwned<TDBTextModule>();
  rec.pDBTextModule->UseAltEngText = aetWithoutCache;
  ASSERT_EQ(Open(*rec.pDBTextModule), 0);
  rec.fCurrLang = 49;
  struct Case { int lang, g, k, s, p; const char* text; };
  const Case cases[] = {
      {49, 1, 5, 0, 1, "Teile"},
      {49, 1, 6, 0, 1, "Values(F,1,6,0,1)"},
      {49, 1, 7, 0, 0, "F,1,7,0,0"},
      {49, 2, 4205, 0, 0, "Merkmal"},
      {49, 2, 4210, 0, 0, "Char 10(F,2,4210,0,0)"},
      {49, 2, 4210, 1, 0, "F,2,4210,1,0"},  // keys 4001..4999 get no subkey-0 fallback
      {33, 1, 5, 0, 0, "Piece"},
      {33, 1, 6, 0, 0, "Value(F,1,6,0,0)"},
      {44, 1, 5, 0, 1, "Parts"},
  };
  for (const Case& c : cases) {
    SetDBTextLanguage(&rec, c.lang);
    EXPECT_EQ(GetDBText(&rec, c.g, c.k, c.s, c.p), c.text) << c.lang;
  }
  EXPECT_EQ(rec.pDBTextModule->GetConnectionState(), 1);
  EXPECT_TRUE(dac::Connection::IsNameInUse("TEXT"));
  EXPECT_FALSE(dac::Connection::IsNameInUse("TEXT1"));
  {
    TDBTextModule second;
    ASSERT_EQ(Open(second), 0);
    EXPECT_TRUE(dac::Connection::IsNameInUse("TEXT1"));  // the next free name
  }
  EXPECT_PRED2(dac::IsSystem, rec.pDBTextModule->DB_Type(), TDBSystem::kAccess);
  std::string name;
  GetLanguageNameByKey(&rec, 33, name);
  EXPECT_EQ(name, "Francais");
  EXPECT_EQ(rec.pDBTextModule->LanguageList().front()->languagekey, 49);  // "Deutsch" first
  EXPECT_EQ(rec.pDBTextModule->p_Lang_Format_Rec()->decimalseparator, "");  // French has none
}

TEST_F(TextDbTest, OpensThroughADataLinkFile) {
  const std::string udl = (dir / "Texte.udl").string();
  {
    std::ofstream out(udl, std::ios::binary);
    out << "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" << file << "\r\n";
  }
  TDBTextModule m;
  std::string err;
  ASSERT_EQ(m.OpenDB(49, "", udl, "", &err, false, 0), 0) << err;
  EXPECT_NE(m.ConnectionString().find("Name=Texte"), std::string::npos);
  std::string t;
  EXPECT_EQ(m._GetText(1, 5, 0, 1, t, 49, false), 0);
  EXPECT_EQ(t, "Teile");

  TDBTextModule broken;
  EXPECT_EQ(broken.OpenDB(49, "", (dir / "missing.udl").string(), "", &err, false, 0), kTextOffline);
  EXPECT_NE(err.find("missing.udl"), std::string::npos);
}

TEST_F(TextDbTest, MissingLanguageTableAndMissingDatabase) {
  TDBTextModule m;
  ASSERT_EQ(Open(m), 0);
  EXPECT_FALSE(m.SetCurrentLanguage(7, false));
  EXPECT_EQ(m.GetLastError(), kTextLanguageNotSwitchable);
  std::string t;
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 7, false), kTextOffline);
  EXPECT_EQ(t, "F,1,5,0,0");

  TDBTextModule none;
  std::string err;
  EXPECT_EQ(none.OpenDB(49, (dir / "missing.mdb").string(), "", "", &err, false, 0), kTextOffline);
  EXPECT_EQ(err.rfind("OpenDB( Text )\r", 0), 0u);
  EXPECT_EQ(none._GetText(1, 5, 0, 0, t, 49, false), kTextOffline);
}

TEST_F(TextDbTest, FailingQueryDuringLookupTakesTheModuleOffline) {
  TDBTextModule m;
  m.UseAltEngText = aetWithoutCache;
  ASSERT_EQ(Open(m), 0);
  bool fired = false;
  m.OnDatabaseConnectionLostEvent = [&](TDBTextModule*, int, const std::string& msg, bool lost) {
    fired = true;
    EXPECT_FALSE(msg.empty());
    EXPECT_FALSE(lost);  // the probe still reaches TXTAVAIL
  };
  {
    dac::Connection c(ConnStr());
    c.Open();
    c.ExecSQL("DROP TABLE ENG");
  }
  std::string t;
  EXPECT_EQ(m._GetText(1, 9, 0, 0, t, 49, false), -1);
  EXPECT_EQ(t, "F,1,9,0,0");
  EXPECT_TRUE(fired);
  EXPECT_EQ(m.GetConnectionState(), 3);
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 49, false), 0);  // cached texts stay
  EXPECT_EQ(t, "Teil");
}

TEST_F(TextDbTest, ReadOnlyFileStillTakesTheChangeStamp) {
  TDBTextModule m;
  ASSERT_EQ(Open(m), 0);  // from the .mdb name, without ReadWrite: read-only
  EXPECT_NE(m.ConnectionString().find("ReadOnly=True"), std::string::npos);
  ASSERT_TRUE(m.ActualizeChangeDate());
  EXPECT_EQ(m.GetConnectionState(), 1);
  std::string t;
  EXPECT_EQ(m._GetText(1, 5, 0, 0, t, 49, false), 0);
  EXPECT_EQ(t, "Teil");
  m.CloseDB();

  dac::Connection c(ConnStr());
  c.Open();
  double stamp = 0;
  ASSERT_TRUE(TryIso8601ToUtc(c.ExecSQLScalar("SELECT EXTNAME FROM TXTAVAIL WHERE INTKEY = -2").AsString(), stamp));
  EXPECT_NEAR(stamp, m.FLastChangeDateUTC, 2.0 / 86400000);
}

TEST_F(TextDbTest, DeleteChangeStampAndLocalFile) {
  TDBTextModule m;
  m.UseLocalFile = true;
  m.LocalFileFolder = dir.string();
  ASSERT_EQ(Open(m, true), 0);
  EXPECT_TRUE(fs::exists(LocalTextFilePath(dir.string(), "DEU")));
  m.DeleteText(49, 1, 5, 0, 0, true);
  ASSERT_TRUE(m.ActualizeChangeDate());
  m.CloseDB();

  dac::Connection c(ConnStr());
  c.Open();
  EXPECT_TRUE(c.ExecSQLScalar("SELECT TXTSINGULAR FROM DEU WHERE TXTGROUP = 1 AND TXTKEY = 5").IsNull());
  double stamp = 0;
  ASSERT_TRUE(TryIso8601ToUtc(c.ExecSQLScalar("SELECT EXTNAME FROM TXTAVAIL WHERE INTKEY = -2").AsString(), stamp));
  EXPECT_NEAR(stamp, m.FLastChangeDateUTC, 2.0 / 86400000);

  // The change stamp is newer than the mirror file: the table is read again.
  TDBTextModule again;
  again.UseLocalFile = true;
  again.LocalFileFolder = dir.string();
  ASSERT_EQ(Open(again), 0);
  std::string t;
  EXPECT_EQ(again._GetText(1, 5, 0, 0, t, 49, false), -1);
}

TEST_F(TextDbTest, FieldTranslatorReadsGroupEight) {
  TFieldTranslator tr(ConnStr());
  EXPECT_EQ(tr.TryTranslate(49, 44, "Muttern M8"), "Nuts M8");
  EXPECT_EQ(tr.TryTranslate(44, 49, "nut"), "Mutter");
  EXPECT_EQ(tr.TryTranslate(49, 999, "Mutter"), "Mutter");  // unknown language
  TDBTextModule m;
  ASSERT_EQ(Open(m), 0);
  TFieldTranslator from_module(m.ConnectionString());
  EXPECT_EQ(from_module.TryTranslate(49, 44, "Mutter"), "Nut");
}

}  // namespace
}  // namespace lorvik
