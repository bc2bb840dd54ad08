// The text-list editor's behaviour, independent of the widgets.
#include "text/text_list_form.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/date_time.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "core/sys_record.h"
#include "db/db_connection.h"
#include "platform/dac/query.h"
#include "platform/os/codepage.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

constexpr int kLookAhead = 100;  // characters of a key-list line looked at after each ";"
// Length of the modification column where the driver does not report it.
constexpr int kModificationColumnLength = 255;
constexpr int kColWidths[] = {30, 60, 60, 30, 220, 220};

int32_t NumberOrZero(const std::string& text) {
  int32_t value = 0;
  return TryStrToInt(text, value) ? value : 0;
}

// The four numbers of a key-list line "group;key;subkey;plural".
void ReadKeyLine(const std::string& line, int32_t numbers[4]) {
  size_t start = 0;
  size_t end = line.find(';');
  numbers[0] = NumberOrZero(line.substr(0, end));
  for (int i = 1; i < 4; ++i) {
    if (end == std::string::npos) {
      numbers[i] = 0;
      continue;
    }
    start = end + 1;
    const std::string ahead = line.substr(start, kLookAhead);
    const size_t next = ahead.find(';');
    numbers[i] = NumberOrZero(ahead.substr(0, next));
    end = next == std::string::npos ? std::string::npos : start + next;
  }
}

// The first `units` UTF-16 code units of text, never splitting a character.
std::string CutToUtf16Units(const std::string& text, int units) {
  std::u16string wide = os::Utf8ToUtf16(text);
  if (static_cast<int>(wide.size()) <= units) return text;
  size_t n = static_cast<size_t>(units);
  if (n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;  // lone high surrogate
  wide.resize(n);
  return os::Utf16ToUtf8(wide);
}

std::string ErrorText(const std::exception& e) { return e.what(); }

}  // namespace

TFO_TextList::TFO_TextList(TextListView& view, system_rec_t* p_system_rec_in,
                           const std::vector<std::string>* TextKeyList_in)
    : view_(view), p_system_rec(p_system_rec_in), FTextKeyList(TextKeyList_in) {
  DB_text_t* t = DBText();
  view_.SetCaption(TextListControl::FO_TextList, GetDBText(t, 2, 23581, 1, 1));
  view_.SetCaption(TextListControl::LA_Grid, GetDBText(t, 2, 23581, 1201, 1));
  view_.SetCaption(TextListControl::LA_Lang1, GetDBText(t, 2, 20051, 1, 0) + " #1");
  view_.SetCaption(TextListControl::LA_Lang2, GetDBText(t, 2, 20051, 1, 0) + " #2");
  view_.SetCaption(TextListControl::BB_ok, GetDBText(t, 3, 280, 1, 0));
  view_.SetCaption(TextListControl::BB_cancel, GetDBText(t, 3, 290, 1, 0));
  view_.SetColWidths(std::vector<int>(std::begin(kColWidths), std::end(kColWidths)));
  SetupLanguages();
  FillGrid();
}

TFO_TextList::~TFO_TextList() {
  for (auto& q : FLangQueries) q.reset();
  if (Conn) {
    try {
      Conn->Close();
    } catch (...) {
      NotifyHandledException();  // closing the window goes on; the failure is only logged
    }
  }
}

DB_text_t* TFO_TextList::DBText() const { return p_system_rec ? p_system_rec->p_DB_text : nullptr; }

void TFO_TextList::SelectComboLanguage(TextListCombo combo, int32_t Key) {
  view_.SetComboIndex(combo, -1);
  if (Key <= 0) return;
  for (int i = 0; i < view_.ComboCount(combo); ++i)
    if (view_.ComboKey(combo, i) == Key) {
      view_.SetComboIndex(combo, i);
      return;
    }
}

void TFO_TextList::FillLanguageCombo(DB_text_t* p_DB_text, TextListCombo combo, int32_t Key) {
  view_.ClearCombo(combo);
  if (p_DB_text != nullptr && p_DB_text->pDBTextModule)
    for (const auto& lang : p_DB_text->pDBTextModule->LanguageList())
      if (lang->languageavail) view_.AddComboItem(combo, lang->languagename, lang->languagekey);
  SelectComboLanguage(combo, Key);
}

