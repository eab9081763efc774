#pragma once
// Tells a text field's focus changes that mean the user left or entered the field from those that do
// not: the window losing activation (the user looks something up in another program) and the
// field's own pop-up (its context menu) opening while the field keeps the focus. Half-typed text
// must survive both, and coming back must not select it all.
#include <QFocusEvent>

class QWidget;

namespace Lumo::Controls::Core {

class FieldFocus {
public:
    // On a focus-out of `field`: whether the focus really moved away from it.
    static bool Leaves(const QWidget& field, const QFocusEvent& event);

    // Whether a focus-in only gives back a focus the field kept: the window is active again, or the
    // field's own pop-up closed. Ask before NoteFocusIn.
    bool Returns(const QFocusEvent& event) const;

    // The field's focus handlers report each change here.
    void NoteFocusOut(const QWidget& field, const QFocusEvent& event) { m_kept = !Leaves(field, event); }
    void NoteFocusIn() { m_kept = false; }

private:
    bool m_kept = false;
};

} // namespace Lumo::Controls::Core
