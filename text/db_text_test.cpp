#include "text/db_text.h"

#include <gtest/gtest.h>

#include "text/fake_text_store.h"

namespace lorvik {
namespace {

struct Collected {
  int32_t group, key, subkey;
  bool plural;
  bool operator==(const Collected&) const = default;
};
std::vector<Collected> g_collected;
void Collect(DB_text_t*, int32_t g, int32_t k, int32_t s, bool p) { g_collected.push_back({g, k, s, p}); }

class DBTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_collected.clear();
    rec.pDBTextModule = MakeOwned<TDBTextModule>();
    rec.fCurrLang = 49;
    rec.CollectTextKeysProc = Collect;
  }
  void OpenModule() {
    db.tables["DEU"].push_back({2, 17, 0, "Sub null", ""});
    db.tables["ENG"].push_back({2, 4210, 0, "Char 10", ""});
    rec.pDBTextModule->StoreFactory = [this](const std::string&) {
      return std::make_unique<testing::FakeStore>(&db);
    };
    std::string err;
    ASSERT_EQ(rec.pDBTextModule->OpenDB(49, "", "DriverID=MSAcc;Database=f", "", &err, false, 0), 0) << err;
  }
  testing::FakeDb db = testing::ThreeLanguages();
  DB_text_t rec;
};

TEST_F(DBTextTest, ModuleNeverOpenedGivesCodeTextsAndReportsTheAskedKey) {
  std::string t;
  EXPECT_EQ(rec.pDBTextModule->_GetText(2, 4205, 0, 1, t, 49, false), kTextOffline);
  EXPECT_EQ(t, "F,2,4205,0,1");
  GetDBText(&rec, 2, 4205, 0, 1, false, t);
  EXPECT_EQ(t, "F,2,4205,0,1");
  EXPECT_EQ(g_collected, (std::vector<Collected>{{2, 4205, 0, true}}));
  EXPECT_EQ(GetDBText(&rec, 7, 1, 1, 0), "F,7,1,1,0");
  EXPECT_EQ(GetDBText(nullptr, 1, 2, 3, 1), "F,1,2,3,1");
  DB_text_t no_module;
  EXPECT_EQ(GetDBText(&no_module, 1, 2, 3, 0), "F,1,2,3,0");
  GetLanguageNameByKey(&rec, 49, t);
  EXPECT_EQ(t, "---");
}

TEST_F(DBTextTest, FallbacksOfGroupTwo) {
  OpenModule();
  struct Case { int k, s; const char* text; Collected used; };
  const Case cases[] = {
      {4205, 0, "Merkmal", {2, 4205, 0, false}},            // the cache's own substitute
      {4210, 0, "Char 10(F,2,4210,0,0)", {2, 4210, 0, false}},  // English of the asked key
      {4299, 0, "F,2,4299,0,0", {2, 4299, 0, false}},
      {17, 1, "Sub null", {2, 17, 1, false}},               // subkey 1 -> 0 inside the cache
      {18, 1, "F,2,18,1,0", {2, 18, 1, false}},
  };
  for (const Case& c : cases) {
    g_collected.clear();
    EXPECT_EQ(GetDBText(&rec, 2, c.k, c.s, 0), c.text);
    EXPECT_EQ(g_collected, std::vector<Collected>{c.used}) << c.text;
  }
  // The English look-up switches back to the record's language.
  EXPECT_EQ(GetDBText(&rec, 1, 5, 0, 0), "Teil");
}

TEST_F(DBTextTest, LanguageOfTheRecord) {
  OpenModule();
  SetDBTextLanguage(&rec, 33);
  EXPECT_EQ(rec.fCurrLang, 33);
  EXPECT_EQ(GetDBText(&rec, 1, 5, 0, 1), "Pieces");
  std::string name;
  GetLanguageNameByKey(&rec, 33, name);
  EXPECT_EQ(name, "Francais");
  GetLanguageNameByKey(&rec, 7, name);
  EXPECT_EQ(name, "---");
  int32_t k = 0, s = 0;
  std::string si, pl;
  ASSERT_EQ(DBTextGetTexts(&rec, 1, true, k, s, si, pl), 0);
  EXPECT_EQ(si, "Piece");
  EXPECT_EQ(DBTextGetTexts(&rec, 1, false, k, s, si, pl), -1);
}

TEST(DBTextFmt, FillsMarks) {
  struct Case { const char* text; const char* args; bool all; const char* out; };
  const Case cases[] = {
      {"A#B#C", "x#y", true, "AxByC"},
      {"A#B#C", "x#y", false, "Ax#yBC"},
      {"A#B", "x#y#z", true, "AxByz"},
      {"no marks", "x", true, "no marksx"},
      {"no marks", "", false, "no marks"},
      {"", "", true, ""},
      {"#", "a#b", true, "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(FillTextMarks(c.text, c.args, c.all), c.out) << c.text << " " << c.args;

  DB_text_t rec;
  rec.pDBTextModule = MakeOwned<TDBTextModule>();
  std::string out;
  GetDBTextFmt(&rec, 1, 2, 3, 0, "v", true, out);
  EXPECT_EQ(out, "F,1,2,3,0v");
}

}  // namespace
}  // namespace lorvik
