// Virtual-key codes and Qt keys, one row per key.
#include "forms/hot_key_qt.h"

#include <QKeySequence>

#include "graphics/hot_keys.h"

namespace lorvik {
namespace {

struct KeyRow {
  uint16_t code;
  Qt::Key key;
  bool keypad;
};
constexpr KeyRow kKeys[] = {
    {8, Qt::Key_Backspace, false},    {9, Qt::Key_Tab, false},           {13, Qt::Key_Return, false},
    {19, Qt::Key_Pause, false},       {27, Qt::Key_Escape, false},       {32, Qt::Key_Space, false},
    {33, Qt::Key_PageUp, false},      {34, Qt::Key_PageDown, false},     {35, Qt::Key_End, false},
    {36, Qt::Key_Home, false},        {37, Qt::Key_Left, false},         {38, Qt::Key_Up, false},
    {39, Qt::Key_Right, false},       {40, Qt::Key_Down, false},         {44, Qt::Key_Print, false},
    {45, Qt::Key_Insert, false},      {46, Qt::Key_Delete, false},       {106, Qt::Key_Asterisk, true},
    {107, Qt::Key_Plus, true},        {109, Qt::Key_Minus, true},        {110, Qt::Key_Period, true},
    {111, Qt::Key_Slash, true},       {186, Qt::Key_Semicolon, false},   {187, Qt::Key_Equal, false},
    {188, Qt::Key_Comma, false},      {189, Qt::Key_Minus, false},       {190, Qt::Key_Period, false},
    {191, Qt::Key_Slash, false},      {192, Qt::Key_QuoteLeft, false},   {219, Qt::Key_BracketLeft, false},
    {220, Qt::Key_Backslash, false},  {221, Qt::Key_BracketRight, false}, {222, Qt::Key_Apostrophe, false},
};

constexpr uint16_t kNumPad0 = 96, kF1 = 112, kF24 = 135;

}  // namespace

uint16_t QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return static_cast<uint16_t>(keypad ? kNumPad0 + (qtKey - Qt::Key_0) : qtKey);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<uint16_t>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<uint16_t>(kF1 + (qtKey - Qt::Key_F1));
  if (qtKey == Qt::Key_Enter) return 13;
  if (qtKey == Qt::Key_Backtab) return 9;
  for (const KeyRow& r : kKeys)
    if (r.key == qtKey && r.keypad == keypad) return r.code;
  for (const KeyRow& r : kKeys)  // a key of the other block (the keypad "-" as the main one)
    if (r.key == qtKey) return r.code;
  return 0;
}

QKeyCombination VirtualKeyToQtKey(uint16_t Key) {
  if (Key >= '0' && Key <= '9') return QKeyCombination(static_cast<Qt::Key>(Qt::Key_0 + (Key - '0')));
  if (Key >= 'A' && Key <= 'Z') return QKeyCombination(static_cast<Qt::Key>(Key));
  if (Key >= kNumPad0 && Key <= kNumPad0 + 9)
    return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(Qt::Key_0 + (Key - kNumPad0)));
  if (Key >= kF1 && Key <= kF24) return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + (Key - kF1)));
  for (const KeyRow& r : kKeys)
    if (r.code == Key) return r.keypad ? QKeyCombination(Qt::KeypadModifier, r.key) : QKeyCombination(r.key);
  return QKeyCombination(Qt::Key_unknown);
}

TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers modifiers) {
  TShiftState s = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) s |= ssShift;
  if (modifiers.testFlag(Qt::AltModifier)) s |= ssAlt;
  if (modifiers.testFlag(Qt::ControlModifier)) s |= ssCtrl;
  return s;
}

Qt::KeyboardModifiers ShiftStateToQtModifiers(TShiftState Shift) {
  Qt::KeyboardModifiers m;
  if ((Shift & ssShift) != 0) m |= Qt::ShiftModifier;
  if ((Shift & ssAlt) != 0) m |= Qt::AltModifier;
  if ((Shift & ssCtrl) != 0) m |= Qt::ControlModifier;
  return m;
}

bool HotKeyOfKeyEvent(const QKeyEvent& event, uint16_t& Key, TShiftState& Shift) {
  const uint16_t code = QtKeyToVirtualKey(event.key(), event.modifiers());
  if (code == 0) return false;
  Key = code;
  Shift = QtModifiersToShiftState(event.modifiers());
  return true;
}

std::string QtHotKeyText(uint16_t Key, TShiftState Shift) {
  const QKeyCombination k = VirtualKeyToQtKey(Key);
  if (k.key() == Qt::Key_unknown) return {};
  const QKeyCombination withShift(k.keyboardModifiers() | ShiftStateToQtModifiers(Shift), k.key());
  return QKeySequence(withShift).toString(QKeySequence::NativeText).toStdString();
}

void InstallQtHotKeyText() { SetHotKeyTextFormatter(QtHotKeyText); }

}  // namespace lorvik
