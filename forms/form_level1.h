// Form level 1: menus with the checked-item images of the GUI records, code pages from the text
// module, the language message, and office hints that turn plain controls into hint carriers.
#pragma once

#include "forms/form_level0.h"
#include "forms/office_hint.h"

namespace lorvik {

class Tf_form_level1 : public TF_form_level0 {
 public:
  using TF_form_level0::TF_form_level0;

  void SetSystemRec(system_rec_t* S) override;
  void xMeasureMenueItem(int& aWidth, int& aHeight) override;
  void xDrawMenueItem(const TMenuItemInfo& item, QPainter& canvas, const QRect& ARect, bool Selected) override;
  int GetCodePageFromLangKey(int32_t key) override;
  int GetCharSetFromLangKey(int32_t key) override;

  virtual void SetzeNeuTeileNrMerkmalNr(TTMGNode*, int32_t, TTMGNode*, int32_t, int32_t, bool) {}
  virtual bool IsXyPlot() { return false; }
  virtual bool IsAusgabeTest_FtTest2Mm() { return false; }

  // Gives a control an office hint, first replacing a plain control by its hint-carrying class
  // (the variable then points to the new control, which keeps place, tab order, handlers and name).
  void SetOfficeHint(QCheckBox*& C, const std::string& HintTitle, const std::string& HintText);
  void SetOfficeHint(QRadioButton*& C, const std::string& HintTitle, const std::string& HintText);
  void SetOfficeHint(QLineEdit*& C, const std::string& HintTitle, const std::string& HintText);
  void SetOfficeHint(QSpinBox*& C, const std::string& HintTitle, const std::string& HintText);
  // The overloads for the office radio button and check box, and their replacement helpers
  // (ReplaceAdvOfficeRadioButton, ReplaceAdvOfficeCheckBox, with the caption's image suffix), are
  // left out: those are third-party controls with HTML captions and image lists that have no Qt
  // counterpart, and a plain QCheckBox would show the image tag as literal text.

 protected:
  bool event(QEvent* e) override;

 private:
  void ReplaceButtonControl(QAbstractButton* Old, QAbstractButton* New);
  void ReplaceEdit(QLineEdit* Old, QLineEdit* New);
  void ReplaceSpinEdit(QSpinBox* Old, QSpinBox* New);
  void ReplaceCommon(QWidget* Old, QWidget* New, const QRect& bounds);
};

}  // namespace lorvik
