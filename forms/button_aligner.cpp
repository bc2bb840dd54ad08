// Button placement for dialogs.
#include "forms/button_aligner.h"

#include <QAbstractButton>
#include <QFrame>
#include <QString>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/sys_record.h"
#include "forms/dialog_tools.h"
#include "forms/gui_records.h"

namespace lorvik {
namespace {

constexpr int kTmsOffice2003Classic = 3, kTmsWindowsXP = 6;

// Half to even, as the size constants are rounded.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

QWidget* OwnerOf(const QAbstractButton* b) { return b->window(); }

}  // namespace

// Compares the exact class name, as a cast would also accept a QLabel. A null widget is no panel.
// The static_casts to QFrame further down depend on this test.
bool IsPanel(const QWidget* w) {
  // Plain QFrames are panels; labels and other frame-derived controls are not.
  return w && std::string_view(w->metaObject()->className()) == "QFrame";
}

void AddBottomSeparator(QWidget* panel, bool barStyle, uint32_t color, uint32_t colorTo) {
  QWidget* owner = panel->window();
  const QString name = barStyle ? QStringLiteral("Sh_dyn_BottomWithLine") : QStringLiteral("Be_dyn_BottomWithLine");
  // The object name marks a separator as present, so aligning again adds no second one. The search
  // covers the whole window, not just this panel.
  if (owner->findChild<QWidget*>(name)) return;
  auto* sep = new QFrame(panel);
  sep->setObjectName(name);
  if (barStyle) {
    sep->setGeometry(5, 0, panel->width() - 10, 4);
    sep->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);")
                           .arg(CssRgb(color), CssRgb(colorTo)));
  } else {
    sep->setFrameShape(QFrame::HLine);
    sep->setFrameShadow(QFrame::Sunken);
    sep->setGeometry(5, 0, panel->width() - 10, 2);
  }
  // A child added to a parent that is already visible stays hidden until it is shown.
  sep->show();
}

TButtonAusrichtung::TButtonAusrichtung(system_rec_t* p_system_rec_in, bool UseBigControls_in)
    : p_system_rec(p_system_rec_in) {
  SetUseBigControls(UseBigControls_in);
}

// Scaling needs both the caller's request and BigControls in the settings; a missing record at any
// level falls back to the fixed sizes.
void TButtonAusrichtung::SetUseBigControls(bool Value) {
  const system_GUI_rec_t* gui = SystemGUIRecOf(p_system_rec);
  const konf_desktop_rec_t* desk =
      gui && gui->P_sys_GUI_rec ? &gui->P_sys_GUI_rec->konf_desktop_rec : nullptr;
  if (Value && desk && desk->BigControls) {
    const double f = desk->BigControlFactor;
    FUseBigControls = true;
    // With a factor of 1.5 the width is 120, the height 37.5 becomes 38, and the bottom distance
    // 4.5 becomes 4, as halves go to the even number.
    FWidthOfOkButton_c = RoundEven(f * 80);
    FHeightOfOkButton_c = RoundEven(f * 25);
    FButtonDistFromBottom_c = RoundEven(f * 3);
    FDistanceBetweenButtons_c = RoundEven(f * 6);
    FBBFontSize_c = RoundEven(f * 8);
  } else {
    FUseBigControls = false;
    FWidthOfOkButton_c = 80;
    FHeightOfOkButton_c = 25;
    FButtonDistFromBottom_c = 3;
    FDistanceBetweenButtons_c = 6;
    FBBFontSize_c = 8;
  }
}

// The width is always set, but height and font change only with big controls; otherwise the button
// keeps its own.
void TButtonAusrichtung::AdjustButtonSize(QAbstractButton* b) const {
  b->resize(FWidthOfOkButton_c, FUseBigControls ? FHeightOfOkButton_c : b->height());
  if (FUseBigControls) {
    QFont f = b->font();
    f.setPointSize(FBBFontSize_c);
    b->setFont(f);
  }
}

