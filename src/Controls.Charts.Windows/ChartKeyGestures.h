#pragma once
// What the chart window's keys mean, read from a key event: the time-step keys (the keypad's Add and
// Subtract, the main keyboard's plus and minus) and Shift with a main-row digit 1 to 7, which selects
// a time-step unit.
//
// Qt reports the character a key produces, not the key: on many layouts Shift+3 arrives as "#". A
// main-row digit is therefore recognised by the digit itself (layouts that need Shift for digits, and
// synthetic events) or, on X11, Wayland and Windows, by the key's hardware scan code.
#include "ChartContracts/TimeStepUnit.h"

#include <QString>

#include <optional>

class QKeyEvent;

namespace Lumo::Controls::Charts::ChartKeyGestures {

// The keypad's Add or Subtract key, or the main keyboard's plus or minus key.
bool IsStepKey(const QKeyEvent& event);
// +1 for the plus keys with no modifier or Shift alone, -1 for the minus keys with no modifier;
// none for anything else (Shift with minus included).
std::optional<int> StepDirection(const QKeyEvent& event);
// The main-row digit 1 to 9 of the key, or 0 (keypad digits are not main-row digits).
int MainRowDigit(const QKeyEvent& event);
// Shift alone with a main-row digit 1 to 7: the unit (digit minus one).
std::optional<TimeStepUnit> UnitKey(const QKeyEvent& event);
// The direction of typed text that is exactly "+" or "-".
std::optional<int> TextStepDirection(const QString& text);

} // namespace Lumo::Controls::Charts::ChartKeyGestures
