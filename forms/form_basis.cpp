#include "forms/form_basis.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPainter>
#include <array>

#include "core/exception_log.h"
#include "forms/hot_key_qt.h"
#include "graphics/font_info.h"

namespace lorvik {

QEvent::Type FormEventType(FormEventKind kind) {
  static const std::array<QEvent::Type, 9> types = [] {
    std::array<QEvent::Type, 9> t{};
    for (auto& e : t) e = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
  }();
  return types.at(static_cast<size_t>(kind));
}

std::string CutLastWord(const std::string& text) {
  const auto blank = text.rfind(' ');
  if (blank != std::string::npos) return text.substr(0, blank);
  if (text.empty()) return text;
  // Drop one whole UTF-8 character.
  size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string ShortTabCaption(const std::string& caption, const QFont& font) {
  const QFontMetrics fm(font);
  std::string tab = caption;
  std::string work = caption;
  while (!tab.empty()) {
    const QRect r = fm.boundingRect(QRect(0, 0, 1000, 100), Qt::TextSingleLine, QString::fromStdString(tab));
    if (r.right() + 1 <= 250) break;
    work = CutLastWord(work);
    tab = work + "...";
    if (work.empty()) break;
  }
  return tab;
}

// Hands the keys of a control to its form first (key preview). One filter on the application
// for every form; it looks only at the first receiver of a key, the control with the focus.
class KeyPreviewFilter : public QObject {
 public:
  using QObject::QObject;
  static void Install() {
    static QPointer<KeyPreviewFilter> filter;
    if (filter || QCoreApplication::instance() == nullptr) return;
    filter = new KeyPreviewFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
  }
  // The key travelling from a previewed control to its form, and that form.
  inline static const QKeyEvent* travelling = nullptr;
  inline static const TF_Form_basis* travelling_form = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    auto* control = qobject_cast<QWidget*>(watched);
    if (ke == travelling || control == nullptr) return false;
    TF_Form_basis* form = FormOf(control);
    if (form == nullptr || !form->KeyPreview()) return false;
    bool swallowed = true;
    try {
      swallowed = e->type() == QEvent::KeyPress ? form->HandleKeyPress(ke, true) : form->HandleKeyRelease(ke);
    } catch (...) {
      // A handler's failure must not leave the event loop: it is reported and the key goes with it.
      NotifyHandledException();
    }
    if (!swallowed) {
      // The control gets the key now, and its parents after it as usual; the form's own
      // handlers do not run a second time on the way.
      const QKeyEvent* outer = travelling;
      const TF_Form_basis* outer_form = travelling_form;
      travelling = ke;
      travelling_form = form;
      QCoreApplication::sendEvent(control, ke);
      travelling = outer;
      travelling_form = outer_form;
    }
    ke->accept();  // delivered: the application does not hand it up a second time
    return true;
  }

 private:
  // The form a control belongs to within its window; nullptr for a form itself or a window of its
  // own. An MDI child is a window of its own here: its frame does not preview its keys.
  static TF_Form_basis* FormOf(QWidget* control) {
    if (control->isWindow() || qobject_cast<QMdiSubWindow*>(control) != nullptr) return nullptr;
    for (QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
      if (auto* form = dynamic_cast<TF_Form_basis*>(w)) return form;
      if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w) != nullptr) break;
    }
    return nullptr;
  }
};

void TF_Form_basis::SetKeyPreview(bool on) {
  key_preview_ = on;
  if (on) KeyPreviewFilter::Install();
}

bool TF_Form_basis::KeyAlreadyPreviewed(const QKeyEvent* e) const {
  return e == KeyPreviewFilter::travelling && this == KeyPreviewFilter::travelling_form;
}

TF_Form_basis::TF_Form_basis(QWidget* AOwner) : QWidget(AOwner) {
  // Qt object names need not be unique, so construction needs no name hook switched off.
  SetSprache_key(0);
  Setp_FontInfoRec(nullptr);
}

TF_Form_basis::~TF_Form_basis() = default;

bool TF_Form_basis::HandleKeyPress(QKeyEvent* e, bool) {
  const QString text = e->text();
  if (text.size() != 1 || !text[0].isPrint()) return false;
  char16_t key = text[0].unicode();
  FormKeyPress(this, key);
  return key == 0;
}

bool TF_Form_basis::HandleKeyRelease(QKeyEvent* e) {
  uint16_t key = 0;
  TShiftState shift = 0;
  if (e->isAutoRepeat() || !HotKeyOfKeyEvent(*e, key, shift)) return false;
  FormKeyUp(this, key, shift);
  return key == 0;
}

bool TF_Form_basis::InMdiChildWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr; }

