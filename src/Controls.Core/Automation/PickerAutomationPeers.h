#pragma once
// Accessibility peers of the masked pickers: each reports its control type and class name.
// Qt's accessibility roles know no calendar; a date picker answers the table role, as Qt's own
// calendar does, and a time picker the grouping role.
#include <QAccessibleWidget>
#include <QString>

namespace Lumo::Controls::Core::Automation {

enum class AutomationControlType { Calendar, Custom };

class PickerAutomationPeer : public QAccessibleWidget {
public:
    PickerAutomationPeer(QWidget* picker, AutomationControlType type, QString className);

    AutomationControlType ControlType() const { return m_type; }
    QString ClassName() const { return m_className; }
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

private:
    AutomationControlType m_type;
    QString m_className;
};

class MaskedDatePickerAutomationPeer : public PickerAutomationPeer {
public:
    explicit MaskedDatePickerAutomationPeer(QWidget* picker)
        : PickerAutomationPeer(picker, AutomationControlType::Calendar, QStringLiteral("MaskedDatePicker")) {}
};

class MaskedTimePickerAutomationPeer : public PickerAutomationPeer {
public:
    explicit MaskedTimePickerAutomationPeer(QWidget* picker)
        : PickerAutomationPeer(picker, AutomationControlType::Custom, QStringLiteral("MaskedTimePicker")) {}
};

// Lets Qt's accessibility find the peers of the pickers; installed once, on the first picker.
void InstallPickerAutomationPeers();

} // namespace Lumo::Controls::Core::Automation
