// The text-list editor on a TEXT database made by the creation tool: loading two languages,
// editing, writing back with the change stamp.
#include "text/text_list_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

#include "core/sys_record.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "dbdef/testing/created_db.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

class FakeView : public TextListView {
 public:
  void SetCaption(TextListControl control, const std::string& text) override { captions[control] = text; }
  void SetColWidths(const std::vector<int>& w) override { widths = w; }
  int RowCount() const override { return rows; }
  void SetRowCount(int n) override { rows = n; }
  std::string Cell(int col, int row) const override {
    auto it = cells.find({col, row});
    return it == cells.end() ? std::string() : it->second;
  }
  void SetCell(int col, int row, const std::string& text) override { cells[{col, row}] = text; }
  void ClearCombo(TextListCombo c) override {
    combos[Idx(c)].clear();
    index[Idx(c)] = -1;
  }
  void AddComboItem(TextListCombo c, const std::string& name, int32_t key) override {
    combos[Idx(c)].push_back({name, key});
  }
  int ComboCount(TextListCombo c) const override { return static_cast<int>(combos[Idx(c)].size()); }
  int32_t ComboKey(TextListCombo c, int i) const override { return combos[Idx(c)].at(static_cast<size_t>(i)).second; }
  std::string ComboName(TextListCombo c, int i) const override {
    return combos[Idx(c)].at(static_cast<size_t>(i)).first;
  }
  int ComboIndex(TextListCombo c) const override { return index[Idx(c)]; }
  void SetComboIndex(TextListCombo c, int i) override { index[Idx(c)] = i; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void CloseOk() override { closed = true; }

  // Selects a language by key as a user would, firing the change event.
  void ChooseLanguage(TFO_TextList& form, TextListCombo c, int32_t key) {
    for (int i = 0; i < ComboCount(c); ++i)
      if (ComboKey(c, i) == key) index[Idx(c)] = i;
    form.COB_Lang_Change(c);
  }
  void Edit(TFO_TextList& form, int col, int row, const std::string& text) {
    SetCell(col, row, text);
    form.SG_TextKeysEditCellDone(col, row);
  }
  std::vector<std::string> Row(int row) const {
    std::vector<std::string> r;
    for (int c = 0; c < 6; ++c) r.push_back(Cell(c, row));
    return r;
  }

  static int Idx(TextListCombo c) { return static_cast<int>(c); }
  std::map<TextListControl, std::string> captions;
  std::vector<int> widths;
  int rows = 0;
  std::map<std::pair<int, int>, std::string> cells;
  std::vector<std::pair<std::string, int32_t>> combos[2];
  int index[2] = {-1, -1};
  std::vector<std::string> messages;
  bool closed = false;
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// One stored text as the form's query reads it back; nullopt for NULL.
struct Stored {
  std::optional<std::string> singular, plural, attr, modification;
  bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& os, const std::optional<std::string>& v) {
  return os << (v ? '"' + *v + '"' : std::string("NULL"));
}
std::ostream& operator<<(std::ostream& os, const Stored& s) {
  return os << "{" << s.singular << ", " << s.plural << ", " << s.attr << ", " << s.modification << "}";
}

class TextListFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One TEXT database for the suite, copied for each test.
    master_ = new lorvik::testing::CreatedDb("TEXT");
  }
  static void TearDownTestSuite() {
    delete master_;
    master_ = nullptr;
  }

  void SetUp() override {
    fs::copy_file(master_->path(), file);
    struct T { const char* table; int g, k, s; const char* si; const char* pl; const char* attr; };
    const T texts[] = {
        {"GER", 1, 5, 0, "Teil", "Teile", "A1"},    {"ENG", 1, 5, 0, "Part", "Parts", nullptr},
        {"GER", 2, 4105, 0, "Merkmal", nullptr, nullptr},
        {"GER", 2, 23581, 1, "Textliste", "Textlisten", nullptr},
        {"GER", 2, 20051, 1, "Sprache", "Sprachen", nullptr},
        {"GER", 3, 280, 1, "OK", nullptr, nullptr}, {"GER", 3, 290, 1, "Abbrechen", nullptr, nullptr},
    };
    dac::Connection c(ConnStr());
    c.Open();
    for (const T& t : texts)
      c.ExecSQL(std::string("INSERT INTO ") + t.table +
                    " (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL, TXTATTR) VALUES (:G, :K, :S, :SI, :PL, :A)",
                {t.g, t.k, t.s, t.si, t.pl ? dac::Value(t.pl) : dac::Value(), t.attr ? dac::Value(t.attr) : dac::Value()});
  }
  void TearDown() override {
    form.reset();
    if (text.pDBTextModule) text.pDBTextModule->CloseDB();
  }

