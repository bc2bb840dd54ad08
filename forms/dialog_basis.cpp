#include "forms/dialog_basis.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <cstdlib>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

#include "charts/qt_canvas.h"
#include "core/sys_record.h"
#include "forms/adapt_class.h"
#include "forms/dialog_tools.h"
#include "forms/gui_records.h"
#include "text/db_text.h"

namespace lorvik {

namespace {
void SetBackground(QWidget* w, TColor color) {
  QPalette pal = w->palette();
  pal.setColor(w->backgroundRole(), ToQColor(color));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}
// A transparent box that reports clicks.
class ClickBox : public QWidget {
 public:
  ClickBox(QWidget* parent, std::function<void(QWidget*)> onClick) : QWidget(parent), onClick_(std::move(onClick)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_) onClick_(this);
  }

 private:
  std::function<void(QWidget*)> onClick_;
};
}  // namespace

DialogPlacement PlaceDialogOnScreens(const QWidget* owner, const int* p_form_left, const int* p_form_top, int width,
                                     int height) {
  std::vector<MonitorRect> monitors;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    monitors.push_back({g.x(), g.y(), g.width(), g.height()});
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect sg = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  QRect centreOn = sg;
  if (owner && owner->window()->isVisible()) centreOn = owner->window()->frameGeometry();
  return PlaceDialog(p_form_left, p_form_top, width, height, monitors,
                     {centreOn.x(), centreOn.y(), centreOn.width(), centreOn.height()}, sg.height());
}

TF_dialog_basis::TF_dialog_basis(QWidget* AOwner) : Tf_form_level1(AOwner) {}

TF_dialog_basis::TF_dialog_basis(QWidget* AOwner, system_rec_t* SystemRec, bool NewGraphicRecs, bool ChangeMode_in)
    : Tf_form_level1(AOwner, SystemRec, NewGraphicRecs, nullptr, nullptr, nullptr) {
  CommonInit(ChangeMode_in, false, nullptr, nullptr);
}

TF_dialog_basis::TF_dialog_basis(QWidget* AOwner, system_rec_t* SystemRec, const form_rec_t& FormRec,
                                 bool NewGraphicRecs, bool ChangeMode_in, void* XyzGrec, gr_ini_t* GrIni,
                                 graf_rec_t* GrafRec)
    : Tf_form_level1(AOwner, SystemRec, FormRec, NewGraphicRecs, XyzGrec, GrIni, GrafRec) {
  CommonInit(ChangeMode_in, false, nullptr, nullptr);
}

TF_dialog_basis::TF_dialog_basis(QWidget* AOwner, system_rec_t* SystemRec, const int* p_form_left,
                                 const int* p_form_top, bool NewGraphicRecs, bool ChangeMode_in)
    : Tf_form_level1(AOwner, SystemRec, NewGraphicRecs, nullptr, nullptr, nullptr) {
  CommonInit(ChangeMode_in, true, p_form_left, p_form_top);
}

TF_dialog_basis::~TF_dialog_basis() = default;

void TF_dialog_basis::CommonInit(bool ChangeMode_in, bool place, const int* p_form_left, const int* p_form_top) {
  InitDialogAdaptClass();
  if (place) {
    const DialogPlacement p = PlaceDialogOnScreens(FormOwner(), p_form_left, p_form_top, width(), height());
    move(p.left, p.top);
  }
  ChangeMode = ChangeMode_in;
  InitializeWinControls();
  CreateButtonAusrichtung();
}

void TF_dialog_basis::InitDialogAdaptClass() {
  if (Adapter() == nullptr) SetAdapter(std::unique_ptr<TAdaptClassDialog>(CreateAdaptClassDialog(this)));
  TAdaptClassDialog* a = Adapter();
  a->p_gr_handle_ges = GrHandleGes();
  a->p_DB_text = DBText();
  if (SystemGUIRec() != nullptr && SystemGUIRec()->P_steuer_GUI_rec && SystemGUIRec()->P_sys_GUI_rec) {
    const sys_G_rec_t& g = *SystemGUIRec()->P_sys_GUI_rec;
    a->TMSStyle = g.konf_bottom_button_rec.TMSStyle;
    a->AdvPanelStyler = SystemGUIRec()->P_steuer_GUI_rec->AdvPanelStyler;
    a->VirtuellesKeyboardBeiTabletsImmerAus = g.konf_desktop_rec.VirtuellesKeyboardBeiTabletsImmerAus;
    a->path_hlp = g.konf_path_G_rec.path_WEB_hlp;
    a->help_active = g.konf_path_G_rec.WEB_help_active;
  }
  a->ReadText = [](DB_text_t* t, int32_t g, int32_t k, int32_t sk, int32_t art, bool fail) {
    std::string r;
    GetDBText(t, g, k, sk, art, fail, r);
    return r;
  };
  a->p_FontInfoRec = p_FontInfoRec();
  a->Sprache_key = Sprache_key();
  a->GlyphOff = true;
  if (SystemRecord() != nullptr && SystemRecord()->P_sys_rec != nullptr)
    a->DebugMode = SystemRecord()->P_sys_rec->Debug_Mode;
}