void TF_Form_basis::keyPressEvent(QKeyEvent* e) {
  if (!KeyAlreadyPreviewed(e) && HandleKeyPress(e, false)) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
  // An MDI child is a window of its own: a key its form has seen goes no further, to the frame.
  if (InMdiChildWindow()) e->accept();
}

void TF_Form_basis::keyReleaseEvent(QKeyEvent* e) {
  if (!KeyAlreadyPreviewed(e) && HandleKeyRelease(e)) {
    e->accept();
    return;
  }
  QWidget::keyReleaseEvent(e);
  if (InMdiChildWindow()) e->accept();
}

std::string TF_Form_basis::GetCxCaption() const { return windowTitle().toStdString(); }

void TF_Form_basis::SetCxCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

std::string TF_Form_basis::BuildCxTabCaption(const QFont& font) {
  FcxTabCaption = ShortTabCaption(GetCxCaption(), font);
  return FcxTabCaption;
}

int TF_Form_basis::GetCodePageFromLangKey(int32_t key) { return LangKeyToCodePage(key); }
int TF_Form_basis::GetCharSetFromLangKey(int32_t key) { return LangKeyToCharSet(key); }

void TF_Form_basis::CollectTextKeys(int32_t, int32_t, int32_t, int32_t) {}

void TF_Form_basis::form_sprach_wechsel(QObject*) {
  // Input methods keep their composition to themselves under Qt: no context to release here.
  if (!form_is_created) SetKeyPreview(true);
}

void TF_Form_basis::sprach_wechsel(QObject* Sender, int32_t sprache_key_neu) {
  SetSprache_key(sprache_key_neu);
  form_sprach_wechsel(Sender);
}

void TF_Form_basis::AdaptSysFonts() {
  // Tool tips take the application font when shown; nothing is cached to re-create.
}

void TF_Form_basis::MoveControl(QWidget* MControl, int DeltaX, int DeltaY) {
  if (MControl == nullptr) return;
  const QVariant box = MControl->property("lorvik_caption_box");
  if (auto* pb = qobject_cast<QWidget*>(box.value<QObject*>()))
    pb->move(pb->x() + DeltaX, pb->y() + DeltaY);
  MControl->move(MControl->x() + DeltaX, MControl->y() + DeltaY);
}

void TF_Form_basis::xMeasureMenueItem(int& aWidth, int&) { aWidth += ImageListMenueItem != nullptr ? 28 : 14; }

int TF_Form_basis::MenuImageIndex(const TMenuItemInfo& item, bool Selected) {
  if (!item.checked) return -1;
  return Selected ? 1 : 0;
}

void TF_Form_basis::xDrawMenueItem(const TMenuItemInfo& item, QPainter& canvas, const QRect& ARect, bool Selected) {
  if (item.separator) {
    const int y = ARect.top() + ARect.height() - 4;
    canvas.drawLine(ARect.left(), y, ARect.left() + ARect.width(), y);
    return;
  }
  canvas.fillRect(ARect, canvas.brush());
  const int index = MenuImageIndex(item, Selected);
  if (ImageListMenueItem != nullptr && index >= 0 && index < static_cast<int>(ImageListMenueItem->size()))
    (*ImageListMenueItem)[static_cast<size_t>(index)].paint(&canvas, QRect(ARect.topLeft(), QSize(16, 16)));
  if (!item.enabled) canvas.setPen(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
  const QFontMetrics fm(canvas.font());
  const int x = ARect.left() + (ImageListMenueItem != nullptr ? 14 : 4);
  canvas.drawText(x, ARect.top() + 4 + fm.ascent(), QString::fromStdString(item.caption));
  if (!item.shortcut.empty()) {
    const QString sc = QString::fromStdString(item.shortcut);
    canvas.drawText(ARect.left() + ARect.width() - fm.horizontalAdvance(sc) - 14, ARect.top() + 4 + fm.ascent(), sc);
  }
}

bool TF_Form_basis::GetCaptionRECT(QRect& r) const {
  r = QRect();
  return false;
}

bool TF_Form_basis::event(QEvent* e) {
  if (e->type() == FormEventType(FormEventKind::ZeigeFensterOben)) {
    raise();
    activateWindow();
    return true;
  }
  try {
    return QWidget::event(e);
  } catch (...) {
    // A handler's failure must not leave the event loop: it is reported and the event ends.
    NotifyHandledException();
    return true;
  }
}

void TF_Form_basis::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
}

void TF_Form_basis::FormShow() {
  QCoreApplication::postEvent(this, new TFormEvent(FormEventKind::ZeigeFensterOben));
}

void TF_Form_basis::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (form_is_created && is_sizing != TSizingState::sizingOff) is_sizing = TSizingState::sizingOff;
  FormResize();
}

}  // namespace lorvik
