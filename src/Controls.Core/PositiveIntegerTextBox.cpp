/*
 * Holds an optional 32-bit number beside a line edit's text and joins the two at commit. Typed,
 * composed and pasted input goes through InsertFiltered, so it can add nothing but digits, and the
 * range is left to the commit. CommitText reads the text with TryParseEntry and passes the result
 * to SetNumberCore, which clamps, stores, shows, writes to the bound source and signals, in that
 * order. Without a readable number the box is cleared and the source is asked for its value.
 */
#include "Controls.Core/PositiveIntegerTextBox.h"

#include "Controls.Core/NumberEntry.h"
#include "Controls.Core/Utilities/InputKey.h"
#include "Controls.Core/Utilities/TextBoxContextMenu.h"
#include "Controls.Core/ValueConverters/DoubleValueConverter.h"
#include "Controls.Core/ValueConverters/InvariantNumber.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>
#include <exception>

namespace Lumo::Controls::Core {

using Utilities::InputKey;
using ValueConverters::IntegerValueConverter;
using ValueConverters::InvariantNumber;

PositiveIntegerTextBox::PositiveIntegerTextBox(QWidget* parent) : QLineEdit(parent) {
    setObjectName(DefaultName);
    PresentationServices::StyleClasses::Add(this, QStringLiteral("regularTextBox"));
    setAcceptDrops(false);
}

void PositiveIntegerTextBox::SetNumber(std::optional<std::int32_t> number) { SetNumberCore(number, true); }

void PositiveIntegerTextBox::SetMinValue(std::int32_t value) {
    m_min = value;
    // The stored number is clamped again at once, so a new bound can change it, write to the
    // source and emit the signal without any typing.
    SetNumberCore(m_number, true);
}

void PositiveIntegerTextBox::SetMaxValue(std::int32_t value) {
    m_max = value;
    SetNumberCore(m_number, true);
}

void PositiveIntegerTextBox::SetNumberBinding(std::shared_ptr<ValueBinding<std::optional<std::int32_t>>> binding) {
    m_binding = std::move(binding);
    // The number is taken without writing it back. A null binding only detaches the source, and
    // the box keeps its number.
    if (m_binding) SetNumberCore(m_binding->ReadFromSource(), false);
}

std::optional<std::int32_t> PositiveIntegerTextBox::CoerceNumber(std::optional<std::int32_t> number) const {
    if (!number) return number;
    // A minimum below 1 is raised to 1: with MinValue -5 and MaxValue 10, the number 0 becomes 1.
    const std::int32_t lower = std::max(m_min, std::int32_t{1});
    // std::clamp is undefined when its lower bound exceeds the upper one, so a range with no room
    // returns the number as it is.
    if (m_max < lower) return number;
    return std::clamp(*number, lower, m_max);
}

void PositiveIntegerTextBox::SetNumberCore(std::optional<std::int32_t> number, bool writeToSource) {
    const auto coerced = CoerceNumber(number);
    // An unchanged number ends here, before the text is touched, which is why CommitText calls
    // SyncTextToNumber afterwards.
    if (coerced == m_number) return;
    m_number = coerced;
    setText(m_number ? IntegerValueConverter::Convert(*m_number) : QString());
    if (writeToSource && m_binding) m_binding->WriteToSource(m_number);
    emit NumberChanged(m_number);
}

void PositiveIntegerTextBox::TakeTheSourcesValue() {
    if (!m_binding) return;
    // Clearing a number that was already empty writes nothing in SetNumberCore, so the source gets
    // the empty value here before its answer is read back.
    m_binding->WriteToSource(m_number);
    SetNumberCore(m_binding->ReadFromSource(), false);
}

// Brings the text to the number's own form: with the number 5, a typed "005" parses to the same 5,
// and only this step turns it into "5". An equal text is left alone, which keeps the caret in
// place.
void PositiveIntegerTextBox::SyncTextToNumber() {
    const QString wanted = m_number ? IntegerValueConverter::Convert(*m_number) : QString();
    if (wanted != text()) {
        setText(wanted);
        setCursorPosition(static_cast<int>(wanted.size()));
    }
}

std::optional<std::int32_t> PositiveIntegerTextBox::TryParseEntry(const QString& text) {
    // This check has to come first, because IsDigitsOnly also accepts an empty text and would turn
    // an empty box into the largest integer.
    if (text.isEmpty()) return std::nullopt;
    if (auto value = InvariantNumber::TryParseInt32(text)) return value;
    // Digits that failed to parse are too large: "3000000000" gives 2147483647, which the commit
    // then clamps to MaxValue. A text such as "12a" falls through to none.
    if (NumberEntry::IsDigitsOnly(text)) return std::numeric_limits<std::int32_t>::max();
    return std::nullopt;
}

void PositiveIntegerTextBox::CommitText() {
    if (auto parsed = TryParseEntry(text())) {
        SetNumberCore(*parsed, true);
    } else {
        SetNumberCore(std::nullopt, true);
        TakeTheSourcesValue();
    }
    SyncTextToNumber();
}

void PositiveIntegerTextBox::InsertFiltered(const QString& input) {
    // Digits placed anywhere among digits still leave only digits, so checking the input is enough
    // and the resulting text need not be built.
    if (input.isEmpty() || !NumberEntry::IsDigitsOnly(input)) return;
    insert(input);
}

void PositiveIntegerTextBox::PasteDigitsOnly() {
    try {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        InsertFiltered(InputKey::KeepDigits(clipboard->text()));
    } catch (const std::exception& e) {
        qWarning("Pasting into a number box failed: %s", e.what());
    }
}

void PositiveIntegerTextBox::keyPressEvent(QKeyEvent* event) {
    try {
        // Paste is caught before the base class can insert the clipboard unfiltered. Keys that
        // match no branch are accepted at the end without effect, so they do not reach the parent.
        if (event->matches(QKeySequence::Paste)) {
            event->accept();
            PasteDigitsOnly();
            return;
        }
        if (NumberEntry::IsTextBoxGesture(*event)) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitText();
            // Enter is left unconsumed so that the parent widget can act on it too, by which time
            // the number is already committed.
            event->ignore();
            return;
        }
        if (InputKey::IsNavigationKey(key) || key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (InputKey::IsNumericKey(key)) InsertFiltered(event->text());
        event->accept();
    } catch (const std::exception& e) {
        qWarning("A key in a number box could not be handled: %s", e.what());
        event->accept();
    }
}

// Only the finished string of an input method is taken, and it is dropped whole if it contains
// anything but ASCII digits.
void PositiveIntegerTextBox::inputMethodEvent(QInputMethodEvent* event) {
    InsertFiltered(event->commitString());
    event->accept();
}

void PositiveIntegerTextBox::focusInEvent(QFocusEvent* event) {
    // The integer box never selects on focus (Qt's line edit would on Tab).
    Q_UNUSED(event);
    QFocusEvent neutral(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&neutral);
    m_focus.NoteFocusIn();
}

void PositiveIntegerTextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_focus.NoteFocusOut(*this, *event);
    // The window losing activation or the box's own menu opening is not the user leaving the box:
    // the typed text stays as it is.
    if (!FieldFocus::Leaves(*this, *event)) return;
    try {
        // Standard exceptions from the binding or from signal listeners stop here, as Qt's event
        // delivery must not be left by an exception.
        CommitText();
    } catch (const std::exception& e) {
        qWarning("A number box could not commit its text: %s", e.what());
    }
}

} // namespace Lumo::Controls::Core

namespace Lumo::Controls::Core {

void PositiveIntegerTextBox::contextMenuEvent(QContextMenuEvent* event) {
    // Paste from the menu is filtered like the paste key.
    Utilities::ShowTextBoxContextMenu(*this, *event, {[this] { PasteDigitsOnly(); }, nullptr, nullptr});
    event->accept();
}

} // namespace Lumo::Controls::Core
