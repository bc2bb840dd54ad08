// The text-list editor window: Qt widgets over TFO_TextList.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "text/text_list_form.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace lorvik {

struct system_rec_t;

class TextListDialog : public QDialog, public TextListView {
 public:
  // TextKeyList_in must outlive the dialog. GUI thread only.
  TextListDialog(system_rec_t* p_system_rec_in, const std::vector<std::string>* TextKeyList_in,
                 QWidget* parent = nullptr);
  ~TextListDialog() override;

  TFO_TextList& Form() { return *form_; }

  // TextListView
  void SetCaption(TextListControl control, const std::string& text) override;
  void SetColWidths(const std::vector<int>& widths) override;
  int RowCount() const override;
  void SetRowCount(int rows) override;
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  void ClearCombo(TextListCombo combo) override;
  void AddComboItem(TextListCombo combo, const std::string& name, int32_t key) override;
  int ComboCount(TextListCombo combo) const override;
  int32_t ComboKey(TextListCombo combo, int index) const override;
  std::string ComboName(TextListCombo combo, int index) const override;
  int ComboIndex(TextListCombo combo) const override;
  void SetComboIndex(TextListCombo combo, int index) override;
  // Through the dialog-box seam (core/dialog_box.h).
  void ShowMessage(const std::string& text) override;
  void CloseOk() override;

  QFrame* PA_BottomWithLine;
  QPushButton* BB_ok;
  QPushButton* BB_cancel;
  QFrame* PA_ges;
  QLabel* LA_Grid;
  QLabel* LA_Lang1;
  QLabel* LA_Lang2;
  QComboBox* COB_Lang1;
  QComboBox* COB_Lang2;
  QTableWidget* SG_TextKeys;  // grid rows from 1 are table rows from 0; row 0 is the header

 private:
  QComboBox* Combo(TextListCombo combo) const;
  std::unique_ptr<TFO_TextList> form_;
  bool filling_ = false;  // cells set by the form are no user edits
};

}  // namespace lorvik
