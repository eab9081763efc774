#pragma once
// The settings panel of a solar arc directions chart window: the natal record, moment and frame, the
// solar-arc technique (rate, user rate, day type, arc multiple, year and the span in years), the
// directed bodies beside the direction aspect angles, and the natal bodies.
//
// Above: "Natal Data" and "Directions"; below: "Directed & Aspects" and "Natal Bodies". "User Rate"
// applies to the user-defined rate only and "Day Type" to the true solar arc only; a disabled row
// keeps showing its stored value. The window names the panel "SolarArcDirectionsChartSettingsPanel".
#include "Controls.Charts.Panels/RatedDirectedChartSettingsPanel.h"

namespace Lumo::Controls::Charts::ViewModels {
class SolarArcDirectionsChartViewModel;
}

namespace Lumo::Controls::Charts::Panels {

class SolarArcDirectionsChartSettingsPanel final : public RatedDirectedChartSettingsPanel {
public:
    static inline const QString AutomationId = QStringLiteral("SolarArcDirectionsChartSettingsPanel");
    static constexpr double MaxUserRate = 10.0;

    explicit SolarArcDirectionsChartSettingsPanel(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);

    // Binds every input to the chart (null: unbinds them).
    void SetDataContext(ViewModels::SolarArcDirectionsChartViewModel* viewModel);
    using DirectedChartSettingsPanel::SetDataContext;

    QTabWidget* ChartNatalDataDirectionsTabControl() const { return UpperTabControl(); }
    QWidget* ChartDirectionsSettingsTabItem() const { return TechniqueTabItem(); }
    Core::Dropdown* ChartSolarArcRateDropdown() const { return Rows().Rate; }
    Core::NumericTextBox* ChartSolarArcUserRateNumericTextBox() const { return Rows().UserRate; }
    Core::Dropdown* ChartSolarArcDayTypeDropdown() const { return Rows().DayType; }
    Core::Dropdown* ChartSolarArcMultipleDropdown() const { return Rows().Fourth; }
    Core::Dropdown* ChartSolarArcYearReckoningDropdown() const { return Rows().YearReckoning; }
    Core::PositiveIntegerTextBox* ChartSolarArcMaxYearsTextBox() const { return Rows().MaxYears; }
    QTabWidget* ChartDirectedNatalBodiesTabControl() const { return LowerTabControl(); }
    QWidget* ChartDirectedAndAspectsTabItem() const { return BodiesTabItem(); }
    SwissEph::GroupedSelectableBodiesListBox* ChartDirectedBodiesListBox() const { return BodiesListBox(); }

protected:
    void BindTechniqueRows(PanelBindings& bindings, ViewModels::ChartViewModelBase& viewModel,
                           const DirectedPanelSources& sources) override;
};

} // namespace Lumo::Controls::Charts::Panels