void TFO_TextList::SetupLanguages() {
  lang_events_ = false;
  const TextListCombo combos[2] = {TextListCombo::COB_Lang1, TextListCombo::COB_Lang2};
  for (int i = 0; i < 2; ++i) {
    FillLanguageCombo(DBText(), combos[i], LangKey_[i]);
    const int count = view_.ComboCount(combos[i]);
    if (view_.ComboIndex(combos[i]) < 0 && count > 0) {
      const int pick = i == 0 || count < 2 ? 0 : 1;
      view_.SetComboIndex(combos[i], pick);
      LangKey_[i] = view_.ComboKey(combos[i], pick);
    }
  }
  const int keys = FTextKeyList ? static_cast<int>(FTextKeyList->size()) : 0;
  view_.SetRowCount(std::max(keys + 1, 2));
  const char* headers[] = {"Grp", "TextKey", "SubKey", "S/P"};
  for (int c = 0; c < 4; ++c) view_.SetCell(c, 0, headers[c]);
  for (int i = 0; i < 2; ++i) {
    const int index = view_.ComboIndex(combos[i]);
    view_.SetCell(kColLang1 + i, 0, index >= 0 ? view_.ComboName(combos[i], index) : std::string());
  }
  LoadLanguageTexts(LangKey_[0], 1);
  LoadLanguageTexts(LangKey_[1], 2);
  lang_events_ = true;
}

void TFO_TextList::LoadLanguageTexts(int32_t LanguageKey, int column) {
  DB_text_t* t = DBText();
  if (t == nullptr || !t->pDBTextModule || column < 1 || column > 2) return;
  TDBTextModule& module = *t->pDBTextModule;
  std::string table;
  for (const auto& lang : module.LanguageList())
    if (lang->languageavail && lang->languagekey == LanguageKey) table = lang->tablename;
  if (table.empty()) return;
  std::unique_ptr<dac::Query>& q = FLangQueries[column - 1];
  try {
    if (!Conn) {
      auto conn = std::make_unique<DADIREZOZAdavizerov>();
      conn->SetConnectionString(module.ConnectionString());
      conn->SetLoginPrompt(false);
      conn->Open();
      Conn = std::move(conn);
    }
    if (!q)
      q = std::make_unique<dac::Query>(Conn.get());
    else
      q->Close();
    q->SetSQL("SELECT TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL, TXTATTR, ATTENTION_MODIFICATION FROM " +
              table + " ORDER BY TXTGROUP, TXTKEY, TXTSUBKEY");
    q->Open();
  } catch (const std::exception& e) {
    view_.ShowMessage(ErrorText(e));
  }
}

void TFO_TextList::FillGrid() {
  if (FTextKeyList == nullptr) return;
  for (size_t i = 0; i < FTextKeyList->size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    int32_t n[4];
    ReadKeyLine((*FTextKeyList)[i], n);
    for (int c = 0; c < 4; ++c) view_.SetCell(c, row, std::to_string(n[c]));
    ShowCellText(n[0], n[1], 1, row, n[3], n[2]);
    ShowCellText(n[0], n[1], 2, row, n[3], n[2]);
  }
}

void TFO_TextList::ShowCellText(int32_t group, int32_t key, int column, int row, int32_t plural, int32_t subkey) {
  const int col = kColLang1 + column - 1;
  view_.SetCell(col, row, "");
  dac::Query* q = FLangQueries[column - 1].get();
  if (q == nullptr || !q->Active()) return;
  q->SetFilter("TXTGROUP = " + std::to_string(group) + " AND TXTKEY = " + std::to_string(key) +
               " AND TXTSUBKEY = " + std::to_string(subkey));
  q->SetFiltered(true);
  if (q->IsEmpty()) return;
  const char* field = plural == 0 ? "TXTSINGULAR" : plural == 1 ? "TXTPLURAL" : nullptr;
  if (field == nullptr) return;
  dac::Field f = q->FieldByName(field);
  if (!f.IsNull()) view_.SetCell(col, row, f.AsString());
}

void TFO_TextList::COB_Lang_Change(TextListCombo Sender) {
  if (!lang_events_) return;
  const int column = Sender == TextListCombo::COB_Lang1 ? 1 : 2;
  const int col = kColLang1 + column - 1;
  const int index = view_.ComboIndex(Sender);
  view_.SetCell(col, 0, index >= 0 ? view_.ComboName(Sender, index) : std::string());
  const int32_t key = index >= 0 ? view_.ComboKey(Sender, index) : 0;
  if (key <= 0) return;
  LoadLanguageTexts(key, column);
  // The column now shows the new language's stored texts: edits shown before are gone, and
  // nothing of the column is left to write.
  for (int row = 1; row < view_.RowCount(); ++row) {
    edited_.erase({col, row});
    ShowCellText(NumberOrZero(view_.Cell(kColGroup, row)), NumberOrZero(view_.Cell(kColKey, row)), column, row,
                 NumberOrZero(view_.Cell(kColPlural, row)), NumberOrZero(view_.Cell(kColSubKey, row)));
  }
}

