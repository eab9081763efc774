#include "Controls.Core/FieldFocus.h"

#include <QApplication>
#include <QWidget>

namespace Lumo::Controls::Core {

bool FieldFocus::Leaves(const QWidget& field, const QFocusEvent& event) {
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:
        return false;
    case Qt::PopupFocusReason:
        // A menu that takes no focus of its own leaves the application's focus widget in place; a
        // pop-up that takes the focus (a picker's calendar) moves it.
        return QApplication::focusWidget() != &field;
    default:
        return true;
    }
}

bool FieldFocus::Returns(const QFocusEvent& event) const {
    return event.reason() == Qt::ActiveWindowFocusReason || (m_kept && event.reason() == Qt::PopupFocusReason);
}

} // namespace Lumo::Controls::Core
