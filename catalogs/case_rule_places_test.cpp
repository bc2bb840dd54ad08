// One table of words through every place that compares names or keys without regard to case,
// under the C locale, a German, a Turkish and a Turkish single-byte one: each place answers as
// the case rule (simple case folding) does, whatever the locale.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_test_fixture.h"
#include "configdb/lorvik_user.h"
#include "datamodel/binding_methods.h"
#include "db/table_names_of_db.h"
#include "dbdef/testing/created_db.h"
#include "numerics/gc_requirement_lists.h"
#include "platform/dac/command.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/query.h"
#include "platform/dac/sql_text.h"
#include "platform/os/numeric_locale_for_tests.h"
#include "platform/os/text_case.h"
#include "text/field_translator.h"
#include "text/text_cache.h"

namespace lorvik {
namespace {

struct Word {
  const char* stored;
  const char* typed;
  bool same;
};

// No two stored words are alike, so a shared store answers for each word alone.
const Word kWords[] = {
    {"Masse", "Maße", false},   {"Strasse", "Straße", false}, {"Maße", "MAẞE", true},
    {"Müller", "MÜLLER", true}, {"Admin", "ADMIN", true},     {"ILKER", "İlker", false},
    {"μm", "µm", true},         {"sys", "ſys", true},         {"M\xE4ller", "M\xFCller", false},
    {"ärger", "Ärger", true},
};

int UserNo(size_t word) { return 100 + static_cast<int>(word); }

class CaseRulePlaces : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    config.Exec("DELETE FROM LORVIK_USER");
    for (size_t i = 0; i < std::size(kWords); ++i)
      config.Exec("INSERT INTO LORVIK_USER (USERNO, USERGROUP, USERNAME, PASSWORD) VALUES (" +
                  std::to_string(UserNo(i)) + ", 1, " + dac::SqlStringLiteral(kWords[i].stored) + ", 'pw')");
    dac::Connection c(config.ConnectionString());
    c.Open();
    GetTableNamesOfConnection(c, "", tables);
    users = std::make_unique<TDBLORVIKUser>(config.ConnectionString(), &tables, "");
    ASSERT_EQ(users->OpenDB(), 0);
    for (size_t i = 0; i < std::size(kWords); ++i)
      catalogs.Put(4000, 0, static_cast<int32_t>(i + 1), "C" + std::to_string(i), kWords[i].stored);
  }

