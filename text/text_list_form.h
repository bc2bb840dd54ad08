// The text-list editor: a list of text keys with their texts in two languages side by side;
// OK writes the edited cells to the language tables of the text database with a change stamp.
// `TFO_TextList` is the behaviour; the window (forms/text_list_dialog.h) is a thin view over it
// and tests drive it through a fake view. Used from the thread that shows the window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lorvik {

struct DB_text_t;
struct system_rec_t;
class DADIREZOZAdavizerov;
namespace dac {
class Query;
}

// The captioned controls of the window.
enum class TextListControl { FO_TextList, LA_Grid, LA_Lang1, LA_Lang2, BB_ok, BB_cancel };
// The two language combo boxes; COB_Lang1 feeds grid column 4, COB_Lang2 column 5.
enum class TextListCombo { COB_Lang1 = 0, COB_Lang2 = 1 };

// What the form needs of its window.
class TextListView {
 public:
  virtual ~TextListView() = default;
  virtual void SetCaption(TextListControl control, const std::string& text) = 0;
  virtual void SetColWidths(const std::vector<int>& widths) = 0;
  // The grid SG_TextKeys: 6 columns, row 0 the header.
  virtual int RowCount() const = 0;
  virtual void SetRowCount(int rows) = 0;
  virtual std::string Cell(int col, int row) const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  // Combo boxes: items with a name and a key; index -1 means no selection.
  virtual void ClearCombo(TextListCombo combo) = 0;
  virtual void AddComboItem(TextListCombo combo, const std::string& name, int32_t key) = 0;
  virtual int ComboCount(TextListCombo combo) const = 0;
  virtual int32_t ComboKey(TextListCombo combo, int index) const = 0;
  virtual std::string ComboName(TextListCombo combo, int index) const = 0;
  virtual int ComboIndex(TextListCombo combo) const = 0;
  virtual void SetComboIndex(TextListCombo combo, int index) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // Closes the window with the OK result.
  virtual void CloseOk() = 0;
};

// The logged-in user's name; empty when nobody is logged in.
using TLoggedInUserNameFunc = std::function<std::string()>;

class TFO_TextList {
 public:
  // Grid columns.
  static constexpr int kColGroup = 0, kColKey = 1, kColSubKey = 2, kColPlural = 3, kColLang1 = 4, kColLang2 = 5;

  // Sets the captions, fills the combo boxes and the grid from the text module of
  // p_system_rec_in (its p_DB_text). TextKeyList_in has one "group;key;subkey;plural" line per
  // text and must outlive the form. Failures to read the database are shown, not thrown.
  TFO_TextList(TextListView& view, system_rec_t* p_system_rec_in, const std::vector<std::string>* TextKeyList_in);
  ~TFO_TextList();
  TFO_TextList(const TFO_TextList&) = delete;
  TFO_TextList& operator=(const TFO_TextList&) = delete;

  // Window events.
  void COB_Lang_Change(TextListCombo Sender);
  void SG_TextKeysEditCellDone(int ACol, int ARow);
  // Writes the edited cells of both columns in one transaction and closes with OK. Without a
  // logged-in user, or when the database refuses, nothing is written, the reason is shown and
  // the grid keeps its edits.
  void BB_okClick();

  // Lists the available languages of the text module by name, each with its key, then selects
  // the item of Key (nothing selected for Key <= 0 or a key not listed).
  void FillLanguageCombo(DB_text_t* p_DB_text, TextListCombo combo, int32_t Key);
  void SelectComboLanguage(TextListCombo combo, int32_t Key);

  // Who stamps the changes; set by the program that opens the editor (its logged-in user).
  TLoggedInUserNameFunc LoggedInUserName;

  int32_t LangKey(int index) const { return LangKey_[index]; }
  bool CellEdited(int col, int row) const { return edited_.count({col, row}) != 0; }

 private:
  void SetupLanguages();
  void LoadLanguageTexts(int32_t LanguageKey, int column);
  void FillGrid();
  void ShowCellText(int32_t group, int32_t key, int column, int row, int32_t plural, int32_t subkey);
  void WriteColumn(int column, const std::string& stamp);
  DB_text_t* DBText() const;

  TextListView& view_;
  system_rec_t* p_system_rec;
  const std::vector<std::string>* FTextKeyList;  // not owned
  std::unique_ptr<dac::Query> FLangQueries[2];
  std::unique_ptr<DADIREZOZAdavizerov> Conn;
  int32_t LangKey_[2] = {49, 44};
  std::set<std::pair<int, int>> edited_;  // (col, row) of the edited cells
  bool lang_events_ = false;              // combo changes are handled only while attached
};

}  // namespace lorvik
