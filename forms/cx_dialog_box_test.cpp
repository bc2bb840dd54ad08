#include "forms/cx_dialog_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "core/sys_record.h"
#include "forms/gui_records.h"
#include "forms/qt_test_app.h"
#include "lorvik_test_paths.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

using B = TMsgDlgBtn;

// Runs `act` on the modal box once it is up.
void WhenShown(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    act(w);
  });
}

// An auto-close clock that only records what the boxes ask for: the test says when time is up.
struct ManualClock {
  std::vector<int32_t> started;  // the seconds of each countdown started
  TAutoCloseClock Clock() {
    return [this](TCxDialogBox&, int32_t seconds) { started.push_back(seconds); };
  }
};

DialogBoxRequest Request(uint32_t buttons, DialogType type, system_rec_t* sys) {
  DialogBoxRequest r;
  r.message = "Save the changes?";
  r.type = type;
  r.buttons = buttons;
  r.systemRec = sys;
  return r;
}

TEST(CxDialogBox, LayoutFollowsMessageAndButtons) {
  CxLayoutInput in;
  in.messageW = 100;
  in.messageH = 30;
  in.buttons = 5;
  CxLayout l = CxDialogLayout(in);
  EXPECT_EQ(l.paintBox, QRect(0, 0, 120, 30));
  EXPECT_EQ(l.clientW, 5 * 90 + 10);  // the button row is wider than message and symbol
  EXPECT_EQ(l.symbolPanel.height(), 96);
  EXPECT_EQ(l.clientH, 96 + 35);
  EXPECT_EQ(l.messagePanel, QRect((460 - 120 - 80) / 2 + 80, (96 - 30) / 2, 120, 30));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(l.buttonLeft[k - 1], (k - 1) * 80 + 10 * k + (460 - 450 - 10) / 2);

  in.messageW = 700;  // a long message widens the box beyond its buttons
  in.messageH = 150;
  in.checkBox = true;
  in.checkW = 900;
  in.buttons = 1;
  l = CxDialogLayout(in);
  EXPECT_EQ(l.checkBox, QRect(5, 170, 920, 17));
  EXPECT_EQ(l.messagePanel.size(), QSize(925, 190));
  EXPECT_EQ(l.clientW, 925 + 80);
  EXPECT_EQ(l.symbolPanel.height(), 190);
  EXPECT_EQ(l.buttonLeft[0], 10 + (1005 - 90 - 10) / 2);
}

TEST(CxDialogBox, ButtonSetsInCreationOrder) {
  using namespace dlg_buttons;
  EXPECT_EQ(CxDialogButtons(Cancel | NoToAll | No | YesToAll | Yes),
            (std::vector<B>{B::mbYes, B::mbYesToAll, B::mbNo, B::mbNoToAll, B::mbCancel}));
  EXPECT_EQ(CxDialogButtons(0), std::vector<B>{B::mbOK});  // a box always has a first button
  EXPECT_EQ(CxDialogButtons(Close), std::vector<B>{B::mbOK});
  EXPECT_EQ(CxDialogButtons(Yes | No | OK | Cancel | Abort | Retry | Ignore | Help).size(), 6u);
  EXPECT_EQ(CxDialogButtons(Yes | No | OK | Cancel | Abort | Retry | Ignore).back(), B::mbRetry);
}

TEST(CxDialogBox, ButtonsAnswerInOrderWithCentredRow) {
  QtTestApp();
  system_rec_t sys;
  using namespace dlg_buttons;
  const uint32_t set = Yes | YesToAll | No | NoToAll | Cancel;
  const int32_t expected[] = {6, 14, 7, 13, 2};
  for (int k = 0; k < 5; ++k) {
    WhenShown([k](QWidget* w) {
      auto* box = dynamic_cast<TCxDialogBox*>(w);
      ASSERT_NE(box, nullptr);
      const auto& bb = box->Buttons();
      ASSERT_EQ(bb.size(), 5u);
      const int width = bb[0]->width();
      EXPECT_EQ(width, 80);
      EXPECT_EQ(bb[0]->height(), 22);
      const int client = box->width();
      EXPECT_EQ(client, std::max(box->MessagePanel()->width() + 80, 5 * 90 + 10));
      for (int i = 1; i <= 5; ++i) EXPECT_EQ(bb[i - 1]->x(), (i - 1) * width + 10 * i + (client - 5 * 90 - 10) / 2);
      bb[k]->click();
    });
    EXPECT_EQ(ShowQtDialogBox(nullptr, Request(set, DialogType::Confirmation, &sys)), expected[k]) << k;
  }
}

