#pragma once
// The text box in which dates and times are typed: a fixed digit mask in overwrite mode (see
// MaskedSegmentEditing for the rules). The box holds no value of its own; its owner reads and writes
// Text and decides when typed text becomes a value.
//
// Edits are not applied while Qt is still handling the key that caused them (its own caret and
// selection handling of that key would undo them); they are kept as one pending edit and applied from
// the event loop. Keys that arrive before that build on the pending text, so two quick digits land in
// consecutive positions. Any other key, focus loss and a paste apply the pending edit at once.
#include "Controls.Core/FieldFocus.h"
#include "Controls.Core/MaskedSegmentEditing.h"
#include "Controls.Core/MaskedTextBox.h"

#include <vector>

namespace Lumo::Controls::Core {

class MaskedSegmentTextBox : public MaskedTextBox {
    Q_OBJECT
public:
    MaskedSegmentTextBox(const QString& mask, std::vector<MaskedSegment> segments, QWidget* parent = nullptr);

    const std::vector<MaskedSegment>& Segments() const { return m_segments; }
    bool HasPendingEdit() const { return m_pendingPresent; }
    // Applies a pending edit now; does nothing without one.
    void ApplyPendingEdit();
    // How the box's focus changed last: owners ask it whether a focus-in only gives the focus back.
    const FieldFocus& Focus() const { return m_focus; }

signals:
    // The user left the box (not a window deactivation, not the box's own menu opening); any pending
    // edit has been applied, so handlers read the latest text.
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void PasteRequested() override { PasteFromClipboard(); }

private:
    SegmentEditState CurrentEditState() const;
    void PostEdit(const SegmentEdit& edit);
    void ApplyTextAndCaret(const QString& text, int caret);
    bool HandleSegmentKeyDown(QKeyEvent& event);
    bool OnSegmentTextInput(const QString& text);
    static bool IsPasteGesture(const QKeyEvent& event);
    void PasteFromClipboard();

    std::vector<MaskedSegment> m_segments;
    bool m_pendingPresent = false;
    QString m_pendingText;
    int m_pendingCaret = 0;
    FieldFocus m_focus;
};

} // namespace Lumo::Controls::Core
