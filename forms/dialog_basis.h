// The base of the system's dialogs: a level-1 form with a change mode for its data controls,
// numeric key filters, section headings, the button aligner, placement on the screen and
// printing of itself.
#pragma once

#include <functional>
#include <memory>

#include "forms/button_aligner.h"
#include "forms/form_level1.h"

class QCheckBox;
class QFont;
class QPaintDevice;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTableWidget;
class QToolBar;

namespace lorvik {

struct DialogPlacement;

// PlaceDialog over the application's screens: the given point fitted onto a monitor, else
// centred on the owner's window when it is shown, else on the primary screen.
DialogPlacement PlaceDialogOnScreens(const QWidget* owner, const int* p_form_left, const int* p_form_top, int width,
                                     int height);

// The height of a font's characters in pixels on `device` (its size, not its line height).
int FontPixelHeight(const QFont& font, const QPaintDevice* device);

class TF_dialog_basis : public Tf_form_level1 {
 public:
  // The plain form: no adapter set-up, no control pass, no aligner.
  explicit TF_dialog_basis(QWidget* AOwner);
  TF_dialog_basis(QWidget* AOwner, system_rec_t* SystemRec, bool NewGraphicRecs, bool ChangeMode_in);
  TF_dialog_basis(QWidget* AOwner, system_rec_t* SystemRec, const form_rec_t& FormRec, bool NewGraphicRecs,
                  bool ChangeMode_in, void* XyzGrec, gr_ini_t* GrIni, graf_rec_t* GrafRec);
  // As the second, then placed: at the given point fitted onto a monitor when both are given,
  // else centred on the owner's window (or the screen); the bottom edge kept within 95 % of
  // the screen height.
  TF_dialog_basis(QWidget* AOwner, system_rec_t* SystemRec, const int* p_form_left, const int* p_form_top,
                  bool NewGraphicRecs, bool ChangeMode_in);
  ~TF_dialog_basis() override;

  // Sets up the control adapter from the system and GUI records (made first when missing).
  void InitDialogAdaptClass();
  // Hands every control of the dialog to its change operation below (edits take the adapter's
  // colour). Dialogs call it again once their widgets exist or their change mode changed.
  virtual void InitializeWinControls();
  // The change operations, one per kind of control; a dialog overrides one to treat that kind
  // its own way. A line edit with an input mask is a masked edit; a double spin box the float
  // spin edit; a group box only a radio group when marked so (MarkRadioGroup), a plain one stays;
  // a list whose items can be checked a check list; a table widget the plain string grid and
  // any other table view the extended grid.
  virtual void SetChangeEdit(QLineEdit* w);
  virtual void SetChangeSpinEdit(QSpinBox* w);
  virtual void SetChangeJvSpinEdit(QDoubleSpinBox* w);
  virtual void SetChangeMaskEdit(QLineEdit* w);
  virtual void SetChangeCheckBox(QCheckBox* w);
  virtual void SetChangeRadioButton(QRadioButton* w);
  virtual void SetChangeRadioGroup(QGroupBox* w);
  virtual void SetChangeAdvStringGrid(QTableView* w);
  virtual void SetChangeStringGrid(QTableWidget* w);
  virtual void SetChangeComboBox(QComboBox* w);
  virtual void SetChangeListBox(QListView* w);
  virtual void SetChangeCheckListBox(QListView* w);
  virtual void SetChangeToolBar(QToolBar* w);
  bool ChangeModeOn() const { return ChangeMode; }
  void SetChangeMode(bool value) { ChangeMode = value; }

  // Filters the keys typed into `edit` as a numeric field of the given kind (num_field::UInt,
  // Int, UFloat, Float); a full stop becomes the decimal separator.
  // Runs for every key typed into a numeric field before it is filtered: the field takes the
  // adapter's colour for variable fields again.
  virtual void NumFieldKeyPress(QLineEdit* edit);
  void NumFieldKeyPressUInt(QLineEdit* edit);
  void NumFieldKeyPressInt(QLineEdit* edit);
  void NumFieldKeyPressUFloat(QLineEdit* edit);
  void NumFieldKeyPressFloat(QLineEdit* edit);
  virtual void NumFieldKeyPressEx(QLineEdit* edit, int flags);
  char16_t DecimalSeparator() const;

  // Makes a label a section heading with a text of the text module (Gruppe < 0: no text,
  // Gruppe 0: the label's own). The shaded form needs a panel styler and a style other than
  // 3 and 6; else the line form.
  virtual void AdaptBreak(QLabel* La, int32_t Gruppe, int32_t Key, int32_t Subkey, int32_t Sing, bool change_top);
  void AdaptBreak_pre(QLabel* La, const QString& text, bool change_top);
  // Re-colours a shaded heading bar and its labels after the look changed; other widgets are
  // left alone.
  void AdaptShaderStyle(QWidget* AShader);

  void AlignButtonsAtBottom(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel, QAbstractButton* BB_Print,
                            QAbstractButton* BB_Help, QAbstractButton* BB_next, QAbstractButton* BB_next2,
                            QAbstractButton* BB_next3, bool AdjustSize, int32_t AddSpace);
  void AlignButtonsAtBottomLeftToRight(QAbstractButton* BB_1, QAbstractButton* BB_2, QAbstractButton* BB_3,
                                       QAbstractButton* BB_4, QAbstractButton* BB_5, QAbstractButton* BB_6,
                                       QAbstractButton* BB_7, bool AdjustSize);
  void AlignButtonsAtRightSide(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel, QAbstractButton* BB_Print,
                               QAbstractButton* BB_Help, QAbstractButton* BB_next, QAbstractButton* BB_next2);
  void CreateButtonAusrichtung();
  IButtonAusrichtung* Aligner() const { return ButtonAusrichtung.get(); }
  bool UseBigControls() const { return FUseBigControls; }
  void SetUseBigControls(bool Value);

  // Makes an image beside a check box or radio button clickable: a transparent box "PB_dyn"
  // and a number over the image's columns and the button's rows, enabled as the change mode
  // says, carrying the button's "Tag". Returns the box.
  QWidget* AdaptSelectBoxWithImage(QAbstractButton* RBCB, QWidget* Im, std::function<void(QWidget*)> PBClick);
  // Item height of a list: the font's pixel height times 13/11, rounded up.
  static void AdaptListboxItemHeight(QListView* LB);

  // Prints the dialog fitted to one page of the settings printer. False when nothing printed.
  virtual bool FormPrint(QObject* Sender);
  // The form's and its "BB_help" button's help context follow the current page of a tab
  // widget of this form; other senders are ignored.
  void SetHelpContextFromTab(QObject* Sender);
  virtual void ShowReportPanel(bool) {}

 protected:
  void FormShow() override;
  bool ChangeMode = false;

 private:
  // The adapter's colour for a variable field (none without an adapter).
  void ApplyVariableColor(QWidget* w) const;
  // An edit field after the change mode: enabled or not, and coloured.
  void SetChangeField(QWidget* w);
  void CommonInit(bool ChangeMode_in, bool place, const int* p_form_left, const int* p_form_top);

  std::unique_ptr<IButtonAusrichtung> ButtonAusrichtung;
  bool FUseBigControls = false;
};

}  // namespace lorvik
