// Numeric key filter, dialog placement and grid style colours.
#include "forms/dialog_tools.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QToolBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "charts/qt_canvas.h"
#include "core/sys_record.h"
#include "forms/adapt_class.h"
#include "forms/gui_records.h"
#include "forms/lorvik_printer.h"
#include "graphics/draw_helpers.h"

namespace lorvik {

// Helpers that dialogs share: filtering typed numbers, placing a dialog, grid and tool bar looks,
// headings and printing a form. A NumFieldFilter sits on a line edit and puts typed characters
// through NumFieldKeyPressEx, which answers with the character to insert, or 0 to drop it.
// Headings come as plain lines or as a shaded bar, which later calls recognise by its Sh_dyn name,
// so that name must stay. FormPrint holds a ShowWholeContent while it renders, so that scrolled
// content is printed too.
char16_t NumFieldKeyPressEx(const std::u16string& text, int selStart, char16_t key, int flags,
                            char16_t decimalSeparator) {
  if (key == u'.') key = decimalSeparator;
  if (text.empty()) return key;  // an empty field takes any first key
  // Only what stands left of the cursor decides. The clamp keeps substr from throwing on a
  // position past the end.
  const std::u16string before = text.substr(0, static_cast<size_t>(std::clamp<int>(selStart, 0, int(text.size()))));
  // Bit 1 allows a leading sign, bit 2 the separator and the exponent; 3 is a signed float.
  const bool signAllowed = flags & 1, floatKind = flags & 2;
  if (key == 8 || key == 10 || key == 13 || (key >= u'0' && key <= u'9')) return key;
  if (key == u'+' || key == u'-') {
    // A leading sign needs bit 1, but one right after an exponent letter passes regardless: "1e"
    // takes '-', "12" refuses it.
    if (before.empty()) return signAllowed ? key : 0;
    const char16_t last = before.back();
    return last == u'E' || last == u'e' ? key : 0;
  }
  if (key == u'E' || key == u'e') {
    // An integer field takes no exponent.
    if (!floatKind || before.find(key) != std::u16string::npos) return 0;
    return key;
  }
  if (key == decimalSeparator) {
    if (!floatKind) return 0;
    // One separator at most, and none in the exponent: both "1.5" and "1e" refuse another.
    for (char16_t c : before)
      if (c == decimalSeparator || c == u'e' || c == u'E') return 0;
    return key;
  }
  return 0;
}

// The edit becomes the filter's parent and frees it.
NumFieldFilter::NumFieldFilter(QLineEdit* edit, int flags, char16_t decimalSeparator,
                               std::function<void(QLineEdit*)> beforeKey)
    : QObject(edit), flags_(flags), separator_(decimalSeparator), beforeKey_(std::move(beforeKey)) {
  edit->installEventFilter(this);
}

bool NumFieldFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* edit = qobject_cast<QLineEdit*>(watched);
  auto* key = static_cast<QKeyEvent*>(event);
  if (!edit || key->text().size() != 1) return false;  // navigation and editing keys
  // The hook runs before text and cursor are read, so its changes count for this key, and it runs
  // for keys refused afterwards too. It must not delete this filter at once, since the members are
  // still read below.
  if (beforeKey_) beforeKey_(edit);
  const char16_t typed = key->text().at(0).unicode();
  // Other control characters, such as 3 from Ctrl+C, go on to the edit, so shortcuts keep working.
  if (typed < 32 && typed != 8 && typed != 10 && typed != 13) return false;
  const char16_t result = NumFieldKeyPressEx(edit->text().toStdU16String(), edit->cursorPosition(), typed, flags_,
                                             separator_);
  if (result == 0) return true;
  // The event still carries the typed character, so the replacement is inserted here and the event
  // swallowed; otherwise both would appear.
  if (result != typed) {
    edit->insert(QString(QChar(result)));
    return true;
  }
  return false;
}

DialogPlacement PlaceDialog(const int* p_form_left, const int* p_form_top, int width, int height,
                            const std::vector<MonitorRect>& monitors, const MonitorRect& centreOn, int screenHeight) {
  DialogPlacement p;
  // Both coordinates are needed; with either one missing the dialog is centred and
  // designedPosition keeps its default.
  if (p_form_left && p_form_top) {
    p.designedPosition = FitRectToMonitor(monitors, *p_form_left, *p_form_top, width, height, p.left, p.top) == 0;
  } else {
    p.left = centreOn.left + (centreOn.width - width) / 2;
    p.top = centreOn.top + (centreOn.height - height) / 2;
  }
  // The bottom edge stays within 95 % of the screen height: at 1000, a dialog 300 high with top
  // 990 moves up to 650. One higher than 950 starts at 0.
  const double limit = 0.95 * screenHeight;
  if (p.top + height > limit) p.top = std::max(0, static_cast<int>(std::nearbyint(limit)) - height);
  return p;
}