  std::string ConnStr() const { return "DriverID=MSAcc;Database=" + file.string(); }
  void Exec(const std::string& sql) {
    dac::Connection c(ConnStr());
    c.Open();
    c.ExecSQL(sql);
  }

  TFO_TextList& Open(std::vector<std::string> keys) {
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    std::string err;
    EXPECT_EQ(text.pDBTextModule->OpenDB(49, file.string(), "", "", &err, true, 0), 0) << err;
    text.fCurrLang = 49;
    sys.p_DB_text = &text;
    key_list = std::move(keys);
    form = std::make_unique<TFO_TextList>(view, &sys, &key_list);
    return *form;
  }

  // The rows of a language table read with the form's own SELECT.
  std::map<std::tuple<int, int, int>, Stored> Read(const std::string& table) {
    dac::Connection c(ConnStr());
    c.Open();
    dac::Query q(&c);
    q.SetSQL("SELECT TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL, TXTATTR, ATTENTION_MODIFICATION FROM " + table +
             " ORDER BY TXTGROUP, TXTKEY, TXTSUBKEY");
    q.Open();
    auto text_of = [&](int i) -> std::optional<std::string> {
      dac::Field f = q.Fields(i);
      return f.IsNull() ? std::nullopt : std::optional<std::string>(f.AsString());
    };
    std::map<std::tuple<int, int, int>, Stored> rows;
    for (q.First(); !q.Eof(); q.Next())
      rows[{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()}] =
          Stored{text_of(3), text_of(4), text_of(5), text_of(6)};
    return rows;
  }

  static inline lorvik::testing::CreatedDb* master_ = nullptr;
  lorvik::testing::TestFolder folder_{"lorvik_textlist"};
  const fs::path file{folder_ / "text.mdb"};
  DB_text_t text;
  system_rec_t sys;
  std::vector<std::string> key_list;
  FakeView view;
  std::unique_ptr<TFO_TextList> form;
};

