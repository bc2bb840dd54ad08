// The edge between Qt key events and the stored hot keys: stored texts keep virtual-key codes
// and shift states; widgets translate here. Also the menu text of a hot key through
// QKeySequence.
#pragma once

#include <QKeyEvent>
#include <cstdint>
#include <string>

#include "core/conversions.h"

namespace lorvik {

// The virtual-key code of a Qt key (with KeypadModifier for the number pad); 0 when it has none.
uint16_t QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key of a virtual-key code, with KeypadModifier for number-pad codes; Qt::Key_unknown
// for a code without one.
QKeyCombination VirtualKeyToQtKey(uint16_t Key);

TShiftState QtModifiersToShiftState(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ShiftStateToQtModifiers(TShiftState Shift);

// The stored key and shift state of a key event; false for a key without a code (a lone
// modifier, a key the table does not know).
bool HotKeyOfKeyEvent(const QKeyEvent& event, uint16_t& Key, TShiftState& Shift);

// QKeySequence's native text of the key with its modifiers ("Ctrl+S"); empty for an unknown key.
std::string QtHotKeyText(uint16_t Key, TShiftState Shift);
// Makes the hot-key table use QtHotKeyText. Call on the GUI thread before tables are shown.
void InstallQtHotKeyText();

}  // namespace lorvik
