// The own message box and the dialog function that shows it.
#include "forms/cx_dialog_box.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <map>
#include <utility>

#include "charts/gr_records.h"
#include "charts/markup.h"
#include "charts/qt_canvas.h"
#include "core/sys_record.h"
#include "forms/adapt_class.h"
#include "forms/dialog_tools.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

constexpr std::array<TMsgDlgBtn, 11> kCreationOrder{
    TMsgDlgBtn::mbYes,   TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbNo,    TMsgDlgBtn::mbNoToAll,
    TMsgDlgBtn::mbOK,    TMsgDlgBtn::mbCancel,   TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry,
    TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbAll,     TMsgDlgBtn::mbHelp};
constexpr size_t kMaxButtons = 6;

// The window a request's box belongs to: its owner when that is a widget, else `parent`.
QWidget* BoxWindow(const DialogBoxRequest& r, QWidget* parent) {
  if (auto* w = qobject_cast<QWidget*>(r.owner)) return w;
  return parent;
}
// The request's system record, else that of an owner that is a level-0 form; null: the box has
// no record to draw its texts and graphics from.
system_rec_t* BoxSystemRecord(const DialogBoxRequest& r) {
  if (r.systemRec) return r.systemRec;
  if (auto* form = dynamic_cast<TF_form_level0*>(r.owner)) return form->SystemRecord();
  return nullptr;
}
// Both coordinates given: the box goes there, else it is centred.
bool Placed(const DialogBoxRequest& r) { return r.formLeft >= 0 && r.formTop >= 0; }

// The message box's font, as the canvas of its paint box takes it.
TFont BoxFont(int32_t size) {
  TFont f;
  f.Name = "DejaVu Sans";
  f.Size = size;
  return f;
}

// Runs `use` on the box's graphic handle (a scratch one without) drawing on `image` in the
// box's font; the canvas is detached again afterwards, as it ends with the call.
template <typename Use>
void WithMarkupHandle(gr_handle_ges_t* box, QImage& image, int32_t fontSize, Use use) {
  QtCanvas canvas(image);
  canvas.SetFont(BoxFont(fontSize));
  std::unique_ptr<gr_handle_ges_t> own;
  gr_handle_ges_t* ctx = box;
  if (ctx == nullptr) ctx = (own = NewGrHandleGes()).get();
  SetGrHandleGesCanvas(*ctx, &canvas);
  use(*ctx);
  SetGrHandleGesCanvas(*ctx, nullptr);
}

// Measures on a scratch canvas.
void MeasureMarkup(gr_handle_ges_t* box, const std::string& text, int32_t fontSize, int& w, int& h) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  int32_t ww = 0, hh = 0;
  WithMarkupHandle(box, scratch, fontSize,
                   [&](gr_handle_ges_t& ctx) { GetMarkupTextExtent(nullptr, ctx, text, ww, hh); });
  w = ww;
  h = hh;
}

// The paint box: draws the message with markup on the box's graphic handle.
class MessagePaintBox : public QWidget {
 public:
  MessagePaintBox(QWidget* parent, const std::string* msg, const int32_t* fontSize, gr_handle_ges_t* ctx)
      : QWidget(parent), msg_(msg), fontSize_(fontSize), ctx_(ctx) {
    setObjectName(QStringLiteral("PB_Message"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Window));
    WithMarkupHandle(ctx_, image, *fontSize_, [this](gr_handle_ges_t& ctx) {
      TRect bounds;
      DrawMarkupText(nullptr, ctx, *msg_, 0, 0, 5, 0, 0, nullptr, bounds, 1);
    });
    QPainter(this).drawImage(0, 0, image);
  }

 private:
  const std::string* msg_;
  const int32_t* fontSize_;
  gr_handle_ges_t* ctx_;
};

}  // namespace

