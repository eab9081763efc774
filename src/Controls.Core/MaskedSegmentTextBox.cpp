/*
 * Connects the editing rules to a live line edit. Key presses and input method text are turned
 * into calls on MaskedSegmentEditing, and the edits that result are held as one pending text and
 * caret until a posted call, or something that needs the latest text, applies them. A paste skips
 * that delay and changes the box directly. Whoever reads the text from outside must call
 * ApplyPendingEdit first, or may miss what was just typed.
 */
#include "Controls.Core/MaskedSegmentTextBox.h"

#include "Common/UiThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>

#include <exception>

namespace Lumo::Controls::Core {

MaskedSegmentTextBox::MaskedSegmentTextBox(const QString& mask, std::vector<MaskedSegment> segments,
                                           QWidget* parent)
    : MaskedTextBox(mask, parent), m_segments(std::move(segments)) {}

SegmentEditState MaskedSegmentTextBox::CurrentEditState() const {
    // A pending edit stands in for the box, with its caret given as both selection ends. The
    // selection still visible was used up by that edit and must not be blanked a second time.
    if (m_pendingPresent) return {m_pendingText, m_pendingCaret, m_pendingCaret, m_pendingCaret};
    return {Text(), SelectionStart(), SelectionEnd(), CaretIndex()};
}

void MaskedSegmentTextBox::PostEdit(const SegmentEdit& edit) {
    const bool wasPending = m_pendingPresent;
    m_pendingPresent = true;
    m_pendingText = edit.Text;
    m_pendingCaret = edit.Caret;
    // One applying serves every edit made before it runs.
    if (!wasPending) {
        // The box may be destroyed before the posted call runs; the QPointer is then null and the
        // call does nothing.
        QPointer<MaskedSegmentTextBox> self = this;
        UiThread::Post(
            [self] {
                if (self) self->ApplyPendingEdit();
            },
            DispatcherPriority::Default);
    }
}

void MaskedSegmentTextBox::ApplyPendingEdit() {
    if (!m_pendingPresent) return;
    // Cleared before the text is set, so a handler of the text change that calls back in here
    // finds nothing left to apply. A posted call that comes after an early applying also ends at
    // the test above.
    m_pendingPresent = false;
    ApplyTextAndCaret(m_pendingText, m_pendingCaret);
}

void MaskedSegmentTextBox::ApplyTextAndCaret(const QString& text, int caret) {
    SetText(text);
    // Must follow SetText, because setting a line edit's text moves the cursor to the end.
    setCursorPosition(caret);
}

bool MaskedSegmentTextBox::IsPasteGesture(const QKeyEvent& event) { return event.matches(QKeySequence::Paste); }

bool MaskedSegmentTextBox::HandleSegmentKeyDown(QKeyEvent& event) {
    if (IsPasteGesture(event)) {
        PasteFromClipboard();
        return true;
    }
    SegmentKey key = SegmentKey::Other;
    QChar digit;
    switch (event.key()) {
    case Qt::Key_Space: key = SegmentKey::Space; break;
    case Qt::Key_Backspace: key = SegmentKey::Backspace; break;
    case Qt::Key_Delete: key = SegmentKey::Delete; break;
    default:
        if (auto d = MaskedSegmentEditing::KeyToDigit(event.key())) {
            key = SegmentKey::Digit;
            digit = *d;
        }
    }
    // Other keys leave before any state is read; keyPressEvent then applies the pending edit and
    // tries the event's text.
    if (key == SegmentKey::Other) return false;
    const SegmentOutcome outcome = MaskedSegmentEditing::KeyDown(CurrentEditState(), m_segments, key, digit);
    if (outcome.Edit) PostEdit(*outcome.Edit);
    return outcome.Handled;
}

bool MaskedSegmentTextBox::OnSegmentTextInput(const QString& text) {
    const SegmentOutcome outcome = MaskedSegmentEditing::TextInput(CurrentEditState(), m_segments, text);
    if (outcome.Edit) PostEdit(*outcome.Edit);
    return outcome.Handled;
}

void MaskedSegmentTextBox::PasteFromClipboard() {
    try {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        const QString clip = clipboard->text();
        if (clip.isEmpty()) return;
        // Paste works on the real text and selection, so typing that is still waiting has to reach
        // the box first; applied later, it would overwrite the pasted text.
        ApplyPendingEdit();
        const SegmentEditState state{Text(), SelectionStart(), SelectionEnd(), CaretIndex()};
        if (auto edit = MaskedSegmentEditing::Paste(state, EmptyMaskText(), clip)) {
            ApplyTextAndCaret(edit->Text, edit->Caret);
        }
    } catch (const std::exception& e) {
        // A clipboard that fails to answer ends the paste with the box unchanged.
        qWarning("Pasting into a masked box failed: %s", e.what());
    }
}

void MaskedSegmentTextBox::keyPressEvent(QKeyEvent* event) {
    bool handled = false;
    try {
        handled = HandleSegmentKeyDown(*event);
        if (!handled) {
            // Whatever Qt does with this key works on the latest text.
            ApplyPendingEdit();
            // Qt delivers typed characters with the key press; characters of other layouts and
            // scripts are taken here when the key itself was not a digit key.
            const Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
            // Control combinations can carry text as well, so shortcuts such as copy are kept away
            // from the typing rules and go on to the base class.
            if (!event->text().isEmpty() && !(event->modifiers() & commandModifiers)) {
                handled = OnSegmentTextInput(event->text());
            }
        }
    } catch (const std::exception& e) {
        qWarning("A key in a masked box could not be handled: %s", e.what());
        // After a failure the key counts as handled, which keeps the base class from acting on it
        // as well.
        handled = true;
    }
    if (handled) {
        event->accept();
        return;
    }
    MaskedTextBox::keyPressEvent(event);
}

void MaskedSegmentTextBox::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is looked at; an event that merely updates a composition goes straight
    // to the base class, which accepts it and leaves the mask alone.
    if (!event->commitString().isEmpty()) {
        try {
            if (OnSegmentTextInput(event->commitString())) {
                event->accept();
                return;
            }
        } catch (const std::exception& e) {
            qWarning("Input in a masked box could not be handled: %s", e.what());
        }
    }
    MaskedTextBox::inputMethodEvent(event);
}

void MaskedSegmentTextBox::focusInEvent(QFocusEvent* event) {
    MaskedTextBox::focusInEvent(event);
    m_focus.NoteFocusIn();
}

void MaskedSegmentTextBox::focusOutEvent(QFocusEvent* event) {
    // Any focus-out applies the pending edit, so that the text shown is the text typed; only leaving
    // the box tells the owner to commit it.
    ApplyPendingEdit();
    MaskedTextBox::focusOutEvent(event);
    // Noted before the signal goes out, so a handler of LostFocus that asks Focus() sees this
    // change already recorded.
    m_focus.NoteFocusOut(*this, *event);
    if (FieldFocus::Leaves(*this, *event)) emit LostFocus();
}

} // namespace Lumo::Controls::Core