void TF_dialog_basis::InitializeWinControls() {
  if (const TAdvPanelStyler* styler = PanelStylerOf(SystemGUIRec())) SetBackground(this, styler->SettingsColor);
  for (QWidget* w : findChildren<QWidget*>()) {
    // The line edit inside a combo or spin box follows its box.
    if (qobject_cast<QLineEdit*>(w) &&
        (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
      continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->inputMask().isEmpty() ? SetChangeEdit(e) : SetChangeMaskEdit(e);
    else if (auto* sp = qobject_cast<QSpinBox*>(w)) SetChangeSpinEdit(sp);
    else if (auto* dsp = qobject_cast<QDoubleSpinBox*>(w)) SetChangeJvSpinEdit(dsp);
    else if (auto* cb = qobject_cast<QCheckBox*>(w)) SetChangeCheckBox(cb);
    else if (auto* rb = qobject_cast<QRadioButton*>(w)) SetChangeRadioButton(rb);
    else if (auto* gb = qobject_cast<QGroupBox*>(w); gb && IsRadioGroup(gb)) SetChangeRadioGroup(gb);
    else if (auto* tw = qobject_cast<QTableWidget*>(w)) SetChangeStringGrid(tw);
    else if (auto* tv = qobject_cast<QTableView*>(w)) SetChangeAdvStringGrid(tv);
    else if (auto* co = qobject_cast<QComboBox*>(w)) SetChangeComboBox(co);
    else if (auto* lv = qobject_cast<QListView*>(w)) IsCheckList(lv) ? SetChangeCheckListBox(lv) : SetChangeListBox(lv);
    else if (auto* tb = qobject_cast<QToolBar*>(w)) SetChangeToolBar(tb);
  }
}

void TF_dialog_basis::SetChangeField(QWidget* w) {
  w->setEnabled(ChangeMode);
  ApplyVariableColor(w);
}
void TF_dialog_basis::SetChangeEdit(QLineEdit* w) { SetChangeField(w); }
void TF_dialog_basis::SetChangeSpinEdit(QSpinBox* w) { SetChangeField(w); }
void TF_dialog_basis::SetChangeJvSpinEdit(QDoubleSpinBox* w) { SetChangeField(w); }
void TF_dialog_basis::SetChangeMaskEdit(QLineEdit* w) { SetChangeField(w); }
void TF_dialog_basis::SetChangeCheckBox(QCheckBox* w) { w->setEnabled(ChangeMode); }
void TF_dialog_basis::SetChangeRadioButton(QRadioButton* w) { w->setEnabled(ChangeMode); }
void TF_dialog_basis::SetChangeRadioGroup(QGroupBox* w) { w->setEnabled(ChangeMode); }
void TF_dialog_basis::SetChangeAdvStringGrid(QTableView* w) { SetGridEditing(w, ChangeMode); }
void TF_dialog_basis::SetChangeStringGrid(QTableWidget* w) {
  // The colour of an active style theme has no counterpart here: the adapter's colour decides.
  ApplyVariableColor(w);
  SetGridEditing(w, ChangeMode);
}
void TF_dialog_basis::SetChangeComboBox(QComboBox* w) { w->setEnabled(ChangeMode); }
void TF_dialog_basis::SetChangeListBox(QListView* w) { w->setEnabled(ChangeMode); }
void TF_dialog_basis::SetChangeCheckListBox(QListView* w) { w->setEnabled(ChangeMode); }
void TF_dialog_basis::SetChangeToolBar(QToolBar* w) { SetGradientToolBar(w); }

void TF_dialog_basis::ApplyVariableColor(QWidget* w) const {
  if (Adapter() == nullptr || w == nullptr) return;
  const QColor color = ToQColor(Adapter()->GetVariableColor(w));
  if (w->palette().color(QPalette::Base) == color) return;
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, color);
  w->setPalette(pal);
}

void TF_dialog_basis::NumFieldKeyPress(QLineEdit* edit) { ApplyVariableColor(edit); }

char16_t TF_dialog_basis::DecimalSeparator() const {
  const QString sep = QLocale().decimalPoint();
  return sep.isEmpty() ? u'.' : sep.at(0).unicode();
}

void TF_dialog_basis::NumFieldKeyPressUInt(QLineEdit* edit) { NumFieldKeyPressEx(edit, num_field::UInt); }
void TF_dialog_basis::NumFieldKeyPressInt(QLineEdit* edit) { NumFieldKeyPressEx(edit, num_field::Int); }
void TF_dialog_basis::NumFieldKeyPressUFloat(QLineEdit* edit) { NumFieldKeyPressEx(edit, num_field::UFloat); }
void TF_dialog_basis::NumFieldKeyPressFloat(QLineEdit* edit) { NumFieldKeyPressEx(edit, num_field::Float); }

void TF_dialog_basis::NumFieldKeyPressEx(QLineEdit* edit, int flags) {
  if (edit == nullptr) return;
  // One filter per field: a second call changes the kind.
  // (The filter class has no meta-object of its own, so it is found by its C++ type.)
  const QObjectList children = edit->children();
  // The old filter may be the one running this call: unhooked now, freed after its event.
  for (QObject* child : children)
    if (auto* old = dynamic_cast<NumFieldFilter*>(child)) {
      edit->removeEventFilter(old);
      old->deleteLater();
    }
  new NumFieldFilter(edit, flags, DecimalSeparator(), [this](QLineEdit* e) { NumFieldKeyPress(e); });
}

void TF_dialog_basis::AdaptBreak(QLabel* La, int32_t Gruppe, int32_t Key, int32_t Subkey, int32_t Sing,
                                 bool change_top) {
  if (La == nullptr) return;
  QString text = La->text();
  if (Gruppe < 0) text.clear();
  else if (Gruppe > 0) text = QString::fromStdString(GetDBText(DBText(), Gruppe, Key, Subkey, Sing));
  if (SystemRecord() == nullptr) {
    AdaptBreakLine(La, text, change_top);
    return;
  }
  AdaptBreak_pre(La, text, change_top);
}

void TF_dialog_basis::AdaptBreak_pre(QLabel* La, const QString& text, bool change_top) {
  if (La == nullptr) return;
  const TAdvPanelStyler* styler = PanelStylerOf(SystemGUIRec());
  const int style = TmsStyleOf(SystemGUIRec());
  if (styler != nullptr && style != 3 && style != 6) AdaptBreakShaded(La, text, change_top, *styler);
  else AdaptBreakLine(La, text, change_top);
}

void TF_dialog_basis::AdaptShaderStyle(QWidget* AShader) {
  lorvik::AdaptShaderStyle(AShader, PanelStylerOf(SystemGUIRec()));
}

void TF_dialog_basis::AlignButtonsAtBottom(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel,
                                           QAbstractButton* BB_Print, QAbstractButton* BB_Help,
                                           QAbstractButton* BB_next, QAbstractButton* BB_next2,
                                           QAbstractButton* BB_next3, bool AdjustSize, int32_t AddSpace) {
  if (ButtonAusrichtung)
    ButtonAusrichtung->AlignButtonsAtBottom(BB_Ok, BB_Cancel, BB_Print, BB_Help, BB_next, BB_next2, BB_next3,
                                            AdjustSize, AddSpace);
}

void TF_dialog_basis::AlignButtonsAtBottomLeftToRight(QAbstractButton* BB_1, QAbstractButton* BB_2,
                                                      QAbstractButton* BB_3, QAbstractButton* BB_4,
                                                      QAbstractButton* BB_5, QAbstractButton* BB_6,
                                                      QAbstractButton* BB_7, bool AdjustSize) {
  if (ButtonAusrichtung)
    ButtonAusrichtung->AlignButtonsAtBottomLeftToRight(BB_1, BB_2, BB_3, BB_4, BB_5, BB_6, BB_7, AdjustSize);
}

void TF_dialog_basis::AlignButtonsAtRightSide(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel,
                                              QAbstractButton* BB_Print, QAbstractButton* BB_Help,
                                              QAbstractButton* BB_next, QAbstractButton* BB_next2) {
  if (ButtonAusrichtung) ButtonAusrichtung->AlignButtonsAtRightSide(BB_Ok, BB_Cancel, BB_Print, BB_Help, BB_next, BB_next2);
}

void TF_dialog_basis::CreateButtonAusrichtung() {
  if (!ButtonAusrichtung && SystemRecord() != nullptr)
    ButtonAusrichtung = std::make_unique<TButtonAusrichtung>(SystemRecord(), FUseBigControls);
}

void TF_dialog_basis::SetUseBigControls(bool Value) {
  FUseBigControls = Value;
  if (auto* b = dynamic_cast<TButtonAusrichtung*>(ButtonAusrichtung.get())) b->SetUseBigControls(Value);
}

QWidget* TF_dialog_basis::AdaptSelectBoxWithImage(QAbstractButton* RBCB, QWidget* Im,
                                                  std::function<void(QWidget*)> PBClick) {
  if (RBCB == nullptr || Im == nullptr || RBCB->parentWidget() == nullptr) return nullptr;
  auto* box = new ClickBox(RBCB->parentWidget(), std::move(PBClick));
  box->setObjectName(QStringLiteral("PB_dyn%1").arg(Im->window()->findChildren<QObject*>().size()));
  box->setGeometry(Im->x(), RBCB->y(), Im->width(), RBCB->height());
  box->setCursor(Qt::PointingHandCursor);
  box->show();
  box->raise();
  box->setEnabled(ChangeMode);
  box->setProperty("Tag", RBCB->property("Tag"));
  return box;
}

int FontPixelHeight(const QFont& font, const QPaintDevice* device) {
  if (font.pixelSize() > 0) return font.pixelSize();
  const int dpi = device != nullptr ? device->logicalDpiY() : 96;
  return static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0));
}