CxLayout CxDialogLayout(const CxLayoutInput& in) {
  CxLayout l;
  l.paintBox = QRect(0, 0, in.messageW + 20, in.messageH);
  int paW = l.paintBox.width(), paH = l.paintBox.height();
  if (in.checkBox) {
    l.checkBox = QRect(5, l.paintBox.height() + 20, in.checkW + 20, in.checkH);
    paH = l.paintBox.height() + 40;
    paW = std::max(l.paintBox.width(), l.checkBox.left() + l.checkBox.width());
  }
  const int symH = std::max(paH, 2 * in.imageH);
  l.symbolPanel = QRect(0, 0, in.symbolPanelW, symH);
  l.image = QRect((in.symbolPanelW - in.imageW) / 2, (symH - in.imageH) / 2, in.imageW, in.imageH);
  l.clientW = std::max(paW + in.symbolPanelW, in.buttons * (in.buttonW + 10) + 10);
  l.clientH = symH + in.bottomH;
  l.messagePanel = QRect((l.clientW - paW - in.symbolPanelW) / 2 + in.symbolPanelW, (symH - paH) / 2, paW, paH);
  for (int k = 1; k <= in.buttons; ++k)
    l.buttonLeft.push_back((k - 1) * in.buttonW + 10 * k + (l.clientW - in.buttons * (in.buttonW + 10) - 10) / 2);
  return l;
}

std::vector<TMsgDlgBtn> CxDialogButtons(uint32_t buttons) {
  std::vector<TMsgDlgBtn> out;
  for (TMsgDlgBtn b : kCreationOrder)
    if ((buttons & ButtonBit(b)) && out.size() < kMaxButtons) out.push_back(b);
  if (out.empty()) out.push_back(TMsgDlgBtn::mbOK);
  return out;
}

int32_t CxButtonResult(TMsgDlgBtn b) {
  switch (b) {
    case TMsgDlgBtn::mbYes: return modal_result::Yes;
    case TMsgDlgBtn::mbNo: return modal_result::No;
    case TMsgDlgBtn::mbOK: return modal_result::OK;
    case TMsgDlgBtn::mbCancel: return modal_result::Cancel;
    case TMsgDlgBtn::mbAbort: return modal_result::Abort;
    case TMsgDlgBtn::mbRetry: return modal_result::Retry;
    case TMsgDlgBtn::mbIgnore: return modal_result::Ignore;
    case TMsgDlgBtn::mbAll: return modal_result::All;
    case TMsgDlgBtn::mbNoToAll: return modal_result::NoToAll;
    case TMsgDlgBtn::mbYesToAll: return modal_result::YesToAll;
    default: return modal_result::None;
  }
}

