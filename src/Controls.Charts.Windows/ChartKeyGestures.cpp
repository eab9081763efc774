#include "Controls.Charts.Windows/ChartKeyGestures.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace Lumo::Controls::Charts::ChartKeyGestures {

namespace {

Qt::KeyboardModifiers HeldModifiers(const QKeyEvent& event) {
    // The keypad flag says where the key is, not what is held.
    return event.modifiers() & ~Qt::KeypadModifier;
}

bool IsKeypad(const QKeyEvent& event) { return event.modifiers().testFlag(Qt::KeypadModifier); }

bool IsWindows() {
    static const bool windows = QGuiApplication::platformName() == QLatin1String("windows");
    return windows;
}

// The plus and minus keys by what they type; on Windows also by their virtual keys (VK_OEM_PLUS,
// VK_OEM_MINUS), which name the keys whatever Shift makes them type. Elsewhere the plus key pressed
// without Shift reports what it types there, "=" on most layouts: that unshifted "=" is the plus key
// too. A shifted "=" is another key (Shift+0 on German layouts) and stays alone.
bool IsPlusKey(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Plus) return true;
    if (IsKeypad(event)) return false;
    if (IsWindows()) return event.nativeVirtualKey() == 0xBB;
    return event.key() == Qt::Key_Equal && HeldModifiers(event) == Qt::NoModifier;
}
bool IsMinusKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Minus || (IsWindows() && !IsKeypad(event) && event.nativeVirtualKey() == 0xBD);
}

// The main-row digit a hardware scan code stands for, on the platforms whose codes are known; 0 else.
int DigitOfScanCode(quint32 scanCode) {
    static const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        // X11 and Wayland keycodes: the Linux input code plus 8; "1" is input code 2.
        if (scanCode >= 10 && scanCode <= 18) return static_cast<int>(scanCode) - 9;
    } else if (IsWindows()) {
        // Set-1 scan codes: "1" is 0x02.
        if (scanCode >= 0x02 && scanCode <= 0x0A) return static_cast<int>(scanCode) - 1;
    }
    return 0;
}

} // namespace

bool IsStepKey(const QKeyEvent& event) { return IsPlusKey(event) || IsMinusKey(event); }

std::optional<int> StepDirection(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = HeldModifiers(event);
    if (IsPlusKey(event) && (held == Qt::NoModifier || held == Qt::ShiftModifier)) return +1;
    if (IsMinusKey(event) && held == Qt::NoModifier) return -1;
    return std::nullopt;
}

int MainRowDigit(const QKeyEvent& event) {
    if (IsKeypad(event)) return 0;
    if (event.key() >= Qt::Key_1 && event.key() <= Qt::Key_9) return event.key() - Qt::Key_0;
    return DigitOfScanCode(event.nativeScanCode());
}

std::optional<TimeStepUnit> UnitKey(const QKeyEvent& event) {
    if (HeldModifiers(event) != Qt::ShiftModifier) return std::nullopt;
    const int digit = MainRowDigit(event);
    if (digit < 1 || digit > 7) return std::nullopt;
    return static_cast<TimeStepUnit>(digit - 1);
}

std::optional<int> TextStepDirection(const QString& text) {
    if (text == QLatin1String("+")) return +1;
    if (text == QLatin1String("-")) return -1;
    return std::nullopt;
}

} // namespace Lumo::Controls::Charts::ChartKeyGestures
