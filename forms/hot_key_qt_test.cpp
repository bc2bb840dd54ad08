#include "forms/hot_key_qt.h"

#include <gtest/gtest.h>

#include <QInputDevice>

#include "forms/qt_test_app.h"
#include "graphics/hot_keys.h"

namespace lorvik {
namespace {

// Every code the key tables know, with and without modifiers: the toolkit's text and the
// built-in one agree, and a key event of that key gives the code back.
TEST(QtHotKeys, ToolkitTextsMatchTheBuiltInNamesAndKeysMapBothWays) {
  QtTestApp();
  // An own keyboard: the toolkit's primary one would outlive the application at exit.
  const QInputDevice keyboard("test keyboard", 1, QInputDevice::DeviceType::Keyboard);
  auto press = [&keyboard](int key, Qt::KeyboardModifiers m) {
    return QKeyEvent(QEvent::KeyPress, key, m, 0, 0, 0, QString(), false, 1, &keyboard);
  };
  const TShiftState shifts[] = {0, ssCtrl, ssShift, ssAlt | ssShift, ssCtrl | ssAlt | ssShift};
  int known = 0;
  for (int code = 1; code < 256; ++code) {
    const uint16_t key = static_cast<uint16_t>(code);
    const QKeyCombination qt = VirtualKeyToQtKey(key);
    if (qt.key() == Qt::Key_unknown) {
      EXPECT_EQ(DefaultHotKeyText(key, 0), "") << code;
      continue;
    }
    ++known;
    for (TShiftState s : shifts) EXPECT_EQ(QtHotKeyText(key, s), DefaultHotKeyText(key, s)) << code;
    uint16_t back = 0;
    TShiftState shift = 0;
    ASSERT_TRUE(HotKeyOfKeyEvent(press(qt.key(), qt.keyboardModifiers() | Qt::ControlModifier), back, shift))
        << code;
    EXPECT_EQ(back, key) << code;
    EXPECT_EQ(shift, TShiftState{ssCtrl}) << code;
  }
  EXPECT_EQ(known, 10 + 26 + 10 + 24 + 33);
  EXPECT_EQ(QtHotKeyText(83, ssCtrl), "Ctrl+S");
  EXPECT_EQ(QtHotKeyText(121, 0), "F10");

  uint16_t key = 7;
  TShiftState shift = 0;
  EXPECT_FALSE(HotKeyOfKeyEvent(press(Qt::Key_Shift, Qt::ShiftModifier), key, shift));
  EXPECT_EQ(key, 7);
  EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Enter, Qt::KeypadModifier), 13);
}

TEST(QtHotKeys, TheTableUsesTheInstalledToolkitText) {
  TTastaturStrgList l(true);  // the program's Qt start installed the toolkit's texts
  EXPECT_EQ(l.GetHotKeyText(14211, 0), " (F10)");
  EXPECT_EQ(l.GetHotKeyText(12500, 0), " (Ctrl+S)");
}

}  // namespace
}  // namespace lorvik