TCxDialogBox::TCxDialogBox(const DialogBoxRequest& r, QWidget* parent)
    : TF_dialog_basis(BoxWindow(r, parent), BoxSystemRecord(r), Placed(r) ? &r.formLeft : nullptr,
                      Placed(r) ? &r.formTop : nullptr, true, false) {
  QWidget* owner = BoxWindow(r, parent);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  F_PBFontSize = ScaleBigControls(8);
  QFont formFont = font();
  formFont.setPointSize(F_PBFontSize);
  setFont(formFont);
  FAutoCloseModalResult = r.autoCloseResult;
  FAutoCloseAfterSeconds = r.autoCloseSeconds;

  VistaGlassPanel = new QFrame(this);
  VistaGlassPanel->setObjectName(QStringLiteral("VistaGlassPanel"));
  Pa_Bottom = new QFrame(VistaGlassPanel);
  Pa_Bottom->setObjectName(QStringLiteral("Pa_Bottom"));
  Pa_Bottom->setFrameShape(QFrame::Panel);
  Pa_Bottom->setFrameShadow(QFrame::Raised);
  Pa_Symbol = new QFrame(VistaGlassPanel);
  Pa_Symbol->setObjectName(QStringLiteral("Pa_Symbol"));
  Im_Symbol = new QLabel(Pa_Symbol);
  Im_Symbol->setObjectName(QStringLiteral("Im_Symbol"));
  PA_Message = new QFrame(VistaGlassPanel);
  PA_Message->setObjectName(QStringLiteral("PA_Message"));
  PB_Message = new MessagePaintBox(PA_Message, &Msg_, &F_PBFontSize, GrHandleGes());
  CB_DontShowAgain = new QCheckBox(PA_Message);
  CB_DontShowAgain->setObjectName(QStringLiteral("CB_DontShowAgain"));
  TI_AutoClose = new QTimer(this);
  TI_AutoClose->setObjectName(QStringLiteral("TI_AutoClose"));
  TI_AutoClose->setSingleShot(true);
  connect(TI_AutoClose, &QTimer::timeout, this, &TCxDialogBox::AutoCloseElapsed);

  // The owner's language, once the box's own controls exist.
  if (auto* ownerForm = dynamic_cast<TF_form_level0*>(owner)) sprach_wechsel(this, ownerForm->Sprache_key());

  Msg_ = r.message;
  setProperty("HelpContext", r.helpContext);
  DB_text_t* text = DBText();
  // Symbol and caption by type.
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
  switch (r.type) {
    case DialogType::Warning:
      icon = QStyle::SP_MessageBoxWarning;
      setWindowTitle(QString::fromStdString(GetDBText(text, 1, 1043, 1)));
      break;
    case DialogType::Error:
      icon = QStyle::SP_MessageBoxCritical;
      setWindowTitle(QString::fromStdString(GetDBText(text, 1, 4640, 1)));
      break;
    case DialogType::Information:
      icon = QStyle::SP_MessageBoxInformation;
      setWindowTitle(QString::fromStdString(GetDBText(text, 1, 4635, 1)));
      break;
    case DialogType::Confirmation:
      icon = QStyle::SP_MessageBoxQuestion;
      setWindowTitle(QString::fromStdString(GetDBText(text, 1, 4638, 1)));
      break;
    default:
      setWindowTitle(QStringLiteral("Lorvik"));
      break;
  }
  CxLayoutInput in;
  if (icon != QStyle::SP_CustomBase) Im_Symbol->setPixmap(style()->standardIcon(icon).pixmap(in.imageW, in.imageH));

  for (TMsgDlgBtn b : CxDialogButtons(r.buttons)) AddButton(b, r.activeButton);

  MeasureMarkup(GrHandleGes(), Msg_, F_PBFontSize, in.messageW, in.messageH);
  if (r.dontShowAgain) {
    CB_DontShowAgain->setText(QString::fromStdString(GetDBText(text, 1, 100, 0)));
    int h = 0;
    MeasureMarkup(GrHandleGes(), CB_DontShowAgain->text().toStdString(), F_PBFontSize, in.checkW, h);
    in.checkBox = true;
    in.checkH = std::max(17, CB_DontShowAgain->sizeHint().height());
    in.checkW = std::max(in.checkW, CB_DontShowAgain->sizeHint().width() - 20);
    CB_DontShowAgain->setEnabled(true);
  }
  CB_DontShowAgain->setVisible(r.dontShowAgain != nullptr);
  CB_DontShowAgain->setChecked(false);
  in.buttons = static_cast<int>(BB.size());
  in.buttonW = BB.front()->width();
  in.bottomH = ScaleBigControls(35);
  layout_ = CxDialogLayout(in);

  PB_Message->setGeometry(layout_.paintBox);
  if (in.checkBox) CB_DontShowAgain->setGeometry(layout_.checkBox);
  PA_Message->setGeometry(layout_.messagePanel);
  Pa_Symbol->setGeometry(layout_.symbolPanel);
  Im_Symbol->setGeometry(layout_.image);
  setFixedSize(layout_.clientW, layout_.clientH);
  VistaGlassPanel->setGeometry(0, 0, layout_.clientW, layout_.clientH);
  Pa_Bottom->setGeometry(0, layout_.clientH - in.bottomH, layout_.clientW, in.bottomH);
  for (size_t k = 0; k < BB.size(); ++k) BB[k]->move(layout_.buttonLeft[k], 5);

  // Placed again now that the box has its size: the given point fitted onto a monitor, else
  // centred on the owner's window.
  const DialogPlacement p = PlaceDialogOnScreens(owner, Placed(r) ? &r.formLeft : nullptr,
                                                   Placed(r) ? &r.formTop : nullptr, layout_.clientW, layout_.clientH);
  move(p.left, p.top);
}

TCxDialogBox::~TCxDialogBox() {
  if (loop_) loop_->exit(result_);
}

