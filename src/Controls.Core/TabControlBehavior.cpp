/*
 * Watches key presses for the whole application and redirects Shift+Tab from the first focus stop
 * of a tab page to the tab bar. Initialize installs one event filter; for each backward tab the
 * filter climbs from the focused widget to the nearest QTabWidget and compares that widget with
 * what FirstFocusStop finds. Any other key or position is passed on untouched.
 */
#include "Controls.Core/TabControlBehavior.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

namespace Lumo::Controls::Core {

namespace {

// Set once and not cleared again, in step with a filter that stays installed.
bool g_initialized = false;

bool IsFocusableTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

// The first widget of the page, in tree order, that a Tab would stop at; null when none.
const QWidget* FirstFocusStop(const QWidget* scope) {
    // Depth first in child order, which is not necessarily an order set with setTabOrder. A hidden
    // child is skipped with everything inside it, and so is a child that is a window of its own,
    // such as a dialog.
    for (const QObject* child : scope->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible()) continue;
        if (IsFocusableTabStop(widget)) return widget;
        if (const QWidget* inner = FirstFocusStop(widget)) return inner;
    }
    return nullptr;
}

class TabControlFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt usually reports Shift+Tab as Key_Backtab; the second test catches a plain Tab key
        // with Shift held.
        if (key->key() != Qt::Key_Backtab &&
            !(key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier)))
            return false;
        auto* source = qobject_cast<QWidget*>(watched);
        // An application filter also sees the event on its way through other objects, such as the
        // window or the parents of a widget that ignored it; only the delivery to the focused
        // widget counts.
        if (!source || source != QApplication::focusWidget()) return false;
        // The nearest tab widget whose page holds the source (a tab bar's own key press is left alone).
        for (QWidget* w = source->parentWidget(); w; w = w->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(w);
            if (!tabs) continue;
            if (source == tabs->tabBar()) return false;
            QWidget* page = tabs->currentWidget();
            if (!page || !page->isAncestorOf(source)) return false;
            const QWidget* first = FirstFocusStop(page);
            // The focus may also sit in an inner part of the first stop, such as the editor of a
            // composite control.
            if (!first || (first != source && !first->isAncestorOf(source))) return false;
            if (tabs->currentIndex() < 0) return false;
            tabs->tabBar()->setFocus(Qt::BacktabFocusReason);
            // Consumes the key, or Qt would move the focus back once more from the tab bar.
            return true;
        }
        return false;
    }
};

} // namespace

void TabControlBehavior::Initialize() {
    // Without an application object the flag stays unset, so a later call can still install the
    // filter.
    if (g_initialized || !qApp) return;
    g_initialized = true;
    // The application is the filter's parent and deletes it.
    qApp->installEventFilter(new TabControlFilter(qApp));
}

bool TabControlBehavior::IsInitialized() {
    return g_initialized;
}

} // namespace Lumo::Controls::Core
