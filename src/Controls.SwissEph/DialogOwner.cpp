/*
 * Keeps the registered window in a function-local QPointer, so a destroyed window reads back as
 * null.
 */
#include "Controls.SwissEph/DialogOwner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace Lumo::Controls::SwissEph {

namespace {
// UI thread only, like every widget.
QPointer<QWidget>& Registered() {
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget* DialogOwner::MainWindow() {
    // The cast also fails for an application object without widget support.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return Registered().data();
}

void DialogOwner::SetMainWindow(QWidget* window) { Registered() = window; }

} // namespace Lumo::Controls::SwissEph
