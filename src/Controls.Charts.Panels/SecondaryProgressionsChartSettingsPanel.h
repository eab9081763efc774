#pragma once
// The settings panel of a secondary progressions chart window: the natal record, moment and frame,
// the progression technique (rate, user rate, day type, method of the progressed angles, year and the
// span in years), the progressed bodies beside the progression aspect angles, and the natal bodies.
//
// Above: "Natal Data" and "Progressions"; below: "Progressed & Aspects" and "Natal Bodies". "User
// Rate" applies to the user-defined rate only, "Day Type" to the secondary and tertiary rates only and
// "Angle Method" only while the progressed bodies hold a diurnal angle (the chart's own flag); a
// disabled row keeps showing its stored value. The window names the panel
// "SecondaryProgressionsChartSettingsPanel".
#include "Controls.Charts.Panels/RatedDirectedChartSettingsPanel.h"

namespace Lumo::Controls::Charts::ViewModels {
class SecondaryProgressionsChartViewModel;
}

namespace Lumo::Controls::Charts::Panels {

class SecondaryProgressionsChartSettingsPanel final : public RatedDirectedChartSettingsPanel {
public:
    static inline const QString AutomationId = QStringLiteral("SecondaryProgressionsChartSettingsPanel");
    static constexpr double MaxUserRate = 366.0;

    explicit SecondaryProgressionsChartSettingsPanel(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);

    // Binds every input to the chart (null: unbinds them).
    void SetDataContext(ViewModels::SecondaryProgressionsChartViewModel* viewModel);
    using DirectedChartSettingsPanel::SetDataContext;

    QTabWidget* ChartNatalDataProgressionsTabControl() const { return UpperTabControl(); }
    QWidget* ChartProgressionsSettingsTabItem() const { return TechniqueTabItem(); }
    Core::Dropdown* ChartProgressionRateDropdown() const { return Rows().Rate; }
    Core::NumericTextBox* ChartProgressionUserRateNumericTextBox() const { return Rows().UserRate; }
    Core::Dropdown* ChartProgressionDayTypeDropdown() const { return Rows().DayType; }
    Core::Dropdown* ChartProgressedAngleMethodDropdown() const { return Rows().Fourth; }
    Core::Dropdown* ChartProgressionYearReckoningDropdown() const { return Rows().YearReckoning; }
    Core::PositiveIntegerTextBox* ChartProgressionMaxYearsTextBox() const { return Rows().MaxYears; }
    QTabWidget* ChartProgressedNatalBodiesTabControl() const { return LowerTabControl(); }
    QWidget* ChartProgressedAndAspectsTabItem() const { return BodiesTabItem(); }
    SwissEph::GroupedSelectableBodiesListBox* ChartProgressedBodiesListBox() const { return BodiesListBox(); }

protected:
    void BindTechniqueRows(PanelBindings& bindings, ViewModels::ChartViewModelBase& viewModel,
                           const DirectedPanelSources& sources) override;
};

} // namespace Lumo::Controls::Charts::Panels
