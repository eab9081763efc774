/*
 * Keeps a line edit's text and an optional double in step, with the text free to differ while the
 * user types. Keys, input methods and paste all end in InsertFiltered, which tests the text that
 * would result. Leaving the box or pressing Enter runs CommitText, which parses the text and hands
 * the number to SetNumberCore. That method is the one place where the number changes: it clamps,
 * updates the text, writes to the bound source when asked and then emits the signal.
 */
#include "Controls.Core/NumericTextBox.h"

#include "Common/UiThread.h"
#include "Controls.Core/NumberEntry.h"
#include "Controls.Core/Utilities/InputKey.h"
#include "Controls.Core/Utilities/TextBoxContextMenu.h"
#include "Controls.Core/ValueConverters/DoubleValueConverter.h"
#include "Controls.Core/ValueConverters/InvariantNumber.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <cmath>
#include <exception>

namespace Lumo::Controls::Core {

using Utilities::InputKey;
using ValueConverters::DoubleValueConverter;
using ValueConverters::InvariantNumber;

namespace {

// NaN compares unequal even to itself, so two NaNs are matched here by hand. Otherwise setting NaN
// again would count as a change each time, with another write and signal.
bool SameNumber(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return a.has_value() == b.has_value();
    if (std::isnan(*a) || std::isnan(*b)) return std::isnan(*a) && std::isnan(*b);
    return *a == *b;
}

bool IsPeriodKey(const QKeyEvent& e) {
    // The keypad's decimal key reports a comma on layouts whose decimal separator is one.
    return e.key() == Qt::Key_Period || (e.key() == Qt::Key_Comma && (e.modifiers() & Qt::KeypadModifier));
}

} // namespace

NumericTextBox::NumericTextBox(QWidget* parent) : QLineEdit(parent) {
    setObjectName(DefaultName);
    PresentationServices::StyleClasses::Add(this, QStringLiteral("regularTextBox"));
    setAcceptDrops(false);
}

void NumericTextBox::SetNumber(std::optional<double> number) { SetNumberCore(number, true); }

void NumericTextBox::SetMinValue(double value) {
    m_min = value;
    // Passing the current number through again clamps it to the new bound and tells the source if
    // it moved.
    SetNumberCore(m_number, true);
}

void NumericTextBox::SetMaxValue(double value) {
    m_max = value;
    SetNumberCore(m_number, true);
}

void NumericTextBox::SetNumberBinding(std::shared_ptr<ValueBinding<std::optional<double>>> binding) {
    m_binding = std::move(binding);
    if (m_binding) SetNumberCore(m_binding->ReadFromSource(), false);
}

std::optional<double> NumericTextBox::CoerceNumber(std::optional<double> number) const {
    // Crossed bounds leave the number alone, so a range can be moved in two steps. From 0..10 to
    // 20..30 with the number 5: the new minimum 20 exceeds 10 and 5 stays, then the maximum 30
    // makes the range valid and 5 becomes 20.
    if (!number || std::isnan(*number) || m_min > m_max) return number;
    if (*number < m_min) return m_min;
    if (*number > m_max) return m_max;
    return number;
}

void NumericTextBox::SetNumberCore(std::optional<double> number, bool writeToSource) {
    const std::optional<double> coerced = CoerceNumber(number);
    // The comparison is made after clamping: with a maximum of 10 and a number of 10, setting 99
    // changes nothing and signals nothing.
    if (SameNumber(coerced, m_number)) return;
    m_number = coerced;
    // The text follows every change of the number.
    setText(m_number ? DoubleValueConverter::Convert(*m_number) : QString());
    // The source is written before the signal, so a listener that reads the source finds the new
    // number there. Values that came from the source are passed with writeToSource false and are
    // not echoed back.
    if (writeToSource && m_binding) m_binding->WriteToSource(m_number);
    emit NumberChanged(m_number);
}

void NumericTextBox::TakeTheSourcesValue() {
    if (!m_binding) return;
    // SetNumberCore skips the write when the number was already empty, so it is written here in
    // any case. The read afterwards picks up what the source made of it: if it still holds 5, the
    // box returns to 5.
    m_binding->WriteToSource(m_number);
    SetNumberCore(m_binding->ReadFromSource(), false);
}

// Needed after a commit because SetNumberCore leaves the text alone when the number is unchanged.
// With the number 10 and a maximum of 10, a typed "99" clamps to 10, and only this step replaces
// the "99".
void NumericTextBox::SyncTextToNumber() {
    const QString wanted = m_number ? DoubleValueConverter::Convert(*m_number) : QString();
    if (wanted != text()) {
        setText(wanted);
        setCursorPosition(static_cast<int>(wanted.size()));
    }
}

void NumericTextBox::CommitText() {
    if (auto parsed = InvariantNumber::TryParseDouble(text())) {
        SetNumberCore(*parsed, true);
    } else {
        SetNumberCore(std::nullopt, true);
        TakeTheSourcesValue();
    }
    SyncTextToNumber();
}

bool NumericTextBox::PassesKeyFilter(const QKeyEvent& event) const {
    // An empty insertion gives the text without its selection, since typing replaces the selected
    // part. A "-" or "." inside the selection therefore does not block a new one.
    const QString remaining = NumberEntry::ProjectInsertion(*this, QString());
    if (remaining.isEmpty()) return true;
    const bool atStart = hasSelectedText() ? selectionStart() == 0 : cursorPosition() == 0;
    if (event.key() == Qt::Key_Minus) return atStart && !remaining.contains(u'-');
    // Nothing may go before the sign.
    if (atStart && remaining.contains(u'-')) return false;
    if (IsPeriodKey(event)) return !remaining.contains(u'.');
    return true;
}

bool NumericTextBox::AcceptsInsertion(const QString& input) const {
    return NumberEntry::IsValidSignedDecimal(NumberEntry::ProjectInsertion(*this, input));
}

// The input goes in whole or not at all: ".2" at the end of "1.5" would give "1.5.2", so nothing
// is inserted.
void NumericTextBox::InsertFiltered(const QString& input) {
    if (input.isEmpty() || !AcceptsInsertion(input)) return;
    insert(input);
}

void NumericTextBox::PasteNumericOnly() {
    try {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        InsertFiltered(InputKey::KeepSignedDecimal(clipboard->text()));
    } catch (const std::exception& e) {
        qWarning("Pasting into a number box failed: %s", e.what());
    }
}

void NumericTextBox::keyPressEvent(QKeyEvent* event) {
    try {
        // The order of the checks matters. Paste comes first because the line edit's own handling
        // would insert the clipboard unfiltered, and editing gestures come before the character
        // filter, which would swallow them.
        if (event->matches(QKeySequence::Paste)) {
            event->accept();
            PasteNumericOnly();
            return;
        }
        if (NumberEntry::IsTextBoxGesture(*event)) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitText();
            // Not consumed: Enter travels on (to a dialog's default button, say).
            event->ignore();
            return;
        }
        if (InputKey::IsNavigationKey(key) || key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (InputKey::IsNumericKey(key) || IsPeriodKey(*event) || key == Qt::Key_Minus) {
            if (PassesKeyFilter(*event)) InsertFiltered(event->text());
        }
        // Every other key stops here, Escape and Page Up included.
        event->accept();
    } catch (const std::exception& e) {
        qWarning("A key in a number box could not be handled: %s", e.what());
        event->accept();
    }
}

// The base handler is not called, so text still being composed is not shown. Only the committed
// string reaches the filter, and an empty one is ignored there.
void NumericTextBox::inputMethodEvent(QInputMethodEvent* event) {
    InsertFiltered(event->commitString());
    event->accept();
}

void NumericTextBox::focusInEvent(QFocusEvent* event) {
    // Qt would select all on Tab only; the box selects all for any focus not made by the pointer,
    // after the focus change has settled.
    QFocusEvent neutral(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&neutral);
    const bool returns = m_focus.Returns(*event);
    m_focus.NoteFocusIn();
    if (returns || event->reason() == Qt::MouseFocusReason) return;
    QPointer<NumericTextBox> self = this;
    UiThread::Post(
        [self] {
            // The call runs later, when the box may have been destroyed or the focus may have
            // moved on, so both are checked again.
            if (self && self->hasFocus()) self->selectAll();
        },
        DispatcherPriority::Background);
}

void NumericTextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_focus.NoteFocusOut(*this, *event);
    // The window losing activation or the box's own menu opening is not the user leaving the box:
    // the typed text stays as it is.
    if (!FieldFocus::Leaves(*this, *event)) return;
    try {
        // The commit can run binding code and signal listeners. Their standard exceptions are
        // caught here, because they must not pass through Qt's event delivery.
        CommitText();
    } catch (const std::exception& e) {
        qWarning("A number box could not commit its text: %s", e.what());
    }
}

} // namespace Lumo::Controls::Core

namespace Lumo::Controls::Core {

void NumericTextBox::contextMenuEvent(QContextMenuEvent* event) {
    // Paste from the menu is filtered like the paste key.
    Utilities::ShowTextBoxContextMenu(*this, *event, {[this] { PasteNumericOnly(); }, nullptr, nullptr});
    event->accept();
}

} // namespace Lumo::Controls::Core