// Colours have red in the low byte: 0xFCE1CB is red 203, green 225, blue 252. A style without an
// entry, such as 8, gives no value, which a caller can tell from black.
std::optional<uint32_t> FixedCellColorOfStyle(int tmsStyle, uint32_t buttonFace) {
  switch (tmsStyle) {
    case 0: return 0xFCE1CBu;
    case 1: return 0xECE2E1u;
    case 2: return 0xCFF0EAu;
    case 3: case 7: case 10: return 0xFFFFFFu;
    case 4: return 0xFBF9F6u;
    case 5: return 0xF7F7F7u;
    case 6: return buttonFace;
    case 9: return 0xF3F3F1u;
    case 11: return 0xFDFCFAu;
    default: return std::nullopt;
  }
}

void MarkRadioGroup(QGroupBox* box) {
  if (box != nullptr) box->setProperty("lorvik_radio_group", true);
}

bool IsRadioGroup(const QGroupBox* box) { return box != nullptr && box->property("lorvik_radio_group").toBool(); }

// The first row alone decides, so the items must be added before asking; a list without model or
// rows counts as plain.
bool IsCheckList(const QListView* list) {
  const QAbstractItemModel* m = list != nullptr ? list->model() : nullptr;
  if (m == nullptr || m->rowCount() == 0) return false;
  // List items can be checked by default; a check list's items carry a check state.
  const QModelIndex first = m->index(0, list->modelColumn());
  return (m->flags(first) & Qt::ItemIsUserCheckable) && m->data(first, Qt::CheckStateRole).isValid();
}

// Switching on sets this fixed choice of triggers; it does not bring back those the table had
// before.
void SetGridEditing(QTableView* table, bool on) {
  table->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void SetGradientToolBar(QToolBar* bar) {
  bar->setStyleSheet(QStringLiteral(
      "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 palette(light), stop:1 palette(button)); }"));
}

// The number is the count of all objects below the owner, with the new bevel already among them.
// The explicit show is needed because a child added to a visible parent stays hidden.
QFrame* NewBevel(QWidget* parent, QWidget* owner) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setObjectName(QStringLiteral("Be_dyn%1").arg(owner->findChildren<QObject*>().size()));
  bevel->show();
  return bevel;
}

void AdaptBreakLine(QLabel* La, const QString& text, bool change_top) {
  QWidget* parent = La->parentWidget();
  if (!parent) return;
  // QLabel is itself a QFrame, so a label as parent is excluded and keeps its frame.
  if (auto* panel = qobject_cast<QFrame*>(parent); panel && !qobject_cast<QLabel*>(parent))
    panel->setFrameShape(QFrame::NoFrame);
  La->setText(text);
  La->adjustSize();
  // Must come before the bevels, which take their height position from the label.
  if (change_top) La->move(La->x(), 5);
  const bool hasText = !text.isEmpty();
  QWidget* owner = La->window();
  QFrame* first = NewBevel(parent, owner);
  const int h = La->height();
  // With text, a stub from 5 to 15 puts the label at 23 and a second line fills the rest. Without
  // text, one line spans the parent and the label lands just outside it.
  first->setGeometry(5, La->y() + h / 2, hasText ? 10 : parent->width() - 5 - 5, h - h / 2);
  La->move(first->x() + first->width() + 8, La->y());
  if (hasText) {
    QFrame* second = NewBevel(parent, owner);
    const int left = La->x() + La->width() + 8;
    second->setGeometry(left, first->y(), parent->width() - left - 5, first->height());
  }
}

