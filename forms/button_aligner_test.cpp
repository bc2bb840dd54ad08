#include "forms/button_aligner.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

#include "core/sys_record.h"
#include "forms/gui_records.h"
#include "forms/qt_test_app.h"

namespace lorvik {
namespace {

// A dialog with a 400 x 40 bottom panel holding OK and Cancel (70 x 25 before sizing).
struct AlignerDialog {
  QWidget form;
  QFrame* panel;
  QPushButton* ok;
  QPushButton* cancel;
  explicit AlignerDialog(const char* panelName = "PA_Bottom") {
    QtTestApp();
    form.resize(400, 300);
    panel = new QFrame(&form);
    panel->setObjectName(panelName);
    panel->setGeometry(0, 260, 400, 40);
    ok = new QPushButton("OK", panel);
    cancel = new QPushButton("Cancel", panel);
    ok->setGeometry(10, 5, 70, 25);
    cancel->setGeometry(100, 5, 70, 25);
  }
};

struct BigSystem {
  system_rec_t sys;
  std::unique_ptr<system_GUI_rec_t> gui = NewSystemGUIRec();
  explicit BigSystem(double factor) {
    gui->P_sys_GUI_rec->konf_desktop_rec.BigControls = true;
    gui->P_sys_GUI_rec->konf_desktop_rec.BigControlFactor = factor;
    sys.p_system_GUI_rec = gui.get();
  }
};

TEST(ButtonAligner, BottomRowFromTheRight) {
  struct Case {
    const char* name;
    int addSpace;
    bool cancelHidden;
    int okLeft, cancelLeft;
  };
  const Case cases[] = {
      {"plain", 0, false, 228, 314},
      {"AddSpace 20", 20, false, 208, 294},
      {"Cancel invisible", 0, true, 314, 314},
  };
  for (const auto& c : cases) {
    AlignerDialog d;
    d.cancel->setHidden(c.cancelHidden);
    TButtonAusrichtung a(nullptr, false);
    a.AlignButtonsAtBottom(d.ok, d.cancel, nullptr, nullptr, nullptr, nullptr, nullptr, true, c.addSpace);
    EXPECT_EQ(d.ok->x(), c.okLeft) << c.name;
    if (!c.cancelHidden) {
      EXPECT_EQ(d.cancel->x(), c.cancelLeft) << c.name;
    }
    EXPECT_EQ(d.ok->width(), 80) << c.name;
    EXPECT_EQ(d.ok->height(), 25) << c.name;  // kept without big controls
    EXPECT_EQ(d.ok->y(), 40 - 25 - 3) << c.name;
  }
}

TEST(ButtonAligner, BigControlSizesRoundHalfToEven) {
  BigSystem big(1.5);
  TButtonAusrichtung a(&big.sys, true);
  EXPECT_TRUE(a.UseBigControls());
  EXPECT_EQ(a.WidthOfOkButton(), 120);
  EXPECT_EQ(a.HeightOfOkButton(), 38);  // 37.5
  EXPECT_EQ(a.DistanceBetweenButtons(), 9);
  EXPECT_EQ(a.ButtonDistFromBottom(), 4);  // 4.5
  EXPECT_EQ(a.BBFontSize(), 12);
  // Asked for, but the settings have big controls off: standard sizes.
  big.gui->P_sys_GUI_rec->konf_desktop_rec.BigControls = false;
  a.SetUseBigControls(true);
  EXPECT_FALSE(a.UseBigControls());
  EXPECT_EQ(a.WidthOfOkButton(), 80);
  EXPECT_EQ(a.HeightOfOkButton(), 25);
}

TEST(ButtonAligner, SeparatorOnceAboveTheBottomLine) {
  AlignerDialog d("pa_bottomwithline");
  TButtonAusrichtung a(nullptr, false);
  a.AlignButtonsAtBottom(d.ok, d.cancel, nullptr, nullptr, nullptr, nullptr, nullptr, true, 0);
  a.AlignButtonsAtBottom(d.ok, d.cancel, nullptr, nullptr, nullptr, nullptr, nullptr, true, 0);
  const auto lines = d.form.findChildren<QFrame*>("Be_dyn_BottomWithLine");
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0]->geometry(), QRect(5, 0, 390, 2));
  EXPECT_EQ(lines[0]->frameShape(), QFrame::HLine);