void TCxDialogBox::AddButton(TMsgDlgBtn b, TMsgDlgBtn active) {
  DB_text_t* text = DBText();
  auto* button = new QPushButton(Pa_Bottom);
  button->setObjectName(QStringLiteral("BB_dyn%1").arg(children().size()));
  // Enter presses the focused button.
  button->setAutoDefault(true);
  // The kinds the adapter knows take their standard captions here and their texts there.
  QString caption, kind;
  switch (b) {
    case TMsgDlgBtn::mbYes: caption = QString::fromStdString(GetDBText(text, 3, 730, 3)); break;
    case TMsgDlgBtn::mbNo: caption = QString::fromStdString(GetDBText(text, 3, 740, 3)); break;
    case TMsgDlgBtn::mbOK: caption = QStringLiteral("OK"), kind = QStringLiteral("bkOK"); break;
    case TMsgDlgBtn::mbCancel: caption = QStringLiteral("Cancel"), kind = QStringLiteral("bkCancel"); break;
    case TMsgDlgBtn::mbAbort:
      caption = QString::fromStdString(GetDBText(text, 3, 755, 1)), kind = QStringLiteral("bkAbort");
      break;
    case TMsgDlgBtn::mbRetry: caption = QString::fromStdString(GetDBText(text, 3, 725, 1)); break;
    case TMsgDlgBtn::mbIgnore: caption = QString::fromStdString(GetDBText(text, 3, 765, 1)); break;
    case TMsgDlgBtn::mbAll: caption = QString::fromStdString(GetDBText(text, 3, 760, 2)); break;
    case TMsgDlgBtn::mbNoToAll: caption = QString::fromStdString(GetDBText(text, 3, 740, 10)); break;
    case TMsgDlgBtn::mbYesToAll: caption = QString::fromStdString(GetDBText(text, 3, 730, 10)); break;
    case TMsgDlgBtn::mbHelp:
      caption = QStringLiteral("&Help"), kind = QStringLiteral("bkHelp");
      button->setProperty("HelpContext", property("HelpContext"));
      break;
    default: break;
  }
  button->setText(caption);
  if (!kind.isEmpty()) button->setProperty("Kind", kind);
  button->resize(ScaleBigControls(80), ScaleBigControls(25));
  const int32_t result = CxButtonResult(b);
  if (result != modal_result::None) connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  if (b == TMsgDlgBtn::mbCancel || (b == TMsgDlgBtn::mbNo && escapeResult_ == 0)) escapeResult_ = result;
  if (b == active) button->setFocus();
  // The adapter's captions and look (height 22, font size 8), then big controls.
  if (Adapter() != nullptr) Adapter()->AdaptBitBtn(button, true);
  else button->resize(button->width(), 22);
  button->resize(button->width(), ScaleBigControls(button->height()));
  QFont f = button->font();
  f.setPointSize(ScaleBigControls(f.pointSize() > 0 ? f.pointSize() : 8));
  button->setFont(f);
  BB.push_back(button);
}

int32_t TCxDialogBox::exec() {
  setWindowModality(Qt::ApplicationModal);
  result_ = modal_result::None;
  answered_ = false;
  show();
  raise();
  if (!isVisible()) return result_;
  QEventLoop loop;
  loop_ = &loop;
  QPointer<TCxDialogBox> self(this);
  loop.exec(QEventLoop::DialogExec);
  if (!self) return modal_result::None;
  loop_ = nullptr;
  return result_;
}

void TCxDialogBox::done(int32_t result) {
  result_ = result;
  answered_ = true;
  close();
  // A close the ladder refused still ends the modal run with the answer.
  if (isVisible()) hide();
}

void TCxDialogBox::reject() { done(escapeResult_ != 0 ? escapeResult_ : modal_result::Cancel); }

void TCxDialogBox::FormShow() {
  TF_dialog_basis::FormShow();
  if (FAutoCloseAfterSeconds <= 0) return;
  if (autoCloseClock_) autoCloseClock_(*this, FAutoCloseAfterSeconds);
  else TI_AutoClose->start(FAutoCloseAfterSeconds * 1000);
}

