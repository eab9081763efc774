/*
 * Gives chart controls their accessible object: Register installs a factory with Qt, which asks it
 * for an interface by class name and object.
 */
#include "Controls.Charts/Automation/ChartControlAutomationPeer.h"

#include <QWidget>

#include <mutex>

namespace Lumo::Controls::Charts::Automation {

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    // For other classes the null answer lets Qt go on to its other factories.
    if (className != QLatin1String("Lumo::Controls::Charts::ChartControl")) return nullptr;
    return new ChartControlAutomationPeer(static_cast<QWidget*>(object));
}

} // namespace

ChartControlAutomationPeer::ChartControlAutomationPeer(QWidget* control)
    : QAccessibleWidget(control, QAccessible::Graphic) {}

void ChartControlAutomationPeer::Register() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&Factory); });
}

} // namespace Lumo::Controls::Charts::Automation