TEST_F(TextListFormTest, ShowsTheKeysWithGermanAndEnglishTexts) {
  Open({"1;5;0;0", "1;5;0;1", "2;4105;0;0", "9;9;9;0", "x;5;;1", "1 ;5;0;0", "3;280;" + std::string(120, ' ') + "1;0"});
  EXPECT_EQ(view.captions[TextListControl::FO_TextList], "Textlisten");
  EXPECT_EQ(view.captions[TextListControl::LA_Grid], "F,2,23581,1201,1");  // not stored: its code text
  EXPECT_EQ(view.captions[TextListControl::LA_Lang1], "Sprache #1");
  EXPECT_EQ(view.captions[TextListControl::LA_Lang2], "Sprache #2");
  EXPECT_EQ(view.captions[TextListControl::BB_ok], "OK");
  EXPECT_EQ(view.captions[TextListControl::BB_cancel], "Abbrechen");
  EXPECT_EQ(view.widths, (std::vector<int>{30, 60, 60, 30, 220, 220}));

  ASSERT_EQ(view.rows, 8);
  EXPECT_EQ(view.Row(0), (std::vector<std::string>{"Grp", "TextKey", "SubKey", "S/P", "Deutsch", "English"}));
  EXPECT_EQ(view.Row(1), (std::vector<std::string>{"1", "5", "0", "0", "Teil", "Part"}));
  EXPECT_EQ(view.Row(2), (std::vector<std::string>{"1", "5", "0", "1", "Teile", "Parts"}));
  EXPECT_EQ(view.Row(3), (std::vector<std::string>{"2", "4105", "0", "0", "Merkmal", ""}));
  EXPECT_EQ(view.Row(4), (std::vector<std::string>{"9", "9", "9", "0", "", ""}));
  EXPECT_EQ(view.Row(5), (std::vector<std::string>{"0", "5", "0", "1", "", ""}));
  EXPECT_EQ(view.Row(6), (std::vector<std::string>{"0", "5", "0", "0", "", ""}));  // "1 " is no number
  // Only 100 characters after a ";" are looked at: the plural behind the blanks is not seen.
  EXPECT_EQ(view.Row(7), (std::vector<std::string>{"3", "280", "0", "0", "", ""}));

  // Every available language, in the module's list order, carrying its key.
  const auto& modules_list = text.pDBTextModule->LanguageList();
  std::vector<std::pair<std::string, int32_t>> expected;
  for (const auto& l : modules_list)
    if (l->languageavail) expected.push_back({l->languagename, l->languagekey});
  ASSERT_GT(expected.size(), 2u);
  EXPECT_EQ(view.combos[0], expected);
  EXPECT_EQ(view.combos[1], expected);
  EXPECT_EQ(view.ComboKey(TextListCombo::COB_Lang1, view.index[0]), 49);
  EXPECT_EQ(view.ComboKey(TextListCombo::COB_Lang2, view.index[1]), 44);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(TextListFormTest, OkWritesEditedCellsWithTheStamp) {
  Exec("UPDATE ENG SET TXTATTR = 'keep me' WHERE TXTGROUP = 1 AND TXTKEY = 5");
  const size_t ger_before = Read("GER").size(), eng_before = Read("ENG").size();
  TFO_TextList& f = Open({"1;5;0;0", "1;5;0;1", "2;4105;0;0", "0;7;0;0", "1;8;0;2", "1;9;0;1"});
  f.LoggedInUserName = [] { return std::string("Meier"); };
  view.Edit(f, 4, 1, "Bauteil");   // GER singular changed
  view.Edit(f, 5, 2, "");          // ENG plural emptied
  view.Edit(f, 5, 3, "Feature");   // ENG row appended
  view.Edit(f, 4, 4, "Gruppe 0");  // group 0: not written
  view.Edit(f, 5, 5, "Plural 2");  // plural 2: not written
  view.Edit(f, 4, 6, "Neu");       // new GER row, plural column
  f.BB_okClick();
  EXPECT_TRUE(view.messages.empty()) << view.messages.front();
  EXPECT_TRUE(view.closed);

  const std::string stamp = "Changed by user Meier " + Today();
  const auto ger = Read("GER");
  const auto eng = Read("ENG");
  EXPECT_EQ(ger.at({1, 5, 0}), (Stored{"Bauteil", "Teile", "A1", stamp}));
  EXPECT_EQ(ger.at({2, 4105, 0}), (Stored{"Merkmal", std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(ger.at({1, 9, 0}), (Stored{std::nullopt, "Neu", std::nullopt, stamp}));
  EXPECT_EQ(eng.at({1, 5, 0}), (Stored{"Part", std::nullopt, "keep me", stamp}));
  EXPECT_EQ(eng.at({2, 4105, 0}), (Stored{"Feature", std::nullopt, std::nullopt, stamp}));
  EXPECT_EQ(ger.count({0, 7, 0}), 0u);
  EXPECT_EQ(eng.count({1, 8, 0}), 0u);
  EXPECT_EQ(ger.size(), ger_before + 1);
  EXPECT_EQ(eng.size(), eng_before + 1);
}

TEST_F(TextListFormTest, WithoutALoggedInUserNothingIsWrittenAndEditsStay) {
  const auto before = Read("GER");
  TFO_TextList& f = Open({"1;5;0;0"});
  view.Edit(f, 4, 1, "Bauteil");
  f.BB_okClick();  // no name callback
  f.LoggedInUserName = [] { return std::string(); };
  f.BB_okClick();
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_NE(view.messages[0].find("No user is logged in"), std::string::npos);
  EXPECT_FALSE(view.closed);
  EXPECT_EQ(Read("GER"), before);
  EXPECT_EQ(view.Cell(4, 1), "Bauteil");
  EXPECT_TRUE(f.CellEdited(4, 1));

  f.LoggedInUserName = [] { return std::string("Meier"); };
  f.BB_okClick();
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(Read("GER").at({1, 5, 0}).singular, "Bauteil");
}

TEST_F(TextListFormTest, StampIsCutToTheModificationColumn) {
  TFO_TextList& f = Open({"1;5;0;0"});
  const std::string name = std::string(300, 'x') + "\xC3\xA4";  // longer than the column
  f.LoggedInUserName = [&] { return name; };
  view.Edit(f, 5, 1, "Component");
  f.BB_okClick();
  EXPECT_TRUE(view.closed);
  const Stored s = Read("ENG").at({1, 5, 0});
  EXPECT_EQ(s.modification, ("Changed by user " + name).substr(0, 255));
  EXPECT_EQ(s.attr, std::nullopt);
}

TEST_F(TextListFormTest, DatabaseRefusalWritesNothingAndKeepsTheEdits) {
  TFO_TextList& f = Open({"1;5;0;0", "1;6;0;0"});
  f.LoggedInUserName = [] { return std::string("Meier"); };
  view.Edit(f, 4, 1, "Bauteil");  // GER would be written first
  view.Edit(f, 5, 2, "Value");
  Exec("DROP TABLE ENG");  // ENG cannot be written
  f.BB_okClick();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].rfind("The changed texts were not saved: ", 0), 0u) << view.messages[0];
  EXPECT_FALSE(view.closed);
  EXPECT_EQ(Read("GER").at({1, 5, 0}).singular, "Teil");  // rolled back
  EXPECT_EQ(view.Cell(4, 1), "Bauteil");
  EXPECT_TRUE(f.CellEdited(4, 1));
}

TEST_F(TextListFormTest, BothColumnsOnOneLanguageKeepEachOthersEdits) {
  TFO_TextList& f = Open({"1;5;0;0", "1;5;0;1", "4;1;0;0", "4;1;0;1"});
  f.LoggedInUserName = [] { return std::string("Meier"); };
  view.ChooseLanguage(f, TextListCombo::COB_Lang2, 49);
  EXPECT_EQ(view.Row(0)[5], "Deutsch");
  EXPECT_EQ(view.Row(1)[5], "Teil");
  view.Edit(f, 4, 1, "Bauteil");  // singular in the first column,
  view.Edit(f, 5, 2, "Bauteile"); // plural of the same row in the second
  view.Edit(f, 4, 3, "Neu");      // a new text: the first column inserts it,
  view.Edit(f, 5, 4, "Neue");     // the second must not insert it again
  EXPECT_EQ(view.Cell(5, 1), "Bauteil");  // shown alike in both columns
  EXPECT_EQ(view.Cell(4, 2), "Bauteile");
  f.BB_okClick();
  EXPECT_TRUE(view.messages.empty()) << view.messages.front();
  const auto ger = Read("GER");
  EXPECT_EQ(ger.at({1, 5, 0}).singular, "Bauteil");
  EXPECT_EQ(ger.at({1, 5, 0}).plural, "Bauteile");
  EXPECT_EQ(ger.at({4, 1, 0}).singular, "Neu");
  EXPECT_EQ(ger.at({4, 1, 0}).plural, "Neue");
}

TEST_F(TextListFormTest, LanguageChangeReloadsTheColumnOnly) {
  TFO_TextList& f = Open({"1;5;0;0"});
  view.Edit(f, 5, 1, "Piece part");
  view.ChooseLanguage(f, TextListCombo::COB_Lang2, 33);
  EXPECT_EQ(view.Row(0)[5], "Fran\xC3\xA7" "ais");
  EXPECT_EQ(view.Row(1)[5], "");  // no French text stored
  EXPECT_FALSE(f.CellEdited(5, 1));
  EXPECT_EQ(view.Row(1)[4], "Teil");
  EXPECT_EQ(f.LangKey(1), 44);  // the change does not move the start keys
  f.LoggedInUserName = [] { return std::string("Meier"); };
  f.BB_okClick();
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(Read("FRA").count({1, 5, 0}), 0u);
  EXPECT_EQ(Read("ENG").at({1, 5, 0}).singular, "Part");
}

TEST_F(TextListFormTest, OneAvailableLanguageFillsBothCombos) {
  Exec("UPDATE TXTAVAIL SET FREE = 0 WHERE INTKEY <> 44");
  Open({});
  EXPECT_EQ(view.rows, 2);  // header and one empty row
  ASSERT_EQ(view.combos[0].size(), 1u);
  EXPECT_EQ(view.index[0], 0);
  EXPECT_EQ(view.index[1], 0);
  EXPECT_EQ(form->LangKey(0), 44);
  EXPECT_EQ(form->LangKey(1), 44);
  EXPECT_EQ(view.Row(0)[4], "English");
  EXPECT_EQ(view.Row(0)[5], "English");
}

TEST_F(TextListFormTest, WithoutATextModuleTheFormShowsCodeTextsAndEmptyCombos) {
  system_rec_t bare;
  std::vector<std::string> keys{"1;5;0;0"};
  TFO_TextList f(view, &bare, &keys);
  EXPECT_EQ(view.captions[TextListControl::BB_ok], "F,3,280,1,0");
  EXPECT_TRUE(view.combos[0].empty());
  EXPECT_EQ(view.Row(1), (std::vector<std::string>{"1", "5", "0", "0", "", ""}));
  f.LoggedInUserName = [] { return std::string("Meier"); };
  view.Edit(f, 4, 1, "x");
  f.BB_okClick();
  EXPECT_FALSE(view.closed);
  EXPECT_EQ(view.messages.size(), 1u);
}

}  // namespace
}  // namespace lorvik