// Places one button and advances run, which carries the count and the reference position to the
// next call. The order of calls therefore decides the order on screen. A null button takes no
// slot.
void TButtonAusrichtung::PlaceButton(QAbstractButton* b, Run& run, int32_t offset, bool AdjustSize, bool leftToRight,
                                     Mode mode) {
  if (!b) return;
  QWidget* parent = b->parentWidget();
  const int32_t parentW = parent ? parent->width() : 0, parentH = parent ? parent->height() : 0;
  if (leftToRight) {
    // Returns before the counter moves, so a hidden button leaves no gap and the next visible one
    // can still be the first.
    if (b->isHidden()) return;
    if (AdjustSize) {
      AdjustButtonSize(b);
      // Widens the button when its caption would not fit: a 90 pixel text at font size 8 needs 90
      // + 16 = 106, more than the standard 80.
      const int32_t need = OwnerOf(b)->fontMetrics().horizontalAdvance(b->text()) + 2 * FBBFontSize_c;
      if (b->width() < need) b->resize(need, b->height());
    }
    const int32_t start = run.counter == 1 ? offset : run.position;
    const int32_t left = start + FDistanceBetweenButtons_c;
    b->move(left, parentH - b->height() - FButtonDistFromBottom_c);
    run.position = left + b->width();
    ++run.counter;
    return;
  }
  if (AdjustSize) AdjustButtonSize(b);
  const int32_t w = b->width(), h = b->height();
  // The first button anchors the run. On a panel it is moved to the right edge; elsewhere its
  // present place counts. The position then holds its top for a column, or its right edge for a
  // row.
  if (run.counter == 1) {
    if (IsPanel(parent)) b->move(parentW - FDistanceBetweenButtons_c - w - offset, b->y());
    run.position = mode == Mode::Column ? b->y() : b->x() + w;
  }
  if (mode == Mode::Column) {
    // With a top of 8 and a height of 25 the buttons land at 8, 43 and 78, each centred across the
    // parent.
    b->move((parentW - w) / 2, (run.counter - 1) * (h + 10) + run.position);
    if (b->isHidden()) run.position -= h + 10;
  } else {
    // On a 400 wide panel with 80 wide buttons and no offset, the first goes to 314 and sets the
    // position to 394; the second goes to 394 - 80 - 86 = 228. The step uses this button's own
    // width, so even gaps need equal widths.
    b->move(run.position - w - (w + FDistanceBetweenButtons_c) * (run.counter - 1),
            parentH - h - FButtonDistFromBottom_c);
    // Shifting the edge right by one step offsets the counter's increase, so the next button takes
    // the slot of the hidden one.
    if (b->isHidden()) run.position += w + FDistanceBetweenButtons_c;
  }
  ++run.counter;
}

void TButtonAusrichtung::AlignButtonsAtBottom(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel,
                                              QAbstractButton* BB_Print, QAbstractButton* BB_Help,
                                              QAbstractButton* BB_next, QAbstractButton* BB_next2,
                                              QAbstractButton* BB_next3, bool AdjustSize, int32_t AddSpace) {
  if (BB_Ok && IsPanel(BB_Ok->parentWidget())) {
    auto* panel = static_cast<QFrame*>(BB_Ok->parentWidget());
    panel->setFrameShape(QFrame::NoFrame);
    if (panel->objectName().compare(QStringLiteral("PA_BottomWithLine"), Qt::CaseInsensitive) == 0) {
      const system_GUI_rec_t* gui = SystemGUIRecOf(p_system_rec);
      const TAdvPanelStyler* styler = PanelStylerOf(gui);
      const int tms = TmsStyleOf(gui);
      // A missing styler forces the plain line, which is why styler may be dereferenced below
      // whenever line is false.
      const bool line = !styler || tms == kTmsOffice2003Classic || tms == kTmsWindowsXP;
      AddBottomSeparator(panel, !line, line ? 0 : styler->Caption.Color, line ? 0 : styler->Caption.ColorTo);
    }
  }
  Run run;
  // The row fills from the right, so BB_next3 ends up rightmost and BB_Ok leftmost.
  for (QAbstractButton* b : {BB_next3, BB_next2, BB_next, BB_Help, BB_Print, BB_Cancel, BB_Ok})
    PlaceButton(b, run, AddSpace, AdjustSize, false, Mode::Row);
}

void TButtonAusrichtung::AlignButtonsAtBottomLeftToRight(QAbstractButton* BB_1, QAbstractButton* BB_2,
                                                         QAbstractButton* BB_3, QAbstractButton* BB_4,
                                                         QAbstractButton* BB_5, QAbstractButton* BB_6,
                                                         QAbstractButton* BB_7, bool AdjustSize) {
  if (BB_1 && IsPanel(BB_1->parentWidget())) {
    auto* panel = static_cast<QFrame*>(BB_1->parentWidget());
    // Must come before the has_bevel check: the panel is itself a QFrame in the window, and a line
    // shape of its own would count as a bevel.
    panel->setFrameShape(QFrame::NoFrame);
    QWidget* owner = panel->window();
    const auto has_bevel = [owner] {
      for (const QFrame* f : owner->findChildren<QFrame*>())
        if (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine) return true;
      return false;
    };
    if (panel->objectName().compare(QStringLiteral("PA_BottomWithLine"), Qt::CaseInsensitive) == 0 && !has_bevel())
      NewBevel(panel, owner)->setGeometry(5, 0, panel->width() - 10, 2);
  }
  Run run;
  for (QAbstractButton* b : {BB_1, BB_2, BB_3, BB_4, BB_5, BB_6, BB_7})
    PlaceButton(b, run, 0, AdjustSize, true, Mode::Row);
}

void TButtonAusrichtung::AlignButtonsAtRightSide(QAbstractButton* BB_Ok, QAbstractButton* BB_Cancel,
                                                 QAbstractButton* BB_Print, QAbstractButton* BB_Help,
                                                 QAbstractButton* BB_next, QAbstractButton* BB_next2) {
  Run run;
  // Hidden buttons are left out beforehand, so the first visible one anchors the column with its
  // current top. Sizes are always adjusted here.
  for (QAbstractButton* b : {BB_Ok, BB_Cancel, BB_Print, BB_Help, BB_next, BB_next2})
    if (b && !b->isHidden()) PlaceButton(b, run, 0, true, false, Mode::Column);
}

}  // namespace lorvik