void TFO_TextList::SG_TextKeysEditCellDone(int ACol, int ARow) {
  edited_.insert({ACol, ARow});
  // Both columns on one language show the same texts: keep them equal so that neither column
  // writes back an older text over the other's edit.
  const int other = ACol == kColLang1 ? kColLang2 : ACol == kColLang2 ? kColLang1 : -1;
  const int i1 = view_.ComboIndex(TextListCombo::COB_Lang1), i2 = view_.ComboIndex(TextListCombo::COB_Lang2);
  if (other >= 0 && i1 >= 0 && i2 >= 0 &&
      view_.ComboKey(TextListCombo::COB_Lang1, i1) == view_.ComboKey(TextListCombo::COB_Lang2, i2))
    view_.SetCell(other, ARow, view_.Cell(ACol, ARow));
}

void TFO_TextList::WriteColumn(int column, const std::string& stamp) {
  const int col = kColLang1 + column - 1;
  dac::Query* q = FLangQueries[column - 1].get();
  bool any = false;
  for (int row = 1; row < view_.RowCount(); ++row) any = any || CellEdited(col, row);
  if (!any) return;
  if (q == nullptr) throw std::runtime_error("The texts of column " + std::to_string(col) + " are not loaded.");
  // Read again: the other column may have written to the same table in this transaction.
  q->Refresh();
  const int mod_index = q->FindFieldIndex("ATTENTION_MODIFICATION");
  const int mod_size = mod_index >= 0 && q->FieldDefs()[mod_index].size > 0 ? q->FieldDefs()[mod_index].size
                                                                           : kModificationColumnLength;
  for (int row = 1; row < view_.RowCount(); ++row) {
    if (!CellEdited(col, row)) continue;
    const int32_t group = NumberOrZero(view_.Cell(kColGroup, row));
    const int32_t key = NumberOrZero(view_.Cell(kColKey, row));
    const int32_t subkey = NumberOrZero(view_.Cell(kColSubKey, row));
    const int32_t plural = NumberOrZero(view_.Cell(kColPlural, row));
    if (group <= 0 || key <= 0 || subkey < 0 || (plural != 0 && plural != 1)) continue;
    q->SetFilter("TXTGROUP = " + std::to_string(group) + " AND TXTKEY = " + std::to_string(key) +
                 " AND TXTSUBKEY = " + std::to_string(subkey));
    q->SetFiltered(true);
    if (q->IsEmpty()) {
      q->Append();
      q->FieldByName("TXTGROUP").SetValue(group);
      q->FieldByName("TXTKEY").SetValue(key);
      q->FieldByName("TXTSUBKEY").SetValue(subkey);
    } else {
      q->Edit();
    }
    const std::string text = view_.Cell(col, row);
    q->FieldByName(plural == 0 ? "TXTSINGULAR" : "TXTPLURAL").SetValue(text.empty() ? dac::Value() : dac::Value(text));
    // TXTATTR keeps what it holds; the stamp goes to the modification column only, cut to fit.
    q->FieldByName("ATTENTION_MODIFICATION").SetValue(CutToUtf16Units(stamp, mod_size));
    q->Post();
  }
}

void TFO_TextList::BB_okClick() {
  const std::string user = LoggedInUserName ? LoggedInUserName() : std::string();
  if (user.empty()) {
    view_.ShowMessage("No user is logged in: the changed texts cannot be stamped and were not saved.");
    return;
  }
  bool any = false;
  for (const auto& cell : edited_) any = any || cell.first == kColLang1 || cell.first == kColLang2;
  if (any) {
    const std::string stamp =
        "Changed by user " + user + " " + FormatDateTime("yyyy-mm-dd", Date(), FormatSettings::Invariant());
    try {
      if (!Conn) throw std::runtime_error("The text database is not open.");
      Conn->StartTransaction();
      try {
        WriteColumn(1, stamp);
        WriteColumn(2, stamp);
        Conn->Commit();
      } catch (...) {
        for (auto& q : FLangQueries)
          if (q && q->State() != dac::DataSetState::kBrowse && q->Active()) q->Cancel();
        if (Conn->InTransaction()) Conn->Rollback();
        throw;
      }
    } catch (const std::exception& e) {
      view_.ShowMessage("The changed texts were not saved: " + ErrorText(e));
      return;
    }
  }
  view_.CloseOk();
}

}  // namespace lorvik