  // Whether the typed word of kWords[i] finds its stored word in each place.
  std::vector<std::pair<const char*, std::function<bool(size_t)>>> Places() {
    return {
        {"the rule", [](size_t i) { return os::EqualsFoldCase(kWords[i].stored, kWords[i].typed); }},
        {"text cache",
         [](size_t i) {
           TDBTextCache cache(49, "DEU");
           cache.FillAllTexts({{1, 10, 0, kWords[i].stored, ""}, {1, 11, 0, "other", kWords[i].stored}});
           int32_t g = 0, k = 0, s = 0, p = 0;
           return cache.FindTextKeys(kWords[i].typed, g, k, s, p, false) && k == 10 && p == 0;
         }},
        {"field translator",
         [](size_t i) {
           TFieldTranslator t("", [i](const std::string&, int32_t lang, TTextGroupObj& g) {
             TTextKey1000Obj* b = nullptr;
             TTextKeyObj* k = nullptr;
             TTextSubKeyObj* s = nullptr;
             g.AddText(10, 0, 0, lang == 49 ? kWords[i].stored : "translated", true, b, k, s);
             return true;
           });
           return t.TryTranslate(49, 44, kWords[i].typed) == "translated";
         }},
        {"user look-up", [this](size_t i) { return users->InternalGetUserNrViaName(kWords[i].typed) == UserNo(i); }},
        {"login", [this](size_t i) { return users->InternalUserConnect(kWords[i].typed, "pw", true, nullptr) == UserNo(i); }},
        {"data layer filter",
         [this](size_t i) {
           dac::Connection c(config.ConnectionString());
           c.Open();
           dac::Query q(&c);
           q.SetSQL("SELECT USERNO, USERNAME FROM LORVIK_USER");
           q.Open();
           q.SetFilterCaseInsensitive(true);
           q.SetFilter("USERNAME = " + dac::SqlStringLiteral(kWords[i].typed));
           q.SetFiltered(true);
           bool found = false;
           for (q.First(); !q.Eof(); q.Next()) found = found || q.Fields(0).AsInteger() == UserNo(i);
           return found;
         }},
        {"data layer LIKE",
         [this](size_t i) {
           auto q = UsersQuery();
           q->SetFilterCaseInsensitive(true);
           q->SetFilter("USERNAME LIKE " + dac::SqlStringLiteral(std::string(kWords[i].typed) + "%"));
           q->SetFiltered(true);
           bool found = false;
           for (q->First(); !q->Eof(); q->Next()) found = found || q->Fields(0).AsInteger() == UserNo(i);
           return found;
         }},
        {"data layer Locate",
         [this](size_t i) {
           auto q = UsersQuery();
           return q->Locate("USERNAME", {dac::Value(kWords[i].typed)}, true) && q->Fields(0).AsInteger() == UserNo(i);
         }},
        {"data layer partial Locate",
         [this](size_t i) {
           auto q = UsersQuery();
           return q->Locate("USERNAME", {dac::Value(kWords[i].typed)}, true, true) &&
                  q->Fields(0).AsInteger() == UserNo(i);
         }},
        {"data layer field name",
         [](size_t i) {
           dac::MemTable t;
           t.AddField("OTHER", dac::dtInt32);
           t.AddField(kWords[i].stored, dac::dtInt32);
           t.CreateDataSet();
           return t.FindFieldIndex(kWords[i].typed) == 1;
         }},
        {"data layer parameter name",
         [](size_t i) {
           dac::Command c;
           c.SetCommandText(std::string("SELECT 1 WHERE :OTHER = :") + kWords[i].stored);
           return c.FindParam(kWords[i].typed) == &c.ParamByName(kWords[i].stored);
         }},
        {"catalog entry",
         [this](size_t i) {
           int32_t key = 0;
           return catalog.FindEntry(4000, 0, socNone, 4003, false, kWords[i].typed, key) &&
                  key == static_cast<int32_t>(i + 1);
         }},
        {"unit",
         [](size_t i) {
           Tgc_smal_tol_List units("");
           (void)units.AddKFeldInfo(0, "mm", 1.0, "", 1.0);
           (void)units.AddKFeldInfo(0, kWords[i].stored, 1.0, "", 1.0);
           return units.FindIndex(kWords[i].typed) == 1;
         }},
        {"binding list",
         [](size_t i) {
           const TBindValue at = FindStringEntryInList(
               {TBindValue::Str(kWords[i].typed), TBindValue::Str(std::string("first,") + kWords[i].stored)});
           return at.i == 1;
         }},
    };
  }

  // The users of the CONFIG database, read into a dataset of the data layer.
  std::unique_ptr<dac::Query> UsersQuery() {
    connection = std::make_unique<dac::Connection>(config.ConnectionString());
    connection->Open();
    auto q = std::make_unique<dac::Query>(connection.get());
    q->SetSQL("SELECT USERNO, USERNAME FROM LORVIK_USER");
    q->Open();
    return q;
  }

  testing::CreatedDb config{"CONFIG"};
  std::unique_ptr<dac::Connection> connection;
  TTableName tables;
  std::unique_ptr<TDBLORVIKUser> users;
  catalog_testing::FileWorld catalogs;
  TCatalogInterface& catalog = catalogs.Make();
};

TEST_P(CaseRulePlaces, EveryPlaceFollowsTheRule) {
  os::ScopedLocale locale(GetParam());
  if (!locale.Active()) GTEST_SKIP() << GetParam() << " is not generated (scripts/setup generates it)";
  for (const auto& [place, finds] : Places())
    for (size_t i = 0; i < std::size(kWords); ++i)
      EXPECT_EQ(finds(i), kWords[i].same) << place << ": \"" << kWords[i].typed << "\" for \"" << kWords[i].stored
                                          << "\" under " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Locales, CaseRulePlaces,
                         ::testing::Values("C", "de_DE.UTF-8", "tr_TR.UTF-8", "tr_TR.ISO-8859-9"),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param))
                             if (os::AsciiLowerChar(c) >= 'a' && os::AsciiLowerChar(c) <= 'z') name += c;
                             else if (c >= '0' && c <= '9') name += c;
                           return name;
                         });

}  // namespace
}  // namespace lorvik
