#pragma once
// The chart control as assistive technology sees it: a graphic, otherwise a plain widget.
#include <QAccessibleWidget>

namespace Lumo::Controls::Charts::Automation {

class ChartControlAutomationPeer final : public QAccessibleWidget {
public:
    explicit ChartControlAutomationPeer(QWidget* control);

    // The class name assistive tools are given, without the namespace.
    static constexpr const char* ClassName = "ChartControl";

    // Makes the accessibility layer build this peer for every chart control; once per process.
    static void Register();
};

} // namespace Lumo::Controls::Charts::Automation