void TCxDialogBox::AutoCloseElapsed() {
  TI_AutoClose->stop();
  if (FAutoCloseModalResult != modal_result::None) done(FAutoCloseModalResult);
}

void TCxDialogBox::FormClose(QObject* Sender, TCloseAction& Action) {
  TF_dialog_basis::FormClose(Sender, Action);
  TI_AutoClose->stop();
  // Closed by the window's button: the answer Esc gives.
  if (!answered_) {
    result_ = escapeResult_ != 0 ? escapeResult_ : modal_result::Cancel;
    answered_ = true;
  }
  Action = TCloseAction::caHide;
}

void TCxDialogBox::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // Only the No and Cancel kinds answer Esc; a box without them waits for its buttons.
      if (escapeResult_ != 0) done(escapeResult_);
      e->accept();
      return;
    // A message box moves no data node.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      e->accept();
      return;
    default:
      TF_dialog_basis::keyPressEvent(e);
  }
}

bool TCxDialogBox::HandleKeyPress(QKeyEvent* e, bool preview) {
  switch (e->key()) {
    // The box answers these itself (keyPressEvent), also when a button has the focus.
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return false;
    default:
      return TF_dialog_basis::HandleKeyPress(e, preview);
  }
}

void TCxDialogBox::hideEvent(QHideEvent* e) {
  TF_dialog_basis::hideEvent(e);
  if (loop_ && !e->spontaneous()) loop_->exit(result_);
}

int32_t ShowQtDialogBox(QWidget* parent, const DialogBoxRequest& r, const TAutoCloseClock& clock) {
  if (auto* w = qobject_cast<QWidget*>(r.owner)) parent = w;
  if (BoxSystemRecord(r)) {
    TCxDialogBox box(r, parent);
    box.SetAutoCloseClock(clock);
    const int32_t result = box.exec();
    if (r.dontShowAgain) *r.dontShowAgain = box.DontShowAgainBox()->isChecked();
    return result;
  }
  // The standard box: centred, without the own box's extras.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (r.type) {
    case DialogType::Warning: icon = QMessageBox::Warning; break;
    case DialogType::Error: icon = QMessageBox::Critical; break;
    case DialogType::Information: icon = QMessageBox::Information; break;
    case DialogType::Confirmation: icon = QMessageBox::Question; break;
    default: break;
  }
  QMessageBox box(icon, parent ? parent->windowTitle() : QString(), QString::fromStdString(DialogTextPlain(r.message)),
                  QMessageBox::NoButton, parent);
  std::map<QAbstractButton*, int32_t> results;
  for (TMsgDlgBtn b : CxDialogButtons(r.buttons)) {
    QAbstractButton* button = nullptr;
    switch (b) {
      case TMsgDlgBtn::mbYes: button = box.addButton(QMessageBox::Yes); break;
      case TMsgDlgBtn::mbNo: button = box.addButton(QMessageBox::No); break;
      case TMsgDlgBtn::mbOK: button = box.addButton(QMessageBox::Ok); break;
      case TMsgDlgBtn::mbCancel: button = box.addButton(QMessageBox::Cancel); break;
      case TMsgDlgBtn::mbAbort: button = box.addButton(QMessageBox::Abort); break;
      case TMsgDlgBtn::mbRetry: button = box.addButton(QMessageBox::Retry); break;
      case TMsgDlgBtn::mbIgnore: button = box.addButton(QMessageBox::Ignore); break;
      case TMsgDlgBtn::mbNoToAll: button = box.addButton(QMessageBox::NoToAll); break;
      case TMsgDlgBtn::mbYesToAll: button = box.addButton(QMessageBox::YesToAll); break;
      case TMsgDlgBtn::mbHelp: button = box.addButton(QMessageBox::Help); break;
      // Qt has no "All" of its own; YesToAll would answer 14 instead of 12.
      case TMsgDlgBtn::mbAll: button = box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole); break;
      default: break;
    }
    if (button) results[button] = CxButtonResult(b) == modal_result::None ? modal_result::Help : CxButtonResult(b);
  }
  box.exec();
  const auto it = results.find(box.clickedButton());
  return it == results.end() ? modal_result::Cancel : it->second;
}

}  // namespace lorvik
