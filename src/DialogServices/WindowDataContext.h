#pragma once
// The data context of a window: the view model it shows. It is kept as the window's dynamic
// property "dataContext" (a QObject*), so that setting it sends the window a
// QEvent::DynamicPropertyChange, which is how window helpers (CloseOnRequest) follow a change.
#include <QObject>

class QWidget;

namespace Lumo::DialogServices::WindowDataContext {

inline constexpr const char* PropertyName = "dataContext";

QObject* Get(const QWidget* window);
void Set(QWidget* window, QObject* dataContext);

} // namespace Lumo::DialogServices::WindowDataContext
