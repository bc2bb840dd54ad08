/*
 * Checks the modal-window decision in two stages: first as a pure function over a table of made-up
 * windows, then through real Qt windows. The table works with plain addresses as handles, since
 * the decision only compares them. The second test calls QtTestApp first and runs the event loop
 * after each activation, so that the active window is up to date when it is checked.
 */
#include "forms/modal_fix.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

#include "forms/qt_test_app.h"

namespace lorvik {
namespace {

TEST(ModalFix, DecisionOverWindowDescriptions) {
  int a = 0, b = 0, c = 0;  // window identities
  // other, hidden and mdi share the handle &c, so their flags decide: &c in front counts as
  // visible for other, but not for hidden.
  const TTopWindowInfo modal{&a, true, true, false}, main{&b, false, true, false},
      other{&c, true, true, false}, hidden{&c, true, false, false}, mdi{&c, true, true, true};
  struct Case {
    const char* what;
    const void* appWnd;
    bool onlyThis;
    std::vector<TTopWindowInfo> windows;
    std::vector<const void*> front;
    const void* candidate;
    bool raise;
  };
  // In the row with hidden and MDI windows, &b is in front but not among the windows, so the modal
  // one is chosen and not raised.
  const Case cases[] = {
      {"no window", nullptr, false, {modal, main}, {&b}, nullptr, false},
      {"modal behind the disabled main window", &a, false, {main, modal}, {&b, &a}, &a, true},
      {"modal already in front", &a, false, {main, modal}, {&a, &b}, &a, false},
      {"modal not in the known order lies behind", &a, false, {main, modal}, {&b}, &a, true},
      {"nothing known in front", &a, false, {main, modal}, {}, &a, false},
      {"two enabled visible windows", &a, false, {modal, other}, {&b}, nullptr, false},
      {"hidden and MDI windows are no candidates", &a, false, {modal, hidden, mdi}, {&b}, &a, false},
      {"only this: the given window", &a, true, {modal, other}, {&c}, &a, true},
      {"only this: a disabled window is none", &b, true, {modal, main}, {&a}, nullptr, false},
      {"a hidden window in front does not count", &a, false, {modal, hidden}, {&c, &a}, &a, false},
  };
  for (const Case& k : cases) {
    const TModalFixDecision d = DecideModalFix(k.appWnd, k.onlyThis, k.windows, k.front);
    EXPECT_EQ(d.candidate, k.candidate) << k.what;
    EXPECT_EQ(d.bringToFront, k.raise) << k.what;
  }
}

TEST(ModalFix, RaisesTheModalDialogOverItsMainWindow) {
  QtTestApp();
  EXPECT_TRUE(TModalFix::FixModalWindow(nullptr, false));
  QMainWindow main;
  main.show();
  QDialog dialog;
  dialog.show();
  main.setEnabled(false);  // what a modal dialog does to the window it blocks
  main.activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &main);  // the blocked window came in front
  // True is also returned when nothing is done, so the proof of the raise is the active window
  // checked afterwards.
  EXPECT_TRUE(TModalFix::FixModalWindow(&dialog, false));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &dialog);

  // With two enabled windows there is no candidate: nothing changes.
  main.setEnabled(true);
  main.activateWindow();
  QApplication::processEvents();
  EXPECT_TRUE(TModalFix::FixModalWindow(&dialog, false));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &main);
}

}  // namespace
}  // namespace lorvik
