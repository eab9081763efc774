#include "DialogServices/WindowDataContext.h"

#include <QPointer>
#include <QWidget>

namespace Lumo::DialogServices::WindowDataContext {

QObject* Get(const QWidget* window) {
    if (!window) return nullptr;
    // Held as a QPointer, so a view model that is gone reads as no data context.
    return window->property(PropertyName).value<QPointer<QObject>>().data();
}

void Set(QWidget* window, QObject* dataContext) {
    if (!window) return;
    window->setProperty(PropertyName, QVariant::fromValue(QPointer<QObject>(dataContext)));
}

} // namespace Lumo::DialogServices::WindowDataContext
