/*
 * Gives the widgets of a form their language-dependent fonts, captions, colours and input hints,
 * and opens the help pages. DoSprachwechsel walks a form and hands its widgets to AdaptOne, which
 * picks one adapting method by the widget's type. Those methods install delegates, styles, event
 * filters or caption boxes that call back into the adapter's drawing methods while the form
 * paints. AdaptFont leaves its last result in Font, which the item drawing reuses. ResetEvents
 * takes the drawing hooks back; it has to run before the adapter goes, because the caption boxes
 * hold a plain pointer to it.
 */
#include "forms/adapt_class.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontInfo>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOption>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "forms/button_aligner.h"
#include "charts/gr_records.h"
#include "charts/markup.h"
#include "charts/qt_canvas.h"
#include "charts/qt_fonts.h"
#include "core/dialog_box.h"
#include "core/language_keys.h"
#include "core/sys_record.h"
#include "core/text_utils.h"
#include "forms/gui_records.h"
#include "forms/office_hint.h"
#include "graphics/draw_helpers.h"
#include "graphics/font_info.h"
#include "text/db_text.h"
#include "text/text_module.h"
#include "platform/os/text_case.h"

namespace lorvik {

namespace fs = std::filesystem;

namespace {

// Button, kind and mark names are ASCII: folded alike under every locale.
std::string Lower(const std::string& s) { return os::AsciiLower(s); }

// The error_code overload does not throw: a missing or unreachable path simply gives false.
bool FileExists(const std::string& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// An empty path becomes "/", "help" becomes "help/", and "help/" stays as it is.
std::string WithDelimiter(const std::string& p) { return (!p.empty() && p.back() == '/') ? p : p + "/"; }

// The item painter the adapter installs on combo boxes and grids; known by its object name.
constexpr const char* kPainterName = "lorvik_item_painter";

// The item height a combo box asks for (its "ItemHeight"); 0 for other views.
int ComboItemHeight(const QObject* o) {
  // A property that was not set reads as 0, so the std::max in the callers then leaves the height
  // alone.
  const auto* c = qobject_cast<const QComboBox*>(o);
  return c != nullptr ? c->property("ItemHeight").toInt() : 0;
}

// Draws items through the adapter's DrawItemText. The view or combo box is its parent, which is
// also where sizeHint looks for the item height. The class has no meta object of its own, so the
// object name is what tells it from a plain QStyledItemDelegate.
class TItemPainter : public QStyledItemDelegate {
 public:
  TItemPainter(TAdaptClass* adapter, QObject* parent, bool isGrid)
      : QStyledItemDelegate(parent), adapter_(adapter), isGrid_(isGrid) {
    setObjectName(kPainterName);
  }
  // Only a combo box as parent raises the height: with a hint of 14 and an "ItemHeight" of 18 the
  // row gets 18. For grids and lists the second value is 0 and Qt's hint stands.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(std::max(s.height(), ComboItemHeight(parent())));
    return s;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Check-list items keep their check boxes.
    if (index.data(Qt::CheckStateRole).isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    if (!adapter_) {  // the adapter went without taking its painter back: paint as Qt does
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // DrawItemText changes pen and font, and the brush is set here; without save and restore the
    // next item of the view would inherit them.
    painter->save();
    // The brush is how the background reaches DrawItemText, which fills the item's rectangle with
    // it.
    painter->setBrush(option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    adapter_->DrawItemText(*painter, index.data(Qt::DisplayRole).toString().toStdString(), option.rect,
                           option.state.testFlag(QStyle::State_Enabled), selected, isGrid_ ? 0 : option.rect.height());
    painter->restore();
  }

 private:
  // The view owns this delegate and may outlive the adapter, so the pointer has to turn null by
  // itself.
  QPointer<TAdaptClass> adapter_;
  bool isGrid_;
};

// Goes by name because className() would report QStyledItemDelegate for our painter as well.
bool IsOwnPainter(const QAbstractItemDelegate* d) { return d != nullptr && d->objectName() == kPainterName; }

// A combo box's list through a delegate of the form's own: the items are at least the combo box's
// "ItemHeight" high wherever the delegate asks the style for their size.
class TItemHeightStyle : public QProxyStyle {
 public:
  // Shares the painter's object name so that HasOwnStyle recognises it and a second adaptation
  // does not stack another style on the view.
  explicit TItemHeightStyle(QComboBox* combo) : combo_(combo) { setObjectName(kPainterName); }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only the size of view items is raised; other contents keep the style's size. When the combo
    // box is gone the style's answer is used unchanged.
    if (type == CT_ItemViewItem && combo_) s.setHeight(std::max(s.height(), ComboItemHeight(combo_)));
    return s;
  }

 private:
  QPointer<QComboBox> combo_;
};

// A style that hands one control element, drawn with one kind of option, to the adapter; every
// other element stays the style's.
template <class Option, QStyle::ControlElement Element>
class TAdapterPainterStyle : public QProxyStyle {
 public:
  explicit TAdapterPainterStyle(TAdaptClass* adapter) : adapter_(adapter) { setObjectName(kPainterName); }
  // Lets the adapting methods see whose style a widget carries. It is null once that adapter is
  // destroyed, so the style is then replaced as a foreign one would be.
  const TAdaptClass* Adapter() const { return adapter_; }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The cast gives null when the option is of another type or version; the element then falls
    // back to normal drawing, as it does when the adapter is gone.
    const auto* given = qstyleoption_cast<const Option*>(option);
    if (element != Element || given == nullptr || !adapter_) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    painter->save();
    Paint(*adapter_, *given, *painter);
    painter->restore();
  }

 protected:
  // Called with the painter's state saved, so an implementation may change it freely. It passes
  // the background in the brush and the text colour in the pen, as the adapter's drawing methods
  // expect.
  virtual void Paint(TAdaptClass& adapter, const Option& option, QPainter& painter) const = 0;

 private:
  QPointer<TAdaptClass> adapter_;
};

// Tab labels of tab bars drawn by the adapter (the owner-drawn tabs); the tab's shape stays the style's.
class TTabPainterStyle final : public TAdapterPainterStyle<QStyleOptionTab, QStyle::CE_TabBarTabLabel> {
 public:
  using TAdapterPainterStyle::TAdapterPainterStyle;

 protected:
  void Paint(TAdaptClass& adapter, const QStyleOptionTab& tab, QPainter& painter) const override {
    painter.setBrush(tab.palette.brush(QPalette::Window));
    painter.setPen(tab.palette.color(QPalette::WindowText));
    // The handler's rectangle is the tab within its 2-pixel frame; it grows it back.
    adapter.DrawTabCaption(painter, tab.text.toStdString(), tab.rect.adjusted(2, 2, -2, -2),
                           tab.state.testFlag(State_Selected));
  }
};

// Header sections of a header control drawn by the adapter (the owner-drawn sections), CE_Header
// being a whole section. No section painter of its own is given for them, and filling alone would
// leave every header blank: each section is filled and its caption drawn as a status-bar panel's,
// aligned as the section says.
class THeaderPainterStyle final : public TAdapterPainterStyle<QStyleOptionHeader, QStyle::CE_Header> {
 public:
  using TAdapterPainterStyle::TAdapterPainterStyle;

 protected:
  void Paint(TAdaptClass& adapter, const QStyleOptionHeader& header, QPainter& painter) const override {
    // DoDrawStatusBar fills with the painter's brush and writes with its pen, so both must be set
    // before the call. Only the horizontal part of the alignment is passed, as that method centres
    // vertically itself.
    painter.setBrush(header.palette.brush(QPalette::Button));
    painter.setPen(header.palette.color(QPalette::ButtonText));
    adapter.DoDrawStatusBar(painter, header.text.toStdString(), header.rect,
                            header.textAlignment & Qt::AlignHorizontal_Mask);
  }
};

// A status-bar panel (a label of the bar) painted by the adapter in place of its own painting.
class TPanelPainter : public QObject {
 public:
  // The label is the parent, so the painter is deleted with it and nobody else has to keep the
  // pointer.
  TPanelPainter(TAdaptClass* adapter, QLabel* panel) : QObject(panel), adapter_(adapter) {
    setObjectName(kPainterName);
    panel->installEventFilter(this);
    // Shows the adapter's drawing at once instead of at the label's next repaint.
    panel->update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* panel = qobject_cast<QLabel*>(watched);
    // Returning false passes the event on. Everything but painting stays with the label, and after
    // the adapter has gone the label paints itself again.
    if (e->type() != QEvent::Paint || panel == nullptr || !adapter_) return false;
    // The bar's colours: a panel has none of its own.
    const QWidget* bar = panel->parentWidget() != nullptr ? panel->parentWidget() : panel;
    QPainter painter(panel);
    painter.setBrush(bar->palette().brush(QPalette::Window));
    painter.setPen(bar->palette().color(QPalette::WindowText));
    painter.setFont(panel->font());
    adapter_->DoDrawStatusBar(painter, panel->text().toStdString(), panel->rect(),
                              panel->alignment() & Qt::AlignHorizontal_Mask);
    // Stops the event here; otherwise the label would draw its text a second time over the
    // adapter's.
    return true;
  }

 private:
  QPointer<TAdaptClass> adapter_;
};

// The panel painter of a status-bar label; nullptr without one (the painter has no meta object
// of its own, so no qobject_cast).
TPanelPainter* PanelPainterOf(const QWidget* panel) {
  for (QObject* c : panel->children())
    if (auto* p = dynamic_cast<TPanelPainter*>(c)) return p;
  return nullptr;
}

// A widget without a style of its own returns the application's style from style(), so a null
// check would not be enough; the object name makes the difference.
bool HasOwnStyle(const QWidget* w) {
  return w->style() != nullptr && w->style()->objectName() == kPainterName;
}

// Sets a style made for one widget; the widget owns it.
void SetOwnStyle(QWidget* w, QStyle* style) {
  // The old style must be read before setStyle, as style() gives the new one afterwards. A style
  // that is not ours is left undeleted, since somebody else owns it.
  QStyle* old = HasOwnStyle(w) ? w->style() : nullptr;
  // QWidget::setStyle does not take ownership; the parent is what frees the style with the widget.
  style->setParent(w);
  w->setStyle(style);
  if (old != nullptr) old->deleteLater();  // a child of the widget: after this event, or with the widget
}

// Back to the application's style; an own style goes with it.
void ResetOwnStyle(QWidget* w) {
  if (!HasOwnStyle(w)) return;
  QStyle* old = w->style();
  // A null style puts the widget back on the application's style.
  w->setStyle(nullptr);
  old->deleteLater();  // a child of the widget: after this event, or with the widget
}

// A delegate no form has chosen: the combo box's own, or the plain one a view makes itself.
bool IsDefaultComboDelegate(const QAbstractItemDelegate* d) {
  // Qt keeps these two classes private, so they can only be told by name. Our own painter reports
  // QStyledItemDelegate and so does not count as default, which keeps a second walk from replacing
  // it.
  if (d == nullptr) return true;
  const char* cls = d->metaObject()->className();
  return std::strcmp(cls, "QComboMenuDelegate") == 0 || std::strcmp(cls, "QComboBoxDelegate") == 0;
}
bool IsDefaultViewDelegate(const QAbstractItemDelegate* d) {
  // The exact meta object is compared, so subclasses with Q_OBJECT count as chosen by the form.
  // Our painter shares the plain delegate's meta object and is excluded by its name. A form's own
  // delegate without Q_OBJECT needs an object name to be left in place.
  return d == nullptr || (d->metaObject() == &QStyledItemDelegate::staticMetaObject && d->objectName().isEmpty());
}

QColor ColorOf(TColor c) { return ToQColor(c); }

}  // namespace

// Turns a text placed in an edit into the tag of a numeric field, ignoring case: "VUI" gives
// kTagUnsignedInt, and "0" counts as a signed float. The result 0 means the text is no mark.
int32_t NumericMarkOfText(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "vi" || t == "vsi") return kTagSignedInt;
  if (t == "vui") return kTagUnsignedInt;
  if (t == "vf" || t == "vsf" || t == "0") return kTagSignedFloat;
  if (t == "vuf") return kTagUnsignedFloat;
  return 0;
}

// Chooses the help page in three steps: an index.html in the folder, then the page of the context
// under ENG/NetHelp, then default.htm there. For "/srv/help" and context 120 without an
// index.html, the second step looks for "/srv/help/ENG/NetHelp/120.htm". The separator follows the
// path given, a backslash if it holds one.
THelpTarget WebHelpTarget(const std::string& path_hlp, const std::string& LangName, int32_t context) {
  std::string base = path_hlp;
  const char sep = base.find('\\') != std::string::npos ? '\\' : '/';
  if (base.empty() || base.back() != sep) base += sep;
  // With an index.html the context is not used, only the language: "GER" asks for German and every
  // other name for English.
  if (FileExists(base + "index.html")) return {base + "index.html", LangName == "GER" ? "?lang=de" : "?lang=en"};
  const std::string page = context > 0 ? std::to_string(context) + ".htm" : "default.htm";
  const std::string folder = base + "ENG" + sep + "NetHelp" + sep;
  if (FileExists(folder + page)) return {folder + page, ""};
  // The last choice is returned without looking whether it exists; a failure shows only when the
  // page is opened.
  return {folder + "default.htm", ""};
}

// Paints the slice Part of a vertical gradient that spans Area, with the slice's top left corner
// at Origin. A control can thus draw just its own piece of a background shared with others, and
// the colours meet at the edges.
void DrawGradientPart(TCanvas& canvas, TColor FromColor, TColor ToColor, uint16_t Steps, const TRect& Area,
                      const TRect& Part, TPoint Origin) {
  const int32_t pw = Part.Right - Part.Left, ph = Part.Bottom - Part.Top;
  // Without a second colour there is no gradient: the slice becomes one solid rectangle.
  if (ToColor == clNone) {
    canvas.SetPenColor(FromColor);
    canvas.SetBrushColor(FromColor);
    canvas.SetBrushStyle(bsSolid);
    canvas.Rectangle(TRect{Origin.x, Origin.y, Origin.x + pw, Origin.y + ph});
    return;
  }
  // Steps is a divisor below, so 0 counts as one band.
  if (Steps == 0) Steps = 1;
  const TColor from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  const double t = static_cast<double>(Area.Bottom - Area.Top) / Steps;
  // An empty or upside-down Area has no bands, and the divisions by t that follow need it above
  // zero.
  if (t <= 0) return;
  // Only bands that touch Part are drawn. With Area 0 to 100, 10 steps and Part 25 to 55, t is 10,
  // first is trunc(2.5) = 2 and last is 9 - trunc(4.5) = 5.
  const int first = static_cast<int>(std::trunc((Part.Top - Area.Top) / t));
  const int last = Steps - 1 - static_cast<int>(std::trunc((Area.Bottom - Part.Bottom) / t));
  if (last < first) return;
  for (int i = std::max(first, 0); i <= last; ++i) {
    auto channel = [&](int32_t f, int32_t e) {
      // The share is i / Steps, so the end colour itself is not reached within Area: from 0 to 200
      // in 10 steps, band 3 gives 60 and band 9 gives 180.
      return f + static_cast<int32_t>(std::lround(static_cast<double>(i) * (e - f) / Steps));
    };
    const TColor c = RGBColor(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
                              channel(GetBValue(from), GetBValue(to)));
    canvas.SetPenColor(c);
    canvas.SetBrushColor(c);
    canvas.SetBrushStyle(bsSolid);
    const int32_t p = static_cast<int32_t>(std::lround(i * t));
    TRect band;
    band.Left = Origin.x;
    band.Right = Origin.x + pw;
    // Clips the band to the slice. In the example above band 2 starts at 20, which is 5 above
    // Part, so its top is cut to 0.
    band.Top = Origin.y + std::max(0, Area.Top + p - Part.Top);
    // The extra row makes a band overlap the next one, which then paints over it, so rounding
    // leaves no gaps. Band 2 of the example ends at 20 + 10 + 1 - 25 = 6 while band 3 starts at 5.
    band.Bottom = Origin.y + std::min(Area.Top + p + static_cast<int32_t>(std::lround(t)) + 1 - Part.Top, ph);
    canvas.Rectangle(band);
  }
}

// True when the application has a style sheet or runs a style other than plain "fusion" or
// "windows". The names are compared whole, so "windowsvista" counts as custom.
bool IsCustomStyleActive() {
  if (qApp == nullptr) return false;
  if (!qApp->styleSheet().isEmpty()) return true;
  const QString name = QApplication::style()->name();
  return name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0 &&
         name.compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0;
}

// Compares only the beginning of the name: "windows11" matches, "windowsvista" does not.
bool IsWindows10StyleActive() {
  return qApp != nullptr && QApplication::style()->name().startsWith(QStringLiteral("windows1"), Qt::CaseInsensitive);
}

// ---- TAdaptClassBase ----

TAdaptClassBase::TAdaptClassBase() = default;
TAdaptClassBase::~TAdaptClassBase() = default;

// The hook is optional; without one the adaptation goes on as if it had been called.
void TAdaptClassBase::DoDialogCallBack(QObject* component, bool HeightAdapt) {
  if (DialogCallBack) DialogCallBack(component, HeightAdapt);
}

// ---- TAdaptClass ----

TAdaptClass::TAdaptClass() {
  // The default way to open help; both the web pages and the local help files go through this
  // member. A path containing "://" is taken as a URL, anything else as a local file.
  OpenHelp = [](const std::string& path, const std::string& query) {
    QUrl url = path.find("://") != std::string::npos ? QUrl(QString::fromStdString(path))
                                                     : QUrl::fromLocalFile(QString::fromStdString(path));
    // The query arrives with its leading "?", which setQuery does not want; "?lang=de" is passed
    // on as "lang=de".
    if (!query.empty()) url.setQuery(QString::fromStdString(query.substr(1)));
    return QDesktopServices::openUrl(url);
  };
}

// Adjusts a font to the current language in place. Font and has_font are set before the early
// return, so DrawItemText has a font even without font information. Each call overwrites Font, so
// items are drawn with the font adapted last.
void TAdaptClass::AdaptFont(QFont& font, bool) {
  Font = font;
  has_font = true;
  if (p_FontInfoRec == nullptr) return;
  TFont f;
  f.Name = font.family().toStdString();
  // pointSize() is -1 for a font sized in pixels; such a font is treated as 8 points.
  f.Size = font.pointSize() > 0 ? font.pointSize() : 8;
  f.Style = static_cast<uint8_t>((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                                 (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
  {
    // The font list is shared through p_FontInfoRec, so it is only used under its mutex. The block
    // ends the lock before the font is written back.
    std::lock_guard<std::mutex> lock(p_FontInfoRec->CS_GlobalFontInfo);
    AdaptFontToLangKey(&p_FontInfoRec->GlobalFontInfoList, f, Sprache_key);
  }
  // An empty substitute means there is none, and the family chosen for the language stays.
  font.setFamily(QString::fromStdString(SubstituteFamily(f.Name).empty() ? f.Name : SubstituteFamily(f.Name)));
  font.setPointSize(f.Size);
  Font = font;
}

void TAdaptClass::AdaptWidgetFont(QWidget* w) {
  QFont f = w->font();
  AdaptFont(f, false);
  // An unchanged font is not set again, which would send font change events and lay the widget out
  // anew for nothing.
  if (f != w->font()) w->setFont(f);
}

// Calls ReadText without testing it, so callers must first make sure that it is set, as
// AdaptBitBtn does with its captions flag.
std::string TAdaptClass::Caption(int32_t g, int32_t k, int32_t s) { return ReadText(p_DB_text, g, k, s, 0, false); }

// Finds the caption box AdaptButtonControl stored in the button's property, or null. Callers cast
// the result to TQOfficeHintPaintBox unchecked, so nothing else may be stored there under a name
// starting with "PB_dyn".
QWidget* TAdaptClass::GetPaintbox(const QWidget* control) {
  if (control == nullptr) return nullptr;
  auto* box = qobject_cast<QWidget*>(control->property("lorvik_caption_box").value<QObject*>());
  if (box == nullptr || !box->objectName().startsWith(QStringLiteral("PB_dyn"))) return nullptr;
  return box;
}

// Once a button has a caption box its own text has moved there, so the new caption must go to the
// box. Texts that have not changed cause no repaint.
void TAdaptClass::SetButtonCaption(QAbstractButton* control, const std::string& caption) {
  if (auto* box = static_cast<TQOfficeHintPaintBox*>(GetPaintbox(control))) {
    if (box->CaptionText != caption) {
      box->CaptionText = caption;
      box->update();
    }
    return;
  }
  const QString q = QString::fromStdString(caption);
  if (control->text() != q) control->setText(q);
}

void TAdaptClass::AdaptBitBtn(QPushButton* b, bool HeightAdapt) {
  // The callback runs before name, kind and click properties are read, so what it changes on the
  // button still counts below.
  DoDialogCallBack(b, HeightAdapt);
  const std::string name = Lower(b->objectName().toStdString());
  // A button made at run time may name its kind ("bkOK", "bkCancel", ...) in the property "Kind".
  std::string kind = Lower(b->property("Kind").toString().toStdString());
  // True when the form handles the click or an earlier walk already connected it. Without the
  // second property each language change would add a connection, and one click would open help
  // several times.
  const bool ownClick = b->property("OnClickAssigned").toBool() || b->property("lorvik_adapter_click").toBool();
  const bool captions = ReadText && p_DB_text != nullptr;
  auto setCaption = [b](const std::string& text) {
    const QString q = QString::fromStdString(text);
    if (b->text() != q) b->setText(q);
  };
  if (name == "bb_help" || kind == "bkhelp") {
    if (!ownClick) {
      connect(b, &QPushButton::clicked, this, [this, b] { BB_HelpClick(b); });
      b->setProperty("lorvik_adapter_click", true);
    }
    if (kind == "bkhelp") {
      kind = "bkcustom";  // a help button known by its kind keeps its caption
      // The new kind is stored on the button too, so a later walk no longer matches "bkhelp". The
      // connection made here stays.
      b->setProperty("Kind", QStringLiteral("bkCustom"));
    }
  } else if (name == "bb_close" || kind == "bkclose") {
    if (captions) setCaption(Caption(2, 1200, 1));
    if (!ownClick) {
      connect(b, &QPushButton::clicked, this, [this, b] { BB_CloseClick(b); });
      b->setProperty("lorvik_adapter_click", true);
    }
  }
  struct Row {
    const char* name;
    const char* kind;
    int32_t g, k, s;
  };
  // Texts for the standard buttons, found by name or by kind; the first matching row wins. The
  // close button has its text set above and is not in the table.
  static const Row rows[] = {{"bb_ok", "bkok", 3, 280, 1},     {"bb_cancel", "bkcancel", 3, 290, 1},
                             {"bb_help", "bkhelp", 3, 320, 1}, {"bb_print", "", 2, 20001, 1},
                             {"bb_change", "", 3, 400, 1},     {"bb_abort", "bkabort", 2, 1900, 1},
                             {"bb_store", "", 2, 1250, 0}};
  if (captions) {
    for (const auto& r : rows) {
      // The test for an empty kind is needed: a button without a "Kind" also has an empty string,
      // and would otherwise match the "bb_print" row and get its caption.
      if (name == r.name || (*r.kind != '\0' && kind == r.kind)) {
        setCaption(Caption(r.g, r.k, r.s));
        break;
      }
    }
  }
  if (HeightAdapt && b->height() != 22) b->resize(b->width(), 22);
  QFont f = b->font();
  // Style and size are brought to a plain 8 points first, so that AdaptFont below starts from the
  // same base on each walk.
  f.setBold(false);
  f.setItalic(false);
  f.setUnderline(false);
  f.setStrikeOut(false);
  if (f.family() == QStringLiteral("System")) f.setFamily(QStringLiteral("MS Sans Serif"));
  f.setPointSize(8);
  if (GlyphOff && !b->icon().isNull()) b->setIcon(QIcon());
  if (b->isDefault()) b->setDefault(false);
  AdaptFont(f, false);
  if (f != b->font()) b->setFont(f);
}

// Splits a button in two: the button itself shrinks to its indicator, and a box beside it draws
// the caption, which may hold markup. Before the form is created the first call makes the box;
// afterwards an existing box is only moved along with the button.
void TAdaptClass::AdaptButtonControl(QAbstractButton* rb) {
  const int W = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, rb) + 1;
  // The box starts slightly inside the button. With an indicator of 13, W is 14 and O is
  // lround(12.6) = 13, so they overlap by one pixel.
  const int O = static_cast<int>(std::lround(0.9 * W));
  auto* box = static_cast<TQOfficeHintPaintBox*>(GetPaintbox(rb));
  const bool plain = qobject_cast<QCheckBox*>(rb) != nullptr || qobject_cast<QRadioButton*>(rb) != nullptr;
  // A check box or radio button without a caption needs no box; it is only narrowed to its
  // indicator.
  if (plain && ((rb->text().isEmpty() && box == nullptr) || (box != nullptr && box->CaptionText.empty()))) {
    rb->resize(W, rb->height());
    return;
  }
  if (form_is_created && box != nullptr) {
    box->move(rb->x() + O, rb->y());
    return;
  }
  // A button no wider than its indicator has no room for a caption, and one that already has a box
  // must not get a second.
  if (rb->width() <= W || box != nullptr) return;
  box = new TQOfficeHintPaintBox(rb->parentWidget());
  box->setObjectName(QStringLiteral("PB_dyn1"));
  box->OwnerControl = rb;
  rb->setProperty("lorvik_caption_box", QVariant::fromValue<QObject*>(box));
  // The box is a sibling of the button, not its child, so it would stay behind when the button
  // alone is deleted.
  connect(rb, &QObject::destroyed, box, &QObject::deleteLater);
  // Takes the button's full width, so this has to come before the button is narrowed at the end.
  box->setGeometry(rb->x() + O, rb->y(), rb->width() - O, rb->height());
  box->setFont(rb->font());
  box->CaptionText = rb->text().toStdString();
  box->setToolTip(rb->toolTip());
  // Captures the adapter by plain pointer; ResetEvents clears the handler for that reason.
  box->OnPaint = [this](TQOfficeHintPaintBox* pb, QPainter& p) {
    auto* control = qobject_cast<QAbstractButton*>(pb->OwnerControl);
    if (control == nullptr || !control->isVisible()) return;
    // A text set on the button later is also taken over here, at the box's next paint. Clearing a
    // caption does not work this way, as an empty text is ignored; SetButtonCaption does it.
    if (!control->text().isEmpty()) {  // the caption moves into the box at its first paint
      pb->CaptionText = control->text().toStdString();
      control->setText(QString());
    }
    // The control's colour is its window colour (a button's own background role is the button face).
    p.fillRect(pb->rect(), control->palette().color(QPalette::Window));
    const QRect inner = pb->rect().adjusted(5, 1, -1, -1);
    QRect textRect = inner;
    const TColor textColor = GetVariableColor(control);
    if (p_gr_handle_ges != nullptr && p_FontInfoRec != nullptr) {
      // The markup drawing works on a canvas of its own, so the caption goes into a transparent
      // image that is then laid over the filled background.
      QImage img(pb->size(), QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      {
        QtCanvas canvas(img);
        // The drawing context is shared with other users, so its canvas is put back afterwards.
        // That must happen inside this block, since the local canvas ends with it and the context
        // would keep a dangling pointer.
        TDrawTarget* remembered = p_gr_handle_ges->P_canvas;
        SetGrHandleGesCanvas(*p_gr_handle_ges, &canvas);
        // QRect's right and bottom lie inside the rectangle, TRect's just outside, hence the + 1.
        // A box 100 wide has inner from 5 to 98, which becomes Left 5 and Right 99.
        const TRect box{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1};
        TRect bounds = box;
        auto& ini = p_gr_handle_ges->gr_ini;
        (void)ini;
        std::lock_guard<std::mutex> lock(p_FontInfoRec->CS_GlobalFontInfo);
        DrawMarkupText(&p_FontInfoRec->GlobalFontInfoList, *p_gr_handle_ges, pb->CaptionText, 64, 24, 0, 0, 0, &box,
                       bounds, 0);
        SetGrHandleGesCanvas(*p_gr_handle_ges, remembered);
        textRect = QRect(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
      }
      p.drawImage(0, 0, img);
    } else {
      // Without a drawing context the caption is drawn as plain text.
      p.setPen(ColorOf(textColor));
      p.setFont(pb->font());
      p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(pb->CaptionText), &textRect);
    }
    // Copied at each paint, so a hint changed on the button reaches the box without a call of its
    // own.
    if (auto* h = dynamic_cast<TQOfficeHintCheckBox*>(control)) {
      pb->HintTitle = h->HintTitle;
      pb->HintText = h->HintText;
    } else if (auto* r = dynamic_cast<TQOfficeHintRadioButton*>(control)) {
      pb->HintTitle = r->HintTitle;
      pb->HintText = r->HintText;
    }
    // Tag holds the right end of the focus frame. A text from 5 to 60 gives 5 + 60 + 1 - 4 = 62,
    // and the frame drawn below covers columns 4 to 61, one pixel beyond the text on either side.
    pb->Tag = textRect.left() + textRect.right() + 1 - 4;
    if (control->hasFocus()) {
      QPen pen(ColorOf(textColor));
      pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(4, 0, std::max(0, pb->Tag - 4) - 1, pb->height() - 1));
    }
  };
  // The box paints part of the button's appearance, so it is refreshed whenever the button's state
  // changes.
  connect(rb, &QAbstractButton::toggled, box, qOverload<>(&QWidget::update));
  rb->installEventFilter(this);  // entering and leaving the button draw and remove the focus frame
  box->raise();
  box->show();
  rb->resize(W, rb->height());
}

// Adapts an edit's font and sets up numeric input from its tag. Other code can set "Tag"
// beforehand, as the text only replaces it when it is one of the marks.
void TAdaptClass::AdaptEdit(QLineEdit* e) {
  if (e == nullptr) return;
  // The tablet keyboard is the desktop's: nothing to attach.
  AdaptWidgetFont(e);
  DoDialogCallBack(e, false);
  // Only the text an edit is designed with can be a mark. Once the form exists the text is the
  // user's, and an entered "0" must not change the field's kind.
  if (!form_is_created) {
    const int32_t mark = NumericMarkOfText(e->text().toStdString());
    if (mark != 0 && e->property("Tag").toInt() != mark) e->setProperty("Tag", mark);
  }
  // The range test below relies on the order of the tag constants: the integer kinds first, then
  // the float kinds, with no other tags between. Integer fields are limited to digits in addition.
  const int32_t tag = e->property("Tag").toInt();
  // Numeric fields get the numeric input-method hints in place of a closed input method.
  const Qt::InputMethodHints hints =
      tag >= kTagSignedInt && tag <= kTagUnsignedFloat
          ? (tag <= kTagUnsignedInt ? Qt::ImhFormattedNumbersOnly | Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly)
          : Qt::ImhNone;
  if (e->inputMethodHints() != hints) e->setInputMethodHints(hints);
  // The input method the edit asks for; the desktop's module serves every edit alike.
  if (e->property("ImeName").toString().toStdString() != CxDefaultIME)
    e->setProperty("ImeName", QString::fromStdString(CxDefaultIME));
}

// Finds the input method for Chinese, Korean and Japanese; for other languages CxDefaultIME keeps
// its value.
void TAdaptClass::DetermineDefaultIME() {
  if (Sprache_key != kLangChinese && Sprache_key != kLangTradChinese && Sprache_key != kLangKorean &&
      Sprache_key != kLangJapanese)
    return;
  const auto env = [this](const char* name) -> std::string {
    // A reader set by the caller replaces the process environment completely, even where it
    // returns an empty value.
    if (ReadEnvironment) return ReadEnvironment(name);
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
  };
  std::string name = env("QT_IM_MODULE");
  if (name.empty()) {
    const std::string modifiers = env("XMODIFIERS");
    const size_t at = modifiers.find("@im=");
    // Takes the text between "@im=" and the next "@": "@im=fcitx@x=1" gives "fcitx". Without
    // another "@" the count becomes huge and substr stops at the end of the string.
    if (at != std::string::npos) name = modifiers.substr(at + 4, modifiers.find('@', at + 4) - (at + 4));
  }
  CxDefaultIME = std::string(Utf8LeftBytes(name, 256));  // empty when the desktop names no input method
}

// The returned handler may be kept longer than the adapter; it then does nothing.
std::function<void(QObject*)> TAdaptClass::GetBB_HelpClick() {
  return [self = QPointer<TAdaptClass>(this)](QObject* Sender) {
    if (self) self->BB_HelpClick(Sender);
  };
}

void TAdaptClass::PBFocusDraw(QObject* Sender) {
  auto* control = qobject_cast<QAbstractButton*>(Sender);
  QWidget* box = control != nullptr ? GetPaintbox(control) : nullptr;
  // The box paints the frame while its button has the focus and leaves it out otherwise.
  if (box != nullptr && control->isVisible()) box->update();
}

void TAdaptClass::SetLeftTopOfPaintbox(QAbstractButton* RBCB) {
  QWidget* box = RBCB != nullptr ? GetPaintbox(RBCB) : nullptr;
  if (box == nullptr) return;
  box->setVisible(RBCB->isVisible());
  // QFontInfo gives the pixel size actually used, also for fonts sized in points. This offset
  // depends on the font, unlike the one from the indicator width in AdaptButtonControl.
  box->move(RBCB->x() + QFontInfo(RBCB->font()).pixelSize() + 3, RBCB->y());
}

void TAdaptClass::SetHintPaintbox(QAbstractButton* RBCB) {
  QWidget* box = RBCB != nullptr ? GetPaintbox(RBCB) : nullptr;
  if (box != nullptr) box->setToolTip(RBCB->toolTip());
}

// Uses repaint, not update: the box is drawn before this returns.
void TAdaptClass::RepaintPaintbox(QAbstractButton* RBCB) {
  QWidget* box = RBCB != nullptr ? GetPaintbox(RBCB) : nullptr;
  if (box == nullptr) return;
  box->setVisible(RBCB->isVisible());
  box->repaint();
}

bool TAdaptClass::eventFilter(QObject* watched, QEvent* e) {
  // Only looks at the focus events; they still go on to the button.
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) PBFocusDraw(watched);
  return TAdaptClassBase::eventFilter(watched, e);
}

void TAdaptClass::AdaptComboBox(QComboBox* c) {
  AdaptWidgetFont(c);
  // Every combo box: items at least as high as the characters and 5 pixels, never lower than before.
  c->setProperty("ItemHeight", std::max(c->property("ItemHeight").toInt(), QFontInfo(c->font()).pixelSize() + 5));
  // The style covers a delegate the form chose itself, which does not use TItemPainter's sizeHint.
  // With our own painter both lead to the same minimum.
  if (!HasOwnStyle(c->view())) SetOwnStyle(c->view(), new TItemHeightStyle(c));
  if (IsDefaultComboDelegate(c->itemDelegate())) c->setItemDelegate(new TItemPainter(this, c, false));
  DoDialogCallBack(c, false);
}

// Draws the tab labels through this adapter. A style from another adapter, or from one that is
// gone, is replaced; our own is kept so that repeated walks do not renew it.
void TAdaptClass::AdaptTabControl(QTabBar* tabs) {
  AdaptWidgetFont(tabs);
  DoDialogCallBack(tabs, false);
  // Owner-drawn tabs, whatever drew them before.
  auto* current = dynamic_cast<TTabPainterStyle*>(tabs->style());
  if (current == nullptr || current->Adapter() != this) SetOwnStyle(tabs, new TTabPainterStyle(this));
}

void TAdaptClass::AdaptHeaderControl(QHeaderView* header) {
  AdaptWidgetFont(header);
  DoDialogCallBack(header, false);
  auto* current = dynamic_cast<THeaderPainterStyle*>(header->style());
  if (current == nullptr || current->Adapter() != this) SetOwnStyle(header, new THeaderPainterStyle(this));
}

// Looks only at labels directly in the bar. A label whose class declares its own meta object is
// skipped, and one that already has a panel painter does not get a second.
void TAdaptClass::AdaptStatusBar(QStatusBar* bar) {
  AdaptWidgetFont(bar);
  DoDialogCallBack(bar, false);
  // Every panel owner-drawn; a panel class of the form's own keeps its painting.
  for (QLabel* panel : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (panel->metaObject() == &QLabel::staticMetaObject && PanelPainterOf(panel) == nullptr)
      new TPanelPainter(this, panel);
}


void TAdaptClass::AdaptPanel(QFrame* panel) {
  AdaptWidgetFont(panel);
  DoDialogCallBack(panel, false);
  QPalette pal = panel->palette();
  pal.setColor(panel->backgroundRole(), ToQColor(clBtnFace));
  panel->setPalette(pal);
  // Without this Qt would not paint a child widget's background, and the palette colour would not
  // show.
  panel->setAutoFillBackground(true);
  // For other adapters the button face colour is final. The dialog adapter goes on to remove the
  // frame and put the styler's colour over it.
  if (dynamic_cast<TAdaptClassDialog*>(this) == nullptr) return;
  panel->setFrameShape(QFrame::NoFrame);
  ApplyPanelColour(panel);
}

// Does nothing for adapters other than the dialog one or without a styler, so callers need not
// test for either.
void TAdaptClass::ApplyPanelColour(QWidget* w) {
  // The dialog look: group boxes and scroll areas take the panel styler's colour.
  if (dynamic_cast<TAdaptClassDialog*>(this) == nullptr || AdvPanelStyler == nullptr) return;
  QPalette pal = w->palette();
  pal.setColor(w->backgroundRole(), ToQColor(AdvPanelStyler->SettingsColor));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// The first matching type wins, so the order of the tests matters: QDateTimeEdit is also a
// QAbstractSpinBox, and several of the views are also QFrames. A new branch for a derived class
// has to stand before the one for its base.
void TAdaptClass::AdaptOne(QObject* o) {
  auto* w = qobject_cast<QWidget*>(o);
  // A menu is a widget too, but only gets the callback: its font and size stay as they are.
  if (auto* m = qobject_cast<QMenu*>(o)) {
    DoDialogCallBack(m, false);
    return;
  }
  if (w == nullptr) return;
  // Parts of compound widgets are adapted with their owner.
  if (qobject_cast<QLineEdit*>(w) != nullptr &&
      (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr || qobject_cast<QComboBox*>(w->parentWidget()) != nullptr))
    return;
  if (auto* cb = qobject_cast<QCheckBox*>(w)) {
    AdaptWidgetFont(cb);
    AdaptButtonControl(cb);
    DoDialogCallBack(cb, false);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    AdaptComboBox(c);
  } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
    d->resize(d->width(), 21);
    AdaptWidgetFont(d);
    DoDialogCallBack(d, false);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    AdaptEdit(e);
  } else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
    AdaptWidgetFont(rb);
    DoDialogCallBack(rb, false);
    AdaptButtonControl(rb);
  } else if (auto* sp = qobject_cast<QAbstractSpinBox*>(w)) {
    sp->resize(sp->width(), 21);
    AdaptWidgetFont(sp);
    DoDialogCallBack(sp, false);
  } else if (auto* tv = qobject_cast<QTableView*>(w)) {
    AdaptWidgetFont(tv);
    // Only a delegate nobody chose is replaced, so grids with their own cell drawing keep it.
    if (IsDefaultViewDelegate(tv->itemDelegate())) tv->setItemDelegate(new TItemPainter(this, tv, true));
    DoDialogCallBack(tv, false);
  } else if (auto* gb = qobject_cast<QGroupBox*>(w)) {
    AdaptWidgetFont(gb);
    DoDialogCallBack(gb, false);
    ApplyPanelColour(gb);
  } else if (auto* pb = qobject_cast<QPushButton*>(w)) {
    AdaptBitBtn(pb, true);
  } else if (auto* sa = qobject_cast<QScrollArea*>(w)) {
    AdaptWidgetFont(sa);
    DoDialogCallBack(sa, false);
    if (dynamic_cast<TAdaptClassDialog*>(this) != nullptr) sa->setFrameShape(QFrame::NoFrame);
    ApplyPanelColour(sa);
  } else if (auto* lv = qobject_cast<QListView*>(w); lv != nullptr && qobject_cast<QComboBox*>(lv->parentWidget()) == nullptr &&
             lv->parentWidget() != nullptr && qobject_cast<QComboBox*>(lv->parentWidget()->parentWidget()) == nullptr) {
    // List boxes and check lists are drawn by the adapter, as combo items are.
    AdaptWidgetFont(lv);
    if (IsDefaultViewDelegate(lv->itemDelegate())) lv->setItemDelegate(new TItemPainter(this, lv, false));
    DoDialogCallBack(lv, false);
  } else if (IsPanel(w) && static_cast<QFrame*>(w)->frameShape() != QFrame::HLine &&
             static_cast<QFrame*>(w)->frameShape() != QFrame::VLine) {
    AdaptPanel(static_cast<QFrame*>(w));
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    // A page control: its tabs stay the style's; the sheets take the panel styler's colour.
    AdaptWidgetFont(tabs);
    DoDialogCallBack(tabs, false);
    for (int i = 0; i < tabs->count(); ++i) ApplyPanelColour(tabs->widget(i));
  } else if (auto* bar = qobject_cast<QTabBar*>(w); bar != nullptr && qobject_cast<QTabWidget*>(w->parentWidget()) == nullptr) {
    AdaptTabControl(bar);  // a tab control of its own
  } else if (auto* header = qobject_cast<QHeaderView*>(w);
             header != nullptr && qobject_cast<QAbstractItemView*>(w->parentWidget()) == nullptr) {
    AdaptHeaderControl(header);  // a header control of its own; a grid's header is part of the grid
  } else if (auto* status = qobject_cast<QStatusBar*>(w)) {
    AdaptStatusBar(status);
  } else if (qobject_cast<QLabel*>(w) != nullptr ||
             qobject_cast<QTreeView*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
             qobject_cast<QTextEdit*>(w) != nullptr) {
    AdaptWidgetFont(w);
    DoDialogCallBack(w, false);
  }
}

void TAdaptClass::DoSprachwechsel(QWidget* form) {
  if (form == nullptr) return;
  // Must come before the walk, as AdaptEdit copies CxDefaultIME into each edit. The form itself is
  // not adapted, only the widgets in it.
  DetermineDefaultIME();
  // Everything the form holds, caption boxes made during this walk excluded; widgets of other
  // windows (dialogs the form opened) belong to those.
  const QList<QWidget*> all = form->findChildren<QWidget*>();
  QWidget* const window = form->window();
  for (QWidget* w : all) {
    if (w->window() != window) continue;
    if (dynamic_cast<TQOfficeHintPaintBox*>(w) != nullptr) continue;
    if (w->property("lorvik_relay").toBool()) continue;  // replaced control kept as relay
    AdaptOne(w);
  }
}

// Takes back what draws through this adapter. Fonts, captions, sizes and colours stay, and so does
// the combo boxes' item height style, which refers only to the combo box.
void TAdaptClass::ResetEvents(QWidget* form) {
  if (form == nullptr) return;
  for (auto* c : form->findChildren<QComboBox*>())
    if (IsOwnPainter(c->itemDelegate())) c->setItemDelegate(new QStyledItemDelegate(c));
  // Grids, list boxes and check lists (every item view the walk gave a painter).
  for (auto* v : form->findChildren<QAbstractItemView*>())
    if (IsOwnPainter(v->itemDelegate())) v->setItemDelegate(new QStyledItemDelegate(v));
  for (auto* w : form->findChildren<QWidget*>())
    if (auto* box = dynamic_cast<TQOfficeHintPaintBox*>(w)) box->OnPaint = nullptr;  // painted by this adapter
  // Tabs (of tab and page controls), header sections and status-bar panels.
  for (auto* t : form->findChildren<QTabBar*>())
    if (dynamic_cast<TTabPainterStyle*>(t->style()) != nullptr) ResetOwnStyle(t);
  for (auto* h : form->findChildren<QHeaderView*>())
    if (dynamic_cast<THeaderPainterStyle*>(h->style()) != nullptr) ResetOwnStyle(h);
  for (auto* bar : form->findChildren<QStatusBar*>())
    for (QLabel* panel : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (TPanelPainter* painter = PanelPainterOf(panel)) {
        delete painter;  // gone now: the repaint below and a later adaptation must not find it
        panel->update();
      }
}

void TAdaptClass::DrawTabCaption(QPainter& painter, const std::string& caption, const QRect& rect, bool active) {
  // Undoes the 2-pixel inset of the caller: a tab of 80 by 24 arrives as 76 by 20 and becomes 80
  // by 24 again. The active tab is filled with the brush; the others are not filled and have their
  // caption 2 pixels lower.
  QRect r = rect.adjusted(-2, -2, 2, 2);
  if (active) painter.fillRect(r, painter.brush());
  else r.translate(0, 2);
  painter.setBrush(Qt::NoBrush);
  painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(caption));
}

// Shared by status-bar panels and header sections. Two pixels at the left and right remain
// unfilled, and an alignment other than right or centred is drawn as left.
void TAdaptClass::DoDrawStatusBar(QPainter& painter, const std::string& text, const QRect& rect,
                                  Qt::Alignment alignment) {
  const QRect r = rect.adjusted(2, 0, -2, 0);
  painter.fillRect(r, painter.brush());
  Qt::Alignment h = Qt::AlignLeft;
  if (alignment & Qt::AlignRight) h = Qt::AlignRight;
  else if (alignment & Qt::AlignHCenter) h = Qt::AlignHCenter;
  painter.drawText(r, h | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(text.empty() ? " " : text));
}

TColor TAdaptClass::GetVariableColor(const QObject*) const { return clWindowText; }

TColor TAdaptClassDialog::GetVariableColor(const QObject* Sender) const {
  const auto* w = qobject_cast<const QWidget*>(Sender);
  // No widget, or one of a kind not tested below, gives 11. Edits, spin boxes and grids get a
  // background colour, buttons and combo boxes a text colour.
  if (w == nullptr) return 11;
  if (qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QAbstractSpinBox*>(w) != nullptr)
    return w->isEnabled() ? clWindow : clBtnFace;
  if (const auto* t = qobject_cast<const QTableView*>(w))
  {
    // A cell editor has the focus while the grid is in editor mode.
    const QWidget* focus = QApplication::focusWidget();
    // The editor is a child of the viewport. Focus on the grid itself does not count, as
    // isAncestorOf is false for the grid.
    return focus != nullptr && t->viewport()->isAncestorOf(focus) ? clWindow : clBtnFace;
  }
  if (qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr)
    return w->isEnabled() ? clWindowText : clBtnShadow;
  return 11;
}

// Fills the rectangle with the painter's brush and writes one line, centred in height. An
// itemHeight of 0 means the rectangle's own height.
void TAdaptClass::DrawItemText(QPainter& painter, const std::string& text, const QRect& rect, bool enabled,
                               bool selected, int itemHeight) {
  painter.fillRect(rect, painter.brush());
  const int top = rect.top() + 1;
  const int bottom = itemHeight > 0 ? rect.top() + itemHeight : rect.top() + rect.height();
  if (has_font) painter.setFont(Font);
  // Disabled goes before selected: a disabled selected item is written in grey.
  const TColor color = !enabled ? clGrayText : selected ? clHighlightText : clWindowText;
  painter.setPen(ColorOf(color));
  const QFontMetrics fm(painter.font());
  // With the rectangle's top at 0, a height of 20 and a font height of 14, y is 1 + 9 - 7 = 3.
  // drawText takes the baseline, so the ascent is added.
  const int y = top + (bottom - top) / 2 - fm.height() / 2;
  painter.drawText(rect.left() + 2, y + fm.ascent(), QString::fromStdString(text));
}

void TAdaptClass::BB_HelpClick(QObject* Sender) {
  HelpContext = 0;
  auto* w = qobject_cast<QWidget*>(Sender);
  if (w != nullptr) {
    // The window's context is kept as a fallback for CheckShowWebHelp; the search below may find a
    // nearer one.
    HelpContext = w->window()->property("HelpContext").toInt();
    ActiveControl = w->window()->focusWidget();
  }
  int32_t found = 0;
  // Goes from the button outwards and takes the first context that is not 0. With 300 on a group
  // box and 10 on the window, a button in the box opens 300. If none is found, no help is opened.
  for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
    found = p->property("HelpContext").toInt();
    if (found != 0) break;
  }
  if (found == 0) return;
  if (!path_hlp.empty()) {
    std::string lang;
    if (p_DB_text != nullptr && p_DB_text->pDBTextModule) lang = p_DB_text->pDBTextModule->GetSystemLanguageTableName();
    CheckShowWebHelp(path_hlp, lang, found, false, 15);
  }
}

void TAdaptClass::BB_CloseClick(QObject* Sender) {
  // close() sends the window a close event, so the form can still refuse.
  if (auto* w = qobject_cast<QWidget*>(Sender)) w->window()->close();
}

// Tries the web pages first and the local help files when that fails. The result is 42 when a page
// was opened, 2 when opening failed and -1 when it was not tried; values below 32 lead to the
// local files. LangName_in only affects the web pages.
int TAdaptClass::CheckShowWebHelp(const std::string& HlpPath, const std::string& LangName_in, int32_t helpcontext_in,
                                  bool usecontext, int32_t Command) {
  const std::string lang = "ENG";
  const std::string local = WithDelimiter(HlpPath) + "Lorvik" + lang + ".chm";
  int result = -1;
  if (help_active && !path_hlp.empty()) {
    // A context of 0 or less is replaced by the one BB_HelpClick stored; if that is negative too,
    // 0 selects the default page.
    int32_t context = helpcontext_in > 0 ? helpcontext_in : HelpContext;
    if (context < 0) context = 0;
    const THelpTarget t = WebHelpTarget(path_hlp, LangName_in, context);
    result = OpenHelp(t.path, t.query) ? 42 : 2;
    if (DebugMode && result < 32) {
      const std::string msg = "Cannot open ( " + std::to_string(result) + " )\r\n" + t.path;
      ShowDialogBox({.message = msg, .type = DialogType::Information});
    }
  }
  if (result < 32) ShowHTMLHelp(local, HlpPath, lang, Command, usecontext ? helpcontext_in : -1);
  return result;
}

void TAdaptClass::ShowHTMLHelp(const std::string& HlpFilename, const std::string& HlpPath, const std::string& LangName,
                               int32_t, int32_t) {
  // Help files open with the desktop's handler; a topic cannot be chosen from outside.
  std::string file = HlpFilename;
  // Three files are tried in turn: the one given, the English .chm in the help folder, then the
  // .HLP of the language. The first that exists is opened after a warning; if none does, only the
  // error is shown.
  if (!FileExists(file)) file = WithDelimiter(HlpPath) + "LorvikENG.chm";
  if (!FileExists(file)) file = WithDelimiter(HlpPath) + "Lorvik" + LangName + ".HLP";
  if (FileExists(file)) {
    if (ReadText) ShowDialogBox({.message = ReadText(p_DB_text, 1, 2501, 201, 0, false), .type = DialogType::Warning});
    OpenHelp(file, "");
    return;
  }
  if (ReadText) ShowDialogBox({.message = ReadText(p_DB_text, 1, 2501, 101, 0, false), .type = DialogType::Error});
}

// The argument is not used as a parent or otherwise, so the caller has to see to deleting the
// adapter.
TAdaptClassDialog* CreateAdaptClassDialog(QWidget*) { return new TAdaptClassDialog(); }

}  // namespace lorvik
