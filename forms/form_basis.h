// The root of the form ladder: what every form of the system shares (language key, font table,
// caption and shortened tab caption, collected text keys, owner-drawn menu items) on a QWidget.
// Captions and borders are the window manager's: the caption metrics answer "none".
#pragma once

#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "charts/lorvik_form.h"
#include "core/conversions.h"

class QFont;
class QIcon;
class QPainter;

namespace lorvik {

struct FontInfoRec_t;

// The form's own event types (the family's registered window messages), made once per program.
enum class FormEventKind {
  ZeigeFensterOben,   // bring the shown form to the front
  AfterShow,          // QM_AFTERSHOW
  KeyToButtonClick,   // QM_KeyToButtonClick: key and shift in the event
  DoAction,           // FormKeyDown_DoAction: the function-key record travels in the event
  ToolBarChange,      // QM_TOOLBAR_CHANGE
  FensterSchliessen,  // the form frees itself
  ForwardToFrame,     // 45061 with 18: forwarded to the MDI frame
  FrameKeyDown,       // 48384: a key code for the MDI frame
  LanguageChange,     // 45056: the text module takes the form's language
};
QEvent::Type FormEventType(FormEventKind kind);
// The one parameter with which a ForwardToFrame event is passed on to the MDI frame.
inline constexpr int64_t kForwardToFrameParam = 18;

// An event of the form's kinds with two numbers (the message parameters).
class TFormEvent : public QEvent {
 public:
  TFormEvent(FormEventKind kind, int64_t wparam = 0, int64_t lparam = 0)
      : QEvent(FormEventType(kind)), kind_(kind), wparam_(wparam), lparam_(lparam) {}
  FormEventKind kind() const { return kind_; }
  int64_t wparam() const { return wparam_; }
  int64_t lparam() const { return lparam_; }

 private:
  FormEventKind kind_;
  int64_t wparam_, lparam_;
};

// The text before the last blank; without a blank the text less its last character.
std::string CutLastWord(const std::string& text);
// The caption shortened word by word (with "...") until it is at most 250 pixels wide in `font`.
std::string ShortTabCaption(const std::string& caption, const QFont& font);

// One owner-drawn menu item as the draw and measure handlers see it.
struct TMenuItemInfo {
  std::string caption;
  std::string shortcut;  // the shortcut's text; empty without one
  bool separator = false;
  bool checked = false;
  bool enabled = true;
};

enum class TSizingState : uint8_t { sizingOff, sizingWMSyscommand, sizingWMSize };

class TF_Form_basis : public QWidget, public TLorvikFormIntf {
 public:
  explicit TF_Form_basis(QWidget* AOwner = nullptr);
  ~TF_Form_basis() override;

  // TLorvikFormIntf
  std::string GetCxCaption() const override;
  ref_gr_obj_t* Get_Ref_Gr_Obj() override { return nullptr; }
  void SetCxCaption(const std::string& caption);
  const std::string& CxTabCaption() const { return FcxTabCaption; }
  const std::set<std::string>* TextKeyList() const { return FTextKeyList.get(); }

  int32_t Sprache_key() const { return fSprache_key; }
  virtual void SetSprache_key(int32_t key) { fSprache_key = key; }
  FontInfoRec_t* p_FontInfoRec() const { return fp_FontInfoRec; }
  virtual void Setp_FontInfoRec(FontInfoRec_t* p) { fp_FontInfoRec = p; }
  virtual int32_t GraphicKey() const { return 0; }
  virtual int32_t GraphicSubKey() const { return 0; }

  // Typed characters and released keys reach these hooks; a hook that zeroes the key swallows it.
  // Input-method texts reach their controls through Qt itself, so the key-up hook is empty here.
  virtual void FormKeyPress(QObject*, char16_t& /*Key*/) {}
  virtual void FormKeyUp(QObject*, uint16_t& /*Key*/, TShiftState /*Shift*/) {}
  virtual int GetCodePageFromLangKey(int32_t key);
  virtual int GetCharSetFromLangKey(int32_t key);
  // Receives every text key the form looks up; nothing here.
  virtual void CollectTextKeys(int32_t TextGroup, int32_t TextKey, int32_t TextSubkey, int32_t SingPlu);
  virtual void form_sprach_wechsel(QObject* Sender);
  virtual void sprach_wechsel(QObject* Sender, int32_t sprache_key_neu);
  virtual void AdaptSysFonts();
  virtual int GetPosInStartFormList() { return -1; }
  virtual void SetConfigStrXyz(const std::string&) {}
  // Moves a control and, first, its caption paint box.
  virtual void MoveControl(QWidget* MControl, int DeltaX, int DeltaY);

  // Owner-drawn menu items: the width grows by room for the check image.
  virtual void xMeasureMenueItem(int& aWidth, int& aHeight);
  virtual void xDrawMenueItem(const TMenuItemInfo& item, QPainter& canvas, const QRect& ARect, bool Selected);
  // The image the draw handler takes for an item: -1 none, 1 checked under the mouse, 0 checked.
  static int MenuImageIndex(const TMenuItemInfo& item, bool Selected);

  // The window manager draws captions: no caption area, no width of our own.
  bool GetCaptionRECT(QRect& r) const;
  int GetCaptionWidth() const { return -1; }

  // Key preview: when on, the form's key handlers see the keys of its controls before the
  // controls do; a handler that zeroes the key keeps it from the control.
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool on);

  bool form_is_created = false;
  std::vector<QIcon>* ImageListMenueItem = nullptr;  // not owned

 protected:
  std::string BuildCxTabCaption(const QFont& font);
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  virtual void FormShow();
  virtual void FormResize() {}
  // The form's handlers of a pressed key; `preview`: the key is meant for one of its controls.
  // True when they swallowed it, so that neither the control nor a parent gets it.
  virtual bool HandleKeyPress(QKeyEvent* e, bool preview);
  bool HandleKeyRelease(QKeyEvent* e);
  // True while a key this form has previewed travels from its control up to the form.
  bool KeyAlreadyPreviewed(const QKeyEvent* e) const;
  // The form is an MDI child: it lives in a sub-window of its frame.
  bool InMdiChildWindow() const;

  std::unique_ptr<std::set<std::string>> FTextKeyList;  // created by level 0
  TSizingState is_sizing = TSizingState::sizingOff;

 private:
  friend class KeyPreviewFilter;
  int32_t fSprache_key = 0;
  bool key_preview_ = false;
  FontInfoRec_t* fp_FontInfoRec = nullptr;
  std::string FcxTabCaption;
};

}  // namespace lorvik