void TF_dialog_basis::AdaptListboxItemHeight(QListView* LB) {
  if (LB == nullptr) return;
  const int h = (FontPixelHeight(LB->font(), LB) * 13 + 10) / 11;
  LB->setStyleSheet(QStringLiteral("QListView::item { height: %1px; }").arg(h));
}

bool TF_dialog_basis::FormPrint(QObject*) { return lorvik::FormPrint(this, SystemRecord()); }

void TF_dialog_basis::SetHelpContextFromTab(QObject* Sender) {
  auto* tabs = qobject_cast<QTabWidget*>(Sender);
  if (tabs == nullptr || tabs->currentWidget() == nullptr) return;
  QWidget* parent = tabs->parentWidget();
  if (parent != this && (parent == nullptr || parent->parentWidget() != this)) return;
  const QVariant context = tabs->currentWidget()->property("HelpContext");
  setProperty("HelpContext", context);
  if (auto* help = findChild<QPushButton*>(QStringLiteral("BB_help"))) help->setProperty("HelpContext", context);
}

void TF_dialog_basis::FormShow() {
  Tf_form_level1::FormShow();
  const TAdvPanelStyler* styler = PanelStylerOf(SystemGUIRec());
  if (styler == nullptr) return;
  const std::optional<uint32_t> fixed = FixedCellColorOfStyle(TmsStyleOf(SystemGUIRec()), ColorToRGB(clBtnFace));
  for (QWidget* w : findChildren<QWidget*>()) {
    // Heading lines and bars are frames too, but no panels.
    const bool heading = w->objectName().startsWith(QLatin1String("Sh_dyn")) ||
                         w->objectName().startsWith(QLatin1String("Be_dyn"));
    if (IsPanel(w) && !heading) {
      if (w->palette().color(w->backgroundRole()) != ToQColor(styler->SettingsColor))
        SetBackground(w, styler->SettingsColor);
    } else if (auto* table = qobject_cast<QTableView*>(w); table && fixed) {
      for (QHeaderView* h : {table->horizontalHeader(), table->verticalHeader()})
        h->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(CssRgb(*fixed)));
    }
  }
}

}  // namespace lorvik