// Red is the low byte: 0x00405060 gives rgb(96,80,64).
QString CssRgb(uint32_t c) {
  return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

namespace {
// What a shaded heading looks like: under a custom style its panel colour darkened by 30 and its
// text colour; else the styler's caption colours; without either, nothing to change.
struct ShadedLook {
  std::optional<TColor> from, to, font;
  bool styler = false;
  uint8_t fontStyle = 0;
};
ShadedLook ShadedHeadingLook(const TAdvPanelStyler* styler) {
  ShadedLook look;
  if (IsCustomStyleActive()) {
    const auto tcolor = [](const QColor& c) { return static_cast<TColor>(c.red() | c.green() << 8 | c.blue() << 16); };
    const QPalette pal = QApplication::palette();
    look.from = look.to = ChangeColorBrightness(tcolor(pal.color(QPalette::Window)), -30);
    look.font = tcolor(pal.color(QPalette::WindowText));
  } else if (styler) {
    look.from = styler->Caption.Color;
    look.to = styler->Caption.ColorTo;
    look.font = styler->Caption.FontColor;
  }
  // The font style comes from the styler even when a custom style supplies the colours.
  if (styler) {
    look.styler = true;
    look.fontStyle = styler->Caption.FontStyle;
  }
  return look;
}

// The selector names the bar so that the label inside does not inherit the gradient; the object
// name must therefore be set first.
void PaintShader(QWidget* shader, const ShadedLook& look) {
  if (!look.from) return;
  shader->setStyleSheet(QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                       "stop:0 %2, stop:1 %3); }")
                            .arg(shader->objectName(), ToQColor(*look.from).name(), ToQColor(*look.to).name()));
}

void StyleHeadingLabel(QLabel* La, const ShadedLook& look) {
  if (look.font) {
    QPalette pal = La->palette();
    pal.setColor(QPalette::WindowText, ToQColor(*look.font));
    La->setPalette(pal);
  }
  if (!look.styler) return;
  QFont f = La->font();
  // Bold is set whatever the bits say: 2 gives bold italic, 4 bold underlined.
  f.setItalic(look.fontStyle & 2);
  f.setUnderline(look.fontStyle & 4);
  f.setStrikeOut(look.fontStyle & 8);
  f.setBold(true);
  La->setFont(f);
}

bool IsShadedHeadingBar(const QWidget* w) {
  return w && qobject_cast<const QFrame*>(w) && w->objectName().startsWith(QStringLiteral("Sh_dyn"));
}
}  // namespace

void AdaptBreakShaded(QLabel* La, const QString& text, bool change_top, const TAdvPanelStyler& styler) {
  QWidget* parent = La->parentWidget();
  if (!parent) return;
  const ShadedLook look = ShadedHeadingLook(&styler);
  La->setAutoFillBackground(false);
  // The text first, so that the bar takes the label's height with it.
  La->setText(text);
  La->adjustSize();
  QFrame* shader = nullptr;
  if (IsShadedHeadingBar(parent)) {
    shader = static_cast<QFrame*>(parent);
    // A height of 4 marks the thin bar of an empty heading; it grows back here before the text is
    // shown. A reused bar keeps its position and fill, and AdaptShaderStyle repaints it.
    if (shader->height() == 4) shader->resize(shader->width(), La->height() + 2);
    if (shader->parentWidget()) shader->resize(shader->parentWidget()->width() - 10, shader->height());
  } else {
    QWidget* owner = La->window();
    // Deleted objects can make a count come up again, so the number rises until the name is free.
    int n = static_cast<int>(owner->findChildren<QObject*>().size()) + 1;
    while (owner->findChild<QObject*>(QStringLiteral("Sh_dyn%1").arg(n))) ++n;
    shader = new QFrame(parent);
    shader->setObjectName(QStringLiteral("Sh_dyn%1").arg(n));
    shader->setGeometry(5, change_top ? 2 : La->y(), parent->width() - 10, La->height() + 2);
    PaintShader(shader, look);
    shader->show();
  }
  StyleHeadingLabel(La, look);
  // Changing the parent hides the label and makes its position relative to the bar, hence the move
  // and show after it.
  La->setParent(shader);
  La->move(10, 1);
  La->show();
  if (text.trimmed().isEmpty()) shader->resize(shader->width(), 4);
}

void AdaptShaderStyle(QWidget* AShader, const TAdvPanelStyler* styler) {
  if (!IsShadedHeadingBar(AShader)) return;
  const ShadedLook look = ShadedHeadingLook(styler);
  PaintShader(AShader, look);
  for (QObject* o : AShader->children())
    if (auto* label = qobject_cast<QLabel*>(o)) StyleHeadingLabel(label, look);
}