TEST(CxDialogBox, CaptionsSymbolsAndScreenshots) {
  QtTestApp();
  system_rec_t sys;
  struct Case {
    DialogType type;
    std::string caption;
    bool symbol;
    const char* file;
  };
  const Case cases[] = {
      {DialogType::Warning, GetDBText(nullptr, 1, 1043, 1), true, "warning"},
      {DialogType::Error, GetDBText(nullptr, 1, 4640, 1), true, "error"},
      {DialogType::Information, GetDBText(nullptr, 1, 4635, 1), true, "information"},
      {DialogType::Confirmation, GetDBText(nullptr, 1, 4638, 1), true, "confirmation"},
      {DialogType::Custom, "Lorvik", false, "custom"},
  };
  const QString dir = QStringLiteral(LORVIK_BINARY_DIR "/forms/screens");
  QDir().mkpath(dir);
  for (const auto& c : cases) {
    TCxDialogBox box({.message = "#(L(Field T.F is missing.)(Continue anyway?))",
                      .type = c.type,
                      .buttons = dlg_buttons::Yes | dlg_buttons::No,
                      .systemRec = &sys,
                      .activeButton = B::mbNo});
    EXPECT_EQ(box.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(!box.Symbol()->pixmap().isNull(), c.symbol) << c.file;
    EXPECT_EQ(box.Buttons()[0]->text().toStdString(), GetDBText(nullptr, 3, 730, 3));
    box.show();
    const QImage shot = box.grab().toImage();
    EXPECT_TRUE(shot.save(dir + "/" + c.file + ".png"));
    // The message is drawn: dark ink inside the message panel.
    const QRect msg = box.MessagePanel()->geometry();
    int ink = 0;
    for (int y = msg.top(); y < msg.bottom(); ++y)
      for (int x = msg.left(); x < msg.right(); ++x) ink += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20) << c.file;
    box.hide();
  }
}

TEST(CxDialogBox, CheckBoxIsWrittenAfterAutoClose) {
  QtTestApp();
  ManualClock clock;
  system_rec_t sys;
  bool dontShow = false;
  DialogBoxRequest r = Request(dlg_buttons::Yes | dlg_buttons::No, DialogType::Confirmation, &sys);
  r.dontShowAgain = &dontShow;
  r.autoCloseSeconds = 1;
  r.autoCloseResult = modal_result::Yes;
  r.activeButton = B::mbNo;
  WhenShown([&clock](QWidget* w) {
    auto* box = dynamic_cast<TCxDialogBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(clock.started, std::vector<int32_t>{1});
    EXPECT_EQ(box->focusWidget(), box->Buttons()[1]);  // the requested button has the focus
    QCheckBox* cb = box->DontShowAgainBox();
    EXPECT_FALSE(cb->isHidden());
    EXPECT_TRUE(cb->isEnabled());  // the box is read-only, its check box is not
    EXPECT_FALSE(cb->isChecked());
    EXPECT_EQ(cb->text().toStdString(), GetDBText(nullptr, 1, 100, 0));
    EXPECT_EQ(cb->y(), box->Layout().paintBox.height() + 20);
    cb->setChecked(true);
    box->AutoCloseElapsed();
  });
  EXPECT_EQ(ShowQtDialogBox(nullptr, r, clock.Clock()), modal_result::Yes);
  EXPECT_TRUE(dontShow);
}