  // With a panel styler and a gradient style the separator is a bar.
  AlignerDialog styled("PA_BottomWithLine");
  system_rec_t sys;
  auto gui = NewSystemGUIRec();
  TAdvPanelStyler styler;
  gui->P_steuer_GUI_rec->AdvPanelStyler = &styler;
  sys.p_system_GUI_rec = gui.get();
  TButtonAusrichtung b(&sys, false);
  b.AlignButtonsAtBottom(styled.ok, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, 0);
  ASSERT_NE(styled.form.findChild<QFrame*>("Sh_dyn_BottomWithLine"), nullptr);
  EXPECT_EQ(styled.form.findChild<QFrame*>("Sh_dyn_BottomWithLine")->height(), 4);
}

TEST(ButtonAligner, LeftToRightSeparatorOnlyWithoutABevel) {
  AlignerDialog d("PA_BottomWithLine");
  TButtonAusrichtung a(nullptr, false);
  a.AlignButtonsAtBottomLeftToRight(d.ok, d.cancel, nullptr, nullptr, nullptr, nullptr, nullptr, true);
  // Named after the objects the form holds with the line.
  const auto lines = d.form.findChildren<QFrame*>(QRegularExpression("^Be_dyn"));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0]->objectName(), "Be_dyn" + QString::number(d.form.findChildren<QObject*>().size()));
  EXPECT_EQ(lines[0]->geometry(), QRect(5, 0, 390, 2));
  EXPECT_EQ(lines[0]->frameShape(), QFrame::HLine);
  a.AlignButtonsAtBottomLeftToRight(d.ok, d.cancel, nullptr, nullptr, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(d.form.findChildren<QFrame*>(QRegularExpression("^Be_dyn")).size(), 1);
  // A bevel of any name elsewhere on the form: no line.
  AlignerDialog other("PA_BottomWithLine");
  auto* bevel = new QFrame(&other.form);
  bevel->setFrameShape(QFrame::HLine);
  a.AlignButtonsAtBottomLeftToRight(other.ok, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true);
  EXPECT_TRUE(other.form.findChildren<QFrame*>(QRegularExpression("^Be_dyn")).empty());
}

TEST(ButtonAligner, LeftToRightPlacesVisibleButtonsAlsoOffAPanel) {
  AlignerDialog d;
  auto* third = new QPushButton("A much longer caption here", d.panel);
  d.cancel->hide();
  TButtonAusrichtung a(nullptr, false);
  a.AlignButtonsAtBottomLeftToRight(d.ok, d.cancel, third, nullptr, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(d.ok->x(), 6);
  EXPECT_EQ(d.ok->width(), 80);
  EXPECT_EQ(third->x(), 6 + 80 + 6);  // the invisible one takes no place
  EXPECT_GT(third->width(), 80);       // widened to its caption

  // A first button straight on the form (no panel): placed, no separator, no failure.
  QWidget form;
  form.resize(300, 100);
  auto* b1 = new QPushButton("OK", &form);
  auto* b2 = new QPushButton("Help", &form);
  a.AlignButtonsAtBottomLeftToRight(b1, b2, nullptr, nullptr, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(b1->x(), 6);
  EXPECT_EQ(b2->x(), 92);
  EXPECT_EQ(b1->y(), 100 - b1->height() - 3);
}

TEST(ButtonAligner, RightSideColumn) {
  QtTestApp();
  QWidget side;
  side.resize(100, 300);
  auto* ok = new QPushButton("OK", &side);
  auto* cancel = new QPushButton("Cancel", &side);
  auto* help = new QPushButton("Help", &side);
  ok->setGeometry(0, 10, 70, 25);
  cancel->setGeometry(0, 40, 70, 25);
  help->setGeometry(0, 200, 70, 25);
  TButtonAusrichtung a(nullptr, false);
  a.AlignButtonsAtRightSide(ok, cancel, nullptr, help, nullptr, nullptr);
  EXPECT_EQ(ok->geometry(), QRect(10, 10, 80, 25));
  EXPECT_EQ(cancel->geometry(), QRect(10, 45, 80, 25));
  EXPECT_EQ(help->geometry(), QRect(10, 80, 80, 25));

  ok->hide();
  cancel->move(0, 40);
  a.AlignButtonsAtRightSide(ok, cancel, nullptr, help, nullptr, nullptr);
  EXPECT_EQ(cancel->y(), 40);  // the column starts at Cancel's own top
  EXPECT_EQ(help->y(), 75);
}

}  // namespace
}  // namespace lorvik
