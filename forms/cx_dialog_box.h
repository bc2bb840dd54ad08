// The system's message box: a message with markup, captions and button texts from the text
// module, an optional "do not show again" check box, closing by itself, a button to focus and a
// screen position. Its layout follows the measured message and the buttons.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/dialog_box.h"
#include "forms/dialog_basis.h"

class QAbstractButton;
class QCheckBox;
class QEventLoop;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace lorvik {

struct system_rec_t;

// Sizes the layout starts from and what it gives.
struct CxLayoutInput {
  int messageW = 0, messageH = 0;  // measured message
  bool checkBox = false;
  int checkW = 0;                  // measured check box text
  int checkH = 17;
  int symbolPanelW = 80, imageW = 48, imageH = 48;
  int buttons = 1, buttonW = 80;
  int bottomH = 35;
};
struct CxLayout {
  QRect paintBox, checkBox, messagePanel, symbolPanel, image;
  int clientW = 0, clientH = 0;
  std::vector<int> buttonLeft;  // button k (0-based) in the bottom panel, top 5
};
// The box's geometry; halvings truncate toward zero.
CxLayout CxDialogLayout(const CxLayoutInput& in);

// The buttons a set yields, in creation order (Yes, YesToAll, No, NoToAll, OK, Cancel, Abort,
// Retry, Ignore, All, Help), at most six; Close never gets a button. A set that yields none
// gives OK, so a box always has a first button.
std::vector<TMsgDlgBtn> CxDialogButtons(uint32_t buttons);
// The modal result of a button (Help: none).
int32_t CxButtonResult(TMsgDlgBtn b);

class TCxDialogBox;
// Starts the auto-close countdown of a box being shown. Empty: the box's own timer, which calls
// AutoCloseElapsed() after `seconds`; a test passes one that records the request and calls
// AutoCloseElapsed() when it chooses.
using TAutoCloseClock = std::function<void(TCxDialogBox& box, int32_t seconds)>;

// A read-only dialog of the ladder, shown modally by exec(). Its buttons answer their modal
// results; Esc and the window's close button answer as the Cancel button, else the No button,
// else Cancel.
class TCxDialogBox : public TF_dialog_basis {
 public:
  // The box of a request. Its window is the request's owner when that is a widget, else `parent`.
  // Its system record is the request's, else that of an owner that is a level-0 form, which also
  // lends the box its language. formLeft and formTop both 0 or more place the box there, else it
  // is centred on its window. A check box is shown when the request has a dontShowAgain to
  // answer; the box does not write it (ShowQtDialogBox does, once the box is closed).
  explicit TCxDialogBox(const DialogBoxRequest& r, QWidget* parent = nullptr);
  ~TCxDialogBox() override;

  // Shows the box modally and returns the modal result it closed with.
  int32_t exec();
  // Closes the box with a modal result.
  void done(int32_t result);
  void reject();
  int32_t result() const { return result_; }

  bool RequiresGUIRecord() override { return false; }
  // The auto-close time is up: closes the box with the auto-close result, unless that is none.
  void AutoCloseElapsed();
  // How this box counts its auto-close time; set before it is shown.
  void SetAutoCloseClock(TAutoCloseClock clock) { autoCloseClock_ = std::move(clock); }

  // The buttons in creation order.
  const std::vector<QPushButton*>& Buttons() const { return BB; }
  QCheckBox* DontShowAgainBox() const { return CB_DontShowAgain; }
  const CxLayout& Layout() const { return layout_; }
  QFrame* BottomPanel() const { return Pa_Bottom; }
  QFrame* MessagePanel() const { return PA_Message; }
  QLabel* Symbol() const { return Im_Symbol; }
  const std::string& Msg() const { return Msg_; }
  int32_t PBFontSize() const { return F_PBFontSize; }

 protected:
  // A message box is no step of the user's work: the CMM handler is never told of it.
  bool TellsCmmOfModalShow() const override { return false; }
  void FormShow() override;
  void FormClose(QObject* Sender, TCloseAction& Action) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool HandleKeyPress(QKeyEvent* e, bool preview) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void AddButton(TMsgDlgBtn b, TMsgDlgBtn active);

  std::string Msg_;
  std::vector<QPushButton*> BB;
  int32_t F_PBFontSize = 8;
  int32_t FAutoCloseModalResult = 0;
  int32_t FAutoCloseAfterSeconds = 0;
  int32_t escapeResult_ = 0;
  int32_t result_ = 0;
  bool answered_ = false;
  QEventLoop* loop_ = nullptr;
  QFrame* VistaGlassPanel = nullptr;
  QFrame* Pa_Bottom = nullptr;
  QFrame* Pa_Symbol = nullptr;
  QLabel* Im_Symbol = nullptr;
  QFrame* PA_Message = nullptr;
  QWidget* PB_Message = nullptr;
  QCheckBox* CB_DontShowAgain = nullptr;
  QTimer* TI_AutoClose = nullptr;
  TAutoCloseClock autoCloseClock_;
  CxLayout layout_;
};

// Shows a request: the own box with a system record (the request's, else that of an owner that
// is a level-0 form), the standard box without (there the position, focus, check box and
// auto-close have no effect). The request's owner is a QObject or null; `parent` is the window
// to centre on when the owner is no widget. The own box counts its auto-close time by `clock`.
int32_t ShowQtDialogBox(QWidget* parent, const DialogBoxRequest& r, const TAutoCloseClock& clock = {});

}  // namespace lorvik