namespace {
// While it lives, a form whose scroll area shows scroll bars is enlarged so that the area shows
// all of its content from the origin; afterwards the form, the area and the scroll positions are
// as they were.
class ShowWholeContent {
 public:
  explicit ShowWholeContent(QWidget* form) : form_(form) {
    for (QScrollArea* a : form->findChildren<QScrollArea*>()) {
      bool nested = false;
      for (QWidget* p = a->parentWidget(); p && p != form; p = p->parentWidget())
        nested = nested || qobject_cast<QScrollArea*>(p) != nullptr;
      // Takes the first outermost area with a scroll bar; isVisibleTo also answers for a form not
      // yet shown.
      if (!nested && (a->horizontalScrollBar()->isVisibleTo(a) || a->verticalScrollBar()->isVisibleTo(a))) {
        area_ = a;
        break;
      }
    }
    if (!area_) return;
    h_ = area_->horizontalScrollBar()->value();
    v_ = area_->verticalScrollBar()->value();
    formSize_ = form->size();
    areaSize_ = area_->size();
    const QSize client = area_->viewport()->size();
    QSize needed = client;
    if (QWidget* content = area_->widget()) {
      needed = needed.expandedTo(content->size());
      // Children may reach past the content's edges: one at 500,350 sized 60 x 20 in a 400 x 300
      // content needs 560 x 370.
      for (QObject* o : content->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && !c->isHidden())
          needed = needed.expandedTo(QSize(c->x() + c->width(), c->y() + c->height()));
    }
    if (needed.width() <= client.width() && needed.height() <= client.height()) return;
    const int dx = needed.width() - client.width() + 10, dy = needed.height() - client.height() + 10;
    form->resize(formSize_.width() + dx, formSize_.height() + dy);
    // Lays out at once, so that the size comparison below sees whether the area followed the form.
    if (form->layout()) form->layout()->activate();
    // An area outside a layout does not follow its form.
    if (area_->size() == areaSize_) {
      area_->resize(areaSize_.width() + dx, areaSize_.height() + dy);
      areaResized_ = true;
    }
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
    enlarged_ = true;
  }
  ~ShowWholeContent() {
    if (!enlarged_) return;
    if (areaResized_ && area_) area_->resize(areaSize_);
    if (form_) {
      form_->resize(formSize_);
      if (form_->layout()) form_->layout()->activate();
    }
    // Scroll positions come last, because their range depends on the restored sizes and a value
    // outside it would be cut.
    if (area_) {
      area_->horizontalScrollBar()->setValue(h_);
      area_->verticalScrollBar()->setValue(v_);
    }
  }
  ShowWholeContent(const ShowWholeContent&) = delete;
  ShowWholeContent& operator=(const ShowWholeContent&) = delete;

 private:
  // Guarded pointers turn null if the form or area is deleted meanwhile, and the destructor then
  // skips it.
  QPointer<QWidget> form_;
  QPointer<QScrollArea> area_;
  QSize formSize_, areaSize_;
  int h_ = 0, v_ = 0;
  bool enlarged_ = false, areaResized_ = false;
};
}  // namespace

bool FormPrint(QWidget* form, system_rec_t* sys) {
  if (!form || !sys || !sys->P_sys_rec) return false;
  // Must live until the function returns: its destructor restores the form on success and failure
  // alike.
  const ShowWholeContent whole(form);
  TLORVIKPrinter* printer = GetSettingsPrinter(sys->P_sys_rec);
  system_GUI_rec_t* gui = SystemGUIRecOf(sys);
  steuer_G_rec_t* steuer = gui ? gui->P_steuer_GUI_rec.get() : nullptr;
  if (steuer) steuer->IsFormPrint = true;
  bool printed = false;
  if (printer->BeginDoc() > 0) {
    QPainter* p = printer->Canvas();
    const QRect page(0, 0, printer->PageWidth(), printer->PageHeight());
    const QSize size = form->size();
    if (p && size.width() > 0 && size.height() > 0) {
      // Fitted to the page, the aspect ratio kept.
      const double scale = std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
      p->save();
      // The smaller ratio fits both ways: a 300 x 200 form on a 6000 x 8000 page is scaled by 20
      // to 6000 x 4000.
      p->scale(scale, scale);
      // With DrawChildren alone the form's own background is not drawn, so the paper stays blank
      // around the widgets.
      form->render(p, QPoint(), QRegion(), QWidget::DrawChildren);
      p->restore();
      printed = true;
    }
    printer->EndDoc();
  }
  if (steuer) steuer->IsFormPrint = false;
  return printed;
}

}  // namespace lorvik
