/*
 * Supplies Qt accessibility with interfaces for the date and time pickers. Once the factory is
 * installed, Qt calls it with a class name and an object, and the peer it returns answers role and
 * text queries for that widget.
 */
#include "Controls.Core/Automation/PickerAutomationPeers.h"

#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"

#include <QAccessible>

namespace Lumo::Controls::Core::Automation {

PickerAutomationPeer::PickerAutomationPeer(QWidget* picker, AutomationControlType type, QString className)
    : QAccessibleWidget(picker), m_type(type), m_className(std::move(className)) {}

QAccessible::Role PickerAutomationPeer::role() const {
    return m_type == AutomationControlType::Calendar ? QAccessible::Table : QAccessible::Grouping;
}

QString PickerAutomationPeer::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? widget()->objectName() : name;
    }
    return QAccessibleWidget::text(t);
}

namespace {

// Qt tries the names of the base classes too, so a class derived from a picker still gets a peer.
// Qt owns the returned object; null lets it go on looking.
QAccessibleInterface* CreatePeer(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String(MaskedDatePicker::staticMetaObject.className())) {
        return new MaskedDatePickerAutomationPeer(widget);
    }
    if (className == QLatin1String(MaskedTimePicker::staticMetaObject.className())) {
        return new MaskedTimePickerAutomationPeer(widget);
    }
    return nullptr;
}

} // namespace

void InstallPickerAutomationPeers() {
    static const bool installed = [] {
        QAccessible::installFactory(&CreatePeer);
        return true;
    }();
    (void)installed;
}

} // namespace Lumo::Controls::Core::Automation
