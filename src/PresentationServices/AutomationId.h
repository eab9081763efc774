#pragma once
// A widget's automation id: the object name that tests and scripts find it by, given as its accessible
// name too, so that assistive tools read the same name.
#include <QString>
#include <QWidget>

namespace Lumo::PresentationServices {

inline void SetAutomationId(QWidget* widget, const QString& automationId) {
    widget->setObjectName(automationId);
    widget->setAccessibleName(automationId);
}

} // namespace Lumo::PresentationServices