TEST(CxDialogBox, EscapeAnswersAsCancelOrNo) {
  QtTestApp();
  system_rec_t sys;
  struct Case {
    uint32_t buttons;
    int32_t expected;
  };
  const Case cases[] = {{dlg_buttons::Yes | dlg_buttons::No | dlg_buttons::Cancel, modal_result::Cancel},
                        {dlg_buttons::Yes | dlg_buttons::No, modal_result::No},
                        {dlg_buttons::OK, modal_result::Cancel}};
  for (const auto& c : cases) {
    WhenShown([](QWidget* w) { w->close(); });
    EXPECT_EQ(ShowQtDialogBox(nullptr, Request(c.buttons, DialogType::Confirmation, &sys)), c.expected) << c.buttons;
    // Esc answers only where a No or Cancel button takes it; an OK-only box stays until closed.
    const bool esc_answers = (c.buttons & (dlg_buttons::No | dlg_buttons::Cancel)) != 0;
    WhenShown([esc_answers](QWidget* w) {
      QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(w->isVisible(), !esc_answers);
      if (w->isVisible()) w->close();
    });
    EXPECT_EQ(ShowQtDialogBox(nullptr, Request(c.buttons, DialogType::Confirmation, &sys)), c.expected) << c.buttons;
  }
}

TEST(CxDialogBox, StandardButtonsTakeTheAdaptersTexts) {
  QtTestApp();
  DB_text_t text;
  system_rec_t sys;
  using namespace dlg_buttons;
  const uint32_t set = OK | Cancel | Abort | Help;
  {  // without a text record: the standard captions, Abort its own
    TCxDialogBox box({.message = "x", .type = DialogType::Warning, .buttons = set, .systemRec = &sys});
    const auto& bb = box.Buttons();
    ASSERT_EQ(bb.size(), 4u);
    EXPECT_EQ(bb[0]->text(), QStringLiteral("OK"));
    EXPECT_EQ(bb[1]->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(bb[2]->text().toStdString(), GetDBText(nullptr, 3, 755, 1));
  }
  sys.p_DB_text = &text;
  TCxDialogBox box({.message = "x", .type = DialogType::Warning, .buttons = set, .systemRec = &sys});
  const auto& bb = box.Buttons();
  ASSERT_EQ(bb.size(), 4u);
  EXPECT_EQ(bb[0]->text().toStdString(), GetDBText(&text, 3, 280, 1));
  EXPECT_EQ(bb[1]->text().toStdString(), GetDBText(&text, 3, 290, 1));
  EXPECT_EQ(bb[2]->text().toStdString(), GetDBText(&text, 2, 1900, 1));
  EXPECT_EQ(bb[3]->text(), QStringLiteral("&Help"));  // known by its kind only: keeps its caption
  for (QPushButton* b : bb) {
    EXPECT_EQ(b->height(), 22);
    EXPECT_EQ(b->font().pointSize(), 8);
    EXPECT_FALSE(b->isDefault());
  }
}

TEST(CxDialogBox, BigControlsScaleButtonsAndBottomPanel) {
  QtTestApp();
  auto gui = NewSystemGUIRec();
  gui->P_sys_GUI_rec->konf_desktop_rec.BigControls = true;
  gui->P_sys_GUI_rec->konf_desktop_rec.BigControlFactor = 1.5;
  system_rec_t sys;
  sys.p_system_GUI_rec = gui.get();
  TCxDialogBox box({.message = "x", .buttons = dlg_buttons::OK | dlg_buttons::Cancel, .systemRec = &sys});
  for (QPushButton* b : box.Buttons()) {
    EXPECT_EQ(b->size(), QSize(120, 33));
    EXPECT_EQ(b->font().pointSize(), 12);
  }
  EXPECT_EQ(box.BottomPanel()->height(), 52);  // 52.5 rounded half to even, as the aligner rounds
  EXPECT_EQ(box.PBFontSize(), 12);
  EXPECT_EQ(box.width(), std::max(box.MessagePanel()->width() + 80, 2 * 130 + 10));
}

TEST(CxDialogBox, OwnerFormLendsItsSystemRecord) {
  QtTestApp();
  system_rec_t sys;
  TF_dialog_basis owner(nullptr, &sys, false, true);
  DialogBoxRequest r = Request(dlg_buttons::OK, DialogType::Information, nullptr);
  r.owner = static_cast<QObject*>(&owner);
  bool own = false;
  WhenShown([&own](QWidget* w) {
    own = dynamic_cast<TCxDialogBox*>(w) != nullptr;
    if (auto* box = dynamic_cast<TCxDialogBox*>(w)) box->Buttons()[0]->click();
    else w->close();
  });
  EXPECT_EQ(ShowQtDialogBox(nullptr, r), modal_result::OK);
  EXPECT_TRUE(own);
  QWidget plain;  // an owner that is no form: the standard box
  r.owner = static_cast<QObject*>(&plain);
  WhenShown([&own](QWidget* w) {
    own = dynamic_cast<TCxDialogBox*>(w) != nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(w)) box->buttons().front()->click();
  });
  EXPECT_EQ(ShowQtDialogBox(nullptr, r), modal_result::OK);
  EXPECT_FALSE(own);
}

