/*
 * Gives a panel's direct child widgets a single shared tab stop and moves the focus among them
 * with Left and Right. A panel counts as a toolbar while it has a ToolbarController child, which
 * the static functions look up by object name. The controller filters the events of the panel and
 * its buttons, remembers the button that last took the focus, and runs Refresh after changes that
 * can affect which button is the stop.
 */
#include "Controls.Core/ToolbarKeyboardNavigation.h"

#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace Lumo::Controls::Core {

namespace {

// ToolbarController declares no Q_OBJECT, so its type does not narrow a findChild search; this
// name is what identifies it.
constexpr const char* ControllerName = "ToolbarKeyboardNavigationController";
constexpr const char* KeepsFocusProperty = "keepsFocusOnPointerPress";

// Disabled and hidden buttons are passed over both by the arrow keys and when the tab stop is
// chosen.
bool CanTakeFocus(const QWidget* button) {
    return button->isEnabled() && button->isVisibleTo(button->parentWidget()) && button->isVisible();
}

// The panel owns the controller as its Qt parent, so the two end together unless SetIsToolbar
// deletes the controller earlier.
class ToolbarController final : public QObject {
public:
    explicit ToolbarController(QWidget* panel) : QObject(panel), m_panel(panel) {
        setObjectName(QString::fromLatin1(ControllerName));
        panel->installEventFilter(this);
        for (QWidget* child : Buttons())
            child->installEventFilter(this);
        Refresh();
    }

    ~ToolbarController() override {
        // While the panel itself is being destroyed, this guarded pointer is already null and
        // there is nothing to restore.
        if (!m_panel) return;
        m_panel->removeEventFilter(this);
        for (QWidget* child : Buttons()) {
            child->removeEventFilter(this);
            // Refresh leaves most buttons without a focus policy, so each gets a tab stop again,
            // with click focus unless it is marked to keep the focus where it is.
            child->setFocusPolicy(ToolbarKeyboardNavigation::GetKeepsFocusOnPointerPress(child) ? Qt::TabFocus
                                                                                                : Qt::StrongFocus);
        }
    }

    QWidget* Remembered() const { return m_remembered; }

protected:
    // Returns false to let events continue to their widget; plain Left and Right presses are the
    // exception.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_panel) {
            if (event->type() == QEvent::ChildAdded) {
                if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
                    child->installEventFilter(this);
                    Refresh();
                }
            } else if (event->type() == QEvent::ChildRemoved) {
                Refresh();
            }
            return false;
        }
        auto* button = qobject_cast<QWidget*>(watched);
        // A button moved to another parent still has this filter installed, so its events are let
        // through untouched.
        if (!button || button->parentWidget() != m_panel) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // Any way of gaining the focus makes this button the tab stop, so Tab later returns to
            // it.
            m_remembered = button;
            Refresh();
            break;
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            Refresh();
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // An arrow pressed with a modifier such as Ctrl is left to the button.
            if (key->modifiers() != Qt::NoModifier) return false;
            if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) return false;
            MoveFrom(button, key->key() == Qt::Key_Left ? -1 : +1);
            return true; // consumed even when nothing moved
        }
        default:
            break;
        }
        return false;
    }

private:
    QList<QWidget*> Buttons() const {
        return m_panel ? m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) : QList<QWidget*>{};
    }

    // Walks the buttons in child order and stops at either end without wrapping. With the third of
    // four disabled, Right from the second reaches the fourth, and Right from there does nothing.
    // The resulting FocusIn event updates the tab stop.
    void MoveFrom(QWidget* current, int direction) {
        const QList<QWidget*> buttons = Buttons();
        for (qsizetype i = buttons.indexOf(current) + direction; i >= 0 && i < buttons.size(); i += direction) {
            if (CanTakeFocus(buttons[i])) {
                buttons[i]->setFocus(direction < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                return;
            }
        }
    }

    // Exactly one button is a tab stop: the remembered one, or the first that can take the focus
    // once the remembered one cannot.
    void Refresh() {
        const QList<QWidget*> buttons = Buttons();
        // A remembered button that was moved away, disabled or hidden is forgotten for good;
        // becoming usable again does not bring it back until it takes the focus.
        if (m_remembered && (!buttons.contains(m_remembered.data()) || !CanTakeFocus(m_remembered)))
            m_remembered = nullptr;
        QWidget* stop = m_remembered;
        if (!stop)
            for (QWidget* b : buttons)
                if (CanTakeFocus(b)) {
                    stop = b;
                    break;
                }
        for (QWidget* b : buttons)
            b->setFocusPolicy(b == stop ? Qt::TabFocus : Qt::NoFocus);
    }

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_remembered;
};

ToolbarController* ControllerOf(const QWidget* panel) {
    // Searching direct children keeps a toolbar nested inside this panel from being mistaken for
    // its own.
    return panel ? panel->findChild<ToolbarController*>(QString::fromLatin1(ControllerName), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

} // namespace

// Repeating a call with the same value changes nothing. Deleting the controller runs its
// destructor, which gives the buttons their focus policies back.
void ToolbarKeyboardNavigation::SetIsToolbar(QWidget* panel, bool isToolbar) {
    if (!panel) return;
    ToolbarController* existing = ControllerOf(panel);
    if (isToolbar && !existing) new ToolbarController(panel);
    if (!isToolbar && existing) delete existing;
}

bool ToolbarKeyboardNavigation::GetIsToolbar(const QWidget* panel) {
    return ControllerOf(panel) != nullptr;
}

// Null when the panel is no toolbar or no usable button has taken the focus yet.
QWidget* ToolbarKeyboardNavigation::RememberedButton(const QWidget* panel) {
    ToolbarController* controller = ControllerOf(panel);
    return controller ? controller->Remembered() : nullptr;
}

void ToolbarKeyboardNavigation::SetKeepsFocusOnPointerPress(QWidget* element, bool keeps) {
    if (!element) return;
    // Stored even inside a toolbar, because the controller's destructor reads it to choose the
    // policy.
    element->setProperty(KeepsFocusProperty, keeps);
    // Inside a toolbar the controller decides the policy, which never includes the click focus.
    if (GetIsToolbar(element->parentWidget())) return;
    // Just the click bit changes, so StrongFocus loses click focus but keeps Tab, and clearing the
    // mark restores it. An element without Tab focus gains no click focus when the mark is
    // cleared.
    const Qt::FocusPolicy policy = element->focusPolicy();
    if (keeps)
        element->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~Qt::ClickFocus));
    else if (policy & Qt::TabFocus)
        element->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy | Qt::ClickFocus));
}

// A null element, or one on which the property was never set, gives false.
bool ToolbarKeyboardNavigation::GetKeepsFocusOnPointerPress(const QWidget* element) {
    return element && element->property(KeepsFocusProperty).toBool();
}

} // namespace Lumo::Controls::Core