TEST(CxDialogBox, AutoCloseWithoutResultStaysOpen) {
  QtTestApp();
  ManualClock clock;
  system_rec_t sys;
  DialogBoxRequest r = Request(dlg_buttons::OK, DialogType::Information, &sys);
  r.autoCloseSeconds = 1;
  r.autoCloseResult = modal_result::None;
  bool openAfterTimer = false;
  WhenShown([&](QWidget* w) {
    auto* box = dynamic_cast<TCxDialogBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(clock.started, std::vector<int32_t>{1});
    box->AutoCloseElapsed();
    openAfterTimer = box->isVisible();
    box->Buttons()[0]->click();
  });
  EXPECT_EQ(ShowQtDialogBox(nullptr, r, clock.Clock()), modal_result::OK);
  EXPECT_TRUE(openAfterTimer);
}

TEST(CxDialogBox, WithoutClockTheBoxTimerCounts) {
  QtTestApp();
  system_rec_t sys;
  DialogBoxRequest r = Request(dlg_buttons::OK, DialogType::Information, &sys);
  r.autoCloseSeconds = 3;
  r.autoCloseResult = modal_result::OK;
  int interval = -1;
  WhenShown([&interval](QWidget* w) {
    auto* timer = w->findChild<QTimer*>(QStringLiteral("TI_AutoClose"));
    ASSERT_NE(timer, nullptr);
    if (timer->isActive()) interval = timer->interval();
    dynamic_cast<TCxDialogBox*>(w)->reject();
  });
  EXPECT_EQ(ShowQtDialogBox(nullptr, r), modal_result::Cancel);
  EXPECT_EQ(interval, 3000);
}

TEST(CxDialogBox, WithoutSystemRecordTheStandardBox) {
  QtTestApp();
  bool dontShow = true;
  DialogBoxRequest r = Request(dlg_buttons::All | dlg_buttons::Cancel, DialogType::Warning, nullptr);
  r.dontShowAgain = &dontShow;
  WhenShown([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("All")) b->click();
  });
  EXPECT_EQ(ShowQtDialogBox(nullptr, r), modal_result::All);  // 12, not Qt's "Yes to all"
  EXPECT_TRUE(dontShow);  // untouched
}

TEST(CxDialogBox, PositionedThroughTheDialogFunction) {
  QtTestApp();
  system_rec_t sys;
  auto previous = SetDialogBoxHook([](const DialogBoxRequest& r) { return ShowQtDialogBox(nullptr, r); });
  QPoint at;
  WhenShown([&at](QWidget* w) {
    at = w->pos();
    dynamic_cast<TCxDialogBox*>(w)->Buttons()[0]->click();
  });
  EXPECT_EQ(ShowDialogBox(
                {.message = "x", .type = DialogType::Information, .systemRec = &sys, .formLeft = 30, .formTop = 40}),
            modal_result::OK);
  EXPECT_EQ(at, QPoint(30, 40));
  SetDialogBoxHook(previous);
}

}  // namespace
}  // namespace lorvik
